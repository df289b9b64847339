/*
 * Google Test cases for PE2, a power element that works out static (leakage) and dynamic
 * (switching) power per supply rail. Short indented texts are read into trees: one lists rails
 * with leakage parameters and the declared variables, the other gives each signal's capacitance
 * per rail, and PE2::create joins them. A test then sets rails, temperature, variables or
 * attributes and compares the queried watts with the formula worked out again in the test.
 * Voltages are set in mV, frequencies in MHz and temperatures in °C, so the expected values
 * convert them to volts and hertz first.
 */
#include "pwx_pe/pe2.h"
#include "pwx_pe/pe_model_nodes.h"

#include "pe_test_trees.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace
{
const UTN_MICRO_TNODES_ENUM s_mode = PE_EVALUATION_MODE_MAXIMUM;
// Rails are given as numeric ids here but by name in the trees below. Each number must be the id
// of the matching name, or static_of and dynamic_of would look up a rail the tree never described.
const UTN_MICRO_TNODES_ENUM s_vcc = 21000;
const UTN_MICRO_TNODES_ENUM s_vccn = 21001;
const UTN_MICRO_TNODES_ENUM s_vccpd = 21008;
const UTN_MICRO_TNODES_ENUM s_freq = PE_VARIABLE_FREQUENCY_MHZ;
const UTN_MICRO_TNODES_ENUM s_toggle = PE_VARIABLE_TOGGLE_FRACTION;

// Indentation builds the tree, so each literal needs its own newline and exact leading spaces. At
// 25 °C and 800 mV vcc leaks 8e-6 + 1e-6 = 9e-6 W. The rail vccn is listed without parameters and
// vccpd is left out on purpose: the leakage test expects 0 W from both.
const char* const s_topcell = "wv_logic_block\n"
                              "  supplies\n"
                              "    vcc\n"
                              "      leak_subthreshold = 8e-6\n"
                              "      leak_gate = 1e-6\n"
                              "      leak_beta = 0.028\n"
                              "      leak_ref_volts = 0.8\n"
                              "      leak_volt_exponent = 3\n"
                              "    vccn\n"
                              "  variables\n"
                              "    sig_clock\n"
                              "      frequency_mhz = 0\n"
                              "      toggle_fraction = 1\n"
                              "    sig_data\n"
                              "      frequency_mhz = 100\n"
                              "      toggle_fraction = 0.125\n";

// The signals here must be declared in the variables of s_topcell, or creation fails. Only
// sig_data loads vccn, so power on that rail shows the data signal apart from the clock.
const char* const s_dynamic = "wv_logic_block\n"
                              "  signals\n"
                              "    sig_clock\n"
                              "      vcc\n"
                              "        capacitance = 0.5e-12\n"
                              "    sig_data\n"
                              "      vcc\n"
                              "        capacitance = 2e-12\n"
                              "      vccn\n"
                              "        capacitance = 1e-12\n";

// Searches the list in order for the rail. A missing rail records a non-fatal failure and gives
// -1, a value that cannot pass for a leakage, since the tests expect zero or more.
float static_of(const PE2& element, UTN_MICRO_TNODES_ENUM rail)
{
    for (const auto& [r, watts] : element.get_static_power_list(s_mode))
    {
        if (r == rail)
            return watts;
    }
    ADD_FAILURE() << "no static power for rail " << rail;
    return -1.0F;
}

// Unlike static_of, a missing rail is not a failure by itself: -1 lets a test tell a rail that is
// absent from one that is present with 0 W. The map is held in a local so that the iterator stays
// valid until the value is read.
float dynamic_of(const PE2& element, UTN_MICRO_TNODES_ENUM rail)
{
    const PE2_DYNAMIC_POWER_MAP map = element.get_dynamic_power_map(s_mode);
    const auto found = map.find(rail);
    return found == map.end() ? -1.0F : found->second;
}

// Google Test builds a new fixture for each test, so trees and elements do not carry over from one
// test to the next.
class Pe2 : public ::testing::Test
{
protected:
    const UTN_DAG_NODE* molecule() { return m_trees.read("topcell", s_topcell).get_root()->get_child(m_logic); }
    const UTN_DAG_NODE* dynamic() { return m_trees.read("dynamic", s_dynamic).get_root()->get_child(m_logic); }

    // An element on vcc, vccn and vccpd, with or without its dynamic node.
    std::shared_ptr<PE2> make_element(bool with_dynamic = true)
    {
        // Without the dynamic node the element still has its leakage and its variables, but its
        // dynamic power map stays empty.
        auto element = PE2::create(m_logic, m_fabric, molecule(), with_dynamic ? dynamic() : nullptr, false);
        // After the voltage in mV come the fixed-voltage flag, the first-bump flag, the ratio that
        // multiplies leakage, and the package ball. RailsAndAttributes reads these values back, so
        // changing them here changes what that test must expect.
        element->set_rail(s_vcc, 800, false, true, 1.0F, node_type("VCCH_AIB00"));
        element->set_rail(s_vccn, 1200, true, false, 1.0F, UTN_MICRO_TNODES_INVALID);
        element->set_rail(s_vccpd, 1800, true, false, 1.0F, UTN_MICRO_TNODES_INVALID);
        return element;
    }

    const UTN_MICRO_TNODES_ENUM m_logic = node_type("wv_logic_block");
    const UTN_MICRO_TNODES_ENUM m_fabric = node_type("wv_fabric");
    const UTN_MICRO_TNODES_ENUM m_clock = node_type("sig_clock");
    const UTN_MICRO_TNODES_ENUM m_data = node_type("sig_data");
    PE_TEST_TREES m_trees;
};

TEST_F(Pe2, CreateNeedsAMoleculeNode)
{
    // A missing molecule node gives a null pointer, not an exception, so callers have to test the
    // result. A missing dynamic node is accepted.
    EXPECT_EQ(PE2::create(m_logic, m_fabric, nullptr, dynamic(), false), nullptr);
    const auto element = PE2::create(m_logic, m_fabric, molecule(), nullptr, true);
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->get_type(), m_logic);
    EXPECT_EQ(element->get_top_level_type(), m_fabric);
    EXPECT_EQ(element->get_parent(), nullptr);
    // The starting temperature is the reference point of the leakage law: the exponent 0.028 * (25
    // - 25) is 0, so the growth factor is 1 until a test changes the temperature.
    EXPECT_EQ(element->get_temperature(), 25.0);
}

