/*
 * Checks the rules that turn DSP, PLL, header and rail-voltage data of an import file into field
 * texts and row messages. Most tests build an IMPORT_DATA in memory from key and value lines, run
 * one named rule through IMPORT_CALL, and compare both lists of the result; the last test loads a
 * written file instead. Three outcomes are kept apart: a value, an empty value that holds the
 * row's place with or without a message, and a failure that ends the whole rule. Expected messages
 * come partly from the import support helpers and partly from the text builders here, so wording
 * and row numbers are tested as well.
 */
#include "rule_function_calls.h"
#include "temp_dir.h"
#include "zan_failure.h"

#include "import_data.h"
#include "import_rule_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// The two names stand for two key layouts, version 6 with lower-case "count" and version 7 with
// "COUNT" and "port#key" names. A rule for one layout fails when run under the other's name.
const std::string s_ver6_dsp = "DSP BLOCK";
const std::string s_ver7_dsp = "ds_dsp";
const std::string s_pll = "pll";
const std::string s_header = "HEADER";

// An import file whose block holds the lines.
IMPORT_DATA block_data(const std::string& block, const std::vector<IMPORT_LINE_TEXT>& lines)
{
    IMPORT_DATA data;
    add_block_lines(data, block, lines);
    return data;
}

// The values of a function without parameters run on the block's lines.
IMPORT_RESULT run_on(const std::string& function,
                     const std::string& block,
                     const std::vector<IMPORT_LINE_TEXT>& lines,
                     IMPORT_DATA::IMPORT_FORMAT format = IMPORT_DATA::ZAN_FORMAT)
{
    IMPORT_DATA data = block_data(block, lines);
    return IMPORT_CALL(function).run(data, block, format);
}

// Takes the call because the message is built for that call's own target, so pass the same object
// that was run. The format is fixed to ZAN_FORMAT; a run in the other format needs the message
// built directly.
std::string row_missing(unsigned row, const IMPORT_CALL& call, const std::string& block, const std::string& key)
{
    return make_row_missing_keys_message(row, &call.target(), block, key, IMPORT_DATA::ZAN_FORMAT);
}

// Shared ending of the clock and toggle messages; both builders put a space before it.
const std::string s_dsp_advice = "For unregistered operation, please use a combination of clock frequency and toggle "
                                 "rate percentage to approximate the expected activity of the DSP block.";

std::string clock_message(unsigned row)
{
    return "Row " + std::to_string(row) +
           ": Unable to determine clock frequency for DSP block. Please specify the clock frequency for this block. " +
           s_dsp_advice;
}

std::string toggle_message(unsigned row)
{
    return "Row " + std::to_string(row) +
           ": Unable to determine toggle rate percentage for DSP block. Please specify toggle rate percentage to "
           "enable dynamic power estimation for this block. " +
           s_dsp_advice;
}

// The percent text is inserted as given, so pass it already rounded to one decimal and without the
// sign: "120.0" gives "120.0%".
std::string limited_message(unsigned row, const std::string& percent)
{
    return "Row " + std::to_string(row) +
           ": Error importing a valid value. Field \"Target\" will be set to 50.0% instead of value found in the "
           "import file of " +
           percent + "%. Please review this field to ensure that this is appropriate for your application.";
}
} // namespace

// ---------------------------------------------------------------------------
// DSP
// ---------------------------------------------------------------------------

TEST(JxDspImport, EachRuleRefusesTheOtherLayoutsBlock)
{
    // The data holds just a version-7 block, yet the version-7 rules further down still fail when
    // called with the version-6 name. The check looks at the block type passed to run, not at what
    // the data contains.
    IMPORT_DATA data = block_data(s_ver7_dsp, {{{"COUNT", "1"}}});
    for (const char* function : {"ZANO_IMPORT_FUNCTIONS_JX::jx_dsp_count_from_ver6",
                                 "ZANO_IMPORT_FUNCTIONS_JX::jx_dsp_registered_stages_from_ver6"})
    {
        IMPORT_CALL call(function);
        expect_failure([&] { call.run(data, s_ver7_dsp); },
                       "block_type == JX_DSP_ZANO_IMPORT_CONSTANTS::ver6_dsp_block_name");
    }
    for (const char* function :
         {"ZANO_IMPORT_FUNCTIONS_JX::jx_dsp_clock_freq_from_ver7", "ZANO_IMPORT_FUNCTIONS_JX::jx_dsp_count_from_ver7",
          "ZANO_IMPORT_FUNCTIONS_JX::jx_dsp_mode_from_ver7_kz",
          "ZANO_IMPORT_FUNCTIONS_JX::jx_dsp_registered_stages_from_ver7"})
    {
        IMPORT_CALL call(function);
        expect_failure([&] { call.run(data, s_ver6_dsp); },
                       "block_type == JX_DSP_ZANO_IMPORT_CONSTANTS::ver7_dsp_block_name");
    }
    // One parameter is supplied because this rule also demands at least one; without it two
    // conditions would be broken at once.
    IMPORT_CALL mode6("ZANO_IMPORT_FUNCTIONS_JX::jx_dsp_mode_from_ver6", {"mode"});
    expect_failure([&] { mode6.run(data, s_ver7_dsp); },
                   "block_type == JX_DSP_ZANO_IMPORT_CONSTANTS::ver6_dsp_block_name");
}

TEST(JxDspImport, Version6CountAndStagesCountRowsOfTheirOwn)
{
    // Fractions are cut, so 3.7 gives 3 and 2.9 gives 2. For the stages, any nonzero register
    // count means registered: input alone gives 1, input and output together 3 (also for 2 and 5),
    // neither 0. Row 2 lacks the count and row 3 lacks the input key, so each rule reports a row
    // the other one accepts.
    IMPORT_DATA data = block_data(s_ver6_dsp, {{{"count", "3.7"}, {"input_reg_used", "1"}, {"output_reg_used", "0"}},
                                               {{"input_reg_used", "2"}, {"output_reg_used", "5"}},
                                               {{"count", "2.9"}, {"output_reg_used", "1"}},
                                               {{"count", "0"}, {"input_reg_used", "0"}, {"output_reg_used", "0"}}});
    IMPORT_CALL count("ZANO_IMPORT_FUNCTIONS_JX::jx_dsp_count_from_ver6");
    // Values already in the list do not move the row numbers.
    const IMPORT_RESULT counts = count.run(data, s_ver6_dsp, IMPORT_DATA::ZAN_FORMAT, {"x"});
    EXPECT_EQ(counts.values, (std::vector<std::string>{"x", "3", "", "2", "0"}));
    EXPECT_EQ(counts.messages, (std::vector<std::string>{row_missing(2, count, s_ver6_dsp, "count")}));

    IMPORT_CALL stages("ZANO_IMPORT_FUNCTIONS_JX::jx_dsp_registered_stages_from_ver6");
    const IMPORT_RESULT staged = stages.run(data, s_ver6_dsp);
    EXPECT_EQ(staged.values, (std::vector<std::string>{"1", "3", "", "0"}));
    EXPECT_EQ(staged.messages, (std::vector<std::string>{row_missing(3, stages, s_ver6_dsp, "input_reg_used")}));

    // A file without the block appends nothing.
    IMPORT_DATA other = block_data("pll", {{{"count", "1"}}});
    EXPECT_TRUE(count.run(other, s_ver6_dsp).values.empty());
}

