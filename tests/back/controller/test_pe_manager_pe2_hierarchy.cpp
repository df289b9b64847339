// The second-generation manager's groups: those the device hierarchy gives
// the main configuration's leakage scope, those a configuration's counts
// give, the die bank ids and the validation of the groups; on device data,
// engine data and an architecture of their own.

#include "pe_manager_pe2.h"

#include "configuration_mapping_rules.h"
#include "current_dir.h"
#include "field_data_type.h"
#include "field_type_id.h"
#include "make_field_value.h"
#include "moravel_device_data.h"
#include "pe_type_description.h"
#include "resource_count.h"
#include "scoped_env.h"
#include "scoped_ini_settings.h"
#include "temp_dir.h"
#include "translation_rule.h"
#include "zan_architecture.h"
#include "zan_configuration.h"
#include "zan_exception.h"
#include "zan_failure.h"

#include "hrx_utn/utn_micro_tnodes.h"
#include "pwx_pe/pe2.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
constexpr ZAN_FAMILY s_family = ZAN_FAMILY::WAVENHOLT;
const std::string s_main = "main_thermal_calculations";
// A second configuration type beside the main one. Groups stored under it show whether the walk of
// the main configuration takes account of elements held elsewhere.
const std::string s_row = "io_row";

const PE_TYPE_ID s_logic("WV5", "wv_fabric", "wv_logic_block");
const PE_TYPE_ID s_ram("WV5", "wv_fabric", "wv_ram_block");
// Lives on the die WV5E, which the package places at u1, while the fabric types belong to the core
// die WV5 at u0.
const PE_TYPE_ID s_io_lane("WV5E", "wv_periphery", "wv_io_lane");
// A die type that the package does not hold.
const PE_TYPE_ID s_foreign("WV5A", "wv_fabric", "wv_logic_block");

// Leads from a die and its revision letter to model names. Revision A of WV5 gives WV5A, and its
// wv_fabric topcell is t1; the fixture writes the matching files WV5_WV5A.pdb and
// wv_fabric_t1.pdb, so a name changed here must be changed there too.
const char* const s_pdev_table = "model_ids\n"
                                 "  WV5\n"
                                 "    BLOCK\n"
                                 "      A = \"WV5A\"\n"
                                 "  WV5E\n"
                                 "    BLOCK\n"
                                 "      A = \"WV5EA\"\n"
                                 "topcell_models\n"
                                 "  A\n"
                                 "    WV5\n"
                                 "      wv_fabric\n"
                                 "        topcell = \"t1\"\n"
                                 "        dynamic = \"t1\"\n"
                                 "        supply_map = \"t1\"\n"
                                 "    WV5E\n"
                                 "      wv_periphery\n"
                                 "        topcell = \"p1\"\n"
                                 "        dynamic = \"p1\"\n"
                                 "        supply_map = \"p1\"\n";

// The clock has two variables, but the device data below sets just frequency_mhz. The
// toggle_fraction of 1 given here therefore differs from the 0 that a walked element is expected
// to have, which keeps the two sources apart.
const char* const s_fabric_model = "wv_logic_block\n"
                                   "  supplies\n"
                                   "    vcc\n"
                                   "  variables\n"
                                   "    sig_clock\n"
                                   "      frequency_mhz = 0\n"
                                   "      toggle_fraction = 1\n"
                                   "wv_ram_block\n"
                                   "  supplies\n"
                                   "    vcc\n";

// Writes one empty element with its value and type as attributes. The text goes in unescaped, so
// it must not contain quotes, ampersands or angle brackets.
std::string value(const std::string& tag, const std::string& text, const char* type = "string")
{
    return "<" + tag + " VALUE=\"" + text + "\" DATA_TYPE=\"" + type + "\"/>";
}

// Edges are written as integers and the orientation is fixed to north, so turned boxes cannot be
// made with this helper.
std::string box(const std::string& tag, int left, int bottom, int right, int top)
{
    return "<" + tag + ">" + value("LEFT", std::to_string(left), "int") +
           value("BOTTOM", std::to_string(bottom), "int") + value("RIGHT", std::to_string(right), "int") +
           value("TOP", std::to_string(top), "int") + value("ORIENTATION", "N") + "</" + tag + ">";
}

// The I/O lane entry of the device with its count and box names.
std::string io_lane_entry(int count, const std::vector<std::string>& boxes)
{
    // The count is independent of the number of names, so a test can ask for contradictory data,
    // such as a count of 1 with two names.
    std::string text =
        "<wv_io_lane VALUE=\"wv_io_lane\" DATA_TYPE=\"string\">" + value("COUNT", std::to_string(count), "int");
    // Without names the BOXES element is left out entirely rather than written empty. Repeated
    // names are written as given, which the duplicate test relies on.
    if (!boxes.empty())
    {
        text += "<BOXES>";
        for (const std::string& name : boxes)
            text += value("BOX_NAME", name);
        text += "</BOXES>";
    }
    return text + "<UNCONFIGURED_ATTRIBUTES/></wv_io_lane>";
}

