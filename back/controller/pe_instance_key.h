#pragma once

#include "pe_type_id.h"

#include <cstddef>
#include <functional>
#include <string>
#include <utility>

// One power element: its type and its instance name or path. Instance texts
// compare exactly, letter case included.
struct PE_INSTANCE_KEY
{
    PE_TYPE_ID pe;
    std::string instance;

    PE_INSTANCE_KEY() = default;
    PE_INSTANCE_KEY(const PE_TYPE_ID& pe_type, std::string instance_text)
        : pe(pe_type), instance(std::move(instance_text))
    {
    }

    bool operator==(const PE_INSTANCE_KEY& other) const { return pe == other.pe && instance == other.instance; }
    bool operator!=(const PE_INSTANCE_KEY& other) const { return !(*this == other); }
};

namespace std
{
template <>
struct hash<PE_INSTANCE_KEY>
{
    // hash_combine over the type's die, top-level type and type, then over
    // hash_string of the instance.
    size_t operator()(const PE_INSTANCE_KEY& key) const;
};
} // namespace std
