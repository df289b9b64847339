// The Kazrin transceiver rules that read per-side settings of a line: the
// operation mode, the PCS and hard-IP mode, the data rate, the PMA-PCS data
// width, the transmitter's compensation and VOD level, and the VCCERT
// voltage. They place their values on the rows of the line model.

#include "kazrin/zano_functions_kz_xcvr.h"
#include "kazrin/zano_import_functions_kz.h"

#include "field_type_description.h"
#include "field_value.h"
#include "file_text_quote.h"
#include "helpers.h"
#include "import_function_support.h"
#include "import_rule_support.h"
#include "jaxmoor/jx_xcvr_zano_import_constants.h"
#include "jaxmoor/zano_functions_jx.h"
#include "zan_exception.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

namespace
{
using namespace ZANO_IMPORT_FUNCTIONS_KZ;
typedef JX_XCVR_ZANO_IMPORT_CONSTANTS XCVR;
typedef RULE_PARAMETER_LIST::const_iterator PARAMETER_ITERATOR;
// Holds the value pairs of a rule's parameters: the text a line may hold, mapped to the value the
// field takes for it. A rule fills its maps once, before it visits the lines.
typedef std::unordered_map<std::string, std::string> VALUE_MAP;

// Data-rate keys named in messages whatever the naming.
const std::string s_rx_datarate_key = "pm_vl2_rx#datarate_bps";
const std::string s_tx_datarate_key = "pm_vl2_tx#datarate_bps";

// The level-0 VOD settings of the transmitter without and with jitter
// compensation; a level is the last two characters of a setting.
const std::string s_vod_no_jitcomp_level0 = "TX_VOD_NO_JITCOMP_AC_L0";
const std::string s_vod_w_jitcomp_level0 = "TX_VOD_W_JITCOMP_AC_L0";
constexpr std::size_t s_vod_level_length = 2;

// The separator between the receiver and transmitter halves of the width
// parameters.
const std::string s_width_delimiter = "###DELIMITER###";

// Line rates are in bits per second and the field takes megabits. The constant is a double so that
// the division keeps the fraction.
constexpr double s_bits_per_megabit = 1e6;

// Gives the field's name for the messages that a rule words itself. The result is a reference
// which the VCCERT rule's message function goes on holding, so the field description must outlive
// the run of the rule.
const std::string& display_name(const IMPORT_OUTPUT& output)
{
    // Callers ask for the name before they visit any line, so a rule without a target fails here
    // even when the block has no lines.
    ZAN_ASSERT(output.target() != nullptr);
    return output.target()->get_display_name();
}

// Under the default naming the result may be any text that "puc_info" holds, so callers that
// compare it with the four directions need a branch for everything else.
std::string bti_direction(const IMPORT_LINE& line, const XCVR_ATTRIBUTE_NAMES& names)
{
    return xcvr_get_bti_direction(line, names.wavenholt, names.tx_bti_attr, names.rx_bti_attr, names.tx_bti_setting,
                                  names.rx_bti_setting);
}

// The value of one side or one line and the message of each row that takes
// it.
struct ROW_VALUE
{
    // The empty text stands for a row without a value; the row is still appended, which keeps the
    // row count of this field level with the others.
    std::string value;
    // A function and not a finished text, because one value is worked out per line but goes to
    // many rows, and each message names its own row. An empty function means no message.
    XCVR_ROW_MESSAGE message;
};

// Appends one row, with its message if it has one.
void append_row(const ROW_VALUE& row, const IMPORT_OUTPUT& output)
{
    // The message must come before the append: next_row() is the number of the row about to be
    // filled, and after the append it would name the row that follows.
    if (row.message)
        output.add_message(row.message(output.next_row()));
    output.append(row.value);
}

// An empty value whose message reports the key. The key is copied into the function because
// callers pass temporaries, such as two keys joined by a comma; the output is held by reference,
// so the result must not outlive the rule's output object.
ROW_VALUE missing_key(const std::string& key, const IMPORT_OUTPUT& output)
{
    return {std::string(), [key, &output](std::size_t row) { return output.missing_key_message(row, key); }};
}

// Like missing_key, but the message also shows the text found. Key and text are both copied, since
// VOD_SETTINGS builds them as temporaries; the output is held by reference.
ROW_VALUE unexpected_value(const std::string& key, const std::string& value, const IMPORT_OUTPUT& output)
{
    return {std::string(),
            [key, value, &output](std::size_t row) { return output.unexpected_value_message(row, key, value); }};
}

// The general failure, for lines where no single key or text can be blamed. The output is held by
// reference here too.
ROW_VALUE import_error(const IMPORT_OUTPUT& output)
{
    return {std::string(), [&output](std::size_t row) { return make_row_import_error_message(row, output.target()); }};
}

// The rows of the per-side rules, count times: the receiver's and the
// transmitter's value on a two-row line; on a one-row line the value of the
// side that is on or that the BTI direction names, else the empty text with
// the import error (none for a line marked on both sides).
void append_per_side(const XCVR_LINE& xcvr,
                     const std::string& bti,
                     const ROW_VALUE& rx,
                     const ROW_VALUE& tx,
                     const IMPORT_OUTPUT& output)
{
    // A count of 0 appends nothing. The receiver is tested first, so a one-row line with both
    // sides on shows the receiver's value, and a message that belongs to the transmitter's value
    // is then not given.
    for (unsigned instance = 0; instance < xcvr.count; ++instance)
    {
        if (xcvr.two_row)
        {
            // Two rows make sense here when both sides are on or when the direction names one
            // side. In the second case the named side may be off: with the direction "rx", the
            // receiver off and a transmitter rate of 10312.5, the rows are the empty text and
            // "10312.5".
            ZAN_ASSERT_MSG((xcvr.rx_enabled && xcvr.tx_enabled) || bti == VL2_BTI_ZANO_TX_VALUE ||
                               bti == VL2_BTI_ZANO_RX_VALUE,
                           "(rx_enabled && tx_enabled) || bti == VL2_BTI_ZANO_TX_VALUE || bti == "
                           "VL2_BTI_ZANO_RX_VALUE");
            append_row(rx, output);
            append_row(tx, output);
        }
        else if (xcvr.rx_enabled || bti == VL2_BTI_ZANO_RX_VALUE)
            append_row(rx, output);
        else if (xcvr.tx_enabled || bti == VL2_BTI_ZANO_TX_VALUE)
            append_row(tx, output);
        else if (bti == VL2_BTI_ZANO_DUPLEX_VALUE)
            output.append(std::string());
        else
            append_row(import_error(output), output);
    }
}

// The two VOD settings of the transmitter and their names.
struct VOD_SETTINGS
{
    // Settles both attribute names, then looks both up in the line. Nothing is checked here: a
    // setting that the line lacks leaves a null pointer, and import_transmitter_setting sorts
    // those cases out before it calls a rule.
    VOD_SETTINGS(const IMPORT_LINE& line, const NAMED_RULE_PARAMETERS& named_parameters)
        : no_jitcomp_key(
              xcvr_attribute_name(named_parameters, "vod_no_jitcomp_attr", "pm_vl2_tx#powermode_ac_tx_vod_no_jitcomp")),
          w_jitcomp_key(
              xcvr_attribute_name(named_parameters, "vod_w_jitcomp_attr", "pm_vl2_tx#powermode_ac_tx_vod_w_jitcomp")),
          no_jitcomp(find_line_value(line, no_jitcomp_key)),
          w_jitcomp(find_line_value(line, w_jitcomp_key))
    {
    }

