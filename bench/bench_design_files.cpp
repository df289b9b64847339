// Reading design files of 10,000, 100,000 and 1,000,000 lines, plain and
// gzip, with IMPORT_DATA, beside a floor that only inflates the same file with
// zlib and splits it into lines. Each also reports the peak of the memory
// allocated by a read made with none of the memory that earlier reads keep,
// beside the size of the file's text, and the processor time of all the
// process's threads per read (the stream buffer reads ahead on a thread of
// its own), beside the wall-clock time.
#include "import_data.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <malloc.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <new>
#include <string>

// Bytes allocated through operator new now and at most since the last reset.
namespace
{
std::atomic<std::size_t> s_allocated{0};
std::atomic<std::size_t> s_peak{0};

void count_allocation(std::size_t size)
{
    const std::size_t now = s_allocated.fetch_add(size) + size;
    std::size_t peak = s_peak.load();
    while (now > peak && !s_peak.compare_exchange_weak(peak, now))
    {
    }
}

void reset_peak()
{
    s_peak = s_allocated.load();
}
} // namespace

// Each block carries its size in front, so that delete can count it.
void* operator new(std::size_t size)
{
    void* block = std::malloc(size + alignof(std::max_align_t));
    if (block == nullptr)
        throw std::bad_alloc();
    *static_cast<std::size_t*>(block) = size;
    count_allocation(size);
    return static_cast<char*>(block) + alignof(std::max_align_t);
}

void operator delete(void* pointer) noexcept
{
    if (pointer == nullptr)
        return;
    void* block = static_cast<char*>(pointer) - alignof(std::max_align_t);
    s_allocated -= *static_cast<std::size_t*>(block);
    std::free(block);
}

void operator delete(void* pointer, std::size_t) noexcept
{
    operator delete(pointer);
}

void* operator new[](std::size_t size)
{
    return operator new(size);
}

void operator delete[](void* pointer) noexcept
{
    operator delete(pointer);
}

void operator delete[](void* pointer, std::size_t) noexcept
{
    operator delete(pointer);
}

// Blocks asked for with an alignment are counted alike, their size in front
// one alignment before the pointer handed out.
void* operator new(std::size_t size, std::align_val_t alignment)
{
    const std::size_t align = std::max(static_cast<std::size_t>(alignment), alignof(std::max_align_t));
    void* block = std::aligned_alloc(align, (size + 2 * align - 1) / align * align);
    if (block == nullptr)
        throw std::bad_alloc();
    *static_cast<std::size_t*>(block) = size;
    count_allocation(size);
    return static_cast<char*>(block) + align;
}

void operator delete(void* pointer, std::align_val_t alignment) noexcept
{
    if (pointer == nullptr)
        return;
    const std::size_t align = std::max(static_cast<std::size_t>(alignment), alignof(std::max_align_t));
    void* block = static_cast<char*>(pointer) - align;
    s_allocated -= *static_cast<std::size_t*>(block);
    std::free(block);
}

void operator delete(void* pointer, std::size_t, std::align_val_t alignment) noexcept
{
    operator delete(pointer, alignment);
}

void* operator new[](std::size_t size, std::align_val_t alignment)
{
    return operator new(size, alignment);
}

void operator delete[](void* pointer, std::align_val_t alignment) noexcept
{
    operator delete(pointer, alignment);
}

void operator delete[](void* pointer, std::size_t, std::align_val_t alignment) noexcept
{
    operator delete(pointer, alignment);
}

