/*
 * Checks a whole design against limits and consistency conditions and returns what it finds as
 * messages with a text, a page and a severity. Each check reads its rule's parameters by position
 * or by name, fetches field values, element counts or solver states through the power element
 * manager, and returns an empty list when there is nothing to report. A parameter list of the
 * wrong shape or a null manager is an assertion, not a finding. Where several fields of one
 * configuration type are read, they arrive as parallel vectors, and one index stands for the same
 * row in each of them.
 */
#include "global_validation_functions.h"

#include "field_type_description.h"
#include "field_type_id.h"
#include "field_value.h"
#include "field_value_double.h"
#include "global_validation_rule.h"
#include "helpers.h"
#include "mdev_data_branch_path.h"
#include "model.h"
#include "pe_manager_base.h"
#include "pe_manager_interface.h"
#include "rule_function_support.h"
#include "zan_architecture.h"
#include "zan_configuration.h"
#include "zan_exception.h"

#include <boost/algorithm/string/predicate.hpp>

#include <cmath>
#include <cstdint>
#include <iomanip>
#include <locale>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// The severities given as the last argument of GLOBAL_VALIDATION_MESSAGE: a warning informs about
// a doubtful state, an error says that a condition of the rule is broken.
constexpr int s_warning = 0;
constexpr int s_error = 1;

// The value of the node at the rule's first device-data path, resolved within
// configuration 0 of the type; a node without a value is refused with
// "No data found at device path <sections>".
const FIELD_VALUE& get_path_value(const MDEV_DATA_PATH_LIST& mdev_data_paths,
                                  PE_MANAGER_INTERFACE& pe_manager,
                                  const std::string& config_type)
{
    // The callers must have made sure that the rule has a device-data path before they come here,
    // because index 0 is taken without a look at the list's size. The result is a reference, whose
    // address compare keeps until its message is written.
    const ZAN_CONFIGURATION* configuration = pe_manager.get_configuration(config_type, 0);
    return MDEV_DATA_BRANCH_PATH::get_node_value(get_mdev_path(mdev_data_paths, configuration, 0));
}

// The field (category, name) of every configuration of the type, in id order.
std::vector<FIELD_VALUE*> get_values_over_type(PE_MANAGER_INTERFACE& pe_manager,
                                               const std::string& config_type,
                                               const FIELD_VALUE& category,
                                               const FIELD_VALUE& name)
{
    // The vector holds pointers to the field values, not copies. Callers that read two or more
    // fields of the same type pair them by index and assert equal sizes first.
    std::vector<FIELD_VALUE*> values;
    pe_manager.get_field_values(FIELD_TYPE_ID(category.get_value_string(), name.get_value_string()), config_type,
                                values);
    return values;
}

// The whole part of a non-negative sum in plain decimal.
std::string integer_part_text(double value)
{
    // The classic locale keeps digit grouping of the global locale out of the number, so 12345 is
    // not written as "12,345". Truncation comes before formatting because a precision of 0 alone
    // would round: 10.75 gives "10" here and would otherwise give "11".
    std::ostringstream stream;
    stream.imbue(std::locale::classic());
    stream << std::fixed << std::setprecision(0) << std::trunc(value);
    return stream.str();
}
} // namespace

