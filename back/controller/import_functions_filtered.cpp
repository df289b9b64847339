/*
 * Turns the lines of one import block into texts appended to a field's value list, in the order of
 * the lines. An entry function first looks up the block and leaves the list alone when there is
 * none; it then reads the rule's parameters once, ahead of the loop, and decides line by line what
 * to append. Lines are chosen either by the named filter or by a set of values in the positional
 * parameters. The clock, toggle and comment routines read their numbers through one shared reader,
 * so they agree on which texts count as good numbers. Parameters, lines and keys are handled by
 * reference or pointer and must outlive the call.
 */
#include "import_functions.h"

#include "field_value.h"
#include "helpers.h"
#include "import_function_support.h"
#include "import_rule_support.h"
#include "zan_exception.h"

#include <set>
#include <string>
#include <vector>

// The functions that keep only some lines of a block (the named filter or the
// determiner set) and those that derive clock frequencies, toggle percentages
// and clock-domain comments from the toggle-rate and clock keys of a host-tool
// export. A dropped line appends nothing.

namespace
{
// Goes with the fallback in clock_frequency_from_line: it is given under the same condition, a
// positive rate with a zero clock, in which that routine derives the frequency from the rate.
const std::string s_no_clock_domain_comment = "Could not determine clock domain. One or more clock frequencies "
                                              "were set based on toggle rate of corresponding data port.";

// A number of a line that must not be negative: absent reads 0; a present
// text that does not read as a number, or a negative one, is bad.
struct LINE_NUMBER
{
    // Stays 0 for an absent key, so a caller can't tell an absent number from a written 0. It may
    // hold a negative number when bad_text is set, so test bad_text first.
    double value = 0.0;
    // Null means the number is good. Otherwise it points at the text held by the line, not a copy,
    // so it must not be used after the line is gone.
    const std::string* bad_text = nullptr;
};

// Leaves the reporting to the caller, which knows whether a bad text deserves a message: the
// frequency and toggle routines pass it on, the comment routine doesn't.
LINE_NUMBER read_line_number(const IMPORT_LINE& line, const std::string& key)
{
    LINE_NUMBER number;
    const std::string* text = find_line_value(line, key);
    // The conversion must stand first, because it fills the value that the sign test looks at. For
    // "-5" it succeeds, the value becomes -5 and the text is marked bad; for "5" the text stays
    // unmarked.
    if (text != nullptr && (!HELPERS::string_to_double(*text, number.value) || number.value < 0.0))
        number.bad_text = text;
    return number;
}

// The line's value of the key scaled by the multiplier; a multiplier of
// exactly 1 copies the text unread.
void append_scaled_value(const IMPORT_LINE& line,
                         const std::string& key,
                         double multiplier,
                         const IMPORT_OUTPUT& output)
{
    // With a null result there is no text to scale, and whatever a missing key calls for is left
    // to value_or_missing.
    const std::string* text = output.value_or_missing(line, key);
    if (text == nullptr)
        return;
    // An empty text passes through as empty instead of being reported as unexpected. The exact
    // comparison with 1.0 is enough, as that is the default when the rule names no multiplier; a
    // copied text keeps its own spelling, and even one that is no number passes.
    if (text->empty() || multiplier == 1.0)
    {
        output.append(*text);
        return;
    }
    double value = 0.0;
    // Negative numbers are accepted here, unlike in read_line_number: "-4" with a multiplier of
    // 0.5 gives -2. A text such as "abc" is reported under its key.
    if (HELPERS::string_to_double(*text, value))
        output.append(HELPERS::double_to_string(value * multiplier));
    else
        output.append_unexpected_value(key, *text);
}

// The pairs of toggle-rate and clock keys of "tr" and "clk_freq", each a
// comma-separated list; the lists must be of equal length.
struct CLOCK_KEY_PAIRS
{
    // The two lists are parallel: the entry at index i of one belongs to the entry at index i of
    // the other, so they must be changed together.
    std::vector<std::string> tr_fields;
    std::vector<std::string> clk_freq_fields;

