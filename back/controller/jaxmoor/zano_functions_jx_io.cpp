// The Jaxmoor import functions of the I/O page: toggle ratio, data rates,
// drive strength and termination, output enable and LVDS buffer settings of
// every pin group, and pin count, pin frequency and IP application of the
// memory-interface lanes ("io_12_lane" lines). Most take the keys they read
// from their parameters. Rows are numbered on from the values already there.

#include "jaxmoor/jx_io_zano_import_constants.h"
#include "jaxmoor/zano_functions_jx.h"
#include "jaxmoor/zano_import_functions_jx.h"

#include "field_value.h"
#include "helpers.h"
#include "import_function_support.h"
#include "import_rule_support.h"
#include "zan_exception.h"

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace
{
using namespace ZANO_IMPORT_FUNCTIONS_JX;
// Short name for the class whose constants give the block names and rate texts that the rules
// below compare against.
typedef JX_IO_ZANO_IMPORT_CONSTANTS IO;

// Key under which a line carries its own block name. This is separate from the block_type
// argument, which selects the lines that a rule walks through.
const std::string s_block_key = "BLOCK";

// The value of one line; it may add the row's messages, and the empty text
// stands for the field's default.
typedef std::function<std::string(const IMPORT_LINE&, const IMPORT_OUTPUT&)> IO_LINE_VALUE;

// Runs an I/O rule over the lines of its block, one value per line.
void import_io_lines(const char* function_name,
                     IMPORT_DATA* import_data,
                     IMPORT_DATA::IMPORT_FORMAT import_format,
                     const FIELD_TYPE_DESCRIPTION* target,
                     const std::string* block_type,
                     std::vector<std::string>* messages,
                     std::vector<std::string>& values,
                     const IO_LINE_VALUE& line_value)
{
    // One output object serves the whole run, so messages added while a value is being worked out
    // and the value itself go to the same target, block and lists.
    const IMPORT_OUTPUT output(import_format, target, block_type, messages, values);
    // The block lookup and the line loop both run inside the callback handed to run_import_rule,
    // under the function name given by the calling rule. The callback captures locals and
    // arguments by reference, so it must not be kept beyond this call.
    run_import_rule(function_name, block_type, values, [&] {
        const IMPORT_LINES* lines = find_import_block(import_data, block_type);
        // Without such a block there are no rows to fill, so nothing is appended and no message is
        // added here.
        if (lines == nullptr)
            return;
        // Each line appends exactly one value, even an empty one, which keeps rows and lines in
        // step. The value is worked out before the append, so a message that asks for
        // output.next_row() is made while the line's own value is still to come.
        for (const IMPORT_LINE* line : *lines)
            output.append(line_value(*line, output));
    });
}

// Whether the line belongs to a memory-interface lane.
bool is_lane_line(const IMPORT_LINE& line)
{
    const std::string* block = find_line_value(line, s_block_key);
    // The null test has to come first. A line without a block name simply counts as no lane line,
    // and no message is added for it.
    return block != nullptr && *block == IO::io_12_lane_block_name;
}

// "1", or the word true in any case.
bool is_true_text(const std::string& text)
{
    // The result of string_to_bool is not looked at, so this start value is the answer whenever
    // the call leaves value untouched.
    bool value = false;
    HELPERS::string_to_bool(text, value);
    return value;
}

// The pieces of the text between underscores.
std::vector<std::string> underscore_pieces(const std::string& text)
{
    std::vector<std::string> pieces;
    HELPERS::split_string(text, '_', &pieces);
    return pieces;
}

// Lets a text written with blanks be cut by underscore_pieces in the same way as one written with
// underscores: "series 50 ohm" becomes "series_50_ohm".
std::string blanks_to_underscores(const std::string& text)
{
    return HELPERS::replace_all(text, " ", "_");
}

// "<Kind> <value> Ohm" from the pieces of a termination text whose first
// piece is the kind in lower case, or nothing.
bool termination_text(const std::vector<std::string>& pieces,
                      const std::string& kind,
                      const std::string& title,
                      std::string& text)
{
    // The size test protects both index accesses. On a mismatch text is left as it was, and a
    // caller may rely on that instead of on the returned flag.
    if (pieces.size() < 2 || pieces[0] != kind)
        return false;
    // Pieces after the second are dropped and the second is taken as it stands, without a check
    // that it is a number: "series", "50", "ohm", "calibrated" with the title "Series" gives
    // "Series 50 Ohm".
    text = title + " " + pieces[1] + " Ohm";
    return true;
}

// The rate divisor of the output rate of a lane.
double output_rate_divisor(const std::string& rate)
{
    if (rate == IO::out_rate_1_2)
        return 2;
    if (rate == IO::out_rate_1_4)
        return 4;
    if (rate == IO::out_rate_1_8)
        return 8;
    // Any other text, an unknown rate included, counts as full rate, and no message tells of it.
    return 1;
}
} // namespace

