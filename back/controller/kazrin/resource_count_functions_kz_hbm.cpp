/*
 * Each rule function turns the device's memory code and, where needed, its traffic rows into a
 * count for the subsystem that pe_type selects. The code says whether that stack exists; the rows,
 * held as four parallel lists, say what is busy on it. Busy has two meanings: the pseudo-channel
 * counts leave out both "off" and "idle", while the block counts leave out a channel only when
 * both its patterns are "off". The pseudo-channel counts read the rows before the code, whereas
 * the block counts fetch rows only once the stack is known to be present. Nothing is kept between
 * calls.
 */
#include "kazrin/resource_count_functions_kz.h"

#include "field_type_id.h"
#include "field_value.h"
#include "kazrin/resource_count_kz_support.h"
#include "pe_manager_interface.h"
#include "pe_type_id.h"
#include "rule_function_support.h"
#include "zan_configuration.h"
#include "zan_exception.h"

#include <array>
#include <cctype>
#include <cstdint>
#include <string>
#include <vector>

// Counts of the stacked-memory subsystems: the top one (engine node 8537)
// and the bottom one (8533), sized from the device's memory code and the
// traffic rows, each naming a memory ("t_0" or "b_0"), a channel (0 to 7)
// and the patterns of the channel's two pseudo-channels.

namespace
{
constexpr UTN_MICRO_TNODES_ENUM s_top = 8537;
constexpr UTN_MICRO_TNODES_ENUM s_bottom = 8533;
// Also fixes the number of pair counters (8 / 2 = 4) and the point where leading_channel_number
// stops reading digits.
constexpr int s_channels = 8;

// A null pe_type gives 0, which is neither subsystem: no row matches it, yet hbm_present still
// treats it as the bottom stack.
UTN_MICRO_TNODES_ENUM top_level_of(const PE_TYPE_ID* pe_type)
{
    return pe_type != nullptr ? pe_type->top_level_type : 0;
}

// The device's memory code, read from the configuration.
std::string hbm_code(const ZAN_CONFIGURATION* configuration, const std::string& category, const std::string& field)
{
    return get_rule_field_value(configuration, FIELD_TYPE_ID(category, field)).get_value_string();
}

// Whether the device has the memory of that subsystem.
bool hbm_present(const std::string& code, const PE_TYPE_ID* pe_type)
{
    // Any type other than the top one asks about "b_0". With code "A", type 8537 therefore gets
    // false and type 8533 gets true.
    return RESOURCE_COUNT_FUNCTIONS_KZ::hbm_stack_present(code, top_level_of(pe_type) == s_top ? "t_0" : "b_0");
}

// Codes whose stacks count double in the per-type counts.
bool doubling_code(const std::string& code)
{
    // Only the two by-type counts use this: it turns their factor from 1 to 2 and their fixed 16
    // into 32.
    return code == "C" || code == "L";
}

// Type and memory id must agree. A row with another id, or a type that is neither subsystem, is
// left out silently rather than reported.
bool row_on_this_hbm(const PE_TYPE_ID* pe_type, const std::string& hbm_id)
{
    const UTN_MICRO_TNODES_ENUM top_level = top_level_of(pe_type);
    return (top_level == s_top && hbm_id == "t_0") || (top_level == s_bottom && hbm_id == "b_0");
}

// One traffic row is spread over four lists, so the same index in each list belongs to the same
// row. The pointers are only read here and never deleted.
struct HBM_ROWS
{
    std::vector<FIELD_VALUE*> hbm_ids;
    std::vector<FIELD_VALUE*> channel_ids;
    std::vector<FIELD_VALUE*> pc0_patterns;
    std::vector<FIELD_VALUE*> pc1_patterns;
};

// The rows over the configuration type, the fields named by the four
// parameters from first on, all of the category.
HBM_ROWS fetch_rows(PE_MANAGER_INTERFACE& pe_manager,
                    const std::string& config_type,
                    const std::string& category,
                    const RULE_PARAMETER_LIST& parameters,
                    std::size_t first)
{
    HBM_ROWS rows;
    // The order of this array is the order the rule must name its fields in: memory id, channel
    // id, then the patterns of pseudo-channels 0 and 1. The callers pass first = 3, so parameters
    // 3 to 6 are read, and they must have checked the parameter count beforehand.
    std::vector<FIELD_VALUE*>* lists[] = {&rows.hbm_ids, &rows.channel_ids, &rows.pc0_patterns, &rows.pc1_patterns};
    for (std::size_t index = 0; index < 4; ++index)
        pe_manager.get_field_values(FIELD_TYPE_ID(category, parameters[first + index]->get_value_string()), config_type,
                                    *lists[index]);
    return rows;
}

// A row whose channel is in use: not both pseudo-channels "off" ("idle" is in
// use). The lists must be as long as the memory-id list.
bool channel_in_use(const HBM_ROWS& rows, std::size_t row)
{
    // The block counts loop over hbm_ids alone and compare no lengths themselves, so this check is
    // what keeps a shorter list from being indexed past its end.
    ZAN_ASSERT(row < rows.pc0_patterns.size() && row < rows.pc1_patterns.size() && row < rows.channel_ids.size());
    return rows.pc0_patterns[row]->get_value_string() != "off" || rows.pc1_patterns[row]->get_value_string() != "off";
}

// The channel number at the start of the text; no leading digits read as 0.
// Numbers too long for an int are refused with the rest of the out-of-range
// channels.
int64_t leading_channel_number(const std::string& text)
{
    // "3" gives 3, "7x" gives 7, and both "" and "x1" give 0.
    int64_t number = 0;
    for (const char character : text)
    {
        // The cast matters because isdigit is undefined for negative char values.
        if (std::isdigit(static_cast<unsigned char>(character)) == 0)
            break;
        number = number * 10 + (character - '0');
        // Leaving once the number passes 8 keeps it from overflowing however many digits follow:
        // "123" stops at 12. The text "8" is not cut short here but still comes back as 8, which
        // the caller refuses.
        if (number > s_channels)
            return number;
    }
    return number;
}

// The message is built from both numbers, so a mistaken rule shows how many parameters it really
// gave.
void check_parameter_count(const RULE_PARAMETER_LIST& parameters, std::size_t expected)
{
    ZAN_ASSERT_MSG(parameters.size() == expected, "ERROR: Function expects " + std::to_string(expected) +
                                                      " parameters, got " + std::to_string(parameters.size()));
}

// Active pseudo-channels over the rows of this subsystem, and the device's
// memory code; the rows are read before the code.
int active_pseudochannels(const RULE_PARAMETER_LIST& parameters,
                          const ZAN_CONFIGURATION* configuration,
                          const PE_TYPE_ID* pe_type,
                          PE_MANAGER_INTERFACE* pe_manager,
                          std::string& code)
{
    check_parameter_count(parameters, 7);
    ZAN_ASSERT_MSG(pe_manager != nullptr, "pe_manager");
    // The order here is category, code field, configuration type, then the four row fields. The
    // block counts put the configuration type first, so a parameter list cannot be moved from one
    // kind of rule to the other.
    const std::string& category = parameters[0]->get_value_string();
    const std::string& code_field = parameters[1]->get_value_string();
    const HBM_ROWS rows = fetch_rows(*pe_manager, parameters[2]->get_value_string(), category, parameters, 3);
    const int count = RESOURCE_COUNT_FUNCTIONS_KZ::count_active_pseudochannels(pe_type, rows.hbm_ids, rows.channel_ids,
                                                                               rows.pc0_patterns, rows.pc1_patterns);
    // The count is returned whether or not the stack exists. Both callers must apply hbm_present
    // to this code before they use it.
    code = hbm_code(configuration, category, code_field);
    return count;
}
} // namespace

