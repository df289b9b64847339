// The Kazrin import rules of single transceiver-channel settings: digital
// frequency, Ethernet hard IP, FEC, modulation mode, the PLD frequency of
// PCIe Gen4 channels and the reference clock. Each gives exactly one value
// per line of its block, in line order; a line whose setting cannot be read
// gets the empty value (the field's default) and a row message naming its
// position among the values.

#include "kazrin/zano_import_functions_kz.h"

#include "field_value.h"
#include "helpers.h"
#include "import_function_support.h"
#include "import_rule_support.h"
#include "jaxmoor/zano_functions_jx.h"
#include "zan_exception.h"

#include <boost/algorithm/string/predicate.hpp>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace
{
using ZANO_IMPORT_FUNCTIONS_JX::check_parameter_count;

const std::string s_channel_infix = "_ch";
const std::string s_refclk_infix = "_refclk_";
// Clock indices whose frequency key may be absent without a message.
constexpr int64_t s_first_silent_refclk = 9;
constexpr int64_t s_last_silent_refclk = 15;
// Rates are written in bits per second or hertz; the page wants mega.
constexpr double s_mega_per_unit = 1e-6;

// Runs visit on each line of the block (none when the file lacks it).
void for_each_line(IMPORT_DATA* import_data,
                   const std::string* block_type,
                   const std::function<void(const IMPORT_LINE&)>& visit)
{
    const IMPORT_LINES* lines = find_import_block(import_data, block_type);
    if (lines == nullptr)
        return;
    for (const IMPORT_LINE* line : *lines)
        visit(*line);
}

// Looks the keys up in order; at the first absent one the line gets the
// empty value and that key's message, and false is returned.
bool lookup_in_order(const IMPORT_LINE& line,
                     const std::vector<std::string>& keys,
                     const IMPORT_OUTPUT& output,
                     std::vector<const std::string*>& texts)
{
    for (const std::string& key : keys)
    {
        const std::string* text = output.value_or_missing(line, key);
        if (text == nullptr)
            return false;
        texts.push_back(text);
    }
    return true;
}

// The rules that take no unnamed parameter.
void check_no_unnamed_parameters(const RULE_PARAMETER_LIST& parameters)
{
    ZAN_ASSERT_MSG(parameters.empty(), "ERROR: Function expects exactly 0 unnamed parameters.");
}

// The name of a channel of a die: the die's name, "_ch" and the index. The
// index is wide enough for the neighbour below the smallest int.
std::string channel_name(const std::string& die_name, int64_t index)
{
    return die_name + s_channel_infix + HELPERS::int64_to_string(index);
}

// The values of channels registered by name, rewritten after the block when
// a later line names them as partner.
class CHANNEL_REGISTER
{
public:
    void add(const std::string& name, std::size_t position) { m_positions[name] = position; }
    // Every registered name of the set gets the text.
    void rewrite(const std::set<std::string>& names, const std::string& text, std::vector<std::string>& values) const
    {
        for (const std::string& name : names)
        {
            const auto found = m_positions.find(name);
            if (found != m_positions.end())
                values[found->second] = text;
        }
    }

private:
    std::unordered_map<std::string, std::size_t> m_positions;
};

// The channel index of a line; false after the line's empty value and
// unexpected-value message when it is not an integer.
bool read_channel_index(const std::string& key, const std::string& text, const IMPORT_OUTPUT& output, int& index)
{
    if (HELPERS::stoi(text, index))
        return true;
    output.append_unexpected_value(key, text);
    return false;
}

// The parameters of a rule by their numbers, counted from 1, after the check
// of their count.
class NUMBERED_PARAMETERS
{
public:
    NUMBERED_PARAMETERS(const RULE_PARAMETER_LIST& parameters, std::size_t count) : m_parameters(parameters)
    {
        check_parameter_count(parameters, count);
    }
    const std::string& operator()(std::size_t number) const { return parameter_text(m_parameters, number - 1); }

private:
    const RULE_PARAMETER_LIST& m_parameters;
};

// The three protocol texts of PCIe Gen4 links, named parameters.
std::set<std::string> pcie_gen4_protocols(const NAMED_RULE_PARAMETERS& named_parameters)
{
    return {named_text(named_parameters, "pcie_g4_x16"), named_text(named_parameters, "pcie_g4_x8x8"),
            named_text(named_parameters, "pcie_g4_x4x4x4x4")};
}
} // namespace

