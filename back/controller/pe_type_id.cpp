/*
 * Builds, prints and hashes the key of a power-element type. Keys made without a die get the
 * invalid die type, and since comparison and hash both include the die, the same type with and
 * without one makes two different keys.
 */
#include "pe_type_id.h"

#include "hash_combine.h"
#include "helpers.h"

#include "pwx_pe/pe_base.h"

PE_TYPE_ID::PE_TYPE_ID() : PE_TYPE_ID(UTN_MICRO_TNODES_INVALID, UTN_MICRO_TNODES_INVALID)
{
}

PE_TYPE_ID::PE_TYPE_ID(UTN_MICRO_TNODES_ENUM top_level_type_value, UTN_MICRO_TNODES_ENUM type_value)
    : top_level_type(top_level_type_value), type(type_value), die_type(UTN_MICRO_TNODES_INVALID)
{
}

PE_TYPE_ID::PE_TYPE_ID(const std::string& top_level_type_name, const std::string& type_name)
    // Members are initialised in declaration order, so the top-level name is
    // converted (and reported when unknown) before the type name.
    : top_level_type(HELPERS::utn_enum_by_name(top_level_type_name)),
      type(HELPERS::utn_enum_by_name(type_name)),
      die_type(UTN_MICRO_TNODES_INVALID)
{
}

PE_TYPE_ID::PE_TYPE_ID(const std::string& die_name,
                       const std::string& top_level_type_name,
                       const std::string& type_name)
    : PE_TYPE_ID(top_level_type_name, type_name)
{
    die_type = HELPERS::utn_enum_by_name(die_name);
}

// Leaves the die out, so keys that differ only in their die print alike.
std::string PE_TYPE_ID::to_string() const
{
    return PE_BASE::utn_get_micro_tnode_enum_string(top_level_type) + ":" +
           PE_BASE::utn_get_micro_tnode_enum_string(type);
}

std::string PE_TYPE_ID::to_string_with_die() const
{
    return PE_BASE::utn_get_micro_tnode_enum_string(die_type) + ":" + to_string();
}

size_t std::hash<PE_TYPE_ID>::operator()(const PE_TYPE_ID& pe_type) const
{
    // Covers the same three fields as operator==. A field hashed here but not compared there would
    // let equal keys hash differently and break lookups in unordered containers.
    uint64_t seed = 0;
    hash_combine_signed(seed, pe_type.die_type);
    hash_combine_signed(seed, pe_type.top_level_type);
    hash_combine_signed(seed, pe_type.type);
    return static_cast<size_t>(seed);
}