TEST(JxDspImport, Version6CountsWithoutAnUnsignedValueAreRowMessages)
{
    // These texts all parse as a double but have no place in a 32-bit unsigned field; 4294967296
    // is 2^32, the first number too large. Such a row is left empty with a message and the import
    // goes on.
    for (const char* text : {"-3", "nan", "inf", "4294967296", "1e300"})
    {
        IMPORT_CALL count("ZANO_IMPORT_FUNCTIONS_JX::jx_dsp_count_from_ver6");
        IMPORT_DATA data = block_data(s_ver6_dsp, {{{"count", "1"}}, {{"count", text}}});
        const IMPORT_RESULT result = count.run(data, s_ver6_dsp);
        EXPECT_EQ(result.values, (std::vector<std::string>{"1", ""})) << text;
        EXPECT_EQ(result.messages, (std::vector<std::string>{make_row_import_error_message(2, &count.target())}))
            << text;
    }
    IMPORT_CALL count("ZANO_IMPORT_FUNCTIONS_JX::jx_dsp_count_from_ver6");
    // The range applies to the number after its fraction is cut: 4294967295.5 becomes the largest
    // unsigned value and -0.5 becomes 0, both accepted.
    IMPORT_DATA data = block_data(s_ver6_dsp, {{{"count", "4294967295.5"}}, {{"count", "-0.5"}}});
    EXPECT_EQ(count.run(data, s_ver6_dsp).values, (std::vector<std::string>{"4294967295", "0"}));

    // A text that is no number at all ends the rule, unlike the out-of-range numbers above. The
    // closing word "stod" comes from the standard library's exception, whose wording the C++
    // standard does not fix.
    IMPORT_DATA bad = block_data(s_ver6_dsp, {{{"count", "1"}}, {{"count", "many"}}});
    expect_failure([&] { count.run(bad, s_ver6_dsp); },
                   "ZANO_IMPORT_FUNCTIONS_JX::jx_dsp_count_from_ver6 failed on block \"DSP BLOCK\" at row 2: stod");
}

TEST(JxDspImport, Version6ModeTable)
{
    IMPORT_CALL call("ZANO_IMPORT_FUNCTIONS_JX::jx_dsp_mode_from_ver6");
    // The first parameter names the key; the rest are triples of found text, mode to set, and a
    // flag that asks for the "Unsupported mode" message. BAR appears twice and the later triple
    // wins, giving MODE_B with its message instead of MODE_X without one.
    call.add({p_string("op"), p_string("FOO"), p_string("MODE_A"), p_bool("false"), p_string("BAR"), p_string("MODE_X"),
              p_bool("false"), p_string("BAR"), p_string("MODE_B"), p_bool("true")});
    // BAZ has no triple and is reported as an unexpected value, while "OP" differs in case from
    // "op" and is reported as a missing key.
    IMPORT_DATA data = block_data(s_ver6_dsp, {{{"op", "FOO"}}, {{"op", "BAR"}}, {{"op", "BAZ"}}, {{"OP", "FOO"}}});
    const IMPORT_RESULT result = call.run(data, s_ver6_dsp);
    EXPECT_EQ(result.values, (std::vector<std::string>{"MODE_A", "MODE_B", "", ""}));
    EXPECT_EQ(
        result.messages,
        (std::vector<std::string>{
            "Row 2: Unsupported mode found in the import file. Mode was set to \"MODE_B\". Please review the "
            "imported mode to ensure that this is appropriate for your application.",
            make_row_unexpected_values_message(3, &call.target(), s_ver6_dsp, "op", "BAZ", IMPORT_DATA::ZAN_FORMAT),
            row_missing(4, call, s_ver6_dsp, "op")}));

    IMPORT_CALL none("ZANO_IMPORT_FUNCTIONS_JX::jx_dsp_mode_from_ver6");
    expect_failure([&] { none.run(data, s_ver6_dsp); }, "translation_parameters.size() >= 1");
    // Cuts a triple short in two places: 2 parameters end after the found text, 3 end before the
    // flag. Either way the walk over the parameters runs out in mid-triple and must fail.
    for (std::size_t cut : {2, 3})
    {
        IMPORT_CALL short_call("ZANO_IMPORT_FUNCTIONS_JX::jx_dsp_mode_from_ver6", {"op", "FOO"});
        if (cut == 3)
            short_call.add("MODE_A");
        expect_failure([&] { short_call.run(data, s_ver6_dsp); }, "translation_param_iter != translation_param_end");
    }
}

TEST(JxDspImport, Version7ClockFrequencyIsTheMeanOfThePresentPorts)
{
    IMPORT_CALL call("ZANO_IMPORT_FUNCTIONS_JX::jx_dsp_clock_freq_from_ver7");
    // Row 1 averages its two ports, (200 + 100) / 2 = 150; ports without a frequency do not pull
    // the mean down. Row 3 has one port and keeps 3.5. Row 2 has no port frequency at all, so it
    // stays empty and asks the user for one.
    IMPORT_DATA data = block_data(
        s_ver7_dsp, {{{"ax#clk_freq", "200"}, {"bx#clk_freq", "100"}}, {{"COUNT", "1"}}, {{"bz#clk_freq", "3.5"}}});
    const IMPORT_RESULT result = call.run(data, s_ver7_dsp, IMPORT_DATA::ZAN_FORMAT, {"a", "b"});
    // The two texts already in the list stay in front, yet the message speaks of row 2, the row
    // within the block.
    EXPECT_EQ(result.values, (std::vector<std::string>{"a", "b", "150.000000", "", "3.500000"}));
    EXPECT_EQ(result.messages, (std::vector<std::string>{clock_message(2)}));
}

