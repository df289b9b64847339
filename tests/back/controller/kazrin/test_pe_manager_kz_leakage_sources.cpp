// Leakage elements of the Kazrin manager below the top-level leakage element:
// counted block types, in-package memory stacks, blocks reached by package
// nets and the power-mode blocks of transceiver dies; and the two readers of
// the device's memory-stack data.

#include "kazrin/pe_manager_kz.h"

#include "kazrin/hbm_vendor_stack_kz.h"

#include "current_dir.h"
#include "default_thermal_model.h"
#include "make_field_value.h"
#include "pe_test_trees.h"
#include "scoped_env.h"
#include "temp_dir.h"
#include "zan_failure.h"

#include "field_value.h"
#include "helpers.h"
#include "moravel_device_data.h"
#include "moravel_device_data_node.h"
#include "power_dag_cache.h"
#include "zan_configuration.h"

#include "pwx_pe/pe.h"
#include "pwx_pe_jx/pe_jx_leakage.h"
#include "pwx_pe_kz/pe_kz_pm_leakage.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace
{
// The configuration type under which the tests have leakage elements created. The counting of
// other elements has to leave this type out.
const std::string s_leakage = "leakage";
// How the device data reports a missing node; the rest names the path.
const std::string s_missing_node = "Cannot find data node '";

void expect_failure_starting(const std::function<void()>& action, const std::string& start)
{
    // Only the beginning is compared, because a missing-node message goes on with the path. A
    // message shorter than the expected start is no problem: substr from position 0 returns what
    // there is, and the comparison fails.
    const std::string message = failure_message(action);
    EXPECT_EQ(message.substr(0, start.size()), start) << message;
}

// One element as the tests compare it.
struct ELEMENT
{
    std::string name;
    std::string type;
    // Rails are stored by name in a sorted map, so the order of the element's own hash table does
    // not affect the comparison.
    std::map<std::string, int> supplies;
    std::map<std::string, std::string> attributes;
    std::string global_heat_source;
    std::string local_heat_source;
    // The defaults are those of an element that stands for one instance, has no link flag and is
    // no power-mode element, so an expectation sets only what differs.
    unsigned count = 1;
    bool link = false;
    bool power_mode = false;

    // A field added to the struct has to be added here and in the output operator as well, or
    // differences in it go unnoticed.
    bool operator==(const ELEMENT& other) const
    {
        return name == other.name && type == other.type && supplies == other.supplies &&
               attributes == other.attributes && global_heat_source == other.global_heat_source &&
               local_heat_source == other.local_heat_source && count == other.count && link == other.link &&
               power_mode == other.power_mode;
    }
};

// GoogleTest finds this operator through the namespace of ELEMENT and prints elements in readable
// form when a comparison fails.
std::ostream& operator<<(std::ostream& out, const ELEMENT& e)
{
    out << "{" << e.name << ", " << e.type << ", supplies:";
    for (const auto& supply : e.supplies)
        out << " " << supply.first << "=" << supply.second;
    out << ", attributes:";
    for (const auto& attribute : e.attributes)
        out << " " << attribute.first << "=" << attribute.second;
    return out << ", " << e.global_heat_source << "/" << e.local_heat_source << ", count " << e.count << ", link "
               << e.link << ", pm " << e.power_mode << "}";
}

// The Kazrin manager with a main configuration and groups that a test
// writes directly, and a top-level leakage element made as the leakage tree
// makes it.
class KZ_SOURCE_TEST_MANAGER : public PE_MANAGER_KZ
{
public:
    void select(const std::string& device,
                const std::string& base_device,
                const std::string& package = "P",
                const std::string& xcvr_grade = "X1",
                const std::string& family = "Fam",
                const std::string& temp_grade = "T")
    {
        // The whole configuration is built anew, so no field of an earlier selection is left over.
        // Callers name the device first and its base device second; the remaining parameters have
        // defaults that fit device_data().
        auto config = std::make_unique<ZAN_CONFIGURATION>();
        const std::pair<const char*, std::string> fields[] = {
            {"family", family},   {"device", device},         {"xcvr_grade", xcvr_grade},
            {"package", package}, {"temp_grade", temp_grade}, {"hidden_base_device", base_device}};
        for (const auto& field : fields)
            config->add_field(FIELD_TYPE_ID("main", field.first), make_value(FIELD_DATA_TYPE::STRING, field.second));
        config->add_field(FIELD_TYPE_ID("main", "input_temperature"), make_value(FIELD_DATA_TYPE::DOUBLE, "85"));
        // The list is emptied before the new configuration goes in, so it holds exactly one. A
        // reference obtained from main() before this point should not be used afterwards.
        CONFIGURATION_LIST& list = m_configurations[get_thermal_calculations_config_type()];
        list.clear();
        list.push_back(std::move(config));
    }
    // The pointer is dereferenced without a check, so select() has to be called first.
    const ZAN_CONFIGURATION& main() { return *get_main_configuration(); }

    // The top-level leakage element with the attributes that the element
    // builders read.
    void make_top(const std::string& base_device, const std::string& binning = "Final", const std::string& grade = "1")
    {
        // Needs a selected configuration because it passes main() on. The base device given here
        // goes into an attribute of the element and may differ from the one in the configuration;
        // some tests use this to tell which of the two a method reads.
        PE_JX_LEAKAGE* top = create_leakage_pe(s_leakage, 0, main(), PE_JX_LEAKAGE::s_top_level_name,
                                               PE_JX_LEAKAGE::s_top_level_type, nullptr, false, false);
        top->add_attribute(PE_JX_LEAKAGE::s_base_device, base_device, false);
        top->add_attribute(PE_JX_LEAKAGE::s_binning, binning, false);
        top->add_attribute(PE_JX_LEAKAGE::s_mktg_speed_grade, grade, false);
        set_top_level_leakage_pe(top);
    }

    // The top-level element as the leakage tree makes it for the selected
    // part: its base device, power model and speed grade.
    void make_top_of_part() { make_top(get_base_device(), get_power_model(), std::to_string(get_mktg_speed_grade())); }

    // A group of a plain element of the named type.
    void add_group(const std::string& config_type, const std::string& type_name, uint32_t instances)
    {
        // The group is written straight into m_power_elements, under key 0 of its configuration
        // type. The element carries no supply or attribute, so its type and the number of
        // instances are what a count can use.
        auto element = std::make_unique<PE>(static_cast<int>(next_instance_number()), node_type(type_name.c_str()),
                                            nullptr, nullptr);
        m_power_elements[config_type][0].push_back(PE_GROUP(std::move(element), instances, ""));
        // Called after the change and for the same configuration type, because the group was added
        // without going through the manager's own methods.
        forget_kept_type(config_type);
    }

    // I/O pins on the supply at the voltage.
    void add_pins(const std::string& supply, uint32_t pins, int voltage_mv)
    {
        // The number of pins is the instance count of a single group, so 30 pins are one element
        // counted 30 times. The supply is added before the element is moved into the group.
        auto element = std::make_unique<PE>(static_cast<int>(next_instance_number()), node_type("io_buffer_out"),
                                            nullptr, nullptr);
        element->add_power_supply(node_type(supply.c_str()), voltage_mv);
        m_power_elements["io_row_configuration"][0].push_back(PE_GROUP(std::move(element), pins, ""));
        forget_kept_type("io_row_configuration");
    }

    // The elements below the top-level element, in creation order.
    std::vector<ELEMENT> elements()
    {
        std::vector<ELEMENT> found;
        // The order of the links is kept, and the tests rely on it when they compare whole lists.
        for (const PE_BASE::LINK& link : m_top_level_leakage_pe->get_linked_power_elements())
        {
            // The cast is unchecked and relies on each linked element being a PE_JX_LEAKAGE.
            const auto* pe = static_cast<const PE_JX_LEAKAGE*>(link.element);
            ELEMENT e;
            e.name = pe->get_name();
            e.type = utn_get_debug_string(pe->get_type());
            for (auto supply = mtl_hash_begin(pe->get_power_supplies()); supply != pe->get_power_supplies().end();
                 ++supply)
                e.supplies[utn_get_debug_string(supply->first)] = supply->second;
            for (const auto& attribute : pe->get_attributes())
                e.attributes[attribute.first] = attribute.second;
            e.global_heat_source = pe->get_global_heat_source().str();
            e.local_heat_source = pe->get_local_heat_source().str();
            e.count = pe->get_count();
            // This flag belongs to the link and not to the element, so it can only be read while
            // walking the links.
            e.link = link.flag;
            // The class is not visible in the name or the type, so it is found by a cast that
            // gives null for other leakage elements.
            e.power_mode = dynamic_cast<const PE_KZ_PM_LEAKAGE*>(pe) != nullptr;
            found.push_back(e);
        }
        return found;
    }
    std::size_t leakage_groups() { return m_power_elements[s_leakage][0].size(); }
};

std::string node(const std::string& tag, const std::string& value, const std::string& type = "string")
{
    // The texts are put in without escaping, so a value must not contain quotes or angle brackets.
    return "<" + tag + " VALUE=\"" + value + "\" DATA_TYPE=\"" + type + "\"/>";
}

// A valued node with a same-named child of the same value.
std::string twice(const std::string& tag, const std::string& value, const std::string& type = "string")
{
    // The value can then be read at the path TAG as well as at TAG/TAG, whichever of the two a
    // reader uses.
    return "<" + tag + " VALUE=\"" + value + "\" DATA_TYPE=\"" + type + "\">" + node(tag, value, type) + "</" + tag +
           ">";
}

std::string rail(const std::string& name, int voltage)
{
    // The voltage is in millivolts, and every rail made here is marked as no VID rail.
    return "<RAIL VALUE=\"" + name + "\" DATA_TYPE=\"string\"><VOLTAGES>" +
           node("VOLTAGE", std::to_string(voltage), "int") + "</VOLTAGES>" + node("IS_VID_RAIL", "false", "bool") +
           "</RAIL>";
}

std::string die(const std::string& name, const std::string& type_code)
{
    return "<XCVR_DIE VALUE=\"" + name + "\" DATA_TYPE=\"string\">" + node("XCVR_TYPE", type_code) + "</XCVR_DIE>";
}

// A package whose "VCCN" net reaches the I/O banks B1 (24 pins) and B2 (24
// pins) on nets of their own and the block HPS, which is no I/O bank; the
// power-mode dies counted as given.
std::string package(const std::string& name, const std::string& counts)
{
    // Each bank has 24 pins, so a demand of more than 24 pins does not fit into one bank.
    const std::string banks = "<IO_BANKS><IO_BANK VALUE=\"B1\" DATA_TYPE=\"string\">" + node("BANK_TYPE", "IO") +
                              node("PINS", "24", "int") + node("IO_BANK_NAME", "b1") +
                              "</IO_BANK><IO_BANK VALUE=\"B2\" DATA_TYPE=\"string\">" + node("BANK_TYPE", "IO") +
                              node("PINS", "24", "int") + node("IO_BANK_NAME", "b2") + "</IO_BANK></IO_BANKS>";
    // Ties a block to the net through which it is reached. The net is the block's own, such as
    // "vccn_b1" for B1, and it ends up in the package-net attribute of the element.
    const auto dest = [](const std::string& block, const std::string& net) {
        return "<DEST_UID VALUE=\"" + block + "\" DATA_TYPE=\"string\">" + node("PKG_NET", net) + "</DEST_UID>";
    };
    const std::string nets = "<PKG_NETS><PKG_NET VALUE=\"VCCN\" DATA_TYPE=\"string\"><DEST_UIDS>" +
                             dest("B1", "vccn_b1") + dest("B2", "vccn_b2") + dest("HPS", "vccn_hps") +
                             "</DEST_UIDS></PKG_NET></PKG_NETS>";
    // These rails give the power-mode elements their voltages: 1030 mV for vccet and 900 mV for
    // vcc_hssi.
    const std::string grades = "<TEMPERATURE_GRADES><TEMPERATURE_GRADE VALUE=\"T\" DATA_TYPE=\"string\"><RAILS>" +
                               rail("VCC_HSSI", 900) + rail("VCCET", 1030) + rail("VCCL", 800) +
                               "</RAILS></TEMPERATURE_GRADE></TEMPERATURE_GRADES>";
    return "<PACKAGE VALUE=\"" + name + "\" DATA_TYPE=\"string\">" + banks + nets + "<PACKAGE_RESOURCE_COUNTS>" +
           counts + "</PACKAGE_RESOURCE_COUNTS>" + grades + "</PACKAGE>";
}

std::string device(const std::string& name, const std::string& hbm, const std::string& dies)
{
    // The packages differ in their die counts only. P counts one k4293a and no k6604a, TWO counts
    // two and one, NEGATIVE has a count of -1, NO_VALUE a count node without a value and NO_COUNTS
    // no count nodes at all. The last three exist for the failure cases.
    const std::string packages = package("P", node("K4293A", "1", "int") + node("K6604A", "0", "int")) +
                                 package("TWO", node("K4293A", "2", "int") + node("K6604A", "1", "int")) +
                                 package("NEGATIVE", node("K4293A", "-1", "int") + node("K6604A", "0", "int")) +
                                 package("NO_VALUE", "<K4293A/>" + node("K6604A", "0", "int")) +
                                 package("NO_COUNTS", "");
    return "<DEVICE VALUE=\"" + name + "\" DATA_TYPE=\"string\">" + hbm +
           "<XCVR_GRADES><XCVR_GRADE VALUE=\"X1\" DATA_TYPE=\"string\"><XCVR_DIES>" + dies + "</XCVR_DIES><PACKAGES>" +
           packages + "</PACKAGES></XCVR_GRADE></XCVR_GRADES></DEVICE>";
}

// Family "Fam" with the devices:
// - "STACKED": memory stacks with code "A", dies PM_A and PM_C (k4293a) and
//   PM_B (k6604a);
// - "PLAIN": no memory stacks (SUPPORT_HBM false, code "A" all the same),
//   only a k6604a die;
// - "NO_STACK": code "Z", which names no stack; "NO_CODE": HBM_CODE nodes
//   without VALUE; "NO_SUPPORT": no SUPPORT_HBM.
std::string device_data()
{
    // Both nodes are doubled, so the support flag and the code can be found at either depth.
    const std::string stacked = twice("SUPPORT_HBM", "true", "bool") + twice("HBM_CODE", "A");
    return "<ROOT><ZAN_DATA><FAMILIES><FAMILY VALUE=\"Fam\" DATA_TYPE=\"string\"><DEVICES>" +
           device("STACKED", stacked, die("PM_A", "k4293a") + die("PM_B", "k6604a") + die("PM_C", "k4293a")) +
           device("PLAIN", twice("SUPPORT_HBM", "false", "bool") + twice("HBM_CODE", "A"), die("PM_B", "k6604a")) +
           device("NO_STACK", twice("SUPPORT_HBM", "true", "bool") + twice("HBM_CODE", "Z"), die("PM_B", "k6604a")) +
           device("NO_CODE", twice("SUPPORT_HBM", "true", "bool") + "<HBM_CODE><HBM_CODE/></HBM_CODE>",
                  die("PM_B", "k6604a")) +
           device("NO_SUPPORT", "", die("PM_B", "k6604a")) + "</DEVICES></FAMILY></FAMILIES></ZAN_DATA></ROOT>";
}

// The leakage tree: under KZ4, "mem_block" has data for "vccl" and "vccp"
// (Final, grade 1), "ram_block" for "vccl" only (Final, grade 1) and for
// "vccp" under grade 2; KZ2 has no counted type. Die type k4293a has two
// power-mode blocks: pm_a_core (1 instance, rails vccet and vcc_hssi, powered
// down) and pm_a_channel (2 instances, vcc_hssi only); k6604a is a leaf.
const char* const s_leakage_tree = R"(KZ4
  mem_block
    Final
      1
        vccl = 1
        vccp = 1
  ram_block
    Final
      1
        vccl = 1
      2
        vccp = 1
KZ2
  io
    Final
      1
        vccl = 1
k4293a
  BLOCK
    pm_a_core = 1
    pm_a_channel = 2
  pm_a_core
    POWERDOWN_DC
      Final
        1
          vccet = 1
          vcc_hssi = 1
      Preliminary
        1
          vccet = 1
    POWERUP_DC
      Final
        1
          vccet = 1
  pm_a_channel
    POWERUP_DC
      Final
        1
          vcc_hssi = 1
      Preliminary
        1
k6604a = 1
)";

