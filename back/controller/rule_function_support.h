#pragma once

#include "rule_parameters.h"

#include <memory>
#include <string>
#include <vector>

class FIELD_VALUE;
class PE_MANAGER_INTERFACE;
class ZAN_CONFIGURATION;
struct FIELD_TYPE_ID;

// Small reads and writes shared by the rule functions of every kind.

// The value of the configuration's field. A missing configuration fails with
// "configuration != nullptr"; a field the configuration does not hold is
// refused by the configuration.
const FIELD_VALUE& get_rule_field_value(const ZAN_CONFIGURATION* configuration, const FIELD_TYPE_ID& field);
// The same for the field whose category and name are the texts of two string
// parameters. The configuration is checked before the parameters are read; a
// parameter of another kind is refused.
const FIELD_VALUE& get_rule_field_value(const ZAN_CONFIGURATION* configuration,
                                        const FIELD_VALUE& category,
                                        const FIELD_VALUE& name);
// The same for the field named by the required named parameters
// "field_category" and "field_name", looked up in that order.
const FIELD_VALUE& get_named_rule_field_value(const ZAN_CONFIGURATION* configuration,
                                              const NAMED_RULE_PARAMETERS& named_parameters);

// Whether the parameter separates groups of parameters: a string parameter
// whose text is exactly "###DELIMITER###". Parameters of other kinds never
// do, whatever their text.
bool is_parameter_delimiter(const FIELD_VALUE& parameter);

// One group of a rule that chooses the function to call by a field's value:
// the group's function name and that function's own parameters.
struct RULE_FUNCTION_GROUP
{
    // Null when no group matched.
    const FIELD_VALUE* function_name = nullptr;
    RULE_PARAMETER_LIST::const_iterator first_parameter;
    RULE_PARAMETER_LIST::const_iterator end_parameter;
};

// Walks the groups of the parameters in order, each a match value, a function
// name and that function's parameters up to a delimiter parameter or the end,
// and gives the first group whose match value the field equals. A group whose
// match value is the last parameter fails with "params_iter != params_end".
// Function names are only read, never looked up.
RULE_FUNCTION_GROUP find_function_group(const RULE_PARAMETER_LIST& parameters, const FIELD_VALUE& field);

// The elements of the rule's device-data path of that index, resolved for the
// configuration; an index beyond the paths fails with
// "index < mdev_data_paths.size()", a missing configuration with
// "configuration != nullptr".
std::vector<std::string> get_mdev_path(const MDEV_DATA_PATH_LIST& mdev_data_paths,
                                       const ZAN_CONFIGURATION* configuration,
                                       unsigned index);
// The same for the rule's one device-data path; a rule with another number of
// paths fails with "(mdev_data_paths.size() == 1)".
std::vector<std::string> get_single_mdev_path(const MDEV_DATA_PATH_LIST& mdev_data_paths,
                                              const ZAN_CONFIGURATION* configuration);

// A copy of the device-data value at the path of that index, resolved for the
// configuration; a path that names no node fails with the device data's text.
std::unique_ptr<FIELD_VALUE> get_mdev_value_from_path(const MDEV_DATA_PATH_LIST& mdev_data_paths,
                                                      const ZAN_CONFIGURATION* configuration,
                                                      unsigned index);
// The same at the rule's one device-data path; a rule with another number of
// paths fails with "(mdev_data_paths.size() == 1)".
std::unique_ptr<FIELD_VALUE> get_single_mdev_value(const MDEV_DATA_PATH_LIST& mdev_data_paths,
                                                   const ZAN_CONFIGURATION* configuration);

// Stores a computed number: a LONG64 result receives it rounded to the
// nearest whole number (halves away from zero), any other result the double
// itself, which only DOUBLE and PERCENT results take.
void set_double_or_rounded_long64(FIELD_VALUE& result, double value);

// The configuration that a rule computes for, with the power-element manager
// that holds its power elements.
struct RULE_CONFIGURATION
{
    PE_MANAGER_INTERFACE& pe_manager;
    const std::string& type;
    unsigned id;
};
// The configuration of a rule's arguments; a missing one fails with
// "pe_manager != nullptr", "config_type != nullptr" or
// "config_id != nullptr", checked in that order.
RULE_CONFIGURATION require_rule_configuration(PE_MANAGER_INTERFACE* pe_manager,
                                              const std::string* config_type,
                                              const unsigned* config_id);
