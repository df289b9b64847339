/*
 * Runs rule functions by their registered names on a one-row page and checks the values they
 * return or the failures they raise. A rule is built as a TRANSLATION_CALL from positional
 * parameters, named parameters and device data paths, then run with a context and a result type.
 * The fixture owns what the context points to, so a test steers a rule by changing a field, the
 * element index or the manager's counts before the next run. One table covers wrong arguments,
 * absent context pointers and wrong types; the other tests check computed results together with
 * the failures special to them.
 */
#include "field_data_type.h"
#include "field_type_id.h"
#include "field_value.h"
#include "helpers.h"
#include "kazrin/pe_manager_kz.h"
#include "zan_configuration.h"

#include "field_type_world.h"
#include "make_field_value.h"
#include "rule_function_calls.h"
#include "zan_failure.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
// The leaves are picked for their use as divisors and operands: 10 gives easy fractions, 0 and -1
// reach the capacity checks, and SPEED is a string where a count must be an int.
const std::string s_devices = "<ROOT><FAMILIES><FAMILY VALUE=\"Talvex 10\" DATA_TYPE=\"string\"><DEVICES>\n"
                              "<DEVICE VALUE=\"K1\" DATA_TYPE=\"string\">\n"
                              "  <LAB_COUNT VALUE=\"10\" DATA_TYPE=\"int\"/>\n"
                              "  <HPS_COUNT VALUE=\"0\" DATA_TYPE=\"int\"/>\n"
                              "  <BAD_COUNT VALUE=\"-1\" DATA_TYPE=\"int\"/>\n"
                              "  <SPEED VALUE=\"fast\" DATA_TYPE=\"string\"/>\n"
                              "</DEVICE>\n"
                              "</DEVICES></FAMILY></FAMILIES></ROOT>";

// One row of a page on the device K1.
std::unique_ptr<ZAN_CONFIGURATION> make_configuration()
{
    // The types matter as much as the values, because the failure table points rules at fields of
    // the wrong type, such as the INT "count" where a double or a string is needed.
    auto configuration = std::make_unique<ZAN_CONFIGURATION>();
    const auto add = [&](const std::string& name, FIELD_DATA_TYPE type, const std::string& text,
                         const std::string& user_string = "") {
        add_field(*configuration, FIELD_TYPE_ID("c", name), type, text, user_string);
    };
    // The value has to match the DEVICE node in s_devices, where the capacities and the speed are
    // stored.
    add_field(*configuration, device_field(), FIELD_DATA_TYPE::STRING, "K1");
    // Value text and user string differ on purpose, so a test can tell which of the two a function
    // read.
    add("mode", FIELD_DATA_TYPE::STRING, "fast", "Fast mode");
    add("standard", FIELD_DATA_TYPE::STRING, "LVDS__x_18");
    add("enabled", FIELD_DATA_TYPE::BOOL, "true");
    add("count", FIELD_DATA_TYPE::INT, "3");
    add("voltage", FIELD_DATA_TYPE::DOUBLE, "0.9");
    // Clock and toggle multiply to 12.5, which scaling by one million turns into 12500000.
    add("clock", FIELD_DATA_TYPE::DOUBLE, "100");
    add("toggle", FIELD_DATA_TYPE::DOUBLE, "0.125");
    add("rate_mbps", FIELD_DATA_TYPE::DOUBLE, "0.0000025");
    return configuration;
}

// A Kazrin manager with instance counts per configuration type and node
// type, and fixed configuration powers.
class COUNTING_MANAGER : public PE_MANAGER_KZ
{
public:
    // Adds up the counts stored for the configuration type over the node types in the filter. With
    // 2 for lab and 1 for mlab under "logic", a filter of both gives 3.
    unsigned get_pe_count(const std::string& config_type, const PE_TYPE_FILTER& pe_type_filter) override
    {
        unsigned count = 0;
        for (UTN_MICRO_TNODES_ENUM node_type : pe_type_filter)
        {
            // A lookup with find leaves the map as the test set it; a pair that is absent counts
            // as 0, so tests list just the pairs they need.
            const auto found = counts.find({config_type, node_type});
            count += found == counts.end() ? 0 : found->second;
        }
        return count;
    }
    // The id is part of the result, so a test notices when the wrong id is passed: id 2 of "logic"
    // gives 1.5 + 2 = 3.5, and another type gives 0.
    double get_config_power(const std::string& config_type, unsigned config_id) override
    {
        return config_type == "logic" ? 1.5 + config_id : 0.0;
    }
    // Differs from get_config_power in both type and value, so a function that asks for the wrong
    // kind of power cannot match the expected number by chance.
    double get_config_type_power(const std::string& config_type) override { return config_type == "ram" ? 7.25 : 0.0; }

    // Instance counts by configuration type and node type. It is public because the utilization
    // tests replace the whole map before they run a rule.
    std::map<std::pair<std::string, UTN_MICRO_TNODES_ENUM>, unsigned> counts;
};

// Resolves a node type by name, so the tests can write their counts with the same names that they
// pass as rule parameters.
UTN_MICRO_TNODES_ENUM node(const std::string& name)
{
    return HELPERS::utn_enum_by_name(name);
}

