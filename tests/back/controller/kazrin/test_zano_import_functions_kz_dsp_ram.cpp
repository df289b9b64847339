/*
 * Runs the import rules for DSP and M20K RAM blocks on small hand-made lines and compares the
 * resulting field values and messages as exact texts. A test builds key/value lines, run() stores
 * them as one block and calls a rule by name, and the result holds one value per line in line
 * order. An empty value stands for a line from which nothing could be set, while messages carry
 * row numbers that start at 1. The message helpers build the expected texts for the same target
 * field name, so their row argument must follow the position of the line in the test. No state
 * passes from one test to the next, since run() starts from fresh import data.
 */
#include "rule_function_calls.h"
#include "zan_failure.h"

#include "import_data.h"
#include "import_rule_support.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace
{
typedef std::vector<std::string> TEXTS;

// These block names also form the part before "#" in the blocks' own setting keys, such as
// "dspsubcore#dsp_mode". Port keys such as "ax#width" and general ones such as "COUNT" carry no
// block name, which is why the helpers below take block and key separately.
const std::string s_ver9 = "dspsubcore";
const std::string s_prime = "dspsubcoreprime";
const std::string s_m20k = "mmdigi_m20k";

// Runs the rule on the lines, given as the one block of a file.
IMPORT_RESULT run(const std::string& rule,
                  const std::string& block,
                  const std::vector<IMPORT_LINE_TEXT>& lines,
                  const TEXTS& parameters = {})
{
    // The data lives for this one call, so row numbers start again at 1 with each run. The rule
    // gets the same block name under which the lines were stored; with a different one it would
    // not meet these lines.
    IMPORT_DATA data;
    add_block_lines(data, block, lines);
    return IMPORT_CALL("ZANO_IMPORT_FUNCTIONS_KZ::" + rule, parameters).run(data, block);
}

// The messages of our own files name the key, the block and the value.
std::string missing(unsigned row, const std::string& block, const std::string& key)
{
    // The display name has to be "Target", the name that also stands in the literal texts of this
    // file. The wording itself comes from the shared message function, so these comparisons check
    // row, block, key and format but do not pin the sentence.
    FIELD_TYPE_DESCRIPTION target;
    target.set_display_name("Target");
    return make_row_missing_keys_message(row, &target, block, key, IMPORT_DATA::ZAN_FORMAT);
}

// Used where the key is present but its text cannot be used, in contrast to missing(), where the
// key is absent. An empty text counts as present: the last test expects this message for "".
std::string unexpected(unsigned row, const std::string& block, const std::string& key, const std::string& value)
{
    FIELD_TYPE_DESCRIPTION target;
    target.set_display_name("Target");
    return make_row_unexpected_values_message(row, &target, block, key, value, IMPORT_DATA::ZAN_FORMAT);
}

// Spelled out in full, so a change of the wording shows up here. The percentage is passed as
// finished text with one decimal, "72.0" for a computed 0.72, while the limit of 50.0% is fixed in
// the sentence.
std::string limited(unsigned row, const std::string& percent)
{
    return "Row " + std::to_string(row) +
           ": Error importing a valid value. Field \"Target\" will be set to 50.0% instead of value found in the "
           "import file of " +
           percent + "%. Please review this field to ensure that this is appropriate for your application.";
}

// Shared ending of the messages for an undetermined clock frequency and an undetermined toggle
// rate.
const std::string s_dsp_advice = "For unregistered operation, please use a combination of clock frequency and toggle "
                                 "rate percentage to approximate the expected activity of the DSP block.";

// These are the rule's four translation parameters, and their order matters: a line lacking all
// four is reported in this order, mode, pre-adder, coefficients, chain. The names must match the
// keys that toggle_line() fills in, or lines that look complete would be reported as incomplete.
const TEXTS s_toggle_keys = {"dspsubcore#dsp_mode", "dspsubcore#preadder", "dspsubcore#coef", "dspsubcore#chain"};

// A version-9 line for the toggle-rate rule: the mode and its three
// settings (pre-adder and coefficients off, no chain output), then the keys.
IMPORT_LINE_TEXT toggle_line(const std::string& mode, const IMPORT_LINE_TEXT& keys)
{
    // With these defaults a test states just what differs from a plain block. A line meant to lack
    // one of the settings cannot come from here and has to be written out by hand.
    IMPORT_LINE_TEXT line = {{"dspsubcore#dsp_mode", mode},
                             {"dspsubcore#preadder", "PREADDER_DISABLED"},
                             {"dspsubcore#coef", "COEF_INPUT_DISABLED"},
                             {"dspsubcore#chain", "REGULAR_OUTPUT"}};
    // Assignment replaces a default already in the line, which inserting into a map would not do.
    // The chain-output and coefficient cases depend on it: they pass "dspsubcore#chain" or
    // "dspsubcore#coef" again with the other setting.
    for (const auto& entry : keys)
        line[entry.first] = entry.second;
    return line;
}

IMPORT_RESULT toggle(const std::vector<IMPORT_LINE_TEXT>& lines)
{
    return run("kz_dsp_toggle_rate_from_ver9", s_ver9, lines, s_toggle_keys);
}
} // namespace

