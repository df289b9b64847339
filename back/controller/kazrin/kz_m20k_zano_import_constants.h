#pragma once

#include <string>

// Block name and keys of the embedded-memory lines of the older Kazrin-layout
// export files.
struct KZ_M20K_ZANO_IMPORT_CONSTANTS
{
    static inline const std::string ver9_m20k_block_name = "mmdigi_m20k";
    static inline const std::string ver9_mode_select_key = "mmdigi_m20k#powermode_mode_select";
    // When present, the mode is taken from it instead of the mode select.
    static inline const std::string ver9_mode_for_zan_key = "mode_for_zan";
    static inline const std::string ver9_ecc_en_key = "mmdigi_m20k#powermode_ecc_en";
    static inline const std::string ver9_data_width_key = "mmdigi_m20k#powermode_data_width";
    static inline const std::string ver9_output_tr_key = "mm_m20k_output_tr";
};