TEST(JxDspImport, Version7CountDoublesOnlyForBothHalvesOfTwoMultipliers)
{
    // One line and the count it must give; no case in this table may raise a message.
    struct CASE
    {
        IMPORT_LINE_TEXT line;
        std::string count;
    };
    // The a ports form one half and the b ports the other. TWO_18X19 with ax and by in use doubles
    // 5 to 10; ax with ay stays within one half, and a by width of 0 counts as unused, so both
    // remain 5. The other mode is not doubled whatever its widths. 2147483647 doubled is
    // 4294967294, which just fits an unsigned field.
    const std::vector<CASE> cases = {
        {{{"ds_dsp#dsp_mode", "TWO_18X19"}, {"COUNT", "5"}, {"ax#width", "18"}, {"by#width", "18"}}, "10"},
        {{{"ds_dsp#dsp_mode", "TWO_18X19"}, {"COUNT", "5"}, {"ax#width", "18"}, {"ay#width", "18"}}, "5"},
        {{{"ds_dsp#dsp_mode", "TWO_18X19"}, {"COUNT", "5"}, {"ax#width", "18"}, {"by#width", "0"}}, "5"},
        {{{"ds_dsp#dsp_mode", "M18X19_FULL"}, {"COUNT", "5"}, {"ax#width", "18"}, {"by#width", "18"}}, "5"},
        {{{"ds_dsp#dsp_mode", "M18X19_FULL"}, {"COUNT", "4294967295"}}, "4294967295"},
        {{{"ds_dsp#dsp_mode", "TWO_18X19"}, {"COUNT", "2147483647"}, {"az#width", "1"}, {"bz#width", "1"}},
         "4294967294"},
    };
    for (const CASE& c : cases)
    {
        const IMPORT_RESULT result = run_on("ZANO_IMPORT_FUNCTIONS_JX::jx_dsp_count_from_ver7", s_ver7_dsp, {c.line});
        EXPECT_EQ(result.values, (std::vector<std::string>{c.count})) << c.line.at("COUNT");
        EXPECT_TRUE(result.messages.empty());
    }

    // Counts the field cannot hold, also after doubling.
    IMPORT_CALL call("ZANO_IMPORT_FUNCTIONS_JX::jx_dsp_count_from_ver7");
    // Row 1 is 2^32 and too large as it stands. Row 2 fits until doubling makes 2147483648 into
    // 2^32. Row 3 is the largest 64-bit number, whose doubling would itself overflow 64 bits, so
    // the limit has to hold there too. Row 4 has a valid count but no mode key, which the rule
    // needs before it can decide on doubling.
    IMPORT_DATA data = block_data(
        s_ver7_dsp,
        {{{"ds_dsp#dsp_mode", "M"}, {"COUNT", "4294967296"}},
         {{"ds_dsp#dsp_mode", "TWO_18X19"}, {"COUNT", "2147483648"}, {"ax#width", "1"}, {"bx#width", "1"}},
         {{"ds_dsp#dsp_mode", "TWO_18X19"}, {"COUNT", "18446744073709551615"}, {"ax#width", "1"}, {"bx#width", "1"}},
         {{"COUNT", "1"}}});
    const IMPORT_RESULT result = call.run(data, s_ver7_dsp);
    EXPECT_EQ(result.values, (std::vector<std::string>{"", "", "", ""}));
    EXPECT_EQ(result.messages, (std::vector<std::string>{make_row_import_error_message(1, &call.target()),
                                                         make_row_import_error_message(2, &call.target()),
                                                         make_row_import_error_message(3, &call.target()),
                                                         row_missing(4, call, s_ver7_dsp, "ds_dsp#dsp_mode")}));
}

TEST(JxDspImport, Version7ModeEndings)
{
    // The plain line: every key the rule asks for is present and no ending applies, so the mode
    // comes out unchanged. The variants below copy it and change a few keys each, which keeps the
    // cause of every difference visible.
    const IMPORT_LINE_TEXT base = {{"ds_dsp#dsp_mode", "M18X19_FULL"},
                                   {"ds_dsp#dsp_chain", "REGULAR_OUTPUT"},
                                   {"ds_dsp#dsp_double_acc_en", "DOUBLE_ACC_DISABLED"},
                                   {"ds_dsp#dsp_fp_sub_en", "x"},
                                   {"ds_dsp#dsp_systolic_reg_en", "SYSTOLIC_REG_DISABLED"}};
    IMPORT_LINE_TEXT chained = base;
    chained["ds_dsp#dsp_chain"] = "CHAIN_OUTPUT";
    chained["ds_dsp#dsp_systolic_reg_en"] = "SYSTOLIC_REG_ENABLED";
    IMPORT_LINE_TEXT all = chained;
    all["ds_dsp#dsp_double_acc_en"] = "DOUBLE_ACC_ENABLED";
    // Keeps all the enabled switches from the line before, so an unchanged FLOAT_MULT in the
    // result shows that this mode takes none of those endings.
    IMPORT_LINE_TEXT floating = all;
    floating["ds_dsp#dsp_mode"] = "FLOAT_MULT";
    // Two keys are removed at once to show that the rule reports each missing key of a row, chain
    // before fp_sub, instead of stopping at the first.
    IMPORT_LINE_TEXT missing = base;
    missing.erase("ds_dsp#dsp_fp_sub_en");
    missing.erase("ds_dsp#dsp_chain");

    IMPORT_CALL call("ZANO_IMPORT_FUNCTIONS_JX::jx_dsp_mode_from_ver7_kz");
    IMPORT_DATA data = block_data(s_ver7_dsp, {base, chained, all, floating, missing});
    const IMPORT_RESULT result = call.run(data, s_ver7_dsp);
    // Endings are joined with a double underscore in the fixed order chain, double accumulator,
    // systolic register. The result is a lookup text, so a change of order or spelling would give
    // a different mode name.
    EXPECT_EQ(result.values,
              (std::vector<std::string>{"M18X19_FULL", "M18X19_FULL__CHAIN__SYSTOLIC_REG",
                                        "M18X19_FULL__CHAIN__DOUBLE_ACC__SYSTOLIC_REG", "FLOAT_MULT", ""}));
    EXPECT_EQ(result.messages, (std::vector<std::string>{row_missing(5, call, s_ver7_dsp, "ds_dsp#dsp_chain"),
                                                         row_missing(5, call, s_ver7_dsp, "ds_dsp#dsp_fp_sub_en")}));
}

TEST(JxDspImport, Version7RegisteredStagesTakeTheFirstThatApplies)
{
    // The registers are tried in the order fpaddireg 4, preg 3, oreg 2, input 1, and the first
    // match decides; row 1 gives 4 although preg is set as well. Row 5 gives 0 because the bx key
    // must name its own port and "registered_preg" has the wrong case. An empty line is also 0,
    // with no message, so these keys are optional.
    const IMPORT_RESULT result =
        run_on("ZANO_IMPORT_FUNCTIONS_JX::jx_dsp_registered_stages_from_ver7", s_ver7_dsp,
               {{{"ds_dsp#dsp_fpaddireg_ctrl", "REGISTERED_FPADDIREG"}, {"ds_dsp#dsp_preg_ctrl", "REGISTERED_PREG"}},
                {{"ds_dsp#dsp_preg_ctrl", "REGISTERED_PREG"}, {"ds_dsp#dsp_oreg_ctrl", "REGISTERED_OREG"}},
                {{"ds_dsp#dsp_oreg_ctrl", "REGISTERED_OREG"}, {"ds_dsp#dsp_inreg_ctrl_ax", "REGISTERED_AX"}},
                {{"ds_dsp#dsp_inreg_ctrl_bx", "REGISTERED_BX"}},
                {{"ds_dsp#dsp_inreg_ctrl_bx", "REGISTERED_AX"}, {"ds_dsp#dsp_preg_ctrl", "registered_preg"}},
                {}});
    EXPECT_EQ(result.values, (std::vector<std::string>{"4", "3", "2", "1", "0", "0"}));
    EXPECT_TRUE(result.messages.empty());
}

