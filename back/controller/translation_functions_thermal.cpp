// The translation functions that read the thermal solver's results: power of
// a global heat source and the thermal parameters per level; and where the
// junction temperature that the estimate uses comes from.

#include "translation_functions_thermal.h"

#include "field_value.h"
#include "front_end_terms.h"
#include "pwx_pe/pe_hs_id.h"
#include "pwx_pe/pe_shared_string.h"
#include "rule_function_support.h"
#include "translation_functions.h"
#include "zan_exception.h"

#include <string>
#include <unordered_map>

namespace
{
// Level of the rule's configuration id taken as a row of the thermal report;
// without an id, one past MAX, which the manager refuses.
int thermal_level_of_config_id(const unsigned* config_id)
{
    // Ids 0, 1 and 2 give MIN, NOM and MAX, and a larger id throws in thermal_level_from_row. A
    // null id does not throw here: the out-of-range number travels on as a plain int, and the
    // callers cast it to THERMAL_LEVEL without a range check.
    return config_id != nullptr ? thermal_level_from_row(*config_id) : static_cast<int>(THERMAL_LEVEL::MAX) + 1;
}

// Writes 0 when the field named by the first two parameters holds the value
// of the third, for which the result is 0, and tells whether it did.
bool write_zero_for_field_value(const ZAN_CONFIGURATION* configuration,
                                const RULE_PARAMETER_LIST& translation_parameters,
                                FIELD_VALUE& result)
{
    // Indexes 0 to 2 are read without a size check here, so each caller asserts its parameter
    // count (at least four) before calling.
    const FIELD_VALUE* field_value_to_zero = translation_parameters[2];
    ZAN_ASSERT(field_value_to_zero != nullptr);
    // On a mismatch the result is left untouched, and the caller goes on to fill it from the
    // thermal results.
    if (get_rule_field_value(configuration, *translation_parameters[0], *translation_parameters[1]) !=
        *field_value_to_zero)
        return false;
    result.set_value_double(0.0);
    return true;
}
} // namespace

// Maps each row by an explicit case, so the row order 0, 1, 2 holds whatever numbers the
// THERMAL_LEVEL enumerators have. The result is an int, the same type in which
// thermal_level_of_config_id also carries its value one past MAX.
int thermal_level_from_row(unsigned row)
{
    switch (row)
    {
    case 0:
        return static_cast<int>(THERMAL_LEVEL::MIN);
    case 1:
        return static_cast<int>(THERMAL_LEVEL::NOM);
    case 2:
        return static_cast<int>(THERMAL_LEVEL::MAX);
    default:
        // Row 3 is the first to end up here. The row is unsigned, so there is no negative case to
        // handle.
        throw ZAN_EXCEPTION("The architecture file has too many thermal report rows.", __FILE__, __LINE__);
    }
}

// Turns the parameter name written in a rule into the manager's enumerator. The match is exact and
// case-sensitive: "tcase" is found, "TCASE" is not. An unknown name is reported as INVALID rather
// than by an exception, so the caller has to test for it, as query_thermal_parameter does.
PE_MANAGER_INTERFACE::THERMAL_PARAMETER parse_thermal_parameter(const std::string& text)
{
    typedef PE_MANAGER_INTERFACE::THERMAL_PARAMETER PARAMETER;
    // Built once, on the first call, and only read afterwards. A parameter that rules are to reach
    // by name needs an entry here, otherwise it comes back as INVALID.
    static const std::unordered_map<std::string, PARAMETER> s_parameters = {
        {"psi_ca", PARAMETER::PSI_CA},
        {"tcase", PARAMETER::TCASE},
        {"tambient", PARAMETER::TAMBIENT},
        {"total_power", PARAMETER::TOTAL_POWER},
        {"psi_jc_max", PARAMETER::PSI_JC_MAX},
        {"maxtemp", PARAMETER::MAXTEMP},
        {"psi_jc", PARAMETER::PSI_JC},
        {"temperature", PARAMETER::TEMPERATURE},
        {"power", PARAMETER::POWER},
        {"tsd", PARAMETER::TSD}};
    const auto found = s_parameters.find(text);
    return found != s_parameters.end() ? found->second : PARAMETER::INVALID;
}

