#pragma once

#include "pwx_pe/pe.h"

// A DSP block of the second kind (floating-point and tensor modes). A first-generation element with the laws and the
// element data of PE (platform/pwx_pe/README.md); power category core and, unless its element data names one, detailed
// power category dsp. A null power-database root gives an element that draws nothing.
class PE_KZ_DSPPRIME : public PE
{
public:
    PE_KZ_DSPPRIME(int instance_number, UTN_MICRO_TNODES_ENUM node_type, const UTN_DAG_NODE* pdb_root, PE* parent);
};
