// The IO-IP page on the bundled Talvex 10 data, driven through the
// controller as a front end drives it: edited IP rows get their module and
// change tag and regenerate their rows on the pages IO, Logic and PLL. The
// rows come from a small implementation of the test's own.

#include "ip_worksheet.h"

#include "controller.h"
#include "field_type_description.h"
#include "field_value.h"
#include "gui_group_description.h"
#include "ip_worksheet_impl.h"
#include "ip_worksheet_impl_kz.h"
#include "model.h"
#include "pe_manager_interface.h"
#include "pe_manager_pe.h"
#include "range.h"
#include "worksheet.h"
#include "zan_architecture.h"
#include "zan_configuration.h"
#include "zan_exception.h"

#include "controller_model_test.h"
#include "ip_worksheet_test_access.h"
#include "model_world.h"
#include "scoped_env.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <QVariant>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
const std::string s_data_dir = std::string(WTR_TEST_SOURCE_DIR) + "/../data";

// The entries of a fresh IP row of the bundled page, as its tag holds them.
const std::string s_fresh_tag_tail = "_dqs_8_addr_17_ddr_QuarterQuarter_memfreq_1066_pllfreq_133.333"
                                     "_memdevices_1_iovoltage_1.8V_addrstd__datastd__dqsstd__memclkstd__rzqstd_"
                                     "_pllclkstd_";

// The twenty peripheral IP types, processor variants first.
const std::vector<std::string> s_peripheral_types = {"QSPI (HPS)",
                                                     "SDMMC (HPS)",
                                                     "USB (HPS)",
                                                     "EMAC (HPS)",
                                                     "SPIM (HPS)",
                                                     "SPIS (HPS)",
                                                     "UART (HPS)",
                                                     "I2C (HPS)",
                                                     "NAND (HPS)",
                                                     "TRACE (HPS)",
                                                     "External Oscillator (HPS)",
                                                     "SDMMC",
                                                     "USB",
                                                     "EMAC",
                                                     "SPIM",
                                                     "SPIS",
                                                     "UART",
                                                     "I2C",
                                                     "NAND",
                                                     "TRACE"};

// IP types of the test: "UART" places two pin rows on IO, a controller row
// on Logic and a PLL row; "USB" one pin row whose builder fails; "NAND" is
// not registered. Every builder call is recorded as (IP row, pin group).
class TEST_IMPL : public IP_WORKSHEET_IMPL
{
public:
    static constexpr int32_t s_dq = 0;
    static constexpr int32_t s_dqs = 1;
    static constexpr int32_t s_failing = 20;
    static constexpr int32_t s_controller = 41;
    static constexpr int32_t s_pll = 45;

    TEST_IMPL()
    {
        register_pin_group_names();
        register_row_builders();
    }

    void initialize(IP_TYPE_TABLE& table) override
    {
        table["UART"] = {{"IO", {s_dq, s_dqs}}, {"Logic", {s_controller}}, {"PLL", {s_pll}}};
        table["USB"] = {{"IO", {s_dq, s_failing}}};
    }
    void register_pin_group_names() override {}
    void set_pin_count(IP_GENERATED_ROW&, const std::string&, PIN_DIRECTION) const override {}
    void set_io_pll_type(IP_GENERATED_ROW&) const override {}
    void register_row_builders() override
    {
        set_row_builder(s_dq, static_cast<ROW_BUILDER>(&TEST_IMPL::build_pin_row));
        set_row_builder(s_dqs, static_cast<ROW_BUILDER>(&TEST_IMPL::build_pin_row));
        set_row_builder(s_failing, static_cast<ROW_BUILDER>(&TEST_IMPL::build_failing_row));
        set_row_builder(s_controller, static_cast<ROW_BUILDER>(&TEST_IMPL::build_controller_row));
        set_row_builder(s_pll, static_cast<ROW_BUILDER>(&TEST_IMPL::build_pll_row));
    }

    std::vector<std::pair<uint32_t, int32_t>> m_calls;

private:
    static std::string entry(const WORKSHEET& ip_worksheet, const char* key, uint32_t row)
    {
        return ip_worksheet.get_range(key)->get(row, 0);
    }

    // The pins of the pin group: DQ pins and memory devices of the IP row.
    void build_pin_row(const WORKSHEET& ip_worksheet, uint32_t row, IP_GENERATED_ROW& record, int32_t pin_group_id)
    {
        m_calls.emplace_back(row, pin_group_id);
        record.m_page_name = "IO";
        record.m_group_id = "io_row_group";
        record.m_values = {{s_io_module_key, entry(ip_worksheet, IP_WORKSHEET::s_module_key, row)},
                           {s_io_bidir_pins_key, entry(ip_worksheet, IP_WORKSHEET::s_dq_pins_key, row)},
                           {s_io_mem_devices_key, entry(ip_worksheet, IP_WORKSHEET::s_num_mem_devices_key, row)},
                           {s_io_tag_key, std::to_string(pin_group_id)}};
    }
    void build_controller_row(const WORKSHEET& ip_worksheet,
                              uint32_t row,
                              IP_GENERATED_ROW& record,
                              int32_t pin_group_id)
    {
        m_calls.emplace_back(row, pin_group_id);
        record.m_page_name = "Logic";
        record.m_group_id = "logic_row_group";
        record.m_values = {{s_logic_module_key, entry(ip_worksheet, IP_WORKSHEET::s_module_key, row)},
                           {s_logic_num_ff_key, entry(ip_worksheet, IP_WORKSHEET::s_dq_pins_key, row)}};
    }
    void build_pll_row(const WORKSHEET& ip_worksheet, uint32_t row, IP_GENERATED_ROW& record, int32_t pin_group_id)
    {
        m_calls.emplace_back(row, pin_group_id);
        record.m_page_name = "PLL";
        record.m_group_id = "pll_row_group";
        record.m_values = {{s_pll_module_key, entry(ip_worksheet, IP_WORKSHEET::s_module_key, row)},
                           {s_pll_num_blocks_key, "2"}};
    }
    void build_failing_row(const WORKSHEET&, uint32_t row, IP_GENERATED_ROW&, int32_t pin_group_id)
    {
        m_calls.emplace_back(row, pin_group_id);
        throw ZAN_EXCEPTION("The test builder fails", __FILE__, __LINE__);
    }