TEST_F(Pe2, VariablesAreTheDeclaredOnes)
{
    const auto element = make_element();
    const std::vector<PE2_VARIABLE>& variables = element->get_variables();
    // A PE2_VARIABLE holds the variable first and the signal second, while get_variable and
    // set_variable take the signal first. Comparing as sets ignores order but would also hide
    // duplicates, which is why the size is checked separately.
    EXPECT_EQ(std::set<PE2_VARIABLE>(variables.begin(), variables.end()),
              (std::set<PE2_VARIABLE>{{s_freq, m_clock}, {s_toggle, m_clock}, {s_freq, m_data}, {s_toggle, m_data}}));
    EXPECT_EQ(variables.size(), 4U);
    EXPECT_EQ(element->get_variable(m_data, s_freq), 100.0F);
    EXPECT_EQ(element->get_variable(m_data, s_toggle), 0.125F);

    element->set_variable(m_clock, s_freq, 250.0F);
    EXPECT_EQ(element->get_variable(m_clock, s_freq), 250.0F);
    const UTN_MICRO_TNODES_ENUM undeclared = node_type("sig_mac");
    // The value 1.0 is acceptable in itself, so the refusal can come only from the undeclared
    // signal. The text is compared whole, including the top-level type and the element type.
    EXPECT_EQ(failure_of([&] { element->set_variable(undeclared, s_freq, 1.0F); }),
              "The power element wv_fabric:wv_logic_block declares no variable frequency_mhz for signal sig_mac");
    EXPECT_THROW(element->get_variable(undeclared, s_toggle), std::runtime_error);
    for (float value : {-1.0F, NAN, INFINITY})
        EXPECT_THROW(element->set_variable(m_clock, s_toggle, value), std::runtime_error) << value;
    // The three refused values left the declared 1 in place: a failed set_variable does not store
    // its value before throwing.
    EXPECT_EQ(element->get_variable(m_clock, s_toggle), 1.0F);
}

