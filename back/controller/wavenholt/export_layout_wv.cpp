/*
 * Builds the table that says which blocks and keys a Wavenholt export may hold and what each value
 * must look like. Small test functions and constant kinds come first, then the choice lists and
 * the texts on what happens to a value that is not taken. logic_keys and make_layout put these
 * together into blocks, and export_layout_wv builds the table once and hands out the same one on
 * every call. Two of the tests call the import functions themselves, so the check and the import
 * agree on which paths can be read.
 */
#include "wavenholt/export_layout_wv.h"

#include "wavenholt/zano_functions_wv.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace
{
typedef EXPORT_VALUE_CHECK CHECK;

// The part number: the device's number (7 bytes), the transceiver grade, the
// package (5 bytes), the temperature grade letter, the speed grade and the
// power model, as wv_import_string_from_opn reads it.
bool is_part_number(const std::string& text)
{
    // The device number and the package take 7 + 5 = 12 characters, which leaves 4 to 6 for the
    // four grade and model parts. Only length and character class are tested, not the parts. The
    // cast is needed because isalnum is undefined for a negative char.
    return text.size() >= 16 && text.size() <= 18 &&
           std::all_of(text.begin(), text.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)); });
}

// A grade letter: one capital letter.
bool is_grade_letter(const std::string& text)
{
    // The size test comes first, so an empty text is refused before text[0] is looked at.
    return text.size() == 1 && text[0] >= 'A' && text[0] <= 'Z';
}

// A Velot2e instance path from which the starting channel is read.
bool is_velot2e_path(const std::string& text)
{
    std::string channel;
    // The channel is thrown away; what counts is whether the import's own parser can read it. The
    // die and bank limits live in that parser and are only repeated in the wording of
    // s_velot2e_path, so a change there needs a change of the wording too.
    return ZANO_IMPORT_FUNCTIONS_WV::velot2e_starting_channel(text, channel);
}

// A third-generation channel's place ".../pair_<n>/ch_<m>".
bool is_velot3_location(const std::string& text)
{
    std::string location;
    // As above, the import's parser decides and the location it writes is not used.
    return ZANO_IMPORT_FUNCTIONS_WV::channel_location_from_path(text, location);
}

// For a TEST kind the function decides and both numbers stay 0. The keys below hold the addresses
// of these kinds, so the kinds must have static storage to outlive make_layout.
const CHECK::KIND s_part_number = {CHECK::TEST, 0, 0, "a part number (16 to 18 letters and digits)", is_part_number};
const CHECK::KIND s_grade_letter = {CHECK::TEST, 0, 0, "a grade letter (one capital letter)", is_grade_letter};
// A WHOLE kind uses the two numbers as its limits and needs no function.
const CHECK::KIND s_grade_digit = {CHECK::WHOLE, 1, 9, "a grade (a whole number from 1 to 9)"};
const CHECK::KIND s_velot2e_path = {
    CHECK::TEST, 0, 0,
    "an instance path of six parts whose second ends in a die from 0 to 3 and whose fourth ends in a bank from 0 to 5",
    is_velot2e_path};
const CHECK::KIND s_velot3_location = {
    CHECK::TEST, 0, 0, "a channel's place of four parts ending in \"pair_<n>/ch_<m>\", a channel from 0 to 23",
    is_velot3_location};
// A PATTERN kind carries only the wording; the pattern stands in the key. That lets one kind serve
// both rx_mode with "*_RX" and tx_mode with "*_TX": a text ending in _RX fits the first and not
// the second. For s_octet_mode and s_pam_mode the wording lists the accepted beginnings or
// endings, so keep it in step with the patterns of their keys.
const CHECK::KIND s_protocol_mode = {CHECK::PATTERN, 0, 0, "a protocol mode (a text ending in the side, _RX or _TX)"};
const CHECK::KIND s_octet_mode = {CHECK::PATTERN, 0, 0,
                                  "an octet mode (a text that begins with CXL, PCIE, PIPE or DISABLED)"};
const CHECK::KIND s_pam_mode = {CHECK::PATTERN, 0, 0, "a PMA mode (a text ending in _PAM4 or _NRZ)"};