    static constexpr const char* s_io_bidir_pins_key = "IOUSERINPUT_BIDIR_PINS";
};

using CALLS = std::vector<std::pair<uint32_t, int32_t>>;

// The four rows of a UART IP row.
CALLS ddr4_calls(uint32_t row)
{
    return {{row, TEST_IMPL::s_dq}, {row, TEST_IMPL::s_dqs}, {row, TEST_IMPL::s_controller}, {row, TEST_IMPL::s_pll}};
}

// A model on the bundled Talvex 10 data, driven through the controller.
class IpWorksheetTest : public CONTROLLER_MODEL_TEST
{
protected:
    void SetUp() override
    {
        m_id = CONTROLLER::create_model_instance();
        push({"initialize_controller", "0", "Talvex 10"});
        answers();
        ASSERT_TRUE(m_displays.empty()) << m_displays.front();
    }

    // The pulled messages; display messages are also kept apart.
    std::vector<QStringList> answers()
    {
        std::vector<QStringList> messages = pull();
        for (const QStringList& message : messages_named(messages, "display_message"))
            m_displays.push_back(message.join(" | ").toStdString());
        return messages;
    }

    // Edits one cell and pulls the answers.
    std::vector<QStringList> enter(const std::string& range, unsigned row, const std::string& text)
    {
        edit(range, row, text);
        return answers();
    }

    // Two edits of a cell before the next pull, the second putting the text
    // back: the cell counts as edited without any change of its text.
    std::vector<QStringList> touch(const std::string& range, unsigned row, const std::string& other)
    {
        const std::string text = ip_cell(range, row);
        edit(range, row, other);
        edit(range, row, text);
        return answers();
    }

    IP_WORKSHEET& ip_worksheet() { return dynamic_cast<IP_WORKSHEET&>(*model().get_worksheet(IP_WORKSHEET::s_name)); }

    std::string ip_cell(const std::string& range, unsigned row)
    {
        return cell(IP_WORKSHEET::s_name, range, row);
    }

    int32_t row_count(const std::string& page, const std::string& group)
    {
        return model().get_worksheet(page)->get_group_description(group)->get_row_count();
    }

    // The rows of the page whose module column holds the module.
    std::vector<uint32_t> rows_of(const std::string& page, const std::string& module)
    {
        std::vector<uint32_t> rows;
        ip_worksheet().find_rows_by_module(page, module, rows);
        return rows;
    }

    // The set_cell echoes of the range among the messages, of one row or
    // (with -1) of every row.
    static std::vector<QStringList> echoes_of(const std::vector<QStringList>& messages,
                                              const std::string& range,
                                              int row = -1)
    {
        std::vector<QStringList> echoes;
        for (const QStringList& message : messages_named(messages, "set_cell"))
        {
            if (message.value(1).toStdString() == range && (row < 0 || message.value(2).toInt() == row))
                echoes.push_back(message);
        }
        return echoes;
    }

    // The text of an IP field in the configuration of the page's row 0.
    std::string configuration_text(const std::string& name)
    {
        const char* config_type = "ip_row_configuration";
        const unsigned id = static_cast<unsigned>(ip_worksheet().get_configuration_ids(config_type).at(0));
        return model()
            .get_pe_manager()
            ->get_field_value(FIELD_TYPE_ID("ip_category", name), config_type, id)
            ->value_to_string();
    }

    // Checks that the rows of each target page of the IP type at row 0 hold,
    // in order, every text that the family's builder of their pin group
    // writes; returns the number of target pages checked.
    size_t expect_rows_hold_builder_texts(IP_WORKSHEET_IMPL& impl, const IP_TYPE_TABLE& table, const std::string& type)
    {
        const std::string module = ip_cell(IP_WORKSHEET::s_module_key, 0);
        EXPECT_FALSE(module.empty()) << type;
        size_t targets = 0;
        for (const IP_TYPE_TARGET& target : table.at(type))
        {
            const std::vector<uint32_t> rows = rows_of(target.m_page_name, module);
            EXPECT_EQ(rows.size(), target.m_pin_group_ids.size()) << type << " " << target.m_page_name;
            if (rows.size() != target.m_pin_group_ids.size())
                continue;
            for (size_t i = 0; i < rows.size(); ++i)
            {
                IP_GENERATED_ROW record;
                record.m_pin_group_id = target.m_pin_group_ids[i];
                (impl.*impl.get_row_builder(record.m_pin_group_id))(ip_worksheet(), 0, record, record.m_pin_group_id);
                for (const auto& value : record.m_values)
                    EXPECT_EQ(cell(target.m_page_name, value.first, rows[i]), value.second)
                        << type << " pin group " << record.m_pin_group_id << " " << value.first;
            }
            ++targets;
        }
        return targets;
    }

    std::vector<std::string> take_displays()
    {
        std::vector<std::string> displays;
        displays.swap(m_displays);
        return displays;
    }

    // Read after the base's folder of empty data.
    SCOPED_ENV m_common{"WTR_COMMON_DIR", s_data_dir};
    std::vector<std::string> m_displays;
};

