/*
 * Tests the power laws of an element against formulas written out a second time in this file. A
 * small data tree gives leakage and capacitance per rail, and each test adds supplies, port names
 * and toggle rates before it asks for power. Queries come in two kinds: with true they read what
 * annotate_power() stored last, with false they compute from the present inputs. Many tests
 * compare the two, since they must agree right after an annotation and may differ once an input
 * changes.
 */
#include "pwx_pe/pe.h"
#include "pwx_pe/pe_model_nodes.h"

#include "pe_test_trees.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// The ids must match the names in s_model, such as 3036 for vccl and 20310 for le_comb. A mismatch
// would leave the rail or port without data and its power at zero.
const UTN_MICRO_TNODES_ENUM s_lab = 4000;
const UTN_MICRO_TNODES_ENUM s_vccl = 3036;
const UTN_MICRO_TNODES_ENUM s_vccer = 3044;
const UTN_MICRO_TNODES_ENUM s_vccet = 3045;
const UTN_MICRO_TNODES_ENUM s_comb = 20310;
const UTN_MICRO_TNODES_ENUM s_ff = 20311;
// A port that the fixture's data gates by its static probability.
const UTN_MICRO_TNODES_ENUM s_drive = 20520;
const UTN_MICRO_TNODES_ENUM s_phy_clk = 20522;

// Law parameters of the fixture, as written in s_model (tree values are
// floats).
const double s_l = 4e-6F;
// The F suffix is needed: a double 1e-6 differs from the float value by up to about 6e-8 of
// itself, far more than the relative 1e-12 that the leakage tests allow.
const double s_g = 1e-6F;
const double s_beta = 0.03F;
const double s_v0 = 0.9F;
const double s_k = 3.0F;
// Named after port and rail, as one port has a capacitance of its own on each rail it draws from.
const double s_c_comb_vccl = 2e-12F;
const double s_c_comb_vccer = 1e-12F;
const double s_c_ff_vccl = 1e-12F;
const double s_c_drive_vccl = 3e-12F;
const double s_c_phy_clk_vccl = 5e-13F;
const double s_c_route = 4e-12F;

// The gaps are used by the tests as well: vccer has no leak_gate, le_ff_q has nothing on vccer,
// and vccet does not appear at all. Changing a number here means changing the matching constant
// above.
const char* const s_model = "pe_model\n"
                            "  detailed_category = \"RAM\"\n"
                            "  supplies\n"
                            "    vccl\n"
                            "      leak_subthreshold = 4e-6\n"
                            "      leak_gate = 1e-6\n"
                            "      leak_beta = 0.03\n"
                            "      leak_ref_volts = 0.9\n"
                            "      leak_volt_exponent = 3\n"
                            "    vccer\n"
                            "      leak_subthreshold = 2e-6\n"
                            "      leak_beta = 0.02\n"
                            "      leak_ref_volts = 1.0\n"
                            "      leak_volt_exponent = 2\n"
                            "  ports\n"
                            "    le_comb\n"
                            "      vccl\n"
                            "        capacitance = 2e-12\n"
                            "      vccer\n"
                            "        capacitance = 1e-12\n"
                            "    le_ff_q\n"
                            "      vccl\n"
                            "        capacitance = 1e-12\n"
                            "    pin_drive\n"
                            "      gated_by_static_probability = 1\n"
                            "      vccl\n"
                            "        capacitance = 3e-12\n"
                            "    phy_clk\n"
                            "      off_routing = 1\n"
                            "      vccl\n"
                            "        capacitance = 5e-13\n"
                            "  routing_capacitance = 4e-12\n";

// The leakage law written out independently of the element.
double law(double t, double v)
{
    // At 25 °C and 0.9 V both factors become 1, which leaves 4e-6 + 1e-6 = 5e-6 W. Temperature
    // acts on the first part alone, while voltage scales the sum.
    return (s_l * std::exp(s_beta * (t - 25.0)) + s_g) * std::pow(v / s_v0, s_k);
}

// An element whose junction temperature the test sets, as the element
// classes of a family do.
class HEATED_PE : public PE
{
public:
    using PE::PE;
    // Writes the inherited temperature directly and does not annotate, so stored results keep the
    // old temperature until annotate_power() runs.
    void set_junction_temperature(double t) { m_temperature_c = t; }
};

class Pe : public ::testing::Test
{
protected:
    // The tree stays with m_trees, and the element receives a bare pointer to its root.
    const UTN_DAG_NODE* root() { return m_trees.read("ddb_test_lab_pwr", s_model).get_root(); }

