// Building the logic clock groups and the LUTRAM cache of an export file of
// the host design tool, beside reading the same file, for 10^3, 10^4 and
// 10^5 lines. The build is compared with the read: unless the command line
// says otherwise, each runs five times, the runs of both in a random
// interleaved order, so that both meet this shared machine in the same
// states (runs taken one after the other can meet it in different ones).
#include "import_data.h"
#include "jaxmoor/zano_functions_jx.h"
#include "lutram_import_info.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace
{
constexpr int64_t s_clocks = 8;
constexpr int64_t s_toggle_steps = 16;

// An export file in the temporary folder, removed at the end: two fifths of
// its lines logic cells, two fifths registers, one tenth LUTRAMs and one
// tenth LUTRAM logic cells, over eight clocks and sixteen toggle rates each.
class EXPORT_FILE
{
public:
    explicit EXPORT_FILE(int64_t lines)
        : m_path((std::filesystem::temp_directory_path() /
                  ("wtr_bench_caches_" + std::to_string(getpid()) + "_" + std::to_string(lines) + ".mwtr"))
                     .string())
    {
        std::ofstream out(m_path);
        out << "ZANTHEM_FILE_FORMAT_VERSION,10.1\nFAMILY,Talvex 10\nDEVICE,k4293a\n";
        for (int64_t i = 0; i < lines; ++i)
        {
            const int64_t clock_rate = 50000000 * (1 + i % s_clocks);
            const int64_t toggle_rate = clock_rate / 100 * (1 + (i / s_clocks) % s_toggle_steps);
            const std::string count = std::to_string(1 + i % 97);
            const std::string clock = std::to_string(clock_rate);
            const std::string toggle = std::to_string(toggle_rate);
            switch (i % 10)
            {
            case 0:
                out << "BLOCK,lutram,COUNT," << count << ",we#SP,25,clkmx[0]#toggle_rate," << 2 * clock_rate
                    << ",clkmx[1]#toggle_rate,0,lsima#toggle_rate," << 2 * clock_rate << ",lsimd#toggle_rate,0\n";
                break;
            case 1:
                out << "BLOCK,full_lutram_alm,COUNT," << count << ",clock_rate," << clock << ",toggle_rate," << toggle
                    << "\n";
                break;
            case 2:
            case 3:
            case 4:
            case 5:
                out << "BLOCK,full_alm,COUNT," << count << ",NREGOUT0#clock_rate," << clock << ",NREGOUT0#toggle_rate,"
                    << toggle << ",NREGOUT1#clock_rate," << clock << ",NREGOUT1#toggle_rate," << toggle_rate / 2
                    << ",routing,1.5\n";
                break;
            default:
                out << "BLOCK,la_le_register,COUNT," << count << ",NREGOUT0#clock_rate," << clock
                    << ",NREGOUT0#toggle_rate," << toggle << ",routing,0.75\n";
                break;
            }
        }
    }
    ~EXPORT_FILE()
    {
        std::error_code ignored;
        std::filesystem::remove(m_path, ignored);
    }
    EXPORT_FILE(const EXPORT_FILE&) = delete;
    EXPORT_FILE& operator=(const EXPORT_FILE&) = delete;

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

// The pre-import step: the LUTRAM cache, then the logic clock groups.
void bm_build_import_caches(benchmark::State& state)
{
    const EXPORT_FILE file(state.range(0));
    const IMPORT_DATA data(file.path());
    for (auto _ : state)
    {
        ZANO_IMPORT_FUNCTIONS_JX::build_lutram_cache(&data);
        ZANO_IMPORT_FUNCTIONS_JX::build_logic_clock_cache(&data);
        benchmark::DoNotOptimize(ZANO_IMPORT_FUNCTIONS_JX::la_le_register_groups.size());
    }
    report_lines(state);
}

// Reading the same file, which the pre-import step must not exceed.
void bm_read_export_file(benchmark::State& state)
{
    const EXPORT_FILE file(state.range(0));
    for (auto _ : state)
    {
        const IMPORT_DATA data(file.path());
        benchmark::DoNotOptimize(data.get_num_lines_for_block("full_alm"));
    }
    report_lines(state);
}
} // namespace

BENCHMARK(bm_build_import_caches)
    ->RangeMultiplier(10)
    ->Range(1000, 100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(bm_read_export_file)
    ->RangeMultiplier(10)
    ->Range(1000, 100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

int main(int argc, char** argv)
{
    // The defaults go first, so that the same flags given on the command
    // line, read after them, win.
    static char s_repetitions[] = "--benchmark_repetitions=5";
    static char s_interleaving[] = "--benchmark_enable_random_interleaving=true";
    std::vector<char*> arguments(argv, argv + argc);
    arguments.insert(arguments.begin() + (argc > 0 ? 1 : 0), {s_repetitions, s_interleaving});
    int count = static_cast<int>(arguments.size());
    arguments.push_back(nullptr);
    benchmark::Initialize(&count, arguments.data());
    if (benchmark::ReportUnrecognizedArguments(count, arguments.data()))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