class PeManagerKzLeakageSources : public ::testing::Test
{
protected:
    // The test folder is both the working directory and the value of WTR_COMMON_DIR, so the files
    // written by write_data are found by way of either.
    PeManagerKzLeakageSources() : m_inside(m_work.path()), m_common_dir("WTR_COMMON_DIR", m_work.path().string()) {}
    // The cache of power trees outlives the fixture. Without clearing it, a later test could be
    // given the small tree of this one.
    ~PeManagerKzLeakageSources() override { power_dag_cache().clear(); }

    static bool write_data(const TEMP_DIR& work)
    {
        // The files have to exist before the device data is loaded. The tree is written under the
        // path that the failure tests remove again.
        work.write("devices.wtrdb", device_data());
        work.write("dovriant.wtrdb", "<ROOT><ZAN_DATA/></ROOT>\n");
        work.write("wtr/engine/pdb/ddb_kazrin_device_leakage_pwr.pdb", s_leakage_tree);
        copy_default_thermal_model(work);
        MORAVEL_DEVICE_DATA::load(ZAN_FAMILY::KAZRIN);
        // Drops a tree that was cached earlier in the same program, so the next request reads the
        // file written above.
        power_dag_cache().clear();
        // The constant result lets the function serve as the initializer of m_written, which runs
        // it at a fixed point during construction.
        return true;
    }

