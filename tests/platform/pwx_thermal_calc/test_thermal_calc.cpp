#include "pwx_thermal_calc/thermal_calc.h"

#include "thermal_test_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <stdexcept>
#include <string>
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

    // One source, the whole core die: dynamic power and a leakage of
    // a·e^(b·T).
    void fill_core(double dynamic_w, double a, double b)
    {
        function().clear();
        function().add_dynamic_power(id("u0"), dynamic_w);
        function().add_leakage_function(id("u0"), s_rail, a, b, 0.0);
    }

    // The power of every source at the temperatures, and of every die (by
    // name); gives the total.
    double powers_at(const THERMAL_CALC::HS_VALUES& temperatures,
                     THERMAL_CALC::HS_VALUES& powers,
                     std::map<std::string, double>& die_power)
    {
        function().get_power_at_temperatures(temperatures, powers);
        double total = 0.0;
        for (const auto& [hs, power] : powers)
        {
            if (THERMAL_CALC_POWER_FUNCTION::is_die_aggregate(hs))
                continue;
            total += power;
            die_power[hs.global_hs.str()] += power;
        }
        return total;
    }

    // The lowest fixed point the long way: plain iteration from the ambient
    // until nothing changes, with the network's laws written out here. An
    // empty map for a runaway.
    THERMAL_CALC::HS_VALUES plain_iteration(double ambient, double psi_ca)
    {
        THERMAL_CALC::HS_VALUES temperatures;
        for (const auto& source : function().get_heat_sources())
            temperatures[source.id] = ambient;
        for (int iteration = 0; iteration < 1000000; ++iteration)
        {
            THERMAL_CALC::HS_VALUES powers;
            std::map<std::string, double> die_power;
            const double total = powers_at(temperatures, powers, die_power);
            double change = 0.0;
            for (auto& [hs, temperature] : temperatures)
            {
                const DIE_NUMBERS die = numbers_of(hs.global_hs);
                const double next = ambient + psi_ca * total + die.psi_jc * die_power[hs.global_hs.str()] +
                                    die.spreading * powers.at(hs);
                change = std::max(change, std::fabs(next - temperature));
                temperature = next;
                if (!(temperature < THERMAL_CALC::s_runaway_c))
                    return {};
            }
            if (change < 1e-12)
                return temperatures;
        }
        ADD_FAILURE() << "plain iteration did not settle";
        return {};
    }

    THERMAL_TEST_DATA m_data;
    THERMAL_CALC m_calc;
};

// ψ from the core source to ambient in s_test_model: ψ_ca + ψ_jc + r.
constexpr double s_core_psi_jc = 0.125 + 0.25;

