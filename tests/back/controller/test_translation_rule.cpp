/*
 * Checks TRANSLATION_RULE by building it in its different modes, running it and comparing the
 * result value, the arguments passed on or the failure text. The tests that run rules share a
 * small configuration and, where no power element is involved, a wrapper that passes null for its
 * context. Function rules point at a recording function that keeps its arguments in one global
 * record, so a test clears the record before each call it inspects. The last two tests set up
 * device data first and then read counts and die names through the paths stored in a rule.
 */
#include "translation_rule.h"

#include "field_data_type.h"
#include "field_value.h"
#include "kazrin/pe_manager_kz.h"
#include "mdev_data_branch_path_cfg_based.h"
#include "pe_type_id.h"
#include "zan_configuration.h"

#include "field_type_world.h"
#include "make_field_value.h"
#include "rule_function_calls.h"
#include "zan_failure.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

TEST(TranslationRule, EachConstructionGivesItsMode)
{
    // The mode is decided by the constructor alone, and without an argument it is INVALID. Both
    // getters then return null, so a caller can ask for the constant or the function without
    // checking the mode first.
    const TRANSLATION_RULE empty;
    EXPECT_EQ(empty.get_mapping_type(), TRANSLATION_RULE::TRANSLATION_TYPE_INVALID);
    EXPECT_EQ(empty.get_constant_value(), nullptr);
    EXPECT_EQ(empty.get_function(), nullptr);

    const TRANSLATION_RULE field(FIELD_TYPE_ID("c", "n"));
    EXPECT_EQ(field.get_mapping_type(), TRANSLATION_RULE::TRANSLATION_TYPE_FIELD);
    EXPECT_EQ(field.get_source_field_id(), FIELD_TYPE_ID("c", "n"));

    // The cast selects the function constructor by type. The pointer itself does not matter for
    // the mode: a null function still gives a FUNCTION rule.
    const TRANSLATION_RULE function(TRANSLATION_FUNCTION(nullptr));
    EXPECT_EQ(function.get_mapping_type(), TRANSLATION_RULE::TRANSLATION_TYPE_FUNCTION);

    auto value = FIELD_VALUE::create(FIELD_DATA_TYPE::INT);
    // The address is taken before value is moved from. Finding the same address in the rule
    // afterwards shows that the rule took over the object itself instead of copying it.
    const FIELD_VALUE* const constant_value = value.get();
    const TRANSLATION_RULE constant(std::move(value));
    EXPECT_EQ(constant.get_mapping_type(), TRANSLATION_RULE::TRANSLATION_TYPE_CONSTANT);
    EXPECT_EQ(constant.get_constant_value(), constant_value);

    // Whatever the mode, the lists start out empty, so code that walks them needs no check of the
    // rule's kind.
    for (const TRANSLATION_RULE* rule : {&empty, &field, &function, &constant})
    {
        EXPECT_TRUE(rule->get_direct_mappings().empty());
        EXPECT_TRUE(rule->get_translation_parameters().empty());
        EXPECT_TRUE(rule->get_named_translation_parameters().empty());
        EXPECT_TRUE(rule->get_mdev_data_paths().empty());
    }
}

