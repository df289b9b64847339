/*
 * Checks the leakage of a small tree of elements against hand-computed values, and then against
 * the thermal solver. A top-level element holds the attributes that select the data, and the
 * elements linked below it look them up through their parent unless they set their own. Leakage
 * therefore depends on attributes, supplies, count and each element's own temperature. The last
 * fixture test hands the same leakage functions to a solver and compares the two totals at the
 * temperature it finds.
 */
#include "pwx_pe_kz/pe_kz_leakage.h"
#include "pwx_pe_kz/pe_kz_pm_leakage.h"
#include "pwx_thermal_calc/thermal_calc.h"

#include "../pwx_thermal_calc/thermal_test_data.h"
#include "pe_test_trees.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
const UTN_MICRO_TNODES_ENUM s_leakage_type = node_type("device_leakage");
const UTN_MICRO_TNODES_ENUM s_vccl = node_type("vccl");
const UTN_MICRO_TNODES_ENUM s_vccio = node_type("vccio");
const UTN_MICRO_TNODES_ENUM s_vcc_hssi = node_type("vcc_hssi");

// Base device KZ4, binning "Final", speed grade 2: the rail supply on vccl
// and vccio and a logic block on vccl, with margin-of-supply factors for
// vccl only; a power-mode block of die type k4293a; and a Jaxmoor revision
// tree of the same base device that these elements must not read.
const char* const s_database = "KZ4\n"
                               "  mos_savings\n"
                               "    mos_multiplier = 0.5\n"
                               "    vccl = 0.25\n"
                               "  rail_supply\n"
                               "    Final\n"
                               "      2\n"
                               "        vccl = 1\n"
                               "          leak_subthreshold = 0.4\n"
                               "          leak_gate = 0.05\n"
                               "          leak_beta = 0.03\n"
                               "          leak_ref_volts = 0.85\n"
                               "          leak_volt_exponent = 3\n"
                               "        vccio = 1\n"
                               "          leak_subthreshold = 0.01\n"
                               "          leak_gate = 0.02\n"
                               "          leak_beta = 0.02\n"
                               "          leak_ref_volts = 1.2\n"
                               "          leak_volt_exponent = 1\n"
                               "  lab\n"
                               "    Final\n"
                               "      2\n"
                               "        vccl = 1\n"
                               "          leak_subthreshold = 1e-5\n"
                               "          leak_beta = 0.03\n"
                               "          leak_ref_volts = 0.85\n"
                               "          leak_volt_exponent = 3\n"
                               "k4293a\n"
                               "  pm_a_core\n"
                               "    POWERDOWN_DC\n"
                               "      Final\n"
                               "        2\n"
                               "          vcc_hssi = 1\n"
                               "            leak_subthreshold = 0.002\n"
                               "            leak_gate = 0.001\n"
                               "            leak_beta = 0.028\n"
                               "            leak_ref_volts = 0.9\n"
                               "            leak_volt_exponent = 3\n"
                               "binning_plan_legacy\n"
                               "  KZ4\n"
                               "    rail_supply\n"
                               "      Final\n"
                               "        vccl = 1\n"
                               "          leak_gate = 7\n"
                               "          leak_ref_volts = 0.85\n"
                               "          leak_volt_exponent = 1\n";

// Element data is read as floats: about 1e-7 relative.
double tolerance(double expected)
{
    // Ten times the float rounding, so 2.47 W may be off by about 2.5e-6 W. The small absolute
    // term keeps the tolerance above zero when the expected value is zero.
    return 1e-6 * std::fabs(expected) + 1e-12;
}

// The expected vccl leakage of the rail element in watts, written out from the database numbers: a
// part that grows with temperature from 25 °C, a constant part, and a cubic voltage factor. At 850
// mV the factor is 1, so 60 °C gives 0.4 * exp(1.05) + 0.05, about 1.19 W, and 85 °C gives about
// 2.47 W.
double rail_vccl(int voltage_mv, double temperature)
{
    return (0.4 * std::exp(0.03 * (temperature - 25.0)) + 0.05) * std::pow(voltage_mv / 850.0, 3);
}