// The same with the test's implementation in place of the family's.
class IpWorksheet : public IpWorksheetTest
{
protected:
    void SetUp() override
    {
        IpWorksheetTest::SetUp();
        auto impl = std::make_unique<TEST_IMPL>();
        m_impl = impl.get();
        IP_WORKSHEET_TEST_ACCESS::replace_impl(ip_worksheet(), std::move(impl));
        // The page starts with one IP row, and a group of fewer rows than
        // an edit's growth margin does not grow by edits.
        ip_worksheet().resize_group("ip_row_group", 5);
        // The rows hold the type "UART" (the page's own default is no IP),
        // set as a loaded design would, so that no row is noted.
        RANGE* types = ip_worksheet().get_range(IP_WORKSHEET::s_ip_type_key);
        for (unsigned row = 0; row < types->get_height(); ++row)
            types->set("UART", row, 0, /*set_flag=*/false);
        answers();
        ASSERT_TRUE(m_displays.empty()) << m_displays.front();
    }

    // Generates the UART rows of a fresh IP row through an edit of its DQ
    // pins.
    void generate_ddr4(unsigned row)
    {
        enter(IP_WORKSHEET::s_dq_pins_key, row, "64");
        ASSERT_EQ(ip_cell(IP_WORKSHEET::s_module_key, row), "UART" + std::to_string(row + 1));
    }

    TEST_IMPL* m_impl = nullptr;
};

TEST_F(IpWorksheet, AFreshRowGetsItsModuleAndTagRegeneratesOnceMoreThenOnlyWhenTheTagChanges)
{
    enter(IP_WORKSHEET::s_dq_pins_key, 0, "64");
    EXPECT_EQ(ip_cell(IP_WORKSHEET::s_module_key, 0), "UART1");
    EXPECT_EQ(ip_cell(IP_WORKSHEET::s_tag_key, 0), "_UART_dq_64" + s_fresh_tag_tail);
    EXPECT_EQ(m_impl->m_calls, ddr4_calls(0));
    EXPECT_EQ(rows_of("IO", "UART1"), (std::vector<uint32_t>{0, 1}));
    EXPECT_EQ(rows_of("Logic", "UART1"), std::vector<uint32_t>{0});
    EXPECT_EQ(rows_of("PLL", "UART1"), std::vector<uint32_t>{0});
    EXPECT_EQ(cell("IO", "IOUSERINPUT_BIDIR_PINS", 1), "64");
    EXPECT_EQ(cell("IO", "IOUSERINPUT_TAG", 1), "1");
    EXPECT_EQ(cell("Logic", "LOGICUSERINPUT_NUM_FF", 0), "64");
    EXPECT_EQ(cell("PLL", "PLLUSERINPUT_NUM_BLOCKS", 0), "2");
    EXPECT_TRUE(ip_worksheet().get_changed_ip_rows().empty());

    // The tag now begins with the module: the next edit regenerates again,
    // into the rows of the old module, reset and reused.
    const int32_t io_rows = row_count("IO", "io_row_group");
    touch(IP_WORKSHEET::s_dq_pins_key, 0, "16");
    EXPECT_EQ(ip_cell(IP_WORKSHEET::s_tag_key, 0), "UART1_UART_dq_64" + s_fresh_tag_tail);
    CALLS twice = ddr4_calls(0);
    twice.insert(twice.end(), twice.begin(), twice.end());
    EXPECT_EQ(m_impl->m_calls, twice);
    EXPECT_EQ(rows_of("IO", "UART1"), (std::vector<uint32_t>{0, 1}));
    EXPECT_EQ(rows_of("Logic", "UART1"), std::vector<uint32_t>{0});
    EXPECT_EQ(rows_of("PLL", "UART1"), std::vector<uint32_t>{0});
    EXPECT_EQ(row_count("IO", "io_row_group"), io_rows);

    // From now on an edit that leaves the tag as it is writes nothing.
    const std::vector<QStringList> reply = touch(IP_WORKSHEET::s_dq_pins_key, 0, "16");
    EXPECT_EQ(m_impl->m_calls, twice);
    EXPECT_TRUE(echoes_of(reply, IP_WORKSHEET::s_tag_key, 0).empty());
    EXPECT_TRUE(echoes_of(reply, IP_WORKSHEET::s_module_key, 0).empty());
    EXPECT_TRUE(echoes_of(reply, "IOUSERINPUT_MODULE").empty());
    EXPECT_EQ(take_displays(), std::vector<std::string>());
}

TEST_F(IpWorksheet, EveryEntryThatTheBuildersReadRegeneratesTheRows)
{
    generate_ddr4(0);
    touch(IP_WORKSHEET::s_dq_pins_key, 0, "16");
    const struct
    {
        const char* key;
        const char* text;
    } cases[] = {{IP_WORKSHEET::s_dq_pins_key, "72"},           {IP_WORKSHEET::s_dqs_groups_key, "9"},
                 {IP_WORKSHEET::s_address_width_key, "16"},     {IP_WORKSHEET::s_ddr_rate_key, "Half"},
                 {IP_WORKSHEET::s_phy_rate_key, "Full"},        {IP_WORKSHEET::s_mem_clock_freq_key, "800"},
                 {IP_WORKSHEET::s_pll_clock_freq_key, "100"},   {IP_WORKSHEET::s_num_mem_devices_key, "2"},
                 {IP_WORKSHEET::s_io_voltage_key, "3.0V"},      {IP_WORKSHEET::s_addr_io_std_key, "1.5 V"},
                 {IP_WORKSHEET::s_data_io_std_key, "1.8 V"},    {IP_WORKSHEET::s_data_dqs_io_std_key, "LVDS"},
                 {IP_WORKSHEET::s_mem_clk_io_std_key, "1.5 V"}, {IP_WORKSHEET::s_oct_rzq_io_std_key, "1.2 V"},
                 {IP_WORKSHEET::s_pll_clk_io_std_key, "LVDS"}};
    for (const auto& c : cases)
    {
        m_impl->m_calls.clear();
        enter(c.key, 0, c.text);
        EXPECT_EQ(m_impl->m_calls, ddr4_calls(0)) << c.key;
        EXPECT_NE(ip_cell(IP_WORKSHEET::s_tag_key, 0).find(c.text), std::string::npos) << c.key;
    }
    // The generated rows hold what the builders read last.
    EXPECT_EQ(cell("IO", "IOUSERINPUT_BIDIR_PINS", 0), "72");
    EXPECT_EQ(cell("IO", "IOUSERINPUT_MEM_DEVICES", 0), "2");
    EXPECT_EQ(take_displays(), std::vector<std::string>());
}

