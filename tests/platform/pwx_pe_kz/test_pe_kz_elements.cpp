/*
 * Runs a set of power element classes through one small text database and checks that each reports
 * its categories and computes the same power as a plain PE. A table of factories builds the
 * elements, and drive() feeds them supplies, a port and a toggle rate before annotate_power(),
 * after which the totals are read. A null tree stands for an element without data, which must draw
 * nothing. The later tests take single elements and cover voltage overloads, missing rails,
 * temperature, leakage functions and stored settings.
 */
#include "pwx_pe_kz/pe_kz_clock.h"
#include "pwx_pe_kz/pe_kz_dsp.h"
#include "pwx_pe_kz/pe_kz_dspprime.h"
#include "pwx_pe_kz/pe_kz_hps.h"
#include "pwx_pe_kz/pe_kz_io_buffer.h"
#include "pwx_pe_kz/pe_kz_ioss.h"
#include "pwx_pe_kz/pe_kz_lab.h"
#include "pwx_pe_kz/pe_kz_mlab.h"
#include "pwx_pe_kz/pe_kz_ram.h"
#include "pwx_pe_kz/pe_kz_sipss.h"
#include "pwx_pe_kz/pe_kz_velot.h"
#include "pwx_pe_vl/pe_vl_drx.h"
#include "pwx_pe_vl/pe_vl_umt.h"
#include "pwx_pe_vl/pe_vl_velot3.h"

#include "pe_test_trees.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace
{
const UTN_MICRO_TNODES_ENUM s_vccl = node_type("vccl");
const UTN_MICRO_TNODES_ENUM s_vccio = node_type("vccio");
const UTN_MICRO_TNODES_ENUM s_port = node_type("le_comb");

// Leakage and a port's capacitance on the core rail and on an I/O rail, and
// a routing capacitance.
const char* const s_database = "pe_model\n"
                               "  supplies\n"
                               "    vccl\n"
                               "      leak_subthreshold = 2e-6\n"
                               "      leak_gate = 5e-7\n"
                               "      leak_beta = 0.03\n"
                               "      leak_ref_volts = 0.9\n"
                               "      leak_volt_exponent = 3\n"
                               "    vccio\n"
                               "      leak_subthreshold = 1e-6\n"
                               "      leak_gate = 1e-7\n"
                               "      leak_beta = 0.02\n"
                               "      leak_ref_volts = 1.2\n"
                               "      leak_volt_exponent = 2\n"
                               "  ports\n"
                               "    le_comb\n"
                               "      vccl\n"
                               "        capacitance = 1e-12\n"
                               "      vccio\n"
                               "        capacitance = 2e-12\n"
                               "  routing_capacitance = 3e-12\n";

// Hides the constructor differences behind one call, so that classes with extra arguments can
// stand in the same table. The root passed in may be null.
typedef std::function<std::unique_ptr<PE>(const UTN_DAG_NODE*)> MAKER;

// One row per class under test: how to build it, and the two categories it must report. The name
// serves only to label failures.
struct ELEMENT_CLASS
{
    const char* name;
    MAKER make;
    PE_POWER_CATEGORY_ENUM power_category;
    PE_DETAILED_POWER_CATEGORY_ENUM detailed_power_category;
};

// For the classes with the four common constructor arguments. The numbers match those of the plain
// PE that the power comparison uses as its reference.
template <typename ELEMENT>
MAKER maker()
{
    return [](const UTN_DAG_NODE* root) { return std::make_unique<ELEMENT>(3, 4000, root, nullptr); };
}

// For the classes whose constructor takes a tile name as a fifth argument.
template <typename ELEMENT>
MAKER tile_maker()
{
    return [](const UTN_DAG_NODE* root) { return std::make_unique<ELEMENT>(3, 8292, root, nullptr, "tile_0"); };
}

// A row added here is picked up by both the category test and the power comparison.
// PE_KZ_IO_BUFFER needs its own lambda because its fifth argument is a flag, not a name. Category
// pairs need not run in parallel: drx is a transceiver in the coarse category but hard IP in the
// detailed one.
const ELEMENT_CLASS s_classes[] = {
    {"lab", maker<PE_KZ_LAB>(), PE_POWER_CATEGORY_CORE, PE_DETAILED_POWER_CATEGORY_LOGIC},
    {"mlab", maker<PE_KZ_MLAB>(), PE_POWER_CATEGORY_CORE, PE_DETAILED_POWER_CATEGORY_LUTRAM},
    {"ram", maker<PE_KZ_RAM>(), PE_POWER_CATEGORY_CORE, PE_DETAILED_POWER_CATEGORY_RAM},
    {"dsp", maker<PE_KZ_DSP>(), PE_POWER_CATEGORY_CORE, PE_DETAILED_POWER_CATEGORY_DSP},
    {"dspprime", maker<PE_KZ_DSPPRIME>(), PE_POWER_CATEGORY_CORE, PE_DETAILED_POWER_CATEGORY_DSP},
    {"clock", maker<PE_KZ_CLOCK>(), PE_POWER_CATEGORY_CORE, PE_DETAILED_POWER_CATEGORY_CLOCK},
    {"ioss", maker<PE_KZ_IOSS>(), PE_POWER_CATEGORY_IO, PE_DETAILED_POWER_CATEGORY_IO},
    {"io_buffer",
     [](const UTN_DAG_NODE* root) { return std::make_unique<PE_KZ_IO_BUFFER>(3, 6301, root, nullptr, true); },
     PE_POWER_CATEGORY_IO, PE_DETAILED_POWER_CATEGORY_IO_BUFFER},
    {"hps", maker<PE_KZ_HPS>(), PE_POWER_CATEGORY_PROCESSOR, PE_DETAILED_POWER_CATEGORY_HPS},
    {"sipss", maker<PE_KZ_SIPSS>(), PE_POWER_CATEGORY_CORE, PE_DETAILED_POWER_CATEGORY_OTHER_STACKED_MEMORY},
    {"velot", maker<PE_KZ_VELOT>(), PE_POWER_CATEGORY_TRANSCEIVER, PE_DETAILED_POWER_CATEGORY_TRANSCEIVER},
    {"umt", maker<PE_VL_UMT>(), PE_POWER_CATEGORY_TRANSCEIVER, PE_DETAILED_POWER_CATEGORY_TRANSCEIVER},
    {"velot3", tile_maker<PE_VL_VELOT3>(), PE_POWER_CATEGORY_TRANSCEIVER, PE_DETAILED_POWER_CATEGORY_TRANSCEIVER},
    {"drx", tile_maker<PE_VL_DRX>(), PE_POWER_CATEGORY_TRANSCEIVER, PE_DETAILED_POWER_CATEGORY_HARD_IP},
};

// Gives an element the full set of inputs, and calls annotate_power() last so that the totals read
// afterwards cover the supplies and the toggle rate. It only adds, so call it once on a fresh
// element.
void drive(PE& element, int vccl_mv, int vccio_mv)
{
    element.add_power_supply(s_vccl, vccl_mv);
    element.add_power_supply(s_vccio, vccio_mv);
    element.add_bcm_port_name(s_port);
    element.set_toggle_rate(s_port, 1e8F);
    element.annotate_power();
}
} // namespace

