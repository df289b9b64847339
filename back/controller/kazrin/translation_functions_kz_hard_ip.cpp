/*
 * Works out, for the element numbered pe_index, the power mode, toggle rate, clock, heat source,
 * die or instance path of Ethernet, FEC and PCIe blocks, reading transceiver row columns from the
 * manager. For Ethernet, the rows become an ordered list of blocks, kept for the update pass, and
 * the element's block then passes through a power-mode table or a frequency multiplier. For FEC
 * and PCIe, channels are first summed into groups per die, and the groups are then walked in order
 * until the element's entry is reached. An element's meaning rests on its position, so a change in
 * walking order or in which rows count renumbers elements. The mapping by FEC setting stands
 * apart: it reads two configuration fields and no rows.
 */
#include "kazrin/hard_ip_surveys_kz.h"
#include "kazrin/translation_functions_kz.h"
#include "kazrin/translation_rule_conventions_kz.h"

#include "field_type_id.h"
#include "field_value.h"
#include "helpers.h"
#include "import_function_support.h"
#include "jaxmoor/zano_functions_jx.h"
#include "pe_manager_interface.h"
#include "resource_count_functions.h"
#include "rule_function_support.h"
#include "zan_exception.h"

#include <algorithm>
#include <any>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

using namespace TRANSLATION_FUNCTIONS_KZ;

