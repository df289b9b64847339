// The Wavenholt report rules: the current of a supply rail by report
// category and the regulator group that feeds it, the off-chip power of the
// I/O and the average power per transceiver channel. They read the results of
// the last power calculation through the power-element manager.
#include "wavenholt/translation_functions_wv.h"

#include "double_triple.h"
#include "dovriant_regulators.h"
#include "field_type_id.h"
#include "field_value.h"
#include "helpers.h"
#include "import_function_support.h"
#include "kazrin/translation_functions_kz.h"
#include "moravel_device_data.h"
#include "pdev_zanm_manager.h"
#include "pe_manager_interface.h"
#include "per_channel_power.h"
#include "rule_function_support.h"
#include "zan_configuration.h"
#include "zan_exception.h"

#include <algorithm>
#include <cstddef>
#include <limits>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

namespace
{
// Compared with a report type that has been converted to upper case, so this text must stay in
// upper case to match.
const std::string s_regulator_groups = "REGULATOR_GROUPS";

// The named parameters of the regulator-group report, in the order in which
// they are read.
struct REGULATOR_GROUP_PARAMETERS
{
    // The members are references, so an object must not outlive the named parameters it was built
    // from. C++ initializes members in the order of their declaration, not of this list, so a new
    // parameter belongs at the same place in both. The caller also checks the exact number of
    // named parameters, which has to change with it.
    explicit REGULATOR_GROUP_PARAMETERS(const NAMED_RULE_PARAMETERS& named)
        : report_category(named_text(named, "report_category")),
          pcg_config_field(named_text(named, "pcg_config_field")),
          pcg_custom(named_text(named, "pcg_custom")),
          pcg_na(named_text(named, "pcg_na")),
          dovriant_config(named_text(named, "dovriant_config")),
          dovriant_category(named_text(named, "dovriant_category")),
          pcg_id_field(named_text(named, "pcg_id_field")),
          regulator_group_field(named_text(named, "regulator_group_field")),
          intermediate_supply_field(named_text(named, "intermediate_supply_field")),
          intermediate_supply_yes(named_text(named, "intermediate_supply_yes"))
    {
    }