// Tests one field of one configuration against a constant or a device value. The operator states
// the condition that must hold, so a finding arises when the comparison is false. Everything the
// check needs comes from named parameters, except for the device-data path, whose presence selects
// the source of the right-hand side.
std::vector<GLOBAL_VALIDATION_MESSAGE> GLOBAL_VALIDATION_FUNCTIONS::compare(RULE_PARAMETER_LIST&,
                                                                            MDEV_DATA_PATH_LIST& mdev_data_paths,
                                                                            NAMED_RULE_PARAMETERS& named_parameters,
                                                                            MODEL*,
                                                                            PE_MANAGER_INTERFACE* pe_manager)
{
    const std::string& page = get_named_string_parameter(named_parameters, "page");
    const std::string& lhs_config = get_named_string_parameter(named_parameters, "lhs_config");
    const unsigned lhs_config_id = get_named_unsigned_parameter(named_parameters, "lhs_config_id");
    const std::string& lhs_category = get_named_string_parameter(named_parameters, "lhs_category");
    const std::string& lhs_field = get_named_string_parameter(named_parameters, "lhs_field");
    // Lower case makes the spelling of the operator in the rule independent of case before it goes
    // to apply_compare_operator.
    const std::string op = HELPERS::to_lower(get_named_string_parameter(named_parameters, "op"));
    const std::string& message = get_named_string_parameter(named_parameters, "message");
    ZAN_ASSERT(pe_manager != nullptr);

    const FIELD_VALUE* rhs = nullptr;
    // Without a path the right-hand side is the parameter "rhs_constant"; with one it is read from
    // the device data and "rhs_config" is needed instead. The parameter of the case not taken is
    // not looked up, so a rule need not supply it.
    if (mdev_data_paths.empty())
    {
        rhs = HELPERS::find_or_throw(named_parameters, std::string("rhs_constant"));
    }
    else
    {
        const std::string& rhs_config = get_named_string_parameter(named_parameters, "rhs_config");
        rhs = &get_path_value(mdev_data_paths, *pe_manager, rhs_config);
    }

    const ZAN_CONFIGURATION* configuration = pe_manager->get_configuration(lhs_config, lhs_config_id);
    ZAN_ASSERT(configuration != nullptr);
    const FIELD_VALUE* lhs = configuration->get_field_value(FIELD_TYPE_ID(lhs_category, lhs_field));
    ZAN_ASSERT(lhs != nullptr);

    if (apply_compare_operator(*lhs, op, *rhs))
        return {};
    // The rule's message is a template. "%lhs is above %rhs" with the values 12 and 10 becomes "12
    // is above 10"; the second replacement works on the result of the first.
    std::string text = HELPERS::replace_all(message, "%lhs", lhs->value_to_string());
    text = HELPERS::replace_all(text, "%rhs", rhs->value_to_string());
    return {GLOBAL_VALIDATION_MESSAGE(text, page, s_error)};
}

// Adds up block counts per transceiver die, separately for each listed block type, and reports
// each sum above the maximum. The parameters are the page, a configuration type for the path, the
// maximum (left out when a device path supplies it), the configuration type of the rows, three
// pairs of category and field for block type, die and count, and then the block types to check.
std::vector<GLOBAL_VALIDATION_MESSAGE> GLOBAL_VALIDATION_FUNCTIONS::block_count_per_xcvr_die_less_than_max(
    RULE_PARAMETER_LIST& parameters,
    MDEV_DATA_PATH_LIST& mdev_data_paths,
    NAMED_RULE_PARAMETERS&,
    MODEL* model,
    PE_MANAGER_INTERFACE* pe_manager)
{
    // The minimum sizes leave room for one block type: the fixed part takes 10 parameters when the
    // maximum is among them (indices 0 to 9) and 9 when it comes from the path.
    const bool without_path = mdev_data_paths.empty() && parameters.size() >= 11;
    const bool with_path = mdev_data_paths.size() == 1 && parameters.size() >= 10;
    ZAN_ASSERT_MSG(without_path || with_path,
                   "ERROR: Function expects 11 simple parameters, or 10simple parameters and 1 MDEV parameters.");
    ZAN_ASSERT(pe_manager != nullptr);
    ZAN_ASSERT(model != nullptr);

    const std::string& page = parameters[0]->get_value_string();
    const std::string& path_config_type = parameters[1]->get_value_string();
    // Index of the first parameter after the maximum, from which the rest is addressed. It is 3
    // when the maximum stands at index 2 and falls to 2 when the path replaces it, so the block
    // types start at 10 or 9. Both layouts then share the code below, and a new fixed parameter
    // has to shift all these offsets together.
    size_t b = 3;
    unsigned max_allowed = 0;
    if (without_path)
    {
        max_allowed = HELPERS::field_value_to_nonnegative_int(*parameters[2]);
    }
    else
    {
        b = 2;
        max_allowed =
            HELPERS::field_value_to_nonnegative_int(get_path_value(mdev_data_paths, *pe_manager, path_config_type));
    }

    const std::string& config_type = parameters[b]->get_value_string();
    const FIELD_TYPE_ID block_field(parameters[b + 1]->get_value_string(), parameters[b + 2]->get_value_string());
    const std::vector<FIELD_VALUE*> blocks =
        get_values_over_type(*pe_manager, config_type, *parameters[b + 1], *parameters[b + 2]);
    const std::vector<FIELD_VALUE*> xcvr_dies =
        get_values_over_type(*pe_manager, config_type, *parameters[b + 3], *parameters[b + 4]);
    const std::vector<FIELD_VALUE*> counts =
        get_values_over_type(*pe_manager, config_type, *parameters[b + 5], *parameters[b + 6]);
    // The loop below indexes all three vectors with one row number, so their sizes must agree.
    ZAN_ASSERT(xcvr_dies.size() == blocks.size());
    ZAN_ASSERT(counts.size() == blocks.size());

    std::vector<GLOBAL_VALIDATION_MESSAGE> findings;
    for (size_t index = b + 7; index < parameters.size(); ++index)
    {
        const FIELD_VALUE& block_type = *parameters[index];
        // A fresh map for each block type keeps the types from being added together. It is ordered
        // by the die's text, which fixes the order of the findings; as text, "10" comes before
        // "2".
        std::map<std::string, unsigned> totals;
        for (size_t row = 0; row < blocks.size(); ++row)
        {
            // A die met for the first time starts at 0 through operator[]. Rows with counts 3 and
            // 4 on the same die give 7. Dies are told apart by their user text, so rows that show
            // the same text share one total.
            if (*blocks[row] == block_type)
                totals[xcvr_dies[row]->get_user_string_or_value()] +=
                    HELPERS::field_value_to_nonnegative_int(*counts[row]);
        }
        for (const auto& die : totals)
        {
            // The maximum itself is allowed: a total of 7 passes with a maximum of 7 and is
            // reported with 6.
            if (die.second <= max_allowed)
                continue;
            // The message shows the block type as the user knows it, which the description of the
            // block field supplies. The architecture is fetched here, so a design within its
            // limits never needs this lookup.
            const std::string current_block_user = ZAN_ARCHITECTURE::get_architecture(model->get_family())
                                                       ->get_field_type_description(block_field)
                                                       ->get_user_string_for_value(block_type);
            ZAN_ASSERT(!current_block_user.empty());
            findings.emplace_back("ERROR: Total number of " + current_block_user + " blocks on transceiver die " +
                                      die.first + " is " + std::to_string(die.second) +
                                      ", which exceeds the maximum allowed value of " + std::to_string(max_allowed) +
                                      ".",
                                  page, s_error);
        }
    }
    return findings;
}

