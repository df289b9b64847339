// The version-7 clock import rules of one page (default values, fanout,
// frequency and the enables, after the page's pre-import step) over an
// export file of 10^4 and 10^5 clock-cell lines, beside reading the same
// file.
#include "import_data.h"
#include "jaxmoor/zano_functions_jx.h"
#include "jaxmoor/zano_import_functions_jx.h"
#include "lutram_import_info.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
// An export file in the temporary folder, removed at the end: clock cells of
// the "clock" block, one output each, over sixteen toggle rates.
class CLOCK_EXPORT_FILE
{
public:
    explicit CLOCK_EXPORT_FILE(int64_t lines)
        : m_path((std::filesystem::temp_directory_path() /
                  ("wtr_bench_clocks_" + std::to_string(getpid()) + "_" + std::to_string(lines) + ".mwtr"))
                     .string())
    {
        std::ofstream out(m_path);
        out << "ZANTHEM_FILE_FORMAT_VERSION,10.1\nFAMILY,Talvex 10\nDEVICE,k4293a\n";
        for (int64_t i = 0; i < lines; ++i)
            out << "BLOCK,clock,COUNT,1,out#fanout," << 1 + i % 300 << ",out#toggle_rate," << 100000000 * (1 + i % 16)
                << ",out#power,0.002\n";
    }
    ~CLOCK_EXPORT_FILE()
    {
        std::error_code ignored;
        std::filesystem::remove(m_path, ignored);
    }
    CLOCK_EXPORT_FILE(const CLOCK_EXPORT_FILE&) = delete;
    CLOCK_EXPORT_FILE& operator=(const CLOCK_EXPORT_FILE&) = delete;

    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

void report_lines(benchmark::State& state)
{
    state.counters["lines_per_second"] =
        benchmark::Counter(static_cast<double>(state.range(0)), benchmark::Counter::kIsIterationInvariantRate);
    state.SetComplexityN(state.range(0));
}

// The rules of the clock page that need no device data, one after the other.
void bm_clock_page_rules(benchmark::State& state)
{
    const CLOCK_EXPORT_FILE file(state.range(0));
    const IMPORT_FUNCTION rules[] = {
        &ZANO_IMPORT_FUNCTIONS_JX::default_values_for_clocks_v7, &ZANO_IMPORT_FUNCTIONS_JX::jx_clock_fanout_import,
        &ZANO_IMPORT_FUNCTIONS_JX::jx_clock_frequency_import, &ZANO_IMPORT_FUNCTIONS_JX::jx_clock_global_enable_import};
    const std::string block = "clock";
    NAMED_RULE_PARAMETERS named;
    RULE_PARAMETER_LIST parameters;
    std::vector<std::string> messages;
    lutram_import_infos.clear();
    for (auto _ : state)
    {
        // Each run is one import of a file read anew: the pre-import step
        // walks the clock cells once for the rules, and nothing is shared
        // from one import to the next.
        state.PauseTiming();
        IMPORT_DATA data(file.path());
        state.ResumeTiming();
        ZANO_IMPORT_FUNCTIONS_JX::prepare_clock_walks(data);
        for (IMPORT_FUNCTION rule : rules)
        {
            std::vector<std::string> values;
            rule(&data, IMPORT_DATA::ZANO_FORMAT, nullptr, nullptr, named, &block, parameters, &messages, values);
            benchmark::DoNotOptimize(values.size());
        }
    }
    report_lines(state);
}

// Reading the same file, which the page's rules together should stay near.
void bm_read_clock_export_file(benchmark::State& state)
{
    const CLOCK_EXPORT_FILE file(state.range(0));
    for (auto _ : state)
    {
        const IMPORT_DATA data(file.path());
        benchmark::DoNotOptimize(data.get_num_lines_for_block("clock"));
    }
    report_lines(state);
}
} // namespace

BENCHMARK(bm_clock_page_rules)
    ->RangeMultiplier(10)
    ->Range(10000, 100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(bm_read_clock_export_file)
    ->RangeMultiplier(10)
    ->Range(10000, 100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