// The match is exact and case-sensitive, so any other text, even an empty one, counts as active.
bool RESOURCE_COUNT_FUNCTIONS_KZ::pattern_is_active(const std::string& pattern)
{
    return pattern != "off" && pattern != "idle";
}

// Codes are refused by exception: a code not named here is taken to have both stacks. "C" is
// present at "t_0" and "b_0", while "J" is present at "b_0" only.
bool RESOURCE_COUNT_FUNCTIONS_KZ::hbm_stack_present(const std::string& code, const std::string& location)
{
    return !code.empty() && code != "0" && !((code == "A" || code == "J") && location == "t_0");
}

int RESOURCE_COUNT_FUNCTIONS_KZ::count_active_pseudochannels(const PE_TYPE_ID* pe_type,
                                                             const std::vector<FIELD_VALUE*>& hbm_id_list,
                                                             const std::vector<FIELD_VALUE*>& channel_id_list,
                                                             const std::vector<FIELD_VALUE*>& pc0_pat_list,
                                                             const std::vector<FIELD_VALUE*>& pc1_pat_list)
{
    // These three comparisons together make all four lengths equal, so one row index is valid in
    // every list.
    ZAN_ASSERT(hbm_id_list.size() == channel_id_list.size());
    ZAN_ASSERT(hbm_id_list.size() == pc0_pat_list.size());
    ZAN_ASSERT(pc0_pat_list.size() == pc1_pat_list.size());
    int count = 0;
    for (std::size_t row = 0; row < hbm_id_list.size(); ++row)
    {
        // A matching row adds 0, 1 or 2. Channel ids take part only in the length check above, so
        // two rows naming the same channel are both counted in full.
        if (!row_on_this_hbm(pe_type, hbm_id_list[row]->value_to_string()))
            continue;
        count += pattern_is_active(pc0_pat_list[row]->get_value_string()) ? 1 : 0;
        count += pattern_is_active(pc1_pat_list[row]->get_value_string()) ? 1 : 0;
    }
    return count;
}