namespace
{
// The thermal inputs that the calculation mode solves with, as the Thermal
// page names them: 'Thermal Calculation "Find TJ from TA and Psi CA",
// Ambient Temperature TA (°C) 25, Psi CA (°C/W) 50'.
std::string thermal_inputs_named(const ZAN_ARCHITECTURE& architecture, PE_MANAGER_INTERFACE& pe_manager)
{
    // The caller must have checked that the design holds both configurations;
    // check_thermal_solver_convergence does so by their counts before it lets this function run.
    const ZAN_CONFIGURATION* mode_config = pe_manager.get_configuration(PE_MANAGER_BASE::s_thermal_mode_config_type, 0);
    const ZAN_CONFIGURATION* inputs = pe_manager.get_configuration(PE_MANAGER_BASE::s_thermal_inputs_config_type, 0);
    ZAN_ASSERT(mode_config != nullptr && inputs != nullptr);
    const FIELD_TYPE_ID& mode_field = PE_MANAGER_BASE::s_field_calculation_mode;
    const FIELD_VALUE& mode = *mode_config->get_field_value(mode_field);
    const FIELD_TYPE_DESCRIPTION* mode_description = architecture.get_field_type_description_checked(mode_field);
    std::string text =
        mode_description->get_display_name() + " \"" + mode_description->get_user_string_for_value(mode) + "\"";
    // Each mode solves for one of the three and takes the other two.
    std::vector<const FIELD_TYPE_ID*> fields;
    // Mode 1 takes the ambient temperature and the maximum junction temperature, mode 2 the
    // ambient temperature and Psi CA, and any other value the maximum junction temperature and Psi
    // CA. The quantity left out is the one being solved for, so naming it as an input would
    // mislead the reader of the message.
    switch (mode.get_value_unsigned_int())
    {
    case 1:
        fields = {&PE_MANAGER_BASE::s_field_thermal_ta, &PE_MANAGER_BASE::s_field_thermal_tjmax};
        break;
    case 2:
        fields = {&PE_MANAGER_BASE::s_field_thermal_ta, &PE_MANAGER_BASE::s_field_thermal_psica};
        break;
    default:
        fields = {&PE_MANAGER_BASE::s_field_thermal_tjmax, &PE_MANAGER_BASE::s_field_thermal_psica};
        break;
    }
    // Each field adds its own leading comma, which works because the text already starts with the
    // mode.
    for (const FIELD_TYPE_ID* field : fields)
        text += ", " + architecture.get_field_type_description_checked(*field)->get_display_name() + " " +
                inputs->get_field_value(*field)->value_to_string();
    return text;
}
} // namespace