// A top-level element of KZ4 "Final" speed grade 2, a rail element on vccl
// (850 mV) and vccio (1200 mV), 40 logic blocks on vccl, and a power-mode
// block of a k4293a die on vcc_hssi (900 mV), all linked below it.
class PeKzLeakage : public ::testing::Test
{
protected:
    // The children receive a pointer to m_top and read the binning and speed grade from it, so
    // those attributes are set only once. m_block sets its own base device, which takes precedence
    // over KZ4 and leads it to the k4293a branch.
    PeKzLeakage()
        : m_root(m_trees.read("device_leakage", s_database).get_root()),
          m_top(0, s_leakage_type, m_root, nullptr),
          m_rail(1, s_leakage_type, m_root, &m_top),
          m_lab(2, s_leakage_type, m_root, &m_top),
          m_block(3, s_leakage_type, m_root, &m_top)
    {
        m_top.add_attribute(PE_JX_LEAKAGE::s_base_device, "KZ4");
        m_top.add_attribute(PE_JX_LEAKAGE::s_binning, "Final");
        m_top.add_attribute(PE_JX_LEAKAGE::s_binning_revision, "binning_plan_legacy");
        m_top.add_attribute(PE_JX_LEAKAGE::s_mktg_speed_grade, "2");
        m_rail.set_type(node_type("rail_supply"));
        m_rail.add_power_supply(s_vccl, 850);
        m_rail.add_power_supply(s_vccio, 1200);
        m_lab.set_type(node_type("lab"));
        m_lab.add_power_supply(s_vccl, 850);
        // The database gives the leakage of one block, and the count multiplies it.
        m_lab.set_count(40);
        m_block.set_type(node_type("pm_a_core"));
        m_block.add_attribute(PE_JX_LEAKAGE::s_base_device, "k4293a");
        m_block.add_attribute(PE_KZ_PM_LEAKAGE::s_powermode_dc, "POWERDOWN_DC");
        m_block.add_power_supply(s_vcc_hssi, 900);
        m_top.add_linked_power_element(&m_rail, true);
        m_top.add_linked_power_element(&m_lab, true);
        // The flag differs from that of the two links above, yet the block's vcc_hssi leakage
        // still appears in the per-rail sums of the top element.
        m_top.add_linked_power_element(&m_block, false);
        set_all_temperatures(85.0);
    }

    // Temperature is state of the single element: heating m_rail leaves m_top where it was. A test
    // that wants one common temperature has to visit all four.
    void set_all_temperatures(double temperature)
    {
        for (PE_KZ_LEAKAGE* element : elements())
            element->set_temperature(temperature);
    }
    std::vector<PE_KZ_LEAKAGE*> elements() { return {&m_top, &m_rail, &m_lab, &m_block}; }

    // The order of these members matters, since they are constructed in it: m_trees owns the nodes
    // that m_root points to, and m_top must exist before the children that point to it.
    // Destruction runs the other way, so the nodes outlive the elements.
    PE_TEST_TREES m_trees;
    const UTN_DAG_NODE* m_root;
    PE_KZ_LEAKAGE m_top;
    PE_KZ_LEAKAGE m_rail;
    PE_KZ_LEAKAGE m_lab;
    PE_KZ_PM_LEAKAGE m_block;
};

// Runs with automatic both off and on, and with voltage identification switched on, to show that
// the elements take the temperature they are given and leave solving to others. The same m_top
// serves both passes, so the second starts from the state the first left behind.
TEST_F(PeKzLeakage, AGivenTemperatureIsKeptNotLimitedAndStableWithoutSavings)
{
    for (bool automatic : {false, true})
    {
        // A maximum below the given temperature and resistances that would
        // heat the device: nothing is solved or limited.
        m_top.set_thermal_values(automatic, 85.0, 60.0, false, 25.0, 25.0, 0.5, 0.5, 5.0, 2.0, true);
        m_top.accumulate_non_leakage_power(s_vccl, 850, 30.0);
        m_top.add_attribute(PE_JX_LEAKAGE::s_supports_vid, PE_JX_LEAKAGE::s_yes);
        m_top.add_attribute(PE_JX_LEAKAGE::s_vid_setting, PE_JX_LEAKAGE::s_on);
        m_top.annotate_power();
        EXPECT_EQ(m_top.get_junction_temperature(), 85.0) << automatic;
        EXPECT_FALSE(m_top.is_junction_temperature_limited()) << automatic;
        EXPECT_TRUE(m_top.is_thermal_solution_stable()) << automatic;
        EXPECT_EQ(m_top.get_vid_power_savings(), 0.0) << automatic;
    }
}

