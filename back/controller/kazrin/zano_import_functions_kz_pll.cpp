// The Kazrin import functions of the PLL rows for host-tool export files: the
// output frequency of a fractional PLL, the enabled counters and frequency of
// an I/O PLL, and a frequency whose key and divisor follow the PLL type.

#include "jaxmoor/zano_functions_jx.h"
#include "kazrin/zano_import_functions_kz.h"
#include "kazrin/zano_import_functions_kz_io.h"

#include "field_value.h"
#include "helpers.h"
#include "import_function_support.h"
#include "zan_exception.h"

#include <QRegularExpression>
#include <QString>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace
{
using ZANO_IMPORT_FUNCTIONS_JX::format_fixed;
using ZANO_IMPORT_FUNCTIONS_JX::parse_double;

// Compared exactly with a line's "BLOCK" value; a line of another block gets an empty frequency.
const std::string s_iopll_block = "iopll_top";
// Counters are numbered from 0, so the keys end in c0 to c8. Each line must carry all nine of
// them, and a larger number here would make every line need more keys.
constexpr int s_iopll_counters = 9;

// A toggle-rate key: "#TR#" with a word character on each side, anywhere in
// the key. Compiled once.
const QRegularExpression s_toggle_rate_key = [] {
    // The match is unanchored, so the key may hold more text around it. "a#TR#b" matches, while
    // "#TR#b" and "a#TR#" do not, because each side needs at least one word character.
    QRegularExpression expression(QStringLiteral("(\\w+)#TR#(\\w+)"));
    expression.optimize();
    return expression;
}();

} // namespace

// Appends one value per visited line: an empty text for a disabled PLL, otherwise a frequency
// computed from the "vco" value. The block type is dereferenced unchecked, so the caller must pass
// one.
void ZANO_IMPORT_FUNCTIONS_KZ::kz_fpll_out_frequency_import_function(IMPORT_DATA* import_data,
                                                                     IMPORT_DATA::IMPORT_FORMAT import_format,
                                                                     const FIELD_TYPE_DESCRIPTION* target,
                                                                     const FIELD_TYPE_ID*,
                                                                     NAMED_RULE_PARAMETERS&,
                                                                     const std::string* block_type,
                                                                     RULE_PARAMETER_LIST&,
                                                                     std::vector<std::string>* messages,
                                                                     std::vector<std::string>& values)
{
    const IMPORT_OUTPUT output(import_format, target, block_type, messages, values);
    ZANO_IMPORT_FUNCTIONS_JX::for_each_block_line(import_data, {*block_type}, [&](const IMPORT_LINE& line) {
        const std::string* vco = find_line_value(line, "vco");
        // The assertion comes before the control mode is read, so even a disabled PLL must have a
        // "vco" value.
        ZAN_ASSERT_MSG(vco != nullptr, "vco_iter != line_hash.end()");
        // This key is optional. A line without it is handled like an enabled PLL, and only the
        // exact text "PLL_DISABLED" gives the empty value.
        const std::string* control_mode = find_line_value(line, "ctrl_mode");
        if (control_mode != nullptr && *control_mode == "PLL_DISABLED")
            return output.append(std::string());
        // The output runs at half the VCO, in MHz.
        output.append(format_fixed(parse_double(*vco) * 0.5 / 2000000));
    });
}

// Counts the enabled counters of each line and appends the count as text. A line with none enabled
// gives "0", not an empty value.
void ZANO_IMPORT_FUNCTIONS_KZ::kz_iopll_counter_import_function(IMPORT_DATA* import_data,
                                                                IMPORT_DATA::IMPORT_FORMAT import_format,
                                                                const FIELD_TYPE_DESCRIPTION* target,
                                                                const FIELD_TYPE_ID*,
                                                                NAMED_RULE_PARAMETERS&,
                                                                const std::string* block_type,
                                                                RULE_PARAMETER_LIST&,
                                                                std::vector<std::string>* messages,
                                                                std::vector<std::string>& values)
{
    const IMPORT_OUTPUT output(import_format, target, block_type, messages, values);
    ZANO_IMPORT_FUNCTIONS_JX::for_each_block_line(import_data, {*block_type}, [&](const IMPORT_LINE& line) {
        // The count starts anew for each line, so the lines of a block do not add up.
        int enabled = 0;
        for (int counter = 0; counter < s_iopll_counters; ++counter)
        {
            const std::string digit = std::to_string(counter);
            // A missing counter key fails the assertion instead of counting as disabled, so a
            // partial line never gives a count that is too low.
            const std::string* setting = find_line_value(line, "iopll_top#powermode_ac_c" + digit);
            ZAN_ASSERT_MSG(setting != nullptr, "counter_iter != line_hash.end()");
            // The counter's number must appear in the value too: for counter 3 the key ends in c3
            // and the value must be "AC_C3_ENABLE". With only counters 0 and 3 set that way the
            // line gives "2".
            if (*setting == "AC_C" + digit + "_ENABLE")
                ++enabled;
        }
        output.append(std::to_string(enabled));
    });
}

