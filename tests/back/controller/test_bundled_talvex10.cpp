// The bundled Talvex 10 data files (data/wtr), driven end to end through
// the exported controller only, as a front end drives them.

#include "controller.h"
#include "ini_settings.h"
#include "zan_architecture.h"
#include "zan_exception.h"

#include "current_dir.h"
#include "qt_printers.h"
#include "scoped_env.h"
#include "temp_dir.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace
{
const std::string s_data_dir = std::string(WTR_TEST_SOURCE_DIR) + "/../data";

QVariant message(const QStringList& items)
{
    QVariantList list;
    for (const QString& item : items)
        list.push_back(item);
    return list;
}

// One range of the front end's copy: its cells by row.
using CELLS = std::map<int, QString>;

// A front end's view of one model on the bundled files: it pushes what a
// front end pushes and keeps the cells, GUI descriptions and messages that
// it pulls.
class BundledTalvex10 : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_id = CONTROLLER::create_model_instance();
        push({"initialize_controller", "1", "Talvex 10"});
        pull_all();
    }

    void TearDown() override
    {
        while (true)
        {
            try
            {
                CONTROLLER::destroy_model_instance(0);
            }
            catch (const ZAN_EXCEPTION&)
            {
                break;
            }
        }
        ZAN_ARCHITECTURE::install(ZAN_FAMILY::KAZRIN, nullptr);
    }

    void push(const QStringList& items) { CONTROLLER::push_message(m_id, message(items)); }

    // Pulls every queued message, applies cell texts and sizes to the copy
    // and keeps the rest; returns the messages of this pull.
    std::vector<QStringList> pull_all()
    {
        std::vector<QStringList> pulled;
        while (true)
        {
            const QVariant next = CONTROLLER::pull_message(m_id);
            if (!next.isValid())
                return pulled;
            QStringList texts;
            for (const QVariant& element : next.toList())
                texts.push_back(element.toString());
            apply(texts);
            pulled.push_back(texts);
        }
    }

    void apply(const QStringList& texts)
    {
        const QString kind = texts.value(0);
        if (kind == "set_cell")
            m_cells[texts.value(1)][texts.value(2).toInt()] = texts.value(4);
        else if (kind == "init_gui")
            m_gui.push_back(texts.value(1));
        else if (kind == "display_message" || kind == "display_custom_message")
            m_displays.push_back(texts.join(" | ").toStdString());
    }

    // The cell text the front end holds.
    QString cell(const QString& range, int row = 0) const
    {
        const auto found = m_cells.find(range);
        if (found == m_cells.end())
            return "<no range " + range + ">";
        const auto text = found->second.find(row);
        return text == found->second.end() ? "<no row>" : text->second;
    }

    // Edits a cell and pulls the answers.
    void edit(const QString& range, int row, const QString& text)
    {
        push({"set_cell", range, QString::number(row), "0", text});
        pull_all();
    }

    // The display messages pulled so far, emptied.
    std::vector<std::string> take_displays()
    {
        std::vector<std::string> displays;
        displays.swap(m_displays);
        return displays;
    }

    TEMP_DIR m_work;
    CURRENT_DIR m_inside{m_work.path()};
    SCOPED_ENV m_common{"WTR_COMMON_DIR", s_data_dir};
    long m_id = -1;
    std::map<QString, CELLS> m_cells;
    std::vector<QString> m_gui;
    std::vector<std::string> m_displays;
};

// Every range description of a GUI description, header levels walked.
void collect_ranges(const QJsonObject& node, std::vector<QJsonObject>& ranges)
{
    for (const QJsonValue& item : node["ranges"].toArray())
    {
        const QJsonObject object = item.toObject();
        if (object.contains("ranges"))
            collect_ranges(object, ranges);
        else
            ranges.push_back(object);
    }
}

