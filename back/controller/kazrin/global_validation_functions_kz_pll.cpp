/*
 * Checks PLL, transceiver, heat-source and supply settings and returns what it finds as errors or
 * warnings for the rule's pages. Most functions follow one path: assert the number of parameters,
 * build a check for a page, read parallel columns, test them row by row and return the findings.
 * The transmitter PLL check adds a step, as read_tx_pll_types first turns the un-named parameters
 * into tables per PLL type, which are then used to search the PLL rows for each transmitting row.
 * Two functions leave the counting to others, the manager or
 * count_xcvr_channels_used_and_available, and only compare the result with a limit.
 */
#include "kazrin/global_validation_functions_kz.h"

#include "kazrin/global_validation_check_kz.h"
#include "kazrin/translation_functions_kz.h"
#include "kazrin/translation_rule_conventions_kz.h"

#include "field_data_type.h"
#include "field_type_id.h"
#include "field_value.h"
#include "helpers.h"
#include "pe_manager_interface.h"
#include "zan_exception.h"

#include "pwx_pe/pe_base.h"
#include "pwx_pe/pe_heat_source_names.h"

#include <cmath>
#include <cstddef>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

// The checks of PLL frequencies, of devices that need a given supply, of the
// elements per heat source, of a transmitter PLL for every transmitting
// transceiver channel, of PAM4 channel counts and of the channels in use.

namespace
{
using TRANSLATION_FUNCTIONS_KZ::COUNT_FORM;
using TRANSLATION_FUNCTIONS_KZ::count_message;

// Parameters are addressed by position, so the rule functions that use this assert the size of the
// list before their first call. The shared heat-source function leaves that to its caller.
constexpr auto* text_at = &GLOBAL_VALIDATION_CHECK_KZ::text_at;

// Whether the two frequencies agree within the relative tolerance.
bool frequencies_match(double a, double b, double relative)
{
    // The tolerance follows the power of two above the larger value, so it is one to two times
    // relative x that value. For 5000 and 1e-5 it is 1e-5 x 8192 = 0.08192: 5000.05 matches,
    // 5000.1 does not. A NaN matches nothing.
    return std::fabs(a - b) <= GLOBAL_VALIDATION_CHECK_KZ::scaled_tolerance(a, b, relative);
}

// The transmitter PLL types of the matching check: each type's frequency
// field and the counters that may divide that frequency.
struct TX_PLL_TYPES
{
    // Has the same keys as counters, since the reader fills both for each type. A type found here
    // can therefore be looked up with at() in either map.
    std::map<std::string, std::string> frequency_field;
    // An empty set means that the type's frequency has to fit undivided.
    std::map<std::string, std::set<unsigned>> counters;
};

// Reads the groups "type, field name, counters..." from the parameters; a
// group ends at the first parameter after its field name that is not an
// unsigned int.
TX_PLL_TYPES read_tx_pll_types(const RULE_PARAMETER_LIST& parameters)
{
    // The parameters "A", "f_a", 1, 2, "B", "f_b" give type A the field f_a with counters {1, 2},
    // and type B the field f_b without counters. Only the data type separates a counter from the
    // next type name, so counters must be given as unsigned ints.
    TX_PLL_TYPES types;
    std::size_t index = 0;
    while (index < parameters.size())
    {
        const std::string& type = parameters[index]->get_value_string();
        ++index;
        // A type name at the very end has no field name after it and fails here, before the list
        // is indexed past its end.
        ZAN_ASSERT_MSG(index < parameters.size(),
                       "ERROR: Function expects the name of the field holding output or VCO frequency for TX PLL "
                       "type " +
                           type);
        types.frequency_field[type] = parameters[index]->get_value_string();
        // The lookup creates the entry even when no counter follows. If a type is given twice, the
        // later field name replaces the earlier one, while the counters of both groups are merged.
        std::set<unsigned>& counters = types.counters[type];
        ++index;
        for (; index < parameters.size() && parameters[index]->get_type() == FIELD_DATA_TYPE::UNSIGNED_INT; ++index)
            counters.insert(parameters[index]->get_value_unsigned_int());
    }
    return types;
}
} // namespace

