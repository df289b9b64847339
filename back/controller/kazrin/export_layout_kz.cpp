/*
 * Builds the tables that say which lines and keys an exported design file may hold, what a proper
 * value of each key looks like, and what becomes of the import when one is wrong or missing. The
 * tables nest: a test function or a range makes a kind, a key ties a name to a kind, a block
 * gathers the keys of one sort of line, and a layout gathers the blocks of one family of file
 * versions. Small builders make the blocks that several layouts share, and the make functions add
 * the rest. export_layout_kz_of_version picks the layout from the version text. Each layout is
 * built on first use and then handed out by const reference.
 */
#include "kazrin/export_layout_kz.h"

#include "kazrin/zano_import_functions_kz_io.h"

#include "jaxmoor/jx_logic_zano_import_constants.h"

#include "helpers.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <utility>
#include <vector>

namespace
{
typedef EXPORT_VALUE_CHECK CHECK;

// The part number of a Talvex 10 export: the device, the transceiver grade,
// the package and the temperature grade, 12 to 16 letters and digits.
bool is_part_number(const std::string& text)
{
    // The length is tested first, so an empty text fails before all_of, which holds for an empty
    // range. The cast to unsigned char is needed because isalnum is undefined for a negative char,
    // which a byte above 127 may be. Blanks and dashes fail: a 14-character number split by a dash
    // is refused although its length of 15 fits.
    return text.size() >= 12 && text.size() <= 16 &&
           std::all_of(text.begin(), text.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)); });
}

// The junction temperature mode, in any case.
bool is_junction_mode(const std::string& text)
{
    // The whole text is raised to upper case before the compare, so "Auto" and "auto" pass alike,
    // but blanks are not trimmed here: "AUTO " fails.
    const std::string upper = HELPERS::to_upper(text);
    return upper == "AUTO" || upper == "USER";
}

// A bank or tile name that gives a bank type.
bool is_bank_name(const std::string& text)
{
    // The bank type itself is dropped; an empty one means that the name gives no type. Asking the
    // import's own function keeps this test in step with the names the import can place.
    return !ZANO_IMPORT_FUNCTIONS_KZ::kz_io_bank_type_from_name(text, false).empty();
}

// An I/O standard that the sample device's banks list under the host tool's
// name (the pin rules read the standards of T10M016, as their parameters say).
bool is_io_standard(const std::string& text)
{
    // The standard is tested without regard to the pad's own bank: one of the four bank types
    // listing it is enough. A pad whose io_tile is of another type than the bank that lists its
    // standard therefore passes here.
    for (const char* bank : {"1P8V", "3VIO", "HPS", "HPS_1P8V"})
    {
        // An empty result means that this bank does not list the standard. The loop stops at the
        // first bank that does, so the order of the banks has no effect on the answer.
        if (!ZANO_IMPORT_FUNCTIONS_KZ::kz_io_standard_in_bank("Talvex 10", "T10M016", bank, text, false).empty())
            return true;
    }
    return false;
}