namespace
{
// A version-7 DSP line with the four mode keys and the port's three keys.
IMPORT_LINE_TEXT toggle_line(const std::string& mode, const std::vector<std::vector<std::string>>& ports)
{
    IMPORT_LINE_TEXT line = {{"k1", mode}, {"k2", "m2"}, {"k3", "m3"}, {"k4", "m4"}};
    // Each port must hold four texts in the order name, avg_tr, clk_freq, width; they are read by
    // index with no check on the length.
    for (const std::vector<std::string>& port : ports)
    {
        line[port[0] + "#avg_tr"] = port[1];
        line[port[0] + "#clk_freq"] = port[2];
        line[port[0] + "#width"] = port[3];
    }
    return line;
}

// The toggle-rate rule with the mode keys k1 to k4 and the width groups.
void add_toggle_parameters(IMPORT_CALL& call, const std::vector<std::string>& width_groups = {})
{
    // The four key names come first because the rule reads them by position. Toggle_line uses the
    // same names k1 to k4, so the two helpers have to change together.
    for (const char* key : {"k1", "k2", "k3", "k4"})
        call.add(key);
    // A width group is five texts: four mode values and, as the fifth, the full width, sent as an
    // unsigned number. Index 4, 9 and so on have i % 5 == 4.
    for (std::size_t i = 0; i < width_groups.size(); ++i)
        call.add(i % 5 == 4 ? FIELD_DATA_TYPE::UNSIGNED_INT : FIELD_DATA_TYPE::STRING, width_groups[i]);
}
} // namespace

TEST(JxDspImport, Version7ToggleRate)
{
    // Values are width-weighted means. With a clock of 100 and ax at 50, the 18-bit port gives
    // 0.5. A matching group replaces the width divided by: 0.5 x 18 / 36 = 0.25, and with 72 it is
    // 0.125. A group that differs in one mode value is passed over.
    struct CASE
    {
        const char* name;
        IMPORT_LINE_TEXT line;
        std::vector<std::string> widths;
        std::string value;
        // Results above 0.5 are cut to 0.5, but the message comes only above 0.55: 55 is cut
        // silently, while 55.01 is reported and prints as 55.0.
        std::string limited_percent; // empty: no message
    };
    // Clock enable and reset scale just the port whose input register is on: ax is reduced, while
    // bx, without that register, keeps 20 / 100 = 0.2. The mean is then 7.2 / 36 = 0.2.
    IMPORT_LINE_TEXT registered = toggle_line("M", {{"ax", "50", "100", "18"}, {"bx", "20", "100", "18"}});
    registered["ds_dsp#dsp_inreg_ctrl_ax"] = "REGISTERED_AX";
    registered["ax#clken_sp"] = "0.5";
    registered["rst_sp"] = "0.8";
    // ax: 0.5 x 0.5 x 0.8 = 0.2, bx: 0.2; S = 7.2, W = 36
    IMPORT_LINE_TEXT cascade = toggle_line("M", {{"ax", "50", "100", "10"}});
    // Chainin joins as a further bus with its own rate and width. The ax part stays at 0.5 x 10 =
    // 5 because its register is not on; here the clock enable acts on the chainin part instead.
    // The result is 6.6 / 20 = 0.33.
    cascade["chainin#avg_tr"] = "20";
    cascade["chainin#width"] = "10";
    cascade["ax#clken_sp"] = "0.6";
    // factor = min(1, 1 - 0.4 x 0.5) = 0.8; S = 5 + 0.2 x 10 x 0.8 = 6.6; W = 20
    const std::vector<CASE> cases = {
        {"plain", toggle_line("M", {{"ax", "50", "100", "18"}}), {}, "0.500000", ""},
        {"limited", toggle_line("M", {{"ax", "120", "100", "18"}}), {}, "0.500000", "120.0"},
        {"at 0.55 silently", toggle_line("M", {{"ax", "55", "100", "18"}}), {}, "0.500000", ""},
        {"just above 0.55", toggle_line("M", {{"ax", "55.01", "100", "18"}}), {}, "0.500000", "55.0"},
        {"full width", toggle_line("M", {{"ax", "50", "100", "18"}}), {"M", "m2", "m3", "m4", "36"}, "0.250000", ""},
        {"later group replaces",
         toggle_line("M", {{"ax", "50", "100", "18"}}),
         {"M", "m2", "m3", "m4", "36", "M", "m2", "m3", "m4", "72"},
         "0.125000",
         ""},
        {"other configuration",
         toggle_line("M", {{"ax", "50", "100", "18"}}),
         {"M", "x", "m3", "m4", "36"},
         "0.500000",
         ""},
        {"registered", registered, {}, "0.200000", ""},
        {"cascade", cascade, {}, "0.330000", ""},
        {"half-used two multipliers", toggle_line("TWO_18X19", {{"ax", "15", "100", "18"}}), {}, "0.300000", ""},
        {"both halves",
         toggle_line("TWO_18X19", {{"ax", "15", "100", "18"}, {"bz", "15", "100", "18"}}),
         {},
         "0.150000",
         ""},
        {"zero frequency", toggle_line("M", {{"ax", "15", "0", "18"}}), {}, "0.000000", ""},
        {"zero-width port skipped",
         toggle_line("M", {{"ax", "90", "100", "0"}, {"ay", "10", "100", "4"}}),
         {},
         "0.100000",
         ""},
    };
    // For TWO_18X19 with one half in use, 15 at a clock of 100 comes out as 0.3 instead of 0.15;
    // with ports in both halves it stays 0.15. A port of width 0 drops out of the mean, which is
    // why 90 on ax leaves no trace beside 10 on ay.
    for (const CASE& c : cases)
    {
        IMPORT_CALL call("ZANO_IMPORT_FUNCTIONS_JX::jx_dsp_toggle_rate_from_ver7");
        add_toggle_parameters(call, c.widths);
        IMPORT_DATA data = block_data(s_ver7_dsp, {c.line});
        const IMPORT_RESULT result = call.run(data, s_ver7_dsp);
        EXPECT_EQ(result.values, (std::vector<std::string>{c.value})) << c.name;
        // Each run holds a single line, so the limit message, where one is due, names row 1.
        const std::vector<std::string> expected = c.limited_percent.empty()
                                                      ? std::vector<std::string>{}
                                                      : std::vector<std::string>{limited_message(1, c.limited_percent)};
        EXPECT_EQ(result.messages, expected) << c.name;
    }
}

