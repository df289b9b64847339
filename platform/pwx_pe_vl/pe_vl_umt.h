#pragma once

#include "pwx_pe/pe.h"

// A universal multi-protocol transceiver tile. A first-generation element with the laws and the element data
// of PE (platform/pwx_pe/README.md); power category transceiver and, unless its
// element data names one, detailed power category transceiver. A null
// power-database root gives an element that draws nothing.
class PE_VL_UMT : public PE
{
public:
    PE_VL_UMT(int instance_number, UTN_MICRO_TNODES_ENUM node_type, const UTN_DAG_NODE* pdb_root, PE* parent);
};
