/*
 * Exercises the description of a GUI group on its own, without a model or controller. Fields are
 * added to a group while subgroups are opened and closed like a stack, which yields both a flat
 * field list and a tree, and the tests compare the two. Several tests also provoke a failure and
 * then read the group again, because a refused call must leave its earlier state intact.
 */
#include "gui_group_description.h"

#include "zan_failure.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
typedef GUI_GROUP_DESCRIPTION::SUBGROUP SUBGROUP;

// Fills in neutral properties for tests that care only about position or range name: the field
// affects the configuration, has width 1, is no backend field and has an empty user name.
void add_plain_field(GUI_GROUP_DESCRIPTION& group, const FIELD_TYPE_ID& field, const std::string& range_name)
{
    group.add_field(field, range_name, true, 1, false, false, "");
}

// An entry is either a field or a nested subgroup. std::get_if returns null for a subgroup, so
// those are skipped and not descended into: entries a, Outer, d give a, d.
std::vector<FIELD_TYPE_ID> field_entries(const SUBGROUP& subgroup)
{
    std::vector<FIELD_TYPE_ID> fields;
    for (const SUBGROUP::ENTRY& entry : subgroup.get_entries())
    {
        if (const FIELD_TYPE_ID* field = std::get_if<FIELD_TYPE_ID>(&entry))
            fields.push_back(*field);
    }
    return fields;
}
} // namespace

TEST(GuiGroupDescription, ExpandTypeIsReadInAnyLetterCase)
{
    struct CASE
    {
        const char* text;
        GUI_GROUP_EXPAND_TYPE expected;
    };
    const CASE cases[] = {
        {"row", GUI_GROUP_EXPAND_TYPE_ROW},
        {"ROW", GUI_GROUP_EXPAND_TYPE_ROW},
        {"Row", GUI_GROUP_EXPAND_TYPE_ROW},
        {"Supply", GUI_GROUP_EXPAND_TYPE_SUPPLY},
        {"row_RELATED", GUI_GROUP_EXPAND_TYPE_ROW_RELATED},
        {"ROW_GLOBAL", GUI_GROUP_EXPAND_TYPE_ROW_GLOBAL},
    };
    for (const CASE& test_case : cases)
    {
        // A fresh group for each case makes sure that the type read back was set by this text and
        // not by the previous one.
        GUI_GROUP_DESCRIPTION group;
        EXPECT_TRUE(group.is_not_expandable());
        group.set_expand_type(test_case.text);
        EXPECT_EQ(group.get_expand_type(), test_case.expected) << test_case.text;
    }

    GUI_GROUP_DESCRIPTION group;
    group.set_expand_type("supply");
    // The whole word must match, so "Rows" is refused although it begins with "row". The message
    // repeats the text exactly as given, even when it is empty.
    expect_failure([&] { group.set_expand_type("Rows"); }, "Unsupported GUI group expand type: Rows!");
    expect_failure([&] { group.set_expand_type(""); }, "Unsupported GUI group expand type: !");
    // Both refused texts left the earlier supply type in place.
    EXPECT_TRUE(group.is_supply_expandable());
}

TEST(GuiGroupDescription, DefaultRowsCountSuppliesOfSupplyGroups)
{
    GUI_GROUP_DESCRIPTION group;
    EXPECT_EQ(group.get_default_rows(), 0u);

    GUI_GROUP_DESCRIPTION rows;
    rows.set_expand_type("row");
    rows.set_default_rows(5);
    EXPECT_EQ(rows.get_default_rows(), 5u);

    GUI_GROUP_DESCRIPTION supplies;
    supplies.set_expand_type("supply");
    // The 7 is set on purpose to differ from the number of supplies: a supply group reports its
    // three supplies and disregards the stored value.
    supplies.set_default_rows(7);
    supplies.add_supply({"vcc", 900, "VCC", ""});
    supplies.add_supply({"vccio", 1800, "VCCIO", "1.8"});
    supplies.add_supply({"vccaux", 2500, "VCCAUX", "2.5"});
    EXPECT_EQ(supplies.get_default_rows(), 3u);
    // An assertion that ends the test is used because the next lines index into the supplies and
    // must not run past them.
    ASSERT_EQ(supplies.supplies_end() - supplies.supplies_begin(), 3);
    EXPECT_EQ(supplies.supplies_begin()[1].name, "vccio");
    EXPECT_EQ(supplies.supplies_begin()[1].voltage_text, "1.8");
}

