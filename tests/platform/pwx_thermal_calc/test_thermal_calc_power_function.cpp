/*
 * Checks how dynamic power and leakage terms are gathered into heat sources and turned into power
 * at given temperatures. A leakage term gives a * exp(b * T) + c; terms of the same source, rail
 * and b are added into one. Power given to a whole die is shared out over the cells that the model
 * sets for it, so the function depends on a loaded THERMAL_CALC_ICM. Additions can be taken back
 * with the same values, and the tests cover the sums as well as what remains afterwards.
 */
#include "pwx_thermal_calc/thermal_calc_icm.h"
#include "pwx_thermal_calc/thermal_calc_power_function.h"

#include "thermal_test_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <stdexcept>
#include <vector>

namespace
{
constexpr UTN_MICRO_TNODES_ENUM s_rail = 3036;

// With only a global name the id stands for the whole die, with a local name for a source on it,
// and with x and y for one cell. The -1 values mean that no cell is named.
PE_HS_ID id(const char* global, const char* local = "", int x = -1, int y = -1)
{
    return PE_HS_ID(PE_GLOBAL_HEAT_SOURCE(global), PE_LOCAL_HEAT_SOURCE(local), x, y);
}

// Gives each test its own folder with the model m1 and an empty power function built on that
// model.
class ThermalCalcPowerFunction : public ::testing::Test
{
protected:
    ThermalCalcPowerFunction()
    {
        m_data.write_model("m1", s_test_model);
        m_icm = THERMAL_CALC_ICM::load("m1");
    }

