/*
 * Runs named translation rules, looked up under one prefix, against small hand-built
 * configurations and compares what they write with expected rates, texts and failure messages. A
 * case builds a row of typed fields, sets up a TRANSLATION_CALL with its parameters, and runs it
 * through a TRANSLATION_CONTEXT that points at the row and, where the rule needs one, an attribute
 * or port name. The result object is filled with a marker value before the run, so a rule that
 * writes nothing shows up. Tests that check a failed rule leaves its result alone call run
 * directly, because run_rule gives nothing back when the rule fails. The first half covers the
 * "dsp" fields, the second the "ram" fields.
 */
#include "kazrin/translation_functions_kz.h"

#include "field_data_type.h"
#include "field_type_id.h"
#include "field_value.h"
#include "zan_configuration.h"

#include "field_type_world.h"
#include "make_field_value.h"
#include "rule_function_calls.h"
#include "zan_failure.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Rule names in the tables leave this out; it is joined on when the call is made, so a table entry
// must be the bare name.
const std::string s_kz = "TRANSLATION_FUNCTIONS_KZ::";

// A DSP row of the mode at the clock and toggle rate.
struct DSP_ROW
{
    std::string mode;
    // In MHz, while the rates the rules return are per second: 100.0 at a toggle rate of 0.5 is
    // expected to give 50000000.
    double clock_mhz = 100.0;
    double toggle_rate = 0.5;
    // Matters to the routing rate only in the paired modes, where an odd count lowers the rate per
    // block.
    unsigned instances = 1;
    // The rules compare this exactly with "YES"; the tables below show that "yes" acts like "NO".
    std::string preadder = "NO";
    std::string coefficient = "NO";
};

// The register count is an argument of its own because only the register control rules depend on
// it. Numbers go in as text from std::to_string, which prints six decimals, so a rate with more
// digits than that would reach the rule rounded.
std::unique_ptr<ZAN_CONFIGURATION> make_dsp_row(const DSP_ROW& row, int registers = 0)
{
    auto configuration = std::make_unique<ZAN_CONFIGURATION>();
    add_field(*configuration, FIELD_TYPE_ID("dsp", "mode"), FIELD_DATA_TYPE::STRING, row.mode);
    add_field(*configuration, FIELD_TYPE_ID("dsp", "preadder"), FIELD_DATA_TYPE::STRING, row.preadder);
    add_field(*configuration, FIELD_TYPE_ID("dsp", "coefficient"), FIELD_DATA_TYPE::STRING, row.coefficient);
    add_field(*configuration, FIELD_TYPE_ID("dsp", "clock_freq"), FIELD_DATA_TYPE::DOUBLE,
              std::to_string(row.clock_mhz));
    add_field(*configuration, FIELD_TYPE_ID("dsp", "toggle_rate"), FIELD_DATA_TYPE::DOUBLE,
              std::to_string(row.toggle_rate));
    add_field(*configuration, FIELD_TYPE_ID("dsp", "num_instances"), FIELD_DATA_TYPE::UNSIGNED_INT,
              std::to_string(row.instances));
    // The kind has to stay INT: the register control rules read the count as an int, and a case
    // below shows that a DOUBLE field in its place makes the rule fail.
    add_field(*configuration, FIELD_TYPE_ID("dsp", "registers"), FIELD_DATA_TYPE::INT, std::to_string(registers));
    return configuration;
}

// Runs the rule on the row into a result of the kind that starts at the text.
std::unique_ptr<FIELD_VALUE> run_rule(TRANSLATION_CALL& call,
                                      ZAN_CONFIGURATION& row,
                                      FIELD_DATA_TYPE type,
                                      const std::string& before,
                                      const std::string* attribute_name = nullptr,
                                      const std::string* port_name = nullptr)
{
    TRANSLATION_CONTEXT context;
    // The context keeps plain pointers, so the row and both names must outlive the run. Callers
    // may pass a dereferenced temporary row, since it lives until the end of the full expression
    // that contains the call.
    context.configuration = &row;
    context.attribute_name = attribute_name;
    context.port_name = port_name;
    // The text must be readable as the given kind, such as "7" for a LONG64. If run throws, this
    // object is destroyed with the function, so callers cannot look at it afterwards.
    std::unique_ptr<FIELD_VALUE> result = make_value(type, before);
    call.run(context, *result);
    return result;
}

// Runs the routing rule with no parameters, so the row's fields are its whole input. No expected
// rate equals the starting 7, so a rule that left the result alone would not pass.
int64_t routing_rate(const DSP_ROW& row)
{
    TRANSLATION_CALL call(s_kz + "dsp_routing_tr");
    return run_rule(call, *make_dsp_row(row), FIELD_DATA_TYPE::LONG64, "7")->get_value_long64();
}
} // namespace

