// A Jaxmoor estimate end to end on every Talvex 10 part of the bundled device
// and engine data: a small design made through the element factory, the
// recalculation that builds the transceiver bandgaps and the leakage tree,
// and the thermal results it leaves.

#include "bundled_talvex10_parts.h"
#include "jx_estimate_test_manager.h"

#include "current_dir.h"
#include "scoped_env.h"
#include "temp_dir.h"

#include "moravel_device_data.h"
#include "moravel_device_data_node.h"
#include "power_dag_cache.h"

#include "pwx_pe_jx/pe_jx_leakage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
// Runs whole recalculations on real device data and checks that the results agree with each other
// and with simple physics. Each case follows one path: make a manager, select a part with its
// thermal settings, add a design if the case needs one, recalculate, then read powers,
// temperatures or element groups. Results are read only after recalculate(), because that call
// builds the bandgaps and the leakage tree. Expected values come from the device tree, from the
// bank treatment called directly, or from a relation such as ambient plus resistance times power.
const std::string s_data_dir = std::string(WTR_TEST_SOURCE_DIR) + "/../data";

// Shares the loaded device tree and the list of parts between the tests. The temporary directory
// is declared before the members that use it, since members are initialised in declaration order.
// The power cache is cleared on both sides of a test so that no entry carries over.
class PeManagerJxEstimateBundled : public ::testing::Test
{
protected:
    PeManagerJxEstimateBundled() : m_inside(m_work.path()), m_common_dir("WTR_COMMON_DIR", s_data_dir)
    {
        m_root = MORAVEL_DEVICE_DATA::load(ZAN_FAMILY::KAZRIN);
        power_dag_cache().clear();
        m_family = MORAVEL_DEVICE_DATA::find_node(m_root.get(), {"ROOT", "ZAN_DATA", "FAMILIES", "Talvex 10"},
                                                  MORAVEL_DEVICE_DATA::FIND_THROW);
        // Keeps only the parts that single_generation_parts() lets through; the last test relies
        // on this when it expects a single VCCEHT voltage.
        m_selections = single_generation_parts(m_family, bundled_talvex10_parts(m_family));
        // An empty list would let the looping tests pass without checking anything. A constructor
        // cannot use the ASSERT macros, as they return from the function, so this is an EXPECT.
        EXPECT_FALSE(m_selections.empty());
    }
    ~PeManagerJxEstimateBundled() override { power_dag_cache().clear(); }

    // The leakage of the design's tree after a recalculation.
    static double leakage_at(const SELECTION& s, const std::string& temperature)
    {
        // A new manager for each call keeps the hot and the cold run of a part independent of each
        // other.
        ESTIMATE_MANAGER manager;
        THERMAL t;
        t.input_temperature = temperature;
        manager.select_part(s.device, s.xcvr_grade, s.package, s.temp_grade, t);
        manager.add_design(true);
        manager.recalculate({});
        return manager.get_calculated_leakage_power();
    }

    // The cooling choices of the part's package, from the highest θja to
    // the lowest.
    std::vector<std::pair<double, std::string>> cooling_choices(const SELECTION& s) const
    {
        const std::vector<std::string> thermal = {"DEVICES",  s.device,  "XCVR_GRADES",   s.xcvr_grade,
                                                  "PACKAGES", s.package, "THERMAL_MODEL", "THERMAL_DATA"};
        // Reads one numeric leaf below the family node. FIND_THROW turns a missing entry into an
        // exception instead of a silent 0.
        const auto number = [&](std::vector<std::string> path) {
            return std::stod(MORAVEL_DEVICE_DATA::find_node(m_family, path, MORAVEL_DEVICE_DATA::FIND_THROW)
                                 ->get_value()
                                 ->value_to_string());
        };
        std::vector<std::string> types = thermal;
        types.push_back("THERMAL_RESISTANCE_TYPES");
        std::vector<std::string> jc = thermal;
        jc.push_back("JC_THERMAL_RESISTANCE");
        std::vector<std::pair<double, std::string>> choices;
        for (const std::string& cooling : child_values(m_family, types))
        {
            std::vector<std::string> cs = types;
            cs.insert(cs.end(), {cooling, "THETA_CS"});
            std::vector<std::string> sa = types;
            sa.insert(sa.end(), {cooling, "THETA_SA"});
            // θja is the series sum of junction to case, case to sink and sink to ambient: 0.1 +
            // 0.2 + 1.7 gives 2.0 °C/W.
            choices.emplace_back(number(jc) + number(cs) + number(sa), cooling);
        }
        // Sorting through reverse iterators puts the largest θja first. The cooling test depends
        // on this order when it compares each junction temperature with the previous one.
        std::sort(choices.rbegin(), choices.rend());
        return choices;
    }

