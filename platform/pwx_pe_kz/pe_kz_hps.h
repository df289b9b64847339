#pragma once

#include "pwx_pe/pe.h"

// The hard processor system. A first-generation element with the laws and the element data
// of PE (platform/pwx_pe/README.md); power category processor and, unless its
// element data names one, detailed power category hps. A null
// power-database root gives an element that draws nothing.
class PE_KZ_HPS : public PE
{
public:
    PE_KZ_HPS(int instance_number, UTN_MICRO_TNODES_ENUM node_type, const UTN_DAG_NODE* pdb_root, PE* parent);
};
