#pragma once

#include "import_data.h"
#include "import_function_support.h"
#include "zan_family.h"

#include "hrx_utn/utn_micro_tnodes.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

// What the Wavenholt import rules for host-tool export files share: the
// blocks, keys and values of the export file that several rules read, the
// key templates with an index placeholder, and the functions that decode,
// average or count the values of one line. The functions add no messages;
// the calling rule decides which row message a failure gives.
//
// Conventions of every Wavenholt export-file rule:
// - a misconfigured rule (wrong block type, parameter count or named
//   parameter) stops the import with ZAN_EXCEPTION;
// - the data of a line never does: a line that cannot be read gives its rows
//   the empty value (the field's default) and a row message;
// - fractions are written with six digits after the point, counts, widths
//   and depths as plain integers.

// The DSP block of the export file and the keys of its lines.
struct WV_DSP_ZANO_IMPORT_CONSTANTS
{
    static inline const std::string ver40_dsp_block_name = "CW_DS_CORE";

    static inline const std::string mode_key = "DSP_MODE";
    static inline const std::string chain_key = "DSP_CHAIN";
    static inline const std::string double_acc_en_key = "DSP_DOUBLE_ACC_EN";
    static inline const std::string systolic_reg_en_key = "DSP_SYSTOLIC_REG_EN";
    static inline const std::string preadder_en_key = "DSP_PREADDER_EN";
    static inline const std::string en_coef_key = "DSP_EN_COEF";
    // Clock frequency (Hz) and toggle rate (toggles per second) of clock port A.
    static inline const std::string clock_frequency_key = "CLK_A#clk_freq";
    static inline const std::string clock_toggle_rate_key = "CLK_A#TR";
    // Part of every toggle-rate key, the clock's included.
    static inline const std::string toggle_rate_key_part = "#TR";
};

// The RAM-block block of the export file, the keys of its lines and their
// values.
struct WV_M20K_ZANO_IMPORT_CONSTANTS
{
    static inline const std::string ver40_m20k_block_name = "CW_MM_M20K";

    static inline const std::string mode_select_key = "VALIDMODE_AC_MODE_SELECT";
    static inline const std::string data_width_key = "VALIDMODE_AC_DATA_WIDTH";

    // The RAM modes.
    static inline const std::string sdp_mode = "SDP";
    static inline const std::string sdp_ecc_mode = "SDP_ECC";
    static inline const std::string sqp_mode = "SQP";
    static inline const std::string rom_mode = "ROM";
    static inline const std::string tdp_mode = "TDP";

    // The width modes.
    static inline const std::string ver9_width_x10_mode = "X10_MODE";
    static inline const std::string ver9_width_x20_mode = "X20_MODE";
    static inline const std::string ver9_width_x40_mode = "X40_MODE";

    // Clock frequency and toggle rate of the data port, one per width mode.
    static inline const std::string x10_clock_frequency_key = "WDX10#clk_freq";
    static inline const std::string x20_clock_frequency_key = "WDX20#clk_freq";
    static inline const std::string x40_clock_frequency_key = "WDX40#clk_freq";
    static inline const std::string x10_toggle_rate_key = "WDX10#TR";
    static inline const std::string x20_toggle_rate_key = "WDX20#TR";
    static inline const std::string x40_toggle_rate_key = "WDX40#TR";
};