TEST_F(BundledTalvex10, InitialisesWithValidationIntoTheGroupsAndRangesTheFrontEndBinds)
{
    EXPECT_EQ(take_displays(), std::vector<std::string>());
    std::map<QString, QString> expand_of;                  // group -> expand type
    std::map<QString, QString> group_of;                   // range -> group
    std::map<QString, std::map<QString, int>> purposes_of; // page -> purpose -> count
    std::vector<QString> singletons;
    for (const QString& text : m_gui)
    {
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
        ASSERT_EQ(error.error, QJsonParseError::NoError) << text.toStdString();
        ASSERT_TRUE(document.isObject());
        const QJsonObject group = document.object();
        const QString name = group["group_name"].toString();
        expand_of[name] = group["expand_type"].toString();
        std::vector<QJsonObject> ranges;
        collect_ranges(group, ranges);
        for (const QJsonObject& range : ranges)
        {
            const QString range_name = range["range_name"].toString();
            EXPECT_TRUE(group_of.emplace(range_name, name).second) << range_name.toStdString();
            ++purposes_of[group["worksheet_name"].toString()][range["purpose"].toString()];
            if (!group.contains("expand_type"))
                singletons.push_back(range_name);
        }
    }

    // The row, supply and table groups the views receive by name.
    const std::map<QString, QString> tables = {{"logic_row_group", "row"},
                                               {"ram_row_group", "row"},
                                               {"dsp_row_group", "row"},
                                               {"clock_row_group", "row"},
                                               {"pll_row_group", "row"},
                                               {"io_row_group", "row"},
                                               {"ip_row_group", "row"},
                                               {"xcvr_row", "row"},
                                               {"adc_row", "row"},
                                               {"hbm_row_group", "row"},
                                               {"thermal_row_group", "row"},
                                               {"dovriant", "row"},
                                               {"power_supply_currents", "supply"},
                                               {"rail_currents", "supply"},
                                               {"logic_power_supply_currents", "supply"},
                                               {"ram_power_supply_currents", "supply"},
                                               {"dsp_power_supply_currents", "supply"},
                                               {"clock_power_supply_currents", "supply"},
                                               {"pll_power_supply_currents", "supply"},
                                               {"io_power_supply_currents", "supply"},
                                               {"xcvr_power_supply_currents", "supply"},
                                               {"adc_power_supply_currents", "supply"},
                                               {"hbm_power_supply_currents", "supply"}};
    for (const auto& table : tables)
        EXPECT_EQ(expand_of[table.first], table.second) << table.first.toStdString();

    // The single cells of the device selection, thermal inputs, page totals
    // and the HPS form, each in a group without expand type.
    for (const char* range : {"Family",
                              "Device",
                              "Package",
                              "TempGrade",
                              "PowerChar",
                              "XCVRGrade",
                              "Main_VCCLVoltage",
                              "Main_PowerModelStatus",
                              "Main_User_Tj",
                              "ThermalCalcMode",
                              "ThermalTA",
                              "ThermalTJMAX",
                              "ThermalPsiCAInput",
                              "ThermalApplyMargin",
                              "ThermalTsdMethod",
                              "ThermalRecalcMode",
                              "Main_TotalPower",
                              "Main_StaticPower",
                              "LogicTotalPower",
                              "RAMTotalPower",
                              "DSPTotalPower",
                              "ClockTotalPower",
                              "PLLTotalPower",
                              "IOTotalPower",
                              "HSSITotalXCVRPower",
                              "ADCTotalPower",
                              "HBMTotalPower",
                              "HPS_TOTAL_THERMAL_POWER",
                              "HPS_SWITCH",
                              "HPS_VCCL_HPSVoltage",
                              "HPSUSERINPUT_CPU_FREQUENCY",
                              "HPSUSERINPUT_CPU_APP",
                              "HPSUSERINPUT_CPU_NCORES",
                              "HBMUSERINPUT_HBM0_FREQUENCY",
                              "HBMUSERINPUT_HBM1_FREQUENCY",
                              "HSSIUSERINPUT_UNUSED_HSSI_BANKS",
                              "PowerRailConfig"})
    {
        ASSERT_TRUE(group_of.count(range)) << range;
        EXPECT_EQ(expand_of[group_of[range]], "") << range;
    }
    EXPECT_EQ(group_of["Family"], "family_definition");
    EXPECT_EQ(group_of["ThermalPsiJCMax"], "thermal_row_group");

    // One error and one warning range on every page the user sees.
    for (const char* page : {"Main", "Logic", "RAM", "DSP", "Clock", "PLL", "IO", "IO-IP", "XCVR", "ADC", "HPS", "HBM",
                             "Thermal", "Report", "Dovriant"})
    {
        EXPECT_EQ(purposes_of[page]["error"], 1) << page;
        EXPECT_EQ(purposes_of[page]["warning"], 1) << page;
    }

    // Labels are found by "<range>_Label" anywhere in a label's name, so no
    // single cell's name may end another range's name.
    for (const QString& shorter : singletons)
    {
        for (const auto& other : group_of)
        {
            EXPECT_FALSE(other.first != shorter && other.first.endsWith(shorter))
                << shorter.toStdString() << " ends " << other.first.toStdString();
        }
    }
}

