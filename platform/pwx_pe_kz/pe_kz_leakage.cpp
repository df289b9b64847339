/*
 * Sums leakage per rail over a tree of elements and turns the sums into margin-of-supply savings.
 * calculate_statistical_max_of_sum_savings gets the watts from get_leakage_per_rail and the
 * matching sigmas from get_mos_sigma_factors, then hands both to a local THERMAL_CALC_MOS. The
 * sums live in locals, so each call adds them up again.
 */
#include "pwx_pe_kz/pe_kz_leakage.h"

#include "pwx_pe/pe_model_data.h"
#include "pwx_thermal_calc/thermal_calc_mos.h"

namespace
{
const UTN_MICRO_TNODES_ENUM s_mos_savings = utn_get_utn_micro_tnodes_enum_by_string("mos_savings");
const UTN_MICRO_TNODES_ENUM s_mos_multiplier = utn_get_utn_micro_tnodes_enum_by_string("mos_multiplier");
} // namespace

PE_KZ_LEAKAGE::PE_KZ_LEAKAGE(int instance_number,
                             UTN_MICRO_TNODES_ENUM node_type,
                             const UTN_DAG_NODE* pdb_root,
                             PE* parent)
    : PE_JX_LEAKAGE(instance_number, node_type, pdb_root, parent)
{
    set_binned_by_speed_grade(true);
}

void PE_KZ_LEAKAGE::annotate_power()
{
    // Skips the self-heating solve of the Jaxmoor element.
    PE::annotate_power();
}

bool PE_KZ_LEAKAGE::get_mos_sigma_factors(PE_RAIL_FACTORS& sigma_factors,
                                          double& savings_multiplier,
                                          PE_RAIL_INTEGERS& rail_integers) const
{
    // Runs first so that the node's entries below override the base's values; its result is
    // dropped because the return value here tells only whether the node exists.
    PE::get_mos_sigma_factors(sigma_factors, savings_multiplier, rail_integers);
    const UTN_DAG_NODE* base_device = base_device_node();
    const UTN_DAG_NODE* mos = base_device != nullptr ? base_device->get_child(s_mos_savings) : nullptr;
    if (mos == nullptr)
        return false;
    // Only rails already in the map are looked up, so the caller must put in the keys it wants.
    for (auto& [rail, sigma] : sigma_factors)
    {
        if (mos->get_child(rail) != nullptr)
            sigma = pe_read_non_negative(*mos, rail);
    }
    if (mos->get_child(s_mos_multiplier) != nullptr)
        savings_multiplier = pe_read_non_negative(*mos, s_mos_multiplier);
    return true;
}

PE_RAIL_FACTORS PE_KZ_LEAKAGE::get_leakage_per_rail() const
{
    std::vector<const PE_BASE*> elements = {this};
    // An element with a parent reports itself alone; only the root gathers its descendants.
    if (get_parent() == nullptr)
    {
        const std::vector<const PE_BASE*> linked = linked_descendants();
        elements.insert(elements.end(), linked.begin(), linked.end());
    }
    PE_RAIL_FACTORS powers;
    for (const PE_BASE* element : elements)
    {
        const auto* pe = dynamic_cast<const PE*>(element);
        if (pe == nullptr)
            continue;
        // Rails shared by elements add up: 0.5 W and 0.25 W on one rail give 0.75 W.
        for (const auto& [rail, voltage_mv] : pe->get_power_supplies())
            powers[rail] += pe->get_static_power(rail, voltage_mv);
    }
    return powers;
}

double PE_KZ_LEAKAGE::calculate_statistical_max_of_sum_savings() const
{
    const PE_RAIL_FACTORS powers = get_leakage_per_rail();
    PE_RAIL_FACTORS sigma_factors;
    // Seeds one key per leaking rail for get_mos_sigma_factors to fill.
    for (const auto& [rail, watts] : powers)
        sigma_factors[rail] = 0.0;
    double multiplier = s_default_mos_multiplier;
    PE_RAIL_INTEGERS unused;
    // The result may be ignored: without the node, the base's values stand.
    get_mos_sigma_factors(sigma_factors, multiplier, unused);

    THERMAL_CALC_MOS mos;
    mos.set_savings_multiplier(multiplier);
    for (const auto& [rail, sigma] : sigma_factors)
        mos.set_rail_sigma_factor(rail, sigma);
    return mos.calculate_power_savings(powers, true);
}
