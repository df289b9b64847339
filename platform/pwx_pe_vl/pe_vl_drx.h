#pragma once

#include "pwx_pe/pe.h"

#include <string>

// A direct RF (data converter) tile. A first-generation element with the laws and the element data
// of PE (platform/pwx_pe/README.md); power category transceiver and, unless its
// element data names one, detailed power category hard_ip. A null
// power-database root gives an element that draws nothing.
class PE_VL_DRX : public PE
{
public:
    // The tile name (may be empty) is kept and read back; it changes no
    // power.
    PE_VL_DRX(int instance_number,
              UTN_MICRO_TNODES_ENUM node_type,
              const UTN_DAG_NODE* pdb_root,
              PE* parent,
              const std::string& tile_name);

    const std::string& get_tile_name() const { return m_tile_name; }

private:
    std::string m_tile_name;
};
