// The Wavenholt export-file rules that read the file's header (device grade,
// a piece of the part number, transceiver grade), the PCIe clock frequency of
// a block's lines and the conditional import of a line value with a default.

#include "wavenholt/zano_functions_wv.h"
#include "wavenholt/zano_import_functions_wv.h"

#include "field_value.h"
#include "global_validation_rule.h"
#include "helpers.h"
#include "import_rule_support.h"
#include "zan_exception.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <set>
#include <string>
#include <vector>

namespace
{
// The header value of the key when the header holds it.
bool header_text(const IMPORT_DATA& data, const std::string& key, std::string& text)
{
    // A false result leaves the caller's text alone. A key with an empty value still counts as
    // held; the callers decide what an empty text means.
    if (!data.key_exists_in_header(key))
        return false;
    text = data.get_header_data(key);
    return true;
}

// Appends the value that join makes of the header values of the keys that
// the named parameters name (read in order), or the empty text and the
// field's import-error message when a key is missing from the header or its
// value is empty.
template <typename JOIN>
void append_from_header_texts(const IMPORT_DATA& data,
                              const NAMED_RULE_PARAMETERS& named_parameters,
                              const std::vector<std::string>& parameter_names,
                              const FIELD_TYPE_DESCRIPTION* target,
                              std::vector<std::string>* messages,
                              std::vector<std::string>& values,
                              JOIN join)
{
    // All parameter names are resolved to header keys before the header is read, so a
    // misconfigured rule shows up whatever the header holds.
    std::vector<std::string> keys;
    for (const std::string& name : parameter_names)
        keys.push_back(named_text(named_parameters, name));
    std::vector<std::string> texts;
    for (const std::string& key : keys)
    {
        std::string text;
        // The first unusable key ends the rule with one empty value and one message, however many
        // other keys are missing too.
        if (!header_text(data, key, text) || text.empty())
        {
            values.push_back(std::string());
            messages->push_back(make_import_error_message_for_field(target));
            return;
        }
        texts.push_back(text);
    }
    // Here there is exactly one non-empty text per parameter name, in the same order, so join may
    // index them by position without testing the size.
    values.push_back(join(texts));
}

} // namespace

