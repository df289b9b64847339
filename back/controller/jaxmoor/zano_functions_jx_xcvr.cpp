// The Jaxmoor import functions of the transceiver page. A transceiver line of
// an export file is one channel; it fills one row, or two (the receiver row,
// then the transmitter row) when it receives and transmits at different data
// rates. Every rule of the page asks jx_xcvr_line_splits_rx_tx, so that all
// fields agree on the rows. A row message names the first row of its line.

#include "jaxmoor/jx_xcvr_zano_import_constants.h"
#include "jaxmoor/zano_functions_jx.h"
#include "jaxmoor/zano_import_functions_jx.h"

#include "field_type_description.h"
#include "field_value.h"
#include "field_value_double.h"
#include "field_value_long64.h"
#include "helpers.h"
#include "import_function_support.h"
#include "import_rule_support.h"
#include "zan_exception.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace
{
using namespace ZANO_IMPORT_FUNCTIONS_JX;
typedef JX_XCVR_ZANO_IMPORT_CONSTANTS XCVR;

// The parameter that ends the receiver half of the data-width parameters.
const std::string s_delimiter = "###DELIMITER###";

// The conversion types of the PLL-frequency rule.
const std::string s_mbps_to_mhz = "MBPS_TO_MHZ";
// For this type and the binary one the export holds bits per second, so the rate is divided by a
// million; the Mbps type takes the number as it stands.
const std::string s_bps_to_mhz = "BPS_TO_MHZ";
// Here the rate is written as base 2 digits, so it needs an integer conversion before the
// division.
const std::string s_binary_bps_to_mhz = "BINARY_BPS_TO_MHZ";

// A double, so that dividing by it keeps the fraction: 10312500000 bits per second give 10312.5.
constexpr double s_bps_per_mbps = 1000000.0;

// Lookups compare whole texts exactly, including case and spaces.
typedef std::unordered_map<std::string, std::string> VALUE_MAP;
typedef RULE_PARAMETER_LIST::const_iterator PARAMETER_ITERATOR;

// One transceiver line as the rules see it: whether it splits, which
// directions are enabled, and the row its first value takes.
struct XCVR_LINE
{
    // A reference, not a copy: an XCVR_LINE is usable only while the import data behind it lives,
    // which holds for the length of a visit.
    const IMPORT_LINE& line;
    // The three flags start false because jx_xcvr_line_splits_rx_tx may return without writing the
    // directions. A line that lacks a protocol mode then counts as having neither direction
    // enabled.
    bool split = false;
    bool rx = false;
    bool tx = false;
    // Used in messages only. The position of a value in the output comes from the order in which
    // values are appended.
    unsigned row = 0;
};

// Runs a transceiver rule over the lines of its block, handing each line with
// its split test. The rules of beta2 lines leave the split aside: such a line
// fills one row.
void import_xcvr_lines(const char* function_name,
                       IMPORT_DATA* import_data,
                       const IMPORT_OUTPUT& output,
                       const std::string* block_type,
                       const std::function<void(const XCVR_LINE&)>& visit)
{
    // The walk is passed as a callable, so the rule's whole pass over the lines, including what
    // the visits throw, runs inside run_import_rule.
    run_import_rule(function_name, block_type, output.values(), [&] {
        // A file without the block adds neither values nor messages through this walk.
        const IMPORT_LINES* lines = find_import_block(import_data, block_type);
        if (lines == nullptr)
            return;
        for (const IMPORT_LINE* line : *lines)
        {
            // Only the reference is given; the other members take their defaults, so nothing
            // carries over from the line before.
            XCVR_LINE xcvr{*line};
            // Writes the directions straight into the record, so this has to come before the visit
            // that reads them.
            xcvr.split = jx_xcvr_line_splits_rx_tx(*line, &xcvr.rx, &xcvr.tx);
            // Asked for before the visit appends anything. After the first value of a split line
            // it would no longer stand for the line's first row.
            xcvr.row = output.next_row();
            visit(xcvr);
        }
    });
}

// The value of a field whose rows on a split line follow a direction setting:
// the value in the receiver row, the transmitter row or both. A line that does
// not split takes the value once, whatever the setting.
void append_by_direction(const XCVR_LINE& xcvr,
                         const std::string& direction,
                         const std::string& value,
                         const IMPORT_OUTPUT& output)
{
    // The direction setting is not looked at here, so it is compared with the known settings only
    // when a line splits.
    if (!xcvr.split)
    {
        output.append(value);
        return;
    }
    // Each accepted setting appends exactly two values on a split line. The side that has no value
    // gets an empty text as a placeholder; without it the values of later lines would move up one
    // row against the page's other fields.
    if (direction == XCVR::direction_rx_only)
    {
        output.append(value);
        output.append(std::string());
    }
    else if (direction == XCVR::direction_tx_only)
    {
        // The placeholder goes first, since the receiver row comes before the transmitter row.
        output.append(std::string());
        output.append(value);
    }
    else if (direction == XCVR::direction_duplex)
    {
        output.append(value);
        output.append(value);
    }
    else
        throw ZAN_EXCEPTION("Unexpected RX/TX/Both parameter value", __FILE__, __LINE__);
}

// The receiver and transmitter values of a line: both on a split line, else
// the value of the enabled direction (the receiver's when both are), else the
// empty text with the row's import error.
void append_per_direction(const XCVR_LINE& xcvr,
                          const std::string& rx_value,
                          const std::string& tx_value,
                          const IMPORT_OUTPUT& output)
{
    // The branches append two values for a split line and one for any other, matching the row
    // count that append_by_direction produces. Callers may therefore pass an empty text for a
    // direction, but must not append anything further for the line themselves.
    if (xcvr.split)
    {
        output.append(rx_value);
        output.append(tx_value);
    }
    else if (xcvr.rx)
        output.append(rx_value);
    else if (xcvr.tx)
        output.append(tx_value);
    else
    {
        // Reached when both directions are disabled or when a protocol mode is missing, since the
        // flags then stay false. The empty text still takes the row, so that later lines keep
        // their place.
        output.add_message(make_row_import_error_message(xcvr.row, output.target()));
        output.append(std::string());
    }
}

// The line's value of the key, or null after the row's missing-key message.
const std::string* required_value(const XCVR_LINE& xcvr, const std::string& key, const IMPORT_OUTPUT& output)
{
    // The message is added here, so callers only choose the replacement value. Asking twice for
    // the same missing key would report it twice.
    const std::string* value = find_line_value(xcvr.line, key);
    if (value == nullptr)
        output.add_message(output.missing_key_message(xcvr.row, key));
    return value;
}

// A whole number as the LONG64 kind prints it.
std::string long64_text(int64_t number)
{
    // Goes through the field value class instead of std::to_string, so the text has the form that
    // class itself writes.
    FIELD_VALUE_LONG64 value;
    value.set_value_long64(number);
    return value.value_to_string();
}

// A number as the DOUBLE kind prints it.
std::string double_text(double value)
{
    return FIELD_VALUE_DOUBLE(value).value_to_string();
}

// A data rate in bits per second, as written, in megabits per second.
std::string datarate_in_mbps(const XCVR_LINE& xcvr, const std::string& key, const IMPORT_OUTPUT& output)
{
    // A rate of "10312500000" is divided to 10312.5 before it is printed. A missing key gives the
    // empty text, and required_value has already added the message.
    const std::string* rate = required_value(xcvr, key, output);
    return rate == nullptr ? std::string() : double_text(parse_double(*rate) / s_bps_per_mbps);
}

// The mapped text of the line's value of the key, or null after the row's
// missing-key or unexpected-value message.
const std::string* find_mapped_value(const XCVR_LINE& xcvr,
                                     const std::string& key,
                                     const VALUE_MAP& map,
                                     const IMPORT_OUTPUT& output)
{
    // Null stands for two different failures, both already reported when this returns, so a caller
    // must not add a message of its own.
    const std::string* value = required_value(xcvr, key, output);
    if (value == nullptr)
        return nullptr;
    const auto found = map.find(*value);
    // The pointer leads into the map, so the map must outlive it and keep the entry. The rules
    // here fill their maps before the walk starts and leave them alone during it.
    if (found != map.end())
        return &found->second;
    output.add_message(output.unexpected_value_message(xcvr.row, key, *value));
    return nullptr;
}

// The line's value of the key mapped, or the empty text with the row's
// missing-key or unexpected-value message.
std::string mapped_value(const XCVR_LINE& xcvr,
                         const std::string& key,
                         const VALUE_MAP& map,
                         const IMPORT_OUTPUT& output)
{
    // Copies the mapped text, so the result does not depend on the map's lifetime. An entry mapped
    // to an empty text looks the same as a failure here; a caller that must tell them apart uses
    // find_mapped_value.
    const std::string* mapped = find_mapped_value(xcvr, key, map, output);
    return mapped == nullptr ? std::string() : *mapped;
}

// A data rate text converted by the PLL rule's conversion type, in Mbps.
double converted_datarate_mbps(const std::string& text, const std::string& conversion)
{
    // Nothing is scaled, so "5000" stays 5000.
    if (conversion == s_mbps_to_mhz)
        return parse_double(text);
    // "5000000000" becomes 5000.
    if (conversion == s_bps_to_mhz)
        return parse_double(text) / s_bps_per_mbps;
    // The integer is cast to double before the division so that the fraction survives: a value of
    // 2500500 gives 2.5005, where integer division would give 2.
    if (conversion == s_binary_bps_to_mhz)
        return static_cast<double>(HELPERS::binary_string_to_integer(text)) / s_bps_per_mbps;
    // The conversion text is examined only when a line has a rate to convert, so this is thrown
    // from within the walk and not while the parameters are read.
    throw ZAN_EXCEPTION("Unexpected conversion type " + conversion, __FILE__, __LINE__);
}

// One condition of the if-else chain: the result when the line's value of
// the key is exactly the expected text.
struct IF_ELSE_CASE
{
    // The key and the expected text come from the rule's parameters. A line that lacks the key
    // does not satisfy the case, even when the expected text is empty.
    std::string key;
    std::string expected;
    // Handed on as the field's value without further mapping.
    std::string result;
};
} // namespace

