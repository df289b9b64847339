// The I/O page of the bundled Serenta architecture: its rows place the I/O
// elements of the device, its summary shows power and utilisation, its
// checks fire on designs that break them, and export files and own files
// fill its rows.

#include "controller.h"
#include "controller_test_access.h"
#include "current_dir.h"
#include "model.h"
#include "pe_manager_wv.h"
#include "scoped_env.h"
#include "temp_dir.h"
#include "zan_architecture.h"

#include "hrx_utn/utn_micro_tnodes.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace
{
const std::string s_io_data_dir = std::string(WTR_TEST_SOURCE_DIR) + "/../data";

// A Serenta model on the bundled files as a front end sees it: the cells
// shown and the messages displayed.
class BundledSerentaIo : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_id = CONTROLLER::create_model_instance();
        push({"initialize_controller", "1", "Serenta"});
        pull_all();
    }

    void TearDown() override
    {
        CONTROLLER::destroy_model_instance(m_id);
        ZAN_ARCHITECTURE::install(ZAN_FAMILY::WAVENHOLT, nullptr);
    }

    void push(const QStringList& items)
    {
        QVariantList list;
        for (const QString& item : items)
            list.push_back(item);
        CONTROLLER::push_message(m_id, list);
    }

    std::vector<QString> pull_all()
    {
        std::vector<QString> kinds;
        while (true)
        {
            const QVariant next = CONTROLLER::pull_message(m_id);
            if (!next.isValid())
                return kinds;
            QStringList texts;
            for (const QVariant& element : next.toList())
                texts.push_back(element.toString());
            kinds.push_back(texts.value(0));
            if (texts.value(0) == "set_cell")
                m_cells[texts.value(1)][texts.value(2).toInt()] = texts.value(4);
            else if (texts.value(0) == "display_message" || texts.value(0) == "display_custom_message")
                m_displays.push_back(texts.join(" | ").toStdString());
        }
    }

    void edit(const QString& range, int row, const QString& text)
    {
        push({"set_cell", range, QString::number(row), "0", text});
        pull_all();
    }

    QString cell(const QString& range, int row = 0) const
    {
        const auto found = m_cells.find(range);
        if (found == m_cells.end())
            return "<no range " + range + ">";
        const auto text = found->second.find(row);
        return text == found->second.end() ? "<no row>" : text->second;
    }

    bool open(const std::string& file)
    {
        push({"button_push", "import", QString::fromStdString(file)});
        const std::vector<QString> kinds = pull_all();
        return std::find(kinds.begin(), kinds.end(), "data_imported") != kinds.end();
    }

    TEMP_DIR m_work;
    CURRENT_DIR m_inside{m_work.path()};
    SCOPED_ENV m_common{"WTR_COMMON_DIR", s_io_data_dir};
    long m_id = -1;
    std::map<QString, std::map<int, QString>> m_cells;
    std::vector<std::string> m_displays;
};

// A row of 24 registered single-ended pins draws power on its row, the page
// total and the I/O rail, fills 24 of the 576 general-purpose pins, and
// shows its pin count.
TEST_F(BundledSerentaIo, AnIoRowChangesTheIoOutputs)
{
    const QString total_before = cell("IOTotalPower");
    const QString rail_before = cell("IORailCurrent");
    edit("IOUSERINPUT_IO_STANDARD", 0, "SSTL-12");
    edit("IOUSERINPUT_REGISTERED_PIN", 0, "yes");
    edit("IOUSERINPUT_PINS", 0, "24");
    EXPECT_EQ(m_displays, std::vector<std::string>());
    EXPECT_EQ(cell("IOTotalPins"), "24");
    EXPECT_GT(cell("IORowPower").toDouble(), 0.0);
    EXPECT_NE(cell("IOTotalPower"), total_before);
    EXPECT_NE(cell("IORailCurrent"), rail_before);
    EXPECT_NEAR(cell("GPIO_Utilization").toDouble(), 24.0 / 576.0, 1e-6);

    // A faster pin frequency draws more.
    const double slow = cell("IORowPower").toDouble();
    edit("IOPinFreq", 0, "400");
    EXPECT_GT(cell("IORowPower").toDouble(), slow);
    // A differential pin uses two of the bank's pins.
    edit("IOUSERINPUT_IO_STANDARD", 0, "Differential SSTL-12");
    EXPECT_NEAR(cell("GPIO_Utilization").toDouble(), 48.0 / 576.0, 1e-6);
}

