/*
 * Feeds a model instance with scripted cells and checks the junction temperature the view derives
 * from them. Main_TjSource decides which of the other ranges is read: the entered value, or a
 * result from the report or the thermal table. The same source decides whether the editor for the
 * entered value is shown. Some tests ask for the text once, others bind widgets and then change
 * single cells, since the widgets have to follow each such answer without another call.
 */
#include "grv_junction_temperature.h"

#include "grv_named_range_column.h"
#include "grv_zan_instance.h"

#include "instance_world.h"

#include <QLabel>
#include <QLineEdit>
#include <QString>

#include <gtest/gtest.h>

#include <vector>

namespace
{
// The ranges a family's model may have: nullptr leaves a range out. The
// source is the model's word for where the temperature comes from.
struct RANGES
{
    // A null pointer and an empty text differ: nullptr creates no range at all, while "" creates
    // the range with an empty cell, as after a failed solve.
    const char* source;
    const char* entered;
    const char* report;
    std::vector<const char*> thermal_rows;
};

// Creates the ranges first and then fills them through scripted back-end answers, so the values
// arrive by the same route as the later changes in the tests.
void add_ranges(INSTANCE_WORLD& world, const RANGES& ranges)
{
    const auto add = [&world](const char* name, const char* value) {
        if (value == nullptr)
            return;
        world.add_column(name);
        world.answer({{"set_cell", name, 0u, 0u, value}});
    };
    add("Main_TjSource", ranges.source);
    add("Main_User_Tj", ranges.entered);
    add("Main_JunctionTemp", ranges.report);
    // An empty vector leaves the table out, as nullptr does for the single cells.
    if (ranges.thermal_rows.empty())
        return;
    // The column gets one row per value, so the number of values in a case also sets which row is
    // the middle one: row 1 of three, row 0 of one.
    world.add_column("ThermalJunctionTemp", static_cast<int>(ranges.thermal_rows.size()), "output");
    for (size_t row = 0; row < ranges.thermal_rows.size(); ++row)
        world.answer({{"set_cell", "ThermalJunctionTemp", static_cast<unsigned>(row), 0u, ranges.thermal_rows[row]}});
}
} // namespace

TEST(GrvJunctionTemperature, TextNamesTheTemperatureInUseAndWhereItComesFrom)
{
    // Numbers with decimals are shown with three of them, so "72.25" becomes "72.250", while "85"
    // stays whole. For "computed" the report's 57.522 wins over the table's 57.5. For "entered
    // maximum" the table's 100 is shown and not the entered 85. An empty source counts as entered,
    // but a missing source range gives an empty text.
    const struct
    {
        const char* name;
        RANGES ranges;
        const char* expected;
    } cases[] = {
        {"computed: the report's value first",
         {"computed", "85", "57.522", {"52.5", "57.5", "62.5"}},
         "57.522 °C (computed)"},
        {"computed without a report: the table's middle row",
         {"computed", "85", nullptr, {"43.808", "48.808", "53.808"}},
         "48.808 °C (computed)"},
        {"computed, one table row", {"computed", "85", nullptr, {"50"}}, "50 °C (computed)"},
        {"computed, the solve failed", {"computed", "85", "", {"", "", ""}}, "no result (computed)"},
        {"computed, no result range at all", {"computed", "85", nullptr, {}}, "no result (computed)"},
        {"the entered maximum, as the solve gives it",
         {"entered maximum", "85", nullptr, {"100", "100", "100"}},
         "100 °C (entered maximum)"},
        {"entered", {"entered", "85", "85", {"", "", ""}}, "85 °C (entered)"},
        {"entered, a decimal", {"entered", "72.25", nullptr, {}}, "72.250 °C (entered)"},
        {"no word of the model yet: the entered one", {"", "85", "57.522", {}}, "85 °C (entered)"},
        {"no source field", {nullptr, "85", "57.522", {}}, ""},
    };
    for (const auto& c : cases)
    {
        // A new world for each case, because a range left from the previous case would hide that
        // this one has none.
        INSTANCE_WORLD world;
        add_ranges(world, c.ranges);
        EXPECT_EQ(grv_junction_temperature::text(*world.instance), QString::fromUtf8(c.expected)) << c.name;
    }
}

