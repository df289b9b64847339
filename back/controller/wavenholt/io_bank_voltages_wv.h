#pragma once

#include "rule_parameters.h"

#include <unordered_map>

class PE_MANAGER_INTERFACE;
class ZAN_CONFIGURATION;

// VCCN voltage (mV) to the number of banks of a bank group at that voltage.
typedef std::unordered_map<int, int> WV_BANKS_PER_VCCN;

// Splits the banks of the group named by "bank" between 1500 mV and 1200 mV:
// the true-differential pins of the group's rows need banks of their own at
// 1500 mV, two pins each, "pins_per_bank" pins to a bank; the other banks of
// the group (its bank count is the int at the rule's one device-data path)
// run at 1200 mV. Both entries are set; all banks go to 1500 mV when the
// true-differential pins need them all.
void wv_io_count_banks_per_vccn(MDEV_DATA_PATH_LIST& mdev_data_paths,
                                NAMED_RULE_PARAMETERS& named_translation_parameters,
                                ZAN_CONFIGURATION* configuration,
                                PE_MANAGER_INTERFACE* pe_manager,
                                WV_BANKS_PER_VCCN& banks_per_vccn);