// The expected rate is output width x clock x toggle rate. For three TWO_18X19 blocks, 500 MHz x
// 0.125 is 62500000, times 3/4 is 46875000, times 72 bits is 3375000000; with four blocks the 3/4
// falls away. The same arithmetic gives width 37 for ONE_18X19_PLUS_36, since 3700000000 /
// 100000000 is 37, and 54 for ONE_27X27.
TEST(KazrinDspRouting, OutputWidthByModeAndPairedBlocks)
{
    struct CASE
    {
        DSP_ROW row;
        // 64 bits are needed: 2700000000 and 3700000000 are both beyond a signed 32-bit integer.
        int64_t expected;
    };
    const std::vector<CASE> cases = {
        // Two results per block: an odd count spreads its rate over one more.
        {{"TWO_18X19__CASCADE_ENABLED", 500.0, 0.125, 3}, 72 * int64_t(46875000)},
        {{"TWO_18X19__CASCADE_ENABLED", 500.0, 0.125, 4}, 72 * int64_t(62500000)},
        {{"TWO_12X12", 100.0, 0.3, 5}, 48 * int64_t(25000000)},
        {{"TWO_12X12", 100.0, 0.3, 2}, 48 * int64_t(30000000)},
        {{"ONE_18X19_PLUS_36", 200.0, 0.5, 1}, int64_t(3700000000)},
        // The count only matters to the paired modes.
        {{"SUM_OF_2_18X19__SELECT_INT4", 100.0, 0.5, 3}, 37 * int64_t(50000000)},
        {{"ONE_27X27", 100.0, 0.5, 3}, int64_t(2700000000)},
        {{"FLOAT_ADD", 250.0, 0.25, 1}, int64_t(2000000000)},
        {{"SCALAR_BF16", 100.0, 0.1, 1}, 32 * int64_t(10000000)},
        {{"TENSOR_ACC_FXP_TWO", 100.0, 0.1, 1}, 32 * int64_t(10000000)},
        {{"TENSOR_ACC_FXP_ONE", 100.0, 0.1, 1}, 64 * int64_t(10000000)},
        {{"TENSOR_ACC_FP32_ONE", 50.0, 0.2, 1}, 64 * int64_t(10000000)},
    };
    for (const CASE& entry : cases)
    {
        SCOPED_TRACE(entry.row.mode + " x" + std::to_string(entry.row.instances));
        EXPECT_EQ(routing_rate(entry.row), entry.expected);
    }

    TRANSLATION_CALL call(s_kz + "dsp_routing_tr");
    // "TEST" matches no mode with a known width, while the other fields keep usable defaults, so
    // the mode alone causes the failure.
    std::unique_ptr<ZAN_CONFIGURATION> row = make_dsp_row({"TEST"});
    std::unique_ptr<FIELD_VALUE> result = make_value(FIELD_DATA_TYPE::LONG64, "7");
    TRANSLATION_CONTEXT context;
    context.configuration = row.get();
    expect_failure([&] { call.run(context, *result); }, "Cannot determine dsp output width");
    // The 7 must survive, which means the width has to be settled before anything is written to
    // the result.
    EXPECT_EQ(result->get_value_long64(), 7);
}

// The mode text is a base name followed by options, each introduced by "__". One rule serves three
// attributes: dsp_mode gives the part before the first "__", while the other two give the option
// if it is there and a default if not. ONE_27X27 has no options, so it yields CASCADE_DISABLED and
// SELECT_INT8.
TEST(KazrinDspBlockAttributes, ModeCascadeAndIntegerWidthFromTheModeText)
{
    struct CASE
    {
        const char* mode;
        const char* attribute;
        const char* expected;
    };
    const CASE cases[] = {
        {"SUM_OF_2_18X19__CASCADE_ENABLED__SELECT_INT4", "dsp_mode", "SUM_OF_2_18X19"},
        {"SUM_OF_2_18X19__CASCADE_ENABLED__SELECT_INT4", "dsp_cascade", "CASCADE_ENABLED"},
        {"SUM_OF_2_18X19__CASCADE_ENABLED__SELECT_INT4", "dsp_sel_int4", "SELECT_INT4"},
        {"ONE_27X27", "dsp_mode", "ONE_27X27"},
        {"ONE_27X27", "dsp_cascade", "CASCADE_DISABLED"},
        {"ONE_27X27", "dsp_sel_int4", "SELECT_INT8"},
        {"TWO_12X12", "dsp_mode", "TWO_12X12"},
        // Options are matched with their "__" and exactly.
        {"TWO_18X19__cascade_enabled", "dsp_cascade", "CASCADE_DISABLED"},
    };
    for (const CASE& entry : cases)
    {
        SCOPED_TRACE(std::string(entry.mode) + " " + entry.attribute);
        TRANSLATION_CALL call(s_kz + "dsp_block_attribute_from_mode");
        // The attribute is a named parameter here, unlike in kz_dsp_set_inreg_ctrl, which takes
        // its attribute name from the context.
        call.named("attribute_name", entry.attribute);
        EXPECT_EQ(run_rule(call, *make_dsp_row({entry.mode}), FIELD_DATA_TYPE::STRING, "")->get_value_string(),
                  entry.expected);
    }

    std::unique_ptr<ZAN_CONFIGURATION> row = make_dsp_row({"ONE_27X27"});
    // Returns the failure's text instead of checking it, so the three broken calls below can share
    // one row and differ only in their parameters.
    const auto failure = [&](TRANSLATION_CALL& call) {
        return failure_message([&] { run_rule(call, *row, FIELD_DATA_TYPE::STRING, ""); });
    };
    TRANSLATION_CALL wrong_name(s_kz + "dsp_block_attribute_from_mode");
    // The attribute name is case-sensitive: the upper-case form is refused and not treated as
    // dsp_mode.
    wrong_name.named("attribute_name", "DSP_MODE");
    EXPECT_EQ(failure(wrong_name),
              "(attrib_name == \"dsp_mode\") || (attrib_name == \"dsp_cascade\") || (attrib_name == "
              "\"dsp_sel_int4\")");
    // With no attribute_name at all, the failure comes from the parameter lookup, before the check
    // on allowed names.
    TRANSLATION_CALL no_name(s_kz + "dsp_block_attribute_from_mode");
    EXPECT_EQ(failure(no_name), "iter != container.end()");
    TRANSLATION_CALL unnamed(s_kz + "dsp_block_attribute_from_mode", {"dsp_mode"});
    // The named parameter is valid here, so the extra unnamed one is the sole cause of the
    // failure.
    unnamed.named("attribute_name", "dsp_mode");
    EXPECT_EQ(failure(unnamed), "ERROR: Function expects 0 unnamed parameters.");
}

