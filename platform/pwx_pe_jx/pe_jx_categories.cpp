/*
 * Overwrites the power category unconditionally, but replaces the detailed one only while it still
 * reads PE_DETAILED_POWER_CATEGORY_OTHER, which stands for none named.
 */
#include "pwx_pe_jx/pe_jx_categories.h"

void pe_jx_set_categories(PE_BASE& element,
                          PE_POWER_CATEGORY_ENUM power_category,
                          PE_DETAILED_POWER_CATEGORY_ENUM detailed_power_category)
{
    element.set_power_category(power_category);
    if (element.get_detailed_power_category() == PE_DETAILED_POWER_CATEGORY_OTHER)
        element.set_detailed_power_category(detailed_power_category);
}
