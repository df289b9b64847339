/*
 * Tests single imported lines against filters, sets and named parameters, and words the warnings
 * for those that do not fit. The warnings share one closing notice, which is also the mark by
 * which is_default_value_message recognises them before it reads the row number back. When a
 * needed key is absent, an empty value is appended first and the message second, so rows count
 * from 1 and agree with the place of the value. The message list may be null, and then only the
 * value is added. The rail voltage is read from the import data as a whole instead of from a line
 * passed in.
 */
#include "import_rule_support.h"

#include "field_type_description.h"
#include "field_value.h"
#include "file_text_quote.h"
#include "helpers.h"
#include "import_data.h"
#include "zan_exception.h"

#include <boost/algorithm/string/classification.hpp>
#include <boost/algorithm/string/split.hpp>

#include <regex>

namespace
{
// Begins with the closing quote of the field name, so the text before it supplies only the opening
// quote and the name. The message builders and is_default_value_message must go on using this same
// text, or warnings are no longer recognised.
const char* const s_default_value_notice =
    "\" will be set to default value. Please review this field to ensure that this is appropriate for your "
    "application.";

std::string row_prefix(std::size_t row)
{
    // The expression in is_default_value_message reads this form back. If the two drift apart, the
    // row comes out as 0.
    return "Row " + std::to_string(row) + ": ";
}

void check_import_format(int format)
{
    // The message builders call this before they look at the target, so an unexpected format is
    // reported even when the target is null.
    ZAN_ASSERT_MSG(format == IMPORT_DATA::ZANO_FORMAT || format == IMPORT_DATA::ZAN_FORMAT,
                   "Unexpected import format!");
}

const std::string& display_name_of(const FIELD_TYPE_DESCRIPTION* target)
{
    ZAN_ASSERT(target != nullptr);
    return target->get_display_name();
}

void add_message(std::vector<std::string>* messages, std::string text)
{
    // A null list means that no messages are wanted, and the text is dropped.
    if (messages != nullptr)
        messages->push_back(std::move(text));
}

// Appends the empty value of a line without the key and its message.
void append_missing_key(const std::string& key,
                        int format,
                        const FIELD_TYPE_DESCRIPTION* target,
                        const std::string& block_type,
                        std::vector<std::string>* messages,
                        std::vector<std::string>& values)
{
    // Goes first because the message takes its row from the new size: the first value of an empty
    // list is row 1.
    values.emplace_back();
    // The text is built even when the list is null, so an unexpected format or a null target still
    // fails, and by then the empty value has been appended.
    add_message(messages, make_row_missing_keys_message(values.size(), target, block_type, key, format));
}
} // namespace

std::vector<std::string> split_at_commas(const std::string& text)
{
    std::vector<std::string> pieces;
    // Neighbouring commas are not merged and spaces are kept: "a,,b" gives "a", an empty piece and
    // "b". An empty text gives one empty piece, so the result has at least one entry.
    boost::algorithm::split(pieces, text, boost::algorithm::is_any_of(","));
    return pieces;
}

std::string make_import_error_message(const std::string& display_name)
{
    return "Error importing a valid value. Field \"" + display_name + s_default_value_notice;
}

bool is_default_value_message(const std::string& message, std::size_t& row)
{
    // Set ahead of the first return, so the row is 0 both for a message of another kind and for a
    // notice without a row in front.
    row = 0;
    if (message.find(s_default_value_notice) == std::string::npos)
        return false;
    // "Row <n>: " in front names the row.
    static const std::regex s_row("^Row ([0-9]{1,9}): ");
    std::smatch match;
    // Nine digits at most keep the number within the range of stoul, even where unsigned long has
    // 32 bits. "Row 12: " gives 12; a longer number does not match, and the message still counts
    // as a notice, with row 0.
    if (std::regex_search(message, match, s_row))
        row = std::stoul(match[1].str());
    return true;
}

