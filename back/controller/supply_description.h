#pragma once

#include <cstdint>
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
