/*
 * Keeps a list of heat sources, each with dynamic watts and merged leakage terms, and evaluates
 * their power at given temperatures. The add and remove methods find a source through m_index and
 * change it together with its counts in m_additions, so the three containers must stay in step: an
 * index names the same source in both lists. Whole-die entries are stored as they came and are
 * spread over the grid only in get_heat_sources, which get_power_at_temperatures runs on each
 * call.
 */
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
    // The three containers are emptied together; m_last_source may keep its old value because
    // source_of checks it against the list before using it.
    m_sources.clear();
    m_index.clear();
    m_additions.clear();
}

std::size_t THERMAL_CALC_POWER_FUNCTION::source_of(const PE_HS_ID& id)
{
    if (id.global_hs.empty())
        throw std::invalid_argument("the heat source " + id.to_string() + " has no global name (its die)");
    // Each id is at one place of the list.
    if (m_last_source < m_sources.size() && m_sources[m_last_source].id == id)
        return m_last_source;
    // The size before the append is the index a new source will get; for a known id emplace
    // changes nothing and at points to the entry already held.
    const auto [at, added] = m_index.emplace(id, m_sources.size());
    if (added)
    {
        m_sources.emplace_back();
        m_sources.back().id = id;
        m_additions.emplace_back();
    }
    m_last_source = at->second;
    return at->second;
}

std::size_t THERMAL_CALC_POWER_FUNCTION::index_of(const PE_HS_ID& id, const char* what) const
{
    const auto found = m_index.find(id);
    if (found == m_index.end())
        throw std::invalid_argument(std::string("no ") + what + " was added to the heat source " + id.to_string());
    return found->second;
}

void THERMAL_CALC_POWER_FUNCTION::drop_if_empty(std::size_t index)
{
    // The counts decide, not the watts, so a source given 0 W stays until that addition is taken
    // back.
    if (m_additions[index].dynamic != 0 || !m_sources[index].leakage.empty())
        return;
    m_sources.erase(m_sources.begin() + static_cast<std::ptrdiff_t>(index));
    m_additions.erase(m_additions.begin() + static_cast<std::ptrdiff_t>(index));
    // The erase moved every later source down by one, so the stored indexes are made anew. Erasing
    // in place keeps the sources in their order of arrival.
    m_index.clear();
    for (std::size_t at = 0; at < m_sources.size(); ++at)
        m_index.emplace(m_sources[at].id, at);
}

void THERMAL_CALC_POWER_FUNCTION::add_dynamic_power(const PE_HS_ID& id, double watts)
{
    if (!std::isfinite(watts) || watts < 0.0)
        throw std::invalid_argument("the dynamic power of " + id.to_string() +
                                    " must be a finite number of watts, not negative");
    // The check above runs first so that a refused value does not leave an empty source behind.
    const std::size_t index = source_of(id);
    m_sources[index].dynamic_w += watts;
    ++m_additions[index].dynamic;
}

void THERMAL_CALC_POWER_FUNCTION::remove_dynamic_power(const PE_HS_ID& id, double watts)
{
    const std::size_t index = index_of(id, "dynamic power");
    ADDITIONS& additions = m_additions[index];
    if (additions.dynamic == 0)
        throw std::invalid_argument("no dynamic power was added to the heat source " + id.to_string());
    HEAT_SOURCE& source = m_sources[index];
    // When the last addition goes, the sum is set to exactly 0, because subtracting the parts
    // again may leave a small rounding rest.
    source.dynamic_w = --additions.dynamic == 0 ? 0.0 : source.dynamic_w - watts;
    drop_if_empty(index);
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
    const std::size_t index = source_of(id);
    HEAT_SOURCE& source = m_sources[index];
    std::vector<std::size_t>& counts = m_additions[index].leakage;
    const std::size_t at = merge_term(source.leakage, term);
    // merge_term gives the place of an existing term or of one just appended; only the latter
    // equals the old number of counts, and it needs a count of its own.
    if (at == counts.size())
        counts.push_back(0);
    ++counts[at];
}

