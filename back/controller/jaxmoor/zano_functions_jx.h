#pragma once

#include "import_data.h"
#include "import_function_support.h"
#include "lutram_import_info.h"
#include "pe_manager_interface.h"
#include "rule_parameters.h"
#include "zan_exception.h"
#include "zan_family.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

struct FIELD_TYPE_ID;

// What the Jaxmoor import functions for host-tool export files share with one
// another and with the import code of the other families: the conventions of
// an import function, the per-line readers of an export file, the clock
// utilisation thresholds of the power database, and the process-wide caches of
// logic clock groups and LUTRAMs that the pre-import step fills.
//
// Conventions of every import function of this namespace:
// - it appends one text per row it produces to the values (the empty text
//   standing for the field's default) and never touches values already there;
//   the values of one field rule are shared by its block types, so a row
//   message names the number of values so far plus one (IMPORT_OUTPUT);
// - it checks the count of its positional parameters first
//   (check_parameter_count) and reads them with the typed getters;
// - it parses line values with parse_long64, parse_double or parse_unsigned
//   (or standard_stoi where its rule reads the leading number of a text) and
//   prints doubles with format_fixed;
// - it runs its body inside run_import_rule, so that a standard-library error
//   reaches the user naming the function, the block type and the row.
namespace ZANO_IMPORT_FUNCTIONS_JX
{
// ---------------------------------------------------------------------------
// Conventions
// ---------------------------------------------------------------------------

// Exactly that many positional parameters, else "ERROR: Function expects " +
// count + " parameters." (the plural also for one).
void check_parameter_count(const RULE_PARAMETER_LIST& parameters, std::size_t expected);
// At least that many, else "ERROR: Function expects " + count + " or more
// parameters.".
void check_minimum_parameter_count(const RULE_PARAMETER_LIST& parameters, std::size_t minimum);

// Typed reads of a positional parameter; a parameter of another kind is
// refused by its getter, an index beyond the list with "index <
// parameters.size()".
bool bool_parameter(const RULE_PARAMETER_LIST& parameters, std::size_t index);
unsigned unsigned_parameter(const RULE_PARAMETER_LIST& parameters, std::size_t index);
// (Text parameters: parameter_text of import_function_support.h.)

// A line value read as a whole number of 64 bits, a double or an unsigned
// int; a text that is not one fails with that kind's "Error converting value"
// text.
int64_t parse_long64(std::string_view text);
double parse_double(std::string_view text);
// The same reads without the failure: false (the value left alone) for a text
// that parse_long64 or parse_double refuses.
bool try_parse_long64(std::string_view text, int64_t& value);
bool try_parse_double(std::string_view text, double& value);
unsigned parse_unsigned(const std::string& text);
// The leading int of a text, as the standard conversion reads it (leading
// blanks skipped, the rest of the text ignored). A text without a leading
// number throws std::invalid_argument "invalid stoi argument", a number
// beyond the int range std::out_of_range "stoi argument out of range".
int standard_stoi(const std::string& text);

// A double as the C format "%f" prints it: six digits after the point.
std::string format_fixed(double value);

// Runs an import function's body. A ZAN_EXCEPTION passes as it is; any other
// standard-library exception is thrown again as a ZAN_EXCEPTION
// "<function> failed on block "<block type>" at row <n>: <its text>", nested
// around the original, where the row is the number of values so far plus one.
void run_import_rule(const char* function_name,
                     const std::string* block_type,
                     const std::vector<std::string>& values,
                     const std::function<void()>& body);

// Sums and products of counts read from a file, in 64 bits; a result beyond
// the 64-bit range fails with a text saying so instead of wrapping. The
// quotient refuses a zero divisor and the one quotient beyond the range.
int64_t add_counts(int64_t a, int64_t b);
int64_t subtract_counts(int64_t a, int64_t b);
int64_t multiply_counts(int64_t a, int64_t b);
int64_t divide_counts(int64_t dividend, int64_t divisor);
// A rate or count read as a double, cut toward zero to a whole number; a
// value that is not finite or lies beyond the 64-bit range is refused.
int64_t truncate_to_int64(double value);

// ---------------------------------------------------------------------------
// Shared readers of export files
// ---------------------------------------------------------------------------

// Calls visit with each line of the named blocks that the file has, the
// blocks in the given order and their lines in file order.
void for_each_block_line(IMPORT_DATA* data,
                         const std::vector<std::string>& block_names,
                         const std::function<void(const IMPORT_LINE&)>& visit);

// For each named block present in the file, each line in order: the key's
// value (0 for a line without the key) appended to values. True when at
// least one line had the key.
bool collect_block_values_as_long64(const IMPORT_DATA* data,
                                    const std::vector<std::string>& block_names,
                                    const std::string& key,
                                    std::vector<int64_t>& values);
bool collect_block_values_as_double(const IMPORT_DATA* data,
                                    const std::vector<std::string>& block_names,
                                    const std::string& key,
                                    std::vector<double>& values);

// For each line of the named blocks: its routing energy per toggle, the line's
// "routing" (else "average_value0") / 1000 / its toggle rate, or 0 when the
// toggle rate is 0. The toggle rate is that of the output (name +
// "#toggle_rate") with the strictly highest toggle rate over clock rate (name
// + "#clock_rate"; a ratio of 0 without clock rate), else the line's
// "toggle_rate", else 0. A line without a routing value fails with
// "routing_iter != line_hash.end()".
void collect_routing_energy_per_line(const IMPORT_DATA* data,
                                     const std::vector<std::string>& block_names,
                                     const std::vector<std::string>& output_names,
                                     std::vector<double>& energies);

// The keys whose values routing_energy_of_line reads, in this order:
// "routing", "average_value0", "toggle_rate", then each output's toggle rate
// (name + "#toggle_rate") and clock rate (name + "#clock_rate").
std::vector<std::string> routing_energy_keys(const std::vector<std::string>& output_names);

// The routing energy of one line (see collect_routing_energy_per_line), read
// from the values of the keys of routing_energy_keys: line.holds(k) tells
// whether the line has the k-th key, line.read_double(k) and
// line.read_long64(k) read its value as parse_double and parse_long64 do.
template <typename LINE>
double routing_energy_of_line(const LINE& line)
{
    constexpr std::size_t routing = 0;
    constexpr std::size_t older_routing = 1;
    constexpr std::size_t line_toggle_rate = 2;
    constexpr std::size_t first_output = 3;
    ZAN_ASSERT_MSG(line.holds(routing) || line.holds(older_routing), "routing_iter != line_hash.end()");
    const std::size_t routing_key = line.holds(routing) ? routing : older_routing;

    bool chosen = false;
    double toggle_rate = 0.0;
    double best_ratio = 0.0;
    for (std::size_t output = first_output; output + 1 < line.size(); output += 2)
    {
        if (!line.holds(output))
            continue;
        const double output_toggle_rate = line.read_double(output);
        double ratio = 0.0;
        if (line.holds(output + 1))
        {
            const int64_t clock_rate = line.read_long64(output + 1);
            if (clock_rate != 0)
                ratio = output_toggle_rate / static_cast<double>(clock_rate);
        }
        if (ratio > best_ratio)
        {
            best_ratio = ratio;
            toggle_rate = output_toggle_rate;
            chosen = true;
        }
    }
    if (!chosen)
        toggle_rate = line.holds(line_toggle_rate) ? line.read_double(line_toggle_rate) : 0.0;

    const double routing_value = line.read_double(routing_key);
    return toggle_rate == 0.0 ? 0.0 : routing_value / 1000.0 / toggle_rate;
}

// The routing energy of a line from its values of the keys of
// routing_energy_keys, which are the first key_count values (the rest are
// not read), parsed as routing_energy_of_line reads them.
double routing_energy_of_views(const IMPORT_DATA::KEY_VIEWS& values, std::size_t key_count);

// Worksheet name -> the block types that a family does not import.
typedef std::map<std::string, std::vector<std::string>> UNSUPPORTED_IMPORT_BLOCKS;

// One warning per listed block type that has lines in the file, appended to
// the warnings of its worksheet (created when missing), naming the count of
// lines that were not imported.
void report_unsupported_import_blocks(IMPORT_DATA* data,
                                      const UNSUPPORTED_IMPORT_BLOCKS& unsupported,
                                      IMPORT_WARNINGS_BY_PAGE& warnings);

// The bin of a value among ascending thresholds: the 1-based index of the
// first threshold at or above the value, the threshold count + 1 when there
// is none (a NaN too).
unsigned utilization_factor_bin(const std::vector<double>& thresholds, double value);

// Appends the level_count - 1 midpoints between the neighbouring levels 1 to
// level_count (at most 9) of the item in the family's power database, read at
// the core voltage of the file: the "VCC" of the one line of the block
// "RAIL_VOLTAGES" + "V", else the reset default of the voltage field + "MV".
// The file must have that block ("rail_data != nullptr") with one line
// ("rail_data->size() == 1") holding "VCC".
void utilization_factor_thresholds_at_vcc(std::string database,
                                          std::string item,
                                          unsigned level_count,
                                          const FIELD_TYPE_ID& voltage_field,
                                          IMPORT_DATA* data,
                                          std::vector<double>& thresholds,
                                          ZAN_FAMILY family);

// One level of the family's power database: the value at power_db / database
// / item / levels / level / vccl / voltage / value, or at the fallback voltage
// when the first path leads nowhere. Fails with "utn_root != nullptr" without
// the database's tree, "data != nullptr" when neither voltage leads to a node
// and "data->is_leaf()" when the path ends inside the tree.
double read_power_database_level(ZAN_FAMILY family,
                                 const std::string& database,
                                 const std::string& item,
                                 const std::string& level,
                                 const std::string& voltage,
                                 const std::string& fallback_voltage);

// The value of a line's paired key and the line's "COUNT".
typedef std::pair<std::string, unsigned> PAIRED_ATTRIBUTE_VALUE;

// For each line of the named blocks: one pair per key ending in the suffix,
// the keys in byte order, holding the value of the key with the suffix
// replaced by the other suffix, or the default when the line lacks it (an
// empty default fails with "match_iter != ordered_line_hash.end()"). A line
// without "COUNT" fails with "count_iter != line_hash.end()".
void collect_paired_attribute_values(std::string suffix,
                                     std::string other_suffix,
                                     const IMPORT_DATA* data,
                                     const std::vector<std::string>& block_names,
                                     std::vector<PAIRED_ATTRIBUTE_VALUE>& pairs,
                                     std::string default_value);

// collect_paired_attribute_values for several other suffixes in one walk and
// without a default: pairs[s] for other_suffixes[s]. A suffix whose partner
// some line lacks gets complete[s] false, its list unfinished, where
// collect_paired_attribute_values would fail; a line without "COUNT" fails
// as there.
void collect_paired_attribute_values_together(const std::string& suffix,
                                              const std::vector<std::string>& other_suffixes,
                                              const IMPORT_DATA* data,
                                              const std::vector<std::string>& block_names,
                                              std::vector<std::vector<PAIRED_ATTRIBUTE_VALUE>>& pairs,
                                              std::vector<bool>& complete);

// ---------------------------------------------------------------------------
// Logic and LUTRAM caches
// ---------------------------------------------------------------------------

// The count of one line of a logic clock group and its routing energy.
typedef std::pair<int64_t, double> LOGIC_LINE_COUNT_AND_ENERGY;
// Group key "freq<clock rate>perc<toggle percentage>" -> its lines in file
// order; the keys in byte order are the order of the logic rows.
typedef std::map<std::string, std::vector<LOGIC_LINE_COUNT_AND_ENERGY>> LOGIC_CLOCK_GROUPS;

// The groups of the logic cells ("full_alm", half-cell counts) and of the
// registers ("la_le_register", less the registers the LUTRAMs absorb). Filled
// by the pre-import step and read by the logic import functions; process-wide
// and unlocked, as only an import touches them.
extern LOGIC_CLOCK_GROUPS full_alm_groups;
extern LOGIC_CLOCK_GROUPS la_le_register_groups;

// Removes from the blocks that the logic and LUTRAM caches read every line
// that holds a text where a number belongs (a whole number for counts,
// write enables, clock rates and LUTRAM toggle rates), each named in the
// file's errors with its line and value for the Logic page: such a line
// costs its own rows only, where the caches would refuse the file.
void drop_unreadable_cache_lines(IMPORT_DATA& data);
// Empties both tables and fills them from "full_alm" (counts doubled) and
// "la_le_register" (LUTRAM registers taken off). Run it after
// build_lutram_cache, whose register counts it consumes.
void build_logic_clock_cache(const IMPORT_DATA* data);
// Adds every line of the block to the table (without clearing it): count =
// multiplier x "COUNT", less the LUTRAM registers of its clock and toggle
// rate still to be taken off when asked, grouped by the clock rate and toggle
// percentage of its busier register output.
void fill_logic_clock_groups(const IMPORT_DATA* data,
                             LOGIC_CLOCK_GROUPS& table,
                             const std::string& block_name,
                             int64_t multiplier,
                             bool take_off_lutram_registers);

// Empties lutram_import_infos and fills it from the "lutram",
// "full_lutram_alm" and "la_le_register" lines.
void build_lutram_cache(const IMPORT_DATA* data);
// build_lutram_cache, then build_logic_clock_cache, with the same caches and
// the same failures (the caches as far as they got), the register lines
// walked once for both: the pre-import step of files laid out as the
// Jaxmoor ones.
void build_import_caches(const IMPORT_DATA* data);
// Appends every "lutram" line's "COUNT" and "we#SP" to the record of its
// clock toggle rate: the largest of its four clock toggle rates and 0. A line
// lacking one of them fails with "tr_iters[i] != line_hash.end()".
void collect_lutram_lines(const IMPORT_DATA* data, LUTRAM_IMPORT_INFOS& infos);
// Fills the ALM and register lines of the records already there (lines of
// other clocks are ignored) and each ALM line's share of the registers.
void collect_lutram_alm_and_ff_info(const IMPORT_DATA* data, LUTRAM_IMPORT_INFOS& infos);
// Pairs each record's LUTRAM lines with its ALM lines, smallest with
// smallest, and derives per LUTRAM line its toggle ratio, logic cells and
// depth registers, and the registers the LUTRAMs absorb. The data is not
// read.
void derive_lutram_info(const IMPORT_DATA* data, LUTRAM_IMPORT_INFOS& infos);
// One LUTRAM line with its ALM line and the ALMs spilled over from the pair
// before; updates the spill-over for the next pair.
void assign_alms_to_lutram(std::size_t lutram_index,
                           std::size_t alm_index,
                           int64_t lutram_count,
                           int64_t& spill_over_alm_count,
                           double& spill_over_ratio,
                           LUTRAM_IMPORT_INFO& info);

// ---------------------------------------------------------------------------
// Clock rows
// ---------------------------------------------------------------------------

// The most clock rows that the clock cells of one file may describe: the
// rows a page may hold. A row is made per unit of a line's "COUNT", so one
// line could otherwise make billions.
constexpr uint64_t s_max_clock_rows = IMPORT_DATA::s_max_page_rows;
// Fails, naming the count, when the pairs' counts add up to more than
// s_max_clock_rows rows.
void check_clock_row_count(const std::vector<PAIRED_ATTRIBUTE_VALUE>& pairs);
// The pre-import step of the clock page: walks the clock-cell blocks once for
// the toggle rates and the fanouts of every clock output and keeps each list
// that every line completes in the data, where the page's rules read it; a
// list left out is walked by each rule that asks, with that rule's failure.
void prepare_clock_walks(IMPORT_DATA& data);
// The utilisation factor of every clock row of the clock-cell blocks, one text
// per unit of each clock pin's "COUNT": the pin's own energy per toggle and
// unit of fanout plus its share of the LAB and LUTRAM clock energy of the
// clock with the same toggle-rate text, written in scientific notation or as
// its level among the family's power-database levels of the base device.
// device_name turns the header's "DEVICE" into the name under which the
// device data is searched (the known endings of device names are tried
// too); a device not found gives one message and default rows. Nothing is
// appended unless every row could be worked out.
void import_clock_utilization_factors(IMPORT_DATA* data,
                                      bool write_factor,
                                      unsigned level_count,
                                      const FIELD_TYPE_ID& voltage_field,
                                      ZAN_FAMILY family,
                                      const std::function<std::string(const std::string&)>& device_name,
                                      std::vector<std::string>* messages,
                                      std::vector<std::string>& values);
// ---------------------------------------------------------------------------
// Rules that number the lines of their block themselves
// ---------------------------------------------------------------------------

// Calls visit with each line of the block and its position in the block,
// counted from 1 whatever the values already hold. A file without the block
// gives no call.
void for_each_row(IMPORT_DATA* data,
                  const std::string* block_type,
                  const std::function<void(const IMPORT_LINE&, unsigned)>& visit);
// Appends the row's missing-key message of every key the line lacks, in the
// given order (a key given twice is reported twice); true when none was
// missing.
bool has_required_keys(const IMPORT_LINE& line,
                       unsigned row,
                       const std::vector<std::string>& keys,
                       const IMPORT_OUTPUT& output);

// An activity ratio limited to one half. A ratio above 0.55 (as a float, so
// that 0.55 itself passes silently) also adds the row's message that the
// field is set to 50.0% instead of the file's value.
double limit_toggle_ratio(double ratio, unsigned row, const IMPORT_OUTPUT& output);
// The row's message that the field is set to the limit instead of the
// file's value, both ratios shown as percentages with one decimal.
std::string limited_ratio_message(unsigned row, const FIELD_TYPE_DESCRIPTION* target, double limit, double ratio);

// The row's messages that a DSP line gives no clock frequency or no toggle
// rate that could be used.
std::string dsp_clock_frequency_message(unsigned row);
std::string dsp_toggle_rate_message(unsigned row);

// The number at the front of a text as the standard conversion to double
// reads it (leading blanks skipped, the rest of the text ignored). A text
// without a leading number throws std::invalid_argument "invalid stod
// argument", a number beyond the double range std::out_of_range "stod
// argument out of range".
double standard_stod(const std::string& text);

// ---------------------------------------------------------------------------
// Transceiver rows
// ---------------------------------------------------------------------------

// Reads (export text, estimator text) pairs of positional parameters into the
// map, from the iterator up to the end, or up to a parameter equal to the
// stop text (when one is given) where a pair would begin; a later pair of the
// same export text replaces the earlier one. A pair without its second text
// is refused with "params_iter != params_end". Returns where it stopped.
RULE_PARAMETER_LIST::const_iterator read_value_pairs(RULE_PARAMETER_LIST::const_iterator params_iter,
                                                     RULE_PARAMETER_LIST::const_iterator params_end,
                                                     const std::string* stop,
                                                     std::unordered_map<std::string, std::string>& map);

// Whether a transceiver line fills two rows, a receiver row and then a
// transmitter row: both directions enabled (a protocol mode other than
// "DISABLED_PROT_MODE_RX" / "DISABLED_PROT_MODE_TX") and the data-rate texts
// of the two present and different (compared as written, so 10000 and 1E4
// differ). The flags, when given, take whether each direction is enabled; a
// line without one of the protocol-mode keys leaves them as they were and
// does not split.
bool jx_xcvr_line_splits_rx_tx(const IMPORT_LINE& line, bool* rx_enabled = nullptr, bool* tx_enabled = nullptr);

// The PCS and hard-IP mode that the protocol-mode table of current export
// files gives a transmitter's and a receiver's protocol mode, the first row
// that holds deciding: the mode with hard IP enabled and, for the PCIe rows,
// the mode without (empty for the other rows). False when no row holds.
bool jx_xcvr_pcs_hip_modes(const std::string& tx_mode,
                           const std::string& rx_mode,
                           std::string& hip_mode,
                           std::string& no_hip_mode);
} // namespace ZANO_IMPORT_FUNCTIONS_JX