std::string make_import_error_message_for_field(const FIELD_TYPE_DESCRIPTION* target)
{
    return make_import_error_message(display_name_of(target));
}

std::string make_row_import_error_message(std::size_t row, const FIELD_TYPE_DESCRIPTION* target)
{
    return row_prefix(row) + make_import_error_message_for_field(target);
}

std::string make_unexpected_values_message(const FIELD_TYPE_DESCRIPTION* target,
                                           const std::string& block_type,
                                           const std::string& keys,
                                           const std::string& values,
                                           int format)
{
    check_import_format(format);
    // Only two formats get past the check, so the text after this branch belongs to ZAN_FORMAT.
    if (format == IMPORT_DATA::ZANO_FORMAT)
        return make_import_error_message_for_field(target);
    // The values get no quote characters here, unlike the keys and the block type, because their
    // quoting is left to quote_file_text.
    return "Field(s) \"" + keys + "\" for block type \"" + block_type + "\" had unexpected value(s) of " +
           quote_file_text(values) + ". Field \"" + display_name_of(target) + s_default_value_notice;
}

std::string make_row_unexpected_values_message(std::size_t row,
                                               const FIELD_TYPE_DESCRIPTION* target,
                                               const std::string& block_type,
                                               const std::string& keys,
                                               const std::string& values,
                                               int format)
{
    return row_prefix(row) + make_unexpected_values_message(target, block_type, keys, values, format);
}

std::string make_missing_keys_message(const FIELD_TYPE_DESCRIPTION* target,
                                      const std::string& block_type,
                                      const std::string& keys,
                                      int format)
{
    check_import_format(format);
    // The generic text names only the field, so the keys and the block type have no effect in this
    // format.
    if (format == IMPORT_DATA::ZANO_FORMAT)
        return make_import_error_message_for_field(target);
    return "Field(s) \"" + keys + "\" could not be found for block type \"" + block_type + "\". Field \"" +
           display_name_of(target) + s_default_value_notice;
}

std::string make_row_missing_keys_message(std::size_t row,
                                          const FIELD_TYPE_DESCRIPTION* target,
                                          const std::string& block_type,
                                          const std::string& keys,
                                          int format)
{
    return row_prefix(row) + make_missing_keys_message(target, block_type, keys, format);
}

bool any_attribute_matches_setting(const std::string& keys,
                                   const std::string& settings,
                                   const ETL_HASH<std::string>& line)
{
    const std::vector<std::string> key_vec = split_at_commas(keys);
    const std::vector<std::string> cmp_values = split_at_commas(settings);
    const std::size_t num_keys = key_vec.size();
    ZAN_ASSERT(num_keys == cmp_values.size());
    // Keys and settings are paired by position, and one equal pair is enough. An absent key is
    // merely no match: keys "A,B" with settings "1,2" accept a line that has B=2 and no A.
    for (std::size_t i = 0; i < num_keys; ++i)
    {
        const auto iter = line.find(key_vec[i]);
        if (iter != line.end() && iter->second == cmp_values[i])
            return true;
    }
    return false;
}

bool is_line_filtered(const std::string& names,
                      const std::string& settings,
                      bool equal,
                      const std::string& /*block_type*/,
                      const ETL_HASH<std::string>& line)
{
    const std::vector<std::string> name_vec = split_at_commas(names);
    const std::vector<std::string> setting_fields = split_at_commas(settings);
    const std::size_t name_vec_size = name_vec.size();
    ZAN_ASSERT(name_vec_size == setting_fields.size());
    // Goes on through the keys until one of them drops the line. With equal set, each listed key
    // the line holds must have its setting; without it, none may. For names "A,B", settings "1,2"
    // and a line of A=1 and B=3, equal passes A and drops the line at B, while the other mode
    // drops it at A.
    for (std::size_t i = 0; i < name_vec_size; ++i)
    {
        const auto iter = line.find(name_vec[i]);
        if (iter == line.end())
            continue;
        const bool same = iter->second == setting_fields[i];
        if (equal ? !same : same)
            return true;
    }
    return false;
}

