// Loading generated device data of 10,000, 100,000 and 1,000,000 elements of
// the data files' shape (both data files, the tree, merge and links, as a
// model initialisation does), beside
// its floor: a bare XercesDOMParser parse of the same device file, the DOM
// released with the parser. The two run in turns (see PAIRED_RUNS). The
// same again with two override records of the device data in the settings,
// as a developer patches the data: one adds an element, one deletes a rail
// of one device by the VALUE of each element of its path.
#include "device_file_text.h"
#include "ini_settings.h"
#include "moravel_device_data.h"
#include "scoped_ini_settings.h"
#include "support/paired_runs.h"
#include "xml_library.h"
#include "zan_family.h"

#include <benchmark/benchmark.h>

#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

namespace
{
// A folder with devices.wtrdb of the given size and an empty power-module
// database, made once per size and removed at the end.
const std::filesystem::path& data_folder(long elements)
{
    static std::map<long, std::filesystem::path> s_folders;
    static struct CLEANUP
    {
        ~CLEANUP()
        {
            for (const auto& folder : s_folders)
                std::filesystem::remove_all(folder.second);
        }
    } s_cleanup;
    auto found = s_folders.find(elements);
    if (found != s_folders.end())
        return found->second;
    const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                         ("wtr_bench_xml_" + std::to_string(getpid()) + "_" + std::to_string(elements));
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "devices.wtrdb", std::ios::binary) << device_file_text(elements);
    std::ofstream(folder / "dovriant.wtrdb", std::ios::binary) << "<ROOT/>\n";
    return s_folders.emplace(elements, folder).first->second;
}

void bm_device_data_load(benchmark::State& state, const char* records)
{
    const SCOPED_INI_SETTINGS settings;
    if (records != nullptr)
        INI_SETTINGS::get().add_setting(INI_SETTINGS::s_override_xml_data, records);
    const std::filesystem::path folder = data_folder(state.range(0));
    const std::string path = (folder / "devices.wtrdb").string();
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    start_xml_library();
    PAIRED_RUNS runs;
    for (auto _ : state)
        runs.run(
            state, [] { benchmark::DoNotOptimize(MORAVEL_DEVICE_DATA::load(ZAN_FAMILY::KAZRIN)); },
            [&path] {
                xercesc::XercesDOMParser parser;
                parser.parse(path.c_str());
                benchmark::DoNotOptimize(parser.getDocument()->getDocumentElement());
            });
    runs.report(state, "load", "bare_parse");
    std::filesystem::current_path(previous);
}

void sizes(benchmark::internal::Benchmark* bench)
{
    bench->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(21);
}

const char s_records[] = "DEVICE$$ADD$$ROOT|ZAN_DATA$$<EXTRA VALUE=\"7\" DATA_TYPE=\"int\"/>&&"
                         "DEVICE$$DELETE$$ROOT|ZAN_DATA|FAMILIES|FAMILY|DEVICES|K1|RAILS|VCC0";
} // namespace

BENCHMARK_CAPTURE(bm_device_data_load, no_records, nullptr)->Apply(sizes);
BENCHMARK_CAPTURE(bm_device_data_load, override_records, s_records)->Apply(sizes);
