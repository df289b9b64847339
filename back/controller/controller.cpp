#include "controller.h"

std::string CONTROLLER::get_debug_family_name(ZAN_FAMILY family)
{
    return get_zan_family_debug_name(family);
}