// Reports the state of the thermal solution, in an order that matters: no thermal model ends the
// check, then a field value that switches it off, then an outdated solution, and only after these
// is validity judged. The five parameters are the page, the configuration type, two that select
// the field in it, and the value of that field for which nothing is reported.
std::vector<GLOBAL_VALIDATION_MESSAGE> GLOBAL_VALIDATION_FUNCTIONS::check_thermal_solver_convergence(
    RULE_PARAMETER_LIST& parameters,
    MDEV_DATA_PATH_LIST&,
    NAMED_RULE_PARAMETERS&,
    MODEL* model,
    PE_MANAGER_INTERFACE* pe_manager)
{
    ZAN_ASSERT_MSG(parameters.size() == 5, "ERROR: Function expects 5 parameters.");
    ZAN_ASSERT(pe_manager != nullptr);
    if (!pe_manager->has_thermal_model())
        return {};

    const std::string& page = parameters[0]->get_value_string();
    const ZAN_CONFIGURATION* config = pe_manager->get_configuration(parameters[1]->get_value_string(), 0);
    ZAN_ASSERT(config != nullptr);
    // The field is compared with the last parameter, so the rule, not this code, decides which
    // setting makes the check pointless.
    if (get_rule_field_value(config, *parameters[2], *parameters[3]) == *parameters[4])
        return {};

    // An outdated solution yields this one warning and the validity queries below are skipped,
    // since they would describe a solution that no longer matches the design.
    if (!pe_manager->is_thermal_solution_current())
    {
        return {GLOBAL_VALIDATION_MESSAGE(
            "The thermal solver is set to 'Manual' recalculation mode and its report does not reflect the current "
            "state of your design. Trigger a recalculation or switch to 'Automatic' mode to update the thermal model "
            "and leakage power estimates.",
            page, s_warning)};
    }
    // Each error comes with a warning that names the inputs it was solved
    // with (when the design holds the thermal inputs) and, without a nominal
    // solution, the temperature at which the power figures stand instead.
    const ZAN_ARCHITECTURE* architecture =
        model != nullptr && pe_manager->get_configuration_count(PE_MANAGER_BASE::s_thermal_mode_config_type) == 1 &&
                pe_manager->get_configuration_count(PE_MANAGER_BASE::s_thermal_inputs_config_type) == 1
            ? ZAN_ARCHITECTURE::get_architecture(model->get_family())
            : nullptr;
    std::vector<GLOBAL_VALIDATION_MESSAGE> findings;
    // The nominal level is asked first, and the minimum and maximum levels count only when it is
    // valid. A design thus gets one of the two errors, not both, even if all three levels fail.
    if (!pe_manager->is_thermal_solution_valid(THERMAL_LEVEL::NOM))
    {
        findings.emplace_back(
            "ERROR: Could not find a valid solution for the specified thermal model input parameters.", page, s_error);
        // Without the architecture the error stands alone: its field descriptions are what turn
        // the inputs into readable names.
        if (architecture != nullptr)
        {
            // This temperature is read from the configuration named by the rule's second
            // parameter, while the inputs in the same sentence come from the thermal
            // configurations.
            const FIELD_TYPE_ID& entered = PE_MANAGER_BASE::s_field_input_temperature;
            findings.emplace_back("The thermal model has no solution at " +
                                      thermal_inputs_named(*architecture, *pe_manager) +
                                      ". The power figures are those of every element at the entered " +
                                      architecture->get_field_type_description_checked(entered)->get_display_name() +
                                      " of " + config->get_field_value(entered)->value_to_string() + ".",
                                  page, s_warning);
        }
    }
    else if (!pe_manager->is_thermal_solution_valid(THERMAL_LEVEL::MIN) ||
             !pe_manager->is_thermal_solution_valid(THERMAL_LEVEL::MAX))
    {
        // Here the nominal solution exists and what failed is at least one of the two levels
        // around it, so the accompanying warning names the inputs but no substitute temperature.
        findings.emplace_back("ERROR: Could not calculate parameter variation with core temperature. Try adjusting "
                              "the thermal model input parameters.",
                              page, s_error);
        if (architecture != nullptr)
        {
            findings.emplace_back("The thermal model has no solution 5 °C below or above the computed junction "
                                  "temperature at " +
                                      thermal_inputs_named(*architecture, *pe_manager) + ".",
                                  page, s_warning);
        }
    }
    return findings;
}