// Choices are separated by "|", and a space belongs to the choice, as in "3.0V LVTTL". The
// compiler joins the two literals directly, so without the "|" that ends the first one, SSTL_12
// and DIFF_POD12 would become a single choice.
const char* const s_io_standards = "1.2V|1.5V|1.8V|LVDS|3.0V LVTTL|3.3V LVCMOS|2.5V|HSTL_12|1_2|HSUL_12|POD12|SSTL_12|"
                                   "DIFF_POD12|DIFF_SSTL_12|DIFF_HSTL_12|DIFF_HSUL_12|15_TRUE_DIFF_SIGNALING|LVPECL";
const char* const s_dsp_modes = "TWO_18X19|TWO_12X12|SUM_OF_2_18X19|ONE_18X19_PLUS_36|SUM_OF_4_9X9|ONE_27X27|FLOAT_MULT|"
                                "FLOAT_ADD|FLOAT_MULTADD|FLOAT_MULTACC|FLOAT_MULTCHAIN|FLOAT_VECONE|FLOAT_VECTWO";
const char* const s_registers = "REG_ENABLED|REG_DISABLED";
// These texts state the effect on the import, not the fault in the value, and are shared by
// several HEADER keys.
const char* const s_grade_kept = "the device grade keeps its default";
const char* const s_speed_grade_kept = "the transceiver speed grade keeps its default";

// The keys of the logic-array lines, of logic rows and of LUT RAM; the
// lines of LUT RAM do not read the entity.
std::vector<CHECK::KEY> logic_keys(bool lut_ram)
{
    std::vector<CHECK::KEY> keys = {
        {"LUT_MODE", &CHECK::s_choice, "NORMAL|MLUT"},
        {"SECMUX_LUTRAM", &CHECK::s_choice, "NONE|LUTRAM_32DEEP"},
        {"COUNT", &CHECK::s_count},
        {"FF_COUNT", &CHECK::s_count},
        {"LEOUT#clk_freq", &CHECK::s_hertz},
        {"LEOUT#TR", &CHECK::s_hertz},
        {"POWER", &CHECK::s_watts},
        {"CW_LA_LE_REG_BLE%@$LEOUT#TR", &CHECK::s_hertz},
        {"CW_LA_LE_REG_BLE%@$LEOUT#clk_freq", &CHECK::s_hertz},
        {"RAM_CLK#TR", &CHECK::s_hertz},
        {"CE_LA_LCB_CLKGEN_LABCLK%@$LABCLK#TR", &CHECK::s_hertz},
        {"CE_LA_LCB_CLKGEN_LABCLK2%@$LABCLK#TR", &CHECK::s_hertz},
    };
    // For LUT RAM the first CW_LA_LAB block names ENTITY in its separate list instead, so the key
    // is still known there although its value is not read.
    if (!lut_ram)
        keys.push_back({"ENTITY", &CHECK::s_name});
    return keys;
}