// The result is a reference and must not outlive the value. Callers use it inside the full
// expression that creates the unique_ptr, which keeps the temporary alive until the comparison is
// done.
const std::string& text_of(const std::unique_ptr<FIELD_VALUE>& value)
{
    return value->get_value_string();
}

// GoogleTest builds a new fixture for each test, so changed fields, counts and indices do not
// carry over from one test to the next.
class TranslationFunctionsConditional : public ::testing::Test
{
protected:
    // Runs after all the members are constructed, so the addresses stored here are valid. They
    // point into this object and stay good as long as the fixture lives.
    TranslationFunctionsConditional()
    {
        m_context.configuration = m_configuration.get();
        m_context.pe_manager = &m_manager;
        m_context.config_type = &m_config_type;
        m_context.config_id = &m_config_id;
        m_context.supply_name = &m_supply_name;
        m_context.supply_voltage_mv = &m_supply_voltage_mv;
    }

    // Changes the row that m_context already points to, so the next run of an existing call sees
    // the new text. The field must be one that make_configuration() added under category "c".
    void set_field(const std::string& name, const std::string& text)
    {
        m_configuration->set_field_text(FIELD_TYPE_ID("c", name), text);
    }

    // Declared before the configuration, so the device data is set up before the fields are
    // created and is torn down after them. Keep this order.
    FIELD_TYPE_WORLD m_world{s_devices};
    std::unique_ptr<ZAN_CONFIGURATION> m_configuration = make_configuration();
    COUNTING_MANAGER m_manager;
    // Together with the id below this selects the 3.5 that COUNTING_MANAGER returns for a single
    // configuration.
    const std::string m_config_type = "logic";
    const unsigned m_config_id = 2;
    const std::string m_supply_name = "vccio";
    const unsigned m_supply_voltage_mv = 1800;
    TRANSLATION_CONTEXT m_context;
};

