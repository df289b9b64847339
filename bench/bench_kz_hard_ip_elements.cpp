// Translating one device-wide transceiver element (Ethernet block, FEC
// block, PCIe hard IP, clock-generation bank) on a page of R rows. Every call
// rebuilds its list from all rows, so a call should cost about as much as
// reading the field lists it needs (the *FieldLists benchmarks) and grow
// linearly with R (compare R = 100 with R = 1000).

#include "field_data_type.h"
#include "field_type_id.h"
#include "field_value.h"
#include "zan_configuration.h"

#include "make_field_value.h"
#include "recording_pe_manager.h"
#include "rule_function_calls.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// Times one translation call against a plain read of the fields that call names. Each call
// benchmark fills a page, points a translation context at it and runs the same call again and
// again for one element index, while its partner reads the fields from a page built the same way.
// Pages are filled before the timed loop, so only the calls or reads are measured. Nothing here
// checks a result, so the field names and setting texts must be kept in step between the page and
// the calls by hand.
const std::string s_rows = "xcvr_rows";
const std::string s_kz = "TRANSLATION_FUNCTIONS_KZ::";

FIELD_TYPE_ID xcvr(const std::string& name)
{
    return FIELD_TYPE_ID("xcvr", name);
}

// R rows of four channels, six rows a die, with Ethernet, FEC, PCIe and bank
// settings that cycle so every kind of element exists.
void fill_page(RECORDING_PE_MANAGER& manager, int rows)
{
    // The cycles of three and two rows fit evenly into the six rows of a die, so full dies are
    // alike in their ehip, fec and mhz values. The cycle of four does not fit: rows 0 to 5 have
    // five rows with a PCIe setting, rows 6 to 11 only four.
    const char* const ehip[] = {"core_mac", "lane_ptp", "bypass"};
    const char* const fec[] = {"fec_lane_krfec", "fec_100g_kpfec", "none"};
    const char* const hip[] = {"gen3", "gen4", "none", "gen3"};
    for (int row = 0; row < rows; ++row)
    {
        ZAN_CONFIGURATION& configuration = manager.add_row(s_rows);
        const std::string die = std::to_string(row / 6);
        add_field(configuration, xcvr("die"), FIELD_DATA_TYPE::STRING, "die" + die, die);
        // Rows of one die take adjacent channels without overlap: row 7 is on die 1, starts at
        // channel 4 and, being four wide, ends at channel 7.
        add_field(configuration, xcvr("first"), FIELD_DATA_TYPE::INT, std::to_string((row % 6) * 4));
        add_field(configuration, xcvr("channels"), FIELD_DATA_TYPE::INT, "4");
        add_field(configuration, xcvr("ehip"), FIELD_DATA_TYPE::STRING, ehip[row % 3]);
        add_field(configuration, xcvr("fec"), FIELD_DATA_TYPE::STRING, fec[row % 3]);
        add_field(configuration, xcvr("mhz"), FIELD_DATA_TYPE::DOUBLE, row % 2 == 0 ? "402.83203125" : "161.1328125");
        add_field(configuration, xcvr("hip"), FIELD_DATA_TYPE::STRING, hip[row % 4]);
        add_field(configuration, xcvr("vccer"), FIELD_DATA_TYPE::DOUBLE, row % 2 == 0 ? "1.03" : "1.12");
        add_field(configuration, xcvr("datarate"), FIELD_DATA_TYPE::DOUBLE, row % 2 == 0 ? "10312.5" : "25781.25");
        add_field(configuration, xcvr("op_mode"), FIELD_DATA_TYPE::STRING, "duplex");
        add_field(configuration, xcvr("velot_type"), FIELD_DATA_TYPE::STRING, "VL2");
    }
}

// Fields are given by bare name, with their category passed once. Of the Ethernet modes named here
// the page holds only core_mac, lane_ptp and bypass, so those three texts must match the ones in
// fill_page.
std::unique_ptr<TRANSLATION_CALL> ehip_call()
{
    auto call = std::make_unique<TRANSLATION_CALL>(s_kz + "set_ehip_powermode_ac_pcs");
    const std::pair<const char*, const char*> named[] = {
        {"xcvr_row_configuration", "xcvr_rows"},
        {"field_category", "xcvr"},
        {"die_id_field", "die"},
        {"starting_ch_field", "first"},
        {"channel_count_field", "channels"},
        {"ehip_field", "ehip"},
        {"fec_field", "fec"},
        {"digital_frequency_field", "mhz"},
        {"ehip_bypass", "bypass"},
        {"ehip_core_pcs", "core_pcs"},
        {"ehip_core_pcs_mac", "core_mac"},
        {"ehip_core_pcs_mac_ptp", "core_ptp"},
        {"ehip_lane_pcs", "lane_pcs"},
        {"ehip_lane_pcs_mac", "lane_mac"},
        {"ehip_lane_pcs_mac_ptp", "lane_ptp"},
        {"bypass_fec", "none"},
        {"pcs_off", "PCS_OFF"},
        {"pcs_4", "PCS_4"},
        {"pcs_4_rsfec", "PCS_4_RSFEC"},
        {"pcs_1", "PCS_1"},
        {"pcs_1_rsfec", "PCS_1_RSFEC"},
    };
    for (const auto& parameter : named)
        call->named(parameter.first, parameter.second);
    return call;
}

