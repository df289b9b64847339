/*
 * Pins the texts of the Jaxmoor rule and import constants by comparing them with literals written
 * out here. Most tests hand a table of constant and expected text to one shared helper, and check
 * lists of names directly as whole vectors. A few checks compare addresses instead, to show that
 * two constants are separate objects. The tests share no state and can run in any order.
 */
#include "jaxmoor/io_constants_jx.h"
#include "jaxmoor/jx_dsp_zano_import_constants.h"
#include "jaxmoor/jx_io_zano_import_constants.h"
#include "jaxmoor/jx_logic_zano_import_constants.h"
#include "jaxmoor/jx_m20k_zano_import_constants.h"
#include "jaxmoor/jx_xcvr_zano_import_constants.h"
#include "jaxmoor/xcvr_constants_jx.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// A constant and the text it must hold.
struct CONSTANT_TEXT
{
    // A reference, not a copy, so the table reads the class's own string when the helper runs.
    const std::string& constant;
    // Compared by content with the string, not by address.
    const char* text;
};

// The tables are built inside the test bodies, when the tests run, and not as globals, which could
// be initialised before the strings they refer to.
void expect_texts(const std::vector<CONSTANT_TEXT>& table)
{
    // The expectation is not fatal, so one wrong text does not hide the ones after it. A failure
    // is reported at the line in this loop, so find the table entry by the two texts printed.
    for (const CONSTANT_TEXT& entry : table)
        EXPECT_EQ(entry.constant, entry.text);
}
} // namespace

// Covers two classes in one table. The protocol texts here are lower case with underscores, and
// the import table for transceivers expects the same spelling for the protocols that both list.
TEST(JxRuleConstants, IoAndTransceiverTexts)
{
    using IO = IO_CONSTANTS_JX;
    using X = XCVR_CONSTANTS_JX;
    expect_texts({
        {IO::s_io_category, "io_category"},
        {IO::s_gpio, "gpio"},
        {IO::s_emif, "emif"},
        {IO::s_emif_io, "emif_io"},
        {IO::s_serdes, "serdes"},
        {IO::s_soft_emif, "soft_emif"},
        {IO::s_pin_freq, "pin_freq"},
        {IO::s_pin_dr, "pin_dr"},
        {IO::s_pin_oe, "pin_oe"},
        {IO::s_pin_tr, "pin_tr"},
        {IO::s_serdes_rate, "serdes_rate"},
        {IO::s_jfactor, "jfactor"},
        {X::s_xcvr_rx_mode, "rx"},
        {X::s_xcvr_tx_mode, "tx"},
        {X::s_xcvr_duplex_mode, "duplex"},
        {X::s_xcvr_protocol_basic, "basic"},
        {X::s_xcvr_protocol_basic_10g, "basic_10g"},
        {X::s_xcvr_protocol_basic_pcs_direct, "basic_pcs_direct"},
        {X::s_xcvr_protocol_basic_rm, "basic_rm"},
        {X::s_xcvr_protocol_cpri, "cpri"},
        {X::s_xcvr_protocol_gige, "gige"},
        {X::s_xcvr_protocol_interlaken, "interlaken"},
        {X::s_xcvr_protocol_pcie1_hip, "pcie1_hip"},
        {X::s_xcvr_protocol_pcie1_no_hip, "pcie1_no_hip"},
        {X::s_xcvr_protocol_pcie2_hip, "pcie2_hip"},
        {X::s_xcvr_protocol_pcie2_no_hip, "pcie2_no_hip"},
        {X::s_xcvr_protocol_pcie3_hip, "pcie3_hip"},
        {X::s_xcvr_protocol_pcie3_no_hip, "pcie3_no_hip"},
        {X::s_xcvr_protocol_sata, "sata"},
        {X::s_xcvr_protocol_sfis, "sfis"},
        {X::s_xcvr_protocol_teng_baser, "teng_baser"},
        {X::s_xcvr_protocol_teng_baser_1588, "teng_baser_1588"},
        {X::s_xcvr_protocol_teng_baser_fec, "teng_baser_fec"},
    });
}

