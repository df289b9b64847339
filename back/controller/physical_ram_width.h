#pragma once

// The physical width a RAM block gives a logical data width of 1 to 40 bits:
// 1 and 2 stay as they are, 3 to 5 take 5, 6 to 10 take 10, 11 to 20 take 20
// and 21 to 40 take 40. Any other width fails with
// "logical_width > 0 && logical_width <= 40".
unsigned physical_ram_width(unsigned logical_width);
