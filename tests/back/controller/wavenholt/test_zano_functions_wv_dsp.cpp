/*
 * Checks the import rules for DSP blocks, called by name on lines built as maps from key to text.
 * The local helper puts the lines into a single block, runs a rule and returns its values, behind
 * any values that were there before, together with its messages. The rules for clock, mode and
 * toggle rate work from the lines alone. The rule for register stages also searches a device data
 * tree, which a fixture loads before the rule runs.
 */
#include "device_data_tree.h"
#include "rule_function_calls.h"
#include "wv_import_messages.h"
#include "zan_failure.h"

#include "import_data.h"
#include "import_rule_support.h"
#include "moravel_device_data.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
typedef std::vector<std::string> TEXTS;

const std::string s_zano = "ZANO_IMPORT_FUNCTIONS_WV::";
// The one block name that the rules accept; with another they fail.
const std::string s_dsp = "CW_DS_CORE";

std::string missing(unsigned row, const std::string& key)
{
    // The "::" is needed: this function hides the global one of the same name, and without it the
    // call with three arguments would not compile.
    return ::missing(row, s_dsp, key);
}

// The values in values_before stand ahead of the rule's own. The tests use them to tell a row of
// the values list from the number of a line in the block.
IMPORT_RESULT run(const std::string& rule,
                  const std::vector<IMPORT_LINE_TEXT>& lines,
                  const TEXTS& values_before = {},
                  const TEXTS& parameters = {})
{
    IMPORT_DATA data;
    add_block_lines(data, s_dsp, lines);
    return IMPORT_CALL(s_zano + rule, parameters).run(data, s_dsp, IMPORT_DATA::ZAN_FORMAT, values_before);
}

TEST(WvImportDsp, EveryRuleReadsOnlyTheDspBlock)
{
    // These three rules take no parameters. The rule for register stages needs exactly three and
    // is therefore tested separately below.
    for (const char* rule : {"import_dsp_clock_frequency", "import_dsp_mode", "import_dsp_toggle_rate"})
    {
        SCOPED_TRACE(rule);
        IMPORT_DATA data;
        expect_failure([&] { IMPORT_CALL(s_zano + rule).run(data, "CW_MM_M20K"); },
                       "block_type == WV_DSP_ZANO_IMPORT_CONSTANTS::ver40_dsp_block_name");
        // An absent or empty block adds nothing.
        EXPECT_EQ(IMPORT_CALL(s_zano + rule).run(data, s_dsp).values, TEXTS{});
        EXPECT_EQ(run(rule, {}).values, TEXTS{});
    }
    IMPORT_DATA data;
    expect_failure(
        [&] {
            // The data is empty and no device data is loaded in this test, so both failures have
            // to come from checks made before either is needed.
            IMPORT_CALL(s_zano + "import_dsp_register_stages", {"a", "b", "c"}).run(data, "B");
        },
        "block_type == WV_DSP_ZANO_IMPORT_CONSTANTS::ver40_dsp_block_name");
    expect_failure(
        [&] {
            IMPORT_CALL(s_zano + "import_dsp_register_stages", {"a", "b"}).run(data, s_dsp);
        },
        "(translation_parameters.size() == EXPECTED_PARAMETERS)");
}

TEST(WvImportDspClockFrequency, ClockKeyElseHalfTheFastestToggleRate)
{
    const IMPORT_RESULT result =
        run("import_dsp_clock_frequency", {
                                              {{"CLK_A#clk_freq", "250000000"}, {"CLK_A#TR", "900000000"}},
                                              {{"CLK_A#TR", "400000000"}, {"AX#TR", "100000000"}},
                                              {{"DSP_MODE", "M"}},
                                              {{"AX#TR", "3e6"}, {"BX#TR", "1e6 Hz"}, {"AX#WIDTH", "9e9"}},
                                              {{"CLK_A#clk_freq", "fast"}},
                                          });
    EXPECT_EQ(result.values, (TEXTS{"250.000000", "200.000000", "0.000000", "1.500000", "0.000000"}));
    // A clock that cannot be read, such as "fast", gives 0.000000 without a message.
    EXPECT_EQ(result.messages, TEXTS{});
}

