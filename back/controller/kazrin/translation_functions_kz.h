#pragma once

#include "function_maps_auto.h"

#include "hrx_utn/utn_micro_tnodes.h"

#include <string>

// The translation functions of the Kazrin family; the Wavenholt architecture
// names several of them under Wavenholt names too.
namespace TRANSLATION_FUNCTIONS_KZ
{
TRANSLATION_FUNCTION_SIGNATURE adc_utilization;
TRANSLATION_FUNCTION_SIGNATURE annotate_fec;
TRANSLATION_FUNCTION_SIGNATURE calculate_io_offchip_power_for_config_types_kz;
TRANSLATION_FUNCTION_SIGNATURE calculate_per_rail_currents_after_vid_for_config_types;
TRANSLATION_FUNCTION_SIGNATURE dsp_block_attribute_from_mode;
TRANSLATION_FUNCTION_SIGNATURE dsp_routing_tr;
TRANSLATION_FUNCTION_SIGNATURE ehip_map_values_based_on_fec;
TRANSLATION_FUNCTION_SIGNATURE get_aibio_clk_toggle_rate_vl3;
TRANSLATION_FUNCTION_SIGNATURE get_cgb_master_hs_clk_properties;
TRANSLATION_FUNCTION_SIGNATURE get_compact_thermal_model_name;
TRANSLATION_FUNCTION_SIGNATURE get_global_heat_source_for_ehip_core;
TRANSLATION_FUNCTION_SIGNATURE get_global_heat_source_for_global_xcvr_pe;
TRANSLATION_FUNCTION_SIGNATURE get_global_heat_source_for_hssi_vl_aux;
TRANSLATION_FUNCTION_SIGNATURE get_global_heat_source_for_ptp_aib;
TRANSLATION_FUNCTION_SIGNATURE get_global_heat_source_for_velot;
TRANSLATION_FUNCTION_SIGNATURE get_hbmc_channel_attributes;
TRANSLATION_FUNCTION_SIGNATURE get_kz_hip_specific_data;
TRANSLATION_FUNCTION_SIGNATURE get_local_heat_source_for_ehip_core;
TRANSLATION_FUNCTION_SIGNATURE get_local_heat_source_for_ptp_aib;
TRANSLATION_FUNCTION_SIGNATURE get_local_heat_source_for_velot;
TRANSLATION_FUNCTION_SIGNATURE get_local_heat_source_for_velot3_aib;
TRANSLATION_FUNCTION_SIGNATURE get_pld_clk_toggle_rate_vl3;
TRANSLATION_FUNCTION_SIGNATURE get_powermode_aibvl3_datapath_rxtx;
TRANSLATION_FUNCTION_SIGNATURE get_vccn_voltage_for_io_configuration_kz;
TRANSLATION_FUNCTION_SIGNATURE io_resource_utilization_kz;
TRANSLATION_FUNCTION_SIGNATURE kz_dsp_set_dsp_fpaddireg_ctrl;
TRANSLATION_FUNCTION_SIGNATURE kz_dsp_set_dsp_fppreg_ctrl;
TRANSLATION_FUNCTION_SIGNATURE kz_dsp_set_dsp_oreg_ctrl;
TRANSLATION_FUNCTION_SIGNATURE kz_dsp_set_dsp_preg_ctrl;
TRANSLATION_FUNCTION_SIGNATURE kz_dsp_set_inreg_ctrl;
TRANSLATION_FUNCTION_SIGNATURE kz_dsp_toggle_rate_for_ports;
TRANSLATION_FUNCTION_SIGNATURE kz_get_io_cell_name;
TRANSLATION_FUNCTION_SIGNATURE kz_get_serdes_mode;
TRANSLATION_FUNCTION_SIGNATURE kz_io_calculate_number_of_input_pins;
TRANSLATION_FUNCTION_SIGNATURE kz_io_calculate_number_of_output_pins;
TRANSLATION_FUNCTION_SIGNATURE kz_io_emif_and_serdes_block__phyclk_phs_toggle_rate;
TRANSLATION_FUNCTION_SIGNATURE kz_io_emif_and_serdes_block__phyclk_toggle_rate;
TRANSLATION_FUNCTION_SIGNATURE kz_io_emif_only_block__phyclk_toggle_rate;
TRANSLATION_FUNCTION_SIGNATURE kz_m20k_byte_enable_sp;
TRANSLATION_FUNCTION_SIGNATURE kz_m20k_clkben_sp;
TRANSLATION_FUNCTION_SIGNATURE kz_m20k_clock_tr;
TRANSLATION_FUNCTION_SIGNATURE kz_m20k_clockb_tr;
TRANSLATION_FUNCTION_SIGNATURE kz_m20k_get_physical_width;
TRANSLATION_FUNCTION_SIGNATURE kz_m20k_port_sp;
TRANSLATION_FUNCTION_SIGNATURE kz_m20k_routing_tr;
TRANSLATION_FUNCTION_SIGNATURE kz_serdes__fclk_toggle_rate;
TRANSLATION_FUNCTION_SIGNATURE kz_xcvr_aibio_clock_toggle_rate_from_datarate_mbps;
TRANSLATION_FUNCTION_SIGNATURE kz_xcvr_determine_post_tap_setting;
TRANSLATION_FUNCTION_SIGNATURE kz_xcvr_pcs_clock_toggle_rate_from_datarate_mbps;
TRANSLATION_FUNCTION_SIGNATURE kz_xcvr_pm_vl2_cdr_attributes;
TRANSLATION_FUNCTION_SIGNATURE kz_xcvr_pm_vl2_cgb_powermode_ac_cgb;
TRANSLATION_FUNCTION_SIGNATURE kz_xcvr_pm_vl2_cmu_fpll_core_powermode_ac_fpll_lcnt;
TRANSLATION_FUNCTION_SIGNATURE kz_xcvr_pm_vl2_dfe_powermode_ac_dfe;
TRANSLATION_FUNCTION_SIGNATURE kz_xcvr_pm_vl2_pll_lc_16g_powermode_ac_lc;
TRANSLATION_FUNCTION_SIGNATURE kz_xcvr_pm_vl2_rx_powermode_ac_ctle;
TRANSLATION_FUNCTION_SIGNATURE kz_xcvr_pm_vl2_ser_powermode_ac_ser;
TRANSLATION_FUNCTION_SIGNATURE kz_xcvr_vccert_powermode_ac;
TRANSLATION_FUNCTION_SIGNATURE main_get_total_power_after_vid_savings;
TRANSLATION_FUNCTION_SIGNATURE main_get_total_power_before_vid_savings;
TRANSLATION_FUNCTION_SIGNATURE main_get_statistical_leakage_savings;
// VID_SAVINGS_TERMS::s_taken when the estimate takes VID savings, else s_none.
TRANSLATION_FUNCTION_SIGNATURE main_vid_savings_taken;
// While the estimate takes VID savings, the voltage its VID rails run at
// instead of the one chosen, as "0.88 V"; else empty.
TRANSLATION_FUNCTION_SIGNATURE main_vccl_voltage_in_use;
TRANSLATION_FUNCTION_SIGNATURE report_per_rail_currents_for_config_types;
TRANSLATION_FUNCTION_SIGNATURE set_ehip_powermode_ac_mac;
TRANSLATION_FUNCTION_SIGNATURE set_ehip_powermode_ac_misc;
TRANSLATION_FUNCTION_SIGNATURE set_ehip_powermode_ac_pcs;
TRANSLATION_FUNCTION_SIGNATURE set_ehip_powermode_ac_pld;
TRANSLATION_FUNCTION_SIGNATURE set_ehip_toggle_rate;
TRANSLATION_FUNCTION_SIGNATURE set_ptp_aib_toggle_rate;
TRANSLATION_FUNCTION_SIGNATURE set_ptp_maib_toggle_rate;
TRANSLATION_FUNCTION_SIGNATURE set_to_drx_die_sampling_frequency;
TRANSLATION_FUNCTION_SIGNATURE set_value_for_drx_maib;
TRANSLATION_FUNCTION_SIGNATURE sipss_set_esramsp_attribute;
TRANSLATION_FUNCTION_SIGNATURE sipss_set_hbm_vendor_attribute;
TRANSLATION_FUNCTION_SIGNATURE sipss_set_idle_nonezero_attribute;
TRANSLATION_FUNCTION_SIGNATURE sipss_set_number_of_pattern_attributes;
TRANSLATION_FUNCTION_SIGNATURE umt_annotate_with_pld_clk_freq;
TRANSLATION_FUNCTION_SIGNATURE vt3xcvr_annotate_bti_pes;
TRANSLATION_FUNCTION_SIGNATURE vt3xcvr_annotate_master_slave_pes;
TRANSLATION_FUNCTION_SIGNATURE vt3xcvr_powermode_ac_serdes_txrx_enc_par_freq_hz;
TRANSLATION_FUNCTION_SIGNATURE vt3xcvr_powermode_ac_serdes_txrx_ui_freq_hz;
TRANSLATION_FUNCTION_SIGNATURE xcvr_datarate_div_datawidth;
TRANSLATION_FUNCTION_SIGNATURE xcvr_determine_tx_rx_duplex;
TRANSLATION_FUNCTION_SIGNATURE xcvr_utilization_kz;

// The physical width of a RAM block holding data of the logical width (not a
// rule function: the RAM routing rule uses it); widths outside 1 to 40 fail
// with "logical_width > 0 && logical_width <= 40".
unsigned kz_get_physical_ram_width(unsigned logical_width);

// The off-chip power of the I/O that the off-chip power rules of the Kazrin
// and Wavenholt families store (not a rule function). Of the four text
// parameters, the first lists the configuration types, the second the
// element types, which node_type_of turns into the engine's values, the
// third the supplies whose total off-chip power is summed (of powered
// elements), the fourth the supply whose total (of all elements) is taken
// off; each list is split at every comma, empty pieces kept. A negative sum
// is 0 unless the setting show_negative_offchip_power is on.
double io_offchip_power(PE_MANAGER_INTERFACE& pe_manager,
                        const RULE_PARAMETER_LIST& translation_parameters,
                        UTN_MICRO_TNODES_ENUM (*node_type_of)(const std::string& name));

// Adds to used the transceiver channels that the rows of the configuration
// type occupy (distinct channel numbers per die, the die named by the text of
// its die-id field) and sets available to the device's channel count, read
// at the one device-data path resolved for the configuration. Not a rule
// function: the utilisation rule and the channel check call it.
void count_xcvr_channels_used_and_available(const MDEV_DATA_PATH_LIST& paths,
                                            const std::string& config_type,
                                            const std::string& category,
                                            const std::string& channel_count_field,
                                            const std::string& die_id_field,
                                            const std::string& starting_channel_field,
                                            const ZAN_CONFIGURATION* configuration,
                                            PE_MANAGER_INTERFACE* pe_manager,
                                            unsigned& used,
                                            unsigned& available);
} // namespace TRANSLATION_FUNCTIONS_KZ
