/*
 * Fills result fields with power and current figures asked of the PE manager. The two per-rail
 * rules share rail_currents, which queries one supply at its voltage and then stores a single
 * figure or, in regulator-group mode, calls regulator_group_of_rail to find an identifier from
 * configuration fields and device data. RAIL_FIGURES carries the difference between the two rules
 * through both steps. The off-chip rule adds and subtracts totals per supply, and the remaining
 * rules turn totals and savings into a number or a display text. The code here keeps no state
 * between calls, but regulator-group mode reads the value already in the result.
 */
#include "kazrin/translation_functions_kz.h"

#include "dovriant_regulators.h"
#include "field_type_id.h"
#include "field_value.h"
#include "front_end_terms.h"
#include "helpers.h"
#include "ini_settings.h"
#include "kazrin/pe_manager_kz.h"
#include "kazrin/translation_rule_conventions_kz.h"
#include "moravel_device_data.h"
#include "pdev_zanm_manager.h"
#include "pe_manager_interface.h"
#include "rule_function_support.h"
#include "zan_configuration.h"
#include "zan_exception.h"

#include "pwx_pe/pe_base.h"

#include <cstddef>
#include <cstdio>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace
{
using namespace TRANSLATION_FUNCTIONS_KZ;

// The index is passed on unchecked, so the parameter count has to be settled first: rail_currents
// asks for 9 or 11 parameters before indexes up to 8 or 10 are read.
const std::string& text_parameter(const RULE_PARAMETER_LIST& parameters, std::size_t index)
{
    return parameters[index]->get_value_string();
}

// The regulator row's identifier: the whole number of the text, 0 (no
// group) when the text is not one.
int regulator_identifier(const std::string& text)
{
    // The flag from stoi decides, not the variable, so whatever a failed conversion may have left
    // in it is dropped in favour of 0.
    int identifier = 0;
    return HELPERS::stoi(text, identifier) ? identifier : 0;
}

// Which figures of the last calculation the rail-current rules read.
enum class RAIL_FIGURES
{
    AFTER_VID, // also leaves the result alone where the report rule fails
    // Needs exactly 11 parameters in regulator-group mode, two more than the other value, because
    // the group numbers are then computed from two further fields instead of being read from the
    // rows.
    BEFORE_VID
};

// The figures start at 0.0 because rail_currents skips the query for a supply at 0 mV and still
// stores from this struct.
struct RAIL_CURRENTS
{
    double leakage = 0.0;
    double standby = 0.0;
    double dynamic = 0.0;
    // Filled by the query like the other three, not added up here. It also decides whether
    // regulator-group mode looks the rail up at all.
    double total = 0.0;
};

// The regulator-group identifier of the rail, or nothing when the result is
// to stay as it is. The rail's total current is known to be other than 0.
std::optional<int> regulator_group_of_rail(RAIL_FIGURES figures,
                                           const RULE_PARAMETER_LIST& parameters,
                                           MDEV_DATA_PATH_LIST& mdev_data_paths,
                                           const ZAN_CONFIGURATION* configuration,
                                           const REQUIRED_CONFIGURATIONS* required_configurations,
                                           const std::string& supply_name,
                                           const FIELD_VALUE& result)
{
    // Parameters 1 and 2 name the configuration field that holds the regulator choice; parameters
    // 3 and 4 are the two texts of that field that end the lookup early.
    const std::string& category = text_parameter(parameters, 1);
    ZAN_ASSERT(category != "");
    const std::string& name = text_parameter(parameters, 2);
    ZAN_ASSERT(name != "");
    const std::string regulator_text =
        get_rule_field_value(configuration, FIELD_TYPE_ID(category, name)).value_to_string();
    const std::string& value_for_none = text_parameter(parameters, 3);
    const std::string& value_for_unpowered = text_parameter(parameters, 4);
    // Tested before the "none" text, so -1 wins should both parameters hold the same text. It is
    // the same -1 that rail_currents stores for a rail whose total is 0.
    if (regulator_text == value_for_unpowered)
        return -1;
    // Only a result that already reads -1 is raised to 0. With a result of 3 the function returns
    // nothing and the 3 stays.
    if (regulator_text == value_for_none)
        return result.value_to_string() == "-1" ? std::optional<int>(0) : std::nullopt;

    const std::string& dovriant_config_name = text_parameter(parameters, 5);
    const REQUIRED_CONFIGURATIONS* required_config_hash = required_configurations;
    // The null test has to come first, as the map is optional; at() further down relies on this
    // flag having been checked.
    const bool have_rows = required_config_hash != nullptr &&
                           required_config_hash->find(dovriant_config_name) != required_config_hash->end();
    // This return must stay ahead of the assertion: missing rows leave the result as it is for
    // AFTER_VID, but fail the check for BEFORE_VID.
    if (figures == RAIL_FIGURES::AFTER_VID && !have_rows)
        return std::nullopt;
    ZAN_ASSERT_MSG(have_rows, "required_config_hash->find(dovriant_config_name) != required_config_hash->end()");
    const std::vector<ZAN_CONFIGURATION*>& regulator_rows = required_config_hash->at(dovriant_config_name);

    // Uses the first data path, which is why rail_currents insists on a non-empty path list in
    // this mode.
    const std::vector<std::string> group_path = get_mdev_path(mdev_data_paths, configuration, 0);
    std::vector<std::string> group_texts;
    if (!group_path.empty())
        MORAVEL_DEVICE_DATA::collect_value_texts(MORAVEL_DEVICE_DATA::get_root().get(), group_path, group_texts);
    // The number of texts found under the path is taken as the number of groups, and the groups
    // are then addressed as 1 up to that number.
    const std::size_t num_pcg_ids = group_texts.size();
    // An empty path collects no texts and so leaves here as well. The loop below depends on that,
    // since it calls back() on a copy of the path.
    if (num_pcg_ids < 1)
        return 0;

    const std::string& row_category = text_parameter(parameters, 6);
    const std::string& group_field = text_parameter(parameters, 7);
    const FIELD_TYPE_ID identifier_field(row_category, text_parameter(parameters, 8));
    // Holds one group number per regulator row, in row order, so that an index into it also picks
    // the row in regulator_rows.
    std::vector<int> row_groups;
    if (figures == RAIL_FIGURES::AFTER_VID)
    {
        // Here the group number is already stored in each row, so parameters 9 and 10 are not
        // needed and a list of 9 is enough.
        const FIELD_TYPE_ID group_id(row_category, group_field);
        for (const ZAN_CONFIGURATION* row : regulator_rows)
            row_groups.push_back(get_rule_field_value(row, group_id).get_value_int());
    }
    else
    {
        // Group numbers are compared as int below, so a count beyond the int range would not
        // survive the cast.
        ZAN_ASSERT(num_pcg_ids <= static_cast<size_t>(std::numeric_limits<int>::max()));
        compute_regulator_group_ids(row_category, text_parameter(parameters, 9), text_parameter(parameters, 10),
                                    group_field, regulator_text, value_for_unpowered, value_for_none,
                                    dovriant_config_name, num_pcg_ids, required_configurations, row_groups);
    }

    // Only the supply name is upper-cased, not the device data, so a rail matches only if its
    // entry there is in upper case.
    const std::string rail = HELPERS::to_upper(supply_name);
    int identifier = 0;
    // Stays empty until a group lists the rail, which keeps "not found" apart from a match whose
    // identifier is 0, although both end as 0. If several groups list the rail, the last one
    // decides.
    std::optional<int> found;
    for (std::size_t group = 1; group <= num_pcg_ids; ++group)
    {
        // Bounded by both lists, so a group list shorter than the rows cannot be read past its
        // end.
        for (std::size_t row = 0; row < regulator_rows.size() && row < row_groups.size(); ++row)
        {
            // Example: with row groups 2, 1, 2 and group 2, row 0 matches and its identifier field
            // is read; row 2 is not reached.
            if (row_groups[row] == static_cast<int>(group))
            {
                identifier = regulator_identifier(
                    get_rule_field_value(regulator_rows[row], identifier_field).get_value_string());
                // The first row of a group supplies the identifier; later rows with the same group
                // number are ignored.
                break;
            }
        }
        // Works on a copy, because each pass replaces the last element. For group 2 a path ending
        // in "1" becomes one ending in "2", "RAILS".
        std::vector<std::string> rails_path = group_path;
        rails_path.back() = std::to_string(group);
        rails_path.push_back("RAILS");
        std::vector<const FIELD_VALUE*> rails;
        get_device_data_values(MORAVEL_DEVICE_DATA::get_root().get(), rails_path, rails, nullptr);
        for (const FIELD_VALUE* value : rails)
        {
            // The list holds pointers and a null entry is passed over. The scan goes on after a
            // match, so a later group can still replace the identifier.
            if (value != nullptr && value->value_to_string() == rail)
                found = identifier;
        }
    }
    // A rail that no group lists gets 0, the same value as when there are no groups.
    return found.value_or(0);
}

// The two rail-current rules, which differ in the figures they read and in
// what they do with what they cannot use.
void rail_currents(RAIL_FIGURES figures,
                   RULE_PARAMETER_LIST& translation_parameters,
                   MDEV_DATA_PATH_LIST& mdev_data_paths,
                   ZAN_CONFIGURATION* configuration,
                   PE_MANAGER_INTERFACE* pe_manager,
                   const REQUIRED_CONFIGURATIONS* required_configurations,
                   const std::string* supply_name,
                   const unsigned* supply_voltage_mv,
                   FIELD_VALUE& result)
{
    ZAN_ASSERT(pe_manager != nullptr);
    ZAN_ASSERT((supply_name != nullptr) && !supply_name->empty());
    ZAN_ASSERT(supply_voltage_mv != nullptr);
    // Parameter 0 holds the mode and is read right after this, whatever the rule.
    ZAN_ASSERT_MSG(translation_parameters.size() >= 1, count_message(COUNT_FORM::E, 1));

    // Upper-casing lets the rule's parameter be written in any letter case, while the comparisons
    // below use upper case only.
    const std::string mode = HELPERS::to_upper(text_parameter(translation_parameters, 0));
    const bool regulator_groups = mode == "REGULATOR_GROUPS";
    if (regulator_groups)
    {
        // The highest index read is 8 for AFTER_VID and 10 for BEFORE_VID. The first accepts extra
        // parameters, the second wants the exact count.
        const std::size_t needed = figures == RAIL_FIGURES::AFTER_VID ? 9 : 11;
        if (figures == RAIL_FIGURES::AFTER_VID)
            ZAN_ASSERT_MSG(translation_parameters.size() >= needed, count_message(COUNT_FORM::A, needed));
        else
            ZAN_ASSERT_MSG(translation_parameters.size() == needed, count_message(COUNT_FORM::A, needed));
        ZAN_ASSERT_MSG(!mdev_data_paths.empty(), count_message(COUNT_FORM::H, 1));
    }

    // In the plain modes the parameters after the mode are configuration types. In regulator-group
    // mode they are field names and special texts, so the set goes to the query empty.
    CONFIG_TYPE_SET config_types;
    if (!regulator_groups)
    {
        for (std::size_t index = 1; index < translation_parameters.size(); ++index)
            config_types.insert(text_parameter(translation_parameters, index));
    }

    RAIL_CURRENTS currents;
    // At 0 mV the manager is not asked and the figures stay 0.0, so the plain modes store 0 and
    // regulator-group mode stores -1.
    if (*supply_voltage_mv >= 1)
    {
        // The manager takes a signed voltage. Capping first keeps a large unsigned value from
        // turning negative: 4294967295 is passed as 2147483647.
        const int voltage_mv =
            static_cast<int>(std::min<unsigned>(*supply_voltage_mv, std::numeric_limits<int>::max()));
        if (figures == RAIL_FIGURES::AFTER_VID)
            pe_manager->get_per_rail_currents_after_vid(config_types, *supply_name, voltage_mv, &currents.leakage,
                                                        &currents.standby, &currents.dynamic, &currents.total);
        else
            pe_manager->get_per_rail_currents(config_types, *supply_name, voltage_mv, &currents.leakage,
                                              &currents.standby, &currents.dynamic, &currents.total);
    }

    // A total of 2.5 at 1800 mV gives 2.5 for TOTAL and 2.5 * 1800 / 1000 = 4.5 for POWER. A mode
    // not listed leaves the result untouched for AFTER_VID and fails the check for BEFORE_VID.
    if (mode == "LEAKAGE")
        result.set_value_double(currents.leakage);
    else if (mode == "STANDBY")
        result.set_value_double(currents.standby);
    else if (mode == "DYNAMIC")
        result.set_value_double(currents.dynamic);
    else if (mode == "TOTAL")
        result.set_value_double(currents.total);
    else if (mode == "POWER")
        // The rail's power: its total current at the row's supply voltage.
        result.set_value_double(currents.total * static_cast<double>(*supply_voltage_mv) / 1000.0);
    else if (regulator_groups)
    {
        // A NaN total is not 0: such a rail is looked up like any other.
        const std::optional<int> group =
            currents.total == 0.0
                ? std::optional<int>(-1)
                : regulator_group_of_rail(figures, translation_parameters, mdev_data_paths, configuration,
                                          required_configurations, *supply_name, result);
        // Without a group nothing is written, so the value the caller passed in survives.
        if (group)
            result.set_value_int(*group);
    }
    else
        ZAN_ASSERT_MSG(figures == RAIL_FIGURES::AFTER_VID, "Unexpected power type");
}

} // namespace

