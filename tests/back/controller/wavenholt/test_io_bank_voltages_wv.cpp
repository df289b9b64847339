/*
 * Tests how the pins entered in the I/O rows decide bank voltages and how much of the banks is
 * used. The fixture loads one device's data and keeps a table of rows; add_row fills the table,
 * and bank_table or translated then runs the code under test and returns its result, or the
 * failure's text after "!". The first two tests belong together: the split of a group's banks
 * between 1500 and 1200 mV determines the voltage each element index gets. The remaining tests
 * cover the 3V bank, the utilisation fraction and the notices that are printed once.
 */
#include "wavenholt/io_bank_voltages_wv.h"

#include "field_data_type.h"
#include "field_value.h"

#include "captured_debug_lines.h"
#include "rule_function_calls.h"
#include "wv_io_test_rows.h"
#include "zan_failure.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

// Serenta device D1: a bank group of 4 banks, the two VCCN voltages listed
// low first, other voltage lists, the VCCIO3V voltage of some standards and
// the pins of two bank types.
class WvIoBankVoltages : public ::testing::Test
{
protected:
    // The members are constructed in the order of their declaration, so the device data exists
    // before m_row and is destroyed after it. VCCN_OTHER, VCCN_THREE and IO_BANK_NONE are there
    // for the failing and zero cases further down.
    WvIoBankVoltages()
        : m_device_data({serenta_device(
              {dd_int("GROUP_BANKS", 4), dd_node("VCCN", {dd_int("VOLTAGE", 1200), dd_int("VOLTAGE", 1500)}),
               dd_node("VCCN_OTHER", {dd_int("VOLTAGE", 1800), dd_int("VOLTAGE", 1300)}),
               dd_node("VCCN_THREE", {dd_int("VOLTAGE", 1200), dd_int("VOLTAGE", 1500), dd_int("VOLTAGE", 1800)}),
               dd_node("IO_STANDARDS",
                       {dd_string("STANDARD", "3_3V_LVCMOS", {dd_int("VCCIO3V", 3300)}),
                        dd_string("STANDARD", "2_5V", {dd_int("VCCIO3V", 2500)}),
                        dd_string("STANDARD", "1_8V", {dd_int("VCCIO3V", 1800)})}),
               dd_int("IO_BANK_A", 48), dd_int("IO_BANK_B", 48), dd_int("IO_BANK_NONE", 0)})}),
          m_row(configuration_from_table({serenta_device_field()}))
    {
        m_manager.no_rows(s_io_rows);
    }

    void add_row(const std::string& bank, const std::string& standard, int pins, unsigned channels = 0)
    {
        m_manager.add_row(s_io_rows, {io_string("bank", bank), io_string("io_std", standard), io_int("pin_count", pins),
                                      io_unsigned("serdes_channels", channels)});
    }

    // The bank table of group "2A", 48 pins a bank, as "1500:<n> 1200:<n>".
    std::string bank_table()
    {
        // The path list and the named parameters hold plain pointers, so the owning pointers here
        // must stay alive until the call has returned.
        const std::unique_ptr<MDEV_DATA_BRANCH_PATH_CFG_BASED> path = serenta_device_path({"GROUP_BANKS"});
        MDEV_DATA_PATH_LIST paths = {path.get()};
        const std::unique_ptr<FIELD_VALUE> bank = make_value(FIELD_DATA_TYPE::STRING, "2A");
        const std::unique_ptr<FIELD_VALUE> pins_per_bank = make_value(FIELD_DATA_TYPE::UNSIGNED_INT, "48");
        NAMED_RULE_PARAMETERS named = {{"bank", bank.get()}, {"pins_per_bank", pins_per_bank.get()}};
        // The 7s are marks: the call must overwrite the entries of 1500 and 1200, while 3300 has
        // to come back as 7 to show that other voltages are left alone.
        WV_BANKS_PER_VCCN table = {{1500, 7}, {1200, 7}, {3300, 7}};
        try
        {
            wv_io_count_banks_per_vccn(paths, named, m_row.get(), &m_manager, table);
        }
        catch (const ZAN_EXCEPTION& e)
        {
            return "!" + e.get_message();
        }
        return "1500:" + std::to_string(table[1500]) + " 1200:" + std::to_string(table[1200]) +
               " 3300:" + std::to_string(table[3300]);
    }