TEST_F(IpWorksheet, ABlankTypeResetsTheRowsAndClearsModuleAndTagAndDoesNothingOnAnEmptyModule)
{
    generate_ddr4(0);
    const std::vector<QStringList> reply = enter(IP_WORKSHEET::s_ip_type_key, 0, " ");
    EXPECT_EQ(ip_cell(IP_WORKSHEET::s_module_key, 0), "");
    EXPECT_EQ(ip_cell(IP_WORKSHEET::s_tag_key, 0), "");
    for (const char* page : {"IO", "Logic", "PLL"})
        EXPECT_TRUE(rows_of(page, "UART1").empty()) << page;
    EXPECT_EQ(cell("IO", "IOUSERINPUT_BIDIR_PINS", 0), "0");
    EXPECT_EQ(cell("Logic", "LOGICUSERINPUT_MODULE", 0), "");
    EXPECT_EQ(m_impl->m_calls, ddr4_calls(0));
    EXPECT_FALSE(echoes_of(reply, "IOUSERINPUT_MODULE").empty());

    // Nothing to remove on a row that never generated.
    const std::vector<QStringList> nothing = enter(IP_WORKSHEET::s_ip_type_key, 1, " ");
    EXPECT_EQ(ip_cell(IP_WORKSHEET::s_tag_key, 1), "");
    EXPECT_TRUE(echoes_of(nothing, IP_WORKSHEET::s_tag_key, 1).empty());
    EXPECT_TRUE(echoes_of(nothing, IP_WORKSHEET::s_module_key, 1).empty());
    EXPECT_TRUE(echoes_of(nothing, "IOUSERINPUT_MODULE").empty());
    EXPECT_EQ(m_impl->m_calls, ddr4_calls(0));
    EXPECT_EQ(take_displays(), std::vector<std::string>());
}

TEST_F(IpWorksheet, AnUnregisteredTypeWritesModuleAndTagAndGeneratesNothing)
{
    generate_ddr4(0);
    enter(IP_WORKSHEET::s_ip_type_key, 0, "NAND");
    EXPECT_EQ(ip_cell(IP_WORKSHEET::s_module_key, 0), "NAND1");
    EXPECT_EQ(ip_cell(IP_WORKSHEET::s_tag_key, 0), "UART1_NAND_dq_64" + s_fresh_tag_tail);
    EXPECT_EQ(m_impl->m_calls, ddr4_calls(0));
    for (const char* page : {"IO", "Logic", "PLL"})
    {
        EXPECT_TRUE(rows_of(page, "UART1").empty()) << page;
        EXPECT_TRUE(rows_of(page, "NAND1").empty()) << page;
    }
    EXPECT_EQ(take_displays(), std::vector<std::string>());
}

TEST_F(IpWorksheet, RowsOfSeveralIpRowsShareTheGroupsAndOnlyTheirOwnAreReset)
{
    generate_ddr4(0);
    generate_ddr4(1);
    EXPECT_EQ(rows_of("IO", "UART2"), (std::vector<uint32_t>{2, 3}));
    EXPECT_EQ(rows_of("Logic", "UART2"), std::vector<uint32_t>{1});
    EXPECT_EQ(row_count("IO", "io_row_group"), 5);

    // The first IP row's rows are freed, then reused by its next rows.
    enter(IP_WORKSHEET::s_ip_type_key, 0, " ");
    EXPECT_EQ(rows_of("IO", "UART2"), (std::vector<uint32_t>{2, 3}));
    enter(IP_WORKSHEET::s_ip_type_key, 0, "UART");
    EXPECT_EQ(rows_of("IO", "UART1"), (std::vector<uint32_t>{0, 1}));
    EXPECT_EQ(row_count("IO", "io_row_group"), 5);
    EXPECT_EQ(take_displays(), std::vector<std::string>());
}

TEST_F(IpWorksheet, EditsOfOneUpdateRegenerateEachRowOnceInPropagationOrder)
{
    generate_ddr4(0);
    m_impl->m_calls.clear();
    // DQS groups of row 2, then DQ pins of rows 2 and 1 and again of row 2.
    edit(IP_WORKSHEET::s_dqs_groups_key, 2, "4");
    edit(IP_WORKSHEET::s_dq_pins_key, 2, "16");
    edit(IP_WORKSHEET::s_dq_pins_key, 1, "8");
    edit(IP_WORKSHEET::s_dq_pins_key, 2, "24");
    answers();

    // Fields go in the model's order, rows of one field ascending.
    const std::vector<GROUP_FIELD_KEY>& order = model().get_field_order();
    const auto position = [&order](const char* name) {
        return std::find_if(order.begin(), order.end(), [name](const GROUP_FIELD_KEY& place) {
            return place.second.category == "ip_category" && place.second.name == name;
        });
    };
    ASSERT_NE(position("data_width"), order.end());
    ASSERT_NE(position("dqs_groups"), order.end());
    CALLS expected = position("data_width") < position("dqs_groups") ? ddr4_calls(1) : ddr4_calls(2);
    const CALLS second = position("data_width") < position("dqs_groups") ? ddr4_calls(2) : ddr4_calls(1);
    expected.insert(expected.end(), second.begin(), second.end());
    EXPECT_EQ(m_impl->m_calls, expected);
    EXPECT_EQ(cell("IO", "IOUSERINPUT_BIDIR_PINS", rows_of("IO", "UART3").at(0)), "24");
    EXPECT_EQ(take_displays(), std::vector<std::string>());
}