// Reads a ratio per line and halves it when a second key holds a true value. The first parameter
// names the key of that flag, the second the key of the ratio.
void ZANO_IMPORT_FUNCTIONS_JX::jx_io_get_avg_toggle_rate_ratio(IMPORT_DATA* import_data,
                                                               IMPORT_DATA::IMPORT_FORMAT import_format,
                                                               const FIELD_TYPE_DESCRIPTION* target,
                                                               const FIELD_TYPE_ID*,
                                                               NAMED_RULE_PARAMETERS&,
                                                               const std::string* block_type,
                                                               RULE_PARAMETER_LIST& translation_parameters,
                                                               std::vector<std::string>* messages,
                                                               std::vector<std::string>& values)
{
    // The count is checked before the parameters are read by position.
    check_parameter_count(translation_parameters, 2);
    const std::string& halved_key = parameter_text(translation_parameters, 0);
    const std::string& ratio_key = parameter_text(translation_parameters, 1);
    import_io_lines("ZANO_IMPORT_FUNCTIONS_JX::jx_io_get_avg_toggle_rate_ratio", import_data, import_format, target,
                    block_type, messages, values, [&](const IMPORT_LINE& line, const IMPORT_OUTPUT& output) {
                        // Both keys must be there, because the lookups below dereference their
                        // results without a test of their own. If one is missing, the row takes
                        // the field's default.
                        if (!has_required_keys(line, output.next_row(), {halved_key, ratio_key}, output))
                            return std::string();
                        double ratio = HELPERS::leading_double(*find_line_value(line, ratio_key));
                        // A ratio of 0.25 with a flag of "1" gives 0.125; with any text that is
                        // not true it stays 0.25.
                        if (is_true_text(*find_line_value(line, halved_key)))
                            ratio /= 2;
                        return HELPERS::double_to_string(ratio);
                    });
}

// Translates the input rate text of a lane into the rate name of the target field. Three texts are
// known; anything else is reported.
void ZANO_IMPORT_FUNCTIONS_JX::jx_io_get_zano_data_rate(IMPORT_DATA* import_data,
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
    const std::string& key = parameter_text(translation_parameters, 0);
    import_io_lines("ZANO_IMPORT_FUNCTIONS_JX::jx_io_get_zano_data_rate", import_data, import_format, target,
                    block_type, messages, values, [&](const IMPORT_LINE& line, const IMPORT_OUTPUT& output) {
                        const std::string* rate = find_line_value(line, key);
                        // A line of another block, or a lane without a rate, gets the default
                        // without a message. The row is still produced, so later rows do not
                        // shift.
                        if (!is_lane_line(line) || rate == nullptr)
                            return std::string();
                        // The lambda has no declared return type, so each return must have the
                        // type std::string, the same as the empty text above. A new case has to
                        // keep to that.
                        if (*rate == IO::in_rate_full)
                            return IO::rate_full;
                        if (*rate == IO::in_rate_1_2)
                            return IO::rate_half;
                        if (*rate == IO::in_rate_1_4)
                            return IO::rate_quarter;
                        // An unknown rate is reported together with its key and text, and the row
                        // then falls back to the default.
                        output.add_message(output.unexpected_value_message(output.next_row(), key, *rate));
                        return std::string();
                    });
}

