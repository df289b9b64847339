#pragma once

#include "hrx_utn/utn_micro_tnodes.h"

#include <unordered_map>

// Margin-of-supply savings: the power of each package ball is budgeted at
// its own worst case, σ_b · P_b above nominal, and the worst cases of
// independent balls do not all happen at once. The savings are the sum of
// the per-ball worst cases less the worst case of the sum,
//
//     mult · (Σ σ_b·P_b − sqrt(Σ (σ_b·P_b)²)),
//
// never negative for non-negative powers and, since σ_b and mult are loaded
// as at most 1, never more than Σ P_b. A ball without a factor has σ_b = 0
// and saves nothing. The savings reduce the power that the managers report;
// the thermal solver heats with the full power.
class THERMAL_CALC_MOS
{
public:
    typedef std::unordered_map<UTN_MICRO_TNODES_ENUM, double> RAIL_POWERS;

    // The factor of a ball (a rail), held within 0 to 1; a value that is not
    // finite throws std::invalid_argument.
    void set_rail_sigma_factor(UTN_MICRO_TNODES_ENUM rail, double sigma);
    // The multiplier of the savings, held within 0 to 1 (1 until set); a
    // value that is not finite throws std::invalid_argument.
    void set_savings_multiplier(double multiplier);

    double get_rail_sigma_factor(UTN_MICRO_TNODES_ENUM rail) const;
    double get_savings_multiplier() const { return m_multiplier; }

    // The savings in watts of the powers per ball; with clamp_at_zero a
    // negative result (only possible with negative powers) gives 0. A power
    // that is not finite throws std::invalid_argument.
    double calculate_power_savings(const RAIL_POWERS& powers, bool clamp_at_zero) const;

private:
    std::unordered_map<UTN_MICRO_TNODES_ENUM, double> m_sigma_factors;
    double m_multiplier = 1.0;
};