namespace
{
// Shared by annotate_fec and get_kz_hip_specific_data, so that a selector neither of them knows
// gives the same text.
const std::string s_unsupported_selector = "Unsupported return value type";

// Being marked noreturn lets functions that return a value end in a call to it without a return
// statement.
[[noreturn]] void fail(const std::string& message)
{
    // The location put in the exception is that of this helper and not of its caller, so the
    // message has to say what went wrong.
    throw ZAN_EXCEPTION(message, __FILE__, __LINE__);
}

// Adds a row's channels to a group's sum, refusing a sum beyond int.
void add_channels(int& sum, int channels)
{
    // The builtin adds and tests in one step, so the addition itself happens inside the asserted
    // condition and must be evaluated in every build. With a 32-bit int, 2147483647 plus 1 is
    // refused instead of turning negative.
    ZAN_ASSERT_MSG(!__builtin_add_overflow(sum, channels, &sum),
                   "The channel count of a group is larger than the largest supported count (" +
                       std::to_string(INT_MAX) + ").");
}

// The six setting texts of Ethernet blocks in use, in the order they are
// read: core PCS, core PCS and MAC, the same with time stamping, and the
// three lane settings likewise.
const std::vector<std::string> s_ehip_setting_keys = {"ehip_core_pcs", "ehip_core_pcs_mac", "ehip_core_pcs_mac_ptp",
                                                      "ehip_lane_pcs", "ehip_lane_pcs_mac", "ehip_lane_pcs_mac_ptp"};
// Just the settings with time stamping: a survey made with these keys numbers only the blocks that
// have such a setting, so its positions differ from those of a survey made with all six.
const std::vector<std::string> s_ptp_setting_keys = {"ehip_core_pcs_mac_ptp", "ehip_lane_pcs_mac_ptp"};

// The Ethernet blocks in use, in the order their first channel is met, by
// the rows whose setting is one of the texts of the setting keys.
std::vector<EHIP_INFO> survey_ehips(PE_MANAGER_INTERFACE* pe_manager,
                                    const NAMED_RULE_PARAMETERS& named,
                                    const std::vector<std::string>& setting_keys)
{
    ZAN_ASSERT(pe_manager != nullptr);
    const std::string config_type = named_text(named, "xcvr_row_configuration");
    const std::string category = named_text(named, "field_category");
    const std::string die_id_field = named_text(named, "die_id_field");
    const std::string starting_ch_field = named_text(named, "starting_ch_field");
    const std::string channel_count_field = named_text(named, "channel_count_field");
    const std::string ehip_field = named_text(named, "ehip_field");
    const std::string fec_field = named_text(named, "fec_field");
    const std::string digital_frequency_field = named_text(named, "digital_frequency_field");
    // The rules give the actual setting texts under these keys, so rows are compared with the
    // texts and not with the key names.
    std::vector<std::string> settings;
    for (const std::string& key : setting_keys)
        settings.push_back(named_text(named, key));

    // Parallel columns: index i in each of them belongs to the same row.
    std::vector<FIELD_VALUE*> die_ids;
    std::vector<FIELD_VALUE*> starting_channels;
    std::vector<FIELD_VALUE*> channel_counts;
    std::vector<FIELD_VALUE*> ehip_settings;
    std::vector<FIELD_VALUE*> fec_settings;
    std::vector<FIELD_VALUE*> digital_frequencies;
    pe_manager->get_field_values(FIELD_TYPE_ID(category, die_id_field), config_type, die_ids);
    pe_manager->get_field_values(FIELD_TYPE_ID(category, starting_ch_field), config_type, starting_channels);
    pe_manager->get_field_values(FIELD_TYPE_ID(category, channel_count_field), config_type, channel_counts);
    pe_manager->get_field_values(FIELD_TYPE_ID(category, ehip_field), config_type, ehip_settings);
    pe_manager->get_field_values(FIELD_TYPE_ID(category, fec_field), config_type, fec_settings);
    pe_manager->get_field_values(FIELD_TYPE_ID(category, digital_frequency_field), config_type, digital_frequencies);
    // The die column sets the number of rows. The checks below must pass before the loop, which
    // indexes all six columns with one row number.
    const std::size_t num_rows = die_ids.size();
    ZAN_ASSERT(starting_channels.size() == num_rows);
    ZAN_ASSERT(channel_counts.size() == num_rows);
    ZAN_ASSERT(ehip_settings.size() == num_rows);
    ZAN_ASSERT(fec_settings.size() == num_rows);
    ZAN_ASSERT(digital_frequencies.size() == num_rows);

    std::vector<EHIP_INFO> ehips;
    // Maps a block's key to its index in ehips. Indexes are kept rather than pointers because
    // push_back may move the elements.
    std::unordered_map<std::string, std::size_t> position_of_key;
    for (std::size_t row = 0; row < num_rows; ++row)
    {
        const std::string die = die_ids[row]->get_user_string_or_value();
        const int first = starting_channels[row]->get_value_int();
        const int count = channel_counts[row]->get_value_int();
        const std::string setting = ehip_settings[row]->value_to_string();
        const std::string fec = fec_settings[row]->value_to_string();
        const double frequency = digital_frequencies[row]->get_value_double();
        // Rows without channels or with a setting outside the list add no block, so they do not
        // shift the positions of later blocks. Negative counts pass this test but are dropped by
        // for_each_ehip_of_channels.
        if (count == 0 || std::find(settings.begin(), settings.end(), setting) == settings.end())
            continue;
        // One row can reach several blocks, and several rows can reach one block. The callback
        // runs once for each block that holds at least one of the row's channels.
        for_each_ehip_of_channels(first, count, [&](int ehip_number, int channels) {
            // emplace stores the index the block would get if it is new and leaves an existing
            // entry alone, so one lookup both finds and registers the block.
            const auto inserted = position_of_key.emplace(ehip_key(die, ehip_number), ehips.size());
            if (!inserted.second)
            {
                // A block met before only gains channels. Its setting, FEC setting and frequency
                // stay those of the first row that reached it, so row order matters when rows
                // sharing a block differ.
                ehips[inserted.first->second].channel_count += channels;
                return;
            }
            EHIP_INFO info;
            info.ehip_number = ehip_number;
            info.channel_count = channels;
            info.ehip_setting = setting;
            info.fec_setting = fec;
            info.die_id = die;
            // Built from the block number alone, so blocks with the same number on different dies
            // share this text and are told apart by die_id.
            info.local_heat_source = "HSSI_EHIP" + std::to_string(ehip_number);
            info.digital_frequency_mhz = frequency;
            // The new element lands at the index just stored in position_of_key. An early exit
            // between the two steps would break that link.
            ehips.push_back(std::move(info));
        });
    }
    return ehips;
}

// The survey of survey_ehips: every element of the blocks asks for it, and
// within the manager's update pass the rows do not change, so that it is
// read once per pass for each set of names the rules give (outside a pass,
// read afresh into `unkept`).
const std::vector<EHIP_INFO>& kept_survey(PE_MANAGER_INTERFACE* pe_manager,
                                          const NAMED_RULE_PARAMETERS& named,
                                          const std::vector<std::string>& setting_keys,
                                          std::vector<EHIP_INFO>& unkept)
{
    ZAN_ASSERT(pe_manager != nullptr);
    UPDATE_PASS_CACHE* cache = pe_manager->get_update_pass_cache();
    // No cache means no update pass is running. The survey then lives in the caller's vector,
    // which must outlive the returned reference.
    if (cache == nullptr)
    {
        unkept = survey_ehips(pe_manager, named, setting_keys);
        return unkept;
    }
    // The key is made of the texts the rules give, not of the parameter names, so rules that name
    // the same fields and settings share one survey.
    std::string key;
    // The newline after each text keeps neighbours apart: "ab" then "c" gives another key than "a"
    // then "bc". A parameter newly read by survey_ehips must be added here too, or rules differing
    // only in it would share a survey.
    for (const char* name : {"xcvr_row_configuration", "field_category", "die_id_field", "starting_ch_field",
                             "channel_count_field", "ehip_field", "fec_field", "digital_frequency_field"})
        key += named_text(named, name) + '\n';
    // The setting texts belong to the key because they decide which rows count: the list of six
    // and the list of two must not share an entry.
    for (const std::string& setting : setting_keys)
        key += named_text(named, setting) + '\n';
    // References to elements of a std::map stay valid when other keys are added, so a survey
    // handed out earlier is not disturbed by a later one.
    typedef std::map<std::string, std::vector<EHIP_INFO>> SURVEYS;
    // This cache entry must hold only this type: the any_cast below throws std::bad_any_cast on
    // any other.
    std::any& kept = (*cache)["kz_ehip_surveys"];
    if (!kept.has_value())
        kept = std::make_shared<SURVEYS>();
    // The map is reached through a shared pointer, so its address stays the same even if the any
    // that holds the pointer is moved.
    SURVEYS& surveys = *std::any_cast<std::shared_ptr<SURVEYS>&>(kept);
    // The survey is made before emplace is entered. If making it throws, nothing is stored under
    // the key and the next request tries again.
    auto found = surveys.find(key);
    if (found == surveys.end())
        found = surveys.emplace(key, survey_ehips(pe_manager, named, setting_keys)).first;
    return found->second;
}

// One row of a power-mode table: the setting keys it covers and the result
// keys taken when the block's FEC setting is the bypass text or another one.
struct POWER_MODE_ROW
{
    // Keys into the texts read from the rule, not the setting texts themselves. One match among
    // them is enough for the row to apply.
    std::vector<std::string> setting_keys;
    // Also the result key used when the table does not tell FEC settings apart.
    std::string result_key_fec_bypassed;
    // Used only when the table reads the FEC setting and the block's FEC text differs from the
    // bypass text.
    std::string result_key_with_fec;
};

// The power-mode text of the element's block by the table: every named
// parameter is read first (settings, result keys, then "bypass_fec" when
// the table tells the FEC settings apart), then the first row covering the
// block's setting decides.
std::string ehip_power_mode(const std::vector<POWER_MODE_ROW>& table,
                            const std::vector<std::string>& result_keys,
                            bool reads_fec,
                            int pe_index,
                            PE_MANAGER_INTERFACE* pe_manager,
                            const NAMED_RULE_PARAMETERS& named)
{
    // Holds the text for each key a table may name. The at() calls below throw std::out_of_range
    // for a key that was not loaded, so result_keys must list every result key of the table.
    std::unordered_map<std::string, std::string> texts;
    texts["ehip_bypass"] = named_text(named, "ehip_bypass");
    for (const std::string& key : s_ehip_setting_keys)
        texts[key] = named_text(named, key);
    for (const std::string& key : result_keys)
        texts[key] = named_text(named, key);
    // Read only on request, so a table that ignores the FEC setting does not ask its rule for this
    // parameter.
    if (reads_fec)
        texts["bypass_fec"] = named_text(named, "bypass_fec");

    // Comes after the parameters are read, so a problem with a parameter shows up before one with
    // the rows or the element index.
    const EHIP_INFO ehip = get_ehip_info_for_pe(pe_index, pe_manager, named);
    const bool fec_bypassed = reads_fec && ehip.fec_setting == texts.at("bypass_fec");
    // Rows are tried from top to bottom. If a rule gives two setting keys the same text, the
    // earlier row wins, so the order of a table can matter.
    for (const POWER_MODE_ROW& row : table)
    {
        for (const std::string& key : row.setting_keys)
        {
            // For example, a block with the "ehip_core_pcs" text and an FEC setting other than the
            // bypass text takes "pcs_4_rsfec" from the PCS table. With the bypass text it takes
            // "pcs_4".
            if (ehip.ehip_setting == texts.at(key))
                return texts.at(fec_bypassed || !reads_fec ? row.result_key_fec_bypassed : row.result_key_with_fec);
        }
    }
    // Reached when no row of the table covers the block's setting, so each table has to cover
    // every setting its blocks can have.
    fail("Invalid EHIP settings");
}

// A table row whose result does not depend on the FEC setting.
POWER_MODE_ROW mode_row(std::vector<std::string> setting_keys, const std::string& result_key)
{
    // Filling both result fields with the same key makes the choice by FEC setting come out the
    // same either way.
    return {std::move(setting_keys), result_key, result_key};
}

// Picks entry pe_index of a device-wide list that is walked in runs of
// equal-shaped entries, without building the list.
class LIST_ENTRY_PICKER
{
public:
    // A negative index is accepted here and simply picks nothing. Callers find that out through
    // picked().
    explicit LIST_ENTRY_PICKER(int pe_index) : m_pe_index(pe_index) {}

