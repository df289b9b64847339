// Reading design files of 10,000, 100,000 and 1,000,000 lines, plain and
// gzip, with IMPORT_DATA as a design is opened: one read into fresh tables.
// Beside each read, in turns, runs its floor: the same stream inflates the
// file and its lines are counted (as "zcat | wc -l" would). Reported: the
// medians of both, the median ratio with its spread, and the peak of the
// memory allocated by one read beside the size of the file's text. The
// allocator runs as the program's does, untuned.
#include "import_data.h"
#include "ksb_mtl/mtl_zifstream.h"
#include "support/counted_allocations.h"
#include "support/paired_runs.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <new>
#include <string>

namespace
{
// A design line as worksheets write them: a dozen keys, some values escaped.
std::string design_line(long i)
{
    const std::string row = std::to_string(i);
    return "BLOCK,page_group_" + std::to_string(i % 20) + ",entity_name,top|core|block_" + row + ",module,ram_" + row +
           ",clock_name,clk_main,clock_freq,250,toggle_rate,12.5%,count," + row +
           ",width,36,depth,512,mode,Simple Dual Port,user_comment,fast<_VESSIK_COMMA_> \"pipelined\"\n";
}

// The shortest kind of block line, of one block and one key.
std::string short_line(long)
{
    return "BLOCK,b,k,v\n";
}

struct DESIGN_FILE
{
    std::string path;
    std::size_t text_size;
};

// The file of the given lines and form, written once per process and removed
// at its end.
const DESIGN_FILE& design_file(long lines, bool gzip, bool short_lines)
{
    static std::map<std::string, DESIGN_FILE> s_files;
    static struct CLEANUP
    {
        ~CLEANUP()
        {
            for (const auto& file : s_files)
                std::filesystem::remove(file.second.path);
        }
    } s_cleanup;

    const std::string name = "wtr_bench_" + std::to_string(getpid()) + "_" + std::to_string(lines) +
                             (short_lines ? "_short" : "") + (gzip ? ".wtr.gz" : ".wtr");
    auto found = s_files.find(name);
    if (found != s_files.end())
        return found->second;

    const std::string path = (std::filesystem::temp_directory_path() / name).string();
    std::size_t text_size = 0;
    const std::string version = "ZAN_IMPORT_VERSION,2.13\n\n\n";
    if (gzip)
    {
        gzFile out = gzopen(path.c_str(), "wb6");
        gzwrite(out, version.data(), static_cast<unsigned>(version.size()));
        text_size += version.size();
        for (long i = 0; i < lines; ++i)
        {
            const std::string line = short_lines ? short_line(i) : design_line(i);
            gzwrite(out, line.data(), static_cast<unsigned>(line.size()));
            text_size += line.size();
        }
        gzclose(out);
    }
    else
    {
        std::ofstream out(path, std::ios::binary);
        out << version;
        text_size += version.size();
        for (long i = 0; i < lines; ++i)
        {
            const std::string line = short_lines ? short_line(i) : design_line(i);
            out << line;
            text_size += line.size();
        }
    }
    return s_files.emplace(name, DESIGN_FILE{path, text_size}).first->second;
}

// IMPORT_DATA reads the file.
void import_read(const DESIGN_FILE& file)
{
    const IMPORT_DATA design(file.path);
    benchmark::DoNotOptimize(design.get_num_lines_for_block("b"));
}

// The floor: the data-file stream inflates the file (a plain file is read as
// it is) and its line feeds are counted.
void floor_read(const DESIGN_FILE& file)
{
    const unsigned char key[32] = {};
    MTL_ZIFSTREAM stream(file.path.c_str(), 1, key, sizeof(key));
    auto* const buffer = static_cast<MTL_ZIF_STREAMBUF*>(stream.rdbuf());
    std::size_t lines = 0;
    for (std::string_view piece = buffer->take_text(); !piece.empty(); piece = buffer->take_text())
        lines += static_cast<std::size_t>(std::count(piece.begin(), piece.end(), '\n'));
    benchmark::DoNotOptimize(lines);
}

void bm_read(benchmark::State& state, bool gzip, bool short_lines)
{
    const DESIGN_FILE& file = design_file(state.range(0), gzip, short_lines);
    reset_peak();
    const std::size_t before = s_allocated;
    import_read(file);
    const std::size_t peak = s_peak.load() - before;

    PAIRED_RUNS runs;
    for (auto _ : state)
        runs.run(
            state, [&file] { import_read(file); }, [&file] { floor_read(file); });
    runs.report(state, "read", "floor");
    state.counters["text_MB"] = static_cast<double>(file.text_size) / 1e6;
    state.counters["peak_alloc_MB"] = static_cast<double>(peak) / 1e6;
    state.counters["peak_per_text"] = static_cast<double>(peak) / static_cast<double>(file.text_size);
}

void sizes(benchmark::internal::Benchmark* bench)
{
    bench->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(21);
}
} // namespace

BENCHMARK_CAPTURE(bm_read, plain, false, false)->Apply(sizes);
BENCHMARK_CAPTURE(bm_read, gzip, true, false)->Apply(sizes);
// The memory goal: many short lines of one block and key.
BENCHMARK_CAPTURE(bm_read, short_lines_gzip, true, true)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(21);
