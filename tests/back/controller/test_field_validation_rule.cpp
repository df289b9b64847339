/*
 * Builds validation rules on an integer field and checks the verdict, the message text and the
 * default value that come out. RULE_FIELDS registers fields, groups and cells in a
 * FIELD_TYPE_WORLD; a rule is assembled first, then moved into its field, whose validate_value
 * weighs it against the cells of a row. A rule limits values by a range or a list of allowed
 * values, and applies where its field sources and device sources match the cells. Some tests call
 * evaluate, check_range or get_reset_values on the rule itself, to see the flags that the field's
 * verdict does not show one by one.
 */
#include "field_validation_rule.h"

#include "field_type_world.h"
#include "value_criteria.h"
#include "zan_failure.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
// MAX_FREQ is 500 under K1 and 400 under K2, so changing the device cell alone decides whether a
// source that asks for 500 matches.
const std::string s_devices =
    "<ROOT><ZAN_DATA><FAMILIES><FAMILY VALUE=\"Talvex 10\" DATA_TYPE=\"string\"><DEVICES>\n"
    " <DEVICE VALUE=\"K1\" DATA_TYPE=\"string\"><MAX_FREQ VALUE=\"500\" DATA_TYPE=\"double\"/></DEVICE>\n"
    " <DEVICE VALUE=\"K2\" DATA_TYPE=\"string\"><MAX_FREQ VALUE=\"400\" DATA_TYPE=\"double\"/></DEVICE>\n"
    "</DEVICES></FAMILY></FAMILIES></ZAN_DATA></ROOT>\n";

// A group id pairs the first two arguments given to add_group, here "Main" and "g". Rule sources
// name a cell by this id together with the field id.
const FIELD_TYPE_ID s_group("Main", "g");
const FIELD_TYPE_ID s_a("a", "a");
const FIELD_TYPE_ID s_b("b", "b");
const FIELD_TYPE_ID s_count("c", "count");
// The group says "Main" and the field "main". Both spellings have to be kept, as the dependency
// check in DeviceSourcesAndTargetPathsDescribeTheirFields compares exactly this pair.
const FIELD_TYPE_ID s_device_group("Main", "device");
const FIELD_TYPE_ID s_device("main", "device");

std::unique_ptr<FIELD_VALUE> int_value(const std::string& text)
{
    return make_value(FIELD_DATA_TYPE::INT, text);
}

// ROOT|ZAN_DATA|FAMILIES|Talvex 10|DEVICES|<device field>|MAX_FREQ
std::unique_ptr<MDEV_DATA_BRANCH_PATH> max_freq_path()
{
    auto path = make_family_path();
    // This section takes its name from the device cell when the path is resolved, so one path
    // reaches K1 or K2 without being rebuilt.
    path->add_section_by_field("DEVICES", s_device_group, s_device);
    path->add_section_by_value("MAX_FREQ", "");
    return path;
}

// A rule with no source added applies in any row. If it has no range and no allowed value either,
// it rejects the value, as the "empty target" case shows.
std::unique_ptr<FIELD_VALIDATION_RULE> make_rule()
{
    return std::make_unique<FIELD_VALIDATION_RULE>(ZAN_FAMILY::KAZRIN);
}

// A rule that applies while Field B is one of the texts.
std::unique_ptr<FIELD_VALIDATION_RULE> make_rule_for_b(const std::vector<std::string>& texts)
{
    auto rule = make_rule();
    // The texts join the same source and are alternatives: with {"B1", "B2"} the rule applies in
    // row 0, where Field B is B1, and not in row 1, where it is B3.
    for (const std::string& text : texts)
        rule->add_field_source_value(s_group, s_b, make_value(FIELD_DATA_TYPE::STRING, text));
    return rule;
}

