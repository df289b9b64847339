// The Jaxmoor manager's readers of the selected part on every Talvex 10 part
// of the bundled device data (data/wtr/devices.wtrdb).

#include "jx_group_test_manager.h"
#include "jx_test_manager.h"

#include "current_dir.h"
#include "scoped_env.h"
#include "temp_dir.h"

#include "field_value.h"
#include "helpers.h"
#include "make_field_value.h"
#include "moravel_device_data.h"
#include "moravel_device_data_node.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace
{
// WTR_TEST_SOURCE_DIR has to be defined by the build as a string literal, since it is joined to
// the path here. The tests set WTR_COMMON_DIR to this directory while working inside a temporary
// one.
const std::string s_data_dir = std::string(WTR_TEST_SOURCE_DIR) + "/../data";

// What the bundled file holds for each part, by part key.
struct PART
{
    std::string base_device;
    int hssi_channels;
};
// The keys have the form that get_part_key returns: package, transceiver grade, device and family.
// The later tests split them again to make their selections. Adding or removing a part in the
// bundled data requires the same change here, because the first test compares the two sets.
const std::map<std::string, PART> s_parts = {
    {"PK35A_G2_T10M016_Talvex 10", {"KZ4", 24}},  {"PK35A_G3_T10M016_Talvex 10", {"KZ4", 24}},
    {"PK35A_G1_T10M027_Talvex 10", {"KZ4H", 24}}, {"PK45B_G1_T10M027_Talvex 10", {"KZ4H", 48}},
    {"PK35A_G2_T10M027_Talvex 10", {"KZ4H", 24}}, {"PK45B_G2_T10M027_Talvex 10", {"KZ4H", 48}},
    {"PK35A_G3_T10M027_Talvex 10", {"KZ4H", 24}}, {"PK45B_G3_T10M027_Talvex 10", {"KZ4H", 48}},
    {"PK45B_G1_T10X040_Talvex 10", {"KZ4P", 48}}, {"PK45B_G2_T10X040_Talvex 10", {"KZ4P", 48}},
    {"PK45B_G1_T10H027_Talvex 10", {"KZ4H", 48}}, {"PK45B_G1_T10H011_Talvex 10", {"KZ2", 48}},
};

// Every part has the same package nets: VCCL feeds the core, the processor
// (under its own rail) and the first transceiver block; VCCIO2A feeds I/O
// bank 2A and the processor.
const PE_MANAGER_JX::PKG_NET_BLOCK_NETS s_vccl_block_nets = {{"core", "vccl"},
                                                             {"hps", "vccl_hps"},
                                                             {"xcvr_0", "vccl_0"}};
const PE_MANAGER_JX::PKG_NET_BLOCK_NETS s_vccio2a_block_nets = {{"io_2a", "vccio2a"}, {"hps", "vccio2a"}};
// For each specified net, the destinations it reaches and the package nets feeding them. "vccl"
// reaches "xcvr_0" because "vccl_0" continues with "_", but not "hps", whose "vccl_hps" is refused
// for its ending. Asking for "vccl_hps" itself is an exact match. "vccq" stands for a net that
// nothing uses.
const std::map<std::string, PE_MANAGER_JX::PKG_NET_DESTINATIONS> s_destinations = {
    {"vccl", {{"core", {"vccl"}}, {"xcvr_0", {"vccl"}}}},
    {"vccl_hps", {{"hps", {"vccl"}}}},
    {"vccio2a", {{"io_2a", {"vccio2a"}}, {"hps", {"vccio2a"}}}},
    {"vccq", {}},
};

// Lists the values of the nodes under the given container, which serve as names for the next
// lookup step. A missing container throws, so a gap in the data cannot pass as an empty list.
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
    // The result is kept for the whole test, because the family, device and grade nodes below are
    // plain pointers into this tree.
    const auto root = MORAVEL_DEVICE_DATA::load(ZAN_FAMILY::KAZRIN);
    const MORAVEL_DEVICE_DATA_NODE* family = MORAVEL_DEVICE_DATA::find_node(
        root.get(), {"ROOT", "ZAN_DATA", "FAMILIES", "Talvex 10"}, MORAVEL_DEVICE_DATA::FIND_THROW);

    // Collects the keys found by walking the data, for the comparison with the table at the end.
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
                // Stops the test for a part missing from the table, as the iterator is
                // dereferenced right after.
                ASSERT_NE(expected, s_parts.end());
                EXPECT_EQ(manager.get_base_device(), expected->second.base_device);
                EXPECT_EQ(manager.get_package_hssi_channel_count(), expected->second.hssi_channels);

                PE_MANAGER_JX::PKG_NET_BLOCK_NETS block_nets;
                manager.get_pkg_nets_device_node(block_nets, "vccl");
                EXPECT_EQ(block_nets, s_vccl_block_nets);
                // The reader adds to the map it is given. Without the clear, "core" and "xcvr_0"
                // would remain from the "vccl" call.
                block_nets.clear();
                manager.get_pkg_nets_device_node(block_nets, "vccio2a");
                EXPECT_EQ(block_nets, s_vccio2a_block_nets);
                for (const auto& [net, destinations] : s_destinations)
                {
                    // A new map for each net, since destinations are appended to what the map
                    // already holds.
                    PE_MANAGER_JX::PKG_NET_DESTINATIONS found;
                    manager.get_pkg_net_destinations(found, net);
                    EXPECT_EQ(found, destinations) << net;
                }
            }
        }
    }
    // The loop above proves that each part in the data is listed. Comparing the sets also catches
    // a listed part that the data no longer has.
    std::set<std::string> listed;
    for (const auto& [key, part] : s_parts)
        listed.insert(key);
    EXPECT_EQ(seen, listed);
}

