#include "kazrin/export_layout_kz.h"

#include "kazrin/zano_import_functions_kz_io.h"

#include "helpers.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

namespace
{
typedef EXPORT_VALUE_CHECK CHECK;

// The part number of a Talvex 10 export: the device, the transceiver grade,
// the package and the temperature grade, 12 to 16 letters and digits.
bool is_part_number(const std::string& text)
{
    return text.size() >= 12 && text.size() <= 16 &&
           std::all_of(text.begin(), text.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)); });
}

// The junction temperature mode, in any case.
bool is_junction_mode(const std::string& text)
{
    const std::string upper = HELPERS::to_upper(text);
    return upper == "AUTO" || upper == "USER";
}

// A bank or tile name that gives a bank type.
bool is_bank_name(const std::string& text)
{
    return !ZANO_IMPORT_FUNCTIONS_KZ::kz_io_bank_type_from_name(text, false).empty();
}

// An I/O standard that the sample device's banks list under the host tool's
// name (the pin rules read the standards of T10M016, as their parameters say).
bool is_io_standard(const std::string& text)
{
    for (const char* bank : {"1P8V", "3VIO", "HPS", "HPS_1P8V"})
    {
        if (!ZANO_IMPORT_FUNCTIONS_KZ::kz_io_standard_in_bank("Talvex 10", "T10M016", bank, text, false).empty())
            return true;
    }
    return false;
}

// A termination as the I/O rules read it: off, differential, or parallel or
// series with its resistance, in any case, with blanks or underscores.
bool is_termination(const std::string& text)
{
    std::string lowered = HELPERS::to_lower(text);
    std::replace(lowered.begin(), lowered.end(), ' ', '_');
    if (lowered == "off" || lowered == "differential")
        return true;
    for (const std::string kind : {"parallel_", "series_"})
    {
        if (lowered.rfind(kind, 0) == 0 && lowered.size() > kind.size() &&
            std::isdigit(static_cast<unsigned char>(lowered[kind.size()])))
            return true;
    }
    return false;
}

// An input termination as its rule reads it: off, differential, or parallel
// with its resistance (an input has no series termination).
bool is_input_termination(const std::string& text)
{
    std::string lowered = HELPERS::to_lower(text);
    std::replace(lowered.begin(), lowered.end(), ' ', '_');
    return is_termination(text) && lowered.rfind("series_", 0) != 0;
}

// A drive strength: "Default" or a current in mA.
bool is_drive_strength(const std::string& text)
{
    if (text == "Default")
        return true;
    const std::size_t digits = text.find_first_not_of("0123456789");
    return digits != 0 && digits != std::string::npos && text.substr(digits) == "mA";
}

const CHECK::KIND s_part_number = {CHECK::TEST, 0, 0, "a part number (12 to 16 letters and digits)", is_part_number};
const CHECK::KIND s_junction_mode = {CHECK::TEST, 0, 0, "a junction temperature mode (AUTO or USER, in any case)",
                                     is_junction_mode};
const CHECK::KIND s_bank_name = {CHECK::TEST, 0, 0, "a bank or tile name of a bank type", is_bank_name};
const CHECK::KIND s_io_standard = {CHECK::TEST, 0, 0, "an I/O standard of the device's banks", is_io_standard};
const CHECK::KIND s_termination = {CHECK::TEST, 0, 0,
                                   "a termination (OFF, DIFFERENTIAL, or PARALLEL or SERIES with its ohms)",
                                   is_termination};
const CHECK::KIND s_input_termination = {CHECK::TEST, 0, 0,
                                         "an input termination (OFF, DIFFERENTIAL, or PARALLEL with its ohms)",
                                         is_input_termination};
const CHECK::KIND s_drive_strength = {CHECK::TEST, 0, 0, "a drive strength (Default or a current in mA)",
                                      is_drive_strength};
const CHECK::KIND s_whole_hertz = {CHECK::WHOLE, 0, 1e13,
                                   "a frequency or toggle rate in Hz (a whole number from 0 to 1e13)"};
