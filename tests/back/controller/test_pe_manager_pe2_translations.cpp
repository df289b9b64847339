// The second-generation manager's translations, supply rails and device-data
// lookups, on a small architecture, device data and engine data of their own.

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
#include "temp_dir.h"
#include "translation_rule.h"
#include "zan_architecture.h"
#include "zan_configuration.h"
#include "zan_failure.h"

#include "hrx_utn/utn_dag_node.h"
#include "hrx_utn/utn_micro_tnodes.h"
#include "pwx_pe/pe2.h"
#include "pwx_pe/pe_model_nodes.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace
{
// Manager, device data and architecture have to be set up for the same family, so the fixture and
// the test manager both take it from here.
constexpr ZAN_FAMILY s_family = ZAN_FAMILY::WAVENHOLT;

// Does not check the result: a misspelt name comes back as UTN_MICRO_TNODES_INVALID and shows up
// later, in the expectation that uses it.
UTN_MICRO_TNODES_ENUM node_type(const char* name)
{
    return utn_get_utn_micro_tnodes_enum_by_string(name);
}

// Three types of the core die, each in a configuration type of its own:
// the row's type inherits the base's, which inherits the root's.
const PE_TYPE_ID s_logic("WV5", "wv_fabric", "wv_logic_block");
const PE_TYPE_ID s_ram("WV5", "wv_fabric", "wv_ram_block");
const PE_TYPE_ID s_dsp("WV5", "wv_fabric", "wv_dsp_block");
const std::string s_row = "row";
const std::string s_base = "base";
const std::string s_root = "root";
const std::string s_xcvr_channels = "xcvr_channels";
// The two fields read from each row of xcvr_channels, the number of channels and their voltage in
// volts.
const FIELD_TYPE_ID s_channel_count("xcvr", "channel_count");
const FIELD_TYPE_ID s_channel_volts("xcvr", "vccer_vccet");

// Revision A takes the block model WV5A (logic 2, ram 1), revision B the
// block model WV5EA (logic 1, ram 2); revision B's topcell model has no file.
const char* const s_pdev_table = "model_ids\n"
                                 "  WV5\n"
                                 "    BLOCK\n"
                                 "      A = \"WV5A\"\n"
                                 "      B = \"WV5EA\"\n"
                                 "topcell_models\n"
                                 "  A\n"
                                 "    WV5\n"
                                 "      wv_fabric\n"
                                 "        topcell = \"t1\"\n"
                                 "        dynamic = \"t1\"\n"
                                 "        supply_map = \"t1\"\n"
                                 "  B\n"
                                 "    WV5\n"
                                 "      wv_fabric\n"
                                 "        topcell = \"t9\"\n"
                                 "        dynamic = \"t9\"\n"
                                 "        supply_map = \"t9\"\n";

// The logic molecule declares vcc and two signals; the RAM molecule lists
// the transceiver rails and vcc; the DSP molecule only VCCEDM_IN.
const char* const s_topcell_model = "wv_logic_block\n"
                                    "  supplies\n"
                                    "    vcc\n"
                                    "      leak_subthreshold = 8e-6\n"
                                    "      leak_gate = 1e-6\n"
                                    "      leak_beta = 0.028\n"
                                    "      leak_ref_volts = 0.8\n"
                                    "      leak_volt_exponent = 3\n"
                                    "  variables\n"
                                    "    sig_clock\n"
                                    "      frequency_mhz = 0\n"
                                    "      toggle_fraction = 1\n"
                                    "    sig_data\n"
                                    "      frequency_mhz = 0\n"
                                    "      toggle_fraction = 0.125\n"
                                    "wv_ram_block\n"
                                    "  supplies\n"
                                    "    vcceht\n"
                                    "    vcceht_pll\n"
                                    "    vcceht_pvt\n"
                                    "    vccer\n"
                                    "    vccet\n"
                                    "    vcc\n"
                                    "wv_dsp_block\n"
                                    "  supplies\n"
                                    "    VCCEDM_IN\n";

// Device D1 has what the tests look up: revision B, and sector s1 of package P1 with the instance
// u1 on die WV5E. Device D2 is left empty, so asking for its revision has to fail.
std::string device_data()
{
    return "<ROOT><ZAN_DATA><FAMILIES><FAMILY VALUE=\"Serenta\" DATA_TYPE=\"string\"><DEVICES>\n"
           "<DEVICE VALUE=\"D1\" DATA_TYPE=\"string\"><DEVICE_REVISION VALUE=\"B\" DATA_TYPE=\"string\"/>\n"
           "<XCVR_GRADES><XCVR_GRADE VALUE=\"X1\" DATA_TYPE=\"string\"><PACKAGES>\n"
           "<PACKAGE VALUE=\"P1\" DATA_TYPE=\"string\"><SECTORS><s1>"
           "<INSTANCE VALUE=\"u1\" DATA_TYPE=\"string\"/><DIE VALUE=\"WV5E\" DATA_TYPE=\"string\"/>"
           "</s1></SECTORS></PACKAGE>\n"
           "</PACKAGES></XCVR_GRADE></XCVR_GRADES></DEVICE>\n"
           "<DEVICE VALUE=\"D2\" DATA_TYPE=\"string\"/>\n"
           "</DEVICES></FAMILY></FAMILIES></ZAN_DATA></ROOT>\n";
}

// A configuration holding the fields given as (field, kind, text).
struct FIELD_TEXT
{
    FIELD_TYPE_ID field;
    FIELD_DATA_TYPE type;
    // Written as text for each kind; make_value turns it into a value of the kind given.
    std::string text;
};

// An empty list gives a valid configuration without fields, which is what the fixture uses as its
// row.
std::unique_ptr<ZAN_CONFIGURATION> configuration_of(const std::vector<FIELD_TEXT>& fields)
{
    auto configuration = std::make_unique<ZAN_CONFIGURATION>();
    for (const FIELD_TEXT& field : fields)
        configuration->add_field(field.field, make_value(field.type, field.text));
    return configuration;
}

// Family, device, transceiver grade and package select a branch of the device data. Only the
// device varies between tests: D1 leads to a complete branch, D2 to an empty device.
std::unique_ptr<ZAN_CONFIGURATION> main_configuration(const std::string& device)
{
    return configuration_of({{FIELD_TYPE_ID("main", "family"), FIELD_DATA_TYPE::STRING, "Serenta"},
                             {FIELD_TYPE_ID("main", "device"), FIELD_DATA_TYPE::STRING, device},
                             {FIELD_TYPE_ID("main", "xcvr_grade"), FIELD_DATA_TYPE::STRING, "X1"},
                             {FIELD_TYPE_ID("main", "package"), FIELD_DATA_TYPE::STRING, "P1"},
                             {FIELD_TYPE_ID("main", "device_znum"), FIELD_DATA_TYPE::STRING, "Z1"}});
}

// What the recording rules saw, in call order: the rule's label, the type it
// was given, and the attribute, supply and port names ("-" for none).
struct RULE_CALL
{
    std::string label;
    std::string pe_type;
    std::string attribute_name;
    std::string supply_name;
    std::string port_name;
    // False when the rule was called with a null manager, which depends on a flag that the caller
    // passes to the translation.
    bool has_manager;
};
// A translation rule is built from a plain function pointer and cannot carry a reference to the
// test, so the record is shared by all tests of the program. The fixture clears it before each
// test.
std::vector<RULE_CALL>& rule_calls()
{
    static std::vector<RULE_CALL> s_calls;
    return s_calls;
}

std::string name_or_dash(const std::string* name)
{
    return name == nullptr ? "-" : *name;
}

// A translation function: records the call and answers the rule's first
// parameter text.
void recording_rule(RULE_PARAMETER_LIST& parameters,
                    MDEV_DATA_PATH_LIST&,
                    NAMED_RULE_PARAMETERS&,
                    ZAN_CONFIGURATION*,
                    PE_MANAGER_INTERFACE* pe_manager,
                    const std::string*,
                    const unsigned*,
                    const REQUIRED_CONFIGURATIONS*,
                    const PE_TYPE_ID* pe_type,
                    const std::string*,
                    int,
                    const std::string* attribute_name,
                    const std::string* supply_name,
                    const unsigned*,
                    const std::string* port_name,
                    FIELD_VALUE& result)
{
    // Needs at least one parameter in the list; answering() adds exactly one. The text serves both
    // as the answer and as the label by which a test recognises the rule.
    const std::string answer = parameters.front()->get_value_string();
    rule_calls().push_back({answer, pe_type == nullptr ? "-" : pe_type->to_string_with_die(),
                            name_or_dash(attribute_name), name_or_dash(supply_name), name_or_dash(port_name),
                            pe_manager != nullptr});
    // The answer is handed over as text even where a number is wanted; "400" for a frequency
    // reaches the element as 400.0.
    result.set_value_from_string(answer, true);
}

// A rule that records its call and answers the text.
std::unique_ptr<TRANSLATION_RULE> answering(const std::string& text)
{
    auto rule = std::make_unique<TRANSLATION_RULE>(&recording_rule);
    rule->add_parameter(make_value(FIELD_DATA_TYPE::STRING, text));
    return rule;
}

// The manager with configurations added by hand, a count of the block-model
// reads, and (when set) one field whose values lose their last entry.
class TEST_PE2_MANAGER : public PE_MANAGER_PE2
{
public:
    TEST_PE2_MANAGER() : PE_MANAGER_PE2(s_family) {}

    // The position in the vector is the configuration ID, so the order of the calls counts. A null
    // pointer is stored like any other entry, which one test needs.
    void add(const std::string& config_type, std::unique_ptr<ZAN_CONFIGURATION> configuration)
    {
        m_configurations[config_type].push_back(std::move(configuration));
    }
    // A configuration type without configurations.
    void add_type(const std::string& config_type) { m_configurations[config_type]; }

    // Counts the call before passing it on, so an attempt that fails is counted too. A caller that
    // kept the result of an earlier read does not come through here, which makes the count a test
    // of that caching.
    const UTN_DAG_NODE* get_die_block_root(UTN_MICRO_TNODES_ENUM die_type, const std::string& model_id) override
    {
        ++block_reads[model_id];
        return PE_MANAGER_PE2::get_die_block_root(die_type, model_id);
    }

    // Lets the real lookup fill the list and then drops the last value of one field, to produce
    // two columns of different length that ordinary rows would not give.
    void get_field_values(const FIELD_TYPE_ID& field,
                          const std::string& config_type,
                          std::vector<FIELD_VALUE*>& values) override
    {
        PE_MANAGER_PE2::get_field_values(field, config_type, values);
        // An empty optional compares unequal to any field, so nothing is dropped unless a test
        // sets short_field.
        if (short_field == field && !values.empty())
            values.pop_back();
    }

    std::map<std::string, int> block_reads;
    // Empty by default, which leaves the field lists complete.
    std::optional<FIELD_TYPE_ID> short_field;
};

class PeManagerPe2Translations : public ::testing::Test
{
protected:
    PeManagerPe2Translations()
    {
        // The record outlives the fixture; without this the calls of an earlier test would be
        // counted in this one.
        rule_calls().clear();
        // The two device files go to the working directory and the engine files to the common
        // directory. Both are in effect already, because the members m_inside and m_common_dir are
        // constructed before this body runs.
        m_work.write("devices.wtrdb", device_data());
        m_work.write("dovriant.wtrdb", "<ROOT><ZAN_DATA/></ROOT>\n");
        m_common.write("wtr/engine/pdev/wavenholt.pdb", s_pdev_table);
        m_common.write("wtr/engine/models/wavenholt/WV5_WV5A.pdb", "BLOCK\n  wv_logic_block = 2\n  wv_ram_block = 1\n");
        m_common.write("wtr/engine/models/wavenholt/WV5_WV5EA.pdb",
                       "BLOCK\n  wv_logic_block = 1\n  wv_ram_block = 2\n");
        m_common.write("wtr/engine/models/wavenholt/wv_fabric_t1.pdb", s_topcell_model);
        m_common.write("wtr/engine/models/wavenholt/wv_fabric_t1_dynamic.pdb", "wv_logic_block\n");
        m_common.write("wtr/engine/models/wavenholt/wv_fabric_t1_supply_map.pdb", "wv_ram_block\n");
        // Has to come after the files are written and before the manager is used, which looks up
        // device paths and revisions in this data.
        MORAVEL_DEVICE_DATA::load(s_family);

        auto architecture = std::make_unique<ZAN_ARCHITECTURE>(s_family);
        for (const std::string* config_type : {&s_row, &s_base, &s_root})
        {
            auto rules = std::make_unique<CONFIGURATION_MAPPING_RULES>();
            // Keeps the raw pointer before ownership moves into the architecture. Moving a
            // unique_ptr leaves the object where it is, so the tests can go on adding rules
            // through this pointer.
            m_rules[*config_type] = rules.get();
            architecture->add_configuration_mapping_rules(*config_type, std::move(rules));
        }
        m_architecture = architecture.get();
        ZAN_ARCHITECTURE::install(s_family, std::move(architecture));
        // Each type gets its entry in one configuration type alone, so a rule of the base or the
        // root can reach the row only through the inheritance set up below.
        rules(s_row).set_scope(s_logic, PE_SCOPE_CONFIGURATION);
        rules(s_base).set_scope(s_ram, PE_SCOPE_CONFIGURATION);
        rules(s_root).set_scope(s_dsp, PE_SCOPE_CONFIGURATION);
        // Links the three pairs into one chain: logic in "row", RAM in "base", DSP in "root". Most
        // tests place rules on different links of this chain and check which one is taken.
        rules(s_row).add_inherits(s_logic, {s_base, s_ram});
        rules(s_base).add_inherits(s_ram, {s_root, s_dsp});

        m_manager = std::make_unique<TEST_PE2_MANAGER>();
        // The device paths and the revision come from this configuration, so it has to be there
        // before a test asks for them.
        m_manager->add("main_thermal_calculations", main_configuration("D1"));
        m_row = configuration_of({});
    }
    // Takes the architecture out again so that it does not reach into other tests. After this the
    // pointers in m_rules and m_architecture must not be used.
    ~PeManagerPe2Translations() override { ZAN_ARCHITECTURE::install(s_family, nullptr); }

    // Accepts the three configuration types of the constructor; at() throws for any other name.
    CONFIGURATION_MAPPING_RULES& rules(const std::string& config_type) { return *m_rules.at(config_type); }

    PE_MANAGER_PE2::PE_MAPPING_CHAIN chain() { return m_manager->get_pe_mapping_chain(s_row, s_logic); }

    // The topcell model's node of a molecule.
    const UTN_DAG_NODE& molecule_node(const char* molecule)
    {
        // Reads the topcell model of revision A, the one that has a file. The child is
        // dereferenced unchecked, so the name must be one of the three molecules of that model.
        const UTN_DAG_NODE* root = m_manager->fetch_topcell_root(s_logic, "A", PE_MANAGER_PE2::TOPCELL_MODEL_TOPCELL);
        return *root->get_child(node_type(molecule));
    }

    // A group of one logic element at 25 °C.
    PE_MANAGER_PE2::PE_GROUP logic_group()
    {
        PE_MANAGER_PE2::PE_GROUP group(nullptr, 1, "");
        // The molecule node brings the signals sig_clock and sig_data, whose variables the
        // translation tests set and read back.
        group.pe = PE2::create(s_logic.type, s_logic.top_level_type, &molecule_node("wv_logic_block"), nullptr, false);
        group.data.die_type = s_logic.die_type;
        return group;
    }

    void translate(PE_MANAGER_PE2::PE_GROUP& group, bool temperature_rule_must_exist = false)
    {
        // The chain is worked out again for each call, so rules that a test added beforehand are
        // taken into account. The row is empty, as the recording rules answer without reading it.
        m_manager->apply_pe_translations(s_logic, group, s_row, *m_row, 0, chain(), true, temperature_rule_must_exist);
    }

    // The order of these members matters. They are destroyed in reverse, so the current directory
    // and the environment variable are restored before the temporary directories they refer to are
    // removed.
    TEMP_DIR m_work;
    CURRENT_DIR m_inside{m_work.path()};
    TEMP_DIR m_common;
    SCOPED_ENV m_common_dir{"WTR_COMMON_DIR", m_common.path().string()};
    std::map<std::string, CONFIGURATION_MAPPING_RULES*> m_rules;
    ZAN_ARCHITECTURE* m_architecture = nullptr;
    std::unique_ptr<TEST_PE2_MANAGER> m_manager;
    std::unique_ptr<ZAN_CONFIGURATION> m_row;
};

// The device-data paths of the main configuration and of any configuration
// with the same four fields; a missing field names the configuration type
// and gives the hint.
TEST_F(PeManagerPe2Translations, PathsAndTheDeviceRevisionOfTheMainDevice)
{
    const PDEV_ZANM_MANAGER::PATH package = {"ROOT", "ZAN_DATA",    "FAMILIES", "Serenta",  "DEVICES",
                                             "D1",   "XCVR_GRADES", "X1",       "PACKAGES", "P1"};
    EXPECT_EQ(m_manager->get_main_package_path(), package);
    PDEV_ZANM_MANAGER::PATH io_banks = package;
    io_banks.push_back("IO_BANKS");
    EXPECT_EQ(m_manager->get_io_banks_path(), io_banks);
    EXPECT_EQ(PE_MANAGER_PE2::get_dice_path(), PDEV_ZANM_MANAGER::PATH({"ROOT", "ZAN_DATA", "DICE"}));

    const std::unique_ptr<ZAN_CONFIGURATION> other = main_configuration("D2");
    PDEV_ZANM_MANAGER::PATH other_package = package;
    // Index 5 is the device in the path; family, grade and package are the same for both devices.
    other_package[5] = "D2";
    // The path is built from the fields alone. The name "io" does not enter it and is used for the
    // error message, as the case below shows.
    EXPECT_EQ(m_manager->get_configuration_package_path(*other, "io"), other_package);
    const std::unique_ptr<ZAN_CONFIGURATION> without_package =
        configuration_of({{FIELD_TYPE_ID("main", "family"), FIELD_DATA_TYPE::STRING, "Serenta"},
                          {FIELD_TYPE_ID("main", "device"), FIELD_DATA_TYPE::STRING, "D1"},
                          {FIELD_TYPE_ID("main", "xcvr_grade"), FIELD_DATA_TYPE::STRING, "X1"}});
    const std::string message =
        failure_message([&] { m_manager->get_configuration_package_path(*without_package, "io"); });
    EXPECT_NE(message.find("\"main:package\" does not exist in configuration io. "), std::string::npos) << message;
    EXPECT_NE(message.find(PE_MANAGER_BASE::s_missing_field_hint), std::string::npos) << message;

    EXPECT_EQ(m_manager->get_main_device_revision(), "B");
    // A second manager over the same device data, with D2 as its main device. D2 exists but lists
    // no revision, which is an error and does not give an empty string.
    TEST_PE2_MANAGER no_revision;
    no_revision.add("main_thermal_calculations", main_configuration("D2"));
    EXPECT_THROW(no_revision.get_main_device_revision(), ZAN_EXCEPTION);
}

TEST_F(PeManagerPe2Translations, ConfigurationsAreLookedUpWithChecks)
{
    for (int i = 0; i < 3; ++i)
        m_manager->add(s_xcvr_channels, configuration_of({}));
    m_manager->add("empty", nullptr);

    // Three configurations have the IDs 0 to 2, so 2 is the last valid one and 3 the first to be
    // refused.
    EXPECT_NE(m_manager->get_configuration_checked(s_xcvr_channels, 2), nullptr);
    expect_failure([&] { m_manager->get_configuration_checked(s_xcvr_channels, 3); },
                   "Element with configuration ID \"3\" doesn't exist for configuration type \"xcvr_channels\"");
    expect_failure([&] { m_manager->get_configuration_checked("unknown", 0); },
                   "No configuration found for configuration type \"unknown\"");
    // Type and ID both exist here but the stored pointer is null, which is the third way a lookup
    // can fail, with a message of its own.
    expect_failure([&] { m_manager->get_configuration_checked("empty", 0); }, "config_ptr != nullptr");
}

// The chain follows INHERITS across configuration types; a parent with an
// invalid type fails; the count rule is the first one along the chain.
TEST_F(PeManagerPe2Translations, TheChainFollowsInheritsAndFindsTheFirstCountRule)
{
    // The chain begins with the pair it was asked for and goes on to the most distant ancestor.
    const PE_MANAGER_PE2::PE_MAPPING_CHAIN expected = {{s_row, s_logic}, {s_base, s_ram}, {s_root, s_dsp}};
    EXPECT_EQ(chain(), expected);
    const PE_MAPPING_RULES& row_mapping = rules(s_row).get_existing(s_logic);
    EXPECT_EQ(m_manager->find_count_rule(row_mapping), nullptr);

    // The rule sits two steps away from the row, so the search has to pass two pairs without a
    // rule before it finds this one.
    rules(s_root).add_instance_count(s_dsp, std::make_unique<RESOURCE_COUNT>(7));
    EXPECT_EQ(m_manager->find_count_rule(row_mapping), rules(s_root).get_instance_count_rule(s_dsp));
    // Added later but nearer to the row, and it wins: the position along the chain decides, not
    // the order in which rules were added.
    rules(s_base).add_instance_count(s_ram, std::make_unique<RESOURCE_COUNT>(3));
    EXPECT_EQ(m_manager->find_count_rule(row_mapping), rules(s_base).get_instance_count_rule(s_ram));

    // A parent type without molecule type ends the count search and fails
    // the chain.
    const PE_TYPE_ID orphan("WV5", "wv_fabric", "wv_io_lane");
    rules(s_root).set_scope(orphan, PE_SCOPE_CONFIGURATION);
    PE_TYPE_ID no_molecule = s_dsp;
    // Only the molecule type is made invalid; the top-level type stays valid. One invalid part is
    // enough for the chain to be refused.
    no_molecule.type = UTN_MICRO_TNODES_INVALID;
    rules(s_root).add_inherits(orphan, {s_base, no_molecule});
    EXPECT_EQ(m_manager->find_count_rule(rules(s_root).get_existing(orphan)), nullptr);
    expect_failure([&] { m_manager->get_pe_mapping_chain(s_root, orphan); },
                   "(parent.pe.type != UTN_MICRO_TNODES_INVALID) && (parent.pe.top_level_type != "
                   "UTN_MICRO_TNODES_INVALID)");
}

// A device revision found only on the last pair is evaluated for the first
// pair's type; with none along the chain the message names the die, the
// topcell, the molecule and the first configuration type.
TEST_F(PeManagerPe2Translations, TheDeviceRevisionComesFromTheFirstRuleAlongTheChain)
{
    expect_failure([&] { m_manager->get_device_revision(s_logic, s_row, *m_row, chain(), true); },
                   "Did not find device revision translation rule for PE type \"WV5:wv_fabric:wv_logic_block\" in "
                   "configuration \"row\", nor in any of its ancestors.");

    // The rule belongs to the DSP pair at the end of the chain, yet it is evaluated with the logic
    // type, since that is the element being translated.
    rules(s_root).add_device_revision_translation(s_dsp, answering("A"));
    EXPECT_EQ(m_manager->get_device_revision(s_logic, s_row, *m_row, chain(), true), "A");
    ASSERT_EQ(rule_calls().size(), 1U);
    EXPECT_EQ(rule_calls()[0].pe_type, "WV5:wv_fabric:wv_logic_block");
    EXPECT_TRUE(rule_calls()[0].has_manager);

    rules(s_base).add_device_revision_translation(s_ram, answering("B"));
    // The last argument decides whether the rule gets to see the manager; with false it receives a
    // null pointer, which the record shows.
    EXPECT_EQ(m_manager->get_device_revision(s_logic, s_row, *m_row, chain(), false), "B");
    EXPECT_FALSE(rule_calls().back().has_manager);
}

// For each setting, the first rule along the chain wins and rules behind it
// are not evaluated; a heat source given only by the second pair is used.
TEST_F(PeManagerPe2Translations, TheFirstRuleAlongTheChainSetsEachSetting)
{
    rules(s_row).add_attribute_translation(s_logic, "power_mode", answering("POWERUP_DC"));
    rules(s_base).add_attribute_translation(s_ram, "power_mode", answering("POWERUP_DIFF_TX"));
    // The rule answers with the sector name s1. The group ends up with u1, the instance that the
    // device data lists for that sector, so the answer is resolved and not copied.
    rules(s_base).add_global_heat_source_translation(s_ram, answering("s1"));
    rules(s_root).add_global_heat_source_translation(s_dsp, answering("u0"));
    rules(s_row).add_variable_translation(s_logic, "sig_clock", "frequency_mhz", answering("400"));
    rules(s_base).add_variable_translation(s_ram, "sig_clock", "frequency_mhz", answering("100"));
    rules(s_base).add_variable_translation(s_ram, "sig_data", "toggle_fraction", answering("0.5"));
    rules(s_root).add_temperature_translation(s_dsp, answering("85"));

    PE_MANAGER_PE2::PE_GROUP group = logic_group();
    translate(group, true);

    const PE2& pe = *group.pe;
    EXPECT_EQ(pe.get_attribute_value(node_type("power_mode")), node_type("POWERUP_DC"));
    EXPECT_EQ(group.data.global_hs.str(), "u1");
    EXPECT_FLOAT_EQ(pe.get_variable(node_type("sig_clock"), node_type("frequency_mhz")), 400.0F);
    EXPECT_FLOAT_EQ(pe.get_variable(node_type("sig_data"), node_type("toggle_fraction")), 0.5F);
    // No rule sets this variable, so it stays at the 0 of the topcell model.
    EXPECT_FLOAT_EQ(pe.get_variable(node_type("sig_data"), node_type("frequency_mhz")), 0.0F);
    EXPECT_DOUBLE_EQ(pe.get_temperature(), 85.0);

    std::vector<std::string> evaluated;
    for (const RULE_CALL& call : rule_calls())
    {
        evaluated.push_back(call.label);
        EXPECT_EQ(call.pe_type, "WV5:wv_fabric:wv_logic_block") << call.label;
    }
    // The walk goes pair by pair and not setting by setting: first the attribute and the variable
    // of the row, then the heat source and the variable of the base, then the temperature of the
    // root. The labels "POWERUP_DIFF_TX", "100" and "u0" are missing because a nearer rule had
    // settled their setting.
    EXPECT_EQ(evaluated, std::vector<std::string>({"POWERUP_DC", "400", "s1", "0.5", "85"}));
    // A rule learns which setting it is evaluated for from these arguments: attribute rules get
    // the attribute name, variable rules the signal as port name.
    EXPECT_EQ(rule_calls()[0].attribute_name, "power_mode");
    EXPECT_EQ(rule_calls()[1].port_name, "sig_clock");
    EXPECT_EQ(rule_calls()[3].port_name, "sig_data");
}

// The temperature rule is required only when asked; without one the
// element keeps its temperature.
TEST_F(PeManagerPe2Translations, TheTemperatureRuleIsRequiredOnlyWhenAsked)
{
    PE_MANAGER_PE2::PE_GROUP group = logic_group();
    translate(group, false);
    // 25 °C is the temperature the element starts with. Without a rule it has to stay, and the
    // call must not fail.
    EXPECT_DOUBLE_EQ(group.pe->get_temperature(), 25.0);
    expect_failure([&] { translate(group, true); },
                   "Did not find temperature translation rule for PE type \"wv_fabric:wv_logic_block\" in "
                   "configuration \"row\", nor in any of its ancestors.");
}

// Kind 0 sets engine names, kind 1 (LUTMASK in the type's description) a
// number from binary digits; the kind is looked up for the type given.
TEST_F(PeManagerPe2Translations, AttributesBySetterKind)
{
    PE_MANAGER_PE2::PE_GROUP group = logic_group();
    PE2& pe = *group.pe;
    auto description = std::make_unique<PE_TYPE_DESCRIPTION>();
    description->attribute_types["vccn"] = PE_ATTRIBUTE_TYPE::LUTMASK;
    description->attribute_types["power_mode"] = PE_ATTRIBUTE_TYPE::REGULAR;
    // The description is attached to the RAM type although the element is a logic one. The type
    // passed to set_pe_attribute decides how a value is read, not the type of the element.
    m_architecture->add_pe_type_description(s_ram, std::move(description));

    m_manager->set_pe_attribute(pe, s_ram, "power_mode", "POWERUP_DC");
    EXPECT_EQ(pe.get_attribute_value(node_type("power_mode")), node_type("POWERUP_DC"));
    m_manager->set_pe_attribute(pe, s_ram, "vccn", "1011");
    // Read as binary digits: 1011 is 8 + 2 + 1 = 11. The value is kept as a number, so the lookup
    // by engine name on the next line finds nothing.
    EXPECT_EQ(pe.get_numeric_attribute(node_type("vccn")), 11U);
    EXPECT_EQ(pe.get_attribute_value(node_type("vccn")), UTN_MICRO_TNODES_INVALID);
    // The logic type has no description: every attribute is set by name.
    m_manager->set_pe_attribute(pe, s_logic, "vccn", "vcc");
    EXPECT_EQ(pe.get_attribute_value(node_type("vccn")), node_type("vcc"));

    // The digit 2 is not binary, so the text is refused for this kind of attribute.
    EXPECT_THROW(m_manager->set_pe_attribute(pe, s_ram, "vccn", "12"), ZAN_EXCEPTION);
    expect_failure([&] { m_manager->set_pe_attribute(pe, s_logic, "power_mode", "no_such_value"); },
                   "UTN enum does not exist for no_such_value");
}

// The first rule of a rail along the chain wins; the rule sees the rail's
// name as its supply name.
TEST_F(PeManagerPe2Translations, TheFirstRailVoltageRuleAlongTheChainWins)
{
    rules(s_row).add_supply_translation(s_logic, "vcc", answering("800"));
    // The row gives vcc 800 mV, so this rule must not even be evaluated; the list of calls at the
    // end has no "900". The vccpd rule beside it does apply, because the row has none for that
    // rail.
    rules(s_base).add_supply_translation(s_ram, "vcc", answering("900"));
    rules(s_base).add_supply_translation(s_ram, "vccpd", answering("1800"));
    PE_MANAGER_PE2::PE_GROUP group = logic_group();
    m_manager->apply_rail_voltage_translations(s_logic, group, *m_row, 0, chain(), true);

    EXPECT_EQ(group.pe->get_rail_voltage(node_type("vcc")), 800);
    EXPECT_EQ(group.pe->get_rail_voltage(node_type("vccpd")), 1800);
    std::vector<std::string> supplies;
    for (const RULE_CALL& call : rule_calls())
        supplies.push_back(call.label + "@" + call.supply_name);
    EXPECT_EQ(supplies, std::vector<std::string>({"800@vcc", "1800@vccpd"}));
}

// The first row with channels and a voltage sets the two channel-voltage
// rails to its millivolts (rounded) and the three fixed rails to 1800 mV;
// other rails keep their voltage and later rows are not read.
TEST_F(PeManagerPe2Translations, TransceiverRailsFollowTheFirstPoweredRow)
{
    struct ROW
    {
        std::string channels;
        std::string volts;
    };
    // 1.005 has no exact binary form and lies slightly below, so cutting off its product with 1000
    // would give 1004; rounding gives 1005. 0.0004 V is above zero and therefore ends the search,
    // but it rounds to 0 mV, so nothing is set and the 0.9 V row behind it is not tried.
    const struct
    {
        const char* what;
        std::vector<ROW> rows;
        int channel_mv; // 0: nothing is set
    } cases[] = {
        {"first rows without channels or voltage", {{"0", "1.1"}, {"4", "0"}, {"4", "0.9"}, {"8", "not read"}}, 900},
        {"an entry just below its millivolt in binary", {{"2", "1.005"}}, 1005},
        {"a voltage below half a millivolt stops", {{"4", "0.0004"}, {"4", "0.9"}}, 0},
        {"no powered row", {{"0", "0.9"}}, 0},
        {"no rows", {}, 0},
    };
    const UTN_DAG_NODE& molecule = molecule_node("wv_ram_block");
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A manager for each case, so that the rows of one case do not come before those of the
        // next.
        TEST_PE2_MANAGER manager;
        // Registers the type before any row is added, so that the case without rows means "known
        // type, no rows" and not "unknown type".
        manager.add_type(s_xcvr_channels);
        for (const ROW& row : c.rows)
        {
            // A text where a number is expected fails when it is read.
            const FIELD_DATA_TYPE volts_type =
                row.volts == "not read" ? FIELD_DATA_TYPE::STRING : FIELD_DATA_TYPE::DOUBLE;
            manager.add(s_xcvr_channels, configuration_of({{s_channel_count, FIELD_DATA_TYPE::INT, row.channels},
                                                           {s_channel_volts, volts_type, row.volts}}));
        }
        PE_MANAGER_PE2::PE_GROUP group = logic_group();
        PE2& pe = *group.pe;
        pe.set_rail_voltage(node_type("vcc"), 850);
        // Marker values: vcc must keep its 850 although the molecule lists it, and the 1 on vccer
        // shows whether the rail was written at all.
        pe.set_rail_voltage(node_type("vccer"), 1);
        manager.set_xcvr_rail_voltages(pe, molecule, *m_row);

        // When no row is powered the three fixed rails are left alone too, and an unset rail reads
        // as 0.
        const int fixed_mv = c.channel_mv == 0 ? 0 : 1800;
        EXPECT_EQ(pe.get_rail_voltage(node_type("vcceht")), fixed_mv);
        EXPECT_EQ(pe.get_rail_voltage(node_type("vcceht_pll")), fixed_mv);
        EXPECT_EQ(pe.get_rail_voltage(node_type("vcceht_pvt")), fixed_mv);
        // vccer had a voltage before the call and keeps it if nothing is set, while vccet had none
        // and reads 0.
        EXPECT_EQ(pe.get_rail_voltage(node_type("vccer")), c.channel_mv == 0 ? 1 : c.channel_mv);
        EXPECT_EQ(pe.get_rail_voltage(node_type("vccet")), c.channel_mv);
        EXPECT_EQ(pe.get_rail_voltage(node_type("vcc")), 850);
    }
}

