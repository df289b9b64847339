// Translation functions that derive a value from the fields of one
// configuration and the rule's own parameters: copies and conversions of a
// field, choices by comparing fields with constants, mappings through tables
// of pairs, scaling, toggle rates from clock frequencies, row names, and
// choices of another translation function by a field's value.

#include "translation_functions.h"

#include "field_data_type.h"
#include "field_value.h"
#include "helpers.h"
#include "rule_function_support.h"
#include "zan_exception.h"

#include <cstdint>
#include <string>

// Reads the field named by parameters 0 (category) and 1 (field name) and stores its text form in
// result. The conversion goes through value_to_string, so result becomes a string value whatever
// kind the field holds. A rule that needs the field's own kind should use one of the functions
// that end in copy_from instead.
void TRANSLATION_FUNCTIONS::get_field_value_as_string(RULE_PARAMETER_LIST& translation_parameters,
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
    // The exact count is checked before either subscript is used. A third parameter is refused
    // too, rather than silently ignored.
    ZAN_ASSERT_MSG(translation_parameters.size() == 2, "ERROR: Function expects 2 parameters.");
    const FIELD_VALUE& field =
        get_rule_field_value(configuration, *translation_parameters[0], *translation_parameters[1]);
    // The field itself is only read through a const reference; the string goes into result alone,
    // so the configuration stays as it was.
    result.set_value_string(field.value_to_string());
}

void TRANSLATION_FUNCTIONS::extract_double_from_percent(RULE_PARAMETER_LIST& translation_parameters,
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
    ZAN_ASSERT_MSG(translation_parameters.size() == 2, "ERROR: Function expects exactly 2 parameters.");
    // A percent holds its fraction: 12.5% reads as 0.125.
    const FIELD_VALUE& field =
        get_rule_field_value(configuration, *translation_parameters[0], *translation_parameters[1]);
    // There is no division by 100, because the stored number is already the fraction. Dividing
    // here would turn 0.125 into 0.00125.
    result.set_value_double(field.get_value_double());
}

// Reads a share from the field named by parameters 0 and 1 and replaces the end points, and
// whatever lies beyond them, with values just inside. For example 0.0 gives 0.000000001, 1.0 gives
// 0.999999999, and 0.25 comes out as 0.25.
void TRANSLATION_FUNCTIONS::get_exclusive_bound_percentage(RULE_PARAMETER_LIST& translation_parameters,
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
    ZAN_ASSERT(translation_parameters.size() == 2);
    // Kept strictly inside (0, 1), where the engine's models of a share are
    // defined.
    constexpr double lowest = 0.000000001;
    // Mirrors lowest: both bounds sit one billionth away from their end of the interval. If one is
    // changed, the other should follow, and both must stay strictly between 0 and 1.
    constexpr double highest = 0.999999999;
    const double share =
        get_rule_field_value(configuration, *translation_parameters[0], *translation_parameters[1]).get_numeric_value();
    // The comparisons are against 0 and 1 and include equality, not against lowest and highest. A
    // share of exactly 0 is therefore moved, while a tiny positive one such as 0.000000000001 is
    // already inside the open interval and is kept, although it is smaller than lowest.
    if (share <= 0.0)
        result.set_value_double(lowest);
    else if (share >= 1.0)
        result.set_value_double(highest);
    else
        result.set_value_double(share);
}

// Copies one field when another field equals a constant, and otherwise takes a constant.
// Parameters 0 and 1 name the compared field, 2 is the value it must equal, 3 and 4 name the field
// to copy, and 5 is the fallback. get_value_from_field_if_not_match makes the opposite choice and
// takes its inputs by name.
void TRANSLATION_FUNCTIONS::get_value_from_field_if_another_field(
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
    // Subscripts up to 5 are used below, in one branch or the other. Checking the full count first
    // means a short rule fails at once, not only when the compared value happens to select the
    // fallback.
    ZAN_ASSERT_MSG(translation_parameters.size() == 6, "ERROR: Function expects 6 parameters.");
    const FIELD_VALUE& compared =
        get_rule_field_value(configuration, *translation_parameters[0], *translation_parameters[1]);
    // The data field is looked up only inside the matching branch. On a mismatch parameters 3 and
    // 4 are not used at all, so only the compared field has to be readable in that case.
    if (compared == *translation_parameters[2])
        result.copy_from(get_rule_field_value(configuration, *translation_parameters[3], *translation_parameters[4]));
    else
        result.copy_from(*translation_parameters[5]);
}