    // An element with the core rail at the given voltage and the two ports.
    std::unique_ptr<HEATED_PE> make_element(int vccl_mv, float comb_rate, float ff_rate)
    {
        // The instance number 7 comes back in the first line of the dump, which the dump test
        // compares.
        auto element = std::make_unique<HEATED_PE>(7, s_lab, root(), nullptr);
        element->add_power_supply(s_vccl, vccl_mv);
        // Both ports are named, so the mean rate for routing is taken over two ports even if one
        // of them has rate 0.
        element->add_bcm_port_name(s_comb);
        element->add_bcm_port_name(s_ff);
        element->set_toggle_rate(s_comb, comb_rate);
        element->set_toggle_rate(s_ff, ff_rate);
        return element;
    }

    // Holds the trees behind the node pointers. As a fixture member it outlives the elements,
    // which are local to the test bodies.
    PE_TEST_TREES m_trees;
};

TEST_F(Pe, LeakageFollowsTheLawInTemperatureAndVoltage)
{
    HEATED_PE element(1, s_lab, root(), nullptr);
    // The voltages lie on both sides of the 0.9 V reference. At 450 mV the voltage factor is 0.5³
    // = 0.125.
    const struct
    {
        double t;
        int mv;
    } cases[] = {{25, 900}, {-40, 900}, {0, 850}, {45, 900}, {85, 800}, {105, 950}, {125, 1000}, {85, 450}};
    for (const auto& c : cases)
    {
        // Adding a rail again replaces its voltage, so one element can serve all the cases.
        element.add_power_supply(s_vccl, c.mv);
        element.set_junction_temperature(c.t);
        const double expected = law(c.t, c.mv / 1000.0);
        // The tolerance is relative to the expected power, because the results lie in the range of
        // microwatts and a fixed one would be too loose or too strict.
        EXPECT_NEAR(element.get_static_power(s_vccl, false), expected, 1e-12 * expected) << c.t << " " << c.mv;
        // 20 °C more multiplies the subthreshold part by e^(20β).
        element.set_junction_temperature(c.t + 20.0);
        // The gate part does not change with temperature and has to be taken off both readings.
        // What remains grows by e^(20 · 0.03) = e^0.6, about 1.822.
        const double gate = s_g * std::pow(c.mv / 1000.0 / s_v0, s_k);
        EXPECT_NEAR((element.get_static_power(s_vccl, false) - gate) / (expected - gate), std::exp(20.0 * s_beta),
                    1e-12)
            << c.t << " " << c.mv;
    }

    // As (V/V0)^k at any temperature, and nothing at 0 V.
    element.set_junction_temperature(60.0);
    element.add_power_supply(s_vccl, 900);
    // Dividing by the power at the reference voltage cancels the temperature part, so the ratios
    // below depend on voltage alone.
    const double at_v0 = element.get_static_power(s_vccl, false);
    for (int mv : {450, 800, 1000, 1350})
    {
        element.add_power_supply(s_vccl, mv);
        // Worked out, 450 mV gives 0.125 and 1350 mV gives 1.5³ = 3.375.
        EXPECT_NEAR(element.get_static_power(s_vccl, false) / at_v0, std::pow(mv / 900.0, s_k), 1e-9) << mv;
    }
    element.add_power_supply(s_vccl, 0);
    EXPECT_EQ(element.get_static_power(s_vccl, false), 0.0);
    // At 0 V the rail is left out of the exported terms altogether, not exported with a zero
    // factor.
    EXPECT_TRUE(element.get_leakage_terms().empty());
    // A rail without a supply draws nothing, whatever the data holds.
    EXPECT_EQ(element.get_static_power(s_vccer, false), 0.0);
}

TEST_F(Pe, ExportedTermsGiveTheStaticPowerAtAnyTemperature)
{
    HEATED_PE element(1, s_lab, root(), nullptr);
    element.add_power_supply(s_vccl, 870);
    element.add_power_supply(s_vccer, 1030);
    element.add_power_supply(s_vccet, 900); // no leakage data
    // Taken once, before the temperature is changed. Voltage is folded into the terms, as
    // power_at() takes nothing but a temperature.
    const std::vector<PE_LEAKAGE_TERM> terms = element.get_leakage_terms();
    // Three supplies give two terms, because vccet has no leakage data.
    ASSERT_EQ(terms.size(), 2U);
    for (double t : {-40.0, 0.0, 25.0, 50.0, 85.0, 100.0, 125.0})
    {
        element.set_junction_temperature(t);
        for (const PE_LEAKAGE_TERM& term : terms)
        {
            EXPECT_GE(term.b, 0.0);
            // The same terms are checked at each temperature while the element is set anew, which
            // proves that they do not depend on the temperature at which they were exported.
            EXPECT_NEAR(term.power_at(t), element.get_static_power(term.rail, false),
                        1e-12 * element.get_static_power(term.rail, false))
                << t << " " << term.rail;
        }
    }
}

