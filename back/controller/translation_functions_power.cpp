// The translation functions that fill output fields with what only the
// power-element manager or the device data know: power of configurations and
// power categories, the margin of a supply rail and the power-model status.

#include "translation_functions.h"

#include "field_type_id.h"
#include "field_value.h"
#include "helpers.h"
#include "pe_manager_interface.h"
#include "rule_function_support.h"
#include "zan_exception.h"

#include <boost/algorithm/string/classification.hpp>
#include <boost/algorithm/string/split.hpp>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

namespace
{
// The one filter type that three of the functions below accept in front of category names. The
// comparison is an exact string match, so a different spelling or letter case is rejected as
// unsupported instead of being treated as no filter.
const std::string s_detailed_power_category = "detailed_power_category";

// The text of every parameter of the range, in order.
std::vector<std::string> parameter_texts(RULE_PARAMETER_LIST::const_iterator first,
                                         RULE_PARAMETER_LIST::const_iterator last)
{
    // The range is half open, so the parameter at `last` is left out and an empty range gives an
    // empty vector. Callers use this to cut a parameter list at a delimiter without copying the
    // delimiter itself.
    std::vector<std::string> texts;
    for (; first != last; ++first)
        texts.push_back((*first)->get_value_string());
    return texts;
}

// A rule's percentages are whole numbers, but the weighted sum of equal
// margins lands a rounding error above or below one; within this distance the
// percentage counts as that whole number before it is rounded up.
constexpr double s_margin_percent_tolerance = 1e-9;
} // namespace

// Sums power by category with no limit on the configuration: neither a type nor an id goes to the
// manager. The first parameter names the filter and the rest are its values, so
// ("detailed_power_category", "A", "B") asks the manager for the total over A and B.
void TRANSLATION_FUNCTIONS::calculate_total_power_of_all_power_elements_for_all_configs_by_filter(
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
    // The size is checked before the first element is read. Two is the least that makes sense, one
    // filter type and one value, and it also keeps the range passed below from being empty.
    ZAN_ASSERT_MSG(translation_parameters.size() >= 2, "ERROR: Function expects 2 or more parameters.");
    const std::string& filter_type = translation_parameters[0]->get_value_string();
    ZAN_ASSERT_MSG(filter_type == s_detailed_power_category, "Unsupported filter type: " + filter_type);
    // The range starts one past the filter type, so the manager sees only category parameters. It
    // receives iterators into the caller's list, not copies of the texts.
    result.set_value_double(
        pe_manager->get_total_power_by_filter(translation_parameters.begin() + 1, translation_parameters.end()));
}

// Splits the parameter list at its first delimiter: the texts before it are configuration types,
// the parameters after it are detailed categories. With (T1, T2, delimiter, C1) the manager gets
// the types T1 and T2 and a range holding only C1.
void TRANSLATION_FUNCTIONS::calculate_total_power_of_power_elements_filtered_by_config_and_detailed_category(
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
    ZAN_ASSERT_MSG(!translation_parameters.empty(), "ERROR: Function expects 1 or more parameters.");
    // Configuration types, the delimiter, then the detailed categories.
    const auto params_end = translation_parameters.cend();
    // Only the first delimiter splits the list. A later one would stay inside the category range
    // and reach the manager as if it were a category.
    const auto params_iter =
        std::find_if(translation_parameters.cbegin(), params_end,
                     [](const FIELD_VALUE* parameter) { return is_parameter_delimiter(*parameter); });
    // The delimiter is mandatory. Without this check a list lacking one would leave the iterator
    // at the end, and the `params_iter + 1` below would step past it, which is undefined.
    ZAN_ASSERT(params_iter != params_end);
    // The types are copied into strings while the categories stay an iterator range, because the
    // manager call takes the two in these different forms. A delimiter in first place gives an
    // empty type list, which is passed on unchanged.
    const std::vector<std::string> config_types = parameter_texts(translation_parameters.cbegin(), params_iter);
    result.set_value_double(
        pe_manager->get_total_power_by_config_and_detailed_category(params_iter + 1, params_end, config_types));
}