// Takes the manager's after-VID figures. In regulator-group mode the rows must already carry their
// group numbers, as this path reads them and does not compute them.
void TRANSLATION_FUNCTIONS_KZ::calculate_per_rail_currents_after_vid_for_config_types(
    RULE_PARAMETER_LIST& translation_parameters,
    MDEV_DATA_PATH_LIST& mdev_data_paths,
    NAMED_RULE_PARAMETERS&,
    ZAN_CONFIGURATION* configuration,
    PE_MANAGER_INTERFACE* pe_manager,
    const std::string*,
    const unsigned*,
    const REQUIRED_CONFIGURATIONS* required_configurations,
    const PE_TYPE_ID*,
    const std::string*,
    int,
    const std::string*,
    const std::string* supply_name,
    const unsigned* supply_voltage_mv,
    const std::string*,
    FIELD_VALUE& result)
{
    rail_currents(RAIL_FIGURES::AFTER_VID, translation_parameters, mdev_data_paths, configuration, pe_manager,
                  required_configurations, supply_name, supply_voltage_mv, result);
}

// Takes the manager's other per-rail figures and is the stricter of the two: a wrong parameter
// count, missing regulator rows or an unknown mode fails a check.
void TRANSLATION_FUNCTIONS_KZ::report_per_rail_currents_for_config_types(
    RULE_PARAMETER_LIST& translation_parameters,
    MDEV_DATA_PATH_LIST& mdev_data_paths,
    NAMED_RULE_PARAMETERS&,
    ZAN_CONFIGURATION* configuration,
    PE_MANAGER_INTERFACE* pe_manager,
    const std::string*,
    const unsigned*,
    const REQUIRED_CONFIGURATIONS* required_configurations,
    const PE_TYPE_ID*,
    const std::string*,
    int,
    const std::string*,
    const std::string* supply_name,
    const unsigned* supply_voltage_mv,
    const std::string*,
    FIELD_VALUE& result)
{
    rail_currents(RAIL_FIGURES::BEFORE_VID, translation_parameters, mdev_data_paths, configuration, pe_manager,
                  required_configurations, supply_name, supply_voltage_mv, result);
}

