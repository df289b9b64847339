#include "pwx_pe_jx/pe_jx_leakage.h"

#include "pe_test_trees.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{
const UTN_MICRO_TNODES_ENUM s_vccl = node_type("vccl");
const UTN_MICRO_TNODES_ENUM s_vccio = node_type("vccio");
const UTN_MICRO_TNODES_ENUM s_rail_supply = node_type("rail_supply");
const UTN_MICRO_TNODES_ENUM s_lab = node_type("lab");

// Leakage of two element types of base device KZ4 under the legacy binning
// plan, binning "Final": the rail supply on vccl and vccio, a logic block on
// vccl. L at 25 °C and V0, G, β, V0, k as the law of pwx_pe takes them.
const char* const s_database = "binning_plan_legacy\n"
                               "  KZ4\n"
                               "    rail_supply\n"
                               "      Final\n"
                               "        vccl = 1\n"
                               "          leak_subthreshold = 0.4\n"
                               "          leak_gate = 0.05\n"
                               "          leak_beta = 0.03\n"
                               "          leak_ref_volts = 0.85\n"
                               "          leak_volt_exponent = 3\n"
                               "        vccio = 1\n"
                               "          leak_gate = 0.02\n"
                               "          leak_ref_volts = 1.2\n"
                               "          leak_volt_exponent = 1\n"
                               "    lab\n"
                               "      Final\n"
                               "        vccl = 1\n"
                               "          leak_subthreshold = 1e-5\n"
                               "          leak_beta = 0.03\n"
                               "          leak_ref_volts = 0.85\n"
                               "          leak_volt_exponent = 3\n";

// The element data is read as floats: a law computed here agrees to about
// 1e-7 relative.
double tolerance(double expected)
{
    return 1e-6 * std::fabs(expected) + 1e-12;
}

// The law of the rail-supply vccl entry at a voltage and temperature.
double rail_vccl(int voltage_mv, double temperature)
{
    return (0.4 * std::exp(0.03 * (temperature - 25.0)) + 0.05) * std::pow(voltage_mv / 850.0, 3);
}

// A top-level element with the identity of KZ4 "Final" (legacy plan), a rail
// supply element on vccl at 850 mV and on vccio at 1200 mV, and 40 logic
// blocks on vccl, both linked below it.
class PeJxLeakageTree : public ::testing::Test
{
protected:
    PeJxLeakageTree()
        : m_root(m_trees.read("device_leakage", s_database).get_root()),
          m_top(0, node_type("device_leakage"), m_root, nullptr),
          m_rail(1, node_type("device_leakage"), m_root, &m_top),
          m_lab(2, node_type("device_leakage"), m_root, &m_top)
    {
        m_top.add_attribute(PE_JX_LEAKAGE::s_binning_revision, "binning_plan_legacy", false);
        m_top.add_attribute(PE_JX_LEAKAGE::s_base_device, "KZ4", false);
        m_top.add_attribute(PE_JX_LEAKAGE::s_binning, "Final", false);
        m_rail.set_type(s_rail_supply);
        m_rail.add_power_supply(s_vccl, 850);
        m_rail.add_power_supply(s_vccio, 1200);
        m_lab.set_type(s_lab);
        m_lab.add_power_supply(s_vccl, 850);
        m_lab.set_count(40);
        m_top.add_linked_power_element(&m_rail, false);
        m_top.add_linked_power_element(&m_lab, true);
    }

    // The junction given (automatic flag off).
    void hold_at(double temperature)
    {
        m_top.set_thermal_values(false, temperature, 100.0, false, 25.0, 25.0, 0.0, 0.0, 0.0, 0.0, false);
    }

    // Solved with ambient, board temperature and the resistances.
    void solve(double ambient, double theta_ja, double theta_jb = 0.0, bool board = false, double board_t = 25.0)
    {
        m_top.set_thermal_values(true, ambient, 100.0, false, ambient, board_t, 0.0, 0.0, theta_ja, theta_jb, board);
        m_top.annotate_power();
    }

    PE_TEST_TREES m_trees;
    const UTN_DAG_NODE* m_root;
    PE_JX_LEAKAGE m_top;
    PE_JX_LEAKAGE m_rail;
    PE_JX_LEAKAGE m_lab;
};

