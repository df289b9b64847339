#pragma once

#include "kazrin/ehip_info.h"
#include "kazrin/xcvr_limits_kz.h"

#include "function_maps_auto.h"

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

class FIELD_VALUE;
class PE_MANAGER_INTERFACE;

// The device-wide lists of hard IP blocks that transceiver rows use: Ethernet
// blocks (and their time-stamping elements), RS-FEC blocks and PCIe hard IPs.
// The translation rules of those elements and the count rules that create
// them both build their lists here, so element n of a count is entry n of a
// list. Every call rebuilds from the current rows; nothing is cached.
namespace TRANSLATION_FUNCTIONS_KZ
{
// Calls visit(ehip_number, channels) for every Ethernet block that channels
// first .. first + count - 1 of a die reach, in ascending block order, with
// the number of those channels that map to it. Channel j maps to block j / 6
// unless j modulo 12 is 4, 5, 6 or 7 (those channels have none), so block e
// serves channels 6e .. 6e + 3 when e is even and 6e + 2 .. 6e + 5 when it is
// odd. Negative channel numbers have no block. Work is proportional to the
// number of blocks reached, not to the channel count.
void for_each_ehip_of_channels(int first, int count, const std::function<void(int ehip_number, int channels)>& visit);

// The largest starting channel or channel count a transceiver row may hold;
// larger values come from damaged data, not from a device, and would make
// the channel walks of the rules and checks run for billions of steps.
constexpr int64_t s_largest_channel_value = MAX_SUPPORTED_BLOCK_COUNT;

// Fails with "Row <row> of <type>: starting channel <first> or channel count
// <count> exceeds 10000." when either number lies beyond that limit.
void check_channel_range(const std::string& row, const std::string& config_type, int64_t first, int64_t count);

// The key that tells Ethernet blocks apart over the device: die, "_ehip_",
// block number ("3_ehip_2").
std::string ehip_key(const std::string& die, int ehip_number);

// The Ethernet block in use at list position pe_index, the list built from
// every row of the named parameters' configuration type (keys listed with the
// rules that use it). Fails with "pe_manager != nullptr" without a manager and
// with "pe_index < ehip_global_ids.size()" beyond the list.
EHIP_INFO get_ehip_info_for_pe(int pe_index,
                               PE_MANAGER_INTERFACE* pe_manager,
                               const NAMED_RULE_PARAMETERS& named_translation_parameters);

// The Ethernet block with time stamping that serves time-stamping element
// pe_index (two elements per block: positions pe_index / 2). Fails with
// "ehip_id < ehip_global_ids.size()" beyond the list.
EHIP_INFO get_ptp_ehip_info_for_pe(int pe_index,
                                   PE_MANAGER_INTERFACE* pe_manager,
                                   const NAMED_RULE_PARAMETERS& named_translation_parameters);

// Channels per die (user text of the die id), FEC mode and digital frequency
// printed with "%f"; every level in byte order.
using FEC_TALLY = std::map<std::string, std::map<std::string, std::map<std::string, int>>>;

// Adds the rows (one entry of each list per row) with a positive channel
// count and a counted FEC mode to the tally. A sum beyond the int range fails.
void tally_fec_modes_per_die(const std::vector<FIELD_VALUE*>& channel_counts,
                             const std::vector<FIELD_VALUE*>& fec_modes,
                             const std::vector<FIELD_VALUE*>& digital_frequencies,
                             const std::vector<FIELD_VALUE*>& die_ids,
                             const std::set<std::string>& counted_modes,
                             FEC_TALLY& tally);

// FEC blocks a group of that many channels needs (four channels a block).
unsigned fec_block_count(int channels);

// Channels per die (user text of the die id) and PCIe hard IP mode, both in
// byte order.
using HIP_TALLY = std::map<std::string, std::map<std::string, int>>;

// Adds the rows with a positive channel count and a counted mode to the
// tally. A sum beyond the int range fails.
void tally_pcie_hip_modes_per_die(const std::vector<FIELD_VALUE*>& channel_counts,
                                  const std::vector<FIELD_VALUE*>& hip_modes,
                                  const std::vector<FIELD_VALUE*>& die_ids,
                                  const std::set<std::string>& counted_modes,
                                  HIP_TALLY& tally);
} // namespace TRANSLATION_FUNCTIONS_KZ