// Checks for exactly four parameters, then leaves the sum to io_offchip_power, giving it the
// PE_BASE function that turns a type name into its enum value.
void TRANSLATION_FUNCTIONS_KZ::calculate_io_offchip_power_for_config_types_kz(
    RULE_PARAMETER_LIST& translation_parameters,
    MDEV_DATA_PATH_LIST&,
    NAMED_RULE_PARAMETERS&,
    ZAN_CONFIGURATION*,
    PE_MANAGER_INTERFACE* pe_manager,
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
    ZAN_ASSERT(pe_manager != nullptr);
    ZAN_ASSERT_MSG(translation_parameters.size() == 4, count_message(COUNT_FORM::K, 4));
    result.set_value_double(
        io_offchip_power(*pe_manager, translation_parameters, &PE_BASE::utn_get_micro_tnode_enum_from_string));
}

// Adds the totals of the supplies listed in parameter 2 and subtracts that of the one in parameter
// 3. Totals of 1.5 and 0.5 less 0.75 give 1.25. The name conversion comes in as a function
// pointer, so the sum does not depend on one particular lookup.
double TRANSLATION_FUNCTIONS_KZ::io_offchip_power(PE_MANAGER_INTERFACE& pe_manager,
                                                  const RULE_PARAMETER_LIST& translation_parameters,
                                                  UTN_MICRO_TNODES_ENUM (*node_type_of)(const std::string& name))
{
    // Kept in a named variable because the set is built from begin() and end(), which must belong
    // to the same list.
    const std::vector<std::string> type_names = split_list(text_parameter(translation_parameters, 0));
    const CONFIG_TYPE_SET config_types(type_names.begin(), type_names.end());
    PE_TYPE_FILTER pe_types;
    for (const std::string& name : split_list(text_parameter(translation_parameters, 1)))
        pe_types.insert(node_type_of(name));

    // The fourth figure of each query is the supply's total off-chip power.
    const auto total_power = [&](const std::string& rail, int powered_only) {
        // All four figures need a place for the query to write to, though only the last is
        // returned.
        double leakage = 0.0;
        double standby = 0.0;
        double dynamic = 0.0;
        double total = 0.0;
        pe_manager.get_io_offchip_power(config_types, pe_types, rail, &leakage, &standby, &dynamic, &total,
                                        powered_only);
        return total;
    };
    double sum = 0.0;
    for (const std::string& rail : split_list(text_parameter(translation_parameters, 2)))
        sum += total_power(rail, 1);
    // Parameter 3 is taken whole as one supply name, not split, and is queried with powered_only 0
    // where the added supplies use 1.
    sum -= total_power(text_parameter(translation_parameters, 3), 0);

    // Totals of 2.0 less 2.5 give -0.5, which becomes 0 unless the setting is on. The setting is
    // consulted only for a negative sum.
    if (sum < 0.0 && !INI_SETTINGS::get().ini_is_on(INI_SETTINGS::s_show_negative_offchip_power))
        sum = 0.0;
    return sum;
}