// Copies the data field unless the compared field equals compare_value, in which case
// default_value is used. With compare_value 0, a compared field of 0 gives the default and a
// compared field of 5 gives the data field. The positional parameters are ignored; the six inputs
// come from the named ones.
void TRANSLATION_FUNCTIONS::get_value_from_field_if_not_match(
    RULE_PARAMETER_LIST& /*translation_parameters*/,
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
    using HELPERS::find_or_throw;
    // The six names are fetched before anything is compared. A rule that lacks default_value or
    // data_field is therefore rejected even when the branch taken would not have needed it, so a
    // mistake in a rule does not depend on the configuration to show up.
    const FIELD_VALUE* compare_category = find_or_throw(named_translation_parameters, "compare_category");
    const FIELD_VALUE* compare_field = find_or_throw(named_translation_parameters, "compare_field");
    const FIELD_VALUE* data_category = find_or_throw(named_translation_parameters, "data_category");
    const FIELD_VALUE* data_field = find_or_throw(named_translation_parameters, "data_field");
    const FIELD_VALUE* compare_value = find_or_throw(named_translation_parameters, "compare_value");
    const FIELD_VALUE* default_value = find_or_throw(named_translation_parameters, "default_value");

    const FIELD_VALUE& compared = get_rule_field_value(configuration, *compare_category, *compare_field);
    // Equality selects the default here, the reverse of get_value_from_field_if_another_field.
    // Swapping the branches would invert every rule that uses this function.
    if (compared == *compare_value)
        result.copy_from(*default_value);
    else
        result.copy_from(get_rule_field_value(configuration, *data_category, *data_field));
}

// Chooses between two constants by a logical AND over several fields of one category. Parameter 0
// is the result when every listed field equals its paired value, and parameter 1 is the result as
// soon as one differs.
void TRANSLATION_FUNCTIONS::determine_attribute_by_fields(RULE_PARAMETER_LIST& translation_parameters,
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
    // Five is the smallest useful rule: the two results, the category and one condition pair.
    // Without the minimum, a list of three would pass the odd-size check, skip the loop and yield
    // parameter 0 with no condition tested.
    ZAN_ASSERT_MSG(translation_parameters.size() >= 5, "ERROR: Function expects at least 5 parameters.");
    // Three leading parameters plus whole pairs make an odd count. This keeps the i + 1 subscript
    // in the loop inside the list: with 7 parameters the pairs are (3, 4) and (5, 6), and the loop
    // ends at i = 7.
    ZAN_ASSERT(((translation_parameters.size() % 2) == 1));
    // p[2] is the category of every condition field; the pairs (field name,
    // value) follow.
    const FIELD_VALUE& category = *translation_parameters[2];
    for (size_t i = 3; i < translation_parameters.size(); i += 2)
    {
        const FIELD_VALUE& field = get_rule_field_value(configuration, category, *translation_parameters[i]);
        // The first mismatch settles the answer, so later fields are not looked up. The order of
        // the pairs does not change the chosen value, but it does decide which fields are read.
        if (field != *translation_parameters[i + 1])
        {
            result.copy_from(*translation_parameters[1]);
            return;
        }
    }
    // Reached only after each pair has compared equal, so this line must stay after the loop.
    result.copy_from(*translation_parameters[0]);
}

// Translates a field through a table written into the rule. Parameters 0 and 1 name the field, and
// the rest are pairs of key and output. With the pairs (1, A) and (2, B), a field equal to 2 fails
// the test at i = 2, matches at i = 4 and yields parameter 5, which is B.
void TRANSLATION_FUNCTIONS::map_field_values(RULE_PARAMETER_LIST& translation_parameters,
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
    // Four parameters are the field's two names and one pair, so the table is not empty once this
    // check has passed.
    ZAN_ASSERT_MSG(translation_parameters.size() >= 4, "ERROR: Function expects 4 or more parameters.");
    // Two leading parameters plus whole pairs give an even count. A key without its output would
    // otherwise make the i + 1 subscript run past the end.
    ZAN_ASSERT(((translation_parameters.size() % 2) == 0));
    const FIELD_VALUE& field =
        get_rule_field_value(configuration, *translation_parameters[0], *translation_parameters[1]);
    for (size_t i = 2; i < translation_parameters.size(); i += 2)
    {
        // The table is searched in order and the first equal key wins. A repeated key further on
        // has no effect, so a new pair for an existing key must replace the old one or stand
        // before it.
        if (field == *translation_parameters[i])
        {
            result.copy_from(*translation_parameters[i + 1]);
            return;
        }
    }
    // A value outside the table is an error, not a case for a default; result has not been written
    // at this point. The message carries the field's value so that the missing pair can be added
    // to the rule. Rules that want a fallback can use pick_function_based_on_field_value_if_else
    // with its default.
    throw ZAN_EXCEPTION("ERROR: Field value " + field.value_to_string() +
                            " not found in the mapping rule inside of map_field_values.",
                        __FILE__, __LINE__);
}

