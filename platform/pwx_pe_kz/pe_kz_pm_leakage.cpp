/*
 * Extends the element's path by its power-down setting; an empty setting still gives two entries,
 * the second UTN_MICRO_TNODES_INVALID.
 */
#include "pwx_pe_kz/pe_kz_pm_leakage.h"

const std::string PE_KZ_PM_LEAKAGE::s_powermode_dc = "powermode_dc";

std::vector<UTN_MICRO_TNODES_ENUM> PE_KZ_PM_LEAKAGE::element_path() const
{
    const std::string& setting = get_attribute_value(s_powermode_dc);
    return {get_type(),
            setting.empty() ? UTN_MICRO_TNODES_INVALID : utn_get_utn_micro_tnodes_enum_by_string(setting.c_str())};
}