TEST_F(BundledTalvex10, DeviceSelectionStartsAtTheFirstDeviceAndItsDefaults)
{
    EXPECT_EQ(cell("Family"), "Talvex 10");
    EXPECT_EQ(cell("Device"), "T10M016");
    EXPECT_EQ(cell("XCVRGrade"), "Grade 2");
    EXPECT_EQ(cell("Package"), "PK35A (35 mm, 1152 balls)");
    EXPECT_EQ(cell("TempGrade"), "Extended");
    EXPECT_EQ(cell("PowerChar"), "Typical");
    EXPECT_EQ(cell("Main_VCCLVoltage"), "0.80 V");
    EXPECT_EQ(cell("Main_PowerModelStatus"), "Final");
    EXPECT_EQ(cell("Main_BaseDeviceName"), "KZ4");
    EXPECT_EQ(cell("Main_DeviceZnum"), "Z10M016A");
    // Power stays 0 while the engines build no elements.
    EXPECT_EQ(cell("Main_TotalPower"), "0");
    EXPECT_EQ(cell("LogicRowPower"), "0");
}

TEST_F(BundledTalvex10, DependentDropdownsFollowTheDevice)
{
    edit("XCVRGrade", 0, "Grade 3");
    EXPECT_EQ(cell("XCVRGrade"), "Grade 3");

    // The largest device has no grade 3 and only the larger package: both
    // fall back to its first entries, and its device facts follow.
    edit("Device", 0, "T10X040");
    EXPECT_EQ(cell("Device"), "T10X040");
    EXPECT_EQ(cell("XCVRGrade"), "Grade 1");
    EXPECT_EQ(cell("Package"), "PK45B (45 mm, 1760 balls)");
    EXPECT_EQ(cell("TempGrade"), "Extended");
    EXPECT_EQ(cell("Main_PowerModelStatus"), "Preliminary");
    EXPECT_EQ(cell("Main_BaseDeviceName"), "KZ4P");
    EXPECT_EQ(cell("Main_DeviceZnum"), "Z10X040A");

    // A choice the new device offers stays.
    edit("TempGrade", 0, "Industrial");
    edit("Device", 0, "T10M027");
    EXPECT_EQ(cell("Package"), "PK45B (45 mm, 1760 balls)");
    EXPECT_EQ(cell("TempGrade"), "Industrial");
    EXPECT_EQ(take_displays(), std::vector<std::string>());
}

TEST_F(BundledTalvex10, EditsEchoAndGenericOutputsFollowTheirInputs)
{
    push({"set_cell", "XCVRDataRate", "0", "0", "12500"});
    const std::vector<QStringList> answers = pull_all();
    EXPECT_NE(std::find(answers.begin(), answers.end(), QStringList{"set_cell", "XCVRDataRate", "0", "0", "12500"}),
              answers.end());
    EXPECT_EQ(cell("XCVRDataRateGbps"), "12.5");

    // The regulator part follows its type within the row, and the part's
    // current limit comes from the power-module catalogue.
    EXPECT_EQ(cell("DovriantPart", 1), "WR-SW06");
    EXPECT_EQ(cell("DovriantMaxCurrent", 1), "6");
    edit("DovriantRegulatorType", 1, "Linear regulator");
    EXPECT_EQ(cell("DovriantPart", 1), "WR-LD01");
    EXPECT_EQ(cell("DovriantMaxCurrent", 1), "1");
    edit("DovriantPart", 1, "WR-LD03");
    EXPECT_EQ(cell("DovriantMaxCurrent", 1), "3");
    EXPECT_EQ(cell("DovriantPart", 0), "WR-SW06");
    EXPECT_EQ(take_displays(), std::vector<std::string>());
}
// One entry of a design: a cell and the text typed into it.
struct ENTRY
{
    const char* range;
    int row;
    const char* text;
};

