/*
 * Turns the lines of one import block into a list of value texts, with messages for lines that
 * could not be used. A typical function reads its parameters, finds its block, then walks the
 * lines, looks up a key and appends a text; two shared loops serve the plain copies and the
 * two-way choices. Two functions wrap another import function fetched by name: one rewrites the
 * values to TRUE or FALSE, the other runs it into a scratch list and keeps part of the result.
 * Values are added to the caller's list, whose length also gives the row number in the messages
 * that IMPORT_OUTPUT appends.
 */
#include "import_functions.h"

#include "field_data_type.h"
#include "field_type_description.h"
#include "field_value.h"
#include "helpers.h"
#include "import_function_support.h"
#include "zan_exception.h"

#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

// The functions that copy, choose, map, scale or compare the values of keys.
// Each appends one text per line of its block, in line order, unless it says
// otherwise; a file without the block gives nothing.

namespace
{
// The parameter count in the failure texts.
std::string count_text(int count)
{
    return std::to_string(count);
}

// Reads the text by the threshold's kind (int, unsigned_int or double) and
// tells whether it is at least the threshold; false when the text does not
// read as that kind. A threshold of any other kind fails.
bool is_ge_threshold(const FIELD_VALUE& threshold, const std::string& text, bool& at_least)
{
    // The return value and at_least answer different questions. Against an int threshold of 5, "7"
    // returns true with at_least true and "3" returns true with at_least false, while a text that
    // stoi rejects returns false and leaves at_least as it was.
    switch (threshold.get_type())
    {
    case FIELD_DATA_TYPE::INT:
    {
        int value = 0;
        if (!HELPERS::stoi(text, value))
            return false;
        at_least = value >= threshold.get_value_int();
        return true;
    }
    case FIELD_DATA_TYPE::UNSIGNED_INT:
    {
        // Unsigned thresholds have their own reading and comparison, because the upper half of the
        // unsigned range does not fit an int of the same size.
        unsigned int value = 0;
        if (!HELPERS::stoui(text, value))
            return false;
        at_least = value >= threshold.get_value_unsigned_int();
        return true;
    }
    case FIELD_DATA_TYPE::DOUBLE:
    {
        double value = 0.0;
        if (!HELPERS::string_to_double(text, value))
            return false;
        // The comparison is inclusive and has no tolerance: 2.5 against a threshold of 2.5 counts
        // as at least.
        at_least = value >= threshold.get_value_double();
        return true;
    }
    default:
        // A wrong threshold kind is an error of the rule, not of the imported text. Returning
        // false instead would make the callers blame the value of the line.
        throw ZAN_EXCEPTION("Given threshold has unexpected data type.", __FILE__, __LINE__);
    }
}

// Both threshold functions write these texts as the field's value, so a change here changes what
// is imported, not just a message.
const char* truth_text(bool value)
{
    return value ? "TRUE" : "FALSE";
}

// The three conditional imports: per line the condition key c must be present;
// its value equal to the match text chooses one result, any other value the
// other. A result is either a key, whose value is taken (its absence gives
// the empty text and its message), or a fixed text.
struct CHOICE
{
    // Refers to the parameter's own text without copying it. The callers build both choices inside
    // the call to import_conditionally, and the parameter list lives longer than that call.
    const std::string& text;
    bool is_key;
};

// Each line of the block yields exactly one value. With condition key MODE, match AUTO, the key
// RATE if equal and the fixed text 0 otherwise, a line with MODE=AUTO gives the value of RATE, one
// with MODE=OFF gives 0, and one without MODE gives the empty text and a message that names MODE.
void import_conditionally(IMPORT_DATA* import_data,
                          const IMPORT_OUTPUT& output,
                          const std::string& condition_key,
                          const std::string& match,
                          const CHOICE& if_equal,
                          const CHOICE& otherwise)
{
    const IMPORT_LINES* block = find_import_block(import_data, &output.block_type());
    if (block == nullptr)
        return;
    for (const IMPORT_LINE* line : *block)
    {
        const std::string* condition = output.value_or_missing(*line, condition_key);
        // An absent condition key is not the same as an unequal value: the row already holds the
        // empty text, and going on would append a second value for this line.
        if (condition == nullptr)
            continue;
        // The match is on the exact text, so case and spaces count. Only the chosen key is looked
        // up afterwards; the absence of the other one goes unreported.
        const CHOICE& choice = *condition == match ? if_equal : otherwise;
        if (!choice.is_key)
            output.append(choice.text);
        else if (const std::string* value = output.value_or_missing(*line, choice.text))
            output.append(*value);
    }
}

// Appends the line's value of the key, or the empty text and the missing-key
// message; the value passes through the change first.
template <typename CHANGE>
void import_key_values(IMPORT_DATA* import_data, const IMPORT_OUTPUT& output, const std::string& key, CHANGE change)
{
    const IMPORT_LINES* block = find_import_block(import_data, &output.block_type());
    if (block == nullptr)
        return;
    // The change sees only values that are present, an empty one included. The empty text of a
    // missing key is appended without passing through it.
    for (const IMPORT_LINE* line : *block)
        if (const std::string* value = output.value_or_missing(*line, key))
            output.append(change(*value));
}
} // namespace

