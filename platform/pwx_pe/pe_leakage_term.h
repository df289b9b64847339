#pragma once

#include "hrx_utn/utn_micro_tnodes.h"

#include <cmath>

// The leakage of one element on one rail as a function of the junction
// temperature T in degrees Celsius: a·e^(b·T) + c watts. The elements hand
// their leakage out in this form, so that the thermal solver and the element
// compute the same number at any temperature.
struct PE_LEAKAGE_TERM
{
    UTN_MICRO_TNODES_ENUM rail = UTN_MICRO_TNODES_INVALID;
    double a = 0.0; // watts, the temperature-dependent part at T = 0 °C
    double b = 0.0; // per °C, never negative
    double c = 0.0; // watts, the part that does not depend on temperature

    double power_at(double temperature_c) const { return a * std::exp(b * temperature_c) + c; }
};
