/*
 * Translates power categories between their enum values, debug names and user strings, using one
 * constant table for each enum. Going from value to text indexes the table directly, while going
 * from text to value scans its debug names. Both directions meet failure without throwing: an
 * unmatched text becomes -1, and a value outside the table yields the "invalid" entry, so the
 * result of a failed lookup can still be printed.
 */
#include "pwx_pe/pe_categories.h"

#include "ksb_mem/mem_strings.h"

#include <cstddef>
#include <string>

namespace
{
// One row of a table. The texts are string literals, so the pointers handed to callers stay valid
// for the whole run and must not be freed.
struct CATEGORY_ENTRY
{
    int32_t value;
    const char* debug_name;
    const char* user_string;
};

const CATEGORY_ENTRY s_invalid = {-1, "invalid", "Invalid"};

// Each table is indexed by value: entry i has value i.
const CATEGORY_ENTRY s_detailed[] = {
    {PE_DETAILED_POWER_CATEGORY_DSP, "dsp", "DSP"},
    {PE_DETAILED_POWER_CATEGORY_RAM, "ram", "RAM"},
    {PE_DETAILED_POWER_CATEGORY_LOGIC, "logic", "Logic"},
    {PE_DETAILED_POWER_CATEGORY_LUTRAM, "lutram", "LUTRAM"},
    {PE_DETAILED_POWER_CATEGORY_PLL, "pll", "PLL"},
    {PE_DETAILED_POWER_CATEGORY_TRANSCEIVER, "transceiver", "Transceiver"},
    {PE_DETAILED_POWER_CATEGORY_IO_BUFFER, "io_buffer", "I/O Buffer"},
    {PE_DETAILED_POWER_CATEGORY_IO, "io", "I/O"},
    {PE_DETAILED_POWER_CATEGORY_HARD_IP, "hard_ip", "Hard IP"},
    {PE_DETAILED_POWER_CATEGORY_ROUTING, "routing", "Routing"},
    {PE_DETAILED_POWER_CATEGORY_BANDGAP, "bandgap", "Bandgap"},
    {PE_DETAILED_POWER_CATEGORY_CLOCK, "clock", "Clock"},
    {PE_DETAILED_POWER_CATEGORY_LEAKAGE, "leakage", "Leakage"},
    {PE_DETAILED_POWER_CATEGORY_HBM, "hbm", "HBM"},
    {PE_DETAILED_POWER_CATEGORY_OTHER_STACKED_MEMORY, "other_stacked_memory", "Other Stacked Memory"},
    {PE_DETAILED_POWER_CATEGORY_OTHER, "other", "Other"},
    {PE_DETAILED_POWER_CATEGORY_HPS, "hps", "HPS"},
};

// A new category needs its row at the index equal to its value. entry_of does not compare the
// row's value with the index, so a misplaced row would give another category's names.
const CATEGORY_ENTRY s_hier[] = {
    {PE_HIER_CATEGORY_CORE, "core", "Core"},
    {PE_HIER_CATEGORY_LOGIC, "logic", "Logic"},
    {PE_HIER_CATEGORY_MEMORY, "memory", "Memory"},
    {PE_HIER_CATEGORY_DSP, "dsp", "DSP"},
    {PE_HIER_CATEGORY_CLOCK, "clock", "Clock Network"},
    {PE_HIER_CATEGORY_IO, "io", "I/O"},
    {PE_HIER_CATEGORY_PLL, "pll", "PLL"},
    {PE_HIER_CATEGORY_TRANSCEIVER, "transceiver", "Transceiver"},
    {PE_HIER_CATEGORY_PROCESSOR, "processor", "Processor"},
    {PE_HIER_CATEGORY_PERIPHERY, "periphery", "Periphery"},
    {PE_HIER_CATEGORY_OTHER, "other", "Other"},
    {PE_HIER_CATEGORY_HBM, "hbm", "HBM"},
};

template <std::size_t N>
const CATEGORY_ENTRY& entry_of(const CATEGORY_ENTRY (&table)[N], int32_t value)
{
    // N is deduced from the table, so the bound follows when rows are added. The detailed table
    // has 17 rows: 16 gives the last one, 17 and -1 give s_invalid.
    if (value < 0 || static_cast<std::size_t>(value) >= N)
        return s_invalid;
    return table[value];
}

template <std::size_t N>
int32_t value_of(const CATEGORY_ENTRY (&table)[N], const char* text)
{
    // Constructing a std::string from a null pointer is undefined, so null must leave before that.
    if (text == nullptr)
        return -1;
    // Debug names are lower-case ASCII; the comparison ignores the case of
    // ASCII letters only, whatever the process locale.
    std::string name(text);
    stl_tolower(name);
    // User strings are not matched: "HARD_IP" becomes "hard_ip" and is found, but "Hard IP"
    // becomes "hard ip" and gives -1.
    for (const CATEGORY_ENTRY& entry : table)
    {
        if (name == entry.debug_name)
            return entry.value;
    }
    return -1;
}
} // namespace

bool pe_exists_pe_detailed_power_category_enum_by_string(const char* text)
{
    // Depends on the INVALID enumerator being equal to the -1 that value_of returns for no match.
    return value_of(s_detailed, text) != PE_DETAILED_POWER_CATEGORY_INVALID;
}

PE_DETAILED_POWER_CATEGORY_ENUM pe_get_pe_detailed_power_category_enum_by_string(const char* text)
{
    return static_cast<PE_DETAILED_POWER_CATEGORY_ENUM>(value_of(s_detailed, text));
}

PE_HIER_CATEGORY_ENUM pe_get_pe_hier_category_enum_by_string(const char* text)
{
    return static_cast<PE_HIER_CATEGORY_ENUM>(value_of(s_hier, text));
}

const char* pe_get_debug_string(PE_DETAILED_POWER_CATEGORY_ENUM category)
{
    return entry_of(s_detailed, category).debug_name;
}

const char* pe_get_user_string(PE_DETAILED_POWER_CATEGORY_ENUM category)
{
    return entry_of(s_detailed, category).user_string;
}

const char* pe_get_debug_string(PE_HIER_CATEGORY_ENUM category)
{
    return entry_of(s_hier, category).debug_name;
}

const char* pe_get_user_string(PE_HIER_CATEGORY_ENUM category)
{
    return entry_of(s_hier, category).user_string;
}