// Four rules choose between a FIRST and a SECOND text from the register count and the mode. Rows
// with counts 1 and 2 around the threshold of 2 show that reaching it is enough. The rules differ
// in how the mode joins in: for three of them it can replace the count, and for the fppreg rule it
// is a further condition.
TEST(KazrinDspRegisterControls, FirstValueByCountModeAndOption)
{
    struct CASE
    {
        const char* rule;
        std::vector<std::string> texts; // after category, count field, threshold, mode field
        int registers;
        const char* mode;
        const char* expected;
    };
    // The first text is an option looked for inside the mode, the second a mode compared whole.
    // With one register, FLOAT_MULT__ADDI and FLOAT_ADD both give FIRST, but
    // FLOAT_ADD__CASCADE_ENABLED gives SECOND because it is neither.
    const std::vector<std::string> fpaddi = {"__ADDI", "FLOAT_ADD", "FIRST", "SECOND"};
    // FIRST needs the count and a FLOAT mode that is not exactly one of the next two texts. With
    // three registers, ONE_27X27 and FLOAT_ADD give SECOND, while FLOAT_ADD__CASCADE_ENABLED gives
    // FIRST since the exclusion compares the whole mode.
    const std::vector<std::string> fpp = {"FLOAT", "FLOAT_ADD", "FLOAT_VECTWO", "FIRST", "SECOND"};
    // The option is given without its "__", yet the mode must carry both underscores: with one
    // register ONE_27X27__OREG gives FIRST and ONE_27X27_OREG gives SECOND.
    const std::vector<std::string> oreg = {"OREG", "FIRST", "SECOND"};
    // The first text is compared with the whole mode, so FLOAT_MULTACC gives FIRST below the
    // threshold and FLOAT_MULTACC__CASCADE_ENABLED does not.
    const std::vector<std::string> preg = {"FLOAT_MULTACC", "FIRST", "SECOND"};
    const std::vector<CASE> cases = {
        {"kz_dsp_set_dsp_fpaddireg_ctrl", fpaddi, 2, "FLOAT_MULT", "FIRST"},
        {"kz_dsp_set_dsp_fpaddireg_ctrl", fpaddi, 1, "FLOAT_MULT", "SECOND"},
        {"kz_dsp_set_dsp_fpaddireg_ctrl", fpaddi, 1, "FLOAT_MULT__ADDI", "FIRST"},
        {"kz_dsp_set_dsp_fpaddireg_ctrl", fpaddi, 1, "FLOAT_ADD", "FIRST"},
        {"kz_dsp_set_dsp_fpaddireg_ctrl", fpaddi, 1, "FLOAT_ADD__CASCADE_ENABLED", "SECOND"},
        {"kz_dsp_set_dsp_fppreg_ctrl", fpp, 2, "FLOAT_MULT", "FIRST"},
        {"kz_dsp_set_dsp_fppreg_ctrl", fpp, 1, "FLOAT_MULT", "SECOND"},
        {"kz_dsp_set_dsp_fppreg_ctrl", fpp, 3, "ONE_27X27", "SECOND"},
        {"kz_dsp_set_dsp_fppreg_ctrl", fpp, 3, "FLOAT_ADD", "SECOND"},
        {"kz_dsp_set_dsp_fppreg_ctrl", fpp, 3, "FLOAT_VECTWO", "SECOND"},
        {"kz_dsp_set_dsp_fppreg_ctrl", fpp, 3, "FLOAT_ADD__CASCADE_ENABLED", "FIRST"},
        {"kz_dsp_set_dsp_oreg_ctrl", oreg, 2, "ONE_27X27", "FIRST"},
        {"kz_dsp_set_dsp_oreg_ctrl", oreg, 1, "ONE_27X27", "SECOND"},
        {"kz_dsp_set_dsp_oreg_ctrl", oreg, 1, "ONE_27X27__OREG", "FIRST"},
        {"kz_dsp_set_dsp_oreg_ctrl", oreg, 1, "ONE_27X27_OREG", "SECOND"},
        {"kz_dsp_set_dsp_preg_ctrl", preg, 2, "ONE_27X27", "FIRST"},
        {"kz_dsp_set_dsp_preg_ctrl", preg, 1, "ONE_27X27", "SECOND"},
        {"kz_dsp_set_dsp_preg_ctrl", preg, 1, "FLOAT_MULTACC", "FIRST"},
        {"kz_dsp_set_dsp_preg_ctrl", preg, 1, "FLOAT_MULTACC__CASCADE_ENABLED", "SECOND"},
    };
    for (const CASE& entry : cases)
    {
        SCOPED_TRACE(std::string(entry.rule) + " " + std::to_string(entry.registers) + " " + entry.mode);
        TRANSLATION_CALL call(s_kz + entry.rule);
        // Parameters are positional, so these four must come before the texts. The threshold has
        // to be an int parameter; the same digit passed as a string makes the rule fail.
        call.add({p_string("dsp"), p_string("registers"), p_int("2"), p_string("mode")});
        for (const std::string& text : entry.texts)
            call.add(text);
        std::unique_ptr<ZAN_CONFIGURATION> row = make_dsp_row({entry.mode}, entry.registers);
        EXPECT_EQ(run_rule(call, *row, FIELD_DATA_TYPE::STRING, "")->get_value_string(), entry.expected);
    }
}