const CHECK::KIND s_clock_pin_rate = {
    CHECK::WHOLE, -1, 1e13, "a toggle rate in Hz (a whole number from 0 to 1e13, or -1 for a pin not used)"};
const CHECK::KIND s_percent = {CHECK::WHOLE, 0, 100, "a percentage (a whole number from 0 to 100)"};
const CHECK::KIND s_fraction = {CHECK::NUMBER, 0, 1e6, "a ratio (a number from 0 to 1e6)"};
const CHECK::KIND s_probability = {CHECK::NUMBER, 0, 1, "a probability (a number from 0 to 1)"};
const CHECK::KIND s_routing = {CHECK::NUMBER, 0, 1e6, "a routing metric (a number from 0 to 1e6)"};
const CHECK::KIND s_energy = {CHECK::NUMBER, 0, 1e6, "an energy (a number from 0 to 1e6)"};
const CHECK::KIND s_channel_count = {CHECK::WHOLE, 0, 10000, "a count of channels (a whole number from 0 to 10000)"};
const CHECK::KIND s_width = {CHECK::WHOLE, 0, 4096, "a width in bits (a whole number from 0 to 4096)"};
const CHECK::KIND s_slew_rate = {CHECK::WHOLE, 0, 3, "a slew rate (a whole number from 0 to 3)"};
const CHECK::KIND s_buffer_slew_rate = {CHECK::WHOLE, -1, 3,
                                        "a slew rate (a whole number from 0 to 3, or -1 for none)"};
const CHECK::KIND s_flag = {CHECK::CHOICE, 0, 0, "one of"};
const CHECK::KIND s_pattern = {CHECK::PATTERN, 0, 0, "a setting of the form"};
const CHECK::KIND s_megabits = {CHECK::NUMBER, 0, 1e7, "a data rate in Mbps (a number from 0 to 1e7)"};
const CHECK::KIND s_cut_count = {CHECK::WHOLE, 0, 4294967295.0,
                                 "a count (a whole number from 0 to 4294967295)", nullptr, true};

// What the rules that keep the line's row make of a text they do not know.
const char* const s_row_default = "the row made of the line keeps the field's default";
const char* const s_mode_default = "the fields of the row made of the line that the mode decides keep their defaults";

// The header of every layout; the junction temperature lines of the
// versions that have them.
CHECK::BLOCK header_block(bool junction_temperature, bool part)
{
    CHECK::BLOCK block{"HEADER", "Main", {{"FAMILY", &CHECK::s_field}, {"DEVICE", &CHECK::s_field}}};
    if (part)
        block.keys.push_back({"PART", &s_part_number, nullptr,
                              "the transceiver grade, the package and the temperature grade keep their defaults"});
    block.keys.push_back({"POWER_TREE_DESIGN", &CHECK::s_choice, "CUSTOM",
                          "the rails take no regulator group from the file: each keeps its default, and the "
                          "regulators feed no rail",
                          true, "Report"});
    if (junction_temperature)
    {
        block.keys.push_back({"JUNCTION_TEMP_MODE", &s_junction_mode, nullptr,
                              "the junction temperature mode keeps its default"});
        block.keys.push_back({"JUNCTION_TEMP", &CHECK::s_celsius, nullptr,
                              "the junction temperature keeps its default"});
    }
    return block;
}

// The rail voltages in V: the core's, and the processor's where the version
// reads it.
CHECK::BLOCK rail_voltages_block(bool processor)
{
    CHECK::BLOCK block{"RAIL_VOLTAGES",
                       "Main",
                       {{"VCC", &CHECK::s_volts, nullptr,
                         "the core voltage keeps its default, and the utilisation levels are read at it", true}},
                       {"RAIL_VOLTAGES", "VCCIO"}};
    if (processor)
    {
        block.keys.push_back({"VCCL_HPS", &CHECK::s_volts, nullptr, "the processor's core voltage keeps its default",
                              true, "HPS"});
        block.unread.push_back("VCCPT");
    }
    return block;
}