// The parameters are the page, the configuration type, four pairs of category and field (PLL type,
// count, output frequency, VCO frequency) and the PLL type to check.
std::vector<GLOBAL_VALIDATION_MESSAGE> GLOBAL_VALIDATION_FUNCTIONS_KZ::fpll_check_valid_out_frequency(
    RULE_PARAMETER_LIST& parameters,
    MDEV_DATA_PATH_LIST&,
    NAMED_RULE_PARAMETERS&,
    MODEL*,
    PE_MANAGER_INTERFACE* pe_manager)
{
    ZAN_ASSERT_MSG(parameters.size() == 11, count_message(COUNT_FORM::A, 11));
    GLOBAL_VALIDATION_CHECK_KZ check(pe_manager, text_at(parameters, 0));
    const std::string& config_type = text_at(parameters, 1);
    const std::vector<FIELD_VALUE*> pll_types = check.rows(config_type, text_at(parameters, 2), text_at(parameters, 3));
    const std::vector<FIELD_VALUE*> pll_counts =
        check.rows(config_type, text_at(parameters, 4), text_at(parameters, 5));
    const std::vector<FIELD_VALUE*> pll_out_freqs =
        check.rows(config_type, text_at(parameters, 6), text_at(parameters, 7));
    const std::vector<FIELD_VALUE*> pll_vco_freqs =
        check.rows(config_type, text_at(parameters, 8), text_at(parameters, 9));
    ZAN_ASSERT(pll_counts.size() == pll_types.size());
    ZAN_ASSERT(pll_out_freqs.size() == pll_types.size());
    ZAN_ASSERT(pll_vco_freqs.size() == pll_types.size());
    // Kept as a field value, not as text, because the rows' types are compared with it through the
    // equality of FIELD_VALUE.
    const FIELD_VALUE& checked_type = *parameters[10];

    for (std::size_t row = 0; row < pll_types.size(); ++row)
    {
        // Rows without PLLs or of another type are passed over, whatever frequencies they hold.
        if (HELPERS::field_value_to_nonnegative_int(*pll_counts[row]) == 0 || !(*pll_types[row] == checked_type))
            continue;
        // An output of 600 needs a VCO of at least 1200. Equality passes, and the tolerance, 1e-13
        // x 2048 in this case, only absorbs rounding; a VCO of 1199 is an error.
        const double twice_output = 2.0 * pll_out_freqs[row]->get_value_double();
        const double vco = pll_vco_freqs[row]->get_value_double();
        // Row numbers of this message start at 0.
        if (vco - twice_output < -GLOBAL_VALIDATION_CHECK_KZ::scaled_tolerance(vco, twice_output, 1e-13))
            check.error("ERROR: Invalid relationship between VCO Freq & Output Freq on Row " + std::to_string(row) +
                        ". Expected: VCO Freq >= 2 * Output Freq.");
    }
    return check.findings();
}

// Reads the device from the first row of the configuration type at position 4, with its category
// and field at positions 2 and 3. The same warning goes to both pages, at positions 0 and 1.
std::vector<GLOBAL_VALIDATION_MESSAGE> GLOBAL_VALIDATION_FUNCTIONS_KZ::kz7m_devices_check(
    RULE_PARAMETER_LIST& parameters,
    MDEV_DATA_PATH_LIST&,
    NAMED_RULE_PARAMETERS&,
    MODEL*,
    PE_MANAGER_INTERFACE* pe_manager)
{
    ZAN_ASSERT_MSG(parameters.size() == 5, count_message(COUNT_FORM::A, 5));
    GLOBAL_VALIDATION_CHECK_KZ check(pe_manager, text_at(parameters, 0));
    const FIELD_VALUE* device = check.pe_manager().get_field_value(
        FIELD_TYPE_ID(text_at(parameters, 2), text_at(parameters, 3)), text_at(parameters, 4), 0);
    ZAN_ASSERT(device != nullptr);
    if (device->get_value_string() == "KZ7M")
    {
        const std::string warning = "Warning: 0.88V operation is required for the currently selected device";
        check.warning_on(text_at(parameters, 0), warning);
        check.warning_on(text_at(parameters, 1), warning);
    }
    return check.findings();
}

// Binds the shared check to the PE_BASE lookup of node type names and to an empty message end. The
// count has to be asserted here, because the shared function reads up to position 5 without a test
// of its own.
std::vector<GLOBAL_VALIDATION_MESSAGE> GLOBAL_VALIDATION_FUNCTIONS_KZ::pe_count_per_global_hs_less_than_max(
    RULE_PARAMETER_LIST& parameters,
    MDEV_DATA_PATH_LIST&,
    NAMED_RULE_PARAMETERS&,
    MODEL*,
    PE_MANAGER_INTERFACE* pe_manager)
{
    ZAN_ASSERT_MSG(parameters.size() == 6, count_message(COUNT_FORM::A, 6));
    return pe_count_per_global_heat_source_findings(parameters, pe_manager,
                                                    &PE_BASE::utn_get_micro_tnode_enum_from_string, "");
}

