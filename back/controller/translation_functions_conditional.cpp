// Translation functions that fill fields and power-element attributes from
// simple rules: the supply being translated, constants picked by a test on a
// field or by key, texts appended with an element index or a field's text,
// frequencies and data rates scaled to toggle and bit rates, the share of a
// device resource that the design uses, and the power of configurations.

#include "translation_functions.h"

#include "field_data_type.h"
#include "field_value.h"
#include "helpers.h"
#include "pe_manager_interface.h"
#include "rule_function_support.h"
#include "zan_exception.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace
{
// The value of the first pair (key text, value) from first_pair on whose key
// is the text; null when no key matches. A key without a value after it fails
// when it is reached: with the text the rule files know when it matches, else
// with the function's name and the key.
const FIELD_VALUE* find_value_for_key(const RULE_PARAMETER_LIST& translation_parameters,
                                      size_t first_pair,
                                      const std::string& key,
                                      const char* function_name)
{
    // Steps of two keep i on the keys: from first_pair 2, the keys sit at 2, 4 and 6 and their
    // values at 3, 5 and 7. The first match wins, so a later pair with the same key is not
    // reached, and neither is a lone key at the end of the list when an earlier pair matches.
    for (size_t i = first_pair; i < translation_parameters.size(); i += 2)
    {
        const std::string& pair_key = translation_parameters[i]->get_value_string();
        const bool has_value = i + 1 < translation_parameters.size();
        if (pair_key == key)
        {
            ZAN_ASSERT_MSG(has_value, "Incorrect key-value pair definition!");
            return translation_parameters[i + 1];
        }
        ZAN_ASSERT_MSG(has_value, std::string("ERROR: ") + function_name + " has no value for the key \"" +
                                      pair_key + "\".");
    }
    // Also reached when the list ends at first_pair and so holds no pairs. The callers differ in
    // what they do with null: one turns to the named parameter "default", the other to a
    // positional parameter.
    return nullptr;
}

// The number of device resources at the rule's one device-data path.
int get_available_count(const MDEV_DATA_PATH_LIST& mdev_data_paths, const ZAN_CONFIGURATION* configuration)
{
    // Both callers check that there is exactly one path before they come here, which makes
    // subscript 0 valid. The count is signed, and the callers test its range themselves before
    // they divide by it.
    return get_mdev_value_from_path(mdev_data_paths, configuration, 0)->get_value_int();
}
} // namespace

// Gives the result the name of the supply that the caller passes in; the rule's own parameters
// play no part. The long parameter list is the one that the functions here share, so that a
// function can be fetched by its name and called like any other, as set_attr_based_on_mdev_value
// does. Arguments that a function does not use have their names commented out, but their places
// and types must stay.
void TRANSLATION_FUNCTIONS::report_populate_supply_name_group(
    RULE_PARAMETER_LIST& /*translation_parameters*/,
    MDEV_DATA_PATH_LIST& /*mdev_data_paths*/,
    NAMED_RULE_PARAMETERS& /*named_translation_parameters*/,
    ZAN_CONFIGURATION* /*configuration*/,
    PE_MANAGER_INTERFACE* /*pe_manager*/,
    const std::string* /*config_type*/,
    const unsigned* /*config_id*/,
    const REQUIRED_CONFIGURATIONS* /*required_configurations*/,
    const PE_TYPE_ID* /*pe_type*/,
    const std::string* /*instance_path*/,
    int /*pe_index*/,
    const std::string* /*attribute_name*/,
    const std::string* supply_name,
    const unsigned* /*supply_voltage_mv*/,
    const std::string* /*port_name*/,
    FIELD_VALUE& result)
{
    // The supply comes by pointer and may be absent, so it is checked before it is dereferenced. A
    // rule with this function works only where the caller has a supply to pass.
    ZAN_ASSERT(supply_name != nullptr);
    result.set_value_string(*supply_name);
}

// The counterpart of report_populate_supply_name_group for the voltage: it depends on the caller's
// supply voltage alone and reads neither the configuration nor the rule's parameters.
void TRANSLATION_FUNCTIONS::report_populate_supply_voltage_group(
    RULE_PARAMETER_LIST& /*translation_parameters*/,
    MDEV_DATA_PATH_LIST& /*mdev_data_paths*/,
    NAMED_RULE_PARAMETERS& /*named_translation_parameters*/,
    ZAN_CONFIGURATION* /*configuration*/,
    PE_MANAGER_INTERFACE* /*pe_manager*/,
    const std::string* /*config_type*/,
    const unsigned* /*config_id*/,
    const REQUIRED_CONFIGURATIONS* /*required_configurations*/,
    const PE_TYPE_ID* /*pe_type*/,
    const std::string* /*instance_path*/,
    int /*pe_index*/,
    const std::string* /*attribute_name*/,
    const std::string* /*supply_name*/,
    const unsigned* supply_voltage_mv,
    const std::string* /*port_name*/,
    FIELD_VALUE& result)
{
    ZAN_ASSERT(supply_voltage_mv != nullptr);
    // The number stays in millivolts, so a supply of 850 mV is stored as 850 and not as 0.85. The
    // cast is there because the voltage comes unsigned while the field takes a signed int.
    result.set_value_int(static_cast<int>(*supply_voltage_mv));
}