// Repeats one fixed text for the whole block: with the parameter ON and a block of 3 lines, three
// texts ON are added behind the values already in the list. No key is looked up, so there is no
// missing-key case and the messages stay untouched. A block without lines adds nothing.
void IMPORT_FUNCTIONS::set_value(IMPORT_DATA* import_data,
                                 IMPORT_DATA::IMPORT_FORMAT,
                                 const FIELD_TYPE_DESCRIPTION*,
                                 const FIELD_TYPE_ID*,
                                 NAMED_RULE_PARAMETERS&,
                                 const std::string* block_type,
                                 RULE_PARAMETER_LIST& translation_parameters,
                                 std::vector<std::string>*,
                                 std::vector<std::string>& values)
{
    ZAN_ASSERT(translation_parameters.size() == 1);
    const std::string& text = parameter_text(translation_parameters, 0);
    const IMPORT_LINES* block = find_import_block(import_data, block_type);
    if (block != nullptr)
        values.insert(values.end(), block->size(), text);
}

// Copies the value of one key as it stands, with no check of whether the text suits the target
// field. An empty value is copied like any other and, unlike a missing key, gives no message.
void IMPORT_FUNCTIONS::set_to_field_value_of_import_file(IMPORT_DATA* import_data,
                                                         IMPORT_DATA::IMPORT_FORMAT import_format,
                                                         const FIELD_TYPE_DESCRIPTION* target,
                                                         const FIELD_TYPE_ID*,
                                                         NAMED_RULE_PARAMETERS&,
                                                         const std::string* block_type,
                                                         RULE_PARAMETER_LIST& translation_parameters,
                                                         std::vector<std::string>* messages,
                                                         std::vector<std::string>& values)
{
    ZAN_ASSERT(translation_parameters.size() == 1);
    const IMPORT_OUTPUT output(import_format, target, block_type, messages, values);
    import_key_values(import_data, output, parameter_text(translation_parameters, 0),
                      [](const std::string& value) { return value; });
}

// Converts a percentage to its fraction and passes every other text through: "12.5%" becomes the
// text of 0.125, while "12.5" and "abc%" stay as they are. No message is given for a text that
// cannot be converted.
void IMPORT_FUNCTIONS::fraction_of_percent_in_import_file(IMPORT_DATA* import_data,
                                                          IMPORT_DATA::IMPORT_FORMAT import_format,
                                                          const FIELD_TYPE_DESCRIPTION* target,
                                                          const FIELD_TYPE_ID*,
                                                          NAMED_RULE_PARAMETERS&,
                                                          const std::string* block_type,
                                                          RULE_PARAMETER_LIST& translation_parameters,
                                                          std::vector<std::string>* messages,
                                                          std::vector<std::string>& values)
{
    ZAN_ASSERT(translation_parameters.size() == 1);
    const IMPORT_OUTPUT output(import_format, target, block_type, messages, values);
    import_key_values(import_data, output, parameter_text(translation_parameters, 0), [](const std::string& value) {
        // The empty test must come first, since back() needs at least one character. The sign
        // counts only as the very last character, so "50% " with a trailing space is returned
        // unscaled.
        if (value.empty() || value.back() != '%')
            return value;
        const std::string number = value.substr(0, value.size() - 1);
        char* end = nullptr;
        // strtod stops at the first character it cannot use, so end has to reach the end of the
        // number: "12x%" stops at the x and is left alone. A lone "%" needs the separate empty
        // test, as end then equals both start and end of the text and the result would be 0. The
        // finite test holds back "inf%" and numbers too large for a double, such as "1e999%".
        const double percent = std::strtod(number.c_str(), &end);
        // A text that is no percentage is judged by the field as it came.
        if (number.empty() || end != number.c_str() + number.size() || !std::isfinite(percent))
            return value;
        return HELPERS::double_to_string(percent / 100.0);
    });
}

// Copies the value of one key and puts an apostrophe in front when the text starts with an equals
// sign: "=A1" becomes "'=A1", while "A=1" is unchanged.
void IMPORT_FUNCTIONS::import_module_and_comment(IMPORT_DATA* import_data,
                                                 IMPORT_DATA::IMPORT_FORMAT import_format,
                                                 const FIELD_TYPE_DESCRIPTION* target,
                                                 const FIELD_TYPE_ID*,
                                                 NAMED_RULE_PARAMETERS&,
                                                 const std::string* block_type,
                                                 RULE_PARAMETER_LIST& translation_parameters,
                                                 std::vector<std::string>* messages,
                                                 std::vector<std::string>& values)
{
    ZAN_ASSERT_MSG(translation_parameters.size() == 1, "ERROR: Function expects " + count_text(1) + " parameter.");
    const IMPORT_OUTPUT output(import_format, target, block_type, messages, values);
    // A text that begins with "=" would be taken for a formula by a
    // spreadsheet; the apostrophe keeps it a text.
    import_key_values(import_data, output, parameter_text(translation_parameters, 0), [](const std::string& value) {
        // The empty test guards front(), which needs at least one character. Only the first
        // character is examined, so " =A1" with a leading space is left as it is.
        return !value.empty() && value.front() == '=' ? "'" + value : value;
    });
}