// Takes the strength as written unless it is the default one; in that case the value is derived
// from the termination setting. The parameters name the strength key and the termination key, in
// this order.
void ZANO_IMPORT_FUNCTIONS_JX::jx_io_get_zano_drive_strength(IMPORT_DATA* import_data,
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
    const std::string& strength_key = parameter_text(translation_parameters, 0);
    const std::string& termination_key = parameter_text(translation_parameters, 1);
    import_io_lines("ZANO_IMPORT_FUNCTIONS_JX::jx_io_get_zano_drive_strength", import_data, import_format, target,
                    block_type, messages, values, [&](const IMPORT_LINE& line, const IMPORT_OUTPUT&) {
                        const std::string* strength = find_line_value(line, strength_key);
                        const std::string* termination = find_line_value(line, termination_key);
                        // Both keys are needed even though an explicit strength would not use the
                        // termination. If either is missing, the row takes the default and no
                        // message is added.
                        if (strength == nullptr || termination == nullptr)
                            return std::string();
                        // An explicit strength wins over whatever termination the line gives.
                        if (*strength != IO::default_drive_strength)
                            return *strength;
                        // A default strength comes from a series termination.
                        std::string text;
                        // The returned flag is ignored on purpose of the empty text above: if the
                        // termination is not a series one, text stays empty and the row takes the
                        // default. "Series 50 Ohm with Calibration" is lowered, joined and cut
                        // into "series", "50", "ohm" and so on, and comes out as "Series 50 Ohm".
                        termination_text(underscore_pieces(blanks_to_underscores(HELPERS::to_lower(*termination))),
                                         "series", "Series", text);
                        return text;
                    });
}

// Works out the pin frequency of a lane from the first usable clock frequency and the output rate.
// The number of frequency keys is free, so the parameter list marks their end instead of having a
// fixed count.
void ZANO_IMPORT_FUNCTIONS_JX::jx_io_get_zano_emif_pin_freq(IMPORT_DATA* import_data,
                                                            IMPORT_DATA::IMPORT_FORMAT import_format,
                                                            const FIELD_TYPE_DESCRIPTION* target,
                                                            const FIELD_TYPE_ID*,
                                                            NAMED_RULE_PARAMETERS&,
                                                            const std::string* block_type,
                                                            RULE_PARAMETER_LIST& translation_parameters,
                                                            std::vector<std::string>* messages,
                                                            std::vector<std::string>& values)
{
    // The marker, the frequency keys, the marker again and the rate key; a
    // list without the second marker or without the rate key after it is
    // refused before any line is read.
    auto params_iter = translation_parameters.begin();
    // A list of "#", "F1", "F2", "#", "R" makes "#" the marker, "F1" and "F2" the frequency keys
    // in order of preference, and "R" the rate key.
    const auto params_end = translation_parameters.end();
    ZAN_ASSERT(params_iter != params_end);
    // The first parameter is itself the marker, so the list decides which text separates its
    // parts. That text cannot also serve as a frequency key.
    const std::string marker = (*params_iter++)->get_value_string();
    std::vector<std::string> frequency_keys;
    // The end test comes first so that the iterator is not dereferenced past the list. Two markers
    // in a row give no frequency keys, and the frequency then stays 0 for each lane.
    while (params_iter != params_end && (*params_iter)->get_value_string() != marker)
        frequency_keys.push_back((*params_iter++)->get_value_string());
    // The loop above also stops at the end of the list; this tells that case from a marker that
    // was found.
    ZAN_ASSERT(params_iter != params_end);
    // Steps over the second marker to the rate key. Parameters after the rate key are not read.
    ++params_iter;
    ZAN_ASSERT(params_iter != params_end);
    const std::string rate_key = (*params_iter)->get_value_string();

    import_io_lines("ZANO_IMPORT_FUNCTIONS_JX::jx_io_get_zano_emif_pin_freq", import_data, import_format, target,
                    block_type, messages, values, [&](const IMPORT_LINE& line, const IMPORT_OUTPUT& output) {
                        // Lines of other blocks have no such frequency and take the field's
                        // default, unlike a lane without a rate, which gets an explicit "0" below.
                        if (!is_lane_line(line))
                            return std::string();
                        const std::string* rate = find_line_value(line, rate_key);
                        // The rate is needed for the final division, so it is checked before any
                        // frequency is read.
                        if (rate == nullptr)
                        {
                            output.add_message(output.missing_key_message(output.next_row(), rate_key));
                            // The literal is wrapped because all returns of this lambda must
                            // deduce to the same type, std::string.
                            return std::string("0");
                        }
                        // Remains 0 if no key is present or each one present holds zero; the row
                        // then gets a zero frequency without a message. For 1200000000 and the
                        // rate out_rate_1_4 the result is 1200 * 0.5 / 4 = 150.
                        double frequency = 0;
                        for (const std::string& key : frequency_keys)
                        {
                            const std::string* text = find_line_value(line, key);
                            // A missing frequency key is no error, as the next one in the list may
                            // be there.
                            if (text == nullptr)
                                continue;
                            frequency = standard_stod(*text);
                            // The first value other than zero wins, so the order of the keys in
                            // the parameter list sets their priority. A zero counts as not given
                            // and the search goes on.
                            if (frequency != 0)
                                break;
                        }
                        // The pins toggle at half the memory clock, over the
                        // rate of the interface.
                        return HELPERS::double_to_string(HELPERS::divide_by_million(frequency) * 0.5 /
                                                         output_rate_divisor(*rate));
                    });
}