TEST_F(Pe, DynamicPowerIsHalfCVSquaredPerTransition)
{
    // The first two cases differ in one rate and the third halves the voltage, which must quarter
    // the power. The last two cover a port that does not toggle and a rail at 0 V.
    const struct
    {
        int mv;
        float comb_rate;
        float ff_rate;
    } cases[] = {{900, 1e8F, 5e7F}, {900, 2e8F, 5e7F}, {450, 1e8F, 5e7F}, {800, 0.0F, 3e7F}, {0, 1e8F, 1e8F}};
    for (const auto& c : cases)
    {
        const auto owner = make_element(c.mv, c.comb_rate, c.ff_rate);
        HEATED_PE& element = *owner;
        element.add_power_supply(s_vccer, 1000);
        // Needed before any query with true, which would otherwise read the zeros of an element
        // not yet annotated.
        element.annotate_power();
        const double v = c.mv / 1000.0;
        // First case: 0.5 · 2e-12 · 0.81 · 1e8 = 8.1e-5 W. The rate counts transitions, and each
        // takes half of C·V².
        const double comb = 0.5 * s_c_comb_vccl * v * v * c.comb_rate;
        const double ff = 0.5 * s_c_ff_vccl * v * v * c.ff_rate;
        EXPECT_NEAR(element.get_dynamic_power(s_vccl, s_comb, true), comb, 1e-18) << c.mv;
        EXPECT_NEAR(element.get_dynamic_power(s_vccl, s_ff, true), ff, 1e-18) << c.mv;
        // Without a port the query sums over the ports of the rail, here 8.1e-5 + 2.025e-5 =
        // 1.0125e-4 W in the first case.
        EXPECT_NEAR(element.get_dynamic_power(s_vccl, true), comb + ff, 1e-18) << c.mv;
        // The port draws on a second rail at that rail's voltage; routing is
        // not part of a rail's dynamic power.
        EXPECT_NEAR(element.get_dynamic_power(s_vccer, true), 0.5 * s_c_comb_vccer * 1.0 * c.comb_rate, 1e-18);
        // Every (rail, port) pair and rail reads as it computes, those that
        // draw nothing (no capacitance, no toggling) included.
        for (const auto rail : {s_vccl, s_vccer})
        {
            for (const auto port : {s_comb, s_ff})
                EXPECT_DOUBLE_EQ(element.get_dynamic_power(rail, port, true),
                                 element.get_dynamic_power(rail, port, false))
                    << c.mv << " " << rail << " " << port;
            EXPECT_DOUBLE_EQ(element.get_static_power(rail, true), element.get_static_power(rail, false)) << rail;
        }

        // Routing: ½·C·V²·mean rate, on the core rail.
        const double routing = 0.5 * s_c_route * v * v * (double(c.comb_rate) + c.ff_rate) / 2.0;
        // First case: 0.5 · 4e-12 · 0.81 · 7.5e7 = 1.215e-4 W, where 7.5e7 is the mean of 1e8 and
        // 5e7.
        EXPECT_NEAR(element.get_routing_power(true), routing, 1e-18) << c.mv;
        // The total is made of dynamic power on both rails, routing once, and leakage on both
        // rails. Routing must be added separately since no rail query includes it.
        EXPECT_NEAR(element.calculate_total_power(),
                    comb + ff + element.get_dynamic_power(s_vccer, true) + routing +
                        element.get_static_power(s_vccl, true) + element.get_static_power(s_vccer, true),
                    1e-15);
    }
}

TEST_F(Pe, RoutingPowerNeedsTheCoreRail)
{
    HEATED_PE element(1, s_lab, root(), nullptr);
    element.add_power_supply(s_vccer, 900);
    element.add_bcm_port_name(s_comb);
    element.set_toggle_rate(s_comb, 1e8F);
    element.annotate_power();
    // Shows that the port does switch and draw, so the zero routing power below comes from the
    // missing vccl supply and not from an idle element.
    EXPECT_GT(element.get_dynamic_power(s_vccer, true), 0.0);
    EXPECT_EQ(element.get_routing_power(true), 0.0);
    EXPECT_EQ(element.get_routing_power(false), 0.0);

    // Without ports there is no mean toggle rate and no routing power.
    HEATED_PE no_ports(2, s_lab, root(), nullptr);
    // The core rail is present this time, which leaves the lack of ports as the reason for zero. A
    // mean over no ports must not end in a division by zero.
    no_ports.add_power_supply(s_vccl, 900);
    EXPECT_EQ(no_ports.get_routing_power(false), 0.0);
}

