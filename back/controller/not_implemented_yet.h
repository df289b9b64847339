#pragma once

#include "function_maps_auto.h"

#include <cstdint>
#include <string>
#include <vector>

// Registered rule functions whose bodies are not written yet. Each one is
// defined by one line of the macro of its kind, outside its namespace:
//
//     NOT_IMPLEMENTED_YET_IMPORT(ZANO_IMPORT_FUNCTIONS, read_value)
//
// The function exists under its full name and can be registered and looked
// up, so an architecture file that names it loads; calling it fails with
// "<namespace>::<name> is not implemented yet". Writing the function means
// replacing its macro line by the real definition; `git grep
// NOT_IMPLEMENTED_YET_` lists the functions still to be written.

// Throws ZAN_EXCEPTION "<full_name> is not implemented yet" from the given
// source location.
[[noreturn]] void throw_not_implemented_yet(const char* full_name, const char* source_path, uint64_t line);

#define NOT_IMPLEMENTED_YET_IMPORT(NAMESPACE, NAME)                                                                    \
    void NAMESPACE::NAME(IMPORT_DATA*, IMPORT_DATA::IMPORT_FORMAT, const FIELD_TYPE_DESCRIPTION*,                      \
                         const FIELD_TYPE_ID*, NAMED_RULE_PARAMETERS&, const std::string*, RULE_PARAMETER_LIST&,       \
                         std::vector<std::string>*, std::vector<std::string>&)                                         \
    {                                                                                                                  \
        throw_not_implemented_yet(#NAMESPACE "::" #NAME, __FILE__, __LINE__);                                          \
    }