// Rail, logic blocks and power-mode block sit at 60, 100 and 85 °C, so an element that used its
// parent's temperature would miss its value. All run at their reference voltages, which leaves
// only the temperature term: 40 * 1e-5 * exp(0.03 * 75) is about 3.8 mW for the logic blocks, and
// the power-mode block gives about 11.7 mW.
TEST_F(PeKzLeakage, EachElementLeaksAtItsOwnTemperature)
{
    m_rail.set_temperature(60.0);
    m_lab.set_temperature(100.0);
    for (PE_KZ_LEAKAGE* element : elements())
        element->annotate_power();
    EXPECT_EQ(m_top.get_junction_temperature(), 85.0);
    EXPECT_EQ(m_rail.get_junction_temperature(), 60.0);
    EXPECT_NEAR(m_rail.get_static_power(s_vccl, true), rail_vccl(850, 60.0), tolerance(rail_vccl(850, 60.0)));
    const double lab = 40 * 1e-5 * std::exp(0.03 * 75.0);
    EXPECT_NEAR(m_lab.get_static_power(s_vccl, true), lab, tolerance(lab));
    const double block = (0.002 * std::exp(0.028 * 60.0) + 0.001);
    EXPECT_NEAR(m_block.get_static_power(s_vcc_hssi, true), block, tolerance(block));
}

// Starts at 0 °C, below the 25 °C reference, where the exponent is negative but the leakage is
// still about 0.24 W. At 0 mV the voltage factor removes the constant part as well.
TEST_F(PeKzLeakage, LeakageRisesWithTemperatureAndVoltage)
{
    double previous = 0.0;
    for (double t : {0.0, 25.0, 60.0, 85.0, 110.0})
    {
        m_rail.set_temperature(t);
        const double now = m_rail.get_static_power(s_vccl, 850);
        EXPECT_GT(now, previous) << t;
        EXPECT_GT(m_rail.get_static_power(s_vccl, 900), now) << t;
        EXPECT_EQ(m_rail.get_static_power(s_vccl, 0), 0.0) << t;
        previous = now;
    }
}

// The path is base device, element type, binning, speed grade. If one step has no node the leakage
// is zero: there is no fallback to another grade or binning, nor to the revision tree, although
// m_top names that revision.
TEST_F(PeKzLeakage, ParametersComeOnlyFromTheSpeedGradePath)
{
    struct CASE
    {
        const char* attribute;
        const char* value;
    };
    // Each case breaks one step of the path of the top-level element.
    const CASE cases[] = {
        {"mktg_speed_grade", "3"}, {"mktg_speed_grade", ""}, {"binning", "Preliminary"}, {"base_device", "KZ4H"}};
    // Proves that the unbroken path yields data, without which the zeros in the loop would show
    // nothing.
    ASSERT_GT(m_rail.get_static_power(s_vccl, 850), 0.0);
    for (const CASE& c : cases)
    {
        // Kept as a copy and put back after each case, so that only one step of the path is broken
        // at a time. Setting an attribute again replaces its value, and the children see the
        // change on their next call.
        const std::string kept = m_top.get_attribute_value(c.attribute);
        m_top.add_attribute(c.attribute, c.value);
        EXPECT_EQ(m_rail.get_static_power(s_vccl, 850), 0.0) << c.attribute << " " << c.value;
        EXPECT_EQ(m_lab.get_static_power(s_vccl, 850), 0.0) << c.attribute << " " << c.value;
        m_top.add_attribute(c.attribute, kept);
    }
    // The revision tree holds 7 W of gate leakage for the rail: never read.
    EXPECT_NEAR(m_rail.get_static_power(s_vccl, 850), rail_vccl(850, 85.0), tolerance(rail_vccl(850, 85.0)));
}