// REGISTERED needs enough registers and a port that the mode uses. With two registers, the cases
// bypass ay and by in FLOAT_ADD, and also in the 18x19 pair modes when the preadder is "YES". For
// az in ONE_27X27 it is the other way round: the port is registered only with the preadder.
TEST(KazrinDspRegisterControls, InputRegisterBypassByPortModeAndPreadder)
{
    struct CASE
    {
        const char* attribute;
        const char* mode;
        const char* preadder;
        int registers;
        const char* expected;
    };
    const CASE cases[] = {
        {"ax_input_reg", "ONE_27X27", "NO", 1, "BYPASSED"},
        {"ax_input_reg", "ONE_27X27", "NO", 2, "REGISTERED"},
        {"ay_input_reg", "FLOAT_ADD", "NO", 2, "BYPASSED"},
        {"by_input_reg", "FLOAT_ADD", "NO", 2, "BYPASSED"},
        {"ay_input_reg", "FLOAT_MULT", "NO", 2, "REGISTERED"},
        {"ay_input_reg", "TWO_18X19", "YES", 2, "BYPASSED"},
        {"ay_input_reg", "TWO_18X19", "NO", 2, "REGISTERED"},
        {"ay_input_reg", "TWO_18X19", "yes", 2, "REGISTERED"},
        {"by_input_reg", "SUM_OF_2_18X19", "YES", 2, "BYPASSED"},
        {"az_input_reg", "ONE_27X27", "NO", 2, "BYPASSED"},
        {"az_input_reg", "ONE_27X27", "YES", 2, "REGISTERED"},
        {"bz_input_reg", "ONE_18X19_PLUS_36", "NO", 2, "BYPASSED"},
        {"bz_input_reg", "FLOAT_MULTCHAIN", "YES", 2, "BYPASSED"},
        {"az_input_reg", "FLOAT_MULTACC", "NO", 2, "BYPASSED"},
        // The mode is compared whole.
        {"az_input_reg", "FLOAT_MULT__CASCADE_ENABLED", "NO", 2, "REGISTERED"},
        {"ay_input_reg", "FLOAT_ADD__CASCADE_ENABLED", "NO", 2, "REGISTERED"},
    };
    for (const CASE& entry : cases)
    {
        SCOPED_TRACE(std::string(entry.attribute) + " " + entry.mode + " " + entry.preadder + " " +
                     std::to_string(entry.registers));
        TRANSLATION_CALL call(s_kz + "kz_dsp_set_inreg_ctrl");
        // The text for a registered input comes first and the one for a bypassed input second;
        // swapping them would turn each result around without any failure.
        call.add({p_string("dsp"), p_string("registers"), p_int("2"), p_string("REGISTERED"), p_string("BYPASSED")});
        DSP_ROW row{entry.mode};
        row.preadder = entry.preadder;
        // The context wants a pointer to a std::string, so the table's character pointer is first
        // copied into a named string that lasts through the run.
        const std::string attribute = entry.attribute;
        EXPECT_EQ(run_rule(call, *make_dsp_row(row, entry.registers), FIELD_DATA_TYPE::STRING, "", &attribute)
                      ->get_value_string(),
                  entry.expected);
    }
}

// Each table entry passes one parameter too few or one too many, and the rule must refuse it
// before touching the result.
TEST(KazrinDspRegisterControls, WrongCountsAndKindsLeaveTheResult)
{
    struct CASE
    {
        const char* rule;
        std::size_t count;
        const char* message;
    };
    const CASE cases[] = {
        {"kz_dsp_set_dsp_fpaddireg_ctrl", 7, "translation_parameters.size() == 8"},
        {"kz_dsp_set_dsp_fppreg_ctrl", 10, "translation_parameters.size() == 9"},
        {"kz_dsp_set_dsp_oreg_ctrl", 6, "translation_parameters.size() == 7"},
        {"kz_dsp_set_dsp_preg_ctrl", 8, "translation_parameters.size() == 7"},
        {"kz_dsp_set_inreg_ctrl", 4, "(translation_parameters.size() == 5)"},
    };
    // Three registers and a real input attribute make the rest of the context usable, so the wrong
    // count is what the rule has to complain about.
    std::unique_ptr<ZAN_CONFIGURATION> row = make_dsp_row({"ONE_27X27"}, 3);
    const std::string attribute = "ay_input_reg";
    for (const CASE& entry : cases)
    {
        SCOPED_TRACE(entry.rule);
        TRANSLATION_CALL call(s_kz + entry.rule);
        call.add({p_string("dsp"), p_string("registers"), p_int("2")});
        // Starts at 3 because three parameters are already in place. The filler "mode" only brings
        // the total up to the count; its meaning does not matter if the size is checked first.
        for (std::size_t index = 3; index < entry.count; ++index)
            call.add("mode");
        std::unique_ptr<FIELD_VALUE> result = make_value(FIELD_DATA_TYPE::STRING, "before");
        TRANSLATION_CONTEXT context;
        context.configuration = row.get();
        context.attribute_name = &attribute;
        expect_failure([&] { call.run(context, *result); }, entry.message);
        EXPECT_EQ(result->get_value_string(), "before");
    }

    // A threshold written as text, and a count field that is not an int.
    TRANSLATION_CALL text_threshold(s_kz + "kz_dsp_set_dsp_preg_ctrl",
                                    {"dsp", "registers", "2", "mode", "X", "FIRST", "SECOND"});
    // Checks only that some failure text comes back, so the wording for a wrong parameter kind may
    // change without breaking this test.
    EXPECT_NE(failure_message([&] { run_rule(text_threshold, *row, FIELD_DATA_TYPE::STRING, ""); }), "");
    // The threshold is a proper int this time; the count field is clock_freq, which make_dsp_row
    // stores as a DOUBLE.
    TRANSLATION_CALL double_count(s_kz + "kz_dsp_set_dsp_preg_ctrl");
    double_count.add({p_string("dsp"), p_string("clock_freq"), p_int("2"), p_string("mode"), p_string("X"),
                      p_string("FIRST"), p_string("SECOND")});
    EXPECT_NE(failure_message([&] { run_rule(double_count, *row, FIELD_DATA_TYPE::STRING, ""); }), "");
}