TEST(TranslationRule, DirectMappingIsReachedFromAnEmptyRuleOnly)
{
    TRANSLATION_RULE rule;
    // The first call turns the INVALID rule into a direct mapping; the second is accepted because
    // the rule already is one, and it replaces the source field, so "other" remains.
    rule.set_direct_mapping_source(FIELD_TYPE_ID("c", "mode"));
    rule.set_direct_mapping_source(FIELD_TYPE_ID("c", "other"));
    EXPECT_EQ(rule.get_mapping_type(), TRANSLATION_RULE::TRANSLATION_TYPE_DIRECT_MAPPING);
    EXPECT_EQ(rule.get_source_field_id(), FIELD_TYPE_ID("c", "other"));

    rule.add_direct_mapping("fast", "1");
    // Keys differ by case: "fast" and "Fast" are two entries. The third call repeats "fast", fails
    // and leaves the first entry at "1", so the size stays 2.
    rule.add_direct_mapping("Fast", "2");
    expect_failure([&] { rule.add_direct_mapping("fast", "3"); },
                   "Mapping for field value \"fast\" already exists");
    EXPECT_EQ(rule.get_direct_mappings().at("fast"), "1");
    EXPECT_EQ(rule.get_direct_mappings().size(), 2u);

    // A mode given at construction is final here: a field rule can neither become a direct mapping
    // nor take mapping texts. The expected text is the violated condition itself.
    TRANSLATION_RULE field(FIELD_TYPE_ID("c", "n"));
    expect_failure(
        [&] { field.set_direct_mapping_source(FIELD_TYPE_ID("c", "mode")); },
        "((m_mapping_type == TRANSLATION_TYPE_INVALID) || (m_mapping_type == TRANSLATION_TYPE_DIRECT_MAPPING))");
    expect_failure([&] { field.add_direct_mapping("fast", "1"); },
                   "(m_mapping_type == TRANSLATION_TYPE_DIRECT_MAPPING)");
    // An empty rule refuses mapping texts too, so set_direct_mapping_source has to come before the
    // first add_direct_mapping.
    TRANSLATION_RULE empty;
    expect_failure([&] { empty.add_direct_mapping("fast", "1"); },
                   "(m_mapping_type == TRANSLATION_TYPE_DIRECT_MAPPING)");
}

TEST(TranslationRule, DirectMappingsMatchTheDestinationKind)
{
    // The check takes a value of the destination kind instead of a type, and one such value serves
    // for repeated calls.
    auto scratch = FIELD_VALUE::create(FIELD_DATA_TYPE::INT);

    TRANSLATION_RULE mapping;
    mapping.set_direct_mapping_source(FIELD_TYPE_ID("c", "n"));
    // With no texts yet there is nothing that could fail to parse, so an empty mapping matches.
    EXPECT_TRUE(mapping.direct_mappings_match_type(*scratch));
    mapping.add_direct_mapping("a", "1");
    mapping.add_direct_mapping("b", "2");
    EXPECT_TRUE(mapping.direct_mappings_match_type(*scratch));
    // One bad text decides the answer for the whole rule: "1" and "2" are ints but "three" is not,
    // so the int check turns false. As strings the same three texts are all valid.
    mapping.add_direct_mapping("c", "three");
    EXPECT_FALSE(mapping.direct_mappings_match_type(*scratch));
    EXPECT_TRUE(mapping.direct_mappings_match_type(*FIELD_VALUE::create(FIELD_DATA_TYPE::STRING)));

    // Other kinds of rule have no texts to check.
    const TRANSLATION_RULE field(FIELD_TYPE_ID("c", "n"));
    EXPECT_TRUE(field.direct_mappings_match_type(*scratch));
}

