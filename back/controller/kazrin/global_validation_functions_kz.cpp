/*
 * Tests the ADC rows of one configuration type against one another, die by die, and returns an
 * error for each conflict. Every check starts at adc_check, reads its columns as parallel lists in
 * row order, asserts that they are equally long and walks them with one shared row index. Rows not
 * in use are skipped first, by a negative port id, by the deep-sleep value or by both, depending
 * on the check. Maps keyed by die, or by die and port, remember the rows already met, so that a
 * message can name both sides of a conflict. Nothing outlives a call: the maps are locals, and the
 * findings are returned.
 */
#include "kazrin/global_validation_functions_kz.h"

#include "kazrin/global_validation_named_check_kz.h"
#include "kazrin/translation_rule_conventions_kz.h"

#include "field_value.h"
#include "zan_exception.h"

#include <boost/algorithm/string/join.hpp>

#include <algorithm>
#include <cstddef>
#include <map>
#include <string>
#include <vector>

// The checks of the ADC dies (one row per port of a die). They take named
// parameters only: the page, the configuration type of the rows, the
// category of their fields and the field names, plus the values that mean
// deep sleep, x8F user mode and raw mode.

namespace
{
using TRANSLATION_FUNCTIONS_KZ::COUNT_FORM;
using TRANSLATION_FUNCTIONS_KZ::count_message;

// A check of ADC rows, which takes no un-named parameters: its findings go
// to "page_name".
GLOBAL_VALIDATION_NAMED_CHECK_KZ adc_check(const RULE_PARAMETER_LIST& parameters,
                                           const NAMED_RULE_PARAMETERS& named_parameters,
                                           PE_MANAGER_INTERFACE* pe_manager)
{
    // None of the checks reads an un-named parameter, so a rule that passes one stops here instead
    // of having it silently ignored.
    ZAN_ASSERT_MSG(parameters.empty(), count_message(COUNT_FORM::G, 0));
    return GLOBAL_VALIDATION_NAMED_CHECK_KZ(named_parameters, pe_manager, "page_name");
}
} // namespace

// Works in two passes, because a conflicting row may stand before the x8F row of its die. With
// rows 1 (other), 2 (x8F) and 3 (other) active on one die, the first pass only sorts them; the
// second reports row 1 and row 3, each against row 2.
std::vector<GLOBAL_VALIDATION_MESSAGE> GLOBAL_VALIDATION_FUNCTIONS_KZ::check_8F_settings(
    RULE_PARAMETER_LIST& parameters,
    MDEV_DATA_PATH_LIST&,
    NAMED_RULE_PARAMETERS& named_parameters,
    MODEL*,
    PE_MANAGER_INTERFACE* pe_manager)
{
    GLOBAL_VALIDATION_NAMED_CHECK_KZ check = adc_check(parameters, named_parameters, pe_manager);
    const std::string& deep_sleep = check.text("deep_sleep_value");
    const std::string& df_8f = check.text("df_8f");
    const std::string& direction = check.text("direction");
    const std::vector<FIELD_VALUE*> die_ids = check.field_rows("adc_die_id");
    const std::vector<FIELD_VALUE*> sleep_levels = check.field_rows("sleep_level");
    const std::vector<FIELD_VALUE*> port_ids = check.field_rows("port_id");
    const std::vector<FIELD_VALUE*> dfs = check.field_rows("df");
    const std::size_t num_rows = die_ids.size();
    ZAN_ASSERT(sleep_levels.size() == num_rows);
    ZAN_ASSERT(port_ids.size() == num_rows);
    ZAN_ASSERT(dfs.size() == num_rows);

    std::map<std::string, std::size_t> x8f_row_of_die;
    std::map<std::string, std::vector<std::size_t>> other_rows_of_die;
    for (std::size_t row = 0; row < num_rows; ++row)
    {
        // A row without a port or in deep sleep neither demands x8F of its die nor conflicts with
        // it.
        if (port_ids[row]->get_value_int() < 0 || sleep_levels[row]->get_value_string() == deep_sleep)
            continue;
        const std::string& die = die_ids[row]->get_value_string();
        // emplace keeps the first x8F row of a die and ignores later ones, so all errors of the
        // die cite the same row. The other rows are all kept, as each gets its own error.
        if (dfs[row]->get_value_string() == df_8f)
            x8f_row_of_die.emplace(die, row);
        else
            other_rows_of_die[die].push_back(row);
    }

    // Errors come out in the byte order of the die ids and, within a die, in row order. A die
    // without an x8F row is not visited at all.
    for (const auto& x8f : x8f_row_of_die)
    {
        const auto others = other_rows_of_die.find(x8f.first);
        if (others == other_rows_of_die.end())
            continue;
        for (const std::size_t row : others->second)
            check.error("Error: Row " + check.row_number(x8f.second) + " indicates that die " + x8f.first +
                        " is in user mode x8F for " + direction +
                        ". Therefore, all active ports on this die must also be in x8F mode for " + direction +
                        ". This conflicts with settings entered on Row " + check.row_number(row) + ".");
    }
    return check.findings();
}