    TEMP_DIR m_work;
    CURRENT_DIR m_inside;
    SCOPED_ENV m_common_dir;
    std::shared_ptr<const MORAVEL_DEVICE_DATA_NODE> m_root;
    // Points into the tree owned by m_root, so m_root must keep that tree for as long as this is
    // used.
    const MORAVEL_DEVICE_DATA_NODE* m_family = nullptr;
    std::vector<SELECTION> m_selections;
};

TEST_F(PeManagerJxEstimateBundled, EveryPartLeaksOneToFiveWattsAt85CAndLessAt25C)
{
    ASSERT_GE(m_selections.size(), 10U);
    // The steepest temperature coefficient of the bundled leakage laws.
    const double steepest_rise = std::exp(0.032 * (85.0 - 25.0));
    for (const SELECTION& s : m_selections)
    {
        SCOPED_TRACE(s.label());
        const double hot = leakage_at(s, "85");
        const double cold = leakage_at(s, "25");
        EXPECT_GE(hot, 1.0);
        EXPECT_LE(hot, 5.0);
        EXPECT_LT(cold, hot);
        // The factor is exp(1.92), about 6.82, so a part leaking 0.5 W at 25 °C may leak at most
        // about 3.41 W at 85 °C. The 1e-9 only absorbs rounding when a part sits exactly on the
        // steepest law.
        EXPECT_LE(hot, cold * steepest_rise * (1.0 + 1e-9));
    }
}

