#pragma once

#include "global_validation_message.h"
#include "import_data.h"
#include "rule_parameters.h"

#include <string>
#include <unordered_map>
#include <vector>

class FIELD_TYPE_DESCRIPTION;
class FIELD_VALUE;
class MODEL;
class PE_MANAGER_INTERFACE;
class PE_TYPE_DESCRIPTION;
class ZAN_CONFIGURATION;
struct FIELD_TYPE_ID;
struct PE_TYPE_ID;

// The configurations of other types that a translation needs: configuration
// type name to that type's configurations in id order.
typedef std::unordered_map<std::string, std::vector<ZAN_CONFIGURATION*>> REQUIRED_CONFIGURATIONS;

// The four kinds of rule function. Each is a plain function with one fixed
// signature; the rule that holds it passes its own parameters with every call.
// The headers of the rule functions declare each function through the
// signature type of its kind ("TRANSLATION_FUNCTION_SIGNATURE set_value;"), so
// that a function and its kind cannot drift apart.

// Computes one value into result, which the caller has made of the target's
// kind. The context pointers may be null where the call has no such context.
typedef void TRANSLATION_FUNCTION_SIGNATURE(RULE_PARAMETER_LIST& translation_parameters,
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
typedef TRANSLATION_FUNCTION_SIGNATURE* TRANSLATION_FUNCTION;

// Reads one field from a block of an import file: appends one value per line
// it keeps to values and its warnings to messages.
typedef void IMPORT_FUNCTION_SIGNATURE(IMPORT_DATA* import_data,
                                       IMPORT_DATA::IMPORT_FORMAT import_format,
                                       const FIELD_TYPE_DESCRIPTION* target,
                                       const FIELD_TYPE_ID* target_id,
                                       NAMED_RULE_PARAMETERS& named_translation_parameters,
                                       const std::string* block_type,
                                       RULE_PARAMETER_LIST& translation_parameters,
                                       std::vector<std::string>* messages,
                                       std::vector<std::string>& values);
typedef IMPORT_FUNCTION_SIGNATURE* IMPORT_FUNCTION;

// The number of power elements of one type that a configuration creates.
typedef unsigned RESOURCE_COUNT_FUNCTION_SIGNATURE(RULE_PARAMETER_LIST& translation_parameters,
                                                   MDEV_DATA_PATH_LIST& mdev_data_paths,
                                                   NAMED_RULE_PARAMETERS& named_translation_parameters,
                                                   ZAN_CONFIGURATION* configuration,
                                                   const PE_TYPE_DESCRIPTION* pe_type_description,
                                                   const PE_TYPE_ID* pe_type,
                                                   PE_MANAGER_INTERFACE* pe_manager);
typedef RESOURCE_COUNT_FUNCTION_SIGNATURE* RESOURCE_COUNT_FUNCTION;

// Checks a whole design and returns its findings.
typedef std::vector<GLOBAL_VALIDATION_MESSAGE> GLOBAL_VALIDATION_FUNCTION_SIGNATURE(
    RULE_PARAMETER_LIST& translation_parameters,
    MDEV_DATA_PATH_LIST& mdev_data_paths,
    NAMED_RULE_PARAMETERS& named_translation_parameters,
    MODEL* model,
    PE_MANAGER_INTERFACE* pe_manager);
typedef GLOBAL_VALIDATION_FUNCTION_SIGNATURE* GLOBAL_VALIDATION_FUNCTION;

typedef std::unordered_map<std::string, TRANSLATION_FUNCTION> TRANSLATION_FUNCTION_MAP;
typedef std::unordered_map<std::string, IMPORT_FUNCTION> IMPORT_FUNCTION_MAP;
typedef std::unordered_map<std::string, RESOURCE_COUNT_FUNCTION> RESOURCE_COUNT_FUNCTION_MAP;
typedef std::unordered_map<std::string, GLOBAL_VALIDATION_FUNCTION> GLOBAL_VALIDATION_FUNCTION_MAP;

// The registries: the full name ("NAMESPACE::function", exactly as the
// architecture file writes it) to the function. Built from their constant
// lists while the library loads and never changed afterwards; the lookups
// below are the only way the system reads them.
extern const TRANSLATION_FUNCTION_MAP translation_functions;
extern const IMPORT_FUNCTION_MAP import_functions;
extern const RESOURCE_COUNT_FUNCTION_MAP resource_count_functions;
extern const GLOBAL_VALIDATION_FUNCTION_MAP global_validation_functions;

// The function registered under exactly this name (byte for byte). A name
// that is not registered throws "<kind> function <name> not found in function
// map.".
TRANSLATION_FUNCTION get_translation_function(const std::string& name);
IMPORT_FUNCTION get_import_function(const std::string& name);
RESOURCE_COUNT_FUNCTION get_resource_count_function(const std::string& name);
GLOBAL_VALIDATION_FUNCTION get_global_validation_function(const std::string& name);