// Warns about rows whose fanout and utilization factor together fall into a group that the rule
// describes. The parameters are the page, the configuration type, a category shared by both
// fields, the fanout field and the factor field, followed by the groups. The groups are parsed
// completely before a row is read, so a malformed rule fails even for a design without rows.
std::vector<GLOBAL_VALIDATION_MESSAGE> GLOBAL_VALIDATION_FUNCTIONS::clock_utilization_factor_warnings(
    RULE_PARAMETER_LIST& parameters,
    MDEV_DATA_PATH_LIST&,
    NAMED_RULE_PARAMETERS&,
    MODEL*,
    PE_MANAGER_INTERFACE* pe_manager)
{
    // Nine is the five fixed parameters plus the smallest group: minimum, maximum, one factor and
    // the message.
    ZAN_ASSERT_MSG(parameters.size() >= 9, "ERROR: Function expects 9 or more parameters.");
    ZAN_ASSERT(pe_manager != nullptr);

    // The range groups from parameter 5 on: minimum and maximum fanout (a
    // negative one unbounded), the factors, the message.
    std::vector<std::pair<int, int>> min_max_fanout_ranges;
    std::vector<std::set<unsigned>> util_factor_values;
    std::vector<std::string> warning_messages;
    auto params_iter = parameters.cbegin() + 5;
    const auto params_end = parameters.cend();
    while (params_iter != params_end)
    {
        const int min_fanout = (*params_iter++)->get_value_int();
        ZAN_ASSERT(params_iter != params_end);
        const int max_fanout = (*params_iter++)->get_value_int();
        std::set<unsigned> util_factors;
        // A group has no length of its own: the run of unsigned values is the list of factors, and
        // the first parameter of another type is the message. The message must therefore not be an
        // unsigned value, or it would be taken for a factor. For example, 1, 100, then the
        // unsigned values 25 and 50, then a text make one group with two factors.
        while (params_iter != params_end && (*params_iter)->get_type() == FIELD_DATA_TYPE::UNSIGNED_INT)
            util_factors.insert((*params_iter++)->get_value_unsigned_int());
        // A group without factors could never match a row, and one that ends before its message
        // has nothing to say; both are refused here.
        ZAN_ASSERT(!util_factors.empty());
        ZAN_ASSERT(params_iter != params_end);
        min_max_fanout_ranges.emplace_back(min_fanout, max_fanout);
        util_factor_values.push_back(std::move(util_factors));
        warning_messages.push_back((*params_iter++)->value_to_string());
    }
    ZAN_ASSERT(min_max_fanout_ranges.size() == util_factor_values.size());
    ZAN_ASSERT(min_max_fanout_ranges.size() == warning_messages.size());

    const std::string& page = parameters[0]->get_value_string();
    const std::string& config_type = parameters[1]->get_value_string();
    const std::vector<FIELD_VALUE*> fanout_values =
        get_values_over_type(*pe_manager, config_type, *parameters[2], *parameters[3]);
    const std::vector<FIELD_VALUE*> util_values =
        get_values_over_type(*pe_manager, config_type, *parameters[2], *parameters[4]);
    // Both vectors are read with the same row index below, so they must be equally long.
    ZAN_ASSERT(fanout_values.size() == util_values.size());

    std::vector<GLOBAL_VALIDATION_MESSAGE> findings;
    for (size_t row = 0; row < fanout_values.size(); ++row)
    {
        // The fanout is made signed to be compared with the bounds, which are signed because a
        // negative bound means there is none.
        const int32_t fanout = static_cast<int32_t>(fanout_values[row]->get_value_unsigned_int());
        const unsigned factor = util_values[row]->get_value_unsigned_int();
        for (size_t group = 0; group < min_max_fanout_ranges.size(); ++group)
        {
            const int min_fanout = min_max_fanout_ranges[group].first;
            const int max_fanout = min_max_fanout_ranges[group].second;
            // Both bounds belong to the range. With the bounds 10 and -1 and the factors 25 and
            // 50, a fanout of 10 with factor 25 matches, while a fanout of 9 or a factor of 75
            // does not.
            if ((min_fanout < 0 || fanout >= min_fanout) && (max_fanout < 0 || fanout <= max_fanout) &&
                util_factor_values[group].count(factor) != 0)
            {
                // The message counts rows from 1, whereas the index starts at 0.
                findings.emplace_back("Row " + std::to_string(row + 1) + ": " + warning_messages[group], page,
                                      s_warning);
                // The first group that matches ends the search, so a row gets at most one warning
                // and the order of overlapping groups in the rule decides which.
                break;
            }
        }
    }
    return findings;
}