// Solves the junction temperature for every cooling choice of every part and checks the result
// against the powers it was solved with.
TEST_F(PeManagerJxEstimateBundled, BetterCoolingGivesACoolerJunctionAndTheTotalAddsUp)
{
    for (const SELECTION& s : m_selections)
    {
        SCOPED_TRACE(s.label());
        double previous_tj = 1e9; // the worst cooling comes first
        for (const auto& [theta_ja, cooling] : cooling_choices(s))
        {
            SCOPED_TRACE(cooling);
            ESTIMATE_MANAGER manager;
            THERMAL t;
            t.input_temperature = "25";
            // With the junction computed, the 25 entered above is the ambient temperature, not the
            // junction's.
            t.auto_compute_tj = "YES";
            t.cooling = cooling;
            manager.select_part(s.device, s.xcvr_grade, s.package, s.temp_grade, t);
            manager.add_design(true);
            manager.recalculate({});

            const double tj = manager.get_junction_temperature();
            EXPECT_GT(tj, 25.0);
            EXPECT_LT(tj, 100.0);
            EXPECT_TRUE(manager.thermal_solution_is_stable());
            EXPECT_FALSE(manager.junction_temperature_is_given());
            // The comparison is strict, so two cooling choices of one package with equal θja would
            // fail here.
            EXPECT_LT(tj, previous_tj);
            previous_tj = tj;

            // The total is the design's power and the tree's leakage at the
            // solved junction temperature.
            PE_JX_LEAKAGE* top = manager.top_level_leakage_pe();
            ASSERT_NE(top, nullptr);
            const double dynamic = manager.get_total_dynamic_power();
            EXPECT_GT(dynamic, 0.0);
            EXPECT_DOUBLE_EQ(manager.get_calculated_leakage_power(), top->get_total_leakage_power());
            EXPECT_DOUBLE_EQ(manager.get_total_power(), dynamic + top->get_total_leakage_power());
            // Leakage depends on the junction temperature and the junction temperature on the
            // total power, so the solution must satisfy both. With θja 2 and a total of 10 W, the
            // junction must be at 45 °C. The tolerance is an absolute 0.001 °C.
            EXPECT_NEAR(tj, 25.0 + theta_ja * manager.get_total_power(), 1e-3);

            // At the maximum junction temperature the part draws more; the
            // ambient that keeps it there lies between this one and the
            // maximum, and the cooling is within the runaway limit.
            EXPECT_GT(manager.get_total_power_at_junction_temperature(), manager.get_total_power());
            EXPECT_GT(manager.get_leakage_power_at_junction_temperature(), manager.get_calculated_leakage_power());
            EXPECT_GT(manager.get_max_ambient_temperature(), 25.0);
            EXPECT_LT(manager.get_max_ambient_temperature(), 100.0);
            // The runaway limit: exceeded when the cooling's resistance
            // reaches it (without a heat sink, at the maximum junction
            // temperature).
            const double limit = manager.get_thermal_limit_theta();
            EXPECT_GT(limit, 0.0);
            // Equality counts as exceeded: with a limit of 5, a θja of 5 is over it and 4.9 is
            // not.
            EXPECT_EQ(manager.thermal_limit_exceeded(), theta_ja >= limit);
            if (cooling == "HIGH_PROFILE")
            {
                EXPECT_FALSE(manager.thermal_limit_exceeded());
            }
        }
    }
}

TEST_F(PeManagerJxEstimateBundled, RecalculationRebuildsTheBandgapsFromTheBankTreatment)
{
    for (const SELECTION& s : m_selections)
    {
        SCOPED_TRACE(s.label());
        // Powered banks: one or two instances of each bandgap, as the
        // treatment says.
        ESTIMATE_MANAGER manager;
        manager.select_part(s.device, s.xcvr_grade, s.package, s.temp_grade, THERMAL());
        manager.add_design(true);
        PE_MANAGER_JX::BANK_SUPPLY_VOLTAGES voltages;
        std::vector<std::string> messages;
        bool two_bandgaps = false;
        bool banks_powered = false;
        // Called directly only to learn the expected flags; the recalculation below has to arrive
        // at the same number of bandgaps by itself.
        manager.apply_unused_hssi_bank_treatment(voltages, messages, two_bandgaps, banks_powered);
        ASSERT_TRUE(banks_powered);
        // The second round shows that a recalculation replaces the bandgap groups. If it appended
        // to them, there would be eight instead of four.
        for (int round = 0; round < 2; ++round)
        {
            manager.recalculate({});
            const PE_MANAGER_JX::PE_GROUPS& bandgaps = manager.groups_of(ESTIMATE_MANAGER::s_xcvr_type).at(0);
            ASSERT_EQ(bandgaps.size(), 4U);
            EXPECT_EQ(bandgaps[1].instances, two_bandgaps ? 2U : 1U);
            EXPECT_EQ(bandgaps[3].instances, two_bandgaps ? 2U : 1U);
            EXPECT_EQ(bandgaps[1].pe->get_type(), ESTIMATE_MANAGER::node("xcvr_bandgap_left"));
            EXPECT_EQ(bandgaps[3].pe->get_type(), ESTIMATE_MANAGER::node("xcvr_bandgap_right"));
        }

        // No bank and no PLL: no bandgaps; a PLL alone: one of each.
        ESTIMATE_MANAGER quiet;
        quiet.select_part(s.device, s.xcvr_grade, s.package, s.temp_grade, THERMAL());
        quiet.add_design(false);
        quiet.recalculate({});
        // Checked on the whole container, since at(0) would throw while there are no groups.
        EXPECT_TRUE(quiet.groups_of(ESTIMATE_MANAGER::s_xcvr_type).empty());
        EXPECT_NE(quiet.top_level_leakage_pe(), nullptr);
        // Added to the same manager, so the next recalculation must create bandgaps where the
        // previous one left none.
        quiet.add_pll();
        quiet.recalculate({});
        ASSERT_EQ(quiet.groups_of(ESTIMATE_MANAGER::s_xcvr_type).at(0).size(), 4U);
        EXPECT_EQ(quiet.groups_of(ESTIMATE_MANAGER::s_xcvr_type).at(0)[1].instances, 1U);
    }
}