    // Appends count entries; entry(i) gives the i-th of them, asked only for
    // the picked one.
    template <typename ENTRY>
    void append(uint64_t count, const ENTRY& entry)
    {
        // The cast turns a negative index into a huge number, which is why the test below also
        // looks at the signed value.
        const uint64_t wanted = static_cast<uint64_t>(m_pe_index);
        // The difference is compared with count, rather than the index with a sum, so the test
        // cannot overflow. For index 5 and runs of 3 and 4 entries, the first run fails since 5 is
        // not below 3, and the second gives 5 - 3 = 2, its third entry.
        if (!m_picked && m_pe_index >= 0 && wanted >= m_size && wanted - m_size < count)
        {
            // entry is called at once and not stored, so callers may pass lambdas that capture
            // loop variables by reference.
            m_text = entry(wanted - m_size);
            m_picked = true;
        }
        // The size grows even when nothing is picked, because the next run starts where this one
        // ends.
        m_size += count;
    }
    // Must be checked before text() is used: without a pick the text is merely empty, which looks
    // the same as a picked empty entry.
    bool picked() const { return m_picked; }
    const std::string& text() const { return m_text; }

private:
    int m_pe_index;
    // Entries appended so far, which is also the list position of the next run's first entry.
    uint64_t m_size = 0;
    bool m_picked = false;
    std::string m_text;
};

// The local heat source of the die's i-th FEC block: the first is
// "HSSI_RSFEC5", then "HSSI_RSFEC0" to "HSSI_RSFEC4", repeating.
std::string rsfec_local_heat_source(uint64_t block)
{
    // Block 0 gives (0 + 5) % 6 = 5, block 1 gives 0 and block 6 gives 5 again.
    return "HSSI_RSFEC" + std::to_string((block + 5) % 6);
}

// The per-channel power-mode entries of a group of s blocks whose last block
// holds r channels (0: full): channel ch of the last block is off when r is
// not 0 and r <= ch.
std::string fec_channel_mode(int channel, uint64_t block, uint64_t blocks, int last_block_channels)
{
    const std::string prefix = "FEC_CHN" + std::to_string(channel);
    // Only the last block of a group can be partly filled. A group of 6 channels has 2 blocks with
    // 2 channels in the last: in block 1 channels 0 and 1 are on, 2 and 3 are off, while block 0
    // has all four on.
    const bool off = block + 1 == blocks && last_block_channels != 0 && last_block_channels <= channel;
    return prefix + (off ? "_OFF" : "_ON");
}
} // namespace

// Refuses a row whose start or count is above the largest supported channel value, naming the row
// and its configuration type. The arguments are 64 bits wide so that a value can be tested before
// it is narrowed to int.
void TRANSLATION_FUNCTIONS_KZ::check_channel_range(const std::string& row,
                                                   const std::string& config_type,
                                                   int64_t first,
                                                   int64_t count)
{
    // The limit itself is allowed. Negative values pass, and for_each_ehip_of_channels deals with
    // them by cutting the range at 0 and ignoring counts below 1.
    if (first > s_largest_channel_value || count > s_largest_channel_value)
        throw ZAN_EXCEPTION("Row " + row + " of " + config_type + ": starting channel " + std::to_string(first) +
                                " or channel count " + std::to_string(count) + " exceeds " +
                                std::to_string(s_largest_channel_value) + ".",
                            __FILE__, __LINE__);
}

// Calls visit with a block number and the number of the range's channels in that block, in rising
// block order. The range runs from first up to but not including first + count, and blocks that
// hold none of it are skipped.
void TRANSLATION_FUNCTIONS_KZ::for_each_ehip_of_channels(int first,
                                                         int count,
                                                         const std::function<void(int, int)>& visit)
{
    if (count <= 0)
        return;
    // Widened before adding, since first + count may not fit in an int.
    const int64_t end = int64_t{first} + count;
    // Channels below 0 are cut off and not moved: first -2 with count 5 leaves channels 0 to 2.
    const int64_t low = std::max<int64_t>(first, 0);
    if (low >= end)
        return;
    // Every block's window lies within its own six channels, from 6 * ehip to 6 * ehip + 5, so
    // blocks before low / 6 cannot hold any of the range.
    for (int64_t ehip = low / 6; ehip * 6 < end; ++ehip)
    {
        // Even blocks use the first four channels of their six and odd blocks the last four: block
        // 0 has 0 to 3, block 1 has 8 to 11, block 2 has 12 to 15. Channels 4 to 7 belong to no
        // block.
        const int64_t window_first = ehip * 6 + (ehip % 2 == 0 ? 0 : 2);
        // Length of the overlap of range and window. Channels 2 to 9 give min(4, 10) - max(0, 2) =
        // 2 for block 0 and min(12, 10) - max(8, 2) = 2 for block 1.
        const int64_t channels = std::min(window_first + 4, end) - std::max(window_first, low);
        // The overlap is zero or negative when the range only touches channels that belong to no
        // block, such as 4 to 7.
        if (channels > 0)
            visit(static_cast<int>(ehip), static_cast<int>(channels));
    }
}