TEST(JxDspImport, Version7ToggleRateFailures)
{
    IMPORT_CALL call("ZANO_IMPORT_FUNCTIONS_JX::jx_dsp_toggle_rate_from_ver7");
    add_toggle_parameters(call);
    // Has a rate and a frequency but neither a port width nor any mode key. The row therefore gets
    // the toggle message first and then one missing-key message for each of k1 to k4, in parameter
    // order.
    IMPORT_LINE_TEXT no_keys = {{"ax#avg_tr", "1"}, {"ax#clk_freq", "1"}};
    IMPORT_DATA data = block_data(s_ver7_dsp, {toggle_line("M", {{"ax", "50", "100", "18"}}), no_keys});
    const IMPORT_RESULT result = call.run(data, s_ver7_dsp);
    EXPECT_EQ(result.values, (std::vector<std::string>{"0.500000", ""}));
    EXPECT_EQ(result.messages,
              (std::vector<std::string>{toggle_message(2), row_missing(2, call, s_ver7_dsp, "k1"),
                                        row_missing(2, call, s_ver7_dsp, "k2"), row_missing(2, call, s_ver7_dsp, "k3"),
                                        row_missing(2, call, s_ver7_dsp, "k4")}));

    // A width of 0 on the line's sole port leaves nothing to divide by, and the rule fails instead
    // of writing an empty row. Beside a port with a width, such a port is simply skipped.
    IMPORT_DATA zero = block_data(s_ver7_dsp, {toggle_line("M", {{"ax", "50", "100", "0"}})});
    expect_failure([&] { call.run(zero, s_ver7_dsp); }, "total_buses_used != 0");

    // A clock of 0 alone gives a rate of 0 in the table above. Together with a chainin the rule
    // needs the average clock and must fail when it is 0.
    IMPORT_LINE_TEXT idle_cascade = toggle_line("M", {{"ax", "50", "0", "8"}});
    idle_cascade["chainin#avg_tr"] = "1";
    idle_cascade["chainin#width"] = "8";
    IMPORT_DATA idle = block_data(s_ver7_dsp, {idle_cascade});
    expect_failure([&] { call.run(idle, s_ver7_dsp); }, "average_clk_freq != 0");

    // 0 and 3 parameters lack a mode key. 5 and 8 have all four, but leave 1 and 4 over, which is
    // no whole group of five.
    for (std::size_t count : {0, 3, 5, 8})
    {
        IMPORT_CALL wrong("ZANO_IMPORT_FUNCTIONS_JX::jx_dsp_toggle_rate_from_ver7");
        for (std::size_t i = 0; i < count; ++i)
            wrong.add("k");
        const std::string message = failure_message([&] { wrong.run(data, s_ver7_dsp); });
        EXPECT_EQ(message,
                  count < 4 ? "translation_parameters.size() >= 4" : "(translation_parameters.size() - 4) % 5 == 0")
            << count;
    }
}

// ---------------------------------------------------------------------------
// PLL
// ---------------------------------------------------------------------------

TEST(JxPllImport, CountAndFrequency)
{
    // A disabled PLL counts 0 and has an empty frequency. A line without ctrl_mode is treated as
    // enabled. The count is passed on as text, so "03" keeps its zero, and the frequency is vco
    // divided by two million: 1.6e9 gives 800 and 1e8 gives 50.
    const std::vector<IMPORT_LINE_TEXT> lines = {{{"COUNT", "2"}, {"ctrl_mode", "PLL_DISABLED"}, {"vco", "1.6e9"}},
                                                 {{"COUNT", "2"}, {"vco", "1.6e9"}},
                                                 {{"COUNT", "03"}, {"ctrl_mode", "NORMAL"}, {"vco", "1e8"}}};
    EXPECT_EQ(run_on("ZANO_IMPORT_FUNCTIONS_JX::jx_pll_count_import_function", s_pll, lines).values,
              (std::vector<std::string>{"0", "2", "03"}));
    EXPECT_EQ(run_on("ZANO_IMPORT_FUNCTIONS_JX::jx_pll_frequency_import_function", s_pll, lines).values,
              (std::vector<std::string>{"", "800.000000", "50.000000"}));

    // A missing COUNT or vco is a failure of the whole rule here, not a row message as in the DSP
    // rules.
    IMPORT_DATA no_count = block_data(s_pll, {{{"vco", "1"}}});
    IMPORT_CALL count("ZANO_IMPORT_FUNCTIONS_JX::jx_pll_count_import_function");
    expect_failure([&] { count.run(no_count, s_pll); }, "count_iter != line_hash.end()");
    // The PLL is disabled and its frequency would stay empty, yet vco is still required.
    IMPORT_DATA no_vco = block_data(s_pll, {{{"COUNT", "1"}, {"ctrl_mode", "PLL_DISABLED"}}});
    IMPORT_CALL frequency("ZANO_IMPORT_FUNCTIONS_JX::jx_pll_frequency_import_function");
    expect_failure([&] { frequency.run(no_vco, s_pll); }, "vco_iter != line_hash.end()");
}

TEST(JxPllImport, EnabledCountersNeedTheirOwnDigit)
{
    // Nine counters, c0 to c8, each disabled with the text that carries its own digit.
    IMPORT_LINE_TEXT line;
    for (int digit = 0; digit <= 8; ++digit)
        line["c" + std::to_string(digit) + "_out_en"] = "C" + std::to_string(digit) + "_OUTPUT_DISABLE";
    IMPORT_LINE_TEXT two = line;
    two["c0_out_en"] = "C0_OUTPUT_ENABLE";
    two["c5_out_en"] = "C5_OUTPUT_ENABLE";
    // Counter 5 holds the enable text of counter 0. The digit has to match the key, so only c0
    // counts and the result is 1.
    IMPORT_LINE_TEXT wrong_digit = two;
    wrong_digit["c5_out_en"] = "C0_OUTPUT_ENABLE";
    EXPECT_EQ(
        run_on("ZANO_IMPORT_FUNCTIONS_JX::jx_iopll_counter_import_function", s_pll, {line, two, wrong_digit}).values,
        (std::vector<std::string>{"0", "2", "1"}));

    // All nine keys must be present. The failure comes from the second line, although the first is
    // complete.
    IMPORT_LINE_TEXT missing = two;
    missing.erase("c8_out_en");
    IMPORT_DATA data = block_data(s_pll, {two, missing});
    IMPORT_CALL call("ZANO_IMPORT_FUNCTIONS_JX::jx_iopll_counter_import_function");
    expect_failure([&] { call.run(data, s_pll); }, "counter_iter != line_hash.end()");
}

// ---------------------------------------------------------------------------
// Device and package
// ---------------------------------------------------------------------------

namespace
{
// An empty key leaves the part entry out and empty rails leave out the voltage block, so a test
// can tell an absent entry from an empty one.
IMPORT_DATA header_data(const std::string& key, const std::string& part, const IMPORT_LINE_TEXT& rails = {})
{
    IMPORT_DATA data;
    if (!key.empty())
        data.add_header_data(key, part);
    if (!rails.empty())
        add_block_lines(data, IMPORT_DATA::s_import_key_rail_voltages, {rails});
    return data;
}
} // namespace