// Gives the result a constant written in the rule, whatever the configuration or the element.
void TRANSLATION_FUNCTIONS::set_value(RULE_PARAMETER_LIST& translation_parameters,
                                      MDEV_DATA_PATH_LIST& /*mdev_data_paths*/,
                                      NAMED_RULE_PARAMETERS& /*named_translation_parameters*/,
                                      ZAN_CONFIGURATION* /*configuration*/,
                                      PE_MANAGER_INTERFACE* /*pe_manager*/,
                                      const std::string* /*config_type*/,
                                      const unsigned* /*config_id*/,
                                      const REQUIRED_CONFIGURATIONS* /*required_configurations*/,
                                      const PE_TYPE_ID* /*pe_type*/,
                                      const std::string* /*instance_path*/,
                                      int /*pe_index*/,
                                      const std::string* /*attribute_name*/,
                                      const std::string* /*supply_name*/,
                                      const unsigned* /*supply_voltage_mv*/,
                                      const std::string* /*port_name*/,
                                      FIELD_VALUE& result)
{
    ZAN_ASSERT(translation_parameters.size() == 1);
    // The parameter itself is handed over, not only its text, so this function asks nothing of the
    // constant's type. The functions that call set_value_string instead produce texts only.
    result.copy_from(*translation_parameters[0]);
}

// Deals the rule's constants out to the elements in turn, by the remainder of the element's index.
// With 3 parameters, indices 0, 1 and 2 take the first, second and third, index 3 starts again
// with the first, and index 7 takes the second (7 % 3 = 1). The order of the parameters therefore
// matters.
void TRANSLATION_FUNCTIONS::set_to_pe_index_mod_n_parameter(
    RULE_PARAMETER_LIST& translation_parameters,
    MDEV_DATA_PATH_LIST& /*mdev_data_paths*/,
    NAMED_RULE_PARAMETERS& /*named_translation_parameters*/,
    ZAN_CONFIGURATION* /*configuration*/,
    PE_MANAGER_INTERFACE* /*pe_manager*/,
    const std::string* /*config_type*/,
    const unsigned* /*config_id*/,
    const REQUIRED_CONFIGURATIONS* /*required_configurations*/,
    const PE_TYPE_ID* /*pe_type*/,
    const std::string* /*instance_path*/,
    int pe_index,
    const std::string* /*attribute_name*/,
    const std::string* /*supply_name*/,
    const unsigned* /*supply_voltage_mv*/,
    const std::string* /*port_name*/,
    FIELD_VALUE& result)
{
    // An empty list would make the remainder below a division by zero, which is undefined for
    // integers.
    ZAN_ASSERT_MSG(translation_parameters.size() >= 1, "ERROR: Function expects at least 1 parameters");
    // Both operands are made unsigned so that the remainder is a valid subscript even for a
    // negative index, where a signed remainder could be negative. With 4 parameters, an index of
    // -1 becomes 4294967295 and yields subscript 3.
    const uint32_t index = static_cast<uint32_t>(pe_index) % static_cast<uint32_t>(translation_parameters.size());
    result.copy_from(*translation_parameters[index]);
}

// Builds a text that differs from element to element: the rule's one text followed directly by the
// element's index in decimal. The text "CH" and index 3 give "CH3"; a separator, if one is wanted,
// has to be part of the rule's text.
void TRANSLATION_FUNCTIONS::string_appended_by_pe_index(RULE_PARAMETER_LIST& translation_parameters,
                                                        MDEV_DATA_PATH_LIST& /*mdev_data_paths*/,
                                                        NAMED_RULE_PARAMETERS& /*named_translation_parameters*/,
                                                        ZAN_CONFIGURATION* /*configuration*/,
                                                        PE_MANAGER_INTERFACE* /*pe_manager*/,
                                                        const std::string* /*config_type*/,
                                                        const unsigned* /*config_id*/,
                                                        const REQUIRED_CONFIGURATIONS* /*required_configurations*/,
                                                        const PE_TYPE_ID* /*pe_type*/,
                                                        const std::string* /*instance_path*/,
                                                        int pe_index,
                                                        const std::string* /*attribute_name*/,
                                                        const std::string* /*supply_name*/,
                                                        const unsigned* /*supply_voltage_mv*/,
                                                        const std::string* /*port_name*/,
                                                        FIELD_VALUE& result)
{
    ZAN_ASSERT_MSG(translation_parameters.size() == 1, "ERROR: Function expects 1 parameters.");
    result.set_value_string(translation_parameters[0]->get_value_string() +
                            std::to_string(static_cast<uint32_t>(pe_index)));
}