CHECK::BLOCK regulator_grouping_block()
{
    static const char* const s_rails[] = {"VCCL_800",   "VCCL",       "VCCL_900",   "VCCP",     "VCCPT",
                                          "VCCIO",      "VCCIO_1500", "VCCIO_1800", "VCCERT",   "VCCEHT",
                                          "VCCH",       "VCCBAT",     "VCCADC",     "VCCHBM",   "VCCL_880",
                                          "VCCL_940",   "VCC_HSSI",   "VCCIO_3000", "VCCERT_1120", "VCCEHT_950"};
    CHECK::BLOCK block{"REGULATOR_GROUPING", "Report", {}, {"REGULATOR_GROUPING"}};
    for (const char* rail : s_rails)
        block.keys.push_back({rail, &CHECK::s_index, nullptr, "the rail takes regulator group 0"});
    return block;
}

CHECK::BLOCK regulator_block()
{
    return {"DOVRIANT_REGULATOR",
            "Dovriant",
            {
                {"DOVRIANT_REGULATOR", &CHECK::s_regulator},
                {"REGULATOR_TYPE", &CHECK::s_choice, "SWITCHER|LDO"},
                {"PART_NUMBER", &CHECK::s_regulator_part},
                {"VOUT", &CHECK::s_volts},
            },
            {"REGULATOR_POK"}};
}

// The logic cells, registers and LUT RAM of the cell-level and Kazrin
// layouts, whose lines the logic and LUTRAM caches read.
std::vector<CHECK::BLOCK> logic_blocks()
{
    const std::vector<CHECK::KEY> cells = {
        {"COUNT", &CHECK::s_count},        {"*#clock_rate", &s_whole_hertz},    {"*#toggle_rate", &CHECK::s_hertz},
        {"clock_rate", &s_whole_hertz},    {"toggle_rate", &CHECK::s_hertz},    {"routing", &s_routing},
    };
    return {
        {"full_alm", "Logic", cells},
        {"la_le_register", "Logic", cells},
        {"lutram",
         "Logic",
         {
             {"COUNT", &CHECK::s_count},
             {"we#SP", &s_percent},
             {"*#toggle_rate", &s_clock_pin_rate},
             {"*#clock_power", &CHECK::s_watts},
             {"*#clock_energy#wpg", &s_energy},
         }},
        {"full_lutram_alm", "Logic", cells},
    };
}

// The clock cells and the logic blocks' clocks.
std::vector<CHECK::BLOCK> clock_blocks()
{
    const std::vector<CHECK::KEY> pins = {
        {"COUNT", &CHECK::s_count},
        {"*#fanout", &CHECK::s_count},
        {"*#toggle_rate", &CHECK::s_hertz},
        {"*#power", &CHECK::s_watts},
        {"*#clock_power", &CHECK::s_watts},
    };
    return {{"cc_dcm_h_b_0", "Clock", pins}, {"clock", "Clock", pins}, {"lab", "Clock", pins}};
}

