#pragma once

#include "zan_family.h"

#include <string>

// The back end's entry point. For now it offers the family names that the
// data files are named after.
class CONTROLLER
{
public:
    // The family's internal name in lower case ("kazrin", "wavenholt", ...);
    // empty for a value that names no family.
    static std::string get_debug_family_name(ZAN_FAMILY family);
};