unsigned RESOURCE_COUNT_FUNCTIONS_KZ::sipss_count_active_pseudochannels(RULE_PARAMETER_LIST& translation_parameters,
                                                                        MDEV_DATA_PATH_LIST&,
                                                                        NAMED_RULE_PARAMETERS&,
                                                                        ZAN_CONFIGURATION* configuration,
                                                                        const PE_TYPE_DESCRIPTION*,
                                                                        const PE_TYPE_ID* pe_type,
                                                                        PE_MANAGER_INTERFACE* pe_manager)
{
    // The rows are read and counted before presence is known, so an error in them surfaces even on
    // a device without this stack. Without the stack the finished count is then replaced by 0.
    std::string code;
    const int count = active_pseudochannels(translation_parameters, configuration, pe_type, pe_manager, code);
    return hbm_present(code, pe_type) ? kz_checked_count(count, "sipss_count_active_pseudochannels") : 0;
}

unsigned RESOURCE_COUNT_FUNCTIONS_KZ::sipss_count_active_pseudochannels_by_type(
    RULE_PARAMETER_LIST& translation_parameters,
    MDEV_DATA_PATH_LIST&,
    NAMED_RULE_PARAMETERS&,
    ZAN_CONFIGURATION* configuration,
    const PE_TYPE_DESCRIPTION*,
    const PE_TYPE_ID* pe_type,
    PE_MANAGER_INTERFACE* pe_manager)
{
    std::string code;
    const int count = active_pseudochannels(translation_parameters, configuration, pe_type, pe_manager, code);
    // Absence is tested before doubling, so a missing stack gives 0 whatever its code. Ten active
    // pseudo-channels give 20 with code "C" and 10 with code "A" on the bottom stack. The 64-bit
    // factor also keeps the doubling from overflowing an int.
    const int64_t multiplier = !hbm_present(code, pe_type) ? 0 : doubling_code(code) ? 2 : 1;
    return kz_checked_count(multiplier * count, "sipss_count_active_pseudochannels_by_type");
}

unsigned RESOURCE_COUNT_FUNCTIONS_KZ::sipss_count_always_active_blocks(RULE_PARAMETER_LIST& translation_parameters,
                                                                       MDEV_DATA_PATH_LIST&,
                                                                       NAMED_RULE_PARAMETERS&,
                                                                       ZAN_CONFIGURATION* configuration,
                                                                       const PE_TYPE_DESCRIPTION*,
                                                                       const PE_TYPE_ID* pe_type,
                                                                       PE_MANAGER_INTERFACE*)
{
    ZAN_ASSERT_MSG(translation_parameters.size() == 2, "ERROR: Function expects 2 parameters");
    // Parameter 0 is the category and parameter 1 the field holding the code. No traffic rows are
    // consulted, so an entirely idle stack still counts.
    const std::string code = hbm_code(configuration, translation_parameters[0]->get_value_string(),
                                      translation_parameters[1]->get_value_string());
    return hbm_present(code, pe_type) ? 1 : 0;
}

unsigned RESOURCE_COUNT_FUNCTIONS_KZ::sipss_count_always_active_blocks_based_on_type(
    RULE_PARAMETER_LIST& translation_parameters,
    MDEV_DATA_PATH_LIST&,
    NAMED_RULE_PARAMETERS&,
    ZAN_CONFIGURATION* configuration,
    const PE_TYPE_DESCRIPTION*,
    const PE_TYPE_ID* pe_type,
    PE_MANAGER_INTERFACE*)
{
    ZAN_ASSERT_MSG(translation_parameters.size() == 2, "ERROR: Function expects 2 parameters");
    const std::string code = hbm_code(configuration, translation_parameters[0]->get_value_string(),
                                      translation_parameters[1]->get_value_string());
    if (!hbm_present(code, pe_type))
        return 0;
    // The figure is per stack and ignores traffic: code "A" gives 16 for the bottom subsystem and
    // 0 for the top one, code "L" gives 32 for each.
    return doubling_code(code) ? 32 : 16;
}

