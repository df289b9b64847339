#pragma once

#include "function_maps_auto.h"

// The Wavenholt import functions for design files of the system's own
// format, also those written for the Kazrin and Jaxmoor families.
namespace ZAN_IMPORT_FUNCTIONS_WV
{
IMPORT_FUNCTION_SIGNATURE handle_serdes_io_standards_from_kz;
IMPORT_FUNCTION_SIGNATURE import_helper_xcvr_kz_to_wv;
IMPORT_FUNCTION_SIGNATURE import_io_function_output_for_multi_row;
IMPORT_FUNCTION_SIGNATURE import_io_pin_count_from_kz;
IMPORT_FUNCTION_SIGNATURE import_partially_used_dsp_counts;
IMPORT_FUNCTION_SIGNATURE import_pin_dir_from_kz;
IMPORT_FUNCTION_SIGNATURE wv_import_auto_compute_from_jx_zan;
} // namespace ZAN_IMPORT_FUNCTIONS_WV