TEST(JxDeviceImport, Version6PackageAndGrade)
{
    // One part number, the package and grade expected from it, and whether the grade rule reports
    // it; the package rule stays silent in all cases.
    struct CASE
    {
        std::string part;
        std::string package;
        std::string grade;
        bool message;
    };
    // The text after the first double underscore splits into three characters of package, two of
    // grade and an optional power letter. F34E1L gives F34, Extended -1 and Low; no letter means
    // Standard, as S does. Without a double underscore both rules give an empty text silently. In
    // the case with two separators the first one counts, so the package is "B__" and the grade
    // piece "F3" is unknown.
    const std::vector<CASE> cases = {
        {"T10M016__F34E1L", "F34", "Extended -1 Low", false},
        {"T10M016__F34E1", "F34", "Extended -1 Standard", false},
        {"T10M016__F34I3S", "F34", "Industrial -3 Standard", false},
        {"T10M016__F34X9", "F34", "", true},
        {"T10M016__F34", "F34", "", true},
        {"T10M016_F34E1", "", "", false},
        {"A__B__F34E1L", "B__", "", true},
    };
    // The file format enters the expected message, so each case is run in both.
    for (IMPORT_DATA::IMPORT_FORMAT format : {IMPORT_DATA::ZANO_FORMAT, IMPORT_DATA::ZAN_FORMAT})
    {
        for (const CASE& c : cases)
        {
            IMPORT_DATA data = header_data("PART", c.part);
            IMPORT_CALL package("ZANO_IMPORT_FUNCTIONS_JX::jx_import_package_name_from_version6");
            const IMPORT_RESULT packages = package.run(data, s_header, format);
            EXPECT_EQ(packages.values, (std::vector<std::string>{c.package})) << c.part;
            EXPECT_TRUE(packages.messages.empty());
            IMPORT_CALL grade("ZANO_IMPORT_FUNCTIONS_JX::jx_import_temp_grade_from_version6");
            const IMPORT_RESULT grades = grade.run(data, s_header, format);
            EXPECT_EQ(grades.values, (std::vector<std::string>{c.grade})) << c.part;
            const std::vector<std::string> expected =
                c.message ? std::vector<std::string>{make_unexpected_values_message(&grade.target(), s_header, "PART",
                                                                                    c.part, format)}
                          : std::vector<std::string>{};
            EXPECT_EQ(grades.messages, expected) << c.part;
        }
    }

    // With no part number the rule still gives one empty value, which keeps a row in place for the
    // field.
    IMPORT_DATA none = header_data("", "");
    EXPECT_EQ(IMPORT_CALL("ZANO_IMPORT_FUNCTIONS_JX::jx_import_temp_grade_from_version6").run(none, s_header).values,
              (std::vector<std::string>{""}));
    // Only two characters follow the separator, so the grade would begin past the end of the text
    // and the string access throws. In "T10M016__F34" it begins exactly at the end, which
    // std::string allows, hence the mere message there.
    IMPORT_DATA cut = header_data("PART", "T10M016__F3");
    IMPORT_CALL grade("ZANO_IMPORT_FUNCTIONS_JX::jx_import_temp_grade_from_version6");
    // Finding the text at position 0 is a starts-with test. The rest of the message is the
    // standard library's own and is left unchecked.
    EXPECT_EQ(failure_message([&] { grade.run(cut, s_header); })
                  .rfind("ZANO_IMPORT_FUNCTIONS_JX::jx_import_temp_grade_from_version6 failed on block \"HEADER\" at "
                         "row 1: basic_string",
                         0),
              0u);
}

TEST(JxDeviceImport, Version7PieceOfThePartNumber)
{
    // The parameters are the part key, minimum size 10, maximum size 20, start index 8 and length
    // 3.
    IMPORT_CALL piece("ZANO_IMPORT_FUNCTIONS_JX::jx_import_string_from_version7_opn", {"OPN"});
    piece.add({p_unsigned("10"), p_unsigned("20"), p_unsigned("8"), p_unsigned("3")});
    // Index 8 counts from zero: A to H fill 0 to 7, so the piece is "123".
    const std::string fifteen = "ABCDEFGH123XYZW";
    IMPORT_DATA data = header_data("OPN", fifteen);
    EXPECT_EQ(piece.run(data, s_header).values, (std::vector<std::string>{"123"}));
    // Eleven characters is the shortest accepted text; the piece ends on its last character.
    IMPORT_DATA tail = header_data("OPN", "ABCDEFGHI1Z");
    EXPECT_EQ(piece.run(tail, s_header).values, (std::vector<std::string>{"I1Z"}));

    // The lengths are 20 and 10, exactly the two limits. Both are refused, so the limits
    // themselves lie outside and 11 to 19 characters pass.
    for (const std::string& part : {std::string("ABCDEFGH123XYZW12345"), std::string("ABCDEFGH12")})
    {
        IMPORT_DATA outside = header_data("OPN", part);
        const IMPORT_RESULT result = piece.run(outside, s_header);
        EXPECT_EQ(result.values, (std::vector<std::string>{""}));
        EXPECT_EQ(result.messages, (std::vector<std::string>{make_unexpected_values_message(
                                       &piece.target(), s_header, "OPN", part, IMPORT_DATA::ZAN_FORMAT)}));
    }
    // These texts have 13 and 17 characters and would pass the size check. The rule recognises
    // them and gives an empty value without a message instead of cutting a piece out of them.
    for (const char* placeholder : {"DQV-TMOFIGYYN", "DQV-TMOFIGLITEYYN"})
    {
        IMPORT_DATA held = header_data("OPN", placeholder);
        const IMPORT_RESULT result = piece.run(held, s_header);
        EXPECT_EQ(result.values, (std::vector<std::string>{""}));
        EXPECT_TRUE(result.messages.empty());
    }
    // Without the part number the field keeps its default, with a notice:
    // the page's other fields give their one value each.
    IMPORT_DATA absent = header_data("PART", fifteen);
    const IMPORT_RESULT missing = piece.run(absent, s_header);
    EXPECT_EQ(missing.values, (std::vector<std::string>{""}));
    EXPECT_EQ(missing.messages, (std::vector<std::string>{make_missing_keys_message(&piece.target(), s_header, "OPN",
                                                                                    IMPORT_DATA::ZAN_FORMAT)}));

    // The 15 characters pass the size check, but index 16 lies beyond the end. The limits do not
    // protect against a start index set too far, and the rule fails.
    IMPORT_CALL far("ZANO_IMPORT_FUNCTIONS_JX::jx_import_string_from_version7_opn", {"OPN"});
    far.add({p_unsigned("10"), p_unsigned("20"), p_unsigned("16"), p_unsigned("3")});
    EXPECT_EQ(failure_message([&] { far.run(data, s_header); })
                  .rfind("ZANO_IMPORT_FUNCTIONS_JX::jx_import_string_from_version7_opn failed on block \"HEADER\" at "
                         "row 1: basic_string",
                         0),
              0u);

    // Listed in parameter order, since the position in this list is also the index quoted in the
    // message.
    const std::vector<std::string> texts = {"the part key", "the minimum opn size", "the maximum opn size",
                                            "the string idx", "the string length"};
    // Passing the first "given" parameters makes index "given" the first one absent, the one the
    // message has to name.
    for (std::size_t given = 0; given < texts.size(); ++given)
    {
        IMPORT_CALL short_call("ZANO_IMPORT_FUNCTIONS_JX::jx_import_string_from_version7_opn");
        const std::vector<PARAMETER_TEXT> all = {p_string("OPN"), p_unsigned("10"), p_unsigned("20"), p_unsigned("8"),
                                                 p_unsigned("3")};
        short_call.add(std::vector<PARAMETER_TEXT>(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(given)));
        expect_failure([&] { short_call.run(data, s_header); }, "ERROR: Function expects " + texts[given] +
                                                                    " to be at index " + std::to_string(given) +
                                                                    " of the translation parameters");
    }
}