// A null min or max leaves that side open. The plain nullptr arguments are the places for device
// paths; giving a value and a path for the same minimum fails, see BuilderMisuse.
void set_range(FIELD_VALIDATION_RULE& rule,
               const char* min,
               bool min_inclusive,
               const char* max,
               bool max_inclusive,
               bool use_min = false,
               bool use_max = false)
{
    rule.set_value_range(min != nullptr ? int_value(min) : nullptr, nullptr, min_inclusive,
                         max != nullptr ? int_value(max) : nullptr, nullptr, max_inclusive, use_min, use_max);
}

// Field A (int) for the rules under test; Field B (string: B1, the default,
// B2 or B3) and Count (int) in the same row group of two rows, B being B1 in
// row 0 and B3 in row 1; the device (K1 shown as "Device one", the default,
// or K2) on its own group.
struct RULE_FIELDS
{
    // Works in the order fields, groups, cells, because each step names what the one before has
    // registered. Field A gets no default here; tests that need one set it themselves.
    explicit RULE_FIELDS(FIELD_TYPE_WORLD& fields_world)
        : world(fields_world), a(world.add_field(s_a, FIELD_DATA_TYPE::INT, "Field A"))
    {
        FIELD_TYPE_DESCRIPTION& b = world.add_field(s_b, FIELD_DATA_TYPE::STRING, "Field B");
        // add_allowed hands back the value it added, so the default is one of the allowed values
        // and not a separate one.
        b.set_default_value(add_allowed(b, FIELD_DATA_TYPE::STRING, "B1"));
        add_allowed(b, FIELD_DATA_TYPE::STRING, "B2");
        add_allowed(b, FIELD_DATA_TYPE::STRING, "B3");
        world.add_field(s_count, FIELD_DATA_TYPE::INT, "Count");
        FIELD_TYPE_DESCRIPTION& device = world.add_field(s_device, FIELD_DATA_TYPE::STRING, "Device");
        device.set_default_value(add_allowed(device, FIELD_DATA_TYPE::STRING, "K1", "Device one"));
        add_allowed(device, FIELD_DATA_TYPE::STRING, "K2");
        world.add_group("Main", "g", {s_a, s_b, s_count}, 2, "row");
        world.add_group("Main", "device", {s_device});
        world.set_cell("Main", s_b, "B1", 0);
        world.set_cell("Main", s_b, "B3", 1);
        // The cell is filled with the user string, not with K1. Device paths still resolve it to
        // K1, as the expected path text in the missing-node case shows.
        world.set_cell("Main", s_device, "Device one");
    }

    // Asks Field A as a whole, so the verdict covers the rules added to it and not a single one.
    // The row picks the Field B cell that rule sources are compared with.
    FIELD_VALIDATION_RESULT validate(int row,
                                     const std::string& text,
                                     std::vector<std::string>* messages = nullptr,
                                     const FIELD_VALUE** default_value = nullptr,
                                     bool check_all = false) const
    {
        // The parsed value is a temporary that dies when this statement ends. A default handed
        // back through default_value is read later by the callers, so it has to point at a value
        // that lives elsewhere.
        return a.validate_value(world.model(), row, int_value(text).get(), default_value, messages, check_all);
    }

    FIELD_TYPE_WORLD& world;
    // A reference, so even a const RULE_FIELDS lets a test add rules to Field A. It must not be
    // used after the world is gone.
    FIELD_TYPE_DESCRIPTION& a;
};

// gtest constructs the fixture anew for each test, so each one starts with its own world and with
// a Field A that has no default set.
class ValidationRules : public ::testing::Test
{
protected:
    ValidationRules() : m_world(s_devices), m_fields(m_world), m_a(m_fields.a) {}

    FIELD_VALIDATION_RESULT validate(int row, const std::string& text, std::vector<std::string>* messages = nullptr)
    {
        return m_fields.validate(row, text, messages);
    }

    // The declaration order matters: members are initialized in this order, m_fields registers its
    // fields in m_world, and m_a is bound to a member of m_fields.
    FIELD_TYPE_WORLD m_world;
    RULE_FIELDS m_fields;
    FIELD_TYPE_DESCRIPTION& m_a;
};

