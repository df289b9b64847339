#pragma once

#include <cstdint>

// The SERDES rate divided by the J factor, as a double; a J factor of 0 fails
// with "jfactor != 0".
double wv_io_divide_by_jfactor(uint32_t rate, uint32_t jfactor);