// ---------------------------------------------------------------------------
// Block types
// ---------------------------------------------------------------------------

TEST(KzDspRamImport, EachRuleRunsOnlyForItsBlockType)
{
    // The expected failures quote the checked conditions as C++ expressions, so renaming a
    // constant or rewriting such a condition in the rules calls for the same change here.
    const std::string ver9 = "block_type == KZ_DSP_ZANO_IMPORT_CONSTANTS::ver9_dsp_block_name";
    const std::string prime = "block_type == KZ_DSP_ZANO_IMPORT_CONSTANTS::ver15_dspprime_block_name";
    const std::string m20k = "block_type == KZ_M20K_ZANO_IMPORT_CONSTANTS::ver9_m20k_block_name";
    const std::pair<const char*, std::string> cases[] = {
        {"kz_dsp_clock_freq_from_ver15_prime", prime},
        {"kz_dsp_clock_freq_from_ver9", ver9},
        {"kz_dsp_count_from_ver9",
         "(block_type == KZ_DSP_ZANO_IMPORT_CONSTANTS::ver9_dsp_block_name) || (block_type == "
         "KZ_DSP_ZANO_IMPORT_CONSTANTS::ver15_dspprime_block_name)"},
        {"kz_dsp_mode_from_ver15_prime", prime},
        {"kz_dsp_mode_from_ver9", ver9},
        {"kz_dsp_registered_stages_from_ver15_prime", prime},
        {"kz_dsp_registered_stages_from_ver9", ver9},
        {"kz_dsp_toggle_rate_from_ver15_prime", prime},
        {"kz_dsp_toggle_rate_from_ver9", ver9},
        {"kz_m20k_mode_from_ver9", m20k},
        {"kz_m20k_width_from_ver9", m20k},
        {"kz_m20k_depth_from_ver9", m20k},
        {"kz_m20k_output_tr_from_ver9", m20k},
    };
    // "ds_dsp" is a block name that none of the rules accepts. The accepted name is then derived
    // from the expected text: the M20K and version-9 texts select their own blocks, and anything
    // else selects DSP prime. The count rule's two-part condition also ends up there, which works
    // because that rule accepts both DSP blocks.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.first);
        // Checked before anything else: also without lines and parameters.
        expect_failure([&] { run(c.first, "ds_dsp", {}); }, c.second);
        // The right block without lines gives nothing.
        const std::string right = c.second == m20k ? s_m20k : (c.second == ver9 ? s_ver9 : s_prime);
        IMPORT_DATA empty;
        // The version-9 toggle-rate rule checks for its four parameters even when there are no
        // lines, so it needs its keys here; without them the run would fail instead of giving an
        // empty result. Wrapping the name in std::string makes this a comparison of text, not of
        // pointers.
        IMPORT_CALL call("ZANO_IMPORT_FUNCTIONS_KZ::" + std::string(c.first),
                         c.first == std::string("kz_dsp_toggle_rate_from_ver9") ? s_toggle_keys : TEXTS{});
        const IMPORT_RESULT result = call.run(empty, right);
        EXPECT_TRUE(result.values.empty());
        EXPECT_TRUE(result.messages.empty());
    }
}

// ---------------------------------------------------------------------------
// DSP clock, count, mode and registered stages
// ---------------------------------------------------------------------------

