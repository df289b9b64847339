#pragma once

#include "function_maps_auto.h"

class FIELD_VALUE;
class ZAN_CONFIGURATION;

// Small reads and writes that many translation functions share.

// The configuration's value of the field whose category and name are the
// texts of the two string parameters. The configuration must be given and
// must hold the field.
FIELD_VALUE& get_field_named_by_parameters(ZAN_CONFIGURATION* configuration,
                                           const FIELD_VALUE& category,
                                           const FIELD_VALUE& name);

// Stores a computed number: a LONG64 result receives it rounded to the
// nearest whole number (halves away from zero), any other result the double
// itself, which only DOUBLE and PERCENT results take.
void set_double_or_rounded_long64(FIELD_VALUE& result, double value);
