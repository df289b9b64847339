#pragma once

#include "pwx_pe/pe_shared_string.h"

#include <cstddef>
#include <functional>
#include <string>

// The id of a heat source of the thermal model: a global heat source (a die,
// "u0" being the core die), a local heat source within it (empty for the
// whole global heat source) and a coverage point x, y of the die's grid (-1,
// -1 when no point is meant). Ids are equal when all four parts are.
struct PE_HS_ID
{
    PE_GLOBAL_HEAT_SOURCE global_hs;
    PE_LOCAL_HEAT_SOURCE local_hs;
    int x = -1;
    int y = -1;

    // Both names empty, no point.
    PE_HS_ID() = default;
    PE_HS_ID(PE_GLOBAL_HEAT_SOURCE global, PE_LOCAL_HEAT_SOURCE local, int point_x = -1, int point_y = -1)
        : global_hs(global), local_hs(local), x(point_x), y(point_y)
    {
    }

    // "global", "global:local", and "(x,y)" appended when a point is set.
    std::string to_string() const;

    bool operator==(const PE_HS_ID& other) const
    {
        return global_hs == other.global_hs && local_hs == other.local_hs && x == other.x && y == other.y;
    }
    bool operator!=(const PE_HS_ID& other) const { return !(*this == other); }
};

namespace std
{
template <>
struct hash<PE_HS_ID>
{
    size_t operator()(const PE_HS_ID& id) const;
};
} // namespace std