// A termination as the I/O rules read it: off, differential, or parallel or
// series with its resistance, in any case, with blanks or underscores.
bool is_termination(const std::string& text)
{
    // Case and blanks are evened out before any compare, so that one spelling is enough below:
    // "Parallel 50 Ohm" becomes "parallel_50_ohm". Only blanks turn into underscores; a tab or a
    // dash stays and makes the prefix test fail.
    std::string lowered = HELPERS::to_lower(text);
    std::replace(lowered.begin(), lowered.end(), ' ', '_');
    if (lowered == "off" || lowered == "differential")
        return true;
    // The elements are string literals copied into a std::string, as the body needs their length
    // to find the first character after the prefix.
    for (const std::string kind : {"parallel_", "series_"})
    {
        // rfind with position 0 looks at the start of the text only, which makes it a prefix test.
        // The size test comes before the index, so "series_" alone is refused for want of a
        // resistance. Only the first character after the prefix must be a digit: for
        // "parallel_50_ohm" that is the 5 at index 9, and the rest is not looked at.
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
    // The same evening out as in is_termination is done again, because that function works on its
    // own copy and gives back only yes or no.
    std::string lowered = HELPERS::to_lower(text);
    std::replace(lowered.begin(), lowered.end(), ' ', '_');
    // The general test runs first and the series form is then taken out: "Series 34 Ohm" is a
    // termination but starts with "series_", so it fails here, while "Parallel 50 Ohm" and "OFF"
    // pass.
    return is_termination(text) && lowered.rfind("series_", 0) != 0;
}

// A drive strength: "Default" or a current in mA.
bool is_drive_strength(const std::string& text)
{
    // The word is matched exactly, unlike the terminations: "default" and "DEFAULT" fail.
    if (text == "Default")
        return true;
    // Finds where the leading digits end. For "12mA" that is index 2 and the rest is "mA", which
    // passes. For "mA" it is 0, so there is no number, and for "12" or an empty text it is npos,
    // so there is no unit. "12 mA" fails as the rest starts with a blank. The npos test must come
    // before substr, which throws for a position past the end.
    const std::size_t digits = text.find_first_not_of("0123456789");
    return digits != 0 && digits != std::string::npos && text.substr(digits) == "mA";
}

// The kinds give, in order, how a value is tested, the lowest and highest value, the words that
// describe a good value, and for TEST the function that decides. The two numbers are 0 where a
// function decides. The keys hold the addresses of the kinds, so these must live as long as the
// layouts do, which being at namespace scope gives them.
const CHECK::KIND s_part_number = {CHECK::TEST, 0, 0, "a part number (12 to 16 letters and digits)", is_part_number};
const CHECK::KIND s_junction_mode = {CHECK::TEST, 0, 0, "a junction temperature mode (AUTO or USER, in any case)",
                                     is_junction_mode};
const CHECK::KIND s_bank_name = {CHECK::TEST, 0, 0, "a bank or tile name of a bank type", is_bank_name};
const CHECK::KIND s_io_standard = {CHECK::TEST, 0, 0, "an I/O standard of the device's banks", is_io_standard};
const CHECK::KIND s_termination = {
    CHECK::TEST, 0, 0, "a termination (OFF, DIFFERENTIAL, or PARALLEL or SERIES with its ohms)", is_termination};
const CHECK::KIND s_input_termination = {
    CHECK::TEST, 0, 0, "an input termination (OFF, DIFFERENTIAL, or PARALLEL with its ohms)", is_input_termination};
const CHECK::KIND s_drive_strength = {CHECK::TEST, 0, 0, "a drive strength (Default or a current in mA)",
                                      is_drive_strength};
const CHECK::KIND s_whole_hertz = {CHECK::WHOLE, 0, 1e13,
                                   "a frequency or toggle rate in Hz (a whole number from 0 to 1e13)"};
// Differs from s_whole_hertz only in refusing 0, and is meant for values that are later used as a
// divisor or as a running frequency, such as the outputs of the clock cells.
const CHECK::KIND s_clock_toggle_rate = {CHECK::WHOLE, 1, 1e13,
                                         "a toggle rate in Hz (a whole number from 1 to 1e13)"};
// The lower bound of -1 lets the marker of an unused pin through. As the kind asks for whole
// numbers, nothing between -1 and 0 passes with it.
const CHECK::KIND s_clock_pin_rate = {CHECK::WHOLE, -1, 1e13,
                                      "a toggle rate in Hz (a whole number from 0 to 1e13, or -1 for a pin not used)"};
const CHECK::KIND s_percent = {CHECK::WHOLE, 0, 100, "a percentage (a whole number from 0 to 100)"};
// A ratio may exceed 1, so the upper bound is only a wide limit; a value that must stay within 0
// and 1 takes s_probability instead.
const CHECK::KIND s_fraction = {CHECK::NUMBER, 0, 1e6, "a ratio (a number from 0 to 1e6)"};
const CHECK::KIND s_probability = {CHECK::NUMBER, 0, 1, "a probability (a number from 0 to 1)"};
const CHECK::KIND s_routing = {CHECK::NUMBER, 0, 1e6, "a routing metric (a number from 0 to 1e6)"};
const CHECK::KIND s_energy = {CHECK::NUMBER, 0, 1e6, "an energy (a number from 0 to 1e6)"};
const CHECK::KIND s_channel_count = {CHECK::WHOLE, 0, 10000, "a count of channels (a whole number from 0 to 10000)"};
const CHECK::KIND s_width = {CHECK::WHOLE, 0, 4096, "a width in bits (a whole number from 0 to 4096)"};
const CHECK::KIND s_slew_rate = {CHECK::WHOLE, 0, 3, "a slew rate (a whole number from 0 to 3)"};
const CHECK::KIND s_buffer_slew_rate = {CHECK::WHOLE, -1, 3,
                                        "a slew rate (a whole number from 0 to 3, or -1 for none)"};
// The words stop short because the key completes them with its own list, such as "0|1". A key of
// this kind must therefore give a list.
const CHECK::KIND s_flag = {CHECK::CHOICE, 0, 0, "one of"};
// The key gives the forms, parted by "|". In a form, @ stands where a number goes and * where any
// text goes, as in "hip#refclk@_frequency" and "ram_port*_data_width". A bare word and its longer
// forms are listed apart: "TX_PAM4|TX_PAM4_*" needs both, since the second asks for the
// underscore.
const CHECK::KIND s_pattern = {CHECK::PATTERN, 0, 0, "a setting of the form"};
const CHECK::KIND s_megabits = {CHECK::NUMBER, 0, 1e7, "a data rate in Mbps (a number from 0 to 1e7)"};
// The upper bound is 2^32 - 1, the largest value of a 32-bit unsigned integer. A double holds it
// exactly, so the range ends on the very number that the words name.
const CHECK::KIND s_cut_count = {CHECK::WHOLE, 0,   4294967295.0, "a count (a whole number from 0 to 4294967295)",
                                 nullptr,      true};

// What the rules that keep the line's row make of a text they do not know.
const char* const s_row_default = "the row made of the line keeps the field's default";
// For a key on which other fields depend, as ram_mode: one unknown text there costs more than the
// one field, which s_row_default would not tell.
const char* const s_mode_default = "the fields of the row made of the line that the mode decides keep their defaults";

// The header of every layout; the junction temperature lines of the
// versions that have them.
CHECK::BLOCK header_block(bool junction_temperature, bool part)
{
    // A key entry holds its name, its kind, the list or form of its values if the kind needs one,
    // and the words for what happens when the value cannot be used. Here those words are given for
    // each key, since a header line makes no row that could be dropped: the import goes on with a
    // default.
    CHECK::BLOCK block{"HEADER",
                       "Main",
                       {{"FAMILY", &CHECK::s_field, nullptr, "the design is read as one of the window's family", true},
                        {"DEVICE", &CHECK::s_field, nullptr, "the device keeps its default", true}}};
    // Only the layout of version 9 is built without the part number. A file of that layout is not
    // asked for a key it does not have.
    if (part)
        block.keys.push_back({"PART", &s_part_number, nullptr,
                              "the transceiver grade, the package and the temperature grade keep their defaults",
                              true});
    // CUSTOM is the only value in the list, so any other design name brings out the message. The
    // last string puts the key under "Report" instead of the block's own "Main", the same place
    // that the regulator grouping has.
    block.keys.push_back({"POWER_TREE_DESIGN", &CHECK::s_choice, "CUSTOM",
                          "the rails take no regulator group from the file: each keeps its default, and the "
                          "regulators feed no rail",
                          true, "Report"});
    // Both keys come and go together under one flag: a mode without its temperature, or the
    // reverse, is never set up by this function.
    if (junction_temperature)
    {
        block.keys.push_back(
            {"JUNCTION_TEMP_MODE", &s_junction_mode, nullptr, "the junction temperature mode keeps its default", true});
        block.keys.push_back(
            {"JUNCTION_TEMP", &CHECK::s_celsius, nullptr, "the junction temperature keeps its default", true});
    }
    return block;
}

// The rail voltages in V: the core's, and the processor's where the version
// reads it.
CHECK::BLOCK rail_voltages_block(bool processor)
{
    // The last list names keys that may stand on the line without being read. They carry no kind,
    // so their values are not judged.
    CHECK::BLOCK block{"RAIL_VOLTAGES",
                       "Main",
                       {{"VCC", &CHECK::s_volts, nullptr,
                         "the core voltage keeps its default, and the utilisation levels are read at it", true}},
                       {"RAIL_VOLTAGES", "VCCIO"}};
    // Without the processor neither VCCL_HPS nor VCCPT is made known to the block, so the flag
    // decides both which key is read and which is passed over. A layout that sets it wrongly
    // changes the treatment of both.
    if (processor)
    {
        block.keys.push_back(
            {"VCCL_HPS", &CHECK::s_volts, nullptr, "the processor's core voltage keeps its default", true, "HPS"});
        block.unread.push_back("VCCPT");
    }
    return block;
}

// Builds one key and one need for each rail of the list, so that a rail is added or taken away in
// one place. The regulator group of a rail is an index.
CHECK::BLOCK regulator_grouping_block()
{
    static const char* const s_rails[] = {"VCCL_800", "VCCL",       "VCCL_900",   "VCCP",        "VCCPT",
                                          "VCCIO",    "VCCIO_1500", "VCCIO_1800", "VCCERT",      "VCCEHT",
                                          "VCCH",     "VCCBAT",     "VCCADC",     "VCCHBM",      "VCCL_880",
                                          "VCCL_940", "VCC_HSSI",   "VCCIO_3000", "VCCERT_1120", "VCCEHT_950"};
    CHECK::BLOCK block{"REGULATOR_GROUPING", "Report", {}, {"REGULATOR_GROUPING"}};
    // Each rail goes into needs as a group of its own. A group is met by any one of its keys, so a
    // single group with all the rails would be content with the first one found and would not name
    // the others.
    for (const char* rail : s_rails)
    {
        block.keys.push_back({rail, &CHECK::s_index, nullptr, "the rail takes regulator group 0"});
        // Named where the line lacks it; a file without the line is named
        // by the power tree's check.
        block.needs.push_back({rail});
    }
    return block;
}

// Describes a regulator line, on which nothing is optional: no second argument is passed, so its
// name, type, part number and output voltage are all asked for. REGULATOR_POK may be there but is
// not read.
CHECK::BLOCK regulator_block()
{
    return CHECK::needing_its_keys({"DOVRIANT_REGULATOR",
                                    "Dovriant",
                                    {
                                        {"DOVRIANT_REGULATOR", &CHECK::s_regulator},
                                        {"REGULATOR_TYPE", &CHECK::s_choice, "SWITCHER|LDO"},
                                        {"PART_NUMBER", &CHECK::s_regulator_part},
                                        {"VOUT", &CHECK::s_volts},
                                    },
                                    {"REGULATOR_POK"}});
}

// The clock pins of a LUTRAM line whose toggle rates give its clock: a line
// holds one of them at least.
const std::vector<const char*> s_lutram_clock_pins = {
    "lsim[3]#toggle_rate",       "lsim[7]#toggle_rate",       "rowclk_buf[0]#toggle_rate", "rowclk_buf[1]#toggle_rate",
    "rowclk_buf[2]#toggle_rate", "rowclk_buf[3]#toggle_rate", "rowclk_buf[4]#toggle_rate", "rowclk_buf[5]#toggle_rate",
    "clkmx[0]#toggle_rate",      "clkmx[1]#toggle_rate",      "lsima#toggle_rate",         "lsimd#toggle_rate"};

// The ends of the keys of a clock rate and a toggle rate, which go in pairs.
const std::vector<std::pair<const char*, const char*>> s_rate_partners = {{"clock_rate", "toggle_rate"},
                                                                          {"toggle_rate", "clock_rate"}};

// A block of logic cells or registers, whose lines the logic and LUTRAM
// caches read: the count, the clock and toggle rates of the register outputs
// or the line's own, and the routing metric the rows' routing energy is
// worked out of.
CHECK::BLOCK logic_cell_block(const char* name, bool routing)
{
    // The keys come in two shapes: with a name before the "#" for a register output, and bare for
    // the line's own rates. Both need an entry, because "*#clock_rate" asks for the "#" and so
    // does not fit the bare "clock_rate". The clock rate must be a whole number, while the toggle
    // rate takes the shared hertz kind.
    CHECK::BLOCK block{name,
                       "Logic",
                       {
                           {"COUNT", &CHECK::s_count},
                           {"*#clock_rate", &s_whole_hertz},
                           {"*#toggle_rate", &CHECK::s_hertz},
                           {"clock_rate", &s_whole_hertz},
                           {"toggle_rate", &CHECK::s_hertz},
                       }};
    // COUNT is asked for in both variants; the branches below add to this list, so the assignment
    // must stay ahead of them.
    block.needs = {{"COUNT"}};
    if (routing)
    {
        block.keys.push_back({"routing", &s_routing});
        block.keys.push_back({"average_value0", &s_routing});
        // One group of two keys: either routing metric is enough. In the other branch the two
        // rates are two groups, so both the bare clock_rate and the bare toggle_rate must be
        // there.
        block.needs.push_back({"routing", "average_value0"});
    }
    else
    {
        block.needs.push_back({"clock_rate"});
        block.needs.push_back({"toggle_rate"});
    }
    // The ends carry no "#", so the pairing holds for both shapes of key: q0#clock_rate calls for
    // q0#toggle_rate, and a bare clock_rate for a bare toggle_rate, each way round.
    block.partners = s_rate_partners;
    return block;
}

// The logic cells, registers and LUT RAM of the cell-level and Kazrin
// layouts, whose lines the logic and LUTRAM caches read. A LUTRAM line gives
// a LUTRAM row (its write enable and the clock of its pins), a clock row (a
// clock power and its toggle rate), or both.
std::vector<CHECK::BLOCK> logic_blocks()
{
    CHECK::BLOCK lutram{"lutram",
                        "Logic",
                        {
                            {"COUNT", &CHECK::s_count},
                            {"we#SP", &s_percent},
                            {"*#clock_power", &CHECK::s_watts},
                            {"*#clock_energy#wpg", &s_energy},
                        }};
    // The pins are entered by their full names ahead of the pattern "*#toggle_rate", which fits
    // them too. Their kind takes -1 for an unused pin and that of the pattern starts at 0, so keep
    // the exact names first: a pin judged by the pattern would have its -1 refused.
    for (const char* pin : s_lutram_clock_pins)
        lutram.keys.push_back({pin, &s_clock_pin_rate});
    // The toggle rate of a clock power.
    lutram.keys.push_back({"*#toggle_rate", &s_whole_hertz});
    // Three groups, each met by one of its keys: the count, any one of the clock pins, and either
    // the write enable or a clock power. A line with COUNT, lsima#toggle_rate and we#SP meets them
    // all; without we#SP and without a clock power it would make neither of the two rows.
    lutram.needs = {{"COUNT"}, s_lutram_clock_pins, {"we#SP", "*#clock_power"}};
    // These pairs go one way only. A clock power calls for its toggle rate and a clock energy for
    // its clock power, but a toggle rate calls for nothing, since that of a clock pin properly
    // stands alone.
    lutram.partners = {{"#clock_power", "#toggle_rate"}, {"#clock_energy#wpg", "#clock_power"}};
    return {
        logic_cell_block("full_alm", true),
        logic_cell_block("la_le_register", true),
        lutram,
        logic_cell_block("full_lutram_alm", false),
    };
}

// The clock cells and the logic blocks' clocks: a clock cell's output is
// read by its fanout, toggle rate and power, a logic block's clock by its
// clock power and toggle rate.
std::vector<CHECK::BLOCK> clock_blocks()
{
    // A clock cell's row runs at half its output's toggle rate, which the
    // row's frequency cannot take as 0.
    const std::vector<CHECK::KEY> pins = {
        {"COUNT", &CHECK::s_count},
        {"*#fanout", &CHECK::s_count},
        {"*#toggle_rate", &s_clock_toggle_rate},
        {"*#power", &CHECK::s_watts},
    };
    std::vector<CHECK::BLOCK> blocks;
    // One block is made for each cell name, all with the same keys. The names come from the
    // import's own constants, so a cell added there is covered here without a change.
    for (const std::string& name : JX_LOGIC_ZANO_IMPORT_CONSTANTS::clock_cell_block_names)
    {
        CHECK::BLOCK block{name.c_str(), "Clock", pins};
        block.needs = {{"COUNT"}};
        // The fanout ties the three keys of an output together: toggle rate and power each call
        // for it, and it calls for both. An output with only clk#power lacks clk#fanout, and once
        // that is there, clk#toggle_rate. Only none or all three of them satisfy the pairs, while
        // a cell without any output is still accepted with its COUNT.
        block.partners = {
            {"#fanout", "#toggle_rate"}, {"#fanout", "#power"}, {"#toggle_rate", "#fanout"}, {"#power", "#fanout"}};
        blocks.push_back(block);
    }
    CHECK::BLOCK lab{
        "lab",
        "Clock",
        {{"COUNT", &CHECK::s_count}, {"*#toggle_rate", &s_whole_hertz}, {"*#clock_power", &CHECK::s_watts}}};
    lab.needs = {{"COUNT"}};
    // Here the pairing goes both ways, unlike in the lutram block, because a logic block's clock
    // is read from the two keys together and neither means anything alone. A toggle rate of 0 is
    // allowed, which it is not for a clock cell.
    lab.partners = {{"#clock_power", "#toggle_rate"}, {"#toggle_rate", "#clock_power"}};
    blocks.push_back(lab);
    return blocks;
}

// The lines of the second-generation transceivers: vl2_channel of the
// Kazrin layout (its rates in binary digits, its channel by number),
// xcvr_channel of the cell-level one (its rates in Hz, its channel in binary
// digits). A line whose transmitter is off (DISABLED_PROT_MODE_TX) lacks the
// transmitter's keys.
std::vector<CHECK::BLOCK> velot2_blocks(bool cells)
{
    const char* const name = cells ? "xcvr_channel" : "vl2_channel";
    // The keys that both layouts share. The disabled transmitter's mode, DISABLED_PROT_MODE_TX,
    // ends in _TX and so fits the form "*_TX": a line with its transmitter off passes this key and
    // is told apart further down.
    std::vector<CHECK::KEY> keys = {
        {"hd_pcs_channel#prot_mode_rx", &s_pattern, "*_RX"},
        {"hd_pcs_channel#prot_mode_tx", &s_pattern, "*_TX"},
        {"hd_pcs_channel#hip_en", &CHECK::s_choice, "ENABLE|DISABLE"},
        {"xcvr_die#index", &CHECK::s_index},
        {"hd_pcs_channel#aib_width", &CHECK::s_choice, "AIB_WIDTH_32|AIB_WIDTH_40|AIB_WIDTH_64"},
        {"pm_vl2_rx#pma_mode", &CHECK::s_choice, "PMA_NORMAL|PMA_LOW_LATENCY|PMA_BYPASS"},
        {"pm_vl2_rx#dfe_mode", &CHECK::s_choice, "DFE_DISABLED|DFE_FXTAP1|DFE_FLOATTAP|DFE_CDR"},
        {"pm_vl2_rx#dfe_fxtap", &CHECK::s_choice, "FXTAP_DISABLE|FXTAP_ENABLE"},
        {"hd_pcs_channel#rx_pcs_width", &s_pattern, "PCS_WIDTH_@"},
        {"hd_pcs_channel#tx_pcs_width", &s_pattern, "PCS_WIDTH_@"},
        {"pm_vl2_tx#vccert_voltage", &CHECK::s_choice, "VCCERT_0P9V|VCCERT_1P03V|VCCERT_1P12V"},
        {"pm_vl2_rx#vccert_voltage", &CHECK::s_choice, "VCCERT_0P9V|VCCERT_1P03V|VCCERT_1P12V"},
    };
    // Two lists are kept apart: optional holds what any line may lack, transmitter what only a
    // line with its transmitter off may lack. A key put into the wrong one is either missed on
    // working channels or asked for on disabled ones.
    std::vector<const char*> optional;
    std::vector<const char*> transmitter;
    if (cells)
    {
        keys.push_back({"hssi_datarate_rx", &CHECK::s_hertz});
        keys.push_back({"hssi_datarate_tx", &CHECK::s_hertz});
        keys.push_back({"xcvr_channel#index_bin", &CHECK::s_binary_rate});
        // The cell-level exports of version 10.1 leave the channel's
        // settings out; a line without its place is placed on the first
        // channel of the first die.
        optional = {"xcvr_die#index",
                    "xcvr_channel#index_bin",
                    "hd_pcs_channel#aib_width",
                    "pm_vl2_rx#pma_mode",
                    "pm_vl2_rx#dfe_mode",
                    "pm_vl2_rx#dfe_fxtap",
                    "hd_pcs_channel#rx_pcs_width",
                    "hd_pcs_channel#tx_pcs_width",
                    "pm_vl2_tx#vccert_voltage",
                    "pm_vl2_rx#vccert_voltage"};
        // Only the data rate is listed, because the transmitter's width and supply voltage are
        // already optional for every line of this layout.
        transmitter = {"hssi_datarate_tx"};
    }
    else
    {
        keys.push_back({"COUNT", &s_channel_count});
        keys.push_back({"pm_vl2_rx#datarate_bps", &CHECK::s_binary_rate});
        keys.push_back({"pm_vl2_tx#datarate_bps", &CHECK::s_binary_rate});
        keys.push_back({"puc_info", &CHECK::s_choice, "none|rx|tx|duplex"});
        keys.push_back({"xcvr_channel#index", &CHECK::s_index});
        keys.push_back({"pm_vl2_tx#post_tap", &CHECK::s_choice, "POST_TAP_ON|POST_TAP_OFF"});
        keys.push_back({"pm_vl2_tx#powermode_ac_tx_vod_no_jitcomp", &s_pattern, "TX_VOD_NO_JITCOMP_AC_L@"});
        keys.push_back({"pm_vl2_tx#powermode_ac_tx_vod_w_jitcomp", &s_pattern, "TX_VOD_W_JITCOMP_AC_L@"});
        optional = {"pm_vl2_rx#dfe_fxtap", "pm_vl2_rx#vccert_voltage"};
        // The protocol mode of the transmitter is left out on purpose: it must be on the line even
        // when the transmitter is off, since its value is what selects the receiver-only block.
        transmitter = {"pm_vl2_tx#datarate_bps",
                       "pm_vl2_tx#post_tap",
                       "hd_pcs_channel#tx_pcs_width",
                       "pm_vl2_tx#powermode_ac_tx_vod_no_jitcomp",
                       "pm_vl2_tx#powermode_ac_tx_vod_w_jitcomp",
                       "pm_vl2_tx#vccert_voltage"};
    }
    CHECK::BLOCK receiver_only{name, "XCVR", keys};
    // The first entry names a key and the second its value: the block is for the lines on which
    // that key has that value.
    receiver_only.when[0] = "hd_pcs_channel#prot_mode_tx";
    receiver_only.when[1] = "DISABLED_PROT_MODE_TX";
    // The list is copied before the transmitter's keys are added. Adding them to optional itself
    // would also loosen the general block below, and a working transmitter without its data rate
    // would no longer be named.
    std::vector<const char*> receiver_optional = optional;
    receiver_optional.insert(receiver_optional.end(), transmitter.begin(), transmitter.end());
    // Both blocks have the same name, and the one with the condition comes first. Keep that order:
    // the general block fits every line of this name and asks a disabled transmitter for keys it
    // does not have.
    return {CHECK::needing_its_keys(receiver_only, receiver_optional),
            CHECK::needing_its_keys({name, "XCVR", keys}, optional)};
}

// Builds the layout for versions 12 and 15, the only one with the junction temperature keys.
// Blocks named alike in the cell-level layout, such as "I/O pad" and "io_12_lane", hold other keys
// there, so a change here does not carry over.
CHECK::LAYOUT make_kz_layout()
{
    CHECK::LAYOUT layout;
    // The blocks the import reports as not supported, with their own warning.
    layout.ignored = {"M10K block", "DSP block"};
    layout.blocks = {header_block(true, true), rail_voltages_block(true), regulator_grouping_block(),
                     regulator_block()};
    // The vector that logic_blocks returns is a temporary, but the range-for keeps it alive until
    // the loop ends, so its blocks can be moved out instead of copied. Nothing reads them
    // afterwards. The loops below rely on the same rule.
    for (CHECK::BLOCK& block : logic_blocks())
        layout.blocks.push_back(std::move(block));
    for (CHECK::BLOCK& block : clock_blocks())
        layout.blocks.push_back(std::move(block));
    for (CHECK::BLOCK& block : velot2_blocks(false))
        layout.blocks.push_back(std::move(block));
    // Both directions are asked of every line, as there is no receiver-only variant here: a line
    // must hold its tx and its rx keys whatever its channel_status says. Only fec#mode may be
    // lacking, and it is still judged where it is present.
    layout.blocks.push_back(
        CHECK::needing_its_keys({"vl3_xcvr_channel",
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
                                 }},
                                {"fec#mode"}));
    // The two flags may be left out, but the tile and the standard may not. An unknown standard
    // costs only the one field, as its text says. The io_tile is tested by whether a bank type can
    // be got from it, not against a list of tiles.
    layout.blocks.push_back(
        CHECK::needing_its_keys({"I/O pad",
                                 "IO",
                                 {
                                     {"COUNT", &CHECK::s_count},
                                     {"I/O pad#io_mode", &CHECK::s_choice, "input|output|bidir"},
                                     {"I/O pad#io_standard", &s_io_standard, nullptr, s_row_default},
                                     {"io_tile", &s_bank_name},
                                     {"is_3vio_3c", &s_flag, "0|1"},
                                     {"in_package", &s_flag, "0|1"},
                                     {"I/O pad#slew_rate", &s_slew_rate},
                                 }},
                                {"is_3vio_3c", "in_package"}));
    // The pins of a memory lane are read only where the line holds both
    // counts; the number of strobe pins is not read.
    CHECK::BLOCK lanes =
        CHECK::needing_its_keys({"io_12_lane",
                                 "IO",
                                 {{"COUNT", &CHECK::s_count}, {"DQ_PINS", &CHECK::s_count}, {"io_tile", &s_bank_name}},
                                 {"DQS_PINS"}});
    // DQS_PINS stands among the keys that are not read, so it has no kind, and its need is added
    // by hand. The line must hold it although its value plays no part.
    lanes.needs.push_back({"DQS_PINS"});
    layout.blocks.push_back(lanes);
    // One list of keys serves both block names of the loop below, so the two cannot drift apart.
    const std::vector<CHECK::KEY> serdes = {
        {"COUNT", &CHECK::s_count},
        {"serdes_config", &s_pattern, "*_J@"},
        {"dpa_mode", &CHECK::s_choice, "DPA_MODE_CDR|DPA_MODE_FIFO|NON_DPA_MODE|TX_MODE"},
        {"tx_data_rate", &CHECK::s_hertz},
        {"rx_data_rate", &CHECK::s_hertz},
        {"io_tile", &s_bank_name},
    };
    // A line of a transmitter holds its data rate, one of a receiver its own.
    for (const char* name : {"ioserdesdpa_top", "io_serdes_dpa"})
    {
        // Each rate is optional by itself, so that a receiver is not asked for tx_data_rate nor a
        // transmitter for rx_data_rate. The group added next still asks for one of them: a line
        // with rx_data_rate alone passes, and one with neither is named.
        CHECK::BLOCK block = CHECK::needing_its_keys({name, "IO", serdes}, {"tx_data_rate", "rx_data_rate"});
        block.needs.push_back({"tx_data_rate", "rx_data_rate"});
        layout.blocks.push_back(block);
    }
    CHECK::BLOCK fpll{"fpll", "PLL", {{"COUNT", &CHECK::s_count}, {"vco", &CHECK::s_hertz}}, {"ctrl_mode"}};
    // Two groups of one key each, so both are required; written as a single group, either one
    // alone would do.
    fpll.needs = {{"COUNT"}, {"vco"}};
    layout.blocks.push_back(fpll);
    // Apart from COUNT the keys are patterns, which cannot tell how many counters a line must
    // have. The needs are therefore written out below, counter by counter, from c0 to c8.
    CHECK::BLOCK iopll{"iopll_top",
                       "PLL",
                       {
                           {"COUNT", &CHECK::s_count},
                           {"*#TR#*", &CHECK::s_hertz},
                           {"iopll_top#powermode_ac_c@", &s_pattern, "AC_C@_ENABLE|AC_C@_DISABLE"},
                       }};
    // The rows count the enabled ones of the nine counters; the frequency
    // is read from the VCO's toggle rate.
    iopll.needs = {{"COUNT"},
                   {"vco0#TR#vcoph", "vco*#TR#*"},
                   {"iopll_top#powermode_ac_c0"},
                   {"iopll_top#powermode_ac_c1"},
                   {"iopll_top#powermode_ac_c2"},
                   {"iopll_top#powermode_ac_c3"},
                   {"iopll_top#powermode_ac_c4"},
                   {"iopll_top#powermode_ac_c5"},
                   {"iopll_top#powermode_ac_c6"},
                   {"iopll_top#powermode_ac_c7"},
                   {"iopll_top#powermode_ac_c8"}};
    layout.blocks.push_back(iopll);
    // The block has no condition on the protocol, so a line whose protocol is DISABLED is held to
    // the same plain keys as a running one.
    CHECK::BLOCK hip = CHECK::needing_its_keys(
        {"umt_pcie_hip",
         "XCVR",
         {
             {"hip#name", &CHECK::s_name},
             {"hip#protocol", &CHECK::s_choice,
              "DISABLED|PCIE_G3_X16|PCIE_G3_X8X8|PCIE_G3_X4X4X4X4|PCIE_G4_X16|PCIE_G4_X8X8|PCIE_G4_X4X4X4X4"},
             {"hip#pld_clock_rate", &CHECK::s_binary_rate},
             {"hip#refclk_name", &CHECK::s_name},
             {"hip#refclk_index", &CHECK::s_index},
             {"hip#refclk@_frequency", &CHECK::s_binary_rate},
         }});
    // The frequency of the line's reference clock (hip#refclk<index>_frequency)
    // is named by its row where the line lacks it.
    hip.optional.push_back("hip#refclk@_frequency");
    layout.blocks.push_back(hip);
    // The three named rates also fit "*#TR" and have the same kind. Naming them lets the block ask
    // for CLK_A#TR and DATA_A#TR and excuse DATA_B#TR, while the pattern judges the rate of any
    // further port that a line happens to have.
    layout.blocks.push_back(CHECK::needing_its_keys(
        {"dspsubcoreprime",
         "DSP",
         {
             {"COUNT", &CHECK::s_count},
             {"dspsubcoreprime#dsp_mode", &s_pattern, "SCALAR_*|TENSOR_*|VECTOR_*"},
             {"dspsubcoreprime#dsp_cascade", &CHECK::s_choice, "CASCADE_ENABLED|CASCADE_DISABLED"},
             {"dspsubcoreprime#dsp_sel_int4", &CHECK::s_choice, "SELECT_INT4|SELECT_INT8"},
             {"CLK_A#TR", &CHECK::s_hertz},
             {"DATA_A#TR", &CHECK::s_hertz},
             {"DATA_B#TR", &CHECK::s_hertz},
             {"*#TR", &CHECK::s_hertz},
         }},
        {"DATA_B#TR"}));
    // This block is added without needing_its_keys and without needs, so it judges the values that
    // are there and asks for none. The register keys have two forms: dspsubcore#dsp_oreg_ctrl fits
    // the first, while the second is for names that go on after "reg_ctrl_".
    layout.blocks.push_back(
        {"dspsubcore",
         "DSP",
         {
             {"COUNT", &CHECK::s_count},
             {"dspsubcore#dsp_mode", &s_pattern, "TWO_*|ONE_*|SUM_*|FLOAT_*|SCALAR_*"},
             {"dspsubcore#dsp_chain", &CHECK::s_choice, "CHAIN_OUTPUT|REGULAR_CHAIN_OUTPUT"},
             {"dspsubcore#dsp_double_acc_en", &CHECK::s_choice, "DOUBLE_ACC_ENABLED|DOUBLE_ACC_DISABLED"},
             {"dspsubcore#dsp_systolic_reg_en", &CHECK::s_choice, "SYSTOLIC_REG_ENABLED|SYSTOLIC_REG_DISABLED"},
             {"dspsubcore#dsp_preadder_en", &CHECK::s_choice, "PREADDER_ENABLED|PREADDER_DISABLED"},
             {"dspsubcore#dsp_coef_input_en", &CHECK::s_choice, "COEF_INPUT_ENABLED|COEF_INPUT_DISABLED"},
             {"dspsubcore#dsp_*reg_ctrl", &s_pattern, "BYPASS_*|REGISTERED_*"},
             {"dspsubcore#dsp_*reg_ctrl_*", &s_pattern, "BYPASS_*|REGISTERED_*"},
             {"*#width", &s_width},
             {"*#clk_freq", &CHECK::s_megahertz},
             {"*#avg_tr", &s_percent},
         }});
    // The mode may be given under two keys with the same four values. Only mode_for_zan may be
    // lacking, so powermode_mode_select is there to fall back on.
    layout.blocks.push_back(CHECK::needing_its_keys(
        {"mmdigi_m20k",
         "RAM",
         {
             {"COUNT", &CHECK::s_count},
             {"mmdigi_m20k#powermode_mode_select", &CHECK::s_choice,
              "TRUE_DUAL_PORT|SIMPLE_DUAL_PORT|SIMPLE_QUAD_PORT|ROM"},
             {"mode_for_zan", &CHECK::s_choice, "TRUE_DUAL_PORT|SIMPLE_DUAL_PORT|SIMPLE_QUAD_PORT|ROM"},
             {"mmdigi_m20k#powermode_ecc_en", &CHECK::s_choice, "ENABLE|DISABLE"},
             {"mmdigi_m20k#powermode_data_width", &CHECK::s_choice, "X10_MODE|X20_MODE|X40_MODE"},
             {"mm_m20k_output_tr", &s_fraction},
         }},
        {"mode_for_zan"}));
    layout.blocks.push_back(CHECK::needing_its_keys({"drx", "ADC", {{"drx#sample_rate", &CHECK::s_binary_rate}}}));
    return layout;
}