TEST(GrvJunctionTemperature, TheEditFollowsTheModelAndOutlivesIt)
{
    INSTANCE_WORLD world;
    add_ranges(world, {"computed", "85", nullptr, {"43.8", "48.8", "53.8"}});
    QLineEdit edit;
    // One call both fills the edit and keeps it connected; the answers below reach it without
    // calling show_in() again.
    grv_junction_temperature::show_in(*world.instance, edit);
    EXPECT_TRUE(edit.isReadOnly());
    EXPECT_EQ(edit.text(), QString::fromUtf8("48.800 °C (computed)"));

    // Row 1 is the middle of the three rows, so its change must show: 51.2 becomes "51.200".
    world.answer({{"set_cell", "ThermalJunctionTemp", 1u, 0u, "51.2"}});
    EXPECT_EQ(edit.text(), QString::fromUtf8("51.200 °C (computed)"));
    // Only the source changes here, yet the text moves from the table's value to the entered 85
    // that was there from the start.
    world.answer({{"set_cell", "Main_TjSource", 0u, 0u, "entered"}});
    EXPECT_EQ(edit.text(), QString::fromUtf8("85 °C (entered)"));
    world.answer({{"set_cell", "Main_User_Tj", 0u, 0u, "70"}});
    EXPECT_EQ(edit.text(), QString::fromUtf8("70 °C (entered)"));

    // The edit lives longer than the instance it follows, so it must keep its last text and not
    // reach into the destroyed model.
    world.destroy_instance();
    EXPECT_EQ(edit.text(), QString::fromUtf8("70 °C (entered)"));
}

TEST(GrvJunctionTemperature, TheEnteredEditorShowsOnlyWhileTheEstimateUsesIt)
{
    INSTANCE_WORLD world;
    add_ranges(world, {"computed", "85", nullptr, {}});
    QLineEdit editor;
    // Allocated on its own, without a parent, so that the test can delete it while the editor is
    // still bound.
    auto* label = new QLabel;
    grv_junction_temperature::show_entered_when_used(*world.instance, editor, label);
    EXPECT_TRUE(editor.isHidden());
    EXPECT_TRUE(label->isHidden());

    world.answer({{"set_cell", "Main_TjSource", 0u, 0u, "entered"}});
    EXPECT_FALSE(editor.isHidden());
    EXPECT_FALSE(label->isHidden());
    // The label may go first; the editor still follows the source.
    delete label;
    // "entered maximum" is not "entered": the temperature then comes from the solve, so the editor
    // hides again.
    world.answer({{"set_cell", "Main_TjSource", 0u, 0u, "entered maximum"}});
    EXPECT_TRUE(editor.isHidden());

    // Without a source field the entered temperature is the one in use.
    INSTANCE_WORLD modeless;
    add_ranges(modeless, {nullptr, "85", nullptr, {}});
    QLineEdit shown;
    // The label is optional, and nullptr stands for none.
    grv_junction_temperature::show_entered_when_used(*modeless.instance, shown, nullptr);
    EXPECT_FALSE(shown.isHidden());
}

// The texts of the choices are the data's own: the view reads none of them,
// so a choice named otherwise changes nothing it shows.
TEST(GrvJunctionTemperature, TheChoicesTextsDecideNothing)
{
    INSTANCE_WORLD world;
    add_ranges(world, {"entered", "85", nullptr, {"43.8", "48.8", "53.8"}});
    world.add_column("Main_TjMode");
    world.add_column("ThermalCalcMode");
    // Both choices speak for a computed temperature while Main_TjSource says "entered", so a view
    // that read them would give the table's 48.800.
    world.answer({{"set_cell", "Main_TjMode", 0u, 0u, "Computed"}, {"set_cell", "ThermalCalcMode", 0u, 0u, "Find TJ"}});
    EXPECT_EQ(grv_junction_temperature::text(*world.instance), QString::fromUtf8("85 °C (entered)"));
    EXPECT_TRUE(grv_junction_temperature::uses_entered(*world.instance));
}
