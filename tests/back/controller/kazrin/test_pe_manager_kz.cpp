// The Kazrin manager: its state at construction, the names of the local heat
// sources of transceiver blocks, the constants, the engine elements it
// creates and the readers of the selected part.

#include "kazrin/pe_manager_kz.h"

#include "current_dir.h"
#include "make_field_value.h"
#include "scoped_env.h"
#include "temp_dir.h"
#include "zan_failure.h"

#include "field_value.h"
#include "hrx_utn/utn_micro_tnodes.h"
#include "moravel_device_data.h"
#include "moravel_device_data_node.h"
#include "pe_manager_factory.h"
#include "pe_type_description.h"
#include "power_dag_cache.h"
#include "zan_architecture.h"
#include "zan_configuration.h"

#include "pwx_pe_kz/pe_kz_clock.h"
#include "pwx_pe_kz/pe_kz_dsp.h"
#include "pwx_pe_kz/pe_kz_dspprime.h"
#include "pwx_pe_kz/pe_kz_hps.h"
#include "pwx_pe_kz/pe_kz_io_buffer.h"
#include "pwx_pe_kz/pe_kz_ioss.h"
#include "pwx_pe_kz/pe_kz_lab.h"
#include "pwx_pe_kz/pe_kz_leakage.h"
#include "pwx_pe_kz/pe_kz_mlab.h"
#include "pwx_pe_kz/pe_kz_pm_leakage.h"
#include "pwx_pe_kz/pe_kz_ram.h"
#include "pwx_pe_kz/pe_kz_sipss.h"
#include "pwx_pe_kz/pe_kz_velot.h"
#include "pwx_pe_vl/pe_vl_drx.h"
#include "pwx_pe_vl/pe_vl_umt.h"
#include "pwx_pe_vl/pe_vl_velot3.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <vector>

namespace
{
// Built from the source directory given at compile time, so it does not depend on the working
// directory, which BundledData changes.
const std::string s_data_dir = std::string(WTR_TEST_SOURCE_DIR) + "/../data";

// The Kazrin manager with its inner state in reach.
class KZ_TEST_MANAGER : public PE_MANAGER_KZ
{
public:
    // The id shows which thermal model the manager has loaded at the moment.
    const std::string& loaded_icm_id() const { return m_thermal_calc.get_icm().get_id(); }
    // Returns the manager's own groups and not a copy, so a reference taken once also shows
    // elements that are created later.
    PE_GROUPS_BY_TYPE& power_elements() { return m_power_elements; }

