/*
 * Tests how a field type description gathers the values it offers, picks defaults, turns shown
 * texts into internal values and checks a cell, and also its import rules and JSON output. Offered
 * values come from paths into the device data below, from values allowed on the field itself, and
 * from dependent-dropdown rules that look at another field of the same group. Queries with a model
 * and a row judge those rules by the cells of that row, while reset queries judge them by the
 * source field's reset default. Fields are therefore filled with values, paths and rules first and
 * queried afterwards. Failing calls are checked by their message, and some objects are used again
 * after a failure to show that it left nothing behind.
 */
#include "field_type_description.h"

#include "block_import_rule.h"
#include "field_type_world.h"
#include "field_validation_rule.h"
#include "h/json_writer_sys.h"
#include "import_rule.h"
#include "zan_failure.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <unordered_set>
#include <vector>

namespace
{
// The device tree behind the expected lists: K1 has grades 1 (shown as Fastest), 2 and 3, K2
// (shown as Device two) has 2 and 4, and K3 has only 7. Several tests rely on the overlap of K1
// and K2 at grade 2, on the order of the devices, and on K3 having a single grade.
const std::string s_devices =
    "<ROOT><ZAN_DATA><FAMILIES><FAMILY VALUE=\"Talvex 10\" DATA_TYPE=\"string\"><DEVICES>\n"
    " <DEVICE VALUE=\"K1\" DATA_TYPE=\"string\"><GRADES>\n"
    "  <GRADE VALUE=\"1\" DATA_TYPE=\"int\" USER_STRING=\"Fastest\"/>\n"
    "  <GRADE VALUE=\"2\" DATA_TYPE=\"int\"/>\n"
    "  <GRADE VALUE=\"3\" DATA_TYPE=\"int\"/>\n"
    " </GRADES></DEVICE>\n"
    " <DEVICE VALUE=\"K2\" DATA_TYPE=\"string\" USER_STRING=\"Device two\"><GRADES>\n"
    "  <GRADE VALUE=\"2\" DATA_TYPE=\"int\"/>\n"
    "  <GRADE VALUE=\"4\" DATA_TYPE=\"int\"/>\n"
    " </GRADES></DEVICE>\n"
    " <DEVICE VALUE=\"K3\" DATA_TYPE=\"string\"><GRADES><GRADE VALUE=\"7\" DATA_TYPE=\"int\"/></GRADES></DEVICE>\n"
    "</DEVICES></FAMILY></FAMILIES></ZAN_DATA></ROOT>\n";

// Each source field in make_dropdown_rule is looked up in this group. A test that evaluates such a
// rule against a model must add a group under the same two names that holds the source and the
// target field.
const FIELD_TYPE_ID s_group("Main", "g");

// ROOT|ZAN_DATA|FAMILIES|Talvex 10|DEVICES, then the given sections, as a
// list path.
std::unique_ptr<MDEV_DATA_BRANCH_PATH> devices_path(const std::vector<std::string>& more = {})
{
    auto path = make_family_path();
    // The first entry selects a value inside DEVICES, and each later entry is a section name of
    // its own. So {"K1", "GRADES"} leads to the grades of device K1, while no entries end the path
    // at the list of devices.
    path->add_section_by_value("DEVICES", more.empty() ? "" : more.front());
    for (size_t i = 1; i < more.size(); ++i)
        path->add_section_by_value(more[i], "");
    path->set_is_list(true);
    return path;
}

// A dependent-dropdown rule: while the source field is one of the source
// texts (always, without source), the target texts are offered.
std::unique_ptr<FIELD_VALIDATION_RULE> make_dropdown_rule(const FIELD_TYPE_ID* source,
                                                          const std::vector<std::string>& source_texts,
                                                          const std::vector<std::string>& target_texts)
{
    auto rule = std::make_unique<FIELD_VALIDATION_RULE>(ZAN_FAMILY::KAZRIN);
    // The source is dereferenced only inside this loop, so a null source is fine as long as
    // source_texts is empty. Passing texts without a source would dereference null.
    for (const std::string& text : source_texts)
        rule->add_field_source_value(s_group, *source, make_value(FIELD_DATA_TYPE::STRING, text));
    for (const std::string& text : target_texts)
        rule->add_allowed_value(make_value(FIELD_DATA_TYPE::STRING, text));
    return rule;
}

// Gives the texts a user would see, falling back to the plain value where no user string is
// defined. Comparing these instead of the values reveals whether user strings reached the offered
// values.
std::vector<std::string> shown_texts(const std::vector<const FIELD_VALUE*>& values)
{
    std::vector<std::string> texts;
    for (const FIELD_VALUE* value : values)
        texts.push_back(value->get_user_string_or_value());
    return texts;
}

// Kept at namespace scope because tests pass the address of s_mode to make_dropdown_rule, while
// add_mode_and_option registers both fields under these same identifiers.
const FIELD_TYPE_ID s_mode("main", "mode");
const FIELD_TYPE_ID s_option("main", "option");

// GoogleTest builds a new fixture for each test, so fields, groups and cells added to m_world by
// one test are not carried in its member into the next.
class FieldTypes : public ::testing::Test
{
protected:
    FieldTypes() : m_world(s_devices) {}