// Without a tree there are no coefficients to read, so even a fully driven element must give
// exactly 0.0 and must not fail on the null pointer. The comparison is exact because nothing is
// added up.
TEST(PeKzElements, EveryClassHasItsCategoriesAndDrawsNothingOnANullRoot)
{
    for (const ELEMENT_CLASS& c : s_classes)
    {
        const std::unique_ptr<PE> element = c.make(nullptr);
        EXPECT_EQ(element->get_power_category(), c.power_category) << c.name;
        EXPECT_EQ(element->get_detailed_power_category(), c.detailed_power_category) << c.name;
        drive(*element, 900, 1200);
        EXPECT_EQ(element->calculate_total_power(), 0.0) << c.name;
    }
}

// The plain PE is the yardstick: the derived classes may differ in category and constructor, but
// not in the power they compute from the same data and inputs.
TEST(PeKzElements, EveryClassDrawsThePowerOfTheFirstGenerationLaws)
{
    PE_TEST_TREES trees;
    const UTN_DAG_NODE* root = trees.read("element", s_database).get_root();
    PE reference(3, 4000, root, nullptr);
    drive(reference, 900, 1200);
    // Without these two guards the comparison below could pass on partly empty totals, for example
    // if the vccio or routing data were not read at all.
    ASSERT_GT(reference.get_static_power(s_vccio, true), 0.0);
    ASSERT_GT(reference.get_routing_power(true), 0.0);
    for (const ELEMENT_CLASS& c : s_classes)
    {
        const std::unique_ptr<PE> element = c.make(root);
        drive(*element, 900, 1200);
        EXPECT_DOUBLE_EQ(element->calculate_total_power(), reference.calculate_total_power()) << c.name;
    }
}