// Checks which failure comes first when a rule is misused. Several rows break more than one
// condition, so they also fix the order of the checks. For instance, total_power without
// parameters and without a configuration type reports the type, and with a full context it reports
// the parameter count.
TEST_F(TranslationFunctionsConditional, CountArgumentAndKindFailures)
{
    // One misuse: the function and its parameters, the result type it writes to, the expected
    // failure text and an optional change to the context.
    struct CASE
    {
        // Given without the "TRANSLATION_FUNCTIONS::" prefix, which the loop adds.
        std::string function;
        std::vector<std::string> parameters;
        // Either the type that suits the function, so that the arguments or the context cause the
        // failure, or deliberately another one, to reach the check on writing the result.
        FIELD_DATA_TYPE result_type;
        std::string text;
        // A null entry leaves the context complete; the loop tests for it, since calling an empty
        // std::function throws.
        std::function<void(TRANSLATION_CONTEXT&)> change_context;
    };
    // Each of these helpers clears one pointer, so the expected text can be traced to that single
    // absence.
    const auto no_manager = [](TRANSLATION_CONTEXT& context) { context.pe_manager = nullptr; };
    const auto no_type = [](TRANSLATION_CONTEXT& context) { context.config_type = nullptr; };
    const auto no_id = [](TRANSLATION_CONTEXT& context) { context.config_id = nullptr; };
    // The parameters here are texts. That is why comparing the INT field "count" with "3" fails on
    // the types, and why "0.5" is refused where a per-cycle rate must be a double. For
    // resource_utilization with no parameters and no path, the manager is checked first and the
    // path next, before the parameter count.
    const CASE cases[] = {
        {"report_populate_supply_name_group",
         {},
         FIELD_DATA_TYPE::STRING,
         "supply_name != nullptr",
         [](TRANSLATION_CONTEXT& context) { context.supply_name = nullptr; }},
        {"report_populate_supply_name_group",
         {},
         FIELD_DATA_TYPE::INT,
         "Cannot set string on a type that is not FIELD_VALUE_STRING!",
         nullptr},
        {"report_populate_supply_voltage_group",
         {},
         FIELD_DATA_TYPE::INT,
         "supply_voltage_mv != nullptr",
         [](TRANSLATION_CONTEXT& context) { context.supply_voltage_mv = nullptr; }},
        {"report_populate_supply_voltage_group",
         {},
         FIELD_DATA_TYPE::DOUBLE,
         "Cannot set int on a type that is not FIELD_VALUE_INT!",
         nullptr},
        {"set_value", {}, FIELD_DATA_TYPE::STRING, "translation_parameters.size() == 1", nullptr},
        {"set_value", {"a", "b"}, FIELD_DATA_TYPE::STRING, "translation_parameters.size() == 1", nullptr},
        {"set_value", {"a"}, FIELD_DATA_TYPE::INT, "(src.get_type() == this->get_type())", nullptr},
        {"set_to_pe_index_mod_n_parameter",
         {},
         FIELD_DATA_TYPE::STRING,
         "ERROR: Function expects at least 1 parameters",
         nullptr},
        {"string_appended_by_pe_index", {}, FIELD_DATA_TYPE::STRING, "ERROR: Function expects 1 parameters.", nullptr},
        {"string_appended_by_pe_index",
         {"bus"},
         FIELD_DATA_TYPE::INT,
         "Cannot set string on a type that is not FIELD_VALUE_STRING!",
         nullptr},
        {"string_appended_by_field_value_user_string",
         {"x"},
         FIELD_DATA_TYPE::STRING,
         "ERROR: Function expects 0 parameters.",
         nullptr},
        {"string_appended_by_field_value_user_string", {}, FIELD_DATA_TYPE::STRING, "iter != container.end()", nullptr},
        {"set_attr_from_bool_field",
         {"c", "enabled", "Y"},
         FIELD_DATA_TYPE::STRING,
         "(translation_parameters.size() == 4)",
         nullptr},
        {"set_attr_from_bool_field",
         {"c", "mode", "Y", "N"},
         FIELD_DATA_TYPE::STRING,
         "Cannot return Boolean from a type that is not FIELD_VALUE_BOOL!",
         nullptr},
        {"set_attr_if_field_ge",
         {"c", "count", "3", "Y"},
         FIELD_DATA_TYPE::STRING,
         "(translation_parameters.size() == 5)",
         nullptr},
        {"set_attr_if_field_ge",
         {"c", "count", "3", "Y", "N"},
         FIELD_DATA_TYPE::STRING,
         "(rhs.get_type() == get_type())",
         nullptr},
        {"set_attr_if_field_le",
         {"c", "count", "3", "Y", "N", "Z"},
         FIELD_DATA_TYPE::STRING,
         "(translation_parameters.size() == 5)",
         nullptr},
        {"set_attr_if_field_value_has_string",
         {"c", "standard", "x", "Y"},
         FIELD_DATA_TYPE::STRING,
         "(translation_parameters.size() == 5)",
         nullptr},
        {"set_attr_if_field_value_has_string",
         {"c", "count", "x", "Y", "N"},
         FIELD_DATA_TYPE::STRING,
         "Cannot return string from a type that is not FIELD_VALUE_STRING!",
         nullptr},
        {"set_attr_conditionally_based_on_a_field",
         {"c"},
         FIELD_DATA_TYPE::STRING,
         "ERROR: Function expects at least 2 parameters",
         nullptr},
        {"set_attr_conditionally_based_on_a_field",
         {"c", "mode"},
         FIELD_DATA_TYPE::STRING,
         "Undefined translation key-value pairs",
         nullptr},
        {"set_toggle_rate_conditionally_based_on_a_field",
         {"c", "mode"},
         FIELD_DATA_TYPE::STRING,
         "ERROR: Function expects at least 3 parameters",
         nullptr},
        {"set_attr_based_on_mdev_value", {}, FIELD_DATA_TYPE::STRING, "(mdev_data_paths.size() == 1)", nullptr},
        {"toggle_rate_from_field_and_clock_freq",
         {"c", "clock"},
         FIELD_DATA_TYPE::DOUBLE,
         "(translation_parameters.size() == 3)",
         nullptr},
        {"toggle_rate_from_field_and_clock_freq",
         {"c", "clock", "count"},
         FIELD_DATA_TYPE::DOUBLE,
         "Cannot return double from a type that is not FIELD_VALUE_DOUBLE!",
         nullptr},
        {"toggle_rate_from_frequency_and_per_cycle_rate",
         {"c", "clock"},
         FIELD_DATA_TYPE::DOUBLE,
         "ERROR: Function expects exactly 3 parameters.",
         nullptr},
        {"toggle_rate_from_frequency_and_per_cycle_rate",
         {"c", "clock", "0.5"},
         FIELD_DATA_TYPE::DOUBLE,
         "Cannot return double from a type that is not FIELD_VALUE_DOUBLE!",
         nullptr},
        {"xcvr_datarate_from_mbps_to_bps",
         {"c"},
         FIELD_DATA_TYPE::DOUBLE,
         "ERROR: Function expects 2 parameters",
         nullptr},
        {"xcvr_datarate_from_mbps_to_bps",
         {"c", "rate_mbps"},
         FIELD_DATA_TYPE::INT,
         "Cannot set double on a type that is not FIELD_VALUE_DOUBLE!",
         nullptr},
        {"resource_utilization", {}, FIELD_DATA_TYPE::DOUBLE, "pe_manager != nullptr", no_manager},
        {"resource_utilization", {}, FIELD_DATA_TYPE::DOUBLE, "(mdev_data_paths.size() == 1)", nullptr},
        {"resource_utilization_with_multiple_config_types",
         {},
         FIELD_DATA_TYPE::DOUBLE,
         "pe_manager != nullptr",
         no_manager},
        {"resource_utilization_with_multiple_config_types",
         {},
         FIELD_DATA_TYPE::DOUBLE,
         "Exactly 1 DEV_DB_PATH must be given to call resource_utilization_with_multiple_config_types()",
         nullptr},
        {"total_cfg_power", {}, FIELD_DATA_TYPE::DOUBLE, "pe_manager != nullptr", no_manager},
        {"total_cfg_power", {}, FIELD_DATA_TYPE::DOUBLE, "config_type != nullptr", no_type},
        {"total_cfg_power", {}, FIELD_DATA_TYPE::DOUBLE, "config_id != nullptr", no_id},
        {"total_cfg_power",
         {},
         FIELD_DATA_TYPE::INT,
         "Cannot set double on a type that is not FIELD_VALUE_DOUBLE!",
         nullptr},
        {"total_power", {}, FIELD_DATA_TYPE::DOUBLE, "pe_manager != nullptr", no_manager},
        {"total_power", {}, FIELD_DATA_TYPE::DOUBLE, "config_type != nullptr", no_type},
        {"total_power", {"ram"}, FIELD_DATA_TYPE::DOUBLE, "config_id != nullptr", no_id},
        {"total_power", {}, FIELD_DATA_TYPE::DOUBLE, "translation_parameters.size() == 1", nullptr},
        {"total_power", {"ram", "logic"}, FIELD_DATA_TYPE::DOUBLE, "translation_parameters.size() == 1", nullptr},
    };
    for (const CASE& c : cases)
    {
        // Many rows share a function name, so the trace adds the parameter count to help find the
        // row that failed.
        SCOPED_TRACE(c.function + " with " + std::to_string(c.parameters.size()) + " parameters");
        // Works on a copy, so a pointer cleared for one row is set again for the next. The objects
        // behind the pointers are still shared.
        TRANSLATION_CONTEXT context = m_context;
        if (c.change_context)
            c.change_context(context);
        // Built outside the lambda, so a failure while building the rule is not mistaken for the
        // expected failure of the run.
        TRANSLATION_CALL call("TRANSLATION_FUNCTIONS::" + c.function, c.parameters);
        expect_failure([&] { call.run(context, c.result_type); }, c.text);
    }
}