// Reads alternating "from" and "to" texts into the map and returns where it stopped. With the
// parameters A, 1, B, 2, STOP and a stop text of STOP, the map gets A to 1 and B to 2, and the
// returned iterator points at STOP itself. Without a stop text it reads to the end. Entries
// already in the map are kept unless a pair names the same key.
RULE_PARAMETER_LIST::const_iterator ZANO_IMPORT_FUNCTIONS_JX::read_value_pairs(
    RULE_PARAMETER_LIST::const_iterator params_iter,
    const RULE_PARAMETER_LIST::const_iterator params_end,
    const std::string* stop,
    std::unordered_map<std::string, std::string>& map)
{
    while (params_iter != params_end)
    {
        const std::string& from = (*params_iter)->get_value_string();
        // Tested only where a "from" text is due. The same text in a "to" position is stored as an
        // ordinary value.
        if (stop != nullptr && from == *stop)
            break;
        ++params_iter;
        // A "from" text with no partner is a mistake in the rule's parameters, not in the import
        // file, so it is asserted instead of being reported as a row message.
        ZAN_ASSERT(params_iter != params_end);
        // Assignment lets a later pair with the same "from" text replace the earlier one.
        map[from] = (*params_iter)->get_value_string();
        ++params_iter;
    }
    // Points at the stop text, which is not consumed, or at the end when none was met. The caller
    // has to tell the two apart and step over the stop text.
    return params_iter;
}

// A line splits only when both modes are present, neither is the disabled mode, and the two data
// rates are both present and differ. The enabled flags are optional outputs, and a caller that
// needs only the row count may leave them null. Rates of "5000000000" and "10000000000" split the
// line into two rows; equal rates keep it at one.
bool ZANO_IMPORT_FUNCTIONS_JX::jx_xcvr_line_splits_rx_tx(const IMPORT_LINE& line, bool* rx_enabled, bool* tx_enabled)
{
    const std::string* rx_mode = find_line_value(line, XCVR::prot_mode_rx_key);
    const std::string* tx_mode = find_line_value(line, XCVR::prot_mode_tx_key);
    // Returns before the outputs are written, so a caller that reads the flags must have set them
    // beforehand.
    if (rx_mode == nullptr || tx_mode == nullptr)
        return false;
    // Any text other than the disabled one counts as enabled, including modes that the
    // protocol-mode table does not list.
    const bool rx = *rx_mode != XCVR::disabled_prot_mode_rx;
    const bool tx = *tx_mode != XCVR::disabled_prot_mode_tx;
    // Both outputs are written before the early return below, so that a line with one active
    // direction still tells its caller which one it is.
    if (rx_enabled != nullptr)
        *rx_enabled = rx;
    if (tx_enabled != nullptr)
        *tx_enabled = tx;
    // One active direction needs one row, whatever the rates say.
    if (!rx || !tx)
        return false;
    const std::string* rx_rate = find_line_value(line, XCVR::datarate_rx_key);
    const std::string* tx_rate = find_line_value(line, XCVR::datarate_tx_key);
    // The rates are compared as text, not as numbers, so two spellings of one number count as
    // different. A missing rate means no split.
    return rx_rate != nullptr && tx_rate != nullptr && *rx_rate != *tx_rate;
}

// Works out a rate for each enabled direction and leaves it to append_per_direction to choose. A
// split line stores both, receiver first; a line with one direction stores that one. When both
// directions share a rate, the receiver's is stored.
void ZANO_IMPORT_FUNCTIONS_JX::jx_xcvr_get_datarate(IMPORT_DATA* import_data,
                                                    IMPORT_DATA::IMPORT_FORMAT import_format,
                                                    const FIELD_TYPE_DESCRIPTION* target,
                                                    const FIELD_TYPE_ID*,
                                                    NAMED_RULE_PARAMETERS&,
                                                    const std::string* block_type,
                                                    RULE_PARAMETER_LIST&,
                                                    std::vector<std::string>* messages,
                                                    std::vector<std::string>& values)
{
    const IMPORT_OUTPUT output(import_format, target, block_type, messages, values);
    import_xcvr_lines(
        "ZANO_IMPORT_FUNCTIONS_JX::jx_xcvr_get_datarate", import_data, output, block_type, [&](const XCVR_LINE& xcvr) {
            // A disabled direction's rate is not looked up, so its absence causes no message.
            const std::string rx = xcvr.rx ? datarate_in_mbps(xcvr, XCVR::datarate_rx_key, output) : std::string();
            // With both directions enabled this is looked up even if the line does not split. A
            // missing transmitter rate is then reported, although the stored value is the
            // receiver's.
            const std::string tx = xcvr.tx ? datarate_in_mbps(xcvr, XCVR::datarate_tx_key, output) : std::string();
            append_per_direction(xcvr, rx, tx, output);
        });
}

// Takes the key of a data rate and a conversion type, brings the rate to Mbps and stores half of
// that number. With BPS_TO_MHZ a rate of "5000000000" becomes 5000 and then 2500.
void ZANO_IMPORT_FUNCTIONS_JX::jx_xcvr_convert_datarate_to_tx_pll_frequency(IMPORT_DATA* import_data,
                                                                            IMPORT_DATA::IMPORT_FORMAT import_format,
                                                                            const FIELD_TYPE_DESCRIPTION* target,
                                                                            const FIELD_TYPE_ID*,
                                                                            NAMED_RULE_PARAMETERS&,
                                                                            const std::string* block_type,
                                                                            RULE_PARAMETER_LIST& translation_parameters,
                                                                            std::vector<std::string>* messages,
                                                                            std::vector<std::string>& values)
{
    // The count is checked before the parameters are read by position, an order the other rules
    // with parameters keep as well.
    check_parameter_count(translation_parameters, 2);
    const std::string& key = parameter_text(translation_parameters, 0);
    const std::string& conversion = parameter_text(translation_parameters, 1);
    const IMPORT_OUTPUT output(import_format, target, block_type, messages, values);
    // One row per line, split or not.
    import_xcvr_lines("ZANO_IMPORT_FUNCTIONS_JX::jx_xcvr_convert_datarate_to_tx_pll_frequency", import_data, output,
                      block_type, [&](const XCVR_LINE& xcvr) {
                          // When the key is missing, the conditional below skips the conversion,
                          // so the row gets the reported gap and an empty value.
                          const std::string* rate = required_value(xcvr, key, output);
                          output.append(rate == nullptr
                                            ? std::string()
                                            : double_text(converted_datarate_mbps(*rate, conversion) * 0.5));
                      });
}

