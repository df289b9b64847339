// The Kazrin HBM and eSRAM rules: channel counts and pairings of an HBM
// stack, its idle state, the pseudo channels that run a traffic pattern, the
// memory vendor's stack name and the AC power mode of an eSRAM channel.
#include "kazrin/translation_functions_kz.h"

#include "field_type_id.h"
#include "field_value.h"
#include "helpers.h"
#include "kazrin/hbm_vendor_stack_kz.h"
#include "kazrin/translation_rule_conventions_kz.h"
#include "pe_manager_interface.h"
#include "pe_type_id.h"
#include "rule_function_support.h"
#include "zan_configuration.h"
#include "zan_exception.h"

#include <array>
#include <cstddef>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace
{
using namespace TRANSLATION_FUNCTIONS_KZ;

// Engine node types of the HBM elements of the two stacks.
constexpr int s_hbm_top_type = 8537;
// The two type numbers must differ: stack_location tests them one after the other and the first
// match decides the stack.
constexpr int s_hbm_bottom_type = 8533;
// These texts are compared exactly with the location, pattern and selector texts of the
// configuration, so a difference in case or spacing makes a row count as something else.
const std::string s_top_location = "t_0";
const std::string s_bottom_location = "b_0";
const std::string s_pattern_off = "off";
const std::string s_pattern_idle = "idle";

// A stack has channels 0 to 7, paired 2k and 2k + 1.
constexpr int s_channels_per_stack = 8;
// Eight channels give four pairs, with pair indices 0 to 3. channel_attribute_count sizes its
// array by this value.
constexpr std::size_t s_pairs_per_stack = s_channels_per_stack / 2;

// The index is not checked here, so each caller must have had the parameter count checked before
// it asks for a text.
const std::string& text_parameter(const RULE_PARAMETER_LIST& parameters, std::size_t index)
{
    return parameters[index]->get_value_string();
}

// One active channel of the element's stack: its number text and the texts
// of its two pseudo channels' traffic patterns.
struct HBM_CHANNEL
{
    // Kept as text while rows are collected; channel_attribute_count turns it into an int only
    // when it needs the pair.
    std::string number;
    // Entry 0 comes from the field named by parameter #5 and entry 1 from the field named by
    // parameter #6.
    std::array<std::string, 2> patterns;
};

// The location text of the rows of the element's stack; null for an element
// that is no HBM stack.
const std::string* stack_location(const PE_TYPE_ID* pe_type)
{
    // A rule may run without an element type; this is treated like an element that is no stack,
    // not as an error.
    if (pe_type == nullptr)
        return nullptr;
    // The returned pointer refers to a constant of this file, so callers may keep it and must not
    // delete it.
    if (static_cast<int>(pe_type->top_level_type) == s_hbm_top_type)
        return &s_top_location;
    if (static_cast<int>(pe_type->top_level_type) == s_hbm_bottom_type)
        return &s_bottom_location;
    // The null ends up as an empty channel list in collect_active_channels, so the counting rules
    // then give "0" and the idle rule gives its parameter #7.
    return nullptr;
}

// The active channels of the element's stack, in row order, from the HBM
// channel rows named by parameters #1 to #6. A channel whose two patterns are
// both "off" is inactive; with idle_is_inactive, so is one whose two patterns
// are both "idle".
std::vector<HBM_CHANNEL> collect_active_channels(const RULE_PARAMETER_LIST& parameters,
                                                 std::size_t expected_parameters,
                                                 PE_MANAGER_INTERFACE* pe_manager,
                                                 const PE_TYPE_ID* pe_type,
                                                 bool idle_is_inactive)
{
    // This must come before the first text_parameter call, because the indices up to 5 here, and 6
    // or 7 in the callers, rely on it. The callers pass 7 or 8 according to how many parameters of
    // their own follow the six shared ones.
    ZAN_ASSERT_MSG(parameters.size() == expected_parameters, count_message(COUNT_FORM::B, expected_parameters));
    ZAN_ASSERT(pe_manager);

    const std::string& config_type = text_parameter(parameters, 0);
    const std::string& category = text_parameter(parameters, 1);
    // The columns hold, in this order, the location, the channel number and the two traffic
    // patterns. Entries with the same index in all four belong to one channel row.
    std::array<std::vector<FIELD_VALUE*>, 4> columns;
    // All four fields share one category and one config type; only the field name changes, taken
    // from parameters #3 to #6.
    for (std::size_t field = 0; field < columns.size(); ++field)
        pe_manager->get_field_values(FIELD_TYPE_ID(category, text_parameter(parameters, 2 + field)), config_type,
                                     columns[field]);
    const std::size_t num_rows = columns[0].size();
    // The loop below joins the columns by index and takes its length from the first one, so a
    // shorter column would be read past its end and a longer one would hide a mismatch.
    ZAN_ASSERT(columns[1].size() == num_rows && columns[2].size() == num_rows && columns[3].size() == num_rows);

    std::vector<HBM_CHANNEL> channels;
    const std::string* location = stack_location(pe_type);
    // The rows have been fetched and their lengths compared by now, so those checks apply to
    // elements that are no stack as well.
    if (location == nullptr)
        return channels;
    for (std::size_t row = 0; row < num_rows; ++row)
    {
        HBM_CHANNEL channel{columns[1][row]->value_to_string(),
                            {columns[2][row]->value_to_string(), columns[3][row]->value_to_string()}};
        // Both patterns must match for a channel to drop out. A channel with one "off" and one
        // "idle" sets neither flag and stays active, even with idle_is_inactive.
        const bool off = channel.patterns[0] == s_pattern_off && channel.patterns[1] == s_pattern_off;
        const bool idle = channel.patterns[0] == s_pattern_idle && channel.patterns[1] == s_pattern_idle;
        if (off || (idle_is_inactive && idle))
            continue;
        // The rows of both stacks share the same columns, so a row of the other stack is dropped
        // here.
        if (columns[0][row]->value_to_string() != *location)
            continue;
        // Rows are not merged by channel number: each row that passes the tests adds an entry of
        // its own.
        channels.push_back(std::move(channel));
    }
    return channels;
}

// The count of the attribute selector over the stack's active channels:
// "num_8x_a" all of them, "num_2x_2a" the pairs with both channels active,
// "num_2x_1a_1p" the pairs with one. Channel numbers outside the stack's
// eight take no pair.
std::size_t channel_attribute_count(const std::vector<HBM_CHANNEL>& channels, const std::string& selector)
{
    // This count returns before numbers are parsed, so a channel with a number outside 0 to 7 is
    // included here although it takes no pair below.
    if (selector == "num_8x_a")
        return channels.size();
    // The empty braces set the four counters to zero; without them the increments would start from
    // undefined values.
    std::array<int, s_pairs_per_stack> per_pair{};
    for (const HBM_CHANNEL& channel : channels)
    {
        const int number = HELPERS::leading_int(channel.number);
        // Both bounds are needed before the division. Number 8 would give index 4, one past the
        // last pair, and -1 would be rounded towards zero and land in pair 0.
        if (number >= 0 && number < s_channels_per_stack)
            ++per_pair[static_cast<std::size_t>(number / 2)];
    }
    std::size_t count = 0;
    for (const int active : per_pair)
    {
        // With channels 0, 1, 2 and 5 active, the pairs hold 2, 1, 1 and 0, so "num_2x_2a" gives 1
        // and "num_2x_1a_1p" gives 2. A pair without active channels counts for neither.
        if (selector == "num_2x_2a" && active >= 2)
            ++count;
        else if (selector == "num_2x_1a_1p" && active == 1)
            ++count;
    }
    // A selector that matches none of the three known texts gives 0 rather than an error.
    return count;
}
} // namespace