#define XCVR_TILE_IMPORT_RULE(NAME)                                                                                 \
    void ZANO_IMPORT_FUNCTIONS_KZ::NAME(IMPORT_DATA* import_data, IMPORT_DATA::IMPORT_FORMAT import_format,         \
                                        const FIELD_TYPE_DESCRIPTION* target, const FIELD_TYPE_ID*,                 \
                                        NAMED_RULE_PARAMETERS& named_translation_parameters,                        \
                                        const std::string* block_type, RULE_PARAMETER_LIST& translation_parameters, \
                                        std::vector<std::string>* messages, std::vector<std::string>& values)

// The larger of the two enabled rates, in mega units.
XCVR_TILE_IMPORT_RULE(import_digital_freq)
{
    (void)named_translation_parameters;
    check_parameter_count(translation_parameters, 5);
    const std::vector<std::string> keys = {
        parameter_text(translation_parameters, 0), parameter_text(translation_parameters, 1),
        parameter_text(translation_parameters, 2), parameter_text(translation_parameters, 3)};
    const std::string& disabled = parameter_text(translation_parameters, 4);
    const IMPORT_OUTPUT output(import_format, target, block_type, messages, values);
    for_each_line(import_data, block_type, [&](const IMPORT_LINE& line) {
        std::vector<const std::string*> texts;
        if (!lookup_in_order(line, keys, output, texts))
            return;
        double first = static_cast<double>(HELPERS::binary_string_to_integer(*texts[0])) * s_mega_per_unit;
        double second = static_cast<double>(HELPERS::binary_string_to_integer(*texts[1])) * s_mega_per_unit;
        if (*texts[2] == disabled)
            first = 0.0;
        if (*texts[3] == disabled)
            second = 0.0;
        output.append(HELPERS::double_to_string(std::max(first, second)));
    });
}

// The Ethernet hard-IP setting: the second mode key decides before the
// first; a mode at the mode value reads its setting key by suffix or plain
// value.
XCVR_TILE_IMPORT_RULE(import_ehip)
{
    (void)named_translation_parameters;
    const NUMBERED_PARAMETERS text(translation_parameters, 15);
    const std::string& first_mode_key = text(1);
    const std::string& second_mode_key = text(2);
    const std::string& mode_value = text(3);
    const std::string& first_suffix = text(7);
    const std::string& second_suffix = text(8);
    const std::string& plain_value = text(6);
    const IMPORT_OUTPUT output(import_format, target, block_type, messages, values);
    // The result of a setting key: by the first suffix, the second suffix or
    // the plain value; nothing appended when the key is absent or its text
    // unexpected (the message is).
    const auto setting = [&](const IMPORT_LINE& line, const std::string& key, const std::string& by_first_suffix,
                             const std::string& by_second_suffix, const std::string& by_plain_value) {
        const std::string* value = output.value_or_missing(line, key);
        if (value == nullptr)
            return;
        if (boost::algorithm::ends_with(*value, first_suffix))
            output.append(by_first_suffix);
        else if (boost::algorithm::ends_with(*value, second_suffix))
            output.append(by_second_suffix);
        else if (*value == plain_value)
            output.append(by_plain_value);
        else
            output.append_unexpected_value(key, *value);
    };
    for_each_line(import_data, block_type, [&](const IMPORT_LINE& line) {
        std::vector<const std::string*> modes;
        if (!lookup_in_order(line, {first_mode_key, second_mode_key}, output, modes))
            return;
        if (*modes[1] == mode_value)
            setting(line, text(5), text(12), text(11), text(10));
        else if (*modes[0] != mode_value)
            output.append(text(9));
        else
            setting(line, text(4), text(15), text(14), text(13));
    });
}

// The FEC setting by value; an absent key is the first value's result.
XCVR_TILE_IMPORT_RULE(import_fec)
{
    (void)named_translation_parameters;
    check_parameter_count(translation_parameters, 7);
    const std::string& key = parameter_text(translation_parameters, 0);
    const std::string& value_a = parameter_text(translation_parameters, 1);
    const std::string& value_b = parameter_text(translation_parameters, 2);
    const std::string& value_c = parameter_text(translation_parameters, 3);
    const std::string& result_a = parameter_text(translation_parameters, 4);
    const std::string& result_c = parameter_text(translation_parameters, 5);
    const std::string& result_b = parameter_text(translation_parameters, 6);
    const IMPORT_OUTPUT output(import_format, target, block_type, messages, values);
    for_each_line(import_data, block_type, [&](const IMPORT_LINE& line) {
        const std::string* value = find_line_value(line, key);
        if (value == nullptr || *value == value_a)
            output.append(result_a);
        else if (*value == value_c)
            output.append(result_c);
        else if (*value == value_b)
            output.append(result_b);
        else
            output.append_unexpected_value(key, *value);
    });
}

