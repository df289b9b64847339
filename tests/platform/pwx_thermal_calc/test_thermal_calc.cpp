#include "pwx_thermal_calc/thermal_calc.h"

#include "thermal_test_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

namespace
{
constexpr UTN_MICRO_TNODES_ENUM s_rail = 3036;

PE_HS_ID id(const char* global, const char* local = "", int x = -1, int y = -1)
{
    return PE_HS_ID(PE_GLOBAL_HEAT_SOURCE(global), PE_LOCAL_HEAT_SOURCE(local), x, y);
}

// The parameters of s_test_model.
struct DIE_NUMBERS
{
    double psi_jc;
    double spreading;
};
DIE_NUMBERS numbers_of(const PE_GLOBAL_HEAT_SOURCE& global)
{
    if (global.str() == "u0")
        return {0.125, 0.25};
    if (global.str() == "u1")
        return {0.5, 1.0};
    return {0.2, 0.5};
}

class ThermalCalc : public ::testing::Test
{
protected:
    ThermalCalc()
    {
        m_data.write_model("m1", s_test_model);
        m_calc.initialize_icm("m1");
    }

    THERMAL_CALC_POWER_FUNCTION& function() { return m_calc.get_power_function(); }

    // A design on two dice: the core with leakage and dynamic power on the
    // whole die and on two named blocks, the second die spread over its
    // four cells.
    void fill_two_dice(double beta = 0.03)
    {
        function().clear();
        function().add_dynamic_power(id("u0"), 6.0);
        function().add_leakage_function(id("u0"), s_rail, 0.8 * std::exp(-25.0 * beta), beta, 0.05);
        function().add_dynamic_power(id("u0", "lab_a"), 1.5);
        function().add_leakage_function(id("u0", "lab_b"), s_rail, 0.2 * std::exp(-25.0 * beta), beta, 0.0);
        function().add_dynamic_power(id("u1"), 2.0);
        function().add_leakage_function(id("u1"), s_rail, 0.4 * std::exp(-25.0 * beta), beta, 0.01);
    }

    // Mode 1 at that ambient and ψ_ca; the core temperature.
    double core_at(double ambient, double psi_ca)
    {
        m_calc.set_solver_mode(1);
        m_calc.m_ambient_temperature = ambient;
        m_calc.m_psi_ca = psi_ca;
        EXPECT_TRUE(m_calc.run_solver(PE_HS_ID()));
        return m_calc.m_temperatures.at(id("u0"));
    }