    // Both names in one text, so that a single message can report the pair.
    std::string keys() const { return no_jitcomp_key + "," + w_jitcomp_key; }
    // Follows both pointers, as the two level tests below each follow one, so these calls need a
    // line that holds both settings. import_transmitter_setting calls value_of for no other line.
    std::string texts() const { return *no_jitcomp + "," + *w_jitcomp; }
    bool no_jitcomp_at_level0() const { return *no_jitcomp == s_vod_no_jitcomp_level0; }
    bool w_jitcomp_at_level0() const { return *w_jitcomp == s_vod_w_jitcomp_level0; }

    // The two names must stay declared ahead of the two pointers: members are initialised in the
    // order of declaration, and the look-ups in the constructor already use the names.
    const std::string no_jitcomp_key;
    const std::string w_jitcomp_key;
    // Null when the line does not hold the attribute; the same goes for the pointer below.
    const std::string* no_jitcomp;
    const std::string* w_jitcomp;
};

// The level of a VOD setting: its last two characters. A shorter text has
// no level; it gives the empty text and the unexpected-value message.
ROW_VALUE vod_level(const std::string& key, const std::string& text, const IMPORT_OUTPUT& output)
{
    // Without this test the subtraction below would wrap round for a text of one character or
    // none, and substr would throw for a start beyond the end.
    if (text.size() < s_vod_level_length)
        return unexpected_value(key, text, output);
    // "TX_VOD_NO_JITCOMP_AC_L5" has 23 characters, so the cut starts at 21 and gives "L5". A text
    // of exactly two characters is its own level.
    return {text.substr(text.size() - s_vod_level_length), XCVR_ROW_MESSAGE()};
}

// Runs a transmitter rule over the active lines. A line without both VOD
// settings gives the empty text: with the import error when one of them is
// there, with the missing keys of both when neither is and the transmitter
// is on. Otherwise the rule's value of the two settings. Count times, a
// two-row line gives an empty receiver row and the value on its transmitter
// row.
void import_transmitter_setting(IMPORT_DATA* import_data,
                                const IMPORT_OUTPUT& output,
                                const NAMED_RULE_PARAMETERS& named_parameters,
                                const std::function<ROW_VALUE(const VOD_SETTINGS&)>& value_of)
{
    // The value is worked out once per line and then repeated for its instances; the messages are
    // made row by row as the value is appended.
    for_each_xcvr_line(import_data, output, named_parameters, XCVR_INACTIVE_LINES::SKIP, [&](const XCVR_LINE& xcvr) {
        const VOD_SETTINGS vod(xcvr.line, named_parameters);
        ROW_VALUE value;
        // True when exactly one of the two pointers is null. The next test may then look at one
        // pointer alone, because from there on both are null or neither is.
        if ((vod.no_jitcomp == nullptr) != (vod.w_jitcomp == nullptr))
            value = import_error(output);
        else if (vod.no_jitcomp == nullptr)
            value = xcvr.tx_enabled ? missing_key(vod.keys(), output) : ROW_VALUE();
        else
            value = value_of(vod);
        // The value goes to one-row lines as well, whichever side is on: a line that holds both
        // settings gets the rule's value even when its transmitter is off.
        for (unsigned instance = 0; instance < xcvr.count; ++instance)
        {
            // The settings belong to the transmitter, so the receiver row stays empty and gets no
            // message, even when the transmitter row below it has one.
            if (xcvr.two_row)
                output.append(std::string());
            append_row(value, output);
        }
    });
}
} // namespace