// Block numbers repeat from die to die, so the die is part of the key. Block 3 of die "A" becomes
// "A_ehip_3".
std::string TRANSLATION_FUNCTIONS_KZ::ehip_key(const std::string& die, int ehip_number)
{
    return die + "_ehip_" + std::to_string(ehip_number);
}

// Takes the element index directly as the position in the survey made with all six settings, so
// there is one element per block. The power-mode functions and set_ehip_toggle_rate go through
// here.
EHIP_INFO TRANSLATION_FUNCTIONS_KZ::get_ehip_info_for_pe(int pe_index,
                                                         PE_MANAGER_INTERFACE* pe_manager,
                                                         const NAMED_RULE_PARAMETERS& named_translation_parameters)
{
    // Must stay alive as long as the reference below, which points into it when no update pass is
    // running.
    std::vector<EHIP_INFO> unkept;
    const std::vector<EHIP_INFO>& ehip_global_ids =
        kept_survey(pe_manager, named_translation_parameters, s_ehip_setting_keys, unkept);
    ZAN_ASSERT_MSG(pe_index >= 0 && static_cast<std::size_t>(pe_index) < ehip_global_ids.size(),
                   "pe_index < ehip_global_ids.size()");
    // Returned as a copy, because the survey may live in the local vector that ends with this
    // call.
    return ehip_global_ids[static_cast<std::size_t>(pe_index)];
}

// Like get_ehip_info_for_pe, but positions count only the blocks found through the time-stamping
// settings, and two neighbouring elements share a block: elements 0 and 1 give block entry 0,
// element 5 gives entry 2.
EHIP_INFO TRANSLATION_FUNCTIONS_KZ::get_ptp_ehip_info_for_pe(int pe_index,
                                                             PE_MANAGER_INTERFACE* pe_manager,
                                                             const NAMED_RULE_PARAMETERS& named_translation_parameters)
{
    std::vector<EHIP_INFO> unkept;
    const std::vector<EHIP_INFO>& ehip_global_ids =
        kept_survey(pe_manager, named_translation_parameters, s_ptp_setting_keys, unkept);
    // Two time-stamping elements per block.
    const int ehip_id = pe_index / 2;
    // The index itself is tested as well as the halved one, because integer division rounds toward
    // zero: -1 / 2 is 0 and would otherwise pass as the first block.
    ZAN_ASSERT_MSG(pe_index >= 0 && static_cast<std::size_t>(ehip_id) < ehip_global_ids.size(),
                   "ehip_id < ehip_global_ids.size()");
    return ehip_global_ids[static_cast<std::size_t>(ehip_id)];
}

// Sums channels by die, then FEC mode, then frequency text, adding to whatever the tally already
// holds. The other columns must be at least as long as channel_counts, since they are indexed
// without a check here; annotate_fec compares the sizes first.
void TRANSLATION_FUNCTIONS_KZ::tally_fec_modes_per_die(const std::vector<FIELD_VALUE*>& channel_counts,
                                                       const std::vector<FIELD_VALUE*>& fec_modes,
                                                       const std::vector<FIELD_VALUE*>& digital_frequencies,
                                                       const std::vector<FIELD_VALUE*>& die_ids,
                                                       const std::set<std::string>& counted_modes,
                                                       FEC_TALLY& tally)
{
    for (std::size_t row = 0; row < channel_counts.size(); ++row)
    {
        const int channels = channel_counts[row]->get_value_int();
        const std::string& mode = fec_modes[row]->get_value_string();
        // Frequencies are grouped by their formatted text, so two values that print alike fall
        // into one group and can share blocks.
        const std::string frequency =
            ZANO_IMPORT_FUNCTIONS_JX::format_fixed(digital_frequencies[row]->get_value_double());
        // Skipping before the tally is touched keeps empty groups out: a group made here has at
        // least one channel and so at least one block.
        if (channels <= 0 || counted_modes.count(mode) == 0)
            continue;
        // The subscripts create the group with a sum of 0 on first use, and add_channels then
        // refuses a sum that does not fit.
        add_channels(tally[die_ids[row]->get_user_string_or_value()][mode][frequency], channels);
    }
}

// Blocks needed for a group at four channels each, with the last one possibly part full: 4
// channels need 1 block, 5 need 2. The sign is tested before the cast, as a negative int would
// become a huge unsigned number.
unsigned TRANSLATION_FUNCTIONS_KZ::fec_block_count(int channels)
{
    return channels <= 0 ? 0U : HELPERS::div_round_up_unsigned(static_cast<unsigned>(channels), 4U);
}

// Sums channels by die and mode, adding to what the tally already holds. The columns must be at
// least as long as channel_counts, which get_kz_hip_specific_data checks before the call.
void TRANSLATION_FUNCTIONS_KZ::tally_pcie_hip_modes_per_die(const std::vector<FIELD_VALUE*>& channel_counts,
                                                            const std::vector<FIELD_VALUE*>& hip_modes,
                                                            const std::vector<FIELD_VALUE*>& die_ids,
                                                            const std::set<std::string>& counted_modes,
                                                            HIP_TALLY& tally)
{
    // Rows of one die usually follow each other on a page: such rows reuse the
    // die's group instead of searching the tally, so the cost per row does not
    // grow with the number of dies.
    std::string last_die;
    // Null until the first counted row. Comparing die texts alone would not do, because a first
    // die with an empty text would equal the initial last_die.
    std::map<std::string, int>* die_group = nullptr;
    for (std::size_t row = 0; row < channel_counts.size(); ++row)
    {
        const int channels = channel_counts[row]->get_value_int();
        const std::string& mode = hip_modes[row]->get_value_string();
        if (channels <= 0 || counted_modes.count(mode) == 0)
            continue;
        std::string die = die_ids[row]->get_user_string_or_value();
        if (die_group == nullptr || die != last_die)
        {
            // Entries are added to the outer tally only here, where the pointer is also replaced,
            // so it is not used after a later insertion.
            die_group = &tally[die];
            // die is moved from here and must not be read afterwards in this pass of the loop.
            last_die = std::move(die);
        }
        // Outside the branch on purpose, so that rows reusing the group are counted too.
        add_channels((*die_group)[mode], channels);
    }
}

