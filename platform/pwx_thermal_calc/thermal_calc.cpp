#include "pwx_thermal_calc/thermal_calc.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <stdexcept>

namespace
{
// Bisection stops when the unknown is known to this many °C/W or °C.
constexpr double s_bisection_width = 1e-9;

void require_finite(double value, const char* what)
{
    if (!std::isfinite(value))
        throw std::invalid_argument(std::string("the thermal solver's ") + what + " must be a finite number");
}
} // namespace

THERMAL_CALC::THERMAL_CALC() : m_power_function(m_icm)
{
}

void THERMAL_CALC::initialize_icm(const std::string& id)
{
    if (id.empty())
        throw std::runtime_error("no thermal model: the part has none (an empty model id)");
    if (m_icm.is_loaded() && m_icm.get_id() == id)
        return;
    m_icm = THERMAL_CALC_ICM::load(id);
}

THERMAL_CALC::NETWORK THERMAL_CALC::build_network() const
{
    if (!m_icm.is_loaded())
        throw std::logic_error("the thermal solver has no thermal model: initialize_icm first");

    // Sources of one die next to each other, dice in the order they first
    // come.
    std::vector<THERMAL_CALC_POWER_FUNCTION::HEAT_SOURCE> sources = m_power_function.get_heat_sources();
    std::unordered_map<PE_GLOBAL_HEAT_SOURCE, std::size_t> die_of;
    NETWORK network;
    for (const auto& source : sources)
    {
        const auto [at, added] = die_of.emplace(source.id.global_hs, network.die_names.size());
        if (added)
            network.die_names.push_back(source.id.global_hs);
    }
    std::stable_sort(sources.begin(), sources.end(), [&](const auto& left, const auto& right) {
        return die_of.at(left.id.global_hs) < die_of.at(right.id.global_hs);
    });

    network.term_begin.push_back(0);
    for (std::size_t die = 0; die < network.die_names.size(); ++die)
    {
        network.dice.push_back(m_icm.get_die(network.die_names[die]));
        network.leakage_factor.push_back(m_power_function.get_leakage_factor(network.die_names[die]));
    }
    std::size_t die = 0;
    network.die_begin.push_back(0);
    for (const auto& source : sources)
    {
        while (die_of.at(source.id.global_hs) != die)
        {
            network.die_begin.push_back(network.ids.size());
            ++die;
        }
        network.ids.push_back(source.id);
        network.dynamic_w.push_back(source.dynamic_w);
        network.terms.insert(network.terms.end(), source.leakage.begin(), source.leakage.end());
        for (const PE_LEAKAGE_TERM& term : source.leakage)
            network.convex = network.convex && term.a >= 0.0;
        network.term_begin.push_back(network.terms.size());
    }
    if (!sources.empty())
        network.die_begin.push_back(network.ids.size());
    return network;
}