// ---------------------------------------------------------------------------
// Operation and protocol modes
// ---------------------------------------------------------------------------

void ZANO_IMPORT_FUNCTIONS_KZ::xcvr_get_operation_mode(IMPORT_DATA* import_data,
                                                       IMPORT_DATA::IMPORT_FORMAT import_format,
                                                       const FIELD_TYPE_DESCRIPTION* target,
                                                       const FIELD_TYPE_ID*,
                                                       NAMED_RULE_PARAMETERS& named_parameters,
                                                       const std::string* block_type,
                                                       RULE_PARAMETER_LIST& translation_parameters,
                                                       std::vector<std::string>* messages,
                                                       std::vector<std::string>& values)
{
    // The parameters are the field's texts for a receiver, a transmitter and a duplex line, in
    // that order. The number is checked first because the next lines read all three by position.
    ZANO_IMPORT_FUNCTIONS_JX::check_parameter_count(translation_parameters, 3);
    const ROW_VALUE rx_mode{parameter_text(translation_parameters, 0), XCVR_ROW_MESSAGE()};
    const ROW_VALUE tx_mode{parameter_text(translation_parameters, 1), XCVR_ROW_MESSAGE()};
    const ROW_VALUE duplex_mode{parameter_text(translation_parameters, 2), XCVR_ROW_MESSAGE()};
    const XCVR_ATTRIBUTE_NAMES names = xcvr_attribute_names(named_parameters);
    const IMPORT_OUTPUT output(import_format, target, block_type, messages, values);
    for_each_xcvr_line(import_data, output, named_parameters, XCVR_INACTIVE_LINES::SKIP, [&](const XCVR_LINE& xcvr) {
        // The mode is chosen by a chain whose order matters: missing attributes first, then the
        // BTI direction, then the sides that are on. The direction thus outranks the activity
        // flags.
        const std::string bti = bti_direction(xcvr.line, names);
        // Presence is tested apart from the enabled flags, because a side flag that is false does
        // not tell a side that is off from an attribute that is not there.
        const bool rx_present = find_line_value(xcvr.line, names.rx_activity) != nullptr;
        const bool tx_present = find_line_value(xcvr.line, names.tx_activity) != nullptr;
        ROW_VALUE mode;
        // A missing activity attribute is excused when the BTI direction names that side or both.
        // With the direction "rx", a one-row line that has only the transmitter's attribute passes
        // both tests and gets the receiver mode; one that has only the receiver's reports the
        // transmitter's key.
        if (!rx_present && bti != VL2_BTI_ZANO_RX_VALUE && bti != VL2_BTI_ZANO_DUPLEX_VALUE)
            mode = missing_key(names.rx_activity, output);
        else if (!tx_present && bti != VL2_BTI_ZANO_TX_VALUE && bti != VL2_BTI_ZANO_DUPLEX_VALUE)
            mode = missing_key(names.tx_activity, output);
        else if (bti == VL2_BTI_ZANO_RX_VALUE)
            mode = rx_mode;
        else if (bti == VL2_BTI_ZANO_TX_VALUE)
            mode = tx_mode;
        else if (bti == VL2_BTI_ZANO_DUPLEX_VALUE || (xcvr.rx_enabled && xcvr.tx_enabled))
            mode = duplex_mode;
        else if (xcvr.rx_enabled)
            mode = rx_mode;
        else if (xcvr.tx_enabled)
            mode = tx_mode;
        else
            mode = import_error(output);
        for (unsigned instance = 0; instance < xcvr.count; ++instance)
        {
            // Each row of a two-row instance stands for one side, so it takes that side's own
            // mode. The mode chosen above, and any message it carries, applies to one-row lines
            // alone.
            if (xcvr.two_row)
            {
                append_row(rx_mode, output);
                append_row(tx_mode, output);
            }
            else
                append_row(mode, output);
        }
    });
}