// A power-mode block has the power setting as an extra step in its path: k4293a, pm_a_core,
// POWERDOWN_DC, Final, 2. A setting or die type that the tree does not hold gives zero, and so
// does an empty setting.
TEST_F(PeKzLeakage, APowerModeBlockReadsItsDieTypeAndPowerDownSetting)
{
    ASSERT_GT(m_block.get_static_power(s_vcc_hssi, 900), 0.0);
    m_block.add_attribute(PE_KZ_PM_LEAKAGE::s_powermode_dc, "POWERUP_DC");
    EXPECT_EQ(m_block.get_static_power(s_vcc_hssi, 900), 0.0);
    m_block.add_attribute(PE_KZ_PM_LEAKAGE::s_powermode_dc, "");
    EXPECT_EQ(m_block.get_static_power(s_vcc_hssi, 900), 0.0);
    // Restores the setting first, so that the zero below can come only from the die type.
    m_block.add_attribute(PE_KZ_PM_LEAKAGE::s_powermode_dc, "POWERDOWN_DC");
    m_block.add_attribute(PE_JX_LEAKAGE::s_base_device, "k6604a");
    EXPECT_EQ(m_block.get_static_power(s_vcc_hssi, 900), 0.0);
}

// The data names a factor for vccl only, so vccio gets the default while the call still returns
// true. The map is filled for the keys it already has, and no rail is added to it.
TEST_F(PeKzLeakage, SigmaFactorsAndMultiplierComeFromTheBaseDevice)
{
    PE_RAIL_FACTORS sigmas = {{s_vccl, 0.0}, {s_vccio, 0.0}};
    double multiplier = 0.0;
    PE_RAIL_INTEGERS unused;
    EXPECT_TRUE(m_top.get_mos_sigma_factors(sigmas, multiplier, unused));
    EXPECT_NEAR(sigmas.at(s_vccl), 0.25, 1e-7);
    EXPECT_EQ(sigmas.at(s_vccio), PE::s_default_mos_sigma);
    EXPECT_NEAR(multiplier, 0.5, 1e-7);
    EXPECT_EQ(sigmas.size(), 2U) << "only the rails asked for";

    // The database has no KZ4P. The map and multiplier still hold 0.25 and 0.5 from the call
    // above, so this also shows that a failed lookup overwrites old values with the defaults.
    m_top.add_attribute(PE_JX_LEAKAGE::s_base_device, "KZ4P");
    EXPECT_FALSE(m_top.get_mos_sigma_factors(sigmas, multiplier, unused));
    EXPECT_EQ(sigmas.at(s_vccl), PE::s_default_mos_sigma);
    EXPECT_EQ(multiplier, PE::s_default_mos_multiplier);
}

// The savings are the multiplier times the gap between the plain sum of the rail margins and their
// root sum of squares. With a single rail the two are equal and nothing is saved.
TEST_F(PeKzLeakage, MosSavingsLieBetweenZeroAndTheLeakage)
{
    const PE_RAIL_FACTORS per_rail = m_top.get_leakage_per_rail();
    const double vccl = per_rail.at(s_vccl);
    const double vccio = per_rail.at(s_vccio);
    const double hssi = per_rail.at(s_vcc_hssi);
    // The two elements on vccl are summed before any factor is applied, so they count as one rail
    // in the savings.
    EXPECT_NEAR(vccl, m_rail.get_static_power(s_vccl, 850) + m_lab.get_static_power(s_vccl, 850), 1e-15);

    // Only vccl has a factor in the data; the other two rails use the default of 0.2. At 85 °C the
    // margins are about 0.618, 0.0106 and 0.0023 W, their sum exceeds the root sum of squares by
    // about 0.0129 W, and half of that, some 6.4 mW, is saved.
    const double a = 0.25 * vccl;
    const double b = 0.2 * vccio;
    const double c = 0.2 * hssi;
    const double expected = 0.5 * (a + b + c - std::sqrt(a * a + b * b + c * c));
    const double savings = m_top.calculate_statistical_max_of_sum_savings();
    EXPECT_NEAR(savings, expected, 1e-7 * expected);
    EXPECT_GT(savings, 0.0);
    EXPECT_LT(savings, vccl + vccio + hssi);

    // A child counts only its own supplies.
    EXPECT_EQ(m_rail.get_leakage_per_rail().count(s_vcc_hssi), 0U);
}

