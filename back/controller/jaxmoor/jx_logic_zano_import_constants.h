#pragma once

#include <string>
#include <vector>

// Block names, keys and key parts of the logic, register and clock-network
// lines of the export files.
struct JX_LOGIC_ZANO_IMPORT_CONSTANTS
{
    static inline const std::string full_alm_block_name = "full_alm";
    static inline const std::string la_le_register_block_name = "la_le_register";
    static inline const std::string count_key = "COUNT";
    // Appended to an output or clock name to form a key.
    static inline const std::string clock_rate_suffix = "#clock_rate";
    static inline const std::string toggle_rate_suffix = "#toggle_rate";
    // Register outputs; prefixes of keys.
    static inline const std::string nregout0_name = "NREGOUT0";
    static inline const std::string nregout1_name = "NREGOUT1";
    // The blocks of the clock-network lines, in the order the clock rows are
    // built from them.
    static inline const std::vector<std::string> clock_cell_block_names = {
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
};