unsigned RESOURCE_COUNT_FUNCTIONS_KZ::sipss_count_multiple_instance_blocks(RULE_PARAMETER_LIST& translation_parameters,
                                                                           MDEV_DATA_PATH_LIST&,
                                                                           NAMED_RULE_PARAMETERS&,
                                                                           ZAN_CONFIGURATION* configuration,
                                                                           const PE_TYPE_DESCRIPTION*,
                                                                           const PE_TYPE_ID* pe_type,
                                                                           PE_MANAGER_INTERFACE* pe_manager)
{
    ZAN_ASSERT_MSG(translation_parameters.size() == 9, "ERROR: Function expects 9 parameters");
    ZAN_ASSERT_MSG(pe_manager != nullptr, "pe_manager");
    // The order is configuration type, category, code field, four row fields, then the blocks for
    // a half-used pair and for a fully used pair.
    const std::string& config_type = translation_parameters[0]->get_value_string();
    const std::string& category = translation_parameters[1]->get_value_string();
    const std::string& code_field = translation_parameters[2]->get_value_string();
    // The texts are discarded. The calls come before the presence test, so these parameters are
    // read as strings even when the function goes on to return 0.
    for (std::size_t index = 3; index < 7; ++index)
        translation_parameters[index]->get_value_string();
    const int per_half_pair = translation_parameters[7]->get_value_int();
    const int per_full_pair = translation_parameters[8]->get_value_int();
    // Returning before the rows are fetched means that a bad channel number raises nothing on a
    // device without this stack.
    if (!hbm_present(hbm_code(configuration, category, code_field), pe_type))
        return 0;

    const HBM_ROWS rows = fetch_rows(*pe_manager, config_type, category, translation_parameters, 3);
    // The braces set all counters to zero. Counter i stands for channels 2i and 2i + 1.
    std::array<int, s_channels / 2> pairs{};
    for (std::size_t row = 0; row < rows.hbm_ids.size(); ++row)
    {
        // Filtering comes before the channel is parsed, so an out-of-range channel is an error
        // only on a row that is in use and on this stack.
        if (!channel_in_use(rows, row) || !row_on_this_hbm(pe_type, rows.hbm_ids[row]->value_to_string()))
            continue;
        const std::string channel_text = rows.channel_ids[row]->value_to_string();
        const int64_t channel = leading_channel_number(channel_text);
        // Only channels 0 to 7 have a pair counter.
        if (channel >= s_channels)
            throw ZAN_EXCEPTION("RESOURCE_COUNT_FUNCTIONS_KZ::sipss_count_multiple_instance_blocks: channel \"" +
                                    channel_text + "\" is outside 0 to 7.",
                                __FILE__, __LINE__);
        // The channel is between 0 and 7 here, so the index stays within 0 to 3; channels 4 and 5
        // both land on counter 2.
        ++pairs[static_cast<std::size_t>(channel / 2)];
    }
    int64_t full = 0;
    int64_t half = 0;
    for (const int pair : pairs)
    {
        // Rows in use on channels 0, 1 and 4 leave the counters at 2, 0, 1, 0: one full pair and
        // one half pair, giving per_full_pair + per_half_pair. A pair with no row in use adds
        // nothing.
        full += pair >= 2 ? 1 : 0;
        half += pair == 1 ? 1 : 0;
    }
    return kz_checked_count(full * per_full_pair + half * per_half_pair, "sipss_count_multiple_instance_blocks");
}

unsigned RESOURCE_COUNT_FUNCTIONS_KZ::sipss_count_single_instance_blocks(RULE_PARAMETER_LIST& translation_parameters,
                                                                         MDEV_DATA_PATH_LIST&,
                                                                         NAMED_RULE_PARAMETERS&,
                                                                         ZAN_CONFIGURATION* configuration,
                                                                         const PE_TYPE_DESCRIPTION*,
                                                                         const PE_TYPE_ID* pe_type,
                                                                         PE_MANAGER_INTERFACE* pe_manager)
{
    ZAN_ASSERT_MSG(translation_parameters.size() == 7, "ERROR: Function expects 7 parameters");
    ZAN_ASSERT_MSG(pe_manager != nullptr, "pe_manager");
    // The first seven parameters have the same order as in sipss_count_multiple_instance_blocks;
    // only the two per-pair figures are absent.
    const std::string& config_type = translation_parameters[0]->get_value_string();
    const std::string& category = translation_parameters[1]->get_value_string();
    const std::string& code_field = translation_parameters[2]->get_value_string();
    for (std::size_t index = 3; index < 7; ++index)
        translation_parameters[index]->get_value_string();
    if (!hbm_present(hbm_code(configuration, category, code_field), pe_type))
        return 0;
    const HBM_ROWS rows = fetch_rows(*pe_manager, config_type, category, translation_parameters, 3);
    // One row in use settles the answer, so the loop stops there. The channel number is never
    // parsed, and an out-of-range channel does not raise an error here as it does in the
    // multiple-instance count.
    for (std::size_t row = 0; row < rows.hbm_ids.size(); ++row)
        if (row_on_this_hbm(pe_type, rows.hbm_ids[row]->value_to_string()) && channel_in_use(rows, row))
            return 1;
    return 0;
}