// Each block gives its name, the area its values go to, its keys and a list of further names; a
// last pair, where present, limits the block to lines with that key and value. A key gives its
// name, its kind, the choices or patterns and the effect text. Members are filled by position, so
// AMBIENT_TEMP needs nullptr, nullptr and false before it can name "Thermal". A key names its own
// area when its value goes elsewhere than the block's, as VCCERT does with "XCVR" inside a "Logic"
// block.
CHECK::LAYOUT make_layout()
{
    CHECK::LAYOUT layout;
    // CW_LA_LAB appears twice: the entry limited to LUT_MODE MLUT stands before the one without a
    // condition, which would fit the same lines, so keep that order. Units differ between blocks
    // and come from the kind: CW_IO_GROUP takes its rates in megahertz where the clock, RAM and
    // DSP blocks use hertz, and VOUT is in volts where the rails use millivolts. The choices of
    // DSP_CHAIN, DSP_DOUBLE_ACC_EN and DSP_SYSTOLIC_REG_EN are the same texts that WV_DSP_MODE
    // holds.
    layout.blocks = {
        {"HEADER",
         "Main",
         {
             {"FAMILY", &CHECK::s_field},
             {"DEVICE", &CHECK::s_field},
             {"PART", &s_part_number, nullptr, "the transceiver grade and the package keep their defaults"},
             {"TEMPERATURE_GRADE", &CHECK::s_field},
             {"DEVICE_TEMPERATURE_GRADE", &s_grade_letter, nullptr, s_grade_kept},
             {"DEVICE_SPEED_GRADE", &s_grade_digit, nullptr, s_grade_kept},
             {"DEVICE_POWER_MODEL", &s_grade_letter, nullptr, s_grade_kept},
             {"XCVR_TILE", &CHECK::s_choice, "Y-tile", s_speed_grade_kept},
             {"XCVR_SPEED_GRADE", &s_grade_digit, nullptr, s_speed_grade_kept},
             {"POWER_CHARACTERISTICS", &CHECK::s_field},
             {"JUNCTION_TEMP", &CHECK::s_field},
             {"AMBIENT_TEMP", &CHECK::s_field, nullptr, nullptr, false, "Thermal"},
             {"POWER_TREE_DESIGN", &CHECK::s_choice, "CUSTOM",
              "the rails take no regulator group from the file: each keeps its default, and the regulators feed no "
              "rail",
              true, "Report"},
         },
         {"CORE_VOLTAGE"}},
        {"RAIL_VOLTAGES",
         "Logic",
         {
             {"vcc", &CHECK::s_millivolts, nullptr, "every logic row's utilisation level is read at 900 mV", true},
             {"VCCERT", &CHECK::s_millivolts, nullptr,
              "the Velot2e rows and the transceiver PLLs keep their default VCCER voltage", true, "XCVR"},
         },
         {"RAIL_VOLTAGES", "vccn", "vccpd"}},
        {"REGULATOR_GROUPING",
         "Report",
         {
             {"VCC", &CHECK::s_index, nullptr, "VCC takes regulator group 0"},
             {"VCCIO", &CHECK::s_index, nullptr, "VCCIO takes regulator group 0"},
             {"VCCPT", &CHECK::s_index, nullptr, "VCCPT takes regulator group 0"},
         },
         {"REGULATOR_GROUPING"}},
        {"DOVRIANT_REGULATOR",
         "Dovriant",
         {
             {"DOVRIANT_REGULATOR", &CHECK::s_regulator},
             {"REGULATOR_TYPE", &CHECK::s_choice, "SWITCHER|LDO"},
             {"PART_NUMBER", &CHECK::s_regulator_part},
             {"VOUT", &CHECK::s_volts},
         },
         {"REGULATOR_POK"}},
        // The lines of LUT RAM give LUTRAM rows, without a module.
        {"CW_LA_LAB", "Logic", logic_keys(true), {"ENTITY"}, {"LUT_MODE", "MLUT"}},
        {"CW_LA_LAB", "Logic", logic_keys(false), {}},
        {"CW_DS_CORE",
         "DSP",
         {
             {"ENTITY", &CHECK::s_name},
             {"DSP_MODE", &CHECK::s_choice, s_dsp_modes},
             {"DSP_CHAIN", &CHECK::s_choice, "CHAIN_OUTPUT|REGULAR_CHAIN_OUTPUT"},
             {"DSP_DOUBLE_ACC_EN", &CHECK::s_choice, "DOUBLE_ACC_ENABLED|DOUBLE_ACC_DISABLED"},
             {"DSP_SYSTOLIC_REG_EN", &CHECK::s_choice, "SYSTOLIC_REG_ENABLED|SYSTOLIC_REG_DISABLED"},
             {"DSP_PREADDER_EN", &CHECK::s_choice, "PREADDER_ENABLED|PREADDER_DISABLED"},
             {"DSP_EN_COEF", &CHECK::s_choice, "COEF_INPUT_ENABLED|COEF_INPUT_DISABLED"},
             {"DSP_INPUT_REG", &CHECK::s_choice, s_registers},
             {"DSP_PIPELINE_REG", &CHECK::s_choice, s_registers},
             {"DSP_OUTPUT_REG", &CHECK::s_choice, s_registers},
             {"CLK_A#clk_freq", &CHECK::s_hertz},
             {"*#TR", &CHECK::s_hertz},
         },
         {"COUNT"}},
        {"CW_MM_M20K",
         "RAM",
         {
             {"ENTITY", &CHECK::s_name},
             {"VALIDMODE_AC_MODE_SELECT", &CHECK::s_choice, "SDP|SDP_ECC|SQP|ROM|TDP"},
             {"VALIDMODE_AC_DATA_WIDTH", &CHECK::s_choice, "X10_MODE|X20_MODE|X40_MODE"},
             {"WDX@#TR", &CHECK::s_hertz},
             {"WDX@#clk_freq", &CHECK::s_hertz},
             {"CLK_A#TR", &CHECK::s_hertz},
             {"CLK_A#clk_freq", &CHECK::s_hertz},
             {"CLK_B#TR", &CHECK::s_hertz},
             {"CLK_B#clk_freq", &CHECK::s_hertz},
         },
         {"COUNT"}},
        {"CW_CLK_NETWORK",
         "Clock",
         {
             {"CLOCK_NAME", &CHECK::s_name},
             {"clk_freq", &CHECK::s_hertz},
             {"TR", &CHECK::s_hertz},
             {"FANOUT", &CHECK::s_count},
         },
         {"COUNT", "POWER"}},
        {"CW_IO_GROUP",
         "IO",
         {
             {"COUNT", &CHECK::s_count},
             {"MEM_INTERFACE", &CHECK::s_choice, "NONE|EMIF"},
             {"MEM_PROTOCOL", &CHECK::s_choice, "NONE|DDR3|DDR3L|LPDDR3|DDR4|QDRII|QDRII_XTREME|QDRIV|RLDRAM3"},
             {"DIRECTION", &CHECK::s_choice, "INPUT|OUTPUT|BIDIR"},
             {"IO_BANK", &CHECK::s_choice, "GPIO|HPS|3VIO"},
             {"DATA_RATE", &CHECK::s_choice, "SDR|DDR"},
             {"CLK_FREQ", &CHECK::s_megahertz},
             {"PIN_@#io_standard", &CHECK::s_choice, s_io_standards},
             {"PIN_@#clk_freq", &CHECK::s_megahertz},
             {"PIN_@#TR", &CHECK::s_megahertz},
         },
         {"ENTITY"}},
        {"tvk_tile",
         "XCVR",
         {
             {"COUNT", &CHECK::s_count},
             {"xcvr_die", &CHECK::s_index},
             {"octet0_mode", &s_octet_mode, "CXL*|PCIE*|PIPE*|DISABLED*"},
             {"octet1_mode", &s_octet_mode, "CXL*|PCIE*|PIPE*|DISABLED*"},
             {"pcie_ip16_mode", &CHECK::s_choice, "X16|X8|X4"},
             {"pcie_ip8_mode", &CHECK::s_choice, "X16|X8|X4"},
         },
         {"ENTITY"}},
        {"vt3_channel",
         "XCVR",
         {
             {"COUNT", &CHECK::s_count},
             {"tile", &CHECK::s_name},
             {"location", &s_velot3_location},
             {"lane_role", &CHECK::s_choice, "PRIMARY|SECONDARY"},
             {"pma_mode", &s_pam_mode, "*_PAM4|*_NRZ"},
             {"rate_mode", &CHECK::s_choice, "SINGLE|NONE|MIXED_A|MIXED_B|PAIRED_A|PAIRED_B"},
         },
         {"ENTITY", "fec_mode"}},
        {"vt2e_channel",
         "XCVR",
         {
             {"COUNT", &CHECK::s_count},
             {"rx_mode", &s_protocol_mode, "*_RX"},
             {"tx_mode", &s_protocol_mode, "*_TX"},
             {"rx_rate", &CHECK::s_hertz},
             {"tx_rate", &CHECK::s_hertz},
             {"rx_bti", &CHECK::s_choice, "OFF|BTI"},
             {"tx_bti", &CHECK::s_choice, "OFF|BTI"},
             {"instance", &s_velot2e_path},
         },
         {"ENTITY"}},
        {"vt2e_pll",
         "XCVR",
         {
             {"ENTITY", &CHECK::s_name},
             {"COUNT", &CHECK::s_count},
             {"pll_type", &CHECK::s_choice, "ATX|FPLL"},
             {"out_freq", &CHECK::s_hertz},
         },
         {}},
        {"umt_pcie_hip",
         "XCVR",
         {
             {"hip#name", &CHECK::s_name},
             {"hip#protocol", &CHECK::s_choice,
              "DISABLED|PCIE_G3_X16|PCIE_G3_X8X8|PCIE_G3_X4X4X4X4|PCIE_G4_X16|PCIE_G4_X8X8|PCIE_G4_X4X4X4X4"},
             {"hip#pld_clock_rate", &CHECK::s_hertz},
         },
         {}},
    };
    // Returning by value is fine because the kinds are referred to by address and live in static
    // storage.
    return layout;
}
} // namespace

const EXPORT_VALUE_CHECK::LAYOUT& export_layout_wv()
{
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // reference. The language guarantees that this runs once even when several threads make the
    // first call together.
    static const EXPORT_VALUE_CHECK::LAYOUT s_layout = make_layout();
    return s_layout;
}