// The summary's bank buffers of bank group 1P8V, two pins each, in element
// order: (TX mode, RX mode, VCCN in mV).
std::vector<std::tuple<std::string, std::string, int>> bank_buffers(long model_id)
{
    std::vector<std::tuple<std::string, std::string, int>> buffers;
    MODEL* model = CONTROLLER_TEST_ACCESS::get_model(model_id);
    auto* manager = model == nullptr ? nullptr : dynamic_cast<PE_MANAGER_WV*>(model->get_pe_manager());
    if (manager == nullptr)
        return buffers;
    const auto name = [](const char* text) { return utn_get_utn_micro_tnodes_enum_by_string(text); };
    const auto summary = manager->get_power_elements().find("io_summary");
    if (summary == manager->get_power_elements().end())
        return buffers;
    for (const auto& [id, groups] : summary->second)
    {
        for (const auto& group : groups)
        {
            if (group.pe->get_type() != name("wv_io_buffer"))
                continue;
            buffers.emplace_back(utn_get_debug_string(group.pe->get_attribute_value(name("a_iob_tx_mode"))),
                                 utn_get_debug_string(group.pe->get_attribute_value(name("a_iob_rx_mode"))),
                                 group.pe->get_rail_voltage(name("vccn")));
        }
    }
    return buffers;
}

// The rows of a bank lay out over its buffers: true-differential pins first,
// one buffer each, the rest of their bank down and at 1500 mV; then the
// single-ended pins two to a buffer at 1200 mV. Output pins have no receiver
// (and input pins, the default, no transmitter).
TEST_F(BundledSerentaIo, TheBankBuffersTakeTheirModesAndVccnFromTheRows)
{
    std::vector<std::tuple<std::string, std::string, int>> buffers = bank_buffers(m_id);
    ASSERT_EQ(buffers.size(), 288u);
    EXPECT_EQ(buffers[0], std::make_tuple(std::string("POWERDOWN_TX"), std::string("POWERDOWN_RX"), 1200));

    push({"resize", "IOUSERINPUT_PINS", "1", "2"});
    pull_all();
    edit("IOUSERINPUT_IO_STANDARD", 0, "1.5-V True Differential Signaling");
    edit("IOUSERINPUT_PIN_DIR", 0, "Bi-directional");
    edit("IOUSERINPUT_PINS", 0, "2");
    edit("IOUSERINPUT_IO_STANDARD", 1, "SSTL-12");
    edit("IOUSERINPUT_PIN_DIR", 1, "Output");
    edit("IOUSERINPUT_PINS", 1, "3");
    EXPECT_EQ(m_displays, std::vector<std::string>());
    buffers = bank_buffers(m_id);
    ASSERT_EQ(buffers.size(), 288u);
    const std::tuple<std::string, std::string, int> off_1500("POWERDOWN_TX", "POWERDOWN_RX", 1500);
    EXPECT_EQ(buffers[0], std::make_tuple(std::string("POWERUP_DIFF_TX"), std::string("POWERUP_LVDS_RX"), 1500));
    EXPECT_EQ(buffers[1], buffers[0]);
    EXPECT_EQ(buffers[2], off_1500);
    EXPECT_EQ(buffers[23], off_1500);
    EXPECT_EQ(buffers[24], std::make_tuple(std::string("POWERUP_SE_TX_2ON"), std::string("POWERDOWN_RX"), 1200));
    // The third pin alone.
    EXPECT_EQ(buffers[25], std::make_tuple(std::string("POWERUP_SE_TX_1ON"), std::string("POWERDOWN_RX"), 1200));
    EXPECT_EQ(buffers[26], std::make_tuple(std::string("POWERDOWN_TX"), std::string("POWERDOWN_RX"), 1200));
}