// Deals a list of string settings out to elements by their index. Parameter 0 is the number of
// settings and the settings follow it. No configuration field is read: the outcome depends on the
// rule and pe_index alone.
void TRANSLATION_FUNCTIONS::divide_settings_across_all_pes(RULE_PARAMETER_LIST& translation_parameters,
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
    // Together with the equality check below, this minimum means setting_count is at least 2. A
    // count of 0 would expect one parameter and so cannot pass both checks, which is what keeps
    // the remainder below from dividing by zero.
    ZAN_ASSERT_MSG(translation_parameters.size() >= 3, "ERROR: Function expects a minimum of 3 parameters.");
    const unsigned setting_count = translation_parameters[0]->get_value_unsigned_int();
    // Counted in 64 bits, so that the largest count cannot wrap to 0.
    const uint64_t expected = uint64_t{setting_count} + 1;
    // The stated count must agree with the settings actually listed. Otherwise the subscript below
    // could run past the end, or some settings would never be handed out. A count of 3 needs 4
    // parameters.
    ZAN_ASSERT_MSG(translation_parameters.size() == expected,
                   "ERROR: Function expects " + std::to_string(expected) + " parameters.");
    // The elements of one group take the settings in turn.
    const uint32_t setting = static_cast<uint32_t>(pe_index) % setting_count;
    // The 1 skips the count held in parameter 0. For index 4 and 3 settings the remainder is 1, so
    // parameter 2, the second setting, is taken.
    result.set_value_string(translation_parameters[1 + setting]->get_value_string());
}

// Yields a constant when a field equals a given value and otherwise hands the work to another
// translation function. Parameters 0 and 1 name the field, 2 is the value, 3 is the constant and 4
// is the function's name; whatever follows belongs to that function. The other arguments are
// passed on unchanged, since the called function may need some that this one does not.
void TRANSLATION_FUNCTIONS::filter_attribute_by_field_value(RULE_PARAMETER_LIST& translation_parameters,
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
    // Five covers the fixed part only. The called function may take no positional parameters, and
    // checking how many it got is left to that function.
    ZAN_ASSERT_MSG(translation_parameters.size() >= 5, "ERROR: Function expects at least 5 parameters.");
    const FIELD_VALUE& field =
        get_rule_field_value(configuration, *translation_parameters[0], *translation_parameters[1]);
    // On a match the function named by parameter 4 is neither looked up nor called.
    if (field == *translation_parameters[2])
    {
        result.copy_from(*translation_parameters[3]);
        return;
    }
    const TRANSLATION_FUNCTION function = get_translation_function(translation_parameters[4]->get_value_string());
    // The called function numbers its own parameters from 0, so the five used here must be cut
    // off. With exactly five parameters, begin() + 5 equals end() and the new list is empty, which
    // is valid.
    RULE_PARAMETER_LIST function_parameters(translation_parameters.begin() + 5, translation_parameters.end());
    function(function_parameters, mdev_data_paths, named_translation_parameters, configuration, pe_manager,
             config_type, config_id, required_configurations, pe_type, instance_path, pe_index, attribute_name,
             supply_name, supply_voltage_mv, port_name, result);
}

