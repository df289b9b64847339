// The shared vocabulary and helpers of the Wavenholt export-file rules.

#include "wavenholt/zano_functions_wv.h"

#include "jaxmoor/zano_functions_jx.h"

#include "field_type_description.h"
#include "helpers.h"
#include "import_rule_support.h"

#include <boost/algorithm/string/classification.hpp>
#include <boost/algorithm/string/split.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace ZANO_IMPORT_FUNCTIONS_WV
{
// A template without the placeholder gives the same key for every index. An EXPANDED_KEYS built
// from it then holds equal keys, and a check on them matches either all indexes or none.
std::string expand_key_template(const std::string& key_template, unsigned index)
{
    if (key_template.find(s_index_placeholder) == std::string::npos)
        return key_template;
    return HELPERS::replace_all(key_template, s_index_placeholder, HELPERS::unsigned_to_string(index));
}

// The highest index is included, and the position in the list is the index itself: a max_index of
// 23 gives 24 keys, 0 to 23. The functions below rely on this to use one index across several key
// lists.
EXPANDED_KEYS::EXPANDED_KEYS(const std::string& key_template, unsigned max_index)
{
    // max_index + 1 keys; computed in 64 bits so that the highest index does
    // not wrap the count to 0.
    m_keys.reserve(static_cast<std::size_t>(max_index) + 1);
    // The counter is 64 bits wide because a 32-bit one could never exceed the largest unsigned
    // max_index, and the loop would not end.
    for (uint64_t index = 0; index <= max_index; ++index)
        m_keys.push_back(expand_key_template(key_template, static_cast<unsigned>(index)));
}

// Reads "ch_12" as 12 and refuses "ch", "ch_" and "ch_1a". The output is written only on success,
// so the caller's number survives a failure.
bool get_number_after_last_underscore(const std::string& text, unsigned& number)
{
    const std::size_t underscore = text.rfind('_');
    if (underscore == std::string::npos || underscore + 1 == text.size())
        return false;
    const std::string digits = text.substr(underscore + 1);
    // Checked before parsing so that signs and blanks, as in "ch_+3", are refused whatever the
    // number parser accepts.
    if (digits.find_first_not_of("0123456789") != std::string::npos)
        return false;
    unsigned parsed = 0;
    if (!HELPERS::stoui(digits, parsed))
        return false;
    number = parsed;
    return true;
}

// The indexes come out in ascending order. An index whose check key the line lacks is left out,
// which differs from a key that is present with an empty text: that one matches an empty wanted
// text.
std::vector<unsigned> indexes_with_check(const IMPORT_LINE& line,
                                         const EXPANDED_KEYS& check_keys,
                                         const std::string& wanted)
{
    std::vector<unsigned> indexes;
    for (std::size_t index = 0; index < check_keys.size(); ++index)
    {
        const std::string* check = find_line_value(line, check_keys[index]);
        if (check != nullptr && *check == wanted)
            indexes.push_back(static_cast<unsigned>(index));
    }
    return indexes;
}

// Sorts all indexes by their check text in one pass, so a caller that needs several wanted texts
// does not scan the line for each. The group of a text equals what indexes_with_check returns for
// it.
INDEXES_BY_CHECK indexes_by_check(const IMPORT_LINE& line, const EXPANDED_KEYS& check_keys)
{
    INDEXES_BY_CHECK groups;
    for (std::size_t index = 0; index < check_keys.size(); ++index)
    {
        if (const std::string* check = find_line_value(line, check_keys[index]))
            groups[*check].push_back(static_cast<unsigned>(index));
    }
    return groups;
}

// Averages only the values that are present and readable: "10", an absent key and "20" give 15,
// not 10. With nothing to average the result is 0.0. Every index must lie within value_keys, so
// the list must reach at least as far as the one the indexes came from.
double average_indexed_value(const IMPORT_LINE& line,
                             const std::vector<unsigned>& indexes,
                             const EXPANDED_KEYS& value_keys)
{
    double sum = 0.0;
    unsigned count = 0;
    for (const unsigned index : indexes)
    {
        const std::string* text = find_line_value(line, value_keys[index]);
        double value = 0.0;
        if (text == nullptr || !HELPERS::string_to_double(*text, value))
            continue;
        sum += value;
        ++count;
    }
    return count == 0 ? 0.0 : sum / count;
}

// Both key lists are built from the same max_index, which keeps the indexes valid for the value
// keys. They are expanded anew on each call; the overload above lets a caller reuse them over many
// lines.
double average_indexed_value(const IMPORT_LINE& line,
                             const std::string& check_template,
                             const std::string& wanted,
                             const std::string& value_template,
                             unsigned max_index)
{
    return average_indexed_value(line, indexes_with_check(line, EXPANDED_KEYS(check_template, max_index), wanted),
                                 EXPANDED_KEYS(value_template, max_index));
}

// Counts how often each pair of standard and value occurs, and adds to what sums already holds, so
// calling it line by line gathers a whole block. Two indexes with standard "A" and value "8" raise
// sums["A"]["8"] by 2. The value texts are not added up.
void collect_io_std_sums(const EXPANDED_KEYS& io_std_keys,
                         const std::vector<std::string>& ignore,
                         const EXPANDED_KEYS& value_keys,
                         IO_STD_SUMS& sums,
                         const IMPORT_LINE& line)
{
    ZAN_ASSERT(io_std_keys.size() == value_keys.size());
    for (std::size_t index = 0; index < value_keys.size(); ++index)
    {
        const std::string* value = find_line_value(line, value_keys[index]);
        if (value == nullptr)
            continue;
        const std::string* io_std = find_line_value(line, io_std_keys[index]);
        // An index counts only with both keys present and a standard outside the ignore list,
        // which is compared exactly.
        if (io_std == nullptr || std::find(ignore.begin(), ignore.end(), *io_std) != ignore.end())
            continue;
        ++sums[*io_std][*value];
    }
}

void collect_io_std_sums(unsigned max_index,
                         const std::string& io_std_template,
                         const std::vector<std::string>& ignore,
                         const std::string& value_template,
                         IO_STD_SUMS& sums,
                         const IMPORT_LINE& line)
{
    collect_io_std_sums(EXPANDED_KEYS(io_std_template, max_index), ignore, EXPANDED_KEYS(value_template, max_index),
                        sums, line);
}

// The standard is the outer key and the value the inner one, although they are passed in the
// opposite order. A pair that was never counted gives 0, and the lookup adds no entry.
uint32_t get_io_std_sum(const IO_STD_SUMS& sums, const std::string& inner, const std::string& outer)
{
    const auto standard = sums.find(outer);
    if (standard == sums.end())
        return 0;
    const auto value = standard->second.find(inner);
    return value == standard->second.end() ? 0 : value->second;
}

bool indexed_toggle_percent(const IMPORT_LINE& line,
                            const std::vector<unsigned>& indexes,
                            const EXPANDED_KEYS& rate_keys,
                            const EXPANDED_KEYS& clock_keys,
                            double multiplier,
                            double& percent)
{
    // The two averages are taken separately, so an index with a readable rate but no readable
    // clock still counts towards the rate.
    const double rate = average_indexed_value(line, indexes, rate_keys);
    const double clock = average_indexed_value(line, indexes, clock_keys);
    // Written as negated comparisons so that NaN, for which every comparison is false, is refused
    // along with negative averages.
    if (!(rate >= 0.0) || !(clock >= 0.0))
        return false;
    // The ratio is tested only when both averages are positive, which also avoids dividing by a
    // zero clock.
    if (rate > 0.0 && clock > 0.0)
    {
        // The percentage is snapped through a 64-bit integer.
        const double ratio = multiplier * rate / clock;
        // The largest int64_t becomes 2^63 when converted to double, one more than the type can
        // hold, so equality has to be refused as well.
        if (!std::isfinite(ratio) || std::abs(ratio) >= static_cast<double>(std::numeric_limits<int64_t>::max()))
            return false;
    }
    percent = toggle_percent_from_toggle_rate(rate, clock, multiplier);
    return true;
}

// For rules that expect the percentage to be computable: where the overload above would return
// false, this one fails the assertion. Callers that can handle such input should use the other
// overload.
double indexed_toggle_percent(const IMPORT_LINE& line,
                              const std::string& check_template,
                              const std::string& wanted,
                              const std::string& rate_template,
                              const std::string& clock_template,
                              unsigned max_index,
                              double multiplier)
{
    double percent = 0.0;
    const bool worked_out = indexed_toggle_percent(
        line, indexes_with_check(line, EXPANDED_KEYS(check_template, max_index), wanted),
        EXPANDED_KEYS(rate_template, max_index), EXPANDED_KEYS(clock_template, max_index), multiplier, percent);
    ZAN_ASSERT_MSG(worked_out, "Unexpected case");
    return percent;
}

// Takes the pair number from the third part of a four-part path and the channel number from the
// fourth, and gives channel + 2 * pair. "a/b/p_3/c_1" becomes "7". Pair 11 with channel 1 gives
// 23, the highest accepted, and pair 12 is refused. location is unchanged on failure.
bool channel_location_from_path(const std::string& path, std::string& location)
{
    constexpr unsigned s_highest_location = 23;
    std::vector<std::string> parts;
    boost::algorithm::split(parts, path, boost::algorithm::is_any_of("/"));
    // Empty parts count, so a leading or trailing slash changes the number of parts.
    if (parts.size() != 4)
        return false;
    unsigned pair = 0;
    unsigned channel = 0;
    if (!get_number_after_last_underscore(parts[2], pair) || !get_number_after_last_underscore(parts[3], channel))
        return false;
    // Both bounded before the sum, which then cannot wrap.
    if (pair > s_highest_location || channel > s_highest_location || channel + 2 * pair > s_highest_location)
        return false;
    location = HELPERS::unsigned_to_string(channel + 2 * pair);
    return true;
}

std::pair<std::string, uint32_t> most_frequent_value(const VALUE_COUNTS& counts)
{
    std::pair<std::string, uint32_t> best(std::string(), 0);
    for (const auto& entry : counts)
    {
        // Strictly greater, so of several values with the same count the first one met wins. Empty
        // counts give an empty text and 0.
        if (entry.second > best.second)
            best = entry;
    }
    return best;
}

// The texts are pointers in the order of the keys, not copies, so they must not be used after the
// line is gone. On false, the list holds just the texts found before the first absent key.
bool line_texts(const IMPORT_LINE& line, const std::vector<std::string>& keys, std::vector<const std::string*>& texts)
{
    texts.clear();
    for (const std::string& key : keys)
    {
        const std::string* text = find_line_value(line, key);
        if (text == nullptr)
            return false;
        texts.push_back(text);
    }
    return true;
}

double leading_number(const std::string& text)
{
    double value = 0.0;
    // The result of the conversion is deliberately not checked: a text that leaves value untouched
    // reads as 0.0.
    HELPERS::string_to_double(text, value);
    return value;
}

void for_each_block_line(IMPORT_DATA* data,
                         IMPORT_DATA::IMPORT_FORMAT format,
                         const FIELD_TYPE_DESCRIPTION* target,
                         const std::string* block_type,
                         std::vector<std::string>* messages,
                         std::vector<std::string>& values,
                         const std::function<void(const IMPORT_LINE&, unsigned, const IMPORT_OUTPUT&)>& visit)
{
    // One output is shared by all lines and lives only for this call, so a visitor must not keep
    // the reference it is given.
    const IMPORT_OUTPUT output(format, target, block_type, messages, values);
    ZANO_IMPORT_FUNCTIONS_JX::for_each_row(data, block_type,
                                           [&](const IMPORT_LINE& line, unsigned row) { visit(line, row, output); });
}

void append_fraction(double value, unsigned line_number, const IMPORT_OUTPUT& output)
{
    // Infinity and NaN have no usable decimal text, so they take the error path, which still
    // appends a value for the row.
    if (!std::isfinite(value))
        return append_import_error(line_number, output);
    output.append(ZANO_IMPORT_FUNCTIONS_JX::format_fixed(value));
}

void append_import_error(unsigned line_number, const IMPORT_OUTPUT& output)
{
    // The empty value holds the row's place, so the rows after it are not shifted. The message
    // uses the line number passed in and does not depend on how many values exist.
    output.append(std::string());
    output.add_message(make_row_import_error_message(line_number, output.target()));
}
} // namespace ZANO_IMPORT_FUNCTIONS_WV