// Device D1 (revision A) in package P1 with the core die WV5 (u0) and the
// die WV5E (u1). The core die has three logic blocks with a clock setting
// and two RAM blocks without a power model; WV5E's elements are given (or
// left out when empty).
std::string device_data(const std::string& io_lane)
{
    // An empty io_lane drops the whole WV5E element block of the device, while the package further
    // down still lists the die instance and its sector. That mismatch is the missing die of the
    // skip test.
    const std::string periphery = io_lane.empty() ? std::string()
                                                  : "<WV5E VALUE=\"WV5E\" DATA_TYPE=\"string\"><POWER_ELEMENTS>"
                                                    "<wv_periphery VALUE=\"wv_periphery\" DATA_TYPE=\"string\">" +
                                                        io_lane + "</wv_periphery></POWER_ELEMENTS></WV5E>";
    // Three places have to agree for a named I/O lane: the device entry lists its name, the
    // package's sector table gives the box of die u1, and the DICE part at the end gives the
    // lane's box relative to the die. The bump table spells the instance "U1" while the sector
    // says "u1", so lower-casing is exercised. The DICE box c is named by no device entry and must
    // not produce a group.
    return "<ROOT><ZAN_DATA><FAMILIES><FAMILY VALUE=\"Serenta\" DATA_TYPE=\"string\"><DEVICES>"
           "<DEVICE VALUE=\"D1\" DATA_TYPE=\"string\">" +
           value("DEVICE_REVISION", "A") +
           "<WV5 VALUE=\"WV5\" DATA_TYPE=\"string\"><POWER_ELEMENTS>"
           "<wv_fabric VALUE=\"wv_fabric\" DATA_TYPE=\"string\">"
           "<wv_logic_block VALUE=\"wv_logic_block\" DATA_TYPE=\"string\">" +
           value("COUNT", "3", "int") +
           "<UNCONFIGURED_ATTRIBUTES>"
           "<sig_clock__frequency_mhz VALUE=\"sig_clock__frequency_mhz\" DATA_TYPE=\"string\">" +
           value("SETTING", "250", "double") +
           "</sig_clock__frequency_mhz></UNCONFIGURED_ATTRIBUTES></wv_logic_block>"
           "<wv_ram_block VALUE=\"wv_ram_block\" DATA_TYPE=\"string\">" +
           value("COUNT", "2", "int") + "<UNCONFIGURED_ATTRIBUTES/></wv_ram_block>" +
           "</wv_fabric></POWER_ELEMENTS></WV5>" + periphery +
           "<XCVR_GRADES><XCVR_GRADE VALUE=\"X1\" DATA_TYPE=\"string\"><PACKAGES>"
           "<PACKAGE VALUE=\"P1\" DATA_TYPE=\"string\"><PKG_BALL_TO_DIE_BUMPS>"
           "<WV5 VALUE=\"WV5\" DATA_TYPE=\"string\"><DIE_INSTANCES><DIE_INSTANCE VALUE=\"u0\" DATA_TYPE=\"string\">"
           "<DIE_BUMPS><DIE_BUMP VALUE=\"vcc\" DATA_TYPE=\"string\"/>"
           "<DIE_BUMP VALUE=\"vccio\" DATA_TYPE=\"string\">" +
           value("BANK_ID", "7", "int") +
           "</DIE_BUMP></DIE_BUMPS></DIE_INSTANCE></DIE_INSTANCES></WV5>"
           "<WV5E VALUE=\"WV5E\" DATA_TYPE=\"string\"><DIE_INSTANCES><DIE_INSTANCE VALUE=\"U1\" DATA_TYPE=\"string\">"
           "<DIE_BUMPS><DIE_BUMP VALUE=\"vccio\" DATA_TYPE=\"string\">" +
           value("BANK_ID", "3", "int") + "</DIE_BUMP><DIE_BUMP VALUE=\"vccpt\" DATA_TYPE=\"string\">" +
           value("BANK_ID", "4", "int") +
           "</DIE_BUMP></DIE_BUMPS></DIE_INSTANCE></DIE_INSTANCES></WV5E>"
           "</PKG_BALL_TO_DIE_BUMPS><SECTORS><u1>" +
           value("INSTANCE", "u1") + value("DIE", "WV5E") + box("BOX", 20000, 0, 30000, 10000) +
           "</u1></SECTORS></PACKAGE></PACKAGES></XCVR_GRADE></XCVR_GRADES></DEVICE>"
           "</DEVICES></FAMILY></FAMILIES>"
           "<DICE><WV5E VALUE=\"WV5E\" DATA_TYPE=\"string\"><POWER_ELEMENTS>"
           "<wv_periphery VALUE=\"wv_periphery\" DATA_TYPE=\"string\">"
           "<wv_io_lane VALUE=\"wv_io_lane\" DATA_TYPE=\"string\"><BOXES>" +
           box("a", 0, 0, 1000, 1000) + box("b", 1000, 0, 2000, 1000) + box("c", 2000, 0, 3000, 1000) +
           "</BOXES></wv_io_lane></wv_periphery></POWER_ELEMENTS></WV5E></DICE>"
           "</ZAN_DATA></ROOT>\n";
}

// Puts the fields into the category "main". Text is parsed according to the field's type, so
// input_temperature "70" becomes the double 70.0 and other fields stay strings.
std::unique_ptr<ZAN_CONFIGURATION> configuration_of(const std::vector<std::pair<std::string, std::string>>& fields)
{
    auto configuration = std::make_unique<ZAN_CONFIGURATION>();
    for (const auto& [name, text] : fields)
    {
        configuration->add_field(
            FIELD_TYPE_ID("main", name),
            make_value(name == "input_temperature" ? FIELD_DATA_TYPE::DOUBLE : FIELD_DATA_TYPE::STRING, text));
    }
    return configuration;
}