// The four parameters are the condition key, the match text, the key to read on a match and the
// fixed text for any other value. The order is the contract with the rules: the true and false
// flags below say which of the last two is looked up in the line.
void IMPORT_FUNCTIONS::conditional_import1(IMPORT_DATA* import_data,
                                           IMPORT_DATA::IMPORT_FORMAT import_format,
                                           const FIELD_TYPE_DESCRIPTION* target,
                                           const FIELD_TYPE_ID*,
                                           NAMED_RULE_PARAMETERS&,
                                           const std::string* block_type,
                                           RULE_PARAMETER_LIST& translation_parameters,
                                           std::vector<std::string>* messages,
                                           std::vector<std::string>& values)
{
    ZAN_ASSERT(translation_parameters.size() == 4);
    const IMPORT_OUTPUT output(import_format, target, block_type, messages, values);
    import_conditionally(import_data, output, parameter_text(translation_parameters, 0),
                         parameter_text(translation_parameters, 1), {parameter_text(translation_parameters, 2), true},
                         {parameter_text(translation_parameters, 3), false});
}

// The mirror of conditional_import1: the third parameter is the fixed text for a match and the
// fourth the key for any other value. With MODE, OFF, 0, RATE a line with MODE=OFF gives 0 even if
// it has no RATE, and any other MODE gives the value of RATE.
void IMPORT_FUNCTIONS::conditional_import2(IMPORT_DATA* import_data,
                                           IMPORT_DATA::IMPORT_FORMAT import_format,
                                           const FIELD_TYPE_DESCRIPTION* target,
                                           const FIELD_TYPE_ID*,
                                           NAMED_RULE_PARAMETERS&,
                                           const std::string* block_type,
                                           RULE_PARAMETER_LIST& translation_parameters,
                                           std::vector<std::string>* messages,
                                           std::vector<std::string>& values)
{
    ZAN_ASSERT(translation_parameters.size() == 4);
    const IMPORT_OUTPUT output(import_format, target, block_type, messages, values);
    import_conditionally(import_data, output, parameter_text(translation_parameters, 0),
                         parameter_text(translation_parameters, 1), {parameter_text(translation_parameters, 2), false},
                         {parameter_text(translation_parameters, 3), true});
}

// Both results are keys here. A line needs the condition key and the key that its value chooses;
// if the chosen one is absent, the row gets the empty text and a message for that key alone. A
// line that lacks only the other key is imported normally.
void IMPORT_FUNCTIONS::conditional_import_two_fields(IMPORT_DATA* import_data,
                                                     IMPORT_DATA::IMPORT_FORMAT import_format,
                                                     const FIELD_TYPE_DESCRIPTION* target,
                                                     const FIELD_TYPE_ID*,
                                                     NAMED_RULE_PARAMETERS&,
                                                     const std::string* block_type,
                                                     RULE_PARAMETER_LIST& translation_parameters,
                                                     std::vector<std::string>* messages,
                                                     std::vector<std::string>& values)
{
    ZAN_ASSERT(translation_parameters.size() == 4);
    const IMPORT_OUTPUT output(import_format, target, block_type, messages, values);
    import_conditionally(import_data, output, parameter_text(translation_parameters, 0),
                         parameter_text(translation_parameters, 1), {parameter_text(translation_parameters, 2), true},
                         {parameter_text(translation_parameters, 3), true});
}

// Chooses between two keys as conditional_import_two_fields does, but judges the line as a whole
// first. A line that has the condition key and lacks both result keys gives two messages and one
// empty value, whatever the condition says.
void IMPORT_FUNCTIONS::import_value_from_field_based_on_other_field(IMPORT_DATA* import_data,
                                                                    IMPORT_DATA::IMPORT_FORMAT import_format,
                                                                    const FIELD_TYPE_DESCRIPTION* target,
                                                                    const FIELD_TYPE_ID*,
                                                                    NAMED_RULE_PARAMETERS&,
                                                                    const std::string* block_type,
                                                                    RULE_PARAMETER_LIST& translation_parameters,
                                                                    std::vector<std::string>* messages,
                                                                    std::vector<std::string>& values)
{
    ZAN_ASSERT(translation_parameters.size() == 4);
    const IMPORT_OUTPUT output(import_format, target, block_type, messages, values);
    const std::string& condition_key = parameter_text(translation_parameters, 0);
    const std::string& match = parameter_text(translation_parameters, 1);
    const std::string& key_if_equal = parameter_text(translation_parameters, 2);
    const std::string& key_otherwise = parameter_text(translation_parameters, 3);
    const IMPORT_LINES* block = find_import_block(import_data, block_type);
    if (block == nullptr)
        return;
    // Messages here number the rows by the line's place in its block, and all
    // three keys must be present, the one not chosen included.
    unsigned row = 0;
    for (const IMPORT_LINE* line : *block)
    {
        // Counted before the checks, so the first line is row 1. This can differ from the
        // numbering of append_missing_key: if the list already holds 10 values, the third line is
        // row 3 here and would be row 13 there.
        ++row;
        bool missing = false;
        // The loop goes through all three keys instead of stopping at the first gap, so one line
        // can add up to three messages. The empty value is appended once, after the loop, to keep
        // one value per line.
        for (const std::string* key : {&condition_key, &key_if_equal, &key_otherwise})
            if (find_line_value(*line, *key) == nullptr)
            {
                output.add_message(output.missing_key_message(row, *key));
                missing = true;
            }
        // Once nothing is missing, the lookups in the other branch can be dereferenced without a
        // null test, because the loop has just found each of the three keys.
        if (missing)
            output.append(std::string());
        else
            output.append(*find_line_value(*line, *find_line_value(*line, condition_key) == match ? key_if_equal
                                                                                                  : key_otherwise));
    }
}