namespace
{
const FIELD_TYPE_ID s_mode("c", "mode");
const FIELD_TYPE_ID s_enabled("c", "enabled");

// A configuration with a string field mode, shown as "Fast mode", a bool
// field enabled and the device K1.
std::unique_ptr<ZAN_CONFIGURATION> make_configuration()
{
    auto configuration = std::make_unique<ZAN_CONFIGURATION>();
    // The third text is the user string. It differs from the value on purpose, so the tests can
    // tell which of the two a rule copies or looks up.
    configuration->add_field(s_mode, make_value(FIELD_DATA_TYPE::STRING, "fast", "Fast mode"));
    configuration->add_field(s_enabled, make_value(FIELD_DATA_TYPE::BOOL, "true"));
    // The same name as the DEVICE in s_devices, which the device data tests read with this
    // configuration.
    configuration->add_field(device_field(), make_value(FIELD_DATA_TYPE::STRING, "K1"));
    return configuration;
}

// Runs the rule without any power-element context.
void execute(TRANSLATION_RULE& rule, ZAN_CONFIGURATION* configuration, FIELD_VALUE& result)
{
    // The nulls before -1 are the manager, configuration type and id, required configurations,
    // element type and instance path; those after it are attribute name, supply name, supply
    // voltage and port name. The -1 stands in the place of the element index.
    rule.execute(configuration, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, -1, nullptr, nullptr, nullptr,
                 nullptr, result);
}

// What the recording function was called with.
struct RECORDED_CALL
{
    // Addresses are kept, not copies, so a test can show that the very objects it passed arrived.
    // They are valid only while the caller's objects live.
    RULE_PARAMETER_LIST* translation_parameters = nullptr;
    MDEV_DATA_PATH_LIST* mdev_data_paths = nullptr;
    NAMED_RULE_PARAMETERS* named_translation_parameters = nullptr;
    ZAN_CONFIGURATION* configuration = nullptr;
    PE_MANAGER_INTERFACE* pe_manager = nullptr;
    const std::string* config_type = nullptr;
    const unsigned* config_id = nullptr;
    const REQUIRED_CONFIGURATIONS* required_configurations = nullptr;
    const PE_TYPE_ID* pe_type = nullptr;
    const std::string* instance_path = nullptr;
    // Zero differs from the indexes used in the tests, 9 and -1, so a call that never happened
    // cannot pass the index check.
    int pe_index = 0;
    const std::string* attribute_name = nullptr;
    const std::string* supply_name = nullptr;
    const unsigned* supply_voltage_mv = nullptr;
    const std::string* port_name = nullptr;
    FIELD_VALUE* result = nullptr;
};
// Global because the rule holds a plain function, which cannot capture a local record. Without a
// fresh RECORDED_CALL before each run, pointers of an earlier call could satisfy the checks.
RECORDED_CALL s_recorded;

// The three lists and the result come as references and are therefore present in every call; the
// other arguments, apart from the index, are pointers and may be null.
void record_call(RULE_PARAMETER_LIST& translation_parameters,
                 MDEV_DATA_PATH_LIST& mdev_data_paths,
                 NAMED_RULE_PARAMETERS& named_translation_parameters,
                 ZAN_CONFIGURATION* configuration,
                 PE_MANAGER_INTERFACE* pe_manager,
                 const std::string* config_type,
                 const unsigned* config_id,
                 const REQUIRED_CONFIGURATIONS* required_configurations,
                 const PE_TYPE_ID* pe_type,
                 const std::string* instance_path,
                 int pe_index,
                 const std::string* attribute_name,
                 const std::string* supply_name,
                 const unsigned* supply_voltage_mv,
                 const std::string* port_name,
                 FIELD_VALUE& result)
{
    s_recorded.translation_parameters = &translation_parameters;
    s_recorded.mdev_data_paths = &mdev_data_paths;
    s_recorded.named_translation_parameters = &named_translation_parameters;
    s_recorded.configuration = configuration;
    s_recorded.pe_manager = pe_manager;
    s_recorded.config_type = config_type;
    s_recorded.config_id = config_id;
    s_recorded.required_configurations = required_configurations;
    s_recorded.pe_type = pe_type;
    s_recorded.instance_path = instance_path;
    s_recorded.pe_index = pe_index;
    s_recorded.attribute_name = attribute_name;
    s_recorded.supply_name = supply_name;
    s_recorded.supply_voltage_mv = supply_voltage_mv;
    s_recorded.port_name = port_name;
    s_recorded.result = &result;
    // Gives the caller something to see in its own result object besides the recorded address. The
    // int setter goes with the INT results used by the tests that run this function.
    result.set_value_int(42);
}

// The order of the dies matters: KIND "xcvr" is found in die0 and die2, with die1 between them.
// Only die0 has a user string, and the KIND of die3 is an int. HPS_COUNT of 0 and the text in NAME
// serve the failing resource counts.
const std::string s_devices =
    "<ROOT><FAMILIES><FAMILY VALUE=\"Talvex 10\" DATA_TYPE=\"string\"><DEVICES>\n"
    "<DEVICE VALUE=\"K1\" DATA_TYPE=\"string\">\n"
    "  <M20K_COUNT VALUE=\"12\" DATA_TYPE=\"int\"/>\n"
    "  <HPS_COUNT VALUE=\"0\" DATA_TYPE=\"int\"/>\n"
    "  <NAME VALUE=\"twelve\" DATA_TYPE=\"string\"/>\n"
    "  <DICE>\n"
    "    <DIE VALUE=\"die0\" DATA_TYPE=\"string\" USER_STRING=\"U0\"><KIND VALUE=\"xcvr\" DATA_TYPE=\"string\"/></DIE>\n"
    "    <DIE VALUE=\"die1\" DATA_TYPE=\"string\"><KIND VALUE=\"core\" DATA_TYPE=\"string\"/></DIE>\n"
    "    <DIE VALUE=\"die2\" DATA_TYPE=\"string\"><KIND VALUE=\"xcvr\" DATA_TYPE=\"string\"/></DIE>\n"
    "    <DIE VALUE=\"die3\" DATA_TYPE=\"string\"><KIND VALUE=\"7\" DATA_TYPE=\"int\"/></DIE>\n"
    "  </DICE>\n"
    "</DEVICE>\n"
    "</DEVICES></FAMILY></FAMILIES></ROOT>";
} // namespace