// These parameters go by position, so their order matters. The two FEC modes at the end are the
// page's first two; its third, none, is not passed.
std::unique_ptr<TRANSLATION_CALL> fec_call()
{
    return std::make_unique<TRANSLATION_CALL>(
        s_kz + "annotate_fec", std::vector<std::string>{"powermode_ac_chn1", s_rows, "xcvr", "fec", "channels", "die",
                                                        "mhz", "fec_lane_krfec", "fec_100g_kpfec"});
}

std::unique_ptr<TRANSLATION_CALL> hip_call()
{
    auto call = std::make_unique<TRANSLATION_CALL>(
        s_kz + "get_kz_hip_specific_data",
        std::vector<std::string>{"global_hs", s_rows, "xcvr", "hip", "channels", "die"});
    // The constructor's list holds plain strings, so the number is appended apart to carry its own
    // data type. The two mode names must follow it, as they come after it in the parameter order.
    call->add(FIELD_DATA_TYPE::UNSIGNED_INT, "2").add("gen3").add("gen4");
    return call;
}

std::unique_ptr<TRANSLATION_CALL> bank_call()
{
    // Every row of the page holds duplex and VL2, the same values that are passed here next to
    // op_mode and velot_type.
    return std::make_unique<TRANSLATION_CALL>(s_kz + "get_cgb_master_hs_clk_properties",
                                              std::vector<std::string>{s_rows, "xcvr", "channels", "die", "first",
                                                                       "vccer", "datarate", "global_hs", "op_mode",
                                                                       "duplex", "", "velot_type", "VL2"});
}

// One call for an element halfway down the list.
void run_calls(benchmark::State& state, std::unique_ptr<TRANSLATION_CALL> call, int pe_index)
{
    RECORDING_PE_MANAGER manager;
    fill_page(manager, static_cast<int>(state.range(0)));
    TRANSLATION_CONTEXT context;
    // The context refers to the local manager by address, so the manager must outlive the timed
    // loop.
    context.pe_manager = &manager;
    context.pe_index = pe_index;
    // One result object serves all iterations, which keeps its creation out of the measured time.
    std::unique_ptr<FIELD_VALUE> result = make_value(FIELD_DATA_TYPE::STRING, "");
    for (auto _ : state)
    {
        call->run(context, *result);
        benchmark::DoNotOptimize(result.get());
    }
}

// Reading the field lists a rule reads, and nothing else.
void read_lists(benchmark::State& state, const std::vector<std::string>& fields)
{
    RECORDING_PE_MANAGER manager;
    fill_page(manager, static_cast<int>(state.range(0)));
    for (auto _ : state)
    {
        for (const std::string& field : fields)
        {
            // A new vector for each field and iteration makes the growth of the list part of the
            // measured time.
            std::vector<FIELD_VALUE*> values;
            manager.get_field_values(xcvr(field), s_rows, values);
            benchmark::DoNotOptimize(values.data());
        }
    }
}

// The middle element of each list for R rows.
int middle(benchmark::State& state, int elements_per_six_rows)
{
    // The division by six comes first and drops a partly filled last die: 100 rows give 16 full
    // dies, so two elements per die yield index 16, and 1,000 rows give 166. Fewer than six rows
    // would give index 0.
    return static_cast<int>(state.range(0)) / 6 * elements_per_six_rows / 2;
}

void BM_EhipElement(benchmark::State& state)
{
    // Four of every six rows use a block; two rows of a die share each.
    run_calls(state, ehip_call(), middle(state, 2));
}
void BM_EhipFieldLists(benchmark::State& state)
{
    // These must stay the fields that ehip_call names, or the two timings can no longer be
    // compared. The other list benchmarks pair with their calls in the same way.
    read_lists(state, {"die", "first", "channels", "ehip", "fec", "mhz"});
}
void BM_FecElement(benchmark::State& state)
{
    run_calls(state, fec_call(), middle(state, 2));
}
void BM_FecFieldLists(benchmark::State& state)
{
    read_lists(state, {"channels", "fec", "mhz", "die"});
}
void BM_PcieHipElement(benchmark::State& state)
{
    run_calls(state, hip_call(), middle(state, 2));
}
void BM_PcieHipFieldLists(benchmark::State& state)
{
    read_lists(state, {"channels", "hip", "die"});
}
void BM_CgbBankElement(benchmark::State& state)
{
    // Four elements per six rows give index 32 for 100 rows and 332 for 1,000.
    run_calls(state, bank_call(), middle(state, 4));
}
void BM_CgbBankFieldLists(benchmark::State& state)
{
    read_lists(state, {"channels", "die", "first", "vccer", "datarate", "op_mode", "velot_type"});
}

BENCHMARK(BM_EhipElement)->Arg(100)->Arg(1000);
BENCHMARK(BM_EhipFieldLists)->Arg(100)->Arg(1000);
BENCHMARK(BM_FecElement)->Arg(100)->Arg(1000);
BENCHMARK(BM_FecFieldLists)->Arg(100)->Arg(1000);
BENCHMARK(BM_PcieHipElement)->Arg(100)->Arg(1000);
BENCHMARK(BM_PcieHipFieldLists)->Arg(100)->Arg(1000);
BENCHMARK(BM_CgbBankElement)->Arg(100)->Arg(1000);
BENCHMARK(BM_CgbBankFieldLists)->Arg(100)->Arg(1000);
} // namespace
