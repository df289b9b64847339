/*
 * Runs translation rule functions by their registered names and checks what they write into a
 * result value or the message they fail with. A fixture builds a small configuration of fields and
 * points a context at it; a call object collects positional and named parameters and is then run
 * against that context. Running with a kind hands back a new value, while running with an existing
 * value shows whether its old content survives. Fields and context members are changed between
 * runs of the same call object, so the order of statements inside a test matters: later
 * expectations rely on earlier changes.
 */
#include "field_data_type.h"
#include "field_type_id.h"
#include "field_value.h"
#include "zan_configuration.h"

#include "make_field_value.h"
#include "rule_function_calls.h"
#include "zan_failure.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{

// One row of a page: a mode shown as "Fast mode", shares, clocks of three
// kinds, a count and a flag.
std::unique_ptr<ZAN_CONFIGURATION> make_configuration()
{
    auto configuration = std::make_unique<ZAN_CONFIGURATION>();
    // Puts each field in category "c", so a field here is addressed by the pair "c" and its name.
    // The user string defaults to empty, which leaves "mode" as the one field whose shown text
    // differs from its stored text.
    const auto add = [&](const std::string& name, FIELD_DATA_TYPE type, const std::string& text,
                         const std::string& user_string = "") {
        add_field(*configuration, FIELD_TYPE_ID("c", name), type, text, user_string);
    };
    add("mode", FIELD_DATA_TYPE::STRING, "fast", "Fast mode");
    add("share", FIELD_DATA_TYPE::PERCENT, "12.5%");
    add("ratio", FIELD_DATA_TYPE::DOUBLE, "0.25");
    // The three clocks differ in kind because the toggle rate functions react to the kind of the
    // clock field: LONG64, DOUBLE and INT each take a different path in
    // ToggleRatesFromClockFrequencies.
    add("clock_long", FIELD_DATA_TYPE::LONG64, "100");
    add("clock_double", FIELD_DATA_TYPE::DOUBLE, "312.5");
    add("clock_int", FIELD_DATA_TYPE::INT, "100");
    add("count", FIELD_DATA_TYPE::INT, "3");
    add("enabled", FIELD_DATA_TYPE::BOOL, "true");
    return configuration;
}

// Replaces the text of a field in category "c" and leaves its kind to the configuration. The
// fixture's context points at the same configuration, so the next run of an already built call
// sees the new text.
void set_field(ZAN_CONFIGURATION& configuration, const std::string& name, const std::string& text)
{
    configuration.set_field_text(FIELD_TYPE_ID("c", name), text);
}

// Returns a reference into the value that the pointer owns. Inside an EXPECT_EQ argument the
// temporary pointer lives until the full expression ends, so the comparison is sound; storing the
// reference from a temporary in a local would leave it dangling.
const std::string& text_of(const std::unique_ptr<FIELD_VALUE>& value)
{
    return value->get_value_string();
}
} // namespace

// GoogleTest constructs a new fixture for each test, so changes to fields or to the context never
// reach another test.
class TranslationFunctionsField : public ::testing::Test
{
protected:
    // The body runs after the member initializers, so the configuration already exists although it
    // is declared further down. The context receives a plain pointer; ownership stays with the
    // fixture, which keeps the configuration alive for the whole test.
    TranslationFunctionsField() { m_context.configuration = m_configuration.get(); }

    std::unique_ptr<ZAN_CONFIGURATION> m_configuration = make_configuration();
    TRANSLATION_CONTEXT m_context;
};