namespace ZANO_IMPORT_FUNCTIONS_WV
{
// Adds a single value for the whole file, not one per line. The temperature grade "E", speed grade
// "2" and power model "X" give "E -2 X".
void wv_import_device_grade(IMPORT_DATA* import_data,
                            IMPORT_DATA::IMPORT_FORMAT,
                            const FIELD_TYPE_DESCRIPTION* target,
                            const FIELD_TYPE_ID*,
                            NAMED_RULE_PARAMETERS& named_parameters,
                            const std::string*,
                            RULE_PARAMETER_LIST&,
                            std::vector<std::string>* messages,
                            std::vector<std::string>& values)
{
    // The order of these names fixes what parts[0], parts[1] and parts[2] mean in the join below.
    append_from_header_texts(
        *import_data, named_parameters, {"temperature_grade", "speed_grade", "power_model"}, target, messages, values,
        [](const std::vector<std::string>& parts) { return parts[0] + " -" + parts[1] + " " + parts[2]; });
}

// Cuts a piece at a fixed position out of one header value and adds it as a single value. A start
// index of 2 and a length of 3 take "CDE" from "ABCDEFG", as positions count from 0.
void wv_import_string_from_opn(IMPORT_DATA* import_data,
                               IMPORT_DATA::IMPORT_FORMAT import_format,
                               const FIELD_TYPE_DESCRIPTION* target,
                               const FIELD_TYPE_ID*,
                               NAMED_RULE_PARAMETERS& named_parameters,
                               const std::string* block_type,
                               RULE_PARAMETER_LIST&,
                               std::vector<std::string>* messages,
                               std::vector<std::string>& values)
{
    const std::string& opn_key = named_text(named_parameters, "opn_key");
    // Both length bounds are inclusive: a maximum of 7 and a minimum of 5 accept texts of 5, 6 and
    // 7 characters.
    const unsigned max_length = get_named_unsigned_parameter(named_parameters, "opn_max_length");
    const unsigned min_length = get_named_unsigned_parameter(named_parameters, "opn_min_length");
    const unsigned info_start = get_named_unsigned_parameter(named_parameters, "info_start_index");
    const unsigned info_length = get_named_unsigned_parameter(named_parameters, "info_length");

    std::string opn;
    // Only an absent key is handled here. A key with an empty text goes on to the length check
    // and, with a minimum above 0, is reported there as an unexpected value.
    if (!header_text(*import_data, opn_key, opn))
    {
        values.push_back(std::string());
        // The block type serves only the two failure messages, but it is dereferenced there, so it
        // must not be null even though the successful path never touches it.
        messages->push_back(make_missing_keys_message(target, *block_type, opn_key, import_format));
        return;
    }
    // A text too short to hold the piece's start is as unusable as one
    // outside the length bounds.
    if (opn.size() < min_length || opn.size() > max_length || opn.size() < info_start)
    {
        values.push_back(std::string());
        messages->push_back(make_unexpected_values_message(target, *block_type, opn_key, opn, import_format));
        return;
    }
    // substr throws when the start lies beyond the end of the text, which the check above rules
    // out. A start equal to the text's length gives an empty value without a message, and a piece
    // that runs past the end is cut short: start 3 and length 5 on "ABCD" give "D".
    values.push_back(opn.substr(info_start, info_length));
}

// Adds a single value for the file: the first character of the tile text followed by the whole
// speed text, so "HT" and "2" give "H2".
void wv_import_xcvr_grade(IMPORT_DATA* import_data,
                          IMPORT_DATA::IMPORT_FORMAT,
                          const FIELD_TYPE_DESCRIPTION* target,
                          const FIELD_TYPE_ID*,
                          NAMED_RULE_PARAMETERS& named_parameters,
                          const std::string*,
                          RULE_PARAMETER_LIST&,
                          std::vector<std::string>* messages,
                          std::vector<std::string>& values)
{
    // Empty header values are refused before the join runs, so the tile text has a first character
    // to take.
    append_from_header_texts(*import_data, named_parameters, {"xcvr_tile", "xcvr_speed"}, target, messages, values,
                             [](const std::vector<std::string>& parts) { return parts[0].substr(0, 1) + parts[1]; });
}

// Gives each line a quarter of its frequency in whole MHz, but only for the three protocols that
// the rule names; lines with another protocol get an empty value.
void wv_import_pld_frequency(IMPORT_DATA* import_data,
                             IMPORT_DATA::IMPORT_FORMAT import_format,
                             const FIELD_TYPE_DESCRIPTION* target,
                             const FIELD_TYPE_ID*,
                             NAMED_RULE_PARAMETERS& named_parameters,
                             const std::string* block_type,
                             RULE_PARAMETER_LIST& translation_parameters,
                             std::vector<std::string>* messages,
                             std::vector<std::string>& values)
{
    constexpr std::size_t NUM_EXPECTED_PARAMETERS = 0;
    // The rule is set up through named parameters alone; a positional parameter is taken as a
    // misconfiguration.
    ZAN_ASSERT((translation_parameters.size() == NUM_EXPECTED_PARAMETERS));
    const std::string& protocol_key = named_text(named_parameters, "protocol_field");
    // The protocol of a line must equal one of these texts exactly, including upper and lower
    // case.
    const std::set<std::string> pcie_g4_protocols = {named_text(named_parameters, "pcie_g4_x16"),
                                                     named_text(named_parameters, "pcie_g4_x8x8"),
                                                     named_text(named_parameters, "pcie_g4_x4x4x4x4")};
    const std::string& frequency_key = named_text(named_parameters, "freq_field");

    for_each_block_line(import_data, import_format, target, block_type, messages, values,
                        [&](const IMPORT_LINE& line, unsigned, const IMPORT_OUTPUT& output) {
                            const std::string* protocol = output.value_or_missing(line, protocol_key);
                            if (protocol == nullptr)
                                return;
                            // Read before the protocol is tested, so a line without the frequency
                            // key takes the missing-key path even when its protocol would not need
                            // the frequency.
                            const std::string* frequency_text = output.value_or_missing(line, frequency_key);
                            if (frequency_text == nullptr)
                                return;
                            // Another protocol is no error: the value is empty, no message is
                            // added here and the frequency text is not checked.
                            if (pcie_g4_protocols.count(*protocol) == 0)
                                return output.append(std::string());
                            double frequency = 0.0;
                            if (!HELPERS::string_to_double(*frequency_text, frequency))
                                return output.append_unexpected_value(frequency_key, *frequency_text);
                            // A quarter of the frequency in MHz, cut toward zero; a result
                            // that no 32-bit integer holds is an unusable value.
                            const double megahertz = std::trunc(frequency / 1000000 * 0.25);
                            // Tested while the value is still a double, because converting one
                            // outside the 32-bit range is undefined. The finite test is needed for
                            // a value that is not a number, since both range comparisons are false
                            // for it.
                            if (!std::isfinite(megahertz) || megahertz < std::numeric_limits<int32_t>::min() ||
                                megahertz > std::numeric_limits<int32_t>::max())
                                return output.append_unexpected_value(frequency_key, *frequency_text);
                            // 500000000 Hz gives "125"; 250000000 Hz gives 62.5, written as "62".
                            output.append(HELPERS::int_to_string(static_cast<int32_t>(megahertz)));
                        });
}

// Gives each line the value of one key, or a default where that value may be absent. The first
// three parameters are the value key, the default text and the condition key; the rest are the
// condition texts under which the value is required.
void import_value_given_condition_or_default(IMPORT_DATA* import_data,
                                             IMPORT_DATA::IMPORT_FORMAT import_format,
                                             const FIELD_TYPE_DESCRIPTION* target,
                                             const FIELD_TYPE_ID*,
                                             NAMED_RULE_PARAMETERS&,
                                             const std::string* block_type,
                                             RULE_PARAMETER_LIST& translation_parameters,
                                             std::vector<std::string>* messages,
                                             std::vector<std::string>& values)
{
    // Tested before the parameters, so a file without the block passes even when the rule has too
    // few of them.
    const IMPORT_LINES* lines = find_import_block(import_data, block_type);
    if (lines == nullptr || lines->empty())
        return;
    // Four parameters are the least: the three fixed ones and at least one condition text.
    ZAN_ASSERT(translation_parameters.size() > 3);
    const std::string& value_key = parameter_text(translation_parameters, 0);
    const std::string& default_text = parameter_text(translation_parameters, 1);
    const std::string& condition_key = parameter_text(translation_parameters, 2);
    std::set<std::string> valid_conditions;
    for (std::size_t index = 3; index < translation_parameters.size(); ++index)
        valid_conditions.insert(parameter_text(translation_parameters, index));

    for_each_block_line(import_data, import_format, target, block_type, messages, values,
                        [&](const IMPORT_LINE& line, unsigned line_number, const IMPORT_OUTPUT& output) {
                            const std::string* value = find_line_value(line, value_key);
                            const std::string* condition = find_line_value(line, condition_key);
                            // With both keys present the value is taken whatever the condition
                            // says; the condition's text matters only when the value is absent.
                            if (value != nullptr && condition != nullptr)
                                return output.append(*value);
                            // At least one of the two keys is absent here. Without the condition
                            // it cannot be told whether the default applies, and with a listed
                            // condition the value should have been there, so both cases are import
                            // errors.
                            if (condition == nullptr || valid_conditions.count(*condition) != 0)
                                return append_import_error(line_number, output);
                            // Left for a line that lacks the value and has a condition outside the
                            // list. With "ON" as the only listed text, a line holding "OFF" and no
                            // value gets the default without a message.
                            output.append(default_text);
                        });
}
} // namespace ZANO_IMPORT_FUNCTIONS_WV