// Elements made from one model read once share it, each with its own
// variables, attributes and rails.
TEST_F(Pe2, ElementsOfOneModelKeepTheirOwnValues)
{
    const std::shared_ptr<const PE2_MODEL> model = PE2_MODEL::read(m_logic, m_fabric, molecule(), dynamic());
    ASSERT_NE(model, nullptr);
    // Null passes through both steps: no molecule gives no model, and no model gives no element.
    EXPECT_EQ(PE2_MODEL::read(m_logic, m_fabric, nullptr, dynamic()), nullptr);
    EXPECT_EQ(PE2::create(nullptr), nullptr);
    const auto first = PE2::create(model);
    const auto second = PE2::create(model);
    for (const auto& element : {first, second})
        element->set_rail(s_vcc, 800, false, true, 1.0F, UTN_MICRO_TNODES_INVALID);
    EXPECT_EQ(first->get_type(), m_logic);
    EXPECT_EQ(first->get_top_level_type(), m_fabric);
    // This compares vectors, not sets, so two separate reads of the same trees must also list the
    // variables in the same order.
    EXPECT_EQ(first->get_variables(), make_element()->get_variables());

    first->set_variable(m_data, s_freq, 400.0F);
    first->set_rail_voltage(s_vcc, 900);
    EXPECT_EQ(first->get_variable(m_data, s_freq), 400.0F);
    EXPECT_EQ(second->get_variable(m_data, s_freq), 100.0F);
    EXPECT_EQ(second->get_rail_voltage(s_vcc), 800);
    // With the clock at 0 MHz only sig_data counts. The first element draws 2e-12 * 0.81 * 400e6 *
    // 0.125 = 8.1e-5 W, the second 2e-12 * 0.64 * 100e6 * 0.125 = 1.6e-5 W.
    EXPECT_GT(dynamic_of(*first, s_vcc), dynamic_of(*second, s_vcc));
    // An element made after the changes still starts from the declared 100 MHz, so set_variable on
    // the first one did not write into the shared model.
    EXPECT_EQ(PE2::create(model)->get_variable(m_data, s_freq), 100.0F);
}

TEST_F(Pe2, DynamicPowerIsCVSquaredTimesFrequencyAndToggleFraction)
{
    // The first case gives 9.6e-5 W for the clock plus 4.8e-5 W for the data, 1.44e-4 W in all.
    // The next ones double the clock share alone, halve the voltage for a quarter of the power,
    // stop the clock so that only data remains, and remove the voltage.
    const struct
    {
        int mv;
        float clock_mhz;
        float data_mhz;
        float data_toggle;
    } cases[] = {{800, 300, 300, 0.125F},
                 {800, 600, 300, 0.125F},
                 {400, 300, 300, 0.125F},
                 {850, 0, 200, 0.5F},
                 {0, 300, 300, 0.125F}};
    for (const auto& c : cases)
    {
        const auto element = make_element();
        element->set_rail_voltage(s_vcc, c.mv);
        element->set_variable(m_clock, s_freq, c.clock_mhz);
        element->set_variable(m_data, s_freq, c.data_mhz);
        element->set_variable(m_data, s_toggle, c.data_toggle);
        const double v = c.mv / 1000.0;
        const double expected =
            0.5e-12 * v * v * c.clock_mhz * 1e6 * 1.0 + 2e-12 * v * v * c.data_mhz * 1e6 * c.data_toggle;
        // At 0 mV the expected power is 0 and the relative tolerance vanishes with it, so the
        // small absolute part keeps some room for rounding.
        EXPECT_NEAR(dynamic_of(*element, s_vcc), expected, 1e-6 * expected + 1e-12) << c.mv;
        // The rail vccn stays at the fixture's 1200 mV whatever c.mv is, hence the constant 1.2
        // squared = 1.44. For 300 MHz and 0.125 this is 5.4e-5 W.
        EXPECT_NEAR(dynamic_of(*element, s_vccn), 1e-12 * 1.44 * c.data_mhz * 1e6 * c.data_toggle, 1e-9);
    }
}

