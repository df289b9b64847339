// Building the logic clock groups and the LUTRAM cache of an export file of
// the host design tool, each on its own and both at once as the pre-import
// step does, beside reading the same file, for 10^3, 10^4 and 10^5 lines.
// Each turn reads the file into fresh tables, then runs the step on them and
// reads the file once more, those two timed in alternating order (see
// PAIRED_RUNS): the step meets freshly read tables, as it does when a user
// imports a file.
#include "import_data.h"
#include "jaxmoor/zano_functions_jx.h"
#include "lutram_import_info.h"
#include "support/paired_runs.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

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

// A pre-import step beside reading the same file, which the step must not
// exceed by much.
template <typename STEP>
void time_beside_read(benchmark::State& state, STEP&& step)
{
    const EXPORT_FILE file(state.range(0));
    PAIRED_RUNS runs;
    for (auto _ : state)
    {
        state.PauseTiming();
        const IMPORT_DATA data(file.path());
        state.ResumeTiming();
        runs.run(
            state,
            [&data, &step] {
                step(data);
                benchmark::DoNotOptimize(ZANO_IMPORT_FUNCTIONS_JX::la_le_register_groups.size());
            },
            [&file] {
                const IMPORT_DATA read(file.path());
                benchmark::DoNotOptimize(read.get_num_lines_for_block("full_alm"));
            });
    }
    runs.report(state, "build", "read");
}

// The LUTRAM cache, then the logic clock groups, each on its own.
void bm_build_import_caches(benchmark::State& state)
{
    time_beside_read(state, [](const IMPORT_DATA& data) {
        ZANO_IMPORT_FUNCTIONS_JX::build_lutram_cache(&data);
        ZANO_IMPORT_FUNCTIONS_JX::build_logic_clock_cache(&data);
    });
}

// Both caches at once, as the Jaxmoor manager's pre-import step builds them.
void bm_prepare_import_caches(benchmark::State& state)
{
    time_beside_read(state, [](const IMPORT_DATA& data) { ZANO_IMPORT_FUNCTIONS_JX::build_import_caches(&data); });
}
} // namespace

BENCHMARK(bm_build_import_caches)
    ->RangeMultiplier(10)
    ->Range(1000, 100000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(21);
BENCHMARK(bm_prepare_import_caches)
    ->RangeMultiplier(10)
    ->Range(1000, 100000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(21);