// Divides a pin count of a lane by a fixed divisor. The first parameter names the key of the
// count, the second is the divisor itself.
void ZANO_IMPORT_FUNCTIONS_JX::jx_io_get_zano_emif_pins(IMPORT_DATA* import_data,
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
    // Read once for all lines, but not tested for zero here: a block without complete lane lines
    // passes even with a zero divisor.
    const unsigned div_param = unsigned_parameter(translation_parameters, 1);
    import_io_lines("ZANO_IMPORT_FUNCTIONS_JX::jx_io_get_zano_emif_pins", import_data, import_format, target,
                    block_type, messages, values, [&](const IMPORT_LINE& line, const IMPORT_OUTPUT& output) {
                        if (!is_lane_line(line))
                            return std::string();
                        // This tests that the line has both pin keys; their values are not used
                        // here. The count comes from the key given as parameter.
                        if (find_line_value(line, IO::dqs_pins_key) == nullptr ||
                            find_line_value(line, IO::dq_pins_key) == nullptr)
                        {
                            // The block name can be dereferenced without a test because
                            // is_lane_line has already found it on this line.
                            output.add_message("Couldn't retrieve DQ and DQS pins for block " +
                                               *find_line_value(line, s_block_key) + ".");
                            return std::string();
                        }
                        // The divisor comes from the architecture description: its fault,
                        // met at the first line that needs it.
                        ZAN_ASSERT(div_param != 0);
                        const std::string* text = find_line_value(line, key);
                        // The key of the count may differ from the two pin keys tested above, so
                        // it needs its own check and its own message.
                        if (text == nullptr)
                        {
                            output.add_message(output.missing_key_message(output.next_row(), key));
                            return std::string();
                        }
                        // A pin count without a value of the count field (negative or too
                        // large) is refused rather than wrapped.
                        const long long pins = std::strtoll(text->c_str(), nullptr, 10);
                        // The wide type keeps values beyond int visible to this test. strtoll
                        // clamps a number too long even for long long to the end of its range, so
                        // that is caught here as well. Text that does not start with a number
                        // reads as 0 and passes, and trailing text is ignored, so "12 pins" counts
                        // as 12.
                        if (pins < 0 || pins > INT_MAX)
                        {
                            output.add_message(make_row_import_error_message(output.next_row(), output.target()));
                            return std::string();
                        }
                        // Whole-number division drops the remainder: 72 pins with a divisor of 8
                        // give 9, and so do 75. The cast makes both operands unsigned, which loses
                        // nothing after the range test.
                        const auto quotient = static_cast<uint32_t>(pins) / div_param;
                        // The quotient is at most the pin count, which is at most INT_MAX, so the
                        // cast back to int keeps its value.
                        return HELPERS::int_to_radix_string(static_cast<int>(quotient), 10);
                    });
}