// Selects a translation function by the value of a field named in the named parameters, then runs
// it with its own share of the positional list. When no group matches, the named parameter default
// supplies the result. Several cases can thus be written in one rule, where
// filter_attribute_by_field_value offers just one constant and one function.
void TRANSLATION_FUNCTIONS::pick_function_based_on_field_value_if_else(
    RULE_PARAMETER_LIST& translation_parameters,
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
    const FIELD_VALUE& field = get_named_rule_field_value(configuration, named_translation_parameters);

    // Groups: a match value, a function name and that function's parameters,
    // each group ended by the delimiter or by the end of the list. Only the
    // chosen group's function is looked up.
    const RULE_FUNCTION_GROUP group = find_function_group(translation_parameters, field);
    // A null function name is how find_function_group reports that no group matched the field.
    // Then first_parameter and end_parameter must not be used, and control goes on to the default.
    if (group.function_name != nullptr)
    {
        const TRANSLATION_FUNCTION function = get_translation_function(group.function_name->get_value_string());
        // Only the range belonging to the chosen group is passed, so the called function sees
        // neither the match values nor the parameters of the other groups. The named parameters
        // are shared with it as a whole: if it is multiply_by_scalar, for instance, it looks for
        // t_function in this same map.
        RULE_PARAMETER_LIST function_parameters(group.first_parameter, group.end_parameter);
        function(function_parameters, mdev_data_paths, named_translation_parameters, configuration, pe_manager,
                 config_type, config_id, required_configurations, pe_type, instance_path, pe_index, attribute_name,
                 supply_name, supply_voltage_mv, port_name, result);
        return;
    }

    // The default is optional and is looked for only after the groups have failed. A rule without
    // one works as long as some group matches the field.
    const auto default_value = named_translation_parameters.find("default");
    // This check must come before the iterator is dereferenced, because find returns end() for an
    // absent name. The message names both the field and its value, which shows the group the rule
    // lacks.
    ZAN_ASSERT_MSG(default_value != named_translation_parameters.end(),
                   "Could not find the function to call, given the value " + field.value_to_string() + " of field " +
                       HELPERS::find_or_throw(named_translation_parameters, "field_name")->get_value_string());
    result.copy_from(*default_value->second);
}

// Works in two steps: it puts a base value into result, then scales it in place by parameter 0.
// The base comes from the function named by t_function if that name is given, and otherwise from
// the field described by the named parameters.
void TRANSLATION_FUNCTIONS::multiply_by_scalar(RULE_PARAMETER_LIST& translation_parameters,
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
    ZAN_ASSERT_MSG(translation_parameters.size() >= 1, "ERROR: Function expects at least 1 parameters.");
    // The scalar is read as a double even when the base value is an integer, so factors such as
    // 0.5 can be used on integer fields.
    const double scalar = translation_parameters[0]->get_value_double();

    const auto function_name = named_translation_parameters.find("t_function");
    if (function_name != named_translation_parameters.end())
    {
        const TRANSLATION_FUNCTION function = get_translation_function(function_name->second->get_value_string());
        // Parameter 0 is the scalar and belongs to this function, so the called one gets the list
        // from parameter 1 on. With the scalar alone that list is empty.
        RULE_PARAMETER_LIST function_parameters(translation_parameters.begin() + 1, translation_parameters.end());
        // The call writes its answer straight into result, which serves as the working value here.
        // The scaling below must therefore stay after it.
        function(function_parameters, mdev_data_paths, named_translation_parameters, configuration, pe_manager,
                 config_type, config_id, required_configurations, pe_type, instance_path, pe_index, attribute_name,
                 supply_name, supply_voltage_mv, port_name, result);
    }
    else
    {
        result.copy_from(get_named_rule_field_value(configuration, named_translation_parameters));
    }

    // The type that result has after the first step decides how it is scaled. An integer stays an
    // integer: 10 times 0.33 is 3.3 and is stored as 3. Other types are read and written as
    // double, so 10.0 times 0.33 stays about 3.3.
    if (result.get_type() == FIELD_DATA_TYPE::LONG64)
        result.set_value_long64(HELPERS::round_to_int64(static_cast<double>(result.get_value_long64()) * scalar));
    else
        result.set_value_double(result.get_value_double() * scalar);
}

