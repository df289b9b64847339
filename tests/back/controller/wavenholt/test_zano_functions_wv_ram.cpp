/*
 * Runs single import rules on small hand-made blocks and compares the values and messages that
 * come back. A test writes its lines as maps from key to text, puts them into a fresh IMPORT_DATA
 * and calls the rule by its name. A line that makes a row but cannot be read leaves an empty
 * value, usually with a message, so that later rows keep their place. The M20K rules here give a
 * row for each line of the block, while the LUTRAM and half-ALM rules pass over lines that hold
 * another mode.
 */
#include "rule_function_calls.h"
#include "wv_import_messages.h"
#include "zan_failure.h"

#include "import_data.h"
#include "import_rule_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
typedef std::vector<std::string> TEXTS;

const std::string s_zano = "ZANO_IMPORT_FUNCTIONS_WV::";
const std::string s_m20k = "CW_MM_M20K";

IMPORT_RESULT run(const std::string& rule,
                  const std::string& block,
                  const std::vector<IMPORT_LINE_TEXT>& lines,
                  const TEXTS& parameters = {},
                  const TEXTS& values_before = {})
{
    // The data is built anew for each call, so no lines carry over between rules. Texts in
    // values_before stand at the front of the returned values, which shows whether a rule appends
    // to the list and how it numbers its rows.
    IMPORT_DATA data;
    add_block_lines(data, block, lines);
    return IMPORT_CALL(s_zano + rule, parameters).run(data, block, IMPORT_DATA::ZAN_FORMAT, values_before);
}

IMPORT_LINE_TEXT ram(const std::string& mode, const std::string& width)
{
    return {{"VALIDMODE_AC_MODE_SELECT", mode}, {"VALIDMODE_AC_DATA_WIDTH", width}};
}

// ---------------------------------------------------------------------------
// RAM blocks
// ---------------------------------------------------------------------------

TEST(WvImportM20k, EveryRuleReadsOnlyTheRamBlock)
{
    for (const char* rule : {"m20k_mode_from_ver40", "m20k_width_from_ver40", "m20k_depth_from_ver40",
                             "m20k_output_tr_from_ver40", "m20k_clock_enable_percentage_from_ver40"})
    {
        SCOPED_TRACE(rule);
        // The data stays empty on purpose: the block type is checked even when there is nothing to
        // read.
        IMPORT_DATA data;
        expect_failure([&] { IMPORT_CALL(s_zano + rule).run(data, "CW_DS_CORE"); },
                       "block_type == WV_M20K_ZANO_IMPORT_CONSTANTS::ver40_m20k_block_name");
    }
    // The block name is right here and the parameter list is empty, so the failure comes from the
    // parameter count alone, even though no line was given.
    expect_failure([&] { run("m20k_clock_enable_percentage_from_ver40", s_m20k, {}, {}); },
                   "translation_parameters.size() == 1");
    EXPECT_EQ(run("m20k_mode_from_ver40", s_m20k, {}).values, TEXTS{});
}

TEST(WvImportM20k, WidthDepthAndModePerLine)
{
    // In the four good lines depth times port width is 20480 bits: 512 x 40, 2048 x 10 and 1024 x
    // 20. SDP_ECC on X40_MODE reports a width of 32 but keeps the depth of 512. DUAL fails with a
    // width that SQP accepts, and X80 fails with SDP.
    const std::vector<IMPORT_LINE_TEXT> lines = {
        ram("SDP_ECC", "X40_MODE"), ram("TDP", "X40_MODE"),
        ram("ROM", "X10_MODE"),     ram("SQP", "X20_MODE"),
        ram("DUAL", "X20_MODE"),    ram("SDP", "X80"),
        ram("DUAL", "X80"),         {{"VALIDMODE_AC_MODE_SELECT", "Sdp"}},
    };
    const IMPORT_RESULT width = run("m20k_width_from_ver40", s_m20k, lines);
    EXPECT_EQ(width.values, (TEXTS{"32", "40", "10", "20", "", "", "", ""}));
    // Row 7 appears twice because both its mode and its width are refused, and each adds a
    // message. The depth rule is held to the same list, so the two rules must reject the same
    // lines in the same way.
    const TEXTS messages = {row_error(5), row_error(6), row_error(7), row_error(7), row_error(8)};
    EXPECT_EQ(width.messages, messages);
    const IMPORT_RESULT depth = run("m20k_depth_from_ver40", s_m20k, lines);
    EXPECT_EQ(depth.values, (TEXTS{"512", "512", "2048", "1024", "", "", "", ""}));
    EXPECT_EQ(depth.messages, messages);

    // The mode rule does not look at the width, so the unusable width X does no harm. The mode
    // comes back in lower case, and a line without the mode key gives an empty value and a row
    // error.
    const IMPORT_RESULT mode = run("m20k_mode_from_ver40", s_m20k, {ram("SDP_ECC", "X"), ram("DUAL", "X"), {}});
    EXPECT_EQ(mode.values, (TEXTS{"sdp_ecc", "dual", ""}));
    EXPECT_EQ(mode.messages, TEXTS{row_error(3)});
}

