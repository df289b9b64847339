#pragma once

#include "pwx_pe/pe_hs_id.h"
#include "pwx_pe/pe_leakage_term.h"
#include "pwx_thermal_calc/thermal_calc_mos.h"

#include <cstddef>
#include <unordered_map>
#include <vector>

class THERMAL_CALC_ICM;

// The power of every heat source as a function of its temperature T (°C):
//
//     P(T) = D + Σ (a·e^(b·T) + c) · (1 + μ·margin)
//
// D the dynamic power added to the source, the sum over the leakage terms
// added to it, μ the leakage margin of its die in the thermal model and
// margin 1 when the apply-margin flag is set, else 0. An id with an empty
// local name and x = y = -1 stands for a whole die: power added there is
// spread evenly over the cells (die, "", x, y) of the die's grid. The
// function also holds the MOS calculator that the managers load with the
// package-ball powers; clearing the function keeps its settings.
class THERMAL_CALC_POWER_FUNCTION
{
public:
    typedef std::unordered_map<PE_HS_ID, double> HS_VALUES;

    // One heat source with the power added to it.
    struct HEAT_SOURCE
    {
        PE_HS_ID id;
        double dynamic_w = 0.0;
        std::vector<PE_LEAKAGE_TERM> leakage;

        // D + leakage_factor · Σ terms at T.
        double power_at(double temperature_c, double leakage_factor) const;
    };

    // The model gives the dice their grids and margins; it must outlive the
    // function (the solver owns both).
    explicit THERMAL_CALC_POWER_FUNCTION(const THERMAL_CALC_ICM& icm);

    // Whether the id stands for a whole die: empty local name, x = y = -1.
    static bool is_die_aggregate(const PE_HS_ID& id);
    // The id of a whole die.
    static PE_HS_ID die_aggregate(const PE_GLOBAL_HEAT_SOURCE& global);

    // Removes every heat source; the flag and the MOS settings stay.
    void clear();
    // Adds watts (finite, not negative) to the heat source. An id without a
    // global name throws std::invalid_argument, as do the bad numbers.
    void add_dynamic_power(const PE_HS_ID& id, double watts);
    // Adds the leakage a·e^(b·T) + c of a rail (finite, b not negative). A
    // term of the same rail and b already added to the source takes the new
    // a and c into its own, so a source keeps one term per rail and b.
    void add_leakage_function(const PE_HS_ID& id, UTN_MICRO_TNODES_ENUM rail, double a, double b, double c);
    // Take back what one of the two calls above added, given the same
    // numbers, so that a function can follow a changing set of parts
    // without being filled again: the watts, or a and c, are subtracted. A
    // term (or the dynamic power) whose every addition was taken back is
    // removed, and so is a source left with nothing; so no rounding is left
    // of them. Taking back what was not added throws std::invalid_argument.
    void remove_dynamic_power(const PE_HS_ID& id, double watts);
    void remove_leakage_function(const PE_HS_ID& id, UTN_MICRO_TNODES_ENUM rail, double a, double b, double c);

    void set_apply_margin(bool apply_margin) { m_apply_margin = apply_margin; }
    bool get_apply_margin() const { return m_apply_margin; }
    // 1 + μ of the die when the margin is applied, else 1.
    double get_leakage_factor(const PE_GLOBAL_HEAT_SOURCE& global) const;

    bool empty() const { return m_sources.empty(); }
    // The heat sources as added, in the order their ids first came, the
    // whole-die ids spread over their dice's cells (merged with cells added
    // on their own, terms of the same rail and b as one).
    std::vector<HEAT_SOURCE> get_heat_sources() const;

    // The power of every heat source at its temperature in the map, and of
    // every die the sum of its sources (also 0 for a whole-die id of the map
    // without sources). A heat source without a temperature throws
    // std::invalid_argument.
    void get_power_at_temperatures(const HS_VALUES& temperatures, HS_VALUES& powers) const;

    THERMAL_CALC_MOS& get_mos() { return m_mos; }
    const THERMAL_CALC_MOS& get_mos() const { return m_mos; }

private:
    // How many additions the dynamic power and each leakage term of a
    // source (same index as in m_sources) hold.
    struct ADDITIONS
    {
        std::size_t dynamic = 0;
        std::vector<std::size_t> leakage;
    };

    // The index of the source, added (empty) when there is none; an id
    // without a global name fails.
    std::size_t source_of(const PE_HS_ID& id);
    // The index of the source; throws when there is none.
    std::size_t index_of(const PE_HS_ID& id, const char* what) const;
    // Removes the source when nothing is left in it.
    void drop_if_empty(std::size_t index);
    // Merges the term into the list; the index of the term merged into or
    // appended.
    static std::size_t merge_term(std::vector<PE_LEAKAGE_TERM>& terms, const PE_LEAKAGE_TERM& term);

    const THERMAL_CALC_ICM& m_icm;
    std::vector<HEAT_SOURCE> m_sources;
    std::unordered_map<PE_HS_ID, std::size_t> m_index;
    // The source last looked up by source_of: the elements of one group
    // come one after the other at the same source, found without hashing.
    std::size_t m_last_source = 0;
    std::vector<ADDITIONS> m_additions;
    bool m_apply_margin = false;
    THERMAL_CALC_MOS m_mos;
};