// The modulation mode. A channel whose setting ends with the second suffix
// while its status is one of the four status values is registered; a later
// channel at the mode value with the third or fourth status names the
// channel below it as partner, and registered partners end as the fourth
// result.
XCVR_TILE_IMPORT_RULE(import_modulation_mode)
{
    (void)named_translation_parameters;
    const NUMBERED_PARAMETERS text(translation_parameters, 17);
    const std::string& mode_key = text(1);
    const std::string& mode_value = text(2);
    const std::string& setting_key = text(3);
    const std::string& channel_index_key = text(12);
    const std::vector<std::string> keys = {text(11), channel_index_key, mode_key, text(6)};
    const std::set<std::string> statuses = {text(7), text(8), text(9), text(10)};
    const std::set<std::string> partner_statuses = {text(9), text(10)};

    const IMPORT_OUTPUT output(import_format, target, block_type, messages, values);
    CHANNEL_REGISTER registered;
    std::set<std::string> partners;
    for_each_line(import_data, block_type, [&](const IMPORT_LINE& line) {
        std::vector<const std::string*> texts;
        if (!lookup_in_order(line, keys, output, texts))
            return;
        int index = 0;
        if (!read_channel_index(channel_index_key, *texts[1], output, index))
            return;
        const std::string& die_name = *texts[0];
        const std::string& status = *texts[3];
        if (*texts[2] == mode_value)
        {
            const bool partner = partner_statuses.count(status) != 0;
            if (partner)
                partners.insert(channel_name(die_name, static_cast<int64_t>(index) - 1));
            output.append(partner ? text(16) : text(17));
            return;
        }
        const std::string* setting = output.value_or_missing(line, setting_key);
        if (setting == nullptr)
            return;
        if (boost::algorithm::ends_with(*setting, text(4)))
            output.append(text(13));
        else if (!boost::algorithm::ends_with(*setting, text(5)))
            output.append_unexpected_value(setting_key, *setting);
        else if (statuses.count(status) == 0)
            output.append(text(14));
        else
        {
            registered.add(channel_name(die_name, index), values.size());
            output.append(text(15));
        }
    });
    registered.rewrite(partners, text(16), values);
}

// The "_v12" modulation mode pairs an even channel with the second suffix
// with the odd channel after it: an unused odd channel with the second suffix
// makes it the third result, an odd channel at the mode value the fourth
// (which wins).
XCVR_TILE_IMPORT_RULE(import_modulation_mode_v12)
{
    (void)named_translation_parameters;
    const NUMBERED_PARAMETERS text(translation_parameters, 13);
    const std::string& mode_value = text(2);
    const std::string& channel_index_key = text(12);
    const std::vector<std::string> keys = {text(11), channel_index_key, text(1)};
    const std::vector<std::string> setting_keys = {text(3), text(13)};

    const IMPORT_OUTPUT output(import_format, target, block_type, messages, values);
    CHANNEL_REGISTER registered;
    std::set<std::string> unused_partners;
    std::set<std::string> mode_partners;
    for_each_line(import_data, block_type, [&](const IMPORT_LINE& line) {
        std::vector<const std::string*> texts;
        if (!lookup_in_order(line, keys, output, texts))
            return;
        int index = 0;
        if (!read_channel_index(channel_index_key, *texts[1], output, index))
            return;
        const std::string& die_name = *texts[0];
        const bool odd = index % 2 != 0;
        if (*texts[2] == mode_value)
        {
            if (odd && index > 0)
                mode_partners.insert(channel_name(die_name, index - 1));
            output.append(text(10));
            return;
        }
        std::vector<const std::string*> settings;
        if (!lookup_in_order(line, setting_keys, output, settings))
            return;
        const int64_t rate = HELPERS::binary_string_to_integer(*settings[1]);
        if (boost::algorithm::ends_with(*settings[0], text(4)))
            output.append(text(6));
        else if (boost::algorithm::ends_with(*settings[0], text(5)))
        {
            if (!odd)
                registered.add(channel_name(die_name, index), values.size());
            else if (rate == 0)
                unused_partners.insert(channel_name(die_name, static_cast<int64_t>(index) - 1));
            output.append(text(7));
        }
        else
            output.append_unexpected_value(text(3), *settings[0]);
    });
    registered.rewrite(unused_partners, text(8), values);
    registered.rewrite(mode_partners, text(9), values);
}