void TRANSLATION_FUNCTIONS_KZ::main_get_total_power_before_vid_savings(RULE_PARAMETER_LIST&,
                                                                       MDEV_DATA_PATH_LIST&,
                                                                       NAMED_RULE_PARAMETERS&,
                                                                       ZAN_CONFIGURATION*,
                                                                       PE_MANAGER_INTERFACE* pe_manager,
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
    ZAN_ASSERT(pe_manager);
    result.set_value_double(pe_manager->get_total_power_before_vid_savings());
}

// Derives the figure from two queries: 30 before savings and savings of 2.5 give 27.5.
void TRANSLATION_FUNCTIONS_KZ::main_get_total_power_after_vid_savings(RULE_PARAMETER_LIST&,
                                                                      MDEV_DATA_PATH_LIST&,
                                                                      NAMED_RULE_PARAMETERS&,
                                                                      ZAN_CONFIGURATION*,
                                                                      PE_MANAGER_INTERFACE* pe_manager,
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
    ZAN_ASSERT(pe_manager != nullptr);
    const double before = pe_manager->get_total_power_before_vid_savings();
    result.set_value_double(before - pe_manager->get_vid_power_savings());
}

// Compares the savings with exactly 0, so even a tiny or negative amount counts as taken. Unlike
// the two total-power rules, it fails when it is given parameters.
void TRANSLATION_FUNCTIONS_KZ::main_vid_savings_taken(RULE_PARAMETER_LIST& translation_parameters,
                                                      MDEV_DATA_PATH_LIST&,
                                                      NAMED_RULE_PARAMETERS&,
                                                      ZAN_CONFIGURATION*,
                                                      PE_MANAGER_INTERFACE* pe_manager,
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
    ZAN_ASSERT_MSG(translation_parameters.empty(), "ERROR: Function expects no parameters");
    ZAN_ASSERT(pe_manager != nullptr);
    result.set_value_string(pe_manager->get_vid_power_savings() != 0.0 ? VID_SAVINGS_TERMS::s_taken
                                                                       : VID_SAVINGS_TERMS::s_none);
}

