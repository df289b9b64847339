#pragma once

#include "function_maps_auto.h"

// The global-validation checks of the Wavenholt family. The heat-source
// element count check is registered under the Kazrin namespace, which is the
// name the architecture files use.
namespace GLOBAL_VALIDATION_FUNCTIONS_KZ
{
GLOBAL_VALIDATION_FUNCTION_SIGNATURE pe_count_per_global_hs_less_than_max_wv;
} // namespace GLOBAL_VALIDATION_FUNCTIONS_KZ

namespace GLOBAL_VALIDATION_FUNCTIONS_WV
{
GLOBAL_VALIDATION_FUNCTION_SIGNATURE differential_pin_used_wv;
GLOBAL_VALIDATION_FUNCTION_SIGNATURE gpio_3vio_pins_can_fit_wv;
GLOBAL_VALIDATION_FUNCTION_SIGNATURE gpio_pins_can_fit_wv;
GLOBAL_VALIDATION_FUNCTION_SIGNATURE xcvr_valid_channel_count;
GLOBAL_VALIDATION_FUNCTION_SIGNATURE y_tile_octet_protcols_compatible;
} // namespace GLOBAL_VALIDATION_FUNCTIONS_WV
