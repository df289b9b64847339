/*
 * Works out which regulator rows are in use, which group id each row gets, and the weighted
 * average or tightest tolerance of a group's rails. Category names, field names and expected
 * values arrive as arguments, so the rules that call these functions decide which fields are read.
 * Rails and regulators are tied by number alone: a rail's integer group field names a regulator
 * row counted from 1. The functions keep no state between calls; results depend on the rows passed
 * in and, for tolerances, on the device data.
 */
#include "dovriant_regulators.h"

#include "field_data_type.h"
#include "field_value.h"
#include "helpers.h"
#include "moravel_device_data.h"
#include "rule_function_support.h"
#include "zan_configuration.h"
#include "zan_exception.h"

#include <limits>
#include <set>

namespace
{
// The index is not checked here; is_regulator_row_active asserts the parameter count before it
// uses one.
const std::string& text_of(const RULE_PARAMETER_LIST& parameters, size_t index)
{
    return parameters[index]->get_value_string();
}

// The field of the row whose category and name are the texts of the two
// parameters.
const FIELD_VALUE& row_field(const ZAN_CONFIGURATION& row,
                             const RULE_PARAMETER_LIST& parameters,
                             size_t category,
                             size_t name)
{
    return get_rule_field_value(&row, *parameters[category], *parameters[name]);
}
} // namespace

const std::vector<ZAN_CONFIGURATION*>& get_required_rows(const REQUIRED_CONFIGURATIONS* required_configurations,
                                                         const std::string& config_type)
{
    ZAN_ASSERT(required_configurations != nullptr);
    const auto found = required_configurations->find(config_type);
    ZAN_ASSERT_MSG(found != required_configurations->end(),
                   "The configuration type \"" + config_type + "\" is not among the required configurations");
    // The reference points into the caller's map, so it must not outlive that entry.
    return found->second;
}

ZAN_CONFIGURATION& get_regulator_row(const std::vector<ZAN_CONFIGURATION*>& rows,
                                     int group,
                                     const std::string& config_type)
{
    // Group 0 (no group) and -1 (inactive) fail here too, so callers must sort those out first.
    // The sign is tested before the cast, which would turn a negative number into a huge one.
    ZAN_ASSERT_MSG(group >= 1 && static_cast<size_t>(group) <= rows.size(),
                   "Regulator group " + std::to_string(group) + " is not one of the " + std::to_string(rows.size()) +
                       " rows of configuration type \"" + config_type + "\"");
    // Group 1 is rows[0], so the rows must be in configuration-id order.
    ZAN_CONFIGURATION* row = rows[static_cast<size_t>(group) - 1];
    ZAN_ASSERT(row != nullptr);
    return *row;
}

// The tests run in a fixed order and the first that decides wins: an excluded part beats an active
// mode, and the rails are searched only when neither the mode nor the integer field has made the
// row active.
bool is_regulator_row_active(const RULE_PARAMETER_LIST& translation_parameters,
                             const ZAN_CONFIGURATION& configuration,
                             unsigned config_id,
                             const REQUIRED_CONFIGURATIONS* required_configurations,
                             bool with_part_selection)
{
    ZAN_ASSERT(translation_parameters.size() >= 9);
    if (with_part_selection)
    {
        ZAN_ASSERT(translation_parameters.size() >= 12);
        if (row_field(configuration, translation_parameters, 9, 10).get_value_string() ==
            text_of(translation_parameters, 11))
            return false;
    }
    if (row_field(configuration, translation_parameters, 6, 7).get_user_string_or_value() ==
        text_of(translation_parameters, 8))
        return true;
    if (row_field(configuration, translation_parameters, 6, 5).get_value_int() >= 1)
        return true;

    // Without required configurations, or without rails of the type, the row counts as inactive;
    // unlike get_required_rows, this is no failure.
    if (required_configurations == nullptr)
        return false;
    const auto rails = required_configurations->find(text_of(translation_parameters, 1));
    if (rails == required_configurations->end())
        return false;
    if (row_field(configuration, translation_parameters, 0, 2).get_user_string_or_value() !=
        text_of(translation_parameters, 4))
        return false;

    // Configuration ids count from 0 and groups from 1: the row with config_id 2 is active once a
    // rail holds 3 in its group field.
    const int group = static_cast<int>(config_id) + 1;
    for (const ZAN_CONFIGURATION* rail : rails->second)
    {
        if (row_field(*rail, translation_parameters, 0, 3).get_value_int() == group)
            return true;
    }
    return false;
}