// The parameters are the texts for receiver only, transmitter only and duplex, in that order. A
// split line takes the first two, one per row, because each of its rows carries a single
// direction. An unsplit line takes the duplex text when both directions are enabled, and otherwise
// the text of the enabled one.
void ZANO_IMPORT_FUNCTIONS_JX::jx_xcvr_get_operation_mode(IMPORT_DATA* import_data,
                                                          IMPORT_DATA::IMPORT_FORMAT import_format,
                                                          const FIELD_TYPE_DESCRIPTION* target,
                                                          const FIELD_TYPE_ID*,
                                                          NAMED_RULE_PARAMETERS&,
                                                          const std::string* block_type,
                                                          RULE_PARAMETER_LIST& translation_parameters,
                                                          std::vector<std::string>* messages,
                                                          std::vector<std::string>& values)
{
    check_parameter_count(translation_parameters, 3);
    const std::string& rx_only = parameter_text(translation_parameters, 0);
    const std::string& tx_only = parameter_text(translation_parameters, 1);
    const std::string& duplex = parameter_text(translation_parameters, 2);
    const IMPORT_OUTPUT output(import_format, target, block_type, messages, values);
    // A missing protocol mode is tested separately from a disabled one, since both leave the flags
    // false. The receiver's mode is asked for first, and if it is missing the transmitter's is not
    // checked, so such a line gets one message. Only a line with both modes present and disabled
    // reaches the general row error of append_per_direction.
    import_xcvr_lines("ZANO_IMPORT_FUNCTIONS_JX::jx_xcvr_get_operation_mode", import_data, output, block_type,
                      [&](const XCVR_LINE& xcvr) {
                          // Comes first because a split line is known to have both modes, so the
                          // key checks below would add nothing.
                          if (xcvr.split)
                          {
                              output.append(rx_only);
                              output.append(tx_only);
                          }
                          else if (required_value(xcvr, XCVR::prot_mode_rx_key, output) == nullptr ||
                                   required_value(xcvr, XCVR::prot_mode_tx_key, output) == nullptr)
                              output.append(std::string());
                          else if (xcvr.rx && xcvr.tx)
                              output.append(duplex);
                          else
                              append_per_direction(xcvr, rx_only, tx_only, output);
                      });
}

// The parameters are a receiver key with its value pairs, the delimiter, then a transmitter key
// with its pairs. Each direction has its own key and map, so the same export text may stand for
// different widths in the two halves.
void ZANO_IMPORT_FUNCTIONS_JX::jx_xcvr_get_pma_pcs_datawidth(IMPORT_DATA* import_data,
                                                             IMPORT_DATA::IMPORT_FORMAT import_format,
                                                             const FIELD_TYPE_DESCRIPTION* target,
                                                             const FIELD_TYPE_ID*,
                                                             NAMED_RULE_PARAMETERS&,
                                                             const std::string* block_type,
                                                             RULE_PARAMETER_LIST& translation_parameters,
                                                             std::vector<std::string>* messages,
                                                             std::vector<std::string>& values)
{
    // Seven is the shortest complete list: a key and one pair, the delimiter, and another key and
    // pair, or 1 + 2 + 1 + 1 + 2.
    check_minimum_parameter_count(translation_parameters, 7);
    const std::string rx_key = parameter_text(translation_parameters, 0);
    VALUE_MAP rx_map;
    PARAMETER_ITERATOR params_iter = translation_parameters.begin() + 1;
    const PARAMETER_ITERATOR params_end = translation_parameters.end();
    // Stops on the delimiter when it stands where a new pair would begin. If the first half has an
    // incomplete pair, the delimiter is taken as its second text and the search for the end goes
    // on.
    params_iter = read_value_pairs(params_iter, params_end, &s_delimiter, rx_map);
    // The delimiter, and a transmitter key after it.
    ZAN_ASSERT(params_iter != params_end);
    // Steps over the delimiter, which read_value_pairs leaves unread. The assertion after this
    // step guards the dereference that takes the transmitter key.
    ++params_iter;
    ZAN_ASSERT(params_iter != params_end);
    const std::string tx_key = (*params_iter)->get_value_string();
    VALUE_MAP tx_map;
    // No stop text is given, so whatever follows the transmitter key has to form complete pairs.
    read_value_pairs(params_iter + 1, params_end, nullptr, tx_map);

    const IMPORT_OUTPUT output(import_format, target, block_type, messages, values);
    import_xcvr_lines("ZANO_IMPORT_FUNCTIONS_JX::jx_xcvr_get_pma_pcs_datawidth", import_data, output, block_type,
                      [&](const XCVR_LINE& xcvr) {
                          // Only an enabled direction is mapped, so a disabled one cannot raise a
                          // missing-key or unexpected-value message.
                          const std::string rx = xcvr.rx ? mapped_value(xcvr, rx_key, rx_map, output) : std::string();
                          const std::string tx = xcvr.tx ? mapped_value(xcvr, tx_key, tx_map, output) : std::string();
                          // On an unsplit line with both directions enabled the receiver's width
                          // is stored. The transmitter's has been mapped by then, and any message
                          // about it stands.
                          append_per_direction(xcvr, rx, tx, output);
                      });
}

// Copies the export text of one key without mapping it. The direction parameter decides which row
// of a split line receives it, and the other row gets an empty text.
void ZANO_IMPORT_FUNCTIONS_JX::jx_xcvr_get_zano_field_value_once_or_twice(IMPORT_DATA* import_data,
                                                                          IMPORT_DATA::IMPORT_FORMAT import_format,
                                                                          const FIELD_TYPE_DESCRIPTION* target,
                                                                          const FIELD_TYPE_ID*,
                                                                          NAMED_RULE_PARAMETERS&,
                                                                          const std::string* block_type,
                                                                          RULE_PARAMETER_LIST& translation_parameters,
                                                                          std::vector<std::string>* messages,
                                                                          std::vector<std::string>& values)
{
    check_minimum_parameter_count(translation_parameters, 2);
    const std::string& key = parameter_text(translation_parameters, 0);
    const std::string& direction = parameter_text(translation_parameters, 1);
    // The third parameter is optional and reporting is the default. The size test comes first, so
    // that bool_parameter is not asked for a parameter that is not there.
    const bool report_missing = translation_parameters.size() < 3 || bool_parameter(translation_parameters, 2);
    const IMPORT_OUTPUT output(import_format, target, block_type, messages, values);
    import_xcvr_lines("ZANO_IMPORT_FUNCTIONS_JX::jx_xcvr_get_zano_field_value_once_or_twice", import_data, output,
                      block_type, [&](const XCVR_LINE& xcvr) {
                          // Both lookups give null for a missing key; they differ only in whether
                          // the row gets a message.
                          const std::string* value =
                              report_missing ? required_value(xcvr, key, output) : find_line_value(xcvr.line, key);
                          // The empty replacement goes through the same call as a real value, so a
                          // split line without the key still fills its two rows.
                          append_by_direction(xcvr, direction, value == nullptr ? std::string() : *value, output);
                      });
}

// Reads nothing from the line except what the split test needs. The constant is stored in both
// rows of a split line and once for any other line, so the field keeps the same number of rows as
// those read from the file.
void ZANO_IMPORT_FUNCTIONS_JX::jx_xcvr_set_const_value_once_or_twice(IMPORT_DATA* import_data,
                                                                     IMPORT_DATA::IMPORT_FORMAT import_format,
                                                                     const FIELD_TYPE_DESCRIPTION* target,
                                                                     const FIELD_TYPE_ID*,
                                                                     NAMED_RULE_PARAMETERS&,
                                                                     const std::string* block_type,
                                                                     RULE_PARAMETER_LIST& translation_parameters,
                                                                     std::vector<std::string>* messages,
                                                                     std::vector<std::string>& values)
{
    check_parameter_count(translation_parameters, 1);
    const std::string& constant = parameter_text(translation_parameters, 0);
    const IMPORT_OUTPUT output(import_format, target, block_type, messages, values);
    import_xcvr_lines(
        "ZANO_IMPORT_FUNCTIONS_JX::jx_xcvr_set_const_value_once_or_twice", import_data, output, block_type,
        [&](const XCVR_LINE& xcvr) { append_by_direction(xcvr, XCVR::direction_duplex, constant, output); });
}