namespace
{
// The general-purpose I/O banks of each bundled package, and how their pins
// sit on the package's "vccn" nets.
struct PACKAGE_IO
{
    PE_MANAGER_JX::PINS_PER_BANK bank_pins;
    // The pins on the package net that serves the most of them. On "PK45B" it is 96 of 144, so two
    // banks of 48 share a net and the third has the remaining 48; on "PK35A" each net has 48.
    uint32_t largest_net_pins;
    uint32_t total_pins;
};
const std::map<std::string, PACKAGE_IO> s_package_io = {
    {"PK35A", {{{"io_2a", 48}, {"io_2b", 48}}, 48, 96}},
    {"PK45B", {{{"io_2a", 48}, {"io_2b", 48}, {"io_2c", 48}}, 96, 144}},
};
} // namespace

TEST(PeManagerJxBundled, EveryTalvex10PartFitsAsManyIoPinsAsItsBanksHold)
{
    TEMP_DIR work;
    CURRENT_DIR inside(work.path());
    SCOPED_ENV common_dir("WTR_COMMON_DIR", s_data_dir);
    MORAVEL_DEVICE_DATA::load(ZAN_FAMILY::KAZRIN);
    const std::string heading = "Could not allocate the following pins to any bank:\n";

    for (const auto& [key, part] : s_parts)
    {
        SCOPED_TRACE(key);
        // Splitting works because none of the names contains an underscore; the space in the
        // family name does no harm. The selection below takes the fields in reverse order, family
        // first.
        std::vector<std::string> fields; // package, transceiver grade, device, family
        HELPERS::split_string(key, '_', &fields);
        ASSERT_EQ(fields.size(), 4U);
        const PACKAGE_IO& io = s_package_io.at(fields[0]);
        JX_GROUP_TEST_MANAGER manager;
        manager.select(fields[3], fields[2], fields[1], fields[0], "EXTENDED");

        PE_MANAGER_JX::PINS_PER_BANK bank_pins;
        manager.get_io_bank_pin_counts(bank_pins);
        EXPECT_EQ(bank_pins, io.bank_pins);

        // The larger demand fills the largest net, the other the rest.
        manager.add_group("io", "io_buffer_out", io.largest_net_pins, {{"vccn", 1800}});
        manager.add_group("io", "io_buffer_in", io.total_pins - io.largest_net_pins, {{"vccn", 1200}}, {}, 1);
        // The old entry shows that a successful check also clears the messages of an earlier one.
        std::vector<std::string> messages = {"old"};
        EXPECT_TRUE(manager.pins_fit_in_banks(messages, "", "", {}, {}, "", ""));
        EXPECT_TRUE(messages.empty());

        // One pin more than the banks hold. Its voltage is already in use, so it is refused for
        // lack of room and not for a conflict of voltages. The message counts only the pin left
        // over.
        manager.add_group("io", "io_buffer_bidir", 1, {{"vccn", 1800}}, {}, 2);
        EXPECT_FALSE(manager.pins_fit_in_banks(messages, "", "", {}, {}, "", ""));
        EXPECT_EQ(messages, std::vector<std::string>{heading + " - 1 pins at 1800 mV\n"});
    }
}