std::vector<GLOBAL_VALIDATION_MESSAGE> pe_count_per_global_heat_source_findings(
    const RULE_PARAMETER_LIST& parameters,
    PE_MANAGER_INTERFACE* pe_manager,
    UTN_MICRO_TNODES_ENUM (*node_type_of)(const std::string& name),
    const std::string& message_end)
{
    GLOBAL_VALIDATION_CHECK_KZ check(pe_manager, text_at(parameters, 0));
    const std::string& source_noun = text_at(parameters, 1);
    const std::string& element_noun = text_at(parameters, 2);
    const unsigned maximum = parameters[5]->get_value_unsigned_int();
    PE_COUNTS_PER_GLOBAL_HEAT_SOURCE counts;
    // The manager does the counting and fills counts; the braces pass a collection of just one
    // node type.
    check.pe_manager().get_pe_count_per_global_heat_source(text_at(parameters, 3),
                                                           {node_type_of(text_at(parameters, 4))}, counts);

    // Sorting by the internal name makes the order of the errors independent of the order in which
    // counts is traversed. Each entry keeps the heat source itself, which the user text is made
    // from, together with its count.
    std::map<std::string, std::pair<PE_GLOBAL_HEAT_SOURCE, unsigned>> by_internal_name;
    for (const auto& count : counts)
        by_internal_name.emplace(count.first.c_str(), count);
    // The maximum itself is allowed: with a maximum of 4, a count of 4 gives nothing and a count
    // of 5 gives an error.
    for (const auto& entry : by_internal_name)
        if (entry.second.second > maximum)
            check.error("ERROR: " + source_noun + " " + pe_get_global_heat_source_user_string(entry.second.first) +
                        " uses " + std::to_string(entry.second.second) + " " + element_noun +
                        ", which exceeds the maximum allowed value of " + std::to_string(maximum) + message_end);
    return check.findings();
}

