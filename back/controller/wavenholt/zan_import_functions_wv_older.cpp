// The Wavenholt import functions for design files that the estimator saved
// for older families: an auto-computed junction temperature of a Jaxmoor
// design, and the Kazrin lines that need more than a field-to-field mapping
// (I/O lines that become one row per pin direction, SERDES I/O standards,
// transceiver lines of two tile types, DSP counts of the small multiplier
// modes, the regulator groups of the rails a Serenta design has).

#include "wavenholt/zan_import_functions_wv.h"

#include "kazrin/zan_import_functions_kz.h"

#include "field_type_description.h"
#include "field_value.h"
#include "helpers.h"
#include "import_function_support.h"
#include "import_rule_support.h"
#include "zan_exception.h"

#include <cerrno>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace
{
// The number of count keys of an I/O line of an older design: one per pin
// direction.
const std::size_t s_count_keys = 3;

// The values of another import function run on the same block with the
// given parameters; one per line of the block, else the rule fails.
std::vector<std::string> values_of_function(const std::string& function_name,
                                            IMPORT_DATA* import_data,
                                            IMPORT_DATA::IMPORT_FORMAT import_format,
                                            const FIELD_TYPE_DESCRIPTION* target,
                                            const FIELD_TYPE_ID* target_id,
                                            NAMED_RULE_PARAMETERS& named_parameters,
                                            const std::string* block_type,
                                            RULE_PARAMETER_LIST function_parameters,
                                            std::vector<std::string>* messages,
                                            const IMPORT_LINES* block_data)
{
    // The other function writes into a vector of its own, so its values can be matched to the
    // block's lines by position before the caller decides which of them become rows. Its messages
    // go straight to the shared list.
    std::vector<std::string> function_values;
    // function_parameters is this helper's own copy, which it can pass on as the non-const list
    // that an import function expects without touching the caller's parameters.
    get_import_function(function_name)(import_data, import_format, target, target_id, named_parameters, block_type,
                                       function_parameters, messages, function_values);
    const std::size_t num_lines = function_values.size();
    // Callers index the result with the line number of the block, so a function that skips a line
    // or adds one would pair values with the wrong lines. The check stops the rule before that
    // happens.
    ZAN_ASSERT(block_data->size() == num_lines);
    return function_values;
}

// The parameters from the index on.
RULE_PARAMETER_LIST parameters_from(const RULE_PARAMETER_LIST& parameters, std::size_t first)
{
    // first may equal the size, which gives an empty list: with exactly 6 parameters,
    // handle_serdes_io_standards_from_kz passes none on to the function it names. A larger first
    // would start beyond the end, so the callers check their minimum count beforehand.
    return RULE_PARAMETER_LIST(parameters.begin() + static_cast<std::ptrdiff_t>(first), parameters.end());
}

// Checks a count key of a line: false with a row message when the line lacks
// it or its text is no unsigned number; else whether the count is not 0.
// The output is cleared, and set to the source text when the copy flag is on.
bool check_row_count_key(const std::string& key,
                         bool copy,
                         const std::string& source,
                         const IMPORT_LINE& line,
                         const IMPORT_OUTPUT& output,
                         std::string& text)
{
    // Clearing comes first because callers reuse one string for many keys. Without it, a row whose
    // copy flag is off would repeat the text of an earlier row.
    text.clear();
    const std::string* count_text = find_line_value(line, key);
    if (count_text == nullptr)
    {
        output.add_message(output.missing_key_message(output.next_row(), key));
        return false;
    }
    unsigned count = 0;
    // An unreadable count is reported and then treated like a count of 0 by the callers: both
    // results are false, and only the message tells them apart.
    if (!HELPERS::stoui(*count_text, count))
    {
        output.add_message(output.unexpected_value_message(output.next_row(), key, *count_text));
        return false;
    }
    // The text is set even when the count is 0, so a caller may use it only after a true result.
    if (copy)
        text = source;
    // With the copy flag off and a count of 4 the result is true with an empty text, which makes a
    // row with an empty value rather than no row.
    return count != 0;
}

// Visits the count keys of an I/O line that make a row: those whose count is
// not 0. A missing or unreadable count costs only its own row, with a row
// message, so that every field of the page gets the same rows.
template <typename VISIT>
void for_each_pin_row(const IMPORT_LINE& line,
                      const RULE_PARAMETER_LIST& parameters,
                      const IMPORT_OUTPUT& output,
                      VISIT visit)
{
    std::string unused;
    // The keys are taken in parameter order, and that order fixes the order of the rows made from
    // one line. import_io_function_output_for_multi_row walks lines and keys in the same order,
    // which keeps its values on the same rows as the pin counts and directions.
    for (std::size_t k = 0; k < s_count_keys; ++k)
    {
        const std::string& key = parameter_text(parameters, k);
        // The lookup can be dereferenced without a test because check_row_count_key returns true
        // only after it has found the same key in the same line. The copy flag is off here, since
        // the visitor supplies the row's text.
        if (check_row_count_key(key, false, std::string(), line, output, unused))
            visit(k, *find_line_value(line, key));
    }
}

// The I/O rows of the lines of the block, after the parameter-count check.
template <typename VISIT>
void import_pin_rows(IMPORT_DATA* import_data,
                     IMPORT_DATA::IMPORT_FORMAT import_format,
                     const FIELD_TYPE_DESCRIPTION* target,
                     const std::string* block_type,
                     const RULE_PARAMETER_LIST& translation_parameters,
                     std::size_t NUM_EXPECTED_PARAMETERS,
                     std::vector<std::string>* messages,
                     std::vector<std::string>& values,
                     VISIT visit)
{
    // The count must match exactly, because the visitors and the row loop read parameters by fixed
    // position: 3 for the count keys alone, 6 when each key also has a text of its own.
    ZAN_ASSERT((translation_parameters.size() == NUM_EXPECTED_PARAMETERS));
    const IMPORT_LINES* lines = find_import_block(import_data, block_type);
    if (lines == nullptr)
        return;
    // One output serves all lines of the block, so the rows of later lines follow those of earlier
    // ones in the same values list.
    const IMPORT_OUTPUT output(import_format, target, block_type, messages, values);
    for (const IMPORT_LINE* line : *lines)
        for_each_pin_row(*line, translation_parameters, output,
                         [&](std::size_t k, const std::string& count) { output.append(visit(k, count)); });
}

// A DSP count read as a leading decimal integer (blanks and a sign first,
// anything after the digits ignored); false for a text without one or a
// number beyond 32 bits.
bool leading_int32(const std::string& text, int32_t& value)
{
    const char* start = text.c_str();
    char* end = nullptr;
    // strtoll sets errno on overflow but does not reset it on success, so a value left over from
    // an earlier call would make a good number look out of range.
    errno = 0;
    const long long number = std::strtoll(start, &end, 10);
    // end equal to start means that no digits were read, as with "abc" or an empty text. The range
    // is tested on the long long, before the cast could change the number: "2147483648" is
    // refused, while "12 blocks" gives 12.
    if (end == start || errno == ERANGE || number < std::numeric_limits<int32_t>::min() ||
        number > std::numeric_limits<int32_t>::max())
        return false;
    value = static_cast<int32_t>(number);
    return true;
}
} // namespace

