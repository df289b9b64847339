/*
 * Checks that the element classes share the power calculation of PE and differ in the categories
 * they report. A table pairs each class with a factory and its expected categories, and drive()
 * puts the same supply, port and toggle rate on every element. On a null root the classes must
 * draw nothing; on a small database those outside the leakage category must match a plain PE
 * driven the same way. The remaining tests cover what single classes store: attributes, flags,
 * thermal inputs and accumulated power.
 */
#include "pwx_pe_jx/pe_jx_clock.h"
#include "pwx_pe_jx/pe_jx_dsp.h"
#include "pwx_pe_jx/pe_jx_hps.h"
#include "pwx_pe_jx/pe_jx_hssi.h"
#include "pwx_pe_jx/pe_jx_io.h"
#include "pwx_pe_jx/pe_jx_io_buffer.h"
#include "pwx_pe_jx/pe_jx_lab.h"
#include "pwx_pe_jx/pe_jx_leakage.h"
#include "pwx_pe_jx/pe_jx_mlab.h"
#include "pwx_pe_jx/pe_jx_ram.h"

#include "pe_test_trees.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>

namespace
{
const UTN_MICRO_TNODES_ENUM s_vccl = node_type("vccl");
const UTN_MICRO_TNODES_ENUM s_port = node_type("le_comb");

// A core-rail supply with leakage and a port with a capacitance on it.
const char* const s_database = "pe_model\n"
                               "  supplies\n"
                               "    vccl\n"
                               "      leak_subthreshold = 2e-6\n"
                               "      leak_gate = 5e-7\n"
                               "      leak_beta = 0.03\n"
                               "      leak_ref_volts = 0.9\n"
                               "      leak_volt_exponent = 3\n"
                               "  ports\n"
                               "    le_comb\n"
                               "      vccl\n"
                               "        capacitance = 1e-12\n";

// One row per class under test, so a new element class gets both table-driven tests by adding a
// row to s_classes.
struct ELEMENT_CLASS
{
    // Only printed when a check fails, to tell which row it was.
    const char* name;
    // Takes the database root and the parent, either of which may be null, and hands ownership of
    // the element to the caller.
    std::function<std::unique_ptr<PE>(const UTN_DAG_NODE*, PE*)> make;
    PE_POWER_CATEGORY_ENUM power_category;
    PE_DETAILED_POWER_CATEGORY_ENUM detailed_power_category;
};

// Hides the concrete class behind a common signature. The instance number 7 is fixed here and
// checked again in the null-root test, so the two must change together.
template <typename ELEMENT>
std::function<std::unique_ptr<PE>(const UTN_DAG_NODE*, PE*)> maker()
{
    return [](const UTN_DAG_NODE* root, PE* parent) { return std::make_unique<ELEMENT>(7, 4000, root, parent); };
}

// PE_JX_IO_BUFFER takes a fifth argument, the buffer flag, which maker() cannot supply, so its row
// has its own lambda. That lambda must also use instance number 7.
const ELEMENT_CLASS s_classes[] = {
    {"clock", maker<PE_JX_CLOCK>(), PE_POWER_CATEGORY_CORE, PE_DETAILED_POWER_CATEGORY_CLOCK},
    {"dsp", maker<PE_JX_DSP>(), PE_POWER_CATEGORY_CORE, PE_DETAILED_POWER_CATEGORY_DSP},
    {"hps", maker<PE_JX_HPS>(), PE_POWER_CATEGORY_PROCESSOR, PE_DETAILED_POWER_CATEGORY_HPS},
    {"hssi_aux", maker<PE_JX_HSSI>(), PE_POWER_CATEGORY_TRANSCEIVER, PE_DETAILED_POWER_CATEGORY_TRANSCEIVER},
    {"io", maker<PE_JX_IO>(), PE_POWER_CATEGORY_IO, PE_DETAILED_POWER_CATEGORY_IO},
    {"io_buffer",
     [](const UTN_DAG_NODE* root, PE* parent) { return std::make_unique<PE_JX_IO_BUFFER>(7, 185, root, parent, true); },
     PE_POWER_CATEGORY_IO, PE_DETAILED_POWER_CATEGORY_IO_BUFFER},
    {"lab", maker<PE_JX_LAB>(), PE_POWER_CATEGORY_CORE, PE_DETAILED_POWER_CATEGORY_LOGIC},
    {"mlab", maker<PE_JX_MLAB>(), PE_POWER_CATEGORY_CORE, PE_DETAILED_POWER_CATEGORY_LUTRAM},
    {"ram", maker<PE_JX_RAM>(), PE_POWER_CATEGORY_CORE, PE_DETAILED_POWER_CATEGORY_RAM},
    {"leakage", maker<PE_JX_LEAKAGE>(), PE_POWER_CATEGORY_LEAKAGE, PE_DETAILED_POWER_CATEGORY_LEAKAGE},
};

// Supplies, a toggling port and an annotation.
void drive(PE& element)
{
    // 900 mV equals the leak_ref_volts of 0.9 in s_database, so the voltage ratio is 1 and the
    // leakage exponent has no influence.
    element.add_power_supply(s_vccl, 900);
    element.add_bcm_port_name(s_port);
    element.set_toggle_rate(s_port, 1e8F);
    // Comes last, so that the annotation sees the supply, the port and its rate.
    element.annotate_power();
}
} // namespace