bool THERMAL_CALC::solve_at(const NETWORK& network, double ambient, double psi_ca, STATE& state)
{
    const std::size_t count = network.ids.size();
    const std::size_t dice = network.dice.size();
    if (state.temperatures.size() != count)
        state.temperatures.assign(count, ambient);
    state.powers.resize(count);
    state.slopes.resize(count);
    state.steps.resize(count);
    state.newton_steps.resize(count);
    state.die_powers.resize(dice);
    state.die_slack.resize(dice);
    state.die_sums.resize(dice);

    const auto fail = [this](FAILURE failure) {
        m_last_failure = failure;
        return false;
    };
    double weight = 1.0;
    double last_change = std::numeric_limits<double>::infinity();
    for (int iteration = 0; iteration < s_max_iterations; ++iteration)
    {
        ++m_last_iterations;

        // The power of every source at its temperature, and its slope.
        double total = 0.0;
        for (std::size_t d = 0; d < dice; ++d)
        {
            const double factor = network.leakage_factor[d];
            double die_power = 0.0;
            for (std::size_t i = network.die_begin[d]; i < network.die_begin[d + 1]; ++i)
            {
                const double temperature = state.temperatures[i];
                if (!(temperature <= s_runaway_c)) // NaN fails too
                    return fail(FAILURE::RUNAWAY);
                double leakage = 0.0;
                double slope = 0.0;
                for (std::size_t t = network.term_begin[i]; t < network.term_begin[i + 1]; ++t)
                {
                    const PE_LEAKAGE_TERM& term = network.terms[t];
                    const double rising = term.a * std::exp(term.b * temperature);
                    leakage += rising + term.c;
                    slope += term.b * rising;
                }
                const double power = network.dynamic_w[i] + factor * leakage;
                state.powers[i] = power;
                state.slopes[i] = factor * slope;
                die_power += power;
            }
            state.die_powers[d] = die_power;
            total += die_power;
        }
        const double case_temperature = ambient + psi_ca * total;
        if (!std::isfinite(total) || !(case_temperature <= s_runaway_c))
            return fail(FAILURE::RUNAWAY);

        // The network's answer to those powers.
        double change = 0.0;
        double lowest = 0.0;
        for (std::size_t d = 0; d < dice; ++d)
        {
            const THERMAL_CALC_ICM::DIE& parameters = network.dice[d];
            const double die_temperature = case_temperature + parameters.psi_jc * state.die_powers[d];
            for (std::size_t i = network.die_begin[d]; i < network.die_begin[d + 1]; ++i)
            {
                const double step = die_temperature + parameters.spreading * state.powers[i] - state.temperatures[i];
                state.steps[i] = step;
                change = std::max(change, std::fabs(step));
                lowest = std::min(lowest, step);
            }
        }
        if (!std::isfinite(change))
            return fail(FAILURE::RUNAWAY);

        // Converged when every temperature meets its equation and lies
        // within the tolerance of the solution: the Newton step is that
        // distance, the residual alone would be short of it by the factor
        // 1 / (1 - loop gain). Without a Newton step (a loop gain of 1 at
        // the fold itself) the residual decides.
        const bool has_step = newton_step(network, psi_ca, state);
        double distance = 0.0;
        if (has_step)
        {
            for (std::size_t i = 0; i < count; ++i)
                distance = std::max(distance, std::fabs(state.newton_steps[i]));
        }
        if (change < s_tolerance_c && distance < s_tolerance_c)
        {
            state.case_temperature = case_temperature;
            state.total_power = total;
            return true;
        }
        if (has_step)
        {
            for (std::size_t i = 0; i < count; ++i)
                state.temperatures[i] += state.newton_steps[i];
            continue;
        }
        // No Newton step: the loop gain is 1 or more here. Where the network
        // is convex and every answer lies above its temperature, every
        // solution lies above, and convexity then asks for a gain below 1
        // here: there is none (thermal runaway).
        if (network.convex && lowest > -s_tolerance_c)
            return fail(FAILURE::RUNAWAY);
        // Otherwise plain iteration; a change that grows means the full step
        // overshoots: take half.
        if (change > last_change)
            weight *= 0.5;
        last_change = change;
        for (std::size_t i = 0; i < count; ++i)
            state.temperatures[i] += weight * state.steps[i];
    }
    return fail(FAILURE::NO_CONVERGENCE);
}