    // Mode (string, the given default) and Option (string, whose values the
    // test adds) in a row group on Main, with the modes of its rows.
    FIELD_TYPE_DESCRIPTION& add_mode_and_option(const std::string& default_mode, const std::vector<std::string>& modes)
    {
        FIELD_TYPE_DESCRIPTION& mode = m_world.add_field(s_mode, FIELD_DATA_TYPE::STRING, "Mode");
        // This default is the mode that Option's rules see on reset. The rows can hold other
        // modes, which lets one test get different answers from a reset query and from a model
        // query.
        mode.set_default_value(add_allowed(mode, FIELD_DATA_TYPE::STRING, default_mode));
        FIELD_TYPE_DESCRIPTION& option = m_world.add_field(s_option, FIELD_DATA_TYPE::STRING, "Option");
        // The group gets one row per entry in modes, so the row numbers passed to later queries
        // are indexes into that vector. The cells can be set only for rows that exist, hence the
        // group comes first.
        m_world.add_group("Main", "g", {s_mode, s_option}, static_cast<unsigned>(modes.size()), "row");
        for (size_t row = 0; row < modes.size(); ++row)
            m_world.set_cell("Main", s_mode, modes[row], static_cast<unsigned>(row));
        // Option is returned without values, default or rules; the caller has to add them before
        // querying it.
        return option;
    }

