// The transceiver line model of the export files (instance count, activity
// test, BTI direction, row placement) and the Kazrin transceiver rules that
// place plain values on its rows: row numbers, a constant, a line field, an
// if-else chain, a value map and the transceiver tile.

#include "kazrin/zano_functions_kz_xcvr.h"
#include "kazrin/zano_import_functions_kz.h"

#include "field_type_description.h"
#include "field_value.h"
#include "function_maps_auto.h"
#include "helpers.h"
#include "import_function_support.h"
#include "import_rule_support.h"
#include "jaxmoor/jx_xcvr_zano_import_constants.h"
#include "jaxmoor/zano_functions_jx.h"
#include "zan_exception.h"

#include <cstddef>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace
{
using namespace ZANO_IMPORT_FUNCTIONS_KZ;
typedef JX_XCVR_ZANO_IMPORT_CONSTANTS XCVR;
typedef RULE_PARAMETER_LIST::const_iterator PARAMETER_ITERATOR;

// The default naming.
const std::string s_rx_datarate_key = "pm_vl2_rx#datarate_bps";
const std::string s_tx_datarate_key = "pm_vl2_tx#datarate_bps";
// Under the default naming this one key carries the BTI marker for both directions; with
// s_wv_zano_flow set, two configurable attributes take its place.
const std::string s_puc_info_key = "puc_info";
// Read under both namings; the named parameters cannot rename it.
const std::string s_count_key = "COUNT";

// Needs a target field. for_each_xcvr_line asks for the name only once the block is known to
// exist, so an absent block never gets as far as this assertion.
const std::string& display_name(const IMPORT_OUTPUT& output)
{
    ZAN_ASSERT(output.target() != nullptr);
    return output.target()->get_display_name();
}

// One condition of the if-else chain: the result when the line's value of
// the key is exactly the expected text.
struct IF_ELSE_CASE
{
    // The three texts are copies of one consecutive parameter triple. The comparison with the
    // line's value is exact, so case and spaces count.
    std::string key;
    std::string expected;
    std::string result;
};
} // namespace

// ---------------------------------------------------------------------------
// The line model
// ---------------------------------------------------------------------------

std::string ZANO_IMPORT_FUNCTIONS_KZ::xcvr_attribute_name(const NAMED_RULE_PARAMETERS& named_parameters,
                                                          const std::string& parameter_name,
                                                          const std::string& default_name)
{
    // Only the presence of s_wv_zano_flow counts; its value is not looked at. Without it the named
    // parameter is ignored even if given, and the default name is used.
    if (named_parameters.count(s_wv_zano_flow) == 0)
        return default_name;
    return named_text(named_parameters, parameter_name);
}

// Collects all names in one go, so that a loop over many lines needs to look them up only once.
// The flow flag is kept in the result because xcvr_line_tx_rx_enabled also picks its BTI test by
// it.
ZANO_IMPORT_FUNCTIONS_KZ::XCVR_ATTRIBUTE_NAMES ZANO_IMPORT_FUNCTIONS_KZ::xcvr_attribute_names(
    const NAMED_RULE_PARAMETERS& named_parameters)
{
    XCVR_ATTRIBUTE_NAMES names;
    names.wavenholt = named_parameters.count(s_wv_zano_flow) != 0;
    // The BTI names and settings are left unset here: under the default naming the marker comes
    // from s_puc_info_key, and no reader of these names touches them unless wavenholt is true.
    if (!names.wavenholt)
    {
        names.rx_activity = XCVR::prot_mode_rx_key;
        names.tx_activity = XCVR::prot_mode_tx_key;
        names.rx_datarate = s_rx_datarate_key;
        names.tx_datarate = s_tx_datarate_key;
        return names;
    }
    names.rx_activity = named_text(named_parameters, "rx_activity_attr");
    names.tx_activity = named_text(named_parameters, "tx_activity_attr");
    names.rx_datarate = named_text(named_parameters, "rx_datarate_attr");
    names.tx_datarate = named_text(named_parameters, "tx_datarate_attr");
    names.tx_bti_attr = named_text(named_parameters, "tx_bti_attr");
    names.rx_bti_attr = named_text(named_parameters, "rx_bti_attr");
    names.tx_bti_setting = named_text(named_parameters, "tx_bti_setting");
    names.rx_bti_setting = named_text(named_parameters, "rx_bti_setting");
    return names;
}