TEST_F(PeManagerPe2Translations, TransceiverFieldListsOfDifferentLengthFail)
{
    m_manager->add(s_xcvr_channels, configuration_of({{s_channel_count, FIELD_DATA_TYPE::INT, "4"},
                                                      {s_channel_volts, FIELD_DATA_TYPE::DOUBLE, "0.9"}}));
    // One row then gives one channel count but no voltage. Pairing the two lists by index would
    // read past the end, so the difference in length has to be refused.
    m_manager->short_field = s_channel_volts;
    PE_MANAGER_PE2::PE_GROUP group = logic_group();
    expect_failure([&] { m_manager->set_xcvr_rail_voltages(*group.pe, molecule_node("wv_ram_block"), *m_row); },
                   "xcvr_vccert_voltages.size() == num_rows");
}

// VCCEDM_IN is skipped: a molecule that lists only that rail gets no rail
// and no package ball.
TEST_F(PeManagerPe2Translations, AMoleculeWithOnlyVccedmInGetsNoRail)
{
    PE_MANAGER_PE2::PE_GROUP group = logic_group();
    const UTN_DAG_NODE& dsp = molecule_node("wv_dsp_block");
    // Done twice on the same group, so that a repeated call is covered as well; it must not add
    // the skipped rail either.
    for (int i = 0; i < 2; ++i)
        m_manager->set_power_element_rails(group, dsp, dsp, s_logic.die_type, "u0", "I",
                                           m_manager->get_main_package_path());
    EXPECT_EQ(group.pe->voltage_rails().size(), 0U);
    EXPECT_TRUE(group.data.map_to_pkg_ball.empty());

    // A group without an element has nothing to attach rails to and is refused.
    PE_MANAGER_PE2::PE_GROUP empty(nullptr, 1, "");
    expect_failure([&] { m_manager->set_power_element_rails(empty, dsp, dsp, s_logic.die_type, "u0", "I", {}); },
                   "pe != nullptr");
    const UTN_DAG_NODE& dynamic_root =
        *m_manager->fetch_topcell_root(s_logic, "A", PE_MANAGER_PE2::TOPCELL_MODEL_DYNAMIC);
    // The dynamic model lists wv_logic_block without any children. Used as the molecule node it
    // has no supplies section, which is an error, unlike a section whose only rail is skipped.
    const UTN_DAG_NODE& without_supplies = *dynamic_root.get_child(s_logic.type);
    expect_failure(
        [&] { m_manager->set_power_element_rails(group, without_supplies, dsp, s_logic.die_type, "u0", "I", {}); },
        "supply_node != nullptr");
    expect_failure([&] { PE_MANAGER_PE2::check_new_pe(nullptr); }, "pe != nullptr");
    EXPECT_NO_THROW(PE_MANAGER_PE2::check_new_pe(group.pe.get()));
}