bool THERMAL_CALC::newton_step(const NETWORK& network, double psi_ca, STATE& state)
{
    // The network's answer G(T) has the Jacobian A·D: A couples every two
    // sources through ψ_ca, two sources of one die through ψ_jc,g and a
    // source with itself through r_g; D holds the slopes dP_i/dT. The step
    // solves (I - A·D)·δ = G(T) - T from the inside out: a source on its
    // own (slack 1 - r_g·P_i'), its die (slack 1 - ψ_jc,g·E_g), the package
    // (slack 1 - ψ_ca·K). Each slack is one less a loop gain; every slack
    // above 0 is the same as a loop gain of the whole network below 1.
    double package_sum = 0.0;
    double package_gain = 0.0;
    for (std::size_t d = 0; d < network.dice.size(); ++d)
    {
        const THERMAL_CALC_ICM::DIE& die = network.dice[d];
        double gain = 0.0; // E_g: the die's sources' slopes, each raised by its own loop
        double sum = 0.0;  // H_g: the same over the residuals
        for (std::size_t i = network.die_begin[d]; i < network.die_begin[d + 1]; ++i)
        {
            const double slack = 1.0 - die.spreading * state.slopes[i];
            if (!(slack > 0.0))
                return false;
            const double raised = state.slopes[i] / slack;
            gain += raised;
            sum += raised * state.steps[i];
        }
        const double slack = 1.0 - die.psi_jc * gain;
        if (!(slack > 0.0))
            return false;
        state.die_slack[d] = slack;
        state.die_sums[d] = sum;
        package_sum += sum / slack;
        package_gain += gain / slack;
    }
    const double slack = 1.0 - psi_ca * package_gain;
    if (!(slack > 0.0))
        return false;
    // The package's power change, then each die's temperature change
    // besides the sources' own.
    const double package_power = package_sum / slack;
    for (std::size_t d = 0; d < network.dice.size(); ++d)
    {
        const THERMAL_CALC_ICM::DIE& die = network.dice[d];
        const double shift = (psi_ca * package_power + die.psi_jc * state.die_sums[d]) / state.die_slack[d];
        for (std::size_t i = network.die_begin[d]; i < network.die_begin[d + 1]; ++i)
        {
            const double raised = state.slopes[i] / (1.0 - die.spreading * state.slopes[i]);
            const double step = (state.steps[i] + shift) * (1.0 + die.spreading * raised);
            if (!std::isfinite(step))
                return false;
            state.newton_steps[i] = step;
        }
    }
    return true;
}

THERMAL_CALC::TARGET THERMAL_CALC::find_target(const NETWORK& network, const PE_HS_ID& id)
{
    TARGET target;
    if (id.global_hs.empty() && id.local_hs.empty())
        return target;
    if (THERMAL_CALC_POWER_FUNCTION::is_die_aggregate(id))
    {
        const auto die = std::find(network.die_names.begin(), network.die_names.end(), id.global_hs);
        target.kind = die == network.die_names.end() ? TARGET::KIND::CASE : TARGET::KIND::DIE;
        target.index = static_cast<std::size_t>(die - network.die_names.begin());
        return target;
    }
    const auto source = std::find(network.ids.begin(), network.ids.end(), id);
    if (source == network.ids.end())
        throw std::invalid_argument("the thermal solver has no heat source " + id.to_string() + " to limit");
    target.kind = TARGET::KIND::SOURCE;
    target.index = static_cast<std::size_t>(source - network.ids.begin());
    return target;
}

double THERMAL_CALC::target_temperature(const NETWORK& network, const STATE& state, const TARGET& target)
{
    switch (target.kind)
    {
    case TARGET::KIND::SOURCE:
        return state.temperatures[target.index];
    case TARGET::KIND::CASE:
        return state.case_temperature;
    case TARGET::KIND::DIE:
        return *std::max_element(
            state.temperatures.begin() + static_cast<std::ptrdiff_t>(network.die_begin[target.index]),
            state.temperatures.begin() + static_cast<std::ptrdiff_t>(network.die_begin[target.index + 1]));
    case TARGET::KIND::HOTTEST:
        break;
    }
    if (state.temperatures.empty())
        return state.case_temperature;
    return *std::max_element(state.temperatures.begin(), state.temperatures.end());
}