    // The manager on the device with a top-level element for the base
    // device.
    void start(const std::string& device, const std::string& base_device, const std::string& package = "P")
    {
        // The selection comes first because make_top() reads the main configuration. Both get the
        // same base device, and binning and speed grade stay at "Final" and "1".
        m_manager.select(device, base_device, package);
        m_manager.make_top(base_device);
    }

    TEMP_DIR m_work;
    CURRENT_DIR m_inside;
    SCOPED_ENV m_common_dir;
    // The position matters: the folder, the working directory and the environment variable are set
    // up above, and the manager below is constructed only when the data files are in place.
    bool m_written = write_data(m_work);
    KZ_SOURCE_TEST_MANAGER m_manager;
};

// The count appears twice in an element, as its count and as the text of the "num_hs" attribute,
// and both are derived from the same number here.
ELEMENT counted(const std::string& rail, const std::string& type, int voltage, unsigned count)
{
    ELEMENT e;
    e.name = rail;
    e.type = type;
    e.supplies = {{rail, voltage}};
    e.attributes = {{"num_hs", std::to_string(count)}};
    e.global_heat_source = "u0";
    e.count = count;
    e.link = true;
    return e;
}

// The groups are spread over two configuration types to show that their instances are added up: 3
// + 4 mem_block give 7. The 50 instances of lab are of another type, and the 100 mem_block under
// the leakage type itself must not be counted.
TEST_F(PeManagerKzLeakageSources, CountedTypesWithDataForTheRailCountTheOtherConfigurationTypes)
{
    start("STACKED", "KZ4");
    m_manager.add_group("lab_row_configuration", "mem_block", 3);
    m_manager.add_group("ram_row_configuration", "mem_block", 4);
    m_manager.add_group("ram_row_configuration", "lab", 50);
    m_manager.add_group(s_leakage, "mem_block", 100);

    m_manager.create_heat_source_leakage_pes(s_leakage, 0, m_manager.main(), "vccl", 800);
    // No ram_block element anywhere: the element still comes, with count 0.
    EXPECT_EQ(m_manager.elements(),
              (std::vector<ELEMENT>{counted("vccl", "mem_block", 800, 7), counted("vccl", "ram_block", 800, 0)}));

    // "vccp": ram_block has data for it under another speed grade only.
    // "vccn": no counted type has data for it.
    m_manager.create_heat_source_leakage_pes(s_leakage, 0, m_manager.main(), "vccp", 850);
    m_manager.create_heat_source_leakage_pes(s_leakage, 0, m_manager.main(), "vccn", 1200);
    const std::vector<ELEMENT> elements = m_manager.elements();
    // Two elements stem from "vccl" and one from "vccp"; "vccn" adds none. The size is asserted
    // because the next line reads index 2.
    ASSERT_EQ(elements.size(), 3u);
    EXPECT_EQ(elements[2], counted("vccp", "mem_block", 850, 7));
}