// Joins a constant text and the text of a configuration field. Both are given through named
// parameters: "base_string" holds the constant, and get_named_rule_field_value finds the field
// from the same map.
void TRANSLATION_FUNCTIONS::string_appended_by_field_value_user_string(
    RULE_PARAMETER_LIST& translation_parameters,
    MDEV_DATA_PATH_LIST& /*mdev_data_paths*/,
    NAMED_RULE_PARAMETERS& named_translation_parameters,
    ZAN_CONFIGURATION* configuration,
    PE_MANAGER_INTERFACE* /*pe_manager*/,
    const std::string* /*config_type*/,
    const unsigned* /*config_id*/,
    const REQUIRED_CONFIGURATIONS* /*required_configurations*/,
    const PE_TYPE_ID* /*pe_type*/,
    const std::string* /*instance_path*/,
    int /*pe_index*/,
    const std::string* /*attribute_name*/,
    const std::string* /*supply_name*/,
    const unsigned* /*supply_voltage_mv*/,
    const std::string* /*port_name*/,
    FIELD_VALUE& result)
{
    // Positional parameters are refused rather than ignored, so that a rule written in the
    // positional style of the other functions fails here instead of losing its values unnoticed.
    ZAN_ASSERT_MSG(translation_parameters.empty(), "ERROR: Function expects 0 parameters.");
    const FIELD_VALUE* base_string = HELPERS::find_or_throw(named_translation_parameters, "base_string");
    const FIELD_VALUE& field = get_named_rule_field_value(configuration, named_translation_parameters);
    // The field's part comes from get_user_string_or_value, whereas the functions that match keys
    // read get_value_string. The two calls are not interchangeable: keys in rules are compared
    // with the latter, while this text is built from the former.
    result.set_value_string(base_string->get_value_string() + field.get_user_string_or_value());
}

// Chooses between two texts by a boolean field. The parameters are, in order, the two that
// identify the field, the text for true and the text for false.
void TRANSLATION_FUNCTIONS::set_attr_from_bool_field(RULE_PARAMETER_LIST& translation_parameters,
                                                     MDEV_DATA_PATH_LIST& /*mdev_data_paths*/,
                                                     NAMED_RULE_PARAMETERS& /*named_translation_parameters*/,
                                                     ZAN_CONFIGURATION* configuration,
                                                     PE_MANAGER_INTERFACE* /*pe_manager*/,
                                                     const std::string* /*config_type*/,
                                                     const unsigned* /*config_id*/,
                                                     const REQUIRED_CONFIGURATIONS* /*required_configurations*/,
                                                     const PE_TYPE_ID* /*pe_type*/,
                                                     const std::string* /*instance_path*/,
                                                     int /*pe_index*/,
                                                     const std::string* /*attribute_name*/,
                                                     const std::string* /*supply_name*/,
                                                     const unsigned* /*supply_voltage_mv*/,
                                                     const std::string* /*port_name*/,
                                                     FIELD_VALUE& result)
{
    // All four must be present even though one of the two texts goes unused in each call; a rule
    // that lacks the text for false thus fails at once and not only when the field becomes false.
    ZAN_ASSERT((translation_parameters.size() == 4));
    const bool set =
        get_rule_field_value(configuration, *translation_parameters[0], *translation_parameters[1]).get_value_bool();
    // Only the text of the chosen parameter is stored, so the result has to be one that takes a
    // string. The comparing functions below use copy_from instead and leave the type to the
    // parameter.
    result.set_value_string(translation_parameters[set ? 2 : 3]->get_value_string());
}

// Chooses between two constants by comparing a field with a limit. The parameters are the two that
// identify the field, then the limit, the value for a field at or above it, and the value for a
// field below it.
void TRANSLATION_FUNCTIONS::set_attr_if_field_ge(RULE_PARAMETER_LIST& translation_parameters,
                                                 MDEV_DATA_PATH_LIST& /*mdev_data_paths*/,
                                                 NAMED_RULE_PARAMETERS& /*named_translation_parameters*/,
                                                 ZAN_CONFIGURATION* configuration,
                                                 PE_MANAGER_INTERFACE* /*pe_manager*/,
                                                 const std::string* /*config_type*/,
                                                 const unsigned* /*config_id*/,
                                                 const REQUIRED_CONFIGURATIONS* /*required_configurations*/,
                                                 const PE_TYPE_ID* /*pe_type*/,
                                                 const std::string* /*instance_path*/,
                                                 int /*pe_index*/,
                                                 const std::string* /*attribute_name*/,
                                                 const std::string* /*supply_name*/,
                                                 const unsigned* /*supply_voltage_mv*/,
                                                 const std::string* /*port_name*/,
                                                 FIELD_VALUE& result)
{
    ZAN_ASSERT((translation_parameters.size() == 5));
    const FIELD_VALUE& field =
        get_rule_field_value(configuration, *translation_parameters[0], *translation_parameters[1]);
    // The field stands on the left of the comparison and the limit on the right. With a limit of
    // 10, a field of 12 or of exactly 10 takes parameter 3, and a field of 9 takes parameter 4.
    result.copy_from(*translation_parameters[field >= *translation_parameters[2] ? 3 : 4]);
}