// The comparison is exact, including case: "I/O PAD" and "I/O pad" are separate entries, and
// neither constant would pass with the other's text. The rates also come in two forms, such as
// "IN_RATE_FULL" and plain "Full", which are not interchangeable.
TEST(JxImportVocabulary, IoLines)
{
    using C = JX_IO_ZANO_IMPORT_CONSTANTS;
    expect_texts({
        {C::default_drive_strength, "Default"},
        {C::dq_pins_key, "DQ_PINS"},
        {C::dqs_pins_key, "DQS_PINS"},
        {C::io_12_lane_block_name, "io_12_lane"},
        {C::io_pad_block_name, "I/O PAD"},
        {C::io_pad_block_name_lower, "I/O pad"},
        {C::io_serdes_dpa_block_name, "io_serdes_dpa"},
        {C::in_rate_full, "IN_RATE_FULL"},
        {C::in_rate_1_2, "IN_RATE_1_2"},
        {C::in_rate_1_4, "IN_RATE_1_4"},
        {C::rate_full, "Full"},
        {C::rate_half, "Half"},
        {C::rate_quarter, "Quarter"},
        {C::out_rate_full, "OUT_RATE_FULL"},
        {C::out_rate_1_2, "OUT_RATE_1_2"},
        {C::out_rate_1_4, "OUT_RATE_1_4"},
        {C::out_rate_1_8, "OUT_RATE_1_8"},
        {C::dpa_mode_cdr, "DPA_MODE_CDR"},
        {C::dpa_mode_fifo, "DPA_MODE_FIFO"},
        {C::non_dpa_mode, "NON_DPA_MODE"},
        {C::tx_mode, "TX_MODE"},
        {C::io_pclk, "IO_PCLK"},
    });
    // The two spellings of the pad block are two constants.
    EXPECT_NE(&C::io_pad_block_name, &C::io_pad_block_name_lower);
}

// The directions are spelled differently from the rule constants: "RX ONLY", "TX ONLY" and "RX AND
// TX" here against "rx", "tx" and "duplex" there. The protocol modes do match the rule texts,
// where "sata" is an additional entry, so a changed spelling has to be changed in both tables.
TEST(JxImportVocabulary, TransceiverLines)
{
    using C = JX_XCVR_ZANO_IMPORT_CONSTANTS;
    // Several keys hold a block name, a # and a setting name in one text, as in
    // "hd_pcs_channel#hip_en"; the whole text is the constant.
    expect_texts({
        {C::datarate_rx_key, "hssi_datarate_rx"},
        {C::datarate_tx_key, "hssi_datarate_tx"},
        {C::prot_mode_rx_key, "hd_pcs_channel#prot_mode_rx"},
        {C::prot_mode_tx_key, "hd_pcs_channel#prot_mode_tx"},
        {C::disabled_prot_mode_rx, "DISABLED_PROT_MODE_RX"},
        {C::disabled_prot_mode_tx, "DISABLED_PROT_MODE_TX"},
        {C::hip_en_key, "hd_pcs_channel#hip_en"},
        {C::hip_en_enable, "ENABLE"},
        {C::hip_en_disable, "DISABLE"},
        {C::direction_rx_only, "RX ONLY"},
        {C::direction_tx_only, "TX ONLY"},
        {C::direction_duplex, "RX AND TX"},
        {C::prot_mode_basic, "basic"},
        {C::prot_mode_basic_10g, "basic_10g"},
        {C::prot_mode_basic_pcs_direct, "basic_pcs_direct"},
        {C::prot_mode_basic_rm, "basic_rm"},
        {C::prot_mode_cpri, "cpri"},
        {C::prot_mode_gige, "gige"},
        {C::prot_mode_interlaken, "interlaken"},
        {C::prot_mode_pcie1_hip, "pcie1_hip"},
        {C::prot_mode_pcie1_no_hip, "pcie1_no_hip"},
        {C::prot_mode_pcie2_hip, "pcie2_hip"},
        {C::prot_mode_pcie2_no_hip, "pcie2_no_hip"},
        {C::prot_mode_pcie3_hip, "pcie3_hip"},
        {C::prot_mode_pcie3_no_hip, "pcie3_no_hip"},
        {C::prot_mode_sfis, "sfis"},
        {C::prot_mode_teng_baser, "teng_baser"},
        {C::prot_mode_teng_baser_1588, "teng_baser_1588"},
        {C::prot_mode_teng_baser_fec, "teng_baser_fec"},
    });
}