// Each I/O check fires on a design made to break it, and only then.
TEST_F(BundledSerentaIo, EachIoCheckFiresOnADesignThatBreaksIt)
{
    struct CASE
    {
        const char* what;
        std::vector<std::pair<QString, QString>> row0; // range, text
        std::vector<std::pair<QString, QString>> row1;
        const char* range;
        const char* text;
    };
    const std::vector<CASE> cases = {
        {"differential pins",
         {{"IOUSERINPUT_IO_STANDARD", "LVDS"}, {"IOUSERINPUT_PINS", "4"}},
         {},
         "IO_Warnings",
         "Differential I/O standards are being used. Please check that each differential pin pair is entered as one "
         "pin."},
        {"3VIO voltages",
         {{"IOBank", "3VIO"}, {"IOUSERINPUT_IO_STANDARD", "3.0-V LVTTL"}, {"IOUSERINPUT_PINS", "4"}},
         {{"IOBank", "3VIO"}, {"IOUSERINPUT_IO_STANDARD", "2.5 V"}, {"IOUSERINPUT_PINS", "2"}},
         "IO_Errors",
         "Error: The 3VIO bank only supports 1 VCCIO3V voltage"},
        {"3VIO pins",
         {{"IOBank", "3VIO"}, {"IOUSERINPUT_IO_STANDARD", "3.0-V LVTTL"}, {"IOUSERINPUT_PINS", "17"}},
         {},
         "IO_Errors",
         "Error: The 3VIO bank only has 16 available pins! Please remove/change pins from the 3VIO bank."},
        {"general-purpose pins",
         {{"IOUSERINPUT_PINS", "577"}},
         {},
         "IO_Errors",
         "Could not allocate the following pins to any bank:\n - 1 pins at 1200 mV\n"},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.what);
        push({"button_push", "reset"});
        pull_all();
        m_displays.clear();
        EXPECT_EQ(cell("IO_Errors"), "Errors (0)");
        EXPECT_EQ(cell("IO_Warnings"), "Warnings (0)");
        push({"resize", "IOUSERINPUT_PINS", "1", "2"});
        pull_all();
        for (const auto& [range, text] : c.row0)
            edit(range, 0, text);
        for (const auto& [range, text] : c.row1)
            edit(range, 1, text);
        EXPECT_NE(cell(c.range).indexOf(c.text), -1) << cell(c.range).toStdString();
    }
    // Pins that fit raise nothing.
    push({"button_push", "reset"});
    pull_all();
    edit("IOUSERINPUT_PINS", 0, "576");
    EXPECT_EQ(cell("IO_Errors"), "Errors (0)");
    EXPECT_EQ(cell("IO_Warnings"), "Warnings (0)");
}

// A host-tool export with a DDR4 interface line (data pins, strobe pins and
// address pins of another standard) and a general-purpose line of two
// standards fills one row per standard, the interface's data and strobe
// rows first.
TEST_F(BundledSerentaIo, AnExportFileFillsOneRowPerStandardWithTheMemoryRowsFirst)
{
    std::string emif = "BLOCK,CW_IO_GROUP,COUNT,1,MEM_INTERFACE,EMIF,MEM_PROTOCOL,DDR4,DIRECTION,BIDIR,IO_BANK,GPIO,"
                       "DATA_RATE,DDR,CLK_FREQ,800";
    // 18 data pins (two of them masks), 2 strobes, 3 address pins.
    for (int pin = 0; pin < 23; ++pin)
    {
        const char* standard = pin < 18 ? "POD12" : pin < 20 ? "DIFF_POD12" : "SSTL_12";
        emif += ",PIN_" + std::to_string(pin) + "#io_standard," + standard + ",PIN_" + std::to_string(pin) +
                "#clk_freq,800,PIN_" + std::to_string(pin) + "#TR,400";
    }
    const std::string gpio = "BLOCK,CW_IO_GROUP,COUNT,2,MEM_INTERFACE,NONE,MEM_PROTOCOL,NONE,DIRECTION,OUTPUT,"
                             "IO_BANK,GPIO,DATA_RATE,SDR,CLK_FREQ,100,PIN_0#io_standard,HSTL_12,PIN_0#clk_freq,100,"
                             "PIN_0#TR,25,PIN_1#io_standard,1_2,PIN_1#clk_freq,100,PIN_1#TR,25,PIN_2#io_standard,"
                             "1_2,PIN_2#clk_freq,100,PIN_2#TR,25";
    const std::string text =
        "ZANTHEM_FILE_FORMAT_VERSION,10\nFAMILY,Serenta\nDEVICE,S5M050\n" + emif + "\n" + gpio + "\n";
    ASSERT_TRUE(open(m_work.write("io.mwtr", text)));

    struct ROW
    {
        const char* standard;
        const char* pins;
        const char* application;
        const char* lanes;
    };
    const std::vector<ROW> rows = {
        {"1.2-V POD", "18", "EMIF", "1"}, {"Differential 1.2-V POD", "2", "EMIF I/O", "0"},
        {"SSTL-12", "3", "GPIO", "0"},    {"1.2-V LVCMOS", "4", "GPIO", "2"},
        {"1.2-V HSTL", "2", "GPIO", "0"},
    };
    for (size_t row = 0; row < rows.size(); ++row)
    {
        SCOPED_TRACE(row);
        const int r = static_cast<int>(row);
        EXPECT_EQ(cell("IOUSERINPUT_IO_STANDARD", r), rows[row].standard);
        EXPECT_EQ(cell("IOUSERINPUT_PINS", r), rows[row].pins);
        EXPECT_EQ(cell("IOUSERINPUT_APPLICATION", r), rows[row].application);
        EXPECT_EQ(cell("IOEMIFLanes", r), rows[row].lanes);
        EXPECT_EQ(cell("IOImportedFromZano", r), "yes");
    }
    EXPECT_EQ(cell("IOUSERINPUT_EMIF_PROTOCOL", 0), "DDR4");
    EXPECT_EQ(cell("IOUSERINPUT_DQ_PINS", 0), "16");
    EXPECT_EQ(cell("IOUSERINPUT_DQS_PINS", 0), "2");
    EXPECT_EQ(cell("IOUSERINPUT_CLOCK_FREQ", 0), "1600");
    EXPECT_EQ(cell("IOPinToggleRate", 0), "0.5");
    EXPECT_EQ(cell("IOUSERINPUT_PIN_DIR", 3), "Output");
    EXPECT_EQ(cell("IOPinToggleRate", 3), "0.25");
    EXPECT_EQ(cell("IOUSERINPUT_PINS", 5), "0");
    // The interface's lanes and tiles draw power on its data row.
    EXPECT_GT(cell("IORowPower", 0).toDouble(), cell("IORowPower", 2).toDouble());
}

