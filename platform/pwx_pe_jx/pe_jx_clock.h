#pragma once

#include "pwx_pe/pe.h"

// A clock network of the core fabric. A first-generation element with the laws and the element data of
// PE (README.md of this folder); its power category is core and, unless
// its element data names one, its detailed power category is
// clock. A null power-database root gives an element that draws
// nothing.
class PE_JX_CLOCK : public PE
{
public:
    PE_JX_CLOCK(int instance_number, UTN_MICRO_TNODES_ENUM node_type, const UTN_DAG_NODE* pdb_root, PE* parent);
};