TEST(WvImportDspMode, SuffixesInOrderForExactSettings)
{
    // The suffixes for chain, double accumulator and systolic register follow the mode in this
    // fixed order, each only if its setting has the exact enabling text. "chain_output" in small
    // letters adds nothing.
    const auto line = [](const char* chain, const char* double_acc, const char* systolic) {
        return IMPORT_LINE_TEXT{{"DSP_MODE", "M18X19"},
                                {"DSP_CHAIN", chain},
                                {"DSP_DOUBLE_ACC_EN", double_acc},
                                {"DSP_SYSTOLIC_REG_EN", systolic}};
    };
    const IMPORT_RESULT result =
        run("import_dsp_mode",
            {
                line("CHAIN_OUTPUT", "DOUBLE_ACC_DISABLED", "SYSTOLIC_REG_ENABLED"),
                line("CHAIN_OUTPUT", "DOUBLE_ACC_ENABLED", "SYSTOLIC_REG_ENABLED"),
                line("chain_output", "DOUBLE_ACC_ENABLED", "OFF"),
                line("NONE", "NONE", "NONE"),
                {{"DSP_MODE", "M18X19"}, {"DSP_CHAIN", "CHAIN_OUTPUT"}, {"DSP_DOUBLE_ACC_EN", "DOUBLE_ACC_ENABLED"}},
            },
            {"earlier"});
    // The last line has no DSP_SYSTOLIC_REG_EN key. A missing setting is not taken as switched
    // off: the line gets an empty value and an error.
    EXPECT_EQ(result.values, (TEXTS{"earlier", "M18X19__CHAIN__SYSTOLIC_REG", "M18X19__CHAIN__DOUBLE_ACC__SYSTOLIC_REG",
                                    "M18X19__DOUBLE_ACC", "M18X19", ""}));
    // The line number within the block, not the row of the values list.
    EXPECT_EQ(result.messages, TEXTS{row_error(5)});
}

TEST(WvImportDspToggleRate, MeanDataRateOverHalfTheClock)
{
    // For the first line the mean of 50 and 30 is 40, and 40 / (200 / 2) gives 0.4. Without a
    // clock rate, or with a clock rate of 0, the fastest data rate takes its place: 20 / (30 / 2)
    // gives 1.333333.
    const IMPORT_RESULT result =
        run("import_dsp_toggle_rate", {
                                          {{"CLK_A#TR", "200"}, {"AX#TR", "50"}, {"BX#TR", "30"}},
                                          {{"AX#TR", "10"}, {"BX#TR", "30"}},
                                          {{"AX#TR", "0"}, {"BX#TR", "0"}},
                                          {{"CLK_A#TR", "200"}, {"AX#TR", "0"}},
                                          {{"CLK_A#TR", "200"}},
                                          {{"CLK_A#TR", "0"}, {"AX#TR", "40"}},
                                          {{"CLK_A#TR", "100"}, {"AX#TR", "1e308"}, {"BX#TR", "1e308"}},
                                      });
    // If all rates are 0 the result is the short text "0", while a zero data rate with a running
    // clock gives "0.000000". A line without data rates fails, and so does the last one, where
    // 1e308 + 1e308 exceeds the range of a double.
    EXPECT_EQ(result.values, (TEXTS{"0.400000", "1.333333", "0", "0.000000", "", "2.000000", ""}));
    EXPECT_EQ(result.messages, (TEXTS{row_error(5), row_error(7)}));
}

// ---------------------------------------------------------------------------
// Register stages
// ---------------------------------------------------------------------------

// An attribute of a configuration: its key is the user string, the value it
// expects the value text.
DEVICE_DATA_NODE attribute(const std::string& key, const std::string& expected)
{
    return dd_string("ATTRIBUTE", expected, {}, key);
}

// The register-stage table of die "WV1", group "DSP", type "DSP_BLOCK" for
// the settings mode M, coefficients COEF_OFF, double accumulator DACC_OFF,
// chain CHAIN_OFF, pre-adder PRE_ON and systolic register SYS_OFF.
class WvImportDspRegisterStages : public ::testing::Test
{
protected:
    // The names WV1, DSP and DSP_BLOCK on the way down to the table are the three parameters that
    // stages() hands to the rule, so both places must change together.
    WvImportDspRegisterStages()
        : m_data({dd_node(
              "ZAN_DATA",
              {dd_node("DICE",
                       {dd_string(
                           "DIE",
                           "WV1",
                           {dd_node("POWER_ELEMENTS",
                                    {dd_string("GROUP",
                                               "DSP",
                                               {dd_string("TYPE",
                                                          "DSP_BLOCK",
                                                          {dd_node(MORAVEL_DEVICE_DATA::s_tag_attribute_configurations,
                                                                   {settings()})})})})})})})})
    {
    }

    static DEVICE_DATA_NODE settings()
    {
        // The order of the stages and configurations decides which one wins. C2, C4 and C5 ask for
        // the same setting under different stages, so the value shows which was found first. The
        // small letters in "registered" and "in_reg" test that the table is upper-cased before it
        // is compared.
        const std::vector<DEVICE_DATA_NODE> stages = {
            dd_string(
                "STAGE", "2",
                {dd_string("CONFIG", "C1", {attribute("IN_REG", "registered"), attribute("OUT_REG", "REGISTERED")}),
                 dd_string("CONFIG", "C2", {attribute("in_reg", "BYPASS")})}),
            dd_string("STAGE", "3",
                      {dd_string("CONFIG", "C3", {attribute("PIPE", "ON")}),
                       dd_string("CONFIG", "C4", {attribute("IN_REG", "BYPASS")})}),
            dd_string("STAGE", "4", {dd_string("CONFIG", "C5", {attribute("IN_REG", "BYPASS")})}),
        };
        // One level per setting, from the mode down to the systolic register, so all six must
        // match before a stage is reached.
        return dd_string(
            "MODE", "M",
            {dd_string("COEF", "COEF_OFF",
                       {dd_string("DACC", "DACC_OFF",
                                  {dd_string("CHAIN", "CHAIN_OFF",
                                             {dd_string("PRE", "PRE_ON", {dd_string("SYS", "SYS_OFF", stages)})})})})});
    }