// Covers functions whose result comes from the context or from a constant, and those that use the
// element index as a position or as a suffix.
TEST_F(TranslationFunctionsConditional, SupplyConstantsAndElementIndex)
{
    EXPECT_EQ(text_of(TRANSLATION_CALL("TRANSLATION_FUNCTIONS::report_populate_supply_name_group")
                          .run(m_context, FIELD_DATA_TYPE::STRING)),
              "vccio");
    EXPECT_EQ(TRANSLATION_CALL("TRANSLATION_FUNCTIONS::report_populate_supply_voltage_group")
                  .run(m_context, FIELD_DATA_TYPE::INT)
                  ->get_value_int(),
              1800);

    // set_value needs one parameter of the same type as the result, so the constant is added as
    // PERCENT. Its text "15%" reads back as the fraction 0.15.
    TRANSLATION_CALL constant("TRANSLATION_FUNCTIONS::set_value");
    constant.add(FIELD_DATA_TYPE::PERCENT, "15%");
    EXPECT_EQ(constant.run(m_context, FIELD_DATA_TYPE::PERCENT)->get_value_double(), 0.15);

    TRANSLATION_CALL by_index("TRANSLATION_FUNCTIONS::set_to_pe_index_mod_n_parameter", {"A", "B", "C"});
    // The index is taken modulo the three parameters, so 3 wraps to "A". The -1 row gives "A" too:
    // as an unsigned 4294967295 it is a multiple of 3, whereas a signed remainder would be -1,
    // which is no position in the list.
    const std::pair<int, std::string> indices[] = {{0, "A"}, {1, "B"}, {2, "C"}, {3, "A"}, {-1, "A"}};
    for (const auto& index : indices)
    {
        m_context.pe_index = index.first;
        EXPECT_EQ(text_of(by_index.run(m_context, FIELD_DATA_TYPE::STRING)), index.second) << index.first;
    }

    // The index follows the text with nothing between, as an unsigned number.
    TRANSLATION_CALL appended("TRANSLATION_FUNCTIONS::string_appended_by_pe_index", {"data_bus"});
    // The loop above left the index at -1, so it has to be set again before this check.
    m_context.pe_index = 7;
    EXPECT_EQ(text_of(appended.run(m_context, FIELD_DATA_TYPE::STRING)), "data_bus7");
    m_context.pe_index = -1;
    EXPECT_EQ(text_of(appended.run(m_context, FIELD_DATA_TYPE::STRING)), "data_bus4294967295");

    // The field's shown text: its user string, else its value text.
    TRANSLATION_CALL with_field("TRANSLATION_FUNCTIONS::string_appended_by_field_value_user_string");
    with_field.named("base_string", "mode: ").named("field_category", "c").named("field_name", "mode");
    EXPECT_EQ(text_of(with_field.run(m_context, FIELD_DATA_TYPE::STRING)), "mode: Fast mode");
    // Setting the text also ends the use of the old user string: the same rule now shows "slow"
    // instead of "Fast mode".
    set_field("mode", "slow");
    EXPECT_EQ(text_of(with_field.run(m_context, FIELD_DATA_TYPE::STRING)), "mode: slow");
}