// The fields that pick the device, grade and package in the data above, plus the temperature
// grade. The values must match the names in device_data, or the lookups find nothing.
const std::vector<std::pair<std::string, std::string>> s_device_fields = {{"family", "Serenta"},
                                                                          {"device", "D1"},
                                                                          {"xcvr_grade", "X1"},
                                                                          {"package", "P1"},
                                                                          {"temp_grade", "EXTENDED"}};

std::unique_ptr<ZAN_CONFIGURATION> main_configuration()
{
    std::vector<std::pair<std::string, std::string>> fields = s_device_fields;
    // Only the main configuration gets these extra fields. The row configurations are built from
    // the shorter list, without an input temperature of their own.
    fields.insert(fields.end(), {{"device_znum", "Z1"}, {"hidden_base_device", "D1"}, {"input_temperature", "70"}});
    return configuration_of(fields);
}

// A translation function that answers its first parameter.
void answer_parameter(RULE_PARAMETER_LIST& parameters,
                      MDEV_DATA_PATH_LIST&,
                      NAMED_RULE_PARAMETERS&,
                      ZAN_CONFIGURATION*,
                      PE_MANAGER_INTERFACE*,
                      const std::string*,
                      const unsigned*,
                      const REQUIRED_CONFIGURATIONS*,
                      const PE_TYPE_ID*,
                      const std::string*,
                      int,
                      const std::string*,
                      const std::string*,
                      const unsigned*,
                      const std::string*,
                      FIELD_VALUE& result)
{
    // Reads the front of the list without checking, so a rule using this function needs at least
    // one parameter; answering() supplies exactly one. The unused parameters stay in the signature
    // because TRANSLATION_RULE takes a pointer to a function of this form.
    result.set_value_from_string(parameters.front()->get_value_string(), true);
}

// Makes a rule with a constant answer: answering("A") gives the revision A whatever the
// configuration holds.
std::unique_ptr<TRANSLATION_RULE> answering(const std::string& text)
{
    auto rule = std::make_unique<TRANSLATION_RULE>(&answer_parameter);
    rule->add_parameter(make_value(FIELD_DATA_TYPE::STRING, text));
    return rule;
}

// The manager with configurations and groups added by hand; the rails are
// recorded rather than looked up (their device data is tested elsewhere).
class TEST_PE2_MANAGER : public PE_MANAGER_PE2
{
public:
    TEST_PE2_MANAGER() : PE_MANAGER_PE2(s_family) {}

    void add(const std::string& config_type, std::unique_ptr<ZAN_CONFIGURATION> configuration)
    {
        // Appends, so the position of a configuration is the number added before it under the same
        // type. The first is addressed as index 0, a second as index 1.
        m_configurations[config_type].push_back(std::move(configuration));
    }
    // Stores under index 0 whatever the number of configurations, which matches the index that
    // groups() reads.
    void add_group(const std::string& config_type, PE_GROUP group) { store_group(config_type, 0, std::move(group)); }
    PE_GROUPS& groups(const std::string& config_type) { return m_power_elements[config_type][0]; }

    // Replaces the rail lookup, so a walk needs no rail data. One text is recorded per call, for
    // example "WV5E u1 EXTENDED", and the group itself is left untouched; the order of the texts
    // shows the order in which groups were made.
    void set_power_element_rails(PE_GROUP&,
                                 const UTN_DAG_NODE&,
                                 const UTN_DAG_NODE&,
                                 UTN_MICRO_TNODES_ENUM die_type,
                                 const std::string& die_instance,
                                 const std::string& temperature_grade,
                                 const PDEV_ZANM_MANAGER::PATH&) override
    {
        rails.push_back(std::string(utn_get_debug_string(die_type)) + " " + die_instance + " " + temperature_grade);
    }

    std::vector<std::string> rails;
};

// A group as the test expects it: type, heat source, instance path and
// instance count.
struct GROUP_SEEN
{
    std::string pe_type;
    std::string global_hs;
    std::string instance_path;
    uint32_t instances;