// The mirror of set_attr_if_field_ge, with the same order of parameters: parameter 3 now serves a
// field at or below the limit. A rule cannot be moved from one function to the other just by
// swapping its last two values, because a field equal to the limit takes parameter 3 in both.
void TRANSLATION_FUNCTIONS::set_attr_if_field_le(RULE_PARAMETER_LIST& translation_parameters,
                                                 MDEV_DATA_PATH_LIST& /*mdev_data_paths*/,
                                                 NAMED_RULE_PARAMETERS& /*named_translation_parameters*/,
                                                 ZAN_CONFIGURATION* configuration,
                                                 PE_MANAGER_INTERFACE* /*pe_manager*/,
                                                 const std::string* /*config_type*/,
                                                 const unsigned* /*config_id*/,
                                                 const REQUIRED_CONFIGURATIONS* /*required_configurations*/,
                                                 const PE_TYPE_ID* /*pe_type*/,
                                                 const std::string* /*instance_path*/,
                                                 int /*pe_index*/,
                                                 const std::string* /*attribute_name*/,
                                                 const std::string* /*supply_name*/,
                                                 const unsigned* /*supply_voltage_mv*/,
                                                 const std::string* /*port_name*/,
                                                 FIELD_VALUE& result)
{
    ZAN_ASSERT((translation_parameters.size() == 5));
    const FIELD_VALUE& field =
        get_rule_field_value(configuration, *translation_parameters[0], *translation_parameters[1]);
    // With a limit of 10, fields of 9 and 10 take parameter 3, and a field of 12 takes parameter
    // 4.
    result.copy_from(*translation_parameters[field <= *translation_parameters[2] ? 3 : 4]);
}

// Chooses between two texts by whether a field's text contains a marker. The parameters are the
// two that identify the field, then the marker without its leading underscores, the text for a
// field that has it, and the text for one that does not.
void TRANSLATION_FUNCTIONS::set_attr_if_field_value_has_string(
    RULE_PARAMETER_LIST& translation_parameters,
    MDEV_DATA_PATH_LIST& /*mdev_data_paths*/,
    NAMED_RULE_PARAMETERS& /*named_translation_parameters*/,
    ZAN_CONFIGURATION* configuration,
    PE_MANAGER_INTERFACE* /*pe_manager*/,
    const std::string* /*config_type*/,
    const unsigned* /*config_id*/,
    const REQUIRED_CONFIGURATIONS* /*required_configurations*/,
    const PE_TYPE_ID* /*pe_type*/,
    const std::string* /*instance_path*/,
    int /*pe_index*/,
    const std::string* /*attribute_name*/,
    const std::string* /*supply_name*/,
    const unsigned* /*supply_voltage_mv*/,
    const std::string* /*port_name*/,
    FIELD_VALUE& result)
{
    ZAN_ASSERT((translation_parameters.size() == 5));
    const std::string& text =
        get_rule_field_value(configuration, *translation_parameters[0], *translation_parameters[1]).get_value_string();
    // Two underscores are put before the rule's marker, so the rule must not write them itself.
    // The match may lie anywhere in the text, is case-sensitive, and does not look at what
    // follows: for the marker "HS", both "TILE__HS" and "TILE__HSX_1" match, while "TILE_HS" does
    // not.
    const bool has_marker = text.find("__" + translation_parameters[2]->get_value_string()) != std::string::npos;
    result.set_value_string(translation_parameters[has_marker ? 3 : 4]->get_value_string());
}

// Maps the text of a field to a value through a table written in the rule. Parameters 0 and 1
// identify the field, and keys and values alternate from parameter 2 on. A field text without a
// key falls back to the named parameter "default", which a rule may omit as long as its keys cover
// the texts that occur.
void TRANSLATION_FUNCTIONS::set_attr_conditionally_based_on_a_field(
    RULE_PARAMETER_LIST& translation_parameters,
    MDEV_DATA_PATH_LIST& /*mdev_data_paths*/,
    NAMED_RULE_PARAMETERS& named_translation_parameters,
    ZAN_CONFIGURATION* configuration,
    PE_MANAGER_INTERFACE* /*pe_manager*/,
    const std::string* /*config_type*/,
    const unsigned* /*config_id*/,
    const REQUIRED_CONFIGURATIONS* /*required_configurations*/,
    const PE_TYPE_ID* /*pe_type*/,
    const std::string* /*instance_path*/,
    int /*pe_index*/,
    const std::string* /*attribute_name*/,
    const std::string* /*supply_name*/,
    const unsigned* /*supply_voltage_mv*/,
    const std::string* /*port_name*/,
    FIELD_VALUE& result)
{
    // The two checks tell two mistakes apart: fewer than two parameters cannot identify a field,
    // while exactly two identify one but give no table. The second check holds even when a
    // "default" is given, so a rule cannot consist of the default alone.
    ZAN_ASSERT_MSG(translation_parameters.size() >= 2, "ERROR: Function expects at least 2 parameters");
    ZAN_ASSERT_MSG(translation_parameters.size() > 2, "Undefined translation key-value pairs");
    const std::string& key =
        get_rule_field_value(configuration, *translation_parameters[0], *translation_parameters[1]).get_value_string();
    // With the pairs "A", 1, "B", 2 at parameters 2 to 5 and a field text of "B", the search
    // passes over subscript 2, matches at 4 and returns parameter 5. Keys are compared as whole
    // texts, with no ranges or partial matches.
    const FIELD_VALUE* value =
        find_value_for_key(translation_parameters, 2, key, "set_attr_conditionally_based_on_a_field");
    if (value == nullptr)
    {
        // The default is looked up only after the keys have failed. A plain find is used so that
        // an absent entry and an entry holding a null pointer end in the same message, and so that
        // the pointer is known to be set before it is dereferenced below.
        const auto default_value = named_translation_parameters.find("default");
        ZAN_ASSERT_MSG(default_value != named_translation_parameters.end() && default_value->second != nullptr,
                       "Couldn't find attribute value.");
        value = default_value->second;
    }
    result.copy_from(*value);
}

