#pragma once

#include <cstdint>

// The physical width a RAM block gives a logical data width of 1 to 40 bits:
// 1 and 2 stay as they are, 3 to 5 take 5, 6 to 10 take 10, 11 to 20 take 20
// and 21 to 40 take 40. Any other width fails with
// "logical_width > 0 && logical_width <= 40".
unsigned physical_ram_width(unsigned logical_width);

// Bits of one M20K block; its depth at a physical width is this divided by
// the width.
constexpr unsigned s_m20k_block_bits = 20480;

// The words of one M20K block that a memory of that physical width and
// logical depth uses: the block's depth at that width, or the logical depth
// when it is smaller.
unsigned m20k_physical_depth(unsigned physical_width, unsigned logical_depth);

// The M20K blocks that one logical memory of that width and depth takes:
// both quotients of the logical by the physical width and depth rounded up
// in double precision, as the block placement does, and their product cut
// to a whole number. A width of 0 or above 40 fails with "Width has illegal
// value.", a depth of 0 with "physical_depth != 0".
uint64_t m20k_blocks_per_memory(unsigned logical_width, unsigned logical_depth);
