// The Jaxmoor import functions of the RAM rows of the memory page, for the
// two layouts of the export file's RAM lines: version 6 ("M20K" or "M20K
// block" lines with plain keys) and version 7 ("mm_m20k" lines whose port
// widths are width-mode names). Each line gives one row; the rows are
// numbered by their place in the block.

#include "jaxmoor/jx_m20k_zano_import_constants.h"
#include "jaxmoor/zano_functions_jx.h"
#include "jaxmoor/zano_import_functions_jx.h"

#include "import_function_support.h"
#include "import_rule_support.h"
#include "zan_exception.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace
{
using namespace ZANO_IMPORT_FUNCTIONS_JX;
typedef JX_M20K_ZANO_IMPORT_CONSTANTS M20K;

// Bits of one RAM block; its depth at a width is this over the width.
constexpr double s_block_bits = 20480;

// Version-6 files use two names for the RAM block, and either is accepted. The rules dereference
// the block type for this check before any other work, so it must not be null.
void check_ver6_block(const std::string& block_type)
{
    ZAN_ASSERT((block_type == JX_M20K_ZANO_IMPORT_CONSTANTS::ver6_m20k_zan_block_name ||
                block_type == JX_M20K_ZANO_IMPORT_CONSTANTS::ver6_m20k_mvl_block_name));
}

// Version 7 has a single block name. The check keeps a rule from reading version-7 keys out of a
// block with the other layout.
void check_ver7_block(const std::string& block_type)
{
    ZAN_ASSERT(block_type == JX_M20K_ZANO_IMPORT_CONSTANTS::ver7_m20k_block_name);
}

// The value of a row whose line has every required key; it appends nothing
// itself, and the empty text stands for the field's default.
typedef std::function<std::string(const IMPORT_LINE&, unsigned, const IMPORT_OUTPUT&)> RAM_ROW_VALUE;

// Runs a RAM rule over the lines of its block: a line lacking a required key
// gets the empty text and one message per missing key, every other line the
// value computed for it.
void import_ram_rows(const char* function_name,
                     IMPORT_DATA* import_data,
                     IMPORT_DATA::IMPORT_FORMAT import_format,
                     const FIELD_TYPE_DESCRIPTION* target,
                     const std::string* block_type,
                     std::vector<std::string>* messages,
                     std::vector<std::string>& values,
                     const std::vector<std::string>& required_keys,
                     const RAM_ROW_VALUE& row_value)
{
    // One output object serves all rows of the rule and carries the target, the messages and the
    // values to the row functions.
    const IMPORT_OUTPUT output(import_format, target, block_type, messages, values);
    run_import_rule(function_name, block_type, values, [&] {
        for_each_row(import_data, block_type, [&](const IMPORT_LINE& line, unsigned row) {
            // The check itself reports the missing keys. The row still gets a text, because
            // skipping it would move the values of all later lines up by one row.
            if (!has_required_keys(line, row, required_keys, output))
                return output.append(std::string());
            // The only append for a complete line. A row function therefore returns its text,
            // empty after an error, and must not append it as well, or the line would take up two
            // rows.
            output.append(row_value(line, row, output));
        });
    });
}

// Reads a key as a number without testing that it is there. Each key passed here must be among the
// required keys of the rule, which import_ram_rows has checked before it calls the row function.
double line_number(const IMPORT_LINE& line, const std::string& key)
{
    return standard_stod(*find_line_value(line, key));
}

// A size of one or more; NaN is no size either.
bool is_size(double value)
{
    // Any comparison with NaN is false, so this form refuses it; the negation of value < 1 would
    // let it through.
    return value >= 1;
}

// Both ends belong to the range, so a port that is never or always enabled is valid. NaN fails
// both comparisons.
bool is_probability(double value)
{
    return value >= 0 && value <= 1;
}

// Whether the version-6 mode is known; an unknown one adds the row's
// unexpected-value message.
bool check_ver6_mode(const IMPORT_LINE& line, unsigned row, const IMPORT_OUTPUT& output)
{
    // The mode key must be among the rule's required keys, as its text is read without a null
    // test.
    const std::string& mode = *find_line_value(line, M20K::ver6_ram_mode_key);
    if (mode == M20K::ver6_mode_single_port || mode == M20K::ver6_mode_simple_dual_port ||
        mode == M20K::ver6_mode_true_dual_port || mode == M20K::ver6_mode_rom)
        return true;
    output.add_message(output.unexpected_value_message(row, M20K::ver6_ram_mode_key, mode));
    return false;
}

// The width class of a port width: the narrowest of 1, 2, 5, 10, 20 and 40
// bits that holds it (40 for anything wider).
double width_class(double width)
{
    // The candidates ascend, so the first that holds the width is the narrowest: 3 gives 5, 9
    // gives 10 and 12 gives 20. Anything above 20 falls through to 40.
    for (double width_mode : {1.0, 2.0, 5.0, 10.0, 20.0})
        if (width <= width_mode)
            return width_mode;
    return 40;
}

// An unsigned row value, or the row's import error when the number has none.
std::string unsigned_text(double value, unsigned row, const IMPORT_OUTPUT& output)
{
    // The test is written as a negated range so that NaN takes the error branch too. It must come
    // before the conversion below, since converting a double outside the range of unsigned is
    // undefined behaviour.
    if (!(value >= 0 && value <= std::numeric_limits<unsigned>::max()))
    {
        output.add_message(make_row_import_error_message(row, output.target()));
        return std::string();
    }
    // The conversion drops a fraction, so a caller that wants rounding up must do it beforehand,
    // as the count rule does.
    return std::to_string(static_cast<unsigned>(value));
}

// One width of the version-7 width modes: its width class, the port-A and
// port-B mode names and the depth of a block at that width.
struct WIDTH_MODE
{
    // The number of data bits the mode stands for; the width rule writes it to the row.
    unsigned width;
    // The mode names are held by reference, so the strings they are bound to must live as long as
    // the table.
    const std::string& a_mode;
    const std::string& b_mode;
    // Width times depth is 20480 for each entry, for example 40 x 512 and 5 x 4096, the same block
    // size as s_block_bits. An added entry has to keep this product.
    unsigned depth;
};

// Widest first: the widest known mode of either port decides.
const std::array<WIDTH_MODE, 6>& width_modes()
{
    // The table is built once, on the first call, and lives until the program ends. That is why
    // find_ver7_width_mode can hand out pointers to its entries.
    static const std::array<WIDTH_MODE, 6> s_modes = {{
        {40, M20K::ver7_a_width_x40_mode, M20K::ver7_b_width_x40_mode, 512},
        {20, M20K::ver7_a_width_x20_mode, M20K::ver7_b_width_x20_mode, 1024},
        {10, M20K::ver7_a_width_x10_mode, M20K::ver7_b_width_x10_mode, 2048},
        {5, M20K::ver7_a_width_x5_mode, M20K::ver7_b_width_x5_mode, 4096},
        {2, M20K::ver7_a_width_x2_mode, M20K::ver7_b_width_x2_mode, 10240},
        {1, M20K::ver7_a_width_x1_mode, M20K::ver7_b_width_x1_mode, 20480},
    }};
    return s_modes;
}

// These two are the port modes the version-7 rules know. The width search uses this test to tell a
// known line without a usable width from one of which nothing is known.
bool is_ver7_port_mode(const std::string& mode)
{
    return mode == M20K::ver7_mode_simple_dual_port || mode == M20K::ver7_mode_true_dual_port;
}

// The width mode that the line's port widths give, or null when neither port
// has a known one. When the port mode is not known either, nothing is known of
// the line: the row's import error is added and false returned.
bool find_ver7_width_mode(const IMPORT_LINE& line, unsigned row, const IMPORT_OUTPUT& output, const WIDTH_MODE*& found)
{
    // This and the other two lookups are made without a null test, so a rule that calls this
    // function must require ver7_width_keys().
    const std::string& a_mode = *find_line_value(line, M20K::ver7_a_data_width_key);
    const std::string& b_mode = *find_line_value(line, M20K::ver7_b_data_width_key);
    // Cleared first, so that the caller sees null and not an older value when no entry matches.
    found = nullptr;
    for (const WIDTH_MODE& mode : width_modes())
    {
        // A match on either port is enough, and the order of the table makes the wider one win:
        // with port A at x10 and port B at x40, the x40 entry comes first and is found through
        // port B.
        if (a_mode == mode.a_mode || b_mode == mode.b_mode)
        {
            found = &mode;
            break;
        }
    }
    // The port mode matters only when no width was found. So there are three outcomes: an entry,
    // from which the caller takes its number; null with true, for which it writes "0"; and false
    // with a message, for which it writes the empty text.
    if (found == nullptr && !is_ver7_port_mode(*find_line_value(line, M20K::ver7_true_dual_port_key)))
    {
        output.add_message(make_row_import_error_message(row, output.target()));
        return false;
    }
    return true;
}

// Shared by the depth and the width rule, so a line is accepted or refused by both alike. The
// depth rule does not use the ECC value, yet a line without that key gets an empty depth and a
// message.
const std::vector<std::string>& ver7_width_keys()
{
    static const std::vector<std::string> s_keys = {M20K::ver7_true_dual_port_key, M20K::ver7_ecc_key,
                                                    M20K::ver7_a_data_width_key, M20K::ver7_b_data_width_key};
    return s_keys;
}
} // namespace

