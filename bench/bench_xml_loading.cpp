// Loading generated device data of 10,000 and 100,000 elements (both data
// files, the tree, merge and links, as a model initialisation does), beside
// its floor: a bare XercesDOMParser parse of the same device file, the DOM
// released with the parser. The two run in turns (see PAIRED_RUNS).
#include "moravel_device_data.h"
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
// Device data of about the given number of elements: families of devices,
// each with rails that carry values of several types.
std::string device_text(long elements)
{
    std::string text = "<ROOT>\n  <ZAN_DATA>\n    <FAMILIES>\n      <FAMILY VALUE=\"Talvex 10\" DATA_TYPE=\"string\">\n"
                       "        <DEVICES>\n";
    long made = 5;
    for (long device = 0; made < elements; ++device)
    {
        text += "          <DEVICE VALUE=\"K" + std::to_string(device) +
                "\" DATA_TYPE=\"string\" USER_STRING=\"Device " + std::to_string(device) +
                "\">\n"
                "            <RAILS>\n";
        made += 2;
        for (int rail = 0; rail < 8 && made < elements; ++rail)
        {
            text += "              <RAIL VALUE=\"VCC" + std::to_string(rail) +
                    "\" DATA_TYPE=\"string\">\n"
                    "                <VOLTAGE VALUE=\"0." +
                    std::to_string(7 + rail % 3) +
                    "\" DATA_TYPE=\"double\"/>\n"
                    "                <IS_VID_RAIL VALUE=\"false\" DATA_TYPE=\"bool\"/>\n"
                    "                <PINS VALUE=\"" +
                    std::to_string(rail * 12) +
                    "\" DATA_TYPE=\"unsigned_int\"/>\n"
                    "              </RAIL>\n";
            made += 4;
        }
        text += "            </RAILS>\n          </DEVICE>\n";
    }
    text += "        </DEVICES>\n      </FAMILY>\n    </FAMILIES>\n  </ZAN_DATA>\n</ROOT>\n";
    return text;
}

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
    std::ofstream(folder / "devices.wtrdb", std::ios::binary) << device_text(elements);
    std::ofstream(folder / "dovriant.wtrdb", std::ios::binary) << "<ROOT/>\n";
    return s_folders.emplace(elements, folder).first->second;
}

void bm_device_data_load(benchmark::State& state)
{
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
} // namespace

BENCHMARK(bm_device_data_load)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(21);
