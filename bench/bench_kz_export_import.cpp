// Opening a host-tool export of 100,000 lines of a mid-size Talvex 10 design
// through the controller as a front end drives it: the pushed "import" up to
// the queued "data_imported" (the pre-import caches, every page's import
// rules and the rows they fill), against reading the same file into
// IMPORT_DATA, the floor every import pays; and, apart, the update the first
// pull after the import runs.
//
// The file is the bundled export sample (lines of the block types the
// import rules read) followed by generated lines of the same block and key
// shapes: mostly logic-cell and register lines, and a few thousand
// clock-cell, I/O pad and transceiver lines with counts of one to four.

#include "support/controller_messages.h"
#include "support/design_folder.h"

#include "controller.h"
#include "controller_test_access.h"
#include "import_data.h"
#include "model.h"
#include "range.h"
#include "worksheet.h"

#include <benchmark/benchmark.h>

#include <QStringList>
#include <QVariant>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
constexpr int s_file_lines = 100000;
// Lines of each of the three smaller kinds.
constexpr int s_clock_cell_lines = 2000;
constexpr int s_io_pad_lines = 2000;
constexpr int s_transceiver_lines = 2000;

// Clock rates (Hz) and toggle percentages of the generated logic; the
// pre-import step condenses the lines to one group per clock and toggle
// percentage, so these bound the Logic page's rows.
const std::vector<int64_t> s_clock_rates = {400000000, 300000000, 250000000, 200000000,
                                            156250000, 125000000, 100000000, 50000000};
const std::vector<double> s_toggle_percentages = {5, 10, 12.5, 20, 25, 30, 40, 50};

std::string toggle_rate(int64_t clock_rate, double percentage)
{
    return std::to_string(static_cast<int64_t>(static_cast<double>(clock_rate) * percentage / 100.0));
}

// A logic-cell line ("full_alm", one or both register outputs) or a
// register line ("la_le_register").
std::string logic_line(int i)
{
    const auto n = static_cast<size_t>(i);
    const int64_t clock = s_clock_rates[n % s_clock_rates.size()];
    const double percentage = s_toggle_percentages[(n / s_clock_rates.size()) % s_toggle_percentages.size()];
    const std::string count = std::to_string(1 + i % 16);
    const std::string routing = std::to_string(1 + i % 12) + ".5";
    const std::string rate = std::to_string(clock);
    const std::string toggle = toggle_rate(clock, percentage);
    if (i % 2 == 0)
    {
        std::string line =
            "BLOCK,full_alm,COUNT," + count + ",REGOUT_TOP#clock_rate," + rate + ",REGOUT_TOP#toggle_rate," + toggle;
        if (i % 3 == 0)
            line += ",REGOUT_BOT#clock_rate," + rate + ",REGOUT_BOT#toggle_rate," + toggle;
        return line + ",routing," + routing;
    }
    return "BLOCK,la_le_register,COUNT," + count + ",REGOUT_TOP#clock_rate," + rate + ",REGOUT_TOP#toggle_rate," +
           toggle + ",clock_rate," + rate + ",toggle_rate," + toggle + ",routing," + routing;
}

// A clock-network line of one of the clock-cell blocks, one or two clock
// inputs.
std::string clock_cell_line(int i)
{
    static const std::vector<std::string> s_blocks = {"cc_dcm_h_b_0",  "cc_dcm_h_m_1",  "cc_dcm_h_t",
                                                      "cc_dcm_io_b_0", "cc_dcm_io_m_2", "cc_dcm_io_t"};
    const auto n = static_cast<size_t>(i);
    const std::string count = std::to_string(1 + i % 4);
    const int64_t clock = s_clock_rates[n % s_clock_rates.size()];
    if (i % 10 == 9)
        return "BLOCK,clock,COUNT," + count + ",outclk#fanout," + std::to_string(200 + i % 1800) +
               ",outclk#toggle_rate," + std::to_string(clock) + ",outclk#power,0." + std::to_string(1 + i % 9);
    std::string line = "BLOCK," + s_blocks[n % s_blocks.size()] + ",COUNT," + count + ",clkin0#fanout," +
                       std::to_string(10 + i % 500) + ",clkin0#toggle_rate," + std::to_string(clock) +
                       ",clkin0#power,0.0" + std::to_string(1 + i % 9);
    if (i % 2 == 0)
        line += ",clkin1#fanout," + std::to_string(5 + i % 100) + ",clkin1#toggle_rate," +
                std::to_string(s_clock_rates[(n + 3) % s_clock_rates.size()]) + ",clkin1#power,0.00" +
                std::to_string(1 + i % 9);
    return line;
}