// ---------------------------------------------------------------------------
// Version 6
// ---------------------------------------------------------------------------

void ZANO_IMPORT_FUNCTIONS_JX::jx_m20k_count_from_ver6(IMPORT_DATA* import_data,
                                                       IMPORT_DATA::IMPORT_FORMAT import_format,
                                                       const FIELD_TYPE_DESCRIPTION* target,
                                                       const FIELD_TYPE_ID*,
                                                       NAMED_RULE_PARAMETERS&,
                                                       const std::string* block_type,
                                                       RULE_PARAMETER_LIST&,
                                                       std::vector<std::string>* messages,
                                                       std::vector<std::string>& values)
{
    // Takes the blocks stacked for depth out of the count in the file, which leaves the blocks
    // that lie side by side. A simple dual port line with count 8, width 32 and depth 2048 needs
    // 2048 / 512 = 4 blocks in depth, so the row gets 8 / 4 = 2.
    check_ver6_block(*block_type);
    // Both depth keys name the port-A depth, so a line without it is told so
    // twice.
    import_ram_rows("ZANO_IMPORT_FUNCTIONS_JX::jx_m20k_count_from_ver6", import_data, import_format, target, block_type,
                    messages, values,
                    {M20K::ver6_count_key, M20K::ver6_ram_mode_key, M20K::ver6_porta_depth_key,
                     M20K::ver6_portb_depth_key, M20K::ver6_porta_data_width_key, M20K::ver6_portb_data_width_key},
                    [](const IMPORT_LINE& line, unsigned row, const IMPORT_OUTPUT& output) {
                        double count = line_number(line, M20K::ver6_count_key);
                        const double width_a = line_number(line, M20K::ver6_porta_data_width_key);
                        const double width_b = line_number(line, M20K::ver6_portb_data_width_key);
                        const double depth = line_number(line, M20K::ver6_porta_depth_key);
                        // Sizes of at least one make the width quotient and the depth multiplier
                        // below at least one after rounding up, so neither division has a zero
                        // divisor.
                        const bool sizes_valid =
                            is_size(count) && is_size(width_a) && is_size(width_b) && is_size(depth);
                        if (!sizes_valid)
                            output.add_message(make_row_import_error_message(row, output.target()));
                        // The mode check stands first in the condition on purpose: it adds its own
                        // message, and with the operands swapped an invalid size would hide an
                        // unknown mode.
                        if (!check_ver6_mode(line, row, output) || !sizes_valid)
                            return std::string();

                        // The wider port sets the shape of the block, for the count here as for
                        // the width in jx_m20k_width_from_ver6.
                        const double width = std::max(width_a, width_b);
                        // The width rule limits a single port to 20 bits, so the count is
                        // converted from 40-bit to 20-bit slices. At width 40, count 4 becomes 4 /
                        // 1 * 2 = 8; at width 18 both quotients round up to 1 and the count stays.
                        if (*find_line_value(line, M20K::ver6_ram_mode_key) == M20K::ver6_mode_single_port)
                            count = count / std::ceil(width / 40) * std::ceil(width / 20);
                        // The depth of one block follows from the width class, not from the width
                        // itself: width 9 counts as 10 and gives 20480 / 10 = 2048 words. A depth
                        // of 3000 then takes 2 blocks.
                        const double depth_multiplier = std::ceil(depth / (s_block_bits / width_class(width)));
                        // A count that does not divide evenly is rounded up, so 5 blocks at
                        // multiplier 2 give 3. A result beyond the range of unsigned turns into
                        // the row's import error.
                        return unsigned_text(std::ceil(count / depth_multiplier), row, output);
                    });
}

