#include "ksb_gen/gen_numbers.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

int gen_atoi(const char* text)
{
    if (text == nullptr)
        return 0;
    // strtol reads the same leading blanks, sign and digits and gives 0
    // without digits; its long is held to the int range.
    const long value = std::strtol(text, nullptr, 10);
    return static_cast<int>(std::clamp<long>(value, INT_MIN, INT_MAX));
}