// Leaves the PLD frequency at its default; PCIe Gen4 lines are told so.
XCVR_TILE_IMPORT_RULE(import_pld_freq_and_issue_warning)
{
    check_no_unnamed_parameters(translation_parameters);
    const std::string& protocol_key = named_text(named_translation_parameters, "protocol_field");
    const std::set<std::string> gen4 = pcie_gen4_protocols(named_translation_parameters);
    const IMPORT_OUTPUT output(import_format, target, block_type, messages, values);
    for_each_line(import_data, block_type, [&](const IMPORT_LINE& line) {
        const unsigned row = output.next_row();
        const std::string* protocol = output.value_or_missing(line, protocol_key);
        if (protocol == nullptr)
            return;
        output.append(std::string());
        if (gen4.count(*protocol) != 0)
            output.add_message(make_row_import_error_message(row, target));
    });
}

// The PLD frequency of PCIe Gen4 lines: half the frequency in megahertz,
// both steps cut toward zero; other lines keep the default.
XCVR_TILE_IMPORT_RULE(import_pld_frequency)
{
    check_no_unnamed_parameters(translation_parameters);
    const std::string& protocol_key = named_text(named_translation_parameters, "protocol_field");
    const std::set<std::string> gen4 = pcie_gen4_protocols(named_translation_parameters);
    const std::string& frequency_key = named_text(named_translation_parameters, "freq_field");
    const IMPORT_OUTPUT output(import_format, target, block_type, messages, values);
    for_each_line(import_data, block_type, [&](const IMPORT_LINE& line) {
        std::vector<const std::string*> texts;
        if (!lookup_in_order(line, {protocol_key, frequency_key}, output, texts))
            return;
        if (gen4.count(*texts[0]) == 0)
        {
            output.append(std::string());
            return;
        }
        const int64_t megahertz = HELPERS::divide_by_million_int64(HELPERS::binary_string_to_integer(*texts[1]));
        output.append(HELPERS::int64_to_string(megahertz / 2));
    });
}

// The reference clock of a line: in count mode 1 for the first line of each
// clock and 0 for the others; in frequency mode the first line's frequency
// (scaled to mega above the threshold) when it exceeds 1.
XCVR_TILE_IMPORT_RULE(import_refclk)
{
    (void)named_translation_parameters;
    check_parameter_count(translation_parameters, 8);
    const std::string& mode = parameter_text(translation_parameters, 0);
    const std::string& count_mode = parameter_text(translation_parameters, 1);
    const std::string& frequency_mode = parameter_text(translation_parameters, 2);
    const std::string& name_key = parameter_text(translation_parameters, 3);
    const std::string& index_key = parameter_text(translation_parameters, 4);
    const std::string& prefix = parameter_text(translation_parameters, 5);
    const std::string& suffix = parameter_text(translation_parameters, 6);
    const double threshold = translation_parameters[7]->get_value_double();

    const IMPORT_OUTPUT output(import_format, target, block_type, messages, values);
    std::set<std::string> seen;
    for_each_line(import_data, block_type, [&](const IMPORT_LINE& line) {
        const unsigned row = output.next_row();
        const std::string* name = find_line_value(line, name_key);
        if (name == nullptr)
            output.add_message(output.missing_key_message(row, name_key));
        const std::string* index_text = find_line_value(line, index_key);
        if (index_text == nullptr)
            output.add_message(output.missing_key_message(row, index_key));
        if (name == nullptr || index_text == nullptr)
        {
            output.append(std::string());
            return;
        }
        const bool first = seen.insert(*name + s_refclk_infix + *index_text).second;
        const int64_t index = HELPERS::binary_string_to_integer(*index_text);
        const std::string frequency_key = prefix + HELPERS::int64_to_string(index) + suffix;
        const std::string* frequency_text = find_line_value(line, frequency_key);
        if (frequency_text == nullptr)
        {
            if (index < s_first_silent_refclk || index > s_last_silent_refclk)
                output.add_message(output.missing_key_message(row, frequency_key));
            output.append(std::string());
            return;
        }
        double frequency = static_cast<double>(HELPERS::binary_string_to_integer(*frequency_text));
        if (frequency > threshold)
            frequency *= s_mega_per_unit;
        if (mode == count_mode)
            output.append(first ? "1" : "0");
        else if (mode == frequency_mode && first && frequency > 1.0)
            output.append(HELPERS::double_to_string(frequency));
        else
            output.append(std::string());
    });
}