TEST_F(Pe2, DynamicMapHoldsEveryRailWhenTheMoleculeHasADynamicModel)
{
    const auto element = make_element();
    element->set_variable(m_clock, s_freq, 300.0F);
    const PE2_DYNAMIC_POWER_MAP map = element->get_dynamic_power_map(s_mode);
    // The size check catches rails the static list does not have, and the loop catches rails
    // missing from the map.
    EXPECT_EQ(map.size(), element->get_static_power_list(s_mode).size());
    for (const auto& [rail, watts] : element->get_static_power_list(s_mode))
        EXPECT_EQ(map.count(rail), 1U) << rail;
    // Exactly 0 rather than the -1 of dynamic_of: the rail is in the map although no signal loads
    // it.
    EXPECT_EQ(dynamic_of(*element, s_vccpd), 0.0F); // no capacitance on it

    // The leakage model's dynamic power is the sum of the map.
    double sum = 0.0;
    // The sum is kept in double and narrowed to float once, because the comparison below is exact.
    // Adding up in float could round the last bit differently.
    for (const auto& [rail, watts] : map)
        sum += watts;
    EXPECT_GT(sum, 0.0);
    EXPECT_EQ(element->get_leakage_model(s_mode).dynamic_power, static_cast<float>(sum));

    const auto static_only = make_element(false);
    static_only->set_variable(m_clock, s_freq, 300.0F);
    EXPECT_TRUE(static_only->get_dynamic_power_map(s_mode).empty());
    EXPECT_EQ(static_only->get_leakage_model(s_mode).dynamic_power, 0.0F);
}

TEST_F(Pe2, SetVariableChangesOnlyDynamicPower)
{
    const auto element = make_element();
    // Away from 25 °C the growth factor is not 1, so the unchanged static powers also cover the
    // temperature-dependent part.
    element->set_temperature(85.0);
    const PE2_STATIC_POWER_LIST before = element->get_static_power_list(s_mode);
    const std::vector<PE_LEAKAGE_TERM> terms = element->get_leakage_model(s_mode).terms;
    const float dynamic = element->get_leakage_model(s_mode).dynamic_power;

    // The data signal's power rises by 4 * 2.4 = 9.6 times, from 100 to 400 MHz and from 0.125 to
    // 0.3. Neither input enters the leakage, so the lists and terms are compared exactly, without
    // a tolerance.
    element->set_variable(m_data, s_freq, 400.0F);
    element->set_variable(m_data, s_toggle, 0.3F);
    EXPECT_EQ(element->get_static_power_list(s_mode), before);
    const PE2_LEAKAGE_MODEL after = element->get_leakage_model(s_mode);
    // A fatal check, because the loop indexes both vectors by the old size.
    ASSERT_EQ(after.terms.size(), terms.size());
    for (std::size_t i = 0; i < terms.size(); ++i)
        EXPECT_TRUE(after.terms[i].a == terms[i].a && after.terms[i].b == terms[i].b && after.terms[i].c == terms[i].c);
    EXPECT_GT(after.dynamic_power, dynamic);
}

// Elements at one temperature that share the growths of their laws give
// exactly what each gives alone, also after the temperature changes.
TEST_F(Pe2, SharedGrowthsGiveTheStaticPowersBitForBit)
{
    const auto first = make_element();
    const auto second = make_element();
    // Same model and so the same law, but another voltage and ratio: the growths may be shared
    // between the two elements, the resulting watts may not.
    second->set_rail(s_vcc, 750, false, false, 0.5F, s_vcc);
    // Both objects live across all the calls. The list must be refilled rather than appended to,
    // and a growth kept from one temperature must not be used at the next. The repeated 85 covers
    // reuse, and the steps to 85 and -40 cover the change.
    PE_LEAKAGE_GROWTHS growths;
    PE2_STATIC_POWER_LIST list;
    for (const double temperature : {25.0, 85.0, 85.0, -40.0})
    {
        for (const auto& element : {first, second})
        {
            element->set_temperature(temperature);
            element->fill_static_power_list(s_mode, list, growths);
            EXPECT_EQ(list, element->get_static_power_list(s_mode)) << temperature;
        }
    }
}