// Table of calls that must fail, covering wrong parameter counts, missing named parameters and
// kinds that do not fit. Each row is built to get past the earlier checks of its function and stop
// at the one whose message it lists.
TEST_F(TranslationFunctionsField, CountNamedAndKindFailures)
{
    struct CASE
    {
        // Name without the "TRANSLATION_FUNCTIONS::" prefix, which the loop below adds.
        std::string function;
        std::vector<std::string> parameters;
        std::vector<std::pair<std::string, std::string>> named;
        // Kind of the result value passed to the run. In some rows this alone causes the failure,
        // for instance a STRING field copied into an INT result.
        FIELD_DATA_TYPE result_type;
        std::string text;
    };
    // Names an existing STRING field with the right number of parameters, so rows using it pass a
    // count check of two and go on to fail on the kind of the field or of the result.
    const std::vector<std::string> mode{"c", "mode"};
    // Positional parameters given here are plain texts, which is why {"2", "A", "B"} has enough
    // parameters for divide_settings_across_all_pes and still fails: its count must be an
    // UNSIGNED_INT. In the longer pick_function_based_on_field_value_if_else row, mode holds
    // "fast", so the "slow" group is skipped up to the delimiter; the "fast" group then matches
    // but ends before a function name, and the iterator check fails.
    const CASE cases[] = {
        {"get_field_value_as_string", {"c"}, {}, FIELD_DATA_TYPE::STRING, "ERROR: Function expects 2 parameters."},
        {"get_field_value_as_string", {"c", "mode", "x"}, {}, FIELD_DATA_TYPE::STRING,
         "ERROR: Function expects 2 parameters."},
        {"get_field_value_as_string", mode, {}, FIELD_DATA_TYPE::INT,
         "Cannot set string on a type that is not FIELD_VALUE_STRING!"},
        {"extract_double_from_percent", {"c"}, {}, FIELD_DATA_TYPE::DOUBLE,
         "ERROR: Function expects exactly 2 parameters."},
        {"extract_double_from_percent", mode, {}, FIELD_DATA_TYPE::DOUBLE,
         "Cannot return double from a type that is not FIELD_VALUE_DOUBLE!"},
        {"extract_double_from_percent", {"c", "share"}, {}, FIELD_DATA_TYPE::STRING,
         "Cannot set double on a type that is not FIELD_VALUE_DOUBLE!"},
        {"get_exclusive_bound_percentage", {"c", "share", "x"}, {}, FIELD_DATA_TYPE::DOUBLE,
         "translation_parameters.size() == 2"},
        {"get_exclusive_bound_percentage", mode, {}, FIELD_DATA_TYPE::DOUBLE,
         "Cannot get double value from a non-numeric FIELD_VALUE!"},
        {"get_value_from_field_if_another_field", {"c", "mode", "fast", "c", "mode"}, {}, FIELD_DATA_TYPE::STRING,
         "ERROR: Function expects 6 parameters."},
        {"get_value_from_field_if_another_field", {"c", "mode", "fast", "c", "count", "none"}, {},
         FIELD_DATA_TYPE::STRING, "(src.get_type() == this->get_type())"},
        {"get_value_from_field_if_not_match", {}, {{"compare_category", "c"}, {"compare_field", "mode"}},
         FIELD_DATA_TYPE::STRING, "iter != container.end()"},
        {"determine_attribute_by_fields", {"a", "b", "c", "mode"}, {}, FIELD_DATA_TYPE::STRING,
         "ERROR: Function expects at least 5 parameters."},
        {"determine_attribute_by_fields", {"a", "b", "c", "mode", "fast", "count"}, {}, FIELD_DATA_TYPE::STRING,
         "((translation_parameters.size() % 2) == 1)"},
        {"map_field_values", {"c", "mode", "fast"}, {}, FIELD_DATA_TYPE::STRING,
         "ERROR: Function expects 4 or more parameters."},
        {"map_field_values", {"c", "mode", "fast", "F", "slow"}, {}, FIELD_DATA_TYPE::STRING,
         "((translation_parameters.size() % 2) == 0)"},
        {"divide_settings_across_all_pes", {"1", "A"}, {}, FIELD_DATA_TYPE::STRING,
         "ERROR: Function expects a minimum of 3 parameters."},
        {"divide_settings_across_all_pes", {"2", "A", "B"}, {}, FIELD_DATA_TYPE::STRING,
         "Cannot return unsigned int from a type that is not FIELD_VALUE_UNSIGNED_INT!"},
        {"filter_attribute_by_field_value", {"c", "mode", "fast", "F"}, {}, FIELD_DATA_TYPE::STRING,
         "ERROR: Function expects at least 5 parameters."},
        {"pick_function_based_on_field_value_if_else", {}, {{"field_category", "c"}}, FIELD_DATA_TYPE::STRING,
         "iter != container.end()"},
        {"pick_function_based_on_field_value_if_else",
         {"slow", "TRANSLATION_FUNCTIONS::set_value", "S", s_parameter_delimiter, "fast"},
         {{"field_category", "c"}, {"field_name", "mode"}}, FIELD_DATA_TYPE::STRING, "params_iter != params_end"},
        {"multiply_by_scalar", {}, {}, FIELD_DATA_TYPE::DOUBLE, "ERROR: Function expects at least 1 parameters."},
        {"multiply_by_scalar", {"2"}, {}, FIELD_DATA_TYPE::DOUBLE,
         "Cannot return double from a type that is not FIELD_VALUE_DOUBLE!"},
        {"output_row_number_as_module_name", {}, {}, FIELD_DATA_TYPE::STRING, "config_id != nullptr"},
        {"get_toggle_rate_as_frequency", {"c"}, {}, FIELD_DATA_TYPE::LONG64, "ERROR: Function expects 2 parameters."},
        {"get_toggle_rate_as_frequency", {"c", "ratio"}, {}, FIELD_DATA_TYPE::DOUBLE,
         "Cannot set LONG64 on a type that is not FIELD_VALUE_LONG64!"},
        {"get_toggle_rate_from_clock_frequency", {"c", "clock_long", "x"}, {}, FIELD_DATA_TYPE::LONG64,
         "ERROR: Function expects 2 parameters."},
        {"get_toggle_rate_from_clock_frequency", {"c", "clock_double"}, {}, FIELD_DATA_TYPE::LONG64,
         "Cannot set double on a type that is not FIELD_VALUE_DOUBLE!"},
        {"get_toggle_rate_from_clock_frequency_in_double", {}, {}, FIELD_DATA_TYPE::DOUBLE,
         "ERROR: Function expects 2 parameters"},
        {"get_toggle_rate_from_clock_frequency_in_double", {"c", "clock_double"}, {}, FIELD_DATA_TYPE::INT,
         "Cannot set double on a type that is not FIELD_VALUE_DOUBLE!"},
    };
    for (const CASE& c : cases)
    {
        // Names the function and the parameter count in a failure report. Rows can share both, as
        // the two extract_double_from_percent rows with two parameters do, so the expected text is
        // needed to tell those apart.
        SCOPED_TRACE(c.function + " with " + std::to_string(c.parameters.size()) + " parameters");
        TRANSLATION_CALL call("TRANSLATION_FUNCTIONS::" + c.function, c.parameters);
        for (const auto& named : c.named)
            call.named(named.first, named.second);
        // Only the run is inside the lambda. Building the call and adding its named parameters
        // happen before it, so an exception from those steps would not count as the expected
        // failure.
        expect_failure([&] { call.run(m_context, c.result_type); }, c.text);
    }
}

