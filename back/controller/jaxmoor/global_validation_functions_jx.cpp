#include "jaxmoor/global_validation_functions_jx.h"

#include "not_implemented_yet.h"

NOT_IMPLEMENTED_YET_GLOBAL_VALIDATION(GLOBAL_VALIDATION_FUNCTIONS_JX, all_rail_currents_below_threshold)
