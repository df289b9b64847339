#include "pwx_pe_kz/pe_kz_pm_leakage.h"

const std::string PE_KZ_PM_LEAKAGE::s_powermode_dc = "powermode_dc";