// Sets the MAC power-mode text of the element's block. Settings without a MAC share "mac_off",
// core settings take the results ending in 4 and lane settings those ending in 1, with separate
// results for time stamping.
void TRANSLATION_FUNCTIONS_KZ::set_ehip_powermode_ac_mac(RULE_PARAMETER_LIST&,
                                                         MDEV_DATA_PATH_LIST&,
                                                         NAMED_RULE_PARAMETERS& named_translation_parameters,
                                                         ZAN_CONFIGURATION*,
                                                         PE_MANAGER_INTERFACE* pe_manager,
                                                         const std::string*,
                                                         const unsigned*,
                                                         const REQUIRED_CONFIGURATIONS*,
                                                         const PE_TYPE_ID*,
                                                         const std::string*,
                                                         int pe_index,
                                                         const std::string*,
                                                         const std::string*,
                                                         const unsigned*,
                                                         const std::string*,
                                                         FIELD_VALUE& result)
{
    // Built on the first call and shared by later ones. It holds keys only, so it does not depend
    // on the texts a particular rule gives.
    static const std::vector<POWER_MODE_ROW> s_table = {
        mode_row({"ehip_bypass", "ehip_core_pcs", "ehip_lane_pcs"}, "mac_off"),
        mode_row({"ehip_core_pcs_mac"}, "mac_4"),
        mode_row({"ehip_core_pcs_mac_ptp"}, "mac_4_ptp"),
        mode_row({"ehip_lane_pcs_mac"}, "mac_1"),
        mode_row({"ehip_lane_pcs_mac_ptp"}, "mac_1_ptp"),
    };
    // The list repeats every result key of the table because ehip_power_mode loads their texts
    // from it. A key added to the table must be added here as well.
    result.set_value_string(ehip_power_mode(s_table, {"mac_off", "mac_4", "mac_4_ptp", "mac_1", "mac_1_ptp"}, false,
                                            pe_index, pe_manager, named_translation_parameters));
}

// Chooses between just two results. The lane settings are split: plain PCS and PCS with MAC are
// off, but lane PCS with MAC and time stamping is on, like all the core settings.
void TRANSLATION_FUNCTIONS_KZ::set_ehip_powermode_ac_misc(RULE_PARAMETER_LIST&,
                                                          MDEV_DATA_PATH_LIST&,
                                                          NAMED_RULE_PARAMETERS& named_translation_parameters,
                                                          ZAN_CONFIGURATION*,
                                                          PE_MANAGER_INTERFACE* pe_manager,
                                                          const std::string*,
                                                          const unsigned*,
                                                          const REQUIRED_CONFIGURATIONS*,
                                                          const PE_TYPE_ID*,
                                                          const std::string*,
                                                          int pe_index,
                                                          const std::string*,
                                                          const std::string*,
                                                          const unsigned*,
                                                          const std::string*,
                                                          FIELD_VALUE& result)
{
    static const std::vector<POWER_MODE_ROW> s_table = {
        mode_row({"ehip_bypass", "ehip_lane_pcs", "ehip_lane_pcs_mac"}, "misc_off"),
        mode_row({"ehip_core_pcs", "ehip_core_pcs_mac", "ehip_core_pcs_mac_ptp", "ehip_lane_pcs_mac_ptp"}, "misc_on"),
    };
    result.set_value_string(
        ehip_power_mode(s_table, {"misc_on", "misc_off"}, false, pe_index, pe_manager, named_translation_parameters));
}

// The one power-mode function here whose result depends on the FEC setting, so its rule must also
// give "bypass_fec".
void TRANSLATION_FUNCTIONS_KZ::set_ehip_powermode_ac_pcs(RULE_PARAMETER_LIST&,
                                                         MDEV_DATA_PATH_LIST&,
                                                         NAMED_RULE_PARAMETERS& named_translation_parameters,
                                                         ZAN_CONFIGURATION*,
                                                         PE_MANAGER_INTERFACE* pe_manager,
                                                         const std::string*,
                                                         const unsigned*,
                                                         const REQUIRED_CONFIGURATIONS*,
                                                         const PE_TYPE_ID*,
                                                         const std::string*,
                                                         int pe_index,
                                                         const std::string*,
                                                         const std::string*,
                                                         const unsigned*,
                                                         const std::string*,
                                                         FIELD_VALUE& result)
{
    // The two-result rows list the key for bypassed FEC first and the key with FEC second;
    // swapping them would exchange the results. The bypass row gives "pcs_off" whatever the FEC
    // setting.
    static const std::vector<POWER_MODE_ROW> s_table = {
        mode_row({"ehip_bypass"}, "pcs_off"),
        {{"ehip_core_pcs", "ehip_core_pcs_mac", "ehip_core_pcs_mac_ptp"}, "pcs_4", "pcs_4_rsfec"},
        {{"ehip_lane_pcs", "ehip_lane_pcs_mac", "ehip_lane_pcs_mac_ptp"}, "pcs_1", "pcs_1_rsfec"},
    };
    result.set_value_string(ehip_power_mode(s_table, {"pcs_off", "pcs_4", "pcs_4_rsfec", "pcs_1", "pcs_1_rsfec"}, true,
                                            pe_index, pe_manager, named_translation_parameters));
}