// Looks the code up by exact match in a table that is built once, on the first call. An unknown or
// empty code gives an empty string, so callers get no error for it.
std::string TRANSLATION_FUNCTIONS_KZ::hbm_vendor_stack_from_code(const std::string& code)
{
    static const std::map<std::string, std::string> s_stacks = {
        {"A", "Samsung_4HI"}, {"B", "Samsung_4HI"}, {"C", "Samsung_8HI"},
        {"J", "SKH_4HI"},     {"K", "SKH_4HI"},     {"L", "SKH_8HI"},
    };
    const auto found = s_stacks.find(code);
    return found == s_stacks.end() ? std::string() : found->second;
}

// Writes the count chosen by parameter #7 as decimal text. Channels with both patterns "idle" are
// left out here, unlike in the two rules that follow.
void TRANSLATION_FUNCTIONS_KZ::get_hbmc_channel_attributes(RULE_PARAMETER_LIST& translation_parameters,
                                                           MDEV_DATA_PATH_LIST&,
                                                           NAMED_RULE_PARAMETERS&,
                                                           ZAN_CONFIGURATION*,
                                                           PE_MANAGER_INTERFACE* pe_manager,
                                                           const std::string*,
                                                           const unsigned*,
                                                           const REQUIRED_CONFIGURATIONS*,
                                                           const PE_TYPE_ID* pe_type,
                                                           const std::string*,
                                                           int,
                                                           const std::string*,
                                                           const std::string*,
                                                           const unsigned*,
                                                           const std::string*,
                                                           FIELD_VALUE& result)
{
    // Collecting comes first because it checks that there are seven parameters, which the read of
    // index 6 below depends on.
    const std::vector<HBM_CHANNEL> channels =
        collect_active_channels(translation_parameters, 7, pe_manager, pe_type, true);
    const std::size_t count = channel_attribute_count(channels, text_parameter(translation_parameters, 6));
    result.set_value_string(std::to_string(count));
}

