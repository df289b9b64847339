// The Jaxmoor manager's readers of the selected part on every Talvex 10 part
// of the bundled device data (data/wtr/devices.wtrdb).

#include "jx_test_manager.h"

#include "current_dir.h"
#include "scoped_env.h"
#include "temp_dir.h"

#include "field_value.h"
#include "moravel_device_data.h"
#include "moravel_device_data_node.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace
{
const std::string s_data_dir = std::string(WTR_TEST_SOURCE_DIR) + "/../data";

// What the bundled file holds for each part, by part key.
struct PART
{
    std::string base_device;
    int hssi_channels;
};
const std::map<std::string, PART> s_parts = {
    {"PK35A_2_T10M016_Talvex 10", {"KZ4", 24}},  {"PK35A_3_T10M016_Talvex 10", {"KZ4", 24}},
    {"PK35A_1_T10M027_Talvex 10", {"KZ4H", 24}}, {"PK45B_1_T10M027_Talvex 10", {"KZ4H", 48}},
    {"PK35A_2_T10M027_Talvex 10", {"KZ4H", 24}}, {"PK45B_2_T10M027_Talvex 10", {"KZ4H", 48}},
    {"PK35A_3_T10M027_Talvex 10", {"KZ4H", 24}}, {"PK45B_3_T10M027_Talvex 10", {"KZ4H", 48}},
    {"PK45B_1_T10X040_Talvex 10", {"KZ4P", 48}}, {"PK45B_2_T10X040_Talvex 10", {"KZ4P", 48}},
};

// Every part has the same package nets: VCCL feeds the core, the processor
// (under its own rail) and the first transceiver block; VCCIO2A feeds I/O
// bank 2A and the processor.
const PE_MANAGER_JX::PKG_NET_BLOCK_NETS s_vccl_block_nets = {{"core", "vccl"},
                                                             {"hps", "vccl_hps"},
                                                             {"xcvr_0", "vccl_0"}};
const PE_MANAGER_JX::PKG_NET_BLOCK_NETS s_vccio2a_block_nets = {{"io_2a", "vccio2a"}, {"hps", "vccio2a"}};
const std::map<std::string, PE_MANAGER_JX::PKG_NET_DESTINATIONS> s_destinations = {
    {"vccl", {{"core", {"vccl"}}, {"xcvr_0", {"vccl"}}}},
    {"vccl_hps", {{"hps", {"vccl"}}}},
    {"vccio2a", {{"io_2a", {"vccio2a"}}, {"hps", {"vccio2a"}}}},
    {"vccq", {}},
};

std::vector<std::string> child_values(const MORAVEL_DEVICE_DATA_NODE* node, const std::string& tag)
{
    std::vector<std::string> values;
    for (const auto& child :
         MORAVEL_DEVICE_DATA::find_node(node, {tag}, MORAVEL_DEVICE_DATA::FIND_THROW)->get_children())
        values.push_back(child->get_value()->value_to_string());
    return values;
}
} // namespace

TEST(PeManagerJxBundled, EveryTalvex10PartGivesItsDeviceFactsAndPackageNets)
{
    TEMP_DIR work;
    CURRENT_DIR inside(work.path());
    SCOPED_ENV common_dir("WTR_COMMON_DIR", s_data_dir);
    const auto root = MORAVEL_DEVICE_DATA::load(ZAN_FAMILY::KAZRIN);
    const MORAVEL_DEVICE_DATA_NODE* family = MORAVEL_DEVICE_DATA::find_node(
        root.get(), {"ROOT", "ZAN_DATA", "FAMILIES", "Talvex 10"}, MORAVEL_DEVICE_DATA::FIND_THROW);

    std::set<std::string> seen;
    for (const std::string& device : child_values(family, "DEVICES"))
    {
        const MORAVEL_DEVICE_DATA_NODE* device_node =
            MORAVEL_DEVICE_DATA::find_node(family, {"DEVICES", device}, MORAVEL_DEVICE_DATA::FIND_THROW);
        for (const std::string& grade : child_values(device_node, "XCVR_GRADES"))
        {
            const MORAVEL_DEVICE_DATA_NODE* grade_node =
                MORAVEL_DEVICE_DATA::find_node(device_node, {"XCVR_GRADES", grade}, MORAVEL_DEVICE_DATA::FIND_THROW);
            for (const std::string& package : child_values(grade_node, "PACKAGES"))
            {
                JX_TEST_MANAGER manager;
                manager.select("Talvex 10", device, grade, package, "EXTENDED");
                const std::string key = manager.get_part_key();
                SCOPED_TRACE(key);
                seen.insert(key);
                const auto expected = s_parts.find(key);
                ASSERT_NE(expected, s_parts.end());
                EXPECT_EQ(manager.get_base_device(), expected->second.base_device);
                EXPECT_EQ(manager.get_package_hssi_channel_count(), expected->second.hssi_channels);

                PE_MANAGER_JX::PKG_NET_BLOCK_NETS block_nets;
                manager.get_pkg_nets_device_node(block_nets, "vccl");
                EXPECT_EQ(block_nets, s_vccl_block_nets);
                block_nets.clear();
                manager.get_pkg_nets_device_node(block_nets, "vccio2a");
                EXPECT_EQ(block_nets, s_vccio2a_block_nets);
                for (const auto& [net, destinations] : s_destinations)
                {
                    PE_MANAGER_JX::PKG_NET_DESTINATIONS found;
                    manager.get_pkg_net_destinations(found, net);
                    EXPECT_EQ(found, destinations) << net;
                }
            }
        }
    }
    std::set<std::string> listed;
    for (const auto& [key, part] : s_parts)
        listed.insert(key);
    EXPECT_EQ(seen, listed);
}
