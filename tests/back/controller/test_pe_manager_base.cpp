/*
 * Checks how a power manager's base class stores configurations, translates their output fields,
 * rebuilds power elements and answers thermal queries, using googletest. For the fixture tests a
 * small device world is set up with three configuration types in a chain: supply requires logic,
 * and logic requires main_thermal_calculations. Their output fields carry rules that lead to one
 * recording function, which logs its arguments in s_calls and writes back what s_results holds, so
 * a test can steer a translation and then inspect it. The manager under test logs element
 * operations in the same way. Both translation globals are shared by the tests and emptied when a
 * fixture is constructed. The thermal result tests at the end need no fixture and fill a manager's
 * result set directly.
 */
#include "pe_manager_base.h"

#include "configuration_mapping_rules.h"
#include "field_data_type.h"
#include "field_purpose.h"
#include "field_type_description.h"
#include "field_value.h"
#include "kazrin/pe_manager_kz.h"
#include "pe_manager_wv.h"
#include "translation_rule.h"
#include "zan_architecture.h"
#include "zan_configuration.h"
#include "zan_configuration_description.h"

#include "field_type_world.h"
#include "make_field_value.h"
#include "zan_failure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <exception>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace
{
const std::string s_devices =
    "<ROOT><ZAN_DATA><FAMILIES><FAMILY VALUE=\"Talvex 10\" DATA_TYPE=\"string\"><DEVICES>\n"
    " <DEVICE VALUE=\"K1\" DATA_TYPE=\"string\"><XCVR_GRADES><XCVR_GRADE VALUE=\"X2\" DATA_TYPE=\"string\">\n"
    "  <PACKAGES><PACKAGE VALUE=\"F672\" DATA_TYPE=\"string\"><TEMPERATURE_GRADES>\n"
    "   <TEMPERATURE_GRADE VALUE=\"I\" DATA_TYPE=\"string\">\n"
    "    <POWER_MODEL VALUE=\"FINAL\" DATA_TYPE=\"string\"/>\n"
    "    <ENGINEERING_SAMPLE VALUE=\"true\" DATA_TYPE=\"bool\"/>\n"
    "   </TEMPERATURE_GRADE>\n"
    "   <TEMPERATURE_GRADE VALUE=\"E\" DATA_TYPE=\"string\"/>\n"
    "  </TEMPERATURE_GRADES></PACKAGE></PACKAGES>\n"
    " </XCVR_GRADE></XCVR_GRADES></DEVICE>\n"
    "</DEVICES></FAMILY></FAMILIES></ZAN_DATA></ROOT>\n";

// The manager looks up its main configuration under this exact text, as the failure messages
// expected below show, so the value cannot be changed here alone.
const std::string s_main = "main_thermal_calculations";
const std::string s_logic = "logic";
const std::string s_supply = "supply";

// An ID is a category followed by a name, and messages and s_results keys use the joined form,
// here "logic:count".
const FIELD_TYPE_ID s_count("logic", "count");
const FIELD_TYPE_ID s_power("logic", "power");
// This ID and the next two exist to make ordering visible. In byte order "B" comes before "a", and
// y comes before z although z is listed first in the logic type.
const FIELD_TYPE_ID s_a_z("a", "z");
const FIELD_TYPE_ID s_a_y("a", "y");
const FIELD_TYPE_ID s_big_b_q("B", "q");
// Both rail fields belong to the supply type only, so asking a logic configuration for s_current
// also serves as the case of a missing field.
const FIELD_TYPE_ID s_current("rail", "current");
const FIELD_TYPE_ID s_rail_label("rail", "label");

// One call of the recording translation function.
struct RECORDED_TRANSLATION
{
    std::string field;
    // Needed because config_id is 0 both for the first configuration and for a call that came
    // without an ID.
    bool has_config_id;
    unsigned config_id;
    // Empty when the call carried no supply name; the voltage below is 0 in the same case.
    std::string supply_name;
    unsigned supply_voltage_mv;
    // Maps each required configuration type to the number of configurations handed over for it.
    std::map<std::string, size_t> required_counts;
};
// Entries are appended in call order, so the list also proves the order in which fields are
// translated. Tests clear it between phases to count one phase alone.
std::vector<RECORDED_TRANSLATION> s_calls;
// The value the function writes for a field; a field not listed is left as
// it is.
std::map<std::string, double> s_results;

// Records the call under the field named by the rule's one parameter.
void record_translation(RULE_PARAMETER_LIST& translation_parameters,
                        MDEV_DATA_PATH_LIST&,
                        NAMED_RULE_PARAMETERS&,
                        ZAN_CONFIGURATION*,
                        PE_MANAGER_INTERFACE*,
                        const std::string*,
                        const unsigned* config_id,
                        const REQUIRED_CONFIGURATIONS* required_configurations,
                        const PE_TYPE_ID*,
                        const std::string*,
                        int,
                        const std::string*,
                        const std::string* supply_name,
                        const unsigned* supply_voltage_mv,
                        const std::string*,
                        FIELD_VALUE& result)
{
    // The rule must carry at least one parameter, since at(0) throws on an empty list. The ID,
    // supply name and voltage arrive as pointers that may be null, and null is stored as 0 or as
    // empty text.
    RECORDED_TRANSLATION call{translation_parameters.at(0)->get_value_string(),
                              config_id != nullptr,
                              config_id != nullptr ? *config_id : 0,
                              supply_name != nullptr ? *supply_name : "",
                              supply_voltage_mv != nullptr ? *supply_voltage_mv : 0,
                              {}};
    // The map itself must be present, though it may be empty. Only the sizes are kept, so the log
    // holds no pointers to configurations that a test removes later.
    for (const auto& entry : *required_configurations)
        call.required_counts[entry.first] = entry.second.size();
    s_calls.push_back(call);
    // Searching with find leaves s_results as it is; operator[] would insert 0.0 for an unlisted
    // field and then write that into the result.
    const auto found = s_results.find(call.field);
    if (found != s_results.end())
        result.set_value_double(found->second);
}

// Reduces the log to field names so that one comparison checks both which fields were translated
// and in what order.
std::vector<std::string> called_fields()
{
    std::vector<std::string> fields;
    for (const RECORDED_TRANSLATION& call : s_calls)
        fields.push_back(call.field);
    return fields;
}

// The messages of every level of the ZAN_EXCEPTION that the action throws,
// outermost first.
std::vector<std::string> failure_levels(const std::function<void()>& action)
{
    std::vector<std::string> levels;
    try
    {
        action();
        // The failure is recorded but the helper still returns, with an empty list. Callers
        // therefore assert the size before they index into it.
        ADD_FAILURE() << "no exception";
    }
    catch (const ZAN_EXCEPTION& e)
    {
        const ZAN_EXCEPTION* level = &e;
        while (level != nullptr)
        {
            levels.push_back(level->get_message());
            try
            {
                // Throws the wrapped exception, if there is one, into the handler below. Otherwise
                // it returns, and the list ends with the single outer message.
                std::rethrow_if_nested(*level);
                level = nullptr;
            }
            catch (const ZAN_EXCEPTION& inner)
            {
                levels.push_back(inner.get_message());
                try
                {
                    // A third level is reported as a test failure instead of being added, so the
                    // returned list holds at most two messages.
                    std::rethrow_if_nested(inner);
                }
                catch (...)
                {
                    ADD_FAILURE() << "more than two levels";
                }
                level = nullptr;
            }
        }
    }
    return levels;
}

// Builds a supply from the parts the tests vary. The voltage is in millivolts, and the display
// name is optional because it plays no part in finding a supply.
SUPPLY_DESCRIPTION supply(const std::string& name, int32_t millivolts, const std::string& display_name = "")
{
    SUPPLY_DESCRIPTION description;
    description.name = name;
    description.value = millivolts;
    description.display_name = display_name;
    return description;
}

// A Kazrin manager that records what the base asks of the element
// operations and can be given a thermal model.
class RECORDING_MANAGER : public PE_MANAGER_KZ
{
public:
    // Holds the operation, configuration type, configuration ID and scope. The scope is kept as an
    // int so that -1 can mark an operation without one, and tuples compare member by member, so
    // whole step lists can be compared at once.
    typedef std::tuple<std::string, std::string, unsigned, int> STEP;

    void create_power_elements(const std::string& config_type, unsigned config_id, const PE_SCOPE& scope) override
    {
        // Only the request is logged. The inherited operation is not called, so no elements come
        // into being and the tests depend on the order of requests alone.
        steps.emplace_back("create", config_type, config_id, scope);
    }
    void annotate_power(const std::string& config_type, unsigned config_id, const PE_SCOPE& scope) override
    {
        steps.emplace_back("annotate", config_type, config_id, scope);
    }
    void remove_power_elements_in_scope(const std::string& config_type, const PE_SCOPE& scope) override
    {
        // Removal covers a whole type and has no configuration ID, so 0 fills that place in the
        // step.
        steps.emplace_back("remove", config_type, 0, scope);
    }
    void rebuild_leakage_power_elements() override { steps.emplace_back("leakage", "", 0, -1); }
    // The base manager's recalculation, which the Kazrin one replaces.
    void recalculate(const CONFIG_TYPE_SET& config_types) override { PE_MANAGER_BASE::recalculate(config_types); }
    std::string get_icm_id() override
    {
        // The text "fail" makes the lookup throw, which lets a test reach the error path; other
        // text is returned as it stands.
        if (icm_id == "fail")
            throw ZAN_EXCEPTION("no thermal model data", __FILE__, __LINE__);
        return icm_id;
    }
    double get_config_power_filtered(const std::string&, unsigned, const RAIL_MAP& rail_map) override
    {
        // Keeps the shape of the map that was passed in, so that a test can see what
        // get_config_power supplies on the caller's behalf.
        rail_map_slots = rail_map.get_slot_count();
        rail_map_size = rail_map.size();
        return 2.5;
    }
    // This and the next three results are distinct and exactly representable in binary, so their
    // sums can be compared without a tolerance, for example 3.0 + 0.25 = 3.25.
    double get_total_dynamic_power() override { return 3.0; }
    double get_calculated_leakage_power() override { return 0.25; }
    double get_dynamic_power_filtered(const RAIL_MAP&) override { return 5.0; }
    double get_leakage_power_filtered(const RAIL_MAP&) override { return 0.5; }
    unsigned get_pe_count(const std::string& config_type, const PE_TYPE_FILTER&) override
    {
        // Different counts per type make a sum show which types were asked for and how often.
        return config_type == "x" ? 2 : 5;
    }
    unsigned get_pe_count_by_name(const std::string&, const std::string& pe_name, const PE_TYPE_FILTER& filter) override
    {
        // Returns the filter's size only for the name "all". A result of 100 would reveal that
        // another name was asked for, and a wrong size that the filter was not passed on.
        return pe_name == "all" ? static_cast<unsigned>(filter.size()) : 100;
    }

    // Exposes the inherited state as a plain number so that tests can follow its changes.
    int thermal_state() const { return m_thermal_state; }
    // Stores a configuration as it is.
    void insert_configuration(const std::string& config_type, std::unique_ptr<ZAN_CONFIGURATION> config)
    {
        // Takes ownership and goes around add_configuration, so no defaults are filled in and no
        // elements are requested. This allows a configuration without fields, or even a null one.
        m_configurations[config_type].push_back(std::move(config));
    }

    // Adding a configuration logs steps too, so a test that looks at a later operation has to
    // clear this list first.
    std::vector<STEP> steps;
    std::string icm_id;
    uint32_t rail_map_slots = 0;
    // Starts at 1 so that a later 0 proves the map was really seen and was empty.
    uint32_t rail_map_size = 1;
};

// Googletest constructs a fresh fixture for each test, so configurations and logged steps do not
// carry over from one test to the next.
class PeManagerBase : public ::testing::Test
{
protected:
    PeManagerBase() : m_world(s_devices)
    {
        // These are globals and outlive the fixture, so without clearing them the calls and
        // results of an earlier test would leak into this one.
        s_calls.clear();
        s_results.clear();

        // The device, family, package, temperature grade and transceiver grade defaults together
        // spell one existing path through s_devices. Changing one of them without the other breaks
        // the device data lookups.
        add_field(FIELD_TYPE_ID("main", "device"), FIELD_DATA_TYPE::STRING, "K1");
        add_field(FIELD_TYPE_ID("main", "family"), FIELD_DATA_TYPE::STRING, "Talvex 10");
        add_field(FIELD_TYPE_ID("main", "package"), FIELD_DATA_TYPE::STRING, "F672");
        add_field(FIELD_TYPE_ID("main", "temp_grade"), FIELD_DATA_TYPE::STRING, "I");
        add_field(FIELD_TYPE_ID("main", "xcvr_grade"), FIELD_DATA_TYPE::STRING, "X2");
        // K0 does not occur in the device data. It differs from K1 so that a mix-up of the two
        // device getters would show.
        add_field(FIELD_TYPE_ID("main", "hidden_base_device"), FIELD_DATA_TYPE::STRING, "K0");
        // Off by default, so a recalculation computes no junction temperature unless a test asks
        // for it.
        add_field(FIELD_TYPE_ID("main", "auto_compute_tj"), FIELD_DATA_TYPE::STRING, "NO");
        add_field(FIELD_TYPE_ID("main", "vid_enabled"), FIELD_DATA_TYPE::BOOL, "true");
        add_field(FIELD_TYPE_ID("main", "input_temperature"), FIELD_DATA_TYPE::DOUBLE, "25.5");
        add_field(s_count, FIELD_DATA_TYPE::INT, "1");
        add_field(s_power, FIELD_DATA_TYPE::DOUBLE, "0", FIELD_PURPOSE_OUTPUT);
        add_field(s_a_z, FIELD_DATA_TYPE::DOUBLE, "0", FIELD_PURPOSE_OUTPUT);
        add_field(s_a_y, FIELD_DATA_TYPE::DOUBLE, "0", FIELD_PURPOSE_OUTPUT);
        // An input-output field gets a translation rule just like a pure output field, which makes
        // it the fourth translated field of the logic type.
        add_field(s_big_b_q, FIELD_DATA_TYPE::DOUBLE, "0", FIELD_PURPOSE_INPUT_OUTPUT);
        add_field(s_current, FIELD_DATA_TYPE::DOUBLE, "0", FIELD_PURPOSE_OUTPUT);
        // Left at the default input purpose, so the supply type has one translated field, the
        // current.
        add_field(s_rail_label, FIELD_DATA_TYPE::STRING, "none");

        // The fields have to be added before the types, because building a type reads the purpose
        // of each of its fields from the architecture.
        add_configuration_type(s_main,
                               {FIELD_TYPE_ID("main", "device"), FIELD_TYPE_ID("main", "family"),
                                FIELD_TYPE_ID("main", "package"), FIELD_TYPE_ID("main", "temp_grade"),
                                FIELD_TYPE_ID("main", "xcvr_grade"), FIELD_TYPE_ID("main", "hidden_base_device"),
                                FIELD_TYPE_ID("main", "auto_compute_tj"), FIELD_TYPE_ID("main", "vid_enabled"),
                                FIELD_TYPE_ID("main", "input_temperature")},
                               {});
        // Five fields, of which all but the count get a rule, so translating one logic
        // configuration makes four calls.
        add_configuration_type(s_logic, {s_count, s_power, s_a_z, s_a_y, s_big_b_q}, {s_main});
        add_configuration_type(s_supply, {s_current, s_rail_label}, {s_logic});
    }

    ZAN_ARCHITECTURE& architecture() { return *ZAN_ARCHITECTURE::get_architecture(FIELD_TYPE_WORLD::s_family); }

    void add_field(const FIELD_TYPE_ID& field,
                   FIELD_DATA_TYPE type,
                   const std::string& default_text,
                   FIELD_PURPOSE purpose = FIELD_PURPOSE_INPUT)
    {
        // The default set here is what a new configuration starts with, as with the count field,
        // which reads 1 from the text "1".
        FIELD_TYPE_DESCRIPTION& description = m_world.add_field(field, type, field_id_to_string(field), purpose);
        description.set_default_value(add_allowed(description, type, default_text));
    }

    // The type with its fields, its required types and a recording rule for
    // each output field.
    void add_configuration_type(const std::string& config_type,
                                const std::vector<FIELD_TYPE_ID>& fields,
                                const std::vector<std::string>& required)
    {
        auto description = std::make_unique<ZAN_CONFIGURATION_DESCRIPTION>();
        auto rules = std::make_unique<CONFIGURATION_MAPPING_RULES>();
        for (const FIELD_TYPE_ID& field : fields)
        {
            // The description lists each field, whereas only output and input-output fields go on
            // to receive a rule.
            description->add_field(field);
            const FIELD_PURPOSE purpose = architecture().get_field_type_description(field)->get_purpose();
            if (purpose != FIELD_PURPOSE_OUTPUT && purpose != FIELD_PURPOSE_INPUT_OUTPUT)
                continue;
            auto rule = std::make_unique<TRANSLATION_RULE>(&record_translation);
            // The rule's single parameter is the text of its own field ID, such as "logic:power".
            // The recording function uses it both to name the call and to find the value to write.
            rule->add_parameter(make_value(FIELD_DATA_TYPE::STRING, field_id_to_string(field)));
            rules->add_output_field_mapping(field, std::move(rule));
        }
        for (const std::string& type : required)
            description->add_required_configuration(type);
        // Both objects are handed over here, so description and rules are empty pointers
        // afterwards. The rules are registered even when there are none, as for the main type,
        // which has only input fields.
        architecture().add_configuration_description(config_type, std::move(description));
        architecture().add_configuration_mapping_rules(config_type, std::move(rules));
    }

    // Declared before the manager so that it is constructed first and destroyed last; swapping the
    // two members would reverse that.
    FIELD_TYPE_WORLD m_world;
    RECORDING_MANAGER m_manager;
};

TEST_F(PeManagerBase, IdsCountFromZeroPerTypeAndStartAgainAfterRemoval)
{
    // A type that never had a configuration is unknown, and asking for its count is a failure
    // instead of 0.
    expect_failure([&] { m_manager.get_configuration_count(s_logic); },
                   "No configuration found for configuration type \"logic\"");
    EXPECT_EQ(m_manager.add_configuration(s_logic, false), 0U);
    EXPECT_EQ(m_manager.add_configuration(s_logic, false), 1U);
    // Adding to another type in between shows that each type has its own counter: the next logic
    // ID is 2, not 3.
    EXPECT_EQ(m_manager.add_configuration(s_main, false), 0U);
    EXPECT_EQ(m_manager.add_configuration(s_logic, false), 2U);
    EXPECT_EQ(m_manager.get_configuration_count(s_logic), 3U);
    EXPECT_NE(m_manager.get_configuration(s_logic, 0), m_manager.get_configuration(s_logic, 2));

    // A new configuration holds every field of its type at its default.
    const ZAN_CONFIGURATION* config = m_manager.get_configuration(s_logic, 1);
    EXPECT_EQ(config->get_fields().size(), 5U);
    EXPECT_EQ(config->get_field_value(s_count)->get_value_int(), 1);

    // Removal empties the type but keeps it known, so its count is now 0 and not a failure. IDs
    // are then given out from 0 again, which means an ID kept from before can refer to a different
    // configuration.
    m_manager.remove_configurations(s_logic);
    EXPECT_EQ(m_manager.get_configuration_count(s_logic), 0U);
    EXPECT_EQ(m_manager.get_configuration_count(s_main), 1U);
    EXPECT_EQ(m_manager.add_configuration(s_logic, false), 0U);

    // Removing a type that never had a configuration makes it known.
    m_manager.remove_configurations("never");
    EXPECT_EQ(m_manager.get_configuration_count("never"), 0U);
}

TEST_F(PeManagerBase, AddingAConfigurationBuildsItsOwnElements)
{
    m_manager.add_configuration(s_logic, false);
    m_manager.add_configuration(s_logic, false);
    // Each addition creates and then annotates elements for its own ID only. The second one does
    // not touch ID 0 again, and the scope stays limited to the single configuration.
    const std::vector<RECORDING_MANAGER::STEP> expected = {{"create", s_logic, 0, PE_SCOPE_CONFIGURATION},
                                                           {"annotate", s_logic, 0, PE_SCOPE_CONFIGURATION},
                                                           {"create", s_logic, 1, PE_SCOPE_CONFIGURATION},
                                                           {"annotate", s_logic, 1, PE_SCOPE_CONFIGURATION}};
    EXPECT_EQ(m_manager.steps, expected);
}

TEST_F(PeManagerBase, ReadsAndWritesReportTheTypeAndTheId)
{
    // Only ID 0 exists from here on, so 1 and 9 serve as missing IDs and "x" as a missing type.
    m_manager.add_configuration(s_logic, false);
    const std::string logic_id_9 = "Element with configuration ID \"9\" doesn't exist for configuration type \"logic\"";
    const std::string no_type = "No configuration found for configuration type \"x\"";
    const struct
    {
        // Printed when a case fails, since the loop below reports the same source position for
        // each of them.
        const char* name;
        std::function<void()> action;
        // The complete expected message. The wording differs by operation, so two calls that fail
        // for the same reason can still need different texts.
        std::string text;
    } cases[] = {
        {"get_configuration type", [&] { m_manager.get_configuration("x", 0); }, no_type},
        {"get_configuration id", [&] { m_manager.get_configuration(s_logic, 1); },
         "Config ID 1 not found for configuration type logic. This can hapen if a field that is meant to be a "
         "singleton, such as a backend field, is placed into an expandable GUI group."},
        {"get_field_value type", [&] { m_manager.get_field_value(s_count, "x", 0); }, no_type},
        {"get_field_value id", [&] { m_manager.get_field_value(s_count, s_logic, 9); }, logic_id_9},
        {"get_field_values type",
         [&] {
             std::vector<FIELD_VALUE*> values;
             m_manager.get_field_values(s_count, "x", values);
         },
         no_type},
        {"update_field_value type", [&] { m_manager.update_field_value("x", 0, s_count, "2", ""); },
         no_type + " while updating value"},
        {"update_field_value id", [&] { m_manager.update_field_value(s_logic, 9, s_count, "2", ""); },
         logic_id_9 + " while updating value"},
        {"update_field_value_all type", [&] { m_manager.update_field_value_all("x", s_count, "2", ""); },
         no_type + " while updating value for field \"logic:count\""},
        {"create_power_elements_all type", [&] { m_manager.create_power_elements_all("x", PE_SCOPE_ALL); },
         no_type + " while updating value"},
        {"annotate_power_all type", [&] { m_manager.annotate_power_all("x", PE_SCOPE_ALL); },
         no_type + " while updating value"},
        {"translate_configuration type", [&] { m_manager.translate_configuration("x", 0, true, false); }, no_type},
        {"translate_configuration id", [&] { m_manager.translate_configuration(s_logic, 9, true, false); }, logic_id_9},
        {"translate_configurations type", [&] { m_manager.translate_configurations("x", false); },
         no_type + " while updating value"},
        {"translate_configuration_per_supply type", [&] { m_manager.translate_configuration_per_supply("x"); },
         "Per-supply configuration \"x\" does not exist"},
        {"create_configuration type", [&] { m_manager.add_configuration("x", false); },
         "No configuration description found for configuration type \"x\""},
    };
    // The actions capture by reference and run here against the same manager. They can share it
    // because each is expected to fail without adding a configuration.
    for (const auto& c : cases)
        EXPECT_EQ(failure_message(c.action), c.text) << c.name;

    std::vector<FIELD_VALUE*> values;
    m_manager.get_field_values(s_count, s_logic, values);
    ASSERT_EQ(values.size(), 1U);
    // Comparing pointers shows that the list refers to the values held in the configuration and
    // not to copies, so a write through it changes the configuration.
    EXPECT_EQ(values[0], m_manager.get_field_value(s_count, s_logic, 0));
}

TEST_F(PeManagerBase, AFailingFieldIsReportedUnderItsConfiguration)
{
    m_manager.add_configuration(s_logic, false);
    m_manager.add_configuration(s_logic, false);
    // The configuration exists but lacks the field, so the failure arises one level down and is
    // wrapped in a message that names the type and the ID, logic[1].
    const std::vector<std::string> missing_field =
        failure_levels([&] { m_manager.get_field_value(s_current, s_logic, 1); });
    ASSERT_EQ(missing_field.size(), 2U);
    EXPECT_EQ(missing_field[0], "Error getting field from configuration logic[1]");
    EXPECT_EQ(missing_field[1], "Field \"rail:current\" does not exist in specified configuration");

    // The text "many" cannot be read as an integer. Only the number of levels and the outer
    // message are checked, which leaves the wording of the conversion error free.
    const std::vector<std::string> bad_text =
        failure_levels([&] { m_manager.update_field_value(s_logic, 1, s_count, "many", ""); });
    ASSERT_EQ(bad_text.size(), 2U);
    EXPECT_EQ(bad_text[0], "Error updating configuration logic[1]");

    // After the failed write the same field still accepts a good one. The user text is kept beside
    // the value, and configuration 0 stays at its default of 1.
    m_manager.update_field_value(s_logic, 1, s_count, "7", "seven");
    EXPECT_EQ(m_manager.get_field_value(s_count, s_logic, 1)->get_value_int(), 7);
    EXPECT_EQ(m_manager.get_field_value(s_count, s_logic, 1)->get_user_string(), "seven");
    EXPECT_EQ(m_manager.get_field_value(s_count, s_logic, 0)->get_value_int(), 1);
}

TEST_F(PeManagerBase, SuppliesAreToldApartByNameAndVoltageOnly)
{
    // Two supplies share a name and differ in voltage, so they must lead to two separate
    // configurations.
    m_manager.add_configuration_per_supply(s_supply, supply("vcc", 900, "VCC core"));
    m_manager.add_configuration_per_supply(s_supply, supply("vcc", 800));
    // The display name here differs from the one used when adding, and the write still reaches the
    // 900 mV configuration.
    m_manager.update_field_value_per_supply(s_supply, supply("vcc", 900, "other text"), s_rail_label, "core", "");
    EXPECT_EQ(m_manager.get_field_value_per_supply(s_rail_label, s_supply, supply("vcc", 900))->get_value_string(),
              "core");
    EXPECT_EQ(m_manager.get_field_value_per_supply(s_rail_label, s_supply, supply("vcc", 800))->get_value_string(),
              "none");

    // The same supply added again replaces its configuration.
    m_manager.add_configuration_per_supply(s_supply, supply("vcc", 900, "VCC again"));
    EXPECT_EQ(m_manager.get_field_value_per_supply(s_rail_label, s_supply, supply("vcc", 900))->get_value_string(),
              "none");

    // The reverse of the case above: the voltage exists but the name does not, so both parts have
    // to match.
    expect_failure([&] { m_manager.get_field_value_per_supply(s_rail_label, s_supply, supply("vccio", 900)); },
                   "Power supply \"vccio\" with voltage of 900mV doesn't exist for configuration type \"supply\"");
    // The logic type has no per-supply configurations at all, which is reported differently from a
    // supply missing within a known type.
    expect_failure([&] { m_manager.get_field_value_per_supply(s_rail_label, s_logic, supply("vcc", 900)); },
                   "No per-supply configuration found for configuration type \"logic\"");
    // Writing to a supply that was never added fails the same way and
    // creates nothing.
    expect_failure(
        [&] { m_manager.update_field_value_per_supply(s_supply, supply("vcc", 850), s_rail_label, "a", ""); },
        "Power supply \"vcc\" with voltage of 850mV doesn't exist for configuration type \"supply\"");
    // Reading the same supply once more shows that the failed write did not insert a configuration
    // for 850 mV as a side effect.
    expect_failure([&] { m_manager.get_field_value_per_supply(s_rail_label, s_supply, supply("vcc", 850)); },
                   "Power supply \"vcc\" with voltage of 850mV doesn't exist for configuration type \"supply\"");
    expect_failure([&] { m_manager.update_field_value_per_supply(s_logic, supply("vcc", 900), s_rail_label, "a", ""); },
                   "No per-supply configuration found for configuration type \"logic\"");

    // The supply and the field both exist, but "x" is no number, so the failure comes from the
    // value and gets wrapped.
    const std::vector<std::string> nested = failure_levels(
        [&] { m_manager.update_field_value_per_supply(s_supply, supply("vcc", 800), s_current, "x", ""); });
    ASSERT_EQ(nested.size(), 2U);
    // The outer message names only the configuration type, neither the supply nor its voltage.
    EXPECT_EQ(nested[0], "Error updating configuration supply");
}

TEST_F(PeManagerBase, UpdatingAllConfigurationsOfAType)
{
    // A type with per-supply configurations only fails before any write.
    m_manager.add_configuration_per_supply(s_supply, supply("vcc", 900));
    // Updating a whole type requires that the type be known among the row configurations; having a
    // per-supply configuration is not enough.
    expect_failure([&] { m_manager.update_field_value_all(s_supply, s_rail_label, "all", ""); },
                   "No configuration found for configuration type \"supply\" while updating value for field "
                   "\"rail:label\"");
    EXPECT_EQ(m_manager.get_field_value_per_supply(s_rail_label, s_supply, supply("vcc", 900))->get_value_string(),
              "none");

    // Rows first, then the per-supply configurations of the same type name.
    m_manager.add_configuration(s_logic, false);
    m_manager.add_configuration(s_logic, false);
    m_manager.update_field_value_all(s_logic, s_count, "4", "");
    EXPECT_EQ(m_manager.get_field_value(s_count, s_logic, 0)->get_value_int(), 4);
    EXPECT_EQ(m_manager.get_field_value(s_count, s_logic, 1)->get_value_int(), 4);

    // The supply type now has a row as well as a per-supply configuration, so the same call that
    // failed above succeeds and reaches both.
    m_manager.add_configuration(s_supply, false);
    m_manager.update_field_value_all(s_supply, s_rail_label, "all", "");
    EXPECT_EQ(m_manager.get_field_value(s_rail_label, s_supply, 0)->get_value_string(), "all");
    EXPECT_EQ(m_manager.get_field_value_per_supply(s_rail_label, s_supply, supply("vcc", 900))->get_value_string(),
              "all");

    // A failure stops at the configuration that fails; earlier writes stay.
    m_manager.add_configuration(s_logic, false);
    m_manager.update_field_value(s_logic, 1, s_count, "5", "");
    // The logic type has no current field, so the write already fails at the first configuration.
    const std::vector<std::string> levels =
        failure_levels([&] { m_manager.update_field_value_all(s_logic, s_current, "1", ""); });
    ASSERT_EQ(levels.size(), 2U);
    // Unlike a single update, which reports logic[1], the update of a whole type does not say
    // which configuration failed.
    EXPECT_EQ(levels[0], "Error updating configuration logic");
}

TEST_F(PeManagerBase, RequiredConfigurationsComeFromRowsElsePerSupply)
{
    REQUIRED_CONFIGURATIONS required;
    // A leftover entry, put there to show that the call replaces the contents of the map and does
    // not add to them.
    required["stale"] = {};
    // The last argument decides whether a missing requirement is tolerated. With false it is a
    // failure, and with true, as in the next call, the type is simply left out of the map.
    expect_failure([&] { m_manager.get_required_configurations(required, s_logic, false); },
                   "Cannot find required configuration: main_thermal_calculations for configuration: logic!");
    m_manager.get_required_configurations(required, s_logic, true);
    EXPECT_TRUE(required.empty());

    m_manager.add_configuration(s_main, false);
    m_manager.get_required_configurations(required, s_logic, false);
    ASSERT_EQ(required.size(), 1U);
    // The map holds pointers to the manager's own configurations, so they are usable only as long
    // as those configurations are not removed.
    EXPECT_EQ(required.at(s_main), std::vector<ZAN_CONFIGURATION*>{m_manager.get_main_configuration()});

    // A type that has rows gives the rows; one that has none left gives its
    // per-supply configurations.
    m_manager.add_configuration_per_supply(s_logic, supply("vcc", 900));
    m_manager.add_configuration(s_logic, false);
    m_manager.add_configuration(s_logic, false);
    m_manager.get_required_configurations(required, s_supply, false);
    EXPECT_EQ(required.at(s_logic), (std::vector<ZAN_CONFIGURATION*>{m_manager.get_configuration(s_logic, 0),
                                                                     m_manager.get_configuration(s_logic, 1)}));
    // Only the rows are removed and the per-supply configuration stays. The type is still known
    // but has no rows, which is what makes the lookup fall back.
    m_manager.remove_configurations(s_logic);
    m_manager.get_required_configurations(required, s_supply, false);
    ASSERT_EQ(required.at(s_logic).size(), 1U);
    EXPECT_NE(required.at(s_logic)[0], nullptr);
}

TEST_F(PeManagerBase, MainConfigurationAndDeviceDataPaths)
{
    // The main configuration is not created on demand; it has to be added before any of the
    // getters below can work.
    expect_failure([&] { m_manager.get_main_configuration(); },
                   "No configuration found for configuration type \"main_thermal_calculations\"");
    m_manager.add_configuration(s_main, false);
    EXPECT_EQ(m_manager.get_main_field_device(), "K1");
    EXPECT_EQ(m_manager.get_main_field_family(), "Talvex 10");
    EXPECT_EQ(m_manager.get_main_field_package(), "F672");
    EXPECT_EQ(m_manager.get_main_field_temp_grade(), "I");
    EXPECT_EQ(m_manager.get_main_field_xcvr_grade(), "X2");
    EXPECT_EQ(m_manager.get_main_field_hidden_base_device(), "K0");
    EXPECT_EQ(m_manager.get_main_input_temperature(), 25.5);
    EXPECT_TRUE(m_manager.is_vid_enabled(*m_manager.get_main_configuration()));
    // A configuration without fields is refused instead of being read as not enabled. The expected
    // message is the text of the condition that was checked.
    const ZAN_CONFIGURATION no_fields;
    expect_failure([&] { m_manager.is_vid_enabled(no_fields); }, "config.field_exists(field_type_id)");

    const std::vector<std::string> family = {"ROOT", "ZAN_DATA", "FAMILIES", "Talvex 10", "DEVICES", "K1"};
    // The expected paths grow from one another, each starting as a copy of a shorter one, so an
    // error in a shared prefix would show in all the longer paths.
    std::vector<std::string> package = family;
    package.insert(package.end(), {"XCVR_GRADES", "X2", "PACKAGES", "F672"});
    std::vector<std::string> grade = package;
    grade.insert(grade.end(), {"TEMPERATURE_GRADES", "I"});
    std::vector<std::string> rails = grade;
    rails.push_back("RAILS");
    // Starts from the grade path and not from the rails path, because the power model and the
    // rails are siblings below a temperature grade.
    std::vector<std::string> power_model = grade;
    power_model.push_back("POWER_MODEL");
    const struct
    {
        // A pointer to a member function lets one loop run the five builders, which share the same
        // signature.
        void (PE_MANAGER_BASE::*build)(const std::string&, const std::string&, std::vector<std::string>&);
        std::vector<std::string> expected;
    } cases[] = {{&PE_MANAGER_BASE::append_device_path_to_family, family},
                 {&PE_MANAGER_BASE::append_device_path_to_package, package},
                 {&PE_MANAGER_BASE::append_device_path_to_temperature_grade, grade},
                 {&PE_MANAGER_BASE::append_device_path_to_rails, rails},
                 {&PE_MANAGER_BASE::append_device_path_to_power_model, power_model}};
    for (const auto& c : cases)
    {
        // Whatever the list held is replaced, even when the family and
        // device texts come from it.
        std::vector<std::string> parts = {"Talvex 10", "K1", "left over"};
        (m_manager.*c.build)(parts[0], parts[1], parts);
        EXPECT_EQ(parts, c.expected);
    }

    EXPECT_EQ(m_manager.get_power_model(), "FINAL");
    EXPECT_TRUE(m_manager.is_engineering_sample());
    // Grade E exists in the device data without these two entries, so the failures come from the
    // missing entries and not from a broken path.
    m_manager.update_field_value(s_main, 0, FIELD_TYPE_ID("main", "temp_grade"), "E", "");
    expect_failure([&] { m_manager.get_power_model(); }, "power_model_fv != nullptr");
    expect_failure([&] { m_manager.is_engineering_sample(); }, "es_fv != nullptr");

    // With two main configurations there is no unique answer, and the manager fails instead of
    // picking the first.
    m_manager.add_configuration(s_main, false);
    expect_failure([&] { m_manager.get_main_configuration(); },
                   "There should be only one configuration for type \"main_thermal_calculations\"");
}

TEST_F(PeManagerBase, OutputTranslationReportsChangesBeyondTheTolerance)
{
    m_manager.add_configuration(s_main, false);
    m_manager.add_configuration(s_logic, false);
    // Adding with false does no translation, so the calls counted below come from this test's own
    // requests.
    EXPECT_TRUE(s_calls.empty());
    ZAN_CONFIGURATION& config = *m_manager.get_configuration(s_logic, 0);
    REQUIRED_CONFIGURATIONS required;
    m_manager.get_required_configurations(required, s_logic, false);

    // A reference to the value inside the configuration, so each translation below is compared
    // with the value the one before it left there.
    FIELD_VALUE& power = *config.get_field_value(s_power);
    s_results["logic:power"] = 1.5;
    // The value goes from its default of 0 to 1.5, which counts as a change.
    EXPECT_TRUE(m_manager.apply_output_translation(s_power, power, config, s_logic, 0, required));
    EXPECT_EQ(power.get_value_double(), 1.5);
    // The relative tolerance of doubles is about 1e-13.
    s_results["logic:power"] = 1.5 * (1.0 + 2e-14);
    // A relative step of 2e-14 is below the tolerance, so no change is reported.
    EXPECT_FALSE(m_manager.apply_output_translation(s_power, power, config, s_logic, 0, required));
    // The new value is stored all the same. The tolerance affects only what is reported, not what
    // is written.
    EXPECT_EQ(power.get_value_double(), 1.5 * (1.0 + 2e-14));
    // Compared with the stored value this is a relative step of about 1.98e-12, well above the
    // tolerance, so it is reported as a change.
    s_results["logic:power"] = 1.5 * (1.0 + 2e-12);
    EXPECT_TRUE(m_manager.apply_output_translation(s_power, power, config, s_logic, 0, required));
    // The rule ran all three times, including the time that reported no change.
    ASSERT_EQ(s_calls.size(), 3U);
    EXPECT_TRUE(s_calls.back().has_config_id);
    EXPECT_EQ(s_calls.back().config_id, 0U);
    EXPECT_EQ(s_calls.back().required_counts, (std::map<std::string, size_t>{{s_main, 1}}));

    // Input fields are not translated.
    EXPECT_FALSE(
        m_manager.apply_output_translation(s_count, *config.get_field_value(s_count), config, s_logic, 0, required));
    // The count field has no rule, so the number of calls stays at three.
    EXPECT_EQ(s_calls.size(), 3U);
}

TEST_F(PeManagerBase, TranslatingAConfigurationVisitsEveryOutputField)
{
    m_manager.add_configuration(s_main, false);
    m_manager.add_configuration(s_logic, false);
    // Nothing is listed in s_results yet, so the rules run but leave the values alone, and no
    // change is reported.
    EXPECT_FALSE(m_manager.translate_configuration(s_logic, 0, false, true));
    // Category by category, names in byte order; input fields are skipped.
    EXPECT_EQ(called_fields(), (std::vector<std::string>{"B:q", "a:y", "a:z", "logic:power"}));

    s_calls.clear();
    s_results["a:y"] = 2.0;
    // This time without the sorted order, so only the number of calls is checked and not their
    // sequence.
    EXPECT_TRUE(m_manager.translate_configuration(s_logic, 0, false, false));
    EXPECT_EQ(s_calls.size(), 4U);
    EXPECT_EQ(m_manager.get_field_value(s_a_y, s_logic, 0)->get_value_double(), 2.0);
    // The rule writes 2.0 over 2.0, so a second pass with the same result reports that nothing
    // changed.
    EXPECT_FALSE(m_manager.translate_configuration(s_logic, 0, false, false));

    s_calls.clear();
    m_manager.add_configuration(s_logic, false);
    // With the value 3.0 both configurations change, the first from 2.0 and the new one from 0.
    s_results["a:y"] = 3.0;
    EXPECT_TRUE(m_manager.translate_configurations(s_logic, true));
    // Two configurations with four translated fields each make eight calls.
    EXPECT_EQ(s_calls.size(), 8U);
    EXPECT_EQ(s_calls.front().config_id, 0U);
    EXPECT_EQ(s_calls.back().config_id, 1U);

    // The type stays known after removal, so translating it does nothing and reports no change,
    // whereas an unknown type would be a failure.
    m_manager.remove_configurations(s_logic);
    EXPECT_FALSE(m_manager.translate_configurations(s_logic, true));
}

// Translating every configuration of a type gives each the calls it gets on
// its own, in id order: also a configuration that holds one field more than
// the others, an output field, and the configurations after it.
TEST_F(PeManagerBase, EveryConfigurationOfATypeIsTranslatedAsOnItsOwn)
{
    m_manager.add_configuration(s_main, false);
    for (int count = 0; count < 4; ++count)
        m_manager.add_configuration(s_logic, false);
    auto rule = std::make_unique<TRANSLATION_RULE>(&record_translation);
    rule->add_parameter(make_value(FIELD_DATA_TYPE::STRING, "rail:current"));
    // The rules belong to the type, so all four configurations now have a rule for the current,
    // but only the one extended below has the field to go with it.
    architecture().get_configuration_mapping_rules(s_logic)->add_output_field_mapping(s_current, std::move(rule));
    // Adding the field to ID 1 puts the exception between ordinary configurations. If the field
    // list of one configuration were carried over to the next, IDs 2 and 3 would show it.
    m_manager.get_configuration(s_logic, 1)->add_field(s_current, make_value(FIELD_DATA_TYPE::DOUBLE, "0"));

    for (const bool sorted : {false, true})
    {
        SCOPED_TRACE(sorted);
        // The reference sequence, made of one separate translation per configuration with the log
        // cleared before each.
        std::vector<std::pair<unsigned, std::string>> alone;
        for (unsigned id = 0; id < 4; ++id)
        {
            s_calls.clear();
            m_manager.translate_configuration(s_logic, id, false, sorted);
            for (const RECORDED_TRANSLATION& call : s_calls)
                alone.emplace_back(call.config_id, call.field);
        }
        // Only configuration 1 holds the field, so its rule runs once; the other three skip it.
        EXPECT_EQ(std::count(alone.begin(), alone.end(), std::make_pair(1U, std::string("rail:current"))), 1);
        // Four configurations with four fields each, plus the one extra field, give 4 * 4 + 1 = 17
        // calls.
        EXPECT_EQ(alone.size(), 17U);

        s_calls.clear();
        m_manager.translate_configurations(s_logic, sorted);
        std::vector<std::pair<unsigned, std::string>> together;
        for (const RECORDED_TRANSLATION& call : s_calls)
            together.emplace_back(call.config_id, call.field);
        // The full sequences are compared, so a missing, surplus or reordered call fails the test,
        // with and without sorting.
        EXPECT_EQ(together, alone);
    }
}

TEST_F(PeManagerBase, AddingTranslatesOnlyWhenAskedAndToleratesMissingRequirements)
{
    s_results["logic:power"] = 4.0;
    EXPECT_EQ(m_manager.add_configuration(s_logic, false), 0U);
    EXPECT_TRUE(s_calls.empty());
    // A value is waiting in s_results, but without translation the field keeps its default.
    EXPECT_EQ(m_manager.get_field_value(s_power, s_logic, 0)->get_value_double(), 0.0);

    // No main configuration exists yet: tolerated when adding.
    EXPECT_EQ(m_manager.add_configuration(s_logic, true), 1U);
    EXPECT_EQ(s_calls.size(), 4U);
    // The missing main configuration is left out, so the rule receives an empty map. A rule that
    // runs while a configuration is being added must be able to cope with that.
    EXPECT_TRUE(s_calls.front().required_counts.empty());
    EXPECT_EQ(m_manager.get_field_value(s_power, s_logic, 1)->get_value_double(), 4.0);

    // The tolerance applies only while adding. Translating the same configurations afterwards
    // insists on the main configuration.
    expect_failure([&] { m_manager.translate_configurations(s_logic, false); },
                   "Cannot find required configuration: main_thermal_calculations for configuration: logic!");
}

TEST_F(PeManagerBase, PerSupplyTranslationPassesTheSupply)
{
    m_manager.add_configuration_per_supply(s_supply, supply("vccio", 1800));
    // The requirement is checked before any rule runs, as the single call counted further down
    // confirms.
    expect_failure([&] { m_manager.translate_configuration_per_supply(s_supply); },
                   "Cannot find required configuration: logic for configuration: supply!");
    m_manager.add_configuration(s_logic, false);
    m_manager.add_configuration(s_logic, false);
    s_results["rail:current"] = 0.75;
    m_manager.translate_configuration_per_supply(s_supply);
    // One supply with one output field gives one call; neither the additions nor the failed
    // attempt left anything in the log.
    ASSERT_EQ(s_calls.size(), 1U);
    EXPECT_EQ(s_calls[0].field, "rail:current");
    // A per-supply configuration has no row ID, so the rule has to identify it by supply name and
    // voltage.
    EXPECT_FALSE(s_calls[0].has_config_id);
    EXPECT_EQ(s_calls[0].supply_name, "vccio");
    EXPECT_EQ(s_calls[0].supply_voltage_mv, 1800U);
    EXPECT_EQ(s_calls[0].required_counts, (std::map<std::string, size_t>{{s_logic, 2}}));
    EXPECT_EQ(m_manager.get_field_value_per_supply(s_current, s_supply, supply("vccio", 1800))->get_value_double(),
              0.75);
}

TEST_F(PeManagerBase, RecalculationRebuildsGlobalThenLeakageElementsThenCalculates)
{
    m_manager.recalculate({});
    // Even with no types to handle, the leakage elements are rebuilt once.
    EXPECT_EQ(m_manager.steps, (std::vector<RECORDING_MANAGER::STEP>{{"leakage", "", 0, -1}}));

    m_manager.add_configuration(s_logic, false);
    m_manager.add_configuration(s_logic, false);
    // Drops the create and annotate steps logged by the two additions, so that only the
    // recalculation is compared.
    m_manager.steps.clear();
    m_manager.recalculate({s_logic});
    // Both removals come before any creation. Within a scope, elements are created for all
    // configurations before the first is annotated, and the global scope is finished before the
    // leakage scope begins. The overall leakage rebuild comes last.
    const std::vector<RECORDING_MANAGER::STEP> expected = {{"remove", s_logic, 0, PE_SCOPE_GLOBAL},
                                                           {"remove", s_logic, 0, PE_SCOPE_LEAKAGE},
                                                           {"create", s_logic, 0, PE_SCOPE_GLOBAL},
                                                           {"create", s_logic, 1, PE_SCOPE_GLOBAL},
                                                           {"annotate", s_logic, 0, PE_SCOPE_GLOBAL},
                                                           {"annotate", s_logic, 1, PE_SCOPE_GLOBAL},
                                                           {"create", s_logic, 0, PE_SCOPE_LEAKAGE},
                                                           {"create", s_logic, 1, PE_SCOPE_LEAKAGE},
                                                           {"annotate", s_logic, 0, PE_SCOPE_LEAKAGE},
                                                           {"annotate", s_logic, 1, PE_SCOPE_LEAKAGE},
                                                           {"leakage", "", 0, -1}};
    EXPECT_EQ(m_manager.steps, expected);
}

TEST_F(PeManagerBase, WithoutAThermalModelTheThermalStateOnlyFollowsRequests)
{
    // The state starts at 1 and becomes 2 once a recalculation is requested. Neither value counts
    // as a current solution.
    EXPECT_EQ(m_manager.thermal_state(), 1);
    EXPECT_FALSE(m_manager.is_thermal_solution_current());
    m_manager.add_configuration(s_main, false);
    // Asking for the junction temperature has no effect here, because no thermal model has been
    // set yet.
    m_manager.update_field_value(s_main, 0, FIELD_TYPE_ID("main", "auto_compute_tj"), "YES", "");
    m_manager.recalculate({});
    EXPECT_EQ(m_manager.thermal_state(), 1);
    m_manager.request_thermal_recalculation();
    EXPECT_EQ(m_manager.thermal_state(), 2);
    // Without a model, a recalculation neither satisfies nor drops the earlier request, so the
    // state stays at 2.
    m_manager.recalculate({});
    EXPECT_EQ(m_manager.thermal_state(), 2);
    EXPECT_FALSE(m_manager.is_thermal_solution_current());

    // With a thermal model, the junction temperature is computed only when
    // asked for exactly; otherwise no solve runs either.
    m_manager.icm_id = "model";
    EXPECT_TRUE(m_manager.is_auto_compute_tj());
    // Besides "NO", these cover lower case and a trailing blank: the comparison neither ignores
    // case nor trims.
    for (const char* text : {"NO", "yes", "YES "})
    {
        m_manager.update_field_value(s_main, 0, FIELD_TYPE_ID("main", "auto_compute_tj"), text, "");
        EXPECT_FALSE(m_manager.is_auto_compute_tj()) << text;
        m_manager.recalculate({});
        EXPECT_EQ(m_manager.thermal_state(), 2) << text;
    }
}

TEST_F(PeManagerBase, ThermalModelLookupFailuresMeanNoThermalModel)
{
    EXPECT_FALSE(m_manager.has_thermal_model());
    m_manager.icm_id = "fail";
    // The exception from the lookup is turned into a plain false, and asking again gives the same
    // answer.
    EXPECT_FALSE(m_manager.has_thermal_model());
    EXPECT_FALSE(m_manager.has_thermal_model());
    EXPECT_FALSE(m_manager.is_auto_compute_tj());
    m_manager.icm_id = "model";
    // The earlier failure is not remembered; once the lookup works, the model is found.
    EXPECT_TRUE(m_manager.has_thermal_model());
    // The main configuration is read only when there is a model.
    expect_failure([&] { m_manager.is_auto_compute_tj(); },
                   "No configuration found for configuration type \"main_thermal_calculations\"");
    // A configuration stored directly has no default fields, so the lookup now gets past the
    // missing type and fails on the missing field.
    m_manager.insert_configuration(s_main, std::make_unique<ZAN_CONFIGURATION>());
    expect_failure([&] { m_manager.is_auto_compute_tj(); }, "auto_compute_fv");
    // The configuration without fields has to go first, because with two main configurations the
    // check for a single one would fail before the null check is reached.
    m_manager.remove_configurations(s_main);
    m_manager.insert_configuration(s_main, nullptr);
    expect_failure([&] { m_manager.is_auto_compute_tj(); }, "thermal_config != nullptr");
}

TEST_F(PeManagerBase, TotalsCombineTheElementQueries)
{
    // Dynamic power 3.0 plus leakage power 0.25.
    EXPECT_EQ(m_manager.get_total_power(), 3.25);
    EXPECT_EQ(m_manager.get_total_power_before_vid_savings(), 3.25);
    const RAIL_MAP rails(60);
    // Filtered dynamic power 5.0 plus filtered leakage power 0.5, so the filtered total does not
    // mix in the unfiltered values.
    EXPECT_EQ(m_manager.get_total_power_filtered(rails), 5.5);
    // The plain totals pass an empty rail map with room for 60 rails.
    EXPECT_EQ(m_manager.get_config_power(s_logic, 3), 2.5);
    // Room for 60 rails gives 61 slots, one more than the number asked for.
    EXPECT_EQ(m_manager.rail_map_slots, 61U);
    EXPECT_EQ(m_manager.rail_map_size, 0U);
    // A type named twice is counted twice: 2 + 5 + 2 = 9.
    EXPECT_EQ(m_manager.get_pe_count_for_config_types({"x", "y", "x"}, {}), 9U);
    // The three filter values come back as 3, which shows that the element name "all" and the
    // filter both arrived.
    EXPECT_EQ(m_manager.get_pe_count_all(s_logic, {1, 2, 3}), 3U);
}

typedef PE_MANAGER_INTERFACE::THERMAL_PARAMETER PARAMETER;

const PE_GLOBAL_HEAT_SOURCE s_u0("u0");
const PE_GLOBAL_HEAT_SOURCE s_u1("u1");
// A local heat source lies within a global one. Tests pair it with u0 or u1 to name an offset,
// while whole-die values use a default local source.
const PE_LOCAL_HEAT_SOURCE s_tsd("TSD_1");

// What a query writes into a double value that starts at -7.
double query(const std::function<void(FIELD_VALUE&)>& action)
{
    // None of the stored results is -7, so reading it back means that the query wrote nothing,
    // which is different from writing 0.
    std::unique_ptr<FIELD_VALUE> out = make_value(FIELD_DATA_TYPE::DOUBLE, "-7");
    action(*out);
    return out->get_value_double();
}

// A nominal result with two dies: u0 powered, u1 without power.
void fill_nominal(PE_MANAGER_BASE& manager)
{
    // This is a reference to the manager's own result, so the assignments below take effect
    // without a separate store step.
    THERMAL_RESULT& nominal = manager.get_thermal_result_set(THERMAL_LEVEL::NOM);
    nominal.psi_ca = 1.5;
    nominal.tcase = 40.0;
    nominal.tambient = 25.0;
    nominal.total_power = 10.0;
    // The unpowered u1 gets the larger resistance on purpose: the maximum is 0.2 if it is skipped
    // and 0.9 if it is not.
    nominal.psi_jc_per_hs = {{PE_HS_ID(s_u0, PE_LOCAL_HEAT_SOURCE()), 0.2},
                             {PE_HS_ID(s_u1, PE_LOCAL_HEAT_SOURCE()), 0.9}};
    nominal.temperatures_per_hs = {{PE_HS_ID(s_u0, PE_LOCAL_HEAT_SOURCE()), 62.0},
                                   {PE_HS_ID(s_u1, PE_LOCAL_HEAT_SOURCE()), 48.0}};
    nominal.powers_per_hs = {{PE_HS_ID(s_u0, PE_LOCAL_HEAT_SOURCE()), 10.0},
                             {PE_HS_ID(s_u1, PE_LOCAL_HEAT_SOURCE()), 0.0}};
    // The two offsets cover two separate rules: u0 has power but a negative offset, and u1 has a
    // positive offset but no power.
    nominal.tsd_offset_per_hs = {{PE_HS_ID(s_u0, s_tsd), -0.5}, {PE_HS_ID(s_u1, s_tsd), 2.0}};
    // Without this flag the queries would read 0 whatever the fields above hold.
    nominal.thermal_solution_valid = true;
}

TEST(PeManagerThermalResults, InvalidResultsReadAsZero)
{
    PE_MANAGER_WV manager;
    for (const THERMAL_LEVEL level : {THERMAL_LEVEL::MIN, THERMAL_LEVEL::NOM, THERMAL_LEVEL::MAX})
    {
        EXPECT_FALSE(manager.is_thermal_solution_valid(level));
        // The query writes 0 over the starting -7, so an invalid result is a real answer here and
        // does not leave the output alone.
        EXPECT_EQ(query([&](FIELD_VALUE& out) { manager.get_thermal_result(level, PARAMETER::MAXTEMP, out); }), 0.0);
        EXPECT_EQ(query([&](FIELD_VALUE& out) {
                      manager.get_thermal_result_per_heat_source(level, PARAMETER::POWER, PE_HS_ID(), out);
                  }),
                  0.0);
        EXPECT_EQ(manager.get_power_for_global_heat_source(level, s_u0), 0.0);
    }
    // One step past the last of the three levels, made with a cast because no enumerator has this
    // value.
    const THERMAL_LEVEL beyond = static_cast<THERMAL_LEVEL>(3);
    expect_failure([&] { manager.is_thermal_solution_valid(beyond); },
                   "level >= THERMAL_LEVEL::MIN && level <= THERMAL_LEVEL::MAX");
    expect_failure([&] { manager.get_power_for_global_heat_source(beyond, s_u0); },
                   "level >= THERMAL_LEVEL::MIN && level <= THERMAL_LEVEL::MAX");
    expect_failure([&] { manager.get_power_for_global_heat_source(THERMAL_LEVEL::NOM, PE_GLOBAL_HEAT_SOURCE("")); },
                   "global_hs != PE_GLOBAL_HEAT_SOURCE_INVALID");
    // Temperature belongs to a heat source, so the whole-device query refuses it. The refusal
    // comes even though the nominal result is invalid, so the parameter is checked before validity
    // turns the answer into 0.
    expect_failure(
        [&] {
            query(
                [&](FIELD_VALUE& out) { manager.get_thermal_result(THERMAL_LEVEL::NOM, PARAMETER::TEMPERATURE, out); });
        },
        "!thermal_parameter_is_per_heat_source(parameter)");
}

TEST(PeManagerThermalResults, WholeDeviceResults)
{
    PE_MANAGER_WV manager;
    fill_nominal(manager);
    const auto result = [&](PARAMETER parameter) {
        return query([&](FIELD_VALUE& out) { manager.get_thermal_result(THERMAL_LEVEL::NOM, parameter, out); });
    };
    EXPECT_EQ(result(PARAMETER::PSI_CA), 1.5);
    EXPECT_EQ(result(PARAMETER::TCASE), 40.0);
    EXPECT_EQ(result(PARAMETER::TAMBIENT), 25.0);
    EXPECT_EQ(result(PARAMETER::TOTAL_POWER), 10.0);
    // Only heat sources with power count for the largest resistance.
    EXPECT_EQ(result(PARAMETER::PSI_JC_MAX), 0.2);
    // The larger of the two die temperatures, 62 and 48.
    EXPECT_EQ(result(PARAMETER::MAXTEMP), 62.0);
    // An unhandled parameter is reported by its number, and INVALID, whose number is 11, takes the
    // same path.
    expect_failure([&] { result(static_cast<PARAMETER>(10)); }, "Unhandled thermal result type: 10");
    expect_failure([&] { result(PARAMETER::INVALID); }, "Unhandled thermal result type: 11");

    THERMAL_RESULT& nominal = manager.get_thermal_result_set(THERMAL_LEVEL::NOM);
    // The result remains marked valid while its maps are emptied, so the queries below do run and
    // find no heat sources.
    nominal.powers_per_hs.clear();
    nominal.temperatures_per_hs.clear();
    // With no powered heat source there is no largest resistance, and the output is left
    // untouched.
    EXPECT_EQ(result(PARAMETER::PSI_JC_MAX), -7.0);
    // The maximum temperature behaves differently on empty input: the starting value of the search
    // is written, so a caller sees the lowest double and not its old value.
    EXPECT_EQ(result(PARAMETER::MAXTEMP), std::numeric_limits<double>::lowest());
}

TEST(PeManagerThermalResults, ResultsPerHeatSource)
{
    // The Kazrin manager keeps heat-source names as they are.
    PE_MANAGER_KZ manager;
    fill_nominal(manager);
    const auto result = [&](PARAMETER parameter, const PE_HS_ID& id) {
        return query([&](FIELD_VALUE& out) {
            manager.get_thermal_result_per_heat_source(THERMAL_LEVEL::NOM, parameter, id, out);
        });
    };
    const PE_HS_ID u0(s_u0, PE_LOCAL_HEAT_SOURCE());
    const PE_HS_ID u1(s_u1, PE_LOCAL_HEAT_SOURCE());
    // A heat source that has no entry in any of the maps.
    const PE_HS_ID absent(PE_GLOBAL_HEAT_SOURCE("u9"), PE_LOCAL_HEAT_SOURCE());
    EXPECT_EQ(result(PARAMETER::PSI_JC, u0), 0.2);
    // A resistance of 0.9 is stored for u1, but without power it is not reported and the output
    // keeps its value.
    EXPECT_EQ(result(PARAMETER::PSI_JC, u1), -7.0);
    // Temperature, in contrast, is reported for a heat source without power.
    EXPECT_EQ(result(PARAMETER::TEMPERATURE, u1), 48.0);
    EXPECT_EQ(result(PARAMETER::TEMPERATURE, absent), -7.0);
    EXPECT_EQ(result(PARAMETER::POWER, u0), 10.0);
    // Offsets need power on the whole global heat source and read at least 0.
    EXPECT_EQ(result(PARAMETER::TSD, PE_HS_ID(s_u0, s_tsd)), 0.0);
    // The stored offset of 2.0 is withheld because u1 has no power, whereas the -0.5 of the
    // powered u0 was raised to 0.
    EXPECT_EQ(result(PARAMETER::TSD, PE_HS_ID(s_u1, s_tsd)), -7.0);
    // Whole-device parameters answer as the plain query.
    EXPECT_EQ(result(PARAMETER::TOTAL_POWER, absent), 10.0);
    EXPECT_EQ(manager.get_power_for_global_heat_source(THERMAL_LEVEL::NOM, s_u0), 10.0);
    // Here an unknown heat source reads as 0, because this query returns its answer directly and
    // has no earlier output value to leave in place.
    EXPECT_EQ(manager.get_power_for_global_heat_source(THERMAL_LEVEL::NOM, PE_GLOBAL_HEAT_SOURCE("u9")), 0.0);
}

} // namespace