// Unlike the MAC table, this one gives settings with and without a MAC the same result:
// "ehip_core_pcs" and "ehip_core_pcs_mac" both take "pld_4". Only time stamping changes the result
// within the core or the lane settings.
void TRANSLATION_FUNCTIONS_KZ::set_ehip_powermode_ac_pld(RULE_PARAMETER_LIST&,
                                                         MDEV_DATA_PATH_LIST&,
                                                         NAMED_RULE_PARAMETERS& named_translation_parameters,
                                                         ZAN_CONFIGURATION*,
                                                         PE_MANAGER_INTERFACE* pe_manager,
                                                         const std::string*,
                                                         const unsigned*,
                                                         const REQUIRED_CONFIGURATIONS*,
                                                         const PE_TYPE_ID*,
                                                         const std::string*,
                                                         int pe_index,
                                                         const std::string*,
                                                         const std::string*,
                                                         const unsigned*,
                                                         const std::string*,
                                                         FIELD_VALUE& result)
{
    static const std::vector<POWER_MODE_ROW> s_table = {
        mode_row({"ehip_bypass"}, "pld_off"),
        mode_row({"ehip_core_pcs", "ehip_core_pcs_mac"}, "pld_4"),
        mode_row({"ehip_core_pcs_mac_ptp"}, "pld_4_ptp"),
        mode_row({"ehip_lane_pcs", "ehip_lane_pcs_mac"}, "pld_1"),
        mode_row({"ehip_lane_pcs_mac_ptp"}, "pld_1_ptp"),
    };
    result.set_value_string(ehip_power_mode(s_table, {"pld_off", "pld_4", "pld_4_ptp", "pld_1", "pld_1_ptp"}, false,
                                            pe_index, pe_manager, named_translation_parameters));
}

// The toggle rate is twice the digital frequency, in Hz.
void TRANSLATION_FUNCTIONS_KZ::set_ehip_toggle_rate(RULE_PARAMETER_LIST&,
                                                    MDEV_DATA_PATH_LIST&,
                                                    NAMED_RULE_PARAMETERS& named_translation_parameters,
                                                    ZAN_CONFIGURATION*,
                                                    PE_MANAGER_INTERFACE* pe_manager,
                                                    const std::string*,
                                                    const unsigned*,
                                                    const REQUIRED_CONFIGURATIONS*,
                                                    const PE_TYPE_ID*,
                                                    const std::string*,
                                                    int pe_index,
                                                    const std::string*,
                                                    const std::string*,
                                                    const unsigned*,
                                                    const std::string*,
                                                    FIELD_VALUE& result)
{
    const EHIP_INFO ehip = get_ehip_info_for_pe(pe_index, pe_manager, named_translation_parameters);
    // The block's frequency is in MHz: 400 gives 800,000,000. When several rows share the block,
    // it is the frequency of the first of them.
    store_number(result, 2.0 * HELPERS::multiply_by_million(ehip.digital_frequency_mhz));
}

// The toggle rate is four times the digital frequency of the block, in Hz.
void TRANSLATION_FUNCTIONS_KZ::set_ptp_aib_toggle_rate(RULE_PARAMETER_LIST&,
                                                       MDEV_DATA_PATH_LIST&,
                                                       NAMED_RULE_PARAMETERS& named_translation_parameters,
                                                       ZAN_CONFIGURATION*,
                                                       PE_MANAGER_INTERFACE* pe_manager,
                                                       const std::string*,
                                                       const unsigned*,
                                                       const REQUIRED_CONFIGURATIONS*,
                                                       const PE_TYPE_ID*,
                                                       const std::string*,
                                                       int pe_index,
                                                       const std::string*,
                                                       const std::string*,
                                                       const unsigned*,
                                                       const std::string*,
                                                       FIELD_VALUE& result)
{
    const EHIP_INFO ehip = get_ptp_ehip_info_for_pe(pe_index, pe_manager, named_translation_parameters);
    // The same block at 400 MHz gives 1,600,000,000 here, twice the result of
    // set_ptp_maib_toggle_rate.
    store_number(result, 4.0 * HELPERS::multiply_by_million(ehip.digital_frequency_mhz));
}

// The toggle rate is twice the digital frequency of the block, in Hz.
void TRANSLATION_FUNCTIONS_KZ::set_ptp_maib_toggle_rate(RULE_PARAMETER_LIST&,
                                                        MDEV_DATA_PATH_LIST&,
                                                        NAMED_RULE_PARAMETERS& named_translation_parameters,
                                                        ZAN_CONFIGURATION*,
                                                        PE_MANAGER_INTERFACE* pe_manager,
                                                        const std::string*,
                                                        const unsigned*,
                                                        const REQUIRED_CONFIGURATIONS*,
                                                        const PE_TYPE_ID*,
                                                        const std::string*,
                                                        int pe_index,
                                                        const std::string*,
                                                        const std::string*,
                                                        const unsigned*,
                                                        const std::string*,
                                                        FIELD_VALUE& result)
{
    // Uses the time-stamping lookup and not the general one, so elements 2n and 2n + 1 get the
    // same rate.
    const EHIP_INFO ehip = get_ptp_ehip_info_for_pe(pe_index, pe_manager, named_translation_parameters);
    store_number(result, 2.0 * HELPERS::multiply_by_million(ehip.digital_frequency_mhz));
}

// Picks a constant from the rule by two fields of the configuration. Parameters are the category,
// the FEC field, the FEC constant to compare with, the field to map, and then triples. With the
// test holding and a mapped value equal to the second triple's constant at index 7, the result is
// parameter 9.
void TRANSLATION_FUNCTIONS_KZ::ehip_map_values_based_on_fec(RULE_PARAMETER_LIST& translation_parameters,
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
    ZAN_ASSERT_MSG(translation_parameters.size() >= 7, count_message(COUNT_FORM::E, 7));
    // Four leading parameters plus whole triples leave a remainder of 1: 7, 10 and 13 are
    // accepted, 9 is not. This keeps the offsets in the loop within the list.
    ZAN_ASSERT(((translation_parameters.size() % 3) == 1));
    const FIELD_VALUE& category = *translation_parameters[0];
    const FIELD_VALUE& fec = get_rule_field_value(configuration, category, *translation_parameters[1]);
    const bool fec_test_holds = fec == *translation_parameters[2];
    const FIELD_VALUE& mapped = get_rule_field_value(configuration, category, *translation_parameters[3]);
    // Triples of match constant, value when the test fails, value when it
    // holds; the first match decides.
    for (std::size_t triple = 4; triple + 2 < translation_parameters.size(); triple += 3)
    {
        // Values are compared as field values, not as texts. If two triples have the same match
        // constant, the second is not reached.
        if (*translation_parameters[triple] == mapped)
        {
            result.copy_from(*translation_parameters[fec_test_holds ? triple + 2 : triple + 1]);
            return;
        }
    }
    // There is no default entry: a value missing from the triples is an error, and the message
    // names it.
    fail("ERROR: Field value " + mapped.value_to_string() +
         " not found in the mapping rule inside of ehip_map_values_based_on_fec.");
}