    // EXPECT_EQ on vectors of groups compares element by element through this operator, so the
    // order of the groups matters as well as their contents.
    bool operator==(const GROUP_SEEN& other) const
    {
        return pe_type == other.pe_type && global_hs == other.global_hs && instance_path == other.instance_path &&
               instances == other.instances;
    }
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// GROUP_SEEN. Without it a failed comparison would print raw bytes.
void PrintTo(const GROUP_SEEN& group, std::ostream* out)
{
    *out << "{" << group.pe_type << ", " << group.global_hs << ", " << group.instance_path << ", " << group.instances
         << "}";
}

// Gives each test a complete small world: model files in one temporary directory, device data in
// another that is the current directory, an installed architecture with empty rules, and a manager
// holding one main configuration. Tests then change the rules, descriptions or device data through
// the helpers and compare the resulting groups. The architecture is registered per family outside
// the fixture, so the destructor has to take it out again.
class PeManagerPe2Hierarchy : public ::testing::Test
{
protected:
    PeManagerPe2Hierarchy()
    {
        m_common.write("wtr/engine/pdev/wavenholt.pdb", s_pdev_table);
        // The logic block's 2 here differs from the count of 3 in the device data, and the walk is
        // expected to report 3, so the group size is seen to come from the device data.
        m_common.write("wtr/engine/models/wavenholt/WV5_WV5A.pdb", "BLOCK\n  wv_logic_block = 2\n  wv_ram_block = 0\n");
        m_common.write("wtr/engine/models/wavenholt/WV5E_WV5EA.pdb", "BLOCK\n  wv_io_lane = 1\n");
        m_common.write("wtr/engine/models/wavenholt/wv_fabric_t1.pdb", s_fabric_model);
        m_common.write("wtr/engine/models/wavenholt/wv_fabric_t1_dynamic.pdb", "wv_logic_block\n");
        m_common.write("wtr/engine/models/wavenholt/wv_fabric_t1_supply_map.pdb", "wv_logic_block\nwv_ram_block\n");
        m_common.write("wtr/engine/models/wavenholt/wv_periphery_p1.pdb", "wv_io_lane\n  supplies\n    vccio\n");
        m_common.write("wtr/engine/models/wavenholt/wv_periphery_p1_supply_map.pdb", "wv_io_lane\n");
        // The names are given as b, then a, so that the expected name order cannot come about by
        // simply keeping the data's order.
        load(io_lane_entry(4, {"b", "a"}));

        auto architecture = std::make_unique<ZAN_ARCHITECTURE>(s_family);
        for (const std::string* config_type : {&s_main, &s_row})
        {
            auto rules = std::make_unique<CONFIGURATION_MAPPING_RULES>();
            // The raw pointer is taken before the move, since the unique_ptr is empty afterwards.
            // The architecture owns the rules; the map merely gives tests a way to change them
            // later.
            m_rules[*config_type] = rules.get();
            architecture->add_configuration_mapping_rules(*config_type, std::move(rules));
        }
        for (const PE_TYPE_ID* pe_type : {&s_logic, &s_io_lane, &s_foreign})
        {
            auto description = std::make_unique<PE_TYPE_DESCRIPTION>();
            // Same pattern as for the rules, keyed by the type with its die, because s_logic and
            // s_foreign differ in nothing but the die. s_ram gets no description, so
            // description(s_ram) would throw.
            m_descriptions[pe_type->to_string_with_die()] = description.get();
            architecture->add_pe_type_description(*pe_type, std::move(description));
        }
        ZAN_ARCHITECTURE::install(s_family, std::move(architecture));

        // Made after the data is loaded and the architecture installed, so whatever the manager
        // asks for from here on is in place.
        m_manager = std::make_unique<TEST_PE2_MANAGER>();
        m_manager->add(s_main, main_configuration());
    }
    // Takes the architecture out of the registry so that rules altered by one test do not reach
    // the next. The pointers in m_rules and m_descriptions must not be used after this.
    ~PeManagerPe2Hierarchy() override { ZAN_ARCHITECTURE::install(s_family, nullptr); }

    // Writes into the current directory, which m_inside has set to m_work. A test may call it
    // again to replace the device data; groups already made stay in the manager and have to be
    // removed separately.
    void load(const std::string& io_lane)
    {
        m_work.write("devices.wtrdb", device_data(io_lane));
        m_work.write("dovriant.wtrdb", "<ROOT><ZAN_DATA/></ROOT>\n");
        MORAVEL_DEVICE_DATA::load(s_family);
    }

    // The lookup throws for a configuration type other than the two registered in the constructor,
    // rather than creating an unattached entry.
    CONFIGURATION_MAPPING_RULES& rules(const std::string& config_type) { return *m_rules.at(config_type); }
    PE_TYPE_DESCRIPTION& description(const PE_TYPE_ID& pe_type)
    {
        return *m_descriptions.at(pe_type.to_string_with_die());
    }

    // An I/O lane group on u1 of a row, named or not.
    void add_existing_io_lane(const std::string& name, uint32_t instances)
    {
        // The element is built from the same topcell model that the revision letter A selects, so
        // its type node is the one found under that model's root.
        const UTN_DAG_NODE* root = m_manager->fetch_topcell_root(s_io_lane, "A", PE_MANAGER_PE2::TOPCELL_MODEL_TOPCELL);
        PE_MANAGER_PE2::PE_GROUP group =
            m_manager->create_pe2(s_io_lane.type, s_io_lane.top_level_type, s_io_lane.die_type,
                                  root->get_child(s_io_lane.type), nullptr, instances);
        // Both heat sources are set while the group is still local, as it is moved into the store
        // right afterwards. An empty name leaves the group unnamed.
        m_manager->set_global_heat_source(group, "u1");
        m_manager->set_local_heat_source(group, name);
        m_manager->add_group(s_row, std::move(group));
    }

    std::vector<GROUP_SEEN> groups_of(const std::string& config_type)
    {
        std::vector<GROUP_SEEN> seen;
        for (const PE_MANAGER_PE2::PE_GROUP& group : m_manager->groups(config_type))
        {
            // The element knows its two type names but not its die, which the group's data holds.
            // Both are joined to give "WV5E:wv_periphery:wv_io_lane". The element is dereferenced
            // unchecked, so groups with a null element cannot be listed here.
            PE_TYPE_ID pe_type(group.pe->get_top_level_type(), group.pe->get_type());
            pe_type.die_type = group.data.die_type;
            seen.push_back(
                {pe_type.to_string_with_die(), group.data.global_hs.str(), group.instance_path, group.instances});
        }
        return seen;
    }

    // For the main configuration this scope is driven by the device hierarchy, so groups appear
    // even though the fixture's rules map no types.
    void walk() { m_manager->create_power_elements(s_main, 0, PE_SCOPE_LEAKAGE); }

