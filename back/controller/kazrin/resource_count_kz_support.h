#pragma once

#include "resource_count_functions.h"

#include <cstdint>
#include <string>

// A count formed in 64 bits as the 32-bit result of the Kazrin resource-count
// rule of that name. A count below 0 or beyond the unsigned 32-bit range fails
// with a message naming the rule, instead of wrapping to a small number.
inline unsigned kz_checked_count(int64_t count, const char* rule_name)
{
    return checked_resource_count(count, std::string("RESOURCE_COUNT_FUNCTIONS_KZ::") + rule_name);
}
