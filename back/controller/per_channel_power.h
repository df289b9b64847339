#pragma once

#include "field_type_id.h"
#include "rule_parameters.h"

#include <cstdint>
#include <string>
#include <vector>

class PE_MANAGER_INTERFACE;

// What the rules that spread the power of some configuration types over the
// transceiver channels of a design share: the reading of their parameters
// and the count of the channels.

// The parameters of such a rule: the configuration types whose power is
// spread, up to the first empty parameter; after it the configuration type
// of the rows that hold the channel counts and the category and name of
// their channel-count field; then, optionally, a filter type, which must be
// filter_type ("Unsupported filter type: " followed by it otherwise), and the
// filter's category (parameters after it are ignored). No configuration type
// fails with "!config_types.empty()", a missing separator or parameter after
// it with "params_iter != params_end".
struct PER_CHANNEL_POWER_PARAMETERS
{
    std::vector<std::string> config_types;
    std::string channel_config_type;
    FIELD_TYPE_ID channel_field;
    bool filtered = false;
    std::string filter_category;
};
PER_CHANNEL_POWER_PARAMETERS read_per_channel_power_parameters(const RULE_PARAMETER_LIST& translation_parameters,
                                                               const std::string& filter_type);

// The sum of the channel-count field over every configuration of the type,
// in 64 bits so that the counts of many rows cannot wrap round. An unsigned
// count counts as it is; an int count must not be negative
// ("channel_count_int >= 0"); a count of another kind fails with "Field " +
// category + ":" + name + " has unexpected data type.".
uint64_t sum_channel_counts(PE_MANAGER_INTERFACE& pe_manager,
                            const std::string& config_type,
                            const FIELD_TYPE_ID& channel_field);