// Gives the same fixed application to each line and asserts that the line is a lane line. The
// other lane rules here skip foreign lines with a default; this one refuses them, so it must be
// used on blocks that hold nothing else.
void ZANO_IMPORT_FUNCTIONS_JX::jx_io_get_zano_ip_application(IMPORT_DATA* import_data,
                                                             IMPORT_DATA::IMPORT_FORMAT import_format,
                                                             const FIELD_TYPE_DESCRIPTION* target,
                                                             const FIELD_TYPE_ID*,
                                                             NAMED_RULE_PARAMETERS&,
                                                             const std::string* block_type,
                                                             RULE_PARAMETER_LIST& translation_parameters,
                                                             std::vector<std::string>* messages,
                                                             std::vector<std::string>& values)
{
    check_parameter_count(translation_parameters, 0);
    import_io_lines("ZANO_IMPORT_FUNCTIONS_JX::jx_io_get_zano_ip_application", import_data, import_format, target,
                    block_type, messages, values, [&](const IMPORT_LINE& line_hash, const IMPORT_OUTPUT&) {
                        const auto block_iter = line_hash.find(s_block_key);
                        // A line without a block name is refused too. This check must stay ahead
                        // of the next one, which reads the name through the iterator both for the
                        // comparison and for its message.
                        ZAN_ASSERT(block_iter != line_hash.end());
                        ZAN_ASSERT_MSG(block_iter->second == IO::io_12_lane_block_name,
                                       "Block \"" + block_iter->second +
                                           "\" is not supported by jx_io_get_zano_ip_application.");
                        // The line's other values play no part in the result.
                        return std::string("emif");
                    });
}

// Passes a buffer setting through unless it is missing or unset. One rule serves different
// settings, since the parameter names the key to read.
void ZANO_IMPORT_FUNCTIONS_JX::jx_io_get_zano_lvdso_buf_parameters(IMPORT_DATA* import_data,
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
    const std::string& key = parameter_text(translation_parameters, 0);
    import_io_lines("ZANO_IMPORT_FUNCTIONS_JX::jx_io_get_zano_lvdso_buf_parameters", import_data, import_format, target,
                    block_type, messages, values, [&](const IMPORT_LINE& line, const IMPORT_OUTPUT&) {
                        // Stays null if the line lacks the key; the test below checks that before
                        // it parses the text.
                        const std::string* text = find_line_value(line, key);
                        // -1 stands for a setting the tool left unset.
                        if (text == nullptr || standard_stoi(*text) == -1)
                            return std::string();
                        // The number is parsed just for the comparison with -1. The row receives
                        // the text as the line wrote it, with no reformatting.
                        return *text;
                    });
}

// Derives the output enable of a pin from two probabilities, that of the enable and that of its
// complement. The parameters name their keys in this order.
void ZANO_IMPORT_FUNCTIONS_JX::jx_io_get_zano_pin_oe(IMPORT_DATA* import_data,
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
    const std::string& enable_key = parameter_text(translation_parameters, 0);
    const std::string& complement_key = parameter_text(translation_parameters, 1);
    // Checked once for the whole rule, before any line is read and outside import_io_lines. It
    // dereferences block_type, so this rule needs a block type that is not null. Both spellings of
    // the pad block are accepted.
    ZAN_ASSERT_MSG(*block_type == IO::io_pad_block_name_lower || *block_type == IO::io_pad_block_name,
                   "Block " + *block_type + " is not supported by jx_io_get_zano_pins");
    import_io_lines("ZANO_IMPORT_FUNCTIONS_JX::jx_io_get_zano_pin_oe", import_data, import_format, target, block_type,
                    messages, values, [&](const IMPORT_LINE& line, const IMPORT_OUTPUT&) {
                        const std::string* enable = find_line_value(line, enable_key);
                        // Without the enable the row takes the default, even if the line has the
                        // complementary value.
                        if (enable == nullptr)
                            return std::string();
                        const double probability = HELPERS::leading_double(*enable);
                        // The complementary probability decides when the tool
                        // gave one that does not simply complement the first.
                        const std::string* complement = find_line_value(line, complement_key);
                        // The complement is optional; without it the enable probability stands.
                        if (complement != nullptr)
                        {
                            const double other = HELPERS::leading_double(*complement);
                            // With 0.3 and 0.6 the result is 1 - 0.6 = 0.4, while 0.25 and 0.75
                            // agree and leave 0.25. A complement of zero or less is ignored, so
                            // 0.4 and 0 give 0.4. The comparison is exact, but a mismatch from
                            // rounding alone does little: 1 - other is then almost the same number
                            // as the enable probability.
                            if (other > 0 && other != 1 - probability)
                                return HELPERS::double_to_string(1 - other);
                        }
                        // Reached when the complement is missing, not positive, or in agreement
                        // with the enable.
                        return HELPERS::double_to_string(probability);
                    });
}

