#pragma once

#include "pwx_pe/pe_base.h"
#include "pwx_pe/pe_categories.h"

// Gives a new element of a Jaxmoor element class its class's categories: the
// power category always, the detailed power category only when the element
// data named none.
void pe_jx_set_categories(PE_BASE& element,
                          PE_POWER_CATEGORY_ENUM power_category,
                          PE_DETAILED_POWER_CATEGORY_ENUM detailed_power_category);
