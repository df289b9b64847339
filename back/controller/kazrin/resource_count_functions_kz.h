#pragma once

#include "function_maps_auto.h"

#include <string>
#include <vector>

class FIELD_VALUE;
struct PE_TYPE_ID;

// The resource-count functions of the Kazrin family; the Wavenholt
// architecture names several of them under Wavenholt names too.
namespace RESOURCE_COUNT_FUNCTIONS_KZ
{
RESOURCE_COUNT_FUNCTION_SIGNATURE count_adc;
RESOURCE_COUNT_FUNCTION_SIGNATURE count_aib_for_ehip;
RESOURCE_COUNT_FUNCTION_SIGNATURE count_ehip;
RESOURCE_COUNT_FUNCTION_SIGNATURE count_hssi_vl_aux;
RESOURCE_COUNT_FUNCTION_SIGNATURE count_mode_banks;
RESOURCE_COUNT_FUNCTION_SIGNATURE create_pe_by_velot_type;
RESOURCE_COUNT_FUNCTION_SIGNATURE kz_create_pe_if_mmdigi_m20k_exists;
RESOURCE_COUNT_FUNCTION_SIGNATURE kz_dsp_pe_count;
RESOURCE_COUNT_FUNCTION_SIGNATURE kz_dsp_pe_count_conditional;
RESOURCE_COUNT_FUNCTION_SIGNATURE kz_io_count_io_48_lvds_tile;
RESOURCE_COUNT_FUNCTION_SIGNATURE kz_io_ioereg_pnr_x2_count;
RESOURCE_COUNT_FUNCTION_SIGNATURE kz_io_lane_lvds_wrapper_count;
RESOURCE_COUNT_FUNCTION_SIGNATURE kz_io_pad_count;
RESOURCE_COUNT_FUNCTION_SIGNATURE kz_ioereg_struct_count;
RESOURCE_COUNT_FUNCTION_SIGNATURE kz_iohmc_count;
RESOURCE_COUNT_FUNCTION_SIGNATURE kz_la_mlab_count;
RESOURCE_COUNT_FUNCTION_SIGNATURE kz_m20k_count;
RESOURCE_COUNT_FUNCTION_SIGNATURE select_count_by_another_function;
RESOURCE_COUNT_FUNCTION_SIGNATURE set_to_val_if_umt_die_active;
RESOURCE_COUNT_FUNCTION_SIGNATURE sipss_count_active_pseudochannels;
RESOURCE_COUNT_FUNCTION_SIGNATURE sipss_count_active_pseudochannels_by_type;
RESOURCE_COUNT_FUNCTION_SIGNATURE sipss_count_always_active_blocks;
RESOURCE_COUNT_FUNCTION_SIGNATURE sipss_count_always_active_blocks_based_on_type;
RESOURCE_COUNT_FUNCTION_SIGNATURE sipss_count_multiple_instance_blocks;
RESOURCE_COUNT_FUNCTION_SIGNATURE sipss_count_single_instance_blocks;
RESOURCE_COUNT_FUNCTION_SIGNATURE sipss_esram_count;
RESOURCE_COUNT_FUNCTION_SIGNATURE xcvr_count_fec;
RESOURCE_COUNT_FUNCTION_SIGNATURE xcvr_count_pcie_hips;
RESOURCE_COUNT_FUNCTION_SIGNATURE xcvr_count_vt3_aibs;

// The number of transceiver channels in one bank (not a rule function).
unsigned constant_six();

// Whether a stacked-memory traffic pattern keeps its pseudo-channel busy:
// neither "off" nor "idle" (not a rule function).
bool pattern_is_active(const std::string& pattern);
// Whether a device of the memory code has the stacked memory at the location
// ("t_0" the top one, "b_0" the bottom one): code "0" (and the empty code,
// which names no device) has none, codes "A" and "J" only the bottom one; any
// other location counts as the bottom one (not a rule function).
bool hbm_stack_present(const std::string& code, const std::string& location);
// Active pseudo-channels of the rows on the stacked memory of the type's
// subsystem (top 8537 rows "t_0", bottom 8533 rows "b_0"); the four lists
// are parallel (not a rule function).
int count_active_pseudochannels(const PE_TYPE_ID* pe_type,
                                const std::vector<FIELD_VALUE*>& hbm_id_list,
                                const std::vector<FIELD_VALUE*>& channel_id_list,
                                const std::vector<FIELD_VALUE*>& pc0_pat_list,
                                const std::vector<FIELD_VALUE*>& pc1_pat_list);

// Lanes of one kind of external-memory or SERDES I/O row, for
// kz_io_lane_lvds_wrapper_count, which has already chosen the kind; not
// registered.
RESOURCE_COUNT_FUNCTION_SIGNATURE kz_io_lane_count_no_protocol;
RESOURCE_COUNT_FUNCTION_SIGNATURE kz_io_lane_count_ddr;
RESOURCE_COUNT_FUNCTION_SIGNATURE kz_io_lane_count_qdr2;
RESOURCE_COUNT_FUNCTION_SIGNATURE kz_io_lane_count_qdr4;
RESOURCE_COUNT_FUNCTION_SIGNATURE kz_io_lane_count_rldram3;
RESOURCE_COUNT_FUNCTION_SIGNATURE kz_io_lane_count_serdes;
} // namespace RESOURCE_COUNT_FUNCTIONS_KZ