// Describes one FEC block of the device, chosen by pe_index. Parameters are the selector,
// configuration type, category, then the fields for FEC mode, channel count, die and frequency,
// and from index 7 the modes that count. Channels are tallied first, each group is turned into
// blocks of four, and the selector decides what text a block gives.
void TRANSLATION_FUNCTIONS_KZ::annotate_fec(RULE_PARAMETER_LIST& translation_parameters,
                                            MDEV_DATA_PATH_LIST&,
                                            NAMED_RULE_PARAMETERS&,
                                            ZAN_CONFIGURATION*,
                                            PE_MANAGER_INTERFACE* pe_manager,
                                            const std::string*,
                                            const unsigned*,
                                            const REQUIRED_CONFIGURATIONS*,
                                            const PE_TYPE_ID*,
                                            const std::string*,
                                            int pe_index,
                                            const std::string*,
                                            const std::string*,
                                            const unsigned*,
                                            const std::string*,
                                            FIELD_VALUE& result)
{
    const RULE_PARAMETER_LIST& parameters = translation_parameters;
    // Seven parameters are enough to pass, but then no mode counts, the tally stays empty and the
    // check after the walk fails.
    ZAN_ASSERT_MSG(parameters.size() >= 7, count_message(COUNT_FORM::D, 7));
    ZAN_ASSERT_MSG(pe_manager != nullptr, "pe_manager");
    const std::string& selector = parameter_text(parameters, 0);
    const std::string& config_type = parameter_text(parameters, 1);
    const std::string& category = parameter_text(parameters, 2);
    std::set<std::string> counted_modes;
    for (std::size_t index = 7; index < parameters.size(); ++index)
        counted_modes.insert(parameter_text(parameters, index));

    std::vector<FIELD_VALUE*> xcvr_ch_count;
    std::vector<FIELD_VALUE*> xcvr_fec_mode;
    std::vector<FIELD_VALUE*> xcvr_digital_freq;
    std::vector<FIELD_VALUE*> velot_id;
    // The fields are not given in the order they are read: 4 is the channel count, 3 the FEC mode,
    // 6 the frequency and 5 the die.
    pe_manager->get_field_values(FIELD_TYPE_ID(category, parameter_text(parameters, 4)), config_type, xcvr_ch_count);
    pe_manager->get_field_values(FIELD_TYPE_ID(category, parameter_text(parameters, 3)), config_type, xcvr_fec_mode);
    pe_manager->get_field_values(FIELD_TYPE_ID(category, parameter_text(parameters, 6)), config_type,
                                 xcvr_digital_freq);
    pe_manager->get_field_values(FIELD_TYPE_ID(category, parameter_text(parameters, 5)), config_type, velot_id);
    // tally_fec_modes_per_die indexes the other columns by the length of this one, so the sizes
    // have to agree before it runs.
    ZAN_ASSERT(xcvr_ch_count.size() == xcvr_fec_mode.size());
    ZAN_ASSERT(xcvr_ch_count.size() == xcvr_digital_freq.size());
    ZAN_ASSERT(xcvr_ch_count.size() == velot_id.size());
    FEC_TALLY tally;
    tally_fec_modes_per_die(xcvr_ch_count, xcvr_fec_mode, xcvr_digital_freq, velot_id, counted_modes, tally);

    // The list is walked group by group (every group is visited, so a
    // group's failure does not depend on the element asked for) and only the
    // element's entry is made.
    const bool per_die_selector = selector == "local_hs" || selector == "relative_instance_path";
    // The prefix is 16 characters long, so the 17th is the channel digit: "powermode_ac_chn2"
    // gives 2. Digits above 3 pass this line but match no branch below and end as an unsupported
    // selector.
    const int channel =
        selector.size() == 17 && selector.compare(0, 16, "powermode_ac_chn") == 0 ? selector[16] - '0' : -1;
    LIST_ENTRY_PICKER picker(pe_index);
    for (const auto& die : tally)
    {
        // Restarts for each die, so heat sources and instance paths are numbered within the die
        // and not across the device.
        uint64_t die_blocks = 0;
        for (const auto& mode : die.second)
        {
            for (const auto& frequency : mode.second)
            {
                // Rounded up for each group, since blocks are not shared between modes or
                // frequencies: two groups of 2 channels take 2 blocks, not 1.
                const uint64_t blocks = fec_block_count(frequency.second);
                // 0 means the last block is full, the meaning fec_channel_mode expects.
                const int last_block_channels = frequency.second % 4;
                // Counted for every selector, but used only by the two per-die ones, which add no
                // entries inside this loop.
                die_blocks += blocks;
                if (selector == "rsfec_clk_hz")
                    picker.append(blocks, [&](uint64_t) { return frequency.first; });
                else if (selector == "global_hs")
                    picker.append(blocks, [&](uint64_t) { return die.first; });
                else if (selector == "powermode_ac_shared")
                {
                    // The text is worked out before append, so a counted mode outside these three
                    // fails even when the element lies in another group. Other selectors accept
                    // such a mode.
                    std::string shared;
                    if (mode.first == "fec_lane_krfec" || mode.first == "fec_100g_krfec")
                        shared = "FEC_KR_SHARED_ON";
                    else if (mode.first == "fec_100g_kpfec")
                        shared = "FEC_KP_SHARED_ON";
                    else
                        fail("Unsupported FEC mode");
                    picker.append(blocks, [&](uint64_t) { return shared; });
                }
                else if (channel >= 0 && channel <= 3)
                    picker.append(blocks, [&](uint64_t block) {
                        return fec_channel_mode(channel, block, blocks, last_block_channels);
                    });
                else if (!per_die_selector)
                    fail(s_unsupported_selector);
            }
        }
        // These entries depend only on the block's position on its die, so they are added after
        // all its groups are counted. Groups of 6 and 3 channels make 2 + 1 = 3 blocks, with
        // sources "HSSI_RSFEC5", "HSSI_RSFEC0" and "HSSI_RSFEC1".
        if (selector == "local_hs")
            picker.append(die_blocks, [](uint64_t block) { return rsfec_local_heat_source(block); });
        else if (selector == "relative_instance_path")
            picker.append(die_blocks, [](uint64_t block) { return "u_rsfec_top_" + std::to_string(block % 6); });
    }

    // The only selector with a numeric result. The picked entry is the group's frequency text,
    // which is turned back into a number and scaled by a million, so it carries the precision of
    // that text.
    if (selector == "rsfec_clk_hz")
    {
        ZAN_ASSERT_MSG(picker.picked(), "pe_index < ret_val_vector_freq.size()");
        store_number(result, HELPERS::multiply_by_million(HELPERS::leading_double(picker.text())));
        return;
    }
    // Fails for an index that is negative or beyond the last block, and also when no row counted.
    // In that last case an unknown selector ends here too, since no group was visited to refuse
    // it.
    ZAN_ASSERT_MSG(picker.picked(), "pe_index < ret_val_vector.size()");
    result.set_value_string(picker.text());
}