    // For example, "a,b" as "tr" and "c,d" as "clk_freq" give the pairs (a, c) and (b, d).
    explicit CLOCK_KEY_PAIRS(const NAMED_RULE_PARAMETERS& parameters)
        : tr_fields(split_at_commas(named_text(parameters, "tr"))),
          clk_freq_fields(split_at_commas(named_text(parameters, "clk_freq")))
    {
        // pair_for finds its index in the toggle-rate list alone, and callers use it on both
        // lists; a shorter clock list would be read past its end.
        ZAN_ASSERT(clk_freq_fields.size() == tr_fields.size());
    }

    // The first pair whose toggle-rate key the line holds, else the last.
    size_t pair_for(const IMPORT_LINE& line) const
    {
        // Only the presence of the key counts, not its text: a key with a bad number still selects
        // its pair, and the routine that reads it then reports it. Earlier pairs win when a line
        // holds several of the keys.
        for (size_t i = 0; i < tr_fields.size(); ++i)
            if (find_line_value(line, tr_fields[i]) != nullptr)
                return i;
        // The caller still gets a valid index when no rate key is present: the rate then reads as
        // 0, while the clock key of the last pair may still supply a value. This needs at least
        // one key in the list, since size() - 1 would wrap around on an empty one.
        return tr_fields.size() - 1;
    }
};

// Applies to toggle rates only; a clock given in the file is scaled by the other multiplier. Zero
// is refused because it would turn the frequency derived from any rate into 0.
double read_tr_multiplier(const NAMED_RULE_PARAMETERS& parameters)
{
    const double tr_multiplier = optional_named_double(parameters, "tr_multiplier", 1.0);
    ZAN_ASSERT(tr_multiplier > 0.0);
    return tr_multiplier;
}

// Scales only a clock that the line itself gives. A frequency derived from the toggle rate doesn't
// use it, so a rule that needs a unit change in both cases must set both multipliers.
double read_freq_multiplier(const NAMED_RULE_PARAMETERS& parameters)
{
    const double clk_freq_multiplier = optional_named_double(parameters, "freq_multiplier", 1.0);
    ZAN_ASSERT(clk_freq_multiplier > 0.0);
    return clk_freq_multiplier;
}

// Runs the per-line routine over the lines of the block that the determiner
// set of the positional parameters keeps, with the single keys "tr" and
// "clk_freq"; the routine gets the line and the two keys.
template <typename PER_LINE>
void for_each_clock_line_in_set(const IMPORT_LINES& block,
                                const RULE_PARAMETER_LIST& translation_parameters,
                                const NAMED_RULE_PARAMETERS& named_translation_parameters,
                                const IMPORT_OUTPUT& output,
                                PER_LINE per_line)
{
    // Built once from the positional parameters and then asked about each line.
    const DETERMINER_SET determiner(translation_parameters);
    // The whole text is a single key here. Unlike in CLOCK_KEY_PAIRS a comma doesn't separate
    // keys, so "a,b" would be looked up as it stands.
    const std::string& tr_key = named_text(named_translation_parameters, "tr");
    const std::string& clk_key = named_text(named_translation_parameters, "clk_freq");
    // The set is asked before the routine runs, so a bad rate or clock on a dropped line causes no
    // message from that routine. The output is passed to the set as well as being used by the
    // routines.
    for (const IMPORT_LINE* line : block)
        if (determiner.keeps(*line, output))
            per_line(*line, tr_key, clk_key);
}

// Runs the per-line routine over the lines of the block that the named filter
// keeps; the routine gets the line.
template <typename PER_LINE>
void for_each_unfiltered_line(const IMPORT_LINES& block,
                              const NAMED_LINE_FILTER& filter,
                              const std::string& block_type,
                              PER_LINE per_line)
{
    // The filter decides first, so the routine neither reads nor reports the keys of a dropped
    // line. The order of the block is kept, which fixes the order of the appended texts.
    for (const IMPORT_LINE* line : block)
        if (!filter.drops(*line, block_type))
            per_line(*line);
}
} // namespace