// Works in two passes. The first collects the ids of all rows, so that a row looking for a new id
// does not take one that a later row is about to keep. The second assigns in row order. With
// group_count 4, groups in force, no intermediate supplies and present ids 2, 0, 7, the first row
// keeps 2, the second gets 1, and the third, whose 7 is out of range, gets 3.
void compute_regulator_group_ids(const std::string& category,
                                 const std::string& intermediate_supply_field,
                                 const std::string& intermediate_supply_yes,
                                 const std::string& pcg_id_field,
                                 const std::string& pcg_config_value,
                                 const std::string& pcg_na,
                                 const std::string& pcg_custom,
                                 const std::string& regulator_config_type,
                                 size_t group_count,
                                 const REQUIRED_CONFIGURATIONS* required_configurations,
                                 std::vector<int>& new_ids)
{
    const std::vector<ZAN_CONFIGURATION*>& rows = get_required_rows(required_configurations, regulator_config_type);
    const FIELD_TYPE_ID id_field(category, pcg_id_field);
    const FIELD_TYPE_ID intermediate_field(category, intermediate_supply_field);

    std::vector<int> present_ids;
    std::set<int> used_ids;
    for (const ZAN_CONFIGURATION* row : rows)
    {
        const int present = get_rule_field_value(row, id_field).get_value_int();
        present_ids.push_back(present);
        // Zero and negative ids mean no group and must not block anything.
        if (present > 0)
            used_ids.insert(present);
    }
    const size_t num_pcg_ids = group_count;
    // Guards the narrowing to int below, since ids are compared and stored as int.
    ZAN_ASSERT(num_pcg_ids <= static_cast<size_t>(std::numeric_limits<int>::max()));
    const int count = static_cast<int>(num_pcg_ids);
    // When this is false the loop still runs and gives each row 0, so new_ids has one entry per
    // row in either case.
    const bool groups_apply = pcg_config_value != pcg_na && pcg_config_value != pcg_custom;

    new_ids.clear();
    for (size_t i = 0; i < rows.size(); ++i)
    {
        const int present = present_ids[i];
        int new_id = 0;
        if (groups_apply &&
            get_rule_field_value(rows[i], intermediate_field).get_value_string() != intermediate_supply_yes)
        {
            if (present >= 1 && present <= count)
            {
                new_id = present;
            }
            else
            {
                // The used ids are few, so the first gap is found quickly.
                for (int candidate = 1; candidate <= count; ++candidate)
                {
                    if (used_ids.count(candidate) == 0)
                    {
                        new_id = candidate;
                        break;
                    }
                }
            }
        }
        // The old id is released before the new one is recorded. A row that keeps its id thus puts
        // it back at once, while one that drops it leaves it for later rows.
        used_ids.erase(present);
        new_ids.push_back(new_id);
        if (new_id != 0)
            used_ids.insert(new_id);
    }
}

double weighted_average_over_group(const std::vector<ZAN_CONFIGURATION*>& rows,
                                   const FIELD_TYPE_ID& key_field,
                                   const FIELD_TYPE_ID& weight_field,
                                   const FIELD_TYPE_ID& value_field,
                                   int group)
{
    // Tells a group without rows, which returns -2.0, from one whose weights sum to zero, which
    // fails the assertion.
    bool any = false;
    double denominator = 0.0;
    double numerator = 0.0;
    for (const ZAN_CONFIGURATION* row : rows)
    {
        if (get_rule_field_value(row, key_field).get_value_int() != group)
            continue;
        any = true;
        const double weight = get_rule_field_value(row, weight_field).get_value_double();
        denominator += weight;
        numerator += weight * get_rule_field_value(row, value_field).get_value_double();
    }
    if (!any)
        return -2.0;
    ZAN_ASSERT(denominator != 0);
    // Weights 1 and 3 with values 10 and 20 give 70 / 4 = 17.5.
    return numerator / denominator;
}

double min_voltage_tolerance_over_group(const std::vector<ZAN_CONFIGURATION*>& rows,
                                        const FIELD_TYPE_ID& group_field,
                                        const FIELD_TYPE_ID& voltage_field,
                                        const FIELD_TYPE_ID& name_field,
                                        int group,
                                        std::vector<std::string> base_path)
{
    double tightest = -1.0;
    for (const ZAN_CONFIGURATION* row : rows)
    {
        if (get_rule_field_value(row, group_field).get_value_int() != group)
            continue;
        // A fresh copy for each rail, so that one rail's name is not left in the path of the next.
        std::vector<std::string> path = base_path;
        path.push_back(HELPERS::to_upper(get_rule_field_value(row, name_field).get_value_string()));
        const FIELD_VALUE* value = MORAVEL_DEVICE_DATA::get_value(MORAVEL_DEVICE_DATA::get_root().get(), path,
                                                                  MORAVEL_DEVICE_DATA::FIND_THROW);
        ZAN_ASSERT(value != nullptr);
        // A fraction of the rail's voltage, given as a number or a percent;
        // otherwise millivolts.
        double tolerance = 0.0;
        // A fraction of 0.03 on an 850 mV rail gives 25.5 mV, which beats a second rail's fixed 30
        // mV.
        if (value->get_type() == FIELD_DATA_TYPE::DOUBLE || value->get_type() == FIELD_DATA_TYPE::PERCENT)
            tolerance = value->get_value_double() * get_rule_field_value(row, voltage_field).get_value_int();
        else
            tolerance = value->get_value_int();
        // A negative value means that no rail has been taken yet, so the first tolerance is
        // accepted whatever its size.
        if (tightest < 0.0 || tolerance < tightest)
            tightest = tolerance;
    }
    return tightest;
}

// The array must hold at least n flags. With groups 1 and 3 set out of 4 the result is "1 3".
std::string format_visited_groups(const bool* visited, int n)
{
    std::string text;
    for (int group = 1; group <= n; ++group)
    {
        if (!visited[group - 1])
            continue;
        if (!text.empty())
            text += " ";
        text += std::to_string(group);
    }
    return text;
}