TEST(KzDspRamImport, ClockFrequenciesFromThePortsOrTheClockToggleRate)
{
    // Row 1 averages its ports, (200 + 300) / 2 = 250, and reads "300 MHz" up to the end of the
    // number. Row 2 has no port clock and gets a written 0 with a message, whereas the unreadable
    // text in row 3 leaves the value empty.
    const IMPORT_RESULT ver9 =
        run("kz_dsp_clock_freq_from_ver9", s_ver9,
            {{{"ax#clk_freq", "200"}, {"bx#clk_freq", "300 MHz"}}, {{"COUNT", "1"}}, {{"ay#clk_freq", "fast"}}});
    EXPECT_EQ(ver9.values, (TEXTS{"250.000000", "0.000000", ""}));
    EXPECT_EQ(ver9.messages,
              (TEXTS{"Row 2: Unable to determine clock frequency for DSP block. Please specify the clock frequency for "
                     "this block. " +
                         s_dsp_advice,
                     unexpected(3, s_ver9, "ay#clk_freq", "fast")}));

    // A clock toggles twice per cycle, so 500000000 toggles per second are 250 MHz. A missing
    // clock key gives a written 0 together with the message, not an empty value.
    const IMPORT_RESULT prime =
        run("kz_dsp_clock_freq_from_ver15_prime", s_prime, {{{"CLK_A#TR", "500000000"}}, {{"COUNT", "1"}}});
    EXPECT_EQ(prime.values, (TEXTS{"250.000000", "0.000000"}));
    EXPECT_EQ(prime.messages, TEXTS{missing(2, s_prime, "CLK_A#TR")});
}

TEST(KzDspRamImport, CountsDoubledOnlyForTwoSidedTwoMultiplierBlocks)
{
    const std::string mode = "dspsubcore#dsp_mode";
    // Row 1 uses ports of both the a and the b side, so 3 blocks count as 6. In row 2 the b side
    // has just a port of width 0, which does not count as used, and the count stays 3. Row 3 uses
    // both sides but in a summing mode, so it is not doubled either; its "3 blocks" is read as 3.
    // Row 5 shows that an unreadable width empties the value although the count itself is fine.
    const IMPORT_RESULT ver9 =
        run("kz_dsp_count_from_ver9", s_ver9,
            {{{mode, "TWO_18X19"}, {"COUNT", "3"}, {"ax#width", "18"}, {"by#width", "18"}},
             {{mode, "TWO_18X19"}, {"COUNT", "3"}, {"ax#width", "18"}, {"ay#width", "9"}, {"bz#width", "0"}},
             {{mode, "SUM_OF_2_18X19"}, {"COUNT", "3 blocks"}, {"ax#width", "18"}, {"bx#width", "18"}},
             {{mode, "TWO_18X19"}},
             {{mode, "TWO_18X19"}, {"COUNT", "3"}, {"ax#width", "wide"}}});
    EXPECT_EQ(ver9.values, (TEXTS{"6", "3", "3", "", ""}));
    EXPECT_EQ(ver9.messages, (TEXTS{missing(4, s_ver9, "COUNT"), unexpected(5, s_ver9, "ax#width", "wide")}));

    // DSP-prime lines read their own mode key.
    const IMPORT_RESULT prime = run("kz_dsp_count_from_ver9", s_prime,
                                    {{{"dspsubcoreprime#dsp_mode", "TENSOR_FXP"}, {"COUNT", "7"}}, {{"COUNT", "7"}}});
    EXPECT_EQ(prime.values, (TEXTS{"7", ""}));
    EXPECT_EQ(prime.messages, TEXTS{missing(2, s_prime, "dspsubcoreprime#dsp_mode")});
}

