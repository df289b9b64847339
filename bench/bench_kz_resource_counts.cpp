// Design-wide Kazrin element counts (Ethernet blocks, banks, FEC blocks,
// PCIe hard IPs, stacked-memory channel pairs) over a page of R rows. Every
// call reads all rows, so a call should grow about linearly with R: one call
// over 1,000 rows should cost no more than 15 times one over 100 rows.

#include "field_data_type.h"
#include "field_type_id.h"
#include "function_maps_auto.h"
#include "pe_type_id.h"
#include "resource_count.h"
#include "zan_configuration.h"

#include "make_field_value.h"
#include "recording_pe_manager.h"
#include "rule_function_calls.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace
{
// Times resource count functions that are looked up by name and run on generated transceiver and
// memory pages. Each benchmark only chooses a function and its parameters; a shared runner fills
// both pages, builds the counting rule and then times nothing but the count. Parameters reach the
// rule as an ordered list, so their order in each benchmark matters. The counts are not compared
// with expected values, so a misspelt field or setting would not be reported here.
const std::string s_rows = "xcvr_rows";
const std::string s_hbm_rows = "hbm_rows";
const std::string s_kz = "RESOURCE_COUNT_FUNCTIONS_KZ::";

FIELD_TYPE_ID xcvr(const std::string& name)
{
    return FIELD_TYPE_ID("xcvr", name);
}

FIELD_TYPE_ID hbm(const std::string& name)
{
    return FIELD_TYPE_ID("hbm", name);
}

// R transceiver rows of four channels, six rows a die, with settings that
// cycle, and R stacked-memory rows over both memories and all channels.
void fill_pages(RECORDING_PE_MANAGER& manager, int rows)
{
    // The count benchmarks below repeat these texts as parameters, so a change here has to be made
    // there too. The bypass and none entries are not passed to any count.
    const char* const ehip[] = {"core", "lane", "bypass"};
    const char* const fec[] = {"rs528", "rs544", "none"};
    const char* const hip[] = {"gen3", "gen4", "none", "gen3"};
    const char* const patterns[] = {"read", "idle", "off", "write"};
    for (int row = 0; row < rows; ++row)
    {
        ZAN_CONFIGURATION& configuration = manager.add_row(s_rows);
        add_field(configuration, xcvr("die"), FIELD_DATA_TYPE::STRING, "die" + std::to_string(row / 6));
        add_field(configuration, xcvr("first"), FIELD_DATA_TYPE::INT, std::to_string((row % 6) * 4));
        add_field(configuration, xcvr("channels"), FIELD_DATA_TYPE::INT, "4");
        add_field(configuration, xcvr("ehip"), FIELD_DATA_TYPE::STRING, ehip[row % 3]);
        add_field(configuration, xcvr("fec"), FIELD_DATA_TYPE::STRING, fec[row % 3]);
        add_field(configuration, xcvr("mhz"), FIELD_DATA_TYPE::DOUBLE, row % 2 == 0 ? "402.83203125" : "161.1328125");
        add_field(configuration, xcvr("hip"), FIELD_DATA_TYPE::STRING, hip[row % 4]);
        add_field(configuration, xcvr("op_mode"), FIELD_DATA_TYPE::STRING, "duplex");
        add_field(configuration, xcvr("velot_type"), FIELD_DATA_TYPE::STRING, "VL2");
        add_field(configuration, xcvr("filter"), FIELD_DATA_TYPE::STRING, "yes");

        // Both kinds of row are added whichever count runs, so R = 1,000 means 2,000 rows in the
        // manager. The transceiver row is complete before this second add_row call, and its
        // reference is not used afterwards.
        ZAN_CONFIGURATION& memory_row = manager.add_row(s_hbm_rows);
        add_field(memory_row, hbm("location"), FIELD_DATA_TYPE::STRING, row % 2 == 0 ? "t_0" : "b_0");
        // Location and channel both follow the row number, so t_0 gets channels 0, 2, 4 and 6 and
        // b_0 gets 1, 3, 5 and 7. Row 8 repeats row 0 in full.
        add_field(memory_row, hbm("channel"), FIELD_DATA_TYPE::STRING, std::to_string(row % 8));
        add_field(memory_row, hbm("pattern_0"), FIELD_DATA_TYPE::STRING, patterns[row % 4]);
        // The second pattern runs one step ahead of the first: row 0 has read and idle, row 2 has
        // off and write, row 3 has write and read.
        add_field(memory_row, hbm("pattern_1"), FIELD_DATA_TYPE::STRING, patterns[(row + 1) % 4]);
    }
}

void run_count(benchmark::State& state, const std::string& name, const std::vector<PARAMETER_TEXT>& parameters)
{
    RECORDING_PE_MANAGER manager;
    fill_pages(manager, static_cast<int>(state.range(0)));
    ZAN_CONFIGURATION configuration;
    // The two memory counts name this code field in their parameters. It belongs to the
    // configuration handed to get_count, not to the rows of the page.
    add_field(configuration, hbm("code"), FIELD_DATA_TYPE::STRING, "B");
    const PE_TYPE_ID pe_type(8537, 8537);
    // The function lookup and the parameters are done once before the loop, so the timing covers
    // get_count alone.
    RESOURCE_COUNT rule(get_resource_count_function(s_kz + name));
    add_parameters(rule, parameters);
    for (auto _ : state)
        benchmark::DoNotOptimize(rule.get_count(&configuration, nullptr, &pe_type, &manager));
}

// Keeps the order of the texts and gives each one the string type; parameters of another type have
// to be appended by the caller.
std::vector<PARAMETER_TEXT> strings(const std::vector<std::string>& texts)
{
    std::vector<PARAMETER_TEXT> parameters;
    for (const std::string& text : texts)
        parameters.push_back(p_string(text));
    return parameters;
}

void EhipSlots(benchmark::State& state)
{
    run_count(state, "count_ehip",
              strings({s_rows, "xcvr", "die", "first", "channels", "ehip", "core", "lane", "a", "b", "c", "d"}));
}

void ModeBanks(benchmark::State& state)
{
    run_count(state, "count_mode_banks",
              strings({s_rows, "xcvr", "channels", "die", "first", "op_mode", "duplex", "", "velot_type", "VL2"}));
}

void FecBlocks(benchmark::State& state)
{
    run_count(state, "xcvr_count_fec", strings({s_rows, "xcvr", "fec", "channels", "die", "mhz", "rs528", "rs544"}));
}

void PcieBlocks(benchmark::State& state)
{
    // Every row has filter set to yes, the value passed here, so the rows differ only in die,
    // channels and PCIe mode among the fields named.
    run_count(state, "xcvr_count_pcie_hips",
              strings({s_rows, "xcvr", "filter", "yes", "hip", "channels", "die", "gen3", "gen4"}));
}

void MemoryChannelPairs(benchmark::State& state)
{
    std::vector<PARAMETER_TEXT> parameters =
        strings({s_hbm_rows, "hbm", "code", "location", "channel", "pattern_0", "pattern_1"});
    // The two integers cannot go through strings, which would give them the string type, and they
    // must come last.
    parameters.push_back(p_int("1"));
    parameters.push_back(p_int("2"));
    run_count(state, "sipss_count_multiple_instance_blocks", parameters);
}

void MemoryPseudochannels(benchmark::State& state)
{
    // The category and the code field come before the row name here, whereas the channel pair
    // count takes the row name first.
    run_count(state, "sipss_count_active_pseudochannels",
              strings({"hbm", "code", s_hbm_rows, "location", "channel", "pattern_0", "pattern_1"}));
}
} // namespace

// The argument is R, which run_count reads as state.range(0); the two sizes let the growth from
// 100 to 1,000 rows be compared.
BENCHMARK(EhipSlots)->Arg(100)->Arg(1000);
BENCHMARK(ModeBanks)->Arg(100)->Arg(1000);
BENCHMARK(FecBlocks)->Arg(100)->Arg(1000);
BENCHMARK(PcieBlocks)->Arg(100)->Arg(1000);
BENCHMARK(MemoryChannelPairs)->Arg(100)->Arg(1000);
BENCHMARK(MemoryPseudochannels)->Arg(100)->Arg(1000);