// Describes one PCIe link of the device, chosen by pe_index. Parameters are the selector,
// configuration type, category, the fields for mode, channel count and die, the number of modes,
// the modes themselves and, optionally, one value per mode in the same order.
void TRANSLATION_FUNCTIONS_KZ::get_kz_hip_specific_data(RULE_PARAMETER_LIST& translation_parameters,
                                                        MDEV_DATA_PATH_LIST&,
                                                        NAMED_RULE_PARAMETERS&,
                                                        ZAN_CONFIGURATION*,
                                                        PE_MANAGER_INTERFACE* pe_manager,
                                                        const std::string*,
                                                        const unsigned*,
                                                        const REQUIRED_CONFIGURATIONS*,
                                                        const PE_TYPE_ID*,
                                                        const std::string*,
                                                        int pe_index,
                                                        const std::string*,
                                                        const std::string*,
                                                        const unsigned*,
                                                        const std::string*,
                                                        FIELD_VALUE& result)
{
    const RULE_PARAMETER_LIST& parameters = translation_parameters;
    ZAN_ASSERT_MSG(parameters.size() >= 7, count_message(COUNT_FORM::D, 7));
    ZAN_ASSERT_MSG(pe_manager != nullptr, "pe_manager");
    const std::string& selector = parameter_text(parameters, 0);
    const std::string& config_type = parameter_text(parameters, 1);
    const std::string& category = parameter_text(parameters, 2);
    const std::size_t num_legal_vals = parameters[6]->get_value_unsigned_int();
    const std::size_t min_vals = 7;
    // The parameter count tells whether values were given: with 2 modes, 9 parameters mean modes
    // only and 11 mean modes and values. Other counts are refused below.
    const bool with_values = parameters.size() == min_vals + 2 * num_legal_vals;
    ZAN_ASSERT_MSG(parameters.size() == min_vals + num_legal_vals || with_values,
                   "translation_parameters.size() == min_vals + num_legal_vals");

    // The counted modes and their values (empty when none are given); a mode
    // named twice keeps its first value.
    std::set<std::string> counted_modes;
    std::map<std::string, std::string> mode_values;
    for (std::size_t index = 0; index < num_legal_vals; ++index)
    {
        const std::string& mode = parameter_text(parameters, min_vals + index);
        counted_modes.insert(mode);
        // The value of a mode stands num_legal_vals places after it: with 2 modes at 7 and 8,
        // their values are at 9 and 10. emplace leaves an existing entry alone, which is what
        // keeps the first value.
        mode_values.emplace(mode, with_values ? parameter_text(parameters, min_vals + num_legal_vals + index)
                                              : std::string());
    }

    std::vector<FIELD_VALUE*> xcvr_ch_count;
    std::vector<FIELD_VALUE*> xcvr_pcs_hip_mode;
    std::vector<FIELD_VALUE*> velot_id;
    pe_manager->get_field_values(FIELD_TYPE_ID(category, parameter_text(parameters, 4)), config_type, xcvr_ch_count);
    pe_manager->get_field_values(FIELD_TYPE_ID(category, parameter_text(parameters, 3)), config_type,
                                 xcvr_pcs_hip_mode);
    pe_manager->get_field_values(FIELD_TYPE_ID(category, parameter_text(parameters, 5)), config_type, velot_id);
    // tally_pcie_hip_modes_per_die relies on these sizes being equal.
    ZAN_ASSERT(xcvr_ch_count.size() == xcvr_pcs_hip_mode.size());
    ZAN_ASSERT(xcvr_ch_count.size() == velot_id.size());
    HIP_TALLY tally;
    tally_pcie_hip_modes_per_die(xcvr_ch_count, xcvr_pcs_hip_mode, velot_id, counted_modes, tally);

    // One element per link of 16, 8, 4, 2 or 1 channels of each group.
    LIST_ENTRY_PICKER picker(pe_index);
    // Every group is visited even after the pick, so an unsupported selector is reported whichever
    // element is asked for, as long as some row counted.
    for (const auto& die : tally)
    {
        for (const auto& mode : die.second)
        {
            // Links are counted for each die and mode from the summed channels, so rows of the
            // same die and mode are pooled before being split into links.
            const uint64_t links = count_blocks_16_8_4_2(mode.second);
            if (selector == "global_hs")
                picker.append(links, [&](uint64_t) { return die.first; });
            else if (selector == "hip_frequency" || selector == "hip_togglerate")
                picker.append(links, [&](uint64_t) { return mode_values.at(mode.first); });
            else
                fail(s_unsupported_selector);
        }
    }
    // No pick means the index is negative or not below the total number of links, which is 0 when
    // no row has a counted mode.
    ZAN_ASSERT_MSG(picker.picked(), "pe_index < ret_val_vector.size()");
    // Both value selectors pick the same text. Only this one parses it into an integer, while
    // "hip_frequency" returns the text as the rule gives it.
    if (selector == "hip_togglerate")
    {
        int64_t toggle_rate = 0;
        if (!HELPERS::try_parse_int64(picker.text(), toggle_rate))
            fail("Invalid toggle rate value \"" + picker.text() + "\"");
        result.set_value_long64(toggle_rate);
        return;
    }
    result.set_value_string(picker.text());
}