    THERMAL_TEST_DATA m_data;
    THERMAL_CALC m_calc;
};

TEST_F(ThermalCalc, SolutionBalancesEnergyAndMeetsTheNetwork)
{
    fill_two_dice();
    function().set_apply_margin(true);
    m_calc.set_solver_mode(1);
    m_calc.m_ambient_temperature = 30.0;
    m_calc.m_psi_ca = 1.5;
    ASSERT_TRUE(m_calc.run_solver(PE_HS_ID()));

    THERMAL_CALC::HS_VALUES powers;
    function().get_power_at_temperatures(m_calc.m_temperatures, powers);
    double total = 0.0;
    std::map<std::string, double> die_power;
    for (const auto& [hs, power] : powers)
    {
        if (THERMAL_CALC_POWER_FUNCTION::is_die_aggregate(hs))
            continue;
        total += power;
        die_power[hs.global_hs.str()] += power;
    }
    EXPECT_NEAR(m_calc.m_total_power, total, 1e-12 * total);
    EXPECT_NEAR(m_calc.m_case_temperature, 30.0 + 1.5 * m_calc.m_total_power, 1e-9);

    // Every source meets its equation; every die is its hottest source.
    int sources = 0;
    for (const auto& [hs, temperature] : m_calc.m_temperatures)
    {
        const DIE_NUMBERS die = numbers_of(hs.global_hs);
        const double die_temperature = m_calc.m_case_temperature + die.psi_jc * die_power[hs.global_hs.str()];
        if (THERMAL_CALC_POWER_FUNCTION::is_die_aggregate(hs))
        {
            double hottest = -1e9;
            for (const auto& [other, t] : m_calc.m_temperatures)
            {
                if (other.global_hs == hs.global_hs && !THERMAL_CALC_POWER_FUNCTION::is_die_aggregate(other))
                    hottest = std::max(hottest, t);
            }
            EXPECT_EQ(temperature, hottest) << hs.to_string();
            EXPECT_NEAR(powers.at(hs), die_power[hs.global_hs.str()], 1e-12);
            continue;
        }
        ++sources;
        EXPECT_NEAR(temperature, die_temperature + die.spreading * powers.at(hs), 1e-5) << hs.to_string();
    }
    // u0: one cell and two blocks; u1: four cells; and the two dice.
    EXPECT_EQ(sources, 7);
    EXPECT_EQ(m_calc.m_temperatures.size(), 9U);
    EXPECT_EQ(m_calc.m_temperatures.count(id("u0")), 1U);
}

TEST_F(ThermalCalc, JunctionRisesWithPsiCaAmbientAndLeakageExponent)
{
    fill_two_dice();
    double last = -1e9;
    for (double psi_ca : {0.0, 0.5, 1.0, 1.5, 2.0})
    {
        const double core = core_at(25.0, psi_ca);
        EXPECT_GT(core, last) << "psi_ca " << psi_ca;
        last = core;
    }
    last = -1e9;
    for (double ambient : {-40.0, 0.0, 25.0, 50.0, 60.0})
    {
        const double core = core_at(ambient, 1.0);
        EXPECT_GT(core, last) << "ambient " << ambient;
        EXPECT_GT(core, ambient);
        last = core;
    }
    last = -1e9;
    for (double beta : {0.0, 0.01, 0.02, 0.03, 0.04})
    {
        // The same leakage at 25 °C, rising faster with the temperature.
        fill_two_dice(beta);
        const double core = core_at(25.0, 2.0);
        EXPECT_GT(core, last) << "beta " << beta;
        last = core;
    }
}

TEST_F(ThermalCalc, TheThreeModesAgree)
{
    fill_two_dice();
    const double core = core_at(35.0, 1.75);
    const double hottest = [&] {
        double t = -1e9;
        for (const auto& entry : m_calc.m_temperatures)
            t = std::max(t, entry.second);
        return t;
    }();

    struct CASE
    {
        const char* name;
        PE_HS_ID target;
        double limit;
    };
    const CASE cases[] = {
        {"the core die", id("u0"), core},
        {"the hottest source", PE_HS_ID(), hottest},
    };
    for (const CASE& c : cases)
    {
        m_calc.set_solver_mode(0);
        m_calc.set_tj_limit(c.limit);
        m_calc.m_ambient_temperature = 35.0;
        m_calc.m_psi_ca = 0.0;
        ASSERT_TRUE(m_calc.run_solver(c.target)) << c.name;
        EXPECT_NEAR(m_calc.m_psi_ca, 1.75, 1e-6) << c.name;
        EXPECT_LE(m_calc.get_last_bisection_steps(), THERMAL_CALC::s_max_bisection_steps);

        m_calc.set_solver_mode(2);
        m_calc.m_psi_ca = 1.75;
        m_calc.m_ambient_temperature = 0.0;
        ASSERT_TRUE(m_calc.run_solver(c.target)) << c.name;
        EXPECT_NEAR(m_calc.m_ambient_temperature, 35.0, 1e-6) << c.name;
        EXPECT_NEAR(m_calc.m_temperatures.at(id("u0")), core, 1e-5) << c.name;
    }

    // A single block as the target.
    core_at(35.0, 1.75);
    const double lab_a = m_calc.m_temperatures.at(id("u0", "lab_a"));
    m_calc.set_solver_mode(0);
    m_calc.set_tj_limit(lab_a);
    ASSERT_TRUE(m_calc.run_solver(id("u0", "lab_a")));
    EXPECT_NEAR(m_calc.m_psi_ca, 1.75, 1e-6);
}

TEST_F(ThermalCalc, BoundSolvesStartFromTheNominalPoint)
{
    // Nominal in mode 2 solves T_a; the following mode-0 solves keep it.
    fill_two_dice();
    m_calc.set_solver_mode(2);
    m_calc.set_tj_limit(90.0);
    m_calc.m_psi_ca = 2.0;
    m_calc.m_ambient_temperature = 0.0;
    ASSERT_TRUE(m_calc.run_solver(PE_HS_ID()));
    const double ambient = m_calc.m_ambient_temperature;
    EXPECT_GT(ambient, 25.0);
    EXPECT_LT(ambient, 90.0);
    const double core = m_calc.m_temperatures.at(id("u0"));

    m_calc.set_solver_mode(0);
    m_calc.set_tj_limit(core - 5.0);
    ASSERT_TRUE(m_calc.run_solver(id("u0")));
    EXPECT_EQ(m_calc.m_ambient_temperature, ambient);
    EXPECT_LT(m_calc.m_psi_ca, 2.0);
    EXPECT_NEAR(m_calc.m_temperatures.at(id("u0")), core - 5.0, 1e-5);
    EXPECT_EQ(m_calc.get_tj_limit(), core - 5.0);
}

TEST_F(ThermalCalc, NoSolutionGivesFalseAndEmptyOutputs)
{
    // Leakage that doubles every 10 °C outgrows any cooling: runaway.
    function().add_leakage_function(id("u0"), s_rail, 5.0, std::log(2.0) / 10.0, 0.0);
    m_calc.set_solver_mode(1);
    m_calc.m_ambient_temperature = 25.0;
    m_calc.m_psi_ca = 2.0;
    EXPECT_FALSE(m_calc.run_solver(PE_HS_ID()));
    EXPECT_TRUE(m_calc.m_temperatures.empty());
    EXPECT_EQ(m_calc.m_total_power, 0.0);
    m_calc.set_solver_mode(0);
    m_calc.set_tj_limit(100.0);
    EXPECT_FALSE(m_calc.run_solver(id("u0"))) << "runaway even without case resistance";

    // Zero power: ψ_ca moves nothing.
    function().clear();
    for (double limit : {25.0, 50.0})
    {
        m_calc.set_solver_mode(0);
        m_calc.set_tj_limit(limit);
        m_calc.m_psi_ca = 1.0;
        EXPECT_FALSE(m_calc.run_solver(id("u0"))) << limit;
        EXPECT_EQ(m_calc.m_psi_ca, 1.0) << "a failed solve writes nothing back";
    }
    // No bracket: the limit below the ambient, or below the junction even
    // without case resistance (a runaway above counts as too hot).
    fill_two_dice();
    m_calc.m_ambient_temperature = 25.0;
    for (double limit : {20.0, 26.0})
    {
        m_calc.set_tj_limit(limit);
        EXPECT_FALSE(m_calc.run_solver(id("u0"))) << limit;
    }
    m_calc.set_solver_mode(2);
    m_calc.m_psi_ca = 1.0;
    m_calc.set_tj_limit(-120.0);
    EXPECT_FALSE(m_calc.run_solver(id("u0")));
}

TEST_F(ThermalCalc, ZeroPowerStillReportsTheCoreOnce)
{
    m_calc.set_solver_mode(1);
    m_calc.m_ambient_temperature = 40.0;
    m_calc.m_psi_ca = 1.0;
    ASSERT_TRUE(m_calc.run_solver(PE_HS_ID()));
    EXPECT_EQ(m_calc.m_temperatures.size(), 1U);
    EXPECT_EQ(m_calc.m_temperatures.at(id("u0")), 40.0);
    EXPECT_EQ(m_calc.m_case_temperature, 40.0);
    EXPECT_EQ(m_calc.m_total_power, 0.0);

    // Mode 2 has a solution: the ambient at the limit.
    m_calc.set_solver_mode(2);
    m_calc.set_tj_limit(60.0);
    ASSERT_TRUE(m_calc.run_solver(id("u0")));
    EXPECT_NEAR(m_calc.m_ambient_temperature, 60.0, 1e-6);

    // Power only on another die: "u0" is the case temperature.
    function().add_dynamic_power(id("u1"), 4.0);
    m_calc.set_solver_mode(1);
    ASSERT_TRUE(m_calc.run_solver(PE_HS_ID()));
    EXPECT_EQ(m_calc.m_temperatures.count(id("u0")), 1U);
    EXPECT_EQ(m_calc.m_temperatures.at(id("u0")), m_calc.m_case_temperature);
}

TEST_F(ThermalCalc, ConvergesQuicklyWhenTheLoopGainIsSmall)
{
    // Loop gain ψ · dP/dT: about 2.4 · 0.03 · (leakage) < 0.5.
    fill_two_dice();
    core_at(25.0, 2.0);
    EXPECT_LE(m_calc.get_last_iterations(), 30);
    EXPECT_EQ(m_calc.get_last_bisection_steps(), 0);
}

TEST_F(ThermalCalc, PsiJcIsTheDiesForADieAndAddsSpreadingForASource)
{
    fill_two_dice();
    core_at(25.0, 1.0);
    THERMAL_CALC::HS_VALUES psi_jcs;
    m_calc.get_psi_jcs(psi_jcs);
    EXPECT_EQ(psi_jcs.size(), m_calc.m_temperatures.size());
    EXPECT_EQ(psi_jcs.at(id("u0")), 0.125);
    EXPECT_EQ(psi_jcs.at(id("u0", "lab_a")), 0.375);
    EXPECT_EQ(psi_jcs.at(id("u1")), 0.5);
    EXPECT_EQ(psi_jcs.at(id("u1", "", 1, 0)), 1.5);
}

TEST_F(ThermalCalc, SensingDiodeOffsetsFollowTheMethod)
{
    const THERMAL_CALC::HS_VALUES powers = {
        {id("u0", "", 0, 0), 4.0}, {id("u0", "lab"), 6.0}, {id("u0"), 10.0}, {id("u1"), 8.0}, {id("u2"), 2.0}};
    struct CASE
    {
        int method;
        std::vector<double> offsets; // u0, u1, u2
    };
    const CASE cases[] = {
        {0, {0.0, 0.0, 0.0}},
        // r_g times the largest source; u1's power spread over 4 cells.
        {1, {0.25 * 6.0, 1.0 * 8.0 / 4.0, 0.5 * 2.0}},
        // TSD resistance times the die's power.
        {2, {0.0625 * 10.0, 0.1 * 8.0, 0.1 * 2.0}},
    };
    for (const CASE& c : cases)
    {
        m_calc.m_tsd_method = c.method;
        THERMAL_CALC::TSD_OFFSETS offsets = {{PE_GLOBAL_HEAT_SOURCE("stale"), 1.0}};
        m_calc.get_tsd_correction_temps(powers, offsets);
        ASSERT_EQ(offsets.size(), 3U) << c.method;
        const char* names[] = {"u0", "u1", "u2"};
        for (std::size_t i = 0; i < 3; ++i)
        {
            EXPECT_EQ(offsets[i].first.str(), names[i]);
            EXPECT_DOUBLE_EQ(offsets[i].second, c.offsets[i]) << c.method << " " << names[i];
        }
    }
    m_calc.m_tsd_method = 3;
    THERMAL_CALC::TSD_OFFSETS offsets;
    EXPECT_THROW(m_calc.get_tsd_correction_temps(powers, offsets), std::invalid_argument);
}

TEST_F(ThermalCalc, RefusesBadInputs)
{
    fill_two_dice();
    struct CASE
    {
        const char* name;
        int mode;
        double ambient;
        double psi_ca;
        double limit;
        PE_HS_ID target;
    };
    const CASE cases[] = {
        {"mode -1", -1, 25.0, 1.0, 100.0, PE_HS_ID()},
        {"mode 3", 3, 25.0, 1.0, 100.0, PE_HS_ID()},
        {"ambient NaN", 1, NAN, 1.0, 100.0, PE_HS_ID()},
        {"negative psi_ca", 1, 25.0, -1.0, 100.0, PE_HS_ID()},
        {"psi_ca infinite", 2, 25.0, INFINITY, 100.0, PE_HS_ID()},
        {"limit NaN", 0, 25.0, 1.0, NAN, PE_HS_ID()},
        {"unknown source", 0, 25.0, 1.0, 100.0, id("u0", "nowhere")},
    };
    for (const CASE& c : cases)
    {
        m_calc.set_solver_mode(c.mode);
        m_calc.m_ambient_temperature = c.ambient;
        m_calc.m_psi_ca = c.psi_ca;
        m_calc.set_tj_limit(c.limit);
        EXPECT_THROW(m_calc.run_solver(c.target), std::invalid_argument) << c.name;
    }
    // A whole die without sources is a target: its temperature is the case's.
    m_calc.set_solver_mode(0);
    m_calc.m_ambient_temperature = 25.0;
    m_calc.set_tj_limit(40.0);
    ASSERT_TRUE(m_calc.run_solver(id("u5")));
    EXPECT_NEAR(m_calc.m_case_temperature, 40.0, 1e-5);
}

TEST_F(ThermalCalc, ModelSelection)
{
    EXPECT_EQ(m_calc.get_icm().get_id(), "m1");
    EXPECT_THROW(m_calc.initialize_icm(""), std::runtime_error);
    EXPECT_THROW(m_calc.initialize_icm("m2"), std::runtime_error);
    EXPECT_EQ(m_calc.get_icm().get_id(), "m1") << "a failed selection keeps the model";

    // The power function sees the model selected later.
    m_data.write_model("m2", "defaults\n  psi_jc = 0.2\n  spreading = 0.5\n  tsd_resistance = 0.1\n  margin = 0.5\n");
    m_calc.initialize_icm("m2");
    function().set_apply_margin(true);
    EXPECT_EQ(function().get_leakage_factor(PE_GLOBAL_HEAT_SOURCE("u0")), 1.5);

    THERMAL_CALC without_model;
    EXPECT_THROW(without_model.run_solver(PE_HS_ID()), std::logic_error);
}

} // namespace