TEST(TranslationRule, FieldAndConstantRulesCopyTheirValue)
{
    const std::unique_ptr<ZAN_CONFIGURATION> configuration = make_configuration();

    // A field rule carries over both parts of the source, the value "fast" and the user string
    // "Fast mode".
    TRANSLATION_RULE field(s_mode);
    auto result = FIELD_VALUE::create(FIELD_DATA_TYPE::STRING);
    execute(field, configuration.get(), *result);
    EXPECT_EQ(result->get_value_string(), "fast");
    EXPECT_EQ(result->get_user_string(), "Fast mode");

    // The source must be of the result's kind.
    auto int_result = make_value(FIELD_DATA_TYPE::INT, "3");
    // Only the fact of a failure is checked, not its wording. The 3 read afterwards shows that a
    // refused copy leaves the result as it was.
    EXPECT_FALSE(failure_message([&] { execute(field, configuration.get(), *int_result); }).empty());
    EXPECT_EQ(int_result->get_value_int(), 3);
    TRANSLATION_RULE missing(FIELD_TYPE_ID("c", "none"));
    EXPECT_FALSE(failure_message([&] { execute(missing, configuration.get(), *result); }).empty());

    TRANSLATION_RULE constant(make_value(FIELD_DATA_TYPE::INT, "7"));
    // A constant needs no source field, so the rule also runs with a null configuration.
    execute(constant, nullptr, *int_result);
    EXPECT_EQ(int_result->get_value_int(), 7);

    // A rule that was never given a mode can be created and asked, but running it fails, and the 7
    // of the previous run stays in the result.
    TRANSLATION_RULE invalid;
    expect_failure([&] { execute(invalid, configuration.get(), *int_result); }, "Unknown translation rule type");
    EXPECT_EQ(int_result->get_value_int(), 7);
}

TEST(TranslationRule, DirectMappingLooksUpTheCanonicalText)
{
    const std::unique_ptr<ZAN_CONFIGURATION> configuration = make_configuration();

    // A bool source maps from "true" and "false"; digits never match.
    TRANSLATION_RULE from_bool;
    from_bool.set_direct_mapping_source(s_enabled);
    // A decoy: if the bool were looked up as the digit 1, the result would be 1 and not 12.5.
    from_bool.add_direct_mapping("1", "1");
    from_bool.add_direct_mapping("true", "12.5");
    auto result = make_value(FIELD_DATA_TYPE::DOUBLE, "1", "one");
    execute(from_bool, configuration.get(), *result);
    EXPECT_EQ(result->get_value_double(), 12.5);
    // A successful parse drops the user string.
    EXPECT_EQ(result->get_user_string(), "");

    // Now the source text is "false", for which there is no entry. The failure names the field
    // without its category, and the result keeps 3.0.
    configuration->set_field_text(s_enabled, "false");
    result->set_value_double(3.0);
    expect_failure([&] { execute(from_bool, configuration.get(), *result); },
                   "Error: Direct mapping for field name::value \"enabled::false\" not found!");
    EXPECT_EQ(result->get_value_double(), 3.0);

    // A source with a user string is looked up by its value text.
    TRANSLATION_RULE from_mode;
    from_mode.set_direct_mapping_source(s_mode);
    // Another decoy: a lookup by user string would find "1" and succeed. The expected failure can
    // only come from the entry "fast", whose text is no double. Its message is obtained by parsing
    // that text directly, so the wording is not repeated here.
    from_mode.add_direct_mapping("Fast mode", "1");
    from_mode.add_direct_mapping("fast", "not a number");
    expect_failure([&] { execute(from_mode, configuration.get(), *result); },
                   failure_message([] { make_value(FIELD_DATA_TYPE::DOUBLE, "not a number"); }));
}