// Gives the power of the one configuration the rule is being evaluated for. Without parameters
// that is its whole power; with parameters it is only the share of the listed detailed categories,
// given as a filter type followed by one or more names.
void TRANSLATION_FUNCTIONS::get_total_power_for_current_config_id(RULE_PARAMETER_LIST& translation_parameters,
                                                                  MDEV_DATA_PATH_LIST&,
                                                                  NAMED_RULE_PARAMETERS&,
                                                                  ZAN_CONFIGURATION*,
                                                                  PE_MANAGER_INTERFACE* pe_manager,
                                                                  const std::string* config_type,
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
    // The manager, type and id arrive as pointers; this helper combines them into one object, and
    // the rest of the function works through `cfg` instead of dereferencing the raw pointers
    // itself.
    const RULE_CONFIGURATION cfg = require_rule_configuration(pe_manager, config_type, config_id);
    if (translation_parameters.empty())
    {
        result.set_value_double(cfg.pe_manager.get_config_power(cfg.type, cfg.id));
        return;
    }
    // The empty list was handled above, so this rejects exactly one case: a lone filter type with
    // no category after it.
    ZAN_ASSERT_MSG(translation_parameters.size() >= 2, "Length of PE filtering parameters should be 2 or more.");
    const std::string& filter_type = translation_parameters[0]->get_value_string();
    ZAN_ASSERT_MSG(filter_type == s_detailed_power_category, "Unsupported filter type: " + filter_type);
    result.set_value_double(cfg.pe_manager.get_power_by_detailed_categories(
        cfg.type, cfg.id, translation_parameters.begin() + 1, translation_parameters.end()));
}

// Adds up power over several configuration types, either whole or for one detailed category. (T1,
// T2) sums both types in full; (T1, T2, "", "detailed_power_category", C) sums only the share of C
// in each. The types are kept in a vector, so one that is listed twice is counted twice.
void TRANSLATION_FUNCTIONS::get_total_power_for_current_config_id_types(RULE_PARAMETER_LIST& translation_parameters,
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
    ZAN_ASSERT_MSG(!translation_parameters.empty(), "ERROR: Function expects 1 or more parameters.");
    // The types run up to the first empty parameter, which may introduce a
    // filter: "detailed_power_category" and one category name.
    auto params_iter = translation_parameters.cbegin();
    const auto params_end = translation_parameters.cend();
    std::vector<std::string> config_types;
    // On leaving the loop the iterator marks which form was used: at the end there is no filter,
    // otherwise it stands on the empty separator. The code below depends on that position, so the
    // loop must not step past the separator.
    for (; params_iter != params_end; ++params_iter)
    {
        const std::string& text = (*params_iter)->get_value_string();
        if (text.empty())
            break;
        config_types.push_back(text);
    }
    // Catches a list that starts with the separator. Without it the sums below would run over
    // nothing and report 0.0 as if it were a real power.
    ZAN_ASSERT(!config_types.empty());

    double power = 0.0;
    // No separator was met, so every parameter was a type and the whole power of each is added.
    if (params_iter == params_end)
    {
        for (const std::string& config_type : config_types)
            power += pe_manager->get_config_type_power(config_type);
        result.set_value_double(power);
        return;
    }
    // Steps from the separator to the filter type. A separator opens a filter that must be
    // complete, so each step from here on is followed by an end check before the iterator is
    // dereferenced.
    ++params_iter;
    ZAN_ASSERT(params_iter != params_end);
    const std::string& filter_type = (*params_iter)->get_value_string();
    ZAN_ASSERT_MSG(filter_type == s_detailed_power_category, "Unsupported filter type: " + filter_type);
    ++params_iter;
    ZAN_ASSERT(params_iter != params_end);
    // One category only, unlike the functions above that pass on a whole range of them.
    const std::string& category = (*params_iter)->get_value_string();
    // The manager is asked once per type with the same category, and the answers are added to the
    // sum that started at 0.0.
    for (const std::string& config_type : config_types)
        power += pe_manager->get_power_by_detailed_category_all(config_type, category);
    result.set_value_double(power);
}

