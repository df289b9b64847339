#pragma once

#include "rule_parameters.h"

#include <string>

class ZAN_CONFIGURATION;

// Counts of the Wavenholt I/O power elements that one I/O row stands for,
// before the spread over element types (count_per_logical_element), shared
// by the resource-count and translation rules.

// I/O lanes of the row: from the memory protocol for EMIF rows, one per three
// channels for SERDES rows (none without the named bool "serdes_support",
// which is true when absent), none for "gpio" and "emif_io" rows; any other
// application fails with "Unknown IO subsystem application".
unsigned wv_io_lane_count(const NAMED_RULE_PARAMETERS& named_translation_parameters, const ZAN_CONFIGURATION* row);
// IO48 tiles of the row: one per twelve channels for SERDES rows (when
// "serdes_support"), one per four lanes for EMIF rows, none otherwise.
unsigned wv_io48_tile_count(const NAMED_RULE_PARAMETERS& named_translation_parameters, const ZAN_CONFIGURATION* row);
// RX-bias elements of a row of that many pins, direction and I/O standard,
// already spread over the element types: none for outputs and for standards
// without RX bias, else one per two pins of a differential standard or per
// four pins of a single-ended one.
unsigned wv_io_rxbias_count_for_row(unsigned pin_count,
                                    const std::string& pin_direction,
                                    const std::string& io_standard,
                                    const NAMED_RULE_PARAMETERS& named_translation_parameters);