TEST(TranslationRule, FunctionRulePassesEveryArgumentThrough)
{
    const std::unique_ptr<ZAN_CONFIGURATION> configuration = make_configuration();
    TRANSLATION_RULE rule(&record_call);
    rule.add_parameter(make_value(FIELD_DATA_TYPE::STRING, "p0"));
    rule.add_named_parameter("limit", make_value(FIELD_DATA_TYPE::INT, "3"));
    rule.add_mdev_data_path(make_device_path("M20K_COUNT"));

    PE_MANAGER_KZ manager;
    const std::string config_type = "logic";
    const unsigned config_id = 4;
    const REQUIRED_CONFIGURATIONS required;
    const PE_TYPE_ID pe_type("io", "BLOCK");
    const std::string instance_path = "top|io";
    const std::string attribute_name = "mode";
    const std::string supply_name = "vcc";
    const unsigned supply_voltage_mv = 800;
    const std::string port_name = "clk";
    auto result = FIELD_VALUE::create(FIELD_DATA_TYPE::INT);

    s_recorded = RECORDED_CALL();
    // Each argument is an object of its own. Five of them are strings passed by pointer, so the
    // compiler would accept two of them swapped; only the comparison of addresses tells them
    // apart.
    rule.execute(configuration.get(), &manager, &config_type, &config_id, &required, &pe_type, &instance_path, 9,
                 &attribute_name, &supply_name, &supply_voltage_mv, &port_name, *result);

    // The function receives the rule's own lists by non-const reference, so a change it made to
    // them would remain in the rule for the next run.
    EXPECT_EQ(s_recorded.translation_parameters, &rule.get_translation_parameters());
    EXPECT_EQ(s_recorded.mdev_data_paths, &rule.get_mdev_data_paths());
    EXPECT_EQ(s_recorded.named_translation_parameters, &rule.get_named_translation_parameters());
    EXPECT_EQ(s_recorded.configuration, configuration.get());
    EXPECT_EQ(s_recorded.pe_manager, &manager);
    EXPECT_EQ(s_recorded.config_type, &config_type);
    EXPECT_EQ(s_recorded.config_id, &config_id);
    EXPECT_EQ(s_recorded.required_configurations, &required);
    EXPECT_EQ(s_recorded.pe_type, &pe_type);
    EXPECT_EQ(s_recorded.instance_path, &instance_path);
    EXPECT_EQ(s_recorded.pe_index, 9);
    EXPECT_EQ(s_recorded.attribute_name, &attribute_name);
    EXPECT_EQ(s_recorded.supply_name, &supply_name);
    EXPECT_EQ(s_recorded.supply_voltage_mv, &supply_voltage_mv);
    EXPECT_EQ(s_recorded.port_name, &port_name);
    EXPECT_EQ(s_recorded.result, result.get());
    EXPECT_EQ(result->get_value_int(), 42);

    // The null context of a call without power element passes through too.
    s_recorded = RECORDED_CALL();
    execute(rule, nullptr, *result);
    EXPECT_EQ(s_recorded.configuration, nullptr);
    EXPECT_EQ(s_recorded.pe_manager, nullptr);
    EXPECT_EQ(s_recorded.pe_index, -1);
    EXPECT_EQ(s_recorded.result, result.get());
}