TEST_F(PeJxLeakageTree, LeakageFollowsTheLawOfItsTypeAndBinningTimesItsCount)
{
    hold_at(85.0);
    EXPECT_NEAR(m_rail.get_static_power(s_vccl, false), rail_vccl(850, 85.0), tolerance(rail_vccl(850, 85.0)));
    EXPECT_NEAR(m_rail.get_static_power(s_vccio, false), 0.02, tolerance(0.02));
    const double one_block = 1e-5 * std::exp(0.03 * 60.0);
    EXPECT_NEAR(m_lab.get_static_power(s_vccl, false), 40 * one_block, tolerance(40 * one_block));

    // Each child is its own only; the top-level element adds up its tree.
    EXPECT_NEAR(m_rail.get_total_leakage_power(), rail_vccl(850, 85.0) + 0.02, tolerance(rail_vccl(850, 85.0) + 0.02));
    EXPECT_NEAR(m_top.get_total_leakage_power(), rail_vccl(850, 85.0) + 0.02 + 40 * one_block,
                tolerance(rail_vccl(850, 85.0) + 0.02 + 40 * one_block));
    // A link added twice counts once.
    m_top.add_linked_power_element(&m_lab, false);
    EXPECT_NEAR(m_top.get_total_leakage_power(), rail_vccl(850, 85.0) + 0.02 + 40 * one_block,
                tolerance(rail_vccl(850, 85.0) + 0.02 + 40 * one_block));
}

TEST_F(PeJxLeakageTree, LeakageRisesStrictlyWithTemperatureAndIsZeroAtZeroVolts)
{
    double previous = -1.0;
    for (double temperature : {-40.0, 0.0, 25.0, 50.0, 85.0, 100.0, 125.0})
    {
        hold_at(temperature);
        const double leakage = m_top.get_total_leakage_power();
        EXPECT_GT(leakage, previous) << temperature;
        previous = leakage;
    }
    m_rail.add_power_supply(s_vccl, 0);
    m_rail.add_power_supply(s_vccio, 0);
    m_lab.add_power_supply(s_vccl, 0);
    EXPECT_EQ(m_top.get_total_leakage_power(), 0.0);
}

TEST_F(PeJxLeakageTree, WithoutDataThereIsNoLeakage)
{
    hold_at(85.0);
    // Each step of the path in turn leads nowhere.
    const std::vector<std::pair<std::string, std::string>> changes = {
        {PE_JX_LEAKAGE::s_binning_revision, "binning_plan_new"},
        {PE_JX_LEAKAGE::s_base_device, "KZ4P"},
        {PE_JX_LEAKAGE::s_binning, "Preliminary"},
        {PE_JX_LEAKAGE::s_binning, ""},
        {PE_JX_LEAKAGE::s_binning, "not a node type"},
    };
    for (const auto& [name, value] : changes)
    {
        PE_JX_LEAKAGE top(0, node_type("device_leakage"), m_root, nullptr);
        top.add_attribute(PE_JX_LEAKAGE::s_binning_revision, "binning_plan_legacy", false);
        top.add_attribute(PE_JX_LEAKAGE::s_base_device, "KZ4", false);
        top.add_attribute(PE_JX_LEAKAGE::s_binning, "Final", false);
        top.add_attribute(name, value, false);
        PE_JX_LEAKAGE rail(1, node_type("device_leakage"), m_root, &top);
        rail.set_type(s_rail_supply);
        rail.add_power_supply(s_vccl, 850);
        EXPECT_EQ(rail.get_total_leakage_power(), 0.0) << name << " " << value;
    }
    // A supply the element type has no entry for, and a null root.
    m_lab.add_power_supply(s_vccio, 1200);
    EXPECT_EQ(m_lab.get_static_power(s_vccio, false), 0.0);
    PE_JX_LEAKAGE orphan(5, s_rail_supply, nullptr, &m_top);
    orphan.add_power_supply(s_vccl, 850);
    EXPECT_EQ(orphan.get_total_leakage_power(), 0.0);
}

TEST_F(PeJxLeakageTree, SolvedJunctionMeetsTheHeatBalance)
{
    m_top.set_total_non_leakage_power(12.0);
    struct CASE
    {
        double ambient, theta_ja, theta_jb;
        bool board;
        double board_t;
    };
    for (const CASE& c : {CASE{25.0, 2.0, 0.0, false, 25.0}, CASE{40.0, 1.5, 4.0, true, 30.0},
                          CASE{0.0, 0.0, 3.0, true, 45.0}, CASE{25.0, 3.0, 0.0, true, 25.0}})
    {
        solve(c.ambient, c.theta_ja, c.theta_jb, c.board, c.board_t);
        ASSERT_TRUE(m_top.is_thermal_solution_stable());
        ASSERT_FALSE(m_top.is_junction_temperature_limited());
        double conductance = 0.0;
        double weighted = 0.0;
        if (c.theta_ja > 0.0)
        {
            conductance += 1.0 / c.theta_ja;
            weighted += c.ambient / c.theta_ja;
        }
        if (c.board && c.theta_jb > 0.0)
        {
            conductance += 1.0 / c.theta_jb;
            weighted += c.board_t / c.theta_jb;
        }
        const double t = m_top.get_junction_temperature();
        const double balance = weighted / conductance + (12.0 + m_top.get_total_leakage_power()) / conductance;
        EXPECT_NEAR(t, balance, 1e-6) << c.ambient << " " << c.theta_ja;
        EXPECT_GT(t, c.ambient);
        // Its children are evaluated at the same junction.
        EXPECT_EQ(m_rail.get_junction_temperature(), t);
        m_rail.annotate_power();
        EXPECT_NEAR(m_rail.get_static_power(s_vccl, true), rail_vccl(850, t), tolerance(rail_vccl(850, t)));
    }
}

