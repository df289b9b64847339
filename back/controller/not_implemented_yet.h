#pragma once

#include "function_maps_auto.h"

#include <cstdint>
#include <string>
#include <vector>

// Registered rule functions whose bodies are not written yet. Each one is
// defined by one line of the macro of its kind, outside its namespace:
//
//     NOT_IMPLEMENTED_YET_TRANSLATION(TRANSLATION_FUNCTIONS, set_value)
//
// The function exists under its full name and can be registered and looked
// up, so an architecture file that names it loads; calling it fails with
// "<namespace>::<name> is not implemented yet". Writing the function means
// replacing its macro line by the real definition; `git grep
// NOT_IMPLEMENTED_YET_` lists the functions still to be written.

// Throws ZAN_EXCEPTION "<full_name> is not implemented yet" from the given
// source location.
[[noreturn]] void throw_not_implemented_yet(const char* full_name, const char* source_path, uint64_t line);

#define NOT_IMPLEMENTED_YET_TRANSLATION(NAMESPACE, NAME)                                                               \
    void NAMESPACE::NAME(RULE_PARAMETER_LIST&, MDEV_DATA_PATH_LIST&, NAMED_RULE_PARAMETERS&, ZAN_CONFIGURATION*,       \
                         PE_MANAGER_INTERFACE*, const std::string*, const unsigned*,                                   \
                         const REQUIRED_CONFIGURATIONS*, const PE_TYPE_ID*, const std::string*, int,                   \
                         const std::string*, const std::string*, const unsigned*, const std::string*,                  \
                         FIELD_VALUE&)                                                                                 \
    {                                                                                                                  \
        throw_not_implemented_yet(#NAMESPACE "::" #NAME, __FILE__, __LINE__);                                          \
    }

#define NOT_IMPLEMENTED_YET_RESOURCE_COUNT(NAMESPACE, NAME)                                                            \
    unsigned NAMESPACE::NAME(RULE_PARAMETER_LIST&, MDEV_DATA_PATH_LIST&, NAMED_RULE_PARAMETERS&,                       \
                             ZAN_CONFIGURATION*, const PE_TYPE_DESCRIPTION*, const PE_TYPE_ID*,                        \
                             PE_MANAGER_INTERFACE*)                                                                    \
    {                                                                                                                  \
        throw_not_implemented_yet(#NAMESPACE "::" #NAME, __FILE__, __LINE__);                                          \
    }

#define NOT_IMPLEMENTED_YET_GLOBAL_VALIDATION(NAMESPACE, NAME)                                                         \
    std::vector<GLOBAL_VALIDATION_MESSAGE> NAMESPACE::NAME(RULE_PARAMETER_LIST&, MDEV_DATA_PATH_LIST&,                 \
                                                           NAMED_RULE_PARAMETERS&, MODEL*, PE_MANAGER_INTERFACE*)      \
    {                                                                                                                  \
        throw_not_implemented_yet(#NAMESPACE "::" #NAME, __FILE__, __LINE__);                                          \
    }