// Number of identical instances that one line stands for. A readable "0" is returned as it is, and
// the line then yields no rows at all; only a missing or unreadable text falls back to 1, with a
// message that names first_row.
unsigned ZANO_IMPORT_FUNCTIONS_KZ::xcvr_get_block_count(const IMPORT_LINE& line,
                                                        std::size_t first_row,
                                                        const std::string& /*block_type*/,
                                                        const std::string& field_name,
                                                        std::vector<std::string>* messages)
{
    const std::string* text = find_line_value(line, s_count_key);
    unsigned block_count = 0;
    if (text != nullptr && HELPERS::stoui(*text, block_count))
    {
        ZAN_ASSERT(block_count <= MAX_SUPPORTED_BLOCK_COUNT);
        return block_count;
    }
    // The message list is needed only on this fallback path; a line with a readable count passes
    // without one.
    ZAN_ASSERT(messages != nullptr);
    messages->push_back("Row " + std::to_string(first_row) + ": Error importing a valid value. Field \"" + field_name +
                        "\" will be set assuming block count of 1. Please review this field to ensure that this is "
                        "appropriate for your application.");
    return 1;
}

// Resolves the attribute names anew on every call, which suits a single line. Loops over a block
// should resolve them once and use the overload that takes XCVR_ATTRIBUTE_NAMES, as
// for_each_xcvr_line does.
bool ZANO_IMPORT_FUNCTIONS_KZ::xcvr_line_tx_rx_enabled(const IMPORT_LINE& line,
                                                       const NAMED_RULE_PARAMETERS& named_parameters,
                                                       bool* rx_enabled,
                                                       bool* tx_enabled,
                                                       bool* bti_marked)
{
    return xcvr_line_tx_rx_enabled(line, xcvr_attribute_names(named_parameters), rx_enabled, tx_enabled, bti_marked);
}

// Returns whether each instance of the line takes two rows, one for receive and one for transmit,
// instead of one shared row. The pointers may be null. They are written only when the keys they
// depend on are present, so the caller must initialise its variables.
bool ZANO_IMPORT_FUNCTIONS_KZ::xcvr_line_tx_rx_enabled(const IMPORT_LINE& line,
                                                       const XCVR_ATTRIBUTE_NAMES& names,
                                                       bool* rx_enabled,
                                                       bool* tx_enabled,
                                                       bool* bti_marked)
{
    bool rx = false;
    bool tx = false;
    bool two_row = false;

    const std::string* rx_mode = find_line_value(line, names.rx_activity);
    const std::string* tx_mode = find_line_value(line, names.tx_activity);
    // Both mode keys must be present. If either is missing, both directions count as inactive, and
    // then no BTI marking below can make the line two-row, since each of those tests also asks for
    // an active direction.
    if (rx_mode != nullptr && tx_mode != nullptr)
    {
        // Anything but the exact disabled text counts as active, including an empty or unfamiliar
        // mode.
        rx = *rx_mode != XCVR::disabled_prot_mode_rx;
        tx = *tx_mode != XCVR::disabled_prot_mode_tx;
        if (rx_enabled != nullptr)
            *rx_enabled = rx;
        if (tx_enabled != nullptr)
            *tx_enabled = tx;
    }
    // A line active in both directions fits one row only while the data rates agree. They are
    // compared as texts, not numbers, so "1000" and "1000.0" would give two rows. A missing rate
    // leaves the line at one row.
    if (rx && tx)
    {
        const std::string* rx_rate = find_line_value(line, names.rx_datarate);
        const std::string* tx_rate = find_line_value(line, names.tx_datarate);
        if (rx_rate != nullptr && tx_rate != nullptr)
            two_row = *rx_rate != *tx_rate;
    }

    if (names.wavenholt)
    {
        const std::string* tx_bti = find_line_value(line, names.tx_bti_attr);
        const std::string* rx_bti = find_line_value(line, names.rx_bti_attr);
        if (tx_bti != nullptr && rx_bti != nullptr)
        {
            // Each attribute is compared with the setting given for its own direction; a line
            // lacking either attribute is treated as carrying no marking at all.
            const bool tx_marked = *tx_bti == names.tx_bti_setting;
            const bool rx_marked = *rx_bti == names.rx_bti_setting;
            if (bti_marked != nullptr)
                *bti_marked = tx_marked || rx_marked;
            // A marking on one direction while the other is active splits the line: with rx active
            // and the tx attribute equal to its setting, one row describes the receiver and the
            // other the marked transmitter. A marking on the sole active direction does not split
            // it. This can only raise two_row, never reset what the data rates decided.
            if ((rx && tx_marked) || (tx && rx_marked))
                two_row = true;
        }
    }
    else
    {
        const std::string* marker = find_line_value(line, s_puc_info_key);
        if (marker != nullptr)
        {
            // Same crosswise rule as in the other branch, with the direction read from the
            // marker's text.
            if ((rx && *marker == VL2_BTI_ZANO_TX_VALUE) || (tx && *marker == VL2_BTI_ZANO_RX_VALUE))
                two_row = true;
            // Any text other than the "none" value counts as marked, even one that names no known
            // direction.
            if (bti_marked != nullptr)
                *bti_marked = *marker != VL2_BTI_ZANO_NONE_VALUE;
        }
    }
    return two_row;
}