// Scans all keys of a line for toggle rates instead of reading one fixed key, since the text
// around "#TR#" varies. The largest rate found decides the frequency.
void ZANO_IMPORT_FUNCTIONS_KZ::kz_pll_frequency_import_function(IMPORT_DATA* import_data,
                                                                IMPORT_DATA::IMPORT_FORMAT import_format,
                                                                const FIELD_TYPE_DESCRIPTION* target,
                                                                const FIELD_TYPE_ID*,
                                                                NAMED_RULE_PARAMETERS&,
                                                                const std::string* block_type,
                                                                RULE_PARAMETER_LIST&,
                                                                std::vector<std::string>* messages,
                                                                std::vector<std::string>& values)
{
    const IMPORT_OUTPUT output(import_format, target, block_type, messages, values);
    ZANO_IMPORT_FUNCTIONS_JX::for_each_block_line(import_data, {*block_type}, [&](const IMPORT_LINE& line) {
        // A line of another block still appends an empty text, which keeps the values in step with
        // the lines. A line without the key has already stopped the import inside this call.
        if (line_block_or_stop(line, output) != s_iopll_block)
            return output.append(std::string());
        // Starting at 0 means that a line without a toggle-rate key gives the formatted zero, not
        // an empty value, and that negative rates are ignored. Rates of 400000000 and 500000000
        // leave 500000000, which becomes 250 MHz.
        double highest = 0;
        for (const auto& entry : line)
        {
            if (s_toggle_rate_key.match(QString::fromStdString(entry.first)).hasMatch())
                highest = std::max(highest, parse_double(entry.second));
        }
        // Half the highest toggle rate, in MHz.
        output.append(format_fixed(highest * 1e-6 * 0.5));
    });
}

// Builds a table from PLL type to frequency key and divisor out of the rule parameters, then looks
// up each line's type in it. A faulty parameter list therefore fails even when the block has no
// lines.
void ZANO_IMPORT_FUNCTIONS_KZ::pll_frequency_import_function_dependent_on_pll_type_kz(
    IMPORT_DATA* import_data,
    IMPORT_DATA::IMPORT_FORMAT import_format,
    const FIELD_TYPE_DESCRIPTION* target,
    const FIELD_TYPE_ID*,
    NAMED_RULE_PARAMETERS&,
    const std::string* block_type,
    RULE_PARAMETER_LIST& translation_parameters,
    std::vector<std::string>* messages,
    std::vector<std::string>& values)
{
    // The type key, the number N of triples and exactly N triples (type,
    // frequency key, divisor above 0), all checked before any line is read.
    static const std::string s_count_message = "ERROR: Function expects 5 or more parameters.";
    // Must come first, because the type key and the triple count are read from positions 0 and 1
    // right after it.
    ZAN_ASSERT_MSG(translation_parameters.size() >= 2, s_count_message);
    const std::string& type_key = parameter_text(translation_parameters, 0);
    const int triples = translation_parameters[1]->get_value_int();
    // The sign is tested before the cast, since a negative count would turn into a huge unsigned
    // number. Two triples need exactly 2 + 3 * 2 = 8 parameters; a list that is longer or shorter
    // fails.
    ZAN_ASSERT_MSG(triples >= 0 && translation_parameters.size() == 2 + 3 * static_cast<std::size_t>(triples),
                   s_count_message);
    std::map<std::string, std::pair<std::string, double>> frequency_by_type;
    for (int triple = 0; triple < triples; ++triple)
    {
        // Triple 0 starts at parameter 2 and triple 1 at parameter 5: the type, then the frequency
        // key, then the divisor.
        const std::size_t first = 2 + 3 * static_cast<std::size_t>(triple);
        const std::string& type = parameter_text(translation_parameters, first);
        const double divisor = translation_parameters[first + 2]->get_value_double();
        // Rules out a division by zero further down; a NaN divisor fails as well, because its
        // comparison is false.
        ZAN_ASSERT_MSG(divisor > 0, "ERROR: The divisor of PLL type " + type + " must be above 0, not " +
                                        HELPERS::double_to_string(divisor) + ".");
        // When a type is listed twice, the later triple replaces the earlier one.
        frequency_by_type[type] = {parameter_text(translation_parameters, first + 1), divisor};
    }

    const IMPORT_OUTPUT output(import_format, target, block_type, messages, values);
    ZANO_IMPORT_FUNCTIONS_JX::for_each_block_line(import_data, {*block_type}, [&](const IMPORT_LINE& line) {
        // A null result ends this line without an append here; the missing key has been dealt with
        // by the call.
        const std::string* type = output.value_or_missing(line, type_key);
        if (type == nullptr)
            return;
        const auto found = frequency_by_type.find(*type);
        // A type that the parameters do not list is no error: the line gets an empty value and no
        // message from here.
        if (found == frequency_by_type.end())
            return output.append(std::string());
        // The frequency key is looked up only for a listed type, so a line needs just the key of
        // its own type.
        const std::string* frequency = output.value_or_missing(line, found->second.first);
        if (frequency == nullptr)
            return;
        // The divisor carries both scaling and unit: 300000000 with a divisor of 1000000 gives
        // 300.
        output.append(format_fixed(parse_double(*frequency) / found->second.second));
    });
}