// Range and allowed values are alternatives within one rule. 7 lies outside 1 to 5 and is not 9,
// so it fails; 5 passes by the range and 9 by the list.
TEST_F(ValidationRules, WorkedExampleMessage)
{
    auto rule = make_rule_for_b({"B1", "B2"});
    set_range(*rule, "1", true, "5", true);
    rule->add_allowed_value(int_value("9"));
    // The field takes ownership, which leaves the local pointer null. The rule has to be complete
    // by now, or a reference to it must be taken beforehand.
    m_a.add_validation_rule(std::move(rule));

    std::vector<std::string> messages;
    EXPECT_EQ(validate(0, "7", &messages), VALUE_INVALID);
    // The conditions part is there because the rule has a source; rules without one go straight to
    // the valid values. Comparison signs come out escaped, as &lt; and &gt;.
    EXPECT_EQ(messages, std::vector<std::string>{
                            "Input field \"Field A\" has an invalid value of \"7\".\n\nThe value is invalid under the "
                            "following conditions:\nField B is one of {B1,B2}.\n\nValid values are: "
                            "(1&lt;=Field A&lt;=5) or Field A is one of {9}"});
    EXPECT_EQ(validate(0, "5"), VALUE_VALID);
    EXPECT_EQ(validate(0, "9"), VALUE_VALID);
    // Field B is B3 in row 1: the rule does not apply.
    EXPECT_EQ(validate(1, "7"), VALUE_VALID);
}

// A rule that applies and leaves at most one value to choose turns the verdict into its
// FIELD_DISABLED form, whether the checked value passes or not. A rule that does not apply leaves
// the plain VALUE_VALID.
TEST(ValidationRuleCases, VerdictsAndDisabledStates)
{
    struct CASE
    {
        const char* name;
        std::function<void(FIELD_TYPE_DESCRIPTION&)> build;
        const char* value;
        FIELD_VALIDATION_RESULT result;
        std::vector<std::string> messages;
    };
    // Ends without a full stop, since the cases go on with either "." alone or "." and the list of
    // valid values. An empty rule has no valid values to list.
    const std::string invalid_4 = "Input field \"Field A\" has an invalid value of \"4\"";
    const std::vector<CASE> cases = {
        {"no rules", [](FIELD_TYPE_DESCRIPTION&) {}, "4", VALUE_VALID, {}},
        {"empty target without default",
         [](FIELD_TYPE_DESCRIPTION& a) { a.add_validation_rule(make_rule()); },
         "4",
         VALUE_INVALID_FIELD_DISABLED,
         {invalid_4 + "."}},
        {"single value accepted",
         [](FIELD_TYPE_DESCRIPTION& a) {
             auto rule = make_rule();
             rule->add_allowed_value(int_value("4"));
             a.add_validation_rule(std::move(rule));
         },
         "4",
         VALUE_VALID_FIELD_DISABLED,
         {}},
        {"single value rejected",
         [](FIELD_TYPE_DESCRIPTION& a) {
             auto rule = make_rule();
             rule->add_allowed_value(int_value("5"));
             a.add_validation_rule(std::move(rule));
         },
         "4",
         VALUE_INVALID_FIELD_DISABLED,
         {invalid_4 + ".\n\nValid values are: Field A is one of {5}"}},
        {"rule that does not apply",
         [](FIELD_TYPE_DESCRIPTION& a) { a.add_validation_rule(make_rule_for_b({"B2"})); },
         "4",
         VALUE_VALID,
         {}},
        {"single value accepted, later range rejects",
         [](FIELD_TYPE_DESCRIPTION& a) {
             // The only value this rule leaves is 4, so the verdict is valid and disabled. The
             // range from 6 then rejects 4 and still adds its message, but the verdict stays:
             // messages can be filled although the value counts as valid.
             auto single = make_rule();
             single->add_allowed_value(int_value("4"));
             a.add_validation_rule(std::move(single));
             auto range = make_rule();
             set_range(*range, "6", true, nullptr, false);
             a.add_validation_rule(std::move(range));
         },
         "4",
         VALUE_VALID_FIELD_DISABLED,
         {invalid_4 + ".\n\nValid values are: (Field A&gt;=6)"}},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Built inside the loop because add_validation_rule adds to the rules a field already has;
        // with a shared world, later cases would also be judged by the rules of earlier ones.
        FIELD_TYPE_WORLD world(s_devices);
        const RULE_FIELDS fields(world);
        c.build(fields.a);
        std::vector<std::string> messages;
        EXPECT_EQ(fields.validate(0, c.value, &messages), c.result);
        EXPECT_EQ(messages, c.messages);
    }
}

