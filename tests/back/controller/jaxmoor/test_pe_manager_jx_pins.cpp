#include "jx_group_test_manager.h"

#include "current_dir.h"
#include "scoped_env.h"
#include "temp_dir.h"
#include "zan_failure.h"

#include "moravel_device_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace
{
const std::string s_io = "io_row_configuration";
const std::string s_heading = "Could not allocate the following pins to any bank:\n";

// One bank of a fixture package: its key, type, pin count and IO_BANK_NAME
// (each left out when empty), and the block-side net of the package net
// "VCCN" that feeds it (none when empty).
struct BANK
{
    std::string key;
    std::string type;
    std::string pins;
    std::string name;
    std::string block_net;
};

std::string node(const std::string& tag, const std::string& value, const std::string& type = "string")
{
    return "<" + tag + " VALUE=\"" + value + "\" DATA_TYPE=\"" + type + "\"/>";
}

std::string package(const std::string& name, const std::vector<BANK>& banks, bool with_io_banks = true)
{
    std::string io_banks;
    std::string destinations;
    for (const BANK& bank : banks)
    {
        std::string children;
        if (!bank.type.empty())
            children += node("BANK_TYPE", bank.type);
        if (!bank.pins.empty())
            children += node("PINS", bank.pins, "int");
        if (!bank.name.empty())
            children += node("IO_BANK_NAME", bank.name);
        io_banks += "<IO_BANK VALUE=\"" + bank.key + "\" DATA_TYPE=\"string\">" + children + "</IO_BANK>";
        if (!bank.block_net.empty())
            destinations += "<DEST_UID VALUE=\"" + bank.key + "\" DATA_TYPE=\"string\">" +
                            node("PKG_NET", bank.block_net) + "</DEST_UID>";
    }
    // A second package net feeds the same banks under other names; only
    // "VCCN" counts.
    return "<PACKAGE VALUE=\"" + name + "\" DATA_TYPE=\"string\">" +
           (with_io_banks ? "<IO_BANKS>" + io_banks + "</IO_BANKS>" : "") +
           "<PKG_NETS><PKG_NET VALUE=\"VCCN\" DATA_TYPE=\"string\"><DEST_UIDS>" + destinations +
           "</DEST_UIDS></PKG_NET><PKG_NET VALUE=\"VCCIO\" DATA_TYPE=\"string\"><DEST_UIDS>"
           "<DEST_UID VALUE=\"B1\" DATA_TYPE=\"string\">" +
           node("PKG_NET", "vccio_b1") + "</DEST_UID></DEST_UIDS></PKG_NET></PKG_NETS></PACKAGE>";
}

// Family "Fam", device "D1", transceiver grade "X1", packages:
// - "P36_24": banks B1 (36 pins) and B2 (24 pins) on nets of their own;
// - "MIXED": B1 (48) and B2 (12) share a net; H1 is not an "IO" bank; C1
//   names itself "C1", not "c1";
// - failures: no IO_BANKS, a bank without BANK_TYPE, an "IO" bank without
//   PINS or IO_BANK_NAME, a negative pin count.
std::string device_data()
{
    const std::string packages =
        package("P36_24", {{"B1", "IO", "36", "b1", "vccn_a"}, {"B2", "IO", "24", "b2", "vccn_b"}}) +
        package("MIXED", {{"B1", "IO", "48", "b1", "vccn_a"},
                          {"B2", "IO", "12", "b2", "vccn_a"},
                          {"H1", "HVIO", "48", "h1", "vccn_h"},
                          {"C1", "IO", "48", "C1", "vccn_c"}}) +
        package("NO_BANKS", {{"B1", "IO", "36", "b1", "vccn_a"}}, false) +
        package("NO_TYPE", {{"B1", "IO", "36", "b1", "vccn_a"}, {"B2", "", "24", "b2", "vccn_b"}}) +
        package("NO_PINS", {{"B1", "IO", "", "b1", "vccn_a"}}) +
        package("NO_NAME", {{"B1", "IO", "36", "", "vccn_a"}}) +
        package("NEGATIVE", {{"B1", "IO", "-36", "b1", "vccn_a"}});
    return "<ROOT><ZAN_DATA><FAMILIES><FAMILY VALUE=\"Fam\" DATA_TYPE=\"string\"><DEVICES>"
           "<DEVICE VALUE=\"D1\" DATA_TYPE=\"string\"><XCVR_GRADES><XCVR_GRADE VALUE=\"X1\" DATA_TYPE=\"string\">"
           "<PACKAGES>" +
           packages + "</PACKAGES></XCVR_GRADE></XCVR_GRADES></DEVICE></DEVICES></FAMILY></FAMILIES></ZAN_DATA></ROOT>";
}

typedef std::map<std::string, std::map<std::string, int>> VOLTAGES;

VOLTAGES ordered(const PE_MANAGER_JX::BANK_SUPPLY_VOLTAGES& voltages)
{
    return VOLTAGES(voltages.begin(), voltages.end());
}

class PeManagerJxPins : public ::testing::Test
{
protected:
    PeManagerJxPins() : m_inside(m_work.path()), m_common_dir("WTR_COMMON_DIR", m_work.path().string())
    {
        m_work.write("devices.wtrdb", device_data());
        m_work.write("dovriant.wtrdb", "<ROOT><ZAN_DATA/></ROOT>\n");
        MORAVEL_DEVICE_DATA::load(ZAN_FAMILY::KAZRIN);
        select_package("P36_24");
    }

    void select_package(const std::string& package) { m_manager.select("Fam", "D1", "X1", package); }

    // I/O pins on "vccn" at the voltage; the buffer kind does not matter.
    void add_pins(uint32_t pins, int voltage_mv, const std::string& kind = "io_buffer_out")
    {
        m_manager.add_group(s_io, kind, pins, {{"vccn", voltage_mv}});
    }

    // Allocates "vccn" pins; the message list starts with an old text.
    std::vector<std::string> allocate(int default_voltage_mv = 0)
    {
        std::vector<std::string> messages = {"old"};
        m_voltages.clear();
        m_manager.allocate_pins_to_banks(m_voltages, messages, "VCCN", default_voltage_mv);
        return messages;
    }

    TEMP_DIR m_work;
    CURRENT_DIR m_inside;
    SCOPED_ENV m_common_dir;
    JX_GROUP_TEST_MANAGER m_manager;
    PE_MANAGER_JX::BANK_SUPPLY_VOLTAGES m_voltages;
};

TEST_F(PeManagerJxPins, PinsAreCountedPerVoltageOfTheSupply)
{
    add_pins(10, 1800, "io_buffer_in");
    add_pins(5, 1800, "io_buffer_bidir");
    m_manager.add_group("other_io", "io_buffer_out", 7, {{"vccn", 1200}, {"vccl", 800}}, {}, 3);
    // Not counted: a supply at 0 mV, another supply only, another element
    // type, and a group of no instances.
    add_pins(4, 0);
    m_manager.add_group(s_io, "io_buffer_out", 9, {{"vccl", 800}});
    m_manager.add_group(s_io, "lab_alm", 11, {{"vccn", 1800}});
    add_pins(0, 1500);

    PE_MANAGER_JX::PINS_PER_VOLTAGE pins = {{1800, 1}};
    m_manager.count_pins_per_voltage(pins, "vccn");
    EXPECT_EQ(pins, (PE_MANAGER_JX::PINS_PER_VOLTAGE{{1800, 16}, {1200, 7}}));
}

TEST_F(PeManagerJxPins, BanksAndPinCountsComeFromTheSelectedPackage)
{
    select_package("MIXED");
    PE_MANAGER_JX::BANKS_PER_PACKAGE_NET banks;
    m_manager.get_banks_per_package_net(banks, "vccn");
    for (auto& net : banks)
        std::sort(net.second.begin(), net.second.end());
    EXPECT_EQ(banks,
              (PE_MANAGER_JX::BANKS_PER_PACKAGE_NET{{"vccn_a", {"b1", "b2"}}, {"vccn_h", {"h1"}}, {"vccn_c", {"c1"}}}));

    // Only "IO" banks, under their own IO_BANK_NAME.
    PE_MANAGER_JX::PINS_PER_BANK pins;
    m_manager.get_io_bank_pin_counts(pins);
    EXPECT_EQ(pins, (PE_MANAGER_JX::PINS_PER_BANK{{"b1", 48}, {"b2", 12}, {"C1", 48}}));
}

TEST_F(PeManagerJxPins, WithoutPinsEveryBankTakesTheDefaultVoltage)
{
    EXPECT_TRUE(allocate(1234).empty());
    EXPECT_EQ(ordered(m_voltages), (VOLTAGES{{"b1", {{"vccn", 1234}}}, {"b2", {{"vccn", 1234}}}}));
}

TEST_F(PeManagerJxPins, TheLargestDemandTakesTheLargestNet)
{
    add_pins(10, 1200);
    add_pins(30, 1800);
    EXPECT_TRUE(allocate().empty());
    EXPECT_EQ(ordered(m_voltages), (VOLTAGES{{"b1", {{"vccn", 1800}}}, {"b2", {{"vccn", 1200}}}}));
}

TEST_F(PeManagerJxPins, ADemandLargerThanItsNetSpillsIntoTheNext)
{
    add_pins(50, 1200);
    add_pins(5, 1800);
    // 1200 mV fills the 36-pin net; its 14 left over outbid the 5 at 1800 mV
    // for the 24-pin net, and the 5 find no net.
    EXPECT_EQ(allocate(), std::vector<std::string>{s_heading + " - 5 pins at 1800 mV\n"});
    EXPECT_EQ(ordered(m_voltages), (VOLTAGES{{"b1", {{"vccn", 1200}}}, {"b2", {{"vccn", 1200}}}}));

    m_manager.remove_power_elements_all(s_io);
    add_pins(60, 1800);
    EXPECT_TRUE(allocate().empty());
    EXPECT_EQ(ordered(m_voltages), (VOLTAGES{{"b1", {{"vccn", 1800}}}, {"b2", {{"vccn", 1800}}}}));
}

TEST_F(PeManagerJxPins, PinsLeftOverAreListedPerVoltage)
{
    add_pins(40, 1200);
    add_pins(30, 1800);
    const std::vector<std::string> messages = allocate();
    ASSERT_EQ(messages.size(), 1U);
    const std::string& message = messages.front();
    const std::string line_1200 = " - 4 pins at 1200 mV\n";
    const std::string line_1800 = " - 6 pins at 1800 mV\n";
    EXPECT_TRUE(message == s_heading + line_1200 + line_1800 || message == s_heading + line_1800 + line_1200)
        << message;
    // Every bank still has its voltage.
    EXPECT_EQ(ordered(m_voltages), (VOLTAGES{{"b1", {{"vccn", 1200}}}, {"b2", {{"vccn", 1800}}}}));
}

TEST_F(PeManagerJxPins, AGroupOfNoInstancesLeavesTheShortageMessageAlone)
{
    add_pins(0, 1500);
    add_pins(70, 1800);
    EXPECT_EQ(allocate(), std::vector<std::string>{s_heading + " - 10 pins at 1800 mV\n"});
}

TEST_F(PeManagerJxPins, OtherBankTypesAndOtherNamesGiveNoPinsButAVoltage)
{
    select_package("MIXED");
    add_pins(60, 1800);
    add_pins(1, 1200);
    // 1800 mV takes the shared 60-pin net; the "HVIO" bank and the bank
    // named in upper case give the 1200 mV pin nothing.
    EXPECT_EQ(allocate(), std::vector<std::string>{s_heading + " - 1 pins at 1200 mV\n"});
    EXPECT_EQ(
        ordered(m_voltages),
        (VOLTAGES{
            {"b1", {{"vccn", 1800}}}, {"b2", {{"vccn", 1800}}}, {"c1", {{"vccn", 1800}}}, {"h1", {{"vccn", 1800}}}}));
}

TEST_F(PeManagerJxPins, TheResultKeepsOtherEntries)
{
    add_pins(10, 1800);
    PE_MANAGER_JX::BANK_SUPPLY_VOLTAGES voltages = {{"b1", {{"vccl", 800}}}, {"other", {{"vccn", 3300}}}};
    std::vector<std::string> messages;
    m_manager.allocate_pins_to_banks(voltages, messages, "vccn", 0);
    EXPECT_EQ(
        ordered(voltages),
        (VOLTAGES{{"b1", {{"vccl", 800}, {"vccn", 1800}}}, {"b2", {{"vccn", 1800}}}, {"other", {{"vccn", 3300}}}}));
}

TEST_F(PeManagerJxPins, PinsFitInBanksAnswersFromTheMessage)
{
    add_pins(60, 1800);
    std::vector<std::string> messages = {"left from before"};
    EXPECT_TRUE(m_manager.pins_fit_in_banks(messages, "", "", {}, {}, "", ""));
    EXPECT_TRUE(messages.empty());

    add_pins(1, 1200);
    messages = {"left from before"};
    EXPECT_FALSE(m_manager.pins_fit_in_banks(messages, "", "", {}, {}, "", ""));
    EXPECT_EQ(messages, std::vector<std::string>{s_heading + " - 1 pins at 1200 mV\n"});
}

TEST_F(PeManagerJxPins, FaultyBankDataFails)
{
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"NO_BANKS", "banks.size() > 0"},     {"NO_TYPE", "bank_type_value != nullptr"},
        {"NO_PINS", "pins_value != nullptr"}, {"NO_NAME", "bank_name_value != nullptr"},
        {"NEGATIVE", "bank_pins >= 0"},
    };
    for (const auto& [package_name, text] : cases)
    {
        SCOPED_TRACE(package_name);
        select_package(package_name);
        add_pins(1, 1800);
        std::vector<std::string> messages = {"kept"};
        expect_failure([&] { m_manager.pins_fit_in_banks(messages, "", "", {}, {}, "", ""); }, text);
        EXPECT_EQ(messages, std::vector<std::string>{"kept"});
    }
}

} // namespace