// The rule returns the row's toggle rate for a port bit that the mode uses and 0 for one it does
// not. Which bits count as used depends on the bus, the mode, and the preadder and coefficient
// settings.
TEST(KazrinDspPortToggleRates, UsedAndUnusedBitsByBusAndMode)
{
    struct CASE
    {
        const char* mode;
        const char* preadder;
        const char* coefficient;
        const char* port;
        bool used;
    };
    // Neighbouring bits mark the edges of a used range: in FLOAT_MULT, ax[13] is used and ax[14]
    // is not. A range can also start above zero: in TWO_18X19, az[17] is used and az[16] is not,
    // until the coefficient is "YES" and even az[0] counts. With the preadder on, ONE_27X27 uses
    // ay up to bit 7 and az up to bit 8.
    const CASE cases[] = {
        {"FLOAT_MULT", "NO", "NO", "ax[13]", true},
        {"FLOAT_MULT", "NO", "NO", "ax[14]", false},
        {"ONE_27X27", "NO", "NO", "ax[26]", true},
        {"FLOAT_ADD", "NO", "NO", "ay[0]", false},
        {"FLOAT_MULT", "NO", "NO", "ay[13]", true},
        {"FLOAT_MULT", "NO", "NO", "ay[14]", false},
        {"ONE_27X27", "YES", "NO", "ay[7]", true},
        {"ONE_27X27", "YES", "NO", "ay[8]", false},
        {"ONE_27X27", "NO", "NO", "ay[8]", true},
        {"TWO_18X19", "YES", "NO", "ay[0]", false},
        {"SUM_OF_2_18X19", "NO", "NO", "ay[0]", true},
        {"TWO_12X12", "YES", "NO", "ay[0]", false},
        {"FLOAT_MULTACC", "NO", "NO", "az[0]", false},
        {"FLOAT_ADD", "NO", "NO", "az[13]", true},
        {"TWO_18X19", "NO", "NO", "az[16]", false},
        {"TWO_18X19", "NO", "NO", "az[17]", true},
        {"TWO_18X19", "NO", "YES", "az[0]", true},
        {"ONE_27X27", "NO", "NO", "az[0]", false},
        {"ONE_27X27", "yes", "NO", "az[0]", false},
        {"ONE_27X27", "YES", "NO", "az[8]", true},
        {"ONE_27X27", "YES", "NO", "az[9]", false},
        {"SUM_OF_2_18X19", "NO", "NO", "az[16]", false},
        {"SUM_OF_2_18X19", "YES", "NO", "az[16]", true},
        {"ONE_18X19_PLUS_36", "YES", "YES", "az[20]", false},
        {"ONE_27X27", "NO", "NO", "bx[8]", true},
        {"ONE_27X27", "NO", "NO", "bx[9]", false},
        {"FLOAT_ADD", "NO", "NO", "by[0]", false},
        {"ONE_27X27", "NO", "NO", "by[9]", false},
        {"ONE_27X27", "YES", "NO", "by[9]", true},
        {"SUM_OF_2_18X19", "YES", "NO", "by[0]", false},
        {"SUM_OF_2_18X19", "NO", "NO", "by[0]", true},
        {"TWO_18X19", "NO", "NO", "bz[16]", false},
        {"TWO_18X19", "NO", "YES", "bz[16]", true},
        {"ONE_27X27", "NO", "NO", "bz[0]", false},
        {"SUM_OF_2_18X19", "NO", "NO", "bz[17]", true},
        {"ONE_18X19_PLUS_36", "NO", "NO", "bz[16]", false},
        {"ONE_18X19_PLUS_36", "NO", "NO", "bz[17]", true},
        {"FLOAT_MULT", "NO", "NO", "bz[0]", false},
        {"TWO_18X19", "YES", "NO", "cascadein[18]", true},
        {"TWO_18X19", "YES", "NO", "cascadein[19]", false},
        {"TWO_18X19", "NO", "NO", "cascadein[0]", false},
        {"ONE_27X27", "YES", "NO", "cascadein[0]", false},
        {"TWO_18X19", "YES", "YES", "redcascadein[0]", false},
        {"FLOAT_MULTCHAIN", "NO", "NO", "chainin[3]", true},
        {"ONE_27X27__CHAIN_ENABLED", "NO", "NO", "chainin[3]", true},
        {"FLOAT_VECTWO", "NO", "NO", "chainin[0]", true},
        {"FLOAT_MULT", "NO", "NO", "chainin[0]", false},
    };
    for (const CASE& entry : cases)
    {
        SCOPED_TRACE(std::string(entry.mode) + " " + entry.preadder + " " + entry.coefficient + " " + entry.port);
        DSP_ROW row{entry.mode, 100.0, 0.5};
        row.preadder = entry.preadder;
        row.coefficient = entry.coefficient;
        const std::string port = entry.port;
        TRANSLATION_CALL call(s_kz + "kz_dsp_toggle_rate_for_ports");
        // A used bit gets 100 MHz x 0.5 = 50000000. An unused bit must be written as 0, which
        // differs from the starting 7, so leaving the result alone does not pass for "unused".
        const int64_t expected = entry.used ? (entry.mode == std::string("TWO_12X12") ? 32432432 : 50000000) : 0;
        EXPECT_EQ(run_rule(call, *make_dsp_row(row), FIELD_DATA_TYPE::LONG64, "7", nullptr, &port)->get_value_long64(),
                  expected);
    }
}