// Checks single texts through the table and the clock cell names as one ordered list. The suffix
// constants contain their leading #, so code that joins one to a name must not add a second.
TEST(JxImportVocabulary, LogicAndClockLines)
{
    using C = JX_LOGIC_ZANO_IMPORT_CONSTANTS;
    expect_texts({
        {C::full_alm_block_name, "full_alm"},
        {C::la_le_register_block_name, "la_le_register"},
        {C::count_key, "COUNT"},
        {C::clock_rate_suffix, "#clock_rate"},
        {C::toggle_rate_suffix, "#toggle_rate"},
        {C::nregout0_name, "NREGOUT0"},
        {C::nregout1_name, "NREGOUT1"},
    });
    // Complete and in the order the clock rows are read.
    const std::vector<std::string> clock_cells = {
        "cc_dcm_h_b_0",
        "cc_dcm_h_b_1",
        "cc_dcm_h_b_hip_0",
        "cc_dcm_h_b_hip_1",
        "cc_dcm_h_b_hip_2",
        "cc_dcm_h_b_lpmux",
        "cc_dcm_h_filler_1lab",
        "cc_dcm_h_filler_dl",
        "cc_dcm_h_filler_dr",
        "cc_dcm_h_m_1",
        "cc_dcm_h_m_2",
        "cc_dcm_h_m_hip",
        "cc_dcm_h_t",
        "cc_dcm_h_t_hip",
        "cc_dcm_h_t_lpmux",
        "cc_dcm_h_t_lpmux_hip",
        "cc_dcm_io_b_0",
        "cc_dcm_io_b_0_nonf5",
        "cc_dcm_io_b_1",
        "cc_dcm_io_b_1_nonf5",
        "cc_dcm_io_b_2",
        "cc_dcm_io_b_2_nonf5",
        "cc_dcm_io_b_lpmux",
        "cc_dcm_io_b_lpmux_1",
        "cc_dcm_io_b_lpmux_1_nonf5",
        "cc_dcm_io_b_lpmux_nonf5",
        "cc_dcm_io_filler_1lab",
        "cc_dcm_io_filler_1lab_nonf5",
        "cc_dcm_io_m_1",
        "cc_dcm_io_m_1_nonf5",
        "cc_dcm_io_m_2",
        "cc_dcm_io_m_2_nonf5",
        "cc_dcm_io_t",
        "cc_dcm_io_t_lpmux",
        "cc_dcm_io_t_lpmux_nonf5",
        "cc_dcm_io_t_nonf5",
        "clock",
    };
    // Vector equality covers length, content and order, so a name added, dropped or moved in the
    // class fails here until this list follows.
    EXPECT_EQ(C::clock_cell_block_names, clock_cells);
    // 16 names starting with cc_dcm_h, 20 starting with cc_dcm_io, and "clock". As the check above
    // is not fatal, this one still runs after a mismatch and tells a changed count from a changed
    // text or order.
    EXPECT_EQ(C::clock_cell_block_names.size(), 37u);
}

// Holds two vocabularies side by side, told apart by the ver6 and ver7 prefixes. Their count keys
// differ only in case, "count" against "COUNT", so using the wrong set would miss the key in an
// exact lookup.
TEST(JxImportVocabulary, DspLines)
{
    using C = JX_DSP_ZANO_IMPORT_CONSTANTS;
    expect_texts({
        {C::ver6_dsp_block_name, "DSP BLOCK"},
        {C::ver6_count_key, "count"},
        {C::ver6_input_reg_used_key, "input_reg_used"},
        {C::ver6_output_reg_used_key, "output_reg_used"},
        {C::ver7_dsp_block_name, "ds_dsp"},
        {C::ver7_count_key, "COUNT"},
        {C::ver7_dsp_mode_key, "ds_dsp#dsp_mode"},
        {C::ver7_dsp_chain_key, "ds_dsp#dsp_chain"},
        {C::ver7_double_acc_en_key, "ds_dsp#dsp_double_acc_en"},
        {C::ver7_fp_sub_en_key, "ds_dsp#dsp_fp_sub_en"},
        {C::ver7_systolic_reg_en_key, "ds_dsp#dsp_systolic_reg_en"},
        {C::ver7_two_18x19_mode, "TWO_18X19"},
        {C::ver7_clk_freq_suffix, "#clk_freq"},
        {C::ver7_avg_tr_suffix, "#avg_tr"},
        {C::ver7_width_suffix, "#width"},
        {C::ver7_clken_sp_suffix, "#clken_sp"},
        {C::ver7_rst_sp_key, "rst_sp"},
    });
    // The extra parentheses keep the commas of the braced list from splitting the macro's
    // arguments. The order ax, ay, az is part of the check.
    EXPECT_EQ(C::ver7_a_input_names, (std::vector<std::string>{"ax", "ay", "az"}));
    EXPECT_EQ(C::ver7_b_input_names, (std::vector<std::string>{"bx", "by", "bz"}));
    // Equal texts of different classes are separate constants.
    EXPECT_NE(&C::ver7_count_key, &JX_LOGIC_ZANO_IMPORT_CONSTANTS::count_key);
}