// Translates the value of a key through a table given as parameters: the key, the default text,
// then pairs. With KIND, other, A, first, B, second, a line with KIND=B gives "second" and one
// with KIND=C gives "other". The parameters after the first two must come in pairs.
void IMPORT_FUNCTIONS::field_switch_with_default(IMPORT_DATA* import_data,
                                                 IMPORT_DATA::IMPORT_FORMAT import_format,
                                                 const FIELD_TYPE_DESCRIPTION* target,
                                                 const FIELD_TYPE_ID*,
                                                 NAMED_RULE_PARAMETERS&,
                                                 const std::string* block_type,
                                                 RULE_PARAMETER_LIST& translation_parameters,
                                                 std::vector<std::string>* messages,
                                                 std::vector<std::string>& values)
{
    ZAN_ASSERT_MSG(translation_parameters.size() >= 3,
                   "ERROR: Function expects at least " + count_text(3) + " parameters.");
    const IMPORT_OUTPUT output(import_format, target, block_type, messages, values);
    const IMPORT_LINES* block = find_import_block(import_data, block_type);
    if (block == nullptr)
        return;
    const std::string& key = parameter_text(translation_parameters, 0);
    const std::string& default_text = parameter_text(translation_parameters, 1);
    // The pairs (imported text, field text); the first pair of an imported
    // text counts.
    std::map<std::string, std::string> switch_table;
    // The table starts at index 2, behind the key and the default; the count check above
    // guarantees that this position lies within the list.
    auto params_iter = translation_parameters.cbegin() + 2;
    const auto params_end = translation_parameters.cend();
    while (params_iter != params_end)
    {
        const std::string& imported = (*params_iter++)->get_value_string();
        // An imported text without its field text fails here instead of reading past the end of
        // the list. The test runs only when the file has the block.
        ZAN_ASSERT(params_iter != params_end);
        // emplace leaves an existing entry alone, which is what makes the first pair count: with
        // A, 1, A, 2 the text A maps to 1. Assigning through the index operator would let the last
        // pair win.
        switch_table.emplace(imported, (*params_iter++)->get_value_string());
    }
    for (const IMPORT_LINE* line : *block)
    {
        const std::string* value = output.value_or_missing(*line, key);
        // The default is for values the table does not list, not for absent keys: such a line has
        // already received the empty text and its message.
        if (value == nullptr)
            continue;
        const auto mapped = switch_table.find(*value);
        output.append(mapped == switch_table.end() ? default_text : mapped->second);
    }
}

// Replaces one particular value of a key and passes the others on. With the parameters KIND, X, Y
// a value X becomes Y and adds a message that asks for a check of the field, while Z is copied
// without one.
void IMPORT_FUNCTIONS::map_field_value_to_another_value(IMPORT_DATA* import_data,
                                                        IMPORT_DATA::IMPORT_FORMAT import_format,
                                                        const FIELD_TYPE_DESCRIPTION* target,
                                                        const FIELD_TYPE_ID*,
                                                        NAMED_RULE_PARAMETERS&,
                                                        const std::string* block_type,
                                                        RULE_PARAMETER_LIST& translation_parameters,
                                                        std::vector<std::string>* messages,
                                                        std::vector<std::string>& values)
{
    ZAN_ASSERT_MSG(translation_parameters.size() == 3,
                   "ERROR: Function expects exactly " + count_text(3) + " parameters.");
    const IMPORT_OUTPUT output(import_format, target, block_type, messages, values);
    const std::string& key = parameter_text(translation_parameters, 0);
    const std::string& from = parameter_text(translation_parameters, 1);
    const std::string& to = parameter_text(translation_parameters, 2);
    const IMPORT_LINES* block = find_import_block(import_data, block_type);
    if (block == nullptr)
        return;
    for (const IMPORT_LINE* line : *block)
    {
        const std::string* value = output.value_or_missing(*line, key);
        if (value == nullptr)
            continue;
        if (*value != from)
        {
            output.append(*value);
            continue;
        }
        // The target is needed here for its display name, so the test sits on the replacement path
        // rather than at the start of the function.
        ZAN_ASSERT(target != nullptr);
        output.append(to);
        // This message accompanies a row that does have a value and carries no row number. A block
        // with three replaced values therefore adds the same text three times.
        output.add_message("Error importing a valid value. Field \"" + target->get_display_name() +
                           "\" will be set to " + to +
                           ". Please review this field to ensure that this is appropriate for your application.");
    }
}

