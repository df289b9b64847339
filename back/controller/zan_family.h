#pragma once

#include <cstdint>

// A device family. 4 is not used; INVALID marks "no family".
enum class ZAN_FAMILY : int32_t
{
    ONDREL10GX = 0,
    WAVENHOLT = 1,
    KAZRIN = 2,
    JAXMOOR = 3,
    INVALID = 5
};