// The clock takes precedence over the rate. With a clock of 100 and freq_multiplier 2 the result
// is 200, whatever the rate; with no clock, a rate of 50 and tr_multiplier 2 it is 2 * 50 * 0.5 =
// 50.
void IMPORT_FUNCTIONS::clock_frequency_from_line(const IMPORT_LINE& line,
                                                 const IMPORT_OUTPUT& output,
                                                 const std::string& tr_key,
                                                 const std::string& clk_key,
                                                 double tr_multiplier,
                                                 double freq_multiplier)
{
    const LINE_NUMBER clock = read_line_number(line, clk_key);
    // A bad clock ends the work with a report and isn't treated as missing; falling back to the
    // rate would hide the bad text behind a plausible frequency.
    if (clock.bad_text != nullptr)
        output.append_unexpected_value(clk_key, *clock.bad_text);
    else if (clock.value > 0.0)
        output.append(HELPERS::double_to_string(freq_multiplier * clock.value));
    else
    {
        // No clock: the clock of a data port toggles at most at half its rate.
        const LINE_NUMBER rate = read_line_number(line, tr_key);
        // Reached only with a clock of 0, absent or written. A bad rate is reported under the
        // rate's key, so the message names the field that holds the text.
        if (rate.bad_text != nullptr)
            output.append_unexpected_value(tr_key, *rate.bad_text);
        else if (rate.value > 0.0)
            output.append(HELPERS::double_to_string(tr_multiplier * rate.value * 0.5));
        else
            output.append("0");
    }
}

// Both numbers must be good before anything is computed. The early returns keep the result at one
// text per line: without them a bad number would add a computed percentage after the report.
void IMPORT_FUNCTIONS::toggle_percent_from_line(const IMPORT_LINE& line,
                                                const IMPORT_OUTPUT& output,
                                                const std::string& tr_key,
                                                const std::string& clk_key,
                                                double tr_multiplier)
{
    // When both texts are bad, only the rate is reported, because the clock hasn't been read yet.
    const LINE_NUMBER rate = read_line_number(line, tr_key);
    if (rate.bad_text != nullptr)
    {
        output.append_unexpected_value(tr_key, *rate.bad_text);
        return;
    }
    // The clock goes into the calculation unscaled, as this routine takes no multiplier for it.
    const LINE_NUMBER clock = read_line_number(line, clk_key);
    if (clock.bad_text != nullptr)
    {
        output.append_unexpected_value(clk_key, *clock.bad_text);
        return;
    }
    // A clock of 0 isn't singled out here; it is passed on with the rate, and
    // toggle_percent_from_toggle_rate settles the result for that case.
    output.append(HELPERS::double_to_string(toggle_percent_from_toggle_rate(rate.value, clock.value, tr_multiplier)));
}

// Takes the value list itself rather than an output, as it has no message to give. A line with a
// bad number still gets its empty text, so the comments stay in step with the other values.
void IMPORT_FUNCTIONS::clock_domain_comment_for_line(const IMPORT_LINE& line,
                                                     const std::string& tr_key,
                                                     const std::string& clk_key,
                                                     std::vector<std::string>& values)
{
    const LINE_NUMBER rate = read_line_number(line, tr_key);
    const LINE_NUMBER clock = read_line_number(line, clk_key);
    // Needed besides the comparisons below: a bad text may leave the value at 0, which would
    // otherwise pass for an absent clock.
    const bool readable = rate.bad_text == nullptr && clock.bad_text == nullptr;
    // A rate of 5 with an absent clock or a clock of "0" gives the comment; a rate of 5 with a
    // clock of 10, or a rate of 0, gives the empty text. The comparison with 0 is exact because an
    // absent key leaves precisely 0.0.
    values.push_back(readable && rate.value > 0.0 && clock.value == 0.0 ? s_no_clock_domain_comment : std::string());
}