// Chooses the mode in two steps for each instance. First the line's activity texts are turned into
// a mode, or into the empty text with a message; then the mode is placed on one or two rows, where
// the BTI direction decides which row shows "bti" instead. The messages are added directly and not
// through ROW_VALUE, because one message covers both rows of an instance.
void ZANO_IMPORT_FUNCTIONS_KZ::xcvr_get_pcs_hip_mode(IMPORT_DATA* import_data,
                                                     IMPORT_DATA::IMPORT_FORMAT import_format,
                                                     const FIELD_TYPE_DESCRIPTION* target,
                                                     const FIELD_TYPE_ID*,
                                                     NAMED_RULE_PARAMETERS& named_parameters,
                                                     const std::string* block_type,
                                                     RULE_PARAMETER_LIST&,
                                                     std::vector<std::string>* messages,
                                                     std::vector<std::string>& values)
{
    // The field's value for a side, or a whole line, that is used for BTI.
    static const std::string s_bti_mode = "bti";
    const IMPORT_OUTPUT output(import_format, target, block_type, messages, values);
    const std::string& name = display_name(output);
    // The fixed ends of the two messages, built once for all lines. The row numbers that precede
    // them differ for each instance.
    const std::string hip_tail = ": Error importing a valid value. Field \"" + name +
                                 "\" will be set assuming HIP is disabled. Please review this field to ensure that "
                                 "this is appropriate for your application.";
    const std::string default_tail =
        ": Error importing a valid value. Field \"" + name +
        "\" will be set to default value, which may also impact import of other fields, such as data rate. Please "
        "review XCVR page to ensure that field values are set appropriately for your application";
    const XCVR_ATTRIBUTE_NAMES names = xcvr_attribute_names(named_parameters);
    const std::string hip_key = xcvr_attribute_name(named_parameters, "zano_field_hip_en", XCVR::hip_en_key);

    for_each_xcvr_line(import_data, output, named_parameters, XCVR_INACTIVE_LINES::SKIP, [&](const XCVR_LINE& xcvr) {
        const std::string bti = bti_direction(xcvr.line, names);
        const std::string* rx = find_line_value(xcvr.line, names.rx_activity);
        const std::string* tx = find_line_value(xcvr.line, names.tx_activity);
        const std::string* hip = find_line_value(xcvr.line, hip_key);
        // Turns a missing attribute into the empty text. An attribute excused by the BTI direction
        // is thus handed to the mode look-up as empty text, and no null pointer is followed.
        const auto text = [](const std::string* value) { return value == nullptr ? std::string() : *value; };
        for (unsigned instance = 0; instance < xcvr.count; ++instance)
        {
            // Read before anything is appended, so it stays the number of the instance's first row
            // while the messages below are added.
            const std::size_t row = output.next_row();
            // For a two-row instance whose first row is 5 this gives "Row 5 and row 6"; for a
            // one-row instance "Row 5".
            const std::string prefix =
                "Row " + std::to_string(row) + (xcvr.two_row ? " and row " + std::to_string(row + 1) : std::string());
            // Declared inside the loop so that every instance starts from empty texts; a mode left
            // empty by a failure is what the row then shows.
            std::string mode;
            std::string hip_mode;
            std::string no_hip_mode;
            // An activity attribute may be missing when the direction names its side or both. The
            // hard-IP setting is required when the direction is "none"; under other directions its
            // absence is dealt with further down, where it reads as the empty text.
            if ((rx == nullptr && bti != VL2_BTI_ZANO_RX_VALUE && bti != VL2_BTI_ZANO_DUPLEX_VALUE) ||
                (tx == nullptr && bti != VL2_BTI_ZANO_TX_VALUE && bti != VL2_BTI_ZANO_DUPLEX_VALUE) ||
                (hip == nullptr && bti == VL2_BTI_ZANO_NONE_VALUE))
                output.add_message(prefix + default_tail);
            else if (bti == VL2_BTI_ZANO_DUPLEX_VALUE)
                mode = s_bti_mode;
            else if (ZANO_IMPORT_FUNCTIONS_JX::jx_xcvr_pcs_hip_modes(text(tx), text(rx), hip_mode, no_hip_mode))
            {
                // The hard-IP mode stands unless there is another mode to choose. An empty
                // no_hip_mode means that the setting makes no difference, so it is not looked at.
                mode = hip_mode;
                if (!no_hip_mode.empty() && text(hip) != XCVR::hip_en_enable)
                {
                    // Anything but the enabling text gives the mode without hard IP. The disabling
                    // text does so silently; a missing or unknown one adds the message that the
                    // field assumes HIP is disabled.
                    mode = no_hip_mode;
                    if (text(hip) != XCVR::hip_en_disable)
                        output.add_message(prefix + hip_tail);
                }
            }
            else if (xcvr.bti_marked)
                mode = s_bti_mode;
            else
                output.add_message(prefix + default_tail);

            // From here on exactly one row is appended for a one-row instance and two for a
            // two-row instance, on every branch, failures included. Dropping one would shift all
            // later rows of this field against the rest of the page.
            if (!xcvr.two_row)
                output.append(mode);
            else if (bti == VL2_BTI_ZANO_NONE_VALUE)
            {
                // Without a BTI side both rows share the mode, since it was looked up from the two
                // activity texts together.
                output.append(mode);
                output.append(mode);
            }
            else if (bti == VL2_BTI_ZANO_RX_VALUE)
            {
                // The receiver is the marked side: its row shows "bti" and the mode goes to the
                // transmitter row. The branch for "tx" mirrors this.
                output.append(s_bti_mode);
                output.append(mode);
            }
            else if (bti == VL2_BTI_ZANO_TX_VALUE)
            {
                output.append(mode);
                output.append(s_bti_mode);
            }
            else
            {
                // Reached by a two-row line with the direction "duplex" or with a text of its own
                // in "puc_info", neither of which tells the two rows apart. Both stay empty.
                output.add_message(prefix + default_tail);
                output.append(std::string());
                output.append(std::string());
            }
        }
    });
}