// Reduces both namings to one vocabulary, the VL2_BTI_ZANO_* texts, so that callers need not know
// which naming the file uses. It looks only at the marking and not at whether a direction is
// active.
std::string ZANO_IMPORT_FUNCTIONS_KZ::xcvr_get_bti_direction(const IMPORT_LINE& line,
                                                             bool wavenholt_naming,
                                                             const std::string& tx_bti_attr,
                                                             const std::string& rx_bti_attr,
                                                             const std::string& tx_bti_value,
                                                             const std::string& rx_bti_value)
{
    if (!wavenholt_naming)
    {
        const std::string* marker = find_line_value(line, s_puc_info_key);
        // The marker is handed on unchecked, so under the default naming a caller can receive a
        // text that is none of the VL2_BTI_ZANO_* values.
        return marker == nullptr ? VL2_BTI_ZANO_NONE_VALUE : *marker;
    }
    const std::string* tx_bti = find_line_value(line, tx_bti_attr);
    const std::string* rx_bti = find_line_value(line, rx_bti_attr);
    if (tx_bti == nullptr || rx_bti == nullptr)
        return VL2_BTI_ZANO_NONE_VALUE;
    // The duplex case has to be tested before the single directions, otherwise a line marked on
    // both sides would be reported as transmit only.
    const bool tx = *tx_bti == tx_bti_value;
    const bool rx = *rx_bti == rx_bti_value;
    if (tx && rx)
        return VL2_BTI_ZANO_DUPLEX_VALUE;
    if (tx)
        return VL2_BTI_ZANO_TX_VALUE;
    if (rx)
        return VL2_BTI_ZANO_RX_VALUE;
    return VL2_BTI_ZANO_NONE_VALUE;
}

// Common loop of the transceiver rules: works out count, activity and row layout of each line and
// hands them to visit, which appends the values. Lines are visited in file order, and visit must
// append a line's values before it returns, because the row numbers of later messages are derived
// from the number of values so far.
void ZANO_IMPORT_FUNCTIONS_KZ::for_each_xcvr_line(IMPORT_DATA* import_data,
                                                  const IMPORT_OUTPUT& output,
                                                  const NAMED_RULE_PARAMETERS& named_parameters,
                                                  XCVR_INACTIVE_LINES inactive_lines,
                                                  const std::function<void(const XCVR_LINE&)>& visit)
{
    // An absent block ends the call before the target or the named parameters are touched, so the
    // values stay as they were.
    const IMPORT_LINES* lines = find_import_block(import_data, &output.block_type());
    if (lines == nullptr)
        return;
    const std::string& field_name = display_name(output);
    // The attribute names are read at the first line, once for all lines.
    std::optional<XCVR_ATTRIBUTE_NAMES> names;
    for (const IMPORT_LINE* line : *lines)
    {
        XCVR_LINE xcvr{*line};
        // Run at one of two points, depending on inactive_lines. output.next_row() is taken at
        // that moment and is the first row this line would fill.
        const auto count = [&] {
            xcvr.count =
                xcvr_get_block_count(*line, output.next_row(), output.block_type(), field_name, output.messages());
        };
        // KEEP and SKIP count first, so with SKIP an inactive line with an unreadable "COUNT"
        // still leaves its message although it yields no rows. With SKIP_BEFORE_COUNT such a line
        // disappears silently.
        if (inactive_lines != XCVR_INACTIVE_LINES::SKIP_BEFORE_COUNT)
            count();
        if (!names)
            names = xcvr_attribute_names(named_parameters);
        xcvr.two_row = xcvr_line_tx_rx_enabled(*line, *names, &xcvr.rx_enabled, &xcvr.tx_enabled, &xcvr.bti_marked);
        if (inactive_lines != XCVR_INACTIVE_LINES::KEEP && !xcvr.active())
            continue;
        // The count must be set before visit runs, since the rules loop over xcvr.count; this is
        // the late point for SKIP_BEFORE_COUNT, reached by active lines only.
        if (inactive_lines == XCVR_INACTIVE_LINES::SKIP_BEFORE_COUNT)
            count();
        visit(xcvr);
    }
}

