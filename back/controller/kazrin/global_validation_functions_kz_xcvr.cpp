/*
 * Checks rows of the transceiver and PLL pages against each other and against limits of the die,
 * and returns what they find as messages. Each check reads the columns it needs as parallel lists,
 * asserts that these have equal length, and then uses one index to mean the same row in all of
 * them. Rows without channels are skipped, so leftover entries in them raise no message. Four
 * checks take parameters by position, while the last two take them by name through the named check
 * class. Findings gather in a local check object, so no state survives from one call to the next.
 */
#include "kazrin/global_validation_functions_kz.h"

#include "kazrin/global_validation_named_check_kz.h"
#include "kazrin/hard_ip_surveys_kz.h"
#include "kazrin/translation_rule_conventions_kz.h"

#include "field_value.h"
#include "helpers.h"
#include "jaxmoor/zano_functions_jx.h"
#include "zan_exception.h"

#include <boost/algorithm/string/join.hpp>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

// The checks of the transceiver pages: shared Ethernet hard IP settings,
// channel placement, one transceiver supply voltage per die, and the G-tile
// interface width and digital frequency.

namespace
{
using TRANSLATION_FUNCTIONS_KZ::COUNT_FORM;
using TRANSLATION_FUNCTIONS_KZ::count_message;

// Binding the address to a plain function pointer works because text_at is a static member; the
// checks can then call it without a check object, as they must to get the page for the
// constructor.
constexpr auto* text_at = &GLOBAL_VALIDATION_CHECK_KZ::text_at;

// Die -> channel locations used more than once, both in ascending order.
using DUPLICATE_LOCATIONS = std::map<std::string, std::set<int64_t>>;

// Die -> whether each channel location (from 0) is used; the die is looked
// up once for a row's channels.
using USED_LOCATIONS = std::map<std::string, std::vector<bool>>;

// Marks locations first .. first + count - 1 of the die (within the die's
// range, which the caller checked) as used and notes those that were used
// already.
void mark_locations(const std::string& die,
                    int64_t first,
                    int64_t count,
                    USED_LOCATIONS& used,
                    DUPLICATE_LOCATIONS& duplicates)
{
    // A die seen for the first time gets an empty list here. The reference stays valid through the
    // loop because nothing else is added to the map meanwhile.
    std::vector<bool>& marks = used[die];
    // The list grows but never shrinks, so marks left by earlier rows survive. With channels 0 to
    // 3 marked, a row with first 2 and count 4 extends the list from 4 to 6 entries.
    if (marks.size() < static_cast<size_t>(first + count))
        marks.resize(static_cast<size_t>(first + count), false);
    for (int64_t location = first; location < first + count; ++location)
    {
        // vector<bool> packs its entries as bits, so indexing yields a proxy object, not a bool&.
        // Assigning through the proxy writes the bit in the list.
        std::vector<bool>::reference mark = marks[static_cast<size_t>(location)];
        // The set holds a location once however many rows claim it, so three rows on one channel
        // still give a single message. Rows 0 to 3 and 2 to 5 together leave 2 and 3 here.
        if (mark)
            duplicates[die].insert(location);
        mark = true;
    }
}

// Writes one message per die and location. Dies follow string order, so die "10" comes before die
// "2", while the locations within a die ascend numerically.
void report_duplicates(GLOBAL_VALIDATION_CHECK_KZ& check, const DUPLICATE_LOCATIONS& duplicates, const char* kind)
{
    for (const auto& die : duplicates)
        for (const int64_t location : die.second)
            check.error(std::string("ERROR: Multiple ") + kind + " channels placed on transceiver die " + die.first +
                        ", channel location " + std::to_string(location) + ".");
}

// The voltage each transceiver die receives and the dies that receive two.
class DIE_VOLTAGES
{
public:
    // Compares each voltage with the first one recorded for the die, not with the previous one. If
    // a die gets values a, b and a in turn, the second call marks it as conflicting and the third
    // does not clear the mark.
    void assign(const std::string& die, const FIELD_VALUE& voltage)
    {
        // emplace leaves an existing entry untouched and returns it, so one lookup both records a
        // die's first voltage and fetches it for the comparison.
        const auto entry = m_voltage_of_die.emplace(die, &voltage);
        if (!entry.second && *entry.first->second != voltage)
            m_conflicting.insert(die);
    }
    const std::set<std::string>& conflicting() const { return m_conflicting; }

private:
    // The pointers are not owned: the fields passed to assign must outlive this object. The caller
    // meets this by passing fields of its row lists, which it holds for the whole check.
    std::map<std::string, const FIELD_VALUE*> m_voltage_of_die;
    std::set<std::string> m_conflicting;
};

// The smallest digital frequency in MHz at which the interface carries the
// data rate: rate / (2 x width).
double minimum_digital_frequency(double data_rate, unsigned interface_width)
{
    // The 64-bit factor keeps the doubling from wrapping for large unsigned widths. The width must
    // not be zero, which the caller ensures. A rate of 25781.25 with width 32 gives 25781.25 / 64,
    // about 402.83.
    return data_rate / static_cast<double>(int64_t{2} * interface_width);
}

// How far the digital frequency may lie below the printed minimum and still
// pass: one unit of the sixth significant digit of the minimum, scaled by the
// binary magnitude of the two numbers; nothing once the minimum has more than
// six digits before its point.
double frequency_tolerance(std::size_t digits_before_point, double minimum, double digital_frequency)
{
    // This test must come before the subtraction below, which is unsigned and would wrap to a huge
    // exponent for seven or more digits.
    if (digits_before_point > 6)
        return 0.0;
    // A minimum of about 402.83 has three digits before its point, so the unit is 0.1 to the power
    // 3, or 0.001, before scaling. With six digits the power is 0 and the unit is 1.
    return GLOBAL_VALIDATION_CHECK_KZ::scaled_tolerance(minimum, digital_frequency,
                                                        std::pow(0.1, static_cast<double>(6 - digits_before_point)));
}
} // namespace