// Maps numbers to other values. The parameters are the key, whether to report unmapped numbers,
// whether to report a missing key, then pairs of from and to. With the pairs 1, 10 and 2, 20 a
// line with "2" gives 20; a line with "3" gives 3 when unmapped numbers are not reported, and
// otherwise the empty text and a message.
void IMPORT_FUNCTIONS::map_double_values(IMPORT_DATA* import_data,
                                         IMPORT_DATA::IMPORT_FORMAT import_format,
                                         const FIELD_TYPE_DESCRIPTION* target,
                                         const FIELD_TYPE_ID*,
                                         NAMED_RULE_PARAMETERS&,
                                         const std::string* block_type,
                                         RULE_PARAMETER_LIST& translation_parameters,
                                         std::vector<std::string>* messages,
                                         std::vector<std::string>& values)
{
    ZAN_ASSERT_MSG(translation_parameters.size() >= 5,
                   "ERROR: Function expects " + count_text(5) + " or more parameters.");
    // Three leading parameters plus whole pairs always make an odd count: 5 is one pair, 7 is two.
    // An even count would mean a pair without its second half.
    ZAN_ASSERT(((translation_parameters.size() % 2) == 1));
    const IMPORT_OUTPUT output(import_format, target, block_type, messages, values);
    const std::string& key = parameter_text(translation_parameters, 0);
    const bool report_unmapped = translation_parameters[1]->get_value_bool();
    const bool report_missing = translation_parameters[2]->get_value_bool();
    const IMPORT_LINES* block = find_import_block(import_data, block_type);
    if (block == nullptr)
        return;
    // One value object serves all lines, as each parse writes into it anew. It is read only after
    // a successful parse, so a rejected line cannot pass on the number of the line before.
    const std::unique_ptr<FIELD_VALUE> parsed = FIELD_VALUE::create(FIELD_DATA_TYPE::DOUBLE);
    for (const IMPORT_LINE* line : *block)
    {
        const std::string* value = find_line_value(*line, key);
        if (value == nullptr)
        {
            // Every line gives a value, so that the rows of the other fields
            // of its group stay in step; the message only when asked for.
            if (report_missing)
                output.append_missing_key(key);
            else
                output.append(std::string());
            continue;
        }
        // A blank entry counts as no value and gives the empty text without a message, whichever
        // reports are asked for. Only the empty text and a single space are covered; two spaces go
        // on to the parser.
        if (value->empty() || *value == " ")
        {
            output.append(std::string());
            continue;
        }
        // A text that does not parse is reported even if both report flags are off; they govern
        // only missing keys and numbers without a pair.
        if (!parsed->parse_value(*value, false))
        {
            output.append_unexpected_value(key, *value);
            continue;
        }
        const FIELD_VALUE* mapped = nullptr;
        // Pairs start at index 3 and the loop ends as soon as mapped is set, so the first matching
        // pair wins. The comparison uses the parsed value, not the text of the file.
        for (size_t from = 3; from + 1 < translation_parameters.size() && mapped == nullptr; from += 2)
            if (*translation_parameters[from] == *parsed)
                mapped = translation_parameters[from + 1];
        // Without a match, report_unmapped decides between the empty text with a message and the
        // number itself. The number is written from the parsed value, so its spelling can differ
        // from that in the file.
        if (mapped != nullptr)
            output.append(mapped->value_to_string());
        else if (report_unmapped)
            output.append_unexpected_value(key, *value);
        else
            output.append(parsed->value_to_string());
    }
}