// ---------------------------------------------------------------------------
// Data rate and data width
// ---------------------------------------------------------------------------

void ZANO_IMPORT_FUNCTIONS_KZ::xcvr_get_datarate(IMPORT_DATA* import_data,
                                                 IMPORT_DATA::IMPORT_FORMAT import_format,
                                                 const FIELD_TYPE_DESCRIPTION* target,
                                                 const FIELD_TYPE_ID*,
                                                 NAMED_RULE_PARAMETERS& named_parameters,
                                                 const std::string* block_type,
                                                 RULE_PARAMETER_LIST&,
                                                 std::vector<std::string>* messages,
                                                 std::vector<std::string>& values)
{
    // Works out a rate for each side and leaves the placing to append_per_side. The key looked up
    // follows the naming in force, while the key reported as missing is the default one under both
    // namings.
    const XCVR_ATTRIBUTE_NAMES names = xcvr_attribute_names(named_parameters);
    const IMPORT_OUTPUT output(import_format, target, block_type, messages, values);
    // A side that is on: its rate in megabits per second, or the missing key
    // under its default name.
    const auto side = [&](const XCVR_LINE& xcvr, bool enabled, const std::string& key,
                          const std::string& reported_key) -> ROW_VALUE {
        // A side that is off gives an empty value without a message, so a missing rate is reported
        // for sides in use and no others.
        if (!enabled)
            return ROW_VALUE();
        const std::string* digits = find_line_value(xcvr.line, key);
        if (digits == nullptr)
            return missing_key(reported_key, output);
        // A 64-bit integer is needed: a rate such as 10312500000 is beyond the 32-bit range.
        const int64_t bits_per_second = HELPERS::binary_string_to_integer(*digits);
        // The conversion to double comes before the division, so 10312500000 becomes 10312.5;
        // dividing integers would drop the half.
        return {HELPERS::double_to_string(static_cast<double>(bits_per_second) / s_bits_per_megabit),
                XCVR_ROW_MESSAGE()};
    };
    for_each_xcvr_line(import_data, output, named_parameters, XCVR_INACTIVE_LINES::SKIP, [&](const XCVR_LINE& xcvr) {
        const std::string bti = bti_direction(xcvr.line, names);
        // Both sides are worked out before it is known which rows exist. That adds no messages by
        // itself, as a message is made when its value is appended.
        const ROW_VALUE rx = side(xcvr, xcvr.rx_enabled, names.rx_datarate, s_rx_datarate_key);
        const ROW_VALUE tx = side(xcvr, xcvr.tx_enabled, names.tx_datarate, s_tx_datarate_key);
        append_per_side(xcvr, bti, rx, tx, output);
    });
}