// The mean toggle rate of the routing power takes each named port's rate as
// it stands, whether it was set before or after the port was named, changed
// or never set; a port named twice counts once.
TEST_F(Pe, RoutingPowerTakesTheRatesOfTheNamedPortsAsTheyStand)
{
    HEATED_PE element(1, s_lab, root(), nullptr);
    element.add_power_supply(s_vccl, 900);
    // The divisor is the count of distinct named ports, not of those with a rate. With 1e8 and 0
    // the result is 8.1e-5 W.
    const auto routing = [](double comb_rate, double ff_rate) {
        return 0.5 * s_c_route * 0.9 * 0.9 * (comb_rate + ff_rate) / 2.0;
    };
    // The rate is set before the port is named and must be kept until then.
    element.set_toggle_rate(s_comb, 1e8F);
    element.add_bcm_port_name(s_comb);
    element.add_bcm_port_name(s_ff);
    EXPECT_NEAR(element.get_routing_power(false), routing(1e8, 0.0), 1e-18);
    element.set_toggle_rate(s_ff, 5e7F);
    EXPECT_NEAR(element.get_routing_power(false), routing(1e8, 5e7), 1e-18);
    element.set_toggle_rate(s_comb, 3e8F);
    // Names the port a second time. If it were counted twice, the sum would be divided by 3 or
    // hold the rate twice, and the next check would fail.
    element.add_bcm_port_name(s_comb);
    EXPECT_NEAR(element.get_routing_power(false), routing(3e8, 5e7), 1e-18);
    // The total at the element's own voltages holds the same routing power.
    element.annotate_power();
    EXPECT_NEAR(element.get_routing_power(true), routing(3e8, 5e7), 1e-18);
    // An empty voltage map replaces no voltage, so the result must equal the annotated total to
    // the last bit.
    EXPECT_EQ(element.calculate_total_power(PE_RAIL_VOLTAGES()), element.calculate_total_power());
}

TEST_F(Pe, QueriesReadTheLastAnnotationOrComputeNow)
{
    const auto element_owner = make_element(900, 1e8F, 5e7F);
    HEATED_PE& element = *element_owner;
    // Before the first annotation the stored numbers read as zero and raise no error. The
    // computing query two lines below already gives the leakage.
    EXPECT_EQ(element.calculate_total_power(), 0.0);
    EXPECT_EQ(element.get_static_power(s_vccl, true), 0.0);
    EXPECT_GT(element.get_static_power(s_vccl, false), 0.0);

    element.annotate_power();
    const double total = element.calculate_total_power();
    const double stat = element.get_static_power(s_vccl, true);
    const double dyn = element.get_dynamic_power(s_vccl, true);
    EXPECT_NEAR(total, stat + dyn + element.get_routing_power(true), 1e-18);
    // This form computes from the present inputs. It matches the stored total here because nothing
    // has changed since the annotation.
    EXPECT_EQ(element.calculate_total_power(PE_RAIL_VOLTAGES()), total);

    // Inputs changed after the annotation: the annotated numbers stay until
    // the next one, the computed ones follow.
    element.set_toggle_rate(s_comb, 2e8F);
    element.add_power_supply(s_vccl, 800);
    // Exact comparison is right here: a stored number is read back and not computed again.
    EXPECT_EQ(element.calculate_total_power(), total);
    EXPECT_EQ(element.get_dynamic_power(s_vccl, true), dyn);
    EXPECT_NE(element.get_dynamic_power(s_vccl, false), dyn);
    element.annotate_power();
    EXPECT_NE(element.calculate_total_power(), total);
}

TEST_F(Pe, TotalPowerAtGivenVoltages)
{
    const auto element_owner = make_element(900, 1e8F, 5e7F);
    HEATED_PE& element = *element_owner;
    element.add_power_supply(s_vccer, 1000);
    element.annotate_power();

    // A second element really supplied with 800 mV gives the reference for the first one, which
    // stays at 900 mV and is merely asked about 800.
    const auto at_800_owner = make_element(800, 1e8F, 5e7F);
    HEATED_PE& at_800 = *at_800_owner;
    at_800.add_power_supply(s_vccer, 1000);
    at_800.annotate_power();

    PE_RAIL_VOLTAGES voltages;
    voltages[s_vccl] = 800;
    voltages[s_vccet] = 1200; // not a supply of the element: ignored
    // vccer is not in the map and keeps its own 1000 mV, as it has in the reference element.
    EXPECT_NEAR(element.calculate_total_power(voltages), at_800.calculate_total_power(), 1e-18);
    EXPECT_LT(element.calculate_total_power(voltages), element.calculate_total_power());

    // 0 V on both rails leaves nothing.
    voltages[s_vccl] = 0;
    voltages[s_vccer] = 0;
    EXPECT_EQ(element.calculate_total_power(voltages), 0.0);
    // A negative voltage is refused in the query as well as in add_power_supply(), even though the
    // query would not store it.
    voltages[s_vccer] = -5;
    EXPECT_THROW(element.calculate_total_power(voltages), std::runtime_error);
}