// Gives a single reminder as soon as one matching element exists, however many there are.
// Parameter 0 is the page, 1 to 3 go to the manager's count, and the names from 4 on form the set
// of element types.
std::vector<GLOBAL_VALIDATION_MESSAGE> GLOBAL_VALIDATION_FUNCTIONS::differential_pin_used(
    RULE_PARAMETER_LIST& parameters,
    MDEV_DATA_PATH_LIST&,
    NAMED_RULE_PARAMETERS&,
    MODEL*,
    PE_MANAGER_INTERFACE* pe_manager)
{
    ZAN_ASSERT_MSG(parameters.size() >= 5, "ERROR: Function expects at least 5 parameters.");
    ZAN_ASSERT(pe_manager != nullptr);
    // The size check above guarantees at least one type name, so the filter is not empty. It is a
    // set filled by insertion; the order of the names has no effect.
    PE_TYPE_FILTER pe_types;
    for (size_t index = 4; index < parameters.size(); ++index)
        pe_types.insert(HELPERS::utn_enum_by_name(parameters[index]->get_value_string()));
    if (pe_manager->get_pe_count_with_attribute(parameters[1]->get_value_string(), pe_types,
                                                parameters[2]->get_value_string(),
                                                parameters[3]->get_value_string()) == 0)
        return {};
    return {GLOBAL_VALIDATION_MESSAGE(
        "Differential I/O standards are being used. Please check that each differential pin pair is entered as one "
        "pin.",
        parameters[0]->get_value_string(), s_warning)};
}

// Leaves the fitting of pins into banks to the manager and passes on the messages it collects. The
// parameters are nothing but pages, and each page receives all the messages: two pages and three
// messages give six findings.
std::vector<GLOBAL_VALIDATION_MESSAGE> GLOBAL_VALIDATION_FUNCTIONS::gpio_pins_can_fit(RULE_PARAMETER_LIST& parameters,
                                                                                      MDEV_DATA_PATH_LIST&,
                                                                                      NAMED_RULE_PARAMETERS&,
                                                                                      MODEL*,
                                                                                      PE_MANAGER_INTERFACE* pe_manager)
{
    ZAN_ASSERT(pe_manager != nullptr);
    std::vector<std::string> messages;
    if (pe_manager->pins_fit_in_banks(messages, std::string(), std::string(), PE_TYPE_FILTER(), CONFIG_TYPE_SET(),
                                      std::string(), std::string()))
        return {};
    // A page is required once there is something to report, not while the pins fit.
    ZAN_ASSERT(parameters.size() >= 1);
    std::vector<GLOBAL_VALIDATION_MESSAGE> findings;
    for (const FIELD_VALUE* page : parameters)
    {
        for (const std::string& message : messages)
            findings.emplace_back(message, page->get_value_string(), s_error);
    }
    return findings;
}