// The second-generation transceiver lines (vl2_channel of the Kazrin
// layout, xcvr_channel of the cell-level one).
std::vector<CHECK::KEY> velot2_keys()
{
    return {
        {"COUNT", &s_channel_count},
        {"hd_pcs_channel#prot_mode_rx", &s_pattern, "*_RX"},
        {"hd_pcs_channel#prot_mode_tx", &s_pattern, "*_TX"},
        {"hd_pcs_channel#hip_en", &CHECK::s_choice, "ENABLE|DISABLE"},
        {"pm_vl2_rx#datarate_bps", &CHECK::s_binary_rate},
        {"pm_vl2_tx#datarate_bps", &CHECK::s_binary_rate},
        {"hssi_datarate_rx", &CHECK::s_hertz},
        {"hssi_datarate_tx", &CHECK::s_hertz},
        {"puc_info", &CHECK::s_choice, "none|rx|tx|duplex"},
        {"xcvr_die#index", &CHECK::s_index},
        {"xcvr_channel#index", &CHECK::s_index},
        {"xcvr_channel#index_bin", &CHECK::s_binary_rate},
        {"hd_pcs_channel#aib_width", &CHECK::s_choice, "AIB_WIDTH_32|AIB_WIDTH_40|AIB_WIDTH_64"},
        {"pm_vl2_rx#pma_mode", &CHECK::s_choice, "PMA_NORMAL|PMA_LOW_LATENCY|PMA_BYPASS"},
        {"pm_vl2_rx#dfe_mode", &CHECK::s_choice, "DFE_DISABLED|DFE_FXTAP1|DFE_FLOATTAP|DFE_CDR"},
        {"pm_vl2_rx#dfe_fxtap", &CHECK::s_choice, "FXTAP_DISABLE|FXTAP_ENABLE"},
        {"pm_vl2_tx#post_tap", &CHECK::s_choice, "POST_TAP_ON|POST_TAP_OFF"},
        {"hd_pcs_channel#rx_pcs_width", &s_pattern, "PCS_WIDTH_@"},
        {"hd_pcs_channel#tx_pcs_width", &s_pattern, "PCS_WIDTH_@"},
        {"pm_vl2_tx#powermode_ac_tx_vod_no_jitcomp", &s_pattern, "TX_VOD_NO_JITCOMP_AC_L@"},
        {"pm_vl2_tx#powermode_ac_tx_vod_w_jitcomp", &s_pattern, "TX_VOD_W_JITCOMP_AC_L@"},
        {"pm_vl2_tx#vccert_voltage", &CHECK::s_choice, "VCCERT_0P9V|VCCERT_1P03V|VCCERT_1P12V"},
        {"pm_vl2_rx#vccert_voltage", &CHECK::s_choice, "VCCERT_0P9V|VCCERT_1P03V|VCCERT_1P12V"},
    };
}