// The dynamic model of a molecule depends on the die's block model of the
// revision (a value above 1); each block model is read once per die.
TEST_F(PeManagerPe2Translations, DynamicModelsFollowTheBlockModelReadOncePerDieAndModel)
{
    const PE_TYPE_ID dsp = s_dsp;
    // The second round repeats the same questions. Its answers have to come from what the first
    // round read, or the counts at the end would be higher.
    for (int round = 0; round < 2; ++round)
    {
        // Revision A leads to WV5A with logic 2 and RAM 1, so logic alone is above 1. Revision B
        // leads to WV5EA, where the numbers are the other way round. The DSP type is in neither
        // model and counts as having no dynamic model.
        EXPECT_TRUE(m_manager->molecule_has_dynamic_model(s_logic, "A"));
        EXPECT_FALSE(m_manager->molecule_has_dynamic_model(s_ram, "A"));
        EXPECT_FALSE(m_manager->molecule_has_dynamic_model(dsp, "A"));
        EXPECT_FALSE(m_manager->molecule_has_dynamic_model(s_logic, "B"));
        EXPECT_TRUE(m_manager->molecule_has_dynamic_model(s_ram, "B"));
    }
    // Ten questions cause two reads, one for each block model, although the two revisions share
    // the same die.
    EXPECT_EQ(m_manager->block_reads, (std::map<std::string, int>{{"WV5A", 1}, {"WV5EA", 1}}));
}