    // The row's field that says how the rail is supplied.
    const std::string& report_category;
    // Name of the field, within report_category, whose text is compared with pcg_na and
    // pcg_custom.
    const std::string& pcg_config_field;
    // Setting under which the value already in the result is kept.
    const std::string& pcg_custom;
    // Setting under which the rail belongs to no group and the report is -1.
    const std::string& pcg_na;
    // The power-module configurations and their fields.
    const std::string& dovriant_config;
    // Category under which the fields of a power-module configuration are looked up.
    const std::string& dovriant_category;
    const std::string& pcg_id_field;
    // Field of a power module whose text supplies the reported number.
    const std::string& regulator_group_field;
    // This field name and the value after it are not evaluated in this report; they are handed on
    // as a pair to compute_regulator_group_ids.
    const std::string& intermediate_supply_field;
    const std::string& intermediate_supply_yes;
};

// Stores the regulator group of a rail that draws current.
void store_regulator_group(const REGULATOR_GROUP_PARAMETERS& parameters,
                           MDEV_DATA_PATH_LIST& mdev_data_paths,
                           const ZAN_CONFIGURATION* configuration,
                           const REQUIRED_CONFIGURATIONS* required_configurations,
                           const std::string& supply_name,
                           FIELD_VALUE& result)
{
    const std::string& report_category = parameters.report_category;
    const std::string& pcg_config_field = parameters.pcg_config_field;
    ZAN_ASSERT(!report_category.empty());
    ZAN_ASSERT(!pcg_config_field.empty());
    // The setting is compared as text, so it has to equal the two parameter texts exactly,
    // including case.
    const std::string supply_setting =
        get_rule_field_value(configuration, FIELD_TYPE_ID(report_category, pcg_config_field)).value_to_string();
    // -1 stands for "none"; the caller stores the same value for a rail without current.
    if (supply_setting == parameters.pcg_na)
    {
        result.set_value_int(-1);
        return;
    }
    // The result is an input as well as an output here: a 3 that it already holds stays 3, while
    // -1 becomes 0. The caller must therefore not clear it beforehand.
    if (supply_setting == parameters.pcg_custom)
    {
        // A custom supply keeps the group the user gave, but not "none".
        if (result.get_value_int() == -1)
            result.set_value_int(0);
        return;
    }

    // Tested before at() so that a null table and a table without the power-module configuration
    // end in the same message. The two settings handled above return earlier and need no table.
    ZAN_ASSERT_MSG(required_configurations != nullptr &&
                       required_configurations->count(parameters.dovriant_config) != 0,
                   "dovriant_config_vector_iter != required_config_hash->end()");
    const std::vector<ZAN_CONFIGURATION*>& power_modules = required_configurations->at(parameters.dovriant_config);

    // The device's regulator groups: the values at the first of the two paths
    // that yields any.
    const MORAVEL_DEVICE_DATA_NODE* root = MORAVEL_DEVICE_DATA::get_root().get();
    // Declared outside the loop because the path that yielded the groups is used again below to
    // reach each group's rails.
    std::vector<std::string> group_path;
    std::vector<const FIELD_VALUE*> groups;
    // The condition on groups ends the loop before the next path is fetched, so group_path still
    // holds the successful path afterwards.
    for (unsigned index = 0; index < mdev_data_paths.size() && groups.empty(); ++index)
    {
        group_path = get_mdev_path(mdev_data_paths, configuration, index);
        MORAVEL_DEVICE_DATA::collect_values(root, group_path, groups);
    }
    // Besides refusing a device without groups, this guarantees that group_path was filled by the
    // loop, which rails_path.back() depends on.
    ZAN_ASSERT(groups.size() != 0);
    const std::size_t num_pcg_ids = groups.size();

    // Filled by the call below and then read by row number in step with power_modules, so entry 0
    // belongs to the first power module. A value matches a group when it equals the group's
    // number, counted from 1.
    std::vector<int> group_ids;
    compute_regulator_group_ids(parameters.dovriant_category, parameters.intermediate_supply_field,
                                parameters.intermediate_supply_yes, parameters.pcg_id_field, supply_setting,
                                parameters.pcg_na, parameters.pcg_custom, parameters.dovriant_config, num_pcg_ids,
                                required_configurations, group_ids);
    // Makes the cast of the group number to int in the loop below lossless.
    ZAN_ASSERT(num_pcg_ids <= static_cast<size_t>(std::numeric_limits<int>::max()));

    const FIELD_TYPE_ID regulator_field(parameters.dovriant_category, parameters.regulator_group_field);
    // The supply name alone is converted; the listed rail names are compared as they stand, so a
    // name listed with lower-case letters does not match.
    const std::string rail = HELPERS::to_upper(supply_name);
    bool found = false;
    // Groups are numbered from 1, and the order matters: the search goes on after a match, so if
    // groups 1 and 3 both list the rail, the number from group 3 is the one that remains.
    for (std::size_t group = 1; group <= num_pcg_ids; ++group)
    {
        // Each group starts from "no regulator": a group without a power
        // module must not report the regulator of an earlier group.
        int value = 0;
        // Both bounds are needed because the row indexes two separate lists; the shorter one ends
        // the search.
        for (std::size_t row = 0; row < power_modules.size() && row < group_ids.size(); ++row)
        {
            if (group_ids[row] == static_cast<int>(group))
            {
                // The field is text, so the number is taken from its start. The break makes the
                // first power module of a group decide, even if later rows carry the same group
                // number.
                value =
                    HELPERS::leading_int(get_rule_field_value(power_modules[row], regulator_field).get_value_string());
                break;
            }
        }
        // Works on a copy, since the next group needs the original path again. The last step is
        // replaced by the group number and RAILS is appended: for group 2, a path A, B becomes A,
        // 2, RAILS.
        std::vector<std::string> rails_path = group_path;
        rails_path.back() = std::to_string(group);
        rails_path.push_back("RAILS");
        std::vector<const FIELD_VALUE*> rails;
        get_device_data_values(root, rails_path, rails, nullptr);
        for (const FIELD_VALUE* listed : rails)
        {
            if (listed->value_to_string() == rail)
            {
                // A match counts even when the value is 0, so a rail listed under a group without
                // a power module is found and reports 0.
                result.set_value_int(value);
                found = true;
            }
        }
    }
    // Without this the result would keep whatever value it held on entry. A rail that draws
    // current but is listed under no group thus reports 0, not -1.
    if (!found)
        result.set_value_int(0);
}
} // namespace