// Covers functions that test one field and pick between two given texts. The rules are built once
// and run repeatedly, so the field must be read again on each run.
TEST_F(TranslationFunctionsConditional, ChoicesByATestOnAField)
{
    // The third parameter is the choice for true and the fourth the choice for false.
    TRANSLATION_CALL from_bool("TRANSLATION_FUNCTIONS::set_attr_from_bool_field", {"c", "enabled", "ON", "OFF"});
    EXPECT_EQ(text_of(from_bool.run(m_context, FIELD_DATA_TYPE::STRING)), "ON");
    set_field("enabled", "false");
    EXPECT_EQ(text_of(from_bool.run(m_context, FIELD_DATA_TYPE::STRING)), "OFF");

    // Both thresholds choose p[3] at equality, doubles within the tolerance.
    struct CASE
    {
        // The field text to set, followed by the choices expected from the "at least" and the "at
        // most" rule.
        std::string voltage;
        std::string at_least;
        std::string at_most;
    };
    // At 0.8 the first rule fails its test and the second passes, and both therefore say "low".
    // The third row is the next double above 0.9: a plain "at most" comparison would give "high",
    // while the tolerance still gives "low".
    const CASE cases[] = {
        {"0.8", "low", "low"}, {"0.9", "high", "low"}, {"0.9000000000000001", "high", "low"}, {"1.0", "high", "high"}};
    // The threshold is added as a DOUBLE because both sides of the comparison must have the same
    // type.
    TRANSLATION_CALL at_least("TRANSLATION_FUNCTIONS::set_attr_if_field_ge", {"c", "voltage"});
    at_least.add(FIELD_DATA_TYPE::DOUBLE, "0.9").add("high").add("low");
    // The two choices are in the opposite order to the rule above, so in both rules "high" stands
    // for the higher voltage.
    TRANSLATION_CALL at_most("TRANSLATION_FUNCTIONS::set_attr_if_field_le", {"c", "voltage"});
    at_most.add(FIELD_DATA_TYPE::DOUBLE, "0.9").add("low").add("high");
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.voltage);
        set_field("voltage", c.voltage);
        EXPECT_EQ(text_of(at_least.run(m_context, FIELD_DATA_TYPE::STRING)), c.at_least);
        EXPECT_EQ(text_of(at_most.run(m_context, FIELD_DATA_TYPE::STRING)), c.at_most);
    }

    // "__" and the marker, anywhere in the text, in its letter case.
    TRANSLATION_CALL has_marker("TRANSLATION_FUNCTIONS::set_attr_if_field_value_has_string", {"c", "standard"});
    // The marker is given without underscores; the function looks for "__x", which is why a text
    // of just "x" gives "NO".
    has_marker.add("x").add("YES").add("NO");
    const std::pair<std::string, std::string> texts[] = {
        {"LVDS__x_18", "YES"}, {"__x", "YES"}, {"LVDS_x", "NO"}, {"x", "NO"}, {"LVDS__X", "NO"}};
    for (const auto& text : texts)
    {
        set_field("standard", text.first);
        EXPECT_EQ(text_of(has_marker.run(m_context, FIELD_DATA_TYPE::STRING)), text.second) << text.first;
    }
}