    FIELD_TYPE_WORLD m_world;
};

TEST(FieldTypeDescription, PurposeNamesBothWays)
{
    const std::vector<std::pair<std::string, FIELD_PURPOSE>> names = {
        {"input", FIELD_PURPOSE_INPUT},
        {"output", FIELD_PURPOSE_OUTPUT},
        {"input_output", FIELD_PURPOSE_INPUT_OUTPUT},
        {"error", FIELD_PURPOSE_ERROR},
        {"warning", FIELD_PURPOSE_WARNING},
    };
    for (const auto& name : names)
    {
        EXPECT_EQ(FIELD_TYPE_DESCRIPTION::get_purpose_name(name.second), name.first);
        EXPECT_EQ(FIELD_TYPE_DESCRIPTION::parse_purpose(name.first), name.second);
    }
    // Parsing ignores case. The next check shows the same from the other side: "In" is reported as
    // "in", so the text has been lowered before it is put in the message.
    EXPECT_EQ(FIELD_TYPE_DESCRIPTION::parse_purpose("INPUT_OUTPUT"), FIELD_PURPOSE_INPUT_OUTPUT);
    expect_failure([] { FIELD_TYPE_DESCRIPTION::parse_purpose("In"); }, "Unsupported field purpose: in!");
    // Zero is not one of the purposes, so the cast makes a value that has no name and must be
    // refused rather than given a default name.
    expect_failure([] { FIELD_TYPE_DESCRIPTION::get_purpose_name(static_cast<FIELD_PURPOSE>(0)); },
                   "Invalid field purpose value: 0!");
}

// A description is either validated by rules or offers a dropdown, not both. The two objects
// approach that limit from opposite sides, since each builder has to refuse the call that would
// mix the two.
TEST(FieldTypeDescription, BuildersKeepTheInvariants)
{
    FIELD_TYPE_DESCRIPTION validated;
    FIELD_VALUE* only = add_allowed(validated, FIELD_DATA_TYPE::INT, "1");
    validated.set_default_value(only);
    // A default can be set only once; even passing the same pointer again is refused.
    expect_failure([&] { validated.set_default_value(only); }, "(m_default_value == nullptr)");
    // Accepted because the field has a single allowed value, which does not make it a dropdown.
    // From here on a second value, a path or a dropdown rule is refused, as each could turn the
    // field into one.
    validated.add_validation_rule(std::make_unique<FIELD_VALIDATION_RULE>(ZAN_FAMILY::KAZRIN));
    expect_failure([&] { add_allowed(validated, FIELD_DATA_TYPE::INT, "2"); },
                   "(m_validation_rules.empty() || m_allowed_values.empty())");
    expect_failure([&] { validated.add_allowed_values_mdev_path(devices_path()); }, "m_validation_rules.empty()");
    expect_failure(
        [&] { validated.add_dependent_dropdown_rule(std::make_unique<FIELD_VALIDATION_RULE>(ZAN_FAMILY::KAZRIN)); },
        "m_validation_rules.empty()");
    expect_failure([&] { validated.add_validation_rule(nullptr); }, "rule != nullptr");
    EXPECT_FALSE(validated.is_dropdown());

    FIELD_TYPE_DESCRIPTION dropdown;
    add_allowed(dropdown, FIELD_DATA_TYPE::INT, "1");
    add_allowed(dropdown, FIELD_DATA_TYPE::INT, "2");
    EXPECT_TRUE(dropdown.is_dropdown());
    // No dropdown rule or path has been added, so it is the count of two allowed values that
    // breaks the last part of this condition.
    expect_failure([&] { dropdown.add_validation_rule(std::make_unique<FIELD_VALIDATION_RULE>(ZAN_FAMILY::KAZRIN)); },
                   "(m_dependent_dropdown_rules.empty() && m_allowed_values_mdev_paths.empty() && "
                   "(m_allowed_values.size() <= 1))");
    expect_failure([&] { dropdown.add_dependent_dropdown_rule(nullptr); }, "rule != nullptr");
}

TEST_F(FieldTypes, DropdownOffersPathValuesThenFixedValuesEachOnce)
{
    FIELD_TYPE_DESCRIPTION& grade = m_world.add_field(FIELD_TYPE_ID("main", "grade"), FIELD_DATA_TYPE::INT, "Grade");
    // The first path yields 1, 2, 3 and the second 2, 4, of which only 4 is new. Of the fixed
    // values 3 is already there and 5 is added, which gives 1, 2, 3, 4, 5.
    grade.add_allowed_values_mdev_path(devices_path({"K1", "GRADES"}));
    grade.add_allowed_values_mdev_path(devices_path({"K2", "GRADES"}));
    add_allowed(grade, FIELD_DATA_TYPE::INT, "3");
    grade.set_default_value(add_allowed(grade, FIELD_DATA_TYPE::INT, "5"));

    struct CASE
    {
        const char* current;
        bool is_valid;
    };
    for (const CASE& c : {CASE{"4", true}, CASE{"5", true}, CASE{"6", false}})
    {
        SCOPED_TRACE(c.current);
        const FIELD_VALUE* default_value = nullptr;
        std::vector<const FIELD_VALUE*> values;
        // Starts as the opposite of the expected answer, so the check fails if the call does not
        // write the flag.
        bool is_valid = !c.is_valid;
        grade.get_dropdown_values(m_world.model(), 0, make_value(FIELD_DATA_TYPE::INT, c.current).get(), default_value,
                                  nullptr, values, &is_valid);
        EXPECT_EQ(value_texts(values), (std::vector<std::string>{"1", "2", "3", "4", "5"}));
        EXPECT_EQ(default_value->value_to_string(), "5");
        EXPECT_EQ(is_valid, c.is_valid);
    }

    // On reset the same list; the first device value may be the default.
    grade.set_use_first_mdev_value_as_default(true);
    const FIELD_VALUE* default_value = nullptr;
    std::vector<const FIELD_VALUE*> values;
    grade.get_reset_values(default_value, &values);
    EXPECT_EQ(value_texts(values), (std::vector<std::string>{"1", "2", "3", "4", "5"}));
    EXPECT_EQ(default_value->value_to_string(), "1");
    // The output list must be empty on entry. Here it still holds the five values of the previous
    // call, so the same call now fails.
    expect_failure([&] { grade.get_reset_values(default_value, &values); },
                   "(dropdown_values == nullptr) || (dropdown_values->empty())");
}

TEST_F(FieldTypes, UserStringsMapToInternalValues)
{
    FIELD_TYPE_DESCRIPTION& grade = m_world.add_field(FIELD_TYPE_ID("main", "grade"), FIELD_DATA_TYPE::INT, "Grade");
    grade.add_allowed_values_mdev_path(devices_path({"K1", "GRADES"}));
    grade.set_default_value(add_allowed(grade, FIELD_DATA_TYPE::INT, "9", "Slowest"));

    struct CASE
    {
        const char* user_string;
        const char* internal;
    };
    // Slowest is found among the fixed values and Fastest among the device values. Grade 2 has no
    // user string and stands for itself. A text that matches nothing, such as "typed", comes back
    // unchanged even though the field is an INT, so conversion is no check of validity.
    for (const CASE& c : {CASE{"Slowest", "9"}, CASE{"Fastest", "1"}, CASE{"2", "2"}, CASE{"typed", "typed"}})
        EXPECT_EQ(grade.convert_user_string(m_world.model(), c.user_string, 0), c.internal) << c.user_string;

    EXPECT_EQ(grade.get_user_string_for_value(*make_value(FIELD_DATA_TYPE::INT, "9")), "Slowest");
    // The value 8 is not known to the field, which gives an empty text instead of a failure.
    EXPECT_EQ(grade.get_user_string_for_value(*make_value(FIELD_DATA_TYPE::INT, "8")), "");
}

// Two values share one user string, so the text alone cannot decide between them; the rule that
// applies in the row has to narrow the choice.
TEST_F(FieldTypes, SharedUserStringResolvesToTheValueOfferedInTheRow)
{
    FIELD_TYPE_DESCRIPTION& description = add_mode_and_option("x", {"x", "y", "z"});
    add_allowed(description, FIELD_DATA_TYPE::STRING, "a", "Same");
    add_allowed(description, FIELD_DATA_TYPE::STRING, "b", "Same");
    description.add_dependent_dropdown_rule(make_dropdown_rule(&s_mode, {"x"}, {"b"}));
    description.add_dependent_dropdown_rule(make_dropdown_rule(&s_mode, {"y"}, {"c"}));
    // This rule has no source and applies in any row, so it must come last: the first applicable
    // rule wins, and placed earlier it would hide the ones after it.
    description.add_dependent_dropdown_rule(make_dropdown_rule(nullptr, {}, {"a", "b"}));

    // Row 0 has mode x, where only b is offered, so Same means b. Row 1 has mode y and offers only
    // c, so no offered value matches. Row 2 has mode z, falls through to the last rule and gets
    // both a and b, which is ambiguous.
    EXPECT_EQ(description.convert_user_string(m_world.model(), "Same", 0), "b");
    expect_failure([&] { description.convert_user_string(m_world.model(), "Same", 1); }, "found_match");
    expect_failure([&] { description.convert_user_string(m_world.model(), "Same", 2); },
                   "The user string \"Same\" matches multiple valid internal values. This is likely an error in "
                   "this field's DEPENDENT_DROPDOWN_RULEs");
}

TEST_F(FieldTypes, DependentDropdownsTakeTheFirstRuleThatApplies)
{
    FIELD_TYPE_DESCRIPTION& description = add_mode_and_option("y", {"x", "w"});
    add_allowed(description, FIELD_DATA_TYPE::STRING, "b", "Beta");
    auto first = make_dropdown_rule(&s_mode, {"x"}, {"a", "b"});
    first->set_default_value(*make_value(FIELD_DATA_TYPE::STRING, "b"));
    description.add_dependent_dropdown_rule(std::move(first));
    description.add_dependent_dropdown_rule(make_dropdown_rule(&s_mode, {"y"}, {"c"}));
    // Called once both rules are in place. The rule values were made from plain texts, yet b is
    // expected to show as Beta below, both in the list and as the default, while a has no user
    // string and stays a.
    description.assign_rule_user_strings();

    const FIELD_VALUE* default_value = nullptr;
    std::vector<const FIELD_VALUE*> values;
    std::string message;
    bool is_valid = false;
    // Row 0 has mode x, so the first rule applies. The cell text is the shown Beta, not the
    // internal b, and is accepted as valid.
    description.check_value(m_world.model(), 0, "Beta", default_value, &message, values, &is_valid);
    EXPECT_EQ(shown_texts(values), (std::vector<std::string>{"a", "Beta"}));
    EXPECT_EQ(default_value->get_user_string_or_value(), "Beta");
    EXPECT_TRUE(is_valid);
    EXPECT_EQ(message, "");

    values.clear();
    description.check_value(m_world.model(), 0, "c", default_value, &message, values, &is_valid);
    EXPECT_FALSE(is_valid);
    // The message names the condition of the rule that applied and lists the offered values by
    // their shown texts, hence Beta rather than b.
    EXPECT_EQ(message, "Input field \"Option\" has an invalid value of \"c\".\n\nThe value is invalid under the "
                       "following conditions:\nMode is one of {x}.\n\nValid values are: Option is one of {a,Beta}");

    // No rule applies in row 1: nothing is offered.
    values.clear();
    description.check_value(m_world.model(), 1, "c", default_value, &message, values, &is_valid);
    EXPECT_TRUE(values.empty());
    // Both outputs still held results of the previous call, the default b and the error message.
    // The call must overwrite them when no rule applies, or a caller would read leftovers from
    // another row.
    EXPECT_EQ(default_value, nullptr);
    EXPECT_EQ(message, "");
    EXPECT_FALSE(is_valid);

    // On reset the mode is y: the second rule offers c but names no default,
    // so the cell is locked empty and there is no reset default.
    std::vector<const FIELD_VALUE*> reset_values;
    description.get_reset_values(default_value, &reset_values);
    EXPECT_EQ(value_texts(reset_values), std::vector<std::string>{"c"});
    EXPECT_EQ(default_value, nullptr);
    // Starts out pointing at c, so the null found afterwards must have been written by the call.
    const FIELD_VALUE* locked = reset_values.front();
    EXPECT_TRUE(description.is_disabled_on_reset(&locked));
    EXPECT_EQ(locked, nullptr);
    // get_reset_values reports a missing default as null, whereas this method fails, so callers
    // that can cope with no default have to use the former.
    expect_failure([&] { description.get_reset_default_value(); },
                   "Field Option doesn't have a default value defined and it could not be calculated.One tricky "
                   "case when this ASSERT can occur is when a field doesn't have any allowed values on reset. In "
                   "such a case, default value still has to be defined. (If no meaningful default can be "
                   "determined, and the cell in the GUI should be empty at reset, default could be set to a value "
                   "whose user string is a single space. Note that completely empty user string cannot be used "
                   "for this purpose. because empty user string means that user string is not defined");
}

TEST_F(FieldTypes, CheckValueReportsATextThatDoesNotParse)
{
    FIELD_TYPE_DESCRIPTION& count = m_world.add_field(FIELD_TYPE_ID("main", "count"), FIELD_DATA_TYPE::INT, "Count");
    count.set_default_value(add_allowed(count, FIELD_DATA_TYPE::INT, "1"));
    add_allowed(count, FIELD_DATA_TYPE::INT, "2");

    const FIELD_VALUE* default_value = nullptr;
    std::vector<const FIELD_VALUE*> values;
    std::string message = "unchanged";
    bool is_valid = false;
    count.check_value(m_world.model(), 0, "2", default_value, &message, values, &is_valid);
    EXPECT_TRUE(is_valid);
    // A valid value leaves the message as it was, so callers should judge by the flag and not by
    // whether the message is empty.
    EXPECT_EQ(message, "unchanged");

    values.clear();
    count.check_value(m_world.model(), 0, "two", default_value, &message, values, &is_valid);
    EXPECT_FALSE(is_valid);
    EXPECT_EQ(message, "Input field \"Count\" has an invalid value of \"two\".\nThe value has incorrect format, "
                       "which could not be converted to a valid value for this input field.");
    // A text that cannot be parsed as an INT still yields the full list and the default, so a
    // caller can offer a correction.
    EXPECT_EQ(value_texts(values), (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(default_value->value_to_string(), "1");

    // A field without values, paths or rules offers nothing and names no
    // default.
    FIELD_TYPE_DESCRIPTION& note = m_world.add_field(FIELD_TYPE_ID("main", "note"), FIELD_DATA_TYPE::STRING, "Note");
    values.clear();
    is_valid = true;
    // The message pointer may be null. The flag goes in as true and the default still points at a
    // value of the other field, so both results prove that the call wrote them.
    note.check_value(m_world.model(), 0, "anything", default_value, nullptr, values, &is_valid);
    EXPECT_TRUE(values.empty());
    EXPECT_EQ(default_value, nullptr);
    EXPECT_FALSE(is_valid);
}

TEST_F(FieldTypes, ResetDefaultOfferedUnderAnotherUserStringGivesWayToTheFirstValue)
{
    struct CASE
    {
        const char* default_user_string;
        const char* reset_default;
    };
    // The device data offers K2 as Device two. A default K2 without a user string does not match
    // that entry, so the first device, K1, takes its place; with the same user string the default
    // K2 is kept.
    for (const CASE& c : {CASE{"", "K1"}, CASE{"Device two", "K2"}})
    {
        SCOPED_TRACE(c.default_user_string);
        FIELD_TYPE_DESCRIPTION device;
        device.set_data_type(FIELD_DATA_TYPE::STRING);
        device.add_allowed_values_mdev_path(devices_path());
        FIELD_VALUE* default_value = add_allowed(device, FIELD_DATA_TYPE::STRING, "K2", c.default_user_string);
        device.set_default_value(default_value);
        EXPECT_EQ(device.get_reset_default_value()->value_to_string(), c.reset_default);

        // The stored reset default is a copy that carries the shown text.
        device.store_reset_default_value();
        EXPECT_NE(device.get_reset_default_value(), default_value);
        EXPECT_EQ(device.get_reset_default_value()->value_to_string(), c.reset_default);
        // Storing is allowed once per description; a second call is refused instead of replacing
        // the stored copy.
        expect_failure([&] { device.store_reset_default_value(); }, "m_reset_default_value == nullptr");
    }
}

TEST_F(FieldTypes, DisabledOnReset)
{
    FIELD_TYPE_DESCRIPTION single;
    single.add_allowed_values_mdev_path(devices_path({"K3", "GRADES"}));
    single.set_use_first_mdev_value_as_default(true);
    const FIELD_VALUE* locked = nullptr;
    // Grade 7 is the only value K3 offers and also its default, so there is nothing to choose and
    // the field is locked to it.
    EXPECT_TRUE(single.is_disabled_on_reset(&locked));
    EXPECT_EQ(locked->value_to_string(), "7");

    FIELD_TYPE_DESCRIPTION several;
    several.add_allowed_values_mdev_path(devices_path({"K2", "GRADES"}));
    several.set_use_first_mdev_value_as_default(true);
    EXPECT_FALSE(several.is_disabled_on_reset(&locked));
    // K2 offers 2 and 4, so the field stays enabled. The pointer is not touched in that case and
    // still refers to the 7 of the previous field; it has meaning only after a true result.
    EXPECT_EQ(locked->value_to_string(), "7");
}

TEST_F(FieldTypes, CyclicDependenciesAreReportedByName)
{
    const FIELD_TYPE_ID first("main", "first");
    const FIELD_TYPE_ID second("main", "second");
    FIELD_TYPE_DESCRIPTION& first_description = m_world.add_field(first, FIELD_DATA_TYPE::STRING, "First");
    FIELD_TYPE_DESCRIPTION& second_description = m_world.add_field(second, FIELD_DATA_TYPE::STRING, "Second");
    // First is offered a only while Second is x, and Second is offered x only while First is a.
    // Neither has a default of its own, so finding one reset default always needs the other.
    first_description.add_dependent_dropdown_rule(make_dropdown_rule(&second, {"x"}, {"a"}));
    second_description.add_dependent_dropdown_rule(make_dropdown_rule(&first, {"a"}, {"x"}));

    // The second round must give the same message, which shows that a failed calculation does not
    // leave a field marked as still in progress.
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        expect_failure([&] { first_description.get_reset_default_value(); },
                       "The reset default values of fields depend on each other in a cycle: \"First\" -> "
                       "\"Second\" -> \"First\"");
    }
    // The query starts at Second, but the chain begins with First: listing Second's values needs
    // First's reset default, and that is the first default to be calculated.
    expect_failure([&] { second_description.is_disabled_on_reset(nullptr); },
                   "The reset default values of fields depend on each other in a cycle: \"First\" -> \"Second\" "
                   "-> \"First\"");

    // Against a model, the values each field offers need the other's
    // converted cell. Each entry point starts a cycle of its own: a failed
    // one leaves no trace.
    m_world.add_group("Main", "g", {first, second});
    m_world.set_cell("Main", first, "a");
    m_world.set_cell("Main", second, "x");
    // Here the conversion of First's own text starts the chain. In the get_dropdown_values call
    // below, First only lists its values, so the first cell to be converted is Second's and the
    // chain starts there.
    expect_failure([&] { first_description.convert_user_string(m_world.model(), "a", 0); },
                   "The dropdown values of fields depend on each other in a cycle: \"First\" -> \"Second\" -> "
                   "\"First\"");
    const FIELD_VALUE* default_value = nullptr;
    std::vector<const FIELD_VALUE*> values;
    expect_failure(
        [&] {
            first_description.get_dropdown_values(m_world.model(), 0, nullptr, default_value, nullptr, values, nullptr);
        },
        "The dropdown values of fields depend on each other in a cycle: \"Second\" -> \"First\" -> \"Second\"");
}

TEST(FieldTypeDescription, ImportRulesPerFormatAndVersion)
{
    FIELD_TYPE_DESCRIPTION description;
    // One rule object serves every entry, as the test is about the version and block keys. The
    // local reference keeps it alive while raw pointers are handed to the description.
    BLOCK_IMPORT_RULE::REFERENCE rule(new BLOCK_IMPORT_RULE("KEY"));
    description.add_zano_import_rule("1.0", "", rule.get());
    description.add_zano_import_rule("2.0", "b", rule.get());
    // Block b is added before a on purpose, so that the ordered list expected later depends on
    // sort_import_rule_blocks.
    description.add_zano_import_rule("2.0", "a", rule.get());
    description.add_zan_import_rule("1.0", "a", rule.get());
    // Version and block together form the key. The same pair with zan instead of zano would be no
    // clash, since the two formats keep separate rules.
    expect_failure([&] { description.add_zano_import_rule("2.0", "a", rule.get()); },
                   "ERROR (Block: a): More than one rule cannot be defined for the same block, on the same field "
                   "and for the same version..");
    description.sort_import_rule_blocks();

    // A version whose only block type is the empty text has no rule.
    EXPECT_EQ(description.get_zano_import_rule("1.0"), nullptr);
    EXPECT_EQ(description.get_zano_import_rule("3.0"), nullptr);
    ASSERT_NE(description.get_zano_import_rule("2.0"), nullptr);
    EXPECT_EQ(description.get_zano_import_rule("2.0")->get_block_type_list(), (std::vector<std::string>{"a", "b"}));
    EXPECT_NE(description.get_zan_import_rule("1.0"), nullptr);

    // The stale entry shows that the set is replaced, not added to. Version 1.0 is still listed
    // even though get_zano_import_rule returns null for it, so a listed version does not guarantee
    // a rule.
    std::unordered_set<std::string> texts{"stale"};
    description.get_zano_import_versions(texts);
    EXPECT_EQ(texts, (std::unordered_set<std::string>{"1.0", "2.0"}));
    description.get_zan_import_versions(texts);
    EXPECT_EQ(texts, (std::unordered_set<std::string>{"1.0"}));
    description.get_zano_import_block_types("2.0", texts);
    EXPECT_EQ(texts, (std::unordered_set<std::string>{"a", "b"}));
    // Version 2.0 has rules for zano only, so the zan query empties the set instead of leaving the
    // block types of the previous call in it.
    description.get_zan_import_block_types("2.0", texts);
    EXPECT_TRUE(texts.empty());
}

TEST_F(FieldTypes, ArchitectureWritesTheFieldTypeKeys)
{
    FIELD_TYPE_DESCRIPTION& frequency = m_world.add_field(FIELD_TYPE_ID("clk", "freq"), FIELD_DATA_TYPE::DOUBLE,
                                                          "Freq \"max\"", FIELD_PURPOSE_INPUT_OUTPUT);
    // A path alone is enough to make the field a dropdown, which is why is_dropdown is expected to
    // be true without any allowed value.
    frequency.add_allowed_values_mdev_path(devices_path());
    // The field was added through m_world but is found here through the architecture of the
    // world's family, so serialization needs only the field's identifier.
    ZAN_ARCHITECTURE* architecture = ZAN_ARCHITECTURE::get_architecture(FIELD_TYPE_WORLD::s_family);

    std::ostringstream stream;
    {
        // The inner scope destroys the writer before the stream is read, so the text compared
        // below is complete.
        JSON_WRITER writer(stream);
        writer.begin_object(JSON_WRITER::STYLE_COMPACT);
        architecture->serialize_field_type(FIELD_TYPE_ID("clk", "freq"), writer);
        writer.end_scope();
    }
    EXPECT_EQ(stream.str(), "{\"display_name\" : \"Freq \\\"max\\\"\", \"is_dropdown\" : true, \"purpose\" : "
                            "\"input_output\", \"user_tip\" : \"\", \"data_type\" : \"double\"}");

    JSON_WRITER writer(stream);
    writer.begin_object(JSON_WRITER::STYLE_COMPACT);
    expect_failure([&] { architecture->serialize_field_type(FIELD_TYPE_ID("clk", "none"), writer); },
                   "Field type description for field type \"clk:none\" not found.");
    // The failed call leaves the object open, so the test gives it a member and closes it itself
    // before the writer is destroyed.
    writer.write_key("k");
    writer.write_bool(false);
    writer.end_scope();
}

} // namespace