TEST_F(Pe2, LeakageFollowsTheLawWithTheRatioOfTheRail)
{
    const struct
    {
        double t;
        int mv;
        float ratio;
    } cases[] = {{25, 800, 1.0F}, {85, 800, 1.0F}, {85, 800, 1.6F}, {105, 850, 1.0F}, {0, 720, 2.5F}, {85, 0, 1.0F}};
    for (const auto& c : cases)
    {
        const auto element = make_element();
        // Setting a rail that already exists replaces its voltage and ratio, so the 800 mV from
        // make_element no longer counts.
        element->set_rail(s_vcc, c.mv, false, true, c.ratio, UTN_MICRO_TNODES_INVALID);
        element->set_temperature(c.t);
        const double expected =
            (8e-6 * std::exp(0.028 * (c.t - 25.0)) + 1e-6) * std::pow(c.mv / 800.0, 3.0) * double(c.ratio);
        // For the 0 mV case both the expected value and the tolerance are 0, so the leakage has to
        // be exactly 0 there.
        EXPECT_NEAR(static_of(*element, s_vcc), expected, 1e-6 * expected) << c.t << " " << c.mv;
        // A rail without leakage parameters, and one the molecule does not
        // list, leak nothing.
        EXPECT_EQ(static_of(*element, s_vccn), 0.0F);
        EXPECT_EQ(static_of(*element, s_vccpd), 0.0F);

        // The exported term gives the same number at any temperature.
        const PE2_LEAKAGE_MODEL model = element->get_leakage_model(s_mode);
        // Rails that leak nothing export no term: vccn and vccpd never add one, and vcc drops out
        // at 0 mV.
        ASSERT_EQ(model.terms.size(), c.mv > 0 ? 1U : 0U);
        for (const PE_LEAKAGE_TERM& term : model.terms)
        {
            EXPECT_EQ(term.rail, s_vcc);
            for (double t : {-40.0, 25.0, 60.0, 125.0})
            {
                // The term was exported at c.t and is now evaluated elsewhere, so it must carry
                // the temperature dependence itself and not a value fixed at export.
                element->set_temperature(t);
                EXPECT_EQ(static_cast<float>(term.power_at(t)), static_of(*element, s_vcc)) << t;
            }
        }
    }

    // 20 °C more multiply the subthreshold part by e^(20β).
    const auto element = make_element();
    // The gate part does not grow with temperature and must be taken off before dividing. From 25
    // to 45 °C the subthreshold part goes from 8e-6 to about 1.4005e-5 W, a ratio of e^0.56 =
    // 1.7507; with the gate part left in it would be about 1.667.
    const double gate = 1e-6;
    for (double t : {25.0, 45.0, 85.0})
    {
        element->set_temperature(t);
        const double cooler = static_of(*element, s_vcc) - gate;
        element->set_temperature(t + 20.0);
        EXPECT_NEAR((static_of(*element, s_vcc) - gate) / cooler, std::exp(20.0 * 0.028), 1e-5) << t;
    }
    EXPECT_THROW(element->set_temperature(NAN), std::runtime_error);
}

// One element queried between changes: each query sees the rail voltage,
// ratio and temperature set before it, as the law gives them.
TEST_F(Pe2, StaticPowerFollowsEachChangeOfItsRailAndTemperature)
{
    const auto element = make_element();
    // The steps build on each other, so their order matters: t, mv and ratio describe the whole
    // state after the step, not just what it changed. The lambdas capture the element by
    // reference, which therefore has to be declared before the table.
    const struct
    {
        const char* change;
        std::function<void()> apply;
        double t;
        int mv;
        double ratio;
    } changes[] = {
        {"first query", [] {}, 25.0, 800, 1.0},
        {"temperature", [&] { element->set_temperature(85.0); }, 85.0, 800, 1.0},
        {"voltage", [&] { element->set_rail_voltage(s_vcc, 850); }, 85.0, 850, 1.0},
        {"ratio", [&] { element->set_rail(s_vcc, 850, false, true, 1.5F, UTN_MICRO_TNODES_INVALID); }, 85.0, 850, 1.5},
        {"no voltage", [&] { element->set_rail_voltage(s_vcc, 0); }, 85.0, 0, 1.5},
        {"voltage again", [&] { element->set_rail_voltage(s_vcc, 720); }, 85.0, 720, 1.5},
    };
    for (const auto& c : changes)
    {
        c.apply();
        const double expected = (8e-6 * std::exp(0.028 * (c.t - 25.0)) + 1e-6) * std::pow(c.mv / 800.0, 3.0) * c.ratio;
        EXPECT_NEAR(static_of(*element, s_vcc), expected, 1e-6 * expected) << c.change;
        EXPECT_EQ(static_of(*element, s_vccn), 0.0F) << c.change;
    }
}

