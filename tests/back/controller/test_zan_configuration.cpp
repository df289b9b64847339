/*
 * Checks a store of typed field values keyed by field id, and the description that records a
 * type's fields, required configurations and GUI group. The fixture tests start from three filled
 * fields, while the index and description tests build their own objects. Refused calls are matched
 * against exact message texts, and several tests then read the object again to show that the
 * refusal left it as it was.
 */
#include "zan_configuration.h"
#include "zan_configuration_description.h"

#include "field_data_type.h"
#include "field_value.h"

#include "make_field_value.h"
#include "zan_failure.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
const FIELD_TYPE_ID s_name("row", "name");
const FIELD_TYPE_ID s_mode("row", "mode");
const FIELD_TYPE_ID s_count("row", "count");
// The fixture never adds this id, so it stands for an absent field there; the index test adds it
// late, as a field its index does not yet know.
const FIELD_TYPE_ID s_missing("row", "missing");

class ZanConfiguration : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_configuration.add_field(s_name, make_value(FIELD_DATA_TYPE::STRING, "pll_a"));
        m_configuration.add_field(s_mode, make_value(FIELD_DATA_TYPE::STRING, "fast"));
        m_configuration.add_field(s_count, make_value(FIELD_DATA_TYPE::INT, "3"));
    }

    ZAN_CONFIGURATION m_configuration;
};

TEST_F(ZanConfiguration, FieldsAreAddedOnceAndLookedUpById)
{
    EXPECT_TRUE(m_configuration.field_exists(s_count));
    EXPECT_FALSE(m_configuration.field_exists(s_missing));
    EXPECT_EQ(m_configuration.get_field_value(s_count)->get_value_int(), 3);
    // A second add is refused, not treated as an overwrite: 4 is offered and the next read still
    // gives 3.
    expect_failure([&] { m_configuration.add_field(s_count, make_value(FIELD_DATA_TYPE::INT, "4")); },
                   "(m_fields.find(id) == m_fields.end())");
    EXPECT_EQ(m_configuration.get_field_value(s_count)->get_value_int(), 3);

    // An id is printed as its two parts joined by a colon. The setters report the same failure as
    // the read, so setting never creates a field.
    const std::string missing = "Field \"row:missing\" does not exist in specified configuration";
    expect_failure([&] { m_configuration.get_field_value(s_missing); }, missing);
    expect_failure([&] { m_configuration.set_field_text(s_missing, "1"); }, missing);
    expect_failure([&] { m_configuration.set_user_string(s_missing, "x"); }, missing);
}

TEST_F(ZanConfiguration, FieldTextsInListOrder)
{
    EXPECT_TRUE(m_configuration.get_field_texts({}, "clock 0", "hint").empty());
    // The result follows the request, not the order of adding, and a repeated id yields its text
    // again.
    EXPECT_EQ(m_configuration.get_field_texts({s_mode, s_name, s_mode}, "clock 0", "hint"),
              (std::vector<std::string>{"fast", "pll_a", "fast"}));

    // One absent id fails the whole call, even after a present one. The second argument names the
    // configuration in the message and the third is appended as a hint.
    expect_failure(
        [&] {
            m_configuration.get_field_texts({s_name, s_missing}, "clock 0", "Check the rows.");
        },
        "Field \"row:missing\" does not exist in configuration clock 0. Check the rows.");
    // With an empty hint the space after the full stop stays, so the expected text ends in a
    // blank.
    expect_failure([&] { m_configuration.get_field_texts({s_missing}, "clock 0", ""); },
                   "Field \"row:missing\" does not exist in configuration clock 0. ");
    // An INT field is present but refused; its 3 is not turned into text.
    expect_failure([&] { m_configuration.get_field_texts({s_count}, "clock 0", ""); },
                   "Cannot return string from a type that is not FIELD_VALUE_STRING!");
}

TEST_F(ZanConfiguration, UserStringIsReplacedOutrightAndDroppedByANewText)
{
    m_configuration.set_user_string(s_count, "three");
    m_configuration.set_user_string(s_count, "Three");
    // This reference is read again after later changes, so set_field_text and set_user_string must
    // alter the held value in place, not put a new object in the field.
    const FIELD_VALUE& count = *m_configuration.get_field_value(s_count);
    EXPECT_EQ(count.get_value_int(), 3);
    EXPECT_EQ(count.get_user_string(), "Three");

    EXPECT_TRUE(m_configuration.set_field_text(s_count, "7"));
    EXPECT_EQ(count.get_value_int(), 7);
    EXPECT_EQ(count.get_user_string(), "");

    // A text that does not parse is refused and keeps the user string; the
    // empty text removes it.
    m_configuration.set_user_string(s_count, "seven");
    EXPECT_THROW(m_configuration.set_field_text(s_count, "seven"), ZAN_EXCEPTION);
    EXPECT_EQ(count.get_user_string(), "seven");
    m_configuration.set_user_string(s_count, "");
    EXPECT_EQ(count.get_user_string(), "");
}