CHECK::LAYOUT make_kz_layout()
{
    CHECK::LAYOUT layout;
    // The blocks the import reports as not supported, with their own warning.
    layout.ignored = {"M10K block", "DSP block"};
    layout.blocks = {header_block(true, true), rail_voltages_block(true), regulator_grouping_block(),
                     regulator_block()};
    for (CHECK::BLOCK& block : logic_blocks())
        layout.blocks.push_back(std::move(block));
    for (CHECK::BLOCK& block : clock_blocks())
        layout.blocks.push_back(std::move(block));
    layout.blocks.push_back({"vl2_channel", "XCVR", velot2_keys()});
    layout.blocks.push_back(
        {"vl3_xcvr_channel",
         "XCVR",
         {
             {"tile_name", &s_pattern, "vl3_tile@"},
             {"tile_channel", &CHECK::s_index},
             {"tile_die", &CHECK::s_index},
             {"tx_pma#datarate", &CHECK::s_binary_rate},
             {"rx_pma#datarate", &CHECK::s_binary_rate},
             {"tx_pcs#width", &s_pattern, "TX_WIDTH_@"},
             {"rx_pcs#width", &s_pattern, "RX_WIDTH_@"},
             {"tx_pma#modulation", &s_pattern, "TX_NRZ|TX_PAM4|TX_PAM4_*"},
             {"rx_pma#modulation", &s_pattern, "RX_NRZ|RX_PAM4|RX_PAM4_*"},
             {"tx_ac#power_mode", &s_pattern, "AC_TX_*"},
             {"rx_ac#power_mode", &s_pattern, "AC_RX_*"},
             {"tx_ac#clock_mode", &s_pattern, "AC_TX_*"},
             {"rx_ac#clock_mode", &s_pattern, "AC_RX_*"},
             {"channel_status", &CHECK::s_choice, "ACTIVE|BONDED_LEAD|BONDED|RESERVED|UNUSED"},
             {"pcs_bypass", &CHECK::s_choice, "TRUE|FALSE"},
             {"ehip_core#mode", &CHECK::s_choice, "ENABLED|DISABLED"},
             {"ehip_lane#mode", &CHECK::s_choice, "ENABLED|DISABLED"},
             {"ehip_core#config", &s_pattern, "PCS|PCS_*"},
             {"ehip_lane#config", &s_pattern, "PCS|PCS_*"},
             {"fec#mode", &s_pattern, "FEC_*"},
             {"tx_pld#clock_rate", &CHECK::s_binary_rate},
             {"rx_pld#clock_rate", &CHECK::s_binary_rate},
             {"tx_pld#clock_enable", &CHECK::s_choice, "ENABLED|DISABLED"},
             {"rx_pld#clock_enable", &CHECK::s_choice, "ENABLED|DISABLED"},
         }});
    layout.blocks.push_back({"I/O pad",
                             "IO",
                             {
                                 {"COUNT", &CHECK::s_count},
                                 {"I/O pad#io_mode", &CHECK::s_choice, "input|output|bidir"},
                                 {"I/O pad#io_standard", &s_io_standard, nullptr, s_row_default},
                                 {"io_tile", &s_bank_name},
                                 {"is_3vio_3c", &s_flag, "0|1"},
                                 {"in_package", &s_flag, "0|1"},
                                 {"I/O pad#slew_rate", &s_slew_rate},
                             }});
    layout.blocks.push_back({"io_12_lane",
                             "IO",
                             {{"COUNT", &CHECK::s_count}, {"DQ_PINS", &CHECK::s_count}, {"io_tile", &s_bank_name}},
                             {"DQS_PINS"}});
    const std::vector<CHECK::KEY> serdes = {
        {"COUNT", &CHECK::s_count},
        {"serdes_config", &s_pattern, "*_J@"},
        {"dpa_mode", &CHECK::s_choice, "DPA_MODE_CDR|DPA_MODE_FIFO|NON_DPA_MODE|TX_MODE"},
        {"tx_data_rate", &CHECK::s_hertz},
        {"rx_data_rate", &CHECK::s_hertz},
        {"io_tile", &s_bank_name},
    };
    layout.blocks.push_back({"ioserdesdpa_top", "IO", serdes});
    layout.blocks.push_back({"io_serdes_dpa", "IO", serdes});
    layout.blocks.push_back({"fpll", "PLL", {{"COUNT", &CHECK::s_count}, {"vco", &CHECK::s_hertz}}, {"ctrl_mode"}});
    layout.blocks.push_back({"iopll_top",
                             "PLL",
                             {
                                 {"COUNT", &CHECK::s_count},
                                 {"*#TR#*", &CHECK::s_hertz},
                                 {"iopll_top#powermode_ac_c@", &s_pattern, "AC_C@_ENABLE|AC_C@_DISABLE"},
                             }});
    layout.blocks.push_back({"umt_pcie_hip",
                             "XCVR",
                             {
                                 {"hip#name", &CHECK::s_name},
                                 {"hip#protocol", &CHECK::s_choice,
                                  "DISABLED|PCIE_G3_X16|PCIE_G3_X8X8|PCIE_G3_X4X4X4X4|PCIE_G4_X16|PCIE_G4_X8X8|"
                                  "PCIE_G4_X4X4X4X4"},
                                 {"hip#pld_clock_rate", &CHECK::s_binary_rate},
                                 {"hip#refclk_name", &CHECK::s_name},
                                 {"hip#refclk_index", &CHECK::s_index},
                                 {"hip#refclk@_frequency", &CHECK::s_binary_rate},
                             }});
    layout.blocks.push_back({"dspsubcoreprime",
                             "DSP",
                             {
                                 {"COUNT", &CHECK::s_count},
                                 {"dspsubcoreprime#dsp_mode", &s_pattern, "SCALAR_*|TENSOR_*|VECTOR_*"},
                                 {"dspsubcoreprime#dsp_cascade", &CHECK::s_choice, "CASCADE_ENABLED|CASCADE_DISABLED"},
                                 {"dspsubcoreprime#dsp_sel_int4", &CHECK::s_choice, "SELECT_INT4|SELECT_INT8"},
                                 {"*#TR", &CHECK::s_hertz},
                             }});
    layout.blocks.push_back({"dspsubcore",
                             "DSP",
                             {
                                 {"COUNT", &CHECK::s_count},
                                 {"dspsubcore#dsp_mode", &s_pattern, "TWO_*|ONE_*|SUM_*|FLOAT_*|SCALAR_*"},
                                 {"dspsubcore#dsp_chain", &CHECK::s_choice, "CHAIN_OUTPUT|REGULAR_CHAIN_OUTPUT"},
                                 {"dspsubcore#dsp_double_acc_en", &CHECK::s_choice,
                                  "DOUBLE_ACC_ENABLED|DOUBLE_ACC_DISABLED"},
                                 {"dspsubcore#dsp_systolic_reg_en", &CHECK::s_choice,
                                  "SYSTOLIC_REG_ENABLED|SYSTOLIC_REG_DISABLED"},
                                 {"dspsubcore#dsp_preadder_en", &CHECK::s_choice, "PREADDER_ENABLED|PREADDER_DISABLED"},
                                 {"dspsubcore#dsp_coef_input_en", &CHECK::s_choice,
                                  "COEF_INPUT_ENABLED|COEF_INPUT_DISABLED"},
                                 {"dspsubcore#dsp_*reg_ctrl", &s_pattern, "BYPASS_*|REGISTERED_*"},
                                 {"dspsubcore#dsp_*reg_ctrl_*", &s_pattern, "BYPASS_*|REGISTERED_*"},
                                 {"*#width", &s_width},
                                 {"*#clk_freq", &CHECK::s_megahertz},
                                 {"*#avg_tr", &s_percent},
                             }});
    layout.blocks.push_back({"mmdigi_m20k",
                             "RAM",
                             {
                                 {"COUNT", &CHECK::s_count},
                                 {"mmdigi_m20k#powermode_mode_select", &CHECK::s_choice,
                                  "TRUE_DUAL_PORT|SIMPLE_DUAL_PORT|SIMPLE_QUAD_PORT|ROM"},
                                 {"mode_for_zan", &CHECK::s_choice,
                                  "TRUE_DUAL_PORT|SIMPLE_DUAL_PORT|SIMPLE_QUAD_PORT|ROM"},
                                 {"mmdigi_m20k#powermode_ecc_en", &CHECK::s_choice, "ENABLE|DISABLE"},
                                 {"mmdigi_m20k#powermode_data_width", &CHECK::s_choice, "X10_MODE|X20_MODE|X40_MODE"},
                                 {"mm_m20k_output_tr", &s_fraction},
                             }});
    layout.blocks.push_back({"drx", "ADC", {{"drx#sample_rate", &CHECK::s_binary_rate}}});
    return layout;
}