TEST_F(ValidationRules, TextThatDoesNotParse)
{
    m_a.set_default_value(add_allowed(m_a, FIELD_DATA_TYPE::INT, "5"));
    auto rule = make_rule();
    rule->add_allowed_value(int_value("5"));
    m_a.add_validation_rule(std::move(rule));

    std::vector<std::string> messages;
    // No default is asked for here. The text fails at parsing with a message of its own, and the
    // result carries no disabled state although the rule leaves a single value.
    EXPECT_EQ(m_a.validate_text(m_world.model(), 0, "five", nullptr, &messages, false), VALUE_INVALID);
    EXPECT_EQ(messages, std::vector<std::string>{
                            "Input field \"Field A\" has an invalid value of \"five\".\nThe value has incorrect "
                            "format, which could not be converted to a valid value for this input field."});
    const FIELD_VALUE* default_value = nullptr;
    // The same text, now with a default asked for and no messages: the result also reports the
    // disabled state, and the default comes back as 5.
    EXPECT_EQ(m_a.validate_text(m_world.model(), 0, "five", &default_value, nullptr, false),
              VALUE_INVALID_FIELD_DISABLED);
    EXPECT_EQ(default_value->value_to_string(), "5");
    EXPECT_EQ(m_a.validate_text(m_world.model(), 0, "5", &default_value, nullptr, false), VALUE_VALID_FIELD_DISABLED);
}

// Sends each bound through three routes, check_range, accepts_on_reset and evaluate, which have to
// agree. An exclusive bound refuses its own number: above 0, the value 0 fails and 1 passes.
TEST_F(ValidationRules, BoundsAtTheirEdges)
{
    struct CASE
    {
        const char* min;
        bool min_inclusive;
        const char* max;
        bool max_inclusive;
        const char* value;
        bool passes;
        std::string text;
    };
    const std::vector<CASE> cases = {
        {"0", false, nullptr, false, "0", false, "x, and (Field A&gt;0)"},
        {"0", false, nullptr, false, "1", true, "x, and (Field A&gt;0)"},
        {"1", true, nullptr, false, "1", true, "x, and (Field A&gt;=1)"},
        {nullptr, false, "5", true, "5", true, "x, and (Field A&lt;=5)"},
        {nullptr, false, "5", false, "5", false, "x, and (Field A&lt;5)"},
        {"1", true, "5", false, "1", true, "x, and (1&lt;=Field A&lt;5)"},
        {"1", false, "5", true, "1", false, "x, and (1&lt;Field A&lt;=5)"},
        {"1", false, "5", true, "6", false, "x, and (1&lt;Field A&lt;=5)"},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.text + " with " + c.value);
        const auto value = int_value(c.value);
        VALUE_CRITERIA criteria;
        criteria.set_min(c.min != nullptr ? int_value(c.min) : nullptr, nullptr, false);
        criteria.set_min_inclusive(c.min_inclusive);
        criteria.set_max(c.max != nullptr ? int_value(c.max) : nullptr, nullptr, false);
        criteria.set_max_inclusive(c.max_inclusive);
        auto rule = make_rule();
        // check_range appends to the text it is given. Starting from "x" makes the joining words
        // visible: "x" becomes "x, and (1&lt;=Field A&lt;5)", whether or not the value passes.
        std::string text = "x";
        bool has_range = false;
        // The limits come from criteria alone at this point; the rule gets its own range only
        // afterwards, for the two other routes.
        EXPECT_EQ(rule->check_range(nullptr, true, 0, &m_a, *value, criteria, &text, has_range), c.passes);
        EXPECT_EQ(text, c.text);
        EXPECT_TRUE(has_range);

        set_range(*rule, c.min, c.min_inclusive, c.max, c.max_inclusive);
        EXPECT_EQ(rule->accepts_on_reset(m_a, *value), c.passes);
        // The three flags start out opposite to what is expected below, so a flag that evaluate
        // left unwritten would show up as a failure.
        bool applies = false;
        bool no_value = true;
        bool one_value = true;
        EXPECT_EQ(rule->evaluate(m_a, m_world.model(), 0, value.get(), nullptr, nullptr, applies, no_value, one_value,
                                 nullptr),
                  c.passes);
        EXPECT_TRUE(applies);
        EXPECT_FALSE(no_value);
        EXPECT_FALSE(one_value);
    }

    // Without a bound the range check fails and leaves text and flag alone.
    const VALUE_CRITERIA unbounded;
    std::string text = "x";
    bool has_range = false;
    EXPECT_FALSE(make_rule()->check_range(nullptr, true, 0, &m_a, *int_value("1"), unbounded, &text, has_range));
    EXPECT_EQ(text, "x");
    EXPECT_FALSE(has_range);
}