namespace
{
// The allocator keeps the memory freed by one read for the next, for the
// floor and the reader alike. Otherwise whether a read maps and faults in
// fresh pages depends on how the benchmarks before it left the heap (the
// allocator moves its thresholds as blocks come and go), and on virtual
// machines a page fault can cost more than reading the page's text.
const bool s_allocator_keeps_memory = [] {
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    return true;
}();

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

// Processor time of all the process's threads so far, in milliseconds.
double process_cpu_ms()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

void report(benchmark::State& state, const DESIGN_FILE& file, std::size_t peak, double cpu_ms)
{
    state.counters["cpu_ms_all_threads"] =
        state.iterations() > 0 ? cpu_ms / static_cast<double>(state.iterations()) : 0.0;
    state.counters["text_MB"] = static_cast<double>(file.text_size) / 1e6;
    state.counters["peak_alloc_MB"] = static_cast<double>(peak) / 1e6;
    state.counters["peak_per_text"] = static_cast<double>(peak) / static_cast<double>(file.text_size);
    state.counters["lines_per_second"] =
        benchmark::Counter(static_cast<double>(state.range(0)), benchmark::Counter::kIsIterationInvariantRate);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["process_maxrss_MB"] = static_cast<double>(usage.ru_maxrss) / 1e3;
}

// IMPORT_DATA reads the file.
void import_read(const DESIGN_FILE& file)
{
    const IMPORT_DATA design(file.path);
    benchmark::DoNotOptimize(design.get_num_lines_for_block("b"));
}

// The floor: zlib inflates the file (gzopen reads plain files too) and the
// text is split into lines, each copied out once.
void floor_read(const DESIGN_FILE& file)
{
    gzFile in = gzopen(file.path.c_str(), "rb");
    gzbuffer(in, 1 << 18);
    std::string buffer(1 << 18, '\0');
    std::string line;
    std::size_t lines = 0;
    std::size_t kept = 0;
    int got = 0;
    while ((got = gzread(in, buffer.data(), static_cast<unsigned>(buffer.size()))) > 0)
    {
        std::size_t at = 0;
        const auto end = static_cast<std::size_t>(got);
        while (at < end)
        {
            const void* newline = std::memchr(buffer.data() + at, '\n', end - at);
            const std::size_t stop = newline == nullptr ? end : static_cast<const char*>(newline) - buffer.data();
            line.append(buffer, at, stop - at);
            if (newline != nullptr)
            {
                ++lines;
                kept += line.size();
                line.clear();
            }
            at = stop + 1;
        }
    }
    gzclose(in);
    benchmark::DoNotOptimize(lines);
    benchmark::DoNotOptimize(kept);
}

// Each read of the file by one of the two. The peak is that of a read made
// before them, once the memory that earlier reads kept for the next ones is
// given back: it covers reading and, for IMPORT_DATA, holding the tables,
// whatever earlier benchmarks left.
void bm_read(benchmark::State& state, void (*read)(const DESIGN_FILE&), bool gzip, bool short_lines)
{
    const DESIGN_FILE& file = design_file(state.range(0), gzip, short_lines);
    IMPORT_DATA::release_spare_memory();
    reset_peak();
    const std::size_t before = s_allocated;
    read(file);
    const std::size_t peak = s_peak.load() - before;
    const double cpu_start = process_cpu_ms();
    for (auto _ : state)
        read(file);
    report(state, file, peak, process_cpu_ms() - cpu_start);
}

void bm_import_data(benchmark::State& state, bool gzip, bool short_lines)
{
    bm_read(state, import_read, gzip, short_lines);
}

void bm_floor(benchmark::State& state, bool gzip, bool short_lines)
{
    bm_read(state, floor_read, gzip, short_lines);
}

void sizes(benchmark::internal::Benchmark* bench)
{
    bench->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
}
} // namespace

BENCHMARK_CAPTURE(bm_import_data, plain, false, false)->Apply(sizes);
BENCHMARK_CAPTURE(bm_floor, plain, false, false)->Apply(sizes);
BENCHMARK_CAPTURE(bm_import_data, gzip, true, false)->Apply(sizes);
BENCHMARK_CAPTURE(bm_floor, gzip, true, false)->Apply(sizes);
// The memory goal: many short lines of one block and key.
BENCHMARK_CAPTURE(bm_import_data, short_lines_gzip, true, true)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(bm_floor, short_lines_gzip, true, true)->Arg(1000000)->Unit(benchmark::kMillisecond);