namespace ZAN_IMPORT_FUNCTIONS_WV
{
// Passes the work to the Kazrin import function of the same purpose, with "Serenta" as the fixed
// name argument. Format, target and named parameters are not used. block_type is dereferenced, so
// it must not be null.
void wv_import_auto_compute_from_jx_zan(IMPORT_DATA* import_data,
                                        IMPORT_DATA::IMPORT_FORMAT,
                                        const FIELD_TYPE_DESCRIPTION*,
                                        const FIELD_TYPE_ID*,
                                        NAMED_RULE_PARAMETERS&,
                                        const std::string* block_type,
                                        RULE_PARAMETER_LIST& translation_parameters,
                                        std::vector<std::string>* messages,
                                        std::vector<std::string>& values)
{
    const std::size_t EXPECTED_MIN_PARAMETERS = 3;
    ZAN_ASSERT((translation_parameters.size() >= EXPECTED_MIN_PARAMETERS));
    ZAN_IMPORT_FUNCTIONS_KZ::import_auto_compute_from_jx_zan(import_data, "Serenta", *block_type,
                                                             translation_parameters, messages, values);
}

// Parameters 0 to 3 are two key and value pairs, 4 is the replacement text, 5 names another import
// function, and the rest belong to that function. Each line with both keys gets either the
// replacement or that function's value for the same line. Without the block, no values are added
// and the other function is not run.
void handle_serdes_io_standards_from_kz(IMPORT_DATA* import_data,
                                        IMPORT_DATA::IMPORT_FORMAT import_format,
                                        const FIELD_TYPE_DESCRIPTION* target,
                                        const FIELD_TYPE_ID* target_id,
                                        NAMED_RULE_PARAMETERS& named_parameters,
                                        const std::string* block_type,
                                        RULE_PARAMETER_LIST& translation_parameters,
                                        std::vector<std::string>* messages,
                                        std::vector<std::string>& values)
{
    const std::size_t EXPECTED_MIN_PARAMETERS = 6;
    ZAN_ASSERT((translation_parameters.size() >= EXPECTED_MIN_PARAMETERS));
    const IMPORT_LINES* block_data = find_import_block(import_data, block_type);
    if (block_data == nullptr)
        return;
    const std::string& key_a = parameter_text(translation_parameters, 0);
    const std::string& value_a = parameter_text(translation_parameters, 1);
    const std::string& key_b = parameter_text(translation_parameters, 2);
    const std::string& value_b = parameter_text(translation_parameters, 3);
    const std::string& replacement = parameter_text(translation_parameters, 4);
    // This runs for the whole block before the loop, so the function also sees the lines that
    // later take the replacement, and any message it has about them is still given.
    const std::vector<std::string> function_values = values_of_function(
        parameter_text(translation_parameters, 5), import_data, import_format, target, target_id, named_parameters,
        block_type, parameters_from(translation_parameters, 6), messages, block_data);

    const IMPORT_OUTPUT output(import_format, target, block_type, messages, values);
    for (std::size_t i = 0; i < block_data->size(); ++i)
    {
        const IMPORT_LINE& line = *(*block_data)[i];
        const std::string* text_a = output.value_or_missing(line, key_a);
        // The second key is looked up only when the first was found, so a line that lacks both is
        // asked about key_a alone and does not report twice.
        const std::string* text_b = text_a != nullptr ? output.value_or_missing(line, key_b) : nullptr;
        if (text_b == nullptr)
            continue;
        // The replacement needs both conditions: the first text equals value_a and the second
        // differs from value_b. With value_a "1" and value_b "0", a line holding "1" and "3" takes
        // the replacement, while "1" and "0" or "2" and "3" keep function_values[i].
        output.append(*text_a == value_a && *text_b != value_b ? replacement : function_values[i]);
    }
}

// Filters the block down to the lines of two tile types and runs the function named by
// "function_name" on the result, with the positional parameters passed on unchanged. The named
// function appends directly to the caller's values, and it sees only the kept lines.
void import_helper_xcvr_kz_to_wv(IMPORT_DATA* import_data,
                                 IMPORT_DATA::IMPORT_FORMAT import_format,
                                 const FIELD_TYPE_DESCRIPTION* target,
                                 const FIELD_TYPE_ID* target_id,
                                 NAMED_RULE_PARAMETERS& named_parameters,
                                 const std::string* block_type,
                                 RULE_PARAMETER_LIST& translation_parameters,
                                 std::vector<std::string>* messages,
                                 std::vector<std::string>& values)
{
    const std::string& tile_field = named_text(named_parameters, "tile_field");
    const std::string& g_tile = named_text(named_parameters, "g_tile");
    const std::string& j_tile = named_text(named_parameters, "j_tile");
    const std::string& function_name = named_text(named_parameters, "function_name");
    const IMPORT_LINES* lines = find_import_block(import_data, block_type);
    if (lines == nullptr)
        return;

    // The lines of the two tile types, in a file of their own.
    IMPORT_DATA kept;
    const IMPORT_OUTPUT output(import_format, target, block_type, messages, values);
    for (const IMPORT_LINE* line : *lines)
    {
        const std::string* tile = output.value_or_missing(*line, tile_field);
        // Both tile names are compared exactly, and a line of another type is left out without a
        // message. The line is copied because the source block stays in use by other rules.
        // release() gives up the copy's ownership here, so from then on the pointer belongs to the
        // data it is added to.
        if (tile != nullptr && (*tile == g_tile || *tile == j_tile))
            kept.add_block_data_line(*block_type, std::make_unique<IMPORT_LINE>(*line).release());
    }
    get_import_function(function_name)(&kept, import_format, target, target_id, named_parameters, block_type,
                                       translation_parameters, messages, values);
}

// Repeats a per-line value for each pin row that the line makes. Parameters 0 to 2 are the count
// keys, 3 to 5 the copy flags that belong to them, 6 names the function that yields one value per
// line, and the rest are that function's own parameters.
void import_io_function_output_for_multi_row(IMPORT_DATA* import_data,
                                             IMPORT_DATA::IMPORT_FORMAT import_format,
                                             const FIELD_TYPE_DESCRIPTION* target,
                                             const FIELD_TYPE_ID* target_id,
                                             NAMED_RULE_PARAMETERS& named_parameters,
                                             const std::string* block_type,
                                             RULE_PARAMETER_LIST& translation_parameters,
                                             std::vector<std::string>* messages,
                                             std::vector<std::string>& values)
{
    const std::size_t MIN_EXPECTED_PARAMETERS = 7;
    ZAN_ASSERT((translation_parameters.size() >= MIN_EXPECTED_PARAMETERS));
    const IMPORT_LINES* block_data = find_import_block(import_data, block_type);
    if (block_data == nullptr)
        return;
    const std::vector<std::string> function_values = values_of_function(
        parameter_text(translation_parameters, 6), import_data, import_format, target, target_id, named_parameters,
        block_type, parameters_from(translation_parameters, 7), messages, block_data);

    const IMPORT_OUTPUT output(import_format, target, block_type, messages, values);
    std::string text;
    for (std::size_t i = 0; i < block_data->size(); ++i)
    {
        for (std::size_t k = 0; k < s_count_keys; ++k)
        {
            // The flag for key k sits 3 places after it. With counts "4", "0", "2", flags on, on,
            // off and a function value "A", the line makes two rows: "A" for the first key and an
            // empty one for the third. The empty row must be appended too, or the field would fall
            // out of step with the pin counts.
            const bool copy = translation_parameters[s_count_keys + k]->get_value_bool();
            if (check_row_count_key(parameter_text(translation_parameters, k), copy, function_values[i],
                                    *(*block_data)[i], output, text))
                output.append(text);
        }
    }
}

// Gives the count text of each pin row just as it stands in the file. A line with the counts "8",
// "0" and "4" adds "8" and "4". The three parameters are the count keys.
void import_io_pin_count_from_kz(IMPORT_DATA* import_data,
                                 IMPORT_DATA::IMPORT_FORMAT import_format,
                                 const FIELD_TYPE_DESCRIPTION* target,
                                 const FIELD_TYPE_ID*,
                                 NAMED_RULE_PARAMETERS&,
                                 const std::string* block_type,
                                 RULE_PARAMETER_LIST& translation_parameters,
                                 std::vector<std::string>* messages,
                                 std::vector<std::string>& values)
{
    import_pin_rows(import_data, import_format, target, block_type, translation_parameters, 3, messages, values,
                    [](std::size_t, const std::string& count) { return count; });
}

// Gives each pin row the direction text that belongs to its count key: parameters 0 to 2 are the
// keys, 3 to 5 the texts. The counts "8", "0" and "4" yield parameters 3 and 5. A second pass over
// the block then adds a notice for each line that made no row because its counts are all 0.
void import_pin_dir_from_kz(IMPORT_DATA* import_data,
                            IMPORT_DATA::IMPORT_FORMAT import_format,
                            const FIELD_TYPE_DESCRIPTION* target,
                            const FIELD_TYPE_ID*,
                            NAMED_RULE_PARAMETERS&,
                            const std::string* block_type,
                            RULE_PARAMETER_LIST& translation_parameters,
                            std::vector<std::string>* messages,
                            std::vector<std::string>& values)
{
    import_pin_rows(
        import_data, import_format, target, block_type, translation_parameters, 6, messages, values,
        [&](std::size_t k, const std::string&) { return parameter_text(translation_parameters, s_count_keys + k); });
    // A line without pins of any direction makes no row: what it holds (the
    // channels of a SERDES row) is not carried over, and the notice says so.
    const IMPORT_LINES* lines = find_import_block(import_data, block_type);
    // The rows are already in values at this point, so returning early for a null message list
    // loses only the notices.
    if (lines == nullptr || messages == nullptr)
        return;
    for (std::size_t index = 0; index < lines->size(); ++index)
    {
        bool pins = false;
        for (std::size_t k = 0; k < s_count_keys && !pins; ++k)
        {
            const std::string* count_text =
                find_line_value(*(*lines)[index], parameter_text(translation_parameters, k));
            unsigned count = 0;
            // A missing or unreadable count is treated as if there were pins, because
            // for_each_pin_row has already reported it. Only a line whose three counts are all
            // readable and 0 gets the notice below.
            pins = count_text == nullptr || !HELPERS::stoui(*count_text, count) || count != 0;
        }
        if (pins)
            continue;
        const std::string* module = find_line_value(*(*lines)[index], "IOUSERINPUT_MODULE");
        // The number is the line's position in the file's block, counted from 1. It is not a row
        // of the page, since one line can make up to three rows or none.
        messages->push_back("I/O row " + std::to_string(index + 1) + " of the file (\"" +
                            (module != nullptr ? *module : std::string()) +
                            "\") has no input, output or bidirectional pins: it makes no I/O row, and what it holds "
                            "(such as SERDES channels) is not carried over.");
    }
}

// Takes the mode key and the count key as its two parameters. Lines in the modes "12X12" and
// "18X18" get half their count, rounded up; other modes keep the count text unchanged.
void import_partially_used_dsp_counts(IMPORT_DATA* import_data,
                                      IMPORT_DATA::IMPORT_FORMAT import_format,
                                      const FIELD_TYPE_DESCRIPTION* target,
                                      const FIELD_TYPE_ID*,
                                      NAMED_RULE_PARAMETERS&,
                                      const std::string* block_type,
                                      RULE_PARAMETER_LIST& translation_parameters,
                                      std::vector<std::string>* messages,
                                      std::vector<std::string>& values)
{
    ZAN_ASSERT(translation_parameters.size() == 2);
    const IMPORT_LINES* lines = find_import_block(import_data, block_type);
    if (lines == nullptr)
        return;
    const std::string& mode_key = parameter_text(translation_parameters, 0);
    const std::string& count_key = parameter_text(translation_parameters, 1);
    const IMPORT_OUTPUT output(import_format, target, block_type, messages, values);
    for (const IMPORT_LINE* line : *lines)
    {
        // A line without its count or mode is a line that cannot be read.
        const std::string* count = output.value_or_missing(*line, count_key);
        // The count is looked up first and the mode only if the count was found, so a null mode
        // stands for either one lacking and a single test covers both.
        const std::string* mode = count != nullptr ? output.value_or_missing(*line, mode_key) : nullptr;
        if (mode == nullptr)
            continue;
        // The comparison is exact, including the capital X, so any other spelling of these modes
        // falls into the branch that copies the count.
        if (*mode != "12X12" && *mode != "18X18")
        {
            output.append(*count);
            continue;
        }
        // Two multipliers of these modes share one block.
        int32_t n = 0;
        if (!leading_int32(*count, n))
        {
            output.add_message(output.unexpected_value_message(output.next_row(), target->get_display_name(), *count));
            // The "0" keeps a row for this line, so the rows after it stay where they belong. The
            // message is built before the append because it takes its row number from next_row().
            output.append("0");
            continue;
        }
        // Adding 1 before the integer division rounds an odd count up: 5 gives 3, 4 gives 2 and 0
        // stays 0. The sum is taken in 64 bits because 2147483647 + 1 would overflow an int32_t.
        output.append(std::to_string((static_cast<int64_t>(n) + 1) / 2));
    }
}

// Adds exactly one value per rail parameter once the block is found, so the position in values
// identifies the rail. Without the block it adds nothing. It gives no messages: line numbers that
// cannot be used are passed over silently.
void import_regulator_group_of_rails(IMPORT_DATA* import_data,
                                     IMPORT_DATA::IMPORT_FORMAT,
                                     const FIELD_TYPE_DESCRIPTION*,
                                     const FIELD_TYPE_ID*,
                                     NAMED_RULE_PARAMETERS&,
                                     const std::string* block_type,
                                     RULE_PARAMETER_LIST& translation_parameters,
                                     std::vector<std::string>*,
                                     std::vector<std::string>& values)
{
    ZAN_ASSERT_MSG(translation_parameters.size() >= 2, "ERROR: Function expects at least 2 parameters.");
    const IMPORT_LINES* lines = find_import_block(import_data, block_type);
    if (lines == nullptr)
        return;
    const std::string& key = parameter_text(translation_parameters, 0);
    for (std::size_t rail = 1; rail < translation_parameters.size(); ++rail)
    {
        // The first of the rail's lines that assigns a group gives it; with
        // none, the first of its lines that the file holds.
        std::vector<std::string> numbers;
        HELPERS::split_string(parameter_text(translation_parameters, rail), ' ', &numbers);
        std::string group;
        bool seen = false;
        for (const std::string& number : numbers)
        {
            unsigned line = 0;
            // Line numbers count from 1, so 0 must be refused before line - 1 is formed, as it
            // would wrap to a huge index. Numbers beyond the block are normal when the file has
            // fewer rail rows than the rule lists.
            if (!HELPERS::stoui(number, line) || line == 0 || line > lines->size())
                continue;
            const std::string* value = find_line_value(*(*lines)[line - 1], key);
            if (value == nullptr)
                continue;
            if (!seen || (!value->empty() && *value != "0"))
                group = *value;
            seen = true;
            if (!value->empty() && *value != "0")
                break;
        }
        values.push_back(group);
    }
}
} // namespace ZAN_IMPORT_FUNCTIONS_WV