TEST_F(TranslationFunctionsField, FieldCopiesAndConversions)
{
    // The field also has the user string "Fast mode", so getting "fast" shows which of the two
    // texts is copied.
    EXPECT_EQ(text_of(TRANSLATION_CALL("TRANSLATION_FUNCTIONS::get_field_value_as_string", {"c", "mode"})
                          .run(m_context, FIELD_DATA_TYPE::STRING)),
              "fast");
    // The canonical text: the percent form of a percent, never the user
    // string.
    EXPECT_EQ(text_of(TRANSLATION_CALL("TRANSLATION_FUNCTIONS::get_field_value_as_string", {"c", "share"})
                          .run(m_context, FIELD_DATA_TYPE::STRING)),
              "12.5%");
    // The percent is read as a fraction: 12.5% gives 0.125. That number is exact in binary, so the
    // plain equality check is reliable.
    EXPECT_EQ(TRANSLATION_CALL("TRANSLATION_FUNCTIONS::extract_double_from_percent", {"c", "share"})
                  .run(m_context, FIELD_DATA_TYPE::DOUBLE)
                  ->get_value_double(),
              0.125);
    // A DOUBLE field is accepted too and passes through without being divided by 100: 0.25 stays
    // 0.25.
    EXPECT_EQ(TRANSLATION_CALL("TRANSLATION_FUNCTIONS::extract_double_from_percent", {"c", "ratio"})
                  .run(m_context, FIELD_DATA_TYPE::DOUBLE)
                  ->get_value_double(),
              0.25);

    // The configuration is needed for every field read.
    expect_failure(
        [] {
            // A default constructed context has no configuration, unlike the fixture's context, so
            // the otherwise valid call stops at the configuration check.
            TRANSLATION_CALL("TRANSLATION_FUNCTIONS::get_field_value_as_string", {"c", "mode"})
                .run(TRANSLATION_CONTEXT(), FIELD_DATA_TYPE::STRING);
        },
        "configuration != nullptr");
    // It is checked before the parameters that name the field are read.
    expect_failure(
        [] {
            // Two INT parameters satisfy the count but are not texts that could name a category
            // and a field. Getting the configuration message, and not one about kinds, pins the
            // order of the checks.
            TRANSLATION_CALL("TRANSLATION_FUNCTIONS::get_field_value_as_string")
                .add(FIELD_DATA_TYPE::INT, "1")
                .add(FIELD_DATA_TYPE::INT, "2")
                .run(TRANSLATION_CONTEXT(), FIELD_DATA_TYPE::STRING);
        },
        "configuration != nullptr");
}