TEST(WvImportM20k, OutputToggleRateOfTheWidthModesPort)
{
    // The port's keys use the first three characters of the width mode: X20_MODE leads to WDX20#TR
    // and WDX20#clk_freq. An empty argument leaves its key out, which is how the missing-field
    // cases are made.
    const auto line = [](const std::string& width, const std::string& rate, const std::string& clock) {
        IMPORT_LINE_TEXT text = ram("SDP", width);
        if (!rate.empty())
            text["WD" + width.substr(0, 3) + "#TR"] = rate;
        if (!clock.empty())
            text["WD" + width.substr(0, 3) + "#clk_freq"] = clock;
        return text;
    };
    const IMPORT_RESULT result = run("m20k_output_tr_from_ver40", s_m20k,
                                     {
                                         line("X20_MODE", "50", "200"),
                                         line("X40_MODE", "50", "0"),
                                         {{"VALIDMODE_AC_MODE_SELECT", "SDP"}},
                                         line("X10_MODE", "", "100"),
                                         line("X10_MODE", "", ""),
                                         line("X80_MODE", "50", "200"),
                                         line("X10_MODE", "30 toggles", "60 MHz"),
                                     },
                                     {}, {"earlier"});
    // The value is the rate divided by the clock: 50 / 200 = 0.25. A clock of 0 gives 0.000000
    // without a message. The last line shows that text after the number is ignored, 30 / 60 = 0.5.
    // The value that was there before does not shift the row numbers: the line without a width is
    // row 3 in the messages but fourth in the list.
    EXPECT_EQ(result.values, (TEXTS{"earlier", "0.250000", "0.000000", "", "", "", "", "0.500000"}));
    // Line numbers within the block.
    EXPECT_EQ(result.messages,
              (TEXTS{missing(3, s_m20k, "VALIDMODE_AC_DATA_WIDTH"), missing(4, s_m20k, "WDX10#TR"),
                     missing(5, s_m20k, "WDX10#TR"), missing(5, s_m20k, "WDX10#clk_freq"), row_error(6)}));
}

TEST(WvImportM20k, ClockEnableFractionSnappedOrPassedThrough)
{
    // The prefix P is the rule's one parameter, and the rule reads the keys P#TR and P#clk_freq.
    // An empty argument again means that the key is absent.
    const auto line = [](const std::string& rate, const std::string& clock) {
        IMPORT_LINE_TEXT text;
        if (!rate.empty())
            text["P#TR"] = rate;
        if (!clock.empty())
            text["P#clk_freq"] = clock;
        return text;
    };
    const IMPORT_RESULT result = run("m20k_clock_enable_percentage_from_ver40", s_m20k,
                                     {
                                         line("100", "100"),
                                         line("199.95", "100"),
                                         line("0", ""),
                                         line("0.0", ""),
                                         line("5", ""),
                                         line("", "100"),
                                         line("fast", "100"),
                                         line("-1", "100"),
                                         line("1", "0"),
                                         line("1e308", "1e-308"),
                                     },
                                     {"P"});
    // The fraction is the rate over twice the clock: 100 / (2 x 100) = 0.5. The second line comes
    // to 0.99975 and is snapped to 1. A rate of zero needs no clock and its text is passed on as
    // written, so "0" and "0.0" stay different. The rate "fast" leaves an empty value without a
    // message, while a negative rate, a zero clock and a quotient too large for a double each
    // report their row.
    EXPECT_EQ(result.values, (TEXTS{"0.500000", "1.000000", "0", "0.0", "", "", "", "", "", ""}));
    EXPECT_EQ(result.messages, (TEXTS{row_error(5), row_error(6), row_error(8), row_error(9), row_error(10)}));
}

// ---------------------------------------------------------------------------
// LUTRAM lines
// ---------------------------------------------------------------------------

std::string output_key(unsigned output, const std::string& attribute)
{
    // Output 3 with TR gives CW_LA_LE_REG_BLE%3$LEOUT#TR.
    return "CW_LA_LE_REG_BLE%" + std::to_string(output) + "$LEOUT#" + attribute;
}