// The three models of the topcell come from the names the package table
// gives; the dynamic one only for a molecule that has one; a model without
// file fails.
TEST_F(PeManagerPe2Translations, TopcellModelsByKind)
{
    const UTN_DAG_NODE* topcell = m_manager->fetch_topcell_root(s_logic, "A", PE_MANAGER_PE2::TOPCELL_MODEL_TOPCELL);
    ASSERT_NE(topcell, nullptr);
    // The three files hold different molecules, so the children show which one was loaded: the DSP
    // block is in the topcell file alone, the dynamic file has only logic and the supply map only
    // RAM.
    EXPECT_NE(topcell->get_child(s_dsp.type), nullptr);
    const UTN_DAG_NODE* dynamic = m_manager->fetch_topcell_root(s_logic, "A", PE_MANAGER_PE2::TOPCELL_MODEL_DYNAMIC);
    ASSERT_NE(dynamic, nullptr);
    EXPECT_NE(dynamic->get_child(s_logic.type), nullptr);
    EXPECT_EQ(dynamic->get_child(s_ram.type), nullptr);
    const UTN_DAG_NODE* supply_map =
        m_manager->fetch_topcell_root(s_logic, "A", PE_MANAGER_PE2::TOPCELL_MODEL_SUPPLY_MAP);
    ASSERT_NE(supply_map, nullptr);
    EXPECT_NE(supply_map->get_child(s_ram.type), nullptr);

    // RAM is 1 in the block model of revision A, so it has no dynamic model. That is a normal
    // answer, given as a null pointer, while a missing file is a failure.
    EXPECT_EQ(m_manager->fetch_topcell_root(s_ram, "A", PE_MANAGER_PE2::TOPCELL_MODEL_DYNAMIC), nullptr);
    // The package table names t9 for revision B, and no file exists for it, so the name is found
    // but the model cannot be loaded.
    expect_failure([&] { m_manager->fetch_topcell_root(s_ram, "B", PE_MANAGER_PE2::TOPCELL_MODEL_TOPCELL); },
                   "topcell_root != nullptr");
    // Goes through the counting override into the real lookup; no file was written for this block
    // model, so it fails there.
    expect_failure([&] { m_manager->get_die_block_root(s_logic.die_type, "WV5EB"); }, "die_root != nullptr");
    expect_failure([&] { m_manager->fetch_topcell_root(s_logic, "A", 3); }, "Unknown topcell model kind 3");
}

} // namespace