// KZ2 has a node in the tree, but its type "io" is not one that is counted, so even "vccl", for
// which it has data, gives no element.
TEST_F(PeManagerKzLeakageSources, HeatSourceElementsOnABaseDeviceWithoutCountedTypesAreNone)
{
    start("STACKED", "KZ2");
    m_manager.create_heat_source_leakage_pes(s_leakage, 0, m_manager.main(), "vccl", 800);
    EXPECT_TRUE(m_manager.elements().empty());
    // A rail that is no engine name is harmless while no type has a node.
    m_manager.create_heat_source_leakage_pes(s_leakage, 0, m_manager.main(), "no_such_rail", 800);
    EXPECT_TRUE(m_manager.elements().empty());
}

TEST_F(PeManagerKzLeakageSources, HeatSourceFailures)
{
    start("STACKED", "KZ4");
    // The same unknown rail that passes on KZ2 fails here, because KZ4 has counted types whose
    // data must be looked up by rail.
    expect_failure(
        [&] { m_manager.create_heat_source_leakage_pes(s_leakage, 0, m_manager.main(), "no_such_rail", 800); },
        "power_supply_enum != UTN_MICRO_TNODES_INVALID");

    KZ_SOURCE_TEST_MANAGER other;
    // The tree has no node for KZ4P, so the lookup of the base device fails, although the device
    // itself is in the device data.
    other.select("STACKED", "KZ4P");
    other.make_top("KZ4P");
    expect_failure([&] { other.create_heat_source_leakage_pes(s_leakage, 0, other.main(), "vccl", 800); },
                   "device_root != nullptr");

    // Removing the file is not enough, since the tree may be cached from the calls above. Only
    // with the cache cleared as well is the missing file noticed.
    std::filesystem::remove(m_work.path() / "wtr/engine/pdb/ddb_kazrin_device_leakage_pwr.pdb");
    power_dag_cache().clear();
    expect_failure([&] { m_manager.create_heat_source_leakage_pes(s_leakage, 0, m_manager.main(), "vccl", 800); },
                   "utn_root != nullptr");
}