// The leakage class is included here, unlike in the comparison with a plain PE below. The zeros
// are compared exactly, since without data there is nothing to round.
TEST(PeJxElements, EveryClassOnANullRootDrawsNothing)
{
    for (const ELEMENT_CLASS& c : s_classes)
    {
        std::unique_ptr<PE> element = c.make(nullptr, nullptr);
        drive(*element);
        EXPECT_EQ(element->calculate_total_power(), 0.0) << c.name;
        EXPECT_EQ(element->get_total_leakage_power(), 0.0) << c.name;
        EXPECT_EQ(element->get_instance_number(), 7) << c.name;
        EXPECT_EQ(element->get_power_category(), c.power_category) << c.name;
        EXPECT_EQ(element->get_detailed_power_category(), c.detailed_power_category) << c.name;
        EXPECT_EQ(element->get_parent(), nullptr) << c.name;
    }
}

TEST(PeJxElements, EveryClassDrawsWhatItsDataSaysUnderItsParent)
{
    PE_TEST_TREES trees;
    const UTN_DAG_NODE* root = trees.read("jx", s_database).get_root();
    // Declared outside the loop, so it outlives the elements that point to it; each of those is
    // destroyed at the end of its pass.
    PE parent(1, 4000, nullptr, nullptr);
    // The yardstick is PE itself on the same root, so the test needs no power figures of its own
    // and shows that the derived classes add nothing to the total.
    PE reference(2, 4000, root, nullptr);
    drive(reference);
    // Both parts must be above zero, otherwise the comparisons below could pass as zero against
    // zero.
    ASSERT_GT(reference.get_static_power(s_vccl, true), 0.0);
    ASSERT_GT(reference.get_dynamic_power(s_vccl, true), 0.0);
    for (const ELEMENT_CLASS& c : s_classes)
    {
        // Leakage elements find their leakage elsewhere in their database
        // (test_pe_jx_leakage.cpp).
        if (c.power_category == PE_POWER_CATEGORY_LEAKAGE)
            continue;
        std::unique_ptr<PE> element = c.make(root, &parent);
        drive(*element);
        EXPECT_DOUBLE_EQ(element->calculate_total_power(), reference.calculate_total_power()) << c.name;
        // vccl is the only supply that drive() adds, so the total leakage must equal the static
        // power of that one rail.
        EXPECT_DOUBLE_EQ(element->get_total_leakage_power(), reference.get_static_power(s_vccl, true)) << c.name;
        EXPECT_EQ(element->get_parent(), &parent) << c.name;
    }
}

TEST(PeJxElements, CategoriesOfTheElementDataAndOfTheCreatorWin)
{
    PE_TEST_TREES trees;
    // The data names "pll", while the class alone would report RAM, as its row in s_classes shows.
    // The data must already win at construction.
    const UTN_DAG_NODE* root = trees.read("ram_data", "pe_model\n  detailed_category = \"pll\"\n").get_root();
    PE_JX_RAM element(0, 4744, root, nullptr);
    EXPECT_EQ(element.get_detailed_power_category(), PE_DETAILED_POWER_CATEGORY_PLL);
    // A later call from the creator replaces the CORE category that the class brings along.
    element.set_power_category(PE_POWER_CATEGORY_TRANSCEIVER);
    EXPECT_EQ(element.get_power_category(), PE_POWER_CATEGORY_TRANSCEIVER);
}

TEST(PeJxElements, AttributesKeepTheirLastValueAndTheZanoFlagIsStored)
{
    PE_JX_LEAKAGE element(0, node_type("device_leakage"), nullptr, nullptr);
    // An attribute that was never added reads as an empty string, not as an error.
    EXPECT_EQ(element.get_attribute_value(PE_JX_LEAKAGE::s_binning_revision), "");
    element.add_attribute(PE_JX_LEAKAGE::s_binning_revision, "first", false);
    element.add_attribute(PE_JX_LEAKAGE::s_binning_revision, "second", false);
    EXPECT_EQ(element.get_attribute_value(PE_JX_LEAKAGE::s_binning_revision), "second");
    // One entry after two additions: the second value replaced the first instead of being stored
    // next to it.
    EXPECT_EQ(element.get_attributes().size(), 1U);

    EXPECT_FALSE(element.get_contains_zano_info());
    element.set_contains_zano_info(true);
    EXPECT_TRUE(element.get_contains_zano_info());
}

TEST(PeJxElements, IoBufferKeepsItsFlag)
{
    // The flag is the fifth constructor argument; both values are tried, so a constant answer
    // would fail.
    EXPECT_TRUE(PE_JX_IO_BUFFER(0, 185, nullptr, nullptr, true).is_buffer_model());
    EXPECT_FALSE(PE_JX_IO_BUFFER(0, 185, nullptr, nullptr, false).is_buffer_model());
}