// Compares a weighted number of power elements with a maximum. Each pair of element type and
// multiplier adds its count times the multiplier, over all groups: counts of 100 and 40 with the
// multipliers 1 and 0.5 give 120. The page, the resource name and the maximum are named
// parameters, whereas the groups are positional because their length varies.
std::vector<GLOBAL_VALIDATION_MESSAGE> GLOBAL_VALIDATION_FUNCTIONS::pe_count_less_than_max(
    RULE_PARAMETER_LIST& parameters,
    MDEV_DATA_PATH_LIST& mdev_data_paths,
    NAMED_RULE_PARAMETERS& named_parameters,
    MODEL*,
    PE_MANAGER_INTERFACE* pe_manager)
{
    static const std::string s_layout =
        "ERROR: Function pe_count_less_than_max expects the named parameters page_name, resource_name, "
        "mdev_config_type and max_allowed_value, or the first three of them and 1 MDEV parameter, and 3 or more "
        "parameters: groups of a configuration type followed by pairs of a power element type and its multiplier, "
        "separated by an empty parameter.";
    // The exact number of named parameters tells the layouts apart: four when the maximum is among
    // them, three when a device path supplies it. An additional named parameter would match
    // neither and be refused.
    const bool without_path = named_parameters.size() == 4 && mdev_data_paths.empty();
    const bool with_path = named_parameters.size() == 3 && mdev_data_paths.size() == 1;
    ZAN_ASSERT_MSG(parameters.size() >= 3 && (without_path || with_path), s_layout);

    const std::string& page_name = get_named_string_parameter(named_parameters, "page_name");
    const std::string& resource_name = get_named_string_parameter(named_parameters, "resource_name");
    const std::string& mdev_config_type = get_named_string_parameter(named_parameters, "mdev_config_type");
    ZAN_ASSERT(pe_manager != nullptr);
    const unsigned max_allowed = HELPERS::field_value_to_nonnegative_int(
        without_path ? *HELPERS::find_or_throw(named_parameters, std::string("max_allowed_value"))
                     : get_path_value(mdev_data_paths, *pe_manager, mdev_config_type));

    auto params_iter = parameters.cbegin();
    const auto params_end = parameters.cend();
    // The loop skips an empty parameter at the start of each pass, so without this check a list
    // that begins with a separator would be accepted.
    ZAN_ASSERT((*params_iter)->get_value_string().size() > 0);
    double sum = 0.0;
    while (params_iter != params_end)
    {
        if ((*params_iter)->get_value_string().empty())
        {
            ++params_iter;
            // A separator must be followed by another group; one at the end of the list is refused
            // here.
            ZAN_ASSERT(params_iter != params_end);
        }
        const std::string& config_type = (*params_iter++)->get_value_string();
        // A group holds at least one pair, and every type name its multiplier.
        do
        {
            ZAN_ASSERT_MSG(params_iter != params_end, s_layout);
            const std::string& pe_type_name = (*params_iter++)->get_value_string();
            // This second check catches a type name that ends the list without its multiplier,
            // before the iterator is read past the end.
            ZAN_ASSERT_MSG(params_iter != params_end, s_layout);
            const double multiplier = (*params_iter++)->get_value_double();
            const unsigned count =
                pe_manager->get_pe_count(config_type, PE_TYPE_FILTER{HELPERS::utn_enum_by_name(pe_type_name)});
            // The sum is kept as a double because multipliers may be fractions. A pair that the
            // rule lists twice is counted twice.
            sum += count * multiplier;
        } while (params_iter != params_end && !(*params_iter)->get_value_string().empty());
    }

    // A sum equal to the maximum up to rounding does not exceed it.
    if (!(FIELD_VALUE_DOUBLE(sum) > FIELD_VALUE_DOUBLE(static_cast<double>(max_allowed))))
        return {};
    // The sum appears without its fraction, matching the whole number that the maximum is.
    return {GLOBAL_VALIDATION_MESSAGE("ERROR: Total number of " + resource_name + " is " + integer_part_text(sum) +
                                          ", which exceeds the maximum allowed value of " +
                                          std::to_string(max_allowed) + ".",
                                      page_name, s_error)};
}