TEST_F(IpWorksheet, AFailingBuilderIsReportedAtEveryRegenerationAndTheRowsNotedAfterItWait)
{
    generate_ddr4(0);
    // Row 0 fails; row 1, noted after it, waits for the next update.
    edit(IP_WORKSHEET::s_ip_type_key, 0, "USB");
    edit(IP_WORKSHEET::s_ip_type_key, 1, "NAND");
    answers();
    std::vector<std::string> displays = take_displays();
    ASSERT_EQ(displays.size(), 1u);
    EXPECT_NE(displays[0].find("The test builder fails"), std::string::npos) << displays[0];
    EXPECT_EQ(ip_cell(IP_WORKSHEET::s_module_key, 0), "USB1");
    EXPECT_EQ(ip_cell(IP_WORKSHEET::s_tag_key, 0), "");
    // The rows before the failing one stay.
    EXPECT_EQ(rows_of("IO", "USB1").size(), 1u);
    EXPECT_TRUE(rows_of("IO", "UART1").empty());
    EXPECT_EQ(ip_worksheet().get_changed_ip_rows(), std::vector<uint32_t>{1});
    EXPECT_EQ(ip_cell(IP_WORKSHEET::s_module_key, 1), "");

    // Every later edit of the row regenerates it and fails again; the
    // waiting row is done at the first of those updates.
    for (const char* text : {"16", "8", "16"})
    {
        m_impl->m_calls.clear();
        enter(IP_WORKSHEET::s_dq_pins_key, 0, text);
        displays = take_displays();
        ASSERT_EQ(displays.size(), 1u) << text;
        EXPECT_NE(displays[0].find("The test builder fails"), std::string::npos) << displays[0];
        EXPECT_EQ(m_impl->m_calls, (CALLS{{0, TEST_IMPL::s_dq}, {0, TEST_IMPL::s_failing}})) << text;
        EXPECT_EQ(rows_of("IO", "USB1").size(), 1u) << text;
        EXPECT_EQ(cell("IO", "IOUSERINPUT_BIDIR_PINS", rows_of("IO", "USB1").at(0)), text);
        EXPECT_TRUE(ip_worksheet().get_changed_ip_rows().empty());
        EXPECT_EQ(ip_cell(IP_WORKSHEET::s_module_key, 1), "NAND2");
    }
}

TEST_F(IpWorksheet, AResetAfterAFailureLeavesThePageWorking)
{
    generate_ddr4(0);
    edit(IP_WORKSHEET::s_ip_type_key, 0, "USB");
    edit(IP_WORKSHEET::s_ip_type_key, 3, "NAND");
    answers();
    ASSERT_EQ(take_displays().size(), 1u);
    ASSERT_EQ(ip_worksheet().get_changed_ip_rows(), std::vector<uint32_t>{3});

    push({"button_push", "reset"});
    answers();
    EXPECT_TRUE(ip_worksheet().get_changed_ip_rows().empty());
    EXPECT_EQ(row_count(IP_WORKSHEET::s_name, "ip_row_group"), 1);

    // The reset row has no IP type: choosing one generates its rows.
    m_impl->m_calls.clear();
    enter(IP_WORKSHEET::s_ip_type_key, 0, "UART");
    EXPECT_EQ(ip_cell(IP_WORKSHEET::s_module_key, 0), "UART1");
    EXPECT_EQ(m_impl->m_calls, ddr4_calls(0));
    enter(IP_WORKSHEET::s_dq_pins_key, 0, "8");
    EXPECT_EQ(cell("IO", "IOUSERINPUT_BIDIR_PINS", rows_of("IO", "UART1").at(0)), "8");
    EXPECT_EQ(take_displays(), std::vector<std::string>());
}

TEST_F(IpWorksheet, ValuesSetOtherThanByACellEditNoteNoRow)
{
    // The regeneration's own writes to the page, and an export read back.
    generate_ddr4(0);
    EXPECT_TRUE(ip_worksheet().get_changed_ip_rows().empty());
    const std::string file = (m_work.path() / "design.wtr").string();
    push({"button_push", "export_zan", QString::fromStdString(file)});
    answers();
    // The open builds a model of its own, with the family's builders in
    // place of the test's: the rows read back are the ones saved, none
    // generated again.
    push({"button_push", "import", QString::fromStdString(file)});
    answers();
    EXPECT_EQ(ip_cell(IP_WORKSHEET::s_module_key, 0), "UART1");
    EXPECT_TRUE(ip_worksheet().get_changed_ip_rows().empty());
    EXPECT_EQ(take_displays(), std::vector<std::string>());
}

