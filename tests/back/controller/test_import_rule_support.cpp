/*
 * Checks the helpers that import functions share: message texts, line filters, readers of rule
 * parameters, the look-up of a rail voltage and the conversion of a toggle rate to a percentage.
 * Most tests send a table of cases through one helper and then check the input it refuses. Helpers
 * that read a line append to the values and messages they are given, and number a missing key by
 * how many values there are by then. Formats appear as plain numbers: 2 gives messages with keys
 * and block, 1 the generic text.
 */
#include "import_rule_support.h"

#include "field_data_type.h"
#include "field_type_description.h"
#include "field_value.h"
#include "import_data.h"

#include "make_field_value.h"
#include "zan_failure.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

namespace
{
const std::string s_notice =
    " will be set to default value. Please review this field to ensure that this is appropriate for your "
    "application.";
// Uses s_notice, which therefore has to be defined above it.
const std::string s_generic = "Error importing a valid value. Field \"Rate\"" + s_notice;

class ImportRuleSupport : public ::testing::Test
{
protected:
    // The builders take the field's name for their texts from the target, so it must match the
    // "Rate" expected below.
    ImportRuleSupport() { m_target.set_display_name("Rate"); }

    FIELD_TYPE_DESCRIPTION m_target;
};

TEST_F(ImportRuleSupport, RowMessagesNameKeysBlockAndValuesOnlyForOwnFiles)
{
    const FIELD_TYPE_DESCRIPTION* target = &m_target;
    // The key list is quoted as it was passed, "A,B", without being split.
    const std::string unexpected =
        "Field(s) \"A,B\" for block type \"blk\" had unexpected value(s) of \"x\". Field \"Rate\"" + s_notice;
    const std::string missing = "Field(s) \"A,B\" could not be found for block type \"blk\". Field \"Rate\"" + s_notice;
    // Row 4000000000 is above 2147483647, the largest signed 32-bit number, so it prints correctly
    // only if the row stays unsigned all the way.
    const struct
    {
        std::string text;
        std::string expected;
    } cases[] = {
        {make_import_error_message("Other"), "Error importing a valid value. Field \"Other\"" + s_notice},
        {make_import_error_message_for_field(target), s_generic},
        {make_row_import_error_message(12, target), "Row 12: " + s_generic},
        {make_unexpected_values_message(target, "blk", "A,B", "x", 1), s_generic},
        {make_unexpected_values_message(target, "blk", "A,B", "x", 2), unexpected},
        {make_row_unexpected_values_message(3, target, "blk", "A,B", "x", 1), "Row 3: " + s_generic},
        {make_row_unexpected_values_message(3, target, "blk", "A,B", "x", 2), "Row 3: " + unexpected},
        {make_missing_keys_message(target, "blk", "A,B", 1), s_generic},
        {make_missing_keys_message(target, "blk", "A,B", 2), missing},
        {make_row_missing_keys_message(4000000000u, target, "blk", "A,B", 1), "Row 4000000000: " + s_generic},
        {make_row_missing_keys_message(1, target, "blk", "A,B", 2), "Row 1: " + missing},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.text, c.expected);

    // Each lambda has its own type, so std::function is what lets them share an array. Each of the
    // four builders has to check the format for itself.
    const std::function<void()> other_formats[] = {
        [&] { make_unexpected_values_message(target, "blk", "A", "x", 3); },
        [&] { make_row_unexpected_values_message(1, target, "blk", "A", "x", 0); },
        [&] { make_missing_keys_message(target, "blk", "A", 3); },
        [&] { make_row_missing_keys_message(1, target, "blk", "A", -1); },
    };
    for (const auto& call : other_formats)
        expect_failure(call, "Unexpected import format!");
}

TEST_F(ImportRuleSupport, AnyAttributeMatchesSetting)
{
    // The empty text is a real key here, which the cases with an empty key name rely on.
    const ETL_HASH<std::string> line = {{"a", "1"}, {"b", "X"}, {"", "e"}};
    // Keys and settings are paired by position, and one matching pair is enough: "a,b" with "2,X"
    // fails on a but matches on b. "b,a" with "1,X" fails although the line holds both values,
    // because they are crossed. Spaces are not trimmed, case matters, and a key the line lacks is
    // no match.
    const struct
    {
        const char* keys;
        const char* settings;
        bool matches;
    } cases[] = {
        {"a", "1", true},      {"a,b", "2,X", true}, {"a,b", "2,x", false}, {"c", "1", false},    {"a ", "1", false},
        {"b,a", "1,X", false}, {",a", "e,2", true},  {"", "e", true},       {"c,a", "9,1", true}, {"a", "1 ", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(any_attribute_matches_setting(c.keys, c.settings, line), c.matches) << c.keys << "=" << c.settings;
    // The counts are compared first: a=1 would already match, yet the call is refused.
    expect_failure([&] { any_attribute_matches_setting("a,b", "1", line); }, "num_keys == cmp_values.size()");
}

TEST_F(ImportRuleSupport, IsLineFiltered)
{
    // A true result means that the line is to be left out. Keys the line lacks are passed over:
    // with the switch on, a=1 alone stays although b is absent, while b=3 against the setting 2
    // filters the line.
    const struct
    {
        const char* names;
        const char* settings;
        bool equal;
        ETL_HASH<std::string> line;
        bool filtered;
    } cases[] = {
        // With the switch on, a line stays when every listed key it holds
        // has its setting.
        {"a,b", "1,2", true, {{"a", "1"}}, false},
        {"a,b", "1,2", true, {{"a", "1"}, {"b", "3"}}, true},
        {"a,b", "1,2", true, {{"c", "9"}}, false},
        {"a,b", "1,2", true, {{"a", "1"}, {"b", "2"}}, false},
        // With it off, when none has.
        {"a,b", "1,2", false, {{"a", "1"}}, true},
        {"a,b", "1,2", false, {{"a", "5"}, {"b", "3"}}, false},
        {"a,b", "1,2", false, {{"b", "2"}}, true},
        // The empty texts are one pair of empty texts.
        {"", "", true, {{"", "x"}}, true},
        {"", "", false, {{"", ""}}, true},
        {"", "", true, {{"a", "1"}}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(is_line_filtered(c.names, c.settings, c.equal, "blk", c.line), c.filtered)
            << c.names << "=" << c.settings << " " << c.equal;
    // The line is empty, so the refusal rests on the two lists alone: two names against one
    // setting.
    expect_failure([] { is_line_filtered("a,b", "1", true, "blk", {}); }, "name_vec_size == setting_fields.size()");
}

TEST_F(ImportRuleSupport, FieldAndValueSet)
{
    // The parameter list holds plain pointers, so this vector has to keep the values alive while
    // the list is used.
    std::vector<std::unique_ptr<FIELD_VALUE>> owned;
    RULE_PARAMETER_LIST parameters;
    for (const char* text : {"MODE", "fast", "slow", "fast"})
    {
        owned.push_back(make_value(FIELD_DATA_TYPE::STRING, text));
        parameters.push_back(owned.back().get());
    }
    std::string key;
    std::unordered_set<std::string> values = {"stale"};
    // The first parameter is the key and the rest form the set. Four parameters give one key and
    // two values, since "fast" occurs twice, and the stale entry is gone.
    read_field_and_value_set(parameters, key, values);
    EXPECT_EQ(key, "MODE");
    EXPECT_EQ(values, (std::unordered_set<std::string>{"fast", "slow"}));

    // A key with no values after it is allowed and empties the set; a list without even the key is
    // refused.
    read_field_and_value_set(RULE_PARAMETER_LIST(parameters.begin(), parameters.begin() + 1), key, values);
    EXPECT_TRUE(values.empty());
    expect_failure([&] { read_field_and_value_set(RULE_PARAMETER_LIST(), key, values); }, "params_iter != params_end");
}

// A value in the set is true; outside it false with nothing appended; a
// missing key false with an empty value and a message numbered by the
// values' count.
TEST_F(ImportRuleSupport, LineValueInSet)
{
    const std::unordered_set<std::string> set = {"fast", "slow"};
    // False has two meanings, and only the growth of the values tells them apart. A caller that
    // appends its own value on false would give a line with a missing key two.
    const struct
    {
        ETL_HASH<std::string> line;
        int format;
        bool in_set;
        std::vector<std::string> values;
        std::vector<std::string> messages;
    } cases[] = {
        {{{"MODE", "slow"}}, 2, true, {"earlier"}, {}},
        {{{"MODE", "Slow"}}, 2, false, {"earlier"}, {}},
        {{{"OTHER", "slow"}},
         2,
         false,
         {"earlier", ""},
         {"Row 2: Field(s) \"MODE\" could not be found for block type \"blk\". Field \"Rate\"" + s_notice}},
        {{{"OTHER", "slow"}}, 1, false, {"earlier", ""}, {"Row 2: " + s_generic}},
    };
    for (const auto& c : cases)
    {
        // One value is already there, so the empty one for a missing key is the second, hence "Row
        // 2".
        std::vector<std::string> values = {"earlier"};
        std::vector<std::string> messages;
        EXPECT_EQ(line_value_in_set("MODE", set, c.line, c.format, &m_target, "blk", &messages, values), c.in_set);
        EXPECT_EQ(values, c.values);
        EXPECT_EQ(messages, c.messages);
    }
}

TEST_F(ImportRuleSupport, ValueMappedByNamedParameters)
{
    // The map keeps only a pointer to this value, which therefore has to outlive it.
    const std::unique_ptr<FIELD_VALUE> fast = make_value(FIELD_DATA_TYPE::STRING, "Fast mode");
    const NAMED_RULE_PARAMETERS named = {{"F", fast.get()}};
    std::vector<std::string> values;
    std::vector<std::string> messages;

    // The line's value is looked up as the name of a parameter, and that parameter's text is the
    // result: "F" gives "Fast mode".
    import_value_mapped_by_named_parameters("MODE", {{"MODE", "F"}}, 2, named, "blk", &m_target, &messages, values);
    import_value_mapped_by_named_parameters("MODE", {{"OTHER", "F"}}, 2, named, "blk", &m_target, &messages, values);
    EXPECT_EQ(values, (std::vector<std::string>{"Fast mode", ""}));
    EXPECT_EQ(messages, std::vector<std::string>{"Row 2: Field(s) \"MODE\" could not be found for block type \"blk\". "
                                                 "Field \"Rate\"" +
                                                 s_notice});
    // A value without a parameter of that name is a failure, not a message, and the look-up is
    // case-sensitive: "f" does not find "F".
    expect_failure(
        [&] {
            import_value_mapped_by_named_parameters("MODE", {{"MODE", "f"}}, 2, named, "blk", &m_target, &messages,
                                                    values);
        },
        "iter != container.end()");
}

TEST_F(ImportRuleSupport, RailVoltageFromTheOneLineOfItsBlock)
{
    // Gives the block the wanted number of lines, with 0.80 in the first and 0.81 in the second.
    // With zero lines the block is never added.
    const auto with_lines = [](unsigned lines) {
        auto data = std::make_unique<IMPORT_DATA>();
        for (unsigned line = 0; line < lines; ++line)
            data->add_block_data_line(IMPORT_DATA::s_import_key_rail_voltages,
                                      new ETL_HASH<std::string>{{"VCC", "0.8" + std::to_string(line)}});
        return data;
    };
    // Two lines count as not found even though both hold the key, because neither has precedence.
    const struct
    {
        unsigned lines;
        const char* key;
        bool found;
    } cases[] = {{0, "VCC", false}, {1, "VCC", true}, {1, "VCCIO", false}, {2, "VCC", false}};
    for (const auto& c : cases)
    {
        // On failure the output keeps its old content, so callers have to go by the returned flag.
        std::string voltage = "untouched";
        EXPECT_EQ(get_rail_voltage_from_import_data(with_lines(c.lines).get(), c.key, voltage), c.found)
            << c.lines << c.key;
        EXPECT_EQ(voltage, c.found ? "0.80" : "untouched");
    }
}

TEST_F(ImportRuleSupport, TogglePercentFromToggleRate)
{
    // The usual result is rate / clock * scale: 50 / 200 * 100 is 25. A value very close to a
    // whole number is rounded to it: 33.3332 gives 0.999996 and becomes 1, while 33.3 stays 0.999.
    // A clock of 0 is not divided by; a rate of 5 then gives 2. A rate of 0 gives 0 even with a
    // negative clock.
    const struct
    {
        double rate;
        double clock;
        double scale;
        double percent;
    } cases[] = {
        {5, 0, 100, 2},       {0, 0, 100, 0},        {0, -1, 100, 0},    {12.5, 100, 100, 12.5},
        {33.3332, 100, 3, 1}, {33.3, 100, 3, 0.999}, {50, 200, 100, 25},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(toggle_percent_from_toggle_rate(c.rate, c.clock, c.scale), c.percent)
            << c.rate << " " << c.clock << " " << c.scale;
    // A negative rate is refused, and so is a negative clock once the rate is not 0.
    for (const auto& bad : {std::make_pair(-1.0, 100.0), std::make_pair(5.0, -1.0)})
        expect_failure([&] { toggle_percent_from_toggle_rate(bad.first, bad.second, 100); }, "Unexpected case");
}

} // namespace