// Reports rows that reach the same Ethernet block with incompatible settings. The first row to
// reach a block claims it, and later rows are compared with that claim. Blocks are worked out from
// channel numbers, so two rows can clash without sharing a channel: channels 0 to 1 and 2 to 3
// both lie in block 0.
std::vector<GLOBAL_VALIDATION_MESSAGE> GLOBAL_VALIDATION_FUNCTIONS_KZ::check_ehip_settings(
    RULE_PARAMETER_LIST& parameters,
    MDEV_DATA_PATH_LIST&,
    NAMED_RULE_PARAMETERS&,
    MODEL*,
    PE_MANAGER_INTERFACE* pe_manager)
{
    ZAN_ASSERT_MSG(parameters.size() == 10, count_message(COUNT_FORM::B, 10));
    GLOBAL_VALIDATION_CHECK_KZ check(pe_manager, text_at(parameters, 0));
    const std::string& config_type = text_at(parameters, 1);
    const std::string& category = text_at(parameters, 2);
    // The settings that count as using the Ethernet block. Any other setting text is treated as
    // not using it.
    const std::set<std::string> ehip_uses = {text_at(parameters, 7), text_at(parameters, 8), text_at(parameters, 9)};
    const std::vector<FIELD_VALUE*> tiles = check.rows(config_type, category, text_at(parameters, 3));
    const std::vector<FIELD_VALUE*> starting_channels = check.rows(config_type, category, text_at(parameters, 4));
    const std::vector<FIELD_VALUE*> channel_counts = check.rows(config_type, category, text_at(parameters, 5));
    const std::vector<FIELD_VALUE*> ehip_settings = check.rows(config_type, category, text_at(parameters, 6));
    const std::size_t num_rows = tiles.size();
    ZAN_ASSERT(starting_channels.size() == num_rows);
    ZAN_ASSERT(channel_counts.size() == num_rows);
    ZAN_ASSERT(ehip_settings.size() == num_rows);

    // The first row that reached each Ethernet block, with its setting.
    struct CLAIM
    {
        std::string setting;
        std::size_t row;
        // Kept with the claim so that a later row can be compared without looking up the earlier
        // setting again.
        bool uses_ehip;
    };
    std::map<std::string, CLAIM> claims;
    for (std::size_t row = 0; row < num_rows; ++row)
    {
        // Tested before the starting channel is read, so a row without channels neither claims a
        // block nor fails the range check.
        const int count = channel_counts[row]->get_value_int();
        if (count <= 0)
            continue;
        const int first = starting_channels[row]->get_value_int();
        // Runs before the walk over the blocks, whose length grows with the channel count; a
        // damaged value fails here instead of causing a very long walk.
        TRANSLATION_FUNCTIONS_KZ::check_channel_range(check.row_number(row), config_type, first, count);
        const std::string tile = tiles[row]->value_to_string();
        const CLAIM claim{ehip_settings[row]->value_to_string(), row, false};
        const bool uses_ehip = ehip_uses.count(claim.setting) != 0;
        // Limits a row to one message even when it clashes on several blocks, for example on
        // blocks 0 and 1 with channels 0 to 11.
        bool reported = false;
        TRANSLATION_FUNCTIONS_KZ::for_each_ehip_of_channels(first, count, [&](int ehip_number, int) {
            // The claim is attempted before reported is tested, so a row that has already clashed
            // still claims the free blocks it reaches later, and following rows are checked
            // against it there.
            const auto stored = claims.emplace(TRANSLATION_FUNCTIONS_KZ::ehip_key(tile, ehip_number),
                                               CLAIM{claim.setting, row, uses_ehip});
            if (stored.second || reported)
                return;
            const CLAIM& earlier = stored.first->second;
            // Rows clash when just one of them uses the block, or when both use it with different
            // settings. Two rows that both leave it unused are compatible even if their setting
            // texts differ.
            if (earlier.uses_ehip != uses_ehip || (uses_ehip && earlier.setting != claim.setting))
            {
                check.error("Error: Inconsistent EHIP settings entered on Row " + check.row_number(earlier.row) +
                            " and Row " + check.row_number(row) +
                            ". These rows share the same 100G EHIP(s), and require the same EHIP settings on these "
                            "rows.");
                reported = true;
            }
        });
    }
    return check.findings();
}