void ZANO_IMPORT_FUNCTIONS_JX::jx_m20k_width_from_ver6(IMPORT_DATA* import_data,
                                                       IMPORT_DATA::IMPORT_FORMAT import_format,
                                                       const FIELD_TYPE_DESCRIPTION* target,
                                                       const FIELD_TYPE_ID*,
                                                       NAMED_RULE_PARAMETERS&,
                                                       const std::string* block_type,
                                                       RULE_PARAMETER_LIST&,
                                                       std::vector<std::string>* messages,
                                                       std::vector<std::string>& values)
{
    // Writes the width of the wider port, cut to the widest the mode allows. Counts and widths of
    // a line belong together, so the limit for single port here has to agree with the conversion
    // in jx_m20k_count_from_ver6.
    check_ver6_block(*block_type);
    import_ram_rows("ZANO_IMPORT_FUNCTIONS_JX::jx_m20k_width_from_ver6", import_data, import_format, target, block_type,
                    messages, values,
                    {M20K::ver6_ram_mode_key, M20K::ver6_porta_data_width_key, M20K::ver6_portb_data_width_key},
                    [](const IMPORT_LINE& line, unsigned row, const IMPORT_OUTPUT& output) {
                        const double width_a = line_number(line, M20K::ver6_porta_data_width_key);
                        const double width_b = line_number(line, M20K::ver6_portb_data_width_key);
                        const bool sizes_valid = is_size(width_a) && is_size(width_b);
                        // The size message is added first and the mode is still checked
                        // afterwards, so a line with both problems gets both messages and one
                        // empty text.
                        if (!sizes_valid)
                            output.add_message(make_row_import_error_message(row, output.target()));
                        if (!check_ver6_mode(line, row, output) || !sizes_valid)
                            return std::string();

                        const std::string& mode = *find_line_value(line, M20K::ver6_ram_mode_key);
                        // ROM and simple dual port may use the full 40 bits, the single port and
                        // the true dual port only 20. Port widths of 36 and 18 give 36 in the
                        // first case and 20 in the second.
                        const bool wide = mode == M20K::ver6_mode_rom || mode == M20K::ver6_mode_simple_dual_port;
                        const double width = std::min(std::max(width_a, width_b), wide ? 40.0 : 20.0);
                        // The value lies between 1 and 40 at this point, so it fits unsigned
                        // without the range test of unsigned_text. A fractional width is rounded
                        // up.
                        return std::to_string(static_cast<unsigned>(std::ceil(width)));
                    });
}