// The export writes the number in base 2 and the field takes it as a whole decimal number: "1010"
// is stored as 10.
void ZANO_IMPORT_FUNCTIONS_JX::xcvr_get_binary_zano_field_as_long64(IMPORT_DATA* import_data,
                                                                    IMPORT_DATA::IMPORT_FORMAT import_format,
                                                                    const FIELD_TYPE_DESCRIPTION* target,
                                                                    const FIELD_TYPE_ID*,
                                                                    NAMED_RULE_PARAMETERS&,
                                                                    const std::string* block_type,
                                                                    RULE_PARAMETER_LIST& translation_parameters,
                                                                    std::vector<std::string>* messages,
                                                                    std::vector<std::string>& values)
{
    check_parameter_count(translation_parameters, 2);
    const std::string& key = parameter_text(translation_parameters, 0);
    const std::string& direction = parameter_text(translation_parameters, 1);
    const IMPORT_OUTPUT output(import_format, target, block_type, messages, values);
    import_xcvr_lines("ZANO_IMPORT_FUNCTIONS_JX::xcvr_get_binary_zano_field_as_long64", import_data, output, block_type,
                      [&](const XCVR_LINE& xcvr) {
                          // Uses the plain lookup, not required_value, so a line without the key
                          // gets an empty value and no message.
                          const std::string* digits = find_line_value(xcvr.line, key);
                          const std::string value = digits == nullptr
                                                        ? std::string()
                                                        : long64_text(HELPERS::binary_string_to_integer(*digits));
                          // The direction applies as it does for copied values, so a receiver-only
                          // number leaves the transmitter row of a split line empty.
                          append_by_direction(xcvr, direction, value, output);
                      });
}

// Maps the value of one key through the parameter pairs and stores the result in both rows of a
// split line. The optional last parameter covers lines without the key, and only those: a value
// that is present but not in the map is still reported and stored as an empty text.
void ZANO_IMPORT_FUNCTIONS_JX::xcvr_map_zano_to_zan_value(IMPORT_DATA* import_data,
                                                          IMPORT_DATA::IMPORT_FORMAT import_format,
                                                          const FIELD_TYPE_DESCRIPTION* target,
                                                          const FIELD_TYPE_ID*,
                                                          NAMED_RULE_PARAMETERS&,
                                                          const std::string* block_type,
                                                          RULE_PARAMETER_LIST& translation_parameters,
                                                          std::vector<std::string>* messages,
                                                          std::vector<std::string>& values)
{
    // The key and at least one pair.
    check_minimum_parameter_count(translation_parameters, 3);
    const std::string& key = parameter_text(translation_parameters, 0);
    // An odd number of parameters after the key leaves the value of lines
    // without the key at the end.
    PARAMETER_ITERATOR params_end = translation_parameters.end();
    // The whole count is tested, key included. Key, A, 1 makes three parameters and no default;
    // key, A, 1, X makes four, and X is the default.
    const bool has_default = translation_parameters.size() % 2 == 0;
    // Shortens the range so that the default is not read as half of a pair, which read_value_pairs
    // would assert on. Afterwards params_end points at the default itself.
    if (has_default)
        --params_end;
    VALUE_MAP map;
    read_value_pairs(translation_parameters.begin() + 1, params_end, nullptr, map);
    // Dereferenced only when a default exists. Otherwise params_end is the real end of the list
    // and must not be read.
    const std::string* default_value = has_default ? &(*params_end)->get_value_string() : nullptr;

    const IMPORT_OUTPUT output(import_format, target, block_type, messages, values);
    import_xcvr_lines("ZANO_IMPORT_FUNCTIONS_JX::xcvr_map_zano_to_zan_value", import_data, output, block_type,
                      [&](const XCVR_LINE& xcvr) {
                          // The lookup comes before mapped_value so that a line covered by the
                          // default adds no missing-key message.
                          const std::string value =
                              default_value != nullptr && find_line_value(xcvr.line, key) == nullptr
                                  ? *default_value
                                  : mapped_value(xcvr, key, map, output);
                          append_by_direction(xcvr, XCVR::direction_duplex, value, output);
                      });
}

// The parameters are a direction, then groups of key, expected text and result, then optionally
// one final result for lines that match no group. The chain is parsed once, and each line takes
// the result of the first group it satisfies. For example, with K, 1, A, K, 2, B, C a line whose K
// is 2 gets B, and a line without K gets C.
void ZANO_IMPORT_FUNCTIONS_JX::xcvr_evaluate_if_else_chain(IMPORT_DATA* import_data,
                                                           IMPORT_DATA::IMPORT_FORMAT import_format,
                                                           const FIELD_TYPE_DESCRIPTION* target,
                                                           const FIELD_TYPE_ID*,
                                                           NAMED_RULE_PARAMETERS&,
                                                           const std::string* block_type,
                                                           RULE_PARAMETER_LIST& translation_parameters,
                                                           std::vector<std::string>* messages,
                                                           std::vector<std::string>& values)
{
    // The direction and one complete group are the least the chain can work with.
    check_minimum_parameter_count(translation_parameters, 4);
    const std::string& direction = parameter_text(translation_parameters, 0);
    std::vector<IF_ELSE_CASE> cases;
    // Stays null when the parameters end on a complete group, which the walk reads as having no
    // fallback.
    const std::string* else_result = nullptr;
    PARAMETER_ITERATOR params_iter = translation_parameters.begin() + 1;
    const PARAMETER_ITERATOR params_end = translation_parameters.end();
    while (params_iter != params_end)
    {
        // What this parameter means is not known until the next one is looked for: it is the key
        // of a new group if something follows, and the final result if nothing does.
        const std::string& first = (*params_iter++)->get_value_string();
        if (params_iter == params_end)
        {
            else_result = &first;
            break;
        }
        const std::string& expected = (*params_iter++)->get_value_string();
        // Two parameters left over form neither a group nor a final result, so the chain stops
        // here instead of reading past the end.
        ZAN_ASSERT(params_iter != params_end);
        cases.push_back({first, expected, (*params_iter++)->get_value_string()});
    }

    const IMPORT_OUTPUT output(import_format, target, block_type, messages, values);
    import_xcvr_lines("ZANO_IMPORT_FUNCTIONS_JX::xcvr_evaluate_if_else_chain", import_data, output, block_type,
                      [&](const XCVR_LINE& xcvr) {
                          // Starts from the fallback, so the loop only has to overwrite it when a
                          // group matches.
                          const std::string* result = else_result;
                          for (const IF_ELSE_CASE& condition : cases)
                          {
                              const std::string* value = find_line_value(xcvr.line, condition.key);
                              // A missing key fails the test without a message, because a later
                              // group or the fallback may still apply.
                              if (value != nullptr && *value == condition.expected)
                              {
                                  result = &condition.result;
                                  // Later groups are not tried, so the order of the parameters
                                  // matters when a line satisfies more than one.
                                  break;
                              }
                          }
                          // Reported only when no group matched and there is no fallback. A group
                          // whose result is an empty text stores it without a message, which is
                          // why null is tested and not emptiness.
                          if (result == nullptr)
                              output.add_message(make_row_import_error_message(xcvr.row, output.target()));
                          append_by_direction(xcvr, direction, result == nullptr ? std::string() : *result, output);
                      });
}

// ---------------------------------------------------------------------------
// Protocol modes
// ---------------------------------------------------------------------------

