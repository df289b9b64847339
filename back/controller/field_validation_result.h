#pragma once

#include <cstdint>

// The verdict on a typed value of a field with validation rules.
enum FIELD_VALIDATION_RESULT : int32_t
{
    // An applicable rule rejects the value; the field stays editable.
    VALUE_INVALID = 0,
    // Every applicable rule accepts the value.
    VALUE_VALID = 1,
    // An applicable rule that allows no value, or exactly one, rejects it.
    VALUE_INVALID_FIELD_DISABLED = 2,
    // The value is accepted and an applicable rule fixes the field to it.
    VALUE_VALID_FIELD_DISABLED = 3
};
