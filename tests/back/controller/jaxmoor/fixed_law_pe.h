#pragma once

#include "pwx_pe/pe.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

// An element with fixed laws: 1 W of leakage on each supply, 0.25 W per
// port and supply, 0.5 W of routing.
class FIXED_PE : public PE
{
public:
    FIXED_PE(int instance, UTN_MICRO_TNODES_ENUM type) : PE(instance, type, nullptr, nullptr) {}

    // An annotated element of type "lab" with two ports on the supplies
    // (node-type name, mV).
    static std::unique_ptr<FIXED_PE> make(int instance, const std::vector<std::pair<std::string, int>>& supplies)
    {
        auto element = std::make_unique<FIXED_PE>(instance, node("lab"));
        for (const auto& supply : supplies)
            element->add_power_supply(node(supply.first), supply.second);
        element->add_bcm_port_name(node("le_comb"));
        element->add_bcm_port_name(node("le_ff_q"));
        element->annotate_power();
        return element;
    }

protected:
    double compute_static_power(UTN_MICRO_TNODES_ENUM, int) const override { return 1.0; }
    double compute_dynamic_power(UTN_MICRO_TNODES_ENUM, UTN_MICRO_TNODES_ENUM, int) const override { return 0.25; }
    double compute_routing_power(int) const override { return 0.5; }

private:
    static UTN_MICRO_TNODES_ENUM node(const std::string& name)
    {
        return PE_BASE::utn_get_micro_tnode_enum_from_string(name);
    }
};
