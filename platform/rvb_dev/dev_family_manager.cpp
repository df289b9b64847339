/*
 * Answers questions about device families from one constant table. Both methods go through
 * find_family, which scans the entries by family number and gives null for a number without an
 * entry, so the callers test for null before they read a row.
 */
#include "rvb_dev/dev_family_manager.h"

#include <algorithm>
#include <iterator>

namespace
{
struct FAMILY_ENTRY
{
    DEV_FAMILY_ENUM family;
    const char* user_name;
    bool wtr_export_v2;
};

// The estimator knows the first four by these display names; the newer
// families keep their export under the newer setting.
const FAMILY_ENTRY s_families[] = {
    {DEV_FAMILY_PELLIN10, "Pellin 10", false}, {DEV_FAMILY_ONDREL10GX, "Ondrel 10 GX", false},
    {DEV_FAMILY_TALVEX10, "Talvex 10", true},  {DEV_FAMILY_SERENTA, "Serenta", true},
    {DEV_FAMILY_CORRIN, "Corrin", true},       {DEV_FAMILY_CORRIN_PROTOTYPE, "Corrin Prototype", true},
};

const FAMILY_ENTRY* find_family(DEV_FAMILY_ENUM family)
{
    const auto found = std::find_if(std::begin(s_families), std::end(s_families),
                                    [family](const FAMILY_ENTRY& entry) { return entry.family == family; });
    return found == std::end(s_families) ? nullptr : &*found;
}
} // namespace

const char* DEV_FAMILY_MANAGER::get_user_string_name(DEV_FAMILY_ENUM family) const
{
    const FAMILY_ENTRY* entry = find_family(family);
    // The text is a string literal of the table, so it lives as long as the program and the caller
    // must not free it.
    return entry == nullptr ? nullptr : entry->user_name;
}

bool DEV_FAMILY_MANAGER::test_trait_of(DEV_FAMILY_ENUM family, DEV_FAMILY_TRAIT_ENUM trait) const
{
    const FAMILY_ENTRY* entry = find_family(family);
    return entry != nullptr && trait == DEV_FAMILY_TRAIT_WTR_EXPORT_V2 && entry->wtr_export_v2;
}