CHECK::LAYOUT make_cells_layout()
{
    CHECK::LAYOUT layout;
    // The blocks the import reports as not supported, with their own warning.
    layout.ignored = {"M10K block", "DSP block"};
    layout.blocks = {header_block(false, true), rail_voltages_block(true), regulator_grouping_block(),
                     regulator_block()};
    for (CHECK::BLOCK& block : logic_blocks())
        layout.blocks.push_back(std::move(block));
    for (CHECK::BLOCK& block : clock_blocks())
        layout.blocks.push_back(std::move(block));
    layout.blocks.push_back({"ds_dsp",
                             "DSP",
                             {
                                 {"COUNT", &CHECK::s_count},
                                 {"ds_dsp#dsp_mode", &s_pattern, "TWO_*|ONE_*|SUM_*|FLOAT_*"},
                                 {"ds_dsp#dsp_chain", &CHECK::s_choice, "CHAIN_OUTPUT|REGULAR_OUTPUT"},
                                 {"ds_dsp#dsp_double_acc_en", &CHECK::s_choice,
                                  "DOUBLE_ACC_ENABLED|DOUBLE_ACC_DISABLED"},
                                 {"ds_dsp#dsp_fp_sub_en", &CHECK::s_choice, "FP_SUB_ENABLED|FP_SUB_DISABLED"},
                                 {"ds_dsp#dsp_systolic_reg_en", &CHECK::s_choice,
                                  "SYSTOLIC_REG_ENABLED|SYSTOLIC_REG_DISABLED"},
                                 {"ds_dsp#dsp_oreg_ctrl", &s_pattern, "BYPASS_*|REGISTERED_*"},
                                 {"*#width", &s_width},
                                 {"*#clk_freq", &CHECK::s_megahertz},
                                 {"*#avg_tr", &s_percent},
                             }});
    layout.blocks.push_back({"pll",
                             "PLL",
                             {
                                 {"COUNT", &CHECK::s_count},
                                 {"vco", &CHECK::s_hertz},
                                 {"c@_out_en", &s_pattern, "C@_OUTPUT_ENABLE|C@_OUTPUT_DISABLE"},
                                 {"ctrl_mode", &s_pattern, "PLL_*"},
                             }});
    layout.blocks.push_back({"M20K block",
                             "RAM",
                             {
                                 {"count", &CHECK::s_count},
                                 {"ram_mode", &CHECK::s_choice, "Single Port|Simple Dual Port|True Dual Port|ROM",
                                  s_mode_default},
                                 {"ram_port*_data_width", &s_width},
                                 {"ram_porta_depth", &CHECK::s_count},
                                 {"ram_port*_ena_static_prob", &s_probability},
                                 {"ram_port*_read_ena_static_prob", &s_probability},
                                 {"avg_ram_port*_output_toggle_ratio", &s_fraction},
                             }});
    layout.blocks.push_back({"mm_m20k",
                             "RAM",
                             {
                                 {"COUNT", &CHECK::s_count},
                                 {"mm_core_20k#m20k_a_data_width", &s_pattern, "A_X@_MODE|A_UNUSED"},
                                 {"mm_core_20k#m20k_b_data_width", &s_pattern, "B_X@_MODE|B_UNUSED"},
                                 {"mm_core_20k#m20k_true_dual_port", &CHECK::s_choice,
                                  "SIMPLE_DUAL_PORT|TRUE_DUAL_PORT"},
                                 {"mm_core_20k#m20k_ecc", &CHECK::s_choice, "ECC_ENCODER_DECODER|ECC_OFF"},
                                 {"mm_m20k#output_tr", &s_fraction},
                             }});
    layout.blocks.push_back({"I/O pad",
                             "IO",
                             {
                                 {"COUNT", &CHECK::s_count},
                                 {"in_term", &s_input_termination, nullptr, s_row_default},
                                 {"current_strength", &s_drive_strength},
                                 {"out_term", &s_termination},
                                 {"ddio", &s_flag, "0|TRUE|FALSE"},
                                 {"toggle_ratio", &s_fraction},
                                 {"oe_prob", &s_fraction},
                                 {"oe_off_prob", &s_fraction},
                                 {"in_rate", &s_pattern, "IN_RATE_*"},
                                 {"obuf#slew_rate", &s_buffer_slew_rate},
                             }});
    layout.blocks.push_back({"io_12_lane",
                             "IO",
                             {
                                 {"COUNT", &CHECK::s_count},
                                 {"DQ_PINS", &CHECK::s_count},
                                 {"DQS_PINS", &CHECK::s_count},
                                 {"mem_clk_freq", &CHECK::s_hertz},
                                 {"phy_clk_freq", &CHECK::s_hertz},
                                 {"out_rate", &s_pattern, "OUT_RATE_*"},
                                 {"in_rate", &s_pattern, "IN_RATE_*"},
                                 {"out_term", &s_termination},
                             }});
    layout.blocks.push_back({"xcvr_channel", "XCVR", velot2_keys()});
    return layout;
}