// The total at the element's own voltages keeps its dynamic terms from one
// query to the next: every change of an input of the laws is seen by the
// query after it, as a fresh annotation sees it.
TEST_F(Pe, TotalAtOwnVoltagesFollowsEveryChangedInput)
{
    // Starts with one rail and one port, so that the steps below can still add the others.
    HEATED_PE element(1, s_lab, root(), nullptr);
    element.add_power_supply(s_vccl, 900);
    element.add_bcm_port_name(s_comb);
    element.set_toggle_rate(s_comb, 1e8F);
    const struct
    {
        const char* change;
        // The steps capture the element by reference and build on one another, so their order
        // matters: the rate of the second port is set first and has no effect until the next step
        // names that port.
        std::function<void()> apply;
        bool changes_power;
    } changes[] = {
        {"toggle rate", [&] { element.set_toggle_rate(s_comb, 3e8F); }, true},
        {"rate of a port not yet named", [&] { element.set_toggle_rate(s_ff, 5e7F); }, false},
        {"port named", [&] { element.add_bcm_port_name(s_ff); }, true},
        {"supply voltage", [&] { element.add_power_supply(s_vccl, 800); }, true},
        {"supply added", [&] { element.add_power_supply(s_vccer, 1000); }, true},
        {"temperature", [&] { element.set_junction_temperature(85.0); }, true},
        {"rate of a named port", [&] { element.set_toggle_rate(s_ff, 0.0F); }, true},
    };
    double before = element.calculate_total_power(PE_RAIL_VOLTAGES());
    for (const auto& c : changes)
    {
        c.apply();
        // Asked before the annotation on purpose of order: the query must notice the change
        // itself. Annotating first could refresh the kept terms and hide a stale one.
        const double now = element.calculate_total_power(PE_RAIL_VOLTAGES());
        element.annotate_power();
        EXPECT_NEAR(now, element.calculate_total_power(), 1e-12 * now) << c.change;
        // Checks both directions. A step marked false must leave the total equal to the last bit,
        // and the others must move it.
        EXPECT_EQ(now != before, c.changes_power) << c.change;
        // A rail given at its own voltage is the same query.
        PE_RAIL_VOLTAGES own;
        // Read back from the element, not fixed at 900, because one of the steps lowers the rail
        // to 800 mV.
        own[s_vccl] = element.get_power_supplies().find(s_vccl)->second;
        EXPECT_EQ(element.calculate_total_power(own), now) << c.change;
        before = now;
    }
}

// The supplies in rail order follow every supply added or given a new
// voltage, each rail once, as the supplies themselves list them.
TEST_F(Pe, SuppliesByRailFollowTheSupplies)
{
    // The rails arrive out of order, and two of them get a second voltage. After the last step the
    // list must read 800 for vccl, 0 for vccer and 850 for vccet.
    PE element(1, s_lab, root(), nullptr);
    const std::pair<UTN_MICRO_TNODES_ENUM, int> steps[] = {
        {s_vccer, 1000}, {s_vccl, 900}, {s_vccet, 850}, {s_vccl, 800}, {s_vccer, 0}};
    for (const auto& [rail, voltage_mv] : steps)
    {
        element.add_power_supply(rail, voltage_mv);
        std::vector<std::pair<UTN_MICRO_TNODES_ENUM, int>> expected;
        for (const auto& [known, known_mv] : element.get_power_supplies())
            expected.emplace_back(known, known_mv);
        // Pairs compare by rail first, and no rail occurs twice, so the voltage never decides the
        // order.
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(element.get_power_supplies_by_rail(), expected) << rail << " at " << voltage_mv;
    }
}

TEST_F(Pe, ElementDataIsOptional)
{
    // Two ways to have no data: no tree at all, and a tree that has a root but no pe_model node
    // below it.
    for (const UTN_DAG_NODE* no_model :
         {static_cast<const UTN_DAG_NODE*>(nullptr), m_trees.read("ddb_other_pwr", "power_db\n  la_lab\n").get_root()})
    {
        PE element(3, s_lab, no_model, nullptr);
        element.add_power_supply(s_vccl, 900);
        element.add_bcm_port_name(s_comb);
        element.set_toggle_rate(s_comb, 1e8F);
        element.annotate_power();
        // Rail, port and rate are all set, so the zero is due to the missing data and not to
        // missing inputs.
        EXPECT_EQ(element.calculate_total_power(), 0.0);
        EXPECT_EQ(element.get_detailed_power_category(), PE_DETAILED_POWER_CATEGORY_OTHER);
    }
    const PE element(3, s_lab, root(), nullptr);
    EXPECT_EQ(element.get_detailed_power_category(), PE_DETAILED_POWER_CATEGORY_RAM);
}

