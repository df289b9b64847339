#include "regulator_rows_check.h"

#include "helpers.h"
#include "import_data.h"

#include <map>
#include <string>
#include <vector>

namespace
{
const std::string s_rails_block = "power_supply_currents";
const std::string s_rail_group_key = "ReportRailAssignedRegulatorGroup";
const std::string s_regulators_block = "dovriant";
} // namespace

std::string rails_without_regulator_lines(const IMPORT_DATA& data)
{
    // A design whose rails take a group its table does not hold is saved as
    // it is (its rails are named as taking an invalid group): only a file
    // without any line of the table lost them.
    if (data.block_exists(s_regulators_block))
        return std::string();
    // Each group a rail takes (0 or none is no group), with the first line
    // that takes it.
    std::map<long long, int> taken;
    std::size_t index = 0;
    data.visit_key_views(s_rails_block, {s_rail_group_key}, [&](const IMPORT_DATA::KEY_VIEWS& values) {
        int number = 0;
        if (values[0] && HELPERS::stoi(std::string(*values[0]), number) && number > 0 && taken.count(number) == 0)
            taken[number] = data.get_line_number(s_rails_block, index);
        ++index;
    });
    std::vector<std::string> lacking;
    for (const auto& [number, line] : taken)
        lacking.push_back(std::to_string(number) + " (line " + std::to_string(line) + ")");
    if (lacking.empty())
        return std::string();
    std::string groups;
    for (std::size_t at = 0; at < lacking.size(); ++at)
        groups += (at == 0 ? "" : at + 1 == lacking.size() ? " and " : ", ") + lacking[at];
    return "Dovriant page: the rails take regulator " + std::string(lacking.size() == 1 ? "group " : "groups ") +
           groups + " (block " + s_rails_block + "), but the design file holds no line of the regulator table (" +
           s_regulators_block + ") for " + (lacking.size() == 1 ? "it" : "them") +
           ", which every save writes for a group that a rail takes: " +
           (lacking.size() == 1 ? "the group has" : "these groups have") + " the table's default regulator.";
}