    THERMAL_TEST_DATA m_data;
    THERMAL_CALC_ICM m_icm;
    // Must be declared after m_icm, which it is built from. It is also built before the
    // constructor body loads m1, so the cell counts and margins expected in the tests hold only if
    // it sees the model assigned later.
    THERMAL_CALC_POWER_FUNCTION m_function{m_icm};
};

TEST_F(ThermalCalcPowerFunction, AWholeDieSpreadsEvenlyOverItsCells)
{
    // 8 W over 2 x 2 cells is 2 W each, and the 1 W added to cell (1, 1) makes that one 3 W. For
    // leakage a and c are divided by four, to 1.0 and 0.5, while b stays as it is because it is a
    // rate per degree and not a power.
    m_function.add_dynamic_power(id("u1"), 8.0);
    m_function.add_leakage_function(id("u1"), s_rail, 4.0, 0.03, 2.0);
    m_function.add_dynamic_power(id("u1", "", 1, 1), 1.0);
    m_function.add_dynamic_power(id("u0"), 3.0);
    m_function.add_dynamic_power(id("u0", "lab"), 0.5);

    const auto sources = m_function.get_heat_sources();
    // Four cells of u1, the one cell of u0 and the local source "lab", which is not merged with
    // the cell of its die.
    ASSERT_EQ(sources.size(), 6U);
    // u1's four cells in grid order, the cell added on its own merged in.
    EXPECT_EQ(sources[0].id, id("u1", "", 0, 0));
    EXPECT_EQ(sources[3].id, id("u1", "", 1, 1));
    EXPECT_DOUBLE_EQ(sources[0].dynamic_w, 2.0);
    EXPECT_DOUBLE_EQ(sources[3].dynamic_w, 3.0);
    ASSERT_EQ(sources[0].leakage.size(), 1U);
    EXPECT_DOUBLE_EQ(sources[0].leakage[0].a, 1.0);
    EXPECT_DOUBLE_EQ(sources[0].leakage[0].b, 0.03);
    EXPECT_DOUBLE_EQ(sources[0].leakage[0].c, 0.5);
    EXPECT_EQ(sources[0].leakage[0].rail, s_rail);
    // u0 has one cell.
    EXPECT_EQ(sources[4].id, id("u0", "", 0, 0));
    EXPECT_DOUBLE_EQ(sources[4].dynamic_w, 3.0);
    EXPECT_EQ(sources[5].id, id("u0", "lab"));
}

TEST_F(ThermalCalcPowerFunction, PowerAtTemperaturesGivesSourcesAndDieSums)
{
    m_function.add_dynamic_power(id("u0", "a"), 1.0);
    m_function.add_leakage_function(id("u0", "a"), s_rail, 0.5, 0.02, 0.1);
    m_function.add_leakage_function(id("u0", "b"), s_rail, 0.25, 0.03, 0.0);
    m_function.add_dynamic_power(id("u1", "", 0, 1), 2.0);

    // Holds a temperature for each source plus two whole dies. The value for u0 as a whole takes
    // no part in the power of its sources, which use their own 60 and 70 °C.
    THERMAL_CALC_POWER_FUNCTION::HS_VALUES temperatures = {
        {id("u0", "a"), 60.0}, {id("u0", "b"), 70.0}, {id("u1", "", 0, 1), 80.0}, {id("u0"), 70.0}, {id("u9"), 40.0}};
    THERMAL_CALC_POWER_FUNCTION::HS_VALUES powers;
    m_function.get_power_at_temperatures(temperatures, powers);
    const double a = 1.0 + 0.5 * std::exp(0.02 * 60.0) + 0.1;
    const double b = 0.25 * std::exp(0.03 * 70.0);
    EXPECT_DOUBLE_EQ(powers.at(id("u0", "a")), a);
    EXPECT_DOUBLE_EQ(powers.at(id("u0", "b")), b);
    EXPECT_DOUBLE_EQ(powers.at(id("u0")), a + b);
    EXPECT_DOUBLE_EQ(powers.at(id("u1")), 2.0);
    EXPECT_EQ(powers.at(id("u9")), 0.0) << "a whole die of the map without sources";
    // The five ids of the temperature map plus u1, whose sum is given although the map holds only
    // its cell.
    EXPECT_EQ(powers.size(), 6U);

    // With the margin, each die's leakage grows by its own margin (u0 and u1
    // take the defaults' 0.25).
    m_function.set_apply_margin(true);
    m_function.get_power_at_temperatures(temperatures, powers);
    EXPECT_DOUBLE_EQ(powers.at(id("u0", "a")), 1.0 + 1.25 * (0.5 * std::exp(0.02 * 60.0) + 0.1));
    EXPECT_DOUBLE_EQ(powers.at(id("u1")), 2.0) << "dynamic power takes no margin";

    // A source without its own temperature is refused; the die's entry, which is still in the map,
    // does not stand in for it.
    temperatures.erase(id("u0", "b"));
    EXPECT_THROW(m_function.get_power_at_temperatures(temperatures, powers), std::invalid_argument);
}

TEST_F(ThermalCalcPowerFunction, TermsOfOneRailAndExponentMergeWithoutChangingThePower)
{
    constexpr UTN_MICRO_TNODES_ENUM other_rail = s_rail + 1;
    // Many elements on one source: three distinct (rail, b) pairs, the
    // whole-die share of u1 merging into the cell added on its own.
    THERMAL_CALC_POWER_FUNCTION::HS_VALUES temperatures = {{id("u0", "a"), 65.0}, {id("u0"), 65.0}};
    double expected = 0.0;
    for (int n = 0; n < 50; ++n)
    {
        const double a = 0.001 * (n + 1);
        const double c = 0.0005 * (n % 7);
        m_function.add_leakage_function(id("u0", "a"), s_rail, a, 0.02, c);
        m_function.add_leakage_function(id("u0", "a"), s_rail, a, 0.03, c);
        m_function.add_leakage_function(id("u0", "a"), other_rail, a, 0.02, c);
        // The bracket counts twice because both rails have the same a, b and c; the term with b =
        // 0.03 is added once.
        expected += (a * std::exp(0.02 * 65.0) + c) * 2.0 + a * std::exp(0.03 * 65.0) + c;
    }
    m_function.add_leakage_function(id("u1", "", 1, 1), s_rail, 1.0, 0.02, 0.5);
    // A quarter of 4.0 and 2.0 goes to each cell. Cell (1, 1) already has a term of the same rail
    // and b, so it ends with a = 1.0 + 1.0 and c = 0.5 + 0.5 in a single term.
    m_function.add_leakage_function(id("u1"), s_rail, 4.0, 0.02, 2.0);

    const auto sources = m_function.get_heat_sources();
    const auto u0 = std::find_if(sources.begin(), sources.end(), [](const auto& s) { return s.id == id("u0", "a"); });
    ASSERT_NE(u0, sources.end());
    ASSERT_EQ(u0->leakage.size(), 3U);
    EXPECT_EQ(u0->leakage[0].rail, s_rail);
    EXPECT_EQ(u0->leakage[0].b, 0.02);
    EXPECT_EQ(u0->leakage[1].b, 0.03);
    EXPECT_EQ(u0->leakage[2].rail, other_rail);
    // The sum of 0.001 * (n + 1) for n from 0 to 49 is 1.275.
    EXPECT_NEAR(u0->leakage[0].a, 0.001 * 50 * 51 / 2, 1e-12);

    const auto cell =
        std::find_if(sources.begin(), sources.end(), [](const auto& s) { return s.id == id("u1", "", 1, 1); });
    ASSERT_NE(cell, sources.end());
    ASSERT_EQ(cell->leakage.size(), 1U);
    EXPECT_DOUBLE_EQ(cell->leakage[0].a, 2.0);
    EXPECT_DOUBLE_EQ(cell->leakage[0].c, 1.0);

    // The whole-die leakage made a source of each of the four cells, so each needs a temperature
    // or the call below throws.
    for (int x = 0; x < 2; ++x)
        for (int y = 0; y < 2; ++y)
            temperatures[id("u1", "", x, y)] = 65.0;
    THERMAL_CALC_POWER_FUNCTION::HS_VALUES powers;
    m_function.get_power_at_temperatures(temperatures, powers);
    // The tolerance is relative, because the merged terms are summed in another order than the
    // expected value and round differently.
    EXPECT_NEAR(powers.at(id("u0", "a")), expected, 1e-12 * expected);
}

TEST_F(ThermalCalcPowerFunction, ClearKeepsTheFlagAndTheMosSettings)
{
    m_function.set_apply_margin(true);
    m_function.get_mos().set_savings_multiplier(0.5);
    m_function.get_mos().set_rail_sigma_factor(s_rail, 0.2);
    m_function.add_dynamic_power(id("u0"), 1.0);
    m_function.clear();
    // Only the sources go; the settings checked below must survive so that a function can be
    // filled again without setting them anew.
    EXPECT_TRUE(m_function.empty());
    EXPECT_TRUE(m_function.get_heat_sources().empty());
    EXPECT_TRUE(m_function.get_apply_margin());
    EXPECT_EQ(m_function.get_mos().get_savings_multiplier(), 0.5);
    EXPECT_EQ(m_function.get_mos().get_rail_sigma_factor(s_rail), 0.2);
}

TEST_F(ThermalCalcPowerFunction, RefusesBadInput)
{
    // An id needs a global name; a local name alone does not identify a source.
    EXPECT_THROW(m_function.add_dynamic_power(id(""), 1.0), std::invalid_argument);
    EXPECT_THROW(m_function.add_dynamic_power(id("", "x"), 1.0), std::invalid_argument);
    EXPECT_THROW(m_function.add_dynamic_power(id("u0"), -1.0), std::invalid_argument);
    EXPECT_THROW(m_function.add_dynamic_power(id("u0"), NAN), std::invalid_argument);
    EXPECT_THROW(m_function.add_leakage_function(id("u0"), s_rail, 1.0, -0.01, 0.0), std::invalid_argument);
    EXPECT_THROW(m_function.add_leakage_function(id("u0"), s_rail, INFINITY, 0.01, 0.0), std::invalid_argument);
    // Depends on each check coming before anything is stored, so that no empty source is left
    // behind by a refused call.
    EXPECT_TRUE(m_function.empty()) << "a refused addition adds nothing";
}

// Parts added and taken back leave the function of the parts still in it:
// what stays is summed as before, and a term, dynamic power or source whose
// every addition was taken back is gone, without any rounding left.
TEST_F(ThermalCalcPowerFunction, TakingBackAdditionsLeavesTheFunctionOfThePartsThatStay)
{
    const PE_HS_ID cell = id("u0", "", 0, 0);
    const PE_HS_ID other = id("u1", "", 1, 0);
    // The cell is added before the other source and stays first in the list through the later
    // additions, which the index 0 below relies on.
    m_function.add_dynamic_power(cell, 0.1);
    m_function.add_leakage_function(cell, s_rail, 0.3, 0.02, 0.07);
    m_function.add_dynamic_power(other, 2.0);
    m_function.add_dynamic_power(cell, 0.2);
    m_function.add_leakage_function(cell, s_rail, 0.6, 0.02, 0.01);
    m_function.add_leakage_function(cell, s_rail, 0.5, 0.04, 0.02);

    // The first part of the cell taken back: the second one stays.
    m_function.remove_dynamic_power(cell, 0.1);
    m_function.remove_leakage_function(cell, s_rail, 0.3, 0.02, 0.07);
    std::vector<THERMAL_CALC_POWER_FUNCTION::HEAT_SOURCE> sources = m_function.get_heat_sources();
    ASSERT_EQ(sources.size(), 2U);
    EXPECT_EQ(sources[0].id, cell);
    // Not compared exactly: 0.1 + 0.2 - 0.1 need not round to precisely 0.2.
    EXPECT_NEAR(sources[0].dynamic_w, 0.2, 1e-15);
    ASSERT_EQ(sources[0].leakage.size(), 2U);
    EXPECT_NEAR(sources[0].leakage[0].a, 0.6, 1e-15);
    EXPECT_NEAR(sources[0].leakage[0].c, 0.01, 1e-15);
    // Exact, because the term with b = 0.04 had a single addition and nothing was subtracted from
    // it.
    EXPECT_EQ(sources[0].leakage[1].a, 0.5);

    // The last addition of a term or of the dynamic power removes it
    // exactly; a source left with nothing is gone.
    m_function.remove_leakage_function(cell, s_rail, 0.6, 0.02, 0.01);
    m_function.remove_dynamic_power(cell, 0.2);
    sources = m_function.get_heat_sources();
    ASSERT_EQ(sources.size(), 2U);
    // Subtracting 0.1 and 0.2 again could leave a tiny remainder, so a plain difference would not
    // do: taking back the last addition has to set the value to 0.
    EXPECT_EQ(sources[0].dynamic_w, 0.0);
    ASSERT_EQ(sources[0].leakage.size(), 1U);
    EXPECT_EQ(sources[0].leakage[0].b, 0.04);
    // This was the cell's last term, so the source disappears and the other one moves up to index
    // 0.
    m_function.remove_leakage_function(cell, s_rail, 0.5, 0.04, 0.02);
    sources = m_function.get_heat_sources();
    ASSERT_EQ(sources.size(), 1U);
    EXPECT_EQ(sources[0].id, other);
    m_function.remove_dynamic_power(other, 2.0);
    EXPECT_TRUE(m_function.empty());

    // Nothing can be taken back that was not added.
    m_function.add_leakage_function(cell, s_rail, 0.3, 0.02, 0.07);
    // The cell now holds one leakage term and no dynamic power. The cases differ from it in turn
    // by kind of power, source, b, rail and again source, and each difference alone is enough for
    // a refusal.
    const std::vector<std::function<void()>> refused = {
        [&] { m_function.remove_dynamic_power(cell, 0.1); },
        [&] { m_function.remove_dynamic_power(other, 0.1); },
        [&] { m_function.remove_leakage_function(cell, s_rail, 0.3, 0.03, 0.07); },
        [&] { m_function.remove_leakage_function(cell, s_rail + 1, 0.3, 0.02, 0.07); },
        [&] { m_function.remove_leakage_function(other, s_rail, 0.3, 0.02, 0.07); },
    };
    for (size_t index = 0; index < refused.size(); ++index)
        EXPECT_THROW(refused[index](), std::invalid_argument) << index;
    // The refused calls have neither removed the existing source nor created one for the ids they
    // named.
    ASSERT_EQ(m_function.get_heat_sources().size(), 1U);
}

} // namespace