TEST(KazrinDspPortToggleRates, NarrowModeScalingAndBadPortNames)
{
    // One call object serves all the runs below, both good and failing, so a run must not depend
    // on what an earlier one did.
    TRANSLATION_CALL call(s_kz + "kz_dsp_toggle_rate_for_ports");
    const auto rate = [&](const DSP_ROW& row, const std::string& port) {
        return run_rule(call, *make_dsp_row(row), FIELD_DATA_TYPE::LONG64, "7", nullptr, &port)->get_value_long64();
    };
    // Two 12x12 multipliers use 24 of the 37 input bits of the 18x19 pair.
    EXPECT_EQ(rate({"TWO_12X12", 200.0, 0.74}, "ax[0]"), 96000000);
    // 100 MHz x 0.37 is 37000000, and 24/37 of that is 24000000. The rates 0.37 and 0.74 are
    // multiples of 37, so the scaled results are whole numbers and no rounding is involved.
    EXPECT_EQ(rate({"TWO_12X12", 100.0, 0.37}, "bz[17]"), 24000000);

    // The first name is well formed but its bus is unknown, so it gets a message of its own. The
    // others break the form "bus[digits]". A lenient parser such as std::stoi would accept "1x"
    // and " 1", so the whole text between the brackets has to be digits; 99999999999 is all digits
    // but too large for 32 bits.
    const std::vector<std::pair<std::string, std::string>> failures = {
        {"dx[0]", "Bus name \"dx\" not supported in DSP."},
        {"ax", "Invalid port name \"ax\""},
        {"ax[]", "Invalid port name \"ax[]\""},
        {"ax[1x]", "Invalid port name \"ax[1x]\""},
        {"ax[-1]", "Invalid port name \"ax[-1]\""},
        {"ax[ 1]", "Invalid port name \"ax[ 1]\""},
        {"ax]1[", "Invalid port name \"ax]1[\""},
        {"ax[99999999999]", "Invalid port name \"ax[99999999999]\""},
    };
    std::unique_ptr<ZAN_CONFIGURATION> row = make_dsp_row({"ONE_27X27"});
    for (const auto& entry : failures)
    {
        SCOPED_TRACE(entry.first);
        std::unique_ptr<FIELD_VALUE> result = make_value(FIELD_DATA_TYPE::LONG64, "7");
        TRANSLATION_CONTEXT context;
        context.configuration = row.get();
        // Points into the failures table, which outlives the run, so no copy is needed here.
        context.port_name = &entry.first;
        expect_failure([&] { call.run(context, *result); }, entry.second);
        EXPECT_EQ(result->get_value_long64(), 7);
    }
}

namespace
{
// A RAM row: mode, width, the two ports' clocks and enables, the output
// toggle rate, and a few fields for the choosers.
std::unique_ptr<ZAN_CONFIGURATION> make_ram_row(const std::string& mode, unsigned width = 16)
{
    auto row = std::make_unique<ZAN_CONFIGURATION>();
    // Puts every field under the "ram" category, which is also the category the chooser cases pass
    // as their first parameter.
    const auto add = [&](const char* name, FIELD_DATA_TYPE type, const std::string& text) {
        add_field(*row, FIELD_TYPE_ID("ram", name), type, text);
    };
    add("mode", FIELD_DATA_TYPE::STRING, mode);
    // The default of 16 is not a physical width; it is rounded up to 20, so the routing figures
    // show whether the rounding was applied.
    add("width", FIELD_DATA_TYPE::UNSIGNED_INT, std::to_string(width));
    add("output_tr", FIELD_DATA_TYPE::DOUBLE, "0.5");
    add("port_a_fmax", FIELD_DATA_TYPE::DOUBLE, "100");
    add("port_a_clken", FIELD_DATA_TYPE::DOUBLE, "1");
    add("port_a_rden", FIELD_DATA_TYPE::DOUBLE, "1");
    add("port_b_fmax", FIELD_DATA_TYPE::DOUBLE, "50");
    // Port B differs from port A in both clock and enable: 50 x 0.5 is 25 MHz of activity against
    // 100 MHz. A rule that mixed up the ports would therefore give another number.
    add("port_b_clken", FIELD_DATA_TYPE::DOUBLE, "0.5");
    add("port_b_rden", FIELD_DATA_TYPE::DOUBLE, "1");
    // Written out as text because std::to_string would shorten it to 0.000123, and the doubled
    // rate would then come out as 246, not 247.
    add("tiny_fmax", FIELD_DATA_TYPE::DOUBLE, "0.0001234");
    add("fast_fmax", FIELD_DATA_TYPE::DOUBLE, "125");
    add("ratio", FIELD_DATA_TYPE::DOUBLE, "0.5");
    return row;
}

std::unique_ptr<FIELD_VALUE> run_ram_rule(const std::string& rule,
                                          const std::vector<PARAMETER_TEXT>& parameters,
                                          ZAN_CONFIGURATION& row,
                                          FIELD_DATA_TYPE type)
{
    TRANSLATION_CALL call(s_kz + rule);
    call.add(parameters);
    // The marker has to suit the result kind: "before" cannot be read as a number, so numeric
    // results start at 7.
    return run_rule(call, row, type, type == FIELD_DATA_TYPE::STRING ? "before" : "7");
}
} // namespace