// Gives the highest calculated VID voltage as text in volts, for example 850 mV as "0.85 V", or an
// empty text when one of the conditions below is not met.
void TRANSLATION_FUNCTIONS_KZ::main_vccl_voltage_in_use(RULE_PARAMETER_LIST& translation_parameters,
                                                        MDEV_DATA_PATH_LIST&,
                                                        NAMED_RULE_PARAMETERS&,
                                                        ZAN_CONFIGURATION*,
                                                        PE_MANAGER_INTERFACE* pe_manager,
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
    ZAN_ASSERT_MSG(translation_parameters.empty(), "ERROR: Function expects no parameters");
    ZAN_ASSERT(pe_manager != nullptr);
    // The VID rails and calculator are reached through PE_MANAGER_KZ. For another kind of manager
    // the cast gives null and the text stays empty instead of the rule failing.
    const auto* manager = dynamic_cast<const PE_MANAGER_KZ*>(pe_manager);
    std::string text;
    // The order matters: the null test guards the calls through manager, and has_result() is asked
    // before the voltage is read.
    if (manager != nullptr && pe_manager->get_vid_power_savings() != 0.0 && !manager->get_vid_rails().empty() &&
        manager->get_vid_calculator().has_result())
    {
        char volts[32];
        std::snprintf(volts, sizeof(volts), "%.2f V",
                      manager->get_vid_calculator().get_max_calculated_vid_voltage_in_mv() / 1000.0);
        text = volts;
    }
    // Written in both cases, so an empty text replaces whatever the field held before.
    result.set_value_string(text);
}

// Stores the savings with the sign turned: 1.5 becomes -1.5. Savings of 0.0 become -0.0, which
// still compares equal to 0.
void TRANSLATION_FUNCTIONS_KZ::main_get_statistical_leakage_savings(RULE_PARAMETER_LIST&,
                                                                    MDEV_DATA_PATH_LIST&,
                                                                    NAMED_RULE_PARAMETERS&,
                                                                    ZAN_CONFIGURATION*,
                                                                    PE_MANAGER_INTERFACE* pe_manager,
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
    ZAN_ASSERT(pe_manager != nullptr);
    // Like the VID savings, a negative contribution: the rails' power and
    // this row add up to the total.
    result.set_value_double(-pe_manager->get_statistical_leakage_savings());
}
