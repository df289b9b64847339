#pragma once

#include "function_maps_auto.h"

#include <string>
#include <vector>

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

// The body of the auto-computed junction temperature rule of the Kazrin and
// Wavenholt families, after their own parameter-count check: the result
// parameter when a line of the block holds the mode key (empty otherwise),
// as one value, with a warning for every line whose upper-cased mode is the
// auto-compute text; the warning names the family the design becomes one
// of (family_name, "Talvex 10").
void import_auto_compute_from_jx_zan(IMPORT_DATA* import_data,
                                     const std::string& family_name,
                                     const std::string& block_type,
                                     const RULE_PARAMETER_LIST& translation_parameters,
                                     std::vector<std::string>* messages,
                                     std::vector<std::string>& values);
} // namespace ZAN_IMPORT_FUNCTIONS_KZ