    // The order of these members matters. m_inside and m_common_dir read the paths of the
    // directories declared before them, and destruction runs backwards, so the manager goes first
    // and each directory outlives the object that points to it.
    TEMP_DIR m_work;
    CURRENT_DIR m_inside{m_work.path()};
    TEMP_DIR m_common;
    SCOPED_ENV m_common_dir{"WTR_COMMON_DIR", m_common.path().string()};
    SCOPED_INI_SETTINGS m_settings;
    std::map<std::string, CONFIGURATION_MAPPING_RULES*> m_rules;
    std::map<std::string, PE_TYPE_DESCRIPTION*> m_descriptions;
    std::unique_ptr<TEST_PE2_MANAGER> m_manager;
};

// The core die's contribution in most walks: one unnamed group with the device data's count of 3.
// The two RAM blocks add no group.
const GROUP_SEEN s_core_logic{"WV5:wv_fabric:wv_logic_block", "u0", "", 3};
GROUP_SEEN io_lane(const std::string& path, uint32_t instances)
{
    return {"WV5E:wv_periphery:wv_io_lane", "u1", path, instances};
}

// The walk of a die with COUNT 4 and the boxes b and a: the unnamed group
// first, then the named instances that no group holds yet, in name order.
// Existing named instances neither come again nor shrink the unnamed count;
// existing unnamed instances shrink both (more of them than deferred names
// leave no named group and no unnamed one).
TEST_F(PeManagerPe2Hierarchy, BoxesBecomeNamedGroupsAfterTheUnnamedOne)
{
    struct CASE
    {
        const char* label;
        std::vector<std::pair<std::string, uint32_t>> existing;
        std::vector<GROUP_SEEN> expected;
    };
    // With a count of 4 and two names, 4 - 2 = 2 instances are unnamed. One existing unnamed lane
    // takes one from that number, leaving 1, and one from the two waiting names, leaving a as the
    // first in name order. Three existing ones exceed both twos, so nothing is left for u1.
    const std::vector<CASE> cases = {
        {"nothing exists", {}, {s_core_logic, io_lane("", 2), io_lane("a", 1), io_lane("b", 1)}},
        {"a and b exist", {{"a", 1}, {"b", 1}}, {s_core_logic, io_lane("", 2)}},
        {"one unnamed exists", {{"", 1}}, {s_core_logic, io_lane("", 1), io_lane("a", 1)}},
        {"three unnamed exist", {{"", 3}}, {s_core_logic}},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.label);
        // The manager is shared by the cases, so both configuration types are emptied first;
        // otherwise lanes of an earlier case would count as existing in the next.
        m_manager->remove_power_elements(s_row, 0);
        m_manager->remove_power_elements(s_main, 0);
        for (const auto& [name, instances] : c.existing)
            add_existing_io_lane(name, instances);
        walk();
        EXPECT_EQ(groups_of(s_main), c.expected);
    }
}

// The named groups carry their box on the die and the die's box; the walk's
// elements take their rails on their die instance (lower-cased) with the main
// temperature grade, the junction temperature and the variables of the
// device data (0 where the data has none).
TEST_F(PeManagerPe2Hierarchy, WalkedElementsTakeTheDeviceDataSettings)
{
    walk();
    const PE_MANAGER_PE2::PE_GROUPS& groups = m_manager->groups(s_main);
    // An assertion rather than an expectation, because the fixed indexes below would run past the
    // end of a shorter list. The order is logic block, unnamed lanes, a, b.
    ASSERT_EQ(groups.size(), 4U);
    // Four entries for four groups: the rails are set once per group, not once per instance, and
    // named groups get their own call.
    EXPECT_EQ(m_manager->rails, std::vector<std::string>(
                                    {"WV5 u0 EXTENDED", "WV5E u1 EXTENDED", "WV5E u1 EXTENDED", "WV5E u1 EXTENDED"}));
    const PE2& logic = *groups[0].pe;
    EXPECT_DOUBLE_EQ(logic.get_temperature(), 70.0);
    const UTN_MICRO_TNODES_ENUM clock = utn_get_utn_micro_tnodes_enum_by_string("sig_clock");
    // The 250 comes from the setting sig_clock__frequency_mhz, whose name joins node and variable
    // with a double underscore.
    EXPECT_FLOAT_EQ(logic.get_variable(clock, utn_get_utn_micro_tnodes_enum_by_string("frequency_mhz")), 250.0F);
    // The model file says 1 but the device data has no such setting, so the walk is expected to
    // store 0.
    EXPECT_FLOAT_EQ(logic.get_variable(clock, utn_get_utn_micro_tnodes_enum_by_string("toggle_fraction")), 0.0F);
    EXPECT_FALSE(groups[0].data.die_bounding_box.is_valid());

    const PE_MANAGER_PE2::PE_GROUP& named_a = groups[2];
    EXPECT_EQ(named_a.instance_path, "a");
    EXPECT_TRUE(named_a.data.pe_bounding_box.is_valid());
    // The element box stays relative to the die, here 0 to 1000, while the die box comes from the
    // package's sector table and starts at 20000. Adding the two is left to get_absolute_pe_box.
    EXPECT_EQ(named_a.data.pe_bounding_box.right, 1000);
    EXPECT_EQ(named_a.data.die_bounding_box.left, 20000);
    EXPECT_FALSE(groups[1].data.pe_bounding_box.is_valid());
}