// Applies two tests to each active row in a single pass: the die must exist on the part, then the
// pair of die and port must be new. The first test runs only when the rule brings a device-data
// path.
std::vector<GLOBAL_VALIDATION_MESSAGE> GLOBAL_VALIDATION_FUNCTIONS_KZ::check_adc_ports(
    RULE_PARAMETER_LIST& parameters,
    MDEV_DATA_PATH_LIST& mdev_data_paths,
    NAMED_RULE_PARAMETERS& named_parameters,
    MODEL*,
    PE_MANAGER_INTERFACE* pe_manager)
{
    GLOBAL_VALIDATION_NAMED_CHECK_KZ check = adc_check(parameters, named_parameters, pe_manager);
    const std::vector<FIELD_VALUE*> die_ids = check.field_rows("adc_die_id");
    const std::vector<FIELD_VALUE*> port_ids = check.field_rows("port_id");
    const std::size_t num_rows = die_ids.size();
    ZAN_ASSERT(port_ids.size() == num_rows);

    // The converter dies of the selected part, when the rule names their
    // device-data node: an active row on another die would place converter
    // elements, and their power, on a die the part does not have.
    std::vector<std::string> part_dies;
    std::string part = "the selected part";
    // Kept apart from part_dies because an empty list has a meaning of its own: when the flag is
    // set and the part has no converter dies, every active row is an error. Without rows there is
    // no first configuration to resolve the path in.
    const bool knows_part_dies = !mdev_data_paths.empty() && num_rows != 0;
    if (knows_part_dies)
    {
        std::vector<std::string> path;
        part_dies = check.device_data_texts(mdev_data_paths, check.text("configuration"), &path);
        // The part's name is the path element right after "DEVICES". If that element is missing,
        // the general wording set above stays in the message.
        const auto devices = std::find(path.begin(), path.end(), "DEVICES");
        if (devices != path.end() && devices + 1 != path.end())
            part = *(devices + 1);
    }

    std::map<std::string, std::size_t> first_row_of_port;
    for (std::size_t row = 0; row < num_rows; ++row)
    {
        const int port = port_ids[row]->get_value_int();
        if (port < 0)
            continue;
        // The user text is needed here because part_dies holds texts as the dropdowns show them.
        // The port key below uses the stored value instead.
        const std::string die = die_ids[row]->get_user_string_or_value();
        if (knows_part_dies && std::find(part_dies.begin(), part_dies.end(), die) == part_dies.end())
        {
            check.error("Error: Row " + check.row_number(row) + " uses converter die " + die + ", which part " + part +
                        (part_dies.empty() ? " does not have (it has no converter dies)."
                                           : " does not have (its converter dies: " +
                                                 boost::algorithm::join(part_dies, ", ") + ")."));
            // A row on a die that the part lacks does not claim its port, so two such rows get one
            // die error each and no duplicate error.
            continue;
        }
        // The port is plain digits after the last underscore, so different pairs cannot share a
        // key, even if a die id contains underscores. emplace leaves an existing entry alone and
        // returns it: if rows 1, 3 and 4 all use port 2 of one die, rows 3 and 4 both cite row 1.
        const auto first =
            first_row_of_port.emplace(die_ids[row]->get_value_string() + "_" + std::to_string(port), row);
        if (!first.second)
            check.error("Error: Row " + check.row_number(row) +
                        " duplication of ports detected. This port is already specified on row " +
                        check.row_number(first.first->second) + ".");
    }
    return check.findings();
}

