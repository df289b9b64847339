#include "physical_ram_width.h"

#include "zan_exception.h"

#include <algorithm>
#include <cmath>
#include <iterator>

unsigned physical_ram_width(unsigned logical_width)
{
    ZAN_ASSERT(logical_width > 0 && logical_width <= 40);
    // The widest logical width of each class, which is also its physical width.
    static const unsigned s_classes[] = {1, 2, 5, 10, 20, 40};
    return *std::lower_bound(std::begin(s_classes), std::end(s_classes), logical_width);
}

unsigned m20k_physical_depth(unsigned physical_width, unsigned logical_depth)
{
    return std::min(s_m20k_block_bits / physical_width, logical_depth);
}

uint64_t m20k_blocks_per_memory(unsigned logical_width, unsigned logical_depth)
{
    ZAN_ASSERT_MSG(logical_width > 0 && logical_width <= 40, "Width has illegal value.");
    const unsigned physical_width = physical_ram_width(logical_width);
    const unsigned physical_depth = m20k_physical_depth(physical_width, logical_depth);
    ZAN_ASSERT(physical_depth != 0);
    // The physical width is never below the logical one, so the first factor
    // is 1; the product of both fits 64 bits.
    return static_cast<uint64_t>(std::ceil(static_cast<double>(logical_width) / physical_width) *
                                 std::ceil(static_cast<double>(logical_depth) / physical_depth));
}
