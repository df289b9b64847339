/*
 * Renders heat source ids as text and hashes them over the same four parts that equality compares.
 */
#include "pwx_pe/pe_hs_id.h"

#include <cstdint>

namespace
{
// One step of the usual hash-combining recipe, on 64 bits.
void combine(uint64_t& hash, uint64_t value)
{
    hash ^= value + 0x9e3779b97f4a7c15ULL + (hash << 6) + (hash >> 2);
}
} // namespace

std::string PE_HS_ID::to_string() const
{
    std::string text = global_hs.str();
    if (!local_hs.empty())
        text += ":" + local_hs.str();
    // One coordinate other than -1 is enough, so x = 3 with y = -1 gives "(3,-1)".
    if (x != -1 || y != -1)
        text += "(" + std::to_string(x) + "," + std::to_string(y) + ")";
    return text;
}

size_t std::hash<PE_HS_ID>::operator()(const PE_HS_ID& id) const
{
    // Name hashes come from pool addresses, so the result can differ between runs and must not be
    // stored.
    uint64_t value = id.global_hs.hash();
    combine(value, id.local_hs.hash());
    combine(value, static_cast<uint64_t>(static_cast<int64_t>(id.x)));
    combine(value, static_cast<uint64_t>(static_cast<int64_t>(id.y)));
    return static_cast<size_t>(value);
}