// The same table lookup as set_attr_conditionally_based_on_a_field, but the fallback is
// positional: parameter 2 holds it, and the pairs start at parameter 3. The named parameters are
// not read, so a "default" given there has no effect. Rules for the two functions are therefore
// laid out differently and cannot be exchanged.
void TRANSLATION_FUNCTIONS::set_toggle_rate_conditionally_based_on_a_field(
    RULE_PARAMETER_LIST& translation_parameters,
    MDEV_DATA_PATH_LIST& /*mdev_data_paths*/,
    NAMED_RULE_PARAMETERS& /*named_translation_parameters*/,
    ZAN_CONFIGURATION* configuration,
    PE_MANAGER_INTERFACE* /*pe_manager*/,
    const std::string* /*config_type*/,
    const unsigned* /*config_id*/,
    const REQUIRED_CONFIGURATIONS* /*required_configurations*/,
    const PE_TYPE_ID* /*pe_type*/,
    const std::string* /*instance_path*/,
    int /*pe_index*/,
    const std::string* /*attribute_name*/,
    const std::string* /*supply_name*/,
    const unsigned* /*supply_voltage_mv*/,
    const std::string* /*port_name*/,
    FIELD_VALUE& result)
{
    // Three parameters are enough, because the fallback is one of them. With exactly three there
    // are no pairs, the search returns null at once, and the result is the fallback for any field
    // text.
    ZAN_ASSERT_MSG(translation_parameters.size() >= 3, "ERROR: Function expects at least 3 parameters");
    const std::string& key =
        get_rule_field_value(configuration, *translation_parameters[0], *translation_parameters[1]).get_value_string();
    // Starting at 3 rather than 2 keeps the fallback from being taken for a key. In a complete
    // rule the number of parameters is odd: three, and two more for each pair.
    const FIELD_VALUE* value =
        find_value_for_key(translation_parameters, 3, key, "set_toggle_rate_conditionally_based_on_a_field");
    result.copy_from(value != nullptr ? *value : *translation_parameters[2]);
}

// Compares a value from the device data with a constant and either sets the result at once or
// passes the whole call on to another translation function. The named parameters "compare_value",
// "attribute_value" and "t_function" steer this function; the positional ones are not looked at
// here and belong to the function passed to.
void TRANSLATION_FUNCTIONS::set_attr_based_on_mdev_value(RULE_PARAMETER_LIST& translation_parameters,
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
    // This also binds the function named by "t_function", which receives the same list: it has to
    // be one that works with exactly one path, or that ignores the paths.
    ZAN_ASSERT((mdev_data_paths.size() == 1));
    const FIELD_VALUE* compare_value = HELPERS::find_or_throw(named_translation_parameters, "compare_value");
    if (*get_mdev_value_from_path(mdev_data_paths, configuration, 0) == *compare_value)
    {
        // This entry is looked up only on a match, and "t_function" only without one. A rule that
        // lacks one of them therefore fails only on a device that leads to that branch, so both
        // outcomes need trying when a rule changes.
        result.copy_from(*HELPERS::find_or_throw(named_translation_parameters, "attribute_value"));
        return;
    }
    // Otherwise the named function decides, with this call's own arguments.
    const FIELD_VALUE* function_name = HELPERS::find_or_throw(named_translation_parameters, "t_function");
    // The function is found by its name at the time of the call, so renaming a translation
    // function also means changing the rules that name it here.
    const TRANSLATION_FUNCTION function = get_translation_function(function_name->get_value_string());
    function(translation_parameters, mdev_data_paths, named_translation_parameters, configuration, pe_manager,
             config_type, config_id, required_configurations, pe_type, instance_path, pe_index, attribute_name,
             supply_name, supply_voltage_mv, port_name, result);
}