void ZANO_IMPORT_FUNCTIONS_JX::jx_m20k_output_tr_from_ver6(IMPORT_DATA* import_data,
                                                           IMPORT_DATA::IMPORT_FORMAT import_format,
                                                           const FIELD_TYPE_DESCRIPTION* target,
                                                           const FIELD_TYPE_ID*,
                                                           NAMED_RULE_PARAMETERS&,
                                                           const std::string* block_type,
                                                           RULE_PARAMETER_LIST&,
                                                           std::vector<std::string>* messages,
                                                           std::vector<std::string>& values)
{
    // Writes the higher output toggle rate of the two ports. The mode key must be present, but its
    // value is neither checked nor used, unlike in the other version-6 rules.
    check_ver6_block(*block_type);
    import_ram_rows("ZANO_IMPORT_FUNCTIONS_JX::jx_m20k_output_tr_from_ver6", import_data, import_format, target,
                    block_type, messages, values,
                    {M20K::ver6_ram_mode_key, M20K::ver6_porta_ena_static_prob_key,
                     M20K::ver6_portb_ena_static_prob_key, M20K::ver6_porta_read_ena_static_prob_key,
                     M20K::ver6_portb_read_ena_static_prob_key, M20K::ver6_porta_output_toggle_ratio_key,
                     M20K::ver6_portb_output_toggle_ratio_key},
                    [](const IMPORT_LINE& line, unsigned, const IMPORT_OUTPUT&) {
                        // The output toggle ratio per enabled read: the ratio over both
                        // enable probabilities when neither is zero.
                        const auto port_rate = [&](const std::string& enable_key, const std::string& read_enable_key,
                                                   const std::string& ratio_key) {
                            const double enable = line_number(line, enable_key);
                            const double read_enable = line_number(line, read_enable_key);
                            const double ratio = line_number(line, ratio_key);
                            // A ratio of 0.1 with both probabilities at 0.5 gives 0.1 / 0.5 / 0.5
                            // = 0.4. With either probability at zero the quotient would not be
                            // finite, so the ratio is kept as it stands.
                            return enable != 0 && read_enable != 0 ? ratio / read_enable / enable : ratio;
                        };
                        const double rate_a =
                            port_rate(M20K::ver6_porta_ena_static_prob_key, M20K::ver6_porta_read_ena_static_prob_key,
                                      M20K::ver6_porta_output_toggle_ratio_key);
                        const double rate_b =
                            port_rate(M20K::ver6_portb_ena_static_prob_key, M20K::ver6_portb_read_ena_static_prob_key,
                                      M20K::ver6_portb_output_toggle_ratio_key);
                        // The row has one rate for both ports, so the busier port decides. No
                        // upper limit is applied here; the version-7 rule passes its value through
                        // limit_toggle_ratio.
                        return format_fixed(std::max(rate_a, rate_b));
                    });
}