CHECK::LAYOUT make_v9_layout()
{
    CHECK::LAYOUT layout;
    // The blocks the import reports as not supported, with their own warning.
    layout.ignored = {"M10K block", "DSP block"};
    layout.blocks = {header_block(false, false), rail_voltages_block(false), regulator_grouping_block(),
                     regulator_block()};
    layout.blocks.push_back({"DSP BLOCK",
                             "DSP",
                             {
                                 {"count", &s_cut_count},
                                 {"dsp_mode", &CHECK::s_choice,
                                  "18x19|27x27|sum_of_2_18x19|18x19_plus_36|12x12|float_mult|float_add|9x9"},
                                 {"input_reg_used", &s_flag, "0|1"},
                                 {"output_reg_used", &s_flag, "0|1"},
                             }});
    layout.blocks.push_back({"global_clock",
                             "Clock",
                             {
                                 {"name", &CHECK::s_name},
                                 {"fmax", &CHECK::s_megahertz},
                                 {"fanout", &CHECK::s_count},
                                 {"avg_fanout", &s_fraction},
                                 {"avg_toggle_rate", &CHECK::s_hertz},
                             }});
    layout.blocks.push_back({"hssi_channel",
                             "XCVR",
                             {
                                 {"rx_used", &s_flag, "0|1"},
                                 {"tx_used", &s_flag, "0|1"},
                                 {"hssi_mode", &CHECK::s_choice,
                                  "GIGE|BASIC_RM|CPRI|BASIC_10G|INTERLAKEN_MODE|SFIS|TENG_BASER|TEN_G_BASE_R_1588|"
                                  "TEN_G_BASE_R_FEC|PCIE1|PCIE2|PCIE3|BASIC"},
                                 {"pcs_has_hip", &s_flag, "0|1", "the row's protocol mode is read without hard IP"},
                                 {"pma_direct_active", &s_flag, "0|1",
                                  "the row's protocol mode is read with PCS direct"},
                                 {"hssi_datarate_mbps", &s_megabits},
                                 {"hssi_die", &CHECK::s_index},
                                 {"hssi_channel_index", &CHECK::s_index},
                                 {"hssi_dfe", &CHECK::s_choice, "DISABLED|FIXED_TAP1|FLOATING|CDR", s_row_default},
                                 {"hssi_vccert", &CHECK::s_choice, "900|1030|1120", s_row_default},
                                 {"tx_pll_out_mhz", &CHECK::s_megahertz},
                                 {"hssi_vod", &CHECK::s_index},
                             }});
    layout.blocks.push_back(
        {"hssi_pll", "XCVR", {{"COUNT", &CHECK::s_count}, {"vco", &CHECK::s_hertz}}});
    layout.blocks.push_back({"MLAB block",
                             "RAM",
                             {
                                 {"count", &CHECK::s_count},
                                 {"mlab_depth", &CHECK::s_count},
                                 {"mlab_width", &s_width},
                                 {"fmax", &CHECK::s_megahertz},
                                 {"avg_output_toggle_ratio", &s_fraction},
                             }});
    return layout;
}
} // namespace

const EXPORT_VALUE_CHECK::LAYOUT& export_layout_kz()
{
    static const EXPORT_VALUE_CHECK::LAYOUT s_layout = make_kz_layout();
    return s_layout;
}

const EXPORT_VALUE_CHECK::LAYOUT& export_layout_kz_cells()
{
    static const EXPORT_VALUE_CHECK::LAYOUT s_layout = make_cells_layout();
    return s_layout;
}

const EXPORT_VALUE_CHECK::LAYOUT& export_layout_kz_v9()
{
    static const EXPORT_VALUE_CHECK::LAYOUT s_layout = make_v9_layout();
    return s_layout;
}

const EXPORT_VALUE_CHECK::LAYOUT* export_layout_kz_of_version(const std::string& version)
{
    if (version == "15" || version == "12")
        return &export_layout_kz();
    if (version == "10.1" || version == "7")
        return &export_layout_kz_cells();
    if (version == "9")
        return &export_layout_kz_v9();
    return nullptr;
}