    // Runs the call for one element and gives its value as text. With manager set to false the
    // context gets a null manager, which the functions must refuse.
    std::string translated(TRANSLATION_CALL& call, FIELD_DATA_TYPE type, int pe_index = 0, bool manager = true)
    {
        TRANSLATION_CONTEXT context;
        context.configuration = m_row.get();
        context.pe_manager = manager ? &m_manager : nullptr;
        context.pe_index = pe_index;
        try
        {
            return call.run(context, type)->value_to_string();
        }
        catch (const ZAN_EXCEPTION& e)
        {
            return "!" + e.get_message();
        }
    }

    // The defaults describe a working call; each argument spoils one thing. With fewer than two
    // paths the path to the voltages is left out.
    std::unique_ptr<TRANSLATION_CALL> vccn_call(const std::string& voltages = "VCCN",
                                                unsigned paths = 2,
                                                const std::string& offset = "0",
                                                const std::string& pins_per_bank = "48")
    {
        auto call =
            std::make_unique<TRANSLATION_CALL>("TRANSLATION_FUNCTIONS_WV::get_vccn_voltage_for_io_configuration_wv");
        call->named("bank", "2A")
            .named("pins_per_bank", pins_per_bank, FIELD_DATA_TYPE::UNSIGNED_INT)
            .named("offset", offset, FIELD_DATA_TYPE::UNSIGNED_INT)
            .named("pes_per_bank", "24", FIELD_DATA_TYPE::UNSIGNED_INT);
        call->path(serenta_device_path({"GROUP_BANKS"}));
        if (paths >= 2)
            call->path(serenta_device_path({voltages}));
        return call;
    }

    std::unique_ptr<TRANSLATION_CALL> vccn3v_call(const std::string& path_append = "VCCIO3V")
    {
        auto call = std::make_unique<TRANSLATION_CALL>("TRANSLATION_FUNCTIONS_WV::set_vccn3v_voltage_for_3vio_bank");
        call->named("bank", "3A").named("path_append", path_append);
        call->path(serenta_device_path({"IO_STANDARDS"}));
        return call;
    }

    LOADED_DEVICE_DATA m_device_data;
    std::unique_ptr<ZAN_CONFIGURATION> m_row;
    TABLE_PE_MANAGER m_manager;
};

namespace
{
struct IO_ROW_PINS
{
    std::string bank;
    std::string standard;
    int pins;
};
} // namespace

TEST_F(WvIoBankVoltages, TrueDifferentialPinsTakeBanksAtTheHigherVoltage)
{
    // With no rows, no bank is needed at 1500 mV and all 4 banks of the group go to 1200 mV.
    EXPECT_EQ(bank_table(), "1500:0 1200:4 3300:7");
    add_row("2A", "15_TRUE_DIFF_SIGNALING", 20);
    add_row("2A", "LVPECL", 10);
    // Other differential standards, other banks and unlisted standards need
    // no bank of their own.
    add_row("2A", "DIFF_POD12", 100);
    add_row("2B", "LVPECL", 100);
    add_row("2a", "LVPECL", 100);
    add_row("2A", "HSTL_12", 100);
    // A true-differential entry takes two pins: (20 + 10) x 2 = 60 pins, and at 48 a bank that
    // rounds up to 2 banks. The bank name is compared with its case, so the rows of "2a" do not
    // count.
    EXPECT_EQ(bank_table(), "1500:2 1200:2 3300:7");
    // SERDES channels stand for the pins: 24 more pins make 3 banks.
    add_row("2A", "LVPECL", 0, 24);
    // The total is now 54 entries, or 108 pins, which rounds up from 2.25 to 3 banks.
    EXPECT_EQ(bank_table(), "1500:3 1200:1 3300:7");
    add_row("2A", "LVPECL", 46);
    // 100 entries are 200 pins and would need 5 banks. The count is cut to the 4 banks of the
    // group, so the count for 1200 mV ends at 0 and not below.
    EXPECT_EQ(bank_table(), "1500:4 1200:0 3300:7");
    add_row("2A", "LVPECL", 100);
    EXPECT_EQ(bank_table(), "1500:4 1200:0 3300:7");

    m_manager.short_fields = {"bank"};
    EXPECT_EQ(bank_table(), "!bank_list.size() == num_rows");
    m_manager.short_fields = {"io_std"};
    EXPECT_EQ(bank_table(), "!io_std_list.size() == num_rows");
    m_manager.short_fields = {"pin_count"};
    EXPECT_EQ(bank_table(), "!bank_list.size() == num_rows");
}

