#include "jaxmoor/global_validation_functions_jx.h"

#include "field_type_id.h"
#include "field_value.h"
#include "global_validation_message.h"
#include "gui_group_description.h"
#include "helpers.h"
#include "model.h"
#include "moravel_device_data.h"
#include "moravel_device_data_node.h"
#include "pe_manager_interface.h"
#include "rule_function_support.h"
#include "worksheet.h"
#include "zan_configuration.h"
#include "zan_exception.h"

#include <map>
#include <string>
#include <vector>

namespace
{
constexpr size_t s_rail_current_parameter_count = 12;
constexpr int s_warning = 0;
} // namespace

// Parameters: the two pages of the warning, the per-supply configuration
// type, the current field's category, the threshold factor, the supply
// table's worksheet and group, three fields of the category that are read
// and not used, the current field's name, and the configuration type whose
// configuration 0 resolves the one device-data path. Below that path each
// supply's threshold is the integer node named by the supply in upper case.
std::vector<GLOBAL_VALIDATION_MESSAGE> GLOBAL_VALIDATION_FUNCTIONS_JX::all_rail_currents_below_threshold(
    RULE_PARAMETER_LIST& parameters,
    MDEV_DATA_PATH_LIST& mdev_data_paths,
    NAMED_RULE_PARAMETERS&,
    MODEL* model,
    PE_MANAGER_INTERFACE* pe_manager)
{
    ZAN_ASSERT_MSG(parameters.size() == s_rail_current_parameter_count,
                   "ERROR: Function expects " + std::to_string(s_rail_current_parameter_count) + " parameters.");
    ZAN_ASSERT(mdev_data_paths.size() == 1);
    ZAN_ASSERT(model != nullptr);
    ZAN_ASSERT(pe_manager != nullptr);

    const std::string& first_page = parameters[0]->get_value_string();
    const std::string& second_page = parameters[1]->get_value_string();
    const std::string& supply_config_type = parameters[2]->get_value_string();
    const std::string& current_category = parameters[3]->get_value_string();
    const double factor = parameters[4]->get_value_double();
    const std::string& worksheet_name = parameters[5]->get_value_string();
    const std::string& group_id = parameters[6]->get_value_string();
    for (size_t unused = 7; unused < 10; ++unused)
        parameters[unused]->get_value_string();
    const FIELD_TYPE_ID current_field(current_category, parameters[10]->get_value_string());
    const std::string& path_config_type = parameters[11]->get_value_string();

    std::vector<std::string> path =
        get_mdev_path(mdev_data_paths, pe_manager->get_configuration(path_config_type, 0), 0);
    const GUI_GROUP_DESCRIPTION* group = model->get_worksheet(worksheet_name)->get_group_description(group_id);

    // One sum per supply name over its voltages, visited in byte order.
    std::map<std::string, double> currents;
    for (auto supply = group->supplies_begin(); supply != group->supplies_end(); ++supply)
    {
        currents[supply->name] +=
            pe_manager->get_field_value_per_supply(current_field, supply_config_type, *supply)->get_value_double();
    }

    const auto root = MORAVEL_DEVICE_DATA::get_root();
    bool threshold_found = false;
    std::vector<GLOBAL_VALIDATION_MESSAGE> findings;
    for (const auto& [supply_name, current] : currents)
    {
        path.push_back(HELPERS::to_upper(supply_name));
        const MORAVEL_DEVICE_DATA_NODE* node =
            MORAVEL_DEVICE_DATA::find_node(root.get(), path, MORAVEL_DEVICE_DATA::FIND_NULL_IF_LAST_MISSING);
        path.pop_back();
        int threshold = 0;
        if (node != nullptr)
        {
            threshold_found = true;
            ZAN_ASSERT(node->get_value() != nullptr);
            threshold = node->get_value()->get_value_int();
        }
        if (threshold > 0 && current > threshold * factor)
        {
            const std::string text = "This design's combination of frequency, utilization, and toggle rate requires "
                                     "you to run Moravel Power Analyzer to perform the detailed power analysis.";
            findings.emplace_back(text, first_page, s_warning);
            findings.emplace_back(text, second_page, s_warning);
            break;
        }
    }
    // The text is the one this check has always reported.
    ZAN_ASSERT_MSG(threshold_found, "pins_found");
    return findings;
}