// A range from 3 to 3 with both ends included holds a single value. get_reset_values counts it as
// one value if the allowed list adds no other: no list or {3} still makes one, {4} makes two.
// evaluate reports false in all three cases.
TEST_F(ValidationRules, SingleValueRangeCountsAsOneValueOnResetOnly)
{
    struct CASE
    {
        const char* allowed;
        bool one_value_on_reset;
    };
    for (const CASE& c : {CASE{nullptr, true}, CASE{"3", true}, CASE{"4", false}})
    {
        SCOPED_TRACE(c.allowed != nullptr ? c.allowed : "no allowed value");
        auto rule = make_rule();
        set_range(*rule, "3", true, "3", true);
        if (c.allowed != nullptr)
            rule->add_allowed_value(int_value(c.allowed));
        const FIELD_VALUE* default_value = nullptr;
        // Has to be empty on entry, as get_reset_values refuses a vector that already holds
        // something.
        std::vector<const FIELD_VALUE*> values;
        bool no_value = true;
        bool one_value = !c.one_value_on_reset;
        EXPECT_TRUE(rule->get_reset_values(default_value, values, &no_value, &one_value, 0));
        EXPECT_FALSE(no_value);
        EXPECT_EQ(one_value, c.one_value_on_reset);

        bool applies = false;
        EXPECT_TRUE(rule->evaluate(m_a, m_world.model(), 0, int_value("3").get(), nullptr, nullptr, applies, no_value,
                                   one_value, nullptr));
        EXPECT_FALSE(one_value);
    }
}

