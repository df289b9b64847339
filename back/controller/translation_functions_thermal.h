#pragma once

#include "pe_manager_interface.h"
#include "rule_parameters.h"

#include <cstddef>
#include <string>

class FIELD_VALUE;

// What the thermal translation functions share: the level of a row of the
// thermal report, the parameter a rule names and the query of its result.

// Rows 0, 1 and 2 of the thermal report give the levels MIN, nominal and MAX
// (0, 1, 2); an architecture with more rows is refused.
int thermal_level_from_row(unsigned row);

// The parameter of exactly this text ("psi_ca", "tcase", "tambient",
// "total_power", "psi_jc_max", "maxtemp", "psi_jc", "temperature", "power",
// "tsd"); any other text gives INVALID.
PE_MANAGER_INTERFACE::THERMAL_PARAMETER parse_thermal_parameter(const std::string& text);

// Writes the manager's result of the named parameter at the level. A
// parameter of the whole device ignores the parameters left; one per heat
// source needs exactly two left, the names of the global and the local heat
// source. The manager must be given. A level without a valid solution
// leaves the result without a value (shown empty).
void query_thermal_parameter(int level,
                             const std::string& parameter_name,
                             PE_MANAGER_INTERFACE* pe_manager,
                             size_t parameters_left,
                             RULE_PARAMETER_LIST::const_iterator next_parameter,
                             FIELD_VALUE& result);