// Builds the layout for versions 7 and 10.1, whose lines describe single cells. It shares the
// header, rail, regulator, logic and clock builders with make_kz_layout; a change to one of those
// builders reaches both layouts.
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
    // A port's width, clock and toggle rate go together; a block may name
    // none of its ports.
    CHECK::BLOCK dsp{"ds_dsp",
                     "DSP",
                     {
                         {"COUNT", &CHECK::s_count},
                         {"ds_dsp#dsp_mode", &s_pattern, "TWO_*|ONE_*|SUM_*|FLOAT_*"},
                         {"ds_dsp#dsp_chain", &CHECK::s_choice, "CHAIN_OUTPUT|REGULAR_OUTPUT"},
                         {"ds_dsp#dsp_double_acc_en", &CHECK::s_choice, "DOUBLE_ACC_ENABLED|DOUBLE_ACC_DISABLED"},
                         {"ds_dsp#dsp_fp_sub_en", &CHECK::s_choice, "FP_SUB_ENABLED|FP_SUB_DISABLED"},
                         {"ds_dsp#dsp_systolic_reg_en", &CHECK::s_choice, "SYSTOLIC_REG_ENABLED|SYSTOLIC_REG_DISABLED"},
                         {"ds_dsp#dsp_oreg_ctrl", &s_pattern, "BYPASS_*|REGISTERED_*"},
                         {"*#width", &s_width},
                         {"*#clk_freq", &CHECK::s_megahertz},
                         {"*#avg_tr", &s_percent},
                     }};
    // dsp is passed in and assigned from the result, so the partners must be set on the block that
    // comes back, as the next statement does.
    dsp = CHECK::needing_its_keys(dsp, {"ds_dsp#dsp_oreg_ctrl"});
    // The three pairs form a ring, so three are enough where each key calls for both others. A
    // port with ax#width and ax#clk_freq lacks ax#avg_tr by the second pair, and one with
    // ax#avg_tr alone lacks ax#width by the third. Only none or all of the three close the ring.
    dsp.partners = {{"#width", "#clk_freq"}, {"#clk_freq", "#avg_tr"}, {"#avg_tr", "#width"}};
    layout.blocks.push_back(dsp);
    // A PLL's output counters go together; a PLL without them, or without
    // its mode, is read with the fields' defaults.
    CHECK::BLOCK pll = CHECK::needing_its_keys({"pll",
                                                "PLL",
                                                {
                                                    {"COUNT", &CHECK::s_count},
                                                    {"vco", &CHECK::s_hertz},
                                                    {"c@_out_en", &s_pattern, "C@_OUTPUT_ENABLE|C@_OUTPUT_DISABLE"},
                                                    {"ctrl_mode", &s_pattern, "PLL_*"},
                                                }},
                                               {"ctrl_mode"});
    // One group that must be complete or absent: a line with c0_out_en but no c8_out_en is named,
    // and one with none of the nine is not. The pattern "c@_out_en" judges their values but could
    // not express this.
    pll.together = {{"c0_out_en", "c1_out_en", "c2_out_en", "c3_out_en", "c4_out_en", "c5_out_en", "c6_out_en",
                     "c7_out_en", "c8_out_en"}};
    layout.blocks.push_back(pll);
    // The * takes more than the port letter: ram_porta_read_ena_static_prob also fits
    // "ram_port*_ena_static_prob", with "a_read" for the *. Both patterns have the same kind, so
    // the judgement is the same; giving one of them another range would make the order of the two
    // matter.
    CHECK::BLOCK ram{
        "M20K block",
        "RAM",
        {
            {"count", &CHECK::s_count},
            {"ram_mode", &CHECK::s_choice, "Single Port|Simple Dual Port|True Dual Port|ROM", s_mode_default},
            {"ram_port*_data_width", &s_width},
            {"ram_porta_depth", &CHECK::s_count},
            {"ram_port*_ena_static_prob", &s_probability},
            {"ram_port*_read_ena_static_prob", &s_probability},
            {"avg_ram_port*_output_toggle_ratio", &s_fraction},
        }};
    ram = CHECK::needing_its_keys(ram);
    // The keys of both ports, which the patterns above take.
    for (const char* key :
         {"ram_porta_data_width", "ram_portb_data_width", "ram_porta_ena_static_prob", "ram_portb_ena_static_prob",
          "ram_porta_read_ena_static_prob", "ram_portb_read_ena_static_prob", "avg_ram_porta_output_toggle_ratio",
          "avg_ram_portb_output_toggle_ratio"})
        ram.needs.push_back({key});
    layout.blocks.push_back(ram);
    // Both ports must be on the line even when only one is used, since an unused port has a value
    // of its own, A_UNUSED or B_UNUSED. A width is written as in A_X40_MODE.
    layout.blocks.push_back(CHECK::needing_its_keys(
        {"mm_m20k",
         "RAM",
         {
             {"COUNT", &CHECK::s_count},
             {"mm_core_20k#m20k_a_data_width", &s_pattern, "A_X@_MODE|A_UNUSED"},
             {"mm_core_20k#m20k_b_data_width", &s_pattern, "B_X@_MODE|B_UNUSED"},
             {"mm_core_20k#m20k_true_dual_port", &CHECK::s_choice, "SIMPLE_DUAL_PORT|TRUE_DUAL_PORT"},
             {"mm_core_20k#m20k_ecc", &CHECK::s_choice, "ECC_ENCODER_DECODER|ECC_OFF"},
             {"mm_m20k#output_tr", &s_fraction},
         }}));
    // The two terminations have different kinds: "SERIES 34 OHM" passes as out_term but is refused
    // as in_term. A bad in_term leaves the field's default in the row. The slew rate may be -1
    // here, unlike in the Kazrin layout's pad.
    layout.blocks.push_back(CHECK::needing_its_keys({"I/O pad",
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
                                                     }},
                                                    {"oe_off_prob", "in_rate", "obuf#slew_rate"}));
    // A memory lane of the controller's clock holds its strobes, output
    // rate and termination; one of the PHY's clock holds that clock.
    layout.blocks.push_back(CHECK::needing_its_keys({"io_12_lane",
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
                                                     }},
                                                    {"COUNT", "DQS_PINS", "phy_clk_freq", "out_rate", "out_term"}));
    // The argument true selects the xcvr_channel lines with rates in Hz. Both blocks, the
    // conditional one first, are appended in the order they are returned.
    for (CHECK::BLOCK& block : velot2_blocks(true))
        layout.blocks.push_back(std::move(block));
    return layout;
}