TEST(KzDspRamImport, ModeSuffixesInTheirOrder)
{
    const auto line = [](const std::string& mode, const std::string& chain, const std::string& acc,
                         const std::string& systolic) {
        return IMPORT_LINE_TEXT{{"dspsubcore#dsp_mode", mode},
                                {"dspsubcore#dsp_chain", chain},
                                {"dspsubcore#dsp_double_acc_en", acc},
                                {"dspsubcore#dsp_systolic_reg_en", systolic}};
    };
    // Suffixes follow the order chain, double accumulator, systolic register. Row 3 guards against
    // a substring search: "REGULAR_CHAIN_OUTPUT" contains "CHAIN_OUTPUT" but must not add
    // "__CHAIN". FLOAT_MULT stays bare with the three settings on, and row 5 yields two messages
    // for one line because each absent key is reported.
    const IMPORT_RESULT ver9 =
        run("kz_dsp_mode_from_ver9", s_ver9,
            {line("ONE_27X27", "CHAIN_OUTPUT", "DOUBLE_ACC_ENABLED", "SYSTOLIC_REG_ENABLED"),
             line("SUM_OF_2_18X19", "CHAIN_OUTPUT", "DOUBLE_ACC_DISABLED", "SYSTOLIC_REG_DISABLED"),
             line("TWO_18X19", "REGULAR_CHAIN_OUTPUT", "DOUBLE_ACC_DISABLED", "SYSTOLIC_REG_ENABLED"),
             line("FLOAT_MULT", "CHAIN_OUTPUT", "DOUBLE_ACC_ENABLED", "SYSTOLIC_REG_ENABLED"),
             {{"dspsubcore#dsp_mode", "ONE_27X27"}, {"dspsubcore#dsp_chain", "CHAIN_OUTPUT"}}});
    EXPECT_EQ(ver9.values, (TEXTS{"ONE_27X27__CHAIN__DOUBLE_ACC__SYSTOLIC_REG", "SUM_OF_2_18X19__CHAIN",
                                  "TWO_18X19__SYSTOLIC_REG", "FLOAT_MULT", ""}));
    EXPECT_EQ(ver9.messages, (TEXTS{missing(5, s_ver9, "dspsubcore#dsp_double_acc_en"),
                                    missing(5, s_ver9, "dspsubcore#dsp_systolic_reg_en")}));

    const auto prime_line = [](const std::string& mode, const std::string& cascade, const std::string& sel) {
        return IMPORT_LINE_TEXT{{"dspsubcoreprime#dsp_mode", mode},
                                {"dspsubcoreprime#dsp_cascade", cascade},
                                {"dspsubcoreprime#dsp_sel_int4", sel}};
    };
    // Cascade comes before the INT4 selection. The two suffixes are independent of each other, as
    // the VECTOR_FP32 line with the selection alone shows, and SCALAR_FXP takes neither although
    // both settings are on.
    const IMPORT_RESULT prime = run("kz_dsp_mode_from_ver15_prime", s_prime,
                                    {prime_line("TENSOR_FXP", "CASCADE_ENABLED", "SELECT_INT4"),
                                     prime_line("TENSOR_FXP", "CASCADE_DISABLED", "SELECT_INT8"),
                                     prime_line("VECTOR_FP32", "CASCADE_DISABLED", "SELECT_INT4"),
                                     prime_line("SCALAR_FXP", "CASCADE_ENABLED", "SELECT_INT4"),
                                     {{"dspsubcoreprime#dsp_mode", "TENSOR_FXP"}}});
    EXPECT_EQ(prime.values, (TEXTS{"TENSOR_FXP__CASCADE_ENABLED__SELECT_INT4", "TENSOR_FXP", "VECTOR_FP32__SELECT_INT4",
                                   "SCALAR_FXP", ""}));
    EXPECT_EQ(prime.messages, (TEXTS{missing(5, s_prime, "dspsubcoreprime#dsp_cascade"),
                                     missing(5, s_prime, "dspsubcoreprime#dsp_sel_int4")}));
}

