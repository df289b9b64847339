#pragma once

#include <cstdint>
#include <string>

// The placement box of a device region: its edges and its orientation code.
// A default box is the missing box, empty because its left edge lies right of
// its right edge.
struct WTR_BOX
{
    int32_t left = 1;
    int32_t bottom = 1;
    int32_t right = 0;
    int32_t top = 0;
    char orientation = 'N';

    // The orientation code of a text: 'N', 'E', 'S' or 'W' from the first
    // letter; a flipped orientation "F" + N, S, E or W gives 'Y', 'X', '-' or '+'.
    static char parse_orientation(const std::string& o);
};