bool THERMAL_CALC::bisect(const NETWORK& network, const TARGET& target, double low, double high, STATE& state)
{
    const bool solve_psi_ca = m_solver_mode == 0;
    const double limit = m_max_junction_temperature;
    // The target's temperature with the unknown at a value, from the start
    // temperatures of the state; false for no solution there.
    auto solve = [&](double unknown, STATE& trial, double& temperature) {
        const bool solved = solve_psi_ca ? solve_at(network, m_ambient_temperature, unknown, trial)
                                         : solve_at(network, unknown, m_psi_ca, trial);
        if (solved)
            temperature = target_temperature(network, trial, target);
        return solved;
    };

    // No bracket: too hot (or a runaway) at the low end, or not hot enough
    // at the high end.
    if (!(low <= high))
    {
        m_last_failure = FAILURE::LIMIT_NOT_REACHED;
        return false;
    }
    STATE low_state;
    double low_temperature = 0.0;
    if (!solve(low, low_state, low_temperature))
        return false;
    if (low_temperature > limit)
    {
        m_last_failure = FAILURE::LIMIT_NOT_REACHED;
        return false;
    }
    // The cooler end's temperatures start every later solve: iterations
    // from below climb to the lowest solution.
    STATE high_state = low_state;
    double high_temperature = 0.0;
    bool high_solved = solve(high, high_state, high_temperature);
    if (high_solved && (high_temperature < limit || !(high_temperature > low_temperature)))
    {
        m_last_failure = FAILURE::LIMIT_NOT_REACHED;
        return false;
    }

    while (m_last_bisection_steps < s_max_bisection_steps && high - low > s_bisection_width)
    {
        ++m_last_bisection_steps;
        const double middle = 0.5 * (low + high);
        STATE trial = low_state;
        double temperature = 0.0;
        const bool solved = solve(middle, trial, temperature);
        // A runaway counts as too hot.
        if (solved && temperature <= limit)
        {
            low = middle;
            low_state = std::move(trial);
            low_temperature = temperature;
            continue;
        }
        high = middle;
        high_solved = solved;
        if (solved)
        {
            high_state = std::move(trial);
            high_temperature = temperature;
        }
    }

    // The bisection closes in on the limit, or on the edge of runaway below
    // it (the target rises steeply to a finite temperature there, and a
    // little more of the unknown has no solution): only the first is one.
    const bool take_high = high_solved && std::fabs(high_temperature - limit) < std::fabs(low_temperature - limit);
    const double reached = take_high ? high_temperature : low_temperature;
    if (!(std::fabs(reached - limit) <= s_limit_tolerance_c))
    {
        m_last_failure = FAILURE::LIMIT_NOT_REACHED;
        return false;
    }
    m_last_failure = FAILURE::NONE;
    state = take_high ? std::move(high_state) : std::move(low_state);
    (solve_psi_ca ? m_psi_ca : m_ambient_temperature) = take_high ? high : low;
    return true;
}

bool THERMAL_CALC::run_solver(const PE_HS_ID& target)
{
    m_last_iterations = 0;
    m_last_bisection_steps = 0;
    m_last_failure = FAILURE::NONE;
    m_temperatures.clear();
    m_psi_jcs.clear();
    m_case_temperature = 0.0;
    m_total_power = 0.0;

    if (m_solver_mode < 0 || m_solver_mode > 2)
        throw std::invalid_argument("the thermal solver mode is " + std::to_string(m_solver_mode) +
                                    " (0: psi_ca, 1: temperatures, 2: ambient temperature)");
    if (m_solver_mode != 2)
        require_finite(m_ambient_temperature, "ambient temperature");
    if (m_solver_mode != 0)
    {
        require_finite(m_psi_ca, "psi_ca");
        if (m_psi_ca < 0.0)
            throw std::invalid_argument("the thermal solver's psi_ca must not be negative");
    }
    if (m_solver_mode != 1)
        require_finite(m_max_junction_temperature, "junction temperature limit");

    const NETWORK network = build_network();
    STATE state;
    bool solved = false;
    switch (m_solver_mode)
    {
    case 0:
        solved = bisect(network, find_target(network, target), 0.0, s_max_psi_ca, state);
        break;
    case 1:
        solved = solve_at(network, m_ambient_temperature, m_psi_ca, state);
        break;
    default:
        solved = bisect(network, find_target(network, target), s_min_ambient_c, m_max_junction_temperature, state);
        break;
    }
    if (solved)
        publish(network, state);
    return solved;
}