// The result is kept strictly between 0 and 1 by clamping it to 0.000000001 at the bottom and
// 0.999999999 at the top. The last check reads count, an INT of 3, as the number 3 and not as 3%,
// so it lands on the upper bound.
TEST_F(TranslationFunctionsField, ExclusiveBoundPercentageStaysInsideZeroToOne)
{
    // Covers values outside the range, both end points and two values inside. Exactly 0% and 100%
    // are moved inward, while 99.9% is below the upper bound and comes through as 0.999.
    const std::pair<std::string, double> cases[] = {{"-5%", 0.000000001}, {"0%", 0.000000001}, {"40%", 0.4},
                                                    {"99.9%", 0.999},     {"100%", 0.999999999}, {"150%", 0.999999999}};
    // Built once and run for each case: the field is read anew on every run, so changing its text
    // is enough.
    TRANSLATION_CALL call("TRANSLATION_FUNCTIONS::get_exclusive_bound_percentage", {"c", "share"});
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.first);
        set_field(*m_configuration, "share", c.first);
        // Compared with a tolerance of a few units in the last place, because decimal fractions
        // such as 0.4 have no exact binary form.
        EXPECT_DOUBLE_EQ(call.run(m_context, FIELD_DATA_TYPE::DOUBLE)->get_value_double(), c.second);
    }
    // Any numeric field is read as its number.
    EXPECT_DOUBLE_EQ(TRANSLATION_CALL("TRANSLATION_FUNCTIONS::get_exclusive_bound_percentage", {"c", "count"})
                         .run(m_context, FIELD_DATA_TYPE::PERCENT)
                         ->get_value_double(),
                     0.999999999);
}

// A clock in MHz becomes a rate by multiplying it by 2,000,000, that is two toggles per clock
// cycle: 100 gives 200000000 and 312.5 gives 625000000.
TEST_F(TranslationFunctionsField, ToggleRatesFromClockFrequencies)
{
    TRANSLATION_CALL from_long("TRANSLATION_FUNCTIONS::get_toggle_rate_from_clock_frequency", {"c", "clock_long"});
    EXPECT_EQ(from_long.run(m_context, FIELD_DATA_TYPE::LONG64)->get_value_long64(), 200000000);
    // This function wants the result kind to follow the clock kind. A DOUBLE clock therefore goes
    // into a DOUBLE result here, and the failure table holds the same clock refused for a LONG64
    // result.
    EXPECT_EQ(TRANSLATION_CALL("TRANSLATION_FUNCTIONS::get_toggle_rate_from_clock_frequency", {"c", "clock_double"})
                  .run(m_context, FIELD_DATA_TYPE::DOUBLE)
                  ->get_value_double(),
              625000000.0);
    // A clock of another kind writes nothing: the result keeps its value.
    auto kept = make_value(FIELD_DATA_TYPE::LONG64, "7");
    // Running with an existing value makes the missing write visible: a LONG64 that starts at 7
    // would otherwise be indistinguishable from a fresh result.
    TRANSLATION_CALL("TRANSLATION_FUNCTIONS::get_toggle_rate_from_clock_frequency", {"c", "clock_int"})
        .run(m_context, *kept);
    EXPECT_EQ(kept->get_value_long64(), 7);
    // A clock beyond what a 64-bit toggle rate holds is refused, not wrapped.
    set_field(*m_configuration, "clock_long", "9000000000000000");
    // 9000000000000000 times 2,000,000 is 1.8e22, far above the largest signed 64-bit number of
    // about 9.22e18.
    expect_failure([&] { from_long.run(m_context, *kept); },
                   "ERROR: The toggle rate of a clock of 9000000000000000 MHz is out of range.");
    // The refusal comes before anything is written, so the value from the earlier run is still
    // there.
    EXPECT_EQ(kept->get_value_long64(), 7);

    // From any numeric clock, rounded for a LONG64 result.
    TRANSLATION_CALL in_double("TRANSLATION_FUNCTIONS::get_toggle_rate_from_clock_frequency_in_double",
                               {"c", "clock_double"});
    EXPECT_EQ(in_double.run(m_context, FIELD_DATA_TYPE::LONG64)->get_value_long64(), 625000000);
    // A tiny clock separates the two result kinds: 0.0000001 times 2,000,000 is 0.2, which rounds
    // to 0 as a LONG64 and stays 0.2 as a DOUBLE.
    set_field(*m_configuration, "clock_double", "0.0000001");
    EXPECT_EQ(in_double.run(m_context, FIELD_DATA_TYPE::LONG64)->get_value_long64(), 0);
    EXPECT_DOUBLE_EQ(in_double.run(m_context, FIELD_DATA_TYPE::DOUBLE)->get_value_double(), 0.2);
    // The INT clock that get_toggle_rate_from_clock_frequency left without effect is converted
    // here: 100 gives 200000000.0.
    EXPECT_EQ(TRANSLATION_CALL("TRANSLATION_FUNCTIONS::get_toggle_rate_from_clock_frequency_in_double",
                               {"c", "clock_int"})
                  .run(m_context, FIELD_DATA_TYPE::DOUBLE)
                  ->get_value_double(),
              200000000.0);

    // A rate entered as a number becomes a whole number, halves away from
    // zero.
    TRANSLATION_CALL as_frequency("TRANSLATION_FUNCTIONS::get_toggle_rate_as_frequency", {"c", "ratio"});
    // The pair 2.5 and -2.5 rules out both rounding half up, which would give -2 for the negative
    // one, and rounding half to even, which would give 2 and -2.
    for (const auto& c : std::vector<std::pair<std::string, int64_t>>{{"2.5", 3}, {"-2.5", -3}, {"2.49", 2}})
    {
        set_field(*m_configuration, "ratio", c.first);
        EXPECT_EQ(as_frequency.run(m_context, FIELD_DATA_TYPE::LONG64)->get_value_long64(), c.second) << c.first;
    }
}