namespace
{
// The keys of a beta2 transceiver line.
const std::string s_beta2_mode_key = "hssi_mode";
// Decides between the two values of a PCIe mode. For other modes its text does not matter, but the
// key must be present.
const std::string s_beta2_has_hip_key = "pcs_has_hip";
// Decides between the two values of the basic mode, and likewise must be present for the other
// modes.
const std::string s_beta2_direct_key = "pma_direct_active";
const std::string s_beta2_rx_used_key = "rx_used";
const std::string s_beta2_tx_used_key = "tx_used";
const std::string s_beta2_vod_key = "hssi_vod";
// The text of a set flag of a beta2 line.
const std::string s_beta2_flag_set = "1";
// Set and clear are both compared explicitly, so a flag with any other text can be told apart and
// reported as an assumption.
const std::string s_beta2_flag_clear = "0";

// The tails of the row messages of the protocol-mode rules, after "Row <n>".
std::string default_mode_notice(const std::string& name)
{
    // Starts with the colon because add_row_notice puts the row in front. The rules build each
    // notice once before the walk, since only the row number differs between lines.
    return ": Error importing a valid value. Field \"" + name +
           "\" will be set to default value, which may also impact import of other fields, such as data rate. "
           "Please review XCVR page to ensure that field values are set appropriately for your application.";
}

// The assumption is inserted in the middle of a sentence, so it has to be a clause such as "HIP is
// disabled", without a full stop.
std::string assumed_setting_notice(const std::string& name, const std::string& assumption)
{
    return ": Error importing a valid value. Field \"" + name + "\" will be set assuming " + assumption +
           ". Please review this field to ensure that this is appropriate for your application.";
}

// Kept apart from the default notice so the user can tell an unmatched mode pair from a missing
// key.
std::string unsupported_mode_notice(const std::string& name)
{
    return ": Unsupported RX/TX protocol mode. Field \"" + name +
           "\" will be set to default, which may also impact import of other fields, such as data rate. Please "
           "review XCVR page to ensure that field values are set appropriately for your application.";
}

// Unlike the row error of append_per_direction, which hands on the target as it is, this needs a
// target and asserts it. Rules that call it before the walk therefore fail at once, whatever the
// file holds.
const std::string& target_name(const IMPORT_OUTPUT& output)
{
    ZAN_ASSERT(output.target() != nullptr);
    return output.target()->get_display_name();
}

// Gives texts such as "Row 3: Error importing a valid value", where the colon comes from the
// notice.
void add_row_notice(unsigned row, const std::string& notice, const IMPORT_OUTPUT& output)
{
    output.add_message("Row " + std::to_string(row) + notice);
}

// One way for a current-format line to match a row of the protocol-mode
// table: the transmitter's and the receiver's mode, an empty text matching
// any mode.
struct MODE_MATCH
{
    // When both texts are given, both have to match. A way with two empty texts would match every
    // line and hide the rows after it.
    std::string tx;
    std::string rx;
};

// A row of the protocol-mode table: the first row with a matching way gives
// its value. The PCIe rows give their value with hard IP enabled and the
// other one with hard IP disabled.
struct MODE_ROW
{
    // Alternatives: one matching way is enough to select the row.
    std::vector<MODE_MATCH> matches;
    std::string value;
    // Empty for protocols that hard IP does not affect. The import rule takes that emptiness as
    // the sign to leave the hard IP setting out of account.
    std::string value_without_hip;
};

// The transmitter mode <stem>_TX or the receiver mode <stem>_RX, each alone.
void add_either_direction(MODE_ROW& row, const std::string& stem)
{
    // For the stem SFIS this adds two ways: SFIS_TX with any receiver mode, and SFIS_RX with any
    // transmitter mode. A line with only one active direction is recognised by the mode of that
    // direction.
    row.matches.push_back({stem + "_TX", std::string()});
    row.matches.push_back({std::string(), stem + "_RX"});
}

// Gathers several stems that share one value into a single row. Because one direction is enough, a
// line whose two modes belong to different rows goes to whichever row stands earlier in the table.
MODE_ROW either_direction_row(const std::vector<std::string>& stems, const std::string& value)
{
    MODE_ROW row{{}, value, std::string()};
    for (const std::string& stem : stems)
        add_either_direction(row, stem);
    return row;
}

// Adds a single way that names both modes, so the PCIe rows do not match on one direction alone.
// Generation "1" requires PCIE_G1_CAPABLE_TX together with PCIE_G1_CAPABLE_RX.
MODE_ROW pcie_row(const std::string& generation, const std::string& hip, const std::string& no_hip)
{
    const std::string stem = "PCIE_G" + generation + "_CAPABLE";
    return MODE_ROW{{{stem + "_TX", stem + "_RX"}}, hip, no_hip};
}

// The protocol-mode table of current export files, in the order it is
// searched.
const std::vector<MODE_ROW>& current_mode_table()
{
    // Built by the lambda on the first call and kept for the rest of the program, so pointers to
    // its rows stay valid between calls.
    static const std::vector<MODE_ROW> s_table = [] {
        std::vector<MODE_ROW> table;
        table.push_back(pcie_row("1", XCVR::prot_mode_pcie1_hip, XCVR::prot_mode_pcie1_no_hip));
        table.push_back(pcie_row("2", XCVR::prot_mode_pcie2_hip, XCVR::prot_mode_pcie2_no_hip));
        table.push_back(pcie_row("3", XCVR::prot_mode_pcie3_hip, XCVR::prot_mode_pcie3_no_hip));
        // The plain pair has to match in both directions, while either of the 1588 modes is enough
        // alone.
        table.push_back(MODE_ROW{
            {{"GIGE_TX", "GIGE_RX"}, {"GIGE_1588_TX", ""}, {"", "GIGE_1588_RX"}}, XCVR::prot_mode_gige, std::string()});
        // Has to stand before the basic row, whose first way accepts BASIC_8GPCS_TX with any
        // receiver mode. In the other order a line with BASIC_8GPCS_RM_ENABLE_RX would be taken
        // for plain basic.
        table.push_back(MODE_ROW{{{"BASIC_8GPCS_TX", "BASIC_8GPCS_RM_ENABLE_RX"}}, XCVR::prot_mode_basic_rm, ""});
        // The PRBS and square-wave modes share the basic value. SQWAVE_TX has no receiver
        // counterpart, so the row lists its ways one by one instead of using stems.
        table.push_back(MODE_ROW{{{"BASIC_8GPCS_TX", ""},
                                  {"", "BASIC_8GPCS_RM_DISABLE_RX"},
                                  {"PRBS_TX", ""},
                                  {"", "PRBS_RX"},
                                  {"SQWAVE_TX", ""}},
                                 XCVR::prot_mode_basic,
                                 std::string()});
        table.push_back(either_direction_row({"CPRI_8B10B"}, XCVR::prot_mode_cpri));
        // Modes are compared whole, so BASIC_10GPCS_TX matches here while BASIC_10GPCS_KRFEC_TX
        // goes on to the last row.
        table.push_back(either_direction_row({"BASIC_10GPCS"}, XCVR::prot_mode_basic_10g));
        table.push_back(either_direction_row({"PCS_DIRECT"}, XCVR::prot_mode_basic_pcs_direct));
        // A line with SFIS_TX and INTERLAKEN_RX ends here, because this row is searched before the
        // SFIS row. Moving a row can change the result of such mixed lines.
        table.push_back(either_direction_row({"INTERLAKEN"}, XCVR::prot_mode_interlaken));
        table.push_back(either_direction_row({"SFIS"}, XCVR::prot_mode_sfis));
        // Two stems give four ways, all with the same value.
        table.push_back(either_direction_row({"TENG_BASER", "PRP"}, XCVR::prot_mode_teng_baser));
        table.push_back(either_direction_row({"TENG_1588_BASER", "TENG_SDI"}, XCVR::prot_mode_teng_baser_1588));
        // PRP_KRFEC belongs to this row and plain PRP to an earlier one; neither catches the
        // other, because no prefix comparison is made.
        table.push_back(
            either_direction_row({"TENG_BASEKR_KRFEC", "FORTYG_BASEKR_KRFEC", "BASIC_10GPCS_KRFEC", "PRP_KRFEC"},
                                 XCVR::prot_mode_teng_baser_fec));
        return table;
    }();
    return s_table;
}

// Only the table's text can act as a wildcard. An empty mode from the line matches nothing but an
// empty table text.
bool matches(const MODE_MATCH& match, const std::string& tx, const std::string& rx)
{
    return (match.tx.empty() || match.tx == tx) && (match.rx.empty() || match.rx == rx);
}

// The first row of the table that the modes match, or null.
const MODE_ROW* find_mode_row(const std::string& tx, const std::string& rx)
{
    // Rows are tried in table order, and all the ways of one row before the next row, so the
    // earliest row wins even if a later one names both modes exactly. The result points into the
    // static table and needs no release.
    for (const MODE_ROW& row : current_mode_table())
        for (const MODE_MATCH& match : row.matches)
            if (matches(match, tx, rx))
                return &row;
    return nullptr;
}

// The beta2 modes that name their protocol mode whatever the flags say.
const std::unordered_map<std::string, std::string>& beta2_plain_modes()
{
    // These are single mode names, not pairs of a transmitter and a receiver mode, so a direct
    // lookup replaces the ordered search of the current format. BASIC is left out because its
    // value depends on a flag.
    static const std::unordered_map<std::string, std::string> s_modes = {
        {"GIGE", XCVR::prot_mode_gige},
        {"BASIC_RM", XCVR::prot_mode_basic_rm},
        {"CPRI", XCVR::prot_mode_cpri},
        {"BASIC_10G", XCVR::prot_mode_basic_10g},
        {"INTERLAKEN_MODE", XCVR::prot_mode_interlaken},
        {"SFIS", XCVR::prot_mode_sfis},
        {"TENG_BASER", XCVR::prot_mode_teng_baser},
        {"TEN_G_BASE_R_1588", XCVR::prot_mode_teng_baser_1588},
        {"TEN_G_BASE_R_FEC", XCVR::prot_mode_teng_baser_fec},
    };
    return s_modes;
}

// The beta2 PCIe modes: the protocol mode with and without hard IP.
const std::unordered_map<std::string, std::pair<std::string, std::string>>& beta2_pcie_modes()
{
    // The first text of each pair is the value with hard IP and the second the value without.
    // Swapping them would reverse the import without any message.
    static const std::unordered_map<std::string, std::pair<std::string, std::string>> s_modes = {
        {"PCIE1", {XCVR::prot_mode_pcie1_hip, XCVR::prot_mode_pcie1_no_hip}},
        {"PCIE2", {XCVR::prot_mode_pcie2_hip, XCVR::prot_mode_pcie2_no_hip}},
        {"PCIE3", {XCVR::prot_mode_pcie3_hip, XCVR::prot_mode_pcie3_no_hip}},
    };
    return s_modes;
}
// Handled by itself, since it is the one beta2 mode whose value depends on the direct flag.
const std::string s_beta2_basic_mode = "BASIC";
} // namespace