void ZANO_IMPORT_FUNCTIONS_KZ::xcvr_get_pma_pcs_datawidth(IMPORT_DATA* import_data,
                                                          IMPORT_DATA::IMPORT_FORMAT import_format,
                                                          const FIELD_TYPE_DESCRIPTION* target,
                                                          const FIELD_TYPE_ID*,
                                                          NAMED_RULE_PARAMETERS& named_parameters,
                                                          const std::string* block_type,
                                                          RULE_PARAMETER_LIST& translation_parameters,
                                                          std::vector<std::string>* messages,
                                                          std::vector<std::string>& values)
{
    // The parameters are the receiver's key, its value pairs, the separator, the transmitter's key
    // and its value pairs. With one pair on each side that makes 1 + 2 + 1 + 1 + 2 = 7, the least
    // accepted.
    ZANO_IMPORT_FUNCTIONS_JX::check_minimum_parameter_count(translation_parameters, 7);
    const std::string& rx_key = parameter_text(translation_parameters, 0);
    const PARAMETER_ITERATOR params_end = translation_parameters.end();
    VALUE_MAP rx_map;
    // Reads the receiver's pairs up to the separator and returns the position where it stopped,
    // from which the transmitter's half is read.
    PARAMETER_ITERATOR params_iter = ZANO_IMPORT_FUNCTIONS_JX::read_value_pairs(translation_parameters.begin() + 1,
                                                                                params_end, &s_width_delimiter, rx_map);
    // The separator, then the transmitter's key, must follow.
    ZAN_ASSERT(params_iter != params_end);
    // Steps over the separator. The end is tested again afterwards, because a separator in last
    // place would leave no key to read.
    ++params_iter;
    ZAN_ASSERT(params_iter != params_end);
    const std::string& tx_key = (*params_iter)->get_value_string();
    VALUE_MAP tx_map;
    // No separator is given, as the transmitter's pairs run to the end of the list.
    ZANO_IMPORT_FUNCTIONS_JX::read_value_pairs(params_iter + 1, params_end, nullptr, tx_map);

    const XCVR_ATTRIBUTE_NAMES names = xcvr_attribute_names(named_parameters);
    const IMPORT_OUTPUT output(import_format, target, block_type, messages, values);
    // Translates the text of one side through that side's own map. The keys come from the rule's
    // parameters and not from the naming in force, so a missing key is reported under the very
    // name that was looked up.
    const auto side = [&](const XCVR_LINE& xcvr, bool enabled, const std::string& key,
                          const VALUE_MAP& map) -> ROW_VALUE {
        if (!enabled)
            return ROW_VALUE();
        const std::string* text = find_line_value(xcvr.line, key);
        if (text == nullptr)
            return missing_key(key, output);
        // A text without a pair is not passed through: the field stays empty and the message shows
        // the key and the text.
        const auto found = map.find(*text);
        if (found == map.end())
            return unexpected_value(key, *text, output);
        return {found->second, XCVR_ROW_MESSAGE()};
    };
    for_each_xcvr_line(import_data, output, named_parameters, XCVR_INACTIVE_LINES::SKIP, [&](const XCVR_LINE& xcvr) {
        const std::string bti = bti_direction(xcvr.line, names);
        append_per_side(xcvr, bti, side(xcvr, xcvr.rx_enabled, rx_key, rx_map),
                        side(xcvr, xcvr.tx_enabled, tx_key, tx_map), output);
    });
}