// Row 0 holds B1 while the first source asks for B2, so the rule is out at that source. The Count
// source behind it is not looked at, and so neither its unreadable cell nor its lack of criteria
// causes a failure.
TEST_F(ValidationRules, FailedFieldSourceEndsTheFieldSourcesButNotTheDeviceSources)
{
    m_world.set_cell("Main", s_count, "not a number", 0);
    auto rule = make_rule_for_b({"B2"});
    // A later source without criteria whose cell does not parse.
    rule->set_source_value_range(s_group, s_count, nullptr, nullptr, false, nullptr, nullptr, false);
    rule->set_dev_db_source_path(0, max_freq_path());
    rule->add_dev_db_source_value(0, make_value(FIELD_DATA_TYPE::DOUBLE, "500"));
    // Taken before the move: ownership passes to the field, but the rule object stays where it is,
    // so this reference remains valid while the local pointer becomes null.
    const FIELD_VALIDATION_RULE& checked = *rule;
    m_a.add_validation_rule(std::move(rule));

    bool applies = true;
    bool no_value = true;
    bool one_value = true;
    // A rule that does not apply rejects nothing and returns true. Only the applies flag tells
    // this from a rule that applied and accepted the value.
    EXPECT_TRUE(checked.evaluate(m_a, m_world.model(), 0, int_value("1").get(), nullptr, nullptr, applies, no_value,
                                 one_value, nullptr));
    EXPECT_FALSE(applies);

    // Once Field B matches, the source without criteria breaks the rule.
    m_world.set_cell("Main", s_b, "B2", 0);
    expect_failure([&] { validate(0, "1"); },
                   "Matching criteria has to be defined for source field \"Main:g:c:count\"");

    // A device source whose node is missing fails even where the rule would
    // not apply.
    auto missing = make_rule_for_b({"B2"});
    auto path = max_freq_path();
    path->add_section_by_value("NOPE", "");
    missing->set_dev_db_source_path(0, std::move(path));
    missing->add_dev_db_source_value(0, make_value(FIELD_DATA_TYPE::DOUBLE, "500"));
    expect_failure(
        [&] {
            // Row 1 holds B3, so the source asking for B2 does not match. The failure shows that
            // the device path is resolved all the same, with K1 taken from the device cell.
            missing->evaluate(m_a, m_world.model(), 1, nullptr, nullptr, nullptr, applies, no_value, one_value,
                              nullptr);
        },
        "Cannot find data node 'NOPE' while searching for "
        "ROOT|ZAN_DATA|FAMILIES|Talvex 10|DEVICES|K1|MAX_FREQ|NOPE");
}

// The source and the upper bound both read MAX_FREQ through the device cell. On K1 that is 500:
// the source matches, the bound becomes 500, and 600 is rejected.
TEST_F(ValidationRules, DeviceSourcesAndTargetPathsDescribeTheirFields)
{
    const FIELD_TYPE_ID frequency("clk", "freq");
    FIELD_TYPE_DESCRIPTION& description = m_world.add_field(frequency, FIELD_DATA_TYPE::DOUBLE, "Frequency");
    m_world.add_group("Clocks", "clocks", {frequency}, 1, "row");
    auto rule = make_rule();
    // The number of device sources serves as the index of the next one. It is 0 for a new rule,
    // which is why the value below goes to index 0.
    rule->set_dev_db_source_path(rule->get_dev_db_source_count(), max_freq_path());
    rule->add_dev_db_source_value(0, make_value(FIELD_DATA_TYPE::DOUBLE, "500"));
    rule->set_value_range(nullptr, nullptr, false, nullptr, max_freq_path(), true, false, false);
    description.add_validation_rule(std::move(rule));

    const auto value = make_value(FIELD_DATA_TYPE::DOUBLE, "600");
    std::vector<std::string> messages;
    EXPECT_EQ(description.validate_value(m_world.model(), 0, value.get(), nullptr, &messages, false), VALUE_INVALID);
    EXPECT_EQ(messages, std::vector<std::string>{
                            "Input field \"Frequency\" has an invalid value of \"600\".\n\nThe value is invalid under "
                            "the following conditions:\nDEVICES is K1, and Device = Device one.\n\nValid values are: "
                            "(Frequency&lt;=500)"});

    // On K2 the device source does not match: the rule does not apply.
    m_world.set_cell("Main", s_device, "K2");
    // K2 has 400 and the source asks for 500, so the bound is not applied: 600 passes although it
    // is above 400 as well.
    EXPECT_EQ(description.validate_value(m_world.model(), 0, value.get(), nullptr, nullptr, false), VALUE_VALID);

    GROUP_FIELD_KEY_SET fields;
    // The device cell is reported once, though the source path and the bound's path both run
    // through it. Its key holds the group as well as the field.
    description.collect_field_dependencies(fields);
    EXPECT_EQ(fields, (GROUP_FIELD_KEY_SET{{s_device_group, s_device}}));
}

