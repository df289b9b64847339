#pragma once

#include "pwx_pe_jx/pe_jx_leakage.h"

// A leakage element of the Talvex 10 leakage tree: the top-level leakage
// element of the device, or one of the rail, block and die elements linked
// below it. It leaks as PE_JX_LEAKAGE does (the count times the
// first-generation law on each supply, platform/pwx_pe/README.md), with the
// parameters of the supply in the power database at
//     <base device> / <element type> / <binning> / <speed grade> / <supply>
// (base device, binning and speed grade being the attributes of the
// top-level element), never below a binning-revision node.
//
// Unlike the Jaxmoor element it solves no self-heating: each element
// evaluates its leakage at its own junction temperature, the last one given
// (set_thermal_values, then set_temperature with the thermal solver's
// result), never limited and always stable; its own voltage-scaling savings
// are 0 (the voltage-identification calculator computes the design's).
//
// The top-level element also gives the margin-of-supply (MOS) savings of the
// tree: the per-rail leakage of every element of the tree through the
// thermal solver's MOS calculation, with the sigma factors and the
// multiplier of the base device's "mos_savings" node (defaults
// PE::s_default_mos_sigma and PE::s_default_mos_multiplier).
class PE_KZ_LEAKAGE : public PE_JX_LEAKAGE
{
public:
    // Binned by speed grade from the start.
    PE_KZ_LEAKAGE(int instance_number, UTN_MICRO_TNODES_ENUM node_type, const UTN_DAG_NODE* pdb_root, PE* parent);

    // Keeps the power of the supplies at the element's own temperature.
    void annotate_power() override;
    double get_junction_temperature() const override { return m_temperature_c; }
    double get_vid_power_savings() const override { return 0.0; }

    // The sigma factors of the base device's "mos_savings" node for the rails
    // of the map, the default for a rail it does not name, and its
    // multiplier (the default when absent). True when the node exists.
    // Read at the top-level element's base device.
    bool get_mos_sigma_factors(PE_RAIL_FACTORS& sigma_factors,
                               double& savings_multiplier,
                               PE_RAIL_INTEGERS& rail_integers) const override;

    // The leakage per rail in watts of this element and (for the top-level
    // element) of every element linked below it, each once, at their own
    // voltages and temperatures.
    PE_RAIL_FACTORS get_leakage_per_rail() const;
    // The MOS savings in watts of the leakage per rail; never negative and
    // never above the leakage.
    double calculate_statistical_max_of_sum_savings() const;
};