// Adding and both ends of the iteration share one precondition, so callers have to check the
// expand type before they loop over supplies.
TEST(GuiGroupDescription, SuppliesNeedASupplyGroup)
{
    GUI_GROUP_DESCRIPTION group;
    group.set_expand_type("row");
    expect_failure([&] { group.add_supply({"vcc", 900, "VCC", ""}); }, "is_supply_expandable()");
    expect_failure([&] { group.supplies_begin(); }, "is_supply_expandable()");
    expect_failure([&] { group.supplies_end(); }, "is_supply_expandable()");
}

TEST(GuiGroupDescription, FieldsGoIntoTheCurrentSubgroup)
{
    GUI_GROUP_DESCRIPTION group;
    const FIELD_TYPE_ID a("cat", "a"), b("cat", "b"), c("cat", "c"), d("cat", "d");
    add_plain_field(group, a, "ra");
    group.begin_subgroup("Outer");
    group.set_subgroup_user_tip("outer tip");
    add_plain_field(group, b, "rb");
    group.begin_subgroup("Inner");
    add_plain_field(group, c, "rc");
    // The root is handed out only when no subgroup is open. Here the stack holds the root, Outer
    // and Inner, so its size is 3 and not 1.
    expect_failure([&] { group.get_root_subgroup(); }, "m_subgroup_stack.size() == 1");
    group.end_subgroup();
    group.end_subgroup();
    // With both subgroups closed, d goes to the root again, behind Outer.
    add_plain_field(group, d, "rd");

    // The flat list keeps the order of adding and ignores the nesting.
    EXPECT_EQ(group.get_fields(), (std::vector<FIELD_TYPE_ID>{a, b, c, d}));
    const std::shared_ptr<SUBGROUP> root = group.get_root_subgroup();
    EXPECT_EQ(root->get_display_name(), "");
    EXPECT_EQ(root->get_user_tip(), "");
    // The entries are a, Outer and d in this order, so a subgroup keeps its place among the
    // fields. The size is asserted before index 1 is used.
    ASSERT_EQ(root->get_entries().size(), 3u);
    EXPECT_EQ(field_entries(*root), (std::vector<FIELD_TYPE_ID>{a, d}));

    // std::get throws if entry 1 holds a field, which would also fail the test.
    const std::shared_ptr<SUBGROUP> outer = std::get<std::shared_ptr<SUBGROUP>>(root->get_entries()[1]);
    EXPECT_EQ(outer->get_display_name(), "Outer");
    EXPECT_EQ(outer->get_user_tip(), "outer tip");
    EXPECT_EQ(field_entries(*outer), (std::vector<FIELD_TYPE_ID>{b}));
    ASSERT_EQ(outer->get_entries().size(), 2u);
    const std::shared_ptr<SUBGROUP> inner = std::get<std::shared_ptr<SUBGROUP>>(outer->get_entries()[1]);
    EXPECT_EQ(field_entries(*inner), (std::vector<FIELD_TYPE_ID>{c}));
    // The tip was set while Outer was the current subgroup, and Inner does not inherit it.
    EXPECT_EQ(inner->get_user_tip(), "");

    // The root cannot be closed; the group keeps working.
    expect_failure([&] { group.end_subgroup(); }, "m_subgroup_stack.size() > 1");
    EXPECT_EQ(group.get_root_subgroup(), root);
}