// Picks one of two texts given by the rule: parameter #8 if the stack has an active channel,
// otherwise parameter #7.
void TRANSLATION_FUNCTIONS_KZ::sipss_set_idle_nonezero_attribute(RULE_PARAMETER_LIST& translation_parameters,
                                                                 MDEV_DATA_PATH_LIST&,
                                                                 NAMED_RULE_PARAMETERS&,
                                                                 ZAN_CONFIGURATION*,
                                                                 PE_MANAGER_INTERFACE* pe_manager,
                                                                 const std::string*,
                                                                 const unsigned*,
                                                                 const REQUIRED_CONFIGURATIONS*,
                                                                 const PE_TYPE_ID* pe_type,
                                                                 const std::string*,
                                                                 int,
                                                                 const std::string*,
                                                                 const std::string*,
                                                                 const unsigned*,
                                                                 const std::string*,
                                                                 FIELD_VALUE& result)
{
    // Idle channels are kept as active here, so a stack whose channels are all "idle" still gets
    // parameter #8. Parameter #7 needs every channel of the stack to be "off" in both patterns, or
    // an element that is no stack.
    const bool any_active = !collect_active_channels(translation_parameters, 8, pe_manager, pe_type, false).empty();
    result.set_value_string(text_parameter(translation_parameters, any_active ? 7 : 6));
}

// Counts pseudo channels, not channels, so one channel can add 0, 1 or 2 to the result.
void TRANSLATION_FUNCTIONS_KZ::sipss_set_number_of_pattern_attributes(RULE_PARAMETER_LIST& translation_parameters,
                                                                      MDEV_DATA_PATH_LIST&,
                                                                      NAMED_RULE_PARAMETERS&,
                                                                      ZAN_CONFIGURATION*,
                                                                      PE_MANAGER_INTERFACE* pe_manager,
                                                                      const std::string*,
                                                                      const unsigned*,
                                                                      const REQUIRED_CONFIGURATIONS*,
                                                                      const PE_TYPE_ID* pe_type,
                                                                      const std::string*,
                                                                      int,
                                                                      const std::string*,
                                                                      const std::string*,
                                                                      const unsigned*,
                                                                      const std::string*,
                                                                      FIELD_VALUE& result)
{
    // Idle channels are kept so that a rule can ask for the pattern "idle". Channels with both
    // patterns "off" are already gone, so asking for "off" finds only the "off" half of a mixed
    // channel.
    const std::vector<HBM_CHANNEL> channels =
        collect_active_channels(translation_parameters, 7, pe_manager, pe_type, false);
    const std::string& pattern = text_parameter(translation_parameters, 6);
    std::size_t pseudo_channels = 0;
    // For channels with the patterns x, x and x, "off", the pattern x gives 3 and "off" gives 1.
    for (const HBM_CHANNEL& channel : channels)
        for (const std::string& channel_pattern : channel.patterns)
            pseudo_channels += channel_pattern == pattern ? 1 : 0;
    result.set_value_string(std::to_string(pseudo_channels));
}