// Gives callers the table's two values for a mode pair without a line or a hard IP setting. The
// outputs are written only when a row matches. For protocols other than PCIe the second comes back
// empty, so a caller has to treat an empty text as "hard IP makes no difference".
bool ZANO_IMPORT_FUNCTIONS_JX::jx_xcvr_pcs_hip_modes(const std::string& tx_mode,
                                                     const std::string& rx_mode,
                                                     std::string& hip_mode,
                                                     std::string& no_hip_mode)
{
    // The transmitter's mode goes first. Both arguments are strings, so the compiler would not
    // notice a swap, and with the _TX and _RX endings a swapped pair would match none of the
    // table's rows.
    const MODE_ROW* row = find_mode_row(tx_mode, rx_mode);
    if (row == nullptr)
        return false;
    hip_mode = row->value;
    no_hip_mode = row->value_without_hip;
    return true;
}

// Looks up the line's two modes in the table and then lets the hard IP setting choose between the
// row's values. For a PCIe row, the enabling text gives the first value and the disabling text the
// second, both silently; any other text gives the second with a notice.
void ZANO_IMPORT_FUNCTIONS_JX::jx_xcvr_get_pcs_hip_mode(IMPORT_DATA* import_data,
                                                        IMPORT_DATA::IMPORT_FORMAT import_format,
                                                        const FIELD_TYPE_DESCRIPTION* target,
                                                        const FIELD_TYPE_ID*,
                                                        NAMED_RULE_PARAMETERS&,
                                                        const std::string* block_type,
                                                        RULE_PARAMETER_LIST&,
                                                        std::vector<std::string>* messages,
                                                        std::vector<std::string>& values)
{
    const IMPORT_OUTPUT output(import_format, target, block_type, messages, values);
    // Asserts the target before any line is read. The name is needed for the notices prepared
    // below.
    const std::string& name = target_name(output);
    const std::string default_notice = default_mode_notice(name);
    const std::string hip_notice = assumed_setting_notice(name, "HIP is disabled");
    const std::string unsupported_notice = unsupported_mode_notice(name);
    import_xcvr_lines("ZANO_IMPORT_FUNCTIONS_JX::jx_xcvr_get_pcs_hip_mode", import_data, output, block_type,
                      [&](const XCVR_LINE& xcvr) {
                          // The lookups are the plain ones because a single notice covers any of
                          // the three missing keys; required_value would add one message for each.
                          const std::string* rx = find_line_value(xcvr.line, XCVR::prot_mode_rx_key);
                          const std::string* tx = find_line_value(xcvr.line, XCVR::prot_mode_tx_key);
                          const std::string* hip = find_line_value(xcvr.line, XCVR::hip_en_key);
                          // Stays empty in both failure branches, so one append at the end serves
                          // each outcome.
                          std::string value;
                          // The hard IP key has to be present even for modes whose value it does
                          // not change.
                          if (rx == nullptr || tx == nullptr || hip == nullptr)
                              add_row_notice(xcvr.row, default_notice, output);
                          else if (const MODE_ROW* row = find_mode_row(*tx, *rx))
                          {
                              value = row->value;
                              // The first test keeps protocols without a second value out. Without
                              // it, a line with hard IP disabled and a protocol such as CPRI would
                              // have its value replaced by an empty text.
                              if (!row->value_without_hip.empty() && *hip != XCVR::hip_en_enable)
                              {
                                  value = row->value_without_hip;
                                  // The value without hard IP has been taken already; this only
                                  // decides whether the user is told that it was assumed.
                                  if (*hip != XCVR::hip_en_disable)
                                      add_row_notice(xcvr.row, hip_notice, output);
                              }
                          }
                          else
                              add_row_notice(xcvr.row, unsupported_notice, output);
                          // A split line's transmitter row has the same mode.
                          append_by_direction(xcvr, XCVR::direction_duplex, value, output);
                      });
}

// Beta2 lines name one mode, which is looked for among the plain modes, then the PCIe modes, then
// as the basic mode. Each path appends exactly one value and returns. A line that falls through
// two appends would push later rows out of step.
void ZANO_IMPORT_FUNCTIONS_JX::jx_xcvr_get_pcs_hip_mode_jx_beta2_zan(IMPORT_DATA* import_data,
                                                                     IMPORT_DATA::IMPORT_FORMAT import_format,
                                                                     const FIELD_TYPE_DESCRIPTION* target,
                                                                     const FIELD_TYPE_ID*,
                                                                     NAMED_RULE_PARAMETERS&,
                                                                     const std::string* block_type,
                                                                     RULE_PARAMETER_LIST&,
                                                                     std::vector<std::string>* messages,
                                                                     std::vector<std::string>& values)
{
    const IMPORT_OUTPUT output(import_format, target, block_type, messages, values);
    const std::string& name = target_name(output);
    const std::string default_notice = default_mode_notice(name);
    const std::string hip_notice = assumed_setting_notice(name, "HIP is disabled");
    const std::string direct_notice = assumed_setting_notice(name, "PCS Direct mode is enabled");
    import_xcvr_lines("ZANO_IMPORT_FUNCTIONS_JX::jx_xcvr_get_pcs_hip_mode_jx_beta2_zan", import_data, output,
                      block_type, [&](const XCVR_LINE& xcvr) {
                          const unsigned row = xcvr.row;
                          const std::string* mode = find_line_value(xcvr.line, s_beta2_mode_key);
                          const std::string* hip = find_line_value(xcvr.line, s_beta2_has_hip_key);
                          const std::string* direct = find_line_value(xcvr.line, s_beta2_direct_key);
                          // Presence is required of all three keys before the mode is looked at,
                          // so a plain mode without its flags still gets the default notice and an
                          // empty value.
                          if (mode == nullptr || hip == nullptr || direct == nullptr)
                          {
                              add_row_notice(row, default_notice, output);
                              output.append(std::string());
                              return;
                          }
                          // A match here settles the value before either flag is read, so unusual
                          // flag texts raise no notice for these modes.
                          const auto plain = beta2_plain_modes().find(*mode);
                          if (plain != beta2_plain_modes().end())
                          {
                              output.append(plain->second);
                              return;
                          }
                          const auto pcie = beta2_pcie_modes().find(*mode);
                          if (pcie != beta2_pcie_modes().end())
                          {
                              // Only a flag that is neither "1" nor "0" is reported. The value
                              // below is then the one without hard IP, in line with the notice.
                              if (*hip != s_beta2_flag_set && *hip != s_beta2_flag_clear)
                                  add_row_notice(row, hip_notice, output);
                              // Compared with the set text, so everything that is not "1" counts
                              // as disabled.
                              output.append(*hip == s_beta2_flag_set ? pcie->second.first : pcie->second.second);
                              return;
                          }
                          if (*mode == s_beta2_basic_mode)
                          {
                              // The doubtful flag is treated the opposite way from hard IP: here
                              // the assumption is that the direct mode is on.
                              if (*direct != s_beta2_flag_set && *direct != s_beta2_flag_clear)
                                  add_row_notice(row, direct_notice, output);
                              // Compared with the clear text for that reason: "0" gives the basic
                              // mode, while "1" and any unclear text give the direct one.
                              output.append(*direct == s_beta2_flag_clear ? XCVR::prot_mode_basic
                                                                          : XCVR::prot_mode_basic_pcs_direct);
                              return;
                          }
                          // The mode is present but unknown. It gets the same notice as a missing
                          // key, not the unsupported-mode notice of the current format.
                          add_row_notice(row, default_notice, output);
                          output.append(std::string());
                      });
}

// ---------------------------------------------------------------------------
// Beta2 transceiver settings and unsupported-field warnings
// ---------------------------------------------------------------------------

