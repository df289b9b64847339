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
// The ranges a family's model may have: nullptr leaves a range out.
struct RANGES
{
    const char* mode;
    const char* entered;
    const char* report;
    std::vector<const char*> thermal_rows;
};

void add_ranges(INSTANCE_WORLD& world, const RANGES& ranges)
{
    const auto add = [&world](const char* name, const char* value) {
        if (value == nullptr)
            return;
        world.add_column(name);
        world.answer({{"set_cell", name, 0u, 0u, value}});
    };
    add("Main_TjMode", ranges.mode);
    add("Main_User_Tj", ranges.entered);
    add("Main_JunctionTemp", ranges.report);
    if (ranges.thermal_rows.empty())
        return;
    world.add_column("ThermalJunctionTemp", static_cast<int>(ranges.thermal_rows.size()), "output");
    for (size_t row = 0; row < ranges.thermal_rows.size(); ++row)
        world.answer({{"set_cell", "ThermalJunctionTemp", static_cast<unsigned>(row), 0u, ranges.thermal_rows[row]}});
}
} // namespace

TEST(GrvJunctionTemperature, TextNamesTheTemperatureInUseAndWhereItComesFrom)
{
    const struct
    {
        const char* name;
        RANGES ranges;
        const char* expected;
    } cases[] = {
        {"computed: the report's value first",
         {"Computed", "85", "57.522", {"52.5", "57.5", "62.5"}},
         "57.522 °C (computed)"},
        {"computed without a report: the table's middle row",
         {"Computed", "85", nullptr, {"43.808", "48.808", "53.808"}},
         "48.808 °C (computed)"},
        {"computed, one table row", {"Computed", "85", nullptr, {"50"}}, "50 °C (computed)"},
        {"computed, the solve failed", {"Computed", "85", "", {"", "", ""}}, "no result (computed)"},
        {"computed, no result range at all", {"Computed", "85", nullptr, {}}, "no result (computed)"},
        {"entered", {"User entered", "85", "85", {"", "", ""}}, "85 °C (entered)"},
        {"entered, a decimal", {"User entered", "72.25", nullptr, {}}, "72.250 °C (entered)"},
        {"no mode field", {nullptr, "85", "57.522", {}}, ""},
    };
    for (const auto& c : cases)
    {
        INSTANCE_WORLD world;
        add_ranges(world, c.ranges);
        EXPECT_EQ(grv_junction_temperature::text(*world.instance), QString::fromUtf8(c.expected)) << c.name;
    }
}

TEST(GrvJunctionTemperature, TheEditFollowsTheModelAndOutlivesIt)
{
    INSTANCE_WORLD world;
    add_ranges(world, {"Computed", "85", nullptr, {"43.8", "48.8", "53.8"}});
    QLineEdit edit;
    grv_junction_temperature::show_in(*world.instance, edit);
    EXPECT_TRUE(edit.isReadOnly());
    EXPECT_EQ(edit.text(), QString::fromUtf8("48.800 °C (computed)"));

    world.answer({{"set_cell", "ThermalJunctionTemp", 1u, 0u, "51.2"}});
    EXPECT_EQ(edit.text(), QString::fromUtf8("51.200 °C (computed)"));
    world.answer({{"set_cell", "Main_TjMode", 0u, 0u, "User entered"}});
    EXPECT_EQ(edit.text(), QString::fromUtf8("85 °C (entered)"));
    world.answer({{"set_cell", "Main_User_Tj", 0u, 0u, "70"}});
    EXPECT_EQ(edit.text(), QString::fromUtf8("70 °C (entered)"));

    world.destroy_instance();
    EXPECT_EQ(edit.text(), QString::fromUtf8("70 °C (entered)"));
}

TEST(GrvJunctionTemperature, TheEnteredEditorShowsOnlyWhileTheEstimateUsesIt)
{
    INSTANCE_WORLD world;
    add_ranges(world, {"Computed", "85", nullptr, {}});
    QLineEdit editor;
    auto* label = new QLabel;
    grv_junction_temperature::show_entered_when_used(*world.instance, editor, label);
    EXPECT_TRUE(editor.isHidden());
    EXPECT_TRUE(label->isHidden());

    world.answer({{"set_cell", "Main_TjMode", 0u, 0u, "User entered"}});
    EXPECT_FALSE(editor.isHidden());
    EXPECT_FALSE(label->isHidden());
    // The label may go first; the editor still follows the mode.
    delete label;
    world.answer({{"set_cell", "Main_TjMode", 0u, 0u, "computed"}});
    EXPECT_TRUE(editor.isHidden());

    // Without a mode field the entered temperature is the one in use.
    INSTANCE_WORLD modeless;
    add_ranges(modeless, {nullptr, "85", nullptr, {}});
    QLineEdit shown;
    grv_junction_temperature::show_entered_when_used(*modeless.instance, shown, nullptr);
    EXPECT_FALSE(shown.isHidden());
}