// Finds channels placed twice by tracking receive and transmit use separately. An RX row and a TX
// row may therefore share a channel, while a duplex row collides with either kind. Messages come
// after the whole walk, first for RX and then for TX.
std::vector<GLOBAL_VALIDATION_MESSAGE> GLOBAL_VALIDATION_FUNCTIONS_KZ::check_xcvr_ch_placement(
    RULE_PARAMETER_LIST& parameters,
    MDEV_DATA_PATH_LIST&,
    NAMED_RULE_PARAMETERS&,
    MODEL*,
    PE_MANAGER_INTERFACE* pe_manager)
{
    ZAN_ASSERT_MSG(parameters.size() == 13, count_message(COUNT_FORM::A, 13));
    GLOBAL_VALIDATION_CHECK_KZ check(pe_manager, text_at(parameters, 0));
    const std::string& config_type = text_at(parameters, 1);
    const std::vector<FIELD_VALUE*> xcvr_dies = check.rows(config_type, text_at(parameters, 2), text_at(parameters, 3));
    const std::vector<FIELD_VALUE*> xcvr_counts =
        check.rows(config_type, text_at(parameters, 4), text_at(parameters, 5));
    const std::vector<FIELD_VALUE*> xcvr_start_chs =
        check.rows(config_type, text_at(parameters, 6), text_at(parameters, 7));
    const std::vector<FIELD_VALUE*> xcvr_modes =
        check.rows(config_type, text_at(parameters, 8), text_at(parameters, 9));
    ZAN_ASSERT(xcvr_counts.size() == xcvr_dies.size());
    ZAN_ASSERT(xcvr_start_chs.size() == xcvr_dies.size());
    ZAN_ASSERT(xcvr_modes.size() == xcvr_dies.size());
    const FIELD_VALUE& rx_mode = *parameters[10];
    const FIELD_VALUE& tx_mode = *parameters[11];
    const FIELD_VALUE& duplex_mode = *parameters[12];

    USED_LOCATIONS rx_used;
    USED_LOCATIONS tx_used;
    DUPLICATE_LOCATIONS rx_duplicates;
    DUPLICATE_LOCATIONS tx_duplicates;
    for (std::size_t row = 0; row < xcvr_dies.size(); ++row)
    {
        const int64_t count = HELPERS::field_value_to_nonnegative_int(*xcvr_counts[row]);
        if (count == 0)
            continue;
        const int64_t first = HELPERS::field_value_to_nonnegative_int(*xcvr_start_chs[row]);
        // mark_locations relies on this check: it sizes its list by first + count, so an unbounded
        // value would ask for a huge allocation.
        TRANSLATION_FUNCTIONS_KZ::check_channel_range(check.row_number(row), config_type, first, count);
        const std::string die = xcvr_dies[row]->get_user_string_or_value();
        const FIELD_VALUE& mode = *xcvr_modes[row];
        // A duplex row is marked in both directions, so two duplex rows on one channel give both
        // an RX and a TX message. A mode equal to none of the three parameters marks nothing.
        const bool duplex = mode == duplex_mode;
        if (duplex || mode == rx_mode)
            mark_locations(die, first, count, rx_used, rx_duplicates);
        if (duplex || mode == tx_mode)
            mark_locations(die, first, count, tx_used, tx_duplicates);
    }
    report_duplicates(check, rx_duplicates, "RX");
    report_duplicates(check, tx_duplicates, "TX");
    return check.findings();
}