// Again two vocabularies: the ver6 modes are words with spaces, such as "Simple Dual Port", and
// the ver7 ones are upper case with underscores, such as "SIMPLE_DUAL_PORT".
TEST(JxImportVocabulary, RamBlockLines)
{
    using C = JX_M20K_ZANO_IMPORT_CONSTANTS;
    // One ver6 block name, "M20K", is the beginning of the other, "M20K block", so a match by
    // prefix alone could not tell them apart. The ver7 width modes run over 1, 2, 5, 10, 20 and 40
    // for both ports and differ only in the leading A or B.
    expect_texts({
        {C::ver6_m20k_zan_block_name, "M20K"},
        {C::ver6_m20k_mvl_block_name, "M20K block"},
        {C::ver6_count_key, "count"},
        {C::ver6_ram_mode_key, "ram_mode"},
        {C::ver6_mode_single_port, "Single Port"},
        {C::ver6_mode_simple_dual_port, "Simple Dual Port"},
        {C::ver6_mode_true_dual_port, "True Dual Port"},
        {C::ver6_mode_rom, "ROM"},
        {C::ver6_porta_depth_key, "ram_porta_depth"},
        // Both depth keys name the port-A depth.
        {C::ver6_portb_depth_key, "ram_porta_depth"},
        {C::ver6_porta_data_width_key, "ram_porta_data_width"},
        {C::ver6_portb_data_width_key, "ram_portb_data_width"},
        {C::ver6_porta_ena_static_prob_key, "ram_porta_ena_static_prob"},
        {C::ver6_portb_ena_static_prob_key, "ram_portb_ena_static_prob"},
        {C::ver6_porta_output_toggle_ratio_key, "avg_ram_porta_output_toggle_ratio"},
        {C::ver6_portb_output_toggle_ratio_key, "avg_ram_portb_output_toggle_ratio"},
        {C::ver6_porta_read_ena_static_prob_key, "ram_porta_read_ena_static_prob"},
        {C::ver6_portb_read_ena_static_prob_key, "ram_portb_read_ena_static_prob"},
        {C::ver7_m20k_block_name, "mm_m20k"},
        {C::ver7_output_tr_key, "mm_m20k#output_tr"},
        {C::ver7_ecc_key, "mm_core_20k#m20k_ecc"},
        {C::ver7_ecc_off, "ECC_OFF"},
        {C::ver7_true_dual_port_key, "mm_core_20k#m20k_true_dual_port"},
        {C::ver7_mode_simple_dual_port, "SIMPLE_DUAL_PORT"},
        {C::ver7_mode_true_dual_port, "TRUE_DUAL_PORT"},
        {C::ver7_a_data_width_key, "mm_core_20k#m20k_a_data_width"},
        {C::ver7_b_data_width_key, "mm_core_20k#m20k_b_data_width"},
        {C::ver7_a_width_x1_mode, "A_X1_MODE"},
        {C::ver7_a_width_x2_mode, "A_X2_MODE"},
        {C::ver7_a_width_x5_mode, "A_X5_MODE"},
        {C::ver7_a_width_x10_mode, "A_X10_MODE"},
        {C::ver7_a_width_x20_mode, "A_X20_MODE"},
        {C::ver7_a_width_x40_mode, "A_X40_MODE"},
        {C::ver7_b_width_x1_mode, "B_X1_MODE"},
        {C::ver7_b_width_x2_mode, "B_X2_MODE"},
        {C::ver7_b_width_x5_mode, "B_X5_MODE"},
        {C::ver7_b_width_x10_mode, "B_X10_MODE"},
        {C::ver7_b_width_x20_mode, "B_X20_MODE"},
        {C::ver7_b_width_x40_mode, "B_X40_MODE"},
    });
}