// The second parameter names the selector field, and its text decides which of the last two
// parameters is used. kz_m20k_byte_enable_sp returns that parameter as a constant, while the other
// two rules read the field it names. kz_m20k_clkben_sp has two texts to match: a "tdp" row matches
// the second of "sp" and "tdp" and takes port_b_clken, 0.5.
TEST(KazrinRamChoosers, ChosenFieldOrConstantByTheSelectorText)
{
    struct CASE
    {
        const char* rule;
        std::vector<PARAMETER_TEXT> parameters;
        double expected;
    };
    const PARAMETER_TEXT ram = p_string("ram");
    const PARAMETER_TEXT mode = p_string("mode");
    const std::vector<CASE> cases = {
        {"kz_m20k_byte_enable_sp", {ram, mode, p_string("tdp"), p_double("0.3"), p_double("0.7")}, 0.3},
        {"kz_m20k_byte_enable_sp", {ram, mode, p_string("sdp"), p_double("0.3"), p_double("0.7")}, 0.7},
        // Only the chosen field has to exist.
        {"kz_m20k_port_sp", {ram, mode, p_string("tdp"), p_string("port_b_clken"), p_string("none")}, 0.5},
        {"kz_m20k_port_sp", {ram, mode, p_string("TDP"), p_string("none"), p_string("output_tr")}, 0.5},
        {"kz_m20k_port_sp", {ram, mode, p_string("sp"), p_string("none"), p_string("port_a_clken")}, 1.0},
        {"kz_m20k_clkben_sp",
         {ram, mode, p_string("sp"), p_string("tdp"), p_string("port_b_clken"), p_string("none")},
         0.5},
        {"kz_m20k_clkben_sp",
         {ram, mode, p_string("sp"), p_string("rom"), p_string("none"), p_string("port_a_clken")},
         1.0},
        // A double selector is compared by the text it prints.
        {"kz_m20k_port_sp", {ram, p_string("ratio"), p_string("0.5"), p_string("port_b_clken"), p_string("none")}, 0.5},
        {"kz_m20k_port_sp", {ram, p_string("ratio"), p_string("0.50"), p_string("none"), p_string("port_a_rden")}, 1.0},
    };
    // One "tdp" row serves all the cases; the text to match changes, not the row. "TDP" therefore
    // falls through to the second choice, as the comparison is case-sensitive.
    std::unique_ptr<ZAN_CONFIGURATION> row = make_ram_row("tdp");
    for (const CASE& entry : cases)
    {
        SCOPED_TRACE(std::string(entry.rule) + " " + entry.parameters[2].text);
        EXPECT_DOUBLE_EQ(run_ram_rule(entry.rule, entry.parameters, *row, FIELD_DATA_TYPE::DOUBLE)->get_value_double(),
                         entry.expected);
    }
}

// A clock toggles twice per cycle, so 125 MHz gives 250000000. The tiny frequency fixes the order
// of steps: 0.0001234 MHz is 123.4 Hz, doubled is 246.8, rounded is 247. Rounding before doubling,
// or cutting off the fraction, would give 246.
TEST(KazrinRamChoosers, ClockToggleRatesAreTwiceTheChosenFrequency)
{
    struct CASE
    {
        const char* rule;
        std::vector<PARAMETER_TEXT> parameters;
        int64_t expected;
    };
    const PARAMETER_TEXT ram = p_string("ram");
    const PARAMETER_TEXT mode = p_string("mode");
    // "none" names a field the row does not have and stands in the place that must not be read, so
    // choosing the wrong side cannot give the expected rate.
    const std::vector<CASE> cases = {
        {"kz_m20k_clock_tr", {ram, mode, p_string("tdp"), p_string("fast_fmax"), p_string("none")}, 250000000},
        {"kz_m20k_clock_tr", {ram, mode, p_string("sp"), p_string("none"), p_string("tiny_fmax")}, 247},
        {"kz_m20k_clockb_tr",
         {ram, mode, p_string("sdp"), p_string("tdp"), p_string("port_b_fmax"), p_string("none")},
         100000000},
        {"kz_m20k_clockb_tr",
         {ram, mode, p_string("sdp"), p_string("rom"), p_string("none"), p_string("port_a_fmax")},
         200000000},
    };
    std::unique_ptr<ZAN_CONFIGURATION> row = make_ram_row("tdp");
    for (const CASE& entry : cases)
    {
        SCOPED_TRACE(std::string(entry.rule) + " " + entry.parameters[3].text);
        EXPECT_EQ(run_ram_rule(entry.rule, entry.parameters, *row, FIELD_DATA_TYPE::LONG64)->get_value_long64(),
                  entry.expected);
    }
}

TEST(KazrinRamChoosers, WrongCountsLeaveTheResult)
{
    struct CASE
    {
        const char* rule;
        std::size_t count;
        FIELD_DATA_TYPE result_type;
        const char* message;
    };
    const CASE cases[] = {
        {"kz_m20k_byte_enable_sp", 4, FIELD_DATA_TYPE::DOUBLE, "ERROR: Function expects exactly 5 parameters."},
        {"kz_m20k_port_sp", 6, FIELD_DATA_TYPE::DOUBLE, "ERROR: Function expects exactly 5 parameters."},
        {"kz_m20k_clkben_sp", 5, FIELD_DATA_TYPE::DOUBLE, "ERROR: Function expects exactly 6 parameters."},
        {"kz_m20k_clock_tr", 6, FIELD_DATA_TYPE::LONG64, "translation_parameters.size() == 5"},
        {"kz_m20k_clockb_tr", 5, FIELD_DATA_TYPE::LONG64, "translation_parameters.size() == 6"},
    };
    std::unique_ptr<ZAN_CONFIGURATION> row = make_ram_row("tdp");
    for (const CASE& entry : cases)
    {
        SCOPED_TRACE(entry.rule);
        // The parameters are all the string "mode", which would be wrong for several positions, so
        // the expected message depends on the count being checked first.
        TRANSLATION_CALL call(s_kz + entry.rule, std::vector<std::string>(entry.count, "mode"));
        std::unique_ptr<FIELD_VALUE> result = make_value(entry.result_type, "7");
        TRANSLATION_CONTEXT context;
        context.configuration = row.get();
        expect_failure([&] { call.run(context, *result); }, entry.message);
        // Compared as text because the table mixes DOUBLE and LONG64 results, and an untouched 7
        // prints the same for both.
        EXPECT_EQ(result->value_to_string(), "7");
    }
}

