// Thermal solves on the bundled lidded model: a design of 12 W of dynamic
// power and a core leakage given at 85 °C, spread over 1 to 1024 heat
// sources of the core die, at 25 °C ambient and 2 °C/W from case to
// ambient. The leakage of 3 W gives a loop gain ψ · dP/dT of about 0.1, the
// one of 10 W about 0.35. Counters: "iterations" of the network per solve,
// "steps" of bisection per bound solve, "loop_gain" at the solution; the
// items processed are sources times solves, so the rate gives the time per
// source. A sweep of the loop gain from 0.1 up to 0.97, near the fold,
// shows the iterations and the time of one solve as the fold comes near.
#include "pwx_thermal_calc/thermal_calc.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <stdexcept>
#include <string>

namespace
{
constexpr double s_beta = 0.028; // per °C, the sample core's coefficient
constexpr double s_dynamic_w = 12.0;
constexpr double s_ambient_c = 25.0;
constexpr double s_psi_ca = 2.0;

// A solver on the bundled model with the design spread over the sources.
void fill(THERMAL_CALC& calc, int sources, double leakage_at_85_w)
{
    calc.initialize_icm("wtr_lidded_mid");
    THERMAL_CALC_POWER_FUNCTION& function = calc.get_power_function();
    function.clear();
    const PE_GLOBAL_HEAT_SOURCE core("u0");
    for (int i = 0; i < sources; ++i)
    {
        const PE_HS_ID id(core, PE_LOCAL_HEAT_SOURCE("block_" + std::to_string(i)));
        function.add_dynamic_power(id, s_dynamic_w / sources);
        function.add_leakage_function(id, 3036, leakage_at_85_w / sources * std::exp(-85.0 * s_beta), s_beta, 0.0);
    }
    calc.set_solver_mode(1);
    calc.m_ambient_temperature = s_ambient_c;
    calc.m_psi_ca = s_psi_ca;
}

// ψ from the junction of the core to ambient times the leakage's slope.
double loop_gain(const THERMAL_CALC& calc)
{
    const PE_HS_ID core(PE_GLOBAL_HEAT_SOURCE("u0"), PE_LOCAL_HEAT_SOURCE_INVALID);
    const double leakage = calc.m_total_power - s_dynamic_w;
    const double psi = s_psi_ca + calc.get_icm().get_die(core.global_hs).psi_jc;
    return psi * s_beta * leakage;
}

// Mode-1 solves of the benchmark's loop; the iterations of the last.
int run_nominal_solves(benchmark::State& state, THERMAL_CALC& calc)
{
    int iterations = 0;
    for (auto _ : state)
    {
        if (!calc.run_solver(PE_HS_ID()))
            throw std::runtime_error("no solution");
        iterations = calc.get_last_iterations();
        benchmark::DoNotOptimize(calc.m_temperatures.size());
    }
    return iterations;
}

void nominal_solve(benchmark::State& state)
{
    const int sources = static_cast<int>(state.range(0));
    THERMAL_CALC calc;
    fill(calc, sources, static_cast<double>(state.range(1)));
    const int iterations = run_nominal_solves(state, calc);
    state.counters["iterations"] = iterations;
    state.counters["loop_gain"] = loop_gain(calc);
    state.SetItemsProcessed(state.iterations() * sources);
}

void bound_solve(benchmark::State& state)
{
    const int sources = static_cast<int>(state.range(0));
    THERMAL_CALC calc;
    fill(calc, sources, static_cast<double>(state.range(1)));
    if (!calc.run_solver(PE_HS_ID()))
        throw std::runtime_error("no nominal solution");
    const PE_HS_ID core(PE_GLOBAL_HEAT_SOURCE("u0"), PE_LOCAL_HEAT_SOURCE_INVALID);
    const double limit = calc.m_temperatures.at(core) - 5.0;
    int iterations = 0;
    int steps = 0;
    for (auto _ : state)
    {
        calc.set_solver_mode(0);
        calc.set_tj_limit(limit);
        if (!calc.run_solver(core))
            throw std::runtime_error("no bound solution");
        iterations = calc.get_last_iterations();
        steps = calc.get_last_bisection_steps();
        benchmark::DoNotOptimize(calc.m_psi_ca);
    }
    state.counters["iterations"] = iterations;
    state.counters["steps"] = steps;
    state.SetItemsProcessed(state.iterations() * sources);
}
// One source on the core die at a chosen loop gain g at its solution T*:
// with ψ from the source to ambient, T* = T_a + ψ·D + g/β and the leakage
// A·e^(β·T) with A = g/(ψ·β)·e^(-β·T*). The argument is g in thousandths,
// up to the fold (g = 1).
void solve_at_loop_gain(benchmark::State& state)
{
    const double gain = static_cast<double>(state.range(0)) / 1000.0;
    THERMAL_CALC calc;
    fill(calc, 1, 0.0);
    const THERMAL_CALC_ICM::DIE& die = calc.get_icm().get_die(PE_GLOBAL_HEAT_SOURCE("u0"));
    const double psi = s_psi_ca + die.psi_jc + die.spreading;
    const double expected = s_ambient_c + psi * s_dynamic_w + gain / s_beta;
    THERMAL_CALC_POWER_FUNCTION& function = calc.get_power_function();
    function.clear();
    const PE_HS_ID id(PE_GLOBAL_HEAT_SOURCE("u0"), PE_LOCAL_HEAT_SOURCE("block_0"));
    function.add_dynamic_power(id, s_dynamic_w);
    function.add_leakage_function(id, 3036, gain / (psi * s_beta) * std::exp(-s_beta * expected), s_beta, 0.0);
    const int iterations = run_nominal_solves(state, calc);
    if (std::fabs(calc.m_temperatures.at(id) - expected) > 1e-5)
        throw std::runtime_error("the solution is not the fixed point");
    state.counters["iterations"] = iterations;
    state.counters["loop_gain"] = gain;
}
} // namespace

BENCHMARK(solve_at_loop_gain)
    ->ArgNames({"gain_milli"})
    ->Arg(100)
    ->Arg(300)
    ->Arg(500)
    ->Arg(700)
    ->Arg(800)
    ->Arg(875)
    ->Arg(900)
    ->Arg(930)
    ->Arg(950)
    ->Arg(964)
    ->Arg(970);
BENCHMARK(nominal_solve)->ArgsProduct({{1, 16, 256, 1024}, {3, 10}})->ArgNames({"sources", "leak_w"});
BENCHMARK(bound_solve)->ArgsProduct({{1, 16, 256, 1024}, {3, 10}})->ArgNames({"sources", "leak_w"});
