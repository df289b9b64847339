/*
 * Turns the name of a rule function, given as text, into a pointer that can be called. Four maps,
 * one per kind of function, are built by one template while namespace-scope objects are
 * initialized, and four typed lookups search them through a second template. A lookup must
 * therefore not run from a static initializer that may come before these maps are built.
 */
#include "function_maps_auto.h"

#include "zan_exception.h"

#include <initializer_list>
#include <utility>

namespace
{
// Inserts the pairs in list order; a name met again keeps its first entry.
template <typename FUNCTION>
std::unordered_map<std::string, FUNCTION> build_function_map(
    std::initializer_list<std::pair<const char*, FUNCTION>> entries)
{
    std::unordered_map<std::string, FUNCTION> functions;
    for (const auto& entry : entries)
        functions.emplace(entry.first, entry.second);
    return functions;
}

// Shared by the four lookups; MAP::mapped_type gives each its own function pointer type. The kind
// serves the error text alone, and the search uses find, so an unknown name adds no entry.
template <typename MAP>
typename MAP::mapped_type find_function(const MAP& functions, const char* kind, const std::string& name)
{
    const auto iter = functions.find(name);
    ZAN_ASSERT_MSG(iter != functions.end(), std::string(kind) + " function " + name + " not found in function map.");
    return iter->second;
}
} // namespace

// The constant lists of registered names, one per kind.
TRANSLATION_FUNCTION_MAP translation_functions = build_function_map<TRANSLATION_FUNCTION>({});
IMPORT_FUNCTION_MAP import_functions = build_function_map<IMPORT_FUNCTION>({});
RESOURCE_COUNT_FUNCTION_MAP resource_count_functions = build_function_map<RESOURCE_COUNT_FUNCTION>({});
GLOBAL_VALIDATION_FUNCTION_MAP global_validation_functions = build_function_map<GLOBAL_VALIDATION_FUNCTION>({});

TRANSLATION_FUNCTION get_translation_function(const std::string& name)
{
    return find_function(translation_functions, "Translation rule", name);
}

IMPORT_FUNCTION get_import_function(const std::string& name)
{
    return find_function(import_functions, "Import", name);
}

RESOURCE_COUNT_FUNCTION get_resource_count_function(const std::string& name)
{
    return find_function(resource_count_functions, "Resource count", name);
}

GLOBAL_VALIDATION_FUNCTION get_global_validation_function(const std::string& name)
{
    return find_function(global_validation_functions, "Global validation rule", name);
}
