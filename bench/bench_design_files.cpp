// Reading design files of 10,000, 100,000 and 1,000,000 lines, plain and
// gzip, with IMPORT_DATA as a design is opened: one read into fresh tables.
// Beside each read, in turns, runs its floor: the same stream inflates the
// file and its lines are counted (as "zcat | wc -l" would); beside the read
// of a plain design of 100,000 lines of the bundled design's lines, the file
// is read in blocks and its lines counted (as "wc -l" does). Reported: the
// medians of both, the median ratio with its spread, and the peak of the
// memory allocated by one read beside the size of the file's text. The
// allocator runs as the program's does, untuned.
#include "import_data.h"
#include "ksb_mtl/mtl_zifstream.h"
#include "support/counted_allocations.h"
#include "support/paired_runs.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <fcntl.h>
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
#include <vector>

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

// A short line of a block of its own.
std::string distinct_block_line(long i)
{
    return "BLOCK,b" + std::to_string(i) + ",k,v\n";
}

// One pair of a line of distinct keys.
std::string distinct_key_pair(long i)
{
    return ",k" + std::to_string(i) + ",v";
}

// A block line of the bundled full design, taken in turn, with the line's
// number added to its last value (a module path on most lines), so that
// the lines have the lengths and keys of a real design: about 300 bytes.
std::string sample_line(long i)
{
    static const std::vector<std::string> s_lines = [] {
        std::vector<std::string> lines;
        std::ifstream sample(WTR_SOURCE_DATA_DIR "/samples/talvex10_full.wtr", std::ios::binary);
        for (std::string line; std::getline(sample, line);)
            if (line.rfind("BLOCK,", 0) == 0)
                lines.push_back(line);
        if (lines.empty())
            std::abort();
        return lines;
    }();
    return s_lines[static_cast<std::size_t>(i) % s_lines.size()] + "_" + std::to_string(i) + "\n";
}

// What a generated file is made of: its text after the version line is
// start, then the pieces made for 0 to n - 1, then end.
struct FILE_KIND
{
    const char* name;
    std::string (*piece)(long);
    const char* start;
    const char* end;
};

const FILE_KIND s_design_lines{"design", design_line, "", ""};
const FILE_KIND s_sample_lines{"sample", sample_line, "", ""};
const FILE_KIND s_short_lines{"short", short_line, "", ""};
const FILE_KIND s_distinct_blocks{"blocks", distinct_block_line, "", ""};
const FILE_KIND s_distinct_keys{"keys", distinct_key_pair, "BLOCK,b", "\n"};

struct DESIGN_FILE
{
    std::string path;
    std::size_t text_size;
};

// The file of the given size, kind and form, written once per process and
// removed at its end.
const DESIGN_FILE& design_file(long pieces, bool gzip, const FILE_KIND& kind)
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

    const std::string name = "wtr_bench_" + std::to_string(getpid()) + "_" + std::to_string(pieces) + "_" + kind.name +
                             (gzip ? ".wtr.gz" : ".wtr");
    auto found = s_files.find(name);
    if (found != s_files.end())
        return found->second;

    const std::string path = (std::filesystem::temp_directory_path() / name).string();
    std::size_t text_size = 0;
    gzFile zipped = gzip ? gzopen(path.c_str(), "wb6") : nullptr;
    std::ofstream plain;
    if (!gzip)
        plain.open(path, std::ios::binary);
    const auto write = [&](const std::string& text) {
        if (gzip)
            gzwrite(zipped, text.data(), static_cast<unsigned>(text.size()));
        else
            plain << text;
        text_size += text.size();
    };
    write(std::string("ZAN_IMPORT_VERSION,2.13\n\n\n") + kind.start);
    for (long i = 0; i < pieces; ++i)
        write(kind.piece(i));
    write(kind.end);
    if (gzip)
        gzclose(zipped);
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

// The floor of a plain file as "wc -l" has it: the file read in blocks
// with read(2) and its line feeds counted.
void line_count_floor(const DESIGN_FILE& file)
{
    const int descriptor = open(file.path.c_str(), O_RDONLY);
    static char s_block[128 * 1024];
    std::size_t lines = 0;
    for (ssize_t got = read(descriptor, s_block, sizeof(s_block)); got > 0;
         got = read(descriptor, s_block, sizeof(s_block)))
        lines += static_cast<std::size_t>(std::count(s_block, s_block + got, '\n'));
    close(descriptor);
    benchmark::DoNotOptimize(lines);
}

// The design read of the file against a floor read of the same file, paired
// run by run, with the read's peak allocation against the text's size.
void read_against_floor(benchmark::State& state,
                        const DESIGN_FILE& file,
                        void (*floor)(const DESIGN_FILE&),
                        const char* floor_name)
{
    reset_peak();
    const std::size_t before = s_allocated;
    import_read(file);
    const std::size_t peak = s_peak.load() - before;

    PAIRED_RUNS runs;
    for (auto _ : state)
        runs.run(
            state, [&file] { import_read(file); }, [&file, floor] { floor(file); });
    runs.report(state, "read", floor_name);
    state.counters["text_MB"] = static_cast<double>(file.text_size) / 1e6;
    state.counters["peak_alloc_MB"] = static_cast<double>(peak) / 1e6;
    state.counters["peak_per_text"] = static_cast<double>(peak) / static_cast<double>(file.text_size);
}

void bm_read(benchmark::State& state, bool gzip, const FILE_KIND& kind)
{
    read_against_floor(state, design_file(state.range(0), gzip, kind), floor_read, "floor");
}

void sizes(benchmark::internal::Benchmark* bench)
{
    bench->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(21);
}
} // namespace

BENCHMARK_CAPTURE(bm_read, plain, false, s_design_lines)->Apply(sizes);
BENCHMARK_CAPTURE(bm_read, gzip, true, s_design_lines)->Apply(sizes);

// A plain design of the bundled design's lines beside a plain line count of
// the same file, as "wc -l" makes it.
void bm_read_sample_plain(benchmark::State& state)
{
    read_against_floor(state, design_file(state.range(0), false, s_sample_lines), line_count_floor, "wc_l");
}
BENCHMARK(bm_read_sample_plain)->Arg(100000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(21);
// The memory goals: many short lines of one block and key, many blocks of
// one short line each, and one line of many distinct keys.
void memory_sizes(benchmark::internal::Benchmark* bench)
{
    bench->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(21);
}
BENCHMARK_CAPTURE(bm_read, short_lines_gzip, true, s_short_lines)->Arg(1000000)->Apply(memory_sizes);
BENCHMARK_CAPTURE(bm_read, distinct_blocks_gzip, true, s_distinct_blocks)
    ->Arg(200000)
    ->Arg(1900000)
    ->Apply(memory_sizes);
BENCHMARK_CAPTURE(bm_read, distinct_keys_gzip, true, s_distinct_keys)->Arg(200000)->Arg(1900000)->Apply(memory_sizes);