// Never fails by itself. A text that is none of the three directions becomes UNKNOWN, which
// append_xcvr_instance rejects only once it meets a two-row line; a file with only one-row lines
// imports normally with it.
ZANO_IMPORT_FUNCTIONS_KZ::XCVR_ROW_SELECTOR ZANO_IMPORT_FUNCTIONS_KZ::xcvr_row_selector(const std::string& text)
{
    if (text == XCVR::direction_rx_only)
        return XCVR_ROW_SELECTOR::RX_ONLY;
    if (text == XCVR::direction_tx_only)
        return XCVR_ROW_SELECTOR::TX_ONLY;
    if (text == XCVR::direction_duplex)
        return XCVR_ROW_SELECTOR::RX_AND_TX;
    return XCVR_ROW_SELECTOR::UNKNOWN;
}

// Appends the row or rows of a single instance, so callers repeat it xcvr.count times. On a
// two-row line the receive row comes first and the transmit row second: a count of 2 with TX_ONLY
// and value "v" gives "", "v", "", "v".
void ZANO_IMPORT_FUNCTIONS_KZ::append_xcvr_instance(const XCVR_LINE& xcvr,
                                                    XCVR_ROW_SELECTOR selector,
                                                    const std::string& value,
                                                    const IMPORT_OUTPUT& output,
                                                    const XCVR_ROW_MESSAGE& message)
{
    // Despite its name this is not tied to the receive direction: it lets the next row receive the
    // value. The message has to come before the append, because next_row() is the number of values
    // so far plus one and would otherwise name the following row.
    const auto receive = [&] {
        if (message)
            output.add_message(message(output.next_row()));
        output.append(value);
    };
    // The row of the direction that was not selected stays empty on purpose, so it gets no
    // message.
    const auto leave_empty = [&] { output.append(std::string()); };
    // With one shared row there is nothing to choose, so the selector is ignored, even UNKNOWN.
    if (!xcvr.two_row)
        return receive();
    switch (selector)
    {
    case XCVR_ROW_SELECTOR::RX_ONLY:
        receive();
        leave_empty();
        return;
    case XCVR_ROW_SELECTOR::TX_ONLY:
        leave_empty();
        receive();
        return;
    case XCVR_ROW_SELECTOR::RX_AND_TX:
        // Both rows get the value, and a message, if there is one, is added twice with consecutive
        // row numbers.
        receive();
        receive();
        return;
    case XCVR_ROW_SELECTOR::UNKNOWN:
        break;
    }
    throw ZAN_EXCEPTION("Unexpected RX/TX/Both parameter value", __FILE__, __LINE__);
}

// ---------------------------------------------------------------------------
// The rules that place plain values
// ---------------------------------------------------------------------------

void ZANO_IMPORT_FUNCTIONS_KZ::populate_with_row_number_xcvr(IMPORT_DATA* import_data,
                                                             IMPORT_DATA::IMPORT_FORMAT import_format,
                                                             const FIELD_TYPE_DESCRIPTION* target,
                                                             const FIELD_TYPE_ID*,
                                                             NAMED_RULE_PARAMETERS& named_parameters,
                                                             const std::string* block_type,
                                                             RULE_PARAMETER_LIST&,
                                                             std::vector<std::string>* messages,
                                                             std::vector<std::string>& values)
{
    const IMPORT_OUTPUT output(import_format, target, block_type, messages, values);
    // next_row() is read again for each append, so the numbering runs on across lines: after a
    // line that gave three rows, the next line starts at 4.
    for_each_xcvr_line(import_data, output, named_parameters, XCVR_INACTIVE_LINES::KEEP, [&](const XCVR_LINE& xcvr) {
        for (unsigned row = 0; row < xcvr.count * xcvr.rows_per_instance(); ++row)
            output.append(std::to_string(output.next_row()));
    });
}

