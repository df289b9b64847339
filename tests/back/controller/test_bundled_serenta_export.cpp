// The bundled Serenta export sample of the host tool and the older Talvex 10
// design converted to Serenta, opened through the controller as a front end
// opens them: the header, logic and utilisation fields that the export fills,
// the estimate that follows, and the conversion of the older design with its
// notices, saved and opened again.

#include "read_file.h"
#include "serenta_model_test.h"

#include <QString>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace
{
const std::string s_data_dir = std::string(WTR_TEST_SOURCE_DIR) + "/../data";
const QString s_export = QString::fromStdString(s_data_dir + "/samples/serenta_export_wv.mwtr");
const QString s_older = QString::fromStdString(s_data_dir + "/samples/talvex10_for_serenta.wtr");

// The bundled Serenta model as a front end sees it, with the numbers of its
// cells and the notices shown since the last look.
class SerentaExport : public SERENTA_MODEL_TEST
{
protected:
    double number(const QString& range, int row = 0) const
    {
        bool ok = false;
        const double value = cell(range, row).toDouble(&ok);
        EXPECT_TRUE(ok) << range.toStdString() << " row " << row << ": " << cell(range, row).toStdString();
        return value;
    }

    std::vector<std::string> take_displays()
    {
        std::vector<std::string> displays;
        displays.swap(m_displays);
        return displays;
    }
};

// The header gives the device, its grades and package from the part number,
// the device grade and the transceiver speed grade from their own keys; the
// logic lines of the normal LUT mode give one logic row each, placed at the
// utilisation level of their energy per logic block and cycle.
TEST_F(SerentaExport, TheExportFillsTheHeaderAndTheLogicRows)
{
    ASSERT_TRUE(open(s_export));
    EXPECT_EQ(take_displays(), std::vector<std::string>());

    const std::vector<std::pair<QString, QString>> header = {
        {"Family", "Serenta"},          {"Device", "S5M050"},
        {"XCVRGrade", "Grade 1"},       {"Package", "SP42A (42 mm, 1517 balls)"},
        {"TempGrade", "Extended"},      {"PowerChar", "Typical"},
        {"Main_DeviceGrade", "E -2 V"}, {"Main_XCVRSpeedGrade", "Y1"},
    };
    for (const auto& [range, expected] : header)
        EXPECT_EQ(cell(range), expected) << range.toStdString();

    struct LOGIC_ROW
    {
        QString module;
        QString half_alms;
        QString ffs;
        QString clock;
        QString toggle;
        QString level;
    };
    const std::vector<LOGIC_ROW> rows = {
        {"top|packet_parser", "40000", "52000", "300", "12.5%", "3"},
        {"top|crypto_core", "30000", "40000", "350", "25%", "4"},
        {"top|dsp_ctrl", "16000", "20000", "250", "10%", "1"},
    };
    for (int row = 0; row < static_cast<int>(rows.size()); ++row)
    {
        SCOPED_TRACE(row);
        EXPECT_EQ(cell("LOGICUSERINPUT_MODULE", row), rows[row].module);
        EXPECT_EQ(cell("LOGICUSERINPUT_NUM_HALF_ALM", row), rows[row].half_alms);
        EXPECT_EQ(cell("LOGICUSERINPUT_NUM_FF", row), rows[row].ffs);
        EXPECT_EQ(cell("LOGICUSERINPUT_CLOCK_FREQ", row), rows[row].clock);
        EXPECT_EQ(cell("LOGICUSERINPUT_TOGGLE_RATE", row), rows[row].toggle);
        EXPECT_EQ(cell("LogicUtilizationFactor", row), rows[row].level);
    }
    // The LUTRAM lines of the same block make no logic row.
    EXPECT_EQ(cell("LOGICUSERINPUT_NUM_HALF_ALM", 3), "0");
}

// The estimate of the export: the logic rows and the device's leakage give a
// total of a few watts, the core rail carries current, the regulators of the
// power tree stand on the Dovriant page with their maximum currents, and the
// junction temperature that the file enters lies above its ambient.
TEST_F(SerentaExport, TheEstimateOfTheExportIsPlausible)
{
    ASSERT_TRUE(open(s_export));
    const double total = number("Main_TotalPower");
    const double leakage = number("Main_StaticPower");
    EXPECT_GT(leakage, 0.0);
    EXPECT_GT(total, 1.0);
    EXPECT_LT(total, 60.0);
    EXPECT_GT(number("LogicTotalPower"), 0.5);
    EXPECT_GT(number("ReportRailCurrent"), 1.0); // VCC at 0.85 V
    EXPECT_GT(number("Main_JunctionTemp"), number("ThermalTA"));

    const std::vector<std::pair<QString, QString>> regulators = {{"1", "0.85"}, {"2", "1.8"}, {"3", "1.2"}};
    for (int row = 0; row < static_cast<int>(regulators.size()); ++row)
    {
        SCOPED_TRACE(row);
        EXPECT_EQ(cell("DovriantRailGroup", row), regulators[row].first);
        EXPECT_EQ(cell("DovriantOutputVoltage", row), regulators[row].second);
        EXPECT_GT(number("DovriantMaxCurrent", row), 0.0);
    }
    EXPECT_EQ(cell("DovriantRailGroup", 3), "");
}

// Each page gets the rows of its lines once the page import rules of the
// I/O, RAM, DSP, LUTRAM, clock and transceiver pages are in the bundled
// architecture (it needs them: enable it when they are merged). A row is
// filled when its module names the line's ENTITY (CLOCK_NAME on the Clock
// page): I/O rows per standard of a line (an EMIF line also its DQ and DQS
// rows), one row per M20K, DSP and clock line, Y-tile rows per octet class,
// Velot rows per line and side. The two LUTRAM lines add two rows to the page
// that takes them (on the RAM page after the M20K rows).
TEST_F(SerentaExport, DISABLED_EveryPageGetsTheRowsOfItsLinesWithThePageImportRules)
{
    ASSERT_TRUE(open(s_export));
    EXPECT_EQ(take_displays(), std::vector<std::string>());
    // status_leds: "1.8 V" and "3.0-V LVTTL"; lvds_rx: "LVDS"; ddr4_phy:
    // DQ, DQS and "SSTL-12".
    const int io_rows = 2 + 1 + 3;
    // Y-tile: PCIe pair, PCIe and PIPE (two), CXL pair, PIPE, CXL and PIPE
    // (two), both disabled; two Velot3 channels; Velot2e: both sides at one
    // rate, receiver only.
    const int xcvr_rows = 1 + 2 + 1 + 1 + 2 + 1 + 2 + 1 + 1;
    const std::vector<std::pair<QString, int>> pages = {
        {"RAMModule", 3},          {"DSPModule", 2}, {"ClockDomain", 2}, {"IOUSERINPUT_MODULE", io_rows},
        {"XCVRModule", xcvr_rows},
    };
    for (const auto& [range, rows] : pages)
    {
        SCOPED_TRACE(range.toStdString());
        for (int row = 0; row < rows; ++row)
            EXPECT_NE(cell(range, row), "") << row;
        EXPECT_EQ(cell(range, rows), "");
    }
    EXPECT_EQ(cell("IOUSERINPUT_MODULE", 3), "top|ddr4_phy");
}

// The older Talvex 10 design opens as a Serenta design: the device becomes
// the Serenta default, the computed junction temperature becomes an entered
// one with the notice, the logic, thermal and regulator rows come over; saved
// and opened again it gives back every cell.
TEST_F(SerentaExport, TheOlderTalvex10DesignOpensAsSerentaAndSurvivesASaveAndReopen)
{
    ASSERT_TRUE(open(s_older));
    const std::vector<std::string> displays = take_displays();
    ASSERT_EQ(displays.size(), 1u);
    EXPECT_NE(displays.front().find("Auto-computing junction temperature for Talvex 10 devices requires additional "
                                    "parameters compared to previous families. Junction temperature will be set to "
                                    "user entered mode."),
              std::string::npos)
        << displays.front();

    const std::vector<std::pair<QString, QString>> cells = {
        {"Family", "Serenta"},
        {"Device", "S5M050"},
        {"PowerChar", "Maximum"},
        {"Main_TjMode", "User entered"},
        {"Main_User_Tj", "90"},
        {"LOGICUSERINPUT_MODULE", "top|packet_parser"},
        {"LOGICUSERINPUT_NUM_HALF_ALM", "42000"},
        {"ThermalTA", "35"},
        {"DovriantPart", "WR-SW25"},
    };
    for (const auto& [range, expected] : cells)
        EXPECT_EQ(cell(range), expected) << range.toStdString();
    EXPECT_NE(displays.front().find("Row 1: Input field \"VCC Voltage (mV)\" had an invalid import value of \"0.85 "
                                    "V\". The field was defaulted to a value of \"0.80 V\" instead."),
              std::string::npos)
        << displays.front();
    EXPECT_EQ(cell("LOGICUSERINPUT_CLOCK_FREQ", 1), "250");
    EXPECT_EQ(cell("DovriantPcgId", 3), "5");

    // An I/O row of the older file becomes one row per pin direction with
    // pins (input, output, bidirectional); the LVDS row without pins none.
    struct IO_ROW
    {
        QString module;
        QString pins;
        QString direction;
    };
    const std::vector<IO_ROW> io_rows = {
        {"top|status_leds", "4", "Input"},           {"top|status_leds", "8", "Output"},
        {"top|status_leds", "16", "Bi-directional"}, {"top|ddr4_phy", "24", "Output"},
        {"top|ddr4_phy", "80", "Bi-directional"},
    };
    for (int row = 0; row < static_cast<int>(io_rows.size()); ++row)
    {
        SCOPED_TRACE(row);
        EXPECT_EQ(cell("IOUSERINPUT_MODULE", row), io_rows[row].module);
        EXPECT_EQ(cell("IOUSERINPUT_PINS", row), io_rows[row].pins);
        EXPECT_EQ(cell("IOUSERINPUT_PIN_DIR", row), io_rows[row].direction);
    }
    EXPECT_EQ(cell("IOUSERINPUT_MODULE", 5), "");
    // The transceiver rows of tile k4271a stay, that of k4288a does not.
    const std::vector<QString> xcvr_modules = {"top|eth_mac", "top|eth_100g", "top|pcie_x8", ""};
    for (int row = 0; row < static_cast<int>(xcvr_modules.size()); ++row)
        EXPECT_EQ(cell("XCVRModule", row), xcvr_modules[row]) << row;

    const std::map<QString, std::map<int, QString>> before = m_cells;
    ASSERT_TRUE(save_reset_and_open("converted.wtr", "LOGICUSERINPUT_NUM_HALF_ALM"));
    EXPECT_EQ(take_displays(), std::vector<std::string>());
    std::vector<std::string> differences;
    for (const auto& [range, rows] : before)
        for (const auto& [row, text] : rows)
            if (cell(range, row) != text)
                differences.push_back(range.toStdString() + " " + std::to_string(row) + ": " + text.toStdString() +
                                      " | " + cell(range, row).toStdString());
    EXPECT_EQ(differences, std::vector<std::string>());
}

// A header or rail line that the export lacks or spells wrongly gives the
// notice that data/README.md lists for it, on the page of its field; the
// import goes on.
TEST_F(SerentaExport, ABrokenHeaderGivesTheListedNoticeOnThePageOfItsField)
{
    struct CASE
    {
        const char* what;
        std::string line;        // of the sample
        std::string replacement; // the whole line
        std::string page;
        std::string notice;
    };
    const std::vector<CASE> cases = {
        {"no speed grade", "DEVICE_SPEED_GRADE,2\n", "", "Hidden",
         "Error importing a valid value. Field \"Device Grade\" will be set to default value."},
        {"empty transceiver tile", "XCVR_TILE,Y-tile\n", "XCVR_TILE,\n", "Hidden",
         "Error importing a valid value. Field \"Transceiver Speed Grade\" will be set to default value."},
        {"short part number", "PART,Z5M050A1SP42AE2V\n", "PART,Z5M050A1SP42A\n", "Main",
         "Error importing a valid value. Field \"Package\" will be set to default value."},
        {"no part number", "PART,Z5M050A1SP42AE2V\n", "", "Main",
         "Error importing a valid value. Field \"Transceiver Grade\" will be set to default value."},
        {"no core rail voltage", "RAIL_VOLTAGES,VALUES,vcc,800,", "RAIL_VOLTAGES,VALUES,", "Logic",
         "Unexpected error reading import file. This error affects accuracy of field \"Utilization Factor\" in all "
         "rows."},
        {"a logic line without a clock", "LEOUT#clk_freq,350000000,LEOUT#TR,87500000,POWER,0.0425",
         "LEOUT#clk_freq,0,LEOUT#TR,0,POWER,0.25", "Logic",
         "Row 2: Field \"Utilization Factor\" Unexpected error reading import file. As a result, 0.250000 W of logic "
         "power will be unaccounted for in this row."},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::string text = read_file(s_export.toStdString());
        const std::size_t at = text.find(c.line);
        ASSERT_NE(at, std::string::npos);
        text.replace(at, c.line.size(), c.replacement);
        ASSERT_TRUE(open(QString::fromStdString(m_work.write("broken.mwtr", text))));
        const std::vector<std::string> displays = take_displays();
        ASSERT_EQ(displays.size(), 1u);
        const std::string& report = displays.front();
        EXPECT_NE(report.find("Import Warnings on " + c.page + " worksheet."), std::string::npos) << report;
        EXPECT_NE(report.find(c.notice), std::string::npos) << report;
    }
}

} // namespace
