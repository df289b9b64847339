#pragma once

#include "function_maps_auto.h"

// The Kazrin import functions for older design files of the system's own
// format; the Wavenholt architecture names the legacy processor import too.
namespace ZAN_IMPORT_FUNCTIONS_KZ
{
IMPORT_FUNCTION_SIGNATURE calculate_digital_freq;
IMPORT_FUNCTION_SIGNATURE import_hps_legacy_versions;
IMPORT_FUNCTION_SIGNATURE import_io_bank_legacy_versions;
IMPORT_FUNCTION_SIGNATURE import_modulation_mode_legacy_versions;
IMPORT_FUNCTION_SIGNATURE import_pdl_freq_and_issue_warning;
IMPORT_FUNCTION_SIGNATURE kz_import_auto_compute_from_jx_zan;
} // namespace ZAN_IMPORT_FUNCTIONS_KZ