TEST_F(PeManagerKzLeakageSources, MemoryStacksPerRailAndBaseDevice)
{
    // The vendor part of the type name is taken from the same function for code "A" and not
    // written out. An empty result would make the expected names meaningless, so it ends the test.
    const std::string vendor = HELPERS::to_upper(TRANSLATION_FUNCTIONS_KZ::hbm_vendor_stack_from_code("A"));
    ASSERT_FALSE(vendor.empty());
    const auto stack = [](const std::string& rail, const std::string& type, int voltage) {
        ELEMENT e;
        e.name = rail;
        e.type = type;
        e.supplies = {{rail, voltage}};
        e.global_heat_source = "u0";
        e.link = true;
        return e;
    };
    struct CASE
    {
        const char* base_device;
        std::vector<std::string> prefixes;
    };
    // The comparison ignores case. KZ4, KZ4H and KZ4P share the top and bottom stack types, both
    // named after KZ4H, while KZ2 has a single type.
    const CASE cases[] = {
        {"KZ4", {"SIPTOPSSKZ4H_", "SIPBOTSSKZ4H_"}},
        {"kz4h", {"SIPTOPSSKZ4H_", "SIPBOTSSKZ4H_"}},
        {"Kz4P", {"SIPTOPSSKZ4H_", "SIPBOTSSKZ4H_"}},
        {"kz2", {"SIPSSKZ2_"}},
    };
    for (const CASE& c : cases)
    {
        KZ_SOURCE_TEST_MANAGER manager;
        manager.select("STACKED", c.base_device);
        // The element says KZ4 in every case, yet the "kz2" case expects the KZ2 type, so the base
        // device must come from the configuration and not from this attribute.
        manager.make_top("KZ4");
        // Names that merely resemble the two memory-stack rails, such as "vccio" beside
        // "vccio_uib", must give nothing.
        for (const char* rail : {"vccl", "vcchbm", "vccio"})
            manager.create_hbm_leakage_pes(s_leakage, 0, manager.main(), rail, 800);
        EXPECT_TRUE(manager.elements().empty()) << c.base_device;

        // The list grows with each rail, because the manager keeps the elements of earlier calls.
        // At the end it holds two rails times the number of prefixes: four elements for KZ4 and
        // two for KZ2.
        std::vector<ELEMENT> expected;
        for (const auto& [rail, voltage] :
             std::vector<std::pair<std::string, int>>{{"vccio_uib", 1200}, {"vccm_word", 2500}})
        {
            manager.create_hbm_leakage_pes(s_leakage, 0, manager.main(), rail, voltage);
            for (const std::string& prefix : c.prefixes)
                expected.push_back(stack(rail, prefix + vendor, voltage));
        }
        EXPECT_EQ(manager.elements(), expected) << c.base_device;
    }
}

TEST_F(PeManagerKzLeakageSources, MemoryStackFailures)
{
    // Another rail reads nothing, so even a device without stack data passes.
    m_manager.select("NO_SUPPORT", "KZ4");
    m_manager.make_top("KZ4");
    m_manager.create_hbm_leakage_pes(s_leakage, 0, m_manager.main(), "vccl", 800);
    EXPECT_TRUE(m_manager.elements().empty());
    // The same device fails once the rail is a memory-stack rail, since only then is the missing
    // SUPPORT_HBM node looked for.
    expect_failure_starting([&] { m_manager.create_hbm_leakage_pes(s_leakage, 0, m_manager.main(), "vccm_word", 800); },
                            s_missing_node);

    struct CASE
    {
        const char* device;
        const char* base_device;
        std::string failure;
    };
    // The first two cases have valid stack data and fail on the base device, unknown or empty. The
    // last two have a valid base device and fail on a code without a vendor.
    const CASE cases[] = {
        {"STACKED", "KZ8", "Device is not supported."},
        {"STACKED", "", "Device is not supported."},
        {"NO_STACK", "KZ4", "!hbm_vendor.empty()"},
        // A node without VALUE holds its tag, which is no stack code either.
        {"NO_CODE", "KZ4", "!hbm_vendor.empty()"},
    };
    for (const CASE& c : cases)
    {
        KZ_SOURCE_TEST_MANAGER manager;
        manager.select(c.device, c.base_device);
        manager.make_top("KZ4");
        expect_failure([&] { manager.create_hbm_leakage_pes(s_leakage, 0, manager.main(), "vccio_uib", 1200); },
                       c.failure);
        // No case may leave an element behind, so the checks must come before the first element is
        // created.
        EXPECT_TRUE(manager.elements().empty()) << c.device;
    }
}

TEST_F(PeManagerKzLeakageSources, MemoryStackReaders)
{
    struct CASE
    {
        const char* device;
        bool supports;
    };
    // PLAIN has no stacks but still returns "A", so the code is read without regard to the support
    // flag.
    for (const CASE& c : {CASE{"STACKED", true}, CASE{"PLAIN", false}})
    {
        m_manager.select(c.device, "KZ4");
        EXPECT_EQ(m_manager.supports_hbm(), c.supports) << c.device;
        EXPECT_EQ(m_manager.get_hbm_code(), "A") << c.device;
    }
    // A node without VALUE holds its tag.
    m_manager.select("NO_CODE", "KZ4");
    EXPECT_EQ(m_manager.get_hbm_code(), "HBM_CODE");
    m_manager.select("NO_SUPPORT", "KZ4");
    expect_failure_starting([&] { m_manager.supports_hbm(); }, s_missing_node);
}