// Walks the device data and checks that the engine can resolve each rail and net name. No design
// is added, so the rail leakage comes from the part alone.
TEST_F(PeManagerJxEstimateBundled, EveryRailAndPackageNetIsKnownToTheEngineWithLeakageData)
{
    for (const SELECTION& s : m_selections)
    {
        SCOPED_TRACE(s.label());
        // Stops at the package because the two lists branch there: rails belong to a temperature
        // grade, package nets to the package itself.
        const std::vector<std::string> package = {"DEVICES",    s.device,   "XCVR_GRADES",
                                                  s.xcvr_grade, "PACKAGES", s.package};
        std::vector<std::string> rails = package;
        rails.insert(rails.end(), {"TEMPERATURE_GRADES", s.temp_grade, "RAILS"});
        ESTIMATE_MANAGER manager;
        manager.select_part(s.device, s.xcvr_grade, s.package, s.temp_grade, THERMAL());
        manager.groups_of(ESTIMATE_MANAGER::s_pll_type);
        manager.recalculate({});
        // Every rail of a "DEFAULT" region has its rail element in the tree,
        // with leakage.
        std::map<std::string, double> rail_leakage;
        // Collects leakage by element name from the "rail_supply" elements only, leaving out the
        // tree's other element types.
        for (const PE_MANAGER_JX::PE_GROUP& group : manager.groups_of("main_thermal_calculations").at(0))
        {
            if (group.pe->get_type() == ESTIMATE_MANAGER::node("rail_supply"))
                rail_leakage[group.pe->get_name()] = group.pe->get_total_leakage_power();
        }
        for (const std::string& rail : child_values(m_family, rails))
        {
            // The device data writes names in upper case and the engine looks them up in lower
            // case, so "VCCEHT" becomes "vcceht". The lambda takes unsigned char because tolower
            // is undefined for negative values.
            std::string name = rail;
            std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
            EXPECT_NE(ESTIMATE_MANAGER::node(name), UTN_MICRO_TNODES_INVALID) << rail;
            std::vector<std::string> voltages = rails;
            voltages.insert(voltages.end(), {rail, "VOLTAGES"});
            EXPECT_FALSE(child_values(m_family, voltages).empty()) << rail;
            if (rail == "VCCEHT")
            {
                EXPECT_EQ(child_values(m_family, voltages).size(), 1U);
            }
            std::vector<std::string> regions = rails;
            regions.insert(regions.end(), {rail, "REGIONS"});
            const std::vector<std::string> region_list = child_values(m_family, regions);
            if (std::find(region_list.begin(), region_list.end(), "DEFAULT") != region_list.end())
            {
                // Indexing the map inserts 0.0 for a rail that has no element, so a missing
                // element fails here just as one without leakage does.
                EXPECT_GT(rail_leakage[name], 0.0) << rail;
            }
        }
        std::vector<std::string> nets = package;
        nets.push_back("PKG_NETS");
        // For nets only the name is checked; they are not expected to have leakage elements.
        for (const std::string& net : child_values(m_family, nets))
        {
            std::string name = net;
            std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
            EXPECT_NE(ESTIMATE_MANAGER::node(name), UTN_MICRO_TNODES_INVALID) << net;
        }
    }
}

} // namespace