// Covers the two functions that look a field's text up in a list of key and value pairs. They
// differ in where the default is kept and in whether a rule without pairs is accepted.
TEST_F(TranslationFunctionsConditional, ChoicesByKey)
{
    // Pairs from p[2]; the default is the named parameter.
    TRANSLATION_CALL attribute("TRANSLATION_FUNCTIONS::set_attr_conditionally_based_on_a_field",
                               {"c", "mode", "slow", "S", "fast", "F1", "fast", "F2"});
    attribute.named("default", "D");
    // Pairs from p[3]; the default is p[2].
    TRANSLATION_CALL toggle_rate("TRANSLATION_FUNCTIONS::set_toggle_rate_conditionally_based_on_a_field",
                                 {"c", "mode"});
    // The default and the results are doubles while the keys are strings, so the types alternate.
    // "fast" appears twice to show that the first match wins, giving 0.25 and not 1.
    toggle_rate.add(FIELD_DATA_TYPE::DOUBLE, "0.125")
        .add("slow")
        .add(FIELD_DATA_TYPE::DOUBLE, "0.5")
        .add("fast")
        .add(FIELD_DATA_TYPE::DOUBLE, "0.25")
        .add("fast")
        .add(FIELD_DATA_TYPE::DOUBLE, "1");
    // The key is the value text, never the user string.
    const std::pair<std::string, std::pair<std::string, double>> cases[] = {
        {"fast", {"F1", 0.25}}, {"slow", {"S", 0.5}}, {"Fast mode", {"D", 0.125}}, {"FAST", {"D", 0.125}}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.first);
        set_field("mode", c.first);
        EXPECT_EQ(text_of(attribute.run(m_context, FIELD_DATA_TYPE::STRING)), c.second.first);
        EXPECT_EQ(toggle_rate.run(m_context, FIELD_DATA_TYPE::DOUBLE)->get_value_double(), c.second.second);
    }

    // The last case left "mode" at "FAST", which matches no key here, and there is no default to
    // fall back on.
    TRANSLATION_CALL without_default("TRANSLATION_FUNCTIONS::set_attr_conditionally_based_on_a_field",
                                     {"c", "mode", "slow", "S"});
    expect_failure([&] { without_default.run(m_context, FIELD_DATA_TYPE::STRING); }, "Couldn't find attribute value.");
    // Three parameters are the minimum for this function, so a list that ends with the default is
    // valid and gives 0.125. The attribute function refuses a rule with no pairs.
    TRANSLATION_CALL only_default("TRANSLATION_FUNCTIONS::set_toggle_rate_conditionally_based_on_a_field");
    only_default.add("c").add("mode").add(FIELD_DATA_TYPE::DOUBLE, "0.125");
    EXPECT_EQ(only_default.run(m_context, FIELD_DATA_TYPE::DOUBLE)->get_value_double(), 0.125);

    // A last key without value: the rule's own text when it matches, else
    // the function and the key; the parameter list is never read past.
    TRANSLATION_CALL odd_attribute("TRANSLATION_FUNCTIONS::set_attr_conditionally_based_on_a_field",
                                   {"c", "mode", "slow", "S", "FAST"});
    // The default does not rescue a malformed list: with "mode" at "other" the rule fails on the
    // key without a value instead of returning "D".
    odd_attribute.named("default", "D");
    TRANSLATION_CALL odd_toggle_rate("TRANSLATION_FUNCTIONS::set_toggle_rate_conditionally_based_on_a_field",
                                     {"c", "mode"});
    odd_toggle_rate.add(FIELD_DATA_TYPE::DOUBLE, "0.125").add("FAST");
    set_field("mode", "FAST");
    expect_failure([&] { odd_attribute.run(m_context, FIELD_DATA_TYPE::STRING); },
                   "Incorrect key-value pair definition!");
    expect_failure([&] { odd_toggle_rate.run(m_context, FIELD_DATA_TYPE::DOUBLE); },
                   "Incorrect key-value pair definition!");
    set_field("mode", "other");
    expect_failure([&] { odd_attribute.run(m_context, FIELD_DATA_TYPE::STRING); },
                   "ERROR: set_attr_conditionally_based_on_a_field has no value for the key \"FAST\".");
    expect_failure([&] { odd_toggle_rate.run(m_context, FIELD_DATA_TYPE::DOUBLE); },
                   "ERROR: set_toggle_rate_conditionally_based_on_a_field has no value for the key \"FAST\".");
    // An earlier match still wins.
    set_field("mode", "slow");
    // The search stops at the first pair, so the incomplete key at the end of the list is not
    // reached.
    EXPECT_EQ(text_of(odd_attribute.run(m_context, FIELD_DATA_TYPE::STRING)), "S");
}

// Covers the choice between a fixed text and a second rule function, made by comparing a device
// data value with a named parameter.
TEST_F(TranslationFunctionsConditional, DeviceDataValueOrTheNamedFunction)
{
    TRANSLATION_CALL by_speed("TRANSLATION_FUNCTIONS::set_attr_based_on_mdev_value");
    // SPEED is "fast" on K1, so the attribute value is returned. The parameters for the named
    // function are filled in as well, and its result would start with "device ", so running it by
    // mistake would show.
    by_speed.path(make_device_path("SPEED"))
        .named("compare_value", "fast")
        .named("attribute_value", "FAST DEVICE")
        .named("t_function", "TRANSLATION_FUNCTIONS::string_appended_by_field_value_user_string")
        .named("base_string", "device ")
        .named("field_category", "main")
        .named("field_name", "device");
    EXPECT_EQ(text_of(by_speed.run(m_context, FIELD_DATA_TYPE::STRING)), "FAST DEVICE");

    // Otherwise the named function runs with the same parameters and context.
    TRANSLATION_CALL by_count("TRANSLATION_FUNCTIONS::set_attr_based_on_mdev_value", {"bus"});
    // The node is an int whose text equals the compare value, and the rule has no attribute value.
    // The result is still that of the named function: "bus" followed by the index 5.
    by_count.path(make_device_path("LAB_COUNT"))
        .named("compare_value", "10")
        .named("t_function", "TRANSLATION_FUNCTIONS::string_appended_by_pe_index");
    m_context.pe_index = 5;
    EXPECT_EQ(text_of(by_count.run(m_context, FIELD_DATA_TYPE::STRING)), "bus5");

    // "slow" differs from the device's "fast", so the named function has to be looked up, and the
    // unknown name is reported.
    TRANSLATION_CALL unknown("TRANSLATION_FUNCTIONS::set_attr_based_on_mdev_value");
    unknown.path(make_device_path("SPEED"))
        .named("compare_value", "slow")
        .named("t_function", "TRANSLATION_FUNCTIONS::no_such_function");
    expect_failure([&] { unknown.run(m_context, FIELD_DATA_TYPE::STRING); },
                   "Translation rule function TRANSLATION_FUNCTIONS::no_such_function not found in function map.");
    TRANSLATION_CALL missing_node("TRANSLATION_FUNCTIONS::set_attr_based_on_mdev_value");
    missing_node.path(make_device_path("NONE")).named("compare_value", "slow");
    // Only a part of this message is checked, so the message is searched instead of being passed
    // to expect_failure.
    EXPECT_NE(failure_message([&] {
                  missing_node.run(m_context, FIELD_DATA_TYPE::STRING);
              }).find("Cannot find data node 'NONE'"),
              std::string::npos);
    TRANSLATION_CALL no_compare_value("TRANSLATION_FUNCTIONS::set_attr_based_on_mdev_value");
    // With the node present, the failure comes from the missing "compare_value". It has the same
    // text as the missing named parameters in the failure table.
    no_compare_value.path(make_device_path("SPEED"));
    expect_failure([&] { no_compare_value.run(m_context, FIELD_DATA_TYPE::STRING); }, "iter != container.end()");
}