    // All six settings that lead to the table, but no register attributes; the tests add those.
    // The two arguments allow a line whose settings have no table.
    static IMPORT_LINE_TEXT line(const std::string& mode = "M", const std::string& preadder = "PRE_ON")
    {
        return {{"DSP_MODE", mode},
                {"DSP_CHAIN", "CHAIN_OFF"},
                {"DSP_DOUBLE_ACC_EN", "DACC_OFF"},
                {"DSP_SYSTOLIC_REG_EN", "SYS_OFF"},
                {"DSP_PREADDER_EN", preadder},
                {"DSP_EN_COEF", "COEF_OFF"}};
    }

    static IMPORT_LINE_TEXT with(IMPORT_LINE_TEXT line, const std::string& key, const std::string& value)
    {
        // The line is taken by value, so the change is made to a copy and calls can be nested
        // without altering the original.
        line[key] = value;
        return line;
    }

    static IMPORT_RESULT stages(const std::vector<IMPORT_LINE_TEXT>& lines, const TEXTS& values_before = {})
    {
        return run("import_dsp_register_stages", lines, values_before, {"WV1", "DSP", "DSP_BLOCK"});
    }

private:
    // Never passed to the rule: the device data only has to be loaded while the rule runs. Each
    // test gets a fixture of its own, so the member lives exactly as long as that test.
    LOADED_DEVICE_DATA m_data;
};

TEST_F(WvImportDspRegisterStages, FirstMatchingConfigurationInDeviceDataOrder)
{
    const IMPORT_LINE_TEXT both_registered = with(with(line(), "IN_REG", "REGISTERED"), "OUT_REG", "REGISTERED");
    const IMPORT_RESULT result = stages({
        both_registered,
        // C1 fails on its first attribute, C2 matches.
        with(with(line(), "IN_REG", "BYPASS"), "OUT_REG", "REGISTERED"),
        // Small letters in the line never match the upper-cased table.
        with(with(line(), "IN_REG", "registered"), "OUT_REG", "REGISTERED"),
        // C2 to C5 all match: C2 comes first.
        with(with(line(), "IN_REG", "BYPASS"), "PIPE", "ON"),
        with(with(line(), "IN_REG", "OTHER"), "PIPE", "ON"),
    });
    // In the third line no IN_REG matches and C3 asks for PIPE, which the line lacks, hence the
    // message and the empty value. The fourth line lacks OUT_REG, yet nothing is reported, since
    // C1 already fails on IN_REG and looks no further. In the fifth only C3 matches, which is
    // stage 3.
    EXPECT_EQ(result.values, (TEXTS{"2", "2", "", "2", "3"}));
    // The missing key names the row of the values list, the failure the line.
    EXPECT_EQ(result.messages, (TEXTS{missing(3, "PIPE"), row_error(3)}));
}

TEST_F(WvImportDspRegisterStages, MissingAttributeKeysAreReportedPerConfiguration)
{
    // Without IN_REG: C1 reports it and goes on to OUT_REG, C2, C4 and C5
    // report it again; nothing matches.
    const IMPORT_RESULT result = stages({with(line(), "OUT_REG", "REGISTERED")}, {"x"});
    EXPECT_EQ(result.values, (TEXTS{"x", ""}));
    EXPECT_EQ(result.messages, (TEXTS{missing(2, "IN_REG"), missing(2, "IN_REG"), missing(2, "PIPE"),
                                      missing(2, "IN_REG"), missing(2, "IN_REG"), row_error(1)}));
}

TEST_F(WvImportDspRegisterStages, SettingsWithoutATableOrMissingKeys)
{
    IMPORT_LINE_TEXT no_coefficients = line();
    no_coefficients.erase("DSP_EN_COEF");
    const IMPORT_RESULT result = stages({line("OTHER_MODE"), line("M", "PRE_OFF"), no_coefficients});
    EXPECT_EQ(result.values, (TEXTS{"", "", ""}));
    // A missing setting key is reported just like settings without a table: one error for the line
    // and no message that names the key.
    EXPECT_EQ(result.messages, (TEXTS{row_error(1), row_error(2), row_error(3)}));
}
} // namespace