// The configurations of a type share the index of their fields: a field that
// one of them adds and the index does not know goes to a copy of its own,
// which the others never see; a walk over the fields lists those held, in
// the order of their places.
TEST(ZanConfigurationIndex, ConfigurationsShareTheIndexOfTheirFields)
{
    // Renders the walk as name=value entries, so one comparison covers which fields are held,
    // their values and their order.
    const auto names = [](const ZAN_CONFIGURATION& configuration) {
        std::vector<std::string> listed;
        for (const auto& [id, value] : configuration.get_fields())
            listed.push_back(id.name + "=" + value->value_to_string());
        return listed;
    };
    ZAN_CONFIGURATION first;
    first.add_field(s_name, make_value(FIELD_DATA_TYPE::STRING, "pll_a"));
    first.add_field(s_count, make_value(FIELD_DATA_TYPE::INT, "1"));

    // Sharing an index passes on places, not values: second starts without fields, although its
    // index already knows name and count.
    ZAN_CONFIGURATION second(first.get_field_index());
    second.add_field(s_count, make_value(FIELD_DATA_TYPE::INT, "2"));
    EXPECT_EQ(second.get_field_index(), first.get_field_index());
    EXPECT_FALSE(second.field_exists(s_name));
    expect_failure([&] { second.get_field_value(s_name); },
                   "Field \"row:name\" does not exist in specified configuration");
    // Duplicates are judged per configuration: count was accepted above although first holds it,
    // and is refused only now that second has its own.
    expect_failure([&] { second.add_field(s_count, make_value(FIELD_DATA_TYPE::INT, "3")); },
                   "(m_fields.find(id) == m_fields.end())");

    second.add_field(s_mode, make_value(FIELD_DATA_TYPE::STRING, "fast"));
    EXPECT_NE(second.get_field_index(), first.get_field_index());
    EXPECT_FALSE(first.field_exists(s_mode));
    EXPECT_EQ(first.get_field_index()->find(s_mode), ZAN_FIELD_INDEX::npos);
    EXPECT_EQ(names(first), (std::vector<std::string>{"name=pll_a", "count=1"}));
    // The copied index knows name, count and mode, in that order; second holds no name, so the
    // walk skips it and the size is 2, not 3.
    EXPECT_EQ(names(second), (std::vector<std::string>{"count=2", "mode=fast"}));
    EXPECT_EQ(second.get_fields().size(), 2u);

    // A configuration alone on its index adds to it in place.
    const ZAN_FIELD_INDEX* own = second.get_field_index().get();
    // The address was kept as a raw pointer, so the test does not itself become another holder of
    // the index.
    second.add_field(s_missing, make_value(FIELD_DATA_TYPE::INT, "4"));
    EXPECT_EQ(second.get_field_index().get(), own);
    EXPECT_EQ(second.get_field_value(s_missing)->get_value_int(), 4);
}

TEST(ZanConfigurationDescription, MasterGroupIsSetOnce)
{
    ZAN_CONFIGURATION_DESCRIPTION description;
    // Empty names leave the group unset, so a later one is still accepted.
    description.set_master_gui_group("", "");
    description.set_master_gui_group("Clocks", "clock_group");
    EXPECT_EQ(description.get_master_gui_group().page_name, "Clocks");
    EXPECT_EQ(description.get_master_gui_group().group_name, "clock_group");
    expect_failure([&] { description.set_master_gui_group("Other", "other_group"); },
                   "((m_master_gui_group.group_name == \"\") && (m_master_gui_group.page_name == \"\"))");
    EXPECT_EQ(description.get_master_gui_group().page_name, "Clocks");

    ZAN_CONFIGURATION_DESCRIPTION page_only;
    // A page name alone already counts as set, because the condition needs both names empty; even
    // repeating the same page is then refused.
    page_only.set_master_gui_group("Clocks", "");
    EXPECT_THROW(page_only.set_master_gui_group("Clocks", "clock_group"), ZAN_EXCEPTION);
}

TEST(ZanConfigurationDescription, FieldsAreASetAndRequiredConfigurationsAList)
{
    ZAN_CONFIGURATION_DESCRIPTION description;
    description.add_field(s_name);
    description.add_field(s_name);
    description.add_field(s_mode);
    EXPECT_EQ(description.get_fields().size(), 2u);
    EXPECT_TRUE(description.has_field(s_mode));
    // Ids are compared with regard to case.
    EXPECT_FALSE(description.has_field(FIELD_TYPE_ID("row", "Mode")));

    // Unlike fields, a required configuration named twice is kept twice.
    description.add_required_configuration("clock");
    description.add_required_configuration("clock");
    EXPECT_EQ(description.get_required_configurations(), (std::vector<std::string>{"clock", "clock"}));
}

} // namespace
