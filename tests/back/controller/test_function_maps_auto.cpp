/*
 * Holds the function registries against a text list of names and checks that a lookup accepts a
 * whole registered name of its own kind and refuses near misses. The first test reads the list
 * into one section per registry plus a section of name pairs, then compares sorted copies of both
 * sides, so a name too many fails as surely as one too few. The pairs account for there being more
 * names than functions: a pair has to sit in one registry and give one function there. The other
 * tests go through the get_ lookups that callers use.
 */
#include "function_maps_auto.h"

#include "field_data_type.h"
#include "field_value.h"

#include "zan_failure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

namespace
{
// The list of registered names kept as test data: the names of each registry
// and the pairs of names under which one function is registered.
struct REGISTERED_NAMES
{
    // Keyed by the section heading without its brackets. The test reads the sections with at(), so
    // a heading misspelt in the list throws instead of comparing against nothing.
    std::map<std::string, std::vector<std::string>> registries;
    std::vector<std::pair<std::string, std::string>> two_names;
};

REGISTERED_NAMES read_registered_names()
{
    std::ifstream in(std::string(WTR_TEST_SOURCE_DIR) + "/back/controller/data/registered_function_names.txt");
    // A function that returns a value cannot use the fatal ASSERT_ form. If the file does not
    // open, the list stays empty and the caller's count of sections stops the test.
    EXPECT_TRUE(in.good());
    REGISTERED_NAMES names;
    std::string section;
    std::string line;
    while (std::getline(in, line))
    {
        if (line.empty() || line[0] == '#')
            continue;
        // "[import_functions]" has 18 characters, so substr(1, 16) leaves "import_functions".
        // Under "two_names" a line is split at its first space into the two names; under another
        // heading the whole line is one name.
        if (line[0] == '[')
            section = line.substr(1, line.size() - 2);
        else if (section == "two_names")
            names.two_names.emplace_back(line.substr(0, line.find(' ')), line.substr(line.find(' ') + 1));
        else
            names.registries[section].push_back(line);
    }
    return names;
}

template <typename MAP>
std::vector<std::string> sorted_names(const MAP& functions)
{
    std::vector<std::string> names;
    for (const auto& entry : functions)
        names.push_back(entry.first);
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> sorted(std::vector<std::string> names)
{
    std::sort(names.begin(), names.end());
    return names;
}

template <typename MAP>
size_t count_distinct_functions(const MAP& functions)
{
    // Two names of one function insert the same value, which the set keeps once: three names for
    // two functions count as 2.
    std::unordered_set<typename MAP::mapped_type> distinct;
    for (const auto& entry : functions)
        distinct.insert(entry.second);
    return distinct.size();
}

// Whether the registry holds the pair; when it does, both names must give one
// function.
template <typename MAP>
bool holds_as_one_function(const MAP& functions, const std::pair<std::string, std::string>& names)
{
    const auto first = functions.find(names.first);
    if (first == functions.end())
        return false;
    // Finding the first name settles that the pair belongs to this registry, so a missing second
    // name is a failure of its own. The result is still true, which keeps the caller's count
    // right.
    const auto second = functions.find(names.second);
    if (second == functions.end())
        ADD_FAILURE() << names.second << " is missing";
    else
        EXPECT_EQ(first->second, second->second) << names.first << " " << names.second;
    return true;
}
} // namespace

TEST(FunctionMaps, RegistriesHoldExactlyTheListedNames)
{
    const REGISTERED_NAMES listed = read_registered_names();
    ASSERT_EQ(listed.registries.size(), 4u);
    EXPECT_EQ(sorted_names(translation_functions), sorted(listed.registries.at("translation_functions")));
    EXPECT_EQ(sorted_names(import_functions), sorted(listed.registries.at("import_functions")));
    EXPECT_EQ(sorted_names(resource_count_functions), sorted(listed.registries.at("resource_count_functions")));
    EXPECT_EQ(sorted_names(global_validation_functions), sorted(listed.registries.at("global_validation_functions")));

    // Fixed sizes catch a name dropped from the registry and the list together, which the
    // comparison above would let pass.
    EXPECT_EQ(translation_functions.size(), 234u);
    EXPECT_EQ(import_functions.size(), 242u);
    EXPECT_EQ(resource_count_functions.size(), 69u);
    // The validation registry holds checks of our own beside the family
    // checks: check_xcvr_channels_within_die, for transceiver rows that run
    // past the last channel of their die, and check_hbm_stacks_present (under
    // both stacked-memory families' names), for memory rows on a stack that
    // the part lacks.
    EXPECT_EQ(global_validation_functions.size(), 44u);

    // 589 names reach 562 functions: 27 functions have two names each.
    ASSERT_EQ(listed.two_names.size(), 27u);
    for (const auto& names : listed.two_names)
    {
        // The four bools add up as numbers: 0 means that no registry has the first name, 2 that it
        // is registered under two kinds.
        const int holding = holds_as_one_function(translation_functions, names) +
                            holds_as_one_function(import_functions, names) +
                            holds_as_one_function(resource_count_functions, names) +
                            holds_as_one_function(global_validation_functions, names);
        EXPECT_EQ(holding, 1) << names.first;
    }
    // Two names that share a function without being listed as a pair would bring this sum below
    // 562.
    EXPECT_EQ(count_distinct_functions(translation_functions) + count_distinct_functions(import_functions) +
                  count_distinct_functions(resource_count_functions) +
                  count_distinct_functions(global_validation_functions),
              562u);
}

TEST(FunctionMaps, LookupsFindTheWholeNameOfTheirOwnKind)
{
    EXPECT_EQ(get_translation_function("TRANSLATION_FUNCTIONS::set_value"),
              translation_functions.at("TRANSLATION_FUNCTIONS::set_value"));
    EXPECT_EQ(get_import_function("IMPORT_FUNCTIONS::set_value"), import_functions.at("IMPORT_FUNCTIONS::set_value"));
    EXPECT_EQ(get_resource_count_function("RESOURCE_COUNT_FUNCTIONS::map_field_values"),
              resource_count_functions.at("RESOURCE_COUNT_FUNCTIONS::map_field_values"));
    EXPECT_EQ(get_global_validation_function("GLOBAL_VALIDATION_FUNCTIONS_KZ::check_8F_settings"),
              global_validation_functions.at("GLOBAL_VALIDATION_FUNCTIONS_KZ::check_8F_settings"));
    // A generic function under a family namespace.
    EXPECT_NE(get_translation_function("TRANSLATION_FUNCTIONS_KZ::get_thermal_parameter_double"), nullptr);
    EXPECT_EQ(get_translation_function("TRANSLATION_FUNCTIONS_KZ::xcvr_datarate_div_datawidth"),
              get_translation_function("TRANSLATION_FUNCTIONS_WV::xcvr_datarate_div_datawidth"));
    EXPECT_EQ(get_import_function("ZANO_IMPORT_FUNCTIONS_JX::jx_clock_global_enable_import"),
              get_import_function("ZANO_IMPORT_FUNCTIONS_JX::jx_clock_local_enable_import"));
}

TEST(FunctionMaps, NamesNotRegisteredUnderThatKindAreRefused)
{
    // Near misses of one valid name: no namespace, wrong case, stray spaces, another kind's
    // namespace. The thermal getter is registered under the KZ namespace, yet refused under the
    // general one.
    for (const std::string name :
         {"set_value", "translation_functions::set_value", "TRANSLATION_FUNCTIONS::Set_value",
          " TRANSLATION_FUNCTIONS::set_value", "TRANSLATION_FUNCTIONS::set_value ", "TRANSLATION_FUNCTIONS:: set_value",
          "IMPORT_FUNCTIONS::set_value", "TRANSLATION_FUNCTIONS::get_thermal_parameter_double", ""})
    {
        SCOPED_TRACE(name);
        expect_failure([&] { get_translation_function(name); },
                       "Translation rule function " + name + " not found in function map.");
    }
    expect_failure([] { get_import_function("TRANSLATION_FUNCTIONS::set_value"); },
                   "Import function TRANSLATION_FUNCTIONS::set_value not found in function map.");
    expect_failure([] { get_resource_count_function("TRANSLATION_FUNCTIONS::map_field_values"); },
                   "Resource count function TRANSLATION_FUNCTIONS::map_field_values not found in function map.");
    expect_failure(
        [] { get_global_validation_function("RESOURCE_COUNT_FUNCTIONS::map_field_values"); },
        "Global validation rule function RESOURCE_COUNT_FUNCTIONS::map_field_values not found in function map.");
}