TEST(KzDspRamImport, RegisteredStagesOfFixedAndFloatingPointModes)
{
    const IMPORT_LINE_TEXT all_registered = {
        {"dspsubcore#dsp_inreg_ctrl_ax", "REGISTERED_AX"},   {"dspsubcore#dsp_inreg_ctrl_bx", "REGISTERED_BX"},
        {"dspsubcore#dsp_oreg_ctrl", "REGISTERED_OREG"},     {"dspsubcore#dsp_preg_ctrl", "REGISTERED_PREG"},
        {"dspsubcore#dsp_rreg_ctrl", "REGISTERED_RREG"},     {"dspsubcore#dsp_fppreg_ctrl", "REGISTERED_FPPREG"},
        {"dspsubcore#dsp_fprreg_ctrl", "REGISTERED_FPRREG"}, {"dspsubcore#dsp_fpaddireg_ctrl", "REGISTERED_FPADDIREG"}};
    // The line is taken by value, so all_registered stays unchanged and calls can be nested to
    // alter several keys.
    const auto with = [&](IMPORT_LINE_TEXT line, const std::string& key, const std::string& value) {
        line[key] = value;
        return line;
    };
    // Both lines have the same eight controls registered, and the mode decides which of them
    // count: 4 stages for the fixed-point mode, 5 for the floating-point one. AX and BX together
    // make one input stage.
    IMPORT_LINE_TEXT fixed = with(all_registered, "dspsubcore#dsp_mode", "ONE_27X27");
    IMPORT_LINE_TEXT floating = with(all_registered, "dspsubcore#dsp_mode", "FLOAT_MULTADD");
    // Only the B input registered still counts the input stage once.
    IMPORT_LINE_TEXT b_input =
        with(with(fixed, "dspsubcore#dsp_inreg_ctrl_ax", "BYPASS"), "dspsubcore#dsp_oreg_ctrl", "BYPASS");
    // The key is erased rather than set to a bypass value: a bypassed register lowers the count,
    // while an absent one makes the count unknown and leaves the value empty.
    IMPORT_LINE_TEXT no_rreg = fixed;
    no_rreg.erase("dspsubcore#dsp_rreg_ctrl");
    // all_registered has no mode key to begin with, so erasing the output register control leaves
    // two keys absent. Their messages are expected with the mode first.
    IMPORT_LINE_TEXT no_mode = all_registered;
    no_mode.erase("dspsubcore#dsp_oreg_ctrl");
    const IMPORT_RESULT result =
        run("kz_dsp_registered_stages_from_ver9", s_ver9, {fixed, floating, b_input, no_rreg, no_mode});
    EXPECT_EQ(result.values, (TEXTS{"4", "5", "3", "", ""}));
    // A missing register control or mode is reported like the sibling rules
    // report their keys, instead of being read.
    EXPECT_EQ(result.messages,
              (TEXTS{missing(4, s_ver9, "dspsubcore#dsp_rreg_ctrl"), missing(5, s_ver9, "dspsubcore#dsp_mode"),
                     missing(5, s_ver9, "dspsubcore#dsp_oreg_ctrl")}));

    // The DSP-prime rule reads no register controls: even a line without a single key gives 4
    // stages and no missing-key message is expected from it.
    EXPECT_EQ(run("kz_dsp_registered_stages_from_ver15_prime", s_prime, {{}, {{"COUNT", "2"}}}).values,
              (TEXTS{"4", "4"}));
}

// ---------------------------------------------------------------------------
// DSP toggle rates
// ---------------------------------------------------------------------------

TEST(KzDspRamImport, ToggleRatesOfTheVersion9Layout)
{
    // A port takes part only with its rate, clock and width all present. In the second line ay has
    // no width and is left out, so the bits stay 18 + 18 = 36; the reset probability of 0.25
    // enters as 1 - 0.25 = 0.75.
    const IMPORT_RESULT result = toggle({
        // One complete unregistered port: r = 0.5, t = 18 x 0.5 / 18, then
        // 18 x t / 74 for the partial width, doubled for the one side used.
        toggle_line("TWO_18X19", {{"ax#avg_tr", "50"}, {"ax#clk_freq", "100"}, {"ax#width", "18"}}),
        // The registered port is scaled by its enable and the reset: 0.8 x 0.5
        // x 0.75 = 0.3; with the other port's 0.5, t = 0.4 over 36 of 74 bits.
        toggle_line("SUM_OF_2_18X19", {{"ax#avg_tr", "50"},
                                       {"ax#clk_freq", "100"},
                                       {"ax#width", "18"},
                                       {"ax#clken_sp", "0.8"},
                                       {"dspsubcore#dsp_inreg_ctrl_ax", "REGISTERED_AX"},
                                       {"rst_sp", "0.25"},
                                       {"bx#avg_tr", "50"},
                                       {"bx#clk_freq", "100"},
                                       {"bx#width", "18"},
                                       {"ay#avg_tr", "50"},
                                       {"ay#clk_freq", "100"}}),
        // A chain input: 9 + 20 / 100 x 10 x 0.5 over 28 bits, then 28 of 137
        // bits with the chain output on.
        toggle_line("ONE_18X19_PLUS_36", {{"ax#avg_tr", "50"},
                                          {"ax#clk_freq", "100"},
                                          {"ax#width", "18"},
                                          {"chainin#avg_tr", "20"},
                                          {"chainin#width", "10"},
                                          {"dspsubcore#chain", "CHAIN_OUTPUT"}}),
        // The 27 x 27 mode's own scale: t x (27 x 1.18836 / 54 - 0.18836).
        toggle_line("ONE_27X27", {{"ax#avg_tr", "50"}, {"ax#clk_freq", "100"}, {"ax#width", "27"}}),
        // Full widths (44 of 44 bits with coefficients): 0.54 is limited
        // silently, 0.72 with the message.
        toggle_line("TWO_18X19", {{"dspsubcore#coef", "COEF_INPUT_ENABLED"},
                                  {"ax#avg_tr", "66"},
                                  {"ax#clk_freq", "100"},
                                  {"ax#width", "22"},
                                  {"bx#avg_tr", "66"},
                                  {"bx#clk_freq", "100"},
                                  {"bx#width", "22"}}),
        toggle_line("TWO_18X19", {{"dspsubcore#coef", "COEF_INPUT_ENABLED"},
                                  {"ax#avg_tr", "88"},
                                  {"ax#clk_freq", "100"},
                                  {"ax#width", "22"},
                                  {"bx#avg_tr", "88"},
                                  {"bx#clk_freq", "100"},
                                  {"bx#width", "22"}}),
    });
    // The expected numbers come out with 18 toggling bits per data port even where the port is
    // wider, while the divisor uses the full width. For ONE_27X27, t = 18 x 0.5 / 27 = 0.333333,
    // and times 0.40582 this is 0.135273. For the 22-bit pairs, 36 x 0.66 / 44 = 0.54 and 36 x
    // 0.88 / 44 = 0.72, both cut to 0.5. The chain case is (9 + 1) / 28 x 28 / 137 = 0.072993.
    EXPECT_EQ(result.values, (TEXTS{"0.243243", "0.194595", "0.072993", "0.135273", "0.500000", "0.500000"}));
    // The message quotes the value before the limit, 0.72 as "72.0". Row 5 exceeds the limit too,
    // but by too little to be reported.
    EXPECT_EQ(result.messages, TEXTS{limited(6, "72.0")});
}