// Several functions share one configuration here, and the field changes add up: mode goes from
// "fast" to "slow" and later to "0", so the blocks cannot be reordered freely.
TEST_F(TranslationFunctionsField, ChoicesByComparingFields)
{
    // Copy of the data field when the compared field equals the value.
    TRANSLATION_CALL if_another("TRANSLATION_FUNCTIONS::get_value_from_field_if_another_field",
                                {"c", "mode", "fast", "c", "mode", "other"});
    // The parameters are the compared category, field and value, then the category and field to
    // copy, then the default. The same field serves as condition and source, so the copy is
    // expected to carry both its text and its user string.
    auto result = if_another.run(m_context, FIELD_DATA_TYPE::STRING);
    EXPECT_EQ(result->get_value_string(), "fast");
    EXPECT_EQ(result->get_user_string(), "Fast mode");
    set_field(*m_configuration, "mode", "slow");
    EXPECT_EQ(text_of(if_another.run(m_context, FIELD_DATA_TYPE::STRING)), "other");

    // The reverse: the default when the compared field equals the value.
    TRANSLATION_CALL if_not_match("TRANSLATION_FUNCTIONS::get_value_from_field_if_not_match");
    // The compared value is given as BOOL and the default as INT to match the kinds of enabled and
    // count. Named parameters are looked up by name, so each must be spelled as the function
    // expects.
    if_not_match.named("compare_category", "c")
        .named("compare_field", "enabled")
        .named("compare_value", "true", FIELD_DATA_TYPE::BOOL)
        .named("data_category", "c")
        .named("data_field", "count")
        .named("default_value", "0", FIELD_DATA_TYPE::INT);
    // enabled starts as "true" and equals the compared value, so the default 0 is written; after
    // the change to "false" the content of count, 3, is copied.
    EXPECT_EQ(if_not_match.run(m_context, FIELD_DATA_TYPE::INT)->get_value_int(), 0);
    set_field(*m_configuration, "enabled", "false");
    EXPECT_EQ(if_not_match.run(m_context, FIELD_DATA_TYPE::INT)->get_value_int(), 3);

    // Every condition field must hold its value.
    TRANSLATION_CALL by_fields("TRANSLATION_FUNCTIONS::determine_attribute_by_fields", {"ALL", "NOT ALL", "c"});
    // The first two parameters are the texts for success and failure, the third is the category
    // shared by all conditions, and pairs of field name and value follow. Mode was set to "slow"
    // above and count is still 3, so both pairs hold at first.
    by_fields.add("mode").add("slow").add("count").add(FIELD_DATA_TYPE::INT, "3");
    EXPECT_EQ(text_of(by_fields.run(m_context, FIELD_DATA_TYPE::STRING)), "ALL");
    // One failing pair is enough: mode still matches, but count is now 4 and not 3.
    set_field(*m_configuration, "count", "4");
    EXPECT_EQ(text_of(by_fields.run(m_context, FIELD_DATA_TYPE::STRING)), "NOT ALL");
    // A condition value of another kind than its field never matches.
    TRANSLATION_CALL other_kind("TRANSLATION_FUNCTIONS::determine_attribute_by_fields", {"ALL", "NOT ALL", "c"});
    // The field text becomes "0" as well, so the condition and the field differ in kind alone.
    other_kind.add("mode").add(FIELD_DATA_TYPE::INT, "0");
    set_field(*m_configuration, "mode", "0");
    EXPECT_EQ(text_of(other_kind.run(m_context, FIELD_DATA_TYPE::STRING)), "NOT ALL");
}

