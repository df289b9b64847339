// The bundled Serenta export sample of the host tool and the older Talvex 10
// and Pellin 10 designs converted to Serenta, opened through the controller as
// a front end opens them: the header, logic and utilisation fields that the
// export fills, the estimate that follows, and the conversion of the older
// designs with their notices, saved and opened again.

#include "read_file.h"
#include "serenta_model_test.h"

#include <QString>

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace
{
const std::string s_data_dir = std::string(WTR_TEST_SOURCE_DIR) + "/../data";
const QString s_export = QString::fromStdString(s_data_dir + "/samples/serenta_export_wv.mwtr");
const QString s_older = QString::fromStdString(s_data_dir + "/samples/talvex10_for_serenta.wtr");
const QString s_pellin = QString::fromStdString(s_data_dir + "/samples/pellin10_for_serenta.wtr");
const std::string s_entered_tj_notice = "Auto-computing junction temperature for Serenta devices requires additional "
                                        "parameters compared to previous families. Junction temperature will be set "
                                        "to user entered mode.";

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

    // Opens a copy of the sample in which the first occurrence of the text
    // is replaced; false when the sample lacks the text or the copy does not
    // open.
    bool open_changed(const QString& sample,
                      const std::string& text,
                      const std::string& replacement,
                      const std::string& name)
    {
        std::string contents = read_file(sample.toStdString());
        const std::size_t at = contents.find(text);
        if (at == std::string::npos)
        {
            ADD_FAILURE() << "the sample lacks " << text;
            return false;
        }
        contents.replace(at, text.size(), replacement);
        return open(QString::fromStdString(m_work.write(name, contents)));
    }

    // An I/O row made from a line of an older design: one per pin direction
    // that has pins.
    struct IO_ROW
    {
        QString module;
        QString pins;
        QString direction;
    };

    // Expects these I/O rows in this order and no further row.
    void expect_io_rows(const std::vector<IO_ROW>& rows) const
    {
        for (int row = 0; row < static_cast<int>(rows.size()); ++row)
        {
            SCOPED_TRACE(row);
            EXPECT_EQ(cell("IOUSERINPUT_MODULE", row), rows[row].module);
            EXPECT_EQ(cell("IOUSERINPUT_PINS", row), rows[row].pins);
            EXPECT_EQ(cell("IOUSERINPUT_PIN_DIR", row), rows[row].direction);
        }
        EXPECT_EQ(cell("IOUSERINPUT_MODULE", static_cast<int>(rows.size())), "");
    }

    // Saves the open design as a Serenta design, opens it again and lists
    // every cell whose text changed ("range row: before | after"); a reopen
    // that shows a notice fails the test.
    // An error list less the values the opened file held outside their
    // ranges and those the import could not take: the saved copy holds the
    // values used instead.
    static QString without_import_findings(const QString& text)
    {
        QStringList kept;
        const QStringList lines = text.split('\n');
        for (int line = 2; line < lines.size(); ++line)
            if (!lines[line].isEmpty() && !lines[line].contains(": the file holds \"") &&
                !lines[line].contains(": the import file holds no value for it"))
                kept.push_back(lines[line]);
        if (kept.isEmpty())
            return "Errors (0)";
        return QString("Errors (%1):\n\n%2\n").arg(kept.size()).arg(kept.join('\n'));
    }

    std::vector<std::string> cells_changed_by_save_and_reopen(const std::string& name)
    {
        const std::map<QString, std::map<int, QString>> before = m_cells;
        if (!save_reset_and_open(name, "LOGICUSERINPUT_NUM_HALF_ALM"))
            return {"the saved design did not open"};
        EXPECT_EQ(take_displays(), std::vector<std::string>());
        std::vector<std::string> differences;
        for (const auto& [range, rows] : before)
            for (const auto& [row, text] : rows)
                if (cell(range, row) != (range.endsWith("_Errors") ? without_import_findings(text) : text))
                    differences.push_back(range.toStdString() + " " + std::to_string(row) + ": " + text.toStdString() +
                                          " | " + cell(range, row).toStdString());
        return differences;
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

// The same export for the revision-B stepping of its part opens on S5M050B:
// the utilisation import reads the fabric model of revision B (the core
// die's, as on revision A), so the logic rows take the same levels, and a
// design without SERDES rows draws as on S5M050.
TEST_F(SerentaExport, TheExportOfTheRevisionBPartOpensOnItWithTheSameEstimate)
{
    ASSERT_TRUE(open(s_export));
    const double total_revision_a = number("Main_TotalPower");
    QString text = QString::fromStdString(read_file(s_export.toStdString()));
    ASSERT_TRUE(text.contains("\nDEVICE,S5M050\nPART,Z5M050A1SP42AE2V\n"));
    text.replace("\nDEVICE,S5M050\nPART,Z5M050A1SP42AE2V\n", "\nDEVICE,S5M050B\nPART,Z5M050B1SP42AE2V\n");
    const std::string revision_b = (m_work.path() / "revision_b.mwtr").string();
    {
        std::ofstream out(revision_b, std::ios::binary);
        out << text.toStdString();
    }
    take_displays();
    ASSERT_TRUE(open(QString::fromStdString(revision_b)));
    EXPECT_EQ(take_displays(), std::vector<std::string>());
    EXPECT_EQ(cell("Device"), "S5M050B");
    EXPECT_EQ(cell("Main_DeviceZnum"), "Z5M050B");
    EXPECT_EQ(cell("Package"), "SP42A (42 mm, 1517 balls)");
    int row = 0;
    for (const char* level : {"3", "4", "1"})
        EXPECT_EQ(cell("LogicUtilizationFactor", row++), level) << row;
    EXPECT_NEAR(number("Main_TotalPower"), total_revision_a, 1e-9);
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

// Each page with export-file rules gets the rows of its lines: I/O rows per
// standard of a line (an EMIF line first its DQ and DQS rows), one row per
// M20K and DSP line, Y-tile rows per octet class, Velot rows per line and
// side. The modules of these rows stay empty (their rules give the default)
// and every page shows blank rows after its own, so a row of a line is
// recognised by its count of blocks or pins; the clock lines name their
// networks, so their rows carry the names.
TEST_F(SerentaExport, EveryPageGetsTheRowsOfItsLinesWithThePageImportRules)
{
    ASSERT_TRUE(open(s_export));
    EXPECT_EQ(take_displays(), std::vector<std::string>());
    // status_leds: "1.8V" (4 pins) and "3.0V LVTTL" (2); lvds_rx: "LVDS"
    // (4 pairs, twice); ddr4_phy: DQ (8), DQS (its one strobe pair) and
    // "SSTL_12" (6). The export lists a differential pair once, and the page
    // counts it as one pin.
    const std::vector<std::pair<QString, std::vector<double>>> counts = {
        {"RAMBlocks", {1, 1, 1}},
        {"DSPBlocks", {1, 1}},
        {"IOUSERINPUT_PINS", {4, 2, 8, 8, 1, 6}},
    };
    for (const auto& [range, rows] : counts)
    {
        SCOPED_TRACE(range.toStdString());
        for (int row = 0; row < static_cast<int>(rows.size()); ++row)
            EXPECT_EQ(number(range, row), rows[row]) << row;
        EXPECT_EQ(number(range, static_cast<int>(rows.size())), 0.0);
    }
    // The memory and DSP rows take their module from the line's entity and
    // the memories their port A clock from the line's clock, in MHz.
    const std::vector<std::vector<QString>> memories = {
        {"top|packet_buffer", "300"}, {"top|desc_ram", "250"}, {"top|ecc_store", "200"}};
    for (int row = 0; row < static_cast<int>(memories.size()); ++row)
    {
        EXPECT_EQ(cell("RAMModule", row), memories[row][0]) << row;
        EXPECT_EQ(cell("RAMClockFreq", row), memories[row][1]) << row;
    }
    EXPECT_EQ(cell("DSPModule", 0), "top|fir_filter");
    EXPECT_EQ(cell("DSPModule", 1), "top|mac_array");

    // One clock row per clock network: its name, its frequency in MHz, its
    // fanout and the share of cycles its toggle rate shows it enabled.
    const std::vector<std::vector<QString>> clocks = {{"core_clk", "300", "95000", "100%"},
                                                      {"crypto_clk", "350", "55000", "100%"}};
    for (int row = 0; row < static_cast<int>(clocks.size()); ++row)
    {
        SCOPED_TRACE(row);
        int column = 0;
        for (const char* range : {"ClockDomain", "ClockFrequency", "ClockFanout", "ClockGlobalEnable"})
            EXPECT_EQ(cell(range, row), clocks[row][column++]) << range;
        EXPECT_GT(number("ClockRowPower", row), 0.0);
    }
    EXPECT_EQ(cell("ClockDomain", 2), "");

    // Y-tile: PCIe beside PIPE (two rows, the PIPE octet's count in the
    // first), CXL beside PIPE (two), both octets disabled (one); Velot2e:
    // both sides at one rate, receiver only; two Velot3 channels; then the
    // blank rows.
    struct XCVR_ROW
    {
        QString tile;
        QString protocol;
        QString starting_channel;
        double gbps; // a Y-tile row's rate by its protocol; a Velot row shows its lane rate
    };
    const std::vector<XCVR_ROW> xcvr_rows = {
        {"Y-Tile", "PCIe Gen5 x8", "0", 32}, {"Y-Tile", "PIPE", "8", 16},    {"Y-Tile", "CXL x8", "0", 32},
        {"Y-Tile", "PIPE", "8", 16},         {"Y-Tile", "Disabled", "0", 0}, {"Velot2e", "Disabled", "8", 0},
        {"Velot2e", "Disabled", "9", 0},     {"Velot3", "Disabled", "2", 0}, {"Velot3", "Disabled", "3", 0},
        {"Y-Tile", "Disabled", "0", 0},
    };
    for (int row = 0; row < static_cast<int>(xcvr_rows.size()); ++row)
    {
        SCOPED_TRACE(row);
        EXPECT_EQ(cell("XCVRTileType", row), xcvr_rows[row].tile);
        EXPECT_EQ(cell("XCVRTvkProtocol", row), xcvr_rows[row].protocol);
        EXPECT_EQ(cell("XCVRStartingChannel", row), xcvr_rows[row].starting_channel);
        // A Velot row, which draws power, shows the rate it runs at.
        if (xcvr_rows[row].tile == "Y-Tile")
        {
            EXPECT_EQ(number("XCVRDataRateGbps", row), xcvr_rows[row].gbps);
        }
        else
        {
            EXPECT_GT(number("XCVRRowPower", row), 0.0);
            EXPECT_GT(number("XCVRDataRateGbps", row), 0.0);
            EXPECT_NEAR(number("XCVRDataRateGbps", row), number("XCVRDataRate", row) / 1000, 1e-9);
        }
    }
    EXPECT_EQ(cell("XCVRModulationMode", 7), "PAM4");
    EXPECT_EQ(cell("XCVRModulationMode", 8), "NRZ");

    // UMT: one block per PCIe hard-IP line, its PLD clock a quarter of the
    // line's clock for the Gen4 protocols, the default for the others.
    struct UMT_ROW
    {
        QString module;
        QString protocol;
        QString pld_freq;
    };
    const std::vector<UMT_ROW> umt_rows = {
        {"top|host_link", "Gen4 x8x8", "350"},
        {"top|legacy_link", "Gen3 x16", "400"},
    };
    for (int row = 0; row < static_cast<int>(umt_rows.size()); ++row)
    {
        SCOPED_TRACE(row);
        EXPECT_EQ(cell("UMTModule", row), umt_rows[row].module);
        EXPECT_EQ(cell("UMTInstances", row), "1");
        EXPECT_EQ(cell("UMTProtocol", row), umt_rows[row].protocol);
        EXPECT_EQ(cell("UMTPldFreq", row), umt_rows[row].pld_freq);
        EXPECT_GT(number("UMTRowPower", row), 0.0);
    }

    // Transceiver PLLs: one row per line, at the VCCERT voltage of the
    // file's rail line, in volts.
    struct PLL_ROW
    {
        QString module;
        QString type;
        QString count;
        QString frequency;
    };
    const std::vector<PLL_ROW> pll_rows = {
        {"top|eth_10g_pll", "ATX PLL", "2", "5156.25"},
        {"top|ref_fpll", "fPLL", "1", "2500"},
    };
    for (int row = 0; row < static_cast<int>(pll_rows.size()); ++row)
    {
        SCOPED_TRACE(row);
        EXPECT_EQ(cell("XCVRPllModule", row), pll_rows[row].module);
        EXPECT_EQ(cell("XCVRPllType", row), pll_rows[row].type);
        EXPECT_EQ(cell("XCVRPllCount", row), pll_rows[row].count);
        EXPECT_EQ(cell("XCVRPllOutputFreq", row), pll_rows[row].frequency);
        EXPECT_EQ(cell("XCVRPllVccerVoltage", row), "0.9");
        EXPECT_GT(number("XCVRPllRowPower", row), 0.0);
    }
}

// Lines the sample does not hold: an entity that begins with = stays a text
// (an apostrophe in front, so that no spreadsheet takes it for a formula);
// a clock network without its clock frequency runs at half its toggle rate
// (its global enable, twice the clock, falls back to 100 % with a notice).
TEST_F(SerentaExport, AFormulaLikeEntityStaysTextAndAClockWithoutFrequencyRunsAtHalfItsToggleRate)
{
    const struct
    {
        std::string text;
        std::string replacement;
        QString range;
        QString expected;
        std::string notice;
    } cases[] = {
        {"ENTITY,top|packet_buffer,", "ENTITY,=top|packet_buffer,", "RAMModule", "'=top|packet_buffer", ""},
        {"CLOCK_NAME,core_clk,clk_freq,300000000,TR,600000000,", "CLOCK_NAME,core_clk,TR,500000000,", "ClockFrequency",
         "250",
         "Row 1: Input field \"Global Enable %\" had an invalid import value of \"200%\". The field was defaulted to "
         "a value of \"100%\" instead."},
    };
    for (const auto& entry : cases)
    {
        SCOPED_TRACE(entry.replacement);
        take_displays();
        ASSERT_TRUE(open_changed(s_export, entry.text, entry.replacement, entry.range.toStdString() + ".mwtr"));
        const std::vector<std::string> displays = take_displays();
        if (entry.notice.empty())
        {
            EXPECT_EQ(displays, std::vector<std::string>());
        }
        else
        {
            EXPECT_TRUE(displays.size() == 1 && displays[0].find(entry.notice) != std::string::npos)
                << ::testing::PrintToString(displays);
        }
        EXPECT_EQ(cell(entry.range), entry.expected);
    }
}

// A logic line without the clock frequency of its outputs runs at half its
// toggle rate, and its row says in its comment that the clock domain was not
// found; the lines with their clock leave the comment empty. The comment is
// the user's afterwards: it survives a save and reopen.
TEST_F(SerentaExport, ALogicLineWithoutItsClockSaysSoInItsComment)
{
    ASSERT_TRUE(open(s_export));
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(cell("LOGICUSERINPUT_USER_COMMENTS", row), "") << row;

    ASSERT_TRUE(
        open_changed(s_export, "LEOUT#clk_freq,350000000,LEOUT#TR,87500000,", "LEOUT#TR,87500000,", "no_clock.mwtr"));
    EXPECT_EQ(cell("LOGICUSERINPUT_MODULE", 1), "top|crypto_core");
    EXPECT_EQ(cell("LOGICUSERINPUT_CLOCK_FREQ", 1), "43.75");
    const QString comment = "Could not determine clock domain. One or more clock frequencies were set based on "
                            "toggle rate of corresponding data port.";
    EXPECT_EQ(cell("LOGICUSERINPUT_USER_COMMENTS", 1), comment);
    EXPECT_EQ(cell("LOGICUSERINPUT_USER_COMMENTS", 0), "");
    EXPECT_EQ(cell("LOGICUSERINPUT_USER_COMMENTS", 2), "");
    take_displays();
    EXPECT_EQ(cells_changed_by_save_and_reopen("no_clock_saved.wtr"), std::vector<std::string>());
    EXPECT_EQ(cell("LOGICUSERINPUT_USER_COMMENTS", 1), comment);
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
    EXPECT_NE(displays.front().find(s_entered_tj_notice), std::string::npos) << displays.front();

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
    // Its core voltage is no field of the Serenta window, nor of its
    // estimate: nothing is said of it.
    EXPECT_EQ(displays.front().find("VCC Voltage"), std::string::npos) << displays.front();
    EXPECT_EQ(cell("LOGICUSERINPUT_CLOCK_FREQ", 1), "250");
    EXPECT_EQ(cell("DovriantPcgId", 3), "5");

    // An I/O row of the older file becomes one row per pin direction with
    // pins (input, output, bidirectional); the LVDS row without pins none.
    expect_io_rows({
        {"top|status_leds", "4", "Input"},
        {"top|status_leds", "8", "Output"},
        {"top|status_leds", "16", "Bi-directional"},
        {"top|ddr4_phy", "24", "Output"},
        {"top|ddr4_phy", "80", "Bi-directional"},
    });
    // The transceiver rows of the second-generation tile k4271a stay, as
    // Velot2e rows; that of the third-generation tile k4288a does not.
    const std::vector<QString> xcvr_modules = {"top|eth_mac", "top|eth_100g", "top|pcie_x8", ""};
    for (int row = 0; row < static_cast<int>(xcvr_modules.size()); ++row)
    {
        EXPECT_EQ(cell("XCVRModule", row), xcvr_modules[row]) << row;
        EXPECT_EQ(cell("XCVRTileType", row), row < 3 ? "Velot2e" : "Y-Tile") << row;
    }

    EXPECT_EQ(cells_changed_by_save_and_reopen("converted.wtr"), std::vector<std::string>());
}

// The older Pellin 10 design opens as a Serenta design with the auto-compute
// notice and nothing else: its DSP counts of the two small multiplier modes
// become halves of blocks, its modes the Serenta ones, its I/O rows one row
// per pin direction, its transceiver channels second-generation rows, its
// five rails the three Serenta rails and its power modules their own groups.
// The estimate is that of a small design; saved and opened again it gives
// back every cell.
TEST_F(SerentaExport, TheOlderPellin10DesignOpensAsSerentaAndSurvivesASaveAndReopen)
{
    ASSERT_TRUE(open(s_pellin));
    const std::vector<std::string> displays = take_displays();
    ASSERT_EQ(displays.size(), 1u);
    EXPECT_NE(displays.front().find(s_entered_tj_notice), std::string::npos) << displays.front();
    EXPECT_EQ(displays.front().find("Row "), std::string::npos) << displays.front();

    const std::vector<std::pair<QString, QString>> cells = {
        {"Family", "Serenta"},
        {"Device", "S5M050"},
        {"PowerChar", "Typical"},
        // A core voltage is no Serenta field: the file's 0.90 V is not read.
        {"Main_VCCLVoltage", "0.80 V"},
        {"Main_TjMode", "User entered"},
        {"Main_User_Tj", "85"},
        {"ThermalTA", "40"},
        {"ThermalPsiCAInput", "0.8"},
    };
    for (const auto& [range, expected] : cells)
        EXPECT_EQ(cell(range), expected) << range.toStdString();

    // 25 multipliers of 18 x 18 bits take 13 blocks, 8 of 12 x 12 bits 4;
    // the 27 x 27 mode keeps its count.
    const std::vector<std::pair<QString, QString>> dsp_rows = {{"13", "18 x 19"}, {"4", "12 x 12"}, {"6", "27 x 27"}};
    for (int row = 0; row < static_cast<int>(dsp_rows.size()); ++row)
    {
        SCOPED_TRACE(row);
        EXPECT_EQ(cell("DSPBlocks", row), dsp_rows[row].first);
        EXPECT_EQ(cell("DSPMode", row), dsp_rows[row].second);
    }

    expect_io_rows({
        {"top|panel_io", "6", "Input"},
        {"top|panel_io", "10", "Output"},
        {"top|ddr3_phy", "30", "Output"},
        {"top|ddr3_phy", "40", "Bi-directional"},
        {"top|lvds_tx", "8", "Output"},
    });

    const std::vector<std::pair<QString, QString>> xcvr_rows = {{"top|eth_10g", "10312.5"}, {"top|pcie_x4", "8000"}};
    for (int row = 0; row < static_cast<int>(xcvr_rows.size()); ++row)
    {
        SCOPED_TRACE(row);
        EXPECT_EQ(cell("XCVRModule", row), xcvr_rows[row].first);
        EXPECT_EQ(cell("XCVRDataRate", row), xcvr_rows[row].second);
        EXPECT_EQ(cell("XCVRTileType", row), "Velot2e");
        EXPECT_EQ(cell("XCVRChannels", row), "4");
        EXPECT_GT(number("XCVRRowPower", row), 0.0);
    }
    EXPECT_EQ(cell("XCVRModule", 2), "");

    // Rails VCC, VCCP, VCCERAM, VCCIO and VCCPT of the file: the second and
    // third have no Serenta counterpart.
    const std::vector<QString> groups = {"1", "3", "2"};
    for (int row = 0; row < static_cast<int>(groups.size()); ++row)
        EXPECT_EQ(cell("ReportRailAssignedRegulatorGroup", row), groups[row]) << row;
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(cell("DovriantPcgId", row), QString::number(row + 1)) << row;

    const double total = number("Main_TotalPower");
    EXPECT_GT(total, 2.0);
    EXPECT_LT(total, 30.0);
    EXPECT_GT(number("Main_StaticPower"), 0.0);
    EXPECT_GT(number("DSPTotalPower"), 0.0);
    EXPECT_GT(number("LogicTotalPower"), 0.5);
    EXPECT_GT(number("ReportRailCurrent"), 1.0);
    EXPECT_GT(number("Main_JunctionTemp"), number("ThermalTA"));

    EXPECT_EQ(cells_changed_by_save_and_reopen("converted_pellin.wtr"), std::vector<std::string>());
}

// Of an older design's transceiver rows only those of the two
// second-generation tiles k4271a and k4272a come over, both as Velot2e rows;
// the rows of the other tiles are left out.
TEST_F(SerentaExport, OlderTransceiverRowsOfTheSecondGenerationTilesBecomeVelot2eRows)
{
    std::string text = read_file(s_older.toStdString());
    const auto retile = [&text](const std::string& module, const std::string& tile) {
        const std::size_t line = text.find("XCVRModule," + module + ",");
        ASSERT_NE(line, std::string::npos) << module;
        const std::size_t at = text.find("XCVRTileType,", line);
        ASSERT_NE(at, std::string::npos) << module;
        const std::size_t start = at + std::string("XCVRTileType,").size();
        text.replace(start, text.find_first_of(",\r\n", start) - start, tile);
    };
    retile("top|eth_100g", "k4271b");
    retile("top|pcie_x8", "k4272a");
    ASSERT_TRUE(open(QString::fromStdString(m_work.write("retiled.wtr", text))));
    take_displays();
    const std::vector<std::pair<QString, QString>> rows = {
        {"top|eth_mac", "Velot2e"}, {"top|pcie_x8", "Velot2e"}, {"", "Y-Tile"}};
    for (int row = 0; row < static_cast<int>(rows.size()); ++row)
    {
        EXPECT_EQ(cell("XCVRModule", row), rows[row].first) << row;
        EXPECT_EQ(cell("XCVRTileType", row), rows[row].second) << row;
    }
    EXPECT_GT(number("XCVRRowPower", 1), 0.0);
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
    // The notices of the back end's own page, which the window does not
    // show, stand on the Main page.
    const std::vector<CASE> cases = {
        {"no speed grade", "DEVICE_SPEED_GRADE,2\n", "", "Main",
         "Error importing a valid value. Field \"Device Grade\" will be set to default value."},
        {"empty transceiver tile", "XCVR_TILE,Y-tile\n", "XCVR_TILE,\n", "Main",
         "Error importing a valid value. Field \"Transceiver Speed Grade\" will be set to default value."},
        {"short part number", "PART,Z5M050A1SP42AE2V\n", "PART,Z5M050A1SP42A\n", "Main",
         "Error importing a valid value. Field \"Package\" will be set to default value."},
        {"no part number", "PART,Z5M050A1SP42AE2V\n", "", "Main",
         "Error importing a valid value. Field \"Transceiver Grade\" will be set to default value."},
        {"no core rail voltage", "RAIL_VOLTAGES,VALUES,vcc,800,", "RAIL_VOLTAGES,VALUES,", "Logic",
         "Logic page: the import file holds no vcc entry in its RAIL_VOLTAGES line, and every logic row's "
         "utilisation level is read at 900 mV."},
        {"a logic line without a clock", "LEOUT#clk_freq,350000000,LEOUT#TR,87500000,POWER,0.0425",
         "LEOUT#clk_freq,0,LEOUT#TR,0,POWER,0.25", "Logic",
         "Row 2: Field \"Utilization Factor\" Unexpected error reading import file. As a result, 0.250000 W of logic "
         "power will be unaccounted for in this row."},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(open_changed(s_export, c.line, c.replacement, "broken.mwtr"));
        const std::vector<std::string> displays = take_displays();
        ASSERT_EQ(displays.size(), 1u);
        const std::string& report = displays.front();
        EXPECT_NE(report.find("Import Warnings on " + c.page + " worksheet."), std::string::npos) << report;
        EXPECT_NE(report.find(c.notice), std::string::npos) << report;
    }
}

// A Pellin 10 design that departs from the sample: an entered junction
// temperature gives no notice at all; a DSP mode that Serenta lacks, and a
// count of a small multiplier mode that is no number, give the row notice on
// the DSP page and the field's default, and the import goes on.
TEST_F(SerentaExport, APellin10DesignGivesTheListedNoticesOnly)
{
    struct CASE
    {
        const char* what;
        std::string line;        // of the sample
        std::string replacement; // the same part of the line
        std::string notice;      // on the DSP page; empty: no notice at all
        QString blocks;          // of the third DSP row
    };
    const std::vector<CASE> cases = {
        {"an entered junction temperature", "Main_TjMode,Auto compute", "Main_TjMode,User entered", "", "6"},
        {"a DSP mode Serenta lacks", "DSPBlocks,6,DSPMode,27X27", "DSPBlocks,6,DSPMode,9X9",
         "Row 3: Field(s) \"DSPMode\" for block type \"dsp_row_group\" had unexpected value(s) of \"9X9\".", "6"},
        {"a count that is no number", "DSPBlocks,6,DSPMode,27X27", "DSPBlocks,six,DSPMode,12X12",
         "had unexpected value(s) of \"six\".", "0"},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(open_changed(s_pellin, c.line, c.replacement, "changed.wtr"));
        const std::vector<std::string> displays = take_displays();
        EXPECT_EQ(cell("Main_TjMode"), "User entered");
        EXPECT_EQ(cell("DSPBlocks", 2), c.blocks);
        EXPECT_EQ(cell("DSPModule", 2), "top|scaler");
        if (c.notice.empty())
        {
            EXPECT_EQ(displays, std::vector<std::string>());
            continue;
        }
        ASSERT_EQ(displays.size(), 1u);
        const std::string& report = displays.front();
        EXPECT_NE(report.find("Import Warnings on DSP worksheet."), std::string::npos) << report;
        EXPECT_NE(report.find(c.notice), std::string::npos) << report;
    }
}

// Hostile lines in an export: a line a rule cannot use or a number out of
// its range costs its row and a notice, a missing grouping line its groups
// and a notice; a page of too many lines or rows and a name too long refuse
// the file with the limit and the line, and the design open before stays.
TEST_F(SerentaExport, AHostileLineCostsOneRowOrRefusesTheFileByItsLimit)
{
    const std::string sample = read_file(s_export.toStdString());
    const std::string logic_line = sample.substr(sample.find("BLOCK,CW_LA_LAB"));
    const auto with_line = [&](const std::string& line, std::size_t copies) {
        std::string text = sample;
        const std::size_t at = text.find("BLOCK,CW_LA_LAB");
        std::string lines;
        for (std::size_t copy = 0; copy < copies; ++copy)
            lines += line;
        return text.insert(at, lines);
    };
    const std::string first_logic_line = logic_line.substr(0, logic_line.find('\n') + 1);
    std::string long_name = first_logic_line;
    long_name.replace(long_name.find("top|packet_parser"), 17, "top|" + std::string(65533, 'a'));
    std::string no_lutram_key = sample;
    no_lutram_key.erase(no_lutram_key.find("SECMUX_LUTRAM,NONE,ENTITY,top|dsp_ctrl"), 19);
    std::string no_grouping = sample;
    no_grouping.erase(no_grouping.find("REGULATOR_GROUPING"));
    // Transceiver lines whose receiver and transmitter rates differ give two
    // rows each: the page's rows pass the limit within the block's lines.
    std::string split_lines = sample;
    const std::string split_line = "BLOCK,vt2e_channel,ENTITY,top|split,COUNT,1,rx_mode,TENG_BASER_RX,tx_mode,"
                                   "TENG_BASER_TX,rx_rate,10312500000,tx_rate,25781250000,rx_bti,OFF,tx_bti,OFF,"
                                   "instance,top/xcvr_die_1/vt2e/bank_2/pma/ch_0\n";
    std::string split_copies;
    for (int copy = 0; copy < 10000; ++copy)
        split_copies += split_line;
    split_lines.insert(split_lines.find("BLOCK,vt2e_channel"), split_copies);
    std::string big_regulator = sample;
    big_regulator.replace(big_regulator.find("DOVRIANT_REGULATOR,3,"), 21, "DOVRIANT_REGULATOR,4294967297,");

    struct CASE
    {
        const char* what;
        std::string text;
        bool opens;
        std::string notice;
    };
    const std::vector<CASE> cases = {
        // The third logic line, without its LUTRAM key, becomes the first
        // LUTRAM row, empty; the LUTRAM lines follow it.
        {"a logic line without its LUTRAM key", no_lutram_key, true,
         "Row 1: Error importing a valid value. Field \"Data Width\" will be set to default value."},
        {"no grouping line", no_grouping, true,
         "Some supply rails do not have a regulator group in the imported file and are currently assigned to group "
         "0, please go to the Report page and verify the regulator group table!"},
        // A regulator number out of range costs its line alone.
        {"a regulator number beyond an integer", big_regulator, true,
         "Dovriant page: line 45 of the import file (a line of DOVRIANT_REGULATOR) holds DOVRIANT_REGULATOR "
         "\"4294967297\", where a regulator number (a whole number from 1 to 1000) belongs; the line is not read, and "
         "no row is made of it."},
        {"a page of too many lines", with_line(first_logic_line, 20000), false,
         "is too large to import: its block \"CW_LA_LAB\" has more than 20000 lines (line 20017 is one too many). "
         "Aborting import."},
        // The five tile rows come first, then two rows a line from line 37
        // on: line 10034 gives the 20,001st row.
        {"a page of too many rows from lines of two rows", split_lines, false,
         "is too large to import: it gives the XCVR page 20009 rows, more than the 20000 a page can hold (line "
         "10034, in the block \"vt2e_channel\", is one too many). Aborting import."},
        {"an entity name too long", with_line(long_name, 1), false,
         "is too large to import: line 17 holds a key, block name or value of more than 65536 bytes. Aborting "
         "import."},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(open(s_export));
        take_displays();
        EXPECT_EQ(open(QString::fromStdString(m_work.write("hostile.mwtr", c.text))), c.opens);
        const std::vector<std::string> displays = take_displays();
        ASSERT_EQ(displays.size(), 1u);
        EXPECT_NE(displays.front().find(c.notice), std::string::npos) << displays.front();
        // The rows of the lines that the rules can use are there; a refused
        // file leaves the design open before as it was.
        EXPECT_EQ(cell("LOGICUSERINPUT_MODULE", 0), "top|packet_parser");
        EXPECT_EQ(cell("LUTRAMUSERINPUT_NUM_HALF_ALM", c.what == cases.front().what ? 2 : 1), "800");
    }
}

#if !defined(__SANITIZE_ADDRESS__)
// An export that does not fit in the memory left is refused as too large,
// and the design open before stays: a failed allocation leaves the import as
// a refusal, never as a standard-library failure. Run in a child process
// whose address space is held to little more than it has (the address
// sanitizer reserves far more address space than it uses, so not under it).
TEST_F(SerentaExport, AnExportThatDoesNotFitInMemoryIsRefusedAndTheDesignStays)
{
    // The child runs this test alone from its start, so that the memory it
    // holds does not depend on the tests that ran before.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    std::string text = read_file(s_export.toStdString());
    const std::size_t first_logic_line = text.find("BLOCK,CW_LA_LAB");
    const std::string line = text.substr(first_logic_line, text.find('\n', first_logic_line) + 1 - first_logic_line);
    std::string lines;
    for (int copy = 0; copy < 19000; ++copy)
        lines += line;
    text.insert(first_logic_line, lines);
    const QString file = QString::fromStdString(m_work.write("large.mwtr", text));
    ASSERT_TRUE(open(s_export));
    take_displays();
    const auto open_with_little_memory = [&] {
        long pages = 0;
        std::ifstream("/proc/self/statm") >> pages;
        const rlim_t held = static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE));
        const rlimit limit{held + (rlim_t(48) << 20), held + (rlim_t(48) << 20)};
        setrlimit(RLIMIT_AS, &limit);
        const bool opened = open(file);
        const std::vector<std::string> displays = take_displays();
        const bool refused = !opened && displays.size() == 1 &&
                             displays.front().find("is too large to import: it does not fit in memory. "
                                                   "Aborting import.") != std::string::npos;
        const bool kept =
            cell("LOGICUSERINPUT_MODULE", 0) == "top|packet_parser" && cell("LOGICUSERINPUT_MODULE", 3) == "";
        if (!refused)
            std::fprintf(stderr, "%s\n", ::testing::PrintToString(displays).c_str());
        std::_Exit(refused && kept ? 0 : 1);
    };
    EXPECT_EXIT(open_with_little_memory(), ::testing::ExitedWithCode(0), "");
}
#endif
} // namespace
