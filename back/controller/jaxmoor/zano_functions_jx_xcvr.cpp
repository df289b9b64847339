// The Jaxmoor import functions of the transceiver page. A transceiver line of
// an export file is one channel; it fills one row, or two (the receiver row,
// then the transmitter row) when it receives and transmits at different data
// rates. Every rule of the page asks jx_xcvr_line_splits_rx_tx, so that all
// fields agree on the rows. A row message names the first row of its line.

#include "jaxmoor/jx_xcvr_zano_import_constants.h"
#include "jaxmoor/zano_functions_jx.h"
#include "jaxmoor/zano_import_functions_jx.h"

#include "field_value_double.h"
#include "field_value_long64.h"
#include "helpers.h"
#include "import_function_support.h"
#include "import_rule_support.h"
#include "zan_exception.h"

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

namespace
{
using namespace ZANO_IMPORT_FUNCTIONS_JX;
typedef JX_XCVR_ZANO_IMPORT_CONSTANTS XCVR;

// The parameter that ends the receiver half of the data-width parameters.
const std::string s_delimiter = "###DELIMITER###";

// The conversion types of the PLL-frequency rule.
const std::string s_mbps_to_mhz = "MBPS_TO_MHZ";
const std::string s_bps_to_mhz = "BPS_TO_MHZ";
const std::string s_binary_bps_to_mhz = "BINARY_BPS_TO_MHZ";

constexpr double s_bps_per_mbps = 1000000.0;

typedef std::unordered_map<std::string, std::string> VALUE_MAP;
typedef RULE_PARAMETER_LIST::const_iterator PARAMETER_ITERATOR;

// One transceiver line as the rules see it: whether it splits, which
// directions are enabled, and the row its first value takes.
struct XCVR_LINE
{
    const IMPORT_LINE& line;
    bool split = false;
    bool rx = false;
    bool tx = false;
    unsigned row = 0;
};

// Runs a transceiver rule over the lines of its block, handing each line with
// its split test.
void import_xcvr_lines(const char* function_name,
                       const IMPORT_DATA* import_data,
                       const IMPORT_OUTPUT& output,
                       const std::string* block_type,
                       const std::function<void(const XCVR_LINE&)>& visit)
{
    run_import_rule(function_name, block_type, output.values(), [&] {
        const IMPORT_LINES* lines = find_import_block(import_data, block_type);
        if (lines == nullptr)
            return;
        for (const IMPORT_LINE* line : *lines)
        {
            XCVR_LINE xcvr{*line};
            xcvr.split = jx_xcvr_line_splits_rx_tx(*line, &xcvr.rx, &xcvr.tx);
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
    if (!xcvr.split)
    {
        output.append(value);
        return;
    }
    if (direction == XCVR::direction_rx_only)
    {
        output.append(value);
        output.append(std::string());
    }
    else if (direction == XCVR::direction_tx_only)
    {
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
        output.add_message(make_row_import_error_message(xcvr.row, output.target()));
        output.append(std::string());
    }
}

// The line's value of the key, or null after the row's missing-key message.
const std::string* required_value(const XCVR_LINE& xcvr, const std::string& key, const IMPORT_OUTPUT& output)
{
    const std::string* value = find_line_value(xcvr.line, key);
    if (value == nullptr)
        output.add_message(output.missing_key_message(xcvr.row, key));
    return value;
}

// A whole number as the LONG64 kind prints it.
std::string long64_text(int64_t number)
{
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
    const std::string* rate = required_value(xcvr, key, output);
    return rate == nullptr ? std::string() : double_text(parse_double(*rate) / s_bps_per_mbps);
}

// The line's value of the key mapped, or the empty text with the row's
// missing-key or unexpected-value message.
std::string mapped_value(const XCVR_LINE& xcvr,
                         const std::string& key,
                         const VALUE_MAP& map,
                         const IMPORT_OUTPUT& output)
{
    const std::string* value = required_value(xcvr, key, output);
    if (value == nullptr)
        return std::string();
    const auto found = map.find(*value);
    if (found != map.end())
        return found->second;
    output.add_message(output.unexpected_value_message(xcvr.row, key, *value));
    return std::string();
}

// Reads (export text, estimator text) pairs into the map from the iterator
// up to the end or up to a parameter equal to the stop text where a pair
// would begin; a later pair replaces an earlier one of the same export text.
// A pair without its second element is refused.
PARAMETER_ITERATOR read_value_pairs(PARAMETER_ITERATOR params_iter,
                                    const PARAMETER_ITERATOR params_end,
                                    const std::string* stop,
                                    VALUE_MAP& map)
{
    while (params_iter != params_end)
    {
        const std::string& from = (*params_iter)->get_value_string();
        if (stop != nullptr && from == *stop)
            break;
        ++params_iter;
        ZAN_ASSERT(params_iter != params_end);
        map[from] = (*params_iter)->get_value_string();
        ++params_iter;
    }
    return params_iter;
}

// A data rate text converted by the PLL rule's conversion type, in Mbps.
double converted_datarate_mbps(const std::string& text, const std::string& conversion)
{
    if (conversion == s_mbps_to_mhz)
        return parse_double(text);
    if (conversion == s_bps_to_mhz)
        return parse_double(text) / s_bps_per_mbps;
    if (conversion == s_binary_bps_to_mhz)
        return static_cast<double>(HELPERS::binary_string_to_integer(text)) / s_bps_per_mbps;
    throw ZAN_EXCEPTION("Unexpected conversion type " + conversion, __FILE__, __LINE__);
}

// One condition of the if-else chain: the result when the line's value of
// the key is exactly the expected text.
struct IF_ELSE_CASE
{
    std::string key;
    std::string expected;
    std::string result;
};
} // namespace

bool ZANO_IMPORT_FUNCTIONS_JX::jx_xcvr_line_splits_rx_tx(const IMPORT_LINE& line, bool* rx_enabled, bool* tx_enabled)
{
    const std::string* rx_mode = find_line_value(line, XCVR::prot_mode_rx_key);
    const std::string* tx_mode = find_line_value(line, XCVR::prot_mode_tx_key);
    if (rx_mode == nullptr || tx_mode == nullptr)
        return false;
    const bool rx = *rx_mode != XCVR::disabled_prot_mode_rx;
    const bool tx = *tx_mode != XCVR::disabled_prot_mode_tx;
    if (rx_enabled != nullptr)
        *rx_enabled = rx;
    if (tx_enabled != nullptr)
        *tx_enabled = tx;
    if (!rx || !tx)
        return false;
    const std::string* rx_rate = find_line_value(line, XCVR::datarate_rx_key);
    const std::string* tx_rate = find_line_value(line, XCVR::datarate_tx_key);
    return rx_rate != nullptr && tx_rate != nullptr && *rx_rate != *tx_rate;
}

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
            const std::string rx = xcvr.rx ? datarate_in_mbps(xcvr, XCVR::datarate_rx_key, output) : std::string();
            const std::string tx = xcvr.tx ? datarate_in_mbps(xcvr, XCVR::datarate_tx_key, output) : std::string();
            append_per_direction(xcvr, rx, tx, output);
        });
}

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
    check_parameter_count(translation_parameters, 2);
    const std::string& key = parameter_text(translation_parameters, 0);
    const std::string& conversion = parameter_text(translation_parameters, 1);
    const IMPORT_OUTPUT output(import_format, target, block_type, messages, values);
    // One row per line, split or not.
    import_xcvr_lines("ZANO_IMPORT_FUNCTIONS_JX::jx_xcvr_convert_datarate_to_tx_pll_frequency", import_data, output,
                      block_type, [&](const XCVR_LINE& xcvr) {
                          const std::string* rate = required_value(xcvr, key, output);
                          output.append(rate == nullptr
                                            ? std::string()
                                            : double_text(converted_datarate_mbps(*rate, conversion) * 0.5));
                      });
}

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
    import_xcvr_lines("ZANO_IMPORT_FUNCTIONS_JX::jx_xcvr_get_operation_mode", import_data, output, block_type,
                      [&](const XCVR_LINE& xcvr) {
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
    check_minimum_parameter_count(translation_parameters, 7);
    const std::string rx_key = parameter_text(translation_parameters, 0);
    VALUE_MAP rx_map;
    PARAMETER_ITERATOR params_iter = translation_parameters.begin() + 1;
    const PARAMETER_ITERATOR params_end = translation_parameters.end();
    params_iter = read_value_pairs(params_iter, params_end, &s_delimiter, rx_map);
    // The delimiter, and a transmitter key after it.
    ZAN_ASSERT(params_iter != params_end);
    ++params_iter;
    ZAN_ASSERT(params_iter != params_end);
    const std::string tx_key = (*params_iter)->get_value_string();
    VALUE_MAP tx_map;
    read_value_pairs(params_iter + 1, params_end, nullptr, tx_map);

    const IMPORT_OUTPUT output(import_format, target, block_type, messages, values);
    import_xcvr_lines("ZANO_IMPORT_FUNCTIONS_JX::jx_xcvr_get_pma_pcs_datawidth", import_data, output, block_type,
                      [&](const XCVR_LINE& xcvr) {
                          const std::string rx = xcvr.rx ? mapped_value(xcvr, rx_key, rx_map, output) : std::string();
                          const std::string tx = xcvr.tx ? mapped_value(xcvr, tx_key, tx_map, output) : std::string();
                          append_per_direction(xcvr, rx, tx, output);
                      });
}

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
    const bool report_missing = translation_parameters.size() < 3 || bool_parameter(translation_parameters, 2);
    const IMPORT_OUTPUT output(import_format, target, block_type, messages, values);
    import_xcvr_lines("ZANO_IMPORT_FUNCTIONS_JX::jx_xcvr_get_zano_field_value_once_or_twice", import_data, output,
                      block_type, [&](const XCVR_LINE& xcvr) {
                          const std::string* value =
                              report_missing ? required_value(xcvr, key, output) : find_line_value(xcvr.line, key);
                          append_by_direction(xcvr, direction, value == nullptr ? std::string() : *value, output);
                      });
}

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
                          const std::string* digits = find_line_value(xcvr.line, key);
                          const std::string value = digits == nullptr
                                                        ? std::string()
                                                        : long64_text(HELPERS::binary_string_to_integer(*digits));
                          append_by_direction(xcvr, direction, value, output);
                      });
}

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
    check_minimum_parameter_count(translation_parameters, 3);
    const std::string& key = parameter_text(translation_parameters, 0);
    // An odd number of parameters after the key leaves the value of lines
    // without the key at the end.
    PARAMETER_ITERATOR params_end = translation_parameters.end();
    const bool has_default = translation_parameters.size() % 2 == 0;
    if (has_default)
        --params_end;
    VALUE_MAP map;
    read_value_pairs(translation_parameters.begin() + 1, params_end, nullptr, map);
    const std::string* default_value = has_default ? &(*params_end)->get_value_string() : nullptr;

    const IMPORT_OUTPUT output(import_format, target, block_type, messages, values);
    import_xcvr_lines("ZANO_IMPORT_FUNCTIONS_JX::xcvr_map_zano_to_zan_value", import_data, output, block_type,
                      [&](const XCVR_LINE& xcvr) {
                          const std::string value =
                              default_value != nullptr && find_line_value(xcvr.line, key) == nullptr
                                  ? *default_value
                                  : mapped_value(xcvr, key, map, output);
                          append_by_direction(xcvr, XCVR::direction_duplex, value, output);
                      });
}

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
    check_minimum_parameter_count(translation_parameters, 4);
    const std::string& direction = parameter_text(translation_parameters, 0);
    std::vector<IF_ELSE_CASE> cases;
    const std::string* else_result = nullptr;
    PARAMETER_ITERATOR params_iter = translation_parameters.begin() + 1;
    const PARAMETER_ITERATOR params_end = translation_parameters.end();
    while (params_iter != params_end)
    {
        const std::string& first = (*params_iter++)->get_value_string();
        if (params_iter == params_end)
        {
            else_result = &first;
            break;
        }
        const std::string& expected = (*params_iter++)->get_value_string();
        ZAN_ASSERT(params_iter != params_end);
        cases.push_back({first, expected, (*params_iter++)->get_value_string()});
    }

    const IMPORT_OUTPUT output(import_format, target, block_type, messages, values);
    import_xcvr_lines("ZANO_IMPORT_FUNCTIONS_JX::xcvr_evaluate_if_else_chain", import_data, output, block_type,
                      [&](const XCVR_LINE& xcvr) {
                          const std::string* result = else_result;
                          for (const IF_ELSE_CASE& condition : cases)
                          {
                              const std::string* value = find_line_value(xcvr.line, condition.key);
                              if (value != nullptr && *value == condition.expected)
                              {
                                  result = &condition.result;
                                  break;
                              }
                          }
                          if (result == nullptr)
                              output.add_message(make_row_import_error_message(xcvr.row, output.target()));
                          append_by_direction(xcvr, direction, result == nullptr ? std::string() : *result, output);
                      });
}