// Two separate calculations must agree: the solver's total from the functions it was given, and
// the sum over the elements at the solved temperature. The result must not depend on whether a
// margin was applied.
TEST_F(PeKzLeakage, TheSolversTotalWithoutMarginMatchesTheTreeAfterMosSavings)
{
    THERMAL_TEST_DATA data;
    data.write_model("m1", s_test_model);
    for (bool apply_margin : {false, true})
    {
        // A new solver for each pass, because the fill below adds power to it and a reused one
        // would count the first pass again.
        THERMAL_CALC solver;
        solver.initialize_icm("m1");
        solver.m_psi_ca = 2.0;
        THERMAL_CALC_POWER_FUNCTION& function = solver.get_power_function();
        function.set_apply_margin(apply_margin);
        const PE_HS_ID core = THERMAL_CALC_POWER_FUNCTION::die_aggregate(PE_GLOBAL_HEAT_SOURCE("u0"));
        function.add_dynamic_power(core, 12.0);

        // The fill: every leakage function of every element, and the
        // sigma factors of their rails from the top-level element.
        PE_RAIL_FACTORS sigmas;
        for (PE_KZ_LEAKAGE* element : elements())
        {
            std::vector<PE_STATIC_POWER_FUNCTION> functions;
            element->get_leakage_power_functions(functions, PE_RAIL_VOLTAGES());
            for (const PE_STATIC_POWER_FUNCTION& f : functions)
            {
                function.add_leakage_function(core, f.rail, f.a, f.b, f.c);
                // Only the key matters here, as the lookup on m_top replaces the zero. A rail used
                // by several elements, such as vccl, ends up with a single factor.
                sigmas[f.rail] = 0.0;
            }
        }
        double multiplier = 0.0;
        PE_RAIL_INTEGERS unused;
        m_top.get_mos_sigma_factors(sigmas, multiplier, unused);
        function.get_mos().set_savings_multiplier(multiplier);
        for (const auto& [rail, sigma] : sigmas)
            function.get_mos().set_rail_sigma_factor(rail, sigma);

        ASSERT_TRUE(solver.run_solver(PE_HS_ID()));
        const double tj = solver.m_temperatures.at(core);
        // Leakage depends on temperature, so the elements must be moved from 85 °C to the solved
        // junction temperature before the totals can be compared.
        set_all_temperatures(tj);

        double leakage = 0.0;
        // The qualified name calls PE's own version for each element, whatever a derived class
        // does. The sum has to be the leakage before savings, since these are subtracted once for
        // the whole tree below.
        for (PE_KZ_LEAKAGE* element : elements())
            leakage += element->PE::get_total_leakage_power();
        const double savings = m_top.calculate_statistical_max_of_sum_savings();
        EXPECT_GT(savings, 0.0);
        EXPECT_NEAR(solver.get_total_power_excluding_thermal_margin(), 12.0 + leakage - savings, 1e-9) << apply_margin;
        // The solve heats with the full power (and the margin when applied).
        EXPECT_GT(solver.m_total_power, 12.0 + leakage - savings);
    }
}

// Reading the total before a model is loaded or a solve is run must give exactly zero.
TEST(PeKzLeakageSolver, NoSolveGivesNoTotal)
{
    THERMAL_CALC solver;
    EXPECT_EQ(solver.get_total_power_excluding_thermal_margin(), 0.0);
}

} // namespace