// Imports the text of one key, "zano_key", for the lines that pass the named filter. The
// positional parameters play no part.
void IMPORT_FUNCTIONS::import_by_field_if_not_filtered(IMPORT_DATA* import_data,
                                                       IMPORT_DATA::IMPORT_FORMAT import_format,
                                                       const FIELD_TYPE_DESCRIPTION* target,
                                                       const FIELD_TYPE_ID*,
                                                       NAMED_RULE_PARAMETERS& named_translation_parameters,
                                                       const std::string* block_type,
                                                       RULE_PARAMETER_LIST&,
                                                       std::vector<std::string>* messages,
                                                       std::vector<std::string>& values)
{
    // The null check also guards the later use of *block_type, which is dereferenced only once a
    // block has been found. The other entry functions rely on the same order.
    const IMPORT_LINES* block = find_import_block(import_data, block_type);
    if (block == nullptr)
        return;
    // Bundles the target, the messages and the value list, so that the per-line code can append or
    // report without passing them all along. It is const, yet appending through it changes the
    // caller's list.
    const IMPORT_OUTPUT output(import_format, target, block_type, messages, values);
    const std::string& key = named_text(named_translation_parameters, "zano_key");
    // Without "optional_mult" the factor is 1.0, which makes append_scaled_value copy the texts
    // without reading them as numbers.
    const double multiplier = optional_named_double(named_translation_parameters, "optional_mult", 1.0);
    const NAMED_LINE_FILTER filter(named_translation_parameters);
    for_each_unfiltered_line(*block, filter, *block_type,
                             [&](const IMPORT_LINE& line) { append_scaled_value(line, key, multiplier, output); });
}

// Adds a second condition to the filter, with a different effect: a line that the filter drops
// leaves no entry, while one that fails the match leaves an empty text and so keeps its place in
// the list.
void IMPORT_FUNCTIONS::import_by_field_if_match_and_not_filtered(IMPORT_DATA* import_data,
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
    const std::string& key = named_text(named_translation_parameters, "zano_key");
    const std::string& match_attribute = named_text(named_translation_parameters, "match_attribute");
    const std::string& match_setting = named_text(named_translation_parameters, "match_setting");
    const double multiplier = optional_named_double(named_translation_parameters, "optional_mult", 1.0);
    const NAMED_LINE_FILTER filter(named_translation_parameters);
    for_each_unfiltered_line(*block, filter, *block_type, [&](const IMPORT_LINE& line) {
        // The match attribute is looked up first; when it is missing, the value key isn't looked
        // at and gives no report of its own.
        const std::string* attribute = output.value_or_missing(line, match_attribute);
        if (attribute == nullptr)
            return;
        // The comparison is of exact text, so "1" doesn't match "1.0", and case and spaces count.
        if (*attribute != match_setting)
            output.append(std::string());
        else
            append_scaled_value(line, key, multiplier, output);
    });
}

// Differs from the plain field import in that the text found under the key is translated by the
// map in the named parameters.
void IMPORT_FUNCTIONS::import_by_map_if_not_filtered(IMPORT_DATA* import_data,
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
    const std::string& key = named_text(named_translation_parameters, "zano_key");
    const NAMED_LINE_FILTER filter(named_translation_parameters);
    for_each_unfiltered_line(*block, filter, *block_type, [&](const IMPORT_LINE& line) {
        // No IMPORT_OUTPUT is made in this function: the mapping routine takes the format, target,
        // messages and value list directly and does the appending itself.
        import_value_mapped_by_named_parameters(key, line, import_format, named_translation_parameters, *block_type,
                                                target, messages, values);
    });
}