TEST(JxDeviceImport, Version7GradeOfThePartNumber)
{
    // The order differs from the string rule above: after the key come start index and length, and
    // only then the size limits.
    const std::vector<PARAMETER_TEXT> leading = {p_string("OPN"), p_int("8"), p_int("2"), p_int("10"), p_int("20")};
    IMPORT_CALL call("ZANO_IMPORT_FUNCTIONS_JX::jx_import_temp_grade_from_version7");
    // The remaining parameters are pairs of code and grade name. Characters 8 and 9 of the part
    // give "I2", which is listed twice, and the later name wins.
    call.add(leading).add({p_string("E1"), p_string("Extended"), p_string("I2"), p_string("Industrial"), p_string("I2"),
                           p_string("Industrial later")});
    IMPORT_DATA industrial = header_data("OPN", "ABCDEFGHI2XYZ");
    EXPECT_EQ(call.run(industrial, s_header).values, (std::vector<std::string>{"Industrial later"}));

    // The final "I2" has no name beside it. Such a half pair is ignored: E1 still resolves, and an
    // I2 part is reported as unexpected.
    IMPORT_CALL seven("ZANO_IMPORT_FUNCTIONS_JX::jx_import_temp_grade_from_version7");
    seven.add(leading).add({p_string("E1"), p_string("Extended"), p_string("I2")});
    IMPORT_DATA extended = header_data("OPN", "ABCDEFGHE1XYZ");
    EXPECT_EQ(seven.run(extended, s_header).values, (std::vector<std::string>{"Extended"}));
    // The first part has an allowed length but no usable code. The second holds the valid code E1
    // but has 21 characters, over the maximum of 20. Both end in the same message.
    for (const std::string& part : {std::string("ABCDEFGHI2XYZ"), std::string("ABCDEFGHE1XYZABCDEFGH")})
    {
        IMPORT_DATA data = header_data("OPN", part);
        const IMPORT_RESULT result = seven.run(data, s_header, IMPORT_DATA::ZANO_FORMAT);
        EXPECT_EQ(result.values, (std::vector<std::string>{""})) << part;
        EXPECT_EQ(result.messages, (std::vector<std::string>{make_unexpected_values_message(
                                       &seven.target(), s_header, "OPN", part, IMPORT_DATA::ZANO_FORMAT)}));
    }
    // The placeholder is recognised before any message is made, as in the string rule.
    IMPORT_DATA placeholder = header_data("OPN", "DQV-TMOFIGYYN");
    const IMPORT_RESULT held = seven.run(placeholder, s_header);
    EXPECT_EQ(held.values, (std::vector<std::string>{""}));
    EXPECT_TRUE(held.messages.empty());
    IMPORT_DATA absent = header_data("PART", "ABCDEFGHE1XYZ");
    const IMPORT_RESULT missing = seven.run(absent, s_header, IMPORT_DATA::ZANO_FORMAT);
    EXPECT_EQ(missing.values, (std::vector<std::string>{""}));
    EXPECT_EQ(missing.messages, (std::vector<std::string>{make_missing_keys_message(&seven.target(), s_header, "OPN",
                                                                                    IMPORT_DATA::ZANO_FORMAT)}));

    // These names are the wording of this rule's messages, in the order of its parameters.
    const std::vector<std::string> names = {"part_key", "temp_grade_index", "temp_grade_len", "opn_size_min",
                                            "opn_size_max"};
    for (std::size_t given = 0; given < names.size(); ++given)
    {
        IMPORT_CALL short_call("ZANO_IMPORT_FUNCTIONS_JX::jx_import_temp_grade_from_version7");
        short_call.add(
            std::vector<PARAMETER_TEXT>(leading.begin(), leading.begin() + static_cast<std::ptrdiff_t>(given)));
        expect_failure([&] { short_call.run(extended, s_header); },
                       "ERROR: Function expects " + names[given] + " at index " + std::to_string(given));
    }
}

TEST(JxDeviceImport, CoreVoltages)
{
    // One rail table and the values expected from each version's rule; an empty list means the
    // rule adds no value at all, which differs from one empty text.
    struct CASE
    {
        IMPORT_LINE_TEXT rails;
        std::vector<std::string> version6;
        std::vector<std::string> version7;
    };
    // Volts become whole millivolts. Version 6 cuts and version 7 rounds, so 0.8996 gives 899 and
    // 900. 1.005 has no exact binary form, and a product just below 1005 must not come out as
    // 1004. An empty VCC adds nothing in version 6 and gives 0 in version 7; without VCC only
    // version 7 adds an empty value and a message.
    const std::vector<CASE> cases = {
        {{{"VCC", "0.85"}}, {"850"}, {"850"}},
        {{{"VCC", "0.8996"}}, {"899"}, {"900"}},
        {{{"VCC", "0.9004"}}, {"900"}, {"900"}},
        {{{"VCC", "1.005"}}, {"1005"}, {"1005"}},
        {{{"VCC", ""}}, {}, {"0"}},
        {{{"VCCIO", "1.8"}}, {}, {""}},
    };
    for (const CASE& c : cases)
    {
        IMPORT_DATA data = header_data("", "", c.rails);
        IMPORT_CALL six("ZANO_IMPORT_FUNCTIONS_JX::jx_import_vccl_voltage_from_version6");
        const IMPORT_RESULT six_result = six.run(data, s_header);
        EXPECT_EQ(six_result.values, c.version6) << c.rails.begin()->second;
        EXPECT_TRUE(six_result.messages.empty());
        IMPORT_CALL seven("ZANO_IMPORT_FUNCTIONS_JX::jx_import_vccl_voltage_from_version7");
        const IMPORT_RESULT seven_result = seven.run(data, s_header);
        EXPECT_EQ(seven_result.values, c.version7) << c.rails.begin()->second;
        // The single empty text occurs just for the case without VCC, so it also tells when the
        // missing-key message is due.
        const std::vector<std::string> expected = c.version7 == std::vector<std::string>{""}
                                                      ? std::vector<std::string>{make_missing_keys_message(
                                                            &seven.target(), s_header, "VCC", IMPORT_DATA::ZAN_FORMAT)}
                                                      : std::vector<std::string>{};
        EXPECT_EQ(seven_result.messages, expected);
    }

    // A text without a leading number is no voltage: the field keeps its
    // default, with the row's message.
    IMPORT_DATA text = header_data("", "", {{"VCC", "abc"}});
    IMPORT_CALL seven("ZANO_IMPORT_FUNCTIONS_JX::jx_import_vccl_voltage_from_version7");
    const IMPORT_RESULT no_voltage = seven.run(text, s_header);
    EXPECT_EQ(no_voltage.values, (std::vector<std::string>{""}));
    // An ASSERT, because the next line indexes the first message and must not run on an empty
    // list.
    ASSERT_EQ(no_voltage.messages.size(), 1u);
    EXPECT_NE(no_voltage.messages[0].find("\"abc\""), std::string::npos) << no_voltage.messages[0];

    // The text is a valid number whose millivolts no integer field can hold. Version 6 then gives
    // an empty value with a message, unlike its silence on an empty or absent rail.
    IMPORT_DATA huge = header_data("", "", {{"VCC", "1e300"}});
    IMPORT_CALL six("ZANO_IMPORT_FUNCTIONS_JX::jx_import_vccl_voltage_from_version6");
    const IMPORT_RESULT refused = six.run(huge, s_header);
    EXPECT_EQ(refused.values, (std::vector<std::string>{""}));
    EXPECT_EQ(refused.messages, (std::vector<std::string>{make_import_error_message_for_field(&six.target())}));
}