// Turns a flag into the name of the data rate, "DDR" for a true value and "SDR" otherwise.
void ZANO_IMPORT_FUNCTIONS_JX::jx_io_get_pin_dr_rate(IMPORT_DATA* import_data,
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
    const std::string& key = parameter_text(translation_parameters, 0);
    import_io_lines("ZANO_IMPORT_FUNCTIONS_JX::jx_io_get_pin_dr_rate", import_data, import_format, target, block_type,
                    messages, values, [&](const IMPORT_LINE& line, const IMPORT_OUTPUT& output) {
                        // The dereference below depends on this check. A missing key leads to the
                        // default and not to "SDR".
                        if (!has_required_keys(line, output.next_row(), {key}, output))
                            return std::string();
                        // Text that is not recognised as true also ends up as "SDR", without a
                        // message. The conversion to std::string gives this return the same type
                        // as the one above.
                        return std::string(is_true_text(*find_line_value(line, key)) ? "DDR" : "SDR");
                    });
}

// Rewrites a series termination given in the strength text itself and passes other strengths
// through. It reads a single key, whereas jx_io_get_zano_drive_strength looks in a separate
// termination key when the strength is the default.
void ZANO_IMPORT_FUNCTIONS_JX::jx_io_import_drive_strength(IMPORT_DATA* import_data,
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
    const std::string& key = parameter_text(translation_parameters, 0);
    import_io_lines("ZANO_IMPORT_FUNCTIONS_JX::jx_io_import_drive_strength", import_data, import_format, target,
                    block_type, messages, values, [&](const IMPORT_LINE& line, const IMPORT_OUTPUT&) {
                        const std::string* strength = find_line_value(line, key);
                        // A line without the key takes the default, and no message is added.
                        if (strength == nullptr)
                            return std::string();
                        // Blanks are not turned into underscores here, so just the form with
                        // underscores is recognised as a termination.
                        std::vector<std::string> pieces = underscore_pieces(*strength);
                        // Lowering the first piece makes the kind match in any case, while the
                        // second piece keeps its spelling. The guard is needed because indexing an
                        // empty vector is undefined.
                        if (!pieces.empty())
                            pieces[0] = HELPERS::to_lower(pieces[0]);
                        std::string text;
                        // "SERIES_25_OHM" becomes "Series 25 Ohm": the title brings its own
                        // capital and the third piece is replaced by the fixed unit.
                        if (termination_text(pieces, "series", "Series", text))
                            return text;
                        // The pieces were changed in a copy, so a strength of another form, such
                        // as "8mA", goes out exactly as written.
                        return *strength;
                    });
}

// Brings the input termination into one of three forms: "Off", "Differential", or a parallel
// termination with its value. Other texts are reported.
void ZANO_IMPORT_FUNCTIONS_JX::jx_io_import_input_term(IMPORT_DATA* import_data,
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
    const std::string& key = parameter_text(translation_parameters, 0);
    import_io_lines("ZANO_IMPORT_FUNCTIONS_JX::jx_io_import_input_term", import_data, import_format, target, block_type,
                    messages, values, [&](const IMPORT_LINE& line, const IMPORT_OUTPUT& output) {
                        const std::string* termination = find_line_value(line, key);
                        // A missing key counts as not set and gives the default without a message,
                        // in contrast to an unknown text.
                        if (termination == nullptr)
                            return std::string();
                        // The comparisons below are made on the lowered text, so the case used in
                        // the line does not matter.
                        const std::string lowered = HELPERS::to_lower(*termination);
                        if (lowered == "off")
                            return std::string("Off");
                        if (lowered == "differential")
                            return std::string("Differential");
                        // With blanks joined, "Parallel 50 Ohm" and "parallel_50_ohm" are cut into
                        // the same pieces and both give "Parallel 50 Ohm".
                        const std::string joined = blanks_to_underscores(lowered);
                        std::string text;
                        if (termination_text(underscore_pieces(joined), "parallel", "Parallel", text))
                            return text;
                        // The message shows the lowered and joined text, not the spelling of the
                        // line: "Foo Bar" is reported as "foo_bar". A "parallel" without a value
                        // also ends here, since termination_text needs two pieces.
                        output.add_message(output.unexpected_value_message(output.next_row(), key, joined));
                        return std::string();
                    });
}
