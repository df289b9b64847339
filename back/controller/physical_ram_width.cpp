#include "physical_ram_width.h"

#include "zan_exception.h"

#include <algorithm>
#include <iterator>

unsigned physical_ram_width(unsigned logical_width)
{
    ZAN_ASSERT(logical_width > 0 && logical_width <= 40);
    // The widest logical width of each class, which is also its physical width.
    static const unsigned s_classes[] = {1, 2, 5, 10, 20, 40};
    return *std::lower_bound(std::begin(s_classes), std::end(s_classes), logical_width);
}
