// The helpers of the import functions that number the lines of their block
// themselves, and the leading-number conversion to double that some of them
// use.

#include "jaxmoor/zano_functions_jx.h"

#include "field_type_description.h"

#include <cstdio>
#include <stdexcept>

namespace
{
// Prints one digit after the decimal point, so 52.34 becomes "52.3". The caller adds the percent
// sign.
std::string percent_text(double percent)
{
    char text[64];
    std::snprintf(text, sizeof(text), "%.1f", percent);
    return text;
}

} // namespace

namespace ZANO_IMPORT_FUNCTIONS_JX
{
// Limit and ratio are fractions that are scaled here: 0.5 and 0.6 read "50.0%" and "60.0%". A null
// target leaves the quoted field name empty.
std::string limited_ratio_message(unsigned row, const FIELD_TYPE_DESCRIPTION* target, double limit, double ratio)
{
    const std::string name = target != nullptr ? target->get_display_name() : std::string();
    return "Row " + std::to_string(row) + ": Error importing a valid value. Field \"" + name + "\" will be set to " +
           percent_text(limit * 100) + "% instead of value found in the import file of " + percent_text(ratio * 100) +
           "%. Please review this field to ensure that this is appropriate for your application.";
}

// Rows count from 1 in block order, and a missing block means no visits.
void for_each_row(IMPORT_DATA* data,
                  const std::string* block_type,
                  const std::function<void(const IMPORT_LINE&, unsigned)>& visit)
{
    const IMPORT_LINES* lines = find_import_block(data, block_type);
    if (lines == nullptr)
        return;
    unsigned row = 0;
    for (const IMPORT_LINE* line : *lines)
        visit(*line, ++row);
}

// Checks the whole list instead of stopping at the first gap, so one pass reports each missing key
// of the row.
bool has_required_keys(const IMPORT_LINE& line,
                       unsigned row,
                       const std::vector<std::string>& keys,
                       const IMPORT_OUTPUT& output)
{
    bool all_present = true;
    for (const std::string& key : keys)
    {
        if (find_line_value(line, key) == nullptr)
        {
            output.add_message(output.missing_key_message(row, key));
            all_present = false;
        }
    }
    return all_present;
}

double limit_toggle_ratio(double ratio, unsigned row, const IMPORT_OUTPUT& output)
{
    // The negated test lets a NaN through unchanged along with ratios up to 0.5.
    if (!(ratio > 0.5))
        return ratio;
    // The cap is silent just above the limit: 0.52 becomes 0.5 without a message, 0.6 becomes 0.5
    // with one.
    if (ratio > static_cast<double>(0.55f))
        output.add_message(limited_ratio_message(row, output.target(), 0.5, ratio));
    return 0.5;
}

// Text after a leading number is ignored, as in "12.5abc". Failures are rethrown with fixed texts,
// so messages do not depend on the standard library's wording.
double standard_stod(const std::string& text)
{
    try
    {
        return std::stod(text);
    }
    catch (const std::invalid_argument&)
    {
        throw std::invalid_argument("invalid stod argument");
    }
    catch (const std::out_of_range&)
    {
        throw std::out_of_range("stod argument out of range");
    }
}
} // namespace ZANO_IMPORT_FUNCTIONS_JX
