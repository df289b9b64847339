#pragma once

#include "pwx_pe/pe.h"

// An element with fixed laws: 1 W of leakage on each supply, 0.25 W per
// port and supply, 0.5 W of routing.
class FIXED_PE : public PE
{
public:
    FIXED_PE(int instance, UTN_MICRO_TNODES_ENUM type) : PE(instance, type, nullptr, nullptr) {}

protected:
    double compute_static_power(UTN_MICRO_TNODES_ENUM, int) const override { return 1.0; }
    double compute_dynamic_power(UTN_MICRO_TNODES_ENUM, UTN_MICRO_TNODES_ENUM, int) const override { return 0.25; }
    double compute_routing_power(int) const override { return 0.5; }
};