// Divides the number in import_field by a whole divisor, in floating point, so that nothing is cut
// off: 25 with divisor 2 gives 12.5. A text that is no number gives the empty text and a message
// instead of stopping the import.
void IMPORT_FUNCTIONS::field_div_by_const(IMPORT_DATA* import_data,
                                          IMPORT_DATA::IMPORT_FORMAT import_format,
                                          const FIELD_TYPE_DESCRIPTION* target,
                                          const FIELD_TYPE_ID*,
                                          NAMED_RULE_PARAMETERS& named_translation_parameters,
                                          const std::string* block_type,
                                          RULE_PARAMETER_LIST&,
                                          std::vector<std::string>* messages,
                                          std::vector<std::string>& values)
{
    // The block is looked up before the parameters are read, so for a file without it the function
    // returns before a missing parameter or a zero divisor can fail.
    const IMPORT_LINES* block = find_import_block(import_data, block_type);
    if (block == nullptr)
        return;
    const IMPORT_OUTPUT output(import_format, target, block_type, messages, values);
    const std::string& key = named_text(named_translation_parameters, "import_field");
    const unsigned int divisor =
        HELPERS::find_or_throw(named_translation_parameters, std::string("divisor"))->get_value_unsigned_int();
    // A zero divisor would not stop a floating-point division; it would fill the field with
    // infinities or NaN. Testing once here covers all the lines.
    ZAN_ASSERT(divisor > 0);
    for (const IMPORT_LINE* line : *block)
    {
        const std::string* text = output.value_or_missing(*line, key);
        if (text == nullptr)
            continue;
        double value = 0.0;
        if (HELPERS::string_to_double(*text, value))
            output.append(HELPERS::double_to_string(value / divisor));
        else
            output.append_unexpected_value(key, *text);
    }
}

// Multiplies the number in import_field by a constant whose type decides the arithmetic: an
// unsigned multiplier reads and multiplies whole numbers, a double one works in floating point. A
// multiplier of 2.5 turns 4 into 10.
void IMPORT_FUNCTIONS::field_mult_by_const(IMPORT_DATA* import_data,
                                           IMPORT_DATA::IMPORT_FORMAT import_format,
                                           const FIELD_TYPE_DESCRIPTION* target,
                                           const FIELD_TYPE_ID*,
                                           NAMED_RULE_PARAMETERS& named_translation_parameters,
                                           const std::string* block_type,
                                           RULE_PARAMETER_LIST&,
                                           std::vector<std::string>* messages,
                                           std::vector<std::string>& values)
{
    const IMPORT_LINES* block = find_import_block(import_data, block_type);
    if (block == nullptr)
        return;
    const IMPORT_OUTPUT output(import_format, target, block_type, messages, values);
    const std::string& key = named_text(named_translation_parameters, "import_field");
    const FIELD_VALUE& multiplier = *HELPERS::find_or_throw(named_translation_parameters, std::string("multiplier"));
    const FIELD_DATA_TYPE type = multiplier.get_type();
    // The loop below tells only unsigned from everything else and treats the rest as double, so
    // other types have to be refused before it starts.
    ZAN_ASSERT_MSG(type == FIELD_DATA_TYPE::UNSIGNED_INT || type == FIELD_DATA_TYPE::DOUBLE, "Unsupported data type");
    for (const IMPORT_LINE* line : *block)
    {
        const std::string* text = output.value_or_missing(*line, key);
        if (text == nullptr)
            continue;
        if (type == FIELD_DATA_TYPE::UNSIGNED_INT)
        {
            // The product wraps at 4294967296 and no message tells of it: 3000000000 times 2 gives
            // 1705032704. A rule that needs larger products has to give its multiplier as a
            // double.
            unsigned int value = 0;
            // Unsigned 32-bit arithmetic, as the field holds it.
            if (HELPERS::stoui(*text, value))
                output.append(HELPERS::unsigned_to_string(multiplier.get_value_unsigned_int() * value));
            else
                output.append_unexpected_value(key, *text);
        }
        else
        {
            double value = 0.0;
            if (HELPERS::string_to_double(*text, value))
                output.append(HELPERS::double_to_string(multiplier.get_value_double() * value));
            else
                output.append_unexpected_value(key, *text);
        }
    }
}

// Divides the number of a key by one million. The second parameter says how the text is written,
// BINARY or DECIMAL: the decimal text 1500000 gives 1.5, and the binary text 11110100001001000000,
// which is 1000000, gives 1.
void IMPORT_FUNCTIONS::convert_base_to_mega_double_format(IMPORT_DATA* import_data,
                                                          IMPORT_DATA::IMPORT_FORMAT import_format,
                                                          const FIELD_TYPE_DESCRIPTION* target,
                                                          const FIELD_TYPE_ID*,
                                                          NAMED_RULE_PARAMETERS&,
                                                          const std::string* block_type,
                                                          RULE_PARAMETER_LIST& translation_parameters,
                                                          std::vector<std::string>* messages,
                                                          std::vector<std::string>& values)
{
    ZAN_ASSERT_MSG(translation_parameters.size() == 2, "ERROR: Function expects " + count_text(2) + " parameters.");
    const IMPORT_OUTPUT output(import_format, target, block_type, messages, values);
    const std::string& key = parameter_text(translation_parameters, 0);
    const std::string& notation = parameter_text(translation_parameters, 1);
    const IMPORT_LINES* block = find_import_block(import_data, block_type);
    if (block == nullptr)
        return;
    for (const IMPORT_LINE* line : *block)
    {
        const std::string* text = output.value_or_missing(*line, key);
        if (text == nullptr)
            continue;
        // The two notations treat bad text differently: a decimal text that cannot be read gives
        // an empty row and a message, while the binary reader has no result to test here.
        if (notation == "BINARY")
        {
            // A text that is not binary fails in the parser.
            output.append(
                HELPERS::double_to_string(static_cast<double>(HELPERS::binary_string_to_integer(*text)) / 1000000.0));
            continue;
        }
        // Any notation but the two fails, yet only at the first line that holds the key, since the
        // notation is compared inside the loop.
        ZAN_ASSERT_MSG(notation == "DECIMAL", "Unexpected case");
        double value = 0.0;
        if (HELPERS::string_to_double(*text, value))
            output.append(HELPERS::double_to_string(value / 1000000.0));
        else
            output.append_unexpected_value(key, *text);
    }
}