// Lets each line choose the key whose text is mapped. With the triples (mode, x, k1) and (mode, y,
// k2), a line whose mode is "y" uses k2, and a line with any other mode, or none, uses the default
// key.
void IMPORT_FUNCTIONS::import_by_extended_map_if_not_filtered(IMPORT_DATA* import_data,
                                                              IMPORT_DATA::IMPORT_FORMAT import_format,
                                                              const FIELD_TYPE_DESCRIPTION* target,
                                                              const FIELD_TYPE_ID*,
                                                              NAMED_RULE_PARAMETERS& named_translation_parameters,
                                                              const std::string* block_type,
                                                              RULE_PARAMETER_LIST& translation_parameters,
                                                              std::vector<std::string>* messages,
                                                              std::vector<std::string>& values)
{
    // Both checks are needed, since an empty list also has a size divisible by 3. They stand
    // before the block lookup, so a malformed rule is noticed even when the import has no such
    // block.
    ZAN_ASSERT(translation_parameters.size() >= 3);
    ZAN_ASSERT((translation_parameters.size() % 3) == 0);
    const IMPORT_LINES* block = find_import_block(import_data, block_type);
    if (block == nullptr)
        return;
    const std::string& default_key = named_text(named_translation_parameters, "default_zano_key");
    const NAMED_LINE_FILTER filter(named_translation_parameters);
    for_each_unfiltered_line(*block, filter, *block_type, [&](const IMPORT_LINE& line) {
        // The key of the first triple (attribute key, setting, key) whose
        // attribute the line holds with exactly that setting.
        const std::string* key = &default_key;
        for (size_t i = 0; i < translation_parameters.size(); i += 3)
        {
            // An attribute that the line lacks is no error here; the triple just doesn't apply and
            // the search goes on.
            const std::string* attribute = find_line_value(line, parameter_text(translation_parameters, i));
            if (attribute != nullptr && *attribute == parameter_text(translation_parameters, i + 1))
            {
                // Points into the parameter list instead of copying the key, so that list must
                // stay unchanged while the lines are read.
                key = &parameter_text(translation_parameters, i + 2);
                // Makes the order of the triples matter: without it the last match would win
                // instead of the first.
                break;
            }
        }
        import_value_mapped_by_named_parameters(*key, line, import_format, named_translation_parameters, *block_type,
                                                target, messages, values);
    });
}

// Appends a fixed text instead of reading one from the line. It ignores the messages argument, so
// a line that lacks the condition's key is passed over without a report from this function.
void IMPORT_FUNCTIONS::import_const_if_not_filtered(IMPORT_DATA* import_data,
                                                    IMPORT_DATA::IMPORT_FORMAT,
                                                    const FIELD_TYPE_DESCRIPTION*,
                                                    const FIELD_TYPE_ID*,
                                                    NAMED_RULE_PARAMETERS& named_translation_parameters,
                                                    const std::string* block_type,
                                                    RULE_PARAMETER_LIST& translation_parameters,
                                                    std::vector<std::string>*,
                                                    std::vector<std::string>& values)
{
    const IMPORT_LINES* block = find_import_block(import_data, block_type);
    if (block == nullptr)
        return;
    const std::string& import_value = named_text(named_translation_parameters, "import_val");
    const NAMED_LINE_FILTER filter(named_translation_parameters);
    // Exactly two positional parameters (key, setting) make a condition; any
    // other number none.
    const bool conditional = translation_parameters.size() == 2;
    for_each_unfiltered_line(*block, filter, *block_type, [&](const IMPORT_LINE& line) {
        // The condition is tested only on lines that the filter has kept. With the parameters
        // (type, a), a line of type "a" gets the constant, and other kept lines get an empty text.
        if (conditional)
        {
            const std::string* value = find_line_value(line, parameter_text(translation_parameters, 0));
            // A missing key counts as a mismatch. The null test must come first, as the second
            // half dereferences the pointer.
            if (value == nullptr || *value != parameter_text(translation_parameters, 1))
            {
                // The empty text holds the line's place, so the list has one entry for each line
                // the filter keeps, whether or not the condition holds.
                values.emplace_back();
                return;
            }
        }
        values.push_back(import_value);
    });
}