TEST_F(PeJxLeakageTree, MoreAmbientOrMoreResistanceMakesAHotterJunction)
{
    m_top.set_total_non_leakage_power(10.0);
    solve(25.0, 2.0);
    const double base = m_top.get_junction_temperature();
    solve(35.0, 2.0);
    EXPECT_GT(m_top.get_junction_temperature(), base + 10.0); // more leakage on top of the 10 °C
    solve(25.0, 2.5);
    EXPECT_GT(m_top.get_junction_temperature(), base);
    // A board path takes heat away.
    solve(25.0, 2.0, 4.0, true);
    EXPECT_LT(m_top.get_junction_temperature(), base);
}

TEST_F(PeJxLeakageTree, NoPathToTheSurroundingsPutsTheJunctionAtAmbient)
{
    m_top.set_total_non_leakage_power(10.0);
    solve(30.0, 0.0, 4.0, false); // the board path is off
    EXPECT_EQ(m_top.get_junction_temperature(), 30.0);
    EXPECT_TRUE(m_top.is_thermal_solution_stable());
}

TEST_F(PeJxLeakageTree, RunawayIsUnstableAndLimitedAtTheMaximum)
{
    m_top.set_total_non_leakage_power(60.0);
    solve(25.0, 20.0);
    EXPECT_FALSE(m_top.is_thermal_solution_stable());
    EXPECT_TRUE(m_top.is_junction_temperature_limited());
    EXPECT_EQ(m_top.get_junction_temperature(), 100.0);
    // The leakage reported is the one at the maximum.
    EXPECT_NEAR(m_rail.get_static_power(s_vccl, false), rail_vccl(850, 100.0), tolerance(rail_vccl(850, 100.0)));

    // Stable but above the maximum: limited as well.
    m_top.set_total_non_leakage_power(40.0);
    solve(25.0, 2.0);
    EXPECT_TRUE(m_top.is_thermal_solution_stable());
    EXPECT_TRUE(m_top.is_junction_temperature_limited());
    EXPECT_EQ(m_top.get_junction_temperature(), 100.0);

    // A given junction is never limited and always stable.
    m_top.set_thermal_values(false, 140.0, 100.0, false, 25.0, 25.0, 0.0, 0.0, 20.0, 0.0, false);
    m_top.annotate_power();
    EXPECT_TRUE(m_top.is_thermal_solution_stable());
    EXPECT_FALSE(m_top.is_junction_temperature_limited());
    EXPECT_EQ(m_top.get_junction_temperature(), 140.0);
}

