#pragma once

#include "pwx_pe/pe.h"

// An I/O subsystem element (bank logic, I/O PLLs, memory controllers). A first-generation element with the laws and the
// element data of PE (platform/pwx_pe/README.md); power category io and, unless its element data names one, detailed
// power category io. A null power-database root gives an element that draws nothing.
class PE_KZ_IOSS : public PE
{
public:
    PE_KZ_IOSS(int instance_number, UTN_MICRO_TNODES_ENUM node_type, const UTN_DAG_NODE* pdb_root, PE* parent);
};