// An I/O pad line: bidirectional, input or output pins of the sample's
// standards and tiles.
std::string io_pad_line(int i)
{
    static const std::vector<std::string> s_shapes = {
        "I/O pad#io_mode,bidir,I/O pad#io_standard,1.8 V,io_tile,io_48_lvds_tile,I/O pad#slew_rate,2",
        "I/O pad#io_mode,input,I/O pad#io_standard,LVDS,io_tile,IO_48_LVDS_TILE_EDGE",
        "I/O pad#io_mode,output,I/O pad#io_standard,1.8 V,io_tile,io_48_3v_tile,I/O pad#slew_rate,1",
        "I/O pad#io_mode,output,I/O pad#io_standard,1.8 V,io_tile,lvdsio,is_3vio_3c,1",
        "I/O pad#io_mode,input,I/O pad#io_standard,1.2 V,io_tile,hps_1p8v,in_package,0",
    };
    return "BLOCK,I/O pad,COUNT," + std::to_string(1 + i % 4) + "," +
           s_shapes[static_cast<size_t>(i) % s_shapes.size()];
}

// A second-generation transceiver line: duplex, PCIe with the hard IP,
// receiver only, or a low-rate duplex channel, on both dies.
std::string transceiver_line(int i)
{
    static const std::vector<std::string> s_shapes = {
        "hd_pcs_channel#prot_mode_rx,TENG_BASER_RX,hd_pcs_channel#prot_mode_tx,TENG_BASER_TX,hd_pcs_channel#hip_en,"
        "DISABLE,pm_vl2_rx#datarate_bps,1001100110101011000100001100100000,pm_vl2_tx#datarate_bps,"
        "1001001001111100000000000000000000,puc_info,none,xcvr_die#index,@DIE,xcvr_channel#index,@CHANNEL,"
        "hd_pcs_channel#aib_width,AIB_WIDTH_40,pm_vl2_rx#pma_mode,PMA_NORMAL,pm_vl2_rx#dfe_mode,DFE_FLOATTAP,"
        "pm_vl2_rx#dfe_fxtap,FXTAP_DISABLE,pm_vl2_tx#post_tap,POST_TAP_ON,hd_pcs_channel#rx_pcs_width,PCS_WIDTH_40,"
        "hd_pcs_channel#tx_pcs_width,PCS_WIDTH_32,pm_vl2_tx#powermode_ac_tx_vod_no_jitcomp,TX_VOD_NO_JITCOMP_AC_L5,"
        "pm_vl2_tx#powermode_ac_tx_vod_w_jitcomp,TX_VOD_W_JITCOMP_AC_L0,pm_vl2_tx#vccert_voltage,VCCERT_1P03V,"
        "pm_vl2_rx#vccert_voltage,VCCERT_1P03V",
        "hd_pcs_channel#prot_mode_rx,PCIE_G3_CAPABLE_RX,hd_pcs_channel#prot_mode_tx,PCIE_G3_CAPABLE_TX,"
        "hd_pcs_channel#hip_en,ENABLE,pm_vl2_rx#datarate_bps,111011100110101100101000000000000,"
        "pm_vl2_tx#datarate_bps,111011100110101100101000000000000,puc_info,none,xcvr_die#index,@DIE,"
        "xcvr_channel#index,@CHANNEL,hd_pcs_channel#aib_width,AIB_WIDTH_64,pm_vl2_rx#pma_mode,PMA_NORMAL,"
        "pm_vl2_rx#dfe_mode,DFE_FXTAP1,pm_vl2_rx#dfe_fxtap,FXTAP_ENABLE,pm_vl2_tx#post_tap,POST_TAP_OFF,"
        "hd_pcs_channel#rx_pcs_width,PCS_WIDTH_32,hd_pcs_channel#tx_pcs_width,PCS_WIDTH_32,"
        "pm_vl2_tx#powermode_ac_tx_vod_no_jitcomp,TX_VOD_NO_JITCOMP_AC_L0,pm_vl2_tx#powermode_ac_tx_vod_w_jitcomp,"
        "TX_VOD_W_JITCOMP_AC_L2,pm_vl2_tx#vccert_voltage,VCCERT_1P03V",
        "hd_pcs_channel#prot_mode_rx,INTERLAKEN_RX,hd_pcs_channel#prot_mode_tx,DISABLED_PROT_MODE_TX,"
        "hd_pcs_channel#hip_en,DISABLE,pm_vl2_rx#datarate_bps,1011101001000011101101110100000000,puc_info,tx,"
        "xcvr_die#index,@DIE,xcvr_channel#index,@CHANNEL,hd_pcs_channel#aib_width,AIB_WIDTH_40,pm_vl2_rx#pma_mode,"
        "PMA_LOW_LATENCY,pm_vl2_rx#dfe_mode,DFE_CDR,pm_vl2_rx#dfe_fxtap,FXTAP_DISABLE,hd_pcs_channel#rx_pcs_width,"
        "PCS_WIDTH_64,pm_vl2_rx#vccert_voltage,VCCERT_1P12V",
        "hd_pcs_channel#prot_mode_rx,GIGE_RX,hd_pcs_channel#prot_mode_tx,GIGE_TX,hd_pcs_channel#hip_en,DISABLE,"
        "pm_vl2_rx#datarate_bps,1001010100000010111110010000000,pm_vl2_tx#datarate_bps,"
        "1001010100000010111110010000000,puc_info,none,xcvr_die#index,@DIE,xcvr_channel#index,@CHANNEL,"
        "hd_pcs_channel#aib_width,AIB_WIDTH_32,pm_vl2_rx#pma_mode,PMA_BYPASS,pm_vl2_rx#dfe_mode,DFE_DISABLED,"
        "pm_vl2_tx#post_tap,POST_TAP_OFF,hd_pcs_channel#rx_pcs_width,PCS_WIDTH_20,hd_pcs_channel#tx_pcs_width,"
        "PCS_WIDTH_20,pm_vl2_tx#powermode_ac_tx_vod_no_jitcomp,TX_VOD_NO_JITCOMP_AC_L0,"
        "pm_vl2_tx#powermode_ac_tx_vod_w_jitcomp,TX_VOD_W_JITCOMP_AC_L4,pm_vl2_tx#vccert_voltage,VCCERT_1P03V",
    };
    std::string line = s_shapes[static_cast<size_t>(i) % s_shapes.size()];
    line.replace(line.find("@DIE"), 4, std::to_string(i % 2));
    line.replace(line.find("@CHANNEL"), 8, std::to_string((i / 2) % 24));
    return "BLOCK,vl2_channel,COUNT," + std::to_string(1 + i % 4) + "," + line;
}