// Shared last step of get_thermal_parameter_at_level and get_thermal_parameter_double, which
// differ in how they choose the level. next_parameter points just past the caller's fixed
// parameters, and parameters_left counts what remains from there. The two must agree, because the
// count is what guards reading through the iterator.
void query_thermal_parameter(int level,
                             const std::string& parameter_name,
                             PE_MANAGER_INTERFACE* pe_manager,
                             size_t parameters_left,
                             RULE_PARAMETER_LIST::const_iterator next_parameter,
                             FIELD_VALUE& result)
{
    ZAN_ASSERT(pe_manager != nullptr);
    const PE_MANAGER_INTERFACE::THERMAL_PARAMETER param = parse_thermal_parameter(parameter_name);
    // Stops a misspelt name before the manager is asked about it.
    ZAN_ASSERT(param != PE_MANAGER_INTERFACE::THERMAL_PARAMETER::INVALID);
    // The cast accepts any int, so the value one past MAX from a missing configuration id also
    // gets through. The validity query below is therefore the first call to see it, before any
    // result is read.
    const THERMAL_LEVEL thermal_level = static_cast<THERMAL_LEVEL>(level);
    // A level without a solution has no results: the field stays empty
    // rather than showing 0 (a junction at 0 °C), and the thermal check says
    // why.
    if (!pe_manager->is_thermal_solution_valid(thermal_level))
    {
        result.set_no_value();
        return;
    }
    // A parameter that does not depend on a heat source needs no further rule parameters, so
    // parameters_left is not looked at on this path.
    if (!pe_manager->thermal_parameter_is_per_heat_source(param))
    {
        pe_manager->get_thermal_result(thermal_level, param, result);
        return;
    }
    // This has to come before the two reads below, which dereference next_parameter and the
    // element after it. Exactly two must remain: the global heat source first, then the local one.
    ZAN_ASSERT_MSG(parameters_left == 2, "ERROR: Function expects 2 parameters to get value for " + parameter_name);
    const PE_GLOBAL_HEAT_SOURCE global_hs((*next_parameter)->get_value_string());
    const PE_LOCAL_HEAT_SOURCE local_hs((*(next_parameter + 1))->get_value_string());
    pe_manager->get_thermal_result_per_heat_source(thermal_level, param, PE_HS_ID(global_hs, local_hs, -1, -1),
                                                   result);
}

// Asks the manager where the junction temperature comes from and writes the matching term as a
// string. It reads neither the configuration nor the rule's parameters, and the parameter list has
// to be empty.
void TRANSLATION_FUNCTIONS::main_junction_temperature_source(RULE_PARAMETER_LIST& translation_parameters,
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
    typedef PE_MANAGER_INTERFACE::JUNCTION_TEMPERATURE_SOURCE SOURCE;
    // Each case returns and there is no default, so a compiler that warns about unhandled
    // enumerators can point here when a source is added.
    switch (pe_manager->get_junction_temperature_source())
    {
    case SOURCE::ENTERED:
        result.set_value_string(JUNCTION_TEMPERATURE_SOURCE_TERMS::s_entered);
        return;
    case SOURCE::COMPUTED:
        result.set_value_string(JUNCTION_TEMPERATURE_SOURCE_TERMS::s_computed);
        return;
    case SOURCE::ENTERED_MAXIMUM:
        result.set_value_string(JUNCTION_TEMPERATURE_SOURCE_TERMS::s_entered_maximum);
        return;
    }
    // Reached only when the manager returns a value that none of the three cases covers.
    throw ZAN_EXCEPTION("Unknown junction temperature source", __FILE__, __LINE__);
}

// Parameters 0 to 2 describe the condition for writing 0, and parameter 3 names the global heat
// source. The level comes from the configuration id, so the same rule gives MIN for id 0 and MAX
// for id 2.
void TRANSLATION_FUNCTIONS_KZ::get_power_for_global_heat_source(RULE_PARAMETER_LIST& translation_parameters,
                                                                MDEV_DATA_PATH_LIST&,
                                                                NAMED_RULE_PARAMETERS&,
                                                                ZAN_CONFIGURATION* configuration,
                                                                PE_MANAGER_INTERFACE* pe_manager,
                                                                const std::string*,
                                                                const unsigned* config_id,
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
    ZAN_ASSERT_MSG(translation_parameters.size() == 4, "ERROR: Function expects 4 parameters");
    ZAN_ASSERT(pe_manager);
    if (write_zero_for_field_value(configuration, translation_parameters, result))
        return;
    // Worked out only after the zero condition has failed. When that condition holds, an id of 3
    // or more does not throw, because it is never translated.
    const THERMAL_LEVEL level = static_cast<THERMAL_LEVEL>(thermal_level_of_config_id(config_id));
    const PE_GLOBAL_HEAT_SOURCE global_hs(translation_parameters[3]->get_value_string());
    result.set_value_double(pe_manager->get_power_for_global_heat_source(level, global_hs));
}