TEST_F(TranslationFunctionsField, MapFieldValuesTakesTheFirstEqualValue)
{
    TRANSLATION_CALL map("TRANSLATION_FUNCTIONS::map_field_values", {"c"});
    map.add("ratio")
        .add(FIELD_DATA_TYPE::DOUBLE, "0.5")
        .add(FIELD_DATA_TYPE::INT, "1")
        .add(FIELD_DATA_TYPE::DOUBLE, "0.25")
        .add(FIELD_DATA_TYPE::INT, "2")
        .add(FIELD_DATA_TYPE::DOUBLE, "0.25")
        .add(FIELD_DATA_TYPE::INT, "3")
        .add(FIELD_DATA_TYPE::STRING, "0.75")
        .add(FIELD_DATA_TYPE::INT, "4");
    EXPECT_EQ(map.run(m_context, FIELD_DATA_TYPE::INT)->get_value_int(), 2);
    // The text "0.75" is no double: the value is not mapped.
    set_field(*m_configuration, "ratio", "0.75");
    auto result = make_value(FIELD_DATA_TYPE::INT, "9");
    // An unmapped value is an error and not a silent default, and the result passed in keeps its
    // 9.
    expect_failure([&] { map.run(m_context, *result); },
                   "ERROR: Field value 0.75 not found in the mapping rule inside of map_field_values.");
    EXPECT_EQ(result->get_value_int(), 9);
}

// The first parameter is the number of settings and the settings follow it. The setting is chosen
// by the element index modulo that number, so with two settings index 0 gets "A", 1 gets "B", 2
// gets "A" again.
TEST_F(TranslationFunctionsField, SettingsCycleOverTheElementsOfAGroup)
{
    TRANSLATION_CALL divide("TRANSLATION_FUNCTIONS::divide_settings_across_all_pes");
    divide.add(FIELD_DATA_TYPE::UNSIGNED_INT, "2").add("A").add("B");
    for (int pe_index = 0; pe_index < 6; ++pe_index)
    {
        // The index lives in the context and not in the call, so one call object serves all
        // elements.
        m_context.pe_index = pe_index;
        EXPECT_EQ(text_of(divide.run(m_context, FIELD_DATA_TYPE::STRING)), pe_index % 2 == 0 ? "A" : "B")
            << pe_index;
    }
    // The index is taken as an unsigned number: -1 is 4294967295, odd.
    m_context.pe_index = -1;
    EXPECT_EQ(text_of(divide.run(m_context, FIELD_DATA_TYPE::STRING)), "B");

    // Two parameters are below the general minimum of three, which is reported before the count of
    // 2 is compared with the number of settings given.
    TRANSLATION_CALL one_setting("TRANSLATION_FUNCTIONS::divide_settings_across_all_pes");
    one_setting.add(FIELD_DATA_TYPE::UNSIGNED_INT, "2").add("A");
    expect_failure([&] { one_setting.run(m_context, FIELD_DATA_TYPE::STRING); },
                   "ERROR: Function expects a minimum of 3 parameters.");
    TRANSLATION_CALL too_few("TRANSLATION_FUNCTIONS::divide_settings_across_all_pes");
    // Here the general minimum is met, but a count of 3 needs three settings plus the count
    // itself, which makes four parameters.
    too_few.add(FIELD_DATA_TYPE::UNSIGNED_INT, "3").add("A").add("B");
    expect_failure([&] { too_few.run(m_context, FIELD_DATA_TYPE::STRING); },
                   "ERROR: Function expects 4 parameters.");
    // The largest count asks for its own number of parameters, not for none.
    TRANSLATION_CALL largest("TRANSLATION_FUNCTIONS::divide_settings_across_all_pes");
    // Count plus one is 4294967296, which does not fit in 32 bits; a 32-bit sum would wrap to 0
    // and the check would no longer demand the settings.
    largest.add(FIELD_DATA_TYPE::UNSIGNED_INT, "4294967295").add("A").add("B");
    expect_failure([&] { largest.run(m_context, FIELD_DATA_TYPE::STRING); },
                   "ERROR: Function expects 4294967296 parameters.");
}