// Reads the vendor code from the configuration field that the two parameters identify and
// translates it with hbm_vendor_stack_from_code. The element type plays no part, so the result
// does not depend on the stack.
void TRANSLATION_FUNCTIONS_KZ::sipss_set_hbm_vendor_attribute(RULE_PARAMETER_LIST& translation_parameters,
                                                              MDEV_DATA_PATH_LIST&,
                                                              NAMED_RULE_PARAMETERS&,
                                                              ZAN_CONFIGURATION* configuration,
                                                              PE_MANAGER_INTERFACE*,
                                                              const std::string*,
                                                              const unsigned*,
                                                              const REQUIRED_CONFIGURATIONS*,
                                                              const PE_TYPE_ID*,
                                                              const std::string*,
                                                              int,
                                                              const std::string*,
                                                              const std::string*,
                                                              const unsigned*,
                                                              const std::string*,
                                                              FIELD_VALUE& result)
{
    ZAN_ASSERT_MSG(translation_parameters.size() == 2, count_message(COUNT_FORM::B, 2));
    const std::string& code =
        get_rule_field_value(configuration, *translation_parameters[0], *translation_parameters[1]).get_value_string();
    // A code that is not in the table sets an empty string as the result.
    result.set_value_string(hbm_vendor_stack_from_code(code));
}

// Builds the power mode text from the channel number in the parameter and the number of blocks in
// the configuration: channels numbered below that count are in use.
void TRANSLATION_FUNCTIONS_KZ::sipss_set_esramsp_attribute(RULE_PARAMETER_LIST& translation_parameters,
                                                           MDEV_DATA_PATH_LIST&,
                                                           NAMED_RULE_PARAMETERS&,
                                                           ZAN_CONFIGURATION* configuration,
                                                           PE_MANAGER_INTERFACE*,
                                                           const std::string*,
                                                           const unsigned*,
                                                           const REQUIRED_CONFIGURATIONS*,
                                                           const PE_TYPE_ID*,
                                                           const std::string*,
                                                           int,
                                                           const std::string*,
                                                           const std::string*,
                                                           const unsigned*,
                                                           const std::string*,
                                                           FIELD_VALUE& result)
{
    // The channel is named by the parameter's text after a fixed prefix of 14
    // characters, such as "esram_channel_3".
    constexpr std::size_t s_prefix_length = 14;
    ZAN_ASSERT_MSG(translation_parameters.size() == 1, count_message(COUNT_FORM::B, 1));
    const unsigned blocks_in_use =
        get_rule_field_value(configuration, FIELD_TYPE_ID("ram", "num_blocks")).get_value_unsigned_int();
    const std::string& name = text_parameter(translation_parameters, 0);
    // A name of 14 characters or fewer leaves the channel text empty. The length test also keeps
    // substr from throwing std::out_of_range on a name shorter than the prefix.
    const std::string channel = name.size() > s_prefix_length ? name.substr(s_prefix_length) : std::string();
    // Both sides are widened to a signed type, since comparing int with unsigned directly would
    // turn a negative number into a very large one. Numbers start at 0, so the comparison is
    // strict.
    const bool in_use = static_cast<long long>(HELPERS::leading_int(channel)) < static_cast<long long>(blocks_in_use);
    // The channel text goes in as it was written, not as the parsed number. With 4 blocks,
    // "esram_channel_3" gives "AC_C3_NORMAL" and "esram_channel_4" gives "AC_C4_DISABLE".
    result.set_value_string("AC_C" + channel + (in_use ? "_NORMAL" : "_DISABLE"));
}