namespace
{
// The kinds of transmitter PLL setting.
enum PLL_PARAMETER_KIND
{
    // Stands for an unrecognised parameter text. The rule asserts against it, so no line is
    // processed with this kind.
    PARAM_PLL_UNKNOWN,
    PARAM_PLL_COUNT,
    PARAM_PLL_TYPE,
    PARAM_PLL_VCCERT
};

// Turns the parameter into an enumerator once, so that the per-line code compares kinds and not
// texts.
PLL_PARAMETER_KIND pll_parameter_kind(const std::string& text)
{
    if (text == "PLL_COUNT")
        return PARAM_PLL_COUNT;
    if (text == "PLL_TYPE")
        return PARAM_PLL_TYPE;
    if (text == "PLL_VCCERT")
        return PARAM_PLL_VCCERT;
    return PARAM_PLL_UNKNOWN;
}

// The VOD settings of the page and the export's range of settings that maps
// onto them: below the first edge the lowest, from the second the highest,
// and half the export setting between.
constexpr unsigned s_vod_halved_from = 25;
// The halved range ends at 49, which gives 24. From 50 on the result jumps to the highest setting
// instead of continuing at 25.
constexpr unsigned s_vod_highest_from = 50;
const std::string s_vod_lowest = "12";
const std::string s_vod_highest = "31";

// Settings of 0 to 24 give "12", 25 gives 25 / 2 = 12 as well, 40 gives "20", 49 gives "24", and
// 50 and above give "31". The first halved value equals the lowest setting, so the result does not
// drop at the lower edge.
std::string beta2_vod(unsigned setting)
{
    if (setting < s_vod_halved_from)
        return s_vod_lowest;
    // Integer division rounds down, so 40 and 41 both become "20".
    if (setting < s_vod_highest_from)
        return std::to_string(setting / 2);
    return s_vod_highest;
}

// Whether a beta2 direction flag is set.
bool flag_set(const std::string* flag)
{
    // A missing flag counts as not set, as does any text other than "1", and neither is reported
    // here.
    return flag != nullptr && *flag == s_beta2_flag_set;
}

// The unsupported-field warning of the target.
std::string unsupported_field_warning(const IMPORT_OUTPUT& output)
{
    // Carries no row number, because it concerns the field as a whole. The field's display name is
    // part of the text, which makes the warnings of differently named fields distinct.
    return "This version does not support import of values for field \"" + target_name(output) +
           "\" for this import file version. The field will be set to its default value. Please review this field "
           "to ensure that this is appropriate for your application.";
}
} // namespace

// Maps the value of one key through the parameter pairs and reports the outcome even when the
// mapping succeeds. The message shows the text the user will see on the page, while the stored
// value remains the mapped text.
void ZANO_IMPORT_FUNCTIONS_JX::jx_xcvr_dfe_beta2(IMPORT_DATA* import_data,
                                                 IMPORT_DATA::IMPORT_FORMAT import_format,
                                                 const FIELD_TYPE_DESCRIPTION* target,
                                                 const FIELD_TYPE_ID*,
                                                 NAMED_RULE_PARAMETERS&,
                                                 const std::string* block_type,
                                                 RULE_PARAMETER_LIST& translation_parameters,
                                                 std::vector<std::string>* messages,
                                                 std::vector<std::string>& values)
{
    check_minimum_parameter_count(translation_parameters, 3);
    const std::string& key = parameter_text(translation_parameters, 0);
    VALUE_MAP map;
    read_value_pairs(translation_parameters.begin() + 1, translation_parameters.end(), nullptr, map);

    const IMPORT_OUTPUT output(import_format, target, block_type, messages, values);
    // Also makes sure that the target is not null, which the visit relies on when it asks the
    // target for its data type.
    const std::string& name = target_name(output);
    import_xcvr_lines(
        "ZANO_IMPORT_FUNCTIONS_JX::jx_xcvr_dfe_beta2", import_data, output, block_type, [&](const XCVR_LINE& xcvr) {
            // The pointer form is needed here because a failure already has its message and must
            // not get the review notice as well.
            const std::string* mapped = find_mapped_value(xcvr, key, map, output);
            if (mapped == nullptr)
            {
                output.append(std::string());
                return;
            }
            // Every imported setting is reported for review, by
            // the text the field shows for it.
            const std::unique_ptr<FIELD_VALUE> value = FIELD_VALUE::create(target->get_data_type());
            value->set_value_from_string(*mapped, true);
            // The mapped text is first read into a value of the field's own type, since the target
            // looks up its user text by value.
            std::string shown = target->get_user_string_for_value(*value);
            // Falls back to the mapped text, so the message does not quote an empty setting.
            if (shown.empty())
                shown = *mapped;
            output.add_message("Row " + std::to_string(xcvr.row) + ": Error importing a valid value. Field \"" + name +
                               "\" will be set to \"" + shown +
                               "\". Please review this field to ensure that this is appropriate "
                               "for your application.");
            output.append(*mapped);
        });
}

// The parameters have the same order as in jx_xcvr_get_operation_mode, but the directions come
// from the used flags and not from protocol modes. Each line gives one value; with neither flag
// set, that is an empty text with the row's import error.
void ZANO_IMPORT_FUNCTIONS_JX::jx_xcvr_get_operation_mode_beta2(IMPORT_DATA* import_data,
                                                                IMPORT_DATA::IMPORT_FORMAT import_format,
                                                                const FIELD_TYPE_DESCRIPTION* target,
                                                                const FIELD_TYPE_ID*,
                                                                NAMED_RULE_PARAMETERS&,
                                                                const std::string* block_type,
                                                                RULE_PARAMETER_LIST& translation_parameters,
                                                                std::vector<std::string>* messages,
                                                                std::vector<std::string>& values)
{
    check_parameter_count(translation_parameters, 3);
    const std::string& rx_only = parameter_text(translation_parameters, 0);
    const std::string& tx_only = parameter_text(translation_parameters, 1);
    const std::string& duplex = parameter_text(translation_parameters, 2);
    const IMPORT_OUTPUT output(import_format, target, block_type, messages, values);
    import_xcvr_lines("ZANO_IMPORT_FUNCTIONS_JX::jx_xcvr_get_operation_mode_beta2", import_data, output, block_type,
                      [&](const XCVR_LINE& xcvr) {
                          // The used directions pick the value as the enabled
                          // directions of a line that does not split do.
                          XCVR_LINE used{xcvr.line};
                          // The new record starts with split false, which makes
                          // append_per_direction add a single value. The row has to be carried
                          // over by hand, because the error message for an unused channel names
                          // it.
                          used.row = xcvr.row;
                          used.rx = flag_set(find_line_value(xcvr.line, s_beta2_rx_used_key));
                          used.tx = flag_set(find_line_value(xcvr.line, s_beta2_tx_used_key));
                          // Duplex has to be settled before the shared helper is called, which
                          // would give the receiver-only text when both directions are set.
                          if (used.rx && used.tx)
                              output.append(duplex);
                          else
                              append_per_direction(used, rx_only, tx_only, output);
                      });
}

// Brings the export's setting into the page's range through beta2_vod, so "40" is stored as "20".
// Each line fills one row.
void ZANO_IMPORT_FUNCTIONS_JX::jx_xcvr_get_vod_jx_beta2_zan(IMPORT_DATA* import_data,
                                                            IMPORT_DATA::IMPORT_FORMAT import_format,
                                                            const FIELD_TYPE_DESCRIPTION* target,
                                                            const FIELD_TYPE_ID*,
                                                            NAMED_RULE_PARAMETERS&,
                                                            const std::string* block_type,
                                                            RULE_PARAMETER_LIST&,
                                                            std::vector<std::string>* messages,
                                                            std::vector<std::string>& values)
{
    const IMPORT_OUTPUT output(import_format, target, block_type, messages, values);
    import_xcvr_lines("ZANO_IMPORT_FUNCTIONS_JX::jx_xcvr_get_vod_jx_beta2_zan", import_data, output, block_type,
                      [&](const XCVR_LINE& xcvr) {
                          // A line without the setting keeps the default silently.
                          const std::string* setting = find_line_value(xcvr.line, s_beta2_vod_key);
                          // The null test has to come first, since only a setting that is present
                          // can be parsed.
                          output.append(setting == nullptr ? std::string() : beta2_vod(parse_unsigned(*setting)));
                      });
}