// Multiplies two fields of one category and a million: the first field is a number in millions,
// the second a factor. Values of 200 and 0.125 give 200 * 1000000 * 0.125 = 25000000.
void TRANSLATION_FUNCTIONS::toggle_rate_from_field_and_clock_freq(
    RULE_PARAMETER_LIST& translation_parameters,
    MDEV_DATA_PATH_LIST& /*mdev_data_paths*/,
    NAMED_RULE_PARAMETERS& /*named_translation_parameters*/,
    ZAN_CONFIGURATION* configuration,
    PE_MANAGER_INTERFACE* /*pe_manager*/,
    const std::string* /*config_type*/,
    const unsigned* /*config_id*/,
    const REQUIRED_CONFIGURATIONS* /*required_configurations*/,
    const PE_TYPE_ID* /*pe_type*/,
    const std::string* /*instance_path*/,
    int /*pe_index*/,
    const std::string* /*attribute_name*/,
    const std::string* /*supply_name*/,
    const unsigned* /*supply_voltage_mv*/,
    const std::string* /*port_name*/,
    FIELD_VALUE& result)
{
    ZAN_ASSERT((translation_parameters.size() == 3));
    // One category serves both fields, which is why three parameters identify two fields: the
    // category, then the two names.
    const FIELD_VALUE& category = *translation_parameters[0];
    double toggle_rate =
        get_rule_field_value(configuration, category, *translation_parameters[1]).get_value_double() * 1000000;
    toggle_rate *= get_rule_field_value(configuration, category, *translation_parameters[2]).get_value_double();
    // Rounding comes last, after both multiplications. Rounding an intermediate product would let
    // its error grow with the second factor.
    set_double_or_rounded_long64(result, toggle_rate);
}

// Like toggle_rate_from_field_and_clock_freq, but the factor is a constant in the rule and not a
// field: parameters 0 and 1 identify the frequency field in megahertz, and parameter 2 is the rate
// per cycle itself. At 250 MHz and a rate of 0.5 the result is 125000000.
void TRANSLATION_FUNCTIONS::toggle_rate_from_frequency_and_per_cycle_rate(
    RULE_PARAMETER_LIST& translation_parameters,
    MDEV_DATA_PATH_LIST& /*mdev_data_paths*/,
    NAMED_RULE_PARAMETERS& /*named_translation_parameters*/,
    ZAN_CONFIGURATION* configuration,
    PE_MANAGER_INTERFACE* /*pe_manager*/,
    const std::string* /*config_type*/,
    const unsigned* /*config_id*/,
    const REQUIRED_CONFIGURATIONS* /*required_configurations*/,
    const PE_TYPE_ID* /*pe_type*/,
    const std::string* /*instance_path*/,
    int /*pe_index*/,
    const std::string* /*attribute_name*/,
    const std::string* /*supply_name*/,
    const unsigned* /*supply_voltage_mv*/,
    const std::string* /*port_name*/,
    FIELD_VALUE& result)
{
    ZAN_ASSERT_MSG(translation_parameters.size() == 3, "ERROR: Function expects exactly 3 parameters.");
    const double megahertz =
        get_rule_field_value(configuration, *translation_parameters[0], *translation_parameters[1]).get_value_double();
    // The product is stored as a double without a look at the result's type, so a LONG64 result,
    // which toggle_rate_from_field_and_clock_freq rounds for, is not provided for here.
    result.set_value_double(megahertz * 1000000 * translation_parameters[2]->get_value_double());
}

// Turns a data rate field in megabits per second into bits per second. The two parameters identify
// the field.
void TRANSLATION_FUNCTIONS::xcvr_datarate_from_mbps_to_bps(RULE_PARAMETER_LIST& translation_parameters,
                                                           MDEV_DATA_PATH_LIST& /*mdev_data_paths*/,
                                                           NAMED_RULE_PARAMETERS& /*named_translation_parameters*/,
                                                           ZAN_CONFIGURATION* configuration,
                                                           PE_MANAGER_INTERFACE* /*pe_manager*/,
                                                           const std::string* /*config_type*/,
                                                           const unsigned* /*config_id*/,
                                                           const REQUIRED_CONFIGURATIONS* /*required_configurations*/,
                                                           const PE_TYPE_ID* /*pe_type*/,
                                                           const std::string* /*instance_path*/,
                                                           int /*pe_index*/,
                                                           const std::string* /*attribute_name*/,
                                                           const std::string* /*supply_name*/,
                                                           const unsigned* /*supply_voltage_mv*/,
                                                           const std::string* /*port_name*/,
                                                           FIELD_VALUE& result)
{
    ZAN_ASSERT_MSG(translation_parameters.size() == 2, "ERROR: Function expects 2 parameters");
    const double megabits_per_second =
        get_rule_field_value(configuration, *translation_parameters[0], *translation_parameters[1]).get_value_double();
    // A rate of 10312.5 becomes 10312500000, which is more than 32 bits can hold. An integer
    // result must therefore be a LONG64, and it receives the rounded number; other results receive
    // the double.
    set_double_or_rounded_long64(result, HELPERS::multiply_by_million(megabits_per_second));
}