TEST(ValidationRuleCases, RuleValuesShowTheUserStringsOfTheirFields)
{
    FIELD_TYPE_WORLD world(s_devices);
    FIELD_TYPE_DESCRIPTION& a = world.add_field(s_a, FIELD_DATA_TYPE::INT, "Field A");
    a.set_default_value(add_allowed(a, FIELD_DATA_TYPE::INT, "9", "Nine"));
    FIELD_TYPE_DESCRIPTION& b = world.add_field(s_b, FIELD_DATA_TYPE::STRING, "Field B");
    b.set_default_value(add_allowed(b, FIELD_DATA_TYPE::STRING, "B1", "Bee one"));
    add_allowed(b, FIELD_DATA_TYPE::STRING, "B2");
    auto rule = make_rule_for_b({"B1"});
    rule->add_allowed_value(int_value("9"));
    a.add_validation_rule(std::move(rule));
    // The rule's values were made from the bare texts "B1" and "9". This call gives them the user
    // strings of the matching allowed values, so it comes after the rule is in the field and
    // before messages are built.
    a.assign_rule_user_strings();
    world.add_group("Main", "g", {s_a, s_b});
    world.set_cell("Main", s_b, "Bee one");

    std::vector<std::string> messages;
    EXPECT_EQ(a.validate_value(world.model(), 0, int_value("7").get(), nullptr, &messages, false),
              VALUE_INVALID_FIELD_DISABLED);
    EXPECT_EQ(messages, std::vector<std::string>{
                            "Input field \"Field A\" has an invalid value of \"7\".\n\nThe value is invalid under the "
                            "following conditions:\nField B is one of {Bee one}.\n\nValid values are: Field A is one "
                            "of {Nine}"});
}

// A default is offered only if the rules accept it. With the range up to 3, the listed default 3
// passes both rules. Up to 1, 3 is too high and the field's own 1 is not in {2, 3}, so none is
// left. Up to 2 with use_max, the bound 2 is in the list and is taken.
TEST(ValidationRuleCases, HowTheDefaultIsChosen)
{
    struct CASE
    {
        const char* name;
        const char* range_max;
        bool use_max;
        const char* value;
        bool check_all;
        const char* expected;
    };
    // Field A defaults to 1; while Field B is B1 the first rule allows 2 and
    // 3 with default 3, and the second rule allows the range from 0.
    const std::vector<CASE> cases = {
        {"the rule's default passes every rule", "3", false, "7", false, "3"},
        {"no candidate passes", "1", false, "7", false, nullptr},
        {"a bound named as default comes before the field's default", "2", true, "7", false, "2"},
        {"a valid value has no default unless every rule is asked", "3", false, "2", false, nullptr},
        {"with check_all the rules' defaults are offered too", "3", false, "2", true, "3"},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.name);
        FIELD_TYPE_WORLD world(s_devices);
        const RULE_FIELDS fields(world);
        fields.a.set_default_value(add_allowed(fields.a, FIELD_DATA_TYPE::INT, "1"));
        auto listed = make_rule_for_b({"B1"});
        listed->add_allowed_value(int_value("2"));
        listed->add_allowed_value(int_value("3"));
        listed->set_default_value(*int_value("3"));
        fields.a.add_validation_rule(std::move(listed));
        auto range = make_rule();
        set_range(*range, "0", true, c.range_max, true, false, c.use_max);
        fields.a.add_validation_rule(std::move(range));

        // Starts as null, and null is also the expected outcome where no default is offered. The
        // verdict of validate is left aside here.
        const FIELD_VALUE* default_value = nullptr;
        fields.validate(0, c.value, nullptr, &default_value, c.check_all);
        if (c.expected == nullptr)
            EXPECT_EQ(default_value, nullptr);
        else
            EXPECT_EQ(default_value->value_to_string(), c.expected);
    }
}

