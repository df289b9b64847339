#pragma once

#include "pwx_pe/pe_hs_id.h"

#include <unordered_map>

// A value per heat source of the thermal solution.
typedef std::unordered_map<PE_HS_ID, double> HEAT_SOURCE_VALUES;

// The thermal solution at one level (minimum, nominal or maximum): the
// whole-device results and the results per heat source. A new record holds
// zeros, empty maps and no valid solution; a solve overwrites it or marks it
// invalid, a calculation at an entered junction temperature clears it.
struct THERMAL_RESULT
{
    // Case-to-ambient thermal resistance (degrees Celsius per watt).
    double psi_ca = 0.0;
    // Case and ambient temperatures (degrees Celsius).
    double tcase = 0.0;
    double tambient = 0.0;
    // Total power (W).
    double total_power = 0.0;
    // Junction-to-case resistance per heat source.
    HEAT_SOURCE_VALUES psi_jc_per_hs;
    // Temperature per heat source.
    HEAT_SOURCE_VALUES temperatures_per_hs;
    // Power per heat source at those temperatures.
    HEAT_SOURCE_VALUES powers_per_hs;
    // Temperature-sensing-diode offset per heat source (local name "TSD_1").
    HEAT_SOURCE_VALUES tsd_offset_per_hs;
    bool thermal_solution_valid = false;
};
