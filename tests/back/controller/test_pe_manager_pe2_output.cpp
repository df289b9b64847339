// The second-generation manager's answers that leave it as text or as a
// verdict: the pin fitting of I/O elements into the package's banks, the
// power summary by category, the MOS line of the output dump and the
// developer dump of the elements.

#include "pe_manager_pe2.h"

#include "captured_debug_lines.h"
#include "current_dir.h"
#include "field_data_type.h"
#include "field_type_id.h"
#include "ini_settings.h"
#include "make_field_value.h"
#include "moravel_device_data.h"
#include "read_file.h"
#include "scoped_ini_settings.h"
#include "temp_dir.h"
#include "zan_configuration.h"
#include "zan_failure.h"

#include "hrx_utn/utn_micro_tnodes.h"
#include "pwx_pe/pe2.h"
#include "pwx_pe/pe_categories.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace
{
typedef PE_MANAGER_PE2::PE_GROUP PE_GROUP;
constexpr ZAN_FAMILY s_family = ZAN_FAMILY::WAVENHOLT;
const std::string s_main = "main_thermal_calculations";
const std::string s_io_row = "io_row";

// The check is non-fatal: a misspelt name is reported with its text, but the invalid value is
// still returned and the test runs on with it.
UTN_MICRO_TNODES_ENUM node(const char* name)
{
    const UTN_MICRO_TNODES_ENUM value = utn_get_utn_micro_tnodes_enum_by_string(name);
    EXPECT_NE(value, UTN_MICRO_TNODES_INVALID) << name;
    return value;
}

// Tag and text are pasted in unescaped, so a quote, an ampersand or an angle bracket in either
// would break the document. Callers pass plain names and numbers.
std::string value(const std::string& tag, const std::string& text, const char* type = "string")
{
    return "<" + tag + " VALUE=\"" + text + "\" DATA_TYPE=\"" + type + "\"/>";
}

// The bank's id is the value of the node itself, while type and pin count are child nodes. This id
// is what a die bump's BANK_ID has to match.
std::string bank(int id, const std::string& type, int pins)
{
    return "<IO_BANK VALUE=\"" + std::to_string(id) + "\" DATA_TYPE=\"int\">" + value("BANK_TYPE", type) +
           value("PINS", std::to_string(pins), "int") + "</IO_BANK>";
}

// Ties a rail to a bank. A rail may be given several bumps, also on different die instances, and
// then has the pins of all their banks.
std::string bump(const std::string& rail, int bank_id)
{
    return "<DIE_BUMP VALUE=\"" + rail + "\" DATA_TYPE=\"string\">" + value("BANK_ID", std::to_string(bank_id), "int") +
           "</DIE_BUMP>";
}

// Package P1 of device D1: die instance u1 has the bump rails r1 (bank 1),
// r2 (bank 3) and r3 (bank 4), u2 has r1 (bank 2). The I/O banks node is
// given whole (none when empty).
std::string device_data(const std::string& io_banks)
{
    // The nesting of family, device, grade and package has to agree with the four fields set in
    // main_configuration. r1 appears under both die instances on purpose: with two banks of 24
    // pins it only reaches 48 if the instances are added up.
    return "<ROOT><ZAN_DATA><FAMILIES><FAMILY VALUE=\"Serenta\" DATA_TYPE=\"string\"><DEVICES>"
           "<DEVICE VALUE=\"D1\" DATA_TYPE=\"string\"><XCVR_GRADES><XCVR_GRADE VALUE=\"X1\" DATA_TYPE=\"string\">"
           "<PACKAGES><PACKAGE VALUE=\"P1\" DATA_TYPE=\"string\">" +
           io_banks +
           "<PKG_BALL_TO_DIE_BUMPS><WV5E VALUE=\"WV5E\" DATA_TYPE=\"string\"><DIE_INSTANCES>"
           "<DIE_INSTANCE VALUE=\"u1\" DATA_TYPE=\"string\"><DIE_BUMPS>" +
           bump("r1", 1) + bump("r2", 3) + bump("r3", 4) +
           "</DIE_BUMPS></DIE_INSTANCE><DIE_INSTANCE VALUE=\"u2\" DATA_TYPE=\"string\"><DIE_BUMPS>" + bump("r1", 2) +
           "</DIE_BUMPS></DIE_INSTANCE></DIE_INSTANCES></WV5E></PKG_BALL_TO_DIE_BUMPS>"
           "</PACKAGE></PACKAGES></XCVR_GRADE></XCVR_GRADES></DEVICE></DEVICES></FAMILY></FAMILIES>"
           "</ZAN_DATA></ROOT>\n";
}

// Rails r1 = 48 pins (banks 1 and 2), r2 = 24 (bank 3); bank 4 (r3) is a
// transceiver bank and gives none.
const std::string s_banks =
    "<IO_BANKS>" + bank(1, "IO", 24) + bank(2, "IO", 24) + bank(3, "IO", 24) + bank(4, "HSSI", 100) + "</IO_BANKS>";

// These values select the package node that device_data writes; change a name in one place and it
// has to change in the other.
std::unique_ptr<ZAN_CONFIGURATION> main_configuration()
{
    auto configuration = std::make_unique<ZAN_CONFIGURATION>();
    for (const auto& [name, text] : std::vector<std::pair<std::string, std::string>>{
             {"family", "Serenta"}, {"device", "D1"}, {"xcvr_grade", "X1"}, {"package", "P1"}})
        configuration->add_field(FIELD_TYPE_ID("main", name), make_value(FIELD_DATA_TYPE::STRING, text));
    return configuration;
}

// An element of the engine's kind, made directly.
class PLAIN_PE2 : public PE2
{
public:
    PLAIN_PE2(UTN_MICRO_TNODES_ENUM molecule, UTN_MICRO_TNODES_ENUM topcell) : PE2(molecule, topcell) {}
};

class TEST_PE2_MANAGER : public PE_MANAGER_PE2
{
public:
    // The pin tests need a main configuration to find the package, so one is stored before any
    // group is added.
    TEST_PE2_MANAGER() : PE_MANAGER_PE2(s_family) { m_configurations[s_main].push_back(main_configuration()); }

    // A group of I/O lanes (or another molecule) on the rail vccio at the
    // voltage (none for 0) with the power mode.
    PE_GROUP& add_group(const std::string& config_type,
                        uint32_t instances,
                        int voltage_mv,
                        const char* power_mode = "1",
                        const char* molecule = "wv_io_lane",
                        const char* topcell = "wv_periphery")
    {
        auto element = std::make_unique<PLAIN_PE2>(node(molecule), node(topcell));
        // With 0 the rail is left unset instead of being set to 0 mV, which gives the tests an
        // element that lacks the rail altogether.
        if (voltage_mv != 0)
            element->set_rail_voltage(node("vccio"), voltage_mv);
        element->set_attribute(node("power_mode"), node(power_mode));
        // The group takes over the element, so the local pointer is empty from here on. All groups
        // go to index 0 of their configuration type.
        store_group(config_type, 0, PE_GROUP(std::move(element), instances, std::string()));
        // Relies on store_group appending to the list of index 0; otherwise the reference would be
        // to another group.
        return m_power_elements[config_type][0].back();
    }
};

// The filter is built on the first call and not at program start, so that the check inside node
// runs while a test is active.
const PE_TYPE_FILTER& io_lanes()
{
    static const PE_TYPE_FILTER s_filter = {node("wv_io_lane")};
    return s_filter;
}

class PeManagerPe2Pins : public ::testing::Test
{
protected:
    // Writes both tables and then loads them. The load is given only the family, not a path, so
    // the files must already be in the working directory, which m_inside sets. A test may call
    // this again to replace the banks.
    void load(const std::string& io_banks)
    {
        m_work.write("devices.wtrdb", device_data(io_banks));
        m_work.write("dovriant.wtrdb", "<ROOT><ZAN_DATA/></ROOT>\n");
        MORAVEL_DEVICE_DATA::load(s_family);
    }

    // Runs the whole chain on the stored groups: count the pins per voltage, collect the pins per
    // rail, allocate. The result tells whether everything fitted; the text about what did not goes
    // into messages.
    bool fit(std::vector<std::string>& messages)
    {
        return m_manager.pins_fit_in_banks(messages, "VCCIO", "vccio", io_lanes(), {s_io_row}, "power_mode", "1");
    }

    // The order of these members matters: m_inside takes its path from m_work, so the directory
    // must be constructed first, and it is destroyed only after m_inside.
    TEMP_DIR m_work;
    CURRENT_DIR m_inside{m_work.path()};
    TEST_PE2_MANAGER m_manager;
};

const std::string s_heading = "Could not allocate the following pins to any bank:\n";

// Only groups of the named configuration types and filtered types count;
// one without the rail or without instances counts nothing; another power
// mode doubles the pins.
TEST_F(PeManagerPe2Pins, PinsAreCountedPerVoltage)
{
    // At 1200 mV the expected 38 is 30 plus 4 doubled for the other power mode. The 7 have no
    // rail, the logic block is not in the filter and other_row is not a named type. The group of 0
    // instances must not even leave an entry for 2500 mV.
    m_manager.add_group(s_io_row, 30, 1200);
    m_manager.add_group(s_io_row, 4, 1200, "2");
    m_manager.add_group(s_io_row, 10, 1800);
    m_manager.add_group(s_io_row, 7, 0);
    m_manager.add_group(s_io_row, 0, 2500);
    m_manager.add_group(s_io_row, 5, 1200, "1", "wv_logic_block", "wv_fabric");
    m_manager.add_group("other_row", 9, 1200);

    PE_MANAGER_PE2::PINS_PER_VOLTAGE pins;
    m_manager.count_pins_per_voltage(pins, "vccio", io_lanes(), {s_io_row}, "power_mode", "1");
    EXPECT_EQ(pins, (PE_MANAGER_PE2::PINS_PER_VOLTAGE{{1200, 38}, {1800, 10}}));

    // An empty list of configuration types selects nothing; it does not mean all types.
    pins.clear();
    m_manager.count_pins_per_voltage(pins, "vccio", io_lanes(), {}, "power_mode", "1");
    EXPECT_TRUE(pins.empty());
    // An unknown rail name is a failure, not a count of zero, so a misspelt name cannot pass as a
    // design without pins.
    EXPECT_EQ(failure_message([&] {
                  m_manager.count_pins_per_voltage(pins, "no_such_rail", io_lanes(), {s_io_row}, "power_mode", "1");
              }).empty(),
              false);
}

TEST_F(PeManagerPe2Pins, IoBanksArePerBankIdOnlyOfTypeIo)
{
    load(s_banks);
    PE_MANAGER_PE2::PINS_PER_BANK pins;
    // Bank 4 is missing from the result because of its type, although it has the most pins. The
    // integer ids come back as text keys.
    m_manager.get_io_bank_pins(pins);
    EXPECT_EQ(pins, (PE_MANAGER_PE2::PINS_PER_BANK{{"1", 24}, {"2", 24}, {"3", 24}}));

    // An I/O bank without a PINS node must fail; counting it as 0 pins would hide incomplete
    // device data.
    load("<IO_BANKS><IO_BANK VALUE=\"1\" DATA_TYPE=\"int\">" + value("BANK_TYPE", "IO") + "</IO_BANK></IO_BANKS>");
    pins.clear();
    EXPECT_FALSE(failure_message([&] { m_manager.get_io_bank_pins(pins); }).empty());
}

// Whole rails go to voltages, largest first, on the rails r1 = 48 and
// r2 = 24.
TEST_F(PeManagerPe2Pins, RequestsThatFit)
{
    load(s_banks);
    // The old entry shows that the call empties the list itself, even when there is nothing to
    // allocate.
    std::vector<std::string> messages = {"from before"};
    // Nothing requested.
    EXPECT_TRUE(fit(messages));
    EXPECT_TRUE(messages.empty());

    // 1200 mV takes r1 (18 pins lost), 1800 mV takes r2.
    m_manager.add_group(s_io_row, 30, 1200);
    m_manager.add_group(s_io_row, 10, 1800);
    messages = {"from before"};
    EXPECT_TRUE(fit(messages));
    EXPECT_TRUE(messages.empty());
}

TEST_F(PeManagerPe2Pins, ARequestSplitOverTwoRails)
{
    load(s_banks);
    // 60 pins exceed r1, so r1 gives 48 and r2 covers the other 12.
    m_manager.add_group(s_io_row, 60, 1200);
    std::vector<std::string> messages;
    EXPECT_TRUE(fit(messages));
    // This group adds to the same voltage: 73 pins against the 72 of both rails leave exactly 1
    // over.
    m_manager.add_group(s_io_row, 13, 1200);
    EXPECT_FALSE(fit(messages));
    EXPECT_EQ(messages, std::vector<std::string>{s_heading + " - 1 pins at 1200 mV\n"});
}

// With bank 3 of another type only r1 has pins: the smaller request is
// left over once the larger one has taken it.
TEST_F(PeManagerPe2Pins, ARequestLeftOver)
{
    load("<IO_BANKS>" + bank(1, "IO", 24) + bank(2, "IO", 24) + bank(3, "HSSI", 24) + "</IO_BANKS>");
    // The 30 pins take all of r1, and its 18 spare pins are not offered to 1800 mV, since a rail
    // carries one voltage. All 10 pins of the smaller request therefore remain.
    m_manager.add_group(s_io_row, 30, 1200);
    m_manager.add_group(s_io_row, 10, 1800);
    std::vector<std::string> messages;
    EXPECT_FALSE(fit(messages));
    EXPECT_EQ(messages, std::vector<std::string>{s_heading + " - 10 pins at 1800 mV\n"});
}

// One line per voltage left, in the table's order.
TEST_F(PeManagerPe2Pins, EveryVoltageLeftGetsItsLine)
{
    load(s_banks);
    // 100 pins take r1 and drop to 52, which is still the largest request, so r2 goes there too
    // and leaves 28. The other two voltages get no rail and keep their full counts.
    m_manager.add_group(s_io_row, 100, 1200);
    m_manager.add_group(s_io_row, 30, 1800);
    m_manager.add_group(s_io_row, 20, 2500);
    std::vector<std::string> messages;
    EXPECT_FALSE(fit(messages));
    ASSERT_EQ(messages.size(), 1U);
    ASSERT_EQ(messages[0].rfind(s_heading, 0), 0U);
    std::istringstream lines(messages[0].substr(s_heading.size()));
    // Collected into a set, so the test checks which lines are present and not their order.
    std::set<std::string> left;
    for (std::string line; std::getline(lines, line);)
        left.insert(line);
    EXPECT_EQ(left, (std::set<std::string>{" - 28 pins at 1200 mV", " - 30 pins at 1800 mV", " - 20 pins at 2500 mV"}));
}

TEST_F(PeManagerPe2Pins, BanksOfAnotherTypeLeaveEveryRequestOver)
{
    // The type is compared exactly: even the lower-case "io" does not count. Banks that exist but
    // give no pins are an ordinary misfit with a message, unlike a package without banks, which
    // fails.
    load("<IO_BANKS>" + bank(1, "HSSI", 24) + bank(2, "GPIO", 24) + bank(3, "io", 24) + "</IO_BANKS>");
    m_manager.add_group(s_io_row, 3, 1200);
    std::vector<std::string> messages;
    EXPECT_FALSE(fit(messages));
    EXPECT_EQ(messages, std::vector<std::string>{s_heading + " - 3 pins at 1200 mV\n"});
}

TEST_F(PeManagerPe2Pins, APackageWithoutBanksFails)
{
    // The empty text leaves the IO_BANKS node out altogether. The expected failure text is the
    // checked condition itself, so rewording that condition breaks this test.
    load("");
    std::vector<std::string> messages = {"from before"};
    EXPECT_EQ(failure_message([&] { fit(messages); }), "banks.size() > 0");
}

TEST(PeManagerPe2PinAllocation, RailsGoToTheLargestRequestsFirst)
{
    // One call of allocate_pins, which needs no device data: the pins wanted per voltage, the pins
    // each rail offers and the complete list of messages expected.
    struct CASE
    {
        PE_MANAGER_PE2::PINS_PER_VOLTAGE requested;
        PE_MANAGER_PE2::PINS_PER_RAIL rails;
        std::vector<std::string> messages;
    };
    // What is left over goes into a single message, heading first. In the fourth case 1200 mV
    // takes r2 with 40 pins, so 1800 mV gets only the 8 of r1 and lacks 2. Without requests there
    // is no message, not even the heading.
    const std::vector<CASE> cases = {
        {{{1200, 30}, {1800, 10}}, {{"r1", 48}, {"r2", 24}}, {}},
        {{{1200, 60}}, {{"r1", 48}, {"r2", 24}}, {}},
        {{{1200, 30}, {1800, 10}}, {{"r1", 48}}, {s_heading + " - 10 pins at 1800 mV\n"}},
        // The larger rail goes to the larger request and its 20 spare pins
        // are lost to the smaller one.
        {{{1200, 20}, {1800, 10}}, {{"r1", 8}, {"r2", 40}}, {s_heading + " - 2 pins at 1800 mV\n"}},
        {{}, {}, {}},
        {{{1200, 5}}, {}, {s_heading + " - 5 pins at 1200 mV\n"}},
    };
    for (const CASE& entry : cases)
    {
        std::vector<std::string> messages = {"from before"};
        PE_MANAGER_PE2::allocate_pins(entry.requested, entry.rails, messages);
        EXPECT_EQ(messages, entry.messages);
    }
}

// Core (children Logic and Memory) and I/O without children.
struct SUMMARY_FIXTURE
{
    SUMMARY_FIXTURE()
    {
        // Both lists are in the opposite order to the expected output, so a summary that merely
        // followed the tree's order would fail. A parent of -1 in the power table marks a
        // top-level category.
        tree.top_level = {PE_HIER_CATEGORY_IO, PE_HIER_CATEGORY_CORE};
        children[PE_HIER_CATEGORY_CORE] = {PE_HIER_CATEGORY_MEMORY, PE_HIER_CATEGORY_LOGIC};
        powers[{-1, PE_HIER_CATEGORY_CORE}] = 0.5004;
        powers[{PE_HIER_CATEGORY_CORE, PE_HIER_CATEGORY_LOGIC}] = 0.5;
        powers[{PE_HIER_CATEGORY_CORE, PE_HIER_CATEGORY_MEMORY}] = 0.0004;
        powers[{-1, PE_HIER_CATEGORY_IO}] = 2.0;
        // Both functions capture this and look into the maps when called. Tests can therefore
        // change children and powers after construction, but a copied fixture would still read the
        // maps of the original.
        tree.children = [this](PE_HIER_CATEGORY_ENUM category) {
            const auto found = children.find(category);
            return found == children.end() ? std::vector<PE_HIER_CATEGORY_ENUM>() : found->second;
        };
        // A pair that is not in the table counts as 0.0, which the summary treats as a category
        // without power.
        tree.dynamic_power = [this](int parent, int child) {
            const auto found = powers.find({parent, child});
            return found == powers.end() ? 0.0 : found->second;
        };
    }

    std::string summary(int mode) const
    {
        std::ostringstream out;
        PE_MANAGER_PE2::write_power_summary(mode, tree, out);
        return out.str();
    }

    std::map<PE_HIER_CATEGORY_ENUM, std::vector<PE_HIER_CATEGORY_ENUM>> children;
    std::map<std::pair<int, int>, double> powers;
    PE_MANAGER_PE2::CATEGORY_TREE tree;
};

const std::string s_header = "Category,Dynamic Power(W)\n";

TEST(PeManagerPe2Summary, EachModeListsItsCategories)
{
    const SUMMARY_FIXTURE fixture;
    // Mode 0 lists the leaves without indentation, mode 1 the top level only, and higher modes go
    // down further, four spaces per level; 5 equals 2 because the tree ends there. Mode -1 shows
    // Core, which has children, and leaves out the childless I/O.
    const std::vector<std::pair<int, std::string>> cases = {
        {0, "I/O,2.000000\nLogic,0.500000\nMemory,4.00E-04\n"},
        {1, "Core,0.500400\nI/O,2.000000\n"},
        {2, "Core,0.500400\n    Logic,0.500000\n    Memory,4.00E-04\nI/O,2.000000\n"},
        {5, "Core,0.500400\n    Logic,0.500000\n    Memory,4.00E-04\nI/O,2.000000\n"},
        {-1, "Core,0.500400\n"},
    };
    for (const auto& [mode, lines] : cases)
        EXPECT_EQ(fixture.summary(mode), s_header + lines) << "mode " << mode;
}

// Logic has no power of its own under Core: it goes with its child Memory
// although that pair has power. A leaf under two parents sums both.
TEST(PeManagerPe2Summary, CategoriesWithoutPowerAreSkippedWithTheirSubtree)
{
    SUMMARY_FIXTURE fixture;
    fixture.children[PE_HIER_CATEGORY_LOGIC] = {PE_HIER_CATEGORY_DSP};
    fixture.powers[{PE_HIER_CATEGORY_CORE, PE_HIER_CATEGORY_LOGIC}] = 0.0;
    fixture.powers[{PE_HIER_CATEGORY_LOGIC, PE_HIER_CATEGORY_DSP}] = 1.0;
    fixture.children[PE_HIER_CATEGORY_IO] = {PE_HIER_CATEGORY_MEMORY};
    fixture.powers[{PE_HIER_CATEGORY_IO, PE_HIER_CATEGORY_MEMORY}] = 0.25;
    // Memory is a leaf under two parents: 0.0004 from Core and 0.25 from I/O give 0.2504.
    EXPECT_EQ(fixture.summary(0), s_header + "Memory,0.250400\n");
    // Here each parent shows its own share of Memory. I/O stays at 2.0 although its only child has
    // 0.25: a category's figure is looked up, not summed from its children.
    EXPECT_EQ(fixture.summary(3), s_header + "Core,0.500400\n    Memory,4.00E-04\nI/O,2.000000\n    Memory,0.250000\n");
    // I/O now appears in mode -1 because it has been given a child.
    EXPECT_EQ(fixture.summary(-1), s_header + "Core,0.500400\nI/O,2.000000\n");
}

TEST(PeManagerPe2Summary, NegativePowerFailsAndNoPowerGivesTheHeaderOnly)
{
    SUMMARY_FIXTURE fixture;
    fixture.powers.clear();
    for (const int mode : {0, -1, 2})
        EXPECT_EQ(fixture.summary(mode), s_header);
    // Zero power is skipped before the check, so although the condition reads "greater than 0", it
    // is a negative value that trips it.
    fixture.powers[{-1, PE_HIER_CATEGORY_IO}] = -1.0;
    EXPECT_EQ(failure_message([&] { fixture.summary(0); }), "dynamic_power > POWER_ELEMENT_POWER(0.0)");
}

TEST(PeManagerPe2Summary, LineFormat)
{
    // From 0.001 W upwards the value is printed with six decimals, below that in scientific form
    // with two: 0.001 stays fixed, 0.000999 becomes 9.99E-04. The indent is a number of spaces.
    const std::vector<std::tuple<double, int, std::string>> cases = {
        {1.5, 0, "DSP,1.500000\n"},     {0.001, 2, "  DSP,0.001000\n"},       {0.000999, 0, "DSP,9.99E-04\n"},
        {0.0, 4, "    DSP,0.00E+00\n"}, {1234.56789, 0, "DSP,1234.567890\n"},
    };
    for (const auto& [watts, indent, line] : cases)
    {
        std::ostringstream out;
        PE_MANAGER_PE2::print_power_summary_line(PE_HIER_CATEGORY_DSP, watts, indent, out);
        EXPECT_EQ(out.str(), line);
    }
}

class PeManagerPe2Dump : public ::testing::Test
{
protected:
    // The groups are spread so that each filter keeps a different pair: the fabric topcell has the
    // logic and RAM blocks, while io_row has the lane and the logic block.
    PeManagerPe2Dump()
    {
        m_manager.add_group(s_io_row, 3, 1200);
        m_manager.add_group(s_io_row, 2, 0, "1", "wv_logic_block", "wv_fabric");
        m_manager.add_group("other_row", 4, 0, "1", "wv_ram_block", "wv_fabric");
    }

    // Writes to the shared settings. Callers rely on an enclosing SCOPED_INI_SETTINGS to drop the
    // value again at the end of its scope.
    void set(const std::string& key, const std::string& text) { INI_SETTINGS::get().add_setting(key, text); }

    // The molecules of the dump's lines.
    std::vector<std::string> dumped_molecules(const std::string& name = "pe2.dump")
    {
        std::istringstream lines(read_file((m_work.path() / name).string()));
        std::vector<std::string> molecules;
        std::string line;
        std::getline(lines, line);
        EXPECT_EQ(line, "die,topcell,molecule,instance_path,instances,static_w,dynamic_w,rail_powers");
        while (std::getline(lines, line))
        {
            std::vector<std::string> cells;
            std::istringstream row(line);
            for (std::string cell; std::getline(row, cell, ',');)
                cells.push_back(cell);
            // The molecule is the third column of the header checked above; at() throws on a row
            // that is too short instead of reading past its end.
            molecules.push_back(cells.at(2));
        }
        // Sorted so that the comparisons do not depend on the order in which the manager walks its
        // groups.
        std::sort(molecules.begin(), molecules.end());
        return molecules;
    }

    // Meaningful only because this fixture writes no device tables: the directory starts out
    // empty, and any entry at all, a subdirectory too, counts as written.
    bool nothing_written() const { return std::filesystem::is_empty(m_work.path()); }

    TEMP_DIR m_work;
    CURRENT_DIR m_inside{m_work.path()};
    SCOPED_INI_SETTINGS m_settings;
    TEST_PE2_MANAGER m_manager;
};

TEST_F(PeManagerPe2Dump, TheMosLineNeedsBothSwitches)
{
    for (const std::string& key : {INI_SETTINGS::s_dump_mos_savings, std::string("get_developer_rights")})
    {
        // Ends with each round, so that the second switch is tried without the first one still
        // being on.
        const SCOPED_INI_SETTINGS settings;
        m_settings.switch_on(key);
        std::ostringstream out;
        m_manager.dump(out);
        EXPECT_EQ(out.str(), "") << key;
    }
}

TEST_F(PeManagerPe2Dump, NothingWithoutTheFileKeyOrTheRights)
{
    {
        const SCOPED_INI_SETTINGS settings;
        set(INI_SETTINGS::s_putil_pe2_dump_after_file, "pe2.dump");
        m_manager.dump_power_element_details();
        EXPECT_TRUE(nothing_written());
    }
    // The filters are not even read.
    set(INI_SETTINGS::s_putil_topcell_filter, "no_such_topcell");
    // Now the rights are there but no file name is. The unknown topcell would be expected to raise
    // a failure if it were looked up, so a quiet return shows that the file key is checked first.
    m_settings.switch_on("get_developer_rights");
    m_manager.dump_power_element_details();
    EXPECT_TRUE(nothing_written());
}

TEST_F(PeManagerPe2Dump, FiltersAreReadCaseBlindWithTrailingBlanks)
{
    m_settings.switch_on("get_developer_rights");
    set(INI_SETTINGS::s_putil_pe2_dump_after_file, "pe2.dump");
    m_manager.dump_power_element_details();
    EXPECT_EQ(dumped_molecules(), (std::vector<std::string>{"wv_io_lane", "wv_logic_block", "wv_ram_block"}));

    {
        const SCOPED_INI_SETTINGS settings;
        set(INI_SETTINGS::s_putil_topcell_filter, "WV_Fabric  ");
        m_manager.dump_power_element_details();
        EXPECT_EQ(dumped_molecules(), (std::vector<std::string>{"wv_logic_block", "wv_ram_block"}));
        set(INI_SETTINGS::s_putil_power_molecule_filter, "wv_ram_block,WV_IO_LANE \t");
        // The filters apply together: the lane is named here but belongs to the periphery topcell,
        // so only the RAM block passes both. Each dump also replaces the previous file, or older
        // rows would show up.
        m_manager.dump_power_element_details();
        EXPECT_EQ(dumped_molecules(), (std::vector<std::string>{"wv_ram_block"}));
    }
    set(INI_SETTINGS::s_putil_config_filter, "IO_ROW ");
    // The topcell and molecule filters ended with the block above; only the configuration type
    // restricts this dump, and the lane is back.
    m_manager.dump_power_element_details();
    EXPECT_EQ(dumped_molecules(), (std::vector<std::string>{"wv_io_lane", "wv_logic_block"}));
}

TEST_F(PeManagerPe2Dump, AnUnknownFilterNameFailsBeforeWriting)
{
    m_settings.switch_on("get_developer_rights");
    set(INI_SETTINGS::s_putil_pe2_dump_after_file, "pe2.dump");
    set(INI_SETTINGS::s_putil_power_molecule_filter, "wv_io_lane,no_such_molecule");
    // The first name in the list is valid, yet no file appears: the whole list has to be resolved
    // before the output is opened.
    EXPECT_FALSE(failure_message([&] { m_manager.dump_power_element_details(); }).empty());
    EXPECT_TRUE(nothing_written());
}

// The file name comes from a settings file in the working directory; it may
// only name a file there.
TEST_F(PeManagerPe2Dump, APathLikeFileValueWritesNothing)
{
    m_settings.switch_on("get_developer_rights");
    const TEMP_DIR elsewhere;
    const std::filesystem::path inside = m_work.path() / "sub";
    // The subdirectory must exist; otherwise "sub/pe2.dump" could not be created anyway and its
    // absence would prove nothing.
    std::filesystem::create_directory(inside);
    for (const std::string& name :
         {std::string("../pe2.dump"), (elsewhere.path() / "pe2.dump").string(), std::string("sub/pe2.dump"),
          std::string("sub\\pe2.dump"), std::string(".."), std::string(".")})
    {
        const SCOPED_INI_SETTINGS settings;
        set(INI_SETTINGS::s_putil_pe2_dump_after_file, name);
        // A refused name is reported in the debug output and the call returns normally; it does
        // not raise a failure.
        const std::string debug = captured_debug_lines(4, [&] { m_manager.dump_power_element_details(); });
        EXPECT_NE(debug.find("is not a plain file name"), std::string::npos) << name;
        EXPECT_TRUE(std::filesystem::is_empty(elsewhere.path())) << name;
        EXPECT_TRUE(std::filesystem::is_empty(inside)) << name;
        // This is where "../pe2.dump" would end up, outside the test's own directory.
        EXPECT_FALSE(std::filesystem::exists(m_work.path().parent_path() / "pe2.dump")) << name;
    }
    // The one entry is "sub" itself. The count also catches a file whose name literally contains
    // the backslash, which is an ordinary character in file names on POSIX systems.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_work.path()), {}), 1);
}

} // namespace