// I/O rows with every input entered, saved, reset and opened, give back
// every input.
TEST_F(BundledSerentaIo, IoRowsSurviveASaveResetAndOpen)
{
    const std::vector<std::pair<QString, QString>> entries = {
        {"IOUSERINPUT_MODULE", "top|ddr"},
        {"IOUSERINPUT_PINS", "12"},
        {"IOUSERINPUT_PIN_DIR", "Bi-directional"},
        {"IOUSERINPUT_IO_STANDARD", "1.2-V HSTL"},
        {"IOToggleFreq", "200"},
        {"IOUSERINPUT_TAG", "mem"},
        {"IOUSERINPUT_APPLICATION", "EMIF"},
        {"IOUSERINPUT_EMIF_PROTOCOL", "DDR4"},
        {"IOUSERINPUT_CLOCK_FREQ", "800"},
        {"IOUSERINPUT_DDR_RATE", "Half"},
        {"IOUSERINPUT_TOGGLE_RATE", "0.5"},
        {"IOUSERINPUT_OUTPUT_ENABLE", "0.5"},
        {"IOUSERINPUT_REGISTERED_PIN", "yes"},
        {"IOEMIFLanes", "1"},
        {"IOUSERINPUT_DQ_PINS", "8"},
        {"IOUSERINPUT_DQS_PINS", "1"},
        {"IOUSERINPUT_MEM_DEVICES", "2"},
        {"IOUSERINPUT_USER_COMMENTS", "note"},
        {"IOBank", "hps"},
        {"IOSerdesMode", "rx_dyn_cdr"},
        {"IOJFactor", "4"},
        {"IOSerdesChannels", "0"},
        {"IOPinFreq", "400"},
        {"IOSerdesRate", "1200"},
        {"IOPinToggleRate", "0.75"},
    };
    for (const auto& [range, text] : entries)
        edit(range, 0, text);
    for (const auto& [range, text] : entries)
        EXPECT_EQ(cell(range), text) << range.toStdString();
    EXPECT_EQ(m_displays, std::vector<std::string>());

    const QString file = QString::fromStdString((m_work.path() / "io_rows.wtr").string());
    push({"button_push", "export_zan", file});
    pull_all();
    push({"button_push", "reset"});
    pull_all();
    EXPECT_EQ(cell("IOUSERINPUT_PINS"), "0");
    ASSERT_TRUE(open(file.toStdString()));
    EXPECT_EQ(m_displays, std::vector<std::string>());
    for (const auto& [range, text] : entries)
        EXPECT_EQ(cell(range), text) << range.toStdString();
}

} // namespace