TEST(PeJxLeakage, NameConstantsAreDistinctAndTheTopLevelTypeIsANodeType)
{
    const std::string names[] = {
        PE_JX_LEAKAGE::s_top_level_type,
        PE_JX_LEAKAGE::s_top_level_name,
        PE_JX_LEAKAGE::s_device,
        PE_JX_LEAKAGE::s_base_device,
        PE_JX_LEAKAGE::s_binning,
        PE_JX_LEAKAGE::s_binning_revision,
        PE_JX_LEAKAGE::s_power_characteristics,
        PE_JX_LEAKAGE::s_supports_vid,
        PE_JX_LEAKAGE::s_yes,
        PE_JX_LEAKAGE::s_vid_setting,
        PE_JX_LEAKAGE::s_on,
        PE_JX_LEAKAGE::s_off,
        PE_JX_LEAKAGE::s_mktg_speed_grade,
        PE_JX_LEAKAGE::s_power_model,
        PE_JX_LEAKAGE::s_pkg_net,
    };
    // The set drops duplicates, so its size equals the number of names listed only when no two are
    // alike. Adding a name to the array means raising the 15 below.
    const std::set<std::string> distinct(std::begin(names), std::end(names));
    EXPECT_EQ(distinct.size(), 15U);
    for (const std::string& name : names)
    {
        EXPECT_FALSE(name.empty());
        // Only the letters A to Z are refused; digits and underscores may appear.
        for (char c : name)
            EXPECT_FALSE(c >= 'A' && c <= 'Z') << name;
    }
    EXPECT_EQ(PE_JX_LEAKAGE::s_top_level_type, "device_leakage");
    // The string must also convert to a node type, not merely have the expected spelling.
    EXPECT_NE(PE_BASE::utn_get_micro_tnode_enum_from_string(PE_JX_LEAKAGE::s_top_level_type), UTN_MICRO_TNODES_INVALID);
}

TEST(PeJxLeakage, StoresItsCountAndThermalInputs)
{
    PE_JX_LEAKAGE element(3, node_type("device_leakage"), nullptr, nullptr);
    // A new element stands for one instance until a count is set.
    EXPECT_EQ(element.get_count(), 1U);
    element.set_count(4);
    EXPECT_EQ(element.get_count(), 4U);

    // Before any thermal values: the reference temperature.
    EXPECT_DOUBLE_EQ(element.get_junction_temperature(), 25.0);

    // The arguments are positional and the numbers sit side by side, so each number is different:
    // two of them swapped on the way into THERMAL_VALUES would show up below.
    element.set_thermal_values(true, 85.0, 100.0, true, 40.0, 35.0, 0.1, 0.2, 1.5, 3.0, true);
    const PE_JX_LEAKAGE::THERMAL_VALUES& values = element.get_thermal_values();
    EXPECT_TRUE(values.auto_compute_tj);
    EXPECT_EQ(values.input_temperature, 85.0);
    EXPECT_EQ(values.max_junction_temperature, 100.0);
    EXPECT_TRUE(values.junction_temperature_held);
    EXPECT_EQ(values.ambient_temperature, 40.0);
    EXPECT_EQ(values.board_temperature, 35.0);
    EXPECT_EQ(values.theta_jc, 0.1);
    EXPECT_EQ(values.theta_cs, 0.2);
    EXPECT_EQ(values.theta_sa, 1.5);
    EXPECT_EQ(values.theta_jb, 3.0);
    EXPECT_TRUE(values.use_theta_jb);
    // Until an annotation solves it, the input temperature.
    EXPECT_DOUBLE_EQ(element.get_junction_temperature(), 85.0);
}

TEST(PeJxLeakage, NonLeakagePowerAddsUpPerSupplyAndVoltage)
{
    PE_JX_LEAKAGE element(0, node_type("device_leakage"), nullptr, nullptr);
    // The key is the pair of supply and voltage. The first two amounts share 800 mV and merge to
    // 1.75, while 900 mV keeps its own entry of 2.0; together they make 3.75.
    element.accumulate_non_leakage_power(s_vccl, 800, 1.5);
    element.accumulate_non_leakage_power(s_vccl, 800, 0.25);
    element.accumulate_non_leakage_power(s_vccl, 900, 2.0);
    EXPECT_DOUBLE_EQ(element.get_total_non_leakage_power(), 3.75);
    const std::map<PE_JX_LEAKAGE::SUPPLY_AT_VOLTAGE, double> expected = {{{s_vccl, 800}, 1.75}, {{s_vccl, 900}, 2.0}};
    // Exact comparison works because these amounts and their sums have exact binary forms.
    EXPECT_EQ(element.get_non_leakage_power(), expected);
    // Replaces the accumulated total instead of adding to it: the result is 10, not 13.75.
    element.set_total_non_leakage_power(10.0);
    EXPECT_EQ(element.get_total_non_leakage_power(), 10.0);
}