void THERMAL_CALC::publish(const NETWORK& network, const STATE& state)
{
    m_case_temperature = state.case_temperature;
    m_total_power = state.total_power;
    for (std::size_t d = 0; d < network.dice.size(); ++d)
    {
        const THERMAL_CALC_ICM::DIE& die = network.dice[d];
        double hottest = -std::numeric_limits<double>::infinity();
        for (std::size_t i = network.die_begin[d]; i < network.die_begin[d + 1]; ++i)
        {
            m_temperatures[network.ids[i]] = state.temperatures[i];
            m_psi_jcs[network.ids[i]] = die.psi_jc + die.spreading;
            hottest = std::max(hottest, state.temperatures[i]);
        }
        const PE_HS_ID whole = THERMAL_CALC_POWER_FUNCTION::die_aggregate(network.die_names[d]);
        m_temperatures[whole] = hottest;
        m_psi_jcs[whole] = die.psi_jc;
    }
    const PE_HS_ID core = THERMAL_CALC_POWER_FUNCTION::die_aggregate(PE_GLOBAL_HEAT_SOURCE("u0"));
    if (m_temperatures.count(core) == 0)
    {
        m_temperatures[core] = m_case_temperature;
        m_psi_jcs[core] = m_icm.get_die(core.global_hs).psi_jc;
    }
}

void THERMAL_CALC::get_psi_jcs(HS_VALUES& psi_jcs) const
{
    psi_jcs = m_psi_jcs;
}

void THERMAL_CALC::get_tsd_correction_temps(const HS_VALUES& powers, TSD_OFFSETS& offsets) const
{
    if (m_tsd_method < 0 || m_tsd_method > 2)
        throw std::invalid_argument("the sensing-diode method is " + std::to_string(m_tsd_method) +
                                    " (0 none, 1 spreading, 2 sensing-diode resistance)");
    struct DIE_POWER
    {
        double sources = 0.0;
        double largest = 0.0;
        bool has_sources = false;
        double whole = 0.0;
    };
    std::map<PE_GLOBAL_HEAT_SOURCE, DIE_POWER> dice;
    for (const auto& [id, power] : powers)
    {
        DIE_POWER& die = dice[id.global_hs];
        if (THERMAL_CALC_POWER_FUNCTION::is_die_aggregate(id))
        {
            die.whole = power;
            continue;
        }
        die.largest = die.has_sources ? std::max(die.largest, power) : power;
        die.sources += power;
        die.has_sources = true;
    }

    offsets.clear();
    for (const auto& [global, die_power] : dice)
    {
        const THERMAL_CALC_ICM::DIE& die = m_icm.get_die(global);
        const double total = die_power.has_sources ? die_power.sources : die_power.whole;
        const double largest = die_power.has_sources ? die_power.largest
                                                     : die_power.whole / (static_cast<double>(die.grid_x) * die.grid_y);
        double offset = 0.0;
        if (m_tsd_method == 1)
            offset = die.spreading * largest;
        else if (m_tsd_method == 2)
            offset = die.tsd_resistance * total;
        offsets.emplace_back(global, offset);
    }
}

double THERMAL_CALC::get_total_power_excluding_thermal_margin() const
{
    if (m_temperatures.empty())
        return 0.0;
    double power = 0.0;
    THERMAL_CALC_MOS::RAIL_POWERS leakage_per_rail;
    for (const THERMAL_CALC_POWER_FUNCTION::HEAT_SOURCE& source : m_power_function.get_heat_sources())
    {
        const auto found = m_temperatures.find(source.id);
        if (found == m_temperatures.end())
            return 0.0;
        power += source.dynamic_w;
        for (const PE_LEAKAGE_TERM& term : source.leakage)
        {
            const double watts = term.power_at(found->second);
            power += watts;
            if (term.rail != UTN_MICRO_TNODES_INVALID)
                leakage_per_rail[term.rail] += watts;
        }
    }
    return power - m_power_function.get_mos().calculate_power_savings(leakage_per_rail, true);
}