// Sums the dynamic power of the listed configuration types. Every parameter is taken as a type
// name: no separator or filter is recognised here, and a repeated type is added again. Types with
// 1.5 and 0.5 give 2.0.
void TRANSLATION_FUNCTIONS::get_dynamic_power_for_configs(RULE_PARAMETER_LIST& translation_parameters,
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
    // An empty list would otherwise produce a sum of 0.0 that looks like a valid answer.
    ZAN_ASSERT(!translation_parameters.empty());
    ZAN_ASSERT(pe_manager != nullptr);
    double power = 0.0;
    for (const FIELD_VALUE* config_type : translation_parameters)
        power += pe_manager->get_config_type_dynamic_power(config_type->get_value_string());
    result.set_value_double(power);
}

// Dynamic power of the configuration being evaluated: the whole of it without parameters, or the
// part that belongs to the named categories. The names stand directly in the list with no filter
// type in front, so a single parameter is already a valid filter.
void TRANSLATION_FUNCTIONS::get_dynamic_power_for_current_config_id(RULE_PARAMETER_LIST& translation_parameters,
                                                                    MDEV_DATA_PATH_LIST&,
                                                                    NAMED_RULE_PARAMETERS&,
                                                                    ZAN_CONFIGURATION*,
                                                                    PE_MANAGER_INTERFACE* pe_manager,
                                                                    const std::string* config_type,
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
    const RULE_CONFIGURATION cfg = require_rule_configuration(pe_manager, config_type, config_id);
    if (translation_parameters.empty())
    {
        result.set_value_double(cfg.pe_manager.get_dynamic_power(cfg.type, cfg.id));
        return;
    }
    const std::vector<std::string> names = parameter_texts(translation_parameters.cbegin(), translation_parameters.cend());
    // The set drops duplicates and order, so a category named twice reaches the manager once.
    const std::unordered_set<std::string> category_names(names.begin(), names.end());
    result.set_value_double(cfg.pe_manager.get_dynamic_power_by_hier_categories(cfg.type, cfg.id, category_names));
}

// Dynamic power selected by category and, optionally, by configuration type. The categories come
// from the positional parameters and the types from the named parameter "config_type", so the two
// lists need no delimiter between them.
void TRANSLATION_FUNCTIONS::dynamic_power_by_category(RULE_PARAMETER_LIST& translation_parameters,
                                                      MDEV_DATA_PATH_LIST&,
                                                      NAMED_RULE_PARAMETERS& named_translation_parameters,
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
    ZAN_ASSERT_MSG(!translation_parameters.empty(), "ERROR: Function expects 1 or more parameters.");
    const std::vector<std::string> names = parameter_texts(translation_parameters.cbegin(), translation_parameters.cend());
    // Left non-const, as is the type set below, because both are moved into the manager call;
    // moving from a const set would silently copy it.
    std::unordered_set<std::string> category_names(names.begin(), names.end());

    // One text of comma-separated types; every comma separates, so adjacent
    // commas give an empty name. Without the parameter, no type is named.
    std::unordered_set<std::string> config_types;
    const auto types_parameter = named_translation_parameters.find("config_type");
    // The named parameter is optional. When it is missing, the type set stays empty and the
    // manager receives it that way.
    if (types_parameter != named_translation_parameters.end())
    {
        std::vector<std::string> pieces;
        // Pieces are not trimmed: "A, B" gives "A" and " B" with its leading space, which is a
        // different name from "B". Inserting the pieces into a set then removes repeated types.
        boost::algorithm::split(pieces, types_parameter->second->get_value_string(), boost::algorithm::is_any_of(","));
        config_types.insert(pieces.begin(), pieces.end());
    }
    // Both sets are left in a moved-from state by this call, so they must not be read after it.
    result.set_value_double(
        pe_manager->get_dynamic_power_by_hier_category(std::move(category_names), std::move(config_types)));
}

// Passes on the manager's single leakage figure. It takes no parameters and no configuration, so
// the result does not depend on which configuration the rule is evaluated for.
void TRANSLATION_FUNCTIONS::main_get_leakage_power(RULE_PARAMETER_LIST&,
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
    result.set_value_double(pe_manager->get_calculated_leakage_power());
}

