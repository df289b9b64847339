// Reading and writing a design file of 100,000 block lines.
#include "import_data.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

namespace
{
// Rows are dealt out in turn over the blocks, so 100,000 rows over 20 blocks give page_group_0 to
// page_group_19 5,000 lines each.
constexpr int s_block_lines = 100000;
constexpr int s_blocks = 20;

// A design whose block lines look like worksheet rows: a dozen keys each,
// some values with escaped characters.
std::unique_ptr<IMPORT_DATA> make_design()
{
    auto design = std::make_unique<IMPORT_DATA>();
    design->add_header_data(IMPORT_DATA::s_zan_version_string, "2.13");
    for (int i = 0; i < s_block_lines; ++i)
    {
        const std::string row = std::to_string(i);
        // Neighbouring rows land in different blocks: rows 0, 20 and 40 go to page_group_0, row 21
        // to page_group_1.
        design->add_block_data_line("page_group_" + std::to_string(i % s_blocks),
                                    new ETL_HASH<std::string>{{"entity_name", "top|core|block_" + row},
                                                              {"module", "ram_" + row},
                                                              {"clock_name", "clk_main"},
                                                              {"clock_freq", "250"},
                                                              {"toggle_rate", "12.5%"},
                                                              {"enable_rate", "100%"},
                                                              {"count", row},
                                                              {"width", "36"},
                                                              {"depth", "512"},
                                                              {"mode", "Simple Dual Port"},
                                                              {"user_comment", "fast path, \"pipelined\""},
                                                              {"thermal_power", "0.0125"}});
    }
    return design;
}

// A file in the temporary folder, removed at the end.
class BENCH_FILE
{
public:
    // Only the name is made here; the file appears when a design is exported to it. The process id
    // keeps parallel runs apart, but two objects alive in one process would share one path, and
    // the first destroyed would remove the other's file.
    BENCH_FILE()
        : m_path((std::filesystem::temp_directory_path() / ("wtr_bench_" + std::to_string(getpid()) + ".wtr")).string())
    {
    }
    ~BENCH_FILE()
    {
        // The error_code overload reports a failed removal instead of throwing, which in a
        // destructor would end the program.
        std::error_code ignored;
        std::filesystem::remove(m_path, ignored);
    }
    // A copy would hold the same path, and its destructor would remove the file while the original
    // still needs it.
    BENCH_FILE(const BENCH_FILE&) = delete;
    BENCH_FILE& operator=(const BENCH_FILE&) = delete;

    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

void report_lines(benchmark::State& state)
{
    // The library multiplies this per-iteration count by the iterations and divides by the elapsed
    // time: 10 iterations in 2 seconds show 500,000 lines per second.
    state.counters["lines_per_second"] =
        benchmark::Counter(s_block_lines, benchmark::Counter::kIsIterationInvariantRate);
}

void bm_read_design(benchmark::State& state)
{
    const BENCH_FILE file;
    // The temporary design is destroyed at the end of this statement, before timing starts, so
    // only its file is left for the loop.
    make_design()->export_zan(file.path());
    for (auto _ : state)
    {
        // Both the construction from the file and the destruction at the end of the loop body are
        // timed.
        const IMPORT_DATA design(file.path());
        benchmark::DoNotOptimize(design.get_num_lines_for_block("page_group_0"));
    }
    report_lines(state);
}

void bm_write_design(benchmark::State& state)
{
    const BENCH_FILE file;
    // Built once before the loop, so that the timing covers the export alone; each iteration
    // writes to the same path again.
    const std::unique_ptr<IMPORT_DATA> design = make_design();
    for (auto _ : state)
        design->export_zan(file.path());
    report_lines(state);
}
} // namespace

BENCHMARK(bm_read_design)->Unit(benchmark::kMillisecond);
BENCHMARK(bm_write_design)->Unit(benchmark::kMillisecond);