TEST(KzDspRamImport, Version9LinesWithoutAUsableToggleRate)
{
    // Written without toggle_line() so that the four settings are absent. The port has no width
    // either, so no toggle rate can be formed, and row 1 collects five messages: the general one
    // first, then one for each setting.
    IMPORT_LINE_TEXT no_mode = {{"ax#avg_tr", "50"}, {"ax#clk_freq", "100"}};
    const IMPORT_RESULT result = toggle({
        no_mode,
        // A chain input behind ports without clock.
        toggle_line("TWO_18X19", {{"ax#avg_tr", "0"},
                                  {"ax#clk_freq", "0"},
                                  {"ax#width", "18"},
                                  {"chainin#avg_tr", "10"},
                                  {"chainin#width", "10"}}),
        toggle_line("TWO_18X19", {{"ax#avg_tr", "half"}, {"ax#clk_freq", "100"}, {"ax#width", "18"}}),
    });
    EXPECT_EQ(result.values, (TEXTS{"", "", ""}));
    EXPECT_EQ(result.messages,
              (TEXTS{"Row 1: Unable to determine toggle rate percentage for DSP block. Please specify toggle rate "
                     "percentage to enable dynamic power estimation for this block. " +
                         s_dsp_advice,
                     missing(1, s_ver9, "dspsubcore#dsp_mode"), missing(1, s_ver9, "dspsubcore#preadder"),
                     missing(1, s_ver9, "dspsubcore#coef"), missing(1, s_ver9, "dspsubcore#chain"),
                     "Row 2: Clock Frequency is set to 0.0 MHz. Power for this row will be 0. Please review this "
                     "field to ensure that this is appropriate for your application.",
                     unexpected(3, s_ver9, "ax#avg_tr", "half")}));

    // A block whose ports are all of width 0 toggles nothing; a mode of no
    // known width is not scaled.
    EXPECT_EQ(toggle({toggle_line("TWO_18X19", {{"ax#avg_tr", "1"}, {"ax#clk_freq", "1"}, {"ax#width", "0"}})}).values,
              TEXTS{"0.000000"});
    // Just the presence of one value is checked here, since the point is that an unlisted mode is
    // still handled and does not end the rule.
    EXPECT_EQ(
        toggle({toggle_line("ONE_9X9", {{"ax#avg_tr", "1"}, {"ax#clk_freq", "1"}, {"ax#width", "9"}})}).values.size(),
        1u);
    // The parameter count is checked before any line is read: three keys fail even though there
    // are no lines.
    expect_failure(
        [&] {
            run("kz_dsp_toggle_rate_from_ver9", s_ver9, {}, {"a", "b", "c"});
        },
        "translation_parameters.size() == 4");
}