TEST_F(IpWorksheet, AGeneratedRowFillsTheFirstFreeRowAndKeepsOneFreeRowAtTheGroupsEnd)
{
    WORKSHEET& io = *model().get_worksheet("IO");
    RANGE& modules = *io.get_range("IOUSERINPUT_MODULE");
    const auto record = [](const std::string& module) {
        IP_GENERATED_ROW generated;
        generated.m_page_name = "IO";
        generated.m_group_id = "io_row_group";
        generated.m_values = {{"IOUSERINPUT_MODULE", module}, {"IOUSERINPUT_BIDIR_PINS", "4"}};
        return generated;
    };

    // The last row taken: one free row added.
    ASSERT_EQ(row_count("IO", "io_row_group"), 1);
    ip_worksheet().apply_generated_row(record("a"));
    EXPECT_EQ(row_count("IO", "io_row_group"), 2);
    EXPECT_EQ(modules.get(0, 0), "a");
    EXPECT_EQ(io.find_default_row("io_row_group"), 1);

    // No free row at all: the row taken and a free one after it.
    modules.set("user", 1, 0, false);
    ip_worksheet().apply_generated_row(record("b"));
    EXPECT_EQ(row_count("IO", "io_row_group"), 4);
    EXPECT_EQ(modules.get(2, 0), "b");
    EXPECT_EQ(io.find_default_row("io_row_group"), 3);

    // A free row in the middle: taken, nothing added.
    io.reset_row("io_row_group", 0);
    ip_worksheet().apply_generated_row(record("c"));
    EXPECT_EQ(row_count("IO", "io_row_group"), 4);
    EXPECT_EQ(modules.get(0, 0), "c");
    EXPECT_EQ(modules.get(1, 0), "user");

    // A record without cells is refused before anything is written.
    IP_GENERATED_ROW empty = record("d");
    empty.m_values.clear();
    EXPECT_THROW(ip_worksheet().apply_generated_row(empty), ZAN_EXCEPTION);
    EXPECT_EQ(row_count("IO", "io_row_group"), 4);
}

TEST_F(IpWorksheet, RowsAreFoundByTheirWholeModuleText)
{
    RANGE& modules = *model().get_worksheet("Logic")->get_range("LOGICUSERINPUT_MODULE");
    const std::vector<std::string> texts = {"UART1", "ddr41", "UART11", "UART1"};
    for (unsigned row = 0; row < texts.size(); ++row)
        modules.set(texts[row], row, 0, false);
    EXPECT_EQ(rows_of("Logic", "UART1"), (std::vector<uint32_t>{0, 3}));
    EXPECT_EQ(rows_of("Logic", "UART"), std::vector<uint32_t>());
    EXPECT_THROW(rows_of("Nowhere", "UART1"), ZAN_EXCEPTION);
}

// The bundled Talvex 10 IP type field: no IP by default, then the memory
// interfaces (internal value: the protocol) and the peripherals (internal
// value: the name); the rates and voltages that the computations know.
TEST_F(IpWorksheetTest, TheBundledIpFieldsOfferTheTypesRatesAndVoltagesTheRowsKnow)
{
    const ZAN_ARCHITECTURE& architecture = *ZAN_ARCHITECTURE::get_architecture(ZAN_FAMILY::KAZRIN);
    // (internal value, shown text) of each offered value, default first.
    const auto offered = [&](const std::string& name) {
        const FIELD_TYPE_DESCRIPTION* description =
            architecture.get_field_type_description(FIELD_TYPE_ID("ip_category", name));
        const FIELD_VALUE* default_value = nullptr;
        FIELD_TYPE_DESCRIPTION::VALUE_LIST values;
        description->get_reset_values(default_value, &values);
        std::vector<std::pair<std::string, std::string>> pairs;
        if (default_value != nullptr)
            pairs.emplace_back(default_value->value_to_string(), default_value->get_user_string_or_value());
        for (const FIELD_VALUE* value : values)
        {
            if (value != default_value)
                pairs.emplace_back(value->value_to_string(), value->get_user_string_or_value());
        }
        return pairs;
    };

    std::vector<std::pair<std::string, std::string>> types = {{" ", " "},
                                                              {"ddr3", "DDR3 SDRAM (HMC)"},
                                                              {"ddr4", "DDR4 SDRAM (HMC)"},
                                                              {"ddr3l", "DDR3L SDRAM (HMC)"},
                                                              {"lpddr3", "LPDDR3 SDRAM (HMC)"},
                                                              {"rldram3", "RLDRAMIII KORAPHY"},
                                                              {"qdr2_sram", "QDRII+SRAM"},
                                                              {"qdr2_xsram", "QDRII+ Xtreme SRAM"},
                                                              {"qdr4", "QDRIV"}};
    for (const std::string& peripheral : s_peripheral_types)
        types.emplace_back(peripheral, peripheral);
    EXPECT_EQ(offered("ip_type"), types);
    const FIELD_TYPE_DESCRIPTION* ip_type =
        architecture.get_field_type_description(FIELD_TYPE_ID("ip_category", "ip_type"));
    EXPECT_EQ(ip_type->convert_user_string(nullptr, "QDRII+ Xtreme SRAM", 0), "qdr2_xsram");

    for (const char* rate : {"ddr_rate", "phy_rate"})
    {
        std::vector<std::string> shown;
        for (const auto& value : offered(rate))
            shown.push_back(value.second);
        std::sort(shown.begin(), shown.end());
        EXPECT_EQ(shown, (std::vector<std::string>{"Full", "Half", "Quarter"})) << rate;
    }
    std::vector<std::string> voltages;
    for (const auto& value : offered("io_voltage"))
        voltages.push_back(value.second);
    std::sort(voltages.begin(), voltages.end());
    EXPECT_EQ(voltages, (std::vector<std::string>{"1.8V", "3.0V"}));

    // The family's implementation reads the internal value of a row's type.
    ip_worksheet().get_range(IP_WORKSHEET::s_ip_type_key)->set("QDRIV", 0, 0, /*set_flag=*/false);
    EXPECT_EQ(IP_WORKSHEET_IMPL_KZ().ip_type_internal_value(ip_worksheet(), 0), "qdr4");
}