// For each transmitting row, searches the PLL rows for one on the same die, of a known type, whose
// frequency is half the datarate, directly or after division. A match does not use up the PLL row,
// which can serve further transceiver rows.
std::vector<GLOBAL_VALIDATION_MESSAGE> GLOBAL_VALIDATION_FUNCTIONS_KZ::xcvr_check_for_matching_pll_for_each_channel(
    RULE_PARAMETER_LIST& parameters,
    MDEV_DATA_PATH_LIST&,
    NAMED_RULE_PARAMETERS& named_parameters,
    MODEL*,
    PE_MANAGER_INTERFACE* pe_manager)
{
    // The code below looks up 17 different names and fails on an absent one, so with exactly 17
    // entries a superfluous or misspelt name cannot go unnoticed. A new named parameter needs this
    // number and its text changed too.
    ZAN_ASSERT_MSG(named_parameters.size() == 17, "ERROR: Function expects 17 named parameters.");
    ZAN_ASSERT_MSG(parameters.size() >= 4, count_message(COUNT_FORM::E, 4));
    const auto text = [&](const std::string& name) -> const std::string& {
        return GLOBAL_VALIDATION_CHECK_KZ::named_text(named_parameters, name);
    };
    const std::string& first_page = text("error_page_name_1");
    const std::string& second_page = text("error_page_name_2");
    const std::string& xcvr_config_type = text("xcvr_configuration");
    const std::string& xcvr_category = text("xcvr_category");
    const std::string& ch_count_field = text("xcvr_ch_count_field");
    const std::string& datarate_field = text("xcvr_datarate_field");
    const std::string& op_mode_field = text("xcvr_op_mode_field");
    const std::string& tile_field = text("xcvr_tile_field");
    const std::string& die_field = text("xcvr_die_field");
    const std::string& protocol_field = text("xcvr_protocol_field");
    const std::string& rx_mode = text("xcvr_rx_mode");
    const std::string& bti_mode = text("bti_mode");
    const std::string& pll_config_type = text("pll_configuration");
    const std::string& pll_category = text("pll_category");
    const std::string& pll_count_field = text("pll_count_field");
    const std::string& pll_type_field = text("pll_type_field");
    const std::string& pll_die_field = text("pll_die_field");
    const TX_PLL_TYPES tx_pll_types = read_tx_pll_types(parameters);

    // The page given here is only the default; the errors below name their page themselves.
    GLOBAL_VALIDATION_CHECK_KZ check(pe_manager, first_page);
    const std::vector<FIELD_VALUE*> xcvr_ch_count = check.rows(xcvr_config_type, xcvr_category, ch_count_field);
    const std::vector<FIELD_VALUE*> xcvr_datarate = check.rows(xcvr_config_type, xcvr_category, datarate_field);
    const std::vector<FIELD_VALUE*> xcvr_op_mode = check.rows(xcvr_config_type, xcvr_category, op_mode_field);
    const std::vector<FIELD_VALUE*> xcvr_tile = check.rows(xcvr_config_type, xcvr_category, tile_field);
    const std::vector<FIELD_VALUE*> xcvr_die = check.rows(xcvr_config_type, xcvr_category, die_field);
    const std::vector<FIELD_VALUE*> xcvr_protocol = check.rows(xcvr_config_type, xcvr_category, protocol_field);
    ZAN_ASSERT(xcvr_ch_count.size() == xcvr_datarate.size());
    ZAN_ASSERT(xcvr_op_mode.size() == xcvr_datarate.size());
    ZAN_ASSERT(xcvr_tile.size() == xcvr_datarate.size());
    ZAN_ASSERT(xcvr_die.size() == xcvr_datarate.size());
    ZAN_ASSERT(xcvr_protocol.size() == xcvr_datarate.size());
    const std::vector<FIELD_VALUE*> pll_count = check.rows(pll_config_type, pll_category, pll_count_field);
    const std::vector<FIELD_VALUE*> pll_type = check.rows(pll_config_type, pll_category, pll_type_field);
    const std::vector<FIELD_VALUE*> pll_die = check.rows(pll_config_type, pll_category, pll_die_field);
    ZAN_ASSERT(pll_type.size() == pll_count.size());
    ZAN_ASSERT(pll_die.size() == pll_count.size());

    // Whether the PLL row's frequency, directly or after one of its type's
    // counters, is the required one.
    const auto frequency_fits = [&](std::size_t pll_row, const std::string& type, double required) {
        // Each PLL type can keep its frequency in a different field, so the value is fetched per
        // row and type instead of as a column with the others. at() relies on the caller having
        // found the type in the table.
        const FIELD_VALUE* frequency_value =
            check.pe_manager().get_field_value(FIELD_TYPE_ID(pll_category, tx_pll_types.frequency_field.at(type)),
                                               pll_config_type, static_cast<unsigned>(pll_row));
        ZAN_ASSERT(frequency_value != nullptr);
        const double frequency = frequency_value->get_value_double();
        const std::set<unsigned>& counters = tx_pll_types.counters.at(type);
        if (counters.empty())
            return frequencies_match(frequency, required, 1e-5);
        // With counters, the undivided frequency counts only if 1 is among them. For a frequency
        // of 10000, counters {1, 2, 4} and a required 2500, the quotients are 10000, 5000 and
        // 2500, so the last one fits. The set is in ascending order, so a counter of 0 fails the
        // assertion before any division.
        for (auto counters_iter = counters.begin(); counters_iter != counters.end(); ++counters_iter)
        {
            ZAN_ASSERT(*counters_iter != 0);
            if (frequencies_match(frequency / *counters_iter, required, 1e-5))
                return true;
        }
        return false;
    };

    for (std::size_t row = 0; row < xcvr_datarate.size(); ++row)
    {
        const std::string& tile = xcvr_tile[row]->get_value_string();
        // Only rows on these two tiles that have channels, and are in neither the receive mode nor
        // the bti_mode protocol, need a transmitter PLL.
        if ((tile != "velot_W_tile" && tile != "velot_U_tile") || xcvr_ch_count[row]->get_value_int() <= 0 ||
            xcvr_op_mode[row]->get_value_string() == rx_mode || xcvr_protocol[row]->get_value_string() == bti_mode)
            continue;
        // A datarate of 10312.5 requires a PLL frequency of 5156.25.
        const double required = xcvr_datarate[row]->get_value_double() * 0.5;
        bool matched = false;
        for (std::size_t pll_row = 0; pll_row < pll_count.size() && !matched; ++pll_row)
        {
            const std::string& type = pll_type[pll_row]->get_value_string();
            // The order of the tests matters: the type must be known before frequency_fits runs,
            // since its at() throws for a type that is not in the table. It also means that a
            // frequency is read only for rows with PLLs on the right die.
            matched = pll_count[pll_row]->get_value_unsigned_int() != 0 && *pll_die[pll_row] == *xcvr_die[row] &&
                      tx_pll_types.frequency_field.count(type) != 0 && frequency_fits(pll_row, type, required);
        }
        if (matched)
            continue;
        const std::string message =
            "ERROR: Row " + check.row_number(row) +
            ": XCVR channels do not have a Transmitter PLL with output frequency of " +
            HELPERS::double_to_string(required) +
            " MHz specified in the PLL page. W-tile and U-tile \"Receiver and Transmitter\" and \"Transmitter Only\" "
            "channels require a Transmitter PLL on the same transceiver die, with output frequency of half the "
            "datarate, or another higher frequency that can be divided using local clock divider.";
        // Either page can be switched off by an empty name. The text for the second page starts
        // with the first page's name, as the row number refers to a transceiver row and not to a
        // PLL row.
        if (!first_page.empty())
            check.error_on(first_page, message);
        if (!second_page.empty())
            check.error_on(second_page, first_page + " " + message);
    }
    return check.findings();
}

