#pragma once

#include <string>
#include <vector>

// Block names, keys and key parts of the DSP lines of the export files:
// version 6 files name the block "DSP BLOCK", version 7 files "ds_dsp", whose
// keys name each multiplier input's clock, toggle rate and width.
struct JX_DSP_ZANO_IMPORT_CONSTANTS
{
    static inline const std::string ver6_dsp_block_name = "DSP BLOCK";
    static inline const std::string ver6_count_key = "count";
    static inline const std::string ver6_input_reg_used_key = "input_reg_used";
    static inline const std::string ver6_output_reg_used_key = "output_reg_used";

    static inline const std::string ver7_dsp_block_name = "ds_dsp";
    static inline const std::string ver7_count_key = "COUNT";
    static inline const std::string ver7_dsp_mode_key = "ds_dsp#dsp_mode";
    static inline const std::string ver7_dsp_chain_key = "ds_dsp#dsp_chain";
    static inline const std::string ver7_double_acc_en_key = "ds_dsp#dsp_double_acc_en";
    static inline const std::string ver7_fp_sub_en_key = "ds_dsp#dsp_fp_sub_en";
    static inline const std::string ver7_systolic_reg_en_key = "ds_dsp#dsp_systolic_reg_en";
    static inline const std::string ver7_two_18x19_mode = "TWO_18X19";
    // The multiplier inputs; prefixes of keys.
    static inline const std::vector<std::string> ver7_a_input_names = {"ax", "ay", "az"};
    static inline const std::vector<std::string> ver7_b_input_names = {"bx", "by", "bz"};
    // Appended to an input name to form a key.
    static inline const std::string ver7_clk_freq_suffix = "#clk_freq";
    static inline const std::string ver7_avg_tr_suffix = "#avg_tr";
    static inline const std::string ver7_width_suffix = "#width";
    static inline const std::string ver7_clken_sp_suffix = "#clken_sp";
    static inline const std::string ver7_rst_sp_key = "rst_sp";
};