// Looks for imported SerDes rows that carry input or output pins and names all of them in one
// error. A row qualifies when its application matches, its imported field says "yes" and at least
// one of the two counts is not "0".
std::vector<GLOBAL_VALIDATION_MESSAGE> GLOBAL_VALIDATION_FUNCTIONS::serdes_row_imported(
    RULE_PARAMETER_LIST& parameters,
    MDEV_DATA_PATH_LIST&,
    NAMED_RULE_PARAMETERS&,
    MODEL*,
    PE_MANAGER_INTERFACE* pe_manager)
{
    ZAN_ASSERT_MSG(parameters.size() == 7,
                   "ERROR: Function serdes_row_imported expects 7 parameters: the page, a configuration type, a "
                   "category and the application, imported, input count and output count fields.");
    ZAN_ASSERT(pe_manager != nullptr);
    const std::string& config_type = parameters[1]->get_value_string();
    const FIELD_VALUE& category = *parameters[2];
    const std::vector<FIELD_VALUE*> application =
        get_values_over_type(*pe_manager, config_type, category, *parameters[3]);
    const std::vector<FIELD_VALUE*> imported = get_values_over_type(*pe_manager, config_type, category, *parameters[4]);
    const std::vector<FIELD_VALUE*> inputs = get_values_over_type(*pe_manager, config_type, category, *parameters[5]);
    const std::vector<FIELD_VALUE*> outputs = get_values_over_type(*pe_manager, config_type, category, *parameters[6]);
    // Four vectors are indexed by one row number below, so each must be as long as the first.
    ZAN_ASSERT(application.size() == imported.size());
    ZAN_ASSERT(application.size() == inputs.size());
    ZAN_ASSERT(application.size() == outputs.size());

    // The application is a list value that the pages store in lower case ("serdes", shown "SERDES") and that
    // the message writes "SerDes": any spelling of it names a SERDES row. The imported text stays exact: only
    // the "yes" the import writes marks a row the export filled.
    std::vector<size_t> rows;
    for (size_t row = 0; row < application.size(); ++row)
    {
        // The counts are compared as text. An imported row with inputs "0" and outputs "2" is
        // collected, one with "0" and "0" is not. The classic locale keeps the comparison without
        // case independent of the process's locale.
        if (boost::algorithm::iequals(application[row]->value_to_string(), "SerDes", std::locale::classic()) &&
            imported[row]->value_to_string() == "yes" &&
            (inputs[row]->value_to_string() != "0" || outputs[row]->value_to_string() != "0"))
            rows.push_back(row);
    }
    if (rows.empty())
        return {};
    std::string text = "ERROR: No extra pins should be added to imported SerDes rows from Moravel. The corresponding "
                       "pins are already imported in other rows. SerDes channel(s) are imported in following rows:";
    // Each number is followed by a comma, except for the last, which gets the full stop: the
    // entries 1 and 4 are appended as " 1, 4.".
    for (size_t index = 0; index < rows.size(); ++index)
        text += " " + std::to_string(rows[index]) + (index + 1 == rows.size() ? "." : ",");
    return {GLOBAL_VALIDATION_MESSAGE(text, parameters[0]->get_value_string(), s_error)};
}

// Refuses a junction temperature setting that needs a thermal model when the manager has none. The
// rule names the field, its configuration type and the value that stands for this setting, so none
// of them is fixed here.
std::vector<GLOBAL_VALIDATION_MESSAGE> GLOBAL_VALIDATION_FUNCTIONS_KZ::auto_compute_tj_check(
    RULE_PARAMETER_LIST&,
    MDEV_DATA_PATH_LIST&,
    NAMED_RULE_PARAMETERS& named_parameters,
    MODEL*,
    PE_MANAGER_INTERFACE* pe_manager)
{
    ZAN_ASSERT_MSG(named_parameters.size() == 5, "ERROR: Function expects 5 named parameters.");
    const std::string& thermal_page_name = get_named_string_parameter(named_parameters, "thermal_page_name");
    const std::string& main_category = get_named_string_parameter(named_parameters, "main_category");
    const std::string& junction_temp_field = get_named_string_parameter(named_parameters, "junction_temp_field");
    const std::string& junction_temp_config_name =
        get_named_string_parameter(named_parameters, "junction_temp_config_name");
    const std::string& dtm_enabled = get_named_string_parameter(named_parameters, "dtm_enabled");
    ZAN_ASSERT(pe_manager != nullptr);

    const FIELD_VALUE* value =
        pe_manager->get_field_value(FIELD_TYPE_ID(main_category, junction_temp_field), junction_temp_config_name, 0);
    ZAN_ASSERT(value != nullptr);
    // Either condition ends the check: another setting than the one named by the rule, or a
    // thermal model that is present. The value is compared as exact text, so the rule must spell
    // it as value_to_string returns it.
    if (value->value_to_string() != dtm_enabled || pe_manager->has_thermal_model())
        return {};
    return {GLOBAL_VALIDATION_MESSAGE(
        "ERROR: This device does not support detailed thermal modeling. Please select a device that supports this "
        "feature.",
        thermal_page_name, s_error)};
}