// The family's own implementation, with a type ("USB") that it gives no
// rows yet: setting and clearing an IP row's type writes and clears its module and tag in the
// update of the edit, before the power elements are rebuilt.
TEST_F(IpWorksheetTest, SettingAndClearingAnIpTypeWritesAndClearsModuleAndTagWithinTheUpdate)
{
    const std::vector<QStringList> set = enter(IP_WORKSHEET::s_ip_type_key, 0, "USB");
    EXPECT_EQ(ip_cell(IP_WORKSHEET::s_module_key, 0), "USB1");
    EXPECT_EQ(ip_cell(IP_WORKSHEET::s_tag_key, 0), "_USB_dq_32" + s_fresh_tag_tail);
    const std::vector<QStringList> module_echoes = echoes_of(set, IP_WORKSHEET::s_module_key, 0);
    ASSERT_EQ(module_echoes.size(), 1u);
    EXPECT_EQ(module_echoes[0].value(4), "USB1");
    // The row's configuration, from which the power elements are rebuilt
    // later in the update, holds the written module and tag.
    EXPECT_EQ(configuration_text("module"), "USB1");
    EXPECT_EQ(configuration_text("tag"), ip_cell(IP_WORKSHEET::s_tag_key, 0));

    enter(IP_WORKSHEET::s_ip_type_key, 0, " ");
    EXPECT_EQ(ip_cell(IP_WORKSHEET::s_module_key, 0), "");
    EXPECT_EQ(ip_cell(IP_WORKSHEET::s_tag_key, 0), "");
    EXPECT_EQ(take_displays(), std::vector<std::string>());
}
// Every memory type on the bundled page: the family's own rows on IO, Logic
// and PLL hold every text the builders wrote (validation put none back to
// its field's default), and nothing is reported.
TEST_F(IpWorksheetTest, EveryMemoryTypeKeepsEveryWrittenTextOnTheBundledPages)
{
    IP_WORKSHEET_IMPL_KZ impl;
    IP_TYPE_TABLE table;
    impl.initialize(table);
    const std::vector<std::string> types = {
        "DDR3 SDRAM (HMC)",  "DDR4 SDRAM (HMC)", "DDR3L SDRAM (HMC)",  "LPDDR3 SDRAM (HMC)",
        "RLDRAMIII KORAPHY", "QDRII+SRAM",       "QDRII+ Xtreme SRAM", "QDRIV"};
    // Standards other than the IO page's default, so that each copy shows;
    // the IP page offers the IO page's standards.
    const std::vector<std::pair<const char*, const char*>> standards = {
        {IP_WORKSHEET::s_addr_io_std_key, "1.5 V"},    {IP_WORKSHEET::s_data_io_std_key, "1.8 V"},
        {IP_WORKSHEET::s_data_dqs_io_std_key, "LVDS"}, {IP_WORKSHEET::s_mem_clk_io_std_key, "1.5 V"},
        {IP_WORKSHEET::s_oct_rzq_io_std_key, "1.8 V"}, {IP_WORKSHEET::s_pll_clk_io_std_key, "LVDS"}};
    for (const auto& standard : standards)
    {
        enter(standard.first, 0, standard.second);
        EXPECT_EQ(ip_cell(standard.first, 0), standard.second);
    }
    for (const std::string& type : types)
    {
        enter(IP_WORKSHEET::s_ip_type_key, 0, " ");
        take_displays();
        enter(IP_WORKSHEET::s_ip_type_key, 0, type);
        EXPECT_EQ(take_displays(), std::vector<std::string>()) << type;
        EXPECT_EQ(expect_rows_hold_builder_texts(impl, table, type), table.at(type).size()) << type;
    }
}

// Every peripheral type on the bundled page, at either voltage: one IO row
// of the builder's texts, nothing on Logic or PLL, nothing reported.
TEST_F(IpWorksheetTest, EveryPeripheralTypeGivesOneIoRowKeepingEveryWrittenText)
{
    IP_WORKSHEET_IMPL_KZ impl;
    IP_TYPE_TABLE table;
    impl.initialize(table);

    bool high_voltage = false;
    for (const std::string& type : s_peripheral_types)
    {
        high_voltage = !high_voltage;
        enter(IP_WORKSHEET::s_io_voltage_key, 0, high_voltage ? "3.0V" : "1.8V");
        enter(IP_WORKSHEET::s_ip_type_key, 0, " ");
        take_displays();
        enter(IP_WORKSHEET::s_ip_type_key, 0, type);
        EXPECT_EQ(take_displays(), std::vector<std::string>()) << type;
        const std::string module = ip_cell(IP_WORKSHEET::s_module_key, 0);
        EXPECT_EQ(rows_of(impl.get_logic_worksheet_name(), module).size(), 0u) << type;
        EXPECT_EQ(rows_of(impl.get_pll_worksheet_name(), module).size(), 0u) << type;
        ASSERT_EQ(expect_rows_hold_builder_texts(impl, table, type), 1u) << type;
        const uint32_t row = rows_of("IO", module).at(0);
        EXPECT_EQ(cell("IO", "IOUSERINPUT_IO_STANDARD", row), high_voltage ? "3.0-V LVTTL" : "1.8 V") << type;
        EXPECT_EQ(cell("IO", "IOUSERINPUT_APPLICATION", row), "GPIO") << type;
    }
}