// Tests each row with channels in two steps: whether the selected part has the die, then whether
// the last channel fits on it. The first step is left out when no device-data path is given, and
// the second still runs.
std::vector<GLOBAL_VALIDATION_MESSAGE> GLOBAL_VALIDATION_FUNCTIONS_KZ::check_xcvr_channels_within_die(
    RULE_PARAMETER_LIST& parameters,
    MDEV_DATA_PATH_LIST& mdev_data_paths,
    NAMED_RULE_PARAMETERS&,
    MODEL*,
    PE_MANAGER_INTERFACE* pe_manager)
{
    ZAN_ASSERT_MSG(parameters.size() == 9, count_message(COUNT_FORM::A, 9));
    GLOBAL_VALIDATION_CHECK_KZ check(pe_manager, text_at(parameters, 0));
    const std::string& config_type = text_at(parameters, 1);
    const std::vector<FIELD_VALUE*> dies = check.rows(config_type, text_at(parameters, 2), text_at(parameters, 3));
    const std::vector<FIELD_VALUE*> counts = check.rows(config_type, text_at(parameters, 4), text_at(parameters, 5));
    const std::vector<FIELD_VALUE*> starts = check.rows(config_type, text_at(parameters, 6), text_at(parameters, 7));
    ZAN_ASSERT(counts.size() == dies.size());
    ZAN_ASSERT(starts.size() == dies.size());
    const int64_t channels_per_die = HELPERS::field_value_to_nonnegative_int(*parameters[8]);

    // The transceiver dies of the selected part, when the rule names their
    // device-data node: a row on another die would place elements on a die
    // the package does not hold.
    std::vector<std::string> part_dies;
    // With no rows there is nothing to compare, so the device data is not read in that case
    // either.
    const bool knows_part_dies = !mdev_data_paths.empty() && !dies.empty();
    if (knows_part_dies)
        part_dies = check.device_data_texts(mdev_data_paths, config_type);

    for (std::size_t row = 0; row < dies.size(); ++row)
    {
        const int64_t count = HELPERS::field_value_to_nonnegative_int(*counts[row]);
        if (count == 0)
            continue;
        const std::string die = dies[row]->get_user_string_or_value();
        if (knows_part_dies && std::find(part_dies.begin(), part_dies.end(), die) == part_dies.end())
        {
            check.error("ERROR: Row " + check.row_number(row) + " places its channels on transceiver die " + die +
                        ", which the selected part does not have (its transceiver dies: " +
                        boost::algorithm::join(part_dies, ", ") + ").");
            // A row on a die outside the part gets this one message; its channel range is not
            // tested as well.
            continue;
        }
        // A row whose channels run past the die's last channel places lanes
        // the die does not have; the elements of those lanes would still draw
        // power.
        const int64_t first = HELPERS::field_value_to_nonnegative_int(*starts[row]);
        // The sum is one past the last channel, hence the <=. With 24 channels per die, first 20
        // and count 4 give 24 and pass; count 5 gives 25 and is reported as channels 20 to 24 on a
        // die with channels 0 to 23.
        if (first + count <= channels_per_die)
            continue;
        check.error("ERROR: Row " + check.row_number(row) + " places channels " + std::to_string(first) + " to " +
                    std::to_string(first + count - 1) + " on transceiver die " + die + ", which has channels 0 to " +
                    std::to_string(channels_per_die - 1) + ".");
    }
    return check.findings();
}

