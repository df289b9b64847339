#pragma once

#include "pwx_pe/pe.h"

// General-purpose I/O other than its buffers. A first-generation element with the laws and the element data of
// PE (README.md of this folder); its power category is io and, unless
// its element data names one, its detailed power category is
// io. A null power-database root gives an element that draws
// nothing.
class PE_JX_IO : public PE
{
public:
    PE_JX_IO(int instance_number, UTN_MICRO_TNODES_ENUM node_type, const UTN_DAG_NODE* pdb_root, PE* parent);
};