// Recreating the leakage scope after a row made the named instance a: the
// walk makes the rest each time, never a second a.
TEST_F(PeManagerPe2Hierarchy, RecreatingTheLeakageScopeDoesNotDoubleNamedInstances)
{
    add_existing_io_lane("a", 1);
    // The row's lane a still counts as one of the two named instances, so the unnamed number stays
    // 4 - 2 = 2 and b is the one name left to make.
    const std::vector<GROUP_SEEN> expected = {s_core_logic, io_lane("", 2), io_lane("b", 1)};
    walk();
    EXPECT_EQ(groups_of(s_main), expected);
    // Clears what the walk made in the main configuration. The row's lane a is not touched, and
    // that is why the second walk gives the same list as the first.
    m_manager->remove_power_elements_in_scope(s_main, PE_SCOPE_LEAKAGE);
    EXPECT_TRUE(groups_of(s_main).empty());
    walk();
    EXPECT_EQ(groups_of(s_main), expected);
}

// Faulty molecule entries fail with their check; a missing die fails unless
// the switch skips it.
TEST_F(PeManagerPe2Hierarchy, FaultyDeviceDataFailsAndMissingDiceCanBeSkipped)
{
    // Two names for a count of 1 break the rule that names may not outnumber instances.
    load(io_lane_entry(1, {"a", "b"}));
    expect_failure([&] { walk(); }, "boxes.size() <= total_pe_count");
    // A walk that throws may already have stored groups of the core die, so the list is emptied
    // before the next attempt.
    m_manager->remove_power_elements(s_main, 0);

    // The count of 2 lets the size check pass, so the failure comes from the second "a", which
    // cannot be inserted again.
    load(io_lane_entry(2, {"a", "a"}));
    expect_failure([&] { walk(); }, "result.second");
    m_manager->remove_power_elements(s_main, 0);

    load(std::string());
    // Any failure text is accepted here; what matters is that the walk does not pass over the die
    // silently.
    EXPECT_NE(failure_message([&] { walk(); }), "");
    m_manager->remove_power_elements(s_main, 0);
    m_settings.switch_on("pe2_manager_ignore_missing_dice");
    walk();
    // With the switch on, the die without data is skipped and the core die is still walked in
    // full.
    EXPECT_EQ(groups_of(s_main), std::vector<GROUP_SEEN>({s_core_logic}));
}

// A molecule with a mapping and a count rule in the main rules takes its
// count from the rule and its settings from the rules as well.
TEST_F(PeManagerPe2Hierarchy, AMappedMoleculeIsCountedByItsRule)
{
    rules(s_main).set_scope(s_logic, PE_SCOPE_LEAKAGE);
    // The 5 differs on purpose from the 3 in the device data, so the expected group shows which
    // source was used.
    rules(s_main).add_instance_count(s_logic, std::make_unique<RESOURCE_COUNT>(5));
    rules(s_main).add_global_heat_source_translation(s_logic, answering("u0"));
    walk();
    const std::vector<GROUP_SEEN> groups = groups_of(s_main);
    // Guards the front() below. Only the first group is compared, since the lanes of u1 follow it
    // as in the other walks.
    ASSERT_FALSE(groups.empty());
    EXPECT_EQ(groups.front(), GROUP_SEEN({"WV5:wv_fabric:wv_logic_block", "u0", "", 5}));
}

// Bank ids per die bump rail, over every die instance of the package.
TEST_F(PeManagerPe2Hierarchy, BankIdsComePerBumpRail)
{
    PE_MANAGER_PE2::DIE_BANK_IDS bank_ids;
    m_manager->get_die_bank_ids(bank_ids);
    // vccio collects 7 from the core die and 3 from the other one, and vccpt gets 4. The core's
    // vcc bump carries no bank id and so has no entry at all.
    EXPECT_EQ(bank_ids, PE_MANAGER_PE2::DIE_BANK_IDS({{"vccio", {"7", "3"}}, {"vccpt", {"4"}}}));
}