TEST_F(WvIoBankVoltages, VccnOfEachElementOfTheGroup)
{
    // 30 entries are 60 pins and take 2 banks at 1500 mV. At 24 elements a bank these are the
    // indexes 0 to 47; the other 2 banks cover 48 to 95, and 96 lies past the group.
    add_row("2A", "15_TRUE_DIFF_SIGNALING", 30);
    auto call = vccn_call();
    struct CASE
    {
        int pe_index;
        std::string expected;
    };
    for (const CASE& c : std::vector<CASE>{{0, "1500"},
                                           {47, "1500"},
                                           {48, "1200"},
                                           {95, "1200"},
                                           {96, "!All PEs should have a valid voltage. We should never reach here."}})
    {
        EXPECT_EQ(translated(*call, FIELD_DATA_TYPE::INT, c.pe_index), c.expected) << c.pe_index;
    }
    auto offset = vccn_call("VCCN", 2, "24");
    EXPECT_EQ(translated(*offset, FIELD_DATA_TYPE::INT, 23), "1500");

    // This list has two voltages and so passes the size check, but has neither 1500 nor 1200; the
    // failure comes only when the element's voltage is looked for.
    auto other = vccn_call("VCCN_OTHER");
    EXPECT_EQ(translated(*other, FIELD_DATA_TYPE::INT, 0),
              "!All PEs should have a valid voltage. We should never reach here.");
    auto three = vccn_call("VCCN_THREE");
    EXPECT_EQ(translated(*three, FIELD_DATA_TYPE::INT, 0), "!voltages_list.size() == 2");
    auto one_path = vccn_call("VCCN", 1);
    EXPECT_EQ(translated(*one_path, FIELD_DATA_TYPE::INT, 0), "!(mdev_data_paths.size() == EXPECTED_MDEV_PATHS)");
    EXPECT_EQ(translated(*call, FIELD_DATA_TYPE::INT, 0, false), "!pe_manager != nullptr");
    // The pins are divided into banks of this size, so zero has to be refused.
    auto no_pins = vccn_call("VCCN", 2, "0", "0");
    EXPECT_EQ(translated(*no_pins, FIELD_DATA_TYPE::INT, 0), "!pins_per_bank > 0");
}

TEST_F(WvIoBankVoltages, Vccn3vOfTheStandardWithTheMostPins)
{
    // Without rows the device data is not read.
    auto unread = vccn3v_call("NO_SUCH_NODE");
    EXPECT_EQ(translated(*unread, FIELD_DATA_TYPE::INT), "1200");

    struct CASE
    {
        std::vector<IO_ROW_PINS> rows;
        std::string expected;
    };
    // Pins are added up per standard: in the second case 1_8V has 3 + 2 = 5 pins and beats the 4
    // of 2_5V. Rows of bank 2A do not count, even with 100 pins. When no pins are left the answer
    // is 1200, and a winning standard that the device data does not know is a failure.
    const std::vector<CASE> cases = {
        {{{"3A", "3_3V_LVCMOS", 4}, {"3A", "2_5V", 6}, {"2A", "1_8V", 100}}, "2500"},
        {{{"3A", "1_8V", 3}, {"3A", "2_5V", 4}, {"3A", "1_8V", 2}}, "1800"},
        // Of two standards with the most pins the first decides.
        {{{"3A", "1_8V", 5}, {"3A", "3_3V_LVCMOS", 5}}, "1800"},
        {{{"3A", "3_3V_LVCMOS", 5}, {"3A", "1_8V", 5}}, "3300"},
        {{{"3A", "2_5V", 0}, {"3A", "1_8V", 0}}, "1200"},
        {{{"2A", "2_5V", 8}}, "1200"},
        {{{"3A", "2_5V", 1}, {"3A", "NO_SUCH_STANDARD", 3}}, "!voltage_from_mdev"},
        {{{"3A", "2_5V", -1}}, "!An I/O row has a negative pin count (-1)."},
    };
    for (const CASE& c : cases)
    {
        // The manager is shared by all cases, so the rows of the previous case must go first.
        m_manager.clear_rows();
        m_manager.no_rows(s_io_rows);
        for (const IO_ROW_PINS& row : c.rows)
            add_row(row.bank, row.standard, row.pins);
        auto call = vccn3v_call();
        EXPECT_EQ(translated(*call, FIELD_DATA_TYPE::INT), c.expected) << c.expected;
    }
    auto call = vccn3v_call();
    // The row with -1 pins from the last case is still in the table, so this also shows that the
    // list sizes are checked before the pin counts.
    m_manager.short_fields = {"io_std"};
    EXPECT_EQ(translated(*call, FIELD_DATA_TYPE::INT), "!io_std_list.size() == num_rows");
    EXPECT_EQ(translated(*call, FIELD_DATA_TYPE::INT, 0, false), "!pe_manager != nullptr");
}

