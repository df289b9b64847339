#pragma once

#include <cstdint>

// The detailed power category of an element: what kind of resource its power
// belongs to. Reports and translation rules name categories by their debug
// names ("dsp", "ram", ...), which are looked up ignoring case.
enum PE_DETAILED_POWER_CATEGORY_ENUM : int32_t
{
    PE_DETAILED_POWER_CATEGORY_INVALID = -1,
    PE_DETAILED_POWER_CATEGORY_DSP = 0,
    PE_DETAILED_POWER_CATEGORY_RAM = 1,
    PE_DETAILED_POWER_CATEGORY_LOGIC = 2,
    PE_DETAILED_POWER_CATEGORY_LUTRAM = 3,
    PE_DETAILED_POWER_CATEGORY_PLL = 4,
    PE_DETAILED_POWER_CATEGORY_TRANSCEIVER = 5,
    PE_DETAILED_POWER_CATEGORY_IO_BUFFER = 6,
    PE_DETAILED_POWER_CATEGORY_IO = 7,
    PE_DETAILED_POWER_CATEGORY_HARD_IP = 8,
    PE_DETAILED_POWER_CATEGORY_ROUTING = 9,
    PE_DETAILED_POWER_CATEGORY_BANDGAP = 10,
    PE_DETAILED_POWER_CATEGORY_CLOCK = 11,
    PE_DETAILED_POWER_CATEGORY_LEAKAGE = 12,
    PE_DETAILED_POWER_CATEGORY_HBM = 13,
    PE_DETAILED_POWER_CATEGORY_OTHER_STACKED_MEMORY = 14,
    PE_DETAILED_POWER_CATEGORY_OTHER = 15,
    PE_DETAILED_POWER_CATEGORY_HPS = 16,
};

// The power category of a first-generation element: the part of the device
// its power is reported under.
enum PE_POWER_CATEGORY_ENUM : int32_t
{
    PE_POWER_CATEGORY_INVALID = -1,
    PE_POWER_CATEGORY_TRANSCEIVER = 0,
    PE_POWER_CATEGORY_IO = 1,
    PE_POWER_CATEGORY_CORE = 2,
    PE_POWER_CATEGORY_PROCESSOR = 3,
    PE_POWER_CATEGORY_LEAKAGE = 4,
};

// The power-report category of a second-generation element. The power-device
// data arranges them in a tree (core and periphery above the others).
enum PE_HIER_CATEGORY_ENUM : int32_t
{
    PE_HIER_CATEGORY_INVALID = -1,
    PE_HIER_CATEGORY_CORE = 0,
    PE_HIER_CATEGORY_LOGIC = 1,
    PE_HIER_CATEGORY_MEMORY = 2,
    PE_HIER_CATEGORY_DSP = 3,
    PE_HIER_CATEGORY_CLOCK = 4,
    PE_HIER_CATEGORY_IO = 5,
    PE_HIER_CATEGORY_PLL = 6,
    PE_HIER_CATEGORY_TRANSCEIVER = 7,
    PE_HIER_CATEGORY_PROCESSOR = 8,
    PE_HIER_CATEGORY_PERIPHERY = 9,
    PE_HIER_CATEGORY_OTHER = 10,
    PE_HIER_CATEGORY_HBM = 11,
};

// Whether the text is the debug name of a detailed power category (any case;
// a null text is none).
bool pe_exists_pe_detailed_power_category_enum_by_string(const char* text);
// The category of a debug name; PE_DETAILED_POWER_CATEGORY_INVALID for any
// other text.
PE_DETAILED_POWER_CATEGORY_ENUM pe_get_pe_detailed_power_category_enum_by_string(const char* text);
// The hierarchy category of a debug name; PE_HIER_CATEGORY_INVALID for any
// other text.
PE_HIER_CATEGORY_ENUM pe_get_pe_hier_category_enum_by_string(const char* text);

// The debug name ("ram") and the user string ("RAM") of a category. The
// invalid value, and any value outside the table, gives "invalid" and
// "Invalid".
const char* pe_get_debug_string(PE_DETAILED_POWER_CATEGORY_ENUM category);
const char* pe_get_user_string(PE_DETAILED_POWER_CATEGORY_ENUM category);
const char* pe_get_debug_string(PE_HIER_CATEGORY_ENUM category);
const char* pe_get_user_string(PE_HIER_CATEGORY_ENUM category);
