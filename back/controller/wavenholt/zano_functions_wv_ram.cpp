// The Wavenholt export-file rules of the memory and logic pages: RAM rows
// from the RAM-block lines ("CW_MM_M20K"), LUTRAM rows from the logic lines
// used as 32-deep LUT RAM, and the half-ALM count of a LUT mode.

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
#include <string>
#include <vector>

namespace ZANO_IMPORT_FUNCTIONS_WV
{
namespace
{
// A short alias for the constants, so the mode and key names below stay readable; check_m20k_block
// spells out the full name because its message repeats the condition.
typedef WV_M20K_ZANO_IMPORT_CONSTANTS WV_M20K;

// The RAM rules read only the RAM-block block.
void check_m20k_block(const std::string& block_type)
{
    // Each RAM rule calls this before it touches the lines, so a rule configured for another block
    // stops at once instead of reading keys that its lines do not have.
    ZAN_ASSERT_MSG(block_type == WV_M20K_ZANO_IMPORT_CONSTANTS::ver40_m20k_block_name,
                   "block_type == WV_M20K_ZANO_IMPORT_CONSTANTS::ver40_m20k_block_name");
}

// One width mode of a RAM block: its depth, its widths and the keys of its
// data port.
struct WIDTH_MODE
{
    // The strings are references to the constants, not copies, so an entry may not outlive them;
    // the static table in find_width_mode meets this.
    const std::string& name;
    unsigned depth;
    // The data width left when error correction is on. It differs from the plain width just in the
    // x40 mode, 32 against 40.
    unsigned ecc_width;
    unsigned width;
    // The rate and the clock must belong to the same port width, since m20k_output_tr_from_ver40
    // divides one by the other.
    const std::string& toggle_rate_key;
    const std::string& clock_frequency_key;
};

// The width mode of the text, or null for a text that is none.
const WIDTH_MODE* find_width_mode(const std::string& text)
{
    // The table is static, so the pointer handed out stays valid after the return. Depth times
    // width is 20480 in each row (2048 x 10, 1024 x 20, 512 x 40), a quick check when a row is
    // changed.
    static const WIDTH_MODE s_modes[] = {
        {WV_M20K::ver9_width_x10_mode, 2048, 10, 10, WV_M20K::x10_toggle_rate_key, WV_M20K::x10_clock_frequency_key},
        {WV_M20K::ver9_width_x20_mode, 1024, 20, 20, WV_M20K::x20_toggle_rate_key, WV_M20K::x20_clock_frequency_key},
        {WV_M20K::ver9_width_x40_mode, 512, 32, 40, WV_M20K::x40_toggle_rate_key, WV_M20K::x40_clock_frequency_key},
    };
    for (const WIDTH_MODE& mode : s_modes)
    {
        // The text must equal the constant exactly; a different spelling or case gives null, which
        // callers have to test before use.
        if (mode.name == text)
            return &mode;
    }
    return nullptr;
}

// Compares the text as the file writes it. The mode must therefore be tested before any
// lower-casing, such as m20k_mode_from_ver40 does for its own output.
bool is_ram_mode(const std::string& text)
{
    return text == WV_M20K::sdp_mode || text == WV_M20K::sdp_ecc_mode || text == WV_M20K::sqp_mode ||
           text == WV_M20K::rom_mode || text == WV_M20K::tdp_mode;
}

// The width or the depth of a RAM line's modes, or the empty text with one
// message per mode that is none of the known ones.
template <typename PICK>
void append_width_mode_value(const IMPORT_LINE& line, unsigned line_number, const IMPORT_OUTPUT& output, PICK pick)
{
    // The texts come back in the order of the keys: index 0 is the RAM mode, index 1 the width
    // mode. The pointers lead to the found texts, so nothing is copied.
    std::vector<const std::string*> texts;
    if (!line_texts(line, {WV_M20K::mode_select_key, WV_M20K::data_width_key}, texts))
        return append_import_error(line_number, output);
    // Both lookups are done before either is judged, so a line with two unknown modes reports
    // both.
    const WIDTH_MODE* width_mode = find_width_mode(*texts[1]);
    const bool ram_mode = is_ram_mode(*texts[0]);
    if (width_mode == nullptr)
        output.add_message(make_row_import_error_message(line_number, output.target()));
    if (!ram_mode)
        output.add_message(make_row_import_error_message(line_number, output.target()));
    // However many messages were added, the line gives a single empty value, which keeps the
    // values in step with the rows.
    if (width_mode == nullptr || !ram_mode)
        return output.append(std::string());
    // The picker gets the RAM mode as well, because the width depends on it; the depth picker
    // ignores it.
    output.append(HELPERS::unsigned_to_string(pick(*width_mode, *texts[0])));
}

// A fraction snapped to a whole number within 0.0005; false for a value that
// is not finite or too large to snap.
bool snapped(double value, double& result)
{
    // As a double this limit rounds up to 2 to the power 63, one more than an int64_t can hold.
    // That is why the tests below use >= and <= and refuse the limit itself.
    const double limit = static_cast<double>(std::numeric_limits<int64_t>::max());
    // The finite test is needed besides the range tests: a NaN compares false with both limits and
    // would pass them.
    if (!std::isfinite(value) || value >= limit || value <= -limit)
        return false;
    // For example 0.9997 is 0.0003 away from 1 and becomes 1, while 0.998 is 0.002 away and stays
    // as it is.
    result = HELPERS::snap_to_integer(value, 0.0005);
    return true;
}

// For ratios of two rounded figures from the file, where a value that should be whole may come out
// slightly off. The ratios written with append_fraction directly are not snapped.
void append_snapped_fraction(double value, unsigned line_number, const IMPORT_OUTPUT& output)
{
    double result = 0.0;
    if (!snapped(value, result))
        return append_import_error(line_number, output);
    append_fraction(result, line_number, output);
}

// LUTRAM lines and the keys of their REG_BLE outputs.
const std::string s_lutram_key = "SECMUX_LUTRAM";
// The mode text has to match this exactly; import_lutram_lines passes over a line with any other
// mode.
const std::string s_lutram_value = "LUTRAM_32DEEP";
// Sets the length of both key tables and the bound of the loop that indexes them, so the three
// cannot drift apart.
constexpr unsigned s_regble_outputs = 20;
// These three rates feed the write enable: the RAM clock is the numerator, LABCLK the first choice
// of denominator and LABCLK2 the second.
const std::string s_ram_clock_toggle_rate_key = "RAM_CLK#TR";
const std::string s_lab_clock_toggle_rate_key = "CE_LA_LCB_CLKGEN_LABCLK%0$LABCLK#TR";
const std::string s_lab_clock2_toggle_rate_key = "CE_LA_LCB_CLKGEN_LABCLK2%0$LABCLK#TR";

std::string regble_output_key(unsigned output, const char* attribute)
{
    // Output 3 with the attribute "TR" gives "CW_LA_LE_REG_BLE%3$LEOUT#TR".
    return "CW_LA_LE_REG_BLE%" + HELPERS::unsigned_to_string(output) + "$LEOUT#" + attribute;
}

// The keys of one attribute of the outputs 0 to 19.
std::vector<std::string> regble_keys(const char* attribute)
{
    // The position in the list is the output's number. lutram_output_toggle_ratio relies on this
    // to pair a rate key with the clock key of the same output.
    std::vector<std::string> keys;
    for (unsigned output = 0; output < s_regble_outputs; ++output)
        keys.push_back(regble_output_key(output, attribute));
    return keys;
}

const std::vector<std::string>& regble_toggle_rate_keys()
{
    // Built on the first call and kept, so the twenty strings are not put together again for each
    // line of a large file.
    static const std::vector<std::string> s_keys = regble_keys("TR");
    return s_keys;
}

const std::vector<std::string>& regble_clock_frequency_keys()
{
    // Same order as the toggle rate keys. The width rule uses this list too, where the presence of
    // a key marks an output as used.
    static const std::vector<std::string> s_keys = regble_keys("clk_freq");
    return s_keys;
}

// Runs the LUTRAM rule on the LUTRAM lines of the block; lines of another
// LUT RAM mode add nothing but keep their place in the line numbers. A line
// without the mode key may be a LUTRAM line: it gets an empty value and its
// message, as it does from the page's other rules (the entity and the clock
// keep it, the half ALMs give it an empty value), so that all rules of the
// page give one value per row.
template <typename LINE_RULE>
void import_lutram_lines(IMPORT_DATA* import_data,
                         IMPORT_DATA::IMPORT_FORMAT import_format,
                         const FIELD_TYPE_DESCRIPTION* target,
                         const std::string* block_type,
                         std::vector<std::string>* messages,
                         std::vector<std::string>& values,
                         LINE_RULE line_rule)
{
    for_each_block_line(import_data, import_format, target, block_type, messages, values,
                        [&](const IMPORT_LINE& line, unsigned line_number, const IMPORT_OUTPUT& output) {
                            // The lookup goes through the output object, which deals with a
                            // missing key itself; a null therefore needs no further message or
                            // value from this function.
                            const std::string* mode = output.value_or_missing(line, s_lutram_key);
                            // From this point the line rule is responsible for the row and has to
                            // give one value on each of its paths, including the failing ones.
                            if (mode != nullptr && *mode == s_lutram_value)
                                line_rule(line, line_number, output);
                        });
}

// The mean output toggle rate per clock of a LUTRAM line's outputs; false
// when the line has no usable one.
bool lutram_output_toggle_ratio(const IMPORT_LINE& line, double& ratio)
{
    // Each output's rate is divided by its own clock and the quotients are averaged, so outputs on
    // different clocks weigh the same. Rates 50 and 0, both at clock 100, give (0.5 + 0) / 2 =
    // 0.25.
    const std::vector<std::string>& rate_keys = regble_toggle_rate_keys();
    const std::vector<std::string>& clock_keys = regble_clock_frequency_keys();
    double sum = 0.0;
    unsigned count = 0;
    // Kept apart from the count: a line whose outputs are all quiet and without a clock has a
    // count of 0 but still a valid ratio of 0.
    bool seen = false;
    for (unsigned output = 0; output < s_regble_outputs; ++output)
    {
        const std::string* rate_text = find_line_value(line, rate_keys[output]);
        // An output without a rate key is taken as unused and does not lower the mean.
        if (rate_text == nullptr)
            continue;
        seen = true;
        double rate = 0.0;
        // One unreadable or negative rate rejects the whole line, because a mean over the
        // remaining outputs would look valid and be wrong.
        if (!HELPERS::string_to_double(*rate_text, rate) || rate < 0)
            return false;
        // Looked up before the zero test because both branches need it: the quiet one asks just
        // whether it exists, the other one divides by it.
        const std::string* clock_text = find_line_value(line, clock_keys[output]);
        if (rate == 0)
        {
            // A quiet output counts when it has a clock.
            if (clock_text != nullptr)
                ++count;
            continue;
        }
        double clock = 0.0;
        // An output that toggles must have a positive clock. Writing the test as !(clock > 0) also
        // refuses a NaN, which clock <= 0 would let through.
        if (clock_text == nullptr || !HELPERS::string_to_double(*clock_text, clock) || !(clock > 0))
            return false;
        sum += rate / clock;
        ++count;
    }
    // No rate key at all means there is nothing to average, which differs from outputs that are
    // present and quiet.
    if (!seen)
        return false;
    // The zero test prevents 0 / 0 when the count is 0. A sum above zero implies that at least one
    // output was counted, so the division is sound.
    ratio = sum == 0 ? 0.0 : sum / count;
    return true;
}
} // namespace

// Gives the mode text of each line in lower case. The text is not compared with the known modes;
// the width and depth rules do that for their own fields.
void m20k_mode_from_ver40(IMPORT_DATA* import_data,
                          IMPORT_DATA::IMPORT_FORMAT import_format,
                          const FIELD_TYPE_DESCRIPTION* target,
                          const FIELD_TYPE_ID*,
                          NAMED_RULE_PARAMETERS&,
                          const std::string* block_type,
                          RULE_PARAMETER_LIST&,
                          std::vector<std::string>* messages,
                          std::vector<std::string>& values)
{
    // The block type is dereferenced without a null test, so this rule, like the other RAM rules,
    // must be configured with a block.
    check_m20k_block(*block_type);
    for_each_block_line(import_data, import_format, target, block_type, messages, values,
                        [](const IMPORT_LINE& line, unsigned line_number, const IMPORT_OUTPUT& output) {
                            const std::string* mode = find_line_value(line, WV_M20K::mode_select_key);
                            if (mode == nullptr)
                                return append_import_error(line_number, output);
                            output.append(HELPERS::to_lower(*mode));
                        });
}

// Reads the width from the mode table by way of append_width_mode_value, which also rejects
// unknown modes.
void m20k_width_from_ver40(IMPORT_DATA* import_data,
                           IMPORT_DATA::IMPORT_FORMAT import_format,
                           const FIELD_TYPE_DESCRIPTION* target,
                           const FIELD_TYPE_ID*,
                           NAMED_RULE_PARAMETERS&,
                           const std::string* block_type,
                           RULE_PARAMETER_LIST&,
                           std::vector<std::string>* messages,
                           std::vector<std::string>& values)
{
    check_m20k_block(*block_type);
    for_each_block_line(import_data, import_format, target, block_type, messages, values,
                        [](const IMPORT_LINE& line, unsigned line_number, const IMPORT_OUTPUT& output) {
                            append_width_mode_value(
                                line, line_number, output, [](const WIDTH_MODE& mode, const std::string& ram_mode) {
                                    // An x40 line gives 32 in the ECC mode and 40 in the others;
                                    // for x10 and x20 both members are equal, so the choice has no
                                    // effect there.
                                    return ram_mode == WV_M20K::sdp_ecc_mode ? mode.ecc_width : mode.width;
                                });
                        });
}

// The depth follows from the width mode alone, 1024 for x20 for instance, yet a line with an
// unknown RAM mode is still refused by the shared helper.
void m20k_depth_from_ver40(IMPORT_DATA* import_data,
                           IMPORT_DATA::IMPORT_FORMAT import_format,
                           const FIELD_TYPE_DESCRIPTION* target,
                           const FIELD_TYPE_ID*,
                           NAMED_RULE_PARAMETERS&,
                           const std::string* block_type,
                           RULE_PARAMETER_LIST&,
                           std::vector<std::string>* messages,
                           std::vector<std::string>& values)
{
    check_m20k_block(*block_type);
    for_each_block_line(import_data, import_format, target, block_type, messages, values,
                        [](const IMPORT_LINE& line, unsigned line_number, const IMPORT_OUTPUT& output) {
                            append_width_mode_value(
                                line, line_number, output,
                                [](const WIDTH_MODE& mode, const std::string&) { return mode.depth; });
                        });
}

// Output toggle rate per clock. The width mode is resolved first because it decides which pair of
// port keys holds the rate and the clock.
void m20k_output_tr_from_ver40(IMPORT_DATA* import_data,
                               IMPORT_DATA::IMPORT_FORMAT import_format,
                               const FIELD_TYPE_DESCRIPTION* target,
                               const FIELD_TYPE_ID*,
                               NAMED_RULE_PARAMETERS&,
                               const std::string* block_type,
                               RULE_PARAMETER_LIST&,
                               std::vector<std::string>* messages,
                               std::vector<std::string>& values)
{
    check_m20k_block(*block_type);
    for_each_block_line(
        import_data, import_format, target, block_type, messages, values,
        [](const IMPORT_LINE& line, unsigned line_number, const IMPORT_OUTPUT& output) {
            const std::string* width_text = find_line_value(line, WV_M20K::data_width_key);
            if (width_text == nullptr)
            {
                // The message names the missing key, which the general row error would not do.
                output.add_message(output.missing_key_message(line_number, WV_M20K::data_width_key));
                return output.append(std::string());
            }
            const WIDTH_MODE* width_mode = find_width_mode(*width_text);
            // Without a known width there are no port keys to look up, so the line ends at this
            // point.
            if (width_mode == nullptr)
                return append_import_error(line_number, output);

            const std::string* rate_text = find_line_value(line, width_mode->toggle_rate_key);
            // Does not return yet: the clock key is checked as well, so a line lacking both gets a
            // message for each but still a single empty value.
            if (rate_text == nullptr)
                output.add_message(output.missing_key_message(line_number, width_mode->toggle_rate_key));
            const std::string* clock_text = find_line_value(line, width_mode->clock_frequency_key);
            if (clock_text == nullptr)
                output.add_message(output.missing_key_message(line_number, width_mode->clock_frequency_key));
            if (rate_text == nullptr || clock_text == nullptr)
                return output.append(std::string());
            const double clock = leading_number(*clock_text);
            // A clock of 0 gives 0 rather than a division by zero. Otherwise a rate of 25 at a
            // clock of 100 gives 0.25.
            append_fraction(clock == 0 ? 0.0 : leading_number(*rate_text) / clock, line_number, output);
        });
}

// Derives the enable share from a clock's toggle rate and frequency. The parameter chooses which
// clock, so one rule can serve several fields.
void m20k_clock_enable_percentage_from_ver40(IMPORT_DATA* import_data,
                                             IMPORT_DATA::IMPORT_FORMAT import_format,
                                             const FIELD_TYPE_DESCRIPTION* target,
                                             const FIELD_TYPE_ID*,
                                             NAMED_RULE_PARAMETERS&,
                                             const std::string* block_type,
                                             RULE_PARAMETER_LIST& translation_parameters,
                                             std::vector<std::string>* messages,
                                             std::vector<std::string>& values)
{
    check_m20k_block(*block_type);
    // The single parameter is the key prefix; checked before it is read by index.
    ZAN_ASSERT(translation_parameters.size() == 1);
    const std::string& prefix = parameter_text(translation_parameters, 0);
    // Both keys are put together once, outside the line loop, and captured by reference.
    const std::string rate_key = prefix + "#TR";
    const std::string clock_key = prefix + "#clk_freq";
    for_each_block_line(import_data, import_format, target, block_type, messages, values,
                        [&](const IMPORT_LINE& line, unsigned line_number, const IMPORT_OUTPUT& output) {
                            const std::string* rate_text = find_line_value(line, rate_key);
                            const std::string* clock_text = find_line_value(line, clock_key);
                            double rate = 0.0;
                            double clock = 0.0;
                            if (rate_text != nullptr && clock_text != nullptr)
                            {
                                // The parse has to succeed before the range test, which would
                                // otherwise judge the initial zeros instead of the file's numbers.
                                if (!HELPERS::string_to_double(*rate_text, rate) ||
                                    !HELPERS::string_to_double(*clock_text, clock))
                                    return output.append(std::string());
                                // With both keys present the clock must be above zero, even if the
                                // rate is 0. The quiet case below applies to a line that has no
                                // clock key.
                                if (rate < 0 || !(clock > 0))
                                    return append_import_error(line_number, output);
                                // A running clock toggles twice per cycle, hence the half. A rate
                                // of 200 at a clock of 100 gives 1.0, a rate of 50 gives 0.25;
                                // 199.95 gives 0.99975, which is snapped to 1.
                                return append_snapped_fraction(rate * 0.5 / clock, line_number, output);
                            }
                            // A clock that never runs has no frequency: its
                            // enable is the rate's own text.
                            if (rate_text != nullptr && HELPERS::string_to_double(*rate_text, rate) && rate == 0)
                                return output.append(*rate_text);
                            // Reached when the rate is missing, or when the clock is missing and
                            // the rate is not a plain zero.
                            append_import_error(line_number, output);
                        });
}

// Takes the number of outputs that have a clock frequency key as the width. The frequency itself
// is not read, so a key with any text counts.
void lutram_width_from_used_regble_count(IMPORT_DATA* import_data,
                                         IMPORT_DATA::IMPORT_FORMAT import_format,
                                         const FIELD_TYPE_DESCRIPTION* target,
                                         const FIELD_TYPE_ID*,
                                         NAMED_RULE_PARAMETERS&,
                                         const std::string* block_type,
                                         RULE_PARAMETER_LIST&,
                                         std::vector<std::string>* messages,
                                         std::vector<std::string>& values)
{
    import_lutram_lines(import_data, import_format, target, block_type, messages, values,
                        [](const IMPORT_LINE& line, unsigned line_number, const IMPORT_OUTPUT& output) {
                            unsigned used = 0;
                            for (const std::string& key : regble_clock_frequency_keys())
                                used += find_line_value(line, key) != nullptr ? 1 : 0;
                            // A width of 0 would describe no memory at all, so it is reported as
                            // an error instead of being written.
                            if (used == 0)
                                return append_import_error(line_number, output);
                            output.append(HELPERS::unsigned_to_string(used));
                        });
}

// Writes the mean that lutram_output_toggle_ratio computes; a false result from it turns into the
// row's error, and the ratio is then not used.
void lutram_get_output_data_toggle_rate(IMPORT_DATA* import_data,
                                        IMPORT_DATA::IMPORT_FORMAT import_format,
                                        const FIELD_TYPE_DESCRIPTION* target,
                                        const FIELD_TYPE_ID*,
                                        NAMED_RULE_PARAMETERS&,
                                        const std::string* block_type,
                                        RULE_PARAMETER_LIST&,
                                        std::vector<std::string>* messages,
                                        std::vector<std::string>& values)
{
    import_lutram_lines(import_data, import_format, target, block_type, messages, values,
                        [](const IMPORT_LINE& line, unsigned line_number, const IMPORT_OUTPUT& output) {
                            double ratio = 0.0;
                            if (!lutram_output_toggle_ratio(line, ratio))
                                return append_import_error(line_number, output);
                            append_fraction(ratio, line_number, output);
                        });
}

void lutram_write_enable_percentage_from_ramclk(IMPORT_DATA* import_data,
                                                IMPORT_DATA::IMPORT_FORMAT import_format,
                                                const FIELD_TYPE_DESCRIPTION* target,
                                                const FIELD_TYPE_ID*,
                                                NAMED_RULE_PARAMETERS&,
                                                const std::string* block_type,
                                                RULE_PARAMETER_LIST&,
                                                std::vector<std::string>* messages,
                                                std::vector<std::string>& values)
{
    // Share of clock cycles with a write, taken as the RAM clock's rate over that of a LAB clock.
    import_lutram_lines(
        import_data, import_format, target, block_type, messages, values,
        [](const IMPORT_LINE& line, unsigned line_number, const IMPORT_OUTPUT& output) {
            std::vector<const std::string*> texts;
            // All three keys are required, although just one LAB clock enters the division, since
            // the choice between them needs both rates.
            if (!line_texts(line,
                            {s_ram_clock_toggle_rate_key, s_lab_clock_toggle_rate_key, s_lab_clock2_toggle_rate_key},
                            texts))
                return append_import_error(line_number, output);
            const double ram = leading_number(*texts[0]);
            const double lab = leading_number(*texts[1]);
            const double lab2 = leading_number(*texts[2]);
            // Writes follow the RAM clock over the LAB clock that runs.
            if (!(lab > 0) && !(lab2 > 0))
                return append_fraction(1.0, line_number, output);
            // LABCLK wins when it runs, even if LABCLK2 runs as well. A RAM rate of 100 with
            // LABCLK at 0 and LABCLK2 at 200 gives 0.5. The check above guarantees a positive
            // divisor.
            append_snapped_fraction(ram / (lab > 0 ? lab : lab2), line_number, output);
        });
}

// Multiplies the count field of the lines in one LUT mode by a fixed number of half ALMs per LUT;
// the field names, the mode and the factor come from the named parameters.
void half_alm_count_for_mlut(IMPORT_DATA* import_data,
                             IMPORT_DATA::IMPORT_FORMAT import_format,
                             const FIELD_TYPE_DESCRIPTION* target,
                             const FIELD_TYPE_ID*,
                             NAMED_RULE_PARAMETERS& named_parameters,
                             const std::string* block_type,
                             RULE_PARAMETER_LIST&,
                             std::vector<std::string>* messages,
                             std::vector<std::string>& values)
{
    // Leaves before any parameter is read, so a file without this block adds no values and no
    // messages.
    if (find_import_block(import_data, block_type) == nullptr)
        return;
    const std::string& mode_key = named_text(named_parameters, "mode_field");
    const std::string& lut_mode = named_text(named_parameters, "lut_mode");
    const std::string& count_key = named_text(named_parameters, "count_field");
    const unsigned multiplier = get_named_unsigned_parameter(named_parameters, "multiplier");
    // A factor of 0 would turn each count into 0 without any error, so it is refused as a
    // configuration mistake.
    ZAN_ASSERT(multiplier > 0);
    for_each_block_line(import_data, import_format, target, block_type, messages, values,
                        [&](const IMPORT_LINE& line, unsigned, const IMPORT_OUTPUT& output) {
                            const std::string* mode = output.value_or_missing(line, mode_key);
                            // Two cases share this return: a missing mode, which the lookup has
                            // already dealt with, and another LUT mode, which belongs to a
                            // different rule.
                            if (mode == nullptr || *mode != lut_mode)
                                return;
                            const std::string* count_text = output.value_or_missing(line, count_key);
                            if (count_text == nullptr)
                                return;
                            unsigned count = 0;
                            // A product beyond the unsigned range is as
                            // unusable as a count that is no number.
                            if (!HELPERS::stoui(*count_text, count) ||
                                static_cast<uint64_t>(count) * multiplier > std::numeric_limits<unsigned>::max())
                                return output.append_unexpected_value(count_key, *count_text);
                            // The check above ensures that this unsigned product cannot wrap; a
                            // count of 5 with a factor of 2 gives "10".
                            output.append(HELPERS::unsigned_to_string(count * multiplier));
                        });
}
} // namespace ZANO_IMPORT_FUNCTIONS_WV