// Builds the layout for version 9, whose lines have their own block names and mostly bare keys
// without a "#". It uses neither the logic nor the clock blocks, and its header and rail blocks
// are the shortest forms, with no part number, temperature or processor rail.
CHECK::LAYOUT make_v9_layout()
{
    CHECK::LAYOUT layout;
    // The blocks the import reports as not supported, with their own warning.
    layout.ignored = {"M10K block", "DSP block"};
    layout.blocks = {header_block(false, false), rail_voltages_block(false), regulator_grouping_block(),
                     regulator_block()};
    // The count is spelled in lower case here and in the MLAB block, but as COUNT in the hssi_pll
    // block of this same layout. Keep the spelling of each block when adding keys.
    layout.blocks.push_back(CHECK::needing_its_keys(
        {"DSP BLOCK",
         "DSP",
         {
             {"count", &s_cut_count},
             {"dsp_mode", &CHECK::s_choice, "18x19|27x27|sum_of_2_18x19|18x19_plus_36|12x12|float_mult|float_add|9x9"},
             {"input_reg_used", &s_flag, "0|1"},
             {"output_reg_used", &s_flag, "0|1"},
         }}));
    // Mind the units when changing this block: fmax is in MHz, but avg_toggle_rate on the same
    // line is in Hz. The fanout is a count, and its average is a ratio that may have a fraction.
    layout.blocks.push_back(CHECK::needing_its_keys({"global_clock",
                                                     "Clock",
                                                     {
                                                         {"name", &CHECK::s_name},
                                                         {"fmax", &CHECK::s_megahertz},
                                                         {"fanout", &CHECK::s_count},
                                                         {"avg_fanout", &s_fraction},
                                                         {"avg_toggle_rate", &CHECK::s_hertz},
                                                     }}));
    // A channel whose transmitter is not used has no output swing.
    const CHECK::BLOCK channel{
        "hssi_channel",
        "XCVR",
        {
            {"rx_used", &s_flag, "0|1"},
            {"tx_used", &s_flag, "0|1"},
            {"hssi_mode", &CHECK::s_choice,
             "GIGE|BASIC_RM|CPRI|BASIC_10G|INTERLAKEN_MODE|SFIS|TENG_BASER|TEN_G_BASE_R_1588|"
             "TEN_G_BASE_R_FEC|PCIE1|PCIE2|PCIE3|BASIC"},
            {"pcs_has_hip", &s_flag, "0|1", "the row's protocol mode is read without hard IP"},
            {"pma_direct_active", &s_flag, "0|1", "the row's protocol mode is read with PCS direct"},
            {"hssi_datarate_mbps", &s_megabits},
            {"hssi_die", &CHECK::s_index},
            {"hssi_channel_index", &CHECK::s_index},
            {"hssi_dfe", &CHECK::s_choice, "DISABLED|FIXED_TAP1|FLOATING|CDR", s_row_default},
            {"hssi_vccert", &CHECK::s_choice, "900|1030|1120", s_row_default},
            {"tx_pll_out_mhz", &CHECK::s_megahertz},
            {"hssi_vod", &CHECK::s_index},
        }};
    // The block is made from the const channel, which stays unchanged for the general one below.
    // The output swing is the only key that is excused; tx_pll_out_mhz is asked for even when
    // tx_used is 0.
    CHECK::BLOCK receiver_only = CHECK::needing_its_keys(channel, {"hssi_vod"});
    receiver_only.when[0] = "tx_used";
    receiver_only.when[1] = "0";
    // Added ahead of the general block of the same name, as with the second-generation
    // transceivers, so that a line with tx_used at 0 can meet the block that does not ask for
    // hssi_vod.
    layout.blocks.push_back(receiver_only);
    layout.blocks.push_back(CHECK::needing_its_keys(channel));
    layout.blocks.push_back(
        CHECK::needing_its_keys({"hssi_pll", "XCVR", {{"COUNT", &CHECK::s_count}, {"vco", &CHECK::s_hertz}}}));
    // All five keys are asked for. The depth is a count, while the width is held to at most 4096
    // bits.
    layout.blocks.push_back(CHECK::needing_its_keys({"MLAB block",
                                                     "RAM",
                                                     {
                                                         {"count", &CHECK::s_count},
                                                         {"mlab_depth", &CHECK::s_count},
                                                         {"mlab_width", &s_width},
                                                         {"fmax", &CHECK::s_megahertz},
                                                         {"avg_output_toggle_ratio", &s_fraction},
                                                     }}));
    return layout;
}
} // namespace

