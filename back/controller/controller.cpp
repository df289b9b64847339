#include "controller.h"

std::string CONTROLLER::get_debug_family_name(ZAN_FAMILY family)
{
    switch (family)
    {
    case ZAN_FAMILY::ONDREL10GX:
        return "ondrel10gx";
    case ZAN_FAMILY::WAVENHOLT:
        return "wavenholt";
    case ZAN_FAMILY::KAZRIN:
        return "kazrin";
    case ZAN_FAMILY::JAXMOOR:
        return "jaxmoor";
    default:
        return std::string();
    }
}
