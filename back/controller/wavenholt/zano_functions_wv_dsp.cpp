// The Wavenholt export-file rules of the DSP page: one DSP row per line of
// the block "CW_DS_CORE" with its clock frequency, mode, register stages and
// toggle rate. Numbers of a line are read from the front of their text (0
// for a text that does not begin with one).

#include "wavenholt/zano_functions_wv.h"
#include "wavenholt/zano_import_functions_wv.h"

#include "jaxmoor/zano_functions_jx.h"

#include "field_value.h"
#include "import_rule_support.h"
#include "moravel_device_data.h"
#include "pdev_zanm_manager.h"
#include "zan_exception.h"

#include "ksb_mem/mem_strings.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace
{
typedef WV_DSP_ZANO_IMPORT_CONSTANTS WV_DSP;

// The DSP rules read only the DSP block.
void check_dsp_block(const std::string& block_type)
{
    // Runs once per import, before the lines are walked, so a rule bound to the wrong block stops
    // even when the file holds no such block. The callers dereference the block name without a
    // test, so it must not be null.
    ZAN_ASSERT_MSG(block_type == WV_DSP_ZANO_IMPORT_CONSTANTS::ver40_dsp_block_name,
                   "block_type == WV_DSP_ZANO_IMPORT_CONSTANTS::ver40_dsp_block_name");
}

// Finds the part anywhere in the key, so the clock's own key "CLK_A#TR" counts as well. A caller
// that must keep the clock apart from the signals has to compare the key itself.
bool contains_toggle_rate(const std::string& key)
{
    return key.find(WV_DSP::toggle_rate_key_part) != std::string::npos;
}

// Whether the attributes of one configuration of the register-stage table
// all hold in the line. A key the line lacks fails the configuration and adds
// its missing-key message, and the remaining attributes are still tested; a
// value that differs fails it at once.
bool configuration_matches(const IMPORT_LINE& line,
                           const std::vector<const FIELD_VALUE*>& attributes,
                           const IMPORT_OUTPUT& output)
{
    // A configuration without attributes keeps this start value and so matches every line.
    bool matches = true;
    for (const FIELD_VALUE* attribute : attributes)
    {
        std::string key = attribute->get_user_string_or_value();
        std::string expected = attribute->value_to_string();
        // Only the texts from the device data are put in upper case; the line's value is compared
        // as it stands.
        stl_toupper(key);
        stl_toupper(expected);
        const std::string* value = find_line_value(line, key);
        if (value == nullptr)
        {
            // Added while the configurations are still being tried, so a line can get this message
            // and still end with the stage of a later configuration.
            output.add_message(output.missing_key_message(output.next_row(), key));
            matches = false;
            continue;
        }
        // The attribute order matters for the messages: keys missing after the first differing
        // value are not reported, those before it are.
        if (*value != expected)
            return false;
    }
    return matches;
}
} // namespace

