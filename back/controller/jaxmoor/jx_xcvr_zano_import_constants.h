/*
 * Gives one shared spelling to the keys and values that describe a transceiver line: its data
 * rates, protocol modes, hard-IP setting and direction. Receive and transmit have separate keys
 * for rate and protocol mode, so a reader picks the key by direction. Comparison with these
 * strings is exact, including case and spaces.
 */
#pragma once

#include <string>

// Keys and setting values of the transceiver lines of the export files, read
// by the Jaxmoor and Kazrin transceiver import rules.
struct JX_XCVR_ZANO_IMPORT_CONSTANTS
{
    static inline const std::string datarate_rx_key = "hssi_datarate_rx";
    static inline const std::string datarate_tx_key = "hssi_datarate_tx";
    static inline const std::string prot_mode_rx_key = "hd_pcs_channel#prot_mode_rx";
    static inline const std::string prot_mode_tx_key = "hd_pcs_channel#prot_mode_tx";
    // The disabled values are upper case and name their direction, so each one matches only its
    // own side's mode.
    static inline const std::string disabled_prot_mode_rx = "DISABLED_PROT_MODE_RX";
    static inline const std::string disabled_prot_mode_tx = "DISABLED_PROT_MODE_TX";
    static inline const std::string hip_en_key = "hd_pcs_channel#hip_en";
    static inline const std::string hip_en_enable = "ENABLE";
    static inline const std::string hip_en_disable = "DISABLE";
    // The direction of a line.
    static inline const std::string direction_rx_only = "RX ONLY";
    static inline const std::string direction_tx_only = "TX ONLY";
    // Contains neither "RX ONLY" nor "TX ONLY"; code looking for lines that receive has to accept
    // this value as well as the receive-only one.
    static inline const std::string direction_duplex = "RX AND TX";

    // Values of the protocol-mode keys.
    static inline const std::string prot_mode_basic = "basic";
    // Begins with "basic", itself a complete value, so a prefix test would confuse the basic
    // modes.
    static inline const std::string prot_mode_basic_10g = "basic_10g";
    static inline const std::string prot_mode_basic_pcs_direct = "basic_pcs_direct";
    static inline const std::string prot_mode_basic_rm = "basic_rm";
    static inline const std::string prot_mode_cpri = "cpri";
    static inline const std::string prot_mode_gige = "gige";
    static inline const std::string prot_mode_interlaken = "interlaken";
    // The "_no_hip" values also end in "_hip", so testing for that ending alone would take
    // "pcie1_no_hip" for a hard-IP mode.
    static inline const std::string prot_mode_pcie1_hip = "pcie1_hip";
    static inline const std::string prot_mode_pcie1_no_hip = "pcie1_no_hip";
    static inline const std::string prot_mode_pcie2_hip = "pcie2_hip";
    static inline const std::string prot_mode_pcie2_no_hip = "pcie2_no_hip";
    static inline const std::string prot_mode_pcie3_hip = "pcie3_hip";
    static inline const std::string prot_mode_pcie3_no_hip = "pcie3_no_hip";
    static inline const std::string prot_mode_sfis = "sfis";
    static inline const std::string prot_mode_teng_baser = "teng_baser";
    static inline const std::string prot_mode_teng_baser_1588 = "teng_baser_1588";
    static inline const std::string prot_mode_teng_baser_fec = "teng_baser_fec";
};