TEST(GuiGroupDescription, FieldPropertiesAreKeptPerField)
{
    GUI_GROUP_DESCRIPTION group;
    const FIELD_TYPE_ID field("clock", "freq");
    group.add_field(field, "clk_freq", false, 3, true, true, "Frequency");

    // The second argument does not select a property: the whole record comes back. It only
    // completes the failure text, as the last check of this test shows.
    const FIELD_PROPERTIES& properties = group.get_field_properties(field, "width");
    EXPECT_EQ(properties.range_name, "clk_freq");
    EXPECT_FALSE(properties.affects_configuration);
    EXPECT_EQ(properties.width, 3);
    EXPECT_TRUE(properties.backend);
    EXPECT_TRUE(properties.backend_export);
    EXPECT_EQ(group.get_range_name(field), "clk_freq");
    EXPECT_TRUE(group.is_backend_field(field));
    EXPECT_EQ(group.get_user_name(field), "Frequency");

    // A second record for the field is refused; the first one stays.
    expect_failure([&] { group.add_field(field, "other", true, 1, false, false, ""); },
                   "Field type \"clock:freq\" already exists");
    // The refusal must happen before anything is stored, otherwise the field would show up twice
    // in the flat list or in the root's entries.
    EXPECT_EQ(group.get_range_name(field), "clk_freq");
    EXPECT_EQ(group.get_fields().size(), 1u);
    EXPECT_EQ(group.get_root_subgroup()->get_entries().size(), 1u);

    // Differs from the stored ID only in one capital letter, so these failures also show that
    // field IDs are case-sensitive.
    const FIELD_TYPE_ID unknown("clock", "Freq");
    expect_failure([&] { group.get_range_name(unknown); }, "Field type \"clock:Freq\" not found getting range name.");
    expect_failure([&] { group.is_backend_field(unknown); }, "Field type \"clock:Freq\" not found getting backend flag.");
    expect_failure([&] { group.get_user_name(unknown); }, "Field type \"clock:Freq\" not found getting user name.");
    expect_failure([&] { group.get_field_properties(unknown, "width"); },
                   "Field type \"clock:Freq\" not found getting width.");
}

TEST(GuiGroupDescription, FindFieldByRangeName)
{
    GUI_GROUP_DESCRIPTION group;
    add_plain_field(group, FIELD_TYPE_ID("c", "a"), "range_a");
    add_plain_field(group, FIELD_TYPE_ID("c", "b"), "range_b");

    // Starts with a recognisable value, so that a write to the output parameter can be told from
    // no write.
    FIELD_TYPE_ID found("untouched", "id");
    EXPECT_TRUE(group.find_field_by_range_name("range_b", found));
    EXPECT_EQ(found, FIELD_TYPE_ID("c", "b"));

    found = FIELD_TYPE_ID("untouched", "id");
    // Range names are compared with case, unlike expand types. On a miss the caller's ID stays as
    // it was, so the return value has to be checked before the ID is used.
    EXPECT_FALSE(group.find_field_by_range_name("RANGE_B", found));
    EXPECT_EQ(found, FIELD_TYPE_ID("untouched", "id"));
}

TEST(GuiGroupDescription, DependenciesAndRowCount)
{
    GUI_GROUP_DESCRIPTION group;
    group.add_field_dependencies({"pll", "clock"});
    // Dependencies accumulate over the calls as a set: "clock" is given twice and kept once, and
    // an empty list neither adds nor clears anything.
    group.add_field_dependencies({"clock", "io"});
    group.add_field_dependencies({});
    EXPECT_EQ(group.get_dependencies(), (std::unordered_set<std::string>{"pll", "clock", "io"}));

    EXPECT_EQ(group.get_row_count(), 0);
    group.set_row_count(12);
    EXPECT_EQ(group.get_row_count(), 12);
}