// Compares each active row with the first active row of its die, not with the row before it. Rates
// of 3000, 3000, 2500 and 2500 on rows 1 to 4 of a die give two errors, "1 and 3" and "1 and 4".
std::vector<GLOBAL_VALIDATION_MESSAGE> GLOBAL_VALIDATION_FUNCTIONS_KZ::check_adc_sample_rate_consistency(
    RULE_PARAMETER_LIST& parameters,
    MDEV_DATA_PATH_LIST&,
    NAMED_RULE_PARAMETERS& named_parameters,
    MODEL*,
    PE_MANAGER_INTERFACE* pe_manager)
{
    GLOBAL_VALIDATION_NAMED_CHECK_KZ check = adc_check(parameters, named_parameters, pe_manager);
    const std::vector<FIELD_VALUE*> die_ids = check.field_rows("adc_die_id");
    const std::vector<FIELD_VALUE*> sample_rates = check.field_rows("sample_rate");
    const std::vector<FIELD_VALUE*> port_ids = check.field_rows("port_id");
    const std::size_t num_rows = die_ids.size();
    ZAN_ASSERT(sample_rates.size() == num_rows);
    ZAN_ASSERT(port_ids.size() == num_rows);

    struct FIRST_ROW
    {
        std::size_t row;
        double sample_rate;
    };
    std::map<std::string, FIRST_ROW> first_row_of_die;
    for (std::size_t row = 0; row < num_rows; ++row)
    {
        if (port_ids[row]->get_value_int() < 0)
            continue;
        const double sample_rate = sample_rates[row]->get_value_double();
        // Inserts only for the first active row of a die; for later rows it returns the stored
        // one. The test of first.second keeps a first row from being compared with itself, which
        // would matter for a NaN.
        const auto first = first_row_of_die.emplace(die_ids[row]->get_value_string(), FIRST_ROW{row, sample_rate});
        // Rates compare exactly: a die runs at one clock, so any difference is
        // a second rate (and a NaN never matches).
        if (!first.second && !(sample_rate == first.first->second.sample_rate))
            check.error("Error: Sample rate of a die must be consistent across all ports. Inconsistency detected on "
                        "rows " +
                        check.row_number(first.first->second.row) + " and " + check.row_number(row) + ".");
    }
    return check.findings();
}

// Compares each row with the latest row of the other kind on its die, so not every pair is
// reported. For rows 1 raw, 2 and 3 non-raw and 4 raw, the errors pair 1 with 2, 1 with 3 and 4
// with 3, but not 4 with 2.
std::vector<GLOBAL_VALIDATION_MESSAGE> GLOBAL_VALIDATION_FUNCTIONS_KZ::check_raw_mode_settings(
    RULE_PARAMETER_LIST& parameters,
    MDEV_DATA_PATH_LIST&,
    NAMED_RULE_PARAMETERS& named_parameters,
    MODEL*,
    PE_MANAGER_INTERFACE* pe_manager)
{
    GLOBAL_VALIDATION_NAMED_CHECK_KZ check = adc_check(parameters, named_parameters, pe_manager);
    const std::string& deep_sleep = check.text("deep_sleep_value");
    const std::string& raw_mode_df = check.text("raw_mode_df");
    const std::vector<FIELD_VALUE*> die_ids = check.field_rows("adc_die_id");
    const std::vector<FIELD_VALUE*> sleep_level_downs = check.field_rows("sleep_level_down");
    const std::vector<FIELD_VALUE*> sleep_level_ups = check.field_rows("sleep_level_up");
    const std::vector<FIELD_VALUE*> adc_dfs = check.field_rows("adc_df");
    const std::size_t num_rows = die_ids.size();
    ZAN_ASSERT(sleep_level_downs.size() == num_rows);
    ZAN_ASSERT(sleep_level_ups.size() == num_rows);
    ZAN_ASSERT(adc_dfs.size() == num_rows);

    // The latest raw and non-raw rows of each die so far (none: num_rows).
    struct LATEST_ROWS
    {
        std::size_t raw;
        std::size_t non_raw;
    };
    std::map<std::string, LATEST_ROWS> latest_of_die;
    for (std::size_t row = 0; row < num_rows; ++row)
    {
        // One direction awake is enough to keep the row in the check; both must be in deep sleep
        // to skip it.
        if (sleep_level_downs[row]->get_value_string() == deep_sleep &&
            sleep_level_ups[row]->get_value_string() == deep_sleep)
            continue;
        // num_rows can stand for "none" because no row has that index. For a die already met,
        // emplace changes nothing and yields its stored entry.
        LATEST_ROWS& latest =
            latest_of_die.emplace(die_ids[row]->get_value_string(), LATEST_ROWS{num_rows, num_rows}).first->second;
        const bool raw = adc_dfs[row]->get_value_string() == raw_mode_df;
        (raw ? latest.raw : latest.non_raw) = row;
        // The row's own slot is already updated at this point, so the message can take both row
        // numbers from latest, whichever kind the current row is.
        const std::size_t other = raw ? latest.non_raw : latest.raw;
        if (other != num_rows)
            check.error("Error: Row " + check.row_number(latest.raw) +
                        " indicates that the tile is operating in raw mode (decimation factor of 1). Therefore, only "
                        "port of ID 0 can be active. This conflicts with the active port on Row " +
                        check.row_number(latest.non_raw) + ".");
    }
    return check.findings();
}
