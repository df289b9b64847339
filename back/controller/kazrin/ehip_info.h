#pragma once

#include <string>

// One hard Ethernet IP block in use on a transceiver die, as the rows that
// map channels to it describe it: the settings, die and frequency are those
// of the first such row, the channel count is over all of them.
struct EHIP_INFO
{
    // The block's number on its die: the first mapped channel divided by 6.
    int ehip_number = 0;
    // Channels of all rows that map to the block.
    int channel_count = 0;
    std::string ehip_setting;
    std::string fec_setting;
    // User text of the die id: the block's global heat source.
    std::string die_id;
    // "HSSI_EHIP" followed by the block's number.
    std::string local_heat_source;
    double digital_frequency_mhz = 0.0;
};
