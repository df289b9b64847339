#pragma once

#include "function_maps_auto.h"

#include <cstdint>
#include <string>

// The translation functions of the Jaxmoor family. The voltage-scaling
// savings function is a Jaxmoor function that the Kazrin and Wavenholt
// architectures name, and so it carries the Kazrin namespace.
namespace TRANSLATION_FUNCTIONS_KZ
{
TRANSLATION_FUNCTION_SIGNATURE main_get_total_vid_power_savings;
} // namespace TRANSLATION_FUNCTIONS_KZ

namespace TRANSLATION_FUNCTIONS_JX
{
TRANSLATION_FUNCTION_SIGNATURE calculate_jx_ip_pll_clk_freq_default;
TRANSLATION_FUNCTION_SIGNATURE jx_calculate_total_power_of_all_io_rows;
TRANSLATION_FUNCTION_SIGNATURE jx_clock_toggle_rate_from_clock_freq;
TRANSLATION_FUNCTION_SIGNATURE jx_clock_toggle_rate_from_field;
TRANSLATION_FUNCTION_SIGNATURE jx_double_from_percent_to_string_clock_global_enable;
TRANSLATION_FUNCTION_SIGNATURE jx_double_from_percent_to_string_clock_local_enable;
TRANSLATION_FUNCTION_SIGNATURE jx_ds_dsp_dsp_mode_attr;
TRANSLATION_FUNCTION_SIGNATURE jx_ff_mlab_utilization;
TRANSLATION_FUNCTION_SIGNATURE jx_io_buffer_oe_rate;
TRANSLATION_FUNCTION_SIGNATURE jx_io_buffer_toggle_rate;
TRANSLATION_FUNCTION_SIGNATURE jx_io_calculate_pin_freq;
TRANSLATION_FUNCTION_SIGNATURE jx_io_emif_and_serdes_block__phyclk_phs_toggle_rate;
TRANSLATION_FUNCTION_SIGNATURE jx_io_emif_and_serdes_block__phyclk_toggle_rate;
TRANSLATION_FUNCTION_SIGNATURE jx_io_is_differential;
TRANSLATION_FUNCTION_SIGNATURE jx_io_is_dual_pin;
TRANSLATION_FUNCTION_SIGNATURE jx_lab_plus_mlab_utilization;
TRANSLATION_FUNCTION_SIGNATURE jx_lab_utilization;
TRANSLATION_FUNCTION_SIGNATURE jx_logic_ff_utilization;
TRANSLATION_FUNCTION_SIGNATURE jx_logic_plus_ram_ffs_utilization;
TRANSLATION_FUNCTION_SIGNATURE jx_m20k_routing_tr;
TRANSLATION_FUNCTION_SIGNATURE jx_mlab_utilization;
TRANSLATION_FUNCTION_SIGNATURE jx_set_based_on_thresholds_on_field_value;
TRANSLATION_FUNCTION_SIGNATURE jx_toggle_rate_from_clock_freq_and_toggle_rate;
TRANSLATION_FUNCTION_SIGNATURE jx_total_block_power_for_cfg;
TRANSLATION_FUNCTION_SIGNATURE jx_total_routing_power_for_cfg;
TRANSLATION_FUNCTION_SIGNATURE jx_vco_toggle_rate_from_vco_freq;
TRANSLATION_FUNCTION_SIGNATURE jx_xcvr_avg_per_channel_power;
TRANSLATION_FUNCTION_SIGNATURE jx_xcvr_calculate_vod_voltage;
TRANSLATION_FUNCTION_SIGNATURE jx_xcvr_hd_pcs_channel_prot_mode_rx_tx;
TRANSLATION_FUNCTION_SIGNATURE jx_xcvr_pcs_clock_toggle_rate_from_datarate_mbps;
TRANSLATION_FUNCTION_SIGNATURE jx_xcvr_pm_deser_bitslip_bypass;
TRANSLATION_FUNCTION_SIGNATURE jx_xcvr_tx_pll_freq_in_mhz_to_datarate_in_bps;
TRANSLATION_FUNCTION_SIGNATURE jx_xcvr_voltage_vccer_vccet_convert_vccer_vccet_field;
} // namespace TRANSLATION_FUNCTIONS_JX

// Raises a clock frequency (MHz) into the VCO's operating range by doubling:
// 0 and frequencies of 600 MHz or more stay as they are, a smaller one is
// multiplied by the smallest power of two that lifts it to 600 MHz or more.
double scale_vco_frequency(uint32_t frequency_mhz);

// The LC tank and output divider of an ATX PLL for the output frequency
// (MHz). The three tanks cover 7200-8800, 8800-11400 and 11400-14400 MHz and
// divider N the tank's range divided by N; a band holds its lower edge, and
// the top band also 14400. A frequency outside every band fails with
// "Unsupported output frequency (<f, six decimals>) for ATX PLL" and leaves
// both texts unchanged.
void get_atx_pll_lc_tank_and_divider(double output_frequency_mhz, std::string& divider, std::string& tank);

// The pin count of an external-memory I/O row over all its lanes: the row's
// unsigned field io_category:<field_name> (pins per lane) times its unsigned
// field io_category:emif_lanes. The other arguments are those of the calling
// resource-count rule and are not used. A product beyond the int range fails
// instead of wrapping.
int get_io_lane_count(RULE_PARAMETER_LIST& translation_parameters,
                      MDEV_DATA_PATH_LIST& mdev_data_paths,
                      ZAN_CONFIGURATION* configuration,
                      const PE_TYPE_DESCRIPTION* pe_type_description,
                      const PE_TYPE_ID* pe_type,
                      std::string field_name);