// The sample's lines, then the generated ones up to the file's size.
std::string export_text()
{
    std::ifstream sample(std::string(WTR_SOURCE_DATA_DIR) + "/samples/talvex10_export_kz.mwtr");
    if (!sample)
        throw std::runtime_error("the bundled export sample cannot be read");
    std::string text;
    int lines = 0;
    for (std::string line; std::getline(sample, line); ++lines)
        text += line + "\n";
    const int logic_lines = s_file_lines - lines - s_clock_cell_lines - s_io_pad_lines - s_transceiver_lines;
    for (int i = 0; i < logic_lines; ++i)
        text += logic_line(i) + "\n";
    for (int i = 0; i < s_clock_cell_lines; ++i)
        text += clock_cell_line(i) + "\n";
    for (int i = 0; i < s_io_pad_lines; ++i)
        text += io_pad_line(i) + "\n";
    for (int i = 0; i < s_transceiver_lines; ++i)
        text += transceiver_line(i) + "\n";
    return text;
}

// The folder of the file; the model reads the bundled data.
const DESIGN_FOLDER& export_folder()
{
    static const DESIGN_FOLDER s_folder(export_text());
    static const bool s_data_set = [] {
        setenv("WTR_COMMON_DIR", WTR_SOURCE_DATA_DIR, 1);
        return true;
    }();
    static_cast<void>(s_data_set);
    return s_folder;
}