TEST(KzDspRamImport, ToggleRatesOfTheDspPrimeLayout)
{
    // Row 1 in numbers: the data inputs average (1e8 + 5e7) / 2 = 7.5e7 toggles per second, and a
    // clock of 4e8 toggles makes 2e8 cycles, so the result is 0.375.
    const IMPORT_RESULT result =
        run("kz_dsp_toggle_rate_from_ver15_prime", s_prime,
            {{{"CLK_A#TR", "400000000"}, {"A#TR", "100000000"}, {"B#TR", "50000000"}, {"COUNT", "1"}},
             {{"A#TR", "100000000"}},
             {{"CLK_A#TR", "400000000"}},
             {{"CLK_A#TR", "0"}, {"A#TR", "100000000"}}});
    // The mean data toggle rate per clock cycle: 7.5e7 / (4e8 x 0.5). A line
    // without data rates or without clock keeps the default.
    EXPECT_EQ(result.values, (TEXTS{"0.375000", "0.000000", "", ""}));
    // An absent clock key and a clock rate of 0 are told apart. Row 2 names the key and writes 0,
    // while row 4, which would otherwise divide by 0, leaves the value empty with the general
    // message, as does row 3 without data rates.
    EXPECT_EQ(result.messages,
              (TEXTS{missing(2, s_prime, "CLK_A#TR"),
                     "Row 3: Error importing a valid value. Field \"Target\" will be set to default value. Please "
                     "review this field to ensure that this is appropriate for your application.",
                     "Row 4: Error importing a valid value. Field \"Target\" will be set to default value. Please "
                     "review this field to ensure that this is appropriate for your application."}));
}

// ---------------------------------------------------------------------------
// RAM
// ---------------------------------------------------------------------------

TEST(KzDspRamImport, RamModesWidthsAndDepths)
{
    const auto line = [](const std::string& mode, const std::string& ecc, const std::string& width) {
        return IMPORT_LINE_TEXT{{"mmdigi_m20k#powermode_mode_select", mode},
                                {"mmdigi_m20k#powermode_ecc_en", ecc},
                                {"mmdigi_m20k#powermode_data_width", width}};
    };
    // The mode select and "mode_for_zan" contradict each other on purpose. The mode rule follows
    // the latter and gives "rom", while width and depth come from the other keys.
    IMPORT_LINE_TEXT rom_by_name = line("TRUE_DUAL_PORT", "DISABLE", "X20_MODE");
    rom_by_name["mode_for_zan"] = "ROM";
    // Erasing the key makes it absent; an empty text would be a present but different case. The
    // three RAM rules below each report this line as row 8.
    IMPORT_LINE_TEXT no_ecc = line("ROM", "", "X10_MODE");
    no_ecc.erase("mmdigi_m20k#powermode_ecc_en");
    // The same eight lines go through the mode, width and depth rules, so a line added or moved
    // here shifts the expected values and row numbers of the three runs.
    const std::vector<IMPORT_LINE_TEXT> lines = {
        line("SIMPLE_DUAL_PORT", "ENABLE", "X40_MODE"),
        line("SIMPLE_DUAL_PORT", "DISABLE", "X40_MODE"),
        line("TRUE_DUAL_PORT", "ENABLE", "X20_MODE"),
        line("ROM", "DISABLE", "X10_MODE"),
        line("SIMPLE_QUAD_PORT", "DISABLE", "X5_MODE"),
        rom_by_name,
        line("FIFO", "DISABLE", "X40_MODE"),
        no_ecc,
    };
    const IMPORT_RESULT modes = run("kz_m20k_mode_from_ver9", s_m20k, lines);
    // Error correction adds "_ecc" to the simple dual port in row 1, but the true dual port in row
    // 3 stays "tdp" with it enabled.
    EXPECT_EQ(modes.values, (TEXTS{"sdp_ecc", "sdp", "tdp", "rom", "sqp", "rom", "", ""}));
    EXPECT_EQ(modes.messages, (TEXTS{unexpected(7, s_m20k, "mmdigi_m20k#powermode_mode_select", "FIFO"),
                                     missing(8, s_m20k, "mmdigi_m20k#powermode_ecc_en")}));

    // The width follows the mode select, never "mode_for_zan"; error
    // correction on a simple dual port narrows the widest mode.
    const IMPORT_RESULT widths = run("kz_m20k_width_from_ver9", s_m20k, lines);
    // Row 1 drops from 40 to 32 bits, while row 3 keeps 20 despite error correction. Row 7 still
    // gets its width: the unknown mode "FIFO" is an error for the mode rule alone.
    EXPECT_EQ(widths.values, (TEXTS{"32", "40", "20", "10", "", "20", "40", ""}));
    EXPECT_EQ(widths.messages, (TEXTS{unexpected(5, s_m20k, "mmdigi_m20k#powermode_data_width", "X5_MODE"),
                                      missing(8, s_m20k, "mmdigi_m20k#powermode_ecc_en")}));

    const IMPORT_RESULT depths = run("kz_m20k_depth_from_ver9", s_m20k, lines);
    // Width times depth is constant at 20480 for the known widths: 40 x 512, 20 x 1024, 10 x 2048.
    // Row 1 keeps depth 512 although its usable width is 32. The unknown "X5_MODE" gives a depth
    // of 0 without a message, because the width rule is the one that reports it.
    EXPECT_EQ(depths.values, (TEXTS{"512", "512", "1024", "2048", "0", "1024", "512", ""}));
    EXPECT_EQ(depths.messages, TEXTS{missing(8, s_m20k, "mmdigi_m20k#powermode_ecc_en")});
}

