#pragma once

#include "pwx_pe_kz/pe_kz_leakage.h"

#include <string>

// A leakage element of a block of a transceiver or memory die whose supply
// follows the block's power mode. It leaks as PE_KZ_LEAKAGE does, with the
// parameters at the path of that class (the die's type id standing as its
// base device attribute); the attribute s_powermode_dc names the block's
// power-down setting, and is kept and read back.
class PE_KZ_PM_LEAKAGE : public PE_KZ_LEAKAGE
{
public:
    // The attribute name of the block's power-down setting.
    static const std::string s_powermode_dc; // "powermode_dc"

    using PE_KZ_LEAKAGE::PE_KZ_LEAKAGE;
};