// Computes which share of a device resource the design uses: the number of matching elements
// divided by the number that the device data gives. Parameter 0 is the configuration type whose
// elements are counted, and the parameters from 1 on name the node types that count, each with the
// same weight.
void TRANSLATION_FUNCTIONS::resource_utilization(RULE_PARAMETER_LIST& translation_parameters,
                                                 MDEV_DATA_PATH_LIST& mdev_data_paths,
                                                 NAMED_RULE_PARAMETERS& /*named_translation_parameters*/,
                                                 ZAN_CONFIGURATION* configuration,
                                                 PE_MANAGER_INTERFACE* pe_manager,
                                                 const std::string* /*config_type*/,
                                                 const unsigned* /*config_id*/,
                                                 const REQUIRED_CONFIGURATIONS* /*required_configurations*/,
                                                 const PE_TYPE_ID* /*pe_type*/,
                                                 const std::string* /*instance_path*/,
                                                 int /*pe_index*/,
                                                 const std::string* /*attribute_name*/,
                                                 const std::string* /*supply_name*/,
                                                 const unsigned* /*supply_voltage_mv*/,
                                                 const std::string* /*port_name*/,
                                                 FIELD_VALUE& result)
{
    ZAN_ASSERT(pe_manager != nullptr);
    ZAN_ASSERT((mdev_data_paths.size() == 1));
    // At least one node type has to be named, so the filter built below is never passed on without
    // an entry.
    ZAN_ASSERT((translation_parameters.size() >= 2));

    const int resource_count = get_available_count(mdev_data_paths, configuration);
    PE_TYPE_FILTER pe_type_filter;
    // The loop starts at 1 because parameter 0 is the configuration type and not a node type.
    for (size_t i = 1; i < translation_parameters.size(); ++i)
        pe_type_filter.insert(HELPERS::utn_enum_by_name(translation_parameters[i]->get_value_string()));
    // One call with the whole filter is enough since the types are not weighted;
    // resource_utilization_with_multiple_config_types has to count type by type.
    const unsigned count = pe_manager->get_pe_count(translation_parameters[0]->get_value_string(), pe_type_filter);

    ZAN_ASSERT(resource_count >= 0);
    if (resource_count == 0)
    {
        // A device without the resource: only an empty design fits it.
        ZAN_ASSERT(count == 0);
        // Returning here keeps 0 / 0 from being computed, which would give the field a NaN instead
        // of a utilization of zero.
        result.set_value_double(0.0);
        return;
    }
    // The cast makes this a floating-point division: 30 elements on a device with 120 give 0.25,
    // where integers would give 0. The result is a fraction and not a number of percent, and it is
    // not capped, so 150 elements give 1.25.
    result.set_value_double(static_cast<double>(count) / resource_count);
}

// Computes a utilization like resource_utilization, but over several configuration types and with
// a weight for each node type. If the groups are "A" with X at 1 and Y at 0.5, and "B" with X at
// 2, then 10, 4 and 3 matching elements add up to 10 + 2 + 6 = 18, and a device with 36 resources
// gives 0.5.
void TRANSLATION_FUNCTIONS::resource_utilization_with_multiple_config_types(
    RULE_PARAMETER_LIST& translation_parameters,
    MDEV_DATA_PATH_LIST& mdev_data_paths,
    NAMED_RULE_PARAMETERS& /*named_translation_parameters*/,
    ZAN_CONFIGURATION* configuration,
    PE_MANAGER_INTERFACE* pe_manager,
    const std::string* /*config_type*/,
    const unsigned* /*config_id*/,
    const REQUIRED_CONFIGURATIONS* /*required_configurations*/,
    const PE_TYPE_ID* /*pe_type*/,
    const std::string* /*instance_path*/,
    int /*pe_index*/,
    const std::string* /*attribute_name*/,
    const std::string* /*supply_name*/,
    const unsigned* /*supply_voltage_mv*/,
    const std::string* /*port_name*/,
    FIELD_VALUE& result)
{
    // The shortest useful rule is one group with one pair: a configuration type, a node type and
    // its weight.
    constexpr size_t MIN_EXPECTED_PARAMS = 3;
    ZAN_ASSERT(pe_manager != nullptr);
    ZAN_ASSERT_MSG(mdev_data_paths.size() == 1,
                   "Exactly 1 DEV_DB_PATH must be given to call resource_utilization_with_multiple_config_types()");
    ZAN_ASSERT((translation_parameters.size() >= MIN_EXPECTED_PARAMS));

    const int resource_count = get_available_count(mdev_data_paths, configuration);
    // Zero is refused here along with negative counts, whatever the design holds.
    // resource_utilization differs: it accepts a device without the resource as long as no element
    // needs it.
    ZAN_ASSERT(resource_count > 0);

    // Groups separated by an empty text: a configuration type, then pairs of
    // a node-type name and its weight.
    const auto is_separator = [](const FIELD_VALUE* parameter) {
        // The type is tested first so that the text is read only from a STRING parameter; the
        // weights are numbers and pass through this test too.
        return parameter->get_type() == FIELD_DATA_TYPE::STRING && parameter->get_value_string().empty();
    };
    const RULE_PARAMETER_LIST::const_iterator params_end = translation_parameters.end();
    RULE_PARAMETER_LIST::const_iterator params_iter = translation_parameters.begin();
    double weighted_count = 0.0;
    while (params_iter != params_end)
    {
        // Each pass starts at a configuration type. The check catches a list that begins with a
        // separator and two separators in a row, either of which would put an empty text in this
        // place.
        ZAN_ASSERT((*params_iter)->get_value_string().size() > 0);
        const std::string& group_type = (*params_iter)->get_value_string();
        ++params_iter;
        // The iterator moves by a full pair in each pass, so this test always looks at the place
        // of a node type. A group that has a configuration type but no pairs is accepted and adds
        // nothing.
        while (params_iter != params_end && !is_separator(*params_iter))
        {
            const std::string& node_type_name = (*params_iter)->get_value_string();
            ++params_iter;
            // A node type must be followed by its weight within the same group. Without this
            // check, the end of the list would be dereferenced, or a separator would be read as a
            // number and the groups after it would be misread.
            ZAN_ASSERT_MSG(params_iter != params_end && !is_separator(*params_iter),
                           "ERROR: resource_utilization_with_multiple_config_types has no weight for the node type \"" +
                               node_type_name + "\".");
            const double weight = (*params_iter)->get_value_double();
            ++params_iter;
            const PE_TYPE_FILTER pe_type_filter{HELPERS::utn_enum_by_name(node_type_name)};
            // Each node type is counted by itself because its weight applies to its own elements
            // only. The sum is a double, so fractional weights are kept until the final division.
            weighted_count += pe_manager->get_pe_count(group_type, pe_type_filter) * weight;
        }
        if (params_iter != params_end)
        {
            // Steps over the separator that ended the group. Another group has to follow, so a
            // separator at the very end of the list is an error and not an empty last group.
            ++params_iter;
            ZAN_ASSERT(params_iter != params_end);
        }
    }
    result.set_value_double(weighted_count / resource_count);
}