TEST_F(ValidationRules, ResetDefaultAndMissingDefault)
{
    // The reset default is the first rule default that every rule accepts:
    // 4 lies outside the range, whose maximum 3 is allowed by both rules.
    auto rule = make_rule_for_b({"B1"});
    rule->add_allowed_value(int_value("3"));
    rule->add_allowed_value(int_value("4"));
    rule->set_default_value(*int_value("4"));
    m_a.add_validation_rule(std::move(rule));
    auto range = make_rule();
    set_range(*range, "0", true, "3", true, false, true);
    m_a.add_validation_rule(std::move(range));
    // Takes neither model nor row, unlike validate_value, which finds its default while checking a
    // cell's value.
    EXPECT_EQ(m_a.get_reset_default_value()->value_to_string(), "3");

    // Without any candidate the field type is at fault.
    FIELD_TYPE_DESCRIPTION& count =
        *ZAN_ARCHITECTURE::get_architecture(FIELD_TYPE_WORLD::s_family)->get_field_type_description(s_count);
    // Count has no default and an empty rule offers none. With no candidate at all, asking for a
    // default fails the call; in HowTheDefaultIsChosen there are candidates that the rules refuse,
    // and the result is a null default.
    count.add_validation_rule(make_rule());
    const FIELD_VALUE* default_value = nullptr;
    expect_failure(
        [&] { count.validate_value(m_world.model(), 0, int_value("1").get(), &default_value, nullptr, false); },
        "Default value is not defined for field \"Count\" and none of the validation rules returned a valid "
        "default value. Please review default values for this field type.");
}

// The cases share one rule captured by reference and run in table order, so what an earlier case
// stores in it is still there for later ones. At most one source of a default may be named:
// use_min and use_max together are refused.
TEST_F(ValidationRules, BuilderMisuse)
{
    auto rule = make_rule();
    struct CASE
    {
        std::function<void()> build;
        std::string message;
    };
    const std::vector<CASE> cases = {
        {[&] { set_range(*rule, "5", true, "3", true); }, "MIN value has to be <= than MAX value. MIN = 5, MAX = 3"},
        {[&] {
             // Source ranges are held to the same order of bounds as value ranges, with the same
             // failure text.
             rule->set_source_value_range(s_group, s_b, int_value("5"), nullptr, true, int_value("3"), nullptr, true);
         },
         "MIN value has to be <= than MAX value. MIN = 5, MAX = 3"},
        {[&] { rule->set_value_range(int_value("1"), max_freq_path(), true, nullptr, nullptr, true, false, false); },
         "((min_value == nullptr) || (min_value_mdev_path == nullptr))"},
        {[&] { set_range(*rule, "1", true, "3", true, true, true); },
         "(!m_use_min_as_default && !m_use_max_as_default) || (!m_use_first_mdev_value_as_default && "
         "!m_use_max_as_default) || (!m_use_first_mdev_value_as_default && !m_use_min_as_default)"},
        {[&] { rule->add_allowed_value(nullptr); }, "field_value != nullptr"},
        {[&] {
             // The first call fills index 3 and the second finds it taken, since a source path can
             // be set once. Lower indexes need not be filled before.
             rule->set_dev_db_source_path(3, max_freq_path());
             rule->set_dev_db_source_path(3, max_freq_path());
         },
         "m_src_mdev_path == nullptr"},
        {[] { FIELD_VALIDATION_RULE invalid(ZAN_FAMILY::INVALID); }, "m_family != ZAN_FAMILY::INVALID"},
        {[&] {
             bool flag = false;
             rule->evaluate(m_a, nullptr, 0, nullptr, nullptr, nullptr, flag, flag, flag, nullptr);
         },
         "zan_model != nullptr"},
        {[&] {
             const FIELD_VALUE* default_value = nullptr;
             // One null entry is enough for the failure, because the check asks whether the vector
             // is empty and not what it holds.
             std::vector<const FIELD_VALUE*> values{nullptr};
             rule->get_reset_values(default_value, values, nullptr, nullptr, 0);
         },
         "reset_values.empty()"},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.message);
        expect_failure(c.build, c.message);
    }
}

} // namespace