// Takes exactly one parameter, the constant. It is written on every row of each active line, thus
// count times or twice that on a two-row line.
void ZANO_IMPORT_FUNCTIONS_KZ::xcvr_set_const_value_count_or_2x_count_times(IMPORT_DATA* import_data,
                                                                            IMPORT_DATA::IMPORT_FORMAT import_format,
                                                                            const FIELD_TYPE_DESCRIPTION* target,
                                                                            const FIELD_TYPE_ID*,
                                                                            NAMED_RULE_PARAMETERS& named_parameters,
                                                                            const std::string* block_type,
                                                                            RULE_PARAMETER_LIST& translation_parameters,
                                                                            std::vector<std::string>* messages,
                                                                            std::vector<std::string>& values)
{
    ZANO_IMPORT_FUNCTIONS_JX::check_parameter_count(translation_parameters, 1);
    const std::string& constant = parameter_text(translation_parameters, 0);
    const IMPORT_OUTPUT output(import_format, target, block_type, messages, values);
    for_each_xcvr_line(import_data, output, named_parameters, XCVR_INACTIVE_LINES::SKIP, [&](const XCVR_LINE& xcvr) {
        for (unsigned instance = 0; instance < xcvr.count; ++instance)
            append_xcvr_instance(xcvr, XCVR_ROW_SELECTOR::RX_AND_TX, constant, output);
    });
}

// Parameters are the line key, the direction selector and an optional flag that says whether a
// missing key is reported. The selector decides which row of a two-row instance shows the value.
void ZANO_IMPORT_FUNCTIONS_KZ::xcvr_get_zano_field_value_count_or_2x_count_times(
    IMPORT_DATA* import_data,
    IMPORT_DATA::IMPORT_FORMAT import_format,
    const FIELD_TYPE_DESCRIPTION* target,
    const FIELD_TYPE_ID*,
    NAMED_RULE_PARAMETERS& named_parameters,
    const std::string* block_type,
    RULE_PARAMETER_LIST& translation_parameters,
    std::vector<std::string>* messages,
    std::vector<std::string>& values)
{
    ZANO_IMPORT_FUNCTIONS_JX::check_minimum_parameter_count(translation_parameters, 2);
    const std::string& key = parameter_text(translation_parameters, 0);
    const XCVR_ROW_SELECTOR selector = xcvr_row_selector(parameter_text(translation_parameters, 1));
    // The size test must come first: it makes reporting the default and keeps bool_parameter from
    // reading an index that is not there.
    const bool report_missing =
        translation_parameters.size() < 3 || ZANO_IMPORT_FUNCTIONS_JX::bool_parameter(translation_parameters, 2);
    const IMPORT_OUTPUT output(import_format, target, block_type, messages, values);
    const XCVR_ROW_MESSAGE missing = [&](std::size_t row) { return output.missing_key_message(row, key); };
    for_each_xcvr_line(import_data, output, named_parameters, XCVR_INACTIVE_LINES::SKIP, [&](const XCVR_LINE& xcvr) {
        // The value is looked up once per line, since all instances of a line share it. A missing
        // key still appends the empty text for each instance, so later lines keep their rows
        // whether or not the gap is reported.
        const std::string* value = find_line_value(xcvr.line, key);
        const bool report = value == nullptr && report_missing;
        for (unsigned instance = 0; instance < xcvr.count; ++instance)
            append_xcvr_instance(xcvr, selector, value == nullptr ? std::string() : *value, output,
                                 report ? missing : XCVR_ROW_MESSAGE());
    });
}