// Here the configuration type comes first and the page second, unlike in the other positional
// checks of these rules. Then follow the category, the modulation field, the two PAM4 mode values
// and the channel count field; parameters beyond the seventh are not read.
std::vector<GLOBAL_VALIDATION_MESSAGE> GLOBAL_VALIDATION_FUNCTIONS_KZ::xcvr_check_pam4_channel_count(
    RULE_PARAMETER_LIST& parameters,
    MDEV_DATA_PATH_LIST&,
    NAMED_RULE_PARAMETERS&,
    MODEL*,
    PE_MANAGER_INTERFACE* pe_manager)
{
    ZAN_ASSERT_MSG(parameters.size() >= 7, count_message(COUNT_FORM::B, 7));
    const std::string& config_type = text_at(parameters, 0);
    GLOBAL_VALIDATION_CHECK_KZ check(pe_manager, text_at(parameters, 1));
    const std::string& category = text_at(parameters, 2);
    const std::vector<FIELD_VALUE*> modulation_mode = check.rows(config_type, category, text_at(parameters, 3));
    const std::vector<FIELD_VALUE*> channel_counts = check.rows(config_type, category, text_at(parameters, 6));
    const std::size_t num_rows = channel_counts.size();
    ZAN_ASSERT(modulation_mode.size() == num_rows);
    const std::string& first_pam4_mode = text_at(parameters, 4);
    const std::string& second_pam4_mode = text_at(parameters, 5);

    for (std::size_t row = 0; row < num_rows; ++row)
    {
        const std::string& mode = modulation_mode[row]->get_value_string();
        // The lowest bit tells odd from even: 3 channels give an error, 4 or 0 do not. Both mode
        // values are treated alike.
        if ((mode == first_pam4_mode || mode == second_pam4_mode) && (channel_counts[row]->get_value_int() & 1) != 0)
            check.error("ERROR: Row " + check.row_number(row) +
                        ": In High Data Rate PAM4 mode, channel count must be specified in multiples of 2.");
    }
    return check.findings();
}

// Compares totals for the whole page, so it gives at most one error, which names no row. All named
// parameters are looked up before the test for an empty page, so a rule that lacks one fails even
// when there are no rows.
std::vector<GLOBAL_VALIDATION_MESSAGE> GLOBAL_VALIDATION_FUNCTIONS_KZ::xcvr_utilization_valid(
    RULE_PARAMETER_LIST&,
    MDEV_DATA_PATH_LIST& mdev_data_paths,
    NAMED_RULE_PARAMETERS& named_parameters,
    MODEL*,
    PE_MANAGER_INTERFACE* pe_manager)
{
    const auto text = [&](const std::string& name) -> const std::string& {
        return GLOBAL_VALIDATION_CHECK_KZ::named_text(named_parameters, name);
    };
    GLOBAL_VALIDATION_CHECK_KZ check(pe_manager, text("page"));
    const std::string& config_type = text("config");
    const std::string& category = text("category");
    const std::string& channel_count = text("channel_count");
    const std::string& die_id = text("xcvr_die_id");
    const std::string& starting_channel = text("starting_channel");
    // A page without rows uses no channel: nothing to compare, and no first
    // row to resolve the device-data path in.
    if (check.pe_manager().get_configuration_count(config_type) == 0)
        return check.findings();
    const ZAN_CONFIGURATION* first_row = check.pe_manager().get_configuration(config_type, 0);
    unsigned used = 0;
    unsigned available = 0;
    // Fills used and available, both passed as the last arguments; the first row is handed over as
    // the place to resolve the device-data path in.
    TRANSLATION_FUNCTIONS_KZ::count_xcvr_channels_used_and_available(mdev_data_paths, config_type, category,
                                                                     channel_count, die_id, starting_channel, first_row,
                                                                     pe_manager, used, available);
    // Using every channel is allowed: 48 of 48 passes, 49 of 48 is an error.
    if (used > available)
        check.error("Total number of XCVR channels utilized is " + std::to_string(used) +
                    ", which exceeds the maximum allowed value of " + std::to_string(available));
    return check.findings();
}
