#pragma once

#include "zan_exception.h"

#include <cstdint>
#include <limits>
#include <string>

// A count formed in 64 bits as the 32-bit result of the Kazrin resource-count
// rule of that name. A count below 0 or beyond the unsigned 32-bit range fails
// with a message naming the rule, instead of wrapping to a small number.
inline unsigned kz_checked_count(int64_t count, const char* rule_name)
{
    constexpr int64_t s_largest = std::numeric_limits<unsigned>::max();
    if (count < 0 || count > s_largest)
        throw ZAN_EXCEPTION(std::string("RESOURCE_COUNT_FUNCTIONS_KZ::") + rule_name + ": the count " +
                                std::to_string(count) + " is outside the supported range (0 to " +
                                std::to_string(s_largest) + ").",
                            __FILE__, __LINE__);
    return static_cast<unsigned>(count);
}
