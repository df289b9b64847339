// Voltage identification on the bundled sample Talvex 10 design, opened
// through the controller on the bundled part with a VID core rail: the
// savings the VID calculator finds, the Report's totals before and after
// them, the core rail's currents after VID, and VID switched off again.

#include "controller.h"
#include "kazrin/pe_manager_kz.h"
#include "model.h"
#include "range.h"
#include "worksheet.h"
#include "zan_architecture.h"

#include "controller_test_access.h"
#include "current_dir.h"
#include "scoped_env.h"
#include "talvex10_design_test.h"
#include "talvex10_vid_sample.h"
#include "temp_dir.h"

#include "hrx_utn/utn_micro_tnodes.h"
#include "pwx_pe/pe_vid_calculator.h"

#include <QStringList>
#include <QVariant>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace
{
const std::string s_data_dir = std::string(WTR_TEST_SOURCE_DIR) + "/../data";

class BundledTalvex10Vid : public TALVEX10_DESIGN_TEST
{
protected:
    BundledTalvex10Vid() { open(m_work.write("vid_sample.wtr", talvex10_vid_sample_design(s_data_dir, true))); }
};

struct CURRENTS
{
    double leakage = -1.0;
    double standby = -1.0;
    double dynamic = -1.0;
    double total = -1.0;
};

TEST_F(BundledTalvex10Vid, TheVidPartSavesPowerAndTheReportShowsItsTotals)
{
    ASSERT_EQ(text("Main", "Main_VIDEnabled"), "On");
    ASSERT_TRUE(manager().is_thermal_solution_valid(THERMAL_LEVEL::NOM));
    EXPECT_EQ(manager().get_vid_rails(), std::vector<UTN_MICRO_TNODES_ENUM>{3036});
    const PE_VID_CALCULATOR& calculator = manager().get_vid_calculator();
    ASSERT_TRUE(calculator.has_result());
    EXPECT_EQ(calculator.get_max_calculated_vid_voltage_in_mv(), 880);

    const double savings = manager().get_vid_power_savings();
    EXPECT_GT(savings, 0.0);
    const double before = number("Report", "Main_TotalPower_Before_VID");
    const double after = number("Report", "Main_TotalPowerAfterVID");
    EXPECT_GT(after, 0.0);
    // The Report shows the savings as a negative contribution.
    EXPECT_NEAR(number("Report", "Main_VIDPowerSavings"), -savings, 1e-3);
    EXPECT_NEAR(before - after, savings, PE_MANAGER_KZ::s_vid_power_tolerance_w);
    EXPECT_GT(before, after);
    // The model says so to the window, which titles the figures by it.
    EXPECT_EQ(text("Hidden", "Main_VIDSavingsTaken"), "taken");
}

TEST_F(BundledTalvex10Vid, TheCoreRailsCurrentsAfterVidAreThoseAtTheCalculatedVoltage)
{
    const PE_MANAGER_KZ::PER_RAIL_CURRENTS& after_vid = manager().get_per_rail_current_table_after_vid();
    // Each group's currents on the supplies that the core rail feeds at
    // 900 mV, by configuration type: the VID rail itself runs at 880 mV and
    // is filed there, the rails below it (VCCL_HPS) at their own voltage.
    std::map<std::string, std::map<std::string, DOUBLE_TRIPLE>> expected;
    for (const auto& [config_type, groups_by_id] : manager().get_power_elements())
        for (const auto& [id, groups] : groups_by_id)
            for (const auto& group : groups)
                for (const auto& [rail, voltage_mv] : group.pe->get_power_supplies())
                {
                    const std::string name = utn_get_debug_string(rail);
                    if (voltage_mv != 900 || manager().get_external_rail_name(name, voltage_mv) != "vccl")
                        continue;
                    const bool vid = rail == 3036;
                    const int at_mv = vid ? 880 : voltage_mv;
                    DOUBLE_TRIPLE currents;
                    manager().calculate_rail_current(group, group.instances, rail, name, at_mv, currents, vid, vid);
                    expected[std::to_string(at_mv)][config_type] += currents;
                }
    ASSERT_EQ(expected.count("880"), 1u);
    for (const char* voltage : {"880", "900"})
    {
        const auto entry = after_vid.find(EXTERNAL_RAIL_KEY{voltage, "vccl", UTN_MICRO_TNODES_INVALID});
        if (expected.count(voltage) == 0)
        {
            EXPECT_EQ(entry, after_vid.end()) << voltage;
            continue;
        }
        ASSERT_NE(entry, after_vid.end()) << voltage;
        ASSERT_EQ(entry->second.size(), expected[voltage].size()) << voltage;
        for (const auto& [config_type, currents] : expected[voltage])
        {
            const DOUBLE_TRIPLE& filed = entry->second.at(config_type);
            EXPECT_NEAR(filed.x, currents.x, 1e-9 + 1e-9 * currents.x) << voltage << " " << config_type;
            EXPECT_NEAR(filed.y, currents.y, 1e-9 + 1e-9 * currents.y) << voltage << " " << config_type;
            EXPECT_NEAR(filed.z, currents.z, 1e-9 + 1e-9 * currents.z) << voltage << " " << config_type;
        }
    }
    // Before the savings the core rail is filed at its own voltage.
    EXPECT_EQ(manager().get_per_rail_current_table().count(EXTERNAL_RAIL_KEY{"880", "vccl", UTN_MICRO_TNODES_INVALID}),
              0u);

    // A rail without VID has the same currents in both tables.
    CURRENTS plain;
    CURRENTS scaled;
    manager().get_per_rail_currents({}, "vccpt", 1800, &plain.leakage, &plain.standby, &plain.dynamic, &plain.total);
    manager().get_per_rail_currents_after_vid({}, "vccpt", 1800, &scaled.leakage, &scaled.standby, &scaled.dynamic,
                                              &scaled.total);
    EXPECT_GT(plain.total, 0.0);
    EXPECT_EQ(plain.total, scaled.total);
    EXPECT_EQ(plain.dynamic, scaled.dynamic);
}

TEST_F(BundledTalvex10Vid, SwitchedOffTheSavingsReturnToNothing)
{
    ASSERT_GT(manager().get_vid_power_savings(), 0.0);
    edit("Main_VIDEnabled", "Off");
    EXPECT_EQ(manager().get_vid_power_savings(), 0.0);
    EXPECT_TRUE(manager().get_vid_rails().empty());
    EXPECT_EQ(number("Report", "Main_VIDPowerSavings"), 0.0);
    EXPECT_NEAR(number("Report", "Main_TotalPower_Before_VID"), number("Report", "Main_TotalPowerAfterVID"), 1e-9);
    EXPECT_EQ(text("Hidden", "Main_VIDSavingsTaken"), "none");

    edit("Main_VIDEnabled", "On");
    EXPECT_GT(manager().get_vid_power_savings(), 0.0);
    EXPECT_EQ(text("Hidden", "Main_VIDSavingsTaken"), "taken");
}

} // namespace