// Positional parameters: the value key (or the constant), the determiner key, then the accepted
// determiner texts. With (speed, type, a, b), a line of type "b" gives its speed and a line of
// type "c" gives nothing.
void IMPORT_FUNCTIONS::import_field_value_or_const_if_other_field_in_set(
    IMPORT_DATA* import_data,
    IMPORT_DATA::IMPORT_FORMAT import_format,
    const FIELD_TYPE_DESCRIPTION* target,
    const FIELD_TYPE_ID*,
    NAMED_RULE_PARAMETERS& named_translation_parameters,
    const std::string* block_type,
    RULE_PARAMETER_LIST& translation_parameters,
    std::vector<std::string>* messages,
    std::vector<std::string>& values)
{
    const IMPORT_LINES* block = find_import_block(import_data, block_type);
    if (block == nullptr)
        return;
    // Guards the two reads by index below. It comes after the block lookup, so the count isn't
    // checked when there is no block.
    ZAN_ASSERT_MSG(translation_parameters.size() >= 2,
                   "ERROR: Function expects at least " + std::to_string(2) + " parameters.");
    const IMPORT_OUTPUT output(import_format, target, block_type, messages, values);
    const std::string& value_key_or_text = parameter_text(translation_parameters, 0);
    const std::string& determiner_key = parameter_text(translation_parameters, 1);
    // Repeated texts in the rule collapse into one entry. With just two parameters the set is
    // empty, so no line gets past the membership test below.
    std::set<std::string> value_set;
    for (size_t i = 2; i < translation_parameters.size(); ++i)
        value_set.insert(parameter_text(translation_parameters, i));
    // Decides how the first parameter is understood: as a key to look up in each line, or as the
    // very text to append.
    const bool is_const = optional_named_bool(named_translation_parameters, "const", false);
    for (const IMPORT_LINE* line : *block)
    {
        const std::string* determiner = output.value_or_missing(*line, determiner_key);
        if (determiner == nullptr)
            continue;
        // Starts at the constant and is redirected to the line's own text below unless "const" is
        // set, so the append at the end serves both cases without copying.
        const std::string* result = &value_key_or_text;
        if (!is_const)
        {
            // The value key must be present even on a line that the set drops.
            result = output.value_or_missing(*line, value_key_or_text);
            if (result == nullptr)
                continue;
        }
        // A determiner outside the set adds no entry, not even an empty text, so the list can be
        // shorter than the block.
        if (value_set.count(*determiner) != 0)
            output.append(*result);
    }
}

// Uses the named filter and accepts several pairs of keys, where the variant for a determiner set
// takes a single pair.
void IMPORT_FUNCTIONS::clk_freq_from_clk_and_tr(IMPORT_DATA* import_data,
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
    const CLOCK_KEY_PAIRS keys(named_translation_parameters);
    const double tr_multiplier = read_tr_multiplier(named_translation_parameters);
    const double freq_multiplier = read_freq_multiplier(named_translation_parameters);
    const NAMED_LINE_FILTER filter(named_translation_parameters);
    for_each_unfiltered_line(*block, filter, *block_type, [&](const IMPORT_LINE& line) {
        // Chosen anew for each line, since lines of one block may hold different rate keys. The
        // same index must be used for both lists, or a rate would be combined with the clock of
        // another pair.
        const size_t pair = keys.pair_for(line);
        clock_frequency_from_line(line, output, keys.tr_fields[pair], keys.clk_freq_fields[pair], tr_multiplier,
                                  freq_multiplier);
    });
}

// Selects lines by the positional determiner set and doesn't consult the named filter, so filter
// parameters in the rule have no effect here.
void IMPORT_FUNCTIONS::clk_freq_from_clk_and_tr_if_field_in_set(IMPORT_DATA* import_data,
                                                                IMPORT_DATA::IMPORT_FORMAT import_format,
                                                                const FIELD_TYPE_DESCRIPTION* target,
                                                                const FIELD_TYPE_ID*,
                                                                NAMED_RULE_PARAMETERS& named_translation_parameters,
                                                                const std::string* block_type,
                                                                RULE_PARAMETER_LIST& translation_parameters,
                                                                std::vector<std::string>* messages,
                                                                std::vector<std::string>& values)
{
    const IMPORT_LINES* block = find_import_block(import_data, block_type);
    if (block == nullptr)
        return;
    const IMPORT_OUTPUT output(import_format, target, block_type, messages, values);
    // Both multipliers are read and checked before the loop, so a bad setting is noticed even when
    // the set keeps no line.
    const double tr_multiplier = read_tr_multiplier(named_translation_parameters);
    const double freq_multiplier = read_freq_multiplier(named_translation_parameters);
    for_each_clock_line_in_set(*block, translation_parameters, named_translation_parameters, output,
                               [&](const IMPORT_LINE& line, const std::string& tr_key, const std::string& clk_key) {
                                   clock_frequency_from_line(line, output, tr_key, clk_key, tr_multiplier,
                                                             freq_multiplier);
                               });
}

