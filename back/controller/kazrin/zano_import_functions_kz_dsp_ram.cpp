// The Kazrin import functions of the DSP page ("dspsubcore" lines of the older
// layout, "dspsubcoreprime" lines of the newest) and of the RAM page
// ("mmdigi_m20k" lines).
//
// Numbers are read from the front of their text: leading blanks are skipped
// and whatever follows the number is ignored, so "18 bits" reads as 18. A
// text that does not begin with a decimal number (or holds one beyond the
// range of its kind) gives the row's unexpected-value message and the empty
// text.

#include "kazrin/kz_dsp_zano_import_constants.h"
#include "kazrin/kz_m20k_zano_import_constants.h"
#include "kazrin/zano_import_functions_kz.h"

#include "jaxmoor/zano_functions_jx.h"

#include "helpers.h"
#include "import_function_support.h"
#include "import_rule_support.h"
#include "zan_exception.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace
{
using namespace ZANO_IMPORT_FUNCTIONS_JX;
typedef KZ_DSP_ZANO_IMPORT_CONSTANTS DSP;
typedef KZ_M20K_ZANO_IMPORT_CONSTANTS M20K;

// The position of the number at the front of the text: after leading blanks
// and a plus sign in front of a digit or a point.
std::size_t number_start(const std::string& text)
{
    // std::from_chars accepts neither leading blanks nor a plus sign, so both are stepped over
    // before it is called. For " +18 bits" the result is 2, the position of the digit 1. For an
    // empty or all-blank text the result equals text.size(), and both callers have to cope with
    // that.
    std::size_t start = 0;
    // std::isspace is undefined for a negative char value, hence the cast; the same holds for
    // std::isdigit below.
    while (start < text.size() && std::isspace(static_cast<unsigned char>(text[start])) != 0)
        ++start;
    // The plus is dropped only in front of a digit or a point. In "+-5" it stays, and the callers
    // then refuse the text instead of reading it as -5.
    if (start + 1 < text.size() && text[start] == '+' &&
        (std::isdigit(static_cast<unsigned char>(text[start + 1])) != 0 || text[start + 1] == '.'))
        ++start;
    return start;
}

// The decimal number at the front of the text; none for a text that does not
// begin with one, and for a number beyond the range of a double.
std::optional<double> leading_double(const std::string& text)
{
    const std::size_t start = number_start(text);
    // An empty or all-blank text ends here, before the test of the first character looks at
    // text[start].
    if (start >= text.size())
        return std::nullopt;
    // Only decimal numbers: no "inf", "nan" or hexadecimal form.
    const char first = text[start];
    // Only the first character is tested. It keeps out "inf", "nan" and words, while ".5" and "-2"
    // go on to the parser.
    if (std::isdigit(static_cast<unsigned char>(first)) == 0 && first != '-' && first != '.')
        return std::nullopt;
    double value = 0;
    const char* end = text.data() + text.size();
    // The general format takes an exponent, so "1.5e3 x" reads as 1500, but no hexadecimal prefix:
    // "0x1F" stops at the x and reads as 0. The parser ignores the locale, so the point is the
    // decimal separator on every machine.
    const std::from_chars_result result = std::from_chars(text.data() + start, end, value, std::chars_format::general);
    // A text such as "-inf" passes the first-character test because of its minus sign and is
    // parsed without an error; the isfinite test is what turns it away.
    if (result.ec != std::errc() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// The unsigned decimal integer at the front of the text; none for a text that
// does not begin with digits, and for a number beyond the unsigned range.
std::optional<unsigned> leading_unsigned(const std::string& text)
{
    // No test for the end of the text is needed as in leading_double: std::from_chars reports an
    // error for an empty range, so a blank text gives none as well.
    const std::size_t start = number_start(text);
    unsigned value = 0;
    // For an unsigned type the parser takes no minus sign, so "-3" gives none rather than a
    // wrapped value. It stops at the first character that is not a digit: "18.9" reads as 18 and
    // "1e3" as 1.
    const std::from_chars_result result = std::from_chars(text.data() + start, text.data() + text.size(), value);
    if (result.ec != std::errc())
        return std::nullopt;
    return value;
}

// Reads the numbers of one line; the first text that is not a number is
// reported with its row's unexpected-value message, after which the line
// counts as failed.
class LINE_NUMBERS
{
public:
    // The line and the output are kept by reference, so an object of this class must not outlive
    // the call of the line rule that made it. The rules create one per line, which also gives
    // every row a fresh failure state.
    LINE_NUMBERS(const IMPORT_LINE& line, unsigned row, const IMPORT_OUTPUT& output)
        : m_line(line), m_row(row), m_output(output)
    {
    }

    // The key's number, or the default when the line lacks the key.
    double real(const std::string& key, double absent = 0.0) { return read(key, absent, leading_double); }
    // The width, count and similar integer fields go through here; a text like "-1" fails the
    // line, whereas real() would accept it.
    unsigned whole(const std::string& key, unsigned absent = 0) { return read(key, absent, leading_unsigned); }

    // Callers may read several numbers in a row and ask once at the end, but they must ask before
    // using the results: after a failure the reads return defaults that look like real numbers.
    bool failed() const { return m_failed; }

private:
    // A missing key is not a failure: it quietly yields the default. Rules that need the key must
    // check for it beforehand with has_required_keys or find_line_value.
    template <typename NUMBER, typename PARSE>
    NUMBER read(const std::string& key, NUMBER absent, PARSE parse)
    {
        const std::string* text = find_line_value(m_line, key);
        // Once a number has failed, later reads return their default without being parsed, so a
        // row gets at most one unexpected-value message from this object, for the first bad key in
        // reading order.
        if (text == nullptr || m_failed)
            return absent;
        const std::optional<NUMBER> value = parse(*text);
        if (value)
            return *value;
        // The flag is set once and never cleared; it decides that the row's text becomes empty.
        m_failed = true;
        m_output.add_message(m_output.unexpected_value_message(m_row, key, *text));
        return absent;
    }

    const IMPORT_LINE& m_line;
    unsigned m_row;
    const IMPORT_OUTPUT& m_output;
    bool m_failed = false;
};

// The comparison is exact, including case, and a missing key counts as "not equal". A negated call
// is therefore true for a missing key too, so rules that negate it check that the key is present
// first.
bool line_value_is(const IMPORT_LINE& line, const std::string& key, const std::string& expected)
{
    const std::string* value = find_line_value(line, key);
    return value != nullptr && *value == expected;
}

bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// The DSP rules of each layout run only for the block of that layout.
void check_ver9_block(const std::string& block_type)
{
    // The check functions run ahead of import_lines, outside the frame of run_import_rule, and the
    // callers dereference block_type for them, so a null block_type must not reach these rules.
    ZAN_ASSERT(block_type == KZ_DSP_ZANO_IMPORT_CONSTANTS::ver9_dsp_block_name);
}

void check_ver15_prime_block(const std::string& block_type)
{
    ZAN_ASSERT(block_type == KZ_DSP_ZANO_IMPORT_CONSTANTS::ver15_dspprime_block_name);
}

void check_m20k_block(const std::string& block_type)
{
    ZAN_ASSERT(block_type == KZ_M20K_ZANO_IMPORT_CONSTANTS::ver9_m20k_block_name);
}

// The whole mode name must be in the list. The registered-stages rule uses a looser test, the
// substring "FLOAT", so a new floating-point mode may need attention in both places.
bool is_floating_point_mode(const std::string& mode)
{
    return std::find(DSP::ver9_floating_point_modes.begin(), DSP::ver9_floating_point_modes.end(), mode) !=
           DSP::ver9_floating_point_modes.end();
}

// Whether the line's input register control of the port registers it.
bool input_port_registered(const IMPORT_LINE& line, const std::string& port)
{
    // The key ends in the port name as given, the expected value in its upper-case form: for "ax"
    // the value must be the registered prefix followed by "AX". A line without the key counts as
    // unregistered.
    return line_value_is(line, DSP::ver9_inreg_ctrl_key_prefix + port,
                         DSP::ver9_registered_prefix + HELPERS::to_upper(port));
}

// The toggle-rate rule counts every port that is not in this list as belonging to the b side, so a
// port added to ver9_ports also needs a decision about this list.
bool is_a_side_port(const std::string& port)
{
    return std::find(DSP::ver9_a_side_ports.begin(), DSP::ver9_a_side_ports.end(), port) !=
           DSP::ver9_a_side_ports.end();
}

// The most bits of a block that toggle in the mode with its settings; 0 for
// a mode without a known count.
unsigned max_toggling_bits(const std::string& mode, bool preadder, bool coefficients, bool chain_output)
{
    // The floating-point modes have one fixed count each; pre-adder, coefficients and chain output
    // do not change it.
    if (mode == "FLOAT_ADD" || mode == "FLOAT_MULT" || mode == "FLOAT_MULTACC")
        return 64;
    if (mode == "FLOAT_MULTADD" || mode == "FLOAT_MULTCHAIN")
        return 96;
    if (mode == "FLOAT_VECONE" || mode == "FLOAT_VECTWO")
        return 128;
    // Here only the chain output matters: it adds 64 bits, 73 becoming 137.
    if (mode == "ONE_18X19_PLUS_36")
        return chain_output ? 137 : 73;
    // By pre-adder used, coefficients used: without and with the chain output.
    struct BITS
    {
        // The brace lists below fill these members by position, so reordering the members would
        // silently change every count.
        unsigned both, preadder_only, coefficients_only, neither;
    };
    // Picks one of four counts from the two flags. The chain output is not looked at here; the
    // callers choose between two lists for it.
    const auto pick = [&](const BITS& bits) {
        if (preadder)
            return coefficients ? bits.both : bits.preadder_only;
        return coefficients ? bits.coefficients_only : bits.neither;
    };
    // With the pre-adder, without coefficients and without the chain output, this gives 79; with
    // the chain output 143. Each count in the chained list is 64 higher than its partner, here and
    // for SUM_OF_2_18X19, so the two lists must be changed together.
    if (mode == "ONE_27X27")
        return chain_output ? pick({122, 143, 97, 118}) : pick({58, 79, 33, 54});
    if (mode == "SUM_OF_2_18X19")
        return chain_output ? pick({142, 172, 108, 138}) : pick({78, 108, 44, 74});
    // This mode uses the same four counts as SUM_OF_2_18X19 without a chain, and the chain setting
    // has no effect on it.
    if (mode == DSP::ver9_two_18x19_mode)
        return pick({78, 108, 44, 74});
    // The toggle-rate rule scales only when its bits are fewer than this count. No bit count is
    // below 0, so an unlisted mode passes through unscaled.
    return 0;
}

// The rules' shared frame: the block's lines with their row numbers, each
// giving one text.
template <typename LINE_RULE>
void import_lines(const char* function_name,
                  IMPORT_DATA* data,
                  IMPORT_DATA::IMPORT_FORMAT format,
                  const FIELD_TYPE_DESCRIPTION* target,
                  const std::string* block_type,
                  std::vector<std::string>* messages,
                  std::vector<std::string>& values,
                  LINE_RULE line_rule)
{
    // One output object serves all lines of the block and is handed to the line rule by reference.
    // The line rule must append exactly one text on each of its paths, error paths included; a
    // path that appended none or two would shift the texts of all later rows against their lines.
    const IMPORT_OUTPUT output(format, target, block_type, messages, values);
    run_import_rule(function_name, block_type, values, [&] {
        for_each_row(data, block_type, [&](const IMPORT_LINE& line, unsigned row) { line_rule(line, row, output); });
    });
}
} // namespace

namespace ZANO_IMPORT_FUNCTIONS_KZ
{
// ---------------------------------------------------------------------------
// DSP
// ---------------------------------------------------------------------------

void kz_dsp_clock_freq_from_ver15_prime(IMPORT_DATA* import_data,
                                        IMPORT_DATA::IMPORT_FORMAT import_format,
                                        const FIELD_TYPE_DESCRIPTION* target,
                                        const FIELD_TYPE_ID*,
                                        NAMED_RULE_PARAMETERS&,
                                        const std::string* block_type,
                                        RULE_PARAMETER_LIST&,
                                        std::vector<std::string>* messages,
                                        std::vector<std::string>& values)
{
    check_ver15_prime_block(*block_type);
    import_lines("kz_dsp_clock_freq_from_ver15_prime", import_data, import_format, target, block_type, messages, values,
                 [](const IMPORT_LINE& line, unsigned row, const IMPORT_OUTPUT& output) {
                     // A line without the clock toggle rate gets a formatted zero, while one whose
                     // rate cannot be read gets the empty text below. The two cases are kept apart
                     // on purpose of the output: one is a value, the other none.
                     if (!has_required_keys(line, row, {DSP::ver15_clock_tr_key}, output))
                         return output.append(format_fixed(0.0));
                     LINE_NUMBERS numbers(line, row, output);
                     const double toggle_rate = numbers.real(DSP::ver15_clock_tr_key);
                     // A toggle rate of 600000000 gives 300. The division by two matches
                     // kz_dsp_toggle_rate_from_ver15_prime, which halves the same rate to get the
                     // clock, so the factor has to stay the same in both.
                     output.append(numbers.failed() ? std::string() : format_fixed(toggle_rate / 2000000));
                 });
}

// Gives the plain mean of the clock frequencies of the ports that have one. Ports without the key
// are left out of the mean, but a port with frequency 0 counts: 300, 300 and 0 give 200.
void kz_dsp_clock_freq_from_ver9(IMPORT_DATA* import_data,
                                 IMPORT_DATA::IMPORT_FORMAT import_format,
                                 const FIELD_TYPE_DESCRIPTION* target,
                                 const FIELD_TYPE_ID*,
                                 NAMED_RULE_PARAMETERS&,
                                 const std::string* block_type,
                                 RULE_PARAMETER_LIST&,
                                 std::vector<std::string>* messages,
                                 std::vector<std::string>& values)
{
    check_ver9_block(*block_type);
    import_lines("kz_dsp_clock_freq_from_ver9", import_data, import_format, target, block_type, messages, values,
                 [](const IMPORT_LINE& line, unsigned row, const IMPORT_OUTPUT& output) {
                     LINE_NUMBERS numbers(line, row, output);
                     double sum = 0;
                     unsigned ports = 0;
                     for (const std::string& port : DSP::ver9_ports)
                     {
                         const std::string key = port + DSP::ver9_clk_freq_suffix;
                         // The presence test has to come before the read: real() would return 0
                         // for a missing key, and the port would then pull the mean down.
                         if (find_line_value(line, key) == nullptr)
                             continue;
                         sum += numbers.real(key);
                         ++ports;
                     }
                     // A failed read has still added its default to the sum and raised the port
                     // count, so the mean is worthless then and the row gets the empty text.
                     if (numbers.failed())
                         return output.append(std::string());
                     // A line without any port frequency is reported but still gets a value, a
                     // formatted zero; the same condition keeps the division below from dividing
                     // by zero.
                     if (ports == 0)
                         output.add_message(dsp_clock_frequency_message(row));
                     output.append(format_fixed(ports == 0 ? 0.0 : sum / ports));
                 });
}

// Serves both DSP layouts in spite of its name; they differ only in the key that holds the mode.
// The count is taken from the line and doubled for a two-18x19 block that uses both of its sides.
void kz_dsp_count_from_ver9(IMPORT_DATA* import_data,
                            IMPORT_DATA::IMPORT_FORMAT import_format,
                            const FIELD_TYPE_DESCRIPTION* target,
                            const FIELD_TYPE_ID*,
                            NAMED_RULE_PARAMETERS&,
                            const std::string* block_type_argument,
                            RULE_PARAMETER_LIST&,
                            std::vector<std::string>* messages,
                            std::vector<std::string>& values)
{
    const std::string& block_type = *block_type_argument;
    // Both layouts are accepted here, so the single-layout check functions do not fit this rule.
    ZAN_ASSERT((block_type == KZ_DSP_ZANO_IMPORT_CONSTANTS::ver9_dsp_block_name) ||
               (block_type == KZ_DSP_ZANO_IMPORT_CONSTANTS::ver15_dspprime_block_name));
    // Chosen once for the block, outside the line rule, because all lines of a call belong to the
    // same block type.
    const std::string& mode_key =
        block_type == DSP::ver15_dspprime_block_name ? DSP::ver15_mode_key : DSP::ver9_mode_key;
    import_lines("kz_dsp_count_from_ver9", import_data, import_format, target, block_type_argument, messages, values,
                 [&](const IMPORT_LINE& line, unsigned row, const IMPORT_OUTPUT& output) {
                     if (!has_required_keys(line, row, {mode_key, DSP::count_key}, output))
                         return output.append(std::string());
                     LINE_NUMBERS numbers(line, row, output);
                     // The count is read as unsigned but held in 64 bits, so that doubling cannot
                     // overflow: 4294967295 becomes 8589934590.
                     uint64_t count = numbers.whole(DSP::count_key);
                     if (*find_line_value(line, mode_key) == DSP::ver9_two_18x19_mode)
                     {
                         // A side is used when at least one of its ports has a width above 0; a
                         // missing width reads as 0. The width is read on the left of the "or", so
                         // every port is read even after a used one was found, and a bad width
                         // further on still fails the line. Swapping the operands would lose that.
                         const auto side_used = [&](const std::vector<std::string>& ports) {
                             bool used = false;
                             for (const std::string& port : ports)
                                 used = numbers.whole(port + DSP::ver9_width_suffix) > 0 || used;
                             return used;
                         };
                         // Both sides are worked out before they are combined, so the widths of
                         // the b side are checked even when the a side is unused.
                         const bool a_used = side_used(DSP::ver9_a_side_ports);
                         const bool b_used = side_used(DSP::ver9_b_side_ports);
                         // A count of 3 becomes 6 when both sides are used and stays 3 when only
                         // one is. The toggle-rate rule treats the one-sided case in a matching
                         // way, by doubling the toggle there, so the two belong together.
                         if (a_used && b_used)
                             count *= 2;
                     }
                     output.append(numbers.failed() ? std::string() : std::to_string(count));
                 });
}

// The mode name is extended by the cascade and sel_int4 settings, but only for modes whose name
// contains "VECTOR" or "TENSOR"; other modes are passed on as they are.
void kz_dsp_mode_from_ver15_prime(IMPORT_DATA* import_data,
                                  IMPORT_DATA::IMPORT_FORMAT import_format,
                                  const FIELD_TYPE_DESCRIPTION* target,
                                  const FIELD_TYPE_ID*,
                                  NAMED_RULE_PARAMETERS&,
                                  const std::string* block_type,
                                  RULE_PARAMETER_LIST&,
                                  std::vector<std::string>* messages,
                                  std::vector<std::string>& values)
{
    check_ver15_prime_block(*block_type);
    import_lines("kz_dsp_mode_from_ver15_prime", import_data, import_format, target, block_type, messages, values,
                 [](const IMPORT_LINE& line, unsigned row, const IMPORT_OUTPUT& output) {
                     // All three keys are demanded of every line, also of those whose mode needs
                     // only the first. The dereferences below rely on this check.
                     if (!has_required_keys(
                             line, row, {DSP::ver15_mode_key, DSP::ver15_cascade_key, DSP::ver15_sel_int4_key}, output))
                         return output.append(std::string());
                     // A copy, since suffixes may be added to it; the line itself stays as it was
                     // read.
                     std::string mode = *find_line_value(line, DSP::ver15_mode_key);
                     if (contains(mode, "VECTOR") || contains(mode, "TENSOR"))
                     {
                         const std::string& cascade = *find_line_value(line, DSP::ver15_cascade_key);
                         // The setting's own text becomes the suffix, after two underscores,
                         // unless it is the plain setting. The cascade suffix comes before the
                         // sel_int4 one, and this order is part of the resulting name.
                         if (cascade != "CASCADE_DISABLED")
                             mode += "__" + cascade;
                         const std::string& sel_int4 = *find_line_value(line, DSP::ver15_sel_int4_key);
                         if (sel_int4 != "SELECT_INT8")
                             mode += "__" + sel_int4;
                     }
                     output.append(mode);
                 });
}

// A mode outside the floating-point list gets a suffix for each setting that departs from its
// plain value; a floating-point mode is passed on unchanged, though its line must hold the same
// four keys.
void kz_dsp_mode_from_ver9(IMPORT_DATA* import_data,
                           IMPORT_DATA::IMPORT_FORMAT import_format,
                           const FIELD_TYPE_DESCRIPTION* target,
                           const FIELD_TYPE_ID*,
                           NAMED_RULE_PARAMETERS&,
                           const std::string* block_type,
                           RULE_PARAMETER_LIST&,
                           std::vector<std::string>* messages,
                           std::vector<std::string>& values)
{
    check_ver9_block(*block_type);
    import_lines("kz_dsp_mode_from_ver9", import_data, import_format, target, block_type, messages, values,
                 [](const IMPORT_LINE& line, unsigned row, const IMPORT_OUTPUT& output) {
                     if (!has_required_keys(line, row,
                                            {DSP::ver9_mode_key, DSP::ver9_chain_key, DSP::ver9_double_acc_en_key,
                                             DSP::ver9_systolic_reg_en_key},
                                            output))
                         return output.append(std::string());
                     std::string mode = *find_line_value(line, DSP::ver9_mode_key);
                     if (!is_floating_point_mode(mode))
                     {
                         // The tests name the plain setting, so any other text, even an unknown
                         // one, adds the suffix. With all three departing, the name ends in
                         // "__CHAIN__DOUBLE_ACC__SYSTOLIC_REG"; the order is fixed so that equal
                         // settings give equal names.
                         if (!line_value_is(line, DSP::ver9_chain_key, "REGULAR_CHAIN_OUTPUT"))
                             mode += "__CHAIN";
                         if (!line_value_is(line, DSP::ver9_double_acc_en_key, "DOUBLE_ACC_DISABLED"))
                             mode += "__DOUBLE_ACC";
                         if (!line_value_is(line, DSP::ver9_systolic_reg_en_key, "SYSTOLIC_REG_DISABLED"))
                             mode += "__SYSTOLIC_REG";
                     }
                     output.append(mode);
                 });
}

// Each line gets the constant 4; nothing is read from the line, so no line can fail or cause a
// message in this rule.
void kz_dsp_registered_stages_from_ver15_prime(IMPORT_DATA* import_data,
                                               IMPORT_DATA::IMPORT_FORMAT import_format,
                                               const FIELD_TYPE_DESCRIPTION* target,
                                               const FIELD_TYPE_ID*,
                                               NAMED_RULE_PARAMETERS&,
                                               const std::string* block_type,
                                               RULE_PARAMETER_LIST&,
                                               std::vector<std::string>* messages,
                                               std::vector<std::string>& values)
{
    check_ver15_prime_block(*block_type);
    import_lines("kz_dsp_registered_stages_from_ver15_prime", import_data, import_format, target, block_type, messages,
                 values,
                 [](const IMPORT_LINE&, unsigned, const IMPORT_OUTPUT& output) { output.append(std::string("4")); });
}

// Counts the register stages that are switched on: one for the inputs, one for the output, and
// then two further ones for fixed-point modes or three for floating-point modes. The result runs
// from 0 to 4 or from 0 to 5.
void kz_dsp_registered_stages_from_ver9(IMPORT_DATA* import_data,
                                        IMPORT_DATA::IMPORT_FORMAT import_format,
                                        const FIELD_TYPE_DESCRIPTION* target,
                                        const FIELD_TYPE_ID*,
                                        NAMED_RULE_PARAMETERS&,
                                        const std::string* block_type,
                                        RULE_PARAMETER_LIST&,
                                        std::vector<std::string>* messages,
                                        std::vector<std::string>& values)
{
    check_ver9_block(*block_type);
    import_lines("kz_dsp_registered_stages_from_ver9", import_data, import_format, target, block_type, messages, values,
                 [](const IMPORT_LINE& line, unsigned row, const IMPORT_OUTPUT& output) {
                     // Every control the count reads must be there: the mode decides
                     // which of the product and result registers count.
                     std::vector<std::string> keys = {DSP::ver9_mode_key, DSP::ver9_inreg_ctrl_key_prefix + "ax",
                                                      DSP::ver9_inreg_ctrl_key_prefix + "bx", DSP::ver9_oreg_ctrl_key};
                     // The mode is looked up before the required keys are checked, because it
                     // decides which keys are required. It may still be null here, hence the tests
                     // for null below.
                     const std::string* mode = find_line_value(line, DSP::ver9_mode_key);
                     const bool floating_point = mode != nullptr && contains(*mode, "FLOAT");
                     // When the mode is missing, neither group of keys is added. The mode key
                     // itself is in the list, so the check that follows stops the line, and the
                     // count below runs only with a known mode.
                     if (mode != nullptr && floating_point)
                         keys.insert(keys.end(), {DSP::ver9_fppreg_ctrl_key, DSP::ver9_fprreg_ctrl_key,
                                                  DSP::ver9_fpaddireg_ctrl_key});
                     else if (mode != nullptr)
                         keys.insert(keys.end(), {DSP::ver9_preg_ctrl_key, DSP::ver9_rreg_ctrl_key});
                     if (!has_required_keys(line, row, keys, output))
                         return output.append(std::string());

                     unsigned stages = 0;
                     // The two input ports together make one stage, so it is counted once even
                     // when both are registered. With ax, bx, the output and the product register
                     // on and the result register off, the count is 3.
                     if (input_port_registered(line, "ax") || input_port_registered(line, "bx"))
                         ++stages;
                     if (line_value_is(line, DSP::ver9_oreg_ctrl_key, "REGISTERED_OREG"))
                         ++stages;
                     // This must follow the same flag as the choice of required keys above;
                     // otherwise a control that was never demanded would silently count as
                     // unregistered.
                     if (!floating_point)
                     {
                         stages += line_value_is(line, DSP::ver9_preg_ctrl_key, "REGISTERED_PREG") ? 1 : 0;
                         stages += line_value_is(line, DSP::ver9_rreg_ctrl_key, "REGISTERED_RREG") ? 1 : 0;
                     }
                     else
                     {
                         stages += line_value_is(line, DSP::ver9_fppreg_ctrl_key, "REGISTERED_FPPREG") ? 1 : 0;
                         stages += line_value_is(line, DSP::ver9_fprreg_ctrl_key, "REGISTERED_FPRREG") ? 1 : 0;
                         stages += line_value_is(line, DSP::ver9_fpaddireg_ctrl_key, "REGISTERED_FPADDIREG") ? 1 : 0;
                     }
                     output.append(std::to_string(stages));
                 });
}

// The result is the mean toggle rate of the data ports divided by the clock frequency, which is
// half of the clock's own toggle rate.
void kz_dsp_toggle_rate_from_ver15_prime(IMPORT_DATA* import_data,
                                         IMPORT_DATA::IMPORT_FORMAT import_format,
                                         const FIELD_TYPE_DESCRIPTION* target,
                                         const FIELD_TYPE_ID*,
                                         NAMED_RULE_PARAMETERS&,
                                         const std::string* block_type,
                                         RULE_PARAMETER_LIST&,
                                         std::vector<std::string>* messages,
                                         std::vector<std::string>& values)
{
    check_ver15_prime_block(*block_type);
    import_lines("kz_dsp_toggle_rate_from_ver15_prime", import_data, import_format, target, block_type, messages,
                 values, [](const IMPORT_LINE& line, unsigned row, const IMPORT_OUTPUT& output) {
                     // As in the clock frequency rule of this layout, a missing clock rate gives a
                     // formatted zero, and one that cannot be read gives the empty text.
                     if (!has_required_keys(line, row, {DSP::ver15_clock_tr_key}, output))
                         return output.append(format_fixed(0.0));
                     LINE_NUMBERS numbers(line, row, output);
                     const double clock = numbers.real(DSP::ver15_clock_tr_key);
                     // The data ports in key order, so that the sum does not
                     // depend on the order in which the line holds its keys.
                     std::vector<std::string> data_keys;
                     // The data ports are not listed by name: any key containing the toggle-rate
                     // part counts, except the clock's own, which would otherwise enter the mean
                     // as data.
                     for (const auto& entry : line)
                         if (entry.first != DSP::ver15_clock_tr_key && contains(entry.first, DSP::ver15_tr_key_part))
                             data_keys.push_back(entry.first);
                     // Floating-point sums can differ in their last digits with the order of the
                     // terms. Sorting also settles which key is reported when several hold bad
                     // numbers.
                     std::sort(data_keys.begin(), data_keys.end());
                     double sum = 0;
                     for (const std::string& key : data_keys)
                         sum += numbers.real(key);
                     // Has to come before the test of the clock: a clock text that cannot be read
                     // leaves clock at 0 and has already been reported.
                     if (numbers.failed())
                         return output.append(std::string());
                     // Without data toggle rates or without a clock there is
                     // no rate per clock cycle; the field keeps its default.
                     if (data_keys.empty() || clock == 0)
                     {
                         output.add_message(make_row_import_error_message(row, output.target()));
                         return output.append(std::string());
                     }
                     // With a clock rate of 600000000 and data rates of 30000000 and 60000000, the
                     // mean of 45000000 over 300000000 gives 0.15.
                     output.append(format_fixed((sum / static_cast<double>(data_keys.size())) / (clock * 0.5)));
                 });
}

// Turns the toggle rates of the ports and of the chain input into one ratio per clock cycle for
// the whole block. Each used port adds its ratio, the chain input is added on top, the total is
// divided by the bits in use, and that figure is scaled to the bits the mode can toggle, adjusted
// for a half-used two-18x19 block and finally limited.
void kz_dsp_toggle_rate_from_ver9(IMPORT_DATA* import_data,
                                  IMPORT_DATA::IMPORT_FORMAT import_format,
                                  const FIELD_TYPE_DESCRIPTION* target,
                                  const FIELD_TYPE_ID*,
                                  NAMED_RULE_PARAMETERS&,
                                  const std::string* block_type,
                                  RULE_PARAMETER_LIST& translation_parameters,
                                  std::vector<std::string>* messages,
                                  std::vector<std::string>& values)
{
    check_ver9_block(*block_type);
    // The four parameters are key names, in the order mode, pre-adder, coefficients, chain. The
    // count is checked before they are fetched by index.
    ZAN_ASSERT(translation_parameters.size() == 4);
    const std::string& mode_key = parameter_text(translation_parameters, 0);
    const std::string& preadder_key = parameter_text(translation_parameters, 1);
    const std::string& coefficients_key = parameter_text(translation_parameters, 2);
    const std::string& chain_key = parameter_text(translation_parameters, 3);
    import_lines("kz_dsp_toggle_rate_from_ver9", import_data, import_format, target, block_type, messages, values,
                 [&](const IMPORT_LINE& line, unsigned row, const IMPORT_OUTPUT& output) {
                     // A port takes part only with its toggle rate, clock frequency and width all
                     // present. The clock enable is optional and the reset is not a port value, so
                     // neither is asked for here.
                     const auto port_complete = [&](const std::string& port) {
                         return find_line_value(line, port + DSP::ver9_avg_tr_suffix) != nullptr &&
                                find_line_value(line, port + DSP::ver9_clk_freq_suffix) != nullptr &&
                                find_line_value(line, port + DSP::ver9_width_suffix) != nullptr;
                     };
                     // Both checks run before the rule gives up, so a line that lacks complete
                     // ports and also a setting is put through both of them.
                     bool usable = true;
                     if (std::none_of(DSP::ver9_ports.begin(), DSP::ver9_ports.end(), port_complete))
                     {
                         output.add_message(dsp_toggle_rate_message(row));
                         usable = false;
                     }
                     if (!has_required_keys(line, row, {mode_key, preadder_key, coefficients_key, chain_key}, output))
                         usable = false;
                     if (!usable)
                         return output.append(std::string());

                     LINE_NUMBERS numbers(line, row, output);
                     // A line without the reset value reads as 0, which leaves the ratios of
                     // registered ports unreduced by reset.
                     const double reset = numbers.real(DSP::ver9_rst_sp_key);
                     double weighted = 0;
                     // Held as a double so that the divisions further down are not integer
                     // divisions.
                     double bits = 0;
                     unsigned total_buses_used = 0;
                     double clock_sum = 0;
                     double enable_sum = 0;
                     bool a_used = false;
                     bool b_used = false;
                     for (const std::string& port : DSP::ver9_ports)
                     {
                         if (!port_complete(port))
                             continue;
                         // All values of the port are read before the width is tested, so a bad
                         // number fails the row even on a port of width 0. A missing enable reads
                         // as 1, meaning enabled all the time.
                         const double toggle_rate = numbers.real(port + DSP::ver9_avg_tr_suffix);
                         const double frequency = numbers.real(port + DSP::ver9_clk_freq_suffix);
                         const double enable = numbers.real(port + DSP::ver9_clken_sp_suffix, 1.0);
                         const unsigned width = numbers.whole(port + DSP::ver9_width_suffix);
                         // A port of width 0 is unused: it adds nothing to the bits, the two means
                         // or the sides. A block with clock values on unused ports therefore still
                         // has a mean clock of 0.
                         if (width == 0)
                             continue;
                         bits += width;
                         ++total_buses_used;
                         clock_sum += frequency;
                         enable_sum += enable;
                         (is_a_side_port(port) ? a_used : b_used) = true;
                         // Toggles per clock cycle; without a positive frequency the port counts
                         // as not toggling instead of dividing by zero.
                         double ratio = frequency > 0 ? toggle_rate / frequency : 0;
                         // Only a registered input is held back by clock enable and reset. A ratio
                         // of 0.25 with enable 0.5 and reset 0.1 becomes 0.1125; an unregistered
                         // port keeps 0.25.
                         if (input_port_registered(line, port))
                             ratio = enable * ratio * (1 - reset);
                         // Each port weighs 18 bits, whatever its width.
                         weighted += ratio * 18;
                     }
                     // Asked before the means are formed, since a failed read leaves defaults in
                     // the sums.
                     if (numbers.failed())
                         return output.append(std::string());
                     // A block whose ports are all of width 0 toggles nothing.
                     const double mean_clock = total_buses_used == 0 ? 0.0 : clock_sum / total_buses_used;
                     // Without a used port the enable counts as 1, the same default a single port
                     // without the key has.
                     const double mean_enable = total_buses_used == 0 ? 1.0 : enable_sum / total_buses_used;
                     // Takes the smaller of two terms, each between 0.5 and 1 for inputs between 0
                     // and 1. Reset 0.2 and mean enable 0.1 give 0.6 and 0.55, so the factor is
                     // 0.55; with reset 0 the first term is 0.5 and decides the result whatever
                     // the enable is.
                     const double chain_factor = std::min(1 - (1 - reset) * 0.5, 1 - (1 - mean_enable) * 0.5);

                     // The chain input counts only when both its toggle rate and its width are
                     // there; with just one of them it is left out without a message.
                     if (find_line_value(line, DSP::ver9_chainin_avg_tr_key) != nullptr &&
                         find_line_value(line, DSP::ver9_chainin_width_key) != nullptr)
                     {
                         const double chain_toggle_rate = numbers.real(DSP::ver9_chainin_avg_tr_key);
                         const unsigned chain_width = numbers.whole(DSP::ver9_chainin_width_key);
                         // A second check is needed because the two chain values were read after
                         // the first one.
                         if (numbers.failed())
                             return output.append(std::string());
                         // The chain's rate is divided by the mean clock, which is 0 when all used
                         // ports have frequency 0 or when no port is used. The row is then
                         // reported and left empty. Without chain keys a zero clock is no obstacle
                         // and simply leads to a toggle of 0.
                         if (mean_clock == 0)
                         {
                             output.add_message(
                                 "Row " + std::to_string(row) +
                                 ": Clock Frequency is set to 0.0 MHz. Power for this row will be 0. Please "
                                 "review this field to ensure that this is appropriate for your application.");
                             return output.append(std::string());
                         }
                         // Unlike the ports, the chain is weighted by its real width. A rate of 60
                         // at a mean clock of 300, width 64 and factor 0.5 adds 0.2 * 64 * 0.5 =
                         // 6.4, and 64 to the bits.
                         weighted += chain_toggle_rate / mean_clock * chain_width * chain_factor;
                         bits += chain_width;
                     }

                     // The ports enter the numerator with 18 each but the denominator with their
                     // real widths: ratios of 0.2 on ports of width 18 and 9 give 7.2 / 27, about
                     // 0.267. With no bits at all the toggle is 0.
                     double toggle = bits != 0 ? weighted / bits : 0;
                     const std::string& mode = *find_line_value(line, mode_key);
                     // Pre-adder and coefficients count as used for any text but the disabled one,
                     // while the chain output counts only for the exact text "CHAIN_OUTPUT".
                     const unsigned num_max_bits =
                         max_toggling_bits(mode, *find_line_value(line, preadder_key) != "PREADDER_DISABLED",
                                           *find_line_value(line, coefficients_key) != "COEF_INPUT_DISABLED",
                                           *find_line_value(line, chain_key) == "CHAIN_OUTPUT");
                     // A mode of no known width (0) scales nothing.
                     if (bits < num_max_bits)
                     {
                         // The factor is linear in the share of bits used and reaches 1 when all
                         // are used, since 1.18836 - 0.18836 = 1, so there is no jump at the full
                         // width. Half of the bits, 27 of 54, gives 0.59418 - 0.18836 = 0.40582,
                         // where the other modes would give 0.5.
                         if (mode == DSP::ver9_one_27x27_mode)
                             toggle = toggle * (bits * 1.18836 / num_max_bits - 0.18836);
                         else
                             toggle = bits * toggle / num_max_bits;
                     }
                     // The scaling above measures a half-used block against the bits of both
                     // halves; doubling makes up for this. With 37 of 74 bits in use a toggle of
                     // 0.2 drops to 0.1 and returns to 0.2. The count rule counts such a block
                     // once instead of twice.
                     if (mode == DSP::ver9_two_18x19_mode && !(a_used && b_used))
                         toggle = toggle * 2;
                     // The limit comes last, so that it applies to the scaled and doubled value,
                     // the one that is written out.
                     output.append(format_fixed(limit_toggle_ratio(toggle, row, output)));
                 });
}

// ---------------------------------------------------------------------------
// RAM
// ---------------------------------------------------------------------------

void kz_m20k_mode_from_ver9(IMPORT_DATA* import_data,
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
    import_lines("kz_m20k_mode_from_ver9", import_data, import_format, target, block_type, messages, values,
                 [](const IMPORT_LINE& line, unsigned row, const IMPORT_OUTPUT& output) {
                     // The mode-select key is demanded even when the line also has the
                     // mode_for_zan key, which takes precedence below.
                     if (!has_required_keys(line, row, {M20K::ver9_mode_select_key, M20K::ver9_ecc_en_key}, output))
                         return output.append(std::string());
                     // Keeping the key that was chosen, and not just its value, lets the message
                     // at the end name the field the text really came from.
                     const std::string& mode_key = find_line_value(line, M20K::ver9_mode_for_zan_key) != nullptr
                                                       ? M20K::ver9_mode_for_zan_key
                                                       : M20K::ver9_mode_select_key;
                     const std::string& mode = *find_line_value(line, mode_key);
                     if (mode == "TRUE_DUAL_PORT")
                         return output.append(std::string("tdp"));
                     if (mode == "SIMPLE_QUAD_PORT")
                         return output.append(std::string("sqp"));
                     // Error correction changes the result only for a simple dual port; for the
                     // other modes the setting is ignored. Any text but the exact "ENABLE" counts
                     // as off.
                     if (mode == "SIMPLE_DUAL_PORT")
                         return output.append(
                             std::string(line_value_is(line, M20K::ver9_ecc_en_key, "ENABLE") ? "sdp_ecc" : "sdp"));
                     if (mode == "ROM")
                         return output.append(std::string("rom"));
                     // A mode outside the four known ones is reported and leaves the row's text
                     // empty, so the row still has its place in the list.
                     output.add_message(output.unexpected_value_message(row, mode_key, mode));
                     output.append(std::string());
                 });
}

void kz_m20k_width_from_ver9(IMPORT_DATA* import_data,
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
    import_lines(
        "kz_m20k_width_from_ver9", import_data, import_format, target, block_type, messages, values,
        [](const IMPORT_LINE& line, unsigned row, const IMPORT_OUTPUT& output) {
            if (!has_required_keys(
                    line, row, {M20K::ver9_mode_select_key, M20K::ver9_ecc_en_key, M20K::ver9_data_width_key}, output))
                return output.append(std::string());
            // The reference is valid because the required-keys check above has let only lines with
            // this key through.
            const std::string& width_mode = *find_line_value(line, M20K::ver9_data_width_key);
            // Only the 40-bit mode looks at error correction: a simple dual port with it gives 32,
            // everything else 40. The 20- and 10-bit modes give their width whatever the setting.
            if (width_mode == "X40_MODE")
            {
                // Error correction on a simple dual port takes 8 of the 40 bits.
                const bool ecc_sdp = line_value_is(line, M20K::ver9_mode_select_key, "SIMPLE_DUAL_PORT") &&
                                     line_value_is(line, M20K::ver9_ecc_en_key, "ENABLE");
                return output.append(std::string(ecc_sdp ? "32" : "40"));
            }
            if (width_mode == "X20_MODE")
                return output.append(std::string("20"));
            if (width_mode == "X10_MODE")
                return output.append(std::string("10"));
            // The only output call on this path, so it has to account for the row's text as well
            // as for the message.
            output.append_unexpected_value(M20K::ver9_data_width_key, width_mode);
        });
}

void kz_m20k_depth_from_ver9(IMPORT_DATA* import_data,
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
    import_lines(
        "kz_m20k_depth_from_ver9", import_data, import_format, target, block_type, messages, values,
        [](const IMPORT_LINE& line, unsigned row, const IMPORT_OUTPUT& output) {
            // The mode and error-correction values do not affect the depth; the keys are demanded
            // so that the depth and width rules turn down the same lines.
            if (!has_required_keys(
                    line, row, {M20K::ver9_mode_select_key, M20K::ver9_ecc_en_key, M20K::ver9_data_width_key}, output))
                return output.append(std::string());
            const std::string& width_mode = *find_line_value(line, M20K::ver9_data_width_key);
            // Width times depth is the same in all three modes: 40 * 512, 20 * 1024 and 10 * 2048
            // are each 20480. The depth stays 512 when error correction narrows the usable width
            // to 32.
            if (width_mode == "X40_MODE")
                return output.append(std::string("512"));
            if (width_mode == "X20_MODE")
                return output.append(std::string("1024"));
            if (width_mode == "X10_MODE")
                return output.append(std::string("2048"));
            // An unknown width mode gives the value 0 without a message from this rule;
            // kz_m20k_width_from_ver9 handles the same text as an unexpected value.
            output.append(std::string("0"));
        });
}

// The line's value is used as a ratio directly, with no division by a clock as in the DSP rules;
// only the limit is applied.
void kz_m20k_output_tr_from_ver9(IMPORT_DATA* import_data,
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
    import_lines("kz_m20k_output_tr_from_ver9", import_data, import_format, target, block_type, messages, values,
                 [](const IMPORT_LINE& line, unsigned row, const IMPORT_OUTPUT& output) {
                     if (!has_required_keys(line, row, {M20K::ver9_output_tr_key}, output))
                         return output.append(std::string());
                     LINE_NUMBERS numbers(line, row, output);
                     const double toggle = numbers.real(M20K::ver9_output_tr_key);
                     // Without this check a text that cannot be read would be written out as a
                     // toggle of 0, the default of the failed read.
                     if (numbers.failed())
                         return output.append(std::string());
                     output.append(format_fixed(limit_toggle_ratio(toggle, row, output)));
                 });
}
} // namespace ZANO_IMPORT_FUNCTIONS_KZ