void read_field_and_value_set(const RULE_PARAMETER_LIST& parameters,
                              std::string& determiner_key,
                              std::unordered_set<std::string>& value_set)
{
    auto params_iter = parameters.begin();
    const auto params_end = parameters.end();
    ZAN_ASSERT(params_iter != params_end);
    determiner_key = (*params_iter)->value_to_string();
    // The caller may pass in a set that was used before; texts left in it would otherwise match
    // lines of this rule.
    value_set.clear();
    for (++params_iter; params_iter != params_end; ++params_iter)
        value_set.insert((*params_iter)->value_to_string());
}

bool line_value_in_set(const std::string& determiner_key,
                       const std::unordered_set<std::string>& value_set,
                       const ETL_HASH<std::string>& line,
                       int format,
                       const FIELD_TYPE_DESCRIPTION* target,
                       const std::string& block_type,
                       std::vector<std::string>* messages,
                       std::vector<std::string>& values)
{
    const auto iter = line.find(determiner_key);
    if (iter == line.end())
    {
        append_missing_key(determiner_key, format, target, block_type, messages, values);
        return false;
    }
    // Leaves both lists alone, so on false a caller has to tell this case from an absent key,
    // where the empty value is already in place.
    return value_set.find(iter->second) != value_set.end();
}

void import_value_mapped_by_named_parameters(const std::string& key,
                                             const ETL_HASH<std::string>& line,
                                             int format,
                                             const NAMED_RULE_PARAMETERS& named_parameters,
                                             const std::string& block_type,
                                             const FIELD_TYPE_DESCRIPTION* target,
                                             std::vector<std::string>* messages,
                                             std::vector<std::string>& values)
{
    const auto iter = line.find(key);
    if (iter == line.end())
    {
        append_missing_key(key, format, target, block_type, messages, values);
        return;
    }
    // The line's text is the parameter name: with a parameter "HIGH" holding "1", a line value of
    // "HIGH" appends "1". Lookup and null check both come before the append, so a failure adds no
    // value.
    const FIELD_VALUE* mapped = HELPERS::find_or_throw(named_parameters, iter->second);
    ZAN_ASSERT(mapped != nullptr);
    values.push_back(mapped->value_to_string());
}

bool get_rail_voltage_from_import_data(IMPORT_DATA* data, const std::string& key, std::string& voltage)
{
    ZAN_ASSERT(data != nullptr);
    const std::vector<const ETL_HASH<std::string>*>* lines =
        data->get_data_for_block(IMPORT_DATA::s_import_key_rail_voltages);
    // Exactly one line is expected. With no line, or with several to choose from, the result is
    // false instead of a pick.
    if (lines == nullptr || lines->size() != 1 || lines->front() == nullptr)
        return false;
    const auto iter = lines->front()->find(key);
    if (iter == lines->front()->end())
        return false;
    // Written only on success; after a false result the caller's text is unchanged.
    voltage = iter->second;
    return true;
}

double toggle_percent_from_toggle_rate(double rate, double clock, double scale)
{
    // Tested first so that a zero clock does not reach the division further down.
    if (rate > 0.0 && clock == 0.0)
        return 2.0;
    // Holds for any clock, even a negative one, which therefore fails only together with a rate
    // other than zero.
    if (rate == 0.0)
        return 0.0;
    // Asks for both to be positive instead of ruling out negatives, so a NaN, which fails every
    // comparison, ends in the exception too. Rate 5, clock 50 and scale 100 give 10.
    if (rate > 0.0 && clock > 0.0)
        return HELPERS::snap_to_integer(scale * rate / clock, 0.0005);
    throw ZAN_EXCEPTION("Unexpected case", __FILE__, __LINE__);
}