    // Makes the configuration the main one.
    void set_main(std::unique_ptr<ZAN_CONFIGURATION> config)
    {
        // Clearing the list first leaves the new configuration as the only one of its type, so a
        // second call replaces the first instead of adding to it.
        CONFIGURATION_LIST& list = m_configurations[get_thermal_calculations_config_type()];
        list.clear();
        // Ownership moves into the manager; the caller's pointer is empty afterwards.
        list.push_back(std::move(config));
    }
};

// A configuration with main fields of the given types and texts.
struct FIELD
{
    // Just a pointer, so the text must outlive the struct; the tests pass string literals.
    const char* name;
    FIELD_DATA_TYPE type;
    std::string value;
};
// Each text is turned into a value of its type by make_value and stored under "main". An empty
// list gives a configuration without fields, which is how the tests get one that lacks a
// temperature.
std::unique_ptr<ZAN_CONFIGURATION> configuration(const std::vector<FIELD>& fields)
{
    auto config = std::make_unique<ZAN_CONFIGURATION>();
    for (const FIELD& field : fields)
        config->add_field(FIELD_TYPE_ID("main", field.name), make_value(field.type, field.value));
    return config;
}

// The engine data and device data of the bundled files, the power-database
// cache started and left empty.
class BundledData
{
public:
    // Members are set up in the order of their declaration, so the directory and the environment
    // variable are in place before the cache is cleared.
    BundledData() : m_inside(m_work.path()), m_common_dir("WTR_COMMON_DIR", s_data_dir) { power_dag_cache().clear(); }
    // The body of a destructor runs before the members go, so the cache is emptied while the
    // directory and the variable still exist.
    ~BundledData() { power_dag_cache().clear(); }

private:
    // The order of these three matters: m_inside is built from the path of m_work, and destruction
    // in reverse order ends m_inside before m_work.
    TEMP_DIR m_work;
    CURRENT_DIR m_inside;
    SCOPED_ENV m_common_dir;
};

class PeManagerKz : public ::testing::Test
{
protected:
    // The test framework builds the fixture anew for every test, so no test sees power trees that
    // another one left in the cache.
    BundledData m_data;
};

TEST_F(PeManagerKz, NewManagerHasNoSavingsNoVidVoltageAndTheDefaultThermalModel)
{
    // The factory returns the interface, so a dynamic_cast is needed to show that the object
    // behind it derives from PE_MANAGER_JX.
    const std::unique_ptr<PE_MANAGER_INTERFACE> created = create_pe_manager(ZAN_FAMILY::KAZRIN);
    EXPECT_NE(dynamic_cast<PE_MANAGER_JX*>(created.get()), nullptr);

    KZ_TEST_MANAGER manager;
    EXPECT_EQ(manager.loaded_icm_id(), "KZ5_22_22");
    EXPECT_EQ(manager.get_vid_power_savings(), 0.0);
    // The value -1 means that no voltage has been set; 0 is not used for that.
    EXPECT_EQ(manager.get_vid_voltage(), -1);
    // With savings of 0 the totals before and after savings must be equal.
    EXPECT_EQ(manager.get_total_power_before_vid_savings(), manager.get_total_power());

    // No configuration has been set, so updating must leave the model, the savings and the voltage
    // as they were after construction.
    manager.update_device_data();
    EXPECT_EQ(manager.loaded_icm_id(), "KZ5_22_22");
    EXPECT_EQ(manager.get_vid_power_savings(), 0.0);
    EXPECT_EQ(manager.get_vid_voltage(), -1);
    EXPECT_TRUE(manager.power_elements().empty());
    // Instance numbers start at 0, and neither construction nor the update takes one.
    EXPECT_EQ(manager.next_instance_number(), 0u);
}

TEST(PeManagerKzHeatSources, Velot3BlocksNameTheirLocalHeatSource)
{
    struct ROW
    {
        const char* block;
        int index;
        const char* expected;
    };
    // The adapter, aibvl3 and EHIP blocks divide their index by 6: 5 gives EHIP0, 6 and 11 give
    // EHIP1, 23 gives EHIP3. The blocks rsfec_top and vt3xcvr keep the index as it is, and the
    // remaining ones give HSSI_H whatever the index.
    const ROW rows[] = {
        {"vt3aibadapt", 0, "HSSI_EHIP0"},
        {"aibvl3_avmm1", 5, "HSSI_EHIP0"},
        {"aibvl3_avmm2", 6, "HSSI_EHIP1"},
        {"aibvl3_rxdatapath_rx", 11, "HSSI_EHIP1"},
        {"aibvl3_txdatapath_tx", 12, "HSSI_EHIP2"},
        {"ehip_core", 23, "HSSI_EHIP3"},
        {"ehiplane", 13, "HSSI_EHIP2"},
        {"rsfec_top", 5, "HSSI_RSFEC5"},
        {"rsfec_top", 0, "HSSI_RSFEC0"},
        {"vt3xcvr", 17, "HSSI_CH17"},
        {"vt3xcvr_refclk", 3, "HSSI_H"},
        {"vt3xcvrctrl", 0, "HSSI_H"},
        {"vt3xcvrctrl", 40, "HSSI_H"},
        {"vl3iopads", 7, "HSSI_H"},
    };
    for (const ROW& row : rows)
        EXPECT_EQ(PE_MANAGER_KZ::get_velot3_block_local_heat_source(row.block, row.index).str(), row.expected)
            << row.block << " " << row.index;

    // Names must match in full: an added underscore, upper case, an empty text or just the
    // beginning of rsfec_top is refused, and the failure repeats the name.
    for (const std::string name : {"vt3xcvr_ctrl", "EHIPLANE", "", "rsfec"})
        expect_failure([&] { PE_MANAGER_KZ::get_velot3_block_local_heat_source(name, 0); },
                       "Unknown block_type: " + name);
}

TEST(PeManagerKzHeatSources, PowerModeBlocksNameTheirLocalHeatSource)
{
    struct ROW
    {
        UTN_MICRO_TNODES_ENUM block_type;
        int index;
        const char* expected;
    };
    // The index enters the name for three types: 9514 and 9523 append it unchanged, while 15862
    // appends index + 1, so 0 gives Brisel_1 and 2 gives Brisel_3. Four types have no local source
    // and give an empty text. The others ignore the index, and several of them share one source.
    const ROW rows[] = {
        {9512, 0, ""},
        {9513, 4, ""},
        {15860, 1, ""},
        {15863, 9, ""},
        {9514, 2, "umxap_ch2"},
        {9515, 1, "umxaibcmn_top"},
        {9516, 0, "umxdfx"},
        {9517, 3, "umxiopads"},
        {9518, 0, "umxpcie_top"},
        {9519, 1, "umxpcie_top"},
        {9520, 2, "umxpcie_top"},
        {9521, 3, "umxpcie_top"},
        {9522, 0, "umxphy_top_pcs"},
        {9523, 3, "umxphy_top_pma_top_3"},
        {9524, 0, "umxtilectrl"},
        {9525, 1, "umxkrl_top"},
        {15859, 0, "AIB_adapt"},
        {15861, 0, "Tamsk"},
        {15864, 2, "Tamsk"},
        {15865, 5, "Tamsk"},
        {15862, 0, "Brisel_1"},
        {15862, 2, "Brisel_3"},
        {15866, 0, "OTP"},
    };
    for (const ROW& row : rows)
    {
        const PE_LOCAL_HEAT_SOURCE source = PE_MANAGER_KZ::get_pm_block_local_heat_source(row.block_type, row.index);
        EXPECT_EQ(source.str(), row.expected) << row.block_type << " " << row.index;
        // An empty text and empty() must agree, so that callers may use either to see that there
        // is no source.
        EXPECT_EQ(source.empty(), std::string(row.expected).empty()) << row.block_type;
    }
    // The accepted types form two ranges, 9512 to 9525 and 15859 to 15866. These values are the
    // neighbours just outside them, and -1.
    for (UTN_MICRO_TNODES_ENUM block_type : {9511, 9526, 15858, 15867, -1})
        expect_failure([&] { PE_MANAGER_KZ::get_pm_block_local_heat_source(block_type, 0); }, "false");
}

TEST(PeManagerKzConstants, PatternDependentLeakageSlopesAndOffsets)
{
    // The outer key is the block type and the inner key the leakage type, so 3991 with 8677 gives
    // 0.3466.
    const PE_MANAGER_KZ::PDL_TABLE slopes = {
        {3990, {{8675, 0.5252}, {8676, 0.5577}, {8677, 0.7768}}},
        {3991, {{8675, 0.2266}, {8676, 0.2006}, {8677, 0.3466}}},
        {5997, {{8675, 25.437}, {8676, 46.63}, {8677, 26.858}}},
        {5998, {{8675, 23.431}, {8676, 42.12}, {8677, 26.682}}},
    };
    EXPECT_EQ(PE_MANAGER_KZ::PDL_LEAKAGE_MULTIPLIERS, slopes);
    EXPECT_EQ(PE_MANAGER_KZ::PDL_LEAKAGE_MULTIPLIERS.at(3991).at(8677), 0.3466);

    // Equal sizes here and in the loop, together with at() for every slope key, show that both
    // tables have exactly the same keys. The check on the outer size stops the test at once if it
    // fails.
    ASSERT_EQ(PE_MANAGER_KZ::PDL_LEAKAGE_OFFSETS.size(), slopes.size());
    for (const auto& block : slopes)
    {
        const auto& offsets = PE_MANAGER_KZ::PDL_LEAKAGE_OFFSETS.at(block.first);
        ASSERT_EQ(offsets.size(), block.second.size()) << block.first;
        // All offsets are 0, so at present a slope alone decides the result for its pair.
        for (const auto& leakage : block.second)
            EXPECT_EQ(offsets.at(leakage.first), 0.0) << block.first << " " << leakage.first;
    }
}

TEST(PeManagerKzConstants, TransceiverKindsAndVidSteps)
{
    using SET = std::unordered_set<std::string>;
    // These are sets, so the order of the names plays no part; the voltage steps below are a
    // vector and must match in order too.
    EXPECT_EQ(PE_MANAGER_KZ::s_vl2_xcvr_types, (SET{"k4271a", "k4271b", "k4272a", "k4272b"}));
    EXPECT_EQ(PE_MANAGER_KZ::s_vl3_xcvr_types, (SET{"k4288a"}));
    EXPECT_EQ(PE_MANAGER_KZ::s_pm_a_xcvr_types, (SET{"k4293a"}));
    EXPECT_EQ(PE_MANAGER_KZ::s_pm_b_xcvr_types, (SET{"k6604a"}));
    EXPECT_EQ(PE_MANAGER_KZ::VID_VOLTAGE_STEPS_MV, (std::vector<int>{850, 880, 900, 940}));
}

// A plain function pointer lets the table name a class by its template instance, and it can be
// compared, which the test uses to recognise the I/O buffer.
typedef std::unique_ptr<PE> (*MAKER)(const UTN_DAG_NODE*);
// Builds an element directly over a given tree, with zero numbers and no parent, as the yardstick
// for what the manager creates.
template <typename ELEMENT>
std::unique_ptr<PE> reference(const UTN_DAG_NODE* root)
{
    return std::make_unique<ELEMENT>(0, 0, root, nullptr);
}
// This class needs one more constructor argument than the others, so the template does not fit it.
std::unique_ptr<PE> reference_io_buffer(const UTN_DAG_NODE* root)
{
    return std::make_unique<PE_KZ_IO_BUFFER>(0, 0, root, nullptr, true);
}
// For the classes whose constructor also takes a text, which is left empty here.
template <typename ELEMENT>
std::unique_ptr<PE> reference_named(const UTN_DAG_NODE* root)
{
    return std::make_unique<ELEMENT>(0, 0, root, nullptr, std::string());
}

// -1 stands for the class's own detailed category; heat sources null for
// an element that has none set.
struct ELEMENT_CASE
{
    UTN_MICRO_TNODES_ENUM type;
    UTN_MICRO_TNODES_ENUM sub_type;
    MAKER make;
    int power_category;
    int detailed_category;
    const char* global_heat_source;
    const char* local_heat_source;
};

TEST_F(PeManagerKz, TopLevelElementsTakeClassCategoriesAndHeatSourcesByType)
{
    // Two types depend on their sub-type. 6301 gives an I/O buffer for 5849 to 5851 and a
    // PE_KZ_IOSS for 5852. 8537 and 8533 give HBM sources for 8574 to 8577, under HBM_TOP0 and
    // HBM_BOT0 respectively; the other sub-types tried, 8578 and 0, fall back to u0 and category
    // 2.
    const ELEMENT_CASE cases[] = {
        {6301, 5849, reference_io_buffer, 1, 6, "u0", ""},
        {6301, 5850, reference_io_buffer, 1, 6, "u0", ""},
        {6301, 5851, reference_io_buffer, 1, 6, "u0", ""},
        {6301, 5852, reference<PE_KZ_IOSS>, 1, 7, "u0", ""},
        {4000, 0, reference<PE_KZ_LAB>, 2, -1, "u0", ""},
        {3992, 0, reference<PE_KZ_MLAB>, 2, -1, "u0", ""},
        {5998, 0, reference<PE_KZ_RAM>, 2, 1, "u0", ""},
        {6464, 0, reference<PE_KZ_DSP>, 2, 0, "u0", ""},
        {15779, 0, reference<PE_KZ_DSPPRIME>, 2, 0, "u0", ""},
        {3984, 0, reference<PE_KZ_VELOT>, 0, -1, nullptr, nullptr},
        {6945, 0, reference<PE_KZ_VELOT>, 0, -1, nullptr, nullptr},
        {8740, 0, reference<PE_KZ_VELOT>, 0, -1, nullptr, nullptr},
        {6924, 0, reference<PE_KZ_VELOT>, 0, -1, nullptr, nullptr},
        {8292, 0, reference_named<PE_VL_VELOT3>, 0, -1, nullptr, nullptr},
        {8809, 0, reference<PE_VL_UMT>, 0, -1, nullptr, nullptr},
        {15723, 0, reference_named<PE_VL_DRX>, 6, -1, nullptr, nullptr},
        {5808, 0, reference<PE_KZ_HPS>, 3, 16, "u0", ""},
        {8537, 8574, reference<PE_KZ_SIPSS>, 5, 13, "HBM_TOP0", "HBM_E2"},
        {8537, 8575, reference<PE_KZ_SIPSS>, 5, 13, "HBM_TOP0", "HBM_PHY"},
        {8537, 8577, reference<PE_KZ_SIPSS>, 5, 13, "HBM_TOP0", "HBM_DRAM_TSV"},
        {8537, 8576, reference<PE_KZ_SIPSS>, 5, 13, "HBM_TOP0", "HBM_DRAM_BANK"},
        {8537, 8578, reference<PE_KZ_SIPSS>, 2, 14, "u0", ""},
        {8533, 8574, reference<PE_KZ_SIPSS>, 5, 13, "HBM_BOT0", "HBM_E2"},
        {8533, 8575, reference<PE_KZ_SIPSS>, 5, 13, "HBM_BOT0", "HBM_PHY"},
        {8533, 8577, reference<PE_KZ_SIPSS>, 5, 13, "HBM_BOT0", "HBM_DRAM_TSV"},
        {8533, 8576, reference<PE_KZ_SIPSS>, 5, 13, "HBM_BOT0", "HBM_DRAM_BANK"},
        {8533, 0, reference<PE_KZ_SIPSS>, 2, 14, "u0", ""},
        {5261, 0, reference<PE_KZ_CLOCK>, 2, 11, "u0", ""},
        {5270, 0, reference<PE_KZ_CLOCK>, 2, 11, "u0", ""},
        {5282, 0, reference<PE_KZ_CLOCK>, 2, 11, "u0", ""},
    };
    // One manager serves all rows, so the instance numbers must run on from 0 without a gap.
    KZ_TEST_MANAGER manager;
    const std::string family = manager.get_debug_family_name();
    int expected_instance = 0;
    for (const ELEMENT_CASE& c : cases)
    {
        const std::string label = std::to_string(c.type) + "/" + std::to_string(c.sub_type);
        // Declared before the element, so it is destroyed after it and the element's parent
        // pointer stays valid throughout.
        PE_KZ_LAB parent(99, 4000, nullptr, nullptr);
        const std::unique_ptr<PE> element =
            manager.create_top_level_pe(PE_TYPE_ID(c.type, c.sub_type), c.sub_type, &parent);
        ASSERT_NE(element, nullptr) << label;
        EXPECT_EQ(element->get_instance_number(), expected_instance++) << label;
        EXPECT_EQ(element->get_top_level_type(), c.type) << label;
        EXPECT_EQ(element->get_parent(), &parent) << label;

        // The same class over the same tree as built directly.
        const bool buffer = c.make == reference_io_buffer;
        const UTN_DAG_NODE* root =
            get_power_dag(buffer ? "io_buffer_model" : utn_get_debug_string(c.type), family.c_str());
        const std::unique_ptr<PE> direct = c.make(root);
        // For a reference to a polymorphic object typeid gives the class of the object itself, so
        // this compares what was really built and not the common base PE.
        const PE& built = *element;
        const PE& built_directly = *direct;
        EXPECT_EQ(std::type_index(typeid(built)), std::type_index(typeid(built_directly))) << label;
        EXPECT_EQ(element->get_power_category(), c.power_category) << label;
        // Where the table holds -1, the directly built element supplies the expected category.
        EXPECT_EQ(element->get_detailed_power_category(),
                  c.detailed_category == -1 ? direct->get_detailed_power_category() : c.detailed_category)
            << label;
        // A null in the table is compared as an empty text, because str() of a source that was not
        // set is expected to be empty.
        EXPECT_EQ(element->get_global_heat_source().str(), c.global_heat_source ? c.global_heat_source : "") << label;
        EXPECT_EQ(element->get_local_heat_source().str(), c.local_heat_source ? c.local_heat_source : "") << label;
    }

    // The neighbours of the clock range and types of no row fail, after
    // taking their instance number.
    for (UTN_MICRO_TNODES_ENUM type : {5260, 5283, 185, 0, -1})
        expect_failure([&] { manager.create_top_level_pe(PE_TYPE_ID(type, 0), 0, nullptr); },
                       "Unhandled top-level PE type!");
    // The 30 rows take the numbers 0 to 29 and the five refused types take 30 to 34, so the next
    // one is 35.
    EXPECT_EQ(manager.next_instance_number(), static_cast<unsigned>(expected_instance + 5));
}

TEST_F(PeManagerKz, LeakageElementsAreRegisteredLinkedAndAtTheInputTemperature)
{
    KZ_TEST_MANAGER manager;
    const auto config = configuration({{"input_temperature", FIELD_DATA_TYPE::DOUBLE, "72.5"}});
    // Looked up from its text, as the class holds the top-level type as a name and the elements
    // report a number.
    const UTN_MICRO_TNODES_ENUM top_level_type =
        PE_BASE::utn_get_micro_tnode_enum_from_string(PE_JX_LEAKAGE::s_top_level_type);

    // The manager keeps the new element in its groups and returns a plain pointer to it, so the
    // pointers are used only while the manager lives.
    PE_JX_LEAKAGE* top =
        manager.create_leakage_pe("leakage", 3, *config, "top", PE_JX_LEAKAGE::s_top_level_type, nullptr, true, false);
    // The last two arguments change together in these calls: true and false give a PE_KZ_LEAKAGE
    // linked with flag true, false and true give a PE_KZ_PM_LEAKAGE linked with flag false.
    PE_JX_LEAKAGE* linked = manager.create_leakage_pe("leakage", 3, *config, "vccl", "vccl", top, true, false);
    PE_JX_LEAKAGE* unlinked = manager.create_leakage_pe("leakage", 3, *config, "vcc", "vccl", top, false, true);
    PE_JX_LEAKAGE* other_id = manager.create_leakage_pe("leakage", 4, *config, "x", "vccl", nullptr, false, true);

    const PE_JX_LEAKAGE* elements[] = {top, linked, unlinked, other_id};
    // The array is in order of creation, so the index is also the expected instance number.
    for (int i = 0; i < 4; ++i)
    {
        const PE_JX_LEAKAGE* element = elements[i];
        ASSERT_NE(element, nullptr) << i;
        EXPECT_EQ(element->get_instance_number(), i);
        EXPECT_EQ(element->get_top_level_type(), top_level_type) << i;
        EXPECT_EQ(element->get_power_category(), PE_POWER_CATEGORY_LEAKAGE) << i;
        EXPECT_EQ(element->get_detailed_power_category(), PE_DETAILED_POWER_CATEGORY_LEAKAGE) << i;
        EXPECT_EQ(element->get_count(), 1u) << i;
        EXPECT_EQ(element->get_temperature(), 72.5) << i;
    }
    EXPECT_EQ(top->get_type(), top_level_type);
    // The element's own type comes from the type text it was made with, while its top-level type
    // stays that of the leakage tree, as checked in the loop.
    EXPECT_EQ(linked->get_type(), PE_BASE::utn_get_micro_tnode_enum_from_string("vccl"));
    EXPECT_EQ(linked->get_name(), "vccl");
    EXPECT_EQ(typeid(*linked), typeid(PE_KZ_LEAKAGE));
    EXPECT_EQ(typeid(*unlinked), typeid(PE_KZ_PM_LEAKAGE));
    EXPECT_EQ(top->get_parent(), nullptr);
    EXPECT_EQ(linked->get_parent(), top);

    // Below the parent with the flag each was made with.
    const auto& links = top->get_linked_power_elements();
    // Asserted and not just expected, because the next lines index into the list. The links keep
    // the order of creation.
    ASSERT_EQ(links.size(), 2u);
    EXPECT_EQ(links[0].element, linked);
    EXPECT_TRUE(links[0].flag);
    EXPECT_EQ(links[1].element, unlinked);
    EXPECT_FALSE(links[1].flag);
    EXPECT_TRUE(other_id->get_linked_power_elements().empty());

    // One group of one instance each, under the configuration type and id.
    auto& groups = manager.power_elements().at("leakage");
    // Id 3 received three elements and id 4 one; the parent plays no part in choosing the group.
    ASSERT_EQ(groups.at(3).size(), 3u);
    ASSERT_EQ(groups.at(4).size(), 1u);
    EXPECT_EQ(groups.at(3)[1].pe.get(), linked);
    EXPECT_EQ(groups.at(4)[0].pe.get(), other_id);
    for (const auto& group : groups.at(3))
    {
        EXPECT_EQ(group.instances, 1u);
        EXPECT_EQ(group.instance_path, "");
    }

    // Without the temperature field nothing is made, linked or numbered.
    const auto no_temperature = configuration({});
    // Any failure will do here: the test asks for a text that is not empty, not for a certain
    // wording.
    EXPECT_FALSE(failure_message([&] {
                     manager.create_leakage_pe("leakage", 3, *no_temperature, "y", "vccl", top, true, false);
                 }).empty());
    EXPECT_EQ(top->get_linked_power_elements().size(), 2u);
    EXPECT_EQ(groups.at(3).size(), 3u);
    // The four elements took 0 to 3, and the failed call took none. This differs from
    // create_top_level_pe, where a refused type uses up its number.
    EXPECT_EQ(manager.next_instance_number(), 4u);
}

TEST(PeManagerKzFields, MainFieldTextAndPowerCharacteristic)
{
    KZ_TEST_MANAGER manager;
    const auto config = configuration(
        {{"power_char", FIELD_DATA_TYPE::STRING, "NOM"}, {"input_temperature", FIELD_DATA_TYPE::DOUBLE, "25"}});
    EXPECT_EQ(PE_MANAGER_KZ::get_main_field_text(*config, "power_char"), "NOM");
    // A number is returned as its shortest text, "25", without decimals.
    EXPECT_EQ(PE_MANAGER_KZ::get_main_field_text(*config, "input_temperature"), "25");
    // A field that is missing raises an exception instead of giving an empty text, so it cannot be
    // mistaken for an empty value.
    EXPECT_THROW(PE_MANAGER_KZ::get_main_field_text(*config, "device"), ZAN_EXCEPTION);

    // Only the exact texts NOM and MAX are translated. Lower case, a trailing space, other words
    // and the empty text come back unchanged.
    const std::pair<const char*, const char*> cases[] = {
        {"NOM", "TYPICAL"}, {"MAX", "MAXIMUM"}, {"nom", "nom"}, {"max", "max"},
        {"NOM ", "NOM "},   {"TYP", "TYP"},     {"", ""},
    };
    for (const auto& c : cases)
    {
        manager.set_main(configuration({{"power_char", FIELD_DATA_TYPE::STRING, c.first}}));
        EXPECT_EQ(manager.get_power_characteristic(), c.second) << "'" << c.first << "'";
    }
}

// Every part and temperature grade of the bundled Talvex 10 device data.
class PeManagerKzBundled : public PeManagerKz
{
protected:
    // Describes a part by the fields that the manager reads for its device lookup. The values are
    // not checked here, so a test can also select a grade that does not exist.
    void select(KZ_TEST_MANAGER& manager,
                const std::string& device,
                const std::string& xcvr_grade,
                const std::string& package,
                const std::string& temp_grade)
    {
        manager.set_main(configuration({{"family", FIELD_DATA_TYPE::STRING, "Talvex 10"},
                                        {"device", FIELD_DATA_TYPE::STRING, device},
                                        {"xcvr_grade", FIELD_DATA_TYPE::STRING, xcvr_grade},
                                        {"package", FIELD_DATA_TYPE::STRING, package},
                                        {"temp_grade", FIELD_DATA_TYPE::STRING, temp_grade},
                                        {"input_temperature", FIELD_DATA_TYPE::DOUBLE, "85"}}));
    }
    // The base fixture is built first, so the data directory is already set when this loads.
    // Holding the root keeps the plain node pointers used by the tests valid.
    std::shared_ptr<const MORAVEL_DEVICE_DATA_NODE> m_root = MORAVEL_DEVICE_DATA::load(ZAN_FAMILY::KAZRIN);
};

// Returns plain pointers into the tree, which must not outlive it.
std::vector<const MORAVEL_DEVICE_DATA_NODE*> children(const MORAVEL_DEVICE_DATA_NODE* node,
                                                      const std::vector<std::string>& path)
{
    std::vector<const MORAVEL_DEVICE_DATA_NODE*> nodes;
    for (const auto& child :
         MORAVEL_DEVICE_DATA::find_node(node, path, MORAVEL_DEVICE_DATA::FIND_THROW)->get_children())
        nodes.push_back(child.get());
    return nodes;
}
std::string value(const MORAVEL_DEVICE_DATA_NODE* node)
{
    return node->get_value()->value_to_string();
}

TEST_F(PeManagerKzBundled, SpeedGradeOfEverySamplePart)
{
    const MORAVEL_DEVICE_DATA_NODE* family = MORAVEL_DEVICE_DATA::find_node(
        m_root.get(), {"ROOT", "ZAN_DATA", "FAMILIES", "Talvex 10"}, MORAVEL_DEVICE_DATA::FIND_THROW);
    int parts = 0;
    // Walks the tree down through device, transceiver grade, package and temperature grade, so
    // that each part is taken with the values of its own branch.
    for (const auto* device : children(family, {"DEVICES"}))
        for (const auto* grade : children(device, {"XCVR_GRADES"}))
            for (const auto* package : children(grade, {"PACKAGES"}))
                for (const auto* temp_grade : children(package, {"TEMPERATURE_GRADES"}))
                {
                    // A new manager for each part, so that nothing remembered from the previous
                    // one can reach the result.
                    KZ_TEST_MANAGER manager;
                    select(manager, value(device), value(grade), value(package), value(temp_grade));
                    const FIELD_VALUE* expected = MORAVEL_DEVICE_DATA::get_value(temp_grade, {"MKTG_SPEED_GRADE"},
                                                                                 MORAVEL_DEVICE_DATA::FIND_THROW);
                    EXPECT_EQ(manager.get_mktg_speed_grade(), expected->get_value_int())
                        << value(device) << " " << value(package) << " " << value(temp_grade);
                    EXPECT_GE(manager.get_mktg_speed_grade(), 1);
                    ++parts;
                }
    // Without this the test would pass on a tree with no parts, as the loops would then check
    // nothing.
    EXPECT_GE(parts, 10);

    KZ_TEST_MANAGER manager;
    const auto* device = children(family, {"DEVICES"}).front();
    const auto* grade = children(device, {"XCVR_GRADES"}).front();
    const auto* package = children(grade, {"PACKAGES"}).front();
    // The first three values exist and the grade does not, so the failure comes from the missing
    // grade alone.
    select(manager, value(device), value(grade), value(package), "NO_SUCH_GRADE");
    expect_failure([&] { manager.get_mktg_speed_grade(); }, "mktg_speed_grade_fv != nullptr");
}

TEST_F(PeManagerKzBundled, ElementTypesOfTheBundledArchitectureWithAFamilyClassAreCreated)
{
    // The top-level types that have a class of the family.
    const auto has_class = [](UTN_MICRO_TNODES_ENUM type) {
        // Built once, at the first call, and then searched for each type of the architecture.
        static const std::vector<UTN_MICRO_TNODES_ENUM> s_types = {6301, 4000, 3992, 5998, 6464,  15779, 3984, 6945,
                                                                   8740, 6924, 8292, 8809, 15723, 5808,  8537, 8533};
        // The blocks that only the architecture names, as plain elements.
        static const std::vector<UTN_MICRO_TNODES_ENUM> s_plain = {
            utn_get_utn_micro_tnodes_enum_by_string("esram"), utn_get_utn_micro_tnodes_enum_by_string("dsp_row_clock"),
            utn_get_utn_micro_tnodes_enum_by_string("drx_die_clock"),
            utn_get_utn_micro_tnodes_enum_by_string("umt_refclk")};
        // The clock networks, and the PLLs as plain elements.
        return std::find(s_types.begin(), s_types.end(), type) != s_types.end() ||
               std::find(s_plain.begin(), s_plain.end(), type) != s_plain.end() || (type >= 5261 && type <= 5282) ||
               type == 4023 || type == 4024;
    };
    // The architecture has to be loaded before get_architecture can return it.
    ZAN_ARCHITECTURE::load(ZAN_FAMILY::KAZRIN, nullptr);
    const ZAN_ARCHITECTURE* architecture = ZAN_ARCHITECTURE::get_architecture(ZAN_FAMILY::KAZRIN);
    ASSERT_NE(architecture, nullptr);
    KZ_TEST_MANAGER manager;
    select(manager, "T10M016", "G2", "PK35A", "EXTENDED");
    int created = 0;
    std::set<std::string> without_class;
    for (const auto& entry : architecture->get_pe_type_descriptions())
    {
        const PE_TYPE_ID& id = entry.first;
        if (!has_class(id.top_level_type))
        {
            // Collected by name, so that a failing comparison at the end lists the types
            // concerned.
            without_class.insert(utn_get_debug_string(id.top_level_type));
            continue;
        }
        // Starts out null in each round and stays so if creation throws, so only elements really
        // made are counted.
        std::unique_ptr<PE> element;
        EXPECT_NO_THROW(element = manager.create_top_level_pe(id, id.type, nullptr))
            << utn_get_debug_string(id.top_level_type) << "/" << utn_get_debug_string(id.type);
        if (element != nullptr)
            ++created;
    }
    // Every page has its class: the memory, DSP, clock, I/O and transceiver
    // pages a family class, the PLL page a plain element.
    EXPECT_GE(created, 20);
    // A type that is new in the bundled architecture fails here until has_class knows it, and from
    // then on its creation is tested too.
    EXPECT_EQ(without_class, std::set<std::string>{});
    // The architecture is kept per family and not by the manager, so null is installed at the end
    // to keep the loaded one from later tests.
    ZAN_ARCHITECTURE::install(ZAN_FAMILY::KAZRIN, nullptr);
}

} // namespace