// Writes TRUE when the number of a key reaches the threshold and FALSE when it does not: with an
// int threshold of 10, the texts 12 and 10 give TRUE and 9 gives FALSE. A text that does not read
// as the threshold's type gives the empty text and a message, so it cannot be mistaken for FALSE.
void IMPORT_FUNCTIONS::import_field_is_ge_threshold(IMPORT_DATA* import_data,
                                                    IMPORT_DATA::IMPORT_FORMAT import_format,
                                                    const FIELD_TYPE_DESCRIPTION* target,
                                                    const FIELD_TYPE_ID*,
                                                    NAMED_RULE_PARAMETERS&,
                                                    const std::string* block_type,
                                                    RULE_PARAMETER_LIST& translation_parameters,
                                                    std::vector<std::string>* messages,
                                                    std::vector<std::string>& values)
{
    ZAN_ASSERT_MSG(translation_parameters.size() == 2, "ERROR: Function expects " + count_text(2) + " parameters.");
    const IMPORT_OUTPUT output(import_format, target, block_type, messages, values);
    const std::string& key = parameter_text(translation_parameters, 0);
    // The threshold is kept as a typed value rather than a text, because is_ge_threshold reads the
    // imported text by the type it finds here.
    const FIELD_VALUE& threshold = *translation_parameters[1];
    const IMPORT_LINES* block = find_import_block(import_data, block_type);
    if (block == nullptr)
        return;
    for (const IMPORT_LINE* line : *block)
    {
        const std::string* text = output.value_or_missing(*line, key);
        if (text == nullptr)
            continue;
        bool at_least = false;
        if (is_ge_threshold(threshold, *text, at_least))
            output.append(truth_text(at_least));
        else
            output.append_unexpected_value(key, *text);
    }
}

// Runs another import function and turns its values into TRUE or FALSE. The first parameter is the
// threshold, the second the name of the inner function, and the rest are handed to that function
// as its own. If the inner function yields 12, an empty text and 3 into an empty list, a threshold
// of 10 leaves TRUE, the empty text and FALSE.
void IMPORT_FUNCTIONS::import_function_output_is_ge_threshold(IMPORT_DATA* import_data,
                                                              IMPORT_DATA::IMPORT_FORMAT import_format,
                                                              const FIELD_TYPE_DESCRIPTION* target,
                                                              const FIELD_TYPE_ID* target_id,
                                                              NAMED_RULE_PARAMETERS& named_translation_parameters,
                                                              const std::string* block_type,
                                                              RULE_PARAMETER_LIST& translation_parameters,
                                                              std::vector<std::string>* messages,
                                                              std::vector<std::string>& values)
{
    ZAN_ASSERT_MSG(translation_parameters.size() >= 2,
                   "ERROR: Function expects at least " + count_text(2) + " parameters.");
    const FIELD_VALUE& threshold = *translation_parameters[0];
    const std::string& function_name = parameter_text(translation_parameters, 1);
    const IMPORT_FUNCTION function = get_import_function(function_name);
    // The inner function must see its own parameters from index 0, as its count checks and
    // positions rely on that. The new list copies only pointers, so both lists share the same
    // parameter values. With exactly two parameters it is empty.
    RULE_PARAMETER_LIST inner_parameters(translation_parameters.begin() + 2, translation_parameters.end());
    function(import_data, import_format, target, target_id, named_translation_parameters, block_type, inner_parameters,
             messages, values);
    // The whole list is rewritten, values of earlier block types included.
    for (std::string& value : values)
    {
        // An empty text marks a row for which the inner function had no value. It stays empty,
        // since reading it as a number would fail the whole call below.
        if (value.empty())
            continue;
        bool at_least = false;
        // A text that does not read as the threshold's type is taken as a wrong choice of inner
        // function, so it fails the call instead of adding a row message as
        // import_field_is_ge_threshold does.
        ZAN_ASSERT_MSG(is_ge_threshold(threshold, value, at_least),
                       "Given function: " + function_name + " does not produce output of valid type.");
        // Overwriting in place keeps the number and order of the rows as the inner function left
        // them.
        value = truth_text(at_least);
    }
}