TEST_F(Pe2, OnlyTheMaximumEvaluationModeIsKnown)
{
    const auto element = make_element();
    const UTN_MICRO_TNODES_ENUM other = 3639;
    // All three queries throw for this other mode id, so a caller cannot mistake an unknown mode
    // for an element without power.
    EXPECT_THROW(element->get_static_power_list(other), std::runtime_error);
    EXPECT_THROW(element->get_leakage_model(other), std::runtime_error);
    EXPECT_THROW(element->get_dynamic_power_map(other), std::runtime_error);
}

TEST_F(Pe2, RailsAndAttributes)
{
    const auto element = make_element();
    EXPECT_EQ(element->get_rail_voltage(s_vccn), 1200);
    EXPECT_EQ(element->get_package_ball(s_vcc), node_type("VCCH_AIB00"));
    EXPECT_EQ(element->voltage_rails().find(s_vcc)->second.first_bump_rail, true);
    EXPECT_EQ(element->voltage_rails().find(s_vccn)->second.fixed_voltage, true);
    // Unused rails: 0 mV and no ball; setting a voltage adds the rail.
    const UTN_MICRO_TNODES_ENUM vccl = 3036;
    EXPECT_EQ(element->get_rail_voltage(vccl), 0);
    EXPECT_EQ(element->get_package_ball(vccl), UTN_MICRO_TNODES_INVALID);
    element->set_rail_voltage(vccl, 900);
    EXPECT_EQ(element->get_rail_voltage(vccl), 900);
    // A rail added through its voltage alone gets the neutral ratio 1, which leaves its leakage
    // unscaled.
    EXPECT_EQ(element->voltage_rails().find(vccl)->second.tt_to_max_ratio, 1.0F);
    // The three rails of make_element plus the one just added.
    EXPECT_EQ(element->voltage_rails().size(), 4U);
    EXPECT_THROW(element->set_rail_voltage(vccl, -1), std::runtime_error);
    EXPECT_THROW(element->set_rail(vccl, 900, false, false, -0.5F, UTN_MICRO_TNODES_INVALID), std::runtime_error);

    const UTN_MICRO_TNODES_ENUM mode = node_type("X20_MODE");
    EXPECT_EQ(element->get_attribute_value(3639), UTN_MICRO_TNODES_INVALID);
    element->set_attribute(3639, mode);
    EXPECT_EQ(element->get_attribute_value(3639), mode);
    // The enum value set above does not show up as a number: the numeric attribute under the same
    // id still reads 0 until it is set itself.
    EXPECT_EQ(element->get_numeric_attribute(3639), 0U);
    element->set_numeric_attribute(3639, 0b1011);
    EXPECT_EQ(element->get_numeric_attribute(3639), 11U);
    element->add_attribute("bank_type", "2A", false);
    EXPECT_EQ(element->get_attribute_value("bank_type"), "2A");
}