// Entries on every page that has inputs; the device selection first, so
// that the later choices are those the chosen device offers.
const std::vector<ENTRY> s_design = {
    {"Device", 0, "T10M027"},
    {"XCVRGrade", 0, "Grade 3"},
    {"Package", 0, "PK45B (45 mm, 1760 balls)"},
    {"TempGrade", 0, "Industrial"},
    {"PowerChar", 0, "Maximum"},
    {"Main_VCCLVoltage", 0, "0.85 V"},
    {"Main_User_Tj", 0, "90"},
    {"Main_TjMode", 0, "Computed"},
    {"LOGICUSERINPUT_MODULE", 0, "top|alu"},
    {"LOGICUSERINPUT_NUM_HALF_ALM", 0, "1200"},
    {"LOGICUSERINPUT_TOGGLE_RATE", 1, "25%"},
    {"RAMMode", 1, "True Dual Port"},
    {"RAMBlocks", 1, "40"},
    {"DSPBlocks", 0, "16"},
    {"DSPMode", 0, "27 x 27"},
    {"ClockFrequency", 0, "250"},
    {"PLLUSERINPUT_NUM_BLOCKS", 2, "2"},
    {"IOUSERINPUT_IO_STANDARD", 0, "1.8 V"},
    {"IOUSERINPUT_BIDIR_PINS", 0, "24"},
    {"IPUSERINPUT_IP_TYPE", 0, "LPDDR4"},
    {"XCVRChannels", 0, "4"},
    {"XCVRProtocol", 0, "PCI Express"},
    {"HSSIUSERINPUT_UNUSED_HSSI_BANKS", 0, "Powered up"},
    {"ADCChannels", 3, "2"},
    {"HPS_SWITCH", 0, "On"},
    {"HPSUSERINPUT_CPU_NCORES", 0, "2"},
    {"HBMChannels", 0, "8"},
    {"HBMUSERINPUT_HBM0_FREQUENCY", 0, "800"},
    {"ThermalCalcMode", 0, "Find TJ from TA and Psi CA"},
    {"ThermalTA", 0, "40"},
    {"ThermalApplyMargin", 0, "No"},
    {"PowerRailConfig", 0, "Separate rail for each supply"},
    {"DovriantRailGroup", 0, "core"},
    {"DovriantRegulatorType", 0, "Power module"},
    {"DovriantPart", 0, "WR-PM20"},
    {"DovriantOutputVoltage", 0, "0.9"},
};

TEST_F(BundledTalvex10, ASavedDesignComesBackWhole)
{
    for (const ENTRY& entry : s_design)
    {
        edit(entry.range, entry.row, entry.text);
        EXPECT_EQ(cell(entry.range, entry.row), entry.text) << entry.range;
    }
    const std::map<QString, CELLS> entered = m_cells;
    EXPECT_EQ(cell("DovriantMaxCurrent"), "20");

    const QString file = QString::fromStdString((m_work.path() / "design.wtr").string());
    push({"button_push", "export_zan", file});
    const std::vector<QStringList> saved = pull_all();
    ASSERT_FALSE(saved.empty());
    EXPECT_EQ(saved.front().value(0), "data_exported");

    push({"button_push", "reset"});
    pull_all();
    EXPECT_EQ(cell("Device"), "T10M016");
    EXPECT_EQ(cell("LOGICUSERINPUT_NUM_HALF_ALM"), "0");
    EXPECT_EQ(cell("DovriantPart"), "WR-SW06");

    push({"button_push", "import", file});
    const std::vector<QStringList> opened = pull_all();
    EXPECT_TRUE(std::any_of(opened.begin(), opened.end(),
                            [](const QStringList& pulled) { return pulled.value(0) == "data_imported"; }));
    EXPECT_EQ(take_displays(), std::vector<std::string>());
    for (const ENTRY& entry : s_design)
        EXPECT_EQ(cell(entry.range, entry.row), entry.text) << entry.range;
    // Every other cell is back as it was too, outputs included.
    for (const auto& range : entered)
    {
        for (const auto& row : range.second)
            EXPECT_EQ(cell(range.first, row.first), row.second) << range.first.toStdString() << " " << row.first;
    }
}
TEST_F(BundledTalvex10, TheSampleDesignOpensWithoutWarnings)
{
    push({"button_push", "import", QString::fromStdString(s_data_dir + "/samples/talvex10_sample.wtr")});
    const std::vector<QStringList> opened = pull_all();
    EXPECT_TRUE(std::any_of(opened.begin(), opened.end(),
                            [](const QStringList& pulled) { return pulled.value(0) == "data_imported"; }));
    EXPECT_EQ(take_displays(), std::vector<std::string>());
    EXPECT_EQ(cell("Device"), "T10M027");
    EXPECT_EQ(cell("Package"), "PK45B (45 mm, 1760 balls)");
    EXPECT_EQ(cell("LOGICUSERINPUT_MODULE", 1), "top|dma_engine");
    EXPECT_EQ(cell("ClockFanout", 1), "58500");
    EXPECT_EQ(cell("XCVRDataRateGbps"), "25");
    EXPECT_EQ(cell("DovriantMaxCurrent"), "25");
}

