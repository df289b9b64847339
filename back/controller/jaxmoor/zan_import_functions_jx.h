#pragma once

#include "function_maps_auto.h"

// The Jaxmoor import functions for older design files of the system's own
// format.
namespace ZAN_IMPORT_FUNCTIONS_JX
{
IMPORT_FUNCTION_SIGNATURE dovriant_pcg_id;
IMPORT_FUNCTION_SIGNATURE report_import_regulator_group_version_1;
} // namespace ZAN_IMPORT_FUNCTIONS_JX