// ---------------------------------------------------------------------------
// Transmitter settings and the VCCERT voltage
// ---------------------------------------------------------------------------

void ZANO_IMPORT_FUNCTIONS_KZ::xcvr_import_compensation(IMPORT_DATA* import_data,
                                                        IMPORT_DATA::IMPORT_FORMAT import_format,
                                                        const FIELD_TYPE_DESCRIPTION* target,
                                                        const FIELD_TYPE_ID*,
                                                        NAMED_RULE_PARAMETERS& named_parameters,
                                                        const std::string* block_type,
                                                        RULE_PARAMETER_LIST& translation_parameters,
                                                        std::vector<std::string>* messages,
                                                        std::vector<std::string>& values)
{
    // Two field values are expected: the one for a line whose setting without jitter compensation
    // is at level 0, then the one for a line whose setting with it is.
    ZANO_IMPORT_FUNCTIONS_JX::check_parameter_count(translation_parameters, 2);
    const std::string& no_jitcomp_at_level0 = parameter_text(translation_parameters, 0);
    const std::string& w_jitcomp_at_level0 = parameter_text(translation_parameters, 1);
    const IMPORT_OUTPUT output(import_format, target, block_type, messages, values);
    import_transmitter_setting(import_data, output, named_parameters, [&](const VOD_SETTINGS& vod) -> ROW_VALUE {
        // Exactly one setting must be at level 0. "TX_VOD_NO_JITCOMP_AC_L0" beside a compensated
        // setting that ends in "L3" gives the first parameter, and the reverse gives the second.
        // When both or neither are at level 0 the line does not decide, and the message shows both
        // texts.
        if (vod.no_jitcomp_at_level0() && !vod.w_jitcomp_at_level0())
            return {no_jitcomp_at_level0, XCVR_ROW_MESSAGE()};
        if (vod.w_jitcomp_at_level0() && !vod.no_jitcomp_at_level0())
            return {w_jitcomp_at_level0, XCVR_ROW_MESSAGE()};
        return unexpected_value(vod.keys(), vod.texts(), output);
    });
}

