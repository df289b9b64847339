#pragma once

#include "pwx_pe/pe.h"

// A logic array block used as memory. A first-generation element with the laws and the element data of
// PE (README.md of this folder); its power category is core and, unless
// its element data names one, its detailed power category is
// lutram. A null power-database root gives an element that draws
// nothing.
class PE_JX_MLAB : public PE
{
public:
    PE_JX_MLAB(int instance_number, UTN_MICRO_TNODES_ENUM node_type, const UTN_DAG_NODE* pdb_root, PE* parent);
};