// Runs another import function and keeps only the values of lines whose ignore_field is present
// and differs from ignore_value. With KIND and NONE, of three lines with KIND=A, KIND=NONE and no
// KIND only the first gives a value. The positional parameters belong entirely to the inner
// function, which is why this one takes its own by name.
void IMPORT_FUNCTIONS::filter_empty_import(IMPORT_DATA* import_data,
                                           IMPORT_DATA::IMPORT_FORMAT import_format,
                                           const FIELD_TYPE_DESCRIPTION* target,
                                           const FIELD_TYPE_ID* target_id,
                                           NAMED_RULE_PARAMETERS& named_translation_parameters,
                                           const std::string* block_type,
                                           RULE_PARAMETER_LIST& translation_parameters,
                                           std::vector<std::string>* messages,
                                           std::vector<std::string>& values)
{
    const std::string& ignore_field = named_text(named_translation_parameters, "ignore_field");
    const std::string& ignore_value = named_text(named_translation_parameters, "ignore_value");
    const std::string& function_name = named_text(named_translation_parameters, "import_function");
    const IMPORT_LINES* block_data = find_import_block(import_data, block_type);
    if (block_data == nullptr)
        return;
    const IMPORT_FUNCTION function = get_import_function(function_name);
    // The inner function gets the same named parameters, so calling this
    // function again would never end.
    ZAN_ASSERT_MSG(function != &IMPORT_FUNCTIONS::filter_empty_import,
                   "Function " + function_name + " cannot filter its own output.");
    // The inner function writes to a list of its own, so that index 0 is the first line of this
    // block. In the caller's list, values from before would shift the pairing of lines and values
    // below.
    std::vector<std::string> potential_import_values;
    function(import_data, import_format, target, target_id, named_translation_parameters, block_type,
             translation_parameters, messages, potential_import_values);
    // Line i is paired with value i, so the inner function must give exactly one value per line.
    // One that skips or adds rows, as report_import_regulator_group can, fails here as soon as the
    // counts differ.
    ZAN_ASSERT(block_data->size() == potential_import_values.size());
    for (size_t i = 0; i < block_data->size(); ++i)
    {
        const std::string* value = find_line_value(*(*block_data)[i], ignore_field);
        // A line without the ignore field is dropped like one with the ignored value, and no empty
        // text takes its place: the result can be shorter than the block.
        if (value != nullptr && *value != ignore_value)
            values.push_back(potential_import_values[i]);
    }
}

// Copies the values of a key while leaving out some rows and adding empty ones after others. The
// parameters are the key, the number of deleted rows, those rows, then the rows to insert after.
// With KEY, 1, 2, 3 and the values a, b, c, row 2 is left out and an empty text follows row 3: a,
// c and the empty text.
void IMPORT_FUNCTIONS::report_import_regulator_group(IMPORT_DATA* import_data,
                                                     IMPORT_DATA::IMPORT_FORMAT,
                                                     const FIELD_TYPE_DESCRIPTION*,
                                                     const FIELD_TYPE_ID*,
                                                     NAMED_RULE_PARAMETERS&,
                                                     const std::string* block_type,
                                                     RULE_PARAMETER_LIST& translation_parameters,
                                                     std::vector<std::string>*,
                                                     std::vector<std::string>& values)
{
    ZAN_ASSERT_MSG(translation_parameters.size() >= 2,
                   "ERROR: Function expects at least " + count_text(2) + " parameters.");
    const std::string& key = parameter_text(translation_parameters, 0);
    const int deleted_count = translation_parameters[1]->get_value_int();
    // A negative count would read the key and the count as row numbers.
    ZAN_ASSERT_MSG(deleted_count >= 0 && translation_parameters.size() >= static_cast<size_t>(deleted_count) + 2,
                   "ERROR: Expected number of deleted rows is: " + std::to_string(deleted_count) + ".");
    const auto first_deleted = translation_parameters.cbegin() + 2;
    // The count is what separates the two lists: with a count of 2, the parameters at index 2 and
    // 3 are deleted rows and all from index 4 on are rows to insert after. Either list may be
    // empty.
    const auto first_insert = first_deleted + deleted_count;
    // Being sets, they ignore the order and repetition of the parameters: a row named twice for
    // insertion is followed by one empty text, not two.
    std::set<int> deleted_rows;
    std::set<int> insert_after_rows;
    for (auto iter = first_deleted; iter != first_insert; ++iter)
        deleted_rows.insert((*iter)->get_value_int());
    for (auto iter = first_insert; iter != translation_parameters.cend(); ++iter)
        insert_after_rows.insert((*iter)->get_value_int());

    const IMPORT_LINES* block = find_import_block(import_data, block_type);
    if (block == nullptr)
        return;
    int row = 0;
    for (const IMPORT_LINE* line : *block)
    {
        const std::string* value = find_line_value(*line, key);
        if (value == nullptr)
            continue;
        // Rows are numbered from 1 as they stand in the file. Deletions and insertions do not
        // shift the later numbers, and a listed row beyond the last one has no effect.
        ++row;
        if (deleted_rows.count(row) == 0)
            values.push_back(*value);
        // This test does not depend on the deletion above, so a row named in both lists is
        // replaced by one empty text. The insertion comes after the value so that the empty row
        // follows it.
        if (insert_after_rows.count(row) != 0)
            values.emplace_back();
    }
}
