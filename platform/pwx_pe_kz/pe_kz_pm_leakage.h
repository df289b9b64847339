#pragma once

#include "pwx_pe_kz/pe_kz_leakage.h"

#include <string>
#include <vector>

// A leakage element of a power-mode block of a transceiver die. It leaks as
// PE_KZ_LEAKAGE does, with the parameters of the supply at
//     <die type> / <block type> / <power-down setting> / <binning> /
//     <speed grade> / <supply>
// the die type being its own base-device attribute and the power-down
// setting its attribute s_powermode_dc (a node-type name).
class PE_KZ_PM_LEAKAGE : public PE_KZ_LEAKAGE
{
public:
    // The attribute name of the block's power-down setting.
    static const std::string s_powermode_dc; // "powermode_dc"

    using PE_KZ_LEAKAGE::PE_KZ_LEAKAGE;

protected:
    // The block type, then the power-down setting.
    std::vector<UTN_MICRO_TNODES_ENUM> element_path() const override;
};