TEST_F(PeManagerKzLeakageSources, PackageNetBlocksTakeTheirAllocatedVoltage)
{
    start("STACKED", "KZ4");
    // 30 pins at 1800 mV take the larger demand's bank; 10 at 1200 the other.
    m_manager.add_pins("vccn", 30, 1800);
    m_manager.add_pins("vccn", 10, 1200);
    m_manager.add_block_package_net_supplies(s_leakage, 0, m_manager.main(), "vccn", 1500);

    // Unlike the counted elements these have no link flag and no "num_hs" attribute; they carry
    // the net through which the block is reached.
    const auto block = [](const std::string& name, int voltage, const std::string& net) {
        ELEMENT e;
        e.name = name;
        e.type = "io";
        e.supplies = {{"vccn", voltage}};
        e.attributes = {{PE_JX_LEAKAGE::s_pkg_net, net}};
        e.global_heat_source = "u0";
        return e;
    };
    const std::vector<ELEMENT> elements = m_manager.elements();
    ASSERT_EQ(elements.size(), 3u);
    EXPECT_EQ(elements[0].name, "b1");
    EXPECT_EQ(elements[1].name, "b2");
    // Which bank takes which voltage is the allocation's; both are used.
    std::multiset<int> voltages = {elements[0].supplies.at("vccn"), elements[1].supplies.at("vccn")};
    EXPECT_EQ(voltages, (std::multiset<int>{1200, 1800}));
    // The voltage is taken from the element itself, so this comparison covers all the other
    // fields; the voltage was checked above.
    EXPECT_EQ(elements[0], block("b1", elements[0].supplies.at("vccn"), "vccn_b1"));
    EXPECT_EQ(elements[1], block("b2", elements[1].supplies.at("vccn"), "vccn_b2"));
    // A block that is no I/O bank takes no pins and keeps the starting
    // voltage, the highest asked for.
    EXPECT_EQ(elements[2], block("hps", 1800, "vccn_hps"));
}

TEST_F(PeManagerKzLeakageSources, PackageNetBlocksWithoutPinsTakeTheRailVoltage)
{
    start("STACKED", "KZ4");
    // With no pins on the rail there is no demand to allocate, so both banks and the HPS block
    // take the 1500 mV that was passed in.
    m_manager.add_block_package_net_supplies(s_leakage, 0, m_manager.main(), "vccn", 1500);
    const std::vector<ELEMENT> elements = m_manager.elements();
    ASSERT_EQ(elements.size(), 3u);
    EXPECT_EQ(elements[0].supplies.at("vccn"), 1500);
    EXPECT_EQ(elements[1].supplies.at("vccn"), 1500);
    EXPECT_EQ(elements[2].supplies.at("vccn"), 1500);

    // No package net is called "vccio", so the list of blocks is empty and the call fails. The
    // count below shows that it added nothing to the three elements.
    expect_failure([&] { m_manager.add_block_package_net_supplies(s_leakage, 0, m_manager.main(), "vccio", 1500); },
                   "pkg_nets_per_block.size() > 0");
    EXPECT_EQ(m_manager.elements().size(), 3u);
}

TEST_F(PeManagerKzLeakageSources, PowerModeElementsPerDieBlockInstanceAndRail)
{
    // Package TWO counts two k4293a dies, which are PM_A and PM_C in the device. PM_B is a k6604a
    // and must not appear.
    start("STACKED", "KZ4", "TWO");
    m_manager.create_xcvr_die_pm_leakage_pes("k4293a", s_leakage, 0, m_manager.main());

    // The die's name is used in lower case as the element's name and unchanged as its global heat
    // source. The base-device attribute holds the die type, not the device's KZ4.
    const auto pm = [](const std::string& die, const std::string& block, const std::string& rail, int voltage,
                       const std::string& setting, const std::string& local) {
        ELEMENT e;
        e.name = HELPERS::to_lower(die);
        e.type = block;
        e.supplies = {{rail, voltage}};
        e.attributes = {{PE_JX_LEAKAGE::s_base_device, "k4293a"}, {PE_KZ_PM_LEAKAGE::s_powermode_dc, setting}};
        e.global_heat_source = die;
        e.local_heat_source = local;
        e.power_mode = true;
        return e;
    };
    // Block types and rails in type order: pm_a_core (9512) before
    // pm_a_channel (9514), vccet (3045) before vcc_hssi.
    std::vector<ELEMENT> expected;
    // Each die gives four elements: pm_a_core has one instance with two rails, and pm_a_channel
    // two instances with one rail. That makes eight for both dies, in the order die, block,
    // instance or rail. Only the channel instances have a local heat source, numbered from 0.
    for (const char* die : {"PM_A", "PM_C"})
    {
        expected.push_back(pm(die, "pm_a_core", "vccet", 1030, "POWERDOWN_DC", ""));
        expected.push_back(pm(die, "pm_a_core", "vcc_hssi", 900, "POWERDOWN_DC", ""));
        expected.push_back(pm(die, "pm_a_channel", "vcc_hssi", 900, "POWERUP_DC", "umxap_ch0"));
        expected.push_back(pm(die, "pm_a_channel", "vcc_hssi", 900, "POWERUP_DC", "umxap_ch1"));
    }
    EXPECT_EQ(m_manager.elements(), expected);
}

TEST_F(PeManagerKzLeakageSources, PowerModeElementsNeedDiesOfTheTypeInThePackage)
{
    // A count of 0 reads no tree: k6604a's leaf would fail otherwise.
    start("STACKED", "KZ4", "P");
    m_manager.create_xcvr_die_pm_leakage_pes("k6604a", s_leakage, 0, m_manager.main());
    EXPECT_TRUE(m_manager.elements().empty());

    // A device without a die of the type makes nothing after the tree
    // checks.
    KZ_SOURCE_TEST_MANAGER plain;
    // Package P still counts one k4293a here, so the call gets past the count and reads the tree.
    // Only then does it turn out that the device lists a k6604a die alone.
    plain.select("PLAIN", "KZ4", "P");
    plain.make_top("KZ4");
    plain.create_xcvr_die_pm_leakage_pes("k4293a", s_leakage, 0, plain.main());
    EXPECT_TRUE(plain.elements().empty());
}