// Configuration-driven groups: individual types make one group per instance,
// others one group; foreign-die and abstract types are skipped before their
// count rule is looked for; a missing count rule and a missing temperature
// grade fail with their texts.
TEST_F(PeManagerPe2Hierarchy, ConfigurationsMakeTheGroupsTheirRulesCount)
{
    auto row = configuration_of(s_device_fields);
    m_manager->add(s_row, std::move(row));
    // Both types are mapped alike, but the count rule added below is for the I/O lane alone. The
    // foreign type would fail for lack of one if its die were not checked first.
    for (const PE_TYPE_ID* pe_type : {&s_io_lane, &s_foreign})
    {
        rules(s_row).set_scope(*pe_type, PE_SCOPE_CONFIGURATION);
        rules(s_row).add_device_revision_translation(*pe_type, answering("A"));
    }
    rules(s_row).add_instance_count(s_io_lane, std::make_unique<RESOURCE_COUNT>(3));

    m_manager->create_power_elements(s_row, 0, PE_SCOPE_CONFIGURATION);
    // No heat source rule was added, so the group falls to the core u0, although the package
    // places the die WV5E at u1.
    EXPECT_EQ(groups_of(s_row), std::vector<GROUP_SEEN>({{"WV5E:wv_periphery:wv_io_lane", "u0", "", 3}}));
    EXPECT_EQ(m_manager->rails, std::vector<std::string>({"WV5E u0 EXTENDED"}));

    m_manager->remove_power_elements(s_row, 0);
    // Instance names in the description make the type an individual one. The count rule still
    // decides the number: two names and a count of 3 give three groups of one instance.
    description(s_io_lane).instance_names = {"x", "y"};
    m_manager->create_power_elements(s_row, 0, PE_SCOPE_CONFIGURATION);
    EXPECT_EQ(groups_of(s_row).size(), 3U);
    for (const GROUP_SEEN& group : groups_of(s_row))
        EXPECT_EQ(group.instances, 1U);

    // Out of scope: nothing.
    m_manager->remove_power_elements(s_row, 0);
    m_manager->create_power_elements(s_row, 0, PE_SCOPE_GLOBAL);
    EXPECT_TRUE(groups_of(s_row).empty());

    // A type without a count rule: skipped while abstract, a failure once
    // it is not.
    m_manager->remove_power_elements(s_row, 0);
    // The logic block's die is in the package, so unlike the foreign type it gets past the die
    // check, and its abstract flag is what decides whether the count rule is asked for.
    rules(s_row).set_scope(s_logic, PE_SCOPE_CONFIGURATION);
    description(s_logic).abstract = true;
    m_manager->create_power_elements(s_row, 0, PE_SCOPE_CONFIGURATION);
    // These are the three single I/O lanes again; the abstract type has added nothing and has not
    // stopped the others.
    EXPECT_EQ(groups_of(s_row).size(), 3U);
    description(s_logic).abstract = false;
    expect_failure([&] { m_manager->create_power_elements(s_row, 0, PE_SCOPE_ALL); },
                   "No RESOURCE_COUNT rule found for PE type \"wv_fabric:wv_logic_block\" in configuration io_row\". "
                   "This means that there is no way to determine how many PEs of this type to create.");

    auto without_grade =
        configuration_of({{"family", "Serenta"}, {"device", "D1"}, {"xcvr_grade", "X1"}, {"package", "P1"}});
    // Second configuration under this type, hence index 1 in the call below. The logic block still
    // has no count rule at this point, yet the failure expected is the one about the temperature
    // grade.
    m_manager->add(s_row, std::move(without_grade));
    const std::string message =
        failure_message([&] { m_manager->create_power_elements(s_row, 1, PE_SCOPE_CONFIGURATION); });
    // Searches for the text instead of comparing the whole message, which may say more around it.
    EXPECT_NE(message.find("\"main:temp_grade\" does not exist in configuration io_row. This often happens when a "
                           "configuration that contains PEs doesn't have this field"),
              std::string::npos)
        << message;
}

// A configuration-driven group has the scope of its type together with its
// die: removing the LEAKAGE scope keeps it, removing its own scope drops it.
TEST_F(PeManagerPe2Hierarchy, ConfigurationGroupsKeepTheScopeOfTheirTypeWithItsDie)
{
    m_manager->add(s_row, configuration_of(s_device_fields));
    rules(s_row).set_scope(s_io_lane, PE_SCOPE_CONFIGURATION);
    rules(s_row).add_device_revision_translation(s_io_lane, answering("A"));
    rules(s_row).add_instance_count(s_io_lane, std::make_unique<RESOURCE_COUNT>(3));
    m_manager->create_power_elements(s_row, 0, PE_SCOPE_CONFIGURATION);
    ASSERT_EQ(groups_of(s_row).size(), 1U);

    // The scope rule is stored for the type with its die WV5E, while the element reports its type
    // names without one. The die must be taken from the group to find the rule again.
    m_manager->remove_power_elements_in_scope(s_row, PE_SCOPE_LEAKAGE);
    EXPECT_EQ(groups_of(s_row).size(), 1U);
    m_manager->remove_power_elements_in_scope(s_row, PE_SCOPE_CONFIGURATION);
    EXPECT_TRUE(groups_of(s_row).empty());
}

// The rebuild of a scope passes over a type whose rules map no element type
// of that scope; the main configuration's LEAKAGE walk and types without
// mappings are always visited.
TEST_F(PeManagerPe2Hierarchy, OnlyTypesMappingAScopeTakePartInItsRebuild)
{
    // The main rules have no mappings here either, but this scope is filled from the device
    // hierarchy, so it has to be visited regardless.
    EXPECT_TRUE(m_manager->may_have_elements_in_scope(s_main, PE_SCOPE_LEAKAGE));
    EXPECT_TRUE(m_manager->may_have_elements_in_scope(s_row, PE_SCOPE_GLOBAL)) << "no mappings yet";

    rules(s_row).set_scope(s_io_lane, PE_SCOPE_CONFIGURATION);
    // One mapping is enough to make the answer specific: scopes that no mapping names are now
    // ruled out, while PE_SCOPE_ALL still matches.
    EXPECT_FALSE(m_manager->may_have_elements_in_scope(s_row, PE_SCOPE_GLOBAL));
    EXPECT_FALSE(m_manager->may_have_elements_in_scope(s_row, PE_SCOPE_LEAKAGE));
    EXPECT_TRUE(m_manager->may_have_elements_in_scope(s_row, PE_SCOPE_CONFIGURATION));
    EXPECT_TRUE(m_manager->may_have_elements_in_scope(s_row, PE_SCOPE_ALL));

    // The foreign die is not in the package, yet its mapping counts. The question is answered from
    // the rules alone, so a yes means that elements are possible, not that some will be made.
    rules(s_row).set_scope(s_foreign, PE_SCOPE_GLOBAL);
    EXPECT_TRUE(m_manager->may_have_elements_in_scope(s_row, PE_SCOPE_GLOBAL));
    EXPECT_FALSE(m_manager->may_have_elements_in_scope(s_row, PE_SCOPE_LEAKAGE));
}