// A fresh Talvex 10 model, destroyed at the end.
class FRESH_MODEL
{
public:
    FRESH_MODEL() : m_id(CONTROLLER::create_model_instance())
    {
        push(m_id, {"initialize_controller", "1", "Talvex 10"});
        pull_all(m_id);
    }
    ~FRESH_MODEL() { CONTROLLER::destroy_model_instance(m_id); }
    FRESH_MODEL(const FRESH_MODEL&) = delete;
    FRESH_MODEL& operator=(const FRESH_MODEL&) = delete;

    long id() const { return m_id; }

    // Rows of the page holding the range.
    double rows(const std::string& range_name) const
    {
        for (WORKSHEET* worksheet : CONTROLLER_TEST_ACCESS::get_model(m_id)->get_worksheets())
        {
            if (worksheet->has_range(range_name))
                return worksheet->get_range(range_name)->get_height();
        }
        throw std::runtime_error("no page holds the range " + range_name);
    }

private:
    long m_id;
};

// Pulls every message (the import's and those of the update the first pull
// runs), adding up how many and how many were displayed; fails unless the
// file was imported.
void pull_imported(long id, int64_t& messages, int64_t& displays)
{
    bool imported = false;
    while (true)
    {
        const QVariant next = CONTROLLER::pull_message(id);
        if (!next.isValid())
            break;
        const QString kind = next.toList().value(0).toString();
        imported = imported || kind == "data_imported";
        if (kind == "display_message" || kind == "display_custom_message")
            ++displays;
        ++messages;
    }
    if (!imported)
        throw std::runtime_error("the generated export did not open");
}

void report_rows(benchmark::State& state, const FRESH_MODEL& model)
{
    state.counters["logic_rows"] = model.rows("LOGICUSERINPUT_NUM_HALF_ALM");
    state.counters["clock_rows"] = model.rows("ClockFanout");
    state.counters["io_rows"] = model.rows("IOUSERINPUT_BIDIR_PINS");
    state.counters["xcvr_rows"] = model.rows("XCVRChannels");
}

// The floor: the file's lines split and filed, as the import reads them.
void read_export(benchmark::State& state)
{
    const std::string file = export_folder().design_file().toStdString();
    for (auto _ : state)
    {
        const IMPORT_DATA data(file);
        benchmark::DoNotOptimize(data.get_num_lines_for_block("full_alm"));
    }
    state.counters["lines"] = s_file_lines;
}

// The step of opening the file that a benchmark times.
enum class STEP
{
    // From the pushed "import" to the queued "data_imported".
    IMPORT,
    // The first pull after the import: the update of the imported design
    // and the messages it sends.
    UPDATE,
};

// Opens the file in a fresh model at every iteration and times one step;
// making the model and the other step stay outside the timing.
void open_export(benchmark::State& state, STEP timed)
{
    const QString file = export_folder().design_file();
    int64_t messages = 0;
    int64_t displays = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        {
            FRESH_MODEL model;
            if (timed == STEP::IMPORT)
                state.ResumeTiming();
            push(model.id(), {"button_push", "import", file});
            if (timed == STEP::IMPORT)
                state.PauseTiming();
            else
                state.ResumeTiming();
            pull_imported(model.id(), messages, displays);
            if (timed == STEP::UPDATE)
                state.PauseTiming();
            if (state.iterations() == 0)
                report_rows(state, model);
        }
        state.ResumeTiming();
    }
    const auto iterations = static_cast<double>(state.iterations());
    state.counters["lines"] = s_file_lines;
    state.counters["messages"] = static_cast<double>(messages) / iterations;
    state.counters["displays"] = static_cast<double>(displays) / iterations;
}
} // namespace

BENCHMARK(read_export)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(open_export, import, STEP::IMPORT)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(open_export, update, STEP::UPDATE)->Unit(benchmark::kMillisecond);
