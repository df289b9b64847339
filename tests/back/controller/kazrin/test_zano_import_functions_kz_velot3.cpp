// The Kazrin import rules of third-generation transceiver lines: the row plan
// that all of them share, each rule's values per planned row, and their
// messages.

#include "rule_function_calls.h"
#include "written_export_file.h"
#include "zan_failure.h"

#include "kazrin/zano_import_functions_kz_velot3.h"

#include "import_data.h"
#include "import_rule_support.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace
{
typedef std::vector<std::string> TEXTS;
typedef std::map<std::string, std::string> KEYS;

const std::string s_block = "vl3_channel";
const IMPORT_DATA::IMPORT_FORMAT s_format = IMPORT_DATA::ZANO_FORMAT;

// Plan keys in plan order, then the skip values.
const TEXTS s_plan_keys = {"tx#datarate", "rx#datarate", "tx#width", "rx#width", "tx#mode", "rx#mode",
                           "tx#power",    "rx#power",    "tx#clock", "rx#clock", "status"};
const TEXTS s_plan_keys_v12 = {"tx#datarate", "rx#datarate", "tx#width", "rx#width", "tx#mode",
                               "rx#mode",     "tx#power",    "rx#power", "status"};
const std::string s_unused = "UNUSED";
const std::string s_reserved = "RESERVED";
const std::string s_power_off = "AC_TX_OFF";

TEXTS plan_parameters()
{
    TEXTS parameters = s_plan_keys;
    parameters.push_back(s_unused);
    parameters.push_back(s_reserved);
    return parameters;
}

TEXTS plan_parameters_v12()
{
    TEXTS parameters = s_plan_keys_v12;
    parameters.push_back(s_unused);
    parameters.push_back(s_power_off);
    return parameters;
}

TEXTS concat(TEXTS first, const TEXTS& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// Binary digits of the rates used below.
const std::string s_rate_6 = "110";
const std::string s_rate_5 = "101";
const std::string s_rate_7 = "111";
const std::string s_rate_12890_625 = "1100000000010101110101001111101000";
const std::string s_rate_10312_5 = "1001100110101011000100001100100000";

// A channel running both directions at rate 6 with matching settings, the
// given keys replaced and the named ones left out.
std::string channel(const KEYS& changes = {}, const std::set<std::string>& removed = {})
{
    KEYS keys = {{"tx#datarate", s_rate_6},   {"rx#datarate", s_rate_6}, {"tx#width", "TX_WIDTH_32"},
                 {"rx#width", "RX_WIDTH_32"}, {"tx#mode", "TX_PAM4"},    {"rx#mode", "RX_PAM4"},
                 {"tx#power", "AC_TX1"},      {"rx#power", "AC_RX1"},    {"tx#clock", "AC_TXA"},
                 {"rx#clock", "AC_RXA"},      {"status", "ACTIVE"}};
    for (const auto& change : changes)
        keys[change.first] = change.second;
    std::string line = "BLOCK," + s_block;
    for (const auto& key : keys)
        if (removed.count(key.first) == 0)
            line += "," + key.first + "," + key.second;
    return line;
}

std::string rule(const std::string& name)
{
    return "ZANO_IMPORT_FUNCTIONS_KZ::" + name;
}

IMPORT_RESULT run(const std::string& name, const TEXTS& parameters, WRITTEN_EXPORT_FILE& file)
{
    IMPORT_CALL call(rule(name), parameters);
    return call.run(file.data(), s_block, s_format);
}

const FIELD_TYPE_DESCRIPTION& target()
{
    static IMPORT_CALL s_call(rule("import_velot3_row_number_v12"));
    return s_call.target();
}

std::string missing(unsigned row, const std::string& key)
{
    return make_row_missing_keys_message(row, &target(), s_block, key, s_format);
}

std::string unexpected(unsigned row, const std::string& key, const std::string& value)
{
    return make_row_unexpected_values_message(row, &target(), s_block, key, value, s_format);
}

struct PLAN
{
    std::vector<int> rows;
    std::vector<int> modes;
    TEXTS messages;
};

PLAN plan_of(WRITTEN_EXPORT_FILE& file, bool v12)
{
    PLAN plan;
    const auto compute = v12 ? &ZANO_IMPORT_FUNCTIONS_KZ::get_velot3_rows_per_line_v12
                             : &ZANO_IMPORT_FUNCTIONS_KZ::get_velot3_rows_per_line;
    compute(&file.data(), s_format, &target(), &s_block, v12 ? s_plan_keys_v12 : s_plan_keys, s_unused,
            v12 ? s_power_off : s_reserved, &plan.messages, plan.rows, plan.modes);
    return plan;
}

// The parameters of each rule in its plain and its "_v12" form.
TEXTS operation_mode_parameters(bool v12)
{
    return concat(v12 ? plan_parameters_v12() : plan_parameters(), {"duplex", "tx", "rx"});
}
TEXTS datarate_parameters(bool v12)
{
    return concat(v12 ? plan_parameters_v12() : plan_parameters(), {"_X2"});
}
TEXTS channel_count_parameters()
{
    return concat(plan_parameters(), {"_X2", "BONDED", "BONDED_LEAD"});
}
TEXTS channel_count_parameters_v12()
{
    return {"tx#datarate", "rx#datarate", "tx#width", "rx#width", "tx#mode", "rx#mode", "tx#power",
            "rx#power",    "_X2",         "tile",     "channel",  "status",  s_unused,  s_power_off};
}
TEXTS width_parameters(bool v12)
{
    return v12 ? concat(plan_parameters_v12(), {"TX_WIDTH_", "RX_WIDTH_"})
               : concat(plan_parameters(), {"TX_WIDTH_", "RX_WIDTH_", "bypass", "TRUE"});
}
TEXTS multi_row_parameters(const std::string& direction, bool v12, const TEXTS& inner)
{
    return concat(concat({direction}, v12 ? plan_parameters_v12() : plan_parameters()), inner);
}
} // namespace

// Every plan the lines can have, in the plain form and in the "_v12" form,
// which compares one setting pair fewer and skips only when key 7 holds the
// second skip value as well.
TEST(KazrinVelot3Import, RowPlansOfEveryKindOfLine)
{
    struct CASE
    {
        const char* what;
        std::string line;
        int rows;
        int mode;
        int rows_v12;
        int mode_v12;
    };
    const std::vector<CASE> cases = {
        {"two zero rates", channel({{"tx#datarate", "0"}, {"rx#datarate", "0"}}), 0, 0, 0, 0},
        {"equal rates, matching settings", channel(), 1, 1, 1, 1},
        {"equal texts without prefixes match", channel({{"tx#mode", "PAM4"}, {"rx#mode", "PAM4"}}), 1, 1, 1, 1},
        {"a prefix on one side only", channel({{"tx#mode", "TX_PAM4"}, {"rx#mode", "PAM4"}}), 2, 0, 2, 0},
        {"different rates", channel({{"rx#datarate", s_rate_7}}), 2, 0, 2, 0},
        {"first pair differs", channel({{"rx#width", "RX_WIDTH_40"}}), 2, 0, 2, 0},
        {"third pair differs", channel({{"rx#power", "AC_RX2"}}), 2, 0, 2, 0},
        {"fourth pair differs", channel({{"rx#clock", "AC_RXB"}}), 2, 0, 1, 1},
        {"transmit only", channel({{"rx#datarate", "0"}}), 1, 2, 1, 2},
        {"receive only", channel({{"tx#datarate", "0"}, {"rx#datarate", s_rate_5}}), 1, 3, 1, 3},
        {"first skip value", channel({{"status", s_unused}}), 0, 0, 1, 1},
        {"second skip value", channel({{"status", s_reserved}}), 0, 0, 1, 1},
        {"first skip value, key 7 off", channel({{"status", s_unused}, {"tx#power", s_power_off}}), 0, 0, 0, 0},
        {"key 7 off alone", channel({{"tx#power", s_power_off}, {"rx#power", "AC_RX_OFF"}}), 1, 1, 1, 1},
    };
    TEXTS lines;
    for (const CASE& c : cases)
        lines.push_back(c.line);
    WRITTEN_EXPORT_FILE file(lines);

    const PLAN plain = plan_of(file, false);
    const PLAN v12 = plan_of(file, true);
    ASSERT_EQ(plain.rows.size(), cases.size());
    ASSERT_EQ(v12.rows.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i)
    {
        EXPECT_EQ(plain.rows[i], cases[i].rows) << cases[i].what;
        EXPECT_EQ(plain.modes[i], cases[i].mode) << cases[i].what;
        EXPECT_EQ(v12.rows[i], cases[i].rows_v12) << cases[i].what;
        EXPECT_EQ(v12.modes[i], cases[i].mode_v12) << cases[i].what;
    }
    EXPECT_TRUE(plain.messages.empty());
    EXPECT_TRUE(v12.messages.empty());
}

// Absent plan keys: every one is reported in plan order, the line is
// incomplete, and an absent block gives no plan at all. Keys of the fourth
// pair belong to the plain plan only.
TEST(KazrinVelot3Import, AbsentPlanKeysMakeAnIncompleteLine)
{
    WRITTEN_EXPORT_FILE file({channel(), channel({}, {"status", "tx#clock"})});
    const PLAN plain = plan_of(file, false);
    EXPECT_EQ(plain.rows, (std::vector<int>{1, ZANO_IMPORT_FUNCTIONS_KZ::s_velot3_incomplete_line}));
    EXPECT_EQ(plain.modes, (std::vector<int>{1, 0}));
    EXPECT_EQ(plain.messages, (TEXTS{missing(2, "tx#clock"), missing(2, "status")}));

    const PLAN v12 = plan_of(file, true);
    EXPECT_EQ(v12.rows, (std::vector<int>{1, -1}));
    EXPECT_EQ(v12.messages, (TEXTS{missing(2, "status")}));

    WRITTEN_EXPORT_FILE empty({});
    EXPECT_TRUE(plan_of(empty, false).rows.empty());
    EXPECT_TRUE(plan_of(empty, true).modes.empty());
}

// A data rate that is not binary (also digits other than 0 and 1) stops the
// import, also on a line whose status makes no row.
TEST(KazrinVelot3Import, AMalformedRateStopsTheImportEvenOnASkippedLine)
{
    WRITTEN_EXPORT_FILE letters({channel({{"tx#datarate", "abc"}, {"status", s_unused}})});
    expect_failure([&] { plan_of(letters, false); }, "Error: unexpected characters in a binary number: abc");
    WRITTEN_EXPORT_FILE decimal({channel({{"rx#datarate", "12"}, {"status", s_unused}})});
    expect_failure([&] { plan_of(decimal, true); }, "Error: unexpected characters in a binary number: 12");
    expect_failure([&] { run("import_velot3_row_number_v12", plan_parameters_v12(), decimal); },
                   "Error: unexpected characters in a binary number: 12");
}

// A line without one plan key gives one empty row in every field. Each rule
// reports the plan's absent key once; the data-rate rule and the "_v12"
// channel counts read the rate keys themselves and report them again.
TEST(KazrinVelot3Import, ALineWithoutAPlanKeyIsOneEmptyRowInEveryRule)
{
    WRITTEN_EXPORT_FILE file({channel({{"tile", "t0"}, {"channel", "3"}, {"bypass", "FALSE"}}, {"rx#datarate"})});
    const std::string absent = missing(1, "rx#datarate");
    struct CASE
    {
        std::string rule;
        TEXTS parameters;
        std::string value;
        TEXTS messages;
    };
    const std::vector<CASE> cases = {
        {"import_velot3_operation_mode", operation_mode_parameters(false), "", {absent}},
        {"import_velot3_operation_mode_v12", operation_mode_parameters(true), "", {absent}},
        {"import_velot3_datarate", datarate_parameters(false), "", {absent, absent}},
        {"import_velot3_datarate_v12", datarate_parameters(true), "", {absent, absent}},
        {"import_velot3_channel_counts", channel_count_parameters(), "", {absent}},
        {"import_velot3_channel_counts_v12", channel_count_parameters_v12(), "", {absent, absent}},
        {"import_velot3_pcs_pma_interface_width", width_parameters(false), "", {absent}},
        {"import_velot3_pcs_pma_interface_width_v12", width_parameters(true), "", {absent}},
        {"import_velot3_row_number", plan_parameters(), "1", {absent}},
        {"import_velot3_row_number_v12", plan_parameters_v12(), "1", {absent}},
        {"import_velot3_function_output_for_multi_row",
         multi_row_parameters("RX AND TX", false, {"IMPORT_FUNCTIONS::set_value", "x"}),
         "",
         {absent}},
        {"import_velot3_function_output_for_multi_row_v12",
         multi_row_parameters("TX ONLY", true, {"IMPORT_FUNCTIONS::set_value", "x"}),
         "",
         {absent}},
    };
    for (const CASE& c : cases)
    {
        IMPORT_CALL call(rule(c.rule), c.parameters);
        if (c.rule == "import_velot3_row_number")
            call.add(FIELD_DATA_TYPE::BOOL, "true");
        const IMPORT_RESULT result = call.run(file.data(), s_block, s_format);
        EXPECT_EQ(result.values, TEXTS{c.value}) << c.rule;
        EXPECT_EQ(result.messages, c.messages) << c.rule;
    }
}

// Operation modes: the three texts by plan, two-row lines as TX then RX.
TEST(KazrinVelot3Import, OperationModesFollowThePlan)
{
    WRITTEN_EXPORT_FILE file({channel(), channel({{"rx#datarate", s_rate_7}}), channel({{"rx#datarate", "0"}}),
                              channel({{"tx#datarate", "0"}}), channel({{"status", s_reserved}})});
    EXPECT_EQ(run("import_velot3_operation_mode", operation_mode_parameters(false), file).values,
              (TEXTS{"duplex", "tx", "rx", "tx", "rx"}));
    EXPECT_EQ(run("import_velot3_operation_mode_v12", operation_mode_parameters(true), file).values,
              (TEXTS{"duplex", "tx", "rx", "tx", "rx", "duplex"}));
}

// Data rates in megabits per second, six significant digits, doubled by the
// suffix of the second setting pair of their own side; a one-row line of
// both directions takes the TX value.
TEST(KazrinVelot3Import, DataRatesInMegabitsDoubledByTheSuffix)
{
    WRITTEN_EXPORT_FILE file({
        channel({{"tx#datarate", s_rate_12890_625},
                 {"rx#datarate", s_rate_10312_5},
                 {"tx#mode", "TX_NRZ"},
                 {"rx#mode", "RX_PAM4_X2"}}),
        channel({{"tx#datarate", s_rate_10312_5},
                 {"rx#datarate", s_rate_10312_5},
                 {"tx#mode", "TX_PAM4_X2"},
                 {"rx#mode", "RX_PAM4_X2"}}),
        channel({{"tx#datarate", "0"}, {"rx#datarate", s_rate_10312_5}}),
        channel({{"tx#datarate", s_rate_10312_5}, {"rx#datarate", "0"}, {"tx#mode", "X2_TX"}}),
    });
    for (const bool v12 : {false, true})
    {
        const IMPORT_RESULT result =
            run(v12 ? "import_velot3_datarate_v12" : "import_velot3_datarate", datarate_parameters(v12), file);
        EXPECT_EQ(result.values, (TEXTS{"12890.6", "20625", "20625", "10312.5", "10312.5"})) << v12;
        EXPECT_TRUE(result.messages.empty());
    }
}

// Widths after the direction prefix of the first setting pair; a text
// without the prefix or with a rest that is not an integer is reported. The
// zero-width key (v12: the status at the first skip value) gives 0 on both
// sides.
TEST(KazrinVelot3Import, InterfaceWidthsFromTheFirstSettingPair)
{
    WRITTEN_EXPORT_FILE file({
        channel({{"rx#width", "RX_WIDTH_40"}, {"bypass", "FALSE"}}),
        channel({{"tx#width", "WIDTH_32"}, {"rx#width", "RX_WIDTH_3x"}, {"bypass", "FALSE"}}),
        channel({{"tx#width", "TX_WIDTH_"}, {"rx#datarate", "0"}, {"bypass", "FALSE"}}),
        channel({{"rx#width", "garbage"}, {"bypass", "TRUE"}}),
        channel({{"tx#width", "TX_WIDTH_64"}, {"rx#width", "RX_WIDTH_64"}, {"status", s_unused}, {"bypass", "FALSE"}}),
    });
    const IMPORT_RESULT plain = run("import_velot3_pcs_pma_interface_width", width_parameters(false), file);
    EXPECT_EQ(plain.values, (TEXTS{"32", "40", "", "", "", "0", "0"}));
    EXPECT_EQ(plain.messages, (TEXTS{unexpected(2, "tx#width", "WIDTH_32"), unexpected(2, "rx#width", "RX_WIDTH_3x"),
                                     unexpected(3, "tx#width", "TX_WIDTH_")}));

    // v12: the "bypass" key means nothing; the line with the status at the
    // first skip value makes a row of zero width.
    const IMPORT_RESULT v12 = run("import_velot3_pcs_pma_interface_width_v12", width_parameters(true), file);
    EXPECT_EQ(v12.values, (TEXTS{"32", "40", "", "", "", "32", "", "0"}));
    EXPECT_EQ(v12.messages.size(), 4u);
    EXPECT_EQ(v12.messages.back(), unexpected(4, "rx#width", "garbage"));

    WRITTEN_EXPORT_FILE without_zero_key({channel()});
    EXPECT_EQ(run("import_velot3_pcs_pma_interface_width", width_parameters(false), without_zero_key).messages,
              TEXTS{missing(1, "bypass")});
}

// Plain channel counts: 2 on a side whose second-pair text ends with the
// suffix while the status is one of the two pair-status values.
TEST(KazrinVelot3Import, ChannelCountsByTheSuffixAndThePairStatus)
{
    WRITTEN_EXPORT_FILE file({
        channel({{"tx#mode", "TX_PAM4_X2"}, {"rx#mode", "RX_NRZ"}, {"status", "BONDED"}}),
        channel({{"tx#mode", "TX_PAM4_X2"}, {"rx#mode", "RX_PAM4_X2"}, {"status", "BONDED_LEAD"}}),
        channel({{"tx#mode", "TX_PAM4_X2"}, {"rx#mode", "RX_PAM4_X2"}, {"status", "ACTIVE"}}),
        channel({{"tx#datarate", "0"}, {"rx#mode", "RX_PAM4_X2"}, {"status", "BONDED"}}),
    });
    const IMPORT_RESULT result = run("import_velot3_channel_counts", channel_count_parameters(), file);
    EXPECT_EQ(result.values, (TEXTS{"2", "1", "2", "1", "2"}));
    EXPECT_TRUE(result.messages.empty());
}

// "_v12" channel counts pair an even channel with its odd neighbour of the
// same tile: the odd channel unused on a side (or at the first skip value,
// for both sides) lets the even one count 2 on that side.
TEST(KazrinVelot3Import, V12ChannelCountsPairNeighbouringChannels)
{
    const auto lane = [](const std::string& tile, const std::string& index, const KEYS& changes) {
        KEYS keys = {{"tile", tile}, {"channel", index}, {"tx#mode", "TX_PAM4_X2"}, {"rx#mode", "RX_PAM4_X2"}};
        for (const auto& change : changes)
            keys[change.first] = change.second;
        return channel(keys);
    };
    struct CASE
    {
        const char* what;
        TEXTS lines;
        TEXTS values;
    };
    const std::vector<CASE> cases = {
        {"TX side: channel 11 transmits nothing",
         {lane("t0", "10", {{"rx#datarate", s_rate_7}}), lane("t0", "11", {{"tx#datarate", "0"}})},
         {"2", "1", "1"}},
        {"RX side: channel 11 receives nothing",
         {lane("t0", "10", {{"rx#datarate", s_rate_7}}), lane("t0", "11", {{"rx#datarate", "0"}})},
         {"1", "2", "1"}},
        {"neighbour of another tile, or an even one",
         {lane("t0", "10", {}), lane("t1", "11", {{"tx#datarate", "0"}}), lane("t0", "12", {{"tx#datarate", "0"}})},
         {"1", "1", "1"}},
        {"a partner before its registered channel",
         {lane("t0", "5", {{"tx#datarate", "0"}}), lane("t0", "4", {})},
         {"1", "2"}},
        {"no suffix on the odd channel's side",
         {lane("t0", "10", {}), lane("t0", "11", {{"tx#datarate", "0"}, {"tx#mode", "TX_PAM4"}})},
         {"1", "1"}},
        {"skip status pairs both sides; with key 7 off it makes no row",
         {lane("t0", "10", {{"rx#datarate", s_rate_7}}),
          lane("t0", "11", {{"status", s_unused}, {"tx#mode", "TX_NRZ"}, {"rx#mode", "RX_NRZ"}}),
          lane("t0", "13", {{"status", s_unused}, {"tx#power", s_power_off}})},
         {"2", "2", "1"}},
    };
    for (const CASE& c : cases)
    {
        WRITTEN_EXPORT_FILE file(c.lines);
        const IMPORT_RESULT result = run("import_velot3_channel_counts_v12", channel_count_parameters_v12(), file);
        EXPECT_EQ(result.values, c.values) << c.what;
        EXPECT_TRUE(result.messages.empty()) << c.what;
    }

    // An index that is not an integer is reported and counts as channel 0.
    WRITTEN_EXPORT_FILE file({lane("t0", "one", {}), lane("t0", "1", {{"tx#datarate", "0"}}), channel()});
    const IMPORT_RESULT result = run("import_velot3_channel_counts_v12", channel_count_parameters_v12(), file);
    EXPECT_EQ(result.values, (TEXTS{"2", "1", ""}));
    EXPECT_EQ(result.messages, (TEXTS{unexpected(1, "channel", "one"), missing(3, "tile"), missing(3, "channel")}));
}

// Row numbers count the planned rows of the block, an incomplete line's row
// included; with the flag off the rows are still made, empty.
TEST(KazrinVelot3Import, RowNumbersCountThePlannedRows)
{
    WRITTEN_EXPORT_FILE file({channel(), channel({{"rx#datarate", s_rate_7}}), channel({{"status", s_reserved}}),
                              channel({}, {"status"}), channel()});
    IMPORT_CALL numbered(rule("import_velot3_row_number"), plan_parameters());
    numbered.add(FIELD_DATA_TYPE::BOOL, "true");
    EXPECT_EQ(numbered.run(file.data(), s_block, s_format).values, (TEXTS{"1", "2", "3", "4", "5"}));
    IMPORT_CALL unnumbered(rule("import_velot3_row_number"), plan_parameters());
    unnumbered.add(FIELD_DATA_TYPE::BOOL, "false");
    EXPECT_EQ(unnumbered.run(file.data(), s_block, s_format).values, TEXTS(5, ""));
    EXPECT_EQ(run("import_velot3_row_number_v12", plan_parameters_v12(), file).values,
              (TEXTS{"1", "2", "3", "4", "5", "6"}));

    // The flag must be a boolean parameter.
    IMPORT_CALL text_flag(rule("import_velot3_row_number"), concat(plan_parameters(), {"true"}));
    EXPECT_FALSE(failure_message([&] { text_flag.run(file.data(), s_block, s_format); }).empty());
}

// The multi-row rule spreads the named rule's value of each line over the
// line's rows by the direction text.
TEST(KazrinVelot3Import, MultiRowValuesFollowTheDirection)
{
    WRITTEN_EXPORT_FILE file({
        channel({{"label", "a"}}),
        channel({{"label", "b"}, {"rx#datarate", s_rate_7}}),
        channel({{"label", "c"}, {"rx#datarate", "0"}}),
        channel({{"label", "d"}, {"tx#datarate", "0"}}),
        channel({{"label", "e"}}, {"tx#clock", "tx#power"}),
        channel({{"label", "f"}, {"status", s_unused}, {"tx#power", s_power_off}}),
    });
    const TEXTS inner = {"IMPORT_FUNCTIONS::set_to_field_value_of_import_file", "label"};
    const std::vector<std::pair<std::string, TEXTS>> cases = {
        {"RX AND TX", {"a", "b", "b", "c", "d", ""}},
        {"TX ONLY", {"a", "b", "", "c", "", ""}},
        {"RX ONLY", {"a", "", "b", "", "d", ""}},
        {"BOTH", {"a", "", "", "c", "d", ""}},
    };
    for (const auto& c : cases)
    {
        const IMPORT_RESULT plain =
            run("import_velot3_function_output_for_multi_row", multi_row_parameters(c.first, false, inner), file);
        EXPECT_EQ(plain.values, c.second) << c.first;
        EXPECT_EQ(plain.messages, (TEXTS{missing(5, "tx#power"), missing(5, "tx#clock")})) << c.first;
        const IMPORT_RESULT v12 =
            run("import_velot3_function_output_for_multi_row_v12", multi_row_parameters(c.first, true, inner), file);
        EXPECT_EQ(v12.values, c.second) << c.first;
        EXPECT_EQ(v12.messages, TEXTS{missing(5, "tx#power")}) << c.first;
    }

    // The named rule's messages come first.
    WRITTEN_EXPORT_FILE unlabelled({channel({}, {"status"})});
    EXPECT_EQ(
        run("import_velot3_function_output_for_multi_row", multi_row_parameters("RX AND TX", false, inner), unlabelled)
            .messages,
        (TEXTS{missing(1, "label"), missing(1, "status")}));
}

// The named rule must give one value per line; it runs also for an absent
// block, and an unknown name is refused by the registry.
TEST(KazrinVelot3Import, MultiRowFailures)
{
    WRITTEN_EXPORT_FILE file({channel(), channel({{"rx#datarate", s_rate_7}})});
    expect_failure(
        [&] {
            run("import_velot3_function_output_for_multi_row",
                multi_row_parameters("RX AND TX", false,
                                     concat({rule("import_velot3_row_number_v12")}, plan_parameters_v12())),
                file);
        },
        "line_values.size() == num_rows_per_line.size()");

    WRITTEN_EXPORT_FILE empty({});
    expect_failure(
        [&] {
            run("import_velot3_function_output_for_multi_row_v12",
                multi_row_parameters("RX AND TX", true, {"IMPORT_FUNCTIONS::set_value"}), empty);
        },
        "translation_parameters.size() == 1");
    EXPECT_TRUE(run("import_velot3_function_output_for_multi_row_v12",
                    multi_row_parameters("RX AND TX", true, {"IMPORT_FUNCTIONS::set_value", "x"}), empty)
                    .values.empty());
    expect_failure(
        [&] {
            run("import_velot3_function_output_for_multi_row",
                multi_row_parameters("RX AND TX", false, {"IMPORT_FUNCTIONS::no_such_rule"}), file);
        },
        "Import function IMPORT_FUNCTIONS::no_such_rule not found in function map.");
}

// Parameter counts are checked before the block is read.
TEST(KazrinVelot3Import, ParameterCounts)
{
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"import_velot3_operation_mode", "ERROR: Function expects 16 parameters."},
        {"import_velot3_operation_mode_v12", "ERROR: Function expects 14 parameters."},
        {"import_velot3_datarate", "ERROR: Function expects 14 parameters."},
        {"import_velot3_datarate_v12", "ERROR: Function expects 12 parameters."},
        {"import_velot3_channel_counts", "ERROR: Function expects 16 parameters."},
        {"import_velot3_channel_counts_v12", "ERROR: Function expects 14 parameters."},
        {"import_velot3_pcs_pma_interface_width", "ERROR: Function expects 17 parameters."},
        {"import_velot3_pcs_pma_interface_width_v12", "ERROR: Function expects 13 parameters."},
        {"import_velot3_row_number", "ERROR: Function expects 14 parameters."},
        {"import_velot3_row_number_v12", "ERROR: Function expects 11 parameters."},
        {"import_velot3_function_output_for_multi_row", "ERROR: Function expects 15 or more parameters."},
        {"import_velot3_function_output_for_multi_row_v12", "ERROR: Function expects 13 or more parameters."},
    };
    WRITTEN_EXPORT_FILE empty({});
    for (const auto& c : cases)
    {
        expect_failure([&] { run(c.first, TEXTS(10, "x"), empty); }, c.second);
        expect_failure([&] { run(c.first, TEXTS(20, "x"), empty); }, c.second.find("or more") == std::string::npos
                                                                         ? c.second
                                                                         : "Import function x not found in "
                                                                           "function map.");
    }
}