// Covers the functions that multiply by one million. Two of them write a LONG64 or a DOUBLE
// result, and the third accepts a DOUBLE alone.
TEST_F(TranslationFunctionsConditional, ScalingByOneMillion)
{
    TRANSLATION_CALL field_and_clock("TRANSLATION_FUNCTIONS::toggle_rate_from_field_and_clock_freq",
                                     {"c", "clock", "toggle"});
    // 100 x 0.125 x 1000000 = 12500000, the same number for both result types.
    EXPECT_EQ(field_and_clock.run(m_context, FIELD_DATA_TYPE::LONG64)->get_value_long64(), 12500000);
    EXPECT_EQ(field_and_clock.run(m_context, FIELD_DATA_TYPE::DOUBLE)->get_value_double(), 12500000.0);

    TRANSLATION_CALL per_cycle("TRANSLATION_FUNCTIONS::toggle_rate_from_frequency_and_per_cycle_rate", {"c", "clock"});
    // Here the rate per cycle is a parameter and not a field: 100 x 0.5 x 1000000 = 50000000.
    per_cycle.add(FIELD_DATA_TYPE::DOUBLE, "0.5");
    EXPECT_EQ(per_cycle.run(m_context, FIELD_DATA_TYPE::DOUBLE)->get_value_double(), 50000000.0);
    // This one always writes a double.
    expect_failure([&] { per_cycle.run(m_context, FIELD_DATA_TYPE::LONG64); },
                   "Cannot set double on a type that is not FIELD_VALUE_DOUBLE!");

    // 2.5 bits per second round to 3 in a LONG64 result.
    TRANSLATION_CALL bit_rate("TRANSLATION_FUNCTIONS::xcvr_datarate_from_mbps_to_bps", {"c", "rate_mbps"});
    EXPECT_EQ(bit_rate.run(m_context, FIELD_DATA_TYPE::LONG64)->get_value_long64(), 3);
    EXPECT_EQ(bit_rate.run(m_context, FIELD_DATA_TYPE::DOUBLE)->get_value_double(), 2.5);
    // 0.5 x 0.000005 x 1000000 = 2.5, so this function must round half up to 3 in a LONG64 as
    // well; truncation would give 2.
    set_field("clock", "0.5");
    set_field("toggle", "0.000005");
    EXPECT_EQ(field_and_clock.run(m_context, FIELD_DATA_TYPE::LONG64)->get_value_long64(), 3);
}

// Covers the plain utilization, the instance count divided by the device's capacity, and its
// checks on the capacity, the node types and the parameter count.
TEST_F(TranslationFunctionsConditional, ResourceUtilization)
{
    // "lab" is counted under both types with different numbers, so mixing up the configuration
    // types would change the results.
    m_manager.counts = {{{"logic", node("lab")}, 2}, {{"logic", node("mlab")}, 1}, {{"ram", node("lab")}, 5}};
    // Builds a new rule on each call. The first parameter is the configuration type and the rest
    // are node types; the leaf names the device node that holds the capacity.
    const auto utilization = [&](const std::string& leaf, const std::vector<std::string>& parameters) {
        TRANSLATION_CALL call("TRANSLATION_FUNCTIONS::resource_utilization", parameters);
        call.path(make_device_path(leaf));
        return call.run(m_context, FIELD_DATA_TYPE::DOUBLE)->get_value_double();
    };
    // Instances of the listed node types in the type's configurations.
    EXPECT_EQ(utilization("LAB_COUNT", {"logic", "lab", "mlab"}), 0.3);
    // The node name is matched without regard to letter case: "LAB" finds the 2 instances of
    // "lab", and 2 / 10 = 0.2.
    EXPECT_EQ(utilization("LAB_COUNT", {"logic", "LAB"}), 0.2);
    EXPECT_EQ(utilization("LAB_COUNT", {"ram", "mlab"}), 0.0);
    // Nothing available: only an empty design fits.
    EXPECT_EQ(utilization("HPS_COUNT", {"ram", "mlab"}), 0.0);
    // Five instances against a capacity of 0 is a failure, not a division by zero.
    expect_failure([&] { utilization("HPS_COUNT", {"ram", "lab"}); }, "count == 0");
    // A negative capacity is refused even though this count is 0, which a capacity of 0 would
    // accept.
    expect_failure([&] { utilization("BAD_COUNT", {"ram", "mlab"}); }, "resource_count >= 0");
    expect_failure([&] { utilization("LAB_COUNT", {"logic"}); }, "(translation_parameters.size() >= 2)");
    expect_failure([&] { utilization("LAB_COUNT", {"logic", "no_node"}); }, "UTN enum does not exist for no_node");
    expect_failure(
        [&] {
            utilization("SPEED", {"logic", "lab"});
        },
        "Cannot return int from a type that is not FIELD_VALUE_INT!");
}

