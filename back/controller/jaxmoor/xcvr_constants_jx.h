/*
 * Fixes the spellings of the channel directions and protocol modes in one place, as constants
 * without any logic. The members are static inline, so the header itself defines them and the
 * program shares one object of each.
 */
#pragma once

#include <string>

// The texts that the Jaxmoor transceiver rules compare row fields with: the
// directions of a channel and its protocol modes. Comparisons are exact and
// case-sensitive.
struct XCVR_CONSTANTS_JX
{
    // Duplex is a text of its own: a row holding "duplex" equals neither "rx" nor "tx", so a rule
    // meant for both kinds has to test for it as well.
    static inline const std::string s_xcvr_rx_mode = "rx";
    static inline const std::string s_xcvr_tx_mode = "tx";
    static inline const std::string s_xcvr_duplex_mode = "duplex";

    // Some texts begin with another one, as "basic_10g" does with "basic", so a prefix test would
    // mix the modes up.
    static inline const std::string s_xcvr_protocol_basic = "basic";
    static inline const std::string s_xcvr_protocol_basic_10g = "basic_10g";
    static inline const std::string s_xcvr_protocol_basic_pcs_direct = "basic_pcs_direct";
    static inline const std::string s_xcvr_protocol_basic_rm = "basic_rm";
    static inline const std::string s_xcvr_protocol_cpri = "cpri";
    static inline const std::string s_xcvr_protocol_gige = "gige";
    static inline const std::string s_xcvr_protocol_interlaken = "interlaken";
    // Each of the three generations has two texts, and "pcie1_no_hip" also ends in "_hip", so the
    // ending alone does not tell them apart.
    static inline const std::string s_xcvr_protocol_pcie1_hip = "pcie1_hip";
    static inline const std::string s_xcvr_protocol_pcie1_no_hip = "pcie1_no_hip";
    static inline const std::string s_xcvr_protocol_pcie2_hip = "pcie2_hip";
    static inline const std::string s_xcvr_protocol_pcie2_no_hip = "pcie2_no_hip";
    static inline const std::string s_xcvr_protocol_pcie3_hip = "pcie3_hip";
    static inline const std::string s_xcvr_protocol_pcie3_no_hip = "pcie3_no_hip";
    static inline const std::string s_xcvr_protocol_sata = "sata";
    static inline const std::string s_xcvr_protocol_sfis = "sfis";
    static inline const std::string s_xcvr_protocol_teng_baser = "teng_baser";
    static inline const std::string s_xcvr_protocol_teng_baser_1588 = "teng_baser_1588";
    static inline const std::string s_xcvr_protocol_teng_baser_fec = "teng_baser_fec";
};