void ZANO_IMPORT_FUNCTIONS_JX::jx_m20k_port_b_rden_from_ver6(IMPORT_DATA* import_data,
                                                             IMPORT_DATA::IMPORT_FORMAT import_format,
                                                             const FIELD_TYPE_DESCRIPTION* target,
                                                             const FIELD_TYPE_ID*,
                                                             NAMED_RULE_PARAMETERS&,
                                                             const std::string* block_type,
                                                             RULE_PARAMETER_LIST&,
                                                             std::vector<std::string>* messages,
                                                             std::vector<std::string>& values)
{
    // Chooses the read-enable probability for port B by the RAM mode. Both ports' probabilities
    // are required and checked, even though at most one of them reaches the row.
    check_ver6_block(*block_type);
    import_ram_rows(
        "ZANO_IMPORT_FUNCTIONS_JX::jx_m20k_port_b_rden_from_ver6", import_data, import_format, target, block_type,
        messages, values,
        {M20K::ver6_ram_mode_key, M20K::ver6_porta_read_ena_static_prob_key, M20K::ver6_portb_read_ena_static_prob_key},
        [](const IMPORT_LINE& line, unsigned row, const IMPORT_OUTPUT& output) {
            const double read_enable_a = line_number(line, M20K::ver6_porta_read_ena_static_prob_key);
            const double read_enable_b = line_number(line, M20K::ver6_portb_read_ena_static_prob_key);
            const bool probabilities_valid = is_probability(read_enable_a) && is_probability(read_enable_b);
            if (!probabilities_valid)
                output.add_message(make_row_import_error_message(row, output.target()));
            // The mode check runs first so that its message is added even when a probability was
            // already reported.
            if (!check_ver6_mode(line, row, output) || !probabilities_valid)
                return std::string();

            const std::string& mode = *find_line_value(line, M20K::ver6_ram_mode_key);
            // A true dual port gets the constant 1, whatever probabilities the line holds.
            if (mode == M20K::ver6_mode_true_dual_port)
                return format_fixed(1);
            // A ROM takes the probability of port A; single port and simple dual port take that of
            // port B. With 0.3 on port A and 0.8 on port B, a ROM row gets 0.3 and a simple dual
            // port row 0.8.
            return format_fixed(mode == M20K::ver6_mode_rom ? read_enable_a : read_enable_b);
        });
}

