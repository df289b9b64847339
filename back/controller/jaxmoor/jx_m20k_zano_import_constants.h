/*
 * Gives one shared spelling to the texts by which a RAM block line is recognised and its settings
 * are looked up. The ver6 and ver7 groups are separate vocabularies: a line's block name tells
 * which group applies, and keys or values of one group do not match lines of the other. Each
 * string is a single object for the whole program, built at start-up, and comparing with it is
 * case-sensitive.
 */
#pragma once

#include <string>

// Block names, keys and setting values of the RAM block lines of the export
// files: version 6 files name the block "M20K" or "M20K block", version 7
// files "mm_m20k".
struct JX_M20K_ZANO_IMPORT_CONSTANTS
{
    // "M20K" is also the beginning of "M20K block", so only a comparison of the whole text tells
    // the two names apart.
    static inline const std::string ver6_m20k_zan_block_name = "M20K";
    static inline const std::string ver6_m20k_mvl_block_name = "M20K block";
    // Lower case, unlike the "COUNT" key of the logic lines; the two cannot stand in for each
    // other.
    static inline const std::string ver6_count_key = "count";
    static inline const std::string ver6_ram_mode_key = "ram_mode";
    static inline const std::string ver6_mode_single_port = "Single Port";
    static inline const std::string ver6_mode_simple_dual_port = "Simple Dual Port";
    static inline const std::string ver6_mode_true_dual_port = "True Dual Port";
    static inline const std::string ver6_mode_rom = "ROM";
    // Both depth keys name the port-A depth, so the larger of the two depths
    // is always the port-A depth.
    static inline const std::string ver6_porta_depth_key = "ram_porta_depth";
    static inline const std::string ver6_portb_depth_key = "ram_porta_depth";
    // Unlike the depth, the data width has a different key for each port.
    static inline const std::string ver6_porta_data_width_key = "ram_porta_data_width";
    static inline const std::string ver6_portb_data_width_key = "ram_portb_data_width";
    static inline const std::string ver6_porta_ena_static_prob_key = "ram_porta_ena_static_prob";
    static inline const std::string ver6_portb_ena_static_prob_key = "ram_portb_ena_static_prob";
    // These two keys start with "avg_", so they cannot be formed from the "ram_porta_" or
    // "ram_portb_" beginning that the other port keys share.
    static inline const std::string ver6_porta_output_toggle_ratio_key = "avg_ram_porta_output_toggle_ratio";
    static inline const std::string ver6_portb_output_toggle_ratio_key = "avg_ram_portb_output_toggle_ratio";
    static inline const std::string ver6_porta_read_ena_static_prob_key = "ram_porta_read_ena_static_prob";
    static inline const std::string ver6_portb_read_ena_static_prob_key = "ram_portb_read_ena_static_prob";

    static inline const std::string ver7_m20k_block_name = "mm_m20k";
    // The part before "#" differs between keys: this one uses the block name, while the ECC,
    // port-mode and width keys use "mm_core_20k". Putting the block name in front of those would
    // find nothing.
    static inline const std::string ver7_output_tr_key = "mm_m20k#output_tr";
    static inline const std::string ver7_ecc_key = "mm_core_20k#m20k_ecc";
    static inline const std::string ver7_ecc_off = "ECC_OFF";
    // Despite its ending, this key goes with the mode texts below rather than a yes or no.
    static inline const std::string ver7_true_dual_port_key = "mm_core_20k#m20k_true_dual_port";
    static inline const std::string ver7_mode_simple_dual_port = "SIMPLE_DUAL_PORT";
    static inline const std::string ver7_mode_true_dual_port = "TRUE_DUAL_PORT";
    static inline const std::string ver7_a_data_width_key = "mm_core_20k#m20k_a_data_width";
    static inline const std::string ver7_b_data_width_key = "mm_core_20k#m20k_b_data_width";
    // Width values carry the port letter, so "A_X20_MODE" never equals "B_X20_MODE" and each port
    // needs its own set of constants.
    static inline const std::string ver7_a_width_x1_mode = "A_X1_MODE";
    static inline const std::string ver7_a_width_x2_mode = "A_X2_MODE";
    static inline const std::string ver7_a_width_x5_mode = "A_X5_MODE";
    static inline const std::string ver7_a_width_x10_mode = "A_X10_MODE";
    static inline const std::string ver7_a_width_x20_mode = "A_X20_MODE";
    static inline const std::string ver7_a_width_x40_mode = "A_X40_MODE";
    static inline const std::string ver7_b_width_x1_mode = "B_X1_MODE";
    static inline const std::string ver7_b_width_x2_mode = "B_X2_MODE";
    static inline const std::string ver7_b_width_x5_mode = "B_X5_MODE";
    static inline const std::string ver7_b_width_x10_mode = "B_X10_MODE";
    static inline const std::string ver7_b_width_x20_mode = "B_X20_MODE";
    static inline const std::string ver7_b_width_x40_mode = "B_X40_MODE";
};
