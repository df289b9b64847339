#pragma once

#include "pwx_pe/pe_hs_id.h"
#include "pwx_thermal_calc/thermal_calc_icm.h"
#include "pwx_thermal_calc/thermal_calc_power_function.h"

#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

// The thermal solver: a junction-case-ambient network over the heat sources
// of its power function, with the parameters of its thermal model.
//
//     T_case = T_a + ψ_ca · P_tot
//     T_i    = T_case + ψ_jc,g · P_g + r_g · P_i
//
// P_i is the power of source i at its temperature, P_g the power of its die
// g, P_tot the power of all sources. The whole die (g, "", -1, -1) reports
// the sum of its sources' power and the hottest of their temperatures
// (T_case + ψ_jc,g · P_g for a die without sources); "u0" is always
// reported. platform/pwx_thermal_calc/README.md draws the network.
//
// Three modes, by the unknown solved for:
//   0: T_a and the junction limit given, ψ_ca solved (within 0 to 100 °C/W);
//   1: T_a and ψ_ca given, the temperatures solved;
//   2: the junction limit and ψ_ca given, T_a solved (within -100 °C and the
//      limit).
// Modes 0 and 2 solve so that the target heat source reaches the limit, and
// write the solved unknown back to its input.
class THERMAL_CALC
{
public:
    typedef std::unordered_map<PE_HS_ID, double> HS_VALUES;
    // (global heat source, offset in °C) per die.
    typedef std::vector<std::pair<PE_GLOBAL_HEAT_SOURCE, double>> TSD_OFFSETS;

    // Why the last run_solver found no solution.
    enum class FAILURE
    {
        NONE,             // it found one
        RUNAWAY,          // no fixed point: leakage outgrows the cooling (thermal runaway)
        NO_CONVERGENCE,   // no fixed point reached within the iteration limit
        LIMIT_NOT_REACHED // modes 0 and 2: no value of the unknown brings the target to the limit
    };

    // A solve at given inputs stops when every temperature meets its
    // network equation within this many °C.
    static constexpr double s_tolerance_c = 1e-6;
    // At most this many iterations of one solve at given inputs.
    static constexpr int s_max_iterations = 100;
    // Modes 0 and 2 succeed only when the target lies this near the limit,
    // °C.
    static constexpr double s_limit_tolerance_c = 1e-3;
    // At most this many bisection steps of a mode-0 or mode-2 solve.
    static constexpr int s_max_bisection_steps = 40;
    // A temperature above this is thermal runaway: no solution.
    static constexpr double s_runaway_c = 250.0;
    // The range of ψ_ca that mode 0 searches, °C/W.
    static constexpr double s_max_psi_ca = 100.0;
    // The lowest ambient temperature that mode 2 searches, °C.
    static constexpr double s_min_ambient_c = -100.0;

    THERMAL_CALC();
    THERMAL_CALC(const THERMAL_CALC&) = delete;
    THERMAL_CALC& operator=(const THERMAL_CALC&) = delete;

    // Selects the thermal model (THERMAL_CALC_ICM::load); the same id again
    // keeps the model already loaded. An empty or unknown id throws
    // std::runtime_error and leaves the model as it was.
    void initialize_icm(const std::string& id);

    // Inputs, written before solving.
    int m_solver_mode = 1;                     // 0, 1 or 2
    double m_max_junction_temperature = 100.0; // °C, the limit of modes 0 and 2
    double m_ambient_temperature = 25.0;       // °C; solved in mode 2
    double m_psi_ca = 0.0;                     // °C/W; solved in mode 0
    int m_tsd_method = 0;                      // 0 none, 1 spreading, 2 sensing-diode resistance

    // Outputs of the last successful solve (empty after a failed one).
    double m_case_temperature = 0.0;
    double m_total_power = 0.0;
    HS_VALUES m_temperatures;

    void set_solver_mode(int mode) { m_solver_mode = mode; }
    void set_tj_limit(double limit_c) { m_max_junction_temperature = limit_c; }
    double get_tj_limit() const { return m_max_junction_temperature; }

    THERMAL_CALC_POWER_FUNCTION& get_power_function() { return m_power_function; }
    const THERMAL_CALC_POWER_FUNCTION& get_power_function() const { return m_power_function; }
    const THERMAL_CALC_ICM& get_icm() const { return m_icm; }