// The visitor's findings, one table row per group shape; the report counts
// the groups and instances and, on any finding, fails with the findings
// nested below "validation_passed".
TEST_F(PeManagerPe2Hierarchy, ValidationFindsInconsistentGroups)
{
    walk();
    PE_MANAGER_PE2::PE_VALIDATION validation;
    for (const PE_MANAGER_PE2::PE_GROUP& group : m_manager->groups(s_main))
        m_manager->validate_pe_group(group, validation);
    // Four groups with 3 + 2 + 1 + 1 = 7 instances. The same object is passed to each call, so the
    // totals add up across groups.
    EXPECT_EQ(validation.groups, 4U);
    EXPECT_EQ(validation.instances, 7U);
    EXPECT_TRUE(validation.findings.empty());

    // A reference into the main configuration's list, so that list must not change while it is in
    // use. The faulty group added at the end goes to the row's list instead.
    const PE_MANAGER_PE2::PE_GROUP& model = m_manager->groups(s_main).front();
    const WTR_BOX valid_box = m_manager->groups(s_main)[2].data.pe_bounding_box;
    // The three flags choose whether the element box and die box are set and whether the element
    // stays null; findings lists the expected texts in the order they are reported.
    struct CASE
    {
        const char* label;
        std::string global_hs;
        std::string instance_path;
        uint32_t instances;
        bool pe_box;
        bool die_box;
        bool null_pe;
        std::vector<std::string> findings;
    };
    // Each row departs from a consistent group in one respect, and settings that would raise a
    // second finding are chosen to avoid it: the u7 row has a die box because a group off the core
    // without one is a finding of its own. The named row breaks two rules at once and expects both
    // texts.
    const std::vector<CASE> cases = {
        {"unnamed with five instances", "u0", "", 5, false, false, false, {}},
        {"null element", "u0", "", 1, false, false, true, {" : has null PE"}},
        {"named without box, two instances",
         "u0",
         "a",
         2,
         false,
         false,
         false,
         {" : has non-empty instance path but invalid PE box",
          " : has non-empty instance path but num_instances=2 (must be 1)"}},
        {"unnamed with a box", "u0", "", 1, true, false, false, {" : has empty instance path but valid PE box "}},
        {"core die with a die box",
         "u0",
         "",
         1,
         false,
         true,
         false,
         {" : is on the core die but has a valid die box "}},
        {"off core without die box",
         "u1",
         "",
         1,
         false,
         false,
         false,
         {" : is off the core die but has an invalid die box"}},
        {"unknown sector", "u7", "", 1, false, true, false, {" : global heat source '' not found in sector table"}},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.label);
        // The path is passed to the constructor instead of going through set_local_heat_source, so
        // combinations that the manager's own calls need not produce can be built.
        PE_MANAGER_PE2::PE_GROUP group(nullptr, c.instances, c.instance_path);
        if (!c.null_pe)
            group.pe = model.pe;
        group.data.global_hs = PE_MANAGER_PE2::make_global_heat_source(c.global_hs);
        if (c.pe_box)
            group.data.pe_bounding_box = valid_box;
        // An element's box serves as the die box here, as the rules tested depend on whether the
        // box is valid and not on where it lies.
        if (c.die_box)
            group.data.die_bounding_box = valid_box;
        PE_MANAGER_PE2::PE_VALIDATION one;
        m_manager->validate_pe_group(group, one);
        std::vector<std::string> findings;
        // Drops the part that names the group, keeping the text from " : " on, so the table need
        // not repeat it. A finding without that separator would make substr throw.
        for (const std::string& finding : one.findings)
            findings.push_back(finding.substr(finding.find(" : ")));
        EXPECT_EQ(findings, c.findings);
        // Instances are counted even for groups with findings, the null element included.
        EXPECT_EQ(one.instances, c.instances);
    }

    PE_MANAGER_PE2::PE_GROUP faulty(nullptr, 1, "");
    faulty.pe = model.pe;
    faulty.data.global_hs = PE_MANAGER_PE2::make_global_heat_source("u0");
    faulty.data.die_bounding_box = valid_box;
    // The walk's four groups are still in the main configuration and consistent, so this group is
    // the single cause of the failure below.
    m_manager->add_group(s_row, std::move(faulty));
    try
    {
        m_manager->get_validation_report();
        // Reached only if the report did not throw; without it the test would then pass unnoticed.
        ADD_FAILURE() << "no exception";
    }
    catch (const ZAN_EXCEPTION& e)
    {
        std::vector<std::string> messages;
        collect_exception_messages(messages, e);
        // The outer message comes first and the nested finding second. Exactly two messages also
        // means that the other groups raised no finding. The index access below needs the
        // assertion.
        ASSERT_EQ(messages.size(), 2U);
        EXPECT_NE(messages[0].find("validation_passed"), std::string::npos);
        // The location reads as heat source, slash, instance path; the path is empty here, so it
        // ends in "u0/".
        EXPECT_NE(messages[1].find("wv_fabric:wv_logic_block at u0/ : is on the core die but has a valid die box"),
                  std::string::npos)
            << messages[1];
    }
}

} // namespace