// The first unnamed parameter selects the report, regardless of case. For the current reports the
// remaining ones are the categories to include and the result is a double; for the regulator
// groups the result is an int and the setup comes from the named parameters and the device paths.
// All variants fetch the rail's currents first, since the group report also depends on whether any
// current flows.
void TRANSLATION_FUNCTIONS_WV::report_per_rail_currents_for_categories(
    RULE_PARAMETER_LIST& translation_parameters,
    MDEV_DATA_PATH_LIST& mdev_data_paths,
    NAMED_RULE_PARAMETERS& named_translation_parameters,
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
    ZAN_ASSERT(pe_manager != nullptr);
    ZAN_ASSERT((supply_name != nullptr) && !supply_name->empty());
    ZAN_ASSERT(supply_voltage_mv != nullptr);
    // Element 0 is read right after this check, so an empty list must stop here.
    constexpr std::size_t MIN_EXPECTED_PARAMETERS = 1;
    ZAN_ASSERT((translation_parameters.size() >= MIN_EXPECTED_PARAMETERS));
    const std::string power_type = HELPERS::to_upper(translation_parameters[0]->get_value_string());

    std::unordered_set<std::string> categories;
    // Also serves as a marker: it is non-null exactly when the regulator groups were asked for,
    // and the chain at the end relies on that to tell this report from an unknown type.
    std::unique_ptr<REGULATOR_GROUP_PARAMETERS> group_parameters;
    if (power_type == s_regulator_groups)
    {
        // Equals the number of members in REGULATOR_GROUP_PARAMETERS, so a surplus named parameter
        // is refused too.
        constexpr std::size_t EXPECTED_NAMED_PARAMETERS = 10;
        constexpr std::size_t EXPECTED_MDEV_DB_PATHS = 2;
        ZAN_ASSERT((named_translation_parameters.size() == EXPECTED_NAMED_PARAMETERS));
        ZAN_ASSERT((mdev_data_paths.size() == EXPECTED_MDEV_DB_PATHS));
        group_parameters = std::make_unique<REGULATOR_GROUP_PARAMETERS>(named_translation_parameters);
    }
    else
    {
        // Starts at 1 because element 0 is the report type. The set drops repeated categories, so
        // naming one twice does not pass it on twice.
        for (std::size_t index = 1; index < translation_parameters.size(); ++index)
            categories.insert(translation_parameters[index]->get_value_string());
    }

    // The manager takes a signed voltage. Limiting the value first keeps the cast in range: 3300
    // stays 3300, and anything above the largest int becomes the largest int.
    const int voltage_mv = static_cast<int>(std::min<unsigned>(*supply_voltage_mv, std::numeric_limits<int>::max()));
    const DOUBLE_TRIPLE currents =
        pe_manager->get_per_rail_currents_for_categories(categories, *supply_name, voltage_mv);
    // The first current is the dynamic one, the third the leakage.
    const double total = currents.x + currents.y + currents.z;
    // An unknown type is refused here, after the currents have been fetched. For the regulator
    // groups, a total of exactly 0 gives -1 without a look at the rail's setting, so a group the
    // user gave is replaced as well; any other total, however small, goes on to
    // store_regulator_group.
    if (power_type == "LEAKAGE")
        result.set_value_double(currents.z);
    else if (power_type == "DYNAMIC")
        result.set_value_double(currents.x);
    else if (power_type == "TOTAL")
        result.set_value_double(total);
    else if (group_parameters == nullptr)
        throw ZAN_EXCEPTION("Unexpected power type", __FILE__, __LINE__);
    else if (total == 0.0)
        result.set_value_int(-1);
    else
        store_regulator_group(*group_parameters, mdev_data_paths, configuration, required_configurations, *supply_name,
                              result);
}

// Leaves the sum to the routine shared with the Kazrin rules and adds just the check that exactly
// four parameters are present.
void TRANSLATION_FUNCTIONS_WV::calculate_io_offchip_power_for_config_types_wv(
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
    constexpr std::size_t EXPECTED_PARAMETERS = 4;
    ZAN_ASSERT((translation_parameters.size() == EXPECTED_PARAMETERS));

    // The name lookup is passed as a function pointer, which lets the shared routine resolve names
    // through the table chosen here.
    result.set_value_double(
        TRANSLATION_FUNCTIONS_KZ::io_offchip_power(*pe_manager, translation_parameters, &HELPERS::utn_enum_by_name));
}

// Divides the dynamic power of the chosen configuration types by the number of channels. The two
// come from separate queries with their own configuration types, so the parameters must describe
// the same channels for the average to make sense.
void TRANSLATION_FUNCTIONS_WV::xcvr_avg_per_channel_power(RULE_PARAMETER_LIST& translation_parameters,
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
    constexpr std::size_t MIN_EXPECTED_PARAMETERS = 5;
    ZAN_ASSERT((translation_parameters.size() >= MIN_EXPECTED_PARAMETERS));

    const PER_CHANNEL_POWER_PARAMETERS read = read_per_channel_power_parameters(translation_parameters, "category");
    // Stays empty unless the parameters ask for a filter, in which case it holds that single
    // category.
    std::unordered_set<std::string> hierarchy_categories;
    if (read.filtered)
        hierarchy_categories.insert(read.filter_category);
    // Building a set from the configuration types removes duplicates, so a type listed twice is
    // passed once.
    const double power = pe_manager->get_dynamic_power_by_hier_category(
        hierarchy_categories, std::unordered_set<std::string>(read.config_types.begin(), read.config_types.end()));
    const uint64_t channels = sum_channel_counts(*pe_manager, read.channel_config_type, read.channel_field);
    // Without channels the average is reported as 0, because the division would give infinity or
    // not-a-number. A power of 12 over 8 channels gives 1.5.
    result.set_value_double(channels == 0 ? 0.0 : power / static_cast<double>(channels));
}
