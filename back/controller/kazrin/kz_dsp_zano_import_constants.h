#pragma once

#include <string>
#include <vector>

// Block names and keys of the DSP lines of the Kazrin-layout export files:
// "dspsubcore" is the DSP block of the older layout, "dspsubcoreprime" the
// DSP-prime block of the newest.
struct KZ_DSP_ZANO_IMPORT_CONSTANTS
{
    static inline const std::string ver9_dsp_block_name = "dspsubcore";
    static inline const std::string ver15_dspprime_block_name = "dspsubcoreprime";

    static inline const std::string count_key = "COUNT";

    static inline const std::string ver9_mode_key = "dspsubcore#dsp_mode";
    static inline const std::string ver9_chain_key = "dspsubcore#dsp_chain";
    static inline const std::string ver9_double_acc_en_key = "dspsubcore#dsp_double_acc_en";
    static inline const std::string ver9_systolic_reg_en_key = "dspsubcore#dsp_systolic_reg_en";
    // Followed by a data port's name.
    static inline const std::string ver9_inreg_ctrl_key_prefix = "dspsubcore#dsp_inreg_ctrl_";
    // Followed by a data port's name in upper case.
    static inline const std::string ver9_registered_prefix = "REGISTERED_";
    static inline const std::string ver9_oreg_ctrl_key = "dspsubcore#dsp_oreg_ctrl";
    static inline const std::string ver9_preg_ctrl_key = "dspsubcore#dsp_preg_ctrl";
    static inline const std::string ver9_rreg_ctrl_key = "dspsubcore#dsp_rreg_ctrl";
    static inline const std::string ver9_fppreg_ctrl_key = "dspsubcore#dsp_fppreg_ctrl";
    static inline const std::string ver9_fprreg_ctrl_key = "dspsubcore#dsp_fprreg_ctrl";
    static inline const std::string ver9_fpaddireg_ctrl_key = "dspsubcore#dsp_fpaddireg_ctrl";
    static inline const std::string ver9_rst_sp_key = "rst_sp";
    static inline const std::string ver9_chainin_avg_tr_key = "chainin#avg_tr";
    static inline const std::string ver9_chainin_width_key = "chainin#width";

    // The data ports, the A side first; prefixes of keys.
    static inline const std::vector<std::string> ver9_a_side_ports = {"ax", "ay", "az"};
    static inline const std::vector<std::string> ver9_b_side_ports = {"bx", "by", "bz"};
    static inline const std::vector<std::string> ver9_ports = {"ax", "ay", "az", "bx", "by", "bz"};
    // Appended to a port name to form a key.
    static inline const std::string ver9_clk_freq_suffix = "#clk_freq";
    static inline const std::string ver9_avg_tr_suffix = "#avg_tr";
    static inline const std::string ver9_clken_sp_suffix = "#clken_sp";
    static inline const std::string ver9_width_suffix = "#width";

    static inline const std::vector<std::string> ver9_floating_point_modes = {
        "FLOAT_ADD", "FLOAT_MULT", "FLOAT_MULTACC", "FLOAT_MULTADD", "FLOAT_MULTCHAIN", "FLOAT_VECONE", "FLOAT_VECTWO"};
    static inline const std::string ver9_two_18x19_mode = "TWO_18X19";
    static inline const std::string ver9_one_27x27_mode = "ONE_27X27";

    static inline const std::string ver15_mode_key = "dspsubcoreprime#dsp_mode";
    static inline const std::string ver15_cascade_key = "dspsubcoreprime#dsp_cascade";
    static inline const std::string ver15_sel_int4_key = "dspsubcoreprime#dsp_sel_int4";
    static inline const std::string ver15_clock_tr_key = "CLK_A#TR";
    // Part of the keys of the data ports' toggle rates.
    static inline const std::string ver15_tr_key_part = "#TR";
};