// ---------------------------------------------------------------------------
// Version 7
// ---------------------------------------------------------------------------

void ZANO_IMPORT_FUNCTIONS_JX::jx_m20k_depth_from_ver7(IMPORT_DATA* import_data,
                                                       IMPORT_DATA::IMPORT_FORMAT import_format,
                                                       const FIELD_TYPE_DESCRIPTION* target,
                                                       const FIELD_TYPE_ID*,
                                                       NAMED_RULE_PARAMETERS&,
                                                       const std::string* block_type,
                                                       RULE_PARAMETER_LIST&,
                                                       std::vector<std::string>* messages,
                                                       std::vector<std::string>& values)
{
    // Version-7 lines carry no number for the depth here; it is derived from the port widths. Port
    // A at x20 and port B at x10 give the x20 entry and so a depth of 1024.
    check_ver7_block(*block_type);
    import_ram_rows("ZANO_IMPORT_FUNCTIONS_JX::jx_m20k_depth_from_ver7", import_data, import_format, target, block_type,
                    messages, values, ver7_width_keys(),
                    [](const IMPORT_LINE& line, unsigned row, const IMPORT_OUTPUT& output) {
                        const WIDTH_MODE* mode = nullptr;
                        // The message has been added by the search, so only the empty text is left
                        // to return.
                        if (!find_ver7_width_mode(line, row, output, mode))
                            return std::string();
                        // Null means that the port mode is known but neither width is, and the row
                        // gets "0" instead of an error.
                        return std::to_string(mode != nullptr ? mode->depth : 0);
                    });
}

void ZANO_IMPORT_FUNCTIONS_JX::jx_m20k_width_from_ver7(IMPORT_DATA* import_data,
                                                       IMPORT_DATA::IMPORT_FORMAT import_format,
                                                       const FIELD_TYPE_DESCRIPTION* target,
                                                       const FIELD_TYPE_ID*,
                                                       NAMED_RULE_PARAMETERS&,
                                                       const std::string* block_type,
                                                       RULE_PARAMETER_LIST&,
                                                       std::vector<std::string>* messages,
                                                       std::vector<std::string>& values)
{
    // Uses the same search as the depth rule, so that the two columns come from the same table
    // entry and their product stays the size of one block, apart from the ECC case below.
    check_ver7_block(*block_type);
    import_ram_rows("ZANO_IMPORT_FUNCTIONS_JX::jx_m20k_width_from_ver7", import_data, import_format, target, block_type,
                    messages, values, ver7_width_keys(),
                    [](const IMPORT_LINE& line, unsigned row, const IMPORT_OUTPUT& output) {
                        const WIDTH_MODE* mode = nullptr;
                        if (!find_ver7_width_mode(line, row, output, mode))
                            return std::string();
                        // Must come before the entry is read below. It gives "0" for the same
                        // lines for which the depth rule does.
                        if (mode == nullptr)
                            return std::string("0");
                        // At x40 a simple dual port with ECC keeps 8 of the 40 bits for
                        // the check bits.
                        const bool ecc_sdp =
                            *find_line_value(line, M20K::ver7_true_dual_port_key) == M20K::ver7_mode_simple_dual_port &&
                            *find_line_value(line, M20K::ver7_ecc_key) != M20K::ver7_ecc_off;
                        // Only the x40 entry is reduced: a simple dual port with ECC gives 32
                        // there but still 20 at x20, and a true dual port at x40 stays at 40. Any
                        // ECC text other than the "off" one counts as ECC.
                        return std::to_string(mode->width == 40 && ecc_sdp ? 32 : mode->width);
                    });
}