// Gives the layout of versions 12 and 15. The reference stays valid until the program ends, so
// callers may keep it, and no caller can change the tables.
const EXPORT_VALUE_CHECK::LAYOUT& export_layout_kz()
{
    // A static inside the function is built once, at the first call, even when several threads
    // call at the same time. It draws on the vectors at namespace scope, so the first call must
    // not come from the start-up code of another source file, where those may still be empty.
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

// Picks the layout by the exact version text. There is no parsing or ordering of versions: "10.1"
// finds the cell-level layout, while "10" or "12.0" matches nothing and falls through to the
// partial one. A new version must be added here to get its full checks.
const EXPORT_VALUE_CHECK::LAYOUT& export_layout_kz_of_version(const std::string& version)
{
    if (version == "15" || version == "12")
        return export_layout_kz();
    if (version == "10.1" || version == "7")
        return export_layout_kz_cells();
    if (version == "9")
        return export_layout_kz_v9();
    // The lines that the logic and LUTRAM caches and the clock rows read,
    // whatever the version: the rest is left to the version's rules.
    static const EXPORT_VALUE_CHECK::LAYOUT s_caches = [] {
        EXPORT_VALUE_CHECK::LAYOUT layout;
        // Marks that the layout covers only some of a file's lines, so that a block it does not
        // list is not taken for an unknown one. It has no header, rail or regulator blocks and no
        // ignored list.
        layout.partial = true;
        layout.blocks = logic_blocks();
        for (CHECK::BLOCK& block : clock_blocks())
            layout.blocks.push_back(std::move(block));
        return layout;
    }();
    // The lambda runs once, at the first call that reaches it, so every unlisted version shares
    // this one table.
    return s_caches;
}