TEST_F(WvIoBankVoltages, UtilisationIsAFractionOfTheBankPins)
{
    // Of 10 lanes 6 are single-ended, and the other 4 count twice. No counts are set for
    // wv_clock_sector, so it adds nothing.
    m_manager.pe_counts[{s_io_rows, "wv_io_lane"}] = 10;
    m_manager.pe_counts_with_attribute[{s_io_rows, "wv_io_lane", "a_iob_diff_io_standard", "IOSTD_DIFF_OFF"}] = 6;
    auto utilisation = [this](const std::string& bank_types, unsigned paths = 1) {
        TRANSLATION_CALL call("TRANSLATION_FUNCTIONS_WV::io_resource_utilization_wv");
        call.named("bank_types", bank_types).named("config", s_io_rows).named("pes", "wv_io_lane,wv_clock_sector");
        for (unsigned path = 0; path < paths; ++path)
            call.path(serenta_device_path({}));
        return translated(call, FIELD_DATA_TYPE::DOUBLE);
    };
    // (6 + 2 x 4) / 96.
    EXPECT_EQ(utilisation("IO_BANK_A,IO_BANK_B"), "0.145833");
    // The element types reach the manager in sorted order, although the parameter names wv_io_lane
    // first.
    EXPECT_EQ(m_manager.calls.back(),
              "pe_count_with_attribute(io_row_configuration|wv_clock_sector,wv_io_lane|a_iob_diff_io_standard="
              "IOSTD_DIFF_OFF)");
    // The same 14 pins over the 48 of one bank type.
    EXPECT_EQ(utilisation("IO_BANK_A"), "0.291667");
    // A bank type with no pins gives 0 instead of a division by zero.
    EXPECT_EQ(utilisation("IO_BANK_NONE"), "0");
    // One unknown type makes the whole call fail, although the other type is known.
    EXPECT_EQ(utilisation("IO_BANK_A,NO_SUCH_TYPE"), "!value_from_mdev");
    EXPECT_EQ(utilisation("IO_BANK_A", 2), "!Exactly one DEV_DB_PATH must be given to call resource_utilization()");
}

TEST_F(WvIoBankVoltages, EachBankNoticeIsPrintedOncePerProcess)
{
    // A fresh process, so that no earlier test has printed a notice.
    const std::string style = GTEST_FLAG_GET(death_test_style);
    // In the "threadsafe" style the child starts the test program anew. A plain fork would inherit
    // the memory of this process, including any record of notices already printed.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            add_row("2A", "HSTL_12", 150);
            std::string lines = captured_debug_lines(2, [this] {
                // Each batch runs the count twice, so a notice that is not held back would be
                // found more than once.
                bank_table();
                bank_table();
            });
            add_row("2A", "LVPECL", 200);
            lines += captured_debug_lines(2, [this] {
                // The 200 entries are 400 pins and need 9 banks; the 150 pins of HSTL_12 count
                // once each and need 4.
                bank_table();
                bank_table();
            });
            const bool once = occurrences(lines, "are split between VCCN 1500 mV") == 1 &&
                              occurrences(lines, "true-differential pins of bank group 2A need 9 banks") == 1 &&
                              occurrences(lines, "the other pins of bank group 2A need 4 banks") == 1;
            std::exit(once ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
    // The flag belongs to the whole process, so later tests need the old style back.
    GTEST_FLAG_SET(death_test_style, style);
}