TEST_F(ThermalCalc, SolutionBalancesEnergyAndMeetsTheNetwork)
{
    fill_two_dice();
    function().set_apply_margin(true);
    m_calc.set_solver_mode(1);
    m_calc.m_ambient_temperature = 30.0;
    m_calc.m_psi_ca = 1.5;
    ASSERT_TRUE(m_calc.run_solver(PE_HS_ID()));

    THERMAL_CALC::HS_VALUES powers;
    std::map<std::string, double> die_power;
    const double total = powers_at(m_calc.m_temperatures, powers, die_power);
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

// Modes 0 and 2 against the one-source law T = T_a + ψ·P(T), with
// ψ = ψ_ca + ψ_jc + r: the unknown that brings the core to the limit L is
// ψ_ca = (L - T_a)/P(L) - ψ_jc - r, or T_a = L - ψ·P(L); L is the lowest
// solution there, and so the solve's, exactly when the loop gain ψ·P'(L)
// is below 1 (P is convex). Otherwise the bisection meets the edge of
// runaway below the limit: no solution.
TEST_F(ThermalCalc, BoundedSolvesSucceedExactlyWhenTheLimitIsReached)
{
    struct DESIGN
    {
        const char* name;
        double dynamic_w;
        double leakage_at_85_w;
        double beta;
        double ambient; // mode 0
        double psi_ca;  // mode 2
    };
    const DESIGN designs[] = {
        {"light leakage", 12.0, 3.0, 0.01, 25.0, 2.0},
        {"sample core", 12.0, 3.0, 0.028, 25.0, 2.0},
        {"steep leakage", 12.0, 3.0, 0.05, 25.0, 1.0},
        {"hot ambient", 20.0, 6.0, 0.028, 70.0, 0.5},
        {"runaway leakage", 0.0, 5.0 * std::exp(0.2 * 85.0), 0.2, 25.0, 2.0},
    };
    int successes = 0;
    int failures = 0;
    for (const DESIGN& design : designs)
    {
        const double a = design.leakage_at_85_w * std::exp(-85.0 * design.beta);
        fill_core(design.dynamic_w, a, design.beta);
        for (const double limit : {100.0, 125.0, 150.0})
        {
            const double power = design.dynamic_w + a * std::exp(design.beta * limit);
            const double slope = design.beta * a * std::exp(design.beta * limit);
            for (const int mode : {0, 2})
            {
                const double psi_ca = mode == 0 ? (limit - design.ambient) / power - s_core_psi_jc : design.psi_ca;
                const double ambient = mode == 2 ? limit - (design.psi_ca + s_core_psi_jc) * power : design.ambient;
                const bool in_range = mode == 0 ? psi_ca >= 0.0 && psi_ca <= THERMAL_CALC::s_max_psi_ca
                                                : ambient >= THERMAL_CALC::s_min_ambient_c && ambient <= limit;
                const bool reachable = in_range && (psi_ca + s_core_psi_jc) * slope < 1.0;
                const std::string name =
                    std::string(design.name) + ", mode " + std::to_string(mode) + ", limit " + std::to_string(limit);

                m_calc.set_solver_mode(mode);
                m_calc.set_tj_limit(limit);
                m_calc.m_ambient_temperature = mode == 0 ? design.ambient : 0.0;
                m_calc.m_psi_ca = mode == 2 ? design.psi_ca : 1.0;
                const bool solved = m_calc.run_solver(id("u0"));
                EXPECT_EQ(solved, reachable) << name;
                if (!solved)
                {
                    ++failures;
                    // Runaway already at the low end, or the limit out of reach.
                    EXPECT_NE(m_calc.get_last_failure(), THERMAL_CALC::FAILURE::NONE) << name;
                    EXPECT_NE(m_calc.get_last_failure(), THERMAL_CALC::FAILURE::NO_CONVERGENCE) << name;
                    EXPECT_TRUE(m_calc.m_temperatures.empty()) << name;
                    EXPECT_EQ(m_calc.m_total_power, 0.0) << name;
                    EXPECT_EQ(mode == 0 ? m_calc.m_psi_ca : m_calc.m_ambient_temperature, mode == 0 ? 1.0 : 0.0)
                        << name << ": a failed solve writes nothing back";
                    continue;
                }
                ++successes;
                EXPECT_EQ(m_calc.get_last_failure(), THERMAL_CALC::FAILURE::NONE) << name;
                EXPECT_NEAR(m_calc.m_temperatures.at(id("u0")), limit, 0.01) << name;
                EXPECT_NEAR(m_calc.m_psi_ca, psi_ca, 1e-5) << name;
                EXPECT_NEAR(m_calc.m_ambient_temperature, ambient, 1e-4) << name;
            }
        }
    }
    // Both answers occur in the table.
    EXPECT_GE(successes, 8);
    EXPECT_GE(failures, 8);
}

// Designs near the fold of the core's law T = T_a + ψ·(D + A·e^(b·T)): the
// solution T* with loop gain g = ψ·b·A·e^(b·T*) has T* = T_a + ψ·D + g/b
// and A = g/(ψ·b)·e^(-b·T*). Every one converges within 30 iterations to
// the fixed point that plain iteration reaches the long way.
TEST_F(ThermalCalc, ConvergesUpToTheFoldWithinThirtyIterations)
{
    const double ambient = 25.0;
    const double psi_ca = 2.0;
    const double psi = psi_ca + s_core_psi_jc;
    const double dynamic_w = 12.0;
    for (const double beta : {0.028, 0.05})
    {
        for (const double gain : {0.1, 0.5, 0.875, 0.9, 0.93, 0.964, 0.97, 0.99})
        {
            const double expected = ambient + psi * dynamic_w + gain / beta;
            fill_core(dynamic_w, gain / (psi * beta) * std::exp(-beta * expected), beta);
            const std::string name = "beta " + std::to_string(beta) + ", loop gain " + std::to_string(gain);
            const double core = core_at(ambient, psi_ca);
            EXPECT_NEAR(core, expected, 1e-5) << name;
            EXPECT_LE(m_calc.get_last_iterations(), 30) << name;
            const THERMAL_CALC::HS_VALUES plain = plain_iteration(ambient, psi_ca);
            ASSERT_FALSE(plain.empty()) << name;
            EXPECT_NEAR(core, plain.at(id("u0", "", 0, 0)), 1e-5) << name;
        }
    }

    // Two dice and named blocks: ψ_ca just short of the fold, which the
    // solver's own verdicts bracket, and just past it, where plain
    // iteration runs away too.
    fill_two_dice(0.06);
    double stable = 0.0;
    double runaway = 50.0;
    m_calc.set_solver_mode(1);
    m_calc.m_ambient_temperature = 25.0;
    for (int step = 0; step < 60; ++step)
    {
        m_calc.m_psi_ca = 0.5 * (stable + runaway);
        (m_calc.run_solver(PE_HS_ID()) ? stable : runaway) = m_calc.m_psi_ca;
    }
    ASSERT_GT(stable, 0.5);
    for (const double factor : {0.9, 0.99, 0.999})
    {
        const double at = stable * factor;
        core_at(25.0, at);
        EXPECT_LE(m_calc.get_last_iterations(), 30) << factor;
        const THERMAL_CALC::HS_VALUES plain = plain_iteration(25.0, at);
        ASSERT_FALSE(plain.empty()) << factor;
        for (const auto& [hs, temperature] : plain)
            EXPECT_NEAR(m_calc.m_temperatures.at(hs), temperature, 1e-5) << factor << " " << hs.to_string();
    }
    m_calc.m_psi_ca = runaway * 1.001;
    EXPECT_FALSE(m_calc.run_solver(PE_HS_ID()));
    EXPECT_EQ(m_calc.get_last_failure(), THERMAL_CALC::FAILURE::RUNAWAY);
    EXPECT_TRUE(plain_iteration(25.0, runaway * 1.001).empty());
}

// Runaway fails cleanly in every mode: false, the reason, empty outputs,
// no exception and no value that is not a number.
TEST_F(ThermalCalc, RunawayFailsCleanly)
{
    struct CASE
    {
        const char* name;
        double a;
        double b;
    };
    const CASE cases[] = {
        {"leakage doubling every 10 degrees", 5.0, std::log(2.0) / 10.0},
        {"5 W times e^(0.2 T)", 5.0, 0.2},
        {"an exponent that overflows", 1.0, 50.0},
        {"an exponent that overflows at once", 1e-300, 1e6},
    };
    for (const CASE& c : cases)
    {
        fill_core(1.0, c.a, c.b);
        for (const int mode : {1, 0, 2})
        {
            m_calc.set_solver_mode(mode);
            m_calc.set_tj_limit(100.0);
            m_calc.m_ambient_temperature = 25.0;
            m_calc.m_psi_ca = 2.0;
            bool solved = true;
            EXPECT_NO_THROW(solved = m_calc.run_solver(id("u0"))) << c.name << ", mode " << mode;
            EXPECT_FALSE(solved) << c.name << ", mode " << mode;
            EXPECT_NE(m_calc.get_last_failure(), THERMAL_CALC::FAILURE::NONE) << c.name << ", mode " << mode;
            if (mode == 1)
            {
                EXPECT_EQ(m_calc.get_last_failure(), THERMAL_CALC::FAILURE::RUNAWAY) << c.name;
            }
            EXPECT_TRUE(m_calc.m_temperatures.empty()) << c.name << ", mode " << mode;
            EXPECT_EQ(m_calc.m_total_power, 0.0) << c.name << ", mode " << mode;
            EXPECT_EQ(m_calc.m_case_temperature, 0.0) << c.name << ", mode " << mode;
            EXPECT_FALSE(std::isnan(m_calc.m_psi_ca) || std::isnan(m_calc.m_ambient_temperature)) << c.name;
            EXPECT_LE(m_calc.get_last_iterations(),
                      THERMAL_CALC::s_max_iterations * (THERMAL_CALC::s_max_bisection_steps + 2));
        }
    }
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