void ZANO_IMPORT_FUNCTIONS_JX::jx_m20k_mode_from_ver7(IMPORT_DATA* import_data,
                                                      IMPORT_DATA::IMPORT_FORMAT import_format,
                                                      const FIELD_TYPE_DESCRIPTION* target,
                                                      const FIELD_TYPE_ID*,
                                                      NAMED_RULE_PARAMETERS&,
                                                      const std::string* block_type,
                                                      RULE_PARAMETER_LIST&,
                                                      std::vector<std::string>* messages,
                                                      std::vector<std::string>& values)
{
    // Maps the port mode and the ECC setting to one of three texts. It does not look at the
    // widths, so a line whose widths are unknown can still get its mode.
    check_ver7_block(*block_type);
    import_ram_rows(
        "ZANO_IMPORT_FUNCTIONS_JX::jx_m20k_mode_from_ver7", import_data, import_format, target, block_type, messages,
        values, {M20K::ver7_true_dual_port_key, M20K::ver7_ecc_key},
        [](const IMPORT_LINE& line, unsigned row, const IMPORT_OUTPUT& output) {
            const std::string& port_mode = *find_line_value(line, M20K::ver7_true_dual_port_key);
            // Decided before the ECC value is looked at: a true dual port gives "tdp" with or
            // without ECC, although the line must have the ECC key.
            if (port_mode == M20K::ver7_mode_true_dual_port)
                return std::string("tdp");
            // After the return above, anything but the simple dual port is an unknown mode. Its
            // message names the key and the text found, where the width search reports a plain
            // import error.
            if (port_mode != M20K::ver7_mode_simple_dual_port)
            {
                output.add_message(output.unexpected_value_message(row, M20K::ver7_true_dual_port_key, port_mode));
                return std::string();
            }
            // Only the simple dual port has two variants, and each ECC text that differs from the
            // "off" one selects "sdp_ecc".
            return std::string(*find_line_value(line, M20K::ver7_ecc_key) != M20K::ver7_ecc_off ? "sdp_ecc" : "sdp");
        });
}

void ZANO_IMPORT_FUNCTIONS_JX::jx_m20k_output_tr_from_ver7(IMPORT_DATA* import_data,
                                                           IMPORT_DATA::IMPORT_FORMAT import_format,
                                                           const FIELD_TYPE_DESCRIPTION* target,
                                                           const FIELD_TYPE_ID*,
                                                           NAMED_RULE_PARAMETERS&,
                                                           const std::string* block_type,
                                                           RULE_PARAMETER_LIST&,
                                                           std::vector<std::string>* messages,
                                                           std::vector<std::string>& values)
{
    // The toggle rate is the only key this rule needs, so a line with incomplete widths or modes
    // still gets its rate.
    check_ver7_block(*block_type);
    import_ram_rows("ZANO_IMPORT_FUNCTIONS_JX::jx_m20k_output_tr_from_ver7", import_data, import_format, target,
                    block_type, messages, values, {M20K::ver7_output_tr_key},
                    [](const IMPORT_LINE& line, unsigned row, const IMPORT_OUTPUT& output) {
                        // The row and the output are handed on with the ratio, as
                        // limit_toggle_ratio is given what it takes to report on this row; the
                        // number it returns is what the row shows.
                        return format_fixed(
                            limit_toggle_ratio(line_number(line, M20K::ver7_output_tr_key), row, output));
                    });
}