TEST_F(Pe, FaultyElementDataIsRefusedWithFileAndLine)
{
    const std::string rail = "pe_model\n  supplies\n    vccl\n";
    const struct
    {
        std::string text;
        std::string fault;
    } cases[] = {
        {rail + "      leak_subthreshold = -1e-6\n      leak_ref_volts = 0.9\n      leak_volt_exponent = 3\n",
         ", line 4: leak_subthreshold must not be negative (it is -1e-06)"},
        {rail + "      leak_gate = -2e-7\n      leak_ref_volts = 0.9\n      leak_volt_exponent = 3\n",
         ", line 4: leak_gate must not be negative (it is -2e-07)"},
        {rail + "      leak_beta = -0.01\n      leak_ref_volts = 0.9\n      leak_volt_exponent = 3\n",
         ", line 4: leak_beta must not be negative (it is -0.01)"},
        {rail + "      leak_gate = 1e-6\n      leak_ref_volts = 0\n      leak_volt_exponent = 3\n",
         ", line 5: leakage of rail vccl: leak_ref_volts must be above 0 (it is 0)"},
        {rail + "      leak_gate = 1e-6\n      leak_volt_exponent = 3\n",
         ", line 3: leakage of rail vccl: leak_ref_volts must be above 0 (it is 0)"},
        {rail + "      leak_gate = 1e-6\n      leak_ref_volts = 0.9\n      leak_volt_exponent = 0.5\n",
         ", line 6: leakage of rail vccl: leak_volt_exponent must be at least 1 (it is 0.5)"},
        {rail + "      leak_gate = \"1e-6\"\n      leak_ref_volts = 0.9\n      leak_volt_exponent = 3\n",
         ", line 4: leak_gate must be a number, not the text \"1e-6\""},
        {"pe_model\n  ports\n    le_comb\n      vccl\n        capacitance = -1e-12\n",
         ", line 5: capacitance must not be negative (it is -1e-12)"},
        {"pe_model\n  routing_capacitance = -3e-12\n",
         ", line 2: routing_capacitance must not be negative (it is -3e-12)"},
        {"pe_model\n  detailed_category = \"rams\"\n", ", line 2: unknown detailed power category \"rams\""},
        {"pe_model\n  detailed_category = 1\n",
         ", line 2: detailed_category must be the text of a detailed power category"},
    };
    for (const auto& c : cases)
    {
        const UTN_MICRO_TNODES_DAG& tree = m_trees.read("faulty", c.text);
        // Constructing the element is enough to raise the fault, with no supply or port added. The
        // whole message is compared, path included.
        EXPECT_EQ(failure_of([&] { PE(1, s_lab, tree.get_root(), nullptr); }), tree.get_path() + c.fault) << c.text;
    }
}

