/*
 * Checks the saving that comes from not adding the worst cases of several rails. Each rail's power
 * times its sigma factor is its worst case; the saving is the plain sum of these less the root of
 * the sum of their squares, times a multiplier. Factors and multiplier are set first and kept in
 * the object, while the powers are passed with each question.
 */
#include "pwx_thermal_calc/thermal_calc_mos.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <stdexcept>

namespace
{
constexpr UTN_MICRO_TNODES_ENUM s_ball_a = 21001;
constexpr UTN_MICRO_TNODES_ENUM s_ball_b = 21002;
constexpr UTN_MICRO_TNODES_ENUM s_ball_c = 21003;
} // namespace

TEST(ThermalCalcMos, SavingsAreTheSumOfWorstCasesLessTheWorstCaseOfTheSum)
{
    THERMAL_CALC_MOS mos;
    mos.set_rail_sigma_factor(s_ball_a, 0.2);
    mos.set_rail_sigma_factor(s_ball_b, 0.2);
    mos.set_rail_sigma_factor(s_ball_c, 0.1);
    struct CASE
    {
        const char* name;
        THERMAL_CALC_MOS::RAIL_POWERS powers;
        double savings;
    };
    // Two balls of 5 W at 0.2 have worst cases of 1 W each, which gives 2 - sqrt(2), about 0.586
    // W. With three, 0.6 and 0.8 combine to sqrt(0.36 + 0.64) = 1, leaving 0.4 W. A ball without a
    // factor has a worst case of 0 however large its power.
    const CASE cases[] = {
        {"one ball saves nothing", {{s_ball_a, 7.0}}, 0.0},
        {"no balls", {}, 0.0},
        {"two equal balls", {{s_ball_a, 5.0}, {s_ball_b, 5.0}}, 2.0 - std::sqrt(2.0)},
        {"three balls", {{s_ball_a, 3.0}, {s_ball_b, 4.0}, {s_ball_c, 0.0}}, 0.6 + 0.8 - 1.0},
        {"a ball without a factor counts nothing", {{s_ball_a, 5.0}, {21099, 100.0}}, 0.0},
    };
    for (const CASE& c : cases)
        EXPECT_NEAR(mos.calculate_power_savings(c.powers, true), c.savings, 1e-12) << c.name;
    // The clamp is off and the comparison exact, so even a tiny remainder from squaring and taking
    // the root would show.
    EXPECT_EQ(mos.calculate_power_savings({{s_ball_a, 7.0}}, false), 0.0) << "exactly nothing for one ball";

    mos.set_savings_multiplier(0.5);
    EXPECT_NEAR(mos.calculate_power_savings({{s_ball_a, 5.0}, {s_ball_b, 5.0}}, true), 1.0 - std::sqrt(0.5), 1e-12);
    mos.set_savings_multiplier(0.0);
    EXPECT_EQ(mos.calculate_power_savings({{s_ball_a, 5.0}, {s_ball_b, 5.0}}, true), 0.0);
}

TEST(ThermalCalcMos, FactorsAreHeldWithin0And1SoSavingsStayWithinTheirBounds)
{
    THERMAL_CALC_MOS mos;
    mos.set_rail_sigma_factor(s_ball_a, 3.0);
    mos.set_rail_sigma_factor(s_ball_b, -0.5);
    mos.set_savings_multiplier(2.0);
    EXPECT_EQ(mos.get_rail_sigma_factor(s_ball_a), 1.0);
    EXPECT_EQ(mos.get_rail_sigma_factor(s_ball_b), 0.0);
    EXPECT_EQ(mos.get_rail_sigma_factor(s_ball_c), 0.0);
    EXPECT_EQ(mos.get_savings_multiplier(), 1.0);

    // The fixed seed repeats the same sequence on each run. Factors are drawn from beyond both
    // ends of 0 to 1, so the limits take part; with them held and no negative power, the saving
    // can neither fall below 0 nor exceed the total.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> factor(-0.5, 1.5);
    std::uniform_real_distribution<double> watts(0.0, 20.0);
    for (int round = 0; round < 200; ++round)
    {
        THERMAL_CALC_MOS trial;
        THERMAL_CALC_MOS::RAIL_POWERS powers;
        double total = 0.0;
        for (UTN_MICRO_TNODES_ENUM ball = 21000; ball < 21008; ++ball)
        {
            trial.set_rail_sigma_factor(ball, factor(random));
            powers[ball] = watts(random);
            total += powers[ball];
        }
        trial.set_savings_multiplier(factor(random));
        const double savings = trial.calculate_power_savings(powers, false);
        EXPECT_GE(savings, 0.0);
        EXPECT_LE(savings, total);
    }
}

TEST(ThermalCalcMos, ClampsNegativeSavingsOnlyWhenAsked)
{
    THERMAL_CALC_MOS mos;
    mos.set_rail_sigma_factor(s_ball_a, 0.2);
    mos.set_rail_sigma_factor(s_ball_b, 0.2);
    const THERMAL_CALC_MOS::RAIL_POWERS powers = {{s_ball_a, 5.0}, {s_ball_b, -5.0}};
    // The worst cases are 1 and -1: their sum is 0, but their squares still add up to 2, which
    // leaves -sqrt(2).
    EXPECT_NEAR(mos.calculate_power_savings(powers, false), -std::sqrt(2.0), 1e-12);
    EXPECT_EQ(mos.calculate_power_savings(powers, true), 0.0);
}

TEST(ThermalCalcMos, RefusesNumbersThatAreNotFinite)
{
    THERMAL_CALC_MOS mos;
    EXPECT_THROW(mos.set_rail_sigma_factor(s_ball_a, NAN), std::invalid_argument);
    EXPECT_THROW(mos.set_savings_multiplier(INFINITY), std::invalid_argument);
    EXPECT_THROW(mos.calculate_power_savings({{s_ball_a, NAN}}, true), std::invalid_argument);
    EXPECT_EQ(mos.get_savings_multiplier(), 1.0) << "a refused value changes nothing";
}