// Covers the weighted form, where one flat parameter list holds groups made of a configuration
// type followed by pairs of node type and weight, with a separator between groups.
TEST_F(TranslationFunctionsConditional, ResourceUtilizationWeightedOverConfigurationTypes)
{
    m_manager.counts = {{{"A", node("lab")}, 4}, {{"A", node("mlab")}, 3}, {{"B", node("lab")}, 2}};
    // The flag decides the parameter's type, since weights must be doubles and the names strings
    // in the same list.
    const auto utilization = [&](const std::string& leaf, const std::vector<std::pair<std::string, bool>>& items) {
        TRANSLATION_CALL call("TRANSLATION_FUNCTIONS::resource_utilization_with_multiple_config_types");
        // A true flag marks a weight.
        for (const auto& item : items)
            call.add(item.second ? FIELD_DATA_TYPE::DOUBLE : FIELD_DATA_TYPE::STRING, item.first);
        call.path(make_device_path(leaf));
        return call.run(m_context, FIELD_DATA_TYPE::DOUBLE)->get_value_double();
    };
    const std::pair<std::string, bool> a{"A", false};
    const std::pair<std::string, bool> b{"B", false};
    const std::pair<std::string, bool> lab{"lab", false};
    const std::pair<std::string, bool> mlab{"mlab", false};
    const std::pair<std::string, bool> separator{"", false};
    const auto weight = [](const std::string& text) { return std::make_pair(text, true); };

    // (0.5 x 4 + 1.0 x 3 + 2.0 x 2) / 10
    EXPECT_DOUBLE_EQ(
        utilization("LAB_COUNT", {a, lab, weight("0.5"), mlab, weight("1.0"), separator, b, lab, weight("2.0")}), 0.9);
    // One type with one pair is the shortest complete rule: 0.25 x 2 / 10 = 0.05.
    EXPECT_DOUBLE_EQ(utilization("LAB_COUNT", {b, lab, weight("0.25")}), 0.05);
    // A type without pairs counts nothing.
    EXPECT_DOUBLE_EQ(utilization("LAB_COUNT", {a, separator, b, lab, weight("1")}), 0.2);

    // Two parameters are too few, because the pair lacks its weight.
    expect_failure(
        [&] {
            utilization("LAB_COUNT", {a, lab});
        },
        "(translation_parameters.size() >= MIN_EXPECTED_PARAMS)");
    // Unlike the plain utilization, which lets a capacity of 0 pass when nothing is counted, this
    // function requires a capacity above 0.
    expect_failure([&] { utilization("HPS_COUNT", {a, lab, weight("1")}); }, "resource_count > 0");
    // A separator at the start stands where the name of a configuration type is expected.
    expect_failure(
        [&] {
            utilization("LAB_COUNT", {separator, a, lab, weight("1")});
        },
        "(*params_iter)->get_value_string().size() > 0");
    // A separator promises another group, so the list may not end with one.
    expect_failure([&] { utilization("LAB_COUNT", {a, lab, weight("1"), separator}); }, "params_iter != params_end");
    // A weight can be missing in two ways, both with this text: the list ends after the node type,
    // or a separator follows it.
    const std::string no_weight =
        "ERROR: resource_utilization_with_multiple_config_types has no weight for the node type \"mlab\".";
    expect_failure([&] { utilization("LAB_COUNT", {a, lab, weight("1"), mlab}); }, no_weight);
    expect_failure([&] { utilization("LAB_COUNT", {a, mlab, separator, b, lab, weight("1")}); }, no_weight);
    // Without a separator the list stays in the first group, so "B" is looked up as a node type
    // and not as a configuration type.
    expect_failure(
        [&] {
            utilization("LAB_COUNT", {a, lab, weight("1"), b, weight("1")});
        },
        "UTN enum does not exist for B");
}

// The first function takes type and id from the context, 1.5 + 2 for "logic". The second takes the
// type from its parameter: the context still says "logic", for which the manager would return 0.
TEST_F(TranslationFunctionsConditional, ConfigurationPower)
{
    // The power of the configuration being translated.
    EXPECT_EQ(TRANSLATION_CALL("TRANSLATION_FUNCTIONS::total_cfg_power")
                  .run(m_context, FIELD_DATA_TYPE::DOUBLE)
                  ->get_value_double(),
              3.5);
    // The power of every configuration of the named type.
    EXPECT_EQ(TRANSLATION_CALL("TRANSLATION_FUNCTIONS::total_power", {"ram"})
                  .run(m_context, FIELD_DATA_TYPE::DOUBLE)
                  ->get_value_double(),
              7.25);
}

} // namespace
