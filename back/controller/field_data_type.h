#pragma once

#include <cstdint>

// The kind of a field's value. The numbers are those stored by field types
// and written to the front end; only 1 to 7 are valid kinds, other numbers
// are refused where a value is made.
enum class FIELD_DATA_TYPE : int32_t
{
    INT = 1,
    UNSIGNED_INT = 2,
    LONG64 = 3,
    STRING = 4,
    DOUBLE = 5,
    BOOL = 6,
    PERCENT = 7
};
