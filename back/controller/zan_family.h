#pragma once

#include <cstdint>
#include <string>

// A device family. 4 is not used; INVALID marks "no family".
enum class ZAN_FAMILY : int32_t
{
    ONDREL10GX = 0,
    WAVENHOLT = 1,
    KAZRIN = 2,
    JAXMOOR = 3,
    INVALID = 5
};

// The family's internal name in lower case ("kazrin", "wavenholt", ...), after
// which its data files are named; empty for a value that names no family.
std::string get_zan_family_debug_name(ZAN_FAMILY family);
