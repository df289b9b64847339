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
    // The orientation that undoes `code`: 'E' and 'W' undo each other, every
    // other code undoes itself. Unknown codes are returned unchanged.
    static char inverse_orientation(char code);

    // Left <= right and bottom <= top.
    bool is_valid() const { return left <= right && bottom <= top; }
    // Whether both corners of the other box lie in this box, edges included.
    bool contains(const WTR_BOX& other) const
    {
        return other.left >= left && other.left <= right && other.right >= left && other.right <= right &&
               other.bottom >= bottom && other.bottom <= top && other.top >= bottom && other.top <= top;
    }
    // Turns or mirrors the edges about the origin as the orientation code
    // says ('N' keeps them; 'E' and 'W' turn by a quarter clockwise and
    // counter-clockwise, 'S' by a half; '+' and '-' transpose and
    // anti-transpose; 'X' and 'Y' mirror y and x). The orientation field is
    // not changed. Any other code fails.
    void apply_orientation(char code);
};
