#include "pwx_thermal_calc/thermal_calc_power_function.h"

#include "pwx_thermal_calc/thermal_calc_icm.h"

#include <cmath>
#include <stdexcept>
#include <string>

double THERMAL_CALC_POWER_FUNCTION::HEAT_SOURCE::power_at(double temperature_c, double leakage_factor) const
{
    double leakage_w = 0.0;
    for (const PE_LEAKAGE_TERM& term : leakage)
        leakage_w += term.power_at(temperature_c);
    return dynamic_w + leakage_factor * leakage_w;
}

THERMAL_CALC_POWER_FUNCTION::THERMAL_CALC_POWER_FUNCTION(const THERMAL_CALC_ICM& icm) : m_icm(icm)
{
}

bool THERMAL_CALC_POWER_FUNCTION::is_die_aggregate(const PE_HS_ID& id)
{
    return id.local_hs.empty() && id.x == -1 && id.y == -1;
}

PE_HS_ID THERMAL_CALC_POWER_FUNCTION::die_aggregate(const PE_GLOBAL_HEAT_SOURCE& global)
{
    return PE_HS_ID(global, PE_LOCAL_HEAT_SOURCE_INVALID);
}

void THERMAL_CALC_POWER_FUNCTION::clear()
{
    m_sources.clear();
    m_index.clear();
}

THERMAL_CALC_POWER_FUNCTION::HEAT_SOURCE& THERMAL_CALC_POWER_FUNCTION::source_of(const PE_HS_ID& id)
{
    if (id.global_hs.empty())
        throw std::invalid_argument("the heat source " + id.to_string() + " has no global name (its die)");
    const auto [at, added] = m_index.emplace(id, m_sources.size());
    if (added)
    {
        m_sources.emplace_back();
        m_sources.back().id = id;
    }
    return m_sources[at->second];
}

void THERMAL_CALC_POWER_FUNCTION::add_dynamic_power(const PE_HS_ID& id, double watts)
{
    if (!std::isfinite(watts) || watts < 0.0)
        throw std::invalid_argument("the dynamic power of " + id.to_string() +
                                    " must be a finite number of watts, not negative");
    source_of(id).dynamic_w += watts;
}

void THERMAL_CALC_POWER_FUNCTION::add_leakage_function(const PE_HS_ID& id,
                                                       UTN_MICRO_TNODES_ENUM rail,
                                                       double a,
                                                       double b,
                                                       double c)
{
    if (!std::isfinite(a) || !std::isfinite(b) || !std::isfinite(c) || b < 0.0)
        throw std::invalid_argument("the leakage function of " + id.to_string() +
                                    " needs finite coefficients and a temperature coefficient b >= 0");
    PE_LEAKAGE_TERM term;
    term.rail = rail;
    term.a = a;
    term.b = b;
    term.c = c;
    merge_term(source_of(id).leakage, term);
}

void THERMAL_CALC_POWER_FUNCTION::merge_term(std::vector<PE_LEAKAGE_TERM>& terms, const PE_LEAKAGE_TERM& term)
{
    // a1·e^(b·T) + c1 + a2·e^(b·T) + c2 = (a1 + a2)·e^(b·T) + (c1 + c2): the
    // solver then evaluates one exponential per rail and exponent, however
    // many elements add to the source. A source holds few distinct pairs.
    for (PE_LEAKAGE_TERM& held : terms)
    {
        if (held.rail == term.rail && held.b == term.b)
        {
            held.a += term.a;
            held.c += term.c;
            return;
        }
    }
    terms.push_back(term);
}

double THERMAL_CALC_POWER_FUNCTION::get_leakage_factor(const PE_GLOBAL_HEAT_SOURCE& global) const
{
    return m_apply_margin ? 1.0 + m_icm.get_die(global).margin : 1.0;
}

std::vector<THERMAL_CALC_POWER_FUNCTION::HEAT_SOURCE> THERMAL_CALC_POWER_FUNCTION::get_heat_sources() const
{
    std::vector<HEAT_SOURCE> sources;
    std::unordered_map<PE_HS_ID, std::size_t> index;
    auto source_of_cell = [&](const PE_HS_ID& id) -> HEAT_SOURCE& {
        const auto [at, added] = index.emplace(id, sources.size());
        if (added)
        {
            sources.emplace_back();
            sources.back().id = id;
        }
        return sources[at->second];
    };

    for (const HEAT_SOURCE& source : m_sources)
    {
        if (!is_die_aggregate(source.id))
        {
            HEAT_SOURCE& target = source_of_cell(source.id);
            target.dynamic_w += source.dynamic_w;
            for (const PE_LEAKAGE_TERM& term : source.leakage)
                merge_term(target.leakage, term);
            continue;
        }
        const THERMAL_CALC_ICM::DIE& die = m_icm.get_die(source.id.global_hs);
        const double share = 1.0 / (static_cast<double>(die.grid_x) * die.grid_y);
        for (int x = 0; x < die.grid_x; ++x)
        {
            for (int y = 0; y < die.grid_y; ++y)
            {
                HEAT_SOURCE& cell = source_of_cell(PE_HS_ID(source.id.global_hs, PE_LOCAL_HEAT_SOURCE_INVALID, x, y));
                cell.dynamic_w += share * source.dynamic_w;
                for (PE_LEAKAGE_TERM term : source.leakage)
                {
                    term.a *= share;
                    term.c *= share;
                    merge_term(cell.leakage, term);
                }
            }
        }
    }
    return sources;
}

void THERMAL_CALC_POWER_FUNCTION::get_power_at_temperatures(const HS_VALUES& temperatures, HS_VALUES& powers) const
{
    powers.clear();
    for (const HEAT_SOURCE& source : get_heat_sources())
    {
        const auto found = temperatures.find(source.id);
        if (found == temperatures.end())
            throw std::invalid_argument("no temperature for the heat source " + source.id.to_string());
        const double power = source.power_at(found->second, get_leakage_factor(source.id.global_hs));
        powers[source.id] = power;
        powers[die_aggregate(source.id.global_hs)] += power;
    }
    for (const auto& [id, temperature] : temperatures)
    {
        if (is_die_aggregate(id))
            powers.emplace(id, 0.0);
    }
}
