#pragma once

#include <string>

// Block names, keys and setting and result values of the I/O lines of the
// export files, read by the Jaxmoor and Kazrin I/O import rules.
struct JX_IO_ZANO_IMPORT_CONSTANTS
{
    static inline const std::string default_drive_strength = "Default";
    static inline const std::string dq_pins_key = "DQ_PINS";
    static inline const std::string dqs_pins_key = "DQS_PINS";
    static inline const std::string io_12_lane_block_name = "io_12_lane";
    // The pad block is written in two ways; its readers accept both.
    static inline const std::string io_pad_block_name = "I/O PAD";
    static inline const std::string io_pad_block_name_lower = "I/O pad";
    static inline const std::string io_serdes_dpa_block_name = "io_serdes_dpa";
    static inline const std::string in_rate_full = "IN_RATE_FULL";
    static inline const std::string in_rate_1_2 = "IN_RATE_1_2";
    static inline const std::string in_rate_1_4 = "IN_RATE_1_4";
    static inline const std::string rate_full = "Full";
    static inline const std::string rate_half = "Half";
    static inline const std::string rate_quarter = "Quarter";
    static inline const std::string out_rate_full = "OUT_RATE_FULL";
    static inline const std::string out_rate_1_2 = "OUT_RATE_1_2";
    static inline const std::string out_rate_1_4 = "OUT_RATE_1_4";
    static inline const std::string out_rate_1_8 = "OUT_RATE_1_8";
    static inline const std::string dpa_mode_cdr = "DPA_MODE_CDR";
    static inline const std::string dpa_mode_fifo = "DPA_MODE_FIFO";
    static inline const std::string non_dpa_mode = "NON_DPA_MODE";
    static inline const std::string tx_mode = "TX_MODE";
    static inline const std::string io_pclk = "IO_PCLK";
};