TEST_F(PeManagerKzLeakageSources, PowerModeFailures)
{
    struct CASE
    {
        const char* package;
        const char* die_type;
        const char* binning;
        std::string failure;
    };
    // The cases are ordered by how far the call gets. The first three fail on the die count in the
    // device data. The others have a positive count and fail in the tree, first at the die type
    // and then at the binning and speed grade.
    const CASE cases[] = {
        {"NEGATIVE", "k4293a", "Final", "xcvr_die_count >= 0"},
        // A node without VALUE holds its tag as text.
        {"NO_VALUE", "k4293a", "Final", "Cannot return int from a type that is not FIELD_VALUE_INT!"},
        {"NO_COUNTS", "k4293a", "Final", s_missing_node},
        {"TWO", "k6604a", "Final", "(xcvr_utn_root != nullptr) && !xcvr_utn_root->is_leaf()"},
        // pm_a_channel's Preliminary grade node has no rails.
        {"TWO", "k4293a", "Preliminary", "(speed_grade_root != nullptr) && !speed_grade_root->is_leaf()"},
        {"TWO", "k4293a", "Unknown", "(speed_grade_root != nullptr) && !speed_grade_root->is_leaf()"},
    };
    for (const CASE& c : cases)
    {
        KZ_SOURCE_TEST_MANAGER manager;
        manager.select("STACKED", "KZ4", c.package);
        // The binning goes into an attribute of the top-level element, and it decides which branch
        // of the tree is read for the power-mode blocks.
        manager.make_top("KZ4", c.binning);
        expect_failure_starting(
            [&] { manager.create_xcvr_die_pm_leakage_pes(c.die_type, s_leakage, 0, manager.main()); }, c.failure);
    }

    start("STACKED", "KZ4", "TWO");
    std::filesystem::remove(m_work.path() / "wtr/engine/pdb/ddb_kazrin_device_leakage_pwr.pdb");
    // Without this the tree read by the cases above could still come from the cache, and the
    // missing file would go unnoticed.
    power_dag_cache().clear();
    expect_failure([&] { m_manager.create_xcvr_die_pm_leakage_pes("k4293a", s_leakage, 0, m_manager.main()); },
                   "(utn_root != nullptr) && !utn_root->is_leaf()");
}

// WTR_TEST_SOURCE_DIR is a macro that has to be set when the tests are built; the data folder is
// found relative to it.
const std::string s_data_dir = std::string(WTR_TEST_SOURCE_DIR) + "/../data";
const std::vector<std::string> s_devices_path = {"ROOT", "ZAN_DATA", "FAMILIES", "Talvex 10", "DEVICES"};

// The bundled device and engine data.
class PeManagerKzLeakageSourcesBundled : public ::testing::Test
{
protected:
    // Only the environment variable points at the bundled data. The working directory is an empty
    // folder, so no file is picked up from the place where the tests are started.
    PeManagerKzLeakageSourcesBundled() : m_inside(m_work.path()), m_common_dir("WTR_COMMON_DIR", s_data_dir)
    {
        // A tree left in the cache by another fixture must not stand in for the bundled one.
        power_dag_cache().clear();
    }
    ~PeManagerKzLeakageSourcesBundled() override { power_dag_cache().clear(); }

    // The value texts of the children of the node at the path below the
    // family's devices.
    std::vector<std::string> children(const std::vector<std::string>& below_devices) const
    {
        // An empty list addresses the devices themselves, so children({}) gives the device names.
        // A wrong path throws instead of giving an empty list, which would let the loops of the
        // tests pass without checking anything.
        std::vector<std::string> path = s_devices_path;
        path.insert(path.end(), below_devices.begin(), below_devices.end());
        std::vector<std::string> texts;
        for (const auto& child :
             MORAVEL_DEVICE_DATA::find_node(m_root.get(), path, MORAVEL_DEVICE_DATA::FIND_THROW)->get_children())
            texts.push_back(child->get_value()->value_to_string());
        return texts;
    }
    // The value at the path below the family's devices.
    const FIELD_VALUE* value(const std::vector<std::string>& below_devices) const
    {
        std::vector<std::string> path = s_devices_path;
        path.insert(path.end(), below_devices.begin(), below_devices.end());
        // The pointer leads into the tree held by m_root, so it is valid only as long as the
        // fixture lives.
        return MORAVEL_DEVICE_DATA::get_value(m_root.get(), path, MORAVEL_DEVICE_DATA::FIND_THROW);
    }

    TEMP_DIR m_work;
    CURRENT_DIR m_inside;
    SCOPED_ENV m_common_dir;
    // Declared last, so the loading starts after the environment variable has been set. The shared
    // pointer keeps the nodes alive for children() and value().
    std::shared_ptr<const MORAVEL_DEVICE_DATA_NODE> m_root = MORAVEL_DEVICE_DATA::load(ZAN_FAMILY::KAZRIN);
};

TEST_F(PeManagerKzLeakageSourcesBundled, BothReadingsOfTheMemoryStackDataAgreeOnEveryDevice)
{
    unsigned stacked = 0;
    for (const std::string& device : children({}))
    {
        KZ_SOURCE_TEST_MANAGER manager;
        // Device and family are enough for the two readers, so the other fields stay empty.
        manager.select(device, "", "", "", "Talvex 10", "");
        bool supports = false;
        ASSERT_NO_THROW(supports = manager.supports_hbm()) << device;
        if (!supports)
            continue;
        ++stacked;
        // The code is read a second time straight from the device data, without the manager, and
        // has to agree with the manager's answer.
        const FIELD_VALUE* code = value({device, "HBM_CODE"});
        ASSERT_NE(code, nullptr) << device;
        EXPECT_EQ(manager.get_hbm_code(), code->value_to_string()) << device;
        EXPECT_FALSE(TRANSLATION_FUNCTIONS_KZ::hbm_vendor_stack_from_code(code->value_to_string()).empty()) << device;
    }
    // Without a fixed number the test would also pass if no device were recognised as having
    // stacks.
    EXPECT_EQ(stacked, 2u);
}

