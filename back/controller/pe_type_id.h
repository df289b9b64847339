#pragma once

#include "hrx_utn/utn_micro_tnodes.h"

#include <cstddef>
#include <functional>
#include <string>

// The key of a power-element type: the engine's node-type values of its
// top-level type and type, and of the die it belongs to (invalid when the
// type is not tied to a die).
struct PE_TYPE_ID
{
    UTN_MICRO_TNODES_ENUM top_level_type;
    UTN_MICRO_TNODES_ENUM type;
    UTN_MICRO_TNODES_ENUM die_type;

    // The unset key: all three values invalid.
    PE_TYPE_ID();
    PE_TYPE_ID(UTN_MICRO_TNODES_ENUM top_level_type_value, UTN_MICRO_TNODES_ENUM type_value);
    // From engine names; an unknown name throws "UTN enum does not exist for "
    // followed by the name.
    PE_TYPE_ID(const std::string& top_level_type_name, const std::string& type_name);
    // The top-level name is converted first, then the type, then the die.
    PE_TYPE_ID(const std::string& die_name, const std::string& top_level_type_name, const std::string& type_name);

    bool operator==(const PE_TYPE_ID& other) const
    {
        return top_level_type == other.top_level_type && type == other.type && die_type == other.die_type;
    }
    bool operator!=(const PE_TYPE_ID& other) const { return !(*this == other); }

    // The engine names of the top-level type and the type joined by ":", as
    // messages show a type.
    std::string to_string() const;
    // The die, the top-level type and the type joined by ":".
    std::string to_string_with_die() const;
};

namespace std
{
template <>
struct hash<PE_TYPE_ID>
{
    // hash_combine over the die type, the top-level type and the type.
    size_t operator()(const PE_TYPE_ID& pe_type) const;
};
} // namespace std