// Collects voltages from the PLL page and the transceiver page into one record per die, so a
// conflict shows up whether it lies within one page or between the two.
std::vector<GLOBAL_VALIDATION_MESSAGE> GLOBAL_VALIDATION_FUNCTIONS_KZ::check_xcvr_velot_die_voltages(
    RULE_PARAMETER_LIST& parameters,
    MDEV_DATA_PATH_LIST&,
    NAMED_RULE_PARAMETERS&,
    MODEL*,
    PE_MANAGER_INTERFACE* pe_manager)
{
    // The count is a minimum because the list is open-ended: parameters from index 18 on are the
    // PLL block values to include, and at least one is required.
    ZAN_ASSERT_MSG(parameters.size() >= 19, count_message(COUNT_FORM::L, 19));
    GLOBAL_VALIDATION_CHECK_KZ check(pe_manager, text_at(parameters, 0));
    const std::string& second_page = text_at(parameters, 1);
    const std::string& xcvr_config_type = text_at(parameters, 2);
    const std::vector<FIELD_VALUE*> xcvr_dies =
        check.rows(xcvr_config_type, text_at(parameters, 3), text_at(parameters, 4));
    const std::vector<FIELD_VALUE*> xcvr_counts =
        check.rows(xcvr_config_type, text_at(parameters, 5), text_at(parameters, 6));
    const std::vector<FIELD_VALUE*> xcvr_voltages =
        check.rows(xcvr_config_type, text_at(parameters, 7), text_at(parameters, 8));
    ZAN_ASSERT(xcvr_counts.size() == xcvr_dies.size());
    ZAN_ASSERT(xcvr_voltages.size() == xcvr_dies.size());
    const std::string& pll_config_type = text_at(parameters, 9);
    const std::vector<FIELD_VALUE*> pll_blocks =
        check.rows(pll_config_type, text_at(parameters, 10), text_at(parameters, 11));
    const std::vector<FIELD_VALUE*> pll_xcvr_dies =
        check.rows(pll_config_type, text_at(parameters, 12), text_at(parameters, 13));
    const std::vector<FIELD_VALUE*> pll_counts =
        check.rows(pll_config_type, text_at(parameters, 14), text_at(parameters, 15));
    const std::vector<FIELD_VALUE*> pll_voltages =
        check.rows(pll_config_type, text_at(parameters, 16), text_at(parameters, 17));
    ZAN_ASSERT(pll_xcvr_dies.size() == pll_blocks.size());
    ZAN_ASSERT(pll_voltages.size() == pll_blocks.size());
    ZAN_ASSERT(pll_counts.size() == pll_blocks.size());

    DIE_VOLTAGES voltages;
    // PLL rows whose block matches none of the listed values, or whose count is zero, contribute
    // no voltage. A row matching two equal parameters is assigned twice, which is harmless since
    // its voltage equals itself.
    for (std::size_t block = 18; block < parameters.size(); ++block)
        for (std::size_t row = 0; row < pll_blocks.size(); ++row)
            if (*pll_blocks[row] == *parameters[block] &&
                HELPERS::field_value_to_nonnegative_int(*pll_counts[row]) != 0)
                voltages.assign(pll_xcvr_dies[row]->get_user_string_or_value(), *pll_voltages[row]);
    for (std::size_t row = 0; row < xcvr_dies.size(); ++row)
        if (HELPERS::field_value_to_nonnegative_int(*xcvr_counts[row]) != 0)
            voltages.assign(xcvr_dies[row]->get_user_string_or_value(), *xcvr_voltages[row]);

    // The conflicting dies form a set, so a die is reported once per page, however many of its
    // rows disagree.
    for (const std::string& die : voltages.conflicting())
    {
        const std::string message = "ERROR: Transceiver die " + die +
                                    " has conflicting VCCR_GXB/VCCT_GXB voltage assignments. Please check XCVR and "
                                    "PLL pages and ensure only one voltage is assigned to this transceiver die.";
        check.error(message);
        // The same text also goes to the second page when one is named, because the rows to
        // correct may be on either page.
        if (!second_page.empty())
            check.error_on(second_page, message);
    }
    return check.findings();
}

// Compares the data rate divided by 1000 with the interface width on rows of the given tile type
// that have channels.
std::vector<GLOBAL_VALIDATION_MESSAGE> GLOBAL_VALIDATION_FUNCTIONS_KZ::g_tile_width_valid(
    RULE_PARAMETER_LIST&,
    MDEV_DATA_PATH_LIST&,
    NAMED_RULE_PARAMETERS& named_parameters,
    MODEL*,
    PE_MANAGER_INTERFACE* pe_manager)
{
    GLOBAL_VALIDATION_NAMED_CHECK_KZ check(named_parameters, pe_manager, "page");
    const std::string& g_tile = check.text("g_tile");
    const std::vector<FIELD_VALUE*> tiles = check.field_rows("velot_tile");
    const std::vector<FIELD_VALUE*> channel_counts = check.field_rows("channel_count");
    const std::vector<FIELD_VALUE*> data_rates = check.field_rows("data_rate");
    const std::vector<FIELD_VALUE*> interface_widths = check.field_rows("interface_width");
    const std::size_t num_rows = tiles.size();
    ZAN_ASSERT(channel_counts.size() == num_rows);
    ZAN_ASSERT(data_rates.size() == num_rows);
    ZAN_ASSERT(interface_widths.size() == num_rows);

    for (std::size_t row = 0; row < num_rows; ++row)
    {
        if (tiles[row]->get_value_string() != g_tile || channel_counts[row]->get_value_int() <= 0)
            continue;
        const unsigned width = interface_widths[row]->get_value_unsigned_int();
        // A width of zero is passed over without a message. Equality passes: rate 32000 with width
        // 32 compares 32 with 32, while rate 28000 with width 20 compares 28 with 20 and is
        // reported.
        if (width != 0 && data_rates[row]->get_value_double() / 1000.0 > static_cast<double>(width))
            check.error("Error: Row " + check.row_number(row) +
                        " Digital/Analog interface width must be larger to support given data rate.");
    }
    return check.findings();
}