IMPORT_LINE_TEXT lutram(const std::vector<IMPORT_LINE_TEXT::value_type>& entries)
{
    IMPORT_LINE_TEXT line(entries.begin(), entries.end());
    // The key is set after the entries are copied, so the result is a LUTRAM line even if an entry
    // names another mode.
    line["SECMUX_LUTRAM"] = "LUTRAM_32DEEP";
    return line;
}

TEST(WvImportLutram, OnlyLutramLinesMakeRows)
{
    const std::vector<IMPORT_LINE_TEXT> lines = {
        {{"SECMUX_LUTRAM", "NONE"}, {output_key(0, "clk_freq"), "100"}},
        lutram({{output_key(0, "clk_freq"), "100"},
                {output_key(19, "clk_freq"), "100"},
                {output_key(20, "clk_freq"), "1"}}),
        {{"SECMUX_LUTRAM", "LUTRAM_64DEEP"}, {output_key(0, "clk_freq"), "100"}},
        lutram({}),
    };
    const IMPORT_RESULT width = run("lutram_width_from_used_regble_count", "LOGIC", lines);
    // The width counts the outputs that have a key: 0 and 19 count and 20 lies outside the range,
    // which makes 2. The NONE and LUTRAM_64DEEP lines make no row, yet the message names row 4,
    // because the number is the line's place in the block and not in the values.
    EXPECT_EQ(width.values, (TEXTS{"2", ""}));
    EXPECT_EQ(width.messages, TEXTS{row_error(4)});
    EXPECT_EQ(run("lutram_get_output_data_toggle_rate", "LOGIC", lines).messages, (TEXTS{row_error(2), row_error(4)}));
    EXPECT_EQ(run("lutram_write_enable_percentage_from_ramclk", "LOGIC", lines).values, (TEXTS{"", ""}));
}

// A logic line without the LUTRAM key may be one: it costs one empty row and
// its message, as in the rules of the page's other fields (the entity, the
// half ALMs and the clock), so that every field of the page has one value per
// row.
TEST(WvImportLutram, ALineWithoutTheLutramKeyIsAnEmptyRow)
{
    // The first line carries the keys that the three rules need, so one set of lines serves them
    // all. The NONE line at the end adds no row, which is why two values are expected from three
    // lines.
    const std::vector<IMPORT_LINE_TEXT> lines = {
        lutram({{output_key(0, "TR"), "10"},
                {output_key(0, "clk_freq"), "100"},
                {"RAM_CLK#TR", "50"},
                {"CE_LA_LCB_CLKGEN_LABCLK%0$LABCLK#TR", "100"}}),
        {{output_key(0, "TR"), "10"}, {output_key(0, "clk_freq"), "100"}},
        {{"SECMUX_LUTRAM", "NONE"}},
    };
    for (const char* rule : {"lutram_width_from_used_regble_count", "lutram_get_output_data_toggle_rate",
                             "lutram_write_enable_percentage_from_ramclk"})
    {
        SCOPED_TRACE(rule);
        const IMPORT_RESULT result = run(rule, "LOGIC", lines);
        // This has to stop the test when it fails, since the next check reads the second value.
        ASSERT_EQ(result.values.size(), 2u);
        EXPECT_EQ(result.values[1], "");
        EXPECT_EQ(result.messages.back(), missing(2, "LOGIC", "SECMUX_LUTRAM"));
    }
}

TEST(WvImportLutram, OutputToggleRateOverItsOutputs)
{
    const IMPORT_RESULT result =
        run("lutram_get_output_data_toggle_rate", "LOGIC",
            {
                lutram({{output_key(0, "TR"), "10"},
                        {output_key(0, "clk_freq"), "100"},
                        {output_key(3, "TR"), "0"},
                        {output_key(3, "clk_freq"), "100"}}),
                // A quiet output without clock is not counted.
                lutram({{output_key(0, "TR"), "10"}, {output_key(0, "clk_freq"), "100"}, {output_key(5, "TR"), "0"}}),
                lutram({{output_key(0, "TR"), "0"}, {output_key(1, "TR"), "0"}, {output_key(1, "clk_freq"), "x"}}),
                // A toggling output without clock fails the line.
                lutram({{output_key(0, "TR"), "10"}}),
                lutram({{output_key(0, "TR"), "-1"}, {output_key(0, "clk_freq"), "100"}}),
                lutram({{output_key(0, "TR"), "1x"}, {output_key(0, "clk_freq"), "100"}}),
                lutram({{output_key(0, "TR"), "10"}, {output_key(0, "clk_freq"), "0"}}),
            });
    // The result is the mean of rate over clock across the counted outputs: (10/100 + 0/100) / 2 =
    // 0.05. In the second line output 5 is left out; counting it would give 0.05 instead of 0.1. A
    // line whose outputs are all quiet gives 0, even with an unreadable clock. Unlike the M20K
    // output rule, this one refuses a number with trailing text such as 1x.
    EXPECT_EQ(result.values, (TEXTS{"0.050000", "0.100000", "0.000000", "", "", "", ""}));
    EXPECT_EQ(result.messages, (TEXTS{row_error(4), row_error(5), row_error(6), row_error(7)}));
}