// Like the other mapping rules, but the keys are compared as whole numbers, so the spelling of the
// voltage in the file does not have to equal the spelling in the parameters. A missing key and an
// unmapped voltage both leave an empty value with a message.
void ZANO_IMPORT_FUNCTIONS_JX::jx_xcvr_map_beta2_vccert_voltage(IMPORT_DATA* import_data,
                                                                IMPORT_DATA::IMPORT_FORMAT import_format,
                                                                const FIELD_TYPE_DESCRIPTION* target,
                                                                const FIELD_TYPE_ID*,
                                                                NAMED_RULE_PARAMETERS&,
                                                                const std::string* block_type,
                                                                RULE_PARAMETER_LIST& translation_parameters,
                                                                std::vector<std::string>* messages,
                                                                std::vector<std::string>& values)
{
    check_minimum_parameter_count(translation_parameters, 3);
    const std::string& key = parameter_text(translation_parameters, 0);
    // Export voltage in millivolts -> the page's text; a later pair of the
    // same voltage replaces the earlier one.
    std::unordered_map<int, std::string> map;
    // Position 0 holds the key, so the pairs start at 1 and the voltages stand at odd positions.
    for (std::size_t index = 1; index < translation_parameters.size(); index += 2)
    {
        const int voltage = translation_parameters[index]->get_value_int();
        // Checked before the partner is read. An unpaired voltage at the end of the parameters
        // stops the rule with its number in the text, so the entry can be found.
        ZAN_ASSERT_MSG(index + 1 < translation_parameters.size(),
                       "ERROR: No mapping found for ZANO value " + std::to_string(voltage));
        map[voltage] = parameter_text(translation_parameters, index + 1);
    }

    const IMPORT_OUTPUT output(import_format, target, block_type, messages, values);
    import_xcvr_lines("ZANO_IMPORT_FUNCTIONS_JX::jx_xcvr_map_beta2_vccert_voltage", import_data, output, block_type,
                      [&](const XCVR_LINE& xcvr) {
                          const std::string* text = required_value(xcvr, key, output);
                          if (text == nullptr)
                          {
                              output.append(std::string());
                              return;
                          }
                          // The file's text goes through the same kind of whole number as the
                          // map's keys before the lookup.
                          const auto found = map.find(HELPERS::voltage_text_to_int(*text));
                          if (found != map.end())
                          {
                              output.append(found->second);
                              return;
                          }
                          // Quotes the text as the file has it, not the converted number, so the
                          // user can find it there.
                          output.add_message(output.unexpected_value_message(xcvr.row, key, *text));
                          output.append(std::string());
                      });
}

// The parameters are the kind, a selector key and its expected value, a setting key, a default
// text, and then the value pairs. A line is considered only if its selector has the expected
// value. The count kind copies the setting unmapped; the other two look it up in the pairs and
// fall back to the default with a message.
void ZANO_IMPORT_FUNCTIONS_JX::jx_xcvr_tx_pll_param_beta2(IMPORT_DATA* import_data,
                                                          IMPORT_DATA::IMPORT_FORMAT import_format,
                                                          const FIELD_TYPE_DESCRIPTION* target,
                                                          const FIELD_TYPE_ID*,
                                                          NAMED_RULE_PARAMETERS&,
                                                          const std::string* block_type,
                                                          RULE_PARAMETER_LIST& translation_parameters,
                                                          std::vector<std::string>* messages,
                                                          std::vector<std::string>& values)
{
    check_minimum_parameter_count(translation_parameters, 5);
    const PLL_PARAMETER_KIND param_type = pll_parameter_kind(parameter_text(translation_parameters, 0));
    // An unknown kind is a mistake in the rule's parameters and stops the rule before any line is
    // read.
    ZAN_ASSERT((param_type == PARAM_PLL_COUNT) || (param_type == PARAM_PLL_TYPE) || (param_type == PARAM_PLL_VCCERT));
    const std::string& selector_key = parameter_text(translation_parameters, 1);
    const std::string& selector_value = parameter_text(translation_parameters, 2);
    const std::string& setting_key = parameter_text(translation_parameters, 3);
    const std::string& default_text = parameter_text(translation_parameters, 4);
    VALUE_MAP map;
    // Pairs given for a count are not read, because its setting is stored as it stands.
    if (param_type != PARAM_PLL_COUNT)
    {
        // At least one pair follows.
        const PARAMETER_ITERATOR params_iter = translation_parameters.begin() + 5;
        const PARAMETER_ITERATOR params_end = translation_parameters.end();
        ZAN_ASSERT(params_iter != params_end);
        read_value_pairs(params_iter, params_end, nullptr, map);
    }

    const IMPORT_OUTPUT output(import_format, target, block_type, messages, values);
    import_xcvr_lines("ZANO_IMPORT_FUNCTIONS_JX::jx_xcvr_tx_pll_param_beta2", import_data, output, block_type,
                      [&](const XCVR_LINE& xcvr) {
                          const std::string* selector = required_value(xcvr, selector_key, output);
                          // A selector with another value means that this setting does not apply
                          // to the line: the row stays empty without a message. A missing selector
                          // has been reported by required_value by this point. Neither case uses
                          // the default text.
                          if (selector == nullptr || *selector != selector_value)
                          {
                              output.append(std::string());
                              return;
                          }
                          // Looked up without a message, because what a missing setting means
                          // depends on the kind.
                          const std::string* setting = find_line_value(xcvr.line, setting_key);
                          if (param_type == PARAM_PLL_COUNT)
                          {
                              // For a count a missing setting is ordinary, so the default is taken
                              // silently.
                              output.append(setting == nullptr ? default_text : *setting);
                              return;
                          }
                          if (setting == nullptr)
                          {
                              // For a type or a voltage the gap is reported, and the row still
                              // gets the default, unlike the rows whose selector did not match.
                              output.add_message(output.missing_key_message(xcvr.row, setting_key));
                              output.append(default_text);
                              return;
                          }
                          // A voltage is looked up by its whole millivolts.
                          const auto found = map.find(param_type == PARAM_PLL_VCCERT
                                                          ? std::to_string(HELPERS::voltage_text_to_int(*setting))
                                                          : *setting);
                          // For the voltage kind the pairs must spell their first text as
                          // std::to_string prints an integer, for example "900". A first text such
                          // as "0.9" or "0900" would not be found.
                          if (found != map.end())
                          {
                              output.append(found->second);
                              return;
                          }
                          // The message names the setting key and quotes the file's text, and the
                          // default fills the row.
                          output.add_message(output.unexpected_value_message(xcvr.row, setting_key, *setting));
                          output.append(default_text);
                      });
}

// Adds one warning for the whole block, not one per line, and appends no value. A file that lacks
// the block gets no warning, since there is nothing in it that was passed over.
void ZANO_IMPORT_FUNCTIONS_JX::issue_warning_for_unused_xcvr_banks(IMPORT_DATA* import_data,
                                                                   IMPORT_DATA::IMPORT_FORMAT import_format,
                                                                   const FIELD_TYPE_DESCRIPTION* target,
                                                                   const FIELD_TYPE_ID*,
                                                                   NAMED_RULE_PARAMETERS&,
                                                                   const std::string* block_type,
                                                                   RULE_PARAMETER_LIST&,
                                                                   std::vector<std::string>* messages,
                                                                   std::vector<std::string>& values)
{
    const IMPORT_OUTPUT output(import_format, target, block_type, messages, values);
    if (find_import_block(import_data, block_type) != nullptr)
        output.add_message(unsupported_field_warning(output));
}

// Differs from issue_warning_for_unused_xcvr_banks only in leaving out a warning that the list
// already holds. This version reads the message list itself, so the list must not be null when the
// block is present.
void ZANO_IMPORT_FUNCTIONS_JX::issue_warning_for_unused_xcvr_banks_ver6(IMPORT_DATA* import_data,
                                                                        IMPORT_DATA::IMPORT_FORMAT import_format,
                                                                        const FIELD_TYPE_DESCRIPTION* target,
                                                                        const FIELD_TYPE_ID*,
                                                                        NAMED_RULE_PARAMETERS&,
                                                                        const std::string* block_type,
                                                                        RULE_PARAMETER_LIST&,
                                                                        std::vector<std::string>* messages,
                                                                        std::vector<std::string>& values)
{
    const IMPORT_OUTPUT output(import_format, target, block_type, messages, values);
    if (find_import_block(import_data, block_type) == nullptr)
        return;
    // Once per message list, however many fields add it.
    const std::string warning = unsupported_field_warning(output);
    // The complete text is compared. Since it contains the field's display name, repeated calls
    // for one field, or for fields with the same name, give a single warning, while other fields
    // still get their own.
    if (std::find(messages->begin(), messages->end(), warning) == messages->end())
        output.add_message(warning);
}