// A signal that declares a toggle rate draws half of C·V² per toggle; the
// attribute scales multiply a signal's capacitances while the element's
// attribute has the value they name.
TEST_F(Pe2, ASignalTogglesAtItsRateAndScalesWithTheAttributes)
{
    // sig_routing declares a toggle rate in place of a frequency and a toggle fraction, while
    // sig_clock keeps the usual pair, so one element covers both formulas.
    const UTN_DAG_NODE* topcell = m_trees
                                      .read("rate_topcell", "wv_dsp_block\n"
                                                            "  variables\n"
                                                            "    sig_routing\n"
                                                            "      toggle_rate = 0\n"
                                                            "    sig_clock\n"
                                                            "      frequency_mhz = 100\n"
                                                            "      toggle_fraction = 1\n")
                                      .get_root()
                                      ->get_child(node_type("wv_dsp_block"));
    // The scales nest as signal, attribute, then value = factor. Values without an entry, such as
    // TWO_18X19 and REG_ENABLED, leave the capacitance as it is.
    const UTN_DAG_NODE* dynamic = m_trees
                                      .read("rate_dynamic", "wv_dsp_block\n"
                                                            "  signals\n"
                                                            "    sig_routing\n"
                                                            "      vcc\n"
                                                            "        capacitance = 1e-13\n"
                                                            "    sig_clock\n"
                                                            "      vcc\n"
                                                            "        capacitance = 1e-12\n"
                                                            "  attribute_scales\n"
                                                            "    sig_routing\n"
                                                            "      dsp_mode\n"
                                                            "        ONE_27X27 = 2\n"
                                                            "      dsp_output_reg\n"
                                                            "        REG_DISABLED = 0.5\n"
                                                            "    sig_clock\n"
                                                            "      dsp_output_reg\n"
                                                            "        REG_DISABLED = 0\n")
                                      .get_root()
                                      ->get_child(node_type("wv_dsp_block"));
    const UTN_MICRO_TNODES_ENUM routing = node_type("sig_routing");
    const UTN_MICRO_TNODES_ENUM toggle_rate = PE_VARIABLE_TOGGLE_RATE;
    // In the third case both routing scales apply and cancel, 2 * 0.5 = 1, while the clock's
    // factor 0 removes its share: 2.88e-5 W remain. The first case gives 2.88e-5 + 6.4e-5 =
    // 9.28e-5 W. In the last case the rate is 0, so the factor of 2 has nothing to act on.
    const struct
    {
        float rate;
        const char* mode;
        const char* output_reg;
        double routing_factor;
        double clock_factor;
    } cases[] = {{9e8F, "TWO_18X19", "REG_ENABLED", 1.0, 1.0},
                 {9e8F, "ONE_27X27", "REG_ENABLED", 2.0, 1.0},
                 {9e8F, "ONE_27X27", "REG_DISABLED", 1.0, 0.0},
                 {0.0F, "ONE_27X27", "REG_ENABLED", 2.0, 1.0}};
    for (const auto& c : cases)
    {
        // The failures of all cases would point at the same source line, so the trace names the
        // case.
        SCOPED_TRACE(std::string(c.mode) + " " + c.output_reg + " " + std::to_string(c.rate));
        const auto element = PE2::create(node_type("wv_dsp_block"), m_fabric, topcell, dynamic, false);
        ASSERT_NE(element, nullptr);
        element->set_rail(s_vcc, 800, false, true, 1.0F, UTN_MICRO_TNODES_INVALID);
        element->set_variable(routing, toggle_rate, c.rate);
        element->set_attribute(node_type("dsp_mode"), node_type(c.mode));
        element->set_attribute(node_type("dsp_output_reg"), node_type(c.output_reg));
        // The rate is in toggles per second and needs no 1e6, unlike the clock's 100 MHz. The 0.64
        // is 0.8 V squared.
        const double expected =
            0.5 * 1e-13 * c.routing_factor * 0.64 * c.rate + 1e-12 * c.clock_factor * 0.64 * 100e6 * 1.0;
        EXPECT_NEAR(dynamic_of(*element, s_vcc), expected, 1e-6 * expected);
    }

    // A toggle rate is a rate: it cannot be negative.
    const auto element = PE2::create(node_type("wv_dsp_block"), m_fabric, topcell, dynamic, false);
    EXPECT_THROW(element->set_variable(routing, toggle_rate, -1.0F), std::runtime_error);
}

TEST_F(Pe2, FaultyModelDataIsRefusedWithFileAndLine)
{
    // The tree itself reads without complaint. The refusal comes from PE2::create, which checks
    // the signals against the variables of the molecule, where only sig_clock and sig_data are
    // declared. The message names the line of the signal, the third of this text.
    const UTN_MICRO_TNODES_DAG& dynamic = m_trees.read("undeclared", "wv_logic_block\n"
                                                                     "  signals\n"
                                                                     "    sig_mac\n"
                                                                     "      vcc\n"
                                                                     "        capacitance = 1e-12\n");
    EXPECT_EQ(
        failure_of([&] { PE2::create(m_logic, m_fabric, molecule(), dynamic.get_root()->get_child(m_logic), false); }),
        dynamic.get_path() +
            ", line 3: signal sig_mac has capacitances, but power element wv_fabric:wv_logic_block declares no "
            "variable frequency_mhz for it (nor toggle_rate)");

    // Values in the tree are held to the same rule as those given to set_variable. No dynamic node
    // is passed, so the message must come from reading the molecule's own variables, and it names
    // the line of the value.
    const UTN_MICRO_TNODES_DAG& negative = m_trees.read("negative", "wv_logic_block\n"
                                                                    "  variables\n"
                                                                    "    sig_clock\n"
                                                                    "      frequency_mhz = -5\n");
    EXPECT_EQ(
        failure_of([&] { PE2::create(m_logic, m_fabric, negative.get_root()->get_child(m_logic), nullptr, false); }),
        negative.get_path() + ", line 4: frequency_mhz must not be negative (it is -5)");
}

} // namespace