namespace ZANO_IMPORT_FUNCTIONS_WV
{
// The line key of the number of elements that a line stands for.
inline const std::string s_count_key = "COUNT";
// The index placeholder of key templates.
inline const std::string s_index_placeholder = "@";

// IO standard -> value -> how many indexes of a line have that standard and
// value; both levels in byte order of the texts.
typedef std::map<std::string, uint32_t> VALUE_COUNTS;
typedef std::map<std::string, VALUE_COUNTS> IO_STD_SUMS;

// The key of a template for an index: every "@" replaced by the index's
// decimal digits. A template without "@" is the key itself.
std::string expand_key_template(const std::string& key_template, unsigned index);

// A template expanded once for every index 0 to max_index, for rules that
// look the same templates up in many lines.
class EXPANDED_KEYS
{
public:
    EXPANDED_KEYS(const std::string& key_template, unsigned max_index);
    // The key of an index up to max_index.
    const std::string& operator[](std::size_t index) const { return m_keys[index]; }
    std::size_t size() const { return m_keys.size(); }

private:
    std::vector<std::string> m_keys;
};

// The digits after the last "_" of the text as an unsigned number. False when
// there is no "_", nothing after it, anything but decimal digits after it, or
// a number beyond the unsigned range; the number is then left alone.
bool get_number_after_last_underscore(const std::string& text, unsigned& number);

// The average over the indexes 0 to max_index whose check key holds exactly
// the wanted text of the value key's number (the whole text read as a
// number). Indexes without a readable number are passed over; 0.0 when none
// takes part.
double average_indexed_value(const IMPORT_LINE& line,
                             const std::string& check_template,
                             const std::string& wanted,
                             const std::string& value_template,
                             unsigned max_index);

// The indexes whose check key holds exactly the wanted text, in index order.
std::vector<unsigned> indexes_with_check(const IMPORT_LINE& line,
                                         const EXPANDED_KEYS& check_keys,
                                         const std::string& wanted);
// The indexes of a line by the text of their check key, each list in index
// order (indexes without the key are left out): one walk over the indexes
// for rules that look at every text of a line.
typedef std::unordered_map<std::string, std::vector<unsigned>> INDEXES_BY_CHECK;
INDEXES_BY_CHECK indexes_by_check(const IMPORT_LINE& line, const EXPANDED_KEYS& check_keys);
// average_indexed_value over the given indexes.
double average_indexed_value(const IMPORT_LINE& line,
                             const std::vector<unsigned>& indexes,
                             const EXPANDED_KEYS& value_keys);

// Counts, for each index 0 to max_index whose value key and IO-standard key
// the line holds and whose IO standard is not in the ignore list, the
// index's value under its IO standard. The sums are not cleared first.
void collect_io_std_sums(unsigned max_index,
                         const std::string& io_std_template,
                         const std::vector<std::string>& ignore,
                         const std::string& value_template,
                         IO_STD_SUMS& sums,
                         const IMPORT_LINE& line);
void collect_io_std_sums(const EXPANDED_KEYS& io_std_keys,
                         const std::vector<std::string>& ignore,
                         const EXPANDED_KEYS& value_keys,
                         IO_STD_SUMS& sums,
                         const IMPORT_LINE& line);

// The count under the outer key (IO standard) and the inner key (value), 0
// when either is absent.
uint32_t get_io_std_sum(const IO_STD_SUMS& sums, const std::string& inner, const std::string& outer);

// The toggle percentage (toggle_percent_from_toggle_rate) of the averaged
// toggle rates over the averaged clock frequencies of the indexes whose check
// key holds the wanted text. A negative average is refused with "Unexpected
// case".
double indexed_toggle_percent(const IMPORT_LINE& line,
                              const std::string& check_template,
                              const std::string& wanted,
                              const std::string& rate_template,
                              const std::string& clock_template,
                              unsigned max_index,
                              double multiplier);
// The same over the given indexes, the templates expanded; false where the
// form above fails, and for a percentage too large to be worked out.
bool indexed_toggle_percent(const IMPORT_LINE& line,
                            const std::vector<unsigned>& indexes,
                            const EXPANDED_KEYS& rate_keys,
                            const EXPANDED_KEYS& clock_keys,
                            double multiplier,
                            double& percent);

// The channel location of a four-part path "a/b/..._<n>/..._<m>": m + 2 n as
// a decimal text. False, the location left alone, for another number of
// parts (every "/" splits, empty parts counted), a third or fourth part
// without a number after its last "_", or a location above 23.
bool channel_location_from_path(const std::string& path, std::string& location);

// The starting channel of a Velot2e instance path "/<..a>/<..>/<..b>/...":
// six parts split at every "/", a the last character of the second part
// (0 to 3), b that of the fourth (0 to 5); the channel is 6 a + b. False,
// the channel left alone, for any other path.
bool velot2e_starting_channel(const std::string& path, std::string& channel);

// The value with the highest count, the first in key order among equals; the
// empty text and 0 for no entries.
std::pair<std::string, uint32_t> most_frequent_value(const VALUE_COUNTS& counts);

// The line's values of the keys, in order: false at the first key the line
// lacks.
bool line_texts(const IMPORT_LINE& line, const std::vector<std::string>& keys, std::vector<const std::string*>& texts);

// The number at the front of a text as the rules read numbers that need not
// fill their text: the leading number, 0 for a text without one.
double leading_number(const std::string& text);

// The lines of the block with their position in it (from 1) and the place
// their values and messages go.
void for_each_block_line(IMPORT_DATA* data,
                         IMPORT_DATA::IMPORT_FORMAT format,
                         const FIELD_TYPE_DESCRIPTION* target,
                         const std::string* block_type,
                         std::vector<std::string>* messages,
                         std::vector<std::string>& values,
                         const std::function<void(const IMPORT_LINE&, unsigned, const IMPORT_OUTPUT&)>& visit);

// Appends a fraction with six digits after the point; a value that is not
// finite gives the empty text and the line's import-error message instead.
void append_fraction(double value, unsigned line_number, const IMPORT_OUTPUT& output);
// The empty text and the line's import-error message.
void append_import_error(unsigned line_number, const IMPORT_OUTPUT& output);

// The named parameters of the utilisation-factor import, with the defaults
// of the optional ones.
struct UTILIZATION_FACTOR_PARAMETERS
{
    ZAN_FAMILY family = ZAN_FAMILY::INVALID;
    std::string topcell;
    // Node-type names joined by "|": the path from the root of the dynamic
    // power database to its utilisation levels.
    std::string utn_prefix;
    std::string rail;
    std::string port;
    std::string tr_field;
    double tr_multiplier = 1.0;
    std::string power_field;
    std::string power_type;
    std::string device_zan_category;
    std::string device_zan_field_name;
    bool power_default_zero = false;
    bool tr_default_zero = false;
};

// Reads the named parameters: family (an invalid one fails), the required
// texts, then the optional power_default_zero, tr_default_zero and
// tr_multiplier, which keep what the caller set when absent.
void read_utilization_factor_parameters(const NAMED_RULE_PARAMETERS& named_parameters,
                                        UTILIZATION_FACTOR_PARAMETERS& parameters);

// The thresholds between the utilisation levels of the device's power
// database for the top cell, at the rail's voltage in mV on the port: one
// fewer than the levels, each half-way between the energies of two
// neighbouring levels. At a voltage the database does not hold, the nearest
// one is read and scaled by the square of the voltage ratio.
std::vector<double> utilization_factor_thresholds(const std::string& topcell,
                                                  const std::vector<UTN_MICRO_TNODES_ENUM>& levels_path,
                                                  const std::string& rail,
                                                  int32_t voltage_mv,
                                                  const std::string& port,
                                                  ZAN_FAMILY family,
                                                  const std::string& device);

// Appends the utilisation level of one line (its energy per element and
// MHz binned by the thresholds) or the empty text: with a row message when
// the line lacks a number, with the warning of the power lost when it has
// no toggling or no elements but 0.1 W or more.
void import_utilization_factor_of_line(const IMPORT_LINE& line,
                                       const UTILIZATION_FACTOR_PARAMETERS& parameters,
                                       const std::vector<double>& thresholds,
                                       const IMPORT_OUTPUT& output);
} // namespace ZANO_IMPORT_FUNCTIONS_WV