TEST(JxDeviceImport, ProcessorVoltageOnlyForPartsWithTheMarker)
{
    // The parameters are the part key, the marker looked for in the part number and the rail to
    // read.
    IMPORT_CALL hps("ZANO_IMPORT_FUNCTIONS_JX::jx_import_vccl_hps_voltage_from_version7", {"OPN", "HPS", "VCCL_HPS"});
    IMPORT_DATA with_rail = header_data("OPN", "T10HPS040", {{"VCC", "0.8"}, {"VCCL_HPS", "0.9"}});
    EXPECT_EQ(hps.run(with_rail, s_header).values, (std::vector<std::string>{"900"}));
    // The rail is in the file, so its value is used although the part lacks the marker; its empty
    // text reads as 0. The marker matters once the rail is absent.
    IMPORT_DATA empty_rail = header_data("OPN", "T10X040", {{"VCC", "0.8"}, {"VCCL_HPS", ""}});
    EXPECT_EQ(hps.run(empty_rail, s_header).values, (std::vector<std::string>{"0"}));

    // A part with the marker should have the rail, so its absence gives an empty value and a
    // message.
    IMPORT_DATA missing = header_data("OPN", "T10HPS040", {{"VCC", "0.8"}});
    const IMPORT_RESULT result = hps.run(missing, s_header);
    EXPECT_EQ(result.values, (std::vector<std::string>{""}));
    EXPECT_EQ(result.messages, (std::vector<std::string>{make_missing_keys_message(&hps.target(), s_header, "VCCL_HPS",
                                                                                   IMPORT_DATA::ZAN_FORMAT)}));
    // Neither marker nor rail: the rule adds no row and no message.
    IMPORT_DATA plain = header_data("OPN", "T10X040", {{"VCC", "0.8"}});
    const IMPORT_RESULT nothing = hps.run(plain, s_header);
    EXPECT_TRUE(nothing.values.empty());
    EXPECT_TRUE(nothing.messages.empty());

    IMPORT_CALL two("ZANO_IMPORT_FUNCTIONS_JX::jx_import_vccl_hps_voltage_from_version7", {"OPN", "HPS"});
    expect_failure([&] { two.run(plain, s_header); }, "ERROR: Function expects 3 parameters.");
}

// ---------------------------------------------------------------------------
// Read from an export file
// ---------------------------------------------------------------------------

TEST(JxDspPllImport, RulesReadAWrittenExportFile)
{
    // The folder object has to outlive the loading below, as the file lies inside it.
    const TEMP_DIR folder;
    const std::string file =
        folder.write("design.mwtr", "ZANTHEM_FILE_FORMAT_VERSION,10.1\n"
                                    "FAMILY,Talvex 10\n"
                                    "PART,T10M016__F34E1L\n"
                                    "RAIL_VOLTAGES,VALUES,VCC,0.8996\n"
                                    "BLOCK,DSP BLOCK,count,3.7,input_reg_used,1,output_reg_used,1\n"
                                    "BLOCK,DSP BLOCK,count,2,input_reg_used,0,output_reg_used,0\n"
                                    "BLOCK,pll,COUNT,2,ctrl_mode,PLL_DISABLED,vco,1.6e9\n"
                                    "BLOCK,pll,COUNT,1,vco,1.6e9\n");
    IMPORT_DATA data;
    data.load_data(file);

    IMPORT_CALL count("ZANO_IMPORT_FUNCTIONS_JX::jx_dsp_count_from_ver6");
    // The counts 3.7 and 2 give 3 and 2, the same cutting as on built data.
    EXPECT_EQ(count.run(data, s_ver6_dsp, IMPORT_DATA::ZANO_FORMAT).values, (std::vector<std::string>{"3", "2"}));
    IMPORT_CALL stages("ZANO_IMPORT_FUNCTIONS_JX::jx_dsp_registered_stages_from_ver6");
    EXPECT_EQ(stages.run(data, s_ver6_dsp, IMPORT_DATA::ZANO_FORMAT).values, (std::vector<std::string>{"3", "0"}));
    IMPORT_CALL frequency("ZANO_IMPORT_FUNCTIONS_JX::jx_pll_frequency_import_function");
    // The first PLL line is disabled and leaves its row empty; the second has no ctrl_mode and
    // gives 1.6e9 / 2,000,000 = 800.
    EXPECT_EQ(frequency.run(data, s_pll, IMPORT_DATA::ZANO_FORMAT).values,
              (std::vector<std::string>{"", "800.000000"}));
    IMPORT_CALL package("ZANO_IMPORT_FUNCTIONS_JX::jx_import_package_name_from_version6");
    EXPECT_EQ(package.run(data, s_header, IMPORT_DATA::ZANO_FORMAT).values, (std::vector<std::string>{"F34"}));
    IMPORT_CALL grade("ZANO_IMPORT_FUNCTIONS_JX::jx_import_temp_grade_from_version6");
    EXPECT_EQ(grade.run(data, s_header, IMPORT_DATA::ZANO_FORMAT).values,
              (std::vector<std::string>{"Extended -1 Low"}));
    IMPORT_CALL vccl("ZANO_IMPORT_FUNCTIONS_JX::jx_import_vccl_voltage_from_version6");
    // 0.8996 V is cut to 899 by the version-6 rule; the version-7 rule would give 900.
    EXPECT_EQ(vccl.run(data, s_header, IMPORT_DATA::ZANO_FORMAT).values, (std::vector<std::string>{"899"}));
}
