#pragma once

#include "function_maps_auto.h"

#include <cstddef>
#include <string>
#include <vector>

class FIELD_VALUE;

// What every Kazrin translation rule shares: the texts of its count checks,
// the reading of named parameters, the storing of a computed number and the
// call of another rule with the rest of its parameters. The checks themselves
// stay in the rule's own source (ZAN_ASSERT_MSG with count_message), so that a
// failure names the rule's source file and line.
namespace TRANSLATION_FUNCTIONS_KZ
{
// The wordings of the count checks; n is the required count.
enum class COUNT_FORM
{
    A, // "ERROR: Function expects n parameters."
    B, // "ERROR: Function expects n parameters"
    C, // "ERROR: Function expects n unnamed parameters."
    D, // "ERROR: Function expects at least n parameters"
    E, // "ERROR: Function expects n or more parameters."
    F, // "ERROR: Function expects exactly n parameters."
    G, // "ERROR: Function expects exactly n un-named parameters"
    H, // "Function expects n device data path parameters."
    I, // "Function expects n translation parameters."
    J, // "ERROR: Function expects exactly n DEV_DB_PATH"
    K, // "ERROR: Function expects n."
    L, // "ERROR: Function expects at least n parameters."
};

// The message of a failed count check of that form, n written in decimal.
std::string count_message(COUNT_FORM form, std::size_t n);

// The named parameter of that key; a missing key fails with
// "iter != container.end()".
const FIELD_VALUE& named_parameter(const NAMED_RULE_PARAMETERS& named_parameters, const std::string& key);

// The items of a comma-separated list: every comma splits, and empty or
// untrimmed items are kept, so an empty text is one empty item.
std::vector<std::string> split_list(const std::string& text);

// Stores a computed number by the result's kind: a LONG64 result takes the
// nearest whole number (a half rounded up for non-negative numbers), any
// other result the double, which only DOUBLE and PERCENT results accept.
void store_number(FIELD_VALUE& result, double value);

// Calls the rule registered under the full name (an unregistered name fails
// in the registry) with the parameters from first_parameter on, in order, and
// the other fifteen arguments as given; the called rule writes the result.
void delegate_to_rule(const std::string& full_name,
                      const RULE_PARAMETER_LIST& translation_parameters,
                      std::size_t first_parameter,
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
                      FIELD_VALUE& result);
} // namespace TRANSLATION_FUNCTIONS_KZ
