// The memory of loading device data (both data files, the tree, merge and
// links, as a model initialisation does) whose device file holds 100,000 and
// 1,000,000 elements: empty elements, the shortest text an element can have,
// and elements with a typed value as the data files write them. Reported
// beside the time of one load: the peak of the memory allocated by the load
// beside the size of the file's text and per element, and whether the load
// refused the file. The typed values again with an override record of the
// device data in the settings, which deletes the first element of one value
// and so looks for that value in every element.
#include "ini_settings.h"
#include "moravel_device_data.h"
#include "scoped_ini_settings.h"
#include "support/counted_allocations.h"
#include "zan_exception.h"
#include "zan_family.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

namespace
{
struct DATA_FOLDER
{
    std::filesystem::path path;
    std::size_t text_size;
};

// A folder with devices.wtrdb of the given number of elements below its root
// and an empty power-module database, made once per kind and size and removed
// at the end.
const DATA_FOLDER& data_folder(long elements, bool with_values)
{
    static std::map<std::string, DATA_FOLDER> s_folders;
    static struct CLEANUP
    {
        ~CLEANUP()
        {
            for (const auto& folder : s_folders)
                std::filesystem::remove_all(folder.second.path);
        }
    } s_cleanup;
    const std::string name = "wtr_bench_xml_memory_" + std::to_string(getpid()) + "_" + std::to_string(elements) +
                             (with_values ? "_values" : "_empty");
    auto found = s_folders.find(name);
    if (found != s_folders.end())
        return found->second;

    std::string text = "<ROOT>\n";
    for (long i = 0; i < elements; ++i)
        text += with_values ? "<A VALUE=\"" + std::to_string(i % 1000) + "\" DATA_TYPE=\"int\"/>\n" : "<a/>";
    text += "</ROOT>\n";
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / name;
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "devices.wtrdb", std::ios::binary) << text;
    std::ofstream(folder / "dovriant.wtrdb", std::ios::binary) << "<ROOT/>\n";
    return s_folders.emplace(name, DATA_FOLDER{folder, text.size()}).first->second;
}

// Loads the device data; false when the loader refused it.
bool load()
{
    try
    {
        benchmark::DoNotOptimize(MORAVEL_DEVICE_DATA::load(ZAN_FAMILY::KAZRIN));
        return true;
    }
    catch (const ZAN_EXCEPTION&)
    {
        return false;
    }
}

void bm_device_data_memory(benchmark::State& state, bool with_values, const char* records)
{
    const SCOPED_INI_SETTINGS settings;
    if (records != nullptr)
        INI_SETTINGS::get().add_setting(INI_SETTINGS::s_override_xml_data, records);
    const long elements = state.range(0);
    const DATA_FOLDER& folder = data_folder(elements, with_values);
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(folder.path);

    // The tree of a load stays until the next load replaces it: the peak of
    // the first load is that of a fresh start.
    reset_peak();
    const std::size_t before = s_allocated;
    const bool loaded = load();
    const std::size_t peak = s_peak.load() - before;

    for (auto _ : state)
        benchmark::DoNotOptimize(load());

    std::filesystem::current_path(previous);
    state.counters["text_MB"] = static_cast<double>(folder.text_size) / 1e6;
    state.counters["peak_alloc_MB"] = static_cast<double>(peak) / 1e6;
    state.counters["peak_per_text"] = static_cast<double>(peak) / static_cast<double>(folder.text_size);
    state.counters["peak_per_element"] = static_cast<double>(peak) / static_cast<double>(elements);
    state.counters["refused"] = loaded ? 0 : 1;
}

void sizes(benchmark::internal::Benchmark* bench)
{
    bench->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(5);
}
} // namespace

BENCHMARK_CAPTURE(bm_device_data_memory, empty_elements, false, nullptr)->Apply(sizes);
BENCHMARK_CAPTURE(bm_device_data_memory, typed_values, true, nullptr)->Apply(sizes);
BENCHMARK_CAPTURE(bm_device_data_memory, typed_values_override_record, true, "DEVICE$$DELETE$$ROOT|7")->Apply(sizes);