TEST(KzDspRamImport, RamOutputToggleRatesLimitedToOneHalf)
{
    // Row 2 begins with a space, which is skipped, and lies slightly above the limit, so it is cut
    // to 0.5 silently. At 0.8 the cut is reported with the original percentage. Rows 4 and 5
    // separate an absent key from an unreadable text.
    const IMPORT_RESULT result = run("kz_m20k_output_tr_from_ver9", s_m20k,
                                     {{{"mm_m20k_output_tr", "0.25"}},
                                      {{"mm_m20k_output_tr", " 0.52"}},
                                      {{"mm_m20k_output_tr", "0.8"}},
                                      {{"COUNT", "1"}},
                                      {{"mm_m20k_output_tr", "n/a"}}});
    EXPECT_EQ(result.values, (TEXTS{"0.250000", "0.500000", "0.500000", "", ""}));
    EXPECT_EQ(result.messages, (TEXTS{limited(3, "80.0"), missing(4, s_m20k, "mm_m20k_output_tr"),
                                      unexpected(5, s_m20k, "mm_m20k_output_tr", "n/a")}));
}

// Only a text that begins with a decimal number counts: no infinity, no
// number beyond the range of its kind, no sign on a count ("+" aside).
TEST(KzDspRamImport, TextsThatAreNoDecimalNumbersAreReported)
{
    // "1e999" has the form of a number but exceeds the range of a double, and "inf" and "nan" are
    // texts that the C library's conversion would accept, so the rule has to turn them down
    // itself.
    for (const std::string text : {"inf", "nan", "1e999", "", "-", "x1"})
    {
        SCOPED_TRACE(text);
        const IMPORT_RESULT result = run("kz_m20k_output_tr_from_ver9", s_m20k, {{{"mm_m20k_output_tr", text}}});
        EXPECT_EQ(result.values, TEXTS{""});
        EXPECT_EQ(result.messages, TEXTS{unexpected(1, s_m20k, "mm_m20k_output_tr", text)});
    }
    // 4294967296 is 2^32, one more than a 32-bit unsigned count can hold. "-3" must be refused
    // explicitly, because C's unsigned conversions accept a minus sign and wrap the value to a
    // huge count. A leading "+" is allowed and dropped from the result.
    const IMPORT_RESULT count = run("kz_dsp_count_from_ver9", s_ver9,
                                    {{{"dspsubcore#dsp_mode", "ONE_27X27"}, {"COUNT", "4294967296"}},
                                     {{"dspsubcore#dsp_mode", "ONE_27X27"}, {"COUNT", "-3"}},
                                     {{"dspsubcore#dsp_mode", "ONE_27X27"}, {"COUNT", "+3"}}});
    EXPECT_EQ(count.values, (TEXTS{"", "", "3"}));
    EXPECT_EQ(count.messages,
              (TEXTS{unexpected(1, s_ver9, "COUNT", "4294967296"), unexpected(2, s_ver9, "COUNT", "-3")}));
    // The number at the front is read, whatever follows: "0x10" is 0.
    EXPECT_EQ(run("kz_m20k_output_tr_from_ver9", s_m20k, {{{"mm_m20k_output_tr", "0x10"}}}).values, TEXTS{"0.000000"});
}