// The parameters are category, field and compared value, then the text for a match, then the name
// of the function to call otherwise, followed by that function's own parameters.
TEST_F(TranslationFunctionsField, FilterAttributeCallsTheNamedFunctionOtherwise)
{
    TRANSLATION_CALL filter("TRANSLATION_FUNCTIONS::filter_attribute_by_field_value",
                            {"c", "mode", "fast", "FAST", "TRANSLATION_FUNCTIONS::string_appended_by_pe_index", "bus"});
    m_context.pe_index = 7;
    // Mode is "fast", so the fixed text is returned and the element index 7 plays no part.
    EXPECT_EQ(text_of(filter.run(m_context, FIELD_DATA_TYPE::STRING)), "FAST");
    // The named function gets p[5..] and the context as received.
    set_field(*m_configuration, "mode", "slow");
    // With mode "slow" the named function receives just "bus" and appends the index from the
    // context, giving "bus7".
    EXPECT_EQ(text_of(filter.run(m_context, FIELD_DATA_TYPE::STRING)), "bus7");

    // A name that is not registered fails when the function is needed only.
    TRANSLATION_CALL unknown("TRANSLATION_FUNCTIONS::filter_attribute_by_field_value",
                             {"c", "mode", "fast", "FAST", "TRANSLATION_FUNCTIONS::no_such_function"});
    expect_failure([&] { unknown.run(m_context, FIELD_DATA_TYPE::STRING); },
                   "Translation rule function TRANSLATION_FUNCTIONS::no_such_function not found in function map.");
    // With the match restored, the same call with the unregistered name succeeds, because the name
    // is not looked up on this path.
    set_field(*m_configuration, "mode", "fast");
    EXPECT_EQ(text_of(unknown.run(m_context, FIELD_DATA_TYPE::STRING)), "FAST");
}

// Groups are separated by the delimiter; each holds a value to match, a function name and the
// parameters for that function. The field to compare is given by named parameters, which keeps the
// positional list free for the groups.
TEST_F(TranslationFunctionsField, PickFunctionRunsTheGroupOfTheFieldValue)
{
    // The middle group names an unregistered function on purpose: choosing the first or last group
    // must work despite it, and choosing "slow" must fail.
    TRANSLATION_CALL pick("TRANSLATION_FUNCTIONS::pick_function_based_on_field_value_if_else",
                          {"fast", "TRANSLATION_FUNCTIONS::set_value", "F", s_parameter_delimiter,
                           "slow", "TRANSLATION_FUNCTIONS::no_such_function", s_parameter_delimiter,
                           "medium", "TRANSLATION_FUNCTIONS::string_appended_by_pe_index", "bus"});
    pick.named("field_category", "c").named("field_name", "mode");
    m_context.pe_index = 4;

    // Only the chosen group's name is looked up.
    EXPECT_EQ(text_of(pick.run(m_context, FIELD_DATA_TYPE::STRING)), "F");
    set_field(*m_configuration, "mode", "medium");
    EXPECT_EQ(text_of(pick.run(m_context, FIELD_DATA_TYPE::STRING)), "bus4");
    set_field(*m_configuration, "mode", "slow");
    expect_failure([&] { pick.run(m_context, FIELD_DATA_TYPE::STRING); },
                   "Translation rule function TRANSLATION_FUNCTIONS::no_such_function not found in function map.");
    // No group has the value "none" and no default has been given yet, so the call fails. The
    // default is added to this same call object afterwards; adding it earlier would hide this
    // failure.
    set_field(*m_configuration, "mode", "none");
    expect_failure([&] { pick.run(m_context, FIELD_DATA_TYPE::STRING); },
                   "Could not find the function to call, given the value none of field mode");

    // The default when no group matches, also without any group.
    pick.named("default", "D");
    EXPECT_EQ(text_of(pick.run(m_context, FIELD_DATA_TYPE::STRING)), "D");
    TRANSLATION_CALL only_default("TRANSLATION_FUNCTIONS::pick_function_based_on_field_value_if_else");
    // The default has the kind of the result it is copied into, here INT. No positional parameters
    // are given at all, so an empty group list is accepted.
    only_default.named("field_category", "c").named("field_name", "count").named("default", "5",
                                                                                   FIELD_DATA_TYPE::INT);
    EXPECT_EQ(only_default.run(m_context, FIELD_DATA_TYPE::INT)->get_value_int(), 5);

    // Match values are compared with the field's own kind.
    TRANSLATION_CALL by_count("TRANSLATION_FUNCTIONS::pick_function_based_on_field_value_if_else");
    // Both groups match on the text 3, but the first holds it as a string while count is an INT.
    // The first is passed over and the second supplies 2; a comparison by text alone would give 1.
    by_count.add("3").add("TRANSLATION_FUNCTIONS::set_value").add(FIELD_DATA_TYPE::INT, "1").add(s_parameter_delimiter);
    by_count.add(FIELD_DATA_TYPE::INT, "3").add("TRANSLATION_FUNCTIONS::set_value").add(FIELD_DATA_TYPE::INT, "2");
    by_count.named("field_category", "c").named("field_name", "count");
    EXPECT_EQ(by_count.run(m_context, FIELD_DATA_TYPE::INT)->get_value_int(), 2);
}