TEST_F(PeManagerKzLeakageSourcesBundled, ElementsOfEveryRailOfTheStackedDevices)
{
    struct CASE
    {
        const char* device;
        std::size_t stacks;
    };
    // The second number is how many stack types belong to the base device: two for the first
    // device and one for the second.
    for (const CASE& c : {CASE{"T10H027", 2}, CASE{"T10H011", 1}})
    {
        const std::string base_device = value({c.device, "BASE_DEVICE"})->value_to_string();
        for (const std::string& grade : children({c.device, "XCVR_GRADES"}))
        {
            for (const std::string& package : children({c.device, "XCVR_GRADES", grade, "PACKAGES"}))
            {
                const std::string label = std::string(c.device) + " " + grade + " " + package;
                KZ_SOURCE_TEST_MANAGER manager;
                manager.select(c.device, base_device, package, grade, "Talvex 10", "EXTENDED");
                // The attributes come from the selected part this time, so the lookups use the
                // binning and speed grade that belong to it. A throw ends the whole test, not just
                // this package.
                ASSERT_NO_THROW(manager.make_top_of_part()) << label;

                const std::vector<std::string> rails_path = {c.device, "XCVR_GRADES",        grade,      "PACKAGES",
                                                             package,  "TEMPERATURE_GRADES", "EXTENDED", "RAILS"};
                std::size_t blocks = 0;
                std::size_t counted = 0;
                for (const std::string& rail_name : children(rails_path))
                {
                    // The engine calls take the rail in lower case, while paths in the device data
                    // need the name as it is written there. That is why both forms are kept.
                    const std::string rail = HELPERS::to_lower(rail_name);
                    ASSERT_NO_THROW(manager.create_hbm_leakage_pes(s_leakage, 0, manager.main(), rail, 1200))
                        << label << " " << rail;
                    // The manager collects the elements of all rails, so what one call added is
                    // the difference between the sizes before and after it.
                    std::size_t before = manager.elements().size();
                    ASSERT_NO_THROW(manager.create_heat_source_leakage_pes(s_leakage, 0, manager.main(), rail, 850))
                        << label << " " << rail;
                    counted += manager.elements().size() - before;
                    std::vector<std::string> regions_path = rails_path;
                    regions_path.insert(regions_path.end(), {rail_name, "REGIONS"});
                    for (const std::string& region : children(regions_path))
                    {
                        // Other regions are skipped, because the call for package-net blocks fails
                        // for a rail that reaches no block.
                        if (region != "IO")
                            continue;
                        before = manager.elements().size();
                        ASSERT_NO_THROW(
                            manager.add_block_package_net_supplies(s_leakage, 0, manager.main(), rail, 1200))
                            << label << " " << rail;
                        blocks += manager.elements().size() - before;
                    }
                }
                // A single rail may well add nothing, so only the sums over all rails of the
                // package are checked.
                EXPECT_GT(counted, 0u) << label;
                EXPECT_GT(blocks, 0u) << label;
                // No device rail is a memory-stack rail: the stacks come on
                // their own rails only.
                std::size_t stack_elements = 0;
                for (const char* rail : {"vccio_uib", "vccm_word"})
                {
                    const std::size_t before = manager.elements().size();
                    ASSERT_NO_THROW(manager.create_hbm_leakage_pes(s_leakage, 0, manager.main(), rail, 1200)) << label;
                    stack_elements += manager.elements().size() - before;
                }
                // Each of the two rails adds one element per stack type, so the total is 4 for the
                // first device and 2 for the second.
                EXPECT_EQ(stack_elements, 2 * c.stacks) << label;
            }
        }
    }
}

TEST_F(PeManagerKzLeakageSourcesBundled, EveryPackageCountsThePowerModeDiesOfItsGrade)
{
    for (const std::string& device : children({}))
    {
        for (const std::string& grade : children({device, "XCVR_GRADES"}))
        {
            KZ_SOURCE_TEST_MANAGER manager;
            // The dies are listed per transceiver grade, so the package is left empty and one
            // manager serves all packages of the grade.
            manager.select(device, "", "", grade, "Talvex 10", "");
            PE_MANAGER_KZ::XCVR_DIE_NAMES names;
            PE_MANAGER_KZ::XCVR_DIE_TYPES types;
            manager.get_xcvr_dies(names, types);
            for (const std::string& package : children({device, "XCVR_GRADES", grade, "PACKAGES"}))
            {
                // The loop variable is a std::string made from each literal, so the comparison
                // below compares texts and not pointers. The count node has the same name in upper
                // case.
                for (const std::string die_type : {"k4293a", "k6604a"})
                {
                    const FIELD_VALUE* count = value({device, "XCVR_GRADES", grade, "PACKAGES", package,
                                                      "PACKAGE_RESOURCE_COUNTS", HELPERS::to_upper(die_type)});
                    ASSERT_NE(count, nullptr) << device << " " << package << " " << die_type;
                    // The dies of the type are counted by hand from the grade's list. Every
                    // package of the grade must state this number, because
                    // create_xcvr_die_pm_leakage_pes takes its count from the package but the dies
                    // from the grade.
                    int listed = 0;
                    for (const auto& entry : types)
                        listed += entry.second == die_type ? 1 : 0;
                    EXPECT_EQ(count->get_value_int(), listed) << device << " " << grade << " " << package;
                }
            }
        }
    }
}

} // namespace