TEST(TranslationRule, ResourceCountFromDeviceData)
{
    // Not used by name, but it has to live through the test, because its construction provides the
    // device data that the paths read.
    const FIELD_TYPE_WORLD world(s_devices);
    const std::unique_ptr<ZAN_CONFIGURATION> configuration = make_configuration();
    TRANSLATION_RULE rule(&record_call);
    // The order of the calls gives the index used below: 0 is the count 12, 1 the count 0, 2 a
    // string and 3 a node that does not exist. Index 4 is one past the end.
    rule.add_mdev_data_path(make_device_path("M20K_COUNT"));
    rule.add_mdev_data_path(make_device_path("HPS_COUNT"));
    rule.add_mdev_data_path(make_device_path("NAME"));
    rule.add_mdev_data_path(make_device_path("NONE"));
    const MDEV_DATA_PATH_LIST& paths = rule.get_mdev_data_paths();

    EXPECT_EQ(get_resource_count_from_mdev_path(paths, configuration.get(), 0), 12);
    // A count of zero is read without trouble but then refused: the function returns positive
    // counts only.
    expect_failure([&] { get_resource_count_from_mdev_path(paths, configuration.get(), 1); }, "resource_count > 0");
    // A value that is not an int, and a path that names no node, fail where
    // they are read.
    EXPECT_FALSE(failure_message([&] { get_resource_count_from_mdev_path(paths, configuration.get(), 2); }).empty());
    EXPECT_FALSE(failure_message([&] { get_resource_count_from_mdev_path(paths, configuration.get(), 3); }).empty());
    expect_failure([&] { get_resource_count_from_mdev_path(paths, configuration.get(), 4); },
                   "index < mdev_data_paths.size()");
}

TEST(TranslationRule, TransceiverDieOfTheFilteredChildren)
{
    const FIELD_TYPE_WORLD world(s_devices);
    const std::unique_ptr<ZAN_CONFIGURATION> configuration = make_configuration();
    const PE_MANAGER_KZ manager;
    TRANSLATION_RULE rule(&record_call);
    rule.add_mdev_data_path(make_device_path("DICE"));
    const MDEV_DATA_PATH_LIST& paths = rule.get_mdev_data_paths();
    // Leaves only the kind and the position open. It refers to the rule's own path list, so the
    // path added at the end of the test is seen by later calls.
    const auto die = [&](const std::string& kind, unsigned n) {
        return get_mdev_value_for_xcvr_die(configuration.get(), &manager, paths, "KIND", kind, n);
    };

    // The user string when there is one, else the value text.
    EXPECT_EQ(die("xcvr", 0), "U0");
    // The position counts matching dies, not children: the second "xcvr" is die2, although die1
    // stands before it in the data.
    EXPECT_EQ(die("xcvr", 1), "die2");
    EXPECT_EQ(die("core", 0), "die1");
    // There are two matches, at positions 0 and 1, so position 2 is the first one refused.
    expect_failure([&] { die("xcvr", 2); }, "xcvr_die_ids.size() > n");
    // Only string values match the filter text; a list without a match has
    // no die at all.
    expect_failure([&] { die("7", 0); }, "xcvr_die_ids.size() > n");
    expect_failure([&] { die("Xcvr", 0); }, "xcvr_die_ids.size() > n");

    expect_failure([&] { get_mdev_value_for_xcvr_die(configuration.get(), nullptr, paths, "KIND", "xcvr", 0); },
                   "pe_manager != nullptr");
    // The number of paths is checked, not their content: a second path to the same node is already
    // too many, and an empty list fails with the same text.
    rule.add_mdev_data_path(make_device_path("DICE"));
    expect_failure([&] { die("xcvr", 0); }, "Function expects 1 device data path parameters.");
    expect_failure(
        [&] { get_mdev_value_for_xcvr_die(configuration.get(), &manager, MDEV_DATA_PATH_LIST(), "KIND", "xcvr", 0); },
        "Function expects 1 device data path parameters.");
}
