/*
 * Turns stored per-ball factors and a multiplier into the power saved on a map of ball powers. A
 * factor must be set before calculate_power_savings runs to count in its result. The setters check
 * and limit what they store, so the calculation tests only the powers.
 */
#include "pwx_thermal_calc/thermal_calc_mos.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace
{
double within_0_and_1(double value, const char* what)
{
    // The test comes first because std::clamp would turn an infinity into 0 or 1 and let NaN
    // through.
    if (!std::isfinite(value))
        throw std::invalid_argument(std::string("the MOS ") + what + " must be a finite number");
    return std::clamp(value, 0.0, 1.0);
}
} // namespace

void THERMAL_CALC_MOS::set_rail_sigma_factor(UTN_MICRO_TNODES_ENUM rail, double sigma)
{
    m_sigma_factors[rail] = within_0_and_1(sigma, "sigma factor");
}

void THERMAL_CALC_MOS::set_savings_multiplier(double multiplier)
{
    m_multiplier = within_0_and_1(multiplier, "savings multiplier");
}

double THERMAL_CALC_MOS::get_rail_sigma_factor(UTN_MICRO_TNODES_ENUM rail) const
{
    const auto found = m_sigma_factors.find(rail);
    return found == m_sigma_factors.end() ? 0.0 : found->second;
}

double THERMAL_CALC_MOS::calculate_power_savings(const RAIL_POWERS& powers, bool clamp_at_zero) const
{
    double sum_of_worst_cases = 0.0;
    double sum_of_squares = 0.0;
    for (const auto& [rail, power] : powers)
    {
        if (!std::isfinite(power))
            throw std::invalid_argument("the MOS power of a ball must be a finite number");
        const double worst_case = get_rail_sigma_factor(rail) * power;
        sum_of_worst_cases += worst_case;
        sum_of_squares += worst_case * worst_case;
    }
    // Worst cases of 3 W and 4 W give 7 - sqrt(9 + 16) = 2 W at a multiplier of 1.
    const double savings = m_multiplier * (sum_of_worst_cases - std::sqrt(sum_of_squares));
    return clamp_at_zero ? std::max(savings, 0.0) : savings;
}