// Null trees are enough here, as only the stored arguments are read back. An empty tile name is
// kept as it is and not replaced by a default.
TEST(PeKzElements, ExtraConstructorArgumentsAreKept)
{
    EXPECT_TRUE(PE_KZ_IO_BUFFER(1, 6301, nullptr, nullptr, true).is_buffer_model());
    EXPECT_FALSE(PE_KZ_IO_BUFFER(1, 6301, nullptr, nullptr, false).is_buffer_model());
    EXPECT_EQ(PE_VL_VELOT3(1, 8292, nullptr, nullptr, "").get_tile_name(), "");
    EXPECT_EQ(PE_VL_DRX(1, 15723, nullptr, nullptr, "drx_0").get_tile_name(), "drx_0");
}

// The literal true selects the flag overload, while 850 and 0 are ints and select the voltage
// overload, so a 0 below means 0 mV and not false. The element runs at 850 mV, below the 0.9 V
// reference of the data, so that returning the reference value unscaled would show up.
TEST(PeKzElements, PowerAtAGivenVoltageAndAtTheElementsOwn)
{
    PE_TEST_TREES trees;
    PE_KZ_LAB element(1, 4000, trees.read("element", s_database).get_root(), nullptr);
    drive(element, 850, 1200);

    // The flag overloads read the element's own voltages.
    EXPECT_DOUBLE_EQ(element.get_static_power(s_vccl, true), element.get_static_power(s_vccl, 850));
    EXPECT_DOUBLE_EQ(element.get_dynamic_power(s_vccl, true), element.get_dynamic_power(s_vccl, 850));
    EXPECT_DOUBLE_EQ(element.get_static_power(s_vccio, true), element.get_static_power(s_vccio, 1200));
    EXPECT_DOUBLE_EQ(element.get_dynamic_power(s_vccio, true), element.get_dynamic_power(s_vccio, 1200));
    // Routing has no rail argument: its own voltage is that of vccl, here 850 mV, although vccio
    // is supplied as well.
    EXPECT_DOUBLE_EQ(element.get_routing_power(true), element.get_routing_power(850));

    // Higher voltage, more power; 0 mV draws nothing.
    EXPECT_GT(element.get_static_power(s_vccl, 900), element.get_static_power(s_vccl, 850));
    EXPECT_GT(element.get_dynamic_power(s_vccl, 900), element.get_dynamic_power(s_vccl, 850));
    EXPECT_GT(element.get_routing_power(900), element.get_routing_power(850));
    EXPECT_EQ(element.get_static_power(s_vccl, 0), 0.0);
    EXPECT_EQ(element.get_dynamic_power(s_vccl, 0), 0.0);
    EXPECT_EQ(element.get_routing_power(0), 0.0);

    // A rail without a supply draws nothing at any voltage.
    EXPECT_EQ(element.get_static_power(node_type("vccpt"), 1800), 0.0);
}

// The tree holds a routing capacitance and the port toggles, but vccl has no supply. Routing and
// vccl leakage must then stay at zero even when the caller passes 900 mV, so an explicit voltage
// does not stand in for a missing supply.
TEST(PeKzElements, RoutingPowerOnlyWithTheCoreRail)
{
    PE_TEST_TREES trees;
    PE_KZ_LAB element(1, 4000, trees.read("element", s_database).get_root(), nullptr);
    element.add_power_supply(s_vccio, 1200);
    element.add_bcm_port_name(s_port);
    element.set_toggle_rate(s_port, 1e8F);
    element.annotate_power();
    EXPECT_EQ(element.get_routing_power(true), 0.0);
    EXPECT_EQ(element.get_routing_power(900), 0.0);
    EXPECT_EQ(element.get_static_power(s_vccl, 900), 0.0);
}