namespace ZANO_IMPORT_FUNCTIONS_WV
{
// Gives each line its clock frequency in MHz, taken from the clock's frequency key or, without
// that key, estimated from the toggle rates of the line.
void import_dsp_clock_frequency(IMPORT_DATA* import_data,
                                IMPORT_DATA::IMPORT_FORMAT import_format,
                                const FIELD_TYPE_DESCRIPTION* target,
                                const FIELD_TYPE_ID*,
                                NAMED_RULE_PARAMETERS&,
                                const std::string* block_type,
                                RULE_PARAMETER_LIST&,
                                std::vector<std::string>* messages,
                                std::vector<std::string>& values)
{
    check_dsp_block(*block_type);
    for_each_block_line(import_data, import_format, target, block_type, messages, values,
                        [](const IMPORT_LINE& line, unsigned line_number, const IMPORT_OUTPUT& output) {
                            double frequency = 0.0;
                            // The presence of the key decides, not its text: a key whose text has
                            // no leading number gives 0 and does not fall back to the toggle
                            // rates.
                            if (const std::string* text = find_line_value(line, WV_DSP::clock_frequency_key))
                                frequency = leading_number(*text);
                            else
                            {
                                // Without the clock's frequency, the fastest toggling
                                // signal toggles at most twice per clock cycle.
                                for (const auto& entry : line)
                                {
                                    // The clock's own toggle rate takes part here too. With
                                    // 400000000 toggles per second as the largest rate the
                                    // frequency is 200000000 Hz, written as 200.000000. A line
                                    // without any toggle rate keeps the start value and gives
                                    // 0.000000 without a message.
                                    if (contains_toggle_rate(entry.first))
                                        frequency = std::max(frequency, leading_number(entry.second) * 0.5);
                                }
                            }
                            append_fraction(frequency * 0.000001, line_number, output);
                        });
}

// Builds the mode name from the mode text and up to three suffixes in a fixed order. A mode "A"
// with chain output and the systolic register enabled, but no double accumulator, becomes
// "A__CHAIN__SYSTOLIC_REG".
void import_dsp_mode(IMPORT_DATA* import_data,
                     IMPORT_DATA::IMPORT_FORMAT import_format,
                     const FIELD_TYPE_DESCRIPTION* target,
                     const FIELD_TYPE_ID*,
                     NAMED_RULE_PARAMETERS&,
                     const std::string* block_type,
                     RULE_PARAMETER_LIST&,
                     std::vector<std::string>* messages,
                     std::vector<std::string>& values)
{
    check_dsp_block(*block_type);
    for_each_block_line(import_data, import_format, target, block_type, messages, values,
                        [](const IMPORT_LINE& line, unsigned line_number, const IMPORT_OUTPUT& output) {
                            std::vector<const std::string*> texts;
                            // All four keys are required, even those that would add no suffix. The
                            // texts come back in the order of this list, and the indexes below
                            // depend on it.
                            if (!line_texts(line,
                                            {WV_DSP::mode_key, WV_DSP::chain_key, WV_DSP::double_acc_en_key,
                                             WV_DSP::systolic_reg_en_key},
                                            texts))
                                return append_import_error(line_number, output);
                            std::string mode = *texts[0];
                            // Each suffix needs the exact enabling text; any other text counts as
                            // off and gives no message.
                            if (*texts[1] == "CHAIN_OUTPUT")
                                mode += "__CHAIN";
                            if (*texts[2] == "DOUBLE_ACC_ENABLED")
                                mode += "__DOUBLE_ACC";
                            if (*texts[3] == "SYSTOLIC_REG_ENABLED")
                                mode += "__SYSTOLIC_REG";
                            output.append(mode);
                        });
}

// Searches the register-stage table of the device data for each line: the line's settings select a
// branch, the branch lists stages, each stage lists configurations and each configuration lists
// attributes. The first configuration whose attributes all hold in the line decides the stage, so
// the order of the table matters when several would match.
void import_dsp_register_stages(IMPORT_DATA* import_data,
                                IMPORT_DATA::IMPORT_FORMAT import_format,
                                const FIELD_TYPE_DESCRIPTION* target,
                                const FIELD_TYPE_ID*,
                                NAMED_RULE_PARAMETERS&,
                                const std::string* block_type,
                                RULE_PARAMETER_LIST& translation_parameters,
                                std::vector<std::string>* messages,
                                std::vector<std::string>& values)
{
    constexpr std::size_t EXPECTED_PARAMETERS = 3;
    ZAN_ASSERT((translation_parameters.size() == EXPECTED_PARAMETERS));
    // The three parameters are used unchanged as node names in the table path, so their order in
    // the rule is fixed.
    const std::string& die = parameter_text(translation_parameters, 0);
    const std::string& element_group = parameter_text(translation_parameters, 1);
    const std::string& element_type = parameter_text(translation_parameters, 2);
    check_dsp_block(*block_type);

    const IMPORT_LINES* lines = find_import_block(import_data, block_type);
    // Leaves before the device data is requested; an absent or empty block gives no rows.
    if (lines == nullptr || lines->empty())
        return;
    // Held until all lines are done, because the lookups below work on the raw pointer taken from
    // it.
    const std::shared_ptr<const MORAVEL_DEVICE_DATA_NODE> root = MORAVEL_DEVICE_DATA::get_root();

    for_each_block_line(
        import_data, import_format, target, block_type, messages, values,
        [&](const IMPORT_LINE& line, unsigned line_number, const IMPORT_OUTPUT& output) {
            // Read in this order; the table's path takes them in another.
            std::vector<const std::string*> texts;
            // Positions in the result: 0 mode, 1 chain, 2 double accumulator, 3 systolic register,
            // 4 pre-adder, 5 coefficient.
            if (!line_texts(line,
                            {WV_DSP::mode_key, WV_DSP::chain_key, WV_DSP::double_acc_en_key,
                             WV_DSP::systolic_reg_en_key, WV_DSP::preadder_en_key, WV_DSP::en_coef_key},
                            texts))
                return append_import_error(line_number, output);
            // The table nests the settings as mode, coefficient, double accumulator, chain,
            // pre-adder, systolic register, hence the indexes 0, 5, 2, 1, 4, 3. A change to the
            // key list above must be carried over here. The path is built anew for each line
            // because the search below extends it.
            std::vector<std::string> path = {
                "ROOT",           "ZAN_DATA",    "DICE",       die,
                "POWER_ELEMENTS", element_group, element_type, MORAVEL_DEVICE_DATA::s_tag_attribute_configurations,
                *texts[0],        *texts[5],     *texts[2],    *texts[1],
                *texts[4],        *texts[3]};

            std::vector<const FIELD_VALUE*> stages;
            get_device_data_values(root.get(), path, stages, nullptr);
            for (const FIELD_VALUE* stage : stages)
            {
                const std::string stage_text = stage->value_to_string();
                // The path grows by one stage here and by one configuration in the inner loop;
                // each is popped again so that the next candidate starts from the same branch.
                path.push_back(stage_text);
                std::vector<const FIELD_VALUE*> configurations;
                get_device_data_values(root.get(), path, configurations, nullptr);
                for (const FIELD_VALUE* configuration : configurations)
                {
                    path.push_back(configuration->value_to_string());
                    std::vector<const FIELD_VALUE*> attributes;
                    get_device_data_values(root.get(), path, attributes, nullptr);
                    // Dropped before the match is tested, so only the stage is left on the path.
                    // The early return below may leave it there, since the path belongs to this
                    // line alone.
                    path.pop_back();
                    if (configuration_matches(line, attributes, output))
                        return output.append(stage_text);
                }
                path.pop_back();
            }
            // Reached when the branch has no stages or no configuration matched, so the line still
            // gets its one row.
            append_import_error(line_number, output);
        });
}

// Gives the average toggle rate of the line's signals per clock cycle: the mean of all rates
// except the clock's, divided by half the clock's toggle rate.
void import_dsp_toggle_rate(IMPORT_DATA* import_data,
                            IMPORT_DATA::IMPORT_FORMAT import_format,
                            const FIELD_TYPE_DESCRIPTION* target,
                            const FIELD_TYPE_ID*,
                            NAMED_RULE_PARAMETERS&,
                            const std::string* block_type,
                            RULE_PARAMETER_LIST&,
                            std::vector<std::string>* messages,
                            std::vector<std::string>& values)
{
    check_dsp_block(*block_type);
    for_each_block_line(import_data, import_format, target, block_type, messages, values,
                        [](const IMPORT_LINE& line, unsigned line_number, const IMPORT_OUTPUT& output) {
                            // The value -1 means that no rate has been seen yet, which keeps a
                            // missing rate apart from a rate of 0.
                            double clock = -1.0;
                            double largest = -1.0;
                            double sum = 0.0;
                            unsigned count = 0;
                            for (const auto& entry : line)
                            {
                                if (!contains_toggle_rate(entry.first))
                                    continue;
                                const double rate = leading_number(entry.second);
                                if (entry.first == WV_DSP::clock_toggle_rate_key)
                                {
                                    // The clock is left out of the sum, the count and the largest
                                    // rate, as it would raise the average of the signals.
                                    clock = rate;
                                    continue;
                                }
                                sum += rate;
                                ++count;
                                largest = std::max(largest, rate);
                            }
                            // True when the line has no rate besides the clock's, or only negative
                            // ones. Past this point the count is at least 1, so the division below
                            // has a divisor.
                            if (largest < 0)
                                return append_import_error(line_number, output);
                            // Covers a missing clock rate (-1), a rate of 0 and, through the
                            // negated comparison, one that is not a number.
                            if (!(clock > 0))
                            {
                                // Without a clock and with all signals still, the quotient would
                                // be 0 / 0; the row gets a plain "0", not a six-digit fraction.
                                if (largest == 0)
                                    return output.append(std::string("0"));
                                // The fastest signal stands in for the clock. Rates 100 and 50
                                // then give 75 / 50 = 1.500000.
                                clock = largest;
                            }
                            // A clock toggles twice per cycle, so half its rate is its frequency.
                            // Signal rates 100 and 50 with a clock rate of 400 give 75 / 200 =
                            // 0.375000.
                            append_fraction((sum / count) / (clock * 0.5), line_number, output);
                        });
}
} // namespace ZANO_IMPORT_FUNCTIONS_WV
