/*
 * Translates node-type names to numbers and back through two hash maps filled from the table on
 * first use. Names are lower-cased both when stored and when looked up, so "500mv" finds 24500,
 * while the reverse map gives the table's spelling, "500MV".
 */
#include "hrx_utn/utn_micro_tnodes.h"

#include "hrx_utn/utn_micro_tnodes_table.h"
#include "ksb_mem/mem_strings.h"

#include <string>
#include <unordered_map>

namespace
{
std::string lower_case(const char* text)
{
    std::string result(text != nullptr ? text : "");
    stl_tolower(result);
    return result;
}

struct INDEX
{
    std::unordered_map<std::string, UTN_MICRO_TNODES_ENUM> by_name;
    std::unordered_map<UTN_MICRO_TNODES_ENUM, const char*> by_value;

    INDEX()
    {
        std::size_t size = 0;
        const UTN_MICRO_TNODES_ENTRY* table = utn_micro_tnodes_table(&size);
        for (std::size_t i = 0; i < size; ++i)
        {
            // In both maps emplace keeps the first entry when a key recurs.
            by_name.emplace(lower_case(table[i].name), table[i].value);
            by_value.emplace(table[i].value, table[i].name);
        }
    }
};

const INDEX& index()
{
    static const INDEX s_index;
    return s_index;
}
} // namespace

UTN_MICRO_TNODES_ENUM utn_get_utn_micro_tnodes_enum_by_string(const char* name)
{
    const auto& by_name = index().by_name;
    const auto found = by_name.find(lower_case(name));
    return found == by_name.end() ? UTN_MICRO_TNODES_INVALID : found->second;
}

bool utn_exists_utn_micro_tnodes_enum_by_string(const char* name)
{
    // Not the same as comparing the value with UTN_MICRO_TNODES_INVALID: the table lists "INVALID"
    // itself, so that name exists although its value is -1.
    return index().by_name.count(lower_case(name)) != 0;
}

const char* utn_get_debug_string(UTN_MICRO_TNODES_ENUM value)
{
    const auto& by_value = index().by_value;
    auto found = by_value.find(value);
    // The table holds this entry, so the second lookup finds it.
    if (found == by_value.end())
        found = by_value.find(UTN_MICRO_TNODES_INVALID);
    return found->second;
}