TEST(WvImportLutram, WriteEnableFromTheRunningLabClock)
{
    const auto line = [](const std::string& ram, const std::string& lab, const std::string& lab2) {
        return lutram({{"RAM_CLK#TR", ram},
                       {"CE_LA_LCB_CLKGEN_LABCLK%0$LABCLK#TR", lab},
                       {"CE_LA_LCB_CLKGEN_LABCLK2%0$LABCLK#TR", lab2}});
    };
    const IMPORT_RESULT result = run("lutram_write_enable_percentage_from_ramclk", "LOGIC",
                                     {line("50", "0", "100"), line("50", "0", "0"), line("50", "200", "100"),
                                      line("99.96", "100", "0"), lutram({{"RAM_CLK#TR", "1"}})});
    // The value is the RAM clock's rate over that of a running LAB clock. A clock at 0 is passed
    // over, 50 / 100 = 0.5, and when both run 200 is used, 50 / 200 = 0.25. With both at 0 the
    // result is 1. The fourth line, 0.9996, is snapped to 1. Absent LAB clock keys are an error,
    // unlike keys that read 0.
    EXPECT_EQ(result.values, (TEXTS{"0.500000", "1.000000", "0.250000", "1.000000", ""}));
    EXPECT_EQ(result.messages, TEXTS{row_error(5)});
}

// ---------------------------------------------------------------------------
// Half ALMs
// ---------------------------------------------------------------------------

IMPORT_RESULT half_alms(IMPORT_DATA& data, const std::string& multiplier = "2")
{
    // The rule takes its settings by name, and the multiplier is passed as an unsigned integer.
    // The list already holds one value, which the row numbers in the messages count as row 1.
    return IMPORT_CALL(s_zano + "half_alm_count_for_mlut")
        .named("mode_field", "MODE")
        .named("lut_mode", "MLUT")
        .named("count_field", "COUNT")
        .named("multiplier", multiplier, FIELD_DATA_TYPE::UNSIGNED_INT)
        .run(data, "ALM", IMPORT_DATA::ZAN_FORMAT, {"earlier"});
}

TEST(WvImportHalfAlmCount, CountTimesMultiplierForTheChosenMode)
{
    IMPORT_DATA data;
    add_block_lines(data, "ALM",
                    {
                        {{"MODE", "MLUT"}, {"COUNT", "7"}},
                        {{"MODE", "LUT6"}, {"COUNT", "7"}},
                        {{"COUNT", "7"}},
                        {{"MODE", "MLUT"}},
                        {{"MODE", "MLUT"}, {"COUNT", "seven"}},
                        {{"MODE", "MLUT"}, {"COUNT", "4294967295"}},
                    });
    const IMPORT_RESULT result = half_alms(data);
    // The first line gives 7 x 2 = 14, and the LUT6 line makes neither a row nor a message.
    // 4294967295 is the largest 32-bit unsigned value, so doubling it does not fit and it is
    // reported like unreadable text. The earlier value adds one row and the LUT6 line drops one,
    // so from row 3 on the row numbers equal the line numbers too.
    EXPECT_EQ(result.values, (TEXTS{"earlier", "14", "", "", "", ""}));
    // Row numbers of the values list.
    EXPECT_EQ(result.messages,
              (TEXTS{missing(3, "ALM", "MODE"), missing(4, "ALM", "COUNT"), unexpected(5, "ALM", "COUNT", "seven"),
                     unexpected(6, "ALM", "COUNT", "4294967295")}));

    expect_failure([&] { half_alms(data, "0"); }, "multiplier > 0");
    // Without the block the rule returns before it looks up its named parameters, so a call that
    // names none still succeeds. The same call on data that has the block fails at that lookup.
    IMPORT_DATA absent;
    EXPECT_EQ(IMPORT_CALL(s_zano + "half_alm_count_for_mlut").run(absent, "ALM").values, TEXTS{});
    expect_failure([&] { IMPORT_CALL(s_zano + "half_alm_count_for_mlut").run(data, "ALM"); },
                   "iter != container.end()");
}
} // namespace
