#pragma once

#include <cstdint>

// What a field is for. 0 means "not yet set"; the names travel to the front
// end ("input", "output", "input_output", "error", "warning").
enum FIELD_PURPOSE : int32_t
{
    FIELD_PURPOSE_INPUT = 1,
    FIELD_PURPOSE_OUTPUT = 2,
    FIELD_PURPOSE_INPUT_OUTPUT = 3,
    FIELD_PURPOSE_ERROR = 4,
    FIELD_PURPOSE_WARNING = 5
};
