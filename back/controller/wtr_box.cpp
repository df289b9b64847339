/*
 * Translates orientation texts into one-character codes and carries those codes out on a box's
 * edges. The eight codes that parse_orientation can return are the ones apply_orientation has a
 * case for. Applying a code and then its inverse_orientation brings the former edges back.
 */
#include "wtr_box.h"

#include "zan_exception.h"

#include <string>

char WTR_BOX::parse_orientation(const std::string& o)
{
    ZAN_ASSERT(o.size() >= 1);
    switch (o[0])
    {
    case 'N':
    case 'E':
    case 'S':
    case 'W':
        return o[0];
    case 'F':
        ZAN_ASSERT(o.size() == 2);
        switch (o[1])
        {
        case 'N':
            return 'Y';
        case 'S':
            return 'X';
        case 'E':
            return '-';
        case 'W':
            return '+';
        default:
            break;
        }
        break;
    default:
        break;
    }
    throw ZAN_EXCEPTION("Invalid UDM orientation: " + o, __FILE__, __LINE__);
}

char WTR_BOX::inverse_orientation(char code)
{
    if (code == 'E')
        return 'W';
    if (code == 'W')
        return 'E';
    return code;
}

void WTR_BOX::apply_orientation(char code)
{
    // The old edges are kept because the cases overwrite them in turn: 'E' sets left first and
    // still needs the old left for top. The box 1, 2, 3, 5 (left, bottom, right, top) becomes 2,
    // -3, 5, -1.
    const int32_t l = left;
    const int32_t b = bottom;
    const int32_t r = right;
    const int32_t t = top;
    switch (code)
    {
    case 'N':
        return;
    case 'E': // (x, y) -> (y, -x)
        left = b;
        bottom = -r;
        right = t;
        top = -l;
        return;
    case 'S': // (x, y) -> (-x, -y)
        // Negating reverses the order, so the old right gives the new left and left <= right still
        // holds.
        left = -r;
        bottom = -t;
        right = -l;
        top = -b;
        return;
    case 'W': // (x, y) -> (-y, x)
        left = -t;
        bottom = l;
        right = -b;
        top = r;
        return;
    case '+': // (x, y) -> (y, x)
        left = b;
        bottom = l;
        right = t;
        top = r;
        return;
    case '-': // (x, y) -> (-y, -x)
        left = -t;
        bottom = -r;
        right = -b;
        top = -l;
        return;
    case 'X': // (x, y) -> (x, -y)
        bottom = -t;
        top = -b;
        return;
    case 'Y': // (x, y) -> (-x, y)
        left = -r;
        right = -l;
        return;
    default:
        break;
    }
    throw ZAN_EXCEPTION("Can't apply invalid orientation " + std::to_string(static_cast<int>(code)), __FILE__,
                        __LINE__);
}