// Reports the power of the one configuration being translated, identified by its type and id. The
// number comes ready from the element manager; neither the rule's parameters nor the
// configuration's fields are read.
void TRANSLATION_FUNCTIONS::total_cfg_power(RULE_PARAMETER_LIST& /*translation_parameters*/,
                                            MDEV_DATA_PATH_LIST& /*mdev_data_paths*/,
                                            NAMED_RULE_PARAMETERS& /*named_translation_parameters*/,
                                            ZAN_CONFIGURATION* /*configuration*/,
                                            PE_MANAGER_INTERFACE* pe_manager,
                                            const std::string* config_type,
                                            const unsigned* config_id,
                                            const REQUIRED_CONFIGURATIONS* /*required_configurations*/,
                                            const PE_TYPE_ID* /*pe_type*/,
                                            const std::string* /*instance_path*/,
                                            int /*pe_index*/,
                                            const std::string* /*attribute_name*/,
                                            const std::string* /*supply_name*/,
                                            const unsigned* /*supply_voltage_mv*/,
                                            const std::string* /*port_name*/,
                                            FIELD_VALUE& result)
{
    // The manager, type and id come as pointers and are passed through require_rule_configuration
    // before use, so the code below works with one record and needs no null checks of its own.
    const RULE_CONFIGURATION cfg = require_rule_configuration(pe_manager, config_type, config_id);
    result.set_value_double(cfg.pe_manager.get_config_power(cfg.type, cfg.id));
}

// Reports the power of a whole configuration type, which the rule names in its one parameter.
// total_cfg_power differs in that it takes type and id from the caller and covers a single
// configuration.
void TRANSLATION_FUNCTIONS::total_power(RULE_PARAMETER_LIST& translation_parameters,
                                        MDEV_DATA_PATH_LIST& /*mdev_data_paths*/,
                                        NAMED_RULE_PARAMETERS& /*named_translation_parameters*/,
                                        ZAN_CONFIGURATION* /*configuration*/,
                                        PE_MANAGER_INTERFACE* pe_manager,
                                        const std::string* config_type,
                                        const unsigned* config_id,
                                        const REQUIRED_CONFIGURATIONS* /*required_configurations*/,
                                        const PE_TYPE_ID* /*pe_type*/,
                                        const std::string* /*instance_path*/,
                                        int /*pe_index*/,
                                        const std::string* /*attribute_name*/,
                                        const std::string* /*supply_name*/,
                                        const unsigned* /*supply_voltage_mv*/,
                                        const std::string* /*port_name*/,
                                        FIELD_VALUE& result)
{
    // Only the manager of this record is used below. The type and id are still passed in, so the
    // function is meant to be called, like total_cfg_power, while a configuration is being
    // translated.
    const RULE_CONFIGURATION cfg = require_rule_configuration(pe_manager, config_type, config_id);
    ZAN_ASSERT(translation_parameters.size() == 1);
    // The power of every configuration of the named type, whatever the
    // configuration being translated.
    result.set_value_double(cfg.pe_manager.get_config_type_power(translation_parameters[0]->get_value_string()));
}