TEST_F(Pe, InputsAreKeptAsGiven)
{
    // A parent may be built without any data. It is declared first and so outlives the child that
    // keeps a pointer to it.
    PE parent(1, s_lab, nullptr, nullptr);
    PE element(2, 3992, root(), &parent);
    EXPECT_EQ(element.get_instance_number(), 2);
    EXPECT_EQ(element.get_top_level_type(), 3992);
    EXPECT_EQ(element.get_parent(), &parent);

    element.add_power_supply(s_vccl, 900);
    element.add_power_supply(s_vccl, 850);
    element.add_power_supply(s_vccer, 0);
    // Three calls leave two supplies: the second vccl replaced the first, and vccer is kept
    // although it stands at 0 mV.
    EXPECT_EQ(element.get_power_supplies().size(), 2U);
    EXPECT_EQ(element.get_power_supplies().find(s_vccl)->second, 850);
    EXPECT_THROW(element.add_power_supply(s_vccl, -1), std::runtime_error);

    element.add_bcm_port_name(s_ff);
    element.add_bcm_port_name(s_comb);
    element.add_bcm_port_name(s_ff);
    // Ports keep the order in which they were first named, not the order of their ids, and the
    // repeated name is dropped.
    EXPECT_EQ(element.get_bcm_port_names(), (std::vector<UTN_MICRO_TNODES_ENUM>{s_ff, s_comb}));

    element.set_toggle_rate(s_comb, 2.0e8F);
    element.set_static_probability(s_comb, 0.5F);
    element.set_port_mapping_found(s_comb, true);
    EXPECT_EQ(element.get_toggle_rate(s_comb), 2.0e8F);
    EXPECT_EQ(element.get_static_probability(s_comb), 0.5F);
    EXPECT_TRUE(element.get_port_mapping_found(s_comb));
    // A named port that was given no rate reads as 0, which is also how it enters the routing
    // mean.
    EXPECT_EQ(element.get_toggle_rate(s_ff), 0.0F);
    EXPECT_FALSE(element.get_port_mapping_found(s_ff));
    // NAN needs a check of its own kind, since every ordered comparison with it is false and a
    // plain "rate < 0" would let it through.
    for (float rate : {-1.0F, NAN, INFINITY})
        EXPECT_THROW(element.set_toggle_rate(s_comb, rate), std::runtime_error) << rate;
    for (float probability : {-0.1F, 1.5F, NAN})
        EXPECT_THROW(element.set_static_probability(s_comb, probability), std::runtime_error) << probability;
    // The refused calls must leave the earlier rate in place, so checking has to come before
    // storing.
    EXPECT_EQ(element.get_toggle_rate(s_comb), 2.0e8F);

    // A static probability changes nothing on a port that the element data
    // does not gate; a gated port (pin_drive) switches only that share of
    // the time, and all the time until it is given one. The routing follows
    // the ungated ports alone.
    element.annotate_power();
    const double total = element.calculate_total_power();
    const double routing = element.get_routing_power(true);
    // 0.5 · 4e-12 · 0.7225 · 1e8 = 1.445e-4 W. The mean is 1e8 because le_ff_q counts with rate 0.
    EXPECT_NEAR(routing, 0.5 * s_c_route * 0.85 * 0.85 * (2.0e8 + 0.0) / 2.0, 1e-15);
    element.set_static_probability(s_comb, 0.1F);
    element.annotate_power();
    EXPECT_EQ(element.calculate_total_power(), total);

    element.add_bcm_port_name(s_drive);
    element.set_toggle_rate(s_drive, 1.0e8F);
    element.annotate_power();
    // No probability has been given to this port yet, so this is its full power and the base for
    // the shares below.
    const double always = element.get_dynamic_power(s_vccl, s_drive, true);
    // 0.5 · 3e-12 · 0.7225 · 1e8, about 1.084e-4 W.
    EXPECT_NEAR(always, 0.5 * s_c_drive_vccl * 0.85 * 0.85 * 1.0e8, 1e-15);
    EXPECT_EQ(element.get_routing_power(true), routing);
    for (float probability : {0.25F, 0.0F, 1.0F})
    {
        element.set_static_probability(s_drive, probability);
        // Computed before the annotation and read after it, so both paths must apply the
        // probability. At 0.25 the port draws about 2.71e-5 W.
        EXPECT_NEAR(element.get_dynamic_power(s_vccl, s_drive, false), always * probability, 1e-15) << probability;
        element.annotate_power();
        EXPECT_NEAR(element.get_dynamic_power(s_vccl, s_drive, true), always * probability, 1e-15) << probability;
        EXPECT_EQ(element.get_routing_power(true), routing) << probability;
    }

    // A port off the routing (a clock of the block's own tree) draws all
    // the time, whatever its static probability, and leaves the routing's
    // mean as it was.
    element.add_bcm_port_name(s_phy_clk);
    element.set_toggle_rate(s_phy_clk, 4.0e8F);
    element.set_static_probability(s_phy_clk, 0.25F);
    element.annotate_power();
    // 0.5 · 5e-13 · 0.7225 · 4e8 = 7.225e-5 W, without the factor 0.25 set above.
    EXPECT_NEAR(element.get_dynamic_power(s_vccl, s_phy_clk, true), 0.5 * s_c_phy_clk_vccl * 0.85 * 0.85 * 4.0e8,
                1e-15);
    // If this port entered the mean, it would rise from 1e8 to at least 1.5e8, and the routing
    // power with it.
    EXPECT_EQ(element.get_routing_power(true), routing);

    element.set_global_heat_source(PE_GLOBAL_HEAT_SOURCE("u0"));
    element.set_local_heat_source(PE_LOCAL_HEAT_SOURCE("TSD_1"));
    EXPECT_STREQ(element.get_global_heat_source().c_str(), "u0");
    EXPECT_STREQ(element.get_local_heat_source().c_str(), "TSD_1");
}