// Parameters are the direction selector, then triples of key, expected text and result, then
// optionally one lone default. The first triple that matches the line wins, so their order
// matters.
void ZANO_IMPORT_FUNCTIONS_KZ::xcvr_evaluate_if_else_chain_kz(IMPORT_DATA* import_data,
                                                              IMPORT_DATA::IMPORT_FORMAT import_format,
                                                              const FIELD_TYPE_DESCRIPTION* target,
                                                              const FIELD_TYPE_ID*,
                                                              NAMED_RULE_PARAMETERS& named_parameters,
                                                              const std::string* block_type,
                                                              RULE_PARAMETER_LIST& translation_parameters,
                                                              std::vector<std::string>* messages,
                                                              std::vector<std::string>& values)
{
    ZANO_IMPORT_FUNCTIONS_JX::check_minimum_parameter_count(translation_parameters, 4);
    const XCVR_ROW_SELECTOR selector = xcvr_row_selector(parameter_text(translation_parameters, 0));
    std::vector<IF_ELSE_CASE> cases;
    const std::string* default_result = nullptr;
    // Index 0 is the selector. Of the remaining parameters, a multiple of three means no default
    // and one more means a default: 4 parameters are one case, 5 are one case and a default. Two
    // left over trip the assertion below.
    PARAMETER_ITERATOR params_iter = translation_parameters.begin() + 1;
    const PARAMETER_ITERATOR params_end = translation_parameters.end();
    while (params_iter != params_end)
    {
        const std::string& key = (*params_iter++)->get_value_string();
        if (params_iter == params_end)
        {
            // A text with nothing after it cannot begin a triple, so it is the default. The
            // pointer refers into the parameter itself, which stays in place throughout the call.
            default_result = &key;
            break;
        }
        const std::string& expected = (*params_iter++)->get_value_string();
        ZAN_ASSERT(params_iter != params_end);
        cases.push_back({key, expected, (*params_iter++)->get_value_string()});
    }

    const IMPORT_OUTPUT output(import_format, target, block_type, messages, values);
    const XCVR_ROW_MESSAGE import_error = [&](std::size_t row) {
        return make_row_import_error_message(row, output.target());
    };
    // A line dropped as inactive gives no complaint about its count, unlike in the rules that use
    // SKIP.
    for_each_xcvr_line(import_data, output, named_parameters, XCVR_INACTIVE_LINES::SKIP_BEFORE_COUNT,
                       [&](const XCVR_LINE& xcvr) {
                           const std::string* result = default_result;
                           for (const IF_ELSE_CASE& condition : cases)
                           {
                               const std::string* value = find_line_value(xcvr.line, condition.key);
                               // A key the line lacks simply does not match, and the next case is
                               // tried; it is not reported on its own.
                               if (value != nullptr && *value == condition.expected)
                               {
                                   result = &condition.result;
                                   break;
                               }
                           }
                           // Without a match and without a default the rows get the empty text and
                           // an import error naming each of them. An empty default, by contrast,
                           // is a valid result and gives no message.
                           for (unsigned instance = 0; instance < xcvr.count; ++instance)
                               append_xcvr_instance(xcvr, selector, result == nullptr ? std::string() : *result, output,
                                                    result == nullptr ? import_error : XCVR_ROW_MESSAGE());
                       });
}