// Finds the margin of the supply rail in `supply_name`. A power-model status other than the
// expected one gives -1.0; a switch that is off, or no power on the rail, gives 0.0. Otherwise the
// result is the rail's TOTAL margin, or a power-weighted mix of STATIC and DYNAMIC that is never
// below MIN. Parameters 0 to 7 are fixed, and the rail entries start at 8.
void TRANSLATION_FUNCTIONS::display_per_rail_margin(RULE_PARAMETER_LIST& translation_parameters,
                                                    MDEV_DATA_PATH_LIST& mdev_data_paths,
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
                                                    const std::string* supply_name,
                                                    const unsigned*,
                                                    const std::string*,
                                                    FIELD_VALUE& result)
{
    // Eight fixed parameters plus the shortest possible rail entry, which is a name, one label and
    // one margin, make eleven. The fixed indexes used below rely on this check.
    ZAN_ASSERT_MSG(translation_parameters.size() >= 11, "ERROR: Function expects 11 or more parameters.");
    ZAN_ASSERT((supply_name != nullptr) && !supply_name->empty());
    const FIELD_TYPE_ID switch_field(translation_parameters[0]->get_value_string(),
                                     translation_parameters[1]->get_value_string());
    const std::string& switch_on_text = translation_parameters[2]->get_value_string();
    const std::string& expected_power_model_status = translation_parameters[3]->get_value_string();
    // The switch field is read before the status is compared, so it is looked up even when the
    // status alone decides the result.
    const std::string& switch_text = get_rule_field_value(configuration, switch_field).get_value_string();

    // Margins are shown for the final power model only, and only when the
    // switch field asks for them.
    const std::unique_ptr<FIELD_VALUE> power_model_status = get_single_mdev_value(mdev_data_paths, configuration);
    // The status is tested before the switch, so a mismatch gives -1.0 even when the switch is
    // off. This order keeps -1.0 and 0.0 distinct for whoever reads the field.
    if (power_model_status->value_to_string() != expected_power_model_status)
    {
        result.set_value_double(-1.0);
        return;
    }
    if (switch_text != switch_on_text)
    {
        result.set_value_double(0.0);
        return;
    }

    const std::string& power_category = translation_parameters[4]->get_value_string();
    // The three power fields share one category and differ only in the second part of their id.
    // Dynamic power is spread over two of them, which are added together below.
    const FIELD_TYPE_ID static_power_field(power_category, translation_parameters[5]->get_value_string());
    const FIELD_TYPE_ID dynamic_power_field_1(power_category, translation_parameters[6]->get_value_string());
    const FIELD_TYPE_ID dynamic_power_field_2(power_category, translation_parameters[7]->get_value_string());

    // The rail's entry: its name, then (label, margin) pairs up to the next
    // rail's name or the end.
    const auto params_end = translation_parameters.cend();
    // The search starts at index 8 so that a fixed parameter with the same text as the rail cannot
    // match. The type is tested first, so a margin that is not a string is never compared as a
    // name. The first match wins.
    auto params_iter = std::find_if(translation_parameters.cbegin() + 8, params_end, [supply_name](const FIELD_VALUE* p) {
        return p->get_type() == FIELD_DATA_TYPE::STRING && p->get_value_string() == *supply_name;
    });
    const bool rail_found = params_iter != params_end;
    ZAN_ASSERT(rail_found);
    // These point into the parameter list and own nothing. Null means that the rail's entry has no
    // such label, which the check after the loop relies on.
    const FIELD_VALUE* static_margin = nullptr;
    const FIELD_VALUE* dynamic_margin = nullptr;
    const FIELD_VALUE* minimum_margin = nullptr;
    const FIELD_VALUE* total_margin = nullptr;
    // Starts one past the rail name and uses up two parameters per round. For (R1, "STATIC", 0.1,
    // "DYNAMIC", 0.2, "MIN", 0.05, R2, ...) it stores three margins and stops at R2.
    for (++params_iter; params_iter != params_end; ++params_iter)
    {
        const std::string& label = (*params_iter)->get_value_string();
        // Selects which of the four pointers the next parameter will fill. A text that is none of
        // the labels gives null and is taken as the start of the next rail; a label that occurs
        // twice keeps its last margin.
        const FIELD_VALUE** margin = label == "MIN"       ? &minimum_margin
                                     : label == "DYNAMIC" ? &dynamic_margin
                                     : label == "STATIC"  ? &static_margin
                                     : label == "TOTAL"   ? &total_margin
                                                          : nullptr;
        if (margin == nullptr)
            break;
        // Moves from the label to its margin; the loop's own increment then moves on to the next
        // label. The end has to be checked here because the loop condition is not tested between
        // the two steps.
        ++params_iter;
        ZAN_ASSERT_MSG(params_iter != params_end, "ERROR: The margin label " + label + " of rail " + *supply_name +
                                                      " ends the parameters without a value.");
        *margin = *params_iter;
    }
    // An entry must be complete in one of two ways: TOTAL alone, or STATIC, DYNAMIC and MIN
    // together. The calculation below dereferences the three pointers without testing them again.
    ZAN_ASSERT((total_margin != nullptr) ||
               ((static_margin != nullptr) && (dynamic_margin != nullptr) && (minimum_margin != nullptr)));

    const double static_power = get_rule_field_value(configuration, static_power_field).get_value_double();
    const double dynamic_power = get_rule_field_value(configuration, dynamic_power_field_1).get_value_double() +
                                 get_rule_field_value(configuration, dynamic_power_field_2).get_value_double();
    const double total_power = static_power + dynamic_power;
    // Protects the division by total power. Written as a negation, it also catches a NaN, for
    // which `total_power <= 0.0` would be false. It comes before the margins are used, so a rail
    // without power shows 0.0 even if it has a TOTAL or MIN margin.
    if (!(total_power > 0.0))
    {
        result.set_value_double(0.0);
        return;
    }
    // TOTAL takes precedence over the other labels and is returned as given, without weighting,
    // rounding or the minimum.
    if (total_margin != nullptr)
    {
        result.set_value_double(total_margin->get_value_double());
        return;
    }

    // The power-weighted margin, rounded up to the next hundredth.
    const double percent = 100.0 *
                           (static_margin->get_value_double() * static_power +
                            dynamic_margin->get_value_double() * dynamic_power) /
                           total_power;
    // With margins 0.10 and 0.05 at static power 2.0 and dynamic power 1.0, the percentage is
    // 8.33, which rounds up to 9 and gives 0.09. Snapping has to come before `ceil`: two margins
    // of 0.07 could otherwise come out a hair above 7 and be shown as 0.08.
    const double margin = std::ceil(HELPERS::snap_to_integer(percent, s_margin_percent_tolerance)) / 100.0;
    const double minimum = minimum_margin->get_value_double();
    // MIN is a lower bound: against a computed 0.09, a minimum of 0.10 wins and 0.05 has no
    // effect. A minimum that wins is returned unrounded.
    result.set_value_double(minimum > margin ? minimum : margin);
}

// Shows the power-model status as text. The value is fetched and converted just as in
// `display_per_rail_margin`, so the text shown here is what that function compares with its
// expected status, provided both are given the same data paths.
void TRANSLATION_FUNCTIONS::main_power_model_status(RULE_PARAMETER_LIST&,
                                                    MDEV_DATA_PATH_LIST& mdev_data_paths,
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
    // `value_to_string` converts the value instead of requiring it to be a string, so the result
    // field is set as a string in every case.
    result.set_value_string(get_single_mdev_value(mdev_data_paths, configuration)->value_to_string());
}

// Hands on a single device-data value unconverted, unlike `main_power_model_status`, which turns
// the same kind of lookup into text.
void TRANSLATION_FUNCTIONS::get_single_value_from_mdev_data(RULE_PARAMETER_LIST&,
                                                            MDEV_DATA_PATH_LIST& mdev_data_paths,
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
    // The looked-up value belongs to a temporary that is destroyed at the end of this statement,
    // so its content has to be copied into the result; a pointer or reference to it must not be
    // kept.
    result.copy_from(*get_single_mdev_value(mdev_data_paths, configuration));
}