// Takes the level from the rule itself, as parameter 4, and ignores the configuration id.
// Parameters 0 to 2 are the zero condition and parameter 3 is the thermal parameter's name. For a
// parameter per heat source, 5 and 6 name the global and the local source.
void TRANSLATION_FUNCTIONS_KZ::get_thermal_parameter_at_level(RULE_PARAMETER_LIST& translation_parameters,
                                                              MDEV_DATA_PATH_LIST&,
                                                              NAMED_RULE_PARAMETERS&,
                                                              ZAN_CONFIGURATION* configuration,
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
    ZAN_ASSERT_MSG(translation_parameters.size() >= 5,
                   "ERROR: Function expects at least 5 parameters, but only got " +
                       std::to_string(translation_parameters.size()) + ".");
    ZAN_ASSERT(pe_manager != nullptr);
    // Returns before the level and parameter names are looked at, so a wrong name goes unnoticed
    // while the zero condition holds.
    if (write_zero_for_field_value(configuration, translation_parameters, result))
        return;
    // Level names are matched in upper case only; "max" would fail the assertion below.
    static const std::unordered_map<std::string, int> thermal_level_map = {
        {"MIN", static_cast<int>(THERMAL_LEVEL::MIN)},
        {"NOM", static_cast<int>(THERMAL_LEVEL::NOM)},
        {"MAX", static_cast<int>(THERMAL_LEVEL::MAX)}};
    const auto it = thermal_level_map.find(translation_parameters[4]->get_value_string());
    // Must stay ahead of the use of it->second, since the end iterator may not be dereferenced.
    ZAN_ASSERT(it != thermal_level_map.end());
    // Five parameters are fixed here. With seven in the list, two are left and the iterator starts
    // at index 5.
    query_thermal_parameter(it->second, translation_parameters[3]->get_value_string(), pe_manager,
                            translation_parameters.size() - 5, translation_parameters.cbegin() + 5, result);
}

// Counterpart of get_thermal_parameter_at_level for rules with one configuration per report row:
// the level comes from the configuration id, so the list has one fixed parameter fewer.
void TRANSLATION_FUNCTIONS_KZ::get_thermal_parameter_double(RULE_PARAMETER_LIST& translation_parameters,
                                                            MDEV_DATA_PATH_LIST&,
                                                            NAMED_RULE_PARAMETERS&,
                                                            ZAN_CONFIGURATION* configuration,
                                                            PE_MANAGER_INTERFACE* pe_manager,
                                                            const std::string*,
                                                            const unsigned* config_id,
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
    // The count is also what keeps the subtraction size() - 4 below from wrapping round, as it is
    // unsigned.
    ZAN_ASSERT_MSG(translation_parameters.size() >= 4,
                   "ERROR: Function expects at least 4 parameters, but only got " +
                       std::to_string(translation_parameters.size()) + ".");
    ZAN_ASSERT(pe_manager != nullptr);
    // Without a thermal model there is nothing to read.
    if (!pe_manager->has_thermal_model())
    {
        // A missing model gives the number 0, unlike a level without a valid solution, for which
        // query_thermal_parameter leaves the field empty.
        result.set_value_double(0.0);
        return;
    }
    // Comes after the model check, so the field of the zero condition is not read at all when
    // there is no thermal model.
    if (write_zero_for_field_value(configuration, translation_parameters, result))
        return;
    // Four parameters are fixed here. With six in the list, two are left: index 4 is the global
    // heat source and index 5 the local one. With four, none are left, which is enough only for a
    // parameter that is not per heat source.
    query_thermal_parameter(thermal_level_of_config_id(config_id), translation_parameters[3]->get_value_string(),
                            pe_manager, translation_parameters.size() - 4, translation_parameters.cbegin() + 4,
                            result);
}
