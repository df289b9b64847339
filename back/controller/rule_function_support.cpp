/*
 * Turns the arguments of a rule function into values it can work with: configuration fields,
 * device-data nodes and groups of positional parameters. The field readers all end in the overload
 * that takes a FIELD_TYPE_ID, and the device-data readers in get_mdev_path, whose elements are
 * then looked up from the device-data root. Field readers hand out a reference, device-data
 * readers a clone that the caller owns. Nothing is kept between calls.
 */
#include "rule_function_support.h"

#include "field_type_id.h"
#include "field_value.h"
#include "helpers.h"
#include "mdev_data_branch_path_cfg_based.h"
#include "moravel_device_data.h"
#include "zan_configuration.h"
#include "zan_exception.h"

#include <algorithm>

const FIELD_VALUE& get_rule_field_value(const ZAN_CONFIGURATION* configuration, const FIELD_TYPE_ID& field)
{
    ZAN_ASSERT(configuration != nullptr);
    return *configuration->get_field_value(field);
}

const FIELD_VALUE& get_rule_field_value(const ZAN_CONFIGURATION* configuration,
                                        const FIELD_VALUE& category,
                                        const FIELD_VALUE& name)
{
    // The overload called below checks this too, but only after the FIELD_TYPE_ID has been built
    // from both parameters.
    ZAN_ASSERT(configuration != nullptr);
    return get_rule_field_value(configuration, FIELD_TYPE_ID(category.get_value_string(), name.get_value_string()));
}

const FIELD_VALUE& get_named_rule_field_value(const ZAN_CONFIGURATION* configuration,
                                              const NAMED_RULE_PARAMETERS& named_parameters)
{
    // Two separate statements fix the order, so with both names absent the failure is about
    // "field_category".
    const FIELD_VALUE* category = HELPERS::find_or_throw(named_parameters, std::string("field_category"));
    const FIELD_VALUE* name = HELPERS::find_or_throw(named_parameters, std::string("field_name"));
    return get_rule_field_value(configuration, *category, *name);
}

bool is_parameter_delimiter(const FIELD_VALUE& parameter)
{
    // The type test comes first, so the text is read from string parameters only.
    return parameter.get_type() == FIELD_DATA_TYPE::STRING && parameter.get_value_string() == "###DELIMITER###";
}

// With the parameters "A", "f", "1", delimiter, "B", "g" and a field equal to "B", the first group
// ends at the delimiter and is passed over; the second gives "g" with an empty parameter range.
// The result points into the list, so it is valid only while the list stays unchanged.
RULE_FUNCTION_GROUP find_function_group(const RULE_PARAMETER_LIST& parameters, const FIELD_VALUE& field)
{
    auto params_iter = parameters.cbegin();
    const auto params_end = parameters.cend();
    while (params_iter != params_end)
    {
        const FIELD_VALUE& match_value = **params_iter++;
        ZAN_ASSERT(params_iter != params_end);
        const FIELD_VALUE& function_name = **params_iter++;
        // The search starts behind the match value and the function name, so a delimiter text in
        // either of those places does not end the group.
        const auto group_end = std::find_if(
            params_iter, params_end, [](const FIELD_VALUE* parameter) { return is_parameter_delimiter(*parameter); });
        if (field == match_value)
            return {&function_name, params_iter, group_end};
        // Only a delimiter is stepped over; going beyond the end iterator would be undefined. A
        // delimiter as last parameter simply ends the loop.
        params_iter = group_end == params_end ? params_end : group_end + 1;
    }
    // The iterators of this result belong to no list, so callers must test function_name before
    // using them.
    return {};
}

std::vector<std::string> get_mdev_path(const MDEV_DATA_PATH_LIST& mdev_data_paths,
                                       const ZAN_CONFIGURATION* configuration,
                                       unsigned index)
{
    ZAN_ASSERT(index < mdev_data_paths.size());
    ZAN_ASSERT(configuration != nullptr);
    std::vector<std::string> path;
    mdev_data_paths[index]->get_path(*configuration, path);
    return path;
}

std::vector<std::string> get_single_mdev_path(const MDEV_DATA_PATH_LIST& mdev_data_paths,
                                              const ZAN_CONFIGURATION* configuration)
{
    // Checked here because index 0 alone would silently ignore further paths.
    ZAN_ASSERT((mdev_data_paths.size() == 1));
    return get_mdev_path(mdev_data_paths, configuration, 0);
}

std::unique_ptr<FIELD_VALUE> get_mdev_value_from_path(const MDEV_DATA_PATH_LIST& mdev_data_paths,
                                                      const ZAN_CONFIGURATION* configuration,
                                                      unsigned index)
{
    const std::vector<std::string> path = get_mdev_path(mdev_data_paths, configuration, index);
    const FIELD_VALUE* value =
        MORAVEL_DEVICE_DATA::get_value(MORAVEL_DEVICE_DATA::get_root().get(), path, MORAVEL_DEVICE_DATA::FIND_THROW);
    ZAN_ASSERT(value != nullptr);
    // The clone lets the caller change the value without touching the device data.
    return value->clone();
}

std::unique_ptr<FIELD_VALUE> get_single_mdev_value(const MDEV_DATA_PATH_LIST& mdev_data_paths,
                                                   const ZAN_CONFIGURATION* configuration)
{
    ZAN_ASSERT((mdev_data_paths.size() == 1));
    return get_mdev_value_from_path(mdev_data_paths, configuration, 0);
}

void set_double_or_rounded_long64(FIELD_VALUE& result, double value)
{
    // The type that the result already has decides: 2.5 is stored as 3 in a LONG64 and as 2.5 in a
    // DOUBLE.
    if (result.get_type() == FIELD_DATA_TYPE::LONG64)
        result.set_value_long64(HELPERS::round_to_int64(value));
    else
        result.set_value_double(value);
}

RULE_CONFIGURATION require_rule_configuration(PE_MANAGER_INTERFACE* pe_manager,
                                              const std::string* config_type,
                                              const unsigned* config_id)
{
    ZAN_ASSERT(pe_manager != nullptr);
    ZAN_ASSERT(config_type != nullptr);
    ZAN_ASSERT(config_id != nullptr);
    // The manager and the type are held by reference and must outlive the result; the id is
    // copied.
    return RULE_CONFIGURATION{*pe_manager, *config_type, *config_id};
}