// No annotate_power() is called: static power at a given voltage follows set_temperature() at
// once. With a cubic voltage exponent, 950 mV against 900 mV gives about 1.18 times the leakage.
TEST(PeKzElements, LeakageRisesWithTemperatureAndVoltage)
{
    PE_TEST_TREES trees;
    PE_KZ_RAM element(1, 5998, trees.read("element", s_database).get_root(), nullptr);
    element.add_power_supply(s_vccl, 900);
    double previous = 0.0;
    for (double t : {0.0, 25.0, 50.0, 85.0, 100.0})
    {
        element.set_temperature(t);
        EXPECT_EQ(element.get_temperature(), t);
        const double now = element.get_static_power(s_vccl, 900);
        EXPECT_GT(now, previous) << t;
        EXPECT_GT(element.get_static_power(s_vccl, 950), now) << t;
        previous = now;
    }
    // NaN must be refused before it is stored, so the last temperature of the loop, 100, is still
    // in place afterwards.
    EXPECT_THROW(element.set_temperature(NAN), std::runtime_error);
    EXPECT_EQ(element.get_temperature(), 100.0);
}

// Overrides replace the element's own voltages by rail: vccl drops from 900 to 850 mV, and vccio
// at 0 mV yields no function at all instead of one that is always zero.
TEST(PeKzElements, LeakageFunctionsFollowTheVoltageOverrides)
{
    PE_TEST_TREES trees;
    PE_KZ_LAB element(1, 4000, trees.read("element", s_database).get_root(), nullptr);
    element.add_power_supply(s_vccl, 900);
    element.add_power_supply(s_vccio, 1200);
    element.set_temperature(70.0);

    std::vector<PE_STATIC_POWER_FUNCTION> functions;
    PE_RAIL_VOLTAGES overrides;
    overrides[s_vccl] = 850;
    overrides[s_vccio] = 0;
    element.get_leakage_power_functions(functions, overrides);
    ASSERT_EQ(functions.size(), 1U) << "a supply at 0 mV leaks nothing";
    EXPECT_EQ(functions[0].rail, s_vccl);
    // The function must reproduce the element's own static power at 70 °C, a value of some
    // microwatts, so the absolute tolerance of 1e-15 W is still a tight one.
    EXPECT_NEAR(functions[0].power_at(70.0), element.get_static_power(s_vccl, 850), 1e-15);

    // Cleared so that the count belongs to this call alone. With no overrides both supplies keep
    // their own voltages and give one function each.
    functions.clear();
    element.get_leakage_power_functions(functions, PE_RAIL_VOLTAGES());
    ASSERT_EQ(functions.size(), 2U);
    EXPECT_EQ(element.get_leakage_terms().size(), 2U);
}

// Checks storage and defaults only, with no tree and no power calculation. The routing rail starts
// as vccl, and both flags start as false.
TEST(PeKzElements, VoltageIdentificationSettingsAreStored)
{
    PE_KZ_LAB element(1, 4000, nullptr, nullptr);
    EXPECT_FALSE(element.get_vid_bin());
    EXPECT_EQ(element.get_routing_rail(), s_vccl);
    element.set_vid_bin(true);
    element.set_vid_min_voltage(800);
    element.set_vid_max_voltage(950);
    element.set_default_routing_voltage(900);
    element.set_routing_rail(3036);
    EXPECT_TRUE(element.get_vid_bin());
    EXPECT_EQ(element.get_vid_min_voltage(), 800);
    EXPECT_EQ(element.get_vid_max_voltage(), 950);
    EXPECT_EQ(element.get_default_routing_voltage(), 900);
    EXPECT_EQ(element.get_routing_rail(), 3036);
    EXPECT_FALSE(element.is_binned_by_speed_grade());
    element.set_binned_by_speed_grade(true);
    EXPECT_TRUE(element.is_binned_by_speed_grade());
}

// The map's keys say which rails are asked for. The values start at 0.0 and 0.7 so that a call
// which returned false and left them untouched would be caught: false still means that every
// factor and the multiplier have been set to the defaults.
TEST(PeKzElements, AnElementWithoutMosDataGivesTheDefaults)
{
    PE_KZ_LAB element(1, 4000, nullptr, nullptr);
    PE_RAIL_FACTORS sigmas = {{s_vccl, 0.0}, {s_vccio, 0.7}};
    double multiplier = 0.0;
    PE_RAIL_INTEGERS unused;
    EXPECT_FALSE(element.get_mos_sigma_factors(sigmas, multiplier, unused));
    EXPECT_EQ(sigmas.at(s_vccl), PE::s_default_mos_sigma);
    EXPECT_EQ(sigmas.at(s_vccio), PE::s_default_mos_sigma);
    EXPECT_EQ(multiplier, PE::s_default_mos_multiplier);
}
