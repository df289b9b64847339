#pragma once

#include "function_maps_auto.h"

// The global-validation checks of the Jaxmoor family.
namespace GLOBAL_VALIDATION_FUNCTIONS_JX
{
GLOBAL_VALIDATION_FUNCTION_SIGNATURE all_rail_currents_below_threshold;
} // namespace GLOBAL_VALIDATION_FUNCTIONS_JX
