#pragma once

#include "field_type_id.h"
#include "function_maps_auto.h"
#include "rule_parameters.h"

#include <cstddef>
#include <string>
#include <vector>

class ZAN_CONFIGURATION;

// The power-module page groups the supply rails of a design into regulator
// groups. Each row of the regulator configuration type is one group, numbered
// from 1 in configuration-id order (group = config_id + 1); a rail names its
// group by number in an integer field, 0 meaning none; a regulator's parent
// field names the group that feeds it, 0 for none and -1 while the regulator
// is inactive. These are the operations that the regulator translation
// functions share and that family rules call too.

// The configurations of the type among the required configurations of a
// translation. Missing required configurations fail with
// "required_configurations != nullptr"; a type they do not hold fails with
// a text naming the type.
const std::vector<ZAN_CONFIGURATION*>& get_required_rows(const REQUIRED_CONFIGURATIONS* required_configurations,
                                                         const std::string& config_type);

// The regulator row of the group (1..number of rows); a number outside that
// range fails with a text naming the group and the configuration type.
ZAN_CONFIGURATION& get_regulator_row(const std::vector<ZAN_CONFIGURATION*>& rows,
                                     int group,
                                     const std::string& config_type);

// Whether a regulator row takes part in the design. The first nine
// parameters are: p[0] category of the rails' fields, p[1] the rails'
// configuration type, p[2] a field of the row (category p[0]) that must hold
// p[4] before the rails are consulted, p[3] the rails' group field, p[5] an
// integer field of the row (category p[6]) that makes the row active from 1
// up, p[6] category of the row's own fields, p[7] the row's mode field, p[8]
// the mode that makes the row active. With part selection, p[9], p[10] and
// p[11] name a field of the row and the value that makes the row inactive
// first. Otherwise the row is active when a rail of the rails' type names its
// group. Fewer than 9 parameters fail with
// "translation_parameters.size() >= 9".
bool is_regulator_row_active(const RULE_PARAMETER_LIST& translation_parameters,
                             const ZAN_CONFIGURATION& configuration,
                             unsigned config_id,
                             const REQUIRED_CONFIGURATIONS* required_configurations,
                             bool with_part_selection);

// Gives every regulator row its group id at once, in row order: 0 while the
// rail configuration is the not-applicable or the custom choice or the row
// is an intermediate supply; otherwise the row's present id when it lies in
// 1..group_count, else the smallest id that no row holds, else 0. An id that
// a row gives up becomes free for the rows after it. Two rows that hold the
// same valid id both keep it.
void compute_regulator_group_ids(const std::string& category,
                                 const std::string& intermediate_supply_field,
                                 const std::string& intermediate_supply_yes,
                                 const std::string& pcg_id_field,
                                 const std::string& pcg_config_value,
                                 const std::string& pcg_na,
                                 const std::string& pcg_custom,
                                 const std::string& regulator_config_type,
                                 size_t group_count,
                                 const REQUIRED_CONFIGURATIONS* required_configurations,
                                 std::vector<int>& new_ids);

// The average of value_field over the rows whose integer key_field is the
// group, weighted by weight_field: -2.0 when no row belongs to the group; a
// zero sum of weights fails with "denominator != 0".
double weighted_average_over_group(const std::vector<ZAN_CONFIGURATION*>& rows,
                                   const FIELD_TYPE_ID& key_field,
                                   const FIELD_TYPE_ID& weight_field,
                                   const FIELD_TYPE_ID& value_field,
                                   int group);

// The tightest voltage tolerance in millivolts of the rails of the group:
// each rail's tolerance is read at base_path followed by its upper-cased
// name, a double being a fraction of the rail's voltage (voltage_field, mV)
// and any other value an integer number of millivolts. -1.0 when no rail
// belongs to the group.
double min_voltage_tolerance_over_group(const std::vector<ZAN_CONFIGURATION*>& rows,
                                        const FIELD_TYPE_ID& group_field,
                                        const FIELD_TYPE_ID& voltage_field,
                                        const FIELD_TYPE_ID& name_field,
                                        int group,
                                        std::vector<std::string> base_path);

// The groups 1..n whose flag is set (visited[group - 1]), ascending and
// separated by one blank; empty when none is.
std::string format_visited_groups(const bool* visited, int n);