// The first parameter is the scalar. The number it multiplies comes either from a field named by
// field_category and field_name or from the function named by t_function.
TEST_F(TranslationFunctionsField, MultiplyByScalarScalesAFieldOrAFunctionValue)
{
    // Added for this test alone, since the shared fields have no LONG64 with an odd value; half of
    // 3 forces a rounding decision.
    add_field(*m_configuration, FIELD_TYPE_ID("c", "lanes"), FIELD_DATA_TYPE::LONG64, "3");
    TRANSLATION_CALL half_lanes("TRANSLATION_FUNCTIONS::multiply_by_scalar");
    half_lanes.add(FIELD_DATA_TYPE::DOUBLE, "0.5").named("field_category", "c").named("field_name", "lanes");
    // 1.5 rounds away from zero.
    EXPECT_EQ(half_lanes.run(m_context, FIELD_DATA_TYPE::LONG64)->get_value_long64(), 2);

    TRANSLATION_CALL scaled_share("TRANSLATION_FUNCTIONS::multiply_by_scalar");
    scaled_share.add(FIELD_DATA_TYPE::DOUBLE, "4").named("field_category", "c").named("field_name", "share");
    // The share counts as its fraction, so 0.125 times 4 gives 0.5, which as a percent is 50%.
    EXPECT_EQ(scaled_share.run(m_context, FIELD_DATA_TYPE::PERCENT)->get_value_double(), 0.5);

    // The named function gets p[1..]; its result is scaled.
    TRANSLATION_CALL scaled_rate("TRANSLATION_FUNCTIONS::multiply_by_scalar");
    // The remaining parameters "c" and "clock_double" go to the named function, which makes
    // 625000000 from 312.5 MHz; an eighth of that is 78125000, a whole number, so both result
    // kinds agree.
    scaled_rate.add(FIELD_DATA_TYPE::DOUBLE, "0.125").add("c").add("clock_double");
    scaled_rate.named("t_function", "TRANSLATION_FUNCTIONS::get_toggle_rate_from_clock_frequency_in_double");
    EXPECT_EQ(scaled_rate.run(m_context, FIELD_DATA_TYPE::LONG64)->get_value_long64(), 78125000);
    EXPECT_EQ(scaled_rate.run(m_context, FIELD_DATA_TYPE::DOUBLE)->get_value_double(), 78125000.0);

    TRANSLATION_CALL unknown("TRANSLATION_FUNCTIONS::multiply_by_scalar");
    unknown.add(FIELD_DATA_TYPE::DOUBLE, "2").named("t_function", "TRANSLATION_FUNCTIONS::no_such_function");
    expect_failure([&] { unknown.run(m_context, FIELD_DATA_TYPE::DOUBLE); },
                   "Translation rule function TRANSLATION_FUNCTIONS::no_such_function not found in function map.");
    TRANSLATION_CALL no_field("TRANSLATION_FUNCTIONS::multiply_by_scalar");
    // With neither t_function nor field_category present, the lookup of a required named parameter
    // fails, even though a field called "ratio" exists in category "c".
    no_field.add(FIELD_DATA_TYPE::DOUBLE, "2").named("field_name", "ratio");
    expect_failure([&] { no_field.run(m_context, FIELD_DATA_TYPE::DOUBLE); }, "iter != container.end()");
}

// The row number is the zero-based config_id plus one, and it is written only if the result has no
// text yet.
TEST_F(TranslationFunctionsField, RowNumberNamesAModuleWithoutName)
{
    TRANSLATION_CALL row_name("TRANSLATION_FUNCTIONS::output_row_number_as_module_name");
    // The context stores the address and not the number, so this variable has to outlive the runs
    // that use it.
    const unsigned third_row = 2;
    m_context.config_id = &third_row;

    // Created without any text, which is the state that makes the function fill in a name: id 2
    // gives "3".
    auto empty_name = FIELD_VALUE::create(FIELD_DATA_TYPE::STRING);
    row_name.run(m_context, *empty_name);
    EXPECT_EQ(empty_name->get_value_string(), "3");

    // A name that was already entered must survive with both its text and its user string.
    auto entered = make_value(FIELD_DATA_TYPE::STRING, "dsp_top", "DSP top");
    row_name.run(m_context, *entered);
    EXPECT_EQ(entered->get_value_string(), "dsp_top");
    EXPECT_EQ(entered->get_user_string(), "DSP top");

    // The largest id still gives its own row number.
    const unsigned last_row = 4294967295u;
    // 4294967295 plus one needs more than 32 bits, so the expected "4294967296" fails if the sum
    // is formed in unsigned int, where it would wrap to 0.
    m_context.config_id = &last_row;
    auto last_name = FIELD_VALUE::create(FIELD_DATA_TYPE::STRING);
    row_name.run(m_context, *last_name);
    EXPECT_EQ(last_name->get_value_string(), "4294967296");
}