// Chooses lines and key pairs as clk_freq_from_clk_and_tr does, so the same filter and key
// parameters give percentages for the same lines in the same order.
void IMPORT_FUNCTIONS::toggle_percent_from_tr_and_clk(IMPORT_DATA* import_data,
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
    const CLOCK_KEY_PAIRS keys(named_translation_parameters);
    // Only the rate's multiplier is read. A "freq_multiplier" in the rule doesn't scale the clock
    // here, so tr_multiplier has to bring the rate to the unit of the unscaled clock.
    const double tr_multiplier = read_tr_multiplier(named_translation_parameters);
    const NAMED_LINE_FILTER filter(named_translation_parameters);
    for_each_unfiltered_line(*block, filter, *block_type, [&](const IMPORT_LINE& line) {
        const size_t pair = keys.pair_for(line);
        toggle_percent_from_line(line, output, keys.tr_fields[pair], keys.clk_freq_fields[pair], tr_multiplier);
    });
}

// The counterpart of the filtered percentage import for a determiner set: "tr" and "clk_freq" each
// name one key, and the positional parameters decide which lines count.
void IMPORT_FUNCTIONS::toggle_percent_from_tr_and_clk_if_field_in_set(
    IMPORT_DATA* import_data,
    IMPORT_DATA::IMPORT_FORMAT import_format,
    const FIELD_TYPE_DESCRIPTION* target,
    const FIELD_TYPE_ID*,
    NAMED_RULE_PARAMETERS& named_translation_parameters,
    const std::string* block_type,
    RULE_PARAMETER_LIST& translation_parameters,
    std::vector<std::string>* messages,
    std::vector<std::string>& values)
{
    const IMPORT_LINES* block = find_import_block(import_data, block_type);
    if (block == nullptr)
        return;
    const IMPORT_OUTPUT output(import_format, target, block_type, messages, values);
    const double tr_multiplier = read_tr_multiplier(named_translation_parameters);
    for_each_clock_line_in_set(*block, translation_parameters, named_translation_parameters, output,
                               [&](const IMPORT_LINE& line, const std::string& tr_key, const std::string& clk_key) {
                                   toggle_percent_from_line(line, output, tr_key, clk_key, tr_multiplier);
                               });
}

// Meant to run with the same determiner and keys as clk_freq_from_clk_and_tr_if_field_in_set: the
// same lines are then kept, and each comment lines up with the frequency it explains.
void IMPORT_FUNCTIONS::comment_if_no_clk_domain_if_field_in_set(IMPORT_DATA* import_data,
                                                                IMPORT_DATA::IMPORT_FORMAT import_format,
                                                                const FIELD_TYPE_DESCRIPTION* target,
                                                                const FIELD_TYPE_ID*,
                                                                NAMED_RULE_PARAMETERS& named_translation_parameters,
                                                                const std::string* block_type,
                                                                RULE_PARAMETER_LIST& translation_parameters,
                                                                std::vector<std::string>* messages,
                                                                std::vector<std::string>& values)
{
    const IMPORT_LINES* block = find_import_block(import_data, block_type);
    if (block == nullptr)
        return;
    // Needed for the determiner set, which takes an output when it tests a line; the comment
    // itself goes straight into values.
    const IMPORT_OUTPUT output(import_format, target, block_type, messages, values);
    for_each_clock_line_in_set(*block, translation_parameters, named_translation_parameters, output,
                               [&](const IMPORT_LINE& line, const std::string& tr_key, const std::string& clk_key) {
                                   // Appends a text for every line the set keeps, mostly to hold
                                   // its place: the text is empty unless the line toggles without
                                   // a clock.
                                   clock_domain_comment_for_line(line, tr_key, clk_key, values);
                               });
}
