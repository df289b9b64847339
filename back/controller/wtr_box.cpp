#include "wtr_box.h"

#include "zan_exception.h"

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