// A logical width goes up to the next of 1, 2, 5, 10, 20 and 40, and the mode text follows from
// that: up to 10 is X10_MODE, 20 is X20_MODE, 40 is X40_MODE. Width 11, for example, becomes 20
// and X20_MODE, while 10 stays as it is. Cases sit on both sides of the steps.
TEST(KazrinRamWidths, PhysicalWidthsAndWidthModes)
{
    struct CASE
    {
        unsigned width;
        unsigned physical;
        const char* mode;
    };
    const CASE cases[] = {
        {1, 1, "X10_MODE"},   {2, 2, "X10_MODE"},   {3, 5, "X10_MODE"},   {5, 5, "X10_MODE"},   {6, 10, "X10_MODE"},
        {10, 10, "X10_MODE"}, {11, 20, "X20_MODE"}, {20, 20, "X20_MODE"}, {21, 40, "X40_MODE"}, {40, 40, "X40_MODE"},
    };
    for (const CASE& entry : cases)
    {
        SCOPED_TRACE(entry.width);
        EXPECT_EQ(TRANSLATION_FUNCTIONS_KZ::kz_get_physical_ram_width(entry.width), entry.physical);
        std::unique_ptr<ZAN_CONFIGURATION> row = make_ram_row("sp", entry.width);
        EXPECT_EQ(run_ram_rule("kz_m20k_get_physical_width", {}, *row, FIELD_DATA_TYPE::STRING)->get_value_string(),
                  entry.mode);
    }
    // The nearest values outside the legal range of 1 to 40.
    for (const unsigned width : {0u, 41u})
    {
        SCOPED_TRACE(width);
        expect_failure([&] { TRANSLATION_FUNCTIONS_KZ::kz_get_physical_ram_width(width); },
                       "logical_width > 0 && logical_width <= 40");
        std::unique_ptr<ZAN_CONFIGURATION> row = make_ram_row("sp", width);
        // This rule reports an illegal width in its own words, while the routing rule below gives
        // the same message as the direct call to kz_get_physical_ram_width.
        expect_failure([&] { run_ram_rule("kz_m20k_get_physical_width", {}, *row, FIELD_DATA_TYPE::STRING); },
                       "Width has illegal value.");
        expect_failure([&] { run_ram_rule("kz_m20k_routing_tr", {}, *row, FIELD_DATA_TYPE::LONG64); },
                       "logical_width > 0 && logical_width <= 40");
    }
}

// A port's term is clock x clock enable x read enable x output toggle rate x physical width. Port
// A gives 100 MHz x 1 x 1 x 0.5 x 20 = 1000000000 and port B 50 MHz x 0.5 x 1 x 0.5 x 20 =
// 250000000. "tdp" and "sqp" add both, "sp" takes port A alone, and "sdp", "sdp_ecc" and "rom"
// take port B alone.
TEST(KazrinRamRouting, PortTermsByModeEachRoundedApart)
{
    // Width 16 (physical 20), output toggle rate 0.5: port A drives 10^9,
    // port B 2.5 x 10^8.
    const std::vector<std::pair<std::string, int64_t>> cases = {
        {"sqp", 1250000000},    {"tdp", 1250000000}, {"sp", 1000000000}, {"sdp", 250000000},
        {"sdp_ecc", 250000000}, {"rom", 250000000},  {"SP", 0},          {"", 0},
    };
    for (const auto& entry : cases)
    {
        SCOPED_TRACE(entry.first);
        std::unique_ptr<ZAN_CONFIGURATION> row = make_ram_row(entry.first);
        // An unmatched mode such as "SP" is not an error: the rule overwrites the starting 7 with
        // 0.
        EXPECT_EQ(run_ram_rule("kz_m20k_routing_tr", {}, *row, FIELD_DATA_TYPE::LONG64)->get_value_long64(),
                  entry.second);
    }

    // Each port drives 1 MHz x 1/64 x 0.5 = 7812.5 toggles per second, which
    // rounds to 7813 apart (15626 together, against 15625 for the sum).
    ZAN_CONFIGURATION row;
    // The row is built by hand because make_ram_row fixes the clocks and enables. 1/64 and 0.5 are
    // exact in binary, so each port lands exactly on the half and the result does not hang on
    // floating-point error.
    for (const auto& field : std::vector<std::pair<const char*, const char*>>{{"output_tr", "1"},
                                                                              {"port_a_fmax", "1"},
                                                                              {"port_a_clken", "0.015625"},
                                                                              {"port_a_rden", "0.5"},
                                                                              {"port_b_fmax", "1"},
                                                                              {"port_b_clken", "0.015625"},
                                                                              {"port_b_rden", "0.5"}})
        add_field(row, FIELD_TYPE_ID("ram", field.first), FIELD_DATA_TYPE::DOUBLE, field.second);
    // A width of 1 has a physical width of 1, so the half toggle is not multiplied away; a width
    // of 2 would already make each term a whole 15625.
    add_field(row, FIELD_TYPE_ID("ram", "width"), FIELD_DATA_TYPE::UNSIGNED_INT, "1");
    // The mode must count both ports, as a single term could not show whether rounding happens
    // before or after the sum.
    add_field(row, FIELD_TYPE_ID("ram", "mode"), FIELD_DATA_TYPE::STRING, "tdp");
    EXPECT_EQ(run_ram_rule("kz_m20k_routing_tr", {}, row, FIELD_DATA_TYPE::LONG64)->get_value_long64(), 15626);
}