// The bundled sample design: its DDR4 row becomes a QDRII+ interface, whose
// IO, Logic and PLL rows are written in that order within the edit's update
// and add their resources to the design's configurations, from which the
// manager builds the power elements; clearing the type takes rows and
// resources away again.
TEST_F(IpWorksheetTest, AQdrInterfaceOfTheSampleDesignGeneratesItsRowsAndResourcesAndTakesThemAway)
{
    push({"button_push", "import", QString::fromStdString(s_data_dir + "/samples/talvex10_sample.wtr")});
    answers();
    ASSERT_EQ(take_displays(), std::vector<std::string>());
    PE_MANAGER_INTERFACE& manager = *model().get_pe_manager();
    // The sum of the fields over every configuration of the type.
    const auto total = [&](const std::string& config_type, const std::string& category,
                           const std::vector<std::string>& names) {
        uint64_t sum = 0;
        for (unsigned id = 0; id < manager.get_configuration_count(config_type); ++id)
        {
            for (const std::string& name : names)
                sum += std::stoull(manager.get_configuration(config_type, id)
                                       ->get_field_value(FIELD_TYPE_ID(category, name))
                                       ->value_to_string());
        }
        return sum;
    };
    // Pins, half ALMs, flip-flops and PLLs of the design.
    const auto resources = [&] {
        return std::vector<uint64_t>{total("io_row_configuration", "io_category", {"inputs", "outputs", "bidirs"}),
                                     total("logic_row_configuration", "logic_category", {"half_alm_count"}),
                                     total("logic_row_configuration", "logic_category", {"ff_count"}),
                                     total("pll_row_configuration", "pll_category", {"block_count"})};
    };
    const std::vector<uint64_t> before = resources();
    const double power_before = manager.get_total_power();

    const std::vector<QStringList> messages = enter(IP_WORKSHEET::s_ip_type_key, 0, "QDRII+SRAM");
    ASSERT_EQ(take_displays(), std::vector<std::string>());
    const std::string module = "QDRII+SRAM1";
    ASSERT_EQ(ip_cell(IP_WORKSHEET::s_module_key, 0), module);
    // The first echo of each page's module column: IO, then Logic, then PLL.
    const auto first_echo = [&](const std::string& range) {
        const auto found = std::find_if(messages.begin(), messages.end(), [&](const QStringList& message) {
            return message.value(0) == "set_cell" && message.value(1).toStdString() == range &&
                   message.value(4).toStdString() == module;
        });
        return found - messages.begin();
    };
    const auto io_echo = first_echo("IOUSERINPUT_MODULE");
    const auto logic_echo = first_echo("LOGICUSERINPUT_MODULE");
    const auto pll_echo = first_echo("PLLUSERINPUT_MODULE");
    EXPECT_LT(io_echo, logic_echo);
    EXPECT_LT(logic_echo, pll_echo);
    EXPECT_LT(pll_echo, static_cast<std::ptrdiff_t>(messages.size()));

    // The IO rows by label in the order of the type's pin groups, below the
    // sample's own rows; the flip-flop row before the half-ALM row.
    const std::vector<uint32_t> io_rows = rows_of("IO", module);
    std::vector<std::string> labels;
    for (const uint32_t row : io_rows)
        labels.push_back(cell("IO", "IOUSERINPUT_USER_COMMENTS", row));
    EXPECT_EQ(labels,
              (std::vector<std::string>{"mem_d Pin(s)", "mem_q Pin(s)", "mem_k Pin(s)", "mem_cq Pin(s)",
                                        "Memory address and controller Pin(s)", "mem_bws_n Pin(s)", "Controller Pin(s)",
                                        "Controller Pin(s)", "Controller Pin(s)", "pll_ref_clk Pin", "oct_rzqin Pin"}));
    EXPECT_TRUE(std::is_sorted(io_rows.begin(), io_rows.end()));
    EXPECT_GE(io_rows.front(), 3u);
    const std::vector<uint32_t> logic_rows = rows_of("Logic", module);
    ASSERT_EQ(logic_rows.size(), 2u);
    // 64 DQ pins: 9 x 64 + 644 flip-flops, 5 x 64 + 956 half ALMs; 1200 MHz at
    // quarter rate.
    EXPECT_EQ(cell("Logic", "LOGICUSERINPUT_NUM_FF", logic_rows[0]), "1220");
    EXPECT_EQ(cell("Logic", "LOGICUSERINPUT_NUM_HALF_ALM", logic_rows[1]), "1276");
    EXPECT_EQ(cell("Logic", "LOGICUSERINPUT_CLOCK_FREQ", logic_rows[1]), "300");
    const std::vector<uint32_t> pll_rows = rows_of("PLL", module);
    ASSERT_EQ(pll_rows.size(), 1u);
    // 16 bits per device of four: 4 + 1 PLLs at the memory clock.
    EXPECT_EQ(cell("PLL", "PLLUSERINPUT_TYPE", pll_rows[0]), "IO PLL");
    EXPECT_EQ(cell("PLL", "PLLUSERINPUT_NUM_BLOCKS", pll_rows[0]), "5");
    EXPECT_EQ(cell("PLL", "PLLUSERINPUT_VCO_FREQ", pll_rows[0]), "1200");

    // The design gains the interface's pins (64 data out and in, 4 K and 8
    // CQ clocks, 17 + 10 address and command, 8 byte writes, 3 controller
    // pins, reference clock and RZQ), its controller and its PLLs.
    const std::vector<uint64_t> generated = resources();
    EXPECT_EQ(generated, (std::vector<uint64_t>{before[0] + 180, before[1] + 1276, before[2] + 1220, before[3] + 5}));
    EXPECT_GE(manager.get_total_power(), power_before);

    enter(IP_WORKSHEET::s_ip_type_key, 0, " ");
    EXPECT_EQ(take_displays(), std::vector<std::string>());
    for (const char* page : {"IO", "Logic", "PLL"})
        EXPECT_EQ(rows_of(page, module), std::vector<uint32_t>()) << page;
    EXPECT_EQ(resources(), before);
    EXPECT_DOUBLE_EQ(manager.get_total_power(), power_before);
}
} // namespace