// Gives a row without a name its number, counted from 1, as a name. Unlike the other functions
// here it reads result before writing it, so the caller must pass in the field's present value and
// not a blank one.
void TRANSLATION_FUNCTIONS::output_row_number_as_module_name(
    RULE_PARAMETER_LIST& /*translation_parameters*/,
    MDEV_DATA_PATH_LIST& /*mdev_data_paths*/,
    NAMED_RULE_PARAMETERS& /*named_translation_parameters*/,
    ZAN_CONFIGURATION* /*configuration*/,
    PE_MANAGER_INTERFACE* /*pe_manager*/,
    const std::string* /*config_type*/,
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
    // The row number comes from config_id alone, and the pointer is dereferenced below, so a call
    // without one is refused even if the row already has a name.
    ZAN_ASSERT(config_id != nullptr);
    // The result is the name the field holds now; a name the user entered
    // stays.
    if (!result.value_to_string().empty())
        return;
    // The id counts from 0 and the name from 1, so id 0 becomes "1". The sum is done in 64 bits
    // because the largest 32-bit id, 4294967295, would wrap to 0 in unsigned arithmetic; here it
    // gives "4294967296".
    result.set_value_from_string(std::to_string(uint64_t{*config_id} + 1), true);
}

// Stores the numeric value of the field named by parameters 0 and 1 as a 64-bit integer. No factor
// is applied, neither the two transitions per cycle nor the step from MHz to Hz, so the field must
// already hold the figure wanted. The two functions after this one do apply both factors.
void TRANSLATION_FUNCTIONS::get_toggle_rate_as_frequency(RULE_PARAMETER_LIST& translation_parameters,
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
    ZAN_ASSERT_MSG(translation_parameters.size() == 2, "ERROR: Function expects 2 parameters.");
    const double value =
        get_rule_field_value(configuration, *translation_parameters[0], *translation_parameters[1]).get_numeric_value();
    // The result is stored as LONG64 whatever numeric kind the field had, so a fraction is lost:
    // 1.2 is stored as 1.
    result.set_value_long64(HELPERS::round_to_int64(value));
}

// Turns a clock frequency in MHz into transitions per second and keeps the field's numeric kind:
// an integer frequency gives an integer rate and a double gives a double. An integer field of 500
// gives 1000000000.
void TRANSLATION_FUNCTIONS::get_toggle_rate_from_clock_frequency(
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
    ZAN_ASSERT_MSG(translation_parameters.size() == 2, "ERROR: Function expects 2 parameters.");
    // A clock of f MHz makes two transitions per cycle: 2 x f x 10^6 per
    // second.
    const FIELD_VALUE& frequency =
        get_rule_field_value(configuration, *translation_parameters[0], *translation_parameters[1]);
    // The two numeric kinds are kept apart so that integers are multiplied exactly, without a
    // detour through double. Each branch must read the field with the getter for its own type.
    switch (frequency.get_type())
    {
    case FIELD_DATA_TYPE::LONG64:
    {
        const int64_t megahertz = frequency.get_value_long64();
        int64_t toggle_rate = 0;
        // The assertion also does the work: __builtin_mul_overflow writes the product into
        // toggle_rate and returns true if it did not fit. The condition must therefore be
        // evaluated in every build, or toggle_rate would stay 0. The largest frequency that passes
        // is 4611686018427 MHz, as one more would exceed the range of int64_t.
        ZAN_ASSERT_MSG(!__builtin_mul_overflow(megahertz, int64_t{2000000}, &toggle_rate),
                       "ERROR: The toggle rate of a clock of " + std::to_string(megahertz) +
                           " MHz is out of range.");
        result.set_value_long64(toggle_rate);
        return;
    }
    case FIELD_DATA_TYPE::DOUBLE:
        // A double has range enough to need no overflow check like the one above, and fractions of
        // a MHz survive: 312.5 gives 625000000.
        result.set_value_double(frequency.get_value_double() * 2.0 * 1000000.0);
        return;
    default:
        // Other kinds are no clock frequency this function knows; the result
        // keeps its value.
        return;
    }
}

// Computes the same rate as get_toggle_rate_from_clock_frequency, but does the arithmetic in
// double for whatever numeric value the field yields, with no switch on the field's type. There is
// also no branch that returns with the result left alone.
void TRANSLATION_FUNCTIONS::get_toggle_rate_from_clock_frequency_in_double(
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
    ZAN_ASSERT_MSG(translation_parameters.size() == 2, "ERROR: Function expects 2 parameters");
    const double megahertz =
        get_rule_field_value(configuration, *translation_parameters[0], *translation_parameters[1]).get_numeric_value();
    // The factors are 2 transitions per cycle and 1000000 cycles per second for each MHz, so 0.5
    // becomes 1000000. Writing the product is left to set_double_or_rounded_long64, which is given
    // result itself; the field's type plays no part in the call.
    set_double_or_rounded_long64(result, megahertz * 2.0 * 1000000.0);
}
