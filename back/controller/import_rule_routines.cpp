/*
 * Words the warnings for imported lines that lack a key or hold a value the field does not accept,
 * and decides from a line's texts whether it is dropped, matches a set or maps to another text.
 * The row versions of the messages put a prefix before the plain versions, which choose the
 * generic or the detailed text by format. The routines that need a key append an empty value when
 * it is absent and take the row number of the message from the new size of the list. Nothing is
 * kept between calls.
 */
#include "import_rule_routines.h"

#include "field_type_description.h"
#include "field_value.h"
#include "helpers.h"
#include "import_function_support.h"
#include "zan_exception.h"

namespace
{
// Starts with a space because it follows directly after the closing quote of the field name.
const std::string s_review_text = " will be set to default value. Please review this field to ensure that this is "
                                  "appropriate for your application.";

const std::string& display_name_of(const FIELD_TYPE_DESCRIPTION* target)
{
    ZAN_ASSERT(target != nullptr);
    return target->get_display_name();
}

std::string row_prefix(unsigned row)
{
    return "Row " + HELPERS::unsigned_to_string(row) + ": ";
}

} // namespace

std::string make_import_error_message(const std::string& display_name)
{
    return "Error importing a valid value. Field \"" + display_name + "\"" + s_review_text;
}

std::string make_unexpected_values_message(const FIELD_TYPE_DESCRIPTION* target,
                                           const std::string& block_type,
                                           const std::string& keys,
                                           const std::string& values,
                                           int format)
{
    const std::string& display_name = display_name_of(target);
    // Returns ahead of the assertion below, which therefore lets only ZAN_FORMAT through. Keys,
    // block type and values do not show in the generic text.
    if (format == IMPORT_DATA::ZANO_FORMAT)
        return make_import_error_message(display_name);
    ZAN_ASSERT_MSG(format == IMPORT_DATA::ZAN_FORMAT, "Unexpected import format!");
    return "Field(s) \"" + keys + "\" for block type \"" + block_type + "\" had unexpected value(s) of \"" + values +
           "\". Field \"" + display_name + "\"" + s_review_text;
}

std::string make_row_unexpected_values_message(unsigned row,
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
    const std::string& display_name = display_name_of(target);
    // The target has been checked by now, so a null target fails in either format.
    if (format == IMPORT_DATA::ZANO_FORMAT)
        return make_import_error_message(display_name);
    ZAN_ASSERT_MSG(format == IMPORT_DATA::ZAN_FORMAT, "Unexpected import format!");
    return "Field(s) \"" + keys + "\" could not be found for block type \"" + block_type + "\". Field \"" +
           display_name + "\"" + s_review_text;
}

std::string make_row_missing_keys_message(unsigned row,
                                          const FIELD_TYPE_DESCRIPTION* target,
                                          const std::string& block_type,
                                          const std::string& keys,
                                          int format)
{
    return row_prefix(row) + make_missing_keys_message(target, block_type, keys, format);
}

bool is_line_filtered(const std::string& names,
                      const std::string& settings,
                      bool equal_switch,
                      const std::string& /*block_type*/,
                      const ETL_HASH<std::string>& line)
{
    // Entry i of one list belongs to entry i of the other, which is why the lengths must agree. A
    // setting cannot itself contain a comma, as it would be split too.
    const std::vector<std::string> name_fields = split_at_commas(names);
    const std::vector<std::string> setting_fields = split_at_commas(settings);
    const size_t name_vec_size = name_fields.size();
    ZAN_ASSERT(name_vec_size == setting_fields.size());
    for (size_t i = 0; i < name_vec_size; ++i)
    {
        const auto iter = line.find(name_fields[i]);
        if (iter == line.end())
            continue;
        const bool equal = iter->second == setting_fields[i];
        // The first key found settles the result, and later keys are not looked at. With names
        // "A,B", settings "1,2" and a line of A=1 and B=3, equal_switch keeps the line although B
        // differs.
        return equal_switch ? !equal : equal;
    }
    return false;
}

std::pair<std::string, std::set<std::string>> read_field_and_value_set(const RULE_PARAMETER_LIST& parameters)
{
    auto params_iter = parameters.cbegin();
    const auto params_end = parameters.cend();
    ZAN_ASSERT(params_iter != params_end);
    // The iterator steps past the key here, so the loop starts at the second parameter. Parameters
    // K, x, y, x give the key K and the set of x and y; K alone gives an empty set, which no line
    // value matches.
    std::pair<std::string, std::set<std::string>> result((*params_iter++)->get_value_string(), {});
    for (; params_iter != params_end; ++params_iter)
        result.second.insert((*params_iter)->get_value_string());
    return result;
}

bool line_value_in_set(const std::string& determiner_key,
                       const std::set<std::string>& value_set,
                       const ETL_HASH<std::string>& line,
                       int format,
                       const FIELD_TYPE_DESCRIPTION* target,
                       const std::string& block_type,
                       std::vector<std::string>* messages,
                       std::vector<std::string>& values)
{
    ZAN_ASSERT(messages != nullptr);
    const auto iter = line.find(determiner_key);
    if (iter == line.end())
    {
        // Has to come before the message, whose row is the new size of the list: with two values
        // already present the text starts with "Row 3: ".
        values.emplace_back();
        messages->push_back(make_row_missing_keys_message(static_cast<unsigned>(values.size()), target, block_type,
                                                          determiner_key, format));
        return false;
    }
    // Nothing is appended on this path, whichever result it gives. False alone does not tell a
    // caller whether this line already has its value; the size of the list does.
    return value_set.count(iter->second) != 0;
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
    ZAN_ASSERT(messages != nullptr);
    const auto iter = line.find(key);
    if (iter == line.end())
    {
        // Keeps a place for the line in the list, and must precede the message for the sake of its
        // row number.
        values.emplace_back();
        messages->push_back(
            make_row_missing_keys_message(static_cast<unsigned>(values.size()), target, block_type, key, format));
        return;
    }
    // The line's text serves as the name to look up, and the parameter's text is what gets
    // appended. The lookup is finished before the list grows, so a failed one leaves the list as
    // it was.
    values.push_back(HELPERS::find_or_throw(named_parameters, iter->second)->get_value_string());
}

double toggle_percent_from_toggle_rate(double rate, double clock, double scale)
{
    // Has to be tested before the division, which a clock of zero must not reach.
    if (rate > 0.0 && clock == 0.0)
        return 2.0;
    // A rate of zero gives 0 whatever the clock is, so the assertion below does not apply to it.
    if (rate == 0.0)
        return 0.0;
    ZAN_ASSERT_MSG(rate > 0.0 && clock > 0.0, "Unexpected case");
    // With rate 30, clock 200 and scale 100 the quotient is 15. A quotient of 12.9998 lies within
    // the tolerance and becomes 13.
    return HELPERS::snap_to_integer(scale * rate / clock, 0.0005);
}
