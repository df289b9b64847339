#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

// One row of a supply-expandable GUI group: a supply rail at one voltage.
struct SUPPLY_DESCRIPTION
{
    // The supply rail's name.
    std::string name;
    // The row's voltage as a number (mV), shown when no voltage text is given.
    int32_t value = 0;
    std::string display_name;
    // The voltage as shown; may be empty.
    std::string voltage_text;
};

// A supply as a key: the name and the voltage identify it; the display name
// and the voltage text travel with it without telling supplies apart.
struct supply_description_hash
{
    size_t operator()(const SUPPLY_DESCRIPTION& supply) const
    {
        return std::hash<std::string>()(supply.name) * 31 + std::hash<int32_t>()(supply.value);
    }
};

struct supply_description_equal
{
    bool operator()(const SUPPLY_DESCRIPTION& a, const SUPPLY_DESCRIPTION& b) const
    {
        return a.name == b.name && a.value == b.value;
    }
};