// Takes the level from the setting that is not at level 0. With "TX_VOD_NO_JITCOMP_AC_L0" and a
// compensated setting that ends in "L3" the field becomes "L3".
void ZANO_IMPORT_FUNCTIONS_KZ::xcvr_import_vod(IMPORT_DATA* import_data,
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
    import_transmitter_setting(import_data, output, named_parameters, [&](const VOD_SETTINGS& vod) -> ROW_VALUE {
        // The setting without compensation is looked at first, so its level is taken when both
        // settings are away from level 0. The compensation rule refuses such a line.
        if (!vod.no_jitcomp_at_level0())
            return vod_level(vod.no_jitcomp_key, *vod.no_jitcomp, output);
        if (!vod.w_jitcomp_at_level0())
            return vod_level(vod.w_jitcomp_key, *vod.w_jitcomp, output);
        // Reached when both settings are at level 0, so neither carries a level to show.
        return unexpected_value(vod.keys(), vod.texts(), output);
    });
}

void ZANO_IMPORT_FUNCTIONS_KZ::xcvr_map_vccert_voltage_v10(IMPORT_DATA* import_data,
                                                           IMPORT_DATA::IMPORT_FORMAT import_format,
                                                           const FIELD_TYPE_DESCRIPTION* target,
                                                           const FIELD_TYPE_ID*,
                                                           NAMED_RULE_PARAMETERS& named_parameters,
                                                           const std::string* block_type,
                                                           RULE_PARAMETER_LIST& translation_parameters,
                                                           std::vector<std::string>* messages,
                                                           std::vector<std::string>& values)
{
    // Two keys are required, but the value pairs after them may be absent; the map is then empty
    // and the line's text is used as it stands.
    ZANO_IMPORT_FUNCTIONS_JX::check_minimum_parameter_count(translation_parameters, 2);
    const std::string& key_a = parameter_text(translation_parameters, 0);
    const std::string& key_b = parameter_text(translation_parameters, 1);
    VALUE_MAP map;
    ZANO_IMPORT_FUNCTIONS_JX::read_value_pairs(translation_parameters.begin() + 2, translation_parameters.end(),
                                               nullptr, map);

    const IMPORT_OUTPUT output(import_format, target, block_type, messages, values);
    const std::string& name = display_name(output);
    // Inactive lines are kept here, unlike in the other rules of these settings, so every line
    // yields rows whether or not a side is on.
    for_each_xcvr_line(import_data, output, named_parameters, XCVR_INACTIVE_LINES::KEEP, [&](const XCVR_LINE& xcvr) {
        const std::string* a = find_line_value(xcvr.line, key_a);
        const std::string* b = find_line_value(xcvr.line, key_b);
        ROW_VALUE voltage;
        // The first key wins whenever the line holds it; the second serves as a fallback. Only a
        // line with neither reports a missing key, and the message then names both.
        if (a != nullptr)
            voltage.value = *a;
        else if (b != nullptr)
            voltage.value = *b;
        else
            voltage = missing_key(key_a + "," + key_b, output);
        // The map is a translation and not a check: a text without a pair stays as it is and gives
        // no message.
        const auto mapped = map.find(voltage.value);
        if (mapped != map.end())
            voltage.value = mapped->second;
        // The texts are compared as the line holds them, before translation, so two spellings that
        // map to the same voltage still give the message.
        if (a != nullptr && b != nullptr && *a != *b)
        {
            // A copy of the translated value, so the message quotes what the field is really set
            // to and not the text of the line.
            const std::string value = voltage.value;
            voltage.message = [&name, value](std::size_t row) {
                return "Row " + std::to_string(row) + ": Error importing a valid value. Field \"" + name +
                       "\" will be set to " + quote_file_text(value) +
                       ". Please review this field to ensure that this is appropriate for your application.";
            };
        }
        // The voltage is not split by side, so both rows of a two-row instance take it: a count of
        // 3 gives 3 * 2 = 6 equal rows, each with its own message if there is one.
        for (unsigned row = 0; row < xcvr.count * xcvr.rows_per_instance(); ++row)
            append_row(voltage, output);
    });
}