// Parameters are the line key, pairs for the value map and optionally one default. Inactive lines
// are kept, so they give rows and possibly messages as well.
void ZANO_IMPORT_FUNCTIONS_KZ::xcvr_map_zano_to_zan_value_kz(IMPORT_DATA* import_data,
                                                             IMPORT_DATA::IMPORT_FORMAT import_format,
                                                             const FIELD_TYPE_DESCRIPTION* target,
                                                             const FIELD_TYPE_ID*,
                                                             NAMED_RULE_PARAMETERS& named_parameters,
                                                             const std::string* block_type,
                                                             RULE_PARAMETER_LIST& translation_parameters,
                                                             std::vector<std::string>* messages,
                                                             std::vector<std::string>& values)
{
    ZANO_IMPORT_FUNCTIONS_JX::check_minimum_parameter_count(translation_parameters, 3);
    const std::string& key = parameter_text(translation_parameters, 0);
    // An even count of parameters leaves a lone default after the pairs.
    PARAMETER_ITERATOR params_end = translation_parameters.end();
    // The key and the pairs together make an odd number: 3 parameters are a key and one pair, 4
    // add a default. The end iterator is moved back so that the default is not read as half of a
    // pair, and it then points at the default.
    const bool has_default = translation_parameters.size() % 2 == 0;
    if (has_default)
        --params_end;
    std::unordered_map<std::string, std::string> map;
    ZANO_IMPORT_FUNCTIONS_JX::read_value_pairs(translation_parameters.begin() + 1, params_end, nullptr, map);
    const std::string* default_value = has_default ? &(*params_end)->get_value_string() : nullptr;

    const IMPORT_OUTPUT output(import_format, target, block_type, messages, values);
    for_each_xcvr_line(import_data, output, named_parameters, XCVR_INACTIVE_LINES::KEEP, [&](const XCVR_LINE& xcvr) {
        const std::string* text = find_line_value(xcvr.line, key);
        std::string value;
        XCVR_ROW_MESSAGE message;
        // The default stands in only for a key the line lacks. A text that is present but not in
        // the map is reported as unexpected and gives the empty text, even when there is a
        // default.
        if (text == nullptr && default_value != nullptr)
            value = *default_value;
        else if (text == nullptr)
            message = [&](std::size_t row) { return output.missing_key_message(row, key); };
        else if (map.count(*text) != 0)
            value = map.at(*text);
        else
            message = [&](std::size_t row) { return output.unexpected_value_message(row, key, *text); };
        for (unsigned instance = 0; instance < xcvr.count; ++instance)
            append_xcvr_instance(xcvr, XCVR_ROW_SELECTOR::RX_AND_TX, value, output, message);
    });
}

// Runs another import rule, named by the fifth parameter, to find the tile, and writes prefix,
// tile and suffix on every row of the block. The tile is determined once per call, so all lines
// get the same text.
void ZANO_IMPORT_FUNCTIONS_KZ::xcvr_get_w_or_u_tile(IMPORT_DATA* import_data,
                                                    IMPORT_DATA::IMPORT_FORMAT import_format,
                                                    const FIELD_TYPE_DESCRIPTION* target,
                                                    const FIELD_TYPE_ID* target_id,
                                                    NAMED_RULE_PARAMETERS& named_parameters,
                                                    const std::string* block_type,
                                                    RULE_PARAMETER_LIST& translation_parameters,
                                                    std::vector<std::string>* messages,
                                                    std::vector<std::string>& values)
{
    ZANO_IMPORT_FUNCTIONS_JX::check_minimum_parameter_count(translation_parameters, 5);
    const std::string& first_tile = parameter_text(translation_parameters, 0);
    const std::string& second_tile = parameter_text(translation_parameters, 1);
    const std::string& prefix = parameter_text(translation_parameters, 2);
    const std::string& suffix = parameter_text(translation_parameters, 3);
    const IMPORT_FUNCTION inner = get_import_function(parameter_text(translation_parameters, 4));

    // The inner rule's messages are not the user's concern: only its one
    // value is.
    RULE_PARAMETER_LIST inner_parameters(translation_parameters.begin() + 5, translation_parameters.end());
    std::vector<std::string> inner_messages;
    std::vector<std::string> inner_values;
    // The inner rule writes into separate lists, so its values do not shift the row numbers of
    // this field. An exception it throws is not caught here and ends this rule too.
    inner(import_data, import_format, target, target_id, named_parameters, block_type, inner_parameters,
          &inner_messages, inner_values);

    std::string result;
    XCVR_ROW_MESSAGE message;
    const IMPORT_OUTPUT output(import_format, target, block_type, messages, values);
    // Exactly one value is usable. None, or several, leaves the result empty, and each row that is
    // written then carries the import error.
    if (inner_values.size() == 1)
    {
        const std::string& tile = inner_values.front();
        // A tile that is neither of the two falls back to the second. With tiles "A" and "B",
        // prefix "x_" and no suffix, an inner value of "A" gives "x_A", while "B" and "C" both
        // give "x_B".
        result = prefix + (tile == first_tile || tile == second_tile ? tile : second_tile) + suffix;
    }
    else
        message = [&](std::size_t row) { return make_row_import_error_message(row, output.target()); };

    for_each_xcvr_line(import_data, output, named_parameters, XCVR_INACTIVE_LINES::KEEP, [&](const XCVR_LINE& xcvr) {
        for (unsigned instance = 0; instance < xcvr.count; ++instance)
            append_xcvr_instance(xcvr, XCVR_ROW_SELECTOR::RX_AND_TX, result, output, message);
    });
}