// The typical-to-maximum ratios apply while the top-level element evaluates
// maximum-process parts, to every element of its tree and to the terms the
// thermal solver takes; typical parts (or any other text) leak as the data
// says, whatever ratios the element holds.
TEST_F(PeJxLeakageTree, MaximumProcessPartsLeakByTheRatioOfTheirRail)
{
    hold_at(85.0);
    const double typical_lab = m_lab.get_total_leakage_power();
    const double typical_top = m_top.get_total_leakage_power();
    PE_JX_LEAKAGE::TT_TO_MAX_RATIOS ratios;
    ratios.by_rail = {{"vccl", 2.2}, {"vcc", 1.2}, {"vcc_hssi", 1.6}};
    ratios.other = 1.4;
    m_top.set_tt_to_max_ratios(ratios);

    for (const char* characteristics : {"", "TYPICAL", "maximum"})
    {
        m_top.add_attribute(PE_JX_LEAKAGE::s_power_characteristics, characteristics, false);
        EXPECT_EQ(m_top.get_total_leakage_power(), typical_top) << characteristics;
        EXPECT_EQ(m_lab.get_tt_to_max_ratio(s_vccl), 1.0) << characteristics;
    }

    m_top.add_attribute(PE_JX_LEAKAGE::s_power_characteristics, PE_JX_LEAKAGE::s_maximum, false);
    const double vccl = rail_vccl(850, 85.0);
    EXPECT_NEAR(m_rail.get_total_leakage_power(), 2.2 * vccl + 1.4 * 0.02, tolerance(2.2 * vccl + 1.4 * 0.02));
    EXPECT_NEAR(m_lab.get_total_leakage_power(), 2.2 * typical_lab, tolerance(2.2 * typical_lab));
    EXPECT_NEAR(m_top.get_total_leakage_power(), 2.2 * vccl + 1.4 * 0.02 + 2.2 * typical_lab,
                tolerance(m_top.get_total_leakage_power()));
    EXPECT_GT(m_top.get_total_leakage_power(), 1.3 * typical_top);
    // The solver's term is the element's own law.
    const std::vector<PE_LEAKAGE_TERM> terms = m_rail.get_leakage_terms();
    double at_85 = 0.0;
    for (const PE_LEAKAGE_TERM& term : terms)
        at_85 += term.power_at(85.0);
    EXPECT_NEAR(at_85, m_rail.get_total_leakage_power(), tolerance(at_85));

    // A supply of a rail takes the longest rail name that begins its own
    // name before "_"; any other, the ratio of other supplies.
    EXPECT_EQ(m_lab.get_tt_to_max_ratio(node_type("vccl_hps")), 2.2);
    EXPECT_EQ(m_lab.get_tt_to_max_ratio(node_type("vccl_hssi")), 2.2);
    EXPECT_EQ(m_lab.get_tt_to_max_ratio(node_type("vcc_hssi_umt")), 1.6);
    EXPECT_EQ(m_lab.get_tt_to_max_ratio(node_type("vcc_hssi")), 1.6);
    EXPECT_EQ(m_lab.get_tt_to_max_ratio(node_type("vccpt")), 1.4);
    EXPECT_EQ(m_lab.get_tt_to_max_ratio(s_vccio), 1.4);
}

TEST_F(PeJxLeakageTree, MaximumProcessPartsRunHotterWithTheSameCooling)
{
    m_top.set_total_non_leakage_power(12.0);
    solve(25.0, 2.0);
    const double typical = m_top.get_junction_temperature();
    PE_JX_LEAKAGE::TT_TO_MAX_RATIOS ratios;
    ratios.by_rail = {{"vccl", 2.0}};
    m_top.set_tt_to_max_ratios(ratios);
    m_top.add_attribute(PE_JX_LEAKAGE::s_power_characteristics, PE_JX_LEAKAGE::s_maximum, false);
    solve(25.0, 2.0);
    ASSERT_TRUE(m_top.is_thermal_solution_stable());
    EXPECT_GT(m_top.get_junction_temperature(), typical);
}

TEST_F(PeJxLeakageTree, VoltageScalingSavesOnlyWithBothSwitches)
{
    hold_at(85.0);
    m_top.accumulate_non_leakage_power(s_vccl, 850, 8.0);
    m_top.accumulate_non_leakage_power(s_vccio, 1200, 3.0);
    const double r = PE_JX_LEAKAGE::s_vid_voltage_ratio;
    ASSERT_LT(r, 1.0);
    const int scaled = static_cast<int>(std::lround(850 * r));
    const double block = [](int mv) { return 40 * 1e-5 * std::exp(0.03 * 60.0) * std::pow(mv / 850.0, 3); }(850) -
                         40 * 1e-5 * std::exp(0.03 * 60.0) * std::pow(scaled / 850.0, 3);
    const double expected = 8.0 * (1.0 - r * r) + rail_vccl(850, 85.0) - rail_vccl(scaled, 85.0) + block;

    struct CASE
    {
        const char* supports;
        const char* setting;
        bool saves;
    };
    for (const CASE& c : {CASE{"", "", false}, CASE{"yes", "off", false}, CASE{"no", "on", false},
                          CASE{"yes", "ON", false}, CASE{"yes", "on", true}})
    {
        m_top.add_attribute(PE_JX_LEAKAGE::s_supports_vid, c.supports, false);
        m_top.add_attribute(PE_JX_LEAKAGE::s_vid_setting, c.setting, false);
        EXPECT_NEAR(m_top.get_vid_power_savings(), c.saves ? expected : 0.0, tolerance(c.saves ? expected : 0.0))
            << c.supports << c.setting;
        // Only the top-level element reports savings.
        EXPECT_EQ(m_rail.get_vid_power_savings(), 0.0);
    }
    EXPECT_GT(expected, 0.0);
}

} // namespace