void THERMAL_CALC_POWER_FUNCTION::remove_leakage_function(const PE_HS_ID& id,
                                                          UTN_MICRO_TNODES_ENUM rail,
                                                          double a,
                                                          double b,
                                                          double c)
{
    const std::size_t index = index_of(id, "leakage function");
    std::vector<PE_LEAKAGE_TERM>& terms = m_sources[index].leakage;
    std::vector<std::size_t>& counts = m_additions[index].leakage;
    for (std::size_t at = 0; at < terms.size(); ++at)
    {
        if (terms[at].rail != rail || terms[at].b != b)
            continue;
        // With a of 2 and 3 merged, a is 5 and the count 2; taking back the 2 leaves a at 3, and
        // the next removal erases the term and its count at the same index.
        if (--counts[at] == 0)
        {
            terms.erase(terms.begin() + static_cast<std::ptrdiff_t>(at));
            counts.erase(counts.begin() + static_cast<std::ptrdiff_t>(at));
            // This may erase the source that terms and counts refer to, so neither is used after
            // it.
            drop_if_empty(index);
        }
        else
        {
            terms[at].a -= a;
            terms[at].c -= c;
        }
        return;
    }
    throw std::invalid_argument("no leakage function of that rail and exponent was added to the heat source " +
                                id.to_string());
}

std::size_t THERMAL_CALC_POWER_FUNCTION::merge_term(std::vector<PE_LEAKAGE_TERM>& terms, const PE_LEAKAGE_TERM& term)
{
    // a1·e^(b·T) + c1 + a2·e^(b·T) + c2 = (a1 + a2)·e^(b·T) + (c1 + c2): the
    // solver then evaluates one exponential per rail and exponent, however
    // many elements add to the source. A source holds few distinct pairs.
    for (std::size_t at = 0; at < terms.size(); ++at)
    {
        PE_LEAKAGE_TERM& held = terms[at];
        if (held.rail == term.rail && held.b == term.b)
        {
            held.a += term.a;
            held.c += term.c;
            return at;
        }
    }
    terms.push_back(term);
    return terms.size() - 1;
}

double THERMAL_CALC_POWER_FUNCTION::get_leakage_factor(const PE_GLOBAL_HEAT_SOURCE& global) const
{
    // The model is asked for the die only when the flag is set; a margin of 0.2 then gives 1.2.
    return m_apply_margin ? 1.0 + m_icm.get_die(global).margin : 1.0;
}

std::vector<THERMAL_CALC_POWER_FUNCTION::HEAT_SOURCE> THERMAL_CALC_POWER_FUNCTION::get_heat_sources() const
{
    std::vector<HEAT_SOURCE> sources;
    std::unordered_map<PE_HS_ID, std::size_t> index;
    // The returned reference holds only until the next call, which may grow the vector and move
    // its elements.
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
        // A grid of 4 by 5 gives a share of 0.05, so 10 W on the die puts 0.5 W on each cell. The
        // cast makes the product a double, which keeps it from overflowing int.
        const double share = 1.0 / (static_cast<double>(die.grid_x) * die.grid_y);
        for (int x = 0; x < die.grid_x; ++x)
        {
            for (int y = 0; y < die.grid_y; ++y)
            {
                HEAT_SOURCE& cell = source_of_cell(PE_HS_ID(source.id.global_hs, PE_LOCAL_HEAT_SOURCE_INVALID, x, y));
                cell.dynamic_w += share * source.dynamic_w;
                // The term is copied so that the stored one keeps its full size. Scaling a and c
                // scales the whole term, while b stays and lets it merge with others of the cell.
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
    // powers must be a different map from temperatures, because it is emptied before the
    // temperatures are read. An exception part way leaves it with the sources handled so far.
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
        // emplace leaves a total already summed as it is and enters 0 only where the die has none.
        if (is_die_aggregate(id))
            powers.emplace(id, 0.0);
    }
}