    // Solves in the present mode. The target of modes 0 and 2 is the heat
    // source of that id (a whole die, or a source of the power function),
    // or the hottest of all when both its names are empty. False when there
    // is no solution (get_last_failure says why): thermal runaway (no fixed
    // point, a temperature above the runaway limit or a value that is not
    // finite), no convergence within the iteration limit, or (modes 0 and 2)
    // no value of the unknown within its range that brings the target to
    // the limit within s_limit_tolerance_c. Bad inputs (a mode other than 0 to 2, a number
    // that is not finite, a negative ψ_ca, an unknown target, no model)
    // throw std::invalid_argument or std::logic_error.
    bool run_solver(const PE_HS_ID& target);

    // The power of the last successful solve without the thermal margin:
    // every heat source's dynamic power and leakage at its solved
    // temperature (leakage factor 1), less the savings of the power
    // function's MOS object over the leakage per rail at those temperatures
    // (0 while the MOS object has no sigma factors). 0 when the last solve
    // failed or none ran. The solve itself heats with the full power.
    double get_total_power_excluding_thermal_margin() const;

    // ψ_jc of every heat source of the last solve: ψ_jc,g for a whole die,
    // ψ_jc,g + r_g for a source.
    void get_psi_jcs(HS_VALUES& psi_jcs) const;
    // The sensing-diode offset of every die with power in the map (sources,
    // or only a whole die's power spread over its cells), by die name:
    // method 0 gives 0; 1 gives r_g times the die's largest source power; 2
    // the die's sensing-diode resistance times its power. A method other
    // than 0 to 2 throws std::invalid_argument.
    void get_tsd_correction_temps(const HS_VALUES& powers, TSD_OFFSETS& offsets) const;

    // Iterations of the network (all solves of the last run) and bisection
    // steps of the last run.
    int get_last_iterations() const { return m_last_iterations; }
    int get_last_bisection_steps() const { return m_last_bisection_steps; }
    FAILURE get_last_failure() const { return m_last_failure; }

private:
    // The heat sources of one run, grouped by die, with the model's numbers.
    struct NETWORK
    {
        std::vector<PE_HS_ID> ids;
        std::vector<double> dynamic_w;
        std::vector<std::size_t> term_begin; // one more than sources
        std::vector<PE_LEAKAGE_TERM> terms;
        std::vector<std::size_t> die_begin; // one more than dice
        std::vector<PE_GLOBAL_HEAT_SOURCE> die_names;
        std::vector<THERMAL_CALC_ICM::DIE> dice;
        std::vector<double> leakage_factor;
        // Every leakage term rises with the temperature and is convex (a >= 0):
        // then Newton steps from below never pass the lowest solution.
        bool convex = true;
    };
    // One solution at given T_a and ψ_ca.
    struct STATE
    {
        std::vector<double> temperatures; // per source
        std::vector<double> powers;       // per source, at those temperatures
        std::vector<double> slopes;       // per source, dP/dT at those temperatures
        std::vector<double> die_powers;
        std::vector<double> steps;        // per source, the network's answer less the temperature
        std::vector<double> newton_steps; // per source
        std::vector<double> die_slack;    // per die, scratch of the Newton step
        std::vector<double> die_sums;     // per die, scratch of the Newton step
        double case_temperature = 0.0;
        double total_power = 0.0;
    };
    // What modes 0 and 2 bring to the limit.
    struct TARGET
    {
        enum class KIND
        {
            HOTTEST, // every source
            DIE,     // the sources of one die
            CASE,    // a die without sources: the case temperature
            SOURCE,  // one source
        };
        KIND kind = KIND::HOTTEST;
        std::size_t index = 0; // of the die or the source
    };

    NETWORK build_network() const;
    // The lowest fixed point from the start temperatures (T_a when empty);
    // on failure m_last_failure says why.
    bool solve_at(const NETWORK& network, double ambient, double psi_ca, STATE& state);
    // The Newton step of the network at the state's temperatures into its
    // steps; false when the loop gain there is 1 or more.
    static bool newton_step(const NETWORK& network, double psi_ca, STATE& state);
    static TARGET find_target(const NETWORK& network, const PE_HS_ID& id);
    static double target_temperature(const NETWORK& network, const STATE& state, const TARGET& target);
    // Bisection on the unknown of mode 0 (ψ_ca) or 2 (T_a) between low and
    // high; the solved value goes back to its input.
    bool bisect(const NETWORK& network, const TARGET& target, double low, double high, STATE& state);
    void publish(const NETWORK& network, const STATE& state);

    THERMAL_CALC_ICM m_icm;
    THERMAL_CALC_POWER_FUNCTION m_power_function;
    int m_last_iterations = 0;
    int m_last_bisection_steps = 0;
    FAILURE m_last_failure = FAILURE::NONE;
    // ψ_jc of every heat source of the last solve.
    HS_VALUES m_psi_jcs;
};
