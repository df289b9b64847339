// The power tree a design starts with when it holds none of its own: a
// regulator group for every rail group of the part at each voltage its rails
// draw current at.

#include "model.h"

#include "field_value.h"
#include "helpers.h"
#include "moravel_device_data.h"
#include "moravel_device_data_node.h"
#include "range.h"
#include "worksheet.h"
#include "worksheet_with_range.h"

#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace
{
namespace model_power_tree
{
// The ranges of the Report page's rail rows, of the Main page's part and of
// the Dovriant page's regulator rows, as both families name them.
const std::string s_assigned_group = "ReportRailAssignedRegulatorGroup";
const std::string s_rail_current = "ReportRailCurrent";
const std::string s_rail_voltage = "ReportRailSupplyVoltage";
const std::string s_rail_name = "ReportRailSupplyName";
const std::string s_regulator_group = "DovriantRailGroup";
const std::string s_family = "Family";
const std::string s_device = "Device";

// The part's rail groups: the group of each of its rails, by the rail's name
// in upper case; none when the device data lists none.
std::map<std::string, int> rail_groups_of_part(const std::string& family, const std::string& device)
{
    std::map<std::string, int> groups;
    const auto root = MORAVEL_DEVICE_DATA::get_root();
    const MORAVEL_DEVICE_DATA_NODE* node = MORAVEL_DEVICE_DATA::find_node(
        root.get(),
        {MORAVEL_DEVICE_DATA::s_tag_root, MORAVEL_DEVICE_DATA::s_tag_zan_data, MORAVEL_DEVICE_DATA::s_tag_families,
         family, MORAVEL_DEVICE_DATA::s_tag_devices, device, "REGULATOR_GROUPS"},
        MORAVEL_DEVICE_DATA::FIND_NULL);
    if (node == nullptr)
        return groups;
    for (const auto& group : node->get_children())
    {
        const MORAVEL_DEVICE_DATA_NODE* rails = group->get_child("RAILS");
        if (group->get_value() == nullptr || rails == nullptr)
            continue;
        for (const auto& rail : rails->get_children())
        {
            if (rail->get_value() != nullptr)
                groups.emplace(HELPERS::to_upper(rail->get_value()->value_to_string()),
                               group->get_value()->get_value_int());
        }
    }
    return groups;
}

} // namespace model_power_tree
} // namespace

bool MODEL::holds_power_tree(const IMPORT_DATA& data)
{
    return data.block_exists(s_rail_block) || data.block_exists(s_regulator_block);
}

bool MODEL::give_default_power_tree()
{
    using namespace model_power_tree;
    WORKSHEET* report = find_worksheet_with_range(*this, s_assigned_group);
    WORKSHEET* regulators = find_worksheet_with_range(*this, s_regulator_group);
    WORKSHEET* main = find_worksheet_with_range(*this, s_device);
    if (report == nullptr || regulators == nullptr || main == nullptr || !report->has_range(s_rail_current) ||
        !report->has_range(s_rail_voltage) || !report->has_range(s_rail_name) || !main->has_range(s_family))
        return false;
    RANGE& assigned = *report->get_range(s_assigned_group);
    const RANGE& current = *report->get_range(s_rail_current);
    const RANGE& voltage = *report->get_range(s_rail_voltage);
    const RANGE& name = *report->get_range(s_rail_name);
    const std::map<std::string, int> part_groups =
        rail_groups_of_part(main->get_range(s_family)->get(0, 0), main->get_range(s_device)->get(0, 0));

    // Every rail row that draws current takes the regulator group of its
    // rail group at its voltage, numbered in the order the rows come; a rail
    // that the part groups with none has a group of its own.
    std::map<std::pair<std::string, std::string>, int> numbers;
    for (unsigned row = 0; row < assigned.get_height(); ++row)
    {
        if (!(std::strtod(current.get(row, 0).c_str(), nullptr) > 0.0))
            continue;
        const std::string rail = HELPERS::to_upper(name.get(row, 0));
        const auto group = part_groups.find(rail);
        const std::string key = group != part_groups.end() ? std::to_string(group->second) : "rail " + rail;
        const int number =
            numbers.emplace(std::make_pair(key, voltage.get(row, 0)), static_cast<int>(numbers.size()) + 1)
                .first->second;
        assigned.set(std::to_string(number), row, 0, /*set_flag=*/false);
    }
    if (numbers.empty())
        return false;

    // One regulator row per group, named by its number.
    const std::string group_id = regulators->get_group_of_range(s_regulator_group);
    RANGE* named = regulators->get_range(s_regulator_group);
    if (named->get_height() < numbers.size())
        regulators->resize_group(group_id, static_cast<int>(numbers.size() - named->get_height()));
    named = regulators->get_range(s_regulator_group);
    for (unsigned row = 0; row < numbers.size(); ++row)
        named->set(std::to_string(row + 1), row, 0, /*set_flag=*/false);
    return true;
}