TEST_F(Pe, MoveToMicroTnodeFollowsThePath)
{
    const UTN_DAG_NODE* tree = root();
    // Each id in the list selects a child one level further down. The walk starts below the given
    // node, so the root itself is not part of the path.
    const UTN_DAG_NODE* capacitance =
        PE::move_to_micro_tnode(tree, {PE_NODE_MODEL, PE_NODE_PORTS, s_comb, s_vccl, PE_NODE_CAPACITANCE});
    // Stops the test here, as the next line reads through the pointer.
    ASSERT_NE(capacitance, nullptr);
    EXPECT_FLOAT_EQ(capacitance->get_stored_value().to_float(), 2e-12F);
    // le_ff_q exists but has no vccer below it. A path that breaks off gives null, not the last
    // node reached.
    EXPECT_EQ(PE::move_to_micro_tnode(tree, {PE_NODE_MODEL, PE_NODE_PORTS, s_ff, s_vccer}), nullptr);
    // With no steps to take the starting node comes back, so a null result stands for a missing
    // node or a null start.
    EXPECT_EQ(PE::move_to_micro_tnode(tree, {}), tree);
    EXPECT_EQ(PE::move_to_micro_tnode(nullptr, {PE_NODE_MODEL}), nullptr);
}

TEST_F(Pe, DumpDescribesTheElementUnlessFilteredOut)
{
    const auto element_owner = make_element(900, 1e8F, 5e7F);
    HEATED_PE& element = *element_owner;
    element.set_name("lab_x");
    element.add_attribute("bank_type", "2A", false);
    // The dump reads stored results, so without this step the skipping of zero power would leave
    // the text empty.
    element.annotate_power();

    std::ostringstream all;
    element.dump_power_element_details(all, "all", true);
    const std::string text = all.str();
    // The number is the instance number from make_element(), and the line must open the text.
    EXPECT_EQ(text.rfind("POWER_ELEMENT 7\n", 0), 0U) << text;
    for (const char* line :
         {"  NAME = lab_x\n", "  TYPE = lab:lab\n", "  DETAILED_POWER_CATEGORY = ram\n", "  ATTRIBUTE bank_type = 2A\n",
          "  SUPPLY vccl = 900 mV: static ", "  PORT le_comb: ", "  TOTAL_POWER = "})
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;

    // The filter matches "all" or the type name in any case. Passing false here gives the same
    // text as true above, because this element draws power.
    for (const char* filter : {"ALL", "lab", "LAB"})
    {
        std::ostringstream out;
        element.dump_power_element_details(out, filter, false);
        EXPECT_EQ(out.str(), text) << filter;
    }
    // "ram" is the category of the element and not its type, so it selects nothing. Neither does
    // an empty filter, which does not mean "all".
    for (const char* filter : {"ram", "no_such_type", ""})
    {
        std::ostringstream out;
        element.dump_power_element_details(out, filter, false);
        EXPECT_EQ(out.str(), "") << filter;
    }

    // Zero power is skipped only when asked.
    PE idle(8, s_lab, nullptr, nullptr);
    // Without data, supplies or ports the total is zero, which is what the flag in the two dumps
    // below acts on.
    idle.annotate_power();
    std::ostringstream skipped;
    idle.dump_power_element_details(skipped, "all", true);
    EXPECT_EQ(skipped.str(), "");
    std::ostringstream kept;
    idle.dump_power_element_details(kept, "all", false);
    EXPECT_NE(kept.str().find("TOTAL_POWER = 0 W"), std::string::npos) << kept.str();
}

TEST(PeModelNodes, NodeTypesOfTheElementDataHaveTheirNames)
{
    // Code finds these nodes by number while the data files spell them by name. If a pair drifted
    // apart, the element would miss its data, in many cases without a fault, as absent data counts
    // as zero power.
    const struct
    {
        UTN_MICRO_TNODES_ENUM value;
        const char* name;
    } cases[] = {
        {PE_NODE_SUPPLIES, "supplies"},
        {PE_NODE_PORTS, "ports"},
        {PE_NODE_CORE_RAIL, "vccl"},
        {PE_EVALUATION_MODE_MAXIMUM, "eval_mode"},
        {PE_NODE_MODEL, "pe_model"},
        {PE_NODE_DETAILED_CATEGORY, "detailed_category"},
        {PE_NODE_LEAK_SUBTHRESHOLD, "leak_subthreshold"},
        {PE_NODE_LEAK_GATE, "leak_gate"},
        {PE_NODE_LEAK_BETA, "leak_beta"},
        {PE_NODE_LEAK_REF_VOLTS, "leak_ref_volts"},
        {PE_NODE_LEAK_VOLT_EXPONENT, "leak_volt_exponent"},
        {PE_NODE_CAPACITANCE, "capacitance"},
        {PE_NODE_ROUTING_CAPACITANCE, "routing_capacitance"},
        {PE_NODE_VARIABLES, "variables"},
        {PE_NODE_SIGNALS, "signals"},
        {PE_VARIABLE_FREQUENCY_MHZ, "frequency_mhz"},
        {PE_VARIABLE_TOGGLE_FRACTION, "toggle_fraction"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(utn_get_debug_string(c.value), c.name) << c.value;
}

} // namespace