// A small export file of the host tool for Talvex 10: the second logic line
// lacks its toggle rate and the RAM line names a mode the family does not
// have.
const char* const s_host_export =
    "ZANTHEM_FILE_FORMAT_VERSION,10\n"
    "FAMILY,Talvex 10\n"
    "DEVICE,T10M027\n"
    "XCVR_GRADE,3\n"
    "PACKAGE,PK45B\n"
    "TEMPERATURE_GRADE,INDUSTRIAL\n"
    "POWER_CHARACTERISTICS,MAXIMUM\n"
    "CORE_VOLTAGE,850\n"
    "JUNCTION_TEMP,90\n"
    "AMBIENT_TEMP,35\n"
    "BLOCK,LOGIC,Entity,top|alu,Half ALMs,1500,FFs,3000,Clock Freq,300,Toggle,20%\n"
    "BLOCK,LOGIC,Entity,top|fifo,Half ALMs,200,FFs,400,Clock Freq,300\n"
    "BLOCK,RAM,Entity,top|cache,Type,RAM20K,Blocks,12,Mode,QUAD_PORT,Width,20,Depth,1024,Clock Freq,300\n"
    "BLOCK,DSP,Entity,top|fir,Blocks,8,Mode,ONE_27X27,Clock Freq,400\n"
    "BLOCK,IO,Entity,top|leds,Pins,8,Standard,1.8V,Toggle Freq,1\n";

TEST_F(BundledTalvex10, AHostExportOpensWithItsImportWarnings)
{
    const std::string file = m_work.write("design.mwtr", s_host_export);
    push({"button_push", "import", QString::fromStdString(file)});
    const std::vector<QStringList> opened = pull_all();
    EXPECT_TRUE(std::any_of(opened.begin(), opened.end(),
                            [](const QStringList& pulled) { return pulled.value(0) == "data_imported"; }));
    const std::vector<std::string> displays = take_displays();
    ASSERT_EQ(displays.size(), 1u);
    EXPECT_EQ(displays[0].rfind("display_custom_message", 0), 0u) << displays[0];
    EXPECT_NE(displays[0].find("Toggle"), std::string::npos) << displays[0];
    EXPECT_NE(displays[0].find("QUAD_PORT"), std::string::npos) << displays[0];

    EXPECT_EQ(cell("Device"), "T10M027");
    EXPECT_EQ(cell("XCVRGrade"), "Grade 3");
    EXPECT_EQ(cell("Package"), "PK45B (45 mm, 1760 balls)");
    EXPECT_EQ(cell("TempGrade"), "Industrial");
    EXPECT_EQ(cell("PowerChar"), "Maximum");
    EXPECT_EQ(cell("Main_VCCLVoltage"), "0.85 V");
    EXPECT_EQ(cell("Main_User_Tj"), "90");
    EXPECT_EQ(cell("ThermalTA"), "35");
    EXPECT_EQ(cell("LOGICUSERINPUT_NUM_HALF_ALM", 0), "1500");
    EXPECT_EQ(cell("LOGICUSERINPUT_NUM_HALF_ALM", 1), "200");
    EXPECT_EQ(cell("LOGICUSERINPUT_TOGGLE_RATE", 0), "20%");
    EXPECT_EQ(cell("LOGICUSERINPUT_TOGGLE_RATE", 1), "12.5%");
    EXPECT_EQ(cell("RAMMode", 0), "Single Port");
    EXPECT_EQ(cell("DSPMode", 0), "27 x 27");
    EXPECT_EQ(cell("IOUSERINPUT_IO_STANDARD", 0), "1.8 V");
    // Entries the export file does not carry keep their defaults.
    EXPECT_EQ(cell("XCVRChannels", 0), "0");
}
} // namespace