// Compares the entered digital frequency with the minimum that the data rate and width demand, on
// rows of the given tile type. The minimum is formatted once, and that text serves both the
// message and the tolerance.
std::vector<GLOBAL_VALIDATION_MESSAGE> GLOBAL_VALIDATION_FUNCTIONS_KZ::ehip_above_min_freq(
    RULE_PARAMETER_LIST&,
    MDEV_DATA_PATH_LIST&,
    NAMED_RULE_PARAMETERS& named_parameters,
    MODEL*,
    PE_MANAGER_INTERFACE* pe_manager)
{
    GLOBAL_VALIDATION_NAMED_CHECK_KZ check(named_parameters, pe_manager, "page");
    const std::string& g_tile = check.text("g_tile");
    const std::string& ehip_disabled = check.text("ehip_disabled");
    const std::string& fec_disabled = check.text("fec_disabled");
    const std::vector<FIELD_VALUE*> tiles = check.field_rows("velot_tile");
    const std::vector<FIELD_VALUE*> channel_counts = check.field_rows("channel_count");
    const std::vector<FIELD_VALUE*> ehip_settings = check.field_rows("ehip");
    const std::vector<FIELD_VALUE*> fec_settings = check.field_rows("fec");
    const std::vector<FIELD_VALUE*> dig_freqs = check.field_rows("dig_freq");
    const std::vector<FIELD_VALUE*> data_rates = check.field_rows("data_rate");
    const std::vector<FIELD_VALUE*> interface_widths = check.field_rows("interface_width");
    const std::size_t num_rows = tiles.size();
    ZAN_ASSERT(channel_counts.size() == num_rows);
    ZAN_ASSERT(ehip_settings.size() == num_rows);
    ZAN_ASSERT(fec_settings.size() == num_rows);
    ZAN_ASSERT(dig_freqs.size() == num_rows);
    ZAN_ASSERT(data_rates.size() == num_rows);
    ZAN_ASSERT(interface_widths.size() == num_rows);

    for (std::size_t row = 0; row < num_rows; ++row)
    {
        if (tiles[row]->get_value_string() != g_tile)
            continue;
        // A row is skipped only when both settings are disabled; having either one enabled is
        // enough for the minimum to apply.
        if (ehip_settings[row]->value_to_string() == ehip_disabled &&
            fec_settings[row]->value_to_string() == fec_disabled)
            continue;
        const unsigned width = interface_widths[row]->get_value_unsigned_int();
        // The zero width test also protects the division in minimum_digital_frequency.
        if (channel_counts[row]->get_value_int() <= 0 || width == 0)
            continue;
        const double minimum = minimum_digital_frequency(data_rates[row]->get_value_double(), width);
        const double digital_frequency = dig_freqs[row]->get_value_double();
        const std::string minimum_text = ZANO_IMPORT_FUNCTIONS_JX::format_fixed(minimum);
        // The index of the point equals the number of characters before it, so "402.83" gives 3,
        // the digit count that frequency_tolerance expects.
        const std::size_t decimal_point = minimum_text.find('.');
        // Without this assertion a text lacking a point would pass npos on as a digit count; being
        // above 6, it would silently turn the tolerance off.
        ZAN_ASSERT(decimal_point != std::string::npos);
        // The difference is positive only when the entered frequency is too low. The tolerance
        // lets a user type the minimum rounded to six significant digits, such as 402.832 for
        // 402.83203125, without being told again that it is too low.
        if (minimum - digital_frequency > frequency_tolerance(decimal_point, minimum, digital_frequency))
            check.error("Error: Row " + check.row_number(row) + " digital frequency must be at least " + minimum_text +
                        "MHz.");
    }
    return check.findings();
}