TEST(PeManagerJxBundled, EveryTalvex10PartGivesEveryTransceiverBankAndAuxiliaryBlockVoltages)
{
    TEMP_DIR work;
    CURRENT_DIR inside(work.path());
    SCOPED_ENV common_dir("WTR_COMMON_DIR", s_data_dir);
    MORAVEL_DEVICE_DATA::load(ZAN_FAMILY::KAZRIN);

    // Counts the runs that get past the skip below, so that the test cannot pass by skipping every
    // part.
    unsigned treated = 0;
    for (const std::string option :
         {"POWER_DOWN_MIN_LEAKAGE", "POWER_DOWN_MIN_SUPPLIES", "POWER_UP_MIN_LEAKAGE", "POWER_UP_MIN_SUPPLIES"})
    {
        for (const auto& [key, part] : s_parts)
        {
            SCOPED_TRACE(key + " " + option);
            std::vector<std::string> fields; // package, transceiver grade, device, family
            HELPERS::split_string(key, '_', &fields);
            ASSERT_EQ(fields.size(), 4U);
            JX_GROUP_TEST_MANAGER manager;
            manager.select(fields[3], fields[2], fields[1], fields[0], "EXTENDED");
            // A part with dies of both transceiver generations lists two
            // "vcceht" voltages; the bank treatment never runs on it (see
            // data/README.md).
            if (manager.get_rail_voltages("vcceht").size() != 1)
                continue;
            ++treated;
            // The selection has created the main configuration, so the list has a front element to
            // which the option and the core voltage can be added.
            ZAN_CONFIGURATION& main = *manager.main_configurations().front();
            main.add_field(FIELD_TYPE_ID("xcvr", "unused_hssi_banks_treatement"),
                           make_value(FIELD_DATA_TYPE::STRING, option));
            main.add_field(FIELD_TYPE_ID("main", "vccl_voltage"), make_value(FIELD_DATA_TYPE::INT, "850"));

            // All banks but two at 1120 mV, one at 1030 mV (on "vccet"), a
            // pair sharing it and a PCIe element: one bank stays unused.
            const uint32_t channels = static_cast<uint32_t>(part.hssi_channels);
            // Twelve channels are held back, two banks of six. With 24 channels, 12 lanes take two
            // banks at 1120 mV, six lanes take a third at 1030 mV, and the fourth is the unused
            // one. With 48 channels the first group has 36 lanes.
            manager.add_group("xcvr", "xcvr_lane_a", channels - 12, {{"vccer", 1120}});
            manager.add_group("xcvr", "xcvr_lane_c", 6, {{"vccet", 1030}});
            manager.add_group("xcvr", "xcvr_bank_extra", 2, {{"vccer", 1030}});
            manager.add_group("xcvr", "pcie", 1, {{"vccer", 1030}});

            PE_MANAGER_JX::BANK_SUPPLY_VOLTAGES voltages;
            std::vector<std::string> messages = {"old"};
            // Both flags start as false, so a true result must have been written by the call.
            bool two_bandgaps = false;
            bool banks_powered = false;
            manager.apply_unused_hssi_bank_treatment(voltages, messages, two_bandgaps, banks_powered);
            EXPECT_TRUE(messages.empty());
            EXPECT_TRUE(banks_powered);
            EXPECT_EQ(two_bandgaps, part.hssi_channels > 24);

            PE_MANAGER_JX::HSSI_BANKS banks;
            PE_MANAGER_JX::HSSI_BANKS fpll_only;
            int available_channels = 0;
            int pcie_hips = 0;
            bool both_sides = false;
            manager.get_hssi_banks(banks, fpll_only, available_channels, pcie_hips, both_sides);
            // The second list is joined to the first because its banks must have been given
            // voltages as well.
            banks.insert(banks.end(), fpll_only.begin(), fpll_only.end());
            std::map<int, unsigned> banks_per_voltage;
            for (const FIELD_VALUE* bank : banks)
            {
                const std::string tile = manager.get_hssi_tile_name(*bank)->value_to_string();
                // Checked before the lookup with at, which would throw for a bank without voltages
                // and end the test without naming the tile.
                ASSERT_EQ(voltages.count(tile), 1U) << tile;
                const std::map<std::string, int>& supplies = voltages.at(tile);
                EXPECT_EQ(supplies.at("vcceht"), 1120) << tile;
                // The groups name only one of these two supplies each, yet a bank must have both
                // at the same voltage.
                EXPECT_EQ(supplies.at("vccer"), supplies.at("vccet")) << tile;
                ++banks_per_voltage[supplies.at("vccer")];
            }
            // The unused bank is at 1030 mV: the lowest allowed voltage and the
            // lowest used one.
            const std::map<int, unsigned> expected = {{1030, 2}, {1120, static_cast<unsigned>(banks.size()) - 2}};
            EXPECT_EQ(banks_per_voltage, expected);

            PE_MANAGER_JX::PKG_NET_BLOCK_NETS aux_blocks;
            manager.get_pkg_nets_device_node(aux_blocks, "vccer");
            unsigned aux_count = 0;
            for (const auto& destination : aux_blocks)
            {
                // Tests for the prefix: rfind with position 0 can match only at the start of the
                // name. Other destinations of the net are passed over.
                if (destination.first.rfind("hssi_aux", 0) != 0)
                    continue;
                ++aux_count;
                // Indexing a block without voltages inserts an empty map, which then fails the
                // comparison under the block's name. The auxiliary blocks have 850 mV on "vccer",
                // unlike the banks with their 1030 or 1120 mV.
                EXPECT_EQ(voltages[destination.first], (std::map<std::string, int>{{"vccer", 850}, {"vcceht", 1120}}))
                    << destination.first;
            }
            EXPECT_EQ(aux_count, part.hssi_channels > 24 ? 2U : 1U);
        }
    }
    // With 12 listed parts this asks for at least 40 runs, so at most two parts may be skipped
    // under the four options.
    EXPECT_GE(treated, 4 * (s_parts.size() - 2));
}
