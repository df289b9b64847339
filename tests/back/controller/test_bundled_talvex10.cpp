// The bundled Talvex 10 data files (data/wtr), driven end to end through
// the exported controller only, as a front end drives them.

#include "configuration_mapping_rules.h"
#include "controller.h"
#include "field_data_type.h"
#include "field_type_description.h"
#include "field_type_id.h"
#include "field_value.h"
#include "field_value_string.h"
#include "gui_group_description.h"
#include "hrx_utn/utn_micro_tnodes.h"
#include "ini_settings.h"
#include "jaxmoor/zano_functions_jx.h"
#include "kazrin/io_constants_kz.h"
#include "kazrin/pe_manager_kz.h"
#include "model.h"
#include "moravel_device_data.h"
#include "pe_manager_interface.h"
#include "pe_manager_pe.h"
#include "pe_mapping_rules.h"
#include "pe_type_id.h"
#include "thermal_result.h"
#include "translation_rule.h"
#include "worksheet.h"
#include "zan_architecture.h"
#include "zan_configuration.h"
#include "zan_configuration_description.h"
#include "zan_exception.h"

#include "controller_test_access.h"
#include "current_dir.h"
#include "qt_printers.h"
#include "read_file.h"
#include "recording_pe_manager.h"
#include "rule_function_calls.h"
#include "scoped_env.h"
#include "scoped_ini_settings.h"
#include "temp_dir.h"
#include "zan_failure.h"

#include "pwx_pe/pe.h"
#include "pwx_thermal_calc/thermal_calc_icm.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <tuple>
#include <utility>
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

    // The Talvex 10 sample with six memory-stack rows, which its part lacks
    // (they draw nothing), for the rules that translate such rows: written
    // into the test's folder, before the sample's converter rows.
    QString sample_with_stack_rows() const
    {
        static const char* const s_rows =
            "BLOCK,hbm_row_group,HBMModule,top|hbm_ctrl|ch2,HBMChannels,1,HBMBandwidth,50%,HBMLocation,b_0,"
            "HBMChannel,2,HBMPattern0,read_write,HBMPattern1,idle,HBMCode,L\n"
            "BLOCK,hbm_row_group,HBMModule,top|hbm_ctrl|ch3,HBMChannels,1,HBMBandwidth,50%,HBMLocation,b_0,"
            "HBMChannel,3,HBMPattern0,off,HBMPattern1,read,HBMCode,L\n"
            "BLOCK,hbm_row_group,HBMModule,top|hbm_ctrl|ch5,HBMChannels,1,HBMBandwidth,50%,HBMLocation,b_0,"
            "HBMChannel,5,HBMPattern0,idle,HBMPattern1,off,HBMCode,L\n"
            "BLOCK,hbm_row_group,HBMModule,top|hbm_ctrl|ch6,HBMChannels,1,HBMBandwidth,50%,HBMLocation,b_0,"
            "HBMChannel,6,HBMPattern0,read,HBMPattern1,read_write,HBMCode,L\n"
            "BLOCK,hbm_row_group,HBMModule,top|hbm_ctrl|ch0,HBMChannels,1,HBMBandwidth,50%,HBMLocation,t_0,"
            "HBMChannel,0,HBMPattern0,read_write,HBMPattern1,read_write,HBMCode,L\n"
            "BLOCK,hbm_row_group,HBMModule,top|hbm_ctrl|ch1,HBMChannels,1,HBMBandwidth,50%,HBMLocation,b_0,"
            "HBMChannel,1,HBMPattern0,off,HBMPattern1,off,HBMCode,L\n";
        std::string text = read_file(s_data_dir + "/samples/talvex10_sample.wtr");
        const size_t at = text.find("BLOCK,adc_row,");
        text.insert(at == std::string::npos ? text.size() : at, s_rows);
        return QString::fromStdString(m_work.write("sample_with_stack_rows.wtr", text));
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
                                               {"dovriant", "row_related"},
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
    // single cell's name may end another range's name; the power summary's
    // resource rows are table cells without a label, which may repeat a
    // page total's name ("Main_LogicTotalPower").
    for (const QString& shorter : singletons)
    {
        for (const auto& other : group_of)
        {
            const bool summary_row =
                group_of[other.first] == "report_summary" && other.first == QStringLiteral("Main_") + shorter;
            EXPECT_FALSE(other.first != shorter && other.first.endsWith(shorter) && !summary_row)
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
    // The device leaks; an empty logic row draws nothing.
    EXPECT_GT(cell("Main_TotalPower").toDouble(), 0.0);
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

// The numbered VOD setting of a transceiver row gives its swing in
// millivolts: settings 1 to 31 rise evenly from 0 to the VCCER voltage, the
// setting 0 (driver off) gives 0.
TEST_F(BundledTalvex10, TheVodSettingGivesTheTransmitterSwingInMillivolts)
{
    EXPECT_EQ(cell("XCVRVodSetting"), "31");
    EXPECT_EQ(cell("XCVRVodMillivolts"), "1030");
    struct CASE
    {
        const char* voltage;
        const char* setting;
        const char* millivolts;
    };
    for (const CASE& c : std::vector<CASE>{{"1.12", "31", "1120"},
                                           {"1.03", "16", "515"},
                                           {"1.03", "2", "34"},
                                           {"1.03", "1", "0"},
                                           {"1.12", "0", "0"}})
    {
        edit("XCVRVccerVoltage", 0, c.voltage);
        edit("XCVRVodSetting", 0, c.setting);
        EXPECT_EQ(cell("XCVRVodMillivolts"), c.millivolts) << c.voltage << " V, setting " << c.setting;
    }
    EXPECT_EQ(take_displays(), std::vector<std::string>());
}

// The die columns offer the dies of the largest parts: four transceiver dies
// and both converter dies; a die outside the lists is not taken.
TEST_F(BundledTalvex10, DieColumnsOfferTheDiesOfTheLargestParts)
{
    for (const auto& [range, dies, beyond] :
         {std::make_tuple("XCVRDieId", std::vector<QString>{"XCVR_1", "XCVR_2", "XCVR_3", "XCVR_0"}, "XCVR_4"),
          std::make_tuple("ADCDieId", std::vector<QString>{"DRX_1", "DRX_0"}, "DRX_2")})
    {
        for (const QString& die : dies)
        {
            edit(range, 0, die);
            EXPECT_EQ(cell(range), die) << range;
        }
        edit(range, 0, beyond);
        EXPECT_EQ(cell(range), dies.back()) << range;
    }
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
    {"IPUSERINPUT_IP_TYPE", 0, "UART"},
    {"XCVRChannels", 0, "4"},
    {"XCVRProtocol", 0, "PCI Express"},
    {"XCVRVodSetting", 0, "17"},
    {"XCVRDieId", 0, "XCVR_2"},
    {"HSSIUSERINPUT_UNUSED_HSSI_BANKS", 0, "Powered up"},
    {"ADCChannels", 3, "2"},
    {"HPS_SWITCH", 0, "On"},
    {"HPSUSERINPUT_CPU_NCORES", 0, "2"},
    {"HBMChannels", 0, "8"},
    {"HBMUSERINPUT_HBM0_FREQUENCY", 0, "800"},
    {"ThermalCalcMode", 0, "Find TJ from TA and Psi CA"},
    {"ThermalTA", 0, "40"},
    {"ThermalApplyMargin", 0, "No"},
    {"ReportRailAssignedRegulatorGroup", 5, "3"},
    {"PowerRailConfig", 0, "Separate rail for each supply"},
    {"DovriantRailGroup", 0, "core"},
    {"DovriantRegulatorType", 0, "Power module"},
    {"DovriantPart", 0, "WR-PM20"},
    {"DovriantVoltageMode", 0, "User entry"},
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

// An engineering-sample part named by an older export (versions 10 and 10.1)
// opens as its production part, with the notice that says so.
TEST_F(BundledTalvex10, OlderExportsOpenAnEngineeringSampleAsItsProductionPart)
{
    struct CASE
    {
        const char* what;
        std::string file;
        const char* device;
    };
    std::string version_10 = s_host_export;
    version_10.replace(version_10.find("DEVICE,T10M027\n"), 15, "DEVICE,T10M027ES\n");
    std::string version_10_1 = read_file(s_data_dir + "/samples/talvex10_export_sample.mwtr");
    version_10_1.replace(version_10_1.find("DEVICE,T10M016\n"), 15, "DEVICE,T10M016ES\n");
    for (const CASE& c : {CASE{"version 10", version_10, "T10M027"}, CASE{"version 10.1", version_10_1, "T10M016"}})
    {
        SCOPED_TRACE(c.what);
        push({"button_push", "import", QString::fromStdString(m_work.write("design.mwtr", c.file))});
        pull_all();
        const std::vector<std::string> displays = take_displays();
        ASSERT_EQ(displays.size(), 1u);
        EXPECT_NE(
            displays[0].find("The \"" + std::string(c.device) +
                             "ES\" device could not be imported because the Wattrel does not support ES devices."),
            std::string::npos)
            << displays[0];
        EXPECT_EQ(cell("Device"), c.device);
    }
}

// Export versions that lack the unused-bank setting of the transceiver page
// say so when they carry transceiver lines: version 10, which also gives no
// channel placement, and version 10.1, which also has no third-generation
// tiles (of which a device ending in "G" would have some).
TEST_F(BundledTalvex10, OlderExportsWithTransceiverLinesNoteWhatTheyLack)
{
    const std::string unsupported = "This version does not support import of values for field \"Unused Transceiver "
                                    "Banks\" for this import file version.";
    const std::string placement = "This import file version does not contain sufficient information to determine "
                                  "placement of all transceiver channels.";
    const std::string g_tile =
        "This import file version does not contain information about G-Tile transceiver channels.";
    struct CASE
    {
        const char* what;
        std::string file;
        std::vector<std::string> present;
        std::vector<std::string> absent;
    };
    const std::string version_10 = s_host_export;
    std::string sample_10_1 = read_file(s_data_dir + "/samples/talvex10_export_sample.mwtr");
    std::string g_device = sample_10_1;
    g_device.replace(g_device.find("DEVICE,T10M016\n"), 15, "DEVICE,T10M016G\n");
    const std::vector<CASE> cases = {
        {"version 10 without transceiver lines", version_10, {}, {unsupported, placement, g_tile}},
        {"version 10 with a transceiver line",
         version_10 + "BLOCK,XCVR,Entity,top|serdes\n",
         {unsupported, placement},
         {g_tile}},
        {"version 10.1 sample", sample_10_1, {unsupported}, {placement, g_tile}},
        {"version 10.1, device ending in G", g_device, {unsupported, g_tile}, {placement}},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.what);
        push({"button_push", "import", QString::fromStdString(m_work.write("design.mwtr", c.file))});
        pull_all();
        const std::vector<std::string> displays = take_displays();
        ASSERT_EQ(displays.size(), 1u);
        for (const std::string& text : c.present)
            EXPECT_NE(displays[0].find(text), std::string::npos) << text << "\n" << displays[0];
        for (const std::string& text : c.absent)
            EXPECT_EQ(displays[0].find(text), std::string::npos) << text << "\n" << displays[0];
    }
}

// The rail rows of the Report page on the sample design: their current rules
// ask the manager for every configuration type at the row's voltage, and the
// regulator-group rule gives each rail the regulator row (Dovriant page) that
// feeds its group in the device data. T10M027 groups VCCL and VCCP (1);
// VCCPT, VCCBAT and VCCADC (2); VCCIO (3); VCCERT, VCCH and VCC_HSSI (4);
// VCCEHT (5).
// The sample's regulators "1", "2", "3" and "4" feed groups 1, 2, 3 and 5;
// regulator "5", which the file gives none, takes the free group 4. VCCHBM is
// in no group of the device.
TEST_F(BundledTalvex10, RailRowsTakeTheirCurrentsAndTheRegulatorOfTheirGroup)
{
    push({"button_push", "import", QString::fromStdString(s_data_dir + "/samples/talvex10_sample.wtr")});
    pull_all();
    ASSERT_EQ(take_displays(), std::vector<std::string>());

    MODEL* model = CONTROLLER_TEST_ACCESS::get_model(m_id);
    PE_MANAGER_INTERFACE& design = *model->get_pe_manager();
    const ZAN_ARCHITECTURE& architecture = *ZAN_ARCHITECTURE::get_architecture(ZAN_FAMILY::KAZRIN);
    const std::string rails_type = "report_rail_currents";
    const CONFIGURATION_MAPPING_RULES& rules = *architecture.get_configuration_mapping_rules(rails_type);

    REQUIRED_CONFIGURATIONS required;
    std::vector<ZAN_CONFIGURATION*>& regulators = required["dovriant"];
    for (unsigned id = 0; id < design.get_configuration_count("dovriant"); ++id)
        regulators.push_back(design.get_configuration("dovriant", id));
    ASSERT_GE(regulators.size(), 4u);

    // Every rail draws 0.5 A of leakage, 0.25 A standby and 1.25 A dynamic
    // at every voltage, except VCCBAT, which draws nothing.
    RECORDING_PE_MANAGER manager;
    const GUI_GROUP_DESCRIPTION& rails =
        *model->get_worksheet("Report")->get_group_description("power_supply_currents");
    for (auto supply = rails.supplies_begin(); supply != rails.supplies_end(); ++supply)
    {
        if (supply->name != "vccbat")
            manager.rail_answers["per_rail_currents_after_vid(|" + supply->name + "," + std::to_string(supply->value) +
                                 ")"] = {0.5, 0.25, 1.25, 2.0};
    }

    const std::map<std::string, int> expected_groups = {{"vccl", 1},     {"vccp", 1},   {"vccpt", 2},  {"vccbat", -1},
                                                        {"vccadc", 2},   {"vccio", 3},  {"vccert", 5}, {"vcch", 5},
                                                        {"vcc_hssi", 5}, {"vcceht", 4}, {"vcchbm", 0}};
    const FIELD_TYPE_ID group_field("report_rails", "regulator_group");
    std::set<std::string> seen;
    for (auto supply = rails.supplies_begin(); supply != rails.supplies_end(); ++supply)
    {
        SCOPED_TRACE(supply->name + " at " + std::to_string(supply->value) + " mV");
        // The row as the design holds it: the device follows the Main page.
        ZAN_CONFIGURATION row;
        for (const FIELD_TYPE_ID& field : architecture.get_configuration_description(rails_type)->get_fields())
            row.add_field(field, design.get_field_value_per_supply(field, rails_type, *supply)->clone());
        EXPECT_EQ(row.get_field_value(FIELD_TYPE_ID("main", "device"))->value_to_string(), "T10M027");

        const auto voltage = static_cast<unsigned>(supply->value);
        for (const auto& mapping : rules.get_output_field_mappings())
            mapping.second->execute(&row, &manager, &rails_type, nullptr, &required, nullptr, nullptr, 0, nullptr,
                                    &supply->name, &voltage, nullptr, *row.get_field_value(mapping.first));

        const bool draws = supply->name != "vccbat";
        EXPECT_DOUBLE_EQ(row.get_field_value(FIELD_TYPE_ID("report_rails", "leakage_current"))->get_value_double(),
                         draws ? 0.5 : 0.0);
        EXPECT_DOUBLE_EQ(row.get_field_value(FIELD_TYPE_ID("report_rails", "standby_current"))->get_value_double(),
                         draws ? 0.25 : 0.0);
        EXPECT_DOUBLE_EQ(row.get_field_value(FIELD_TYPE_ID("report_rails", "dynamic_current"))->get_value_double(),
                         draws ? 1.25 : 0.0);
        EXPECT_DOUBLE_EQ(row.get_field_value(FIELD_TYPE_ID("report_rails", "current"))->get_value_double(),
                         draws ? 2.0 : 0.0);
        ASSERT_EQ(expected_groups.count(supply->name), 1u);
        EXPECT_EQ(row.get_field_value(group_field)->get_value_int(), expected_groups.at(supply->name));
        seen.insert(supply->name);
    }
    EXPECT_EQ(seen.size(), expected_groups.size());
}

// The power totals of the Report page and the off-chip power of the I/O page
// through their own rules, with a manager double.
TEST_F(BundledTalvex10, PowerTotalsAndOffChipPowerComeFromTheManager)
{
    const ZAN_ARCHITECTURE& architecture = *ZAN_ARCHITECTURE::get_architecture(ZAN_FAMILY::KAZRIN);
    RECORDING_PE_MANAGER manager;
    manager.answers["total_power_before_vid_savings()"] = 9.5;
    manager.answers["vid_power_savings()"] = 1.25;
    manager.answers["io_offchip_power(io_row_configuration|io_buffer_bidir|vccio,1)"] = 0.75;
    manager.answers["io_offchip_power(io_row_configuration|io_buffer_bidir|vccpt,0)"] = 0.25;
    const auto evaluate = [&](const std::string& config_type, const FIELD_TYPE_ID& field) {
        ZAN_CONFIGURATION row;
        std::unique_ptr<FIELD_VALUE> value =
            architecture.get_field_type_description(field)->get_reset_default_value()->clone();
        FIELD_VALUE& result = *value;
        row.add_field(field, std::move(value));
        architecture.get_configuration_mapping_rules(config_type)
            ->get_output_field_mapping(field)
            ->execute(&row, &manager, &config_type, nullptr, nullptr, nullptr, nullptr, 0, nullptr, nullptr, nullptr,
                      nullptr, result);
        return result.get_value_double();
    };
    EXPECT_DOUBLE_EQ(evaluate("report_summary", FIELD_TYPE_ID("report", "total_power_before_vid")), 9.5);
    EXPECT_DOUBLE_EQ(evaluate("report_summary", FIELD_TYPE_ID("report", "total_power_after_vid")), 8.25);
    EXPECT_DOUBLE_EQ(evaluate("io_summary", FIELD_TYPE_ID("io_category", "offchip_power")), 0.5);
}

// The RAM and DSP rows of the sample design through the architecture's own
// element rules, run on the design's rows with its manager. The RAM row is
// a simple dual-port block of width 40: port A (350 MHz, clock enable 1)
// writes, port B (300 MHz, clock enable 0.8, read enable 0.5) reads data
// toggling at 0.25. The first DSP row is 64 blocks of TWO_18X19 with the
// pre-adder at 400 MHz and 12.5 %, two registered stages; the second 5
// blocks of TWO_12X12 with coefficient storage at 200 MHz and 37 %, three.
TEST_F(BundledTalvex10, RamAndDspRowsTranslateThroughTheirElementRules)
{
    push({"button_push", "import", QString::fromStdString(s_data_dir + "/samples/talvex10_sample.wtr")});
    pull_all();
    ASSERT_EQ(take_displays(), std::vector<std::string>());

    PE_MANAGER_INTERFACE& design = *CONTROLLER_TEST_ACCESS::get_model(m_id)->get_pe_manager();
    const ZAN_ARCHITECTURE& architecture = *ZAN_ARCHITECTURE::get_architecture(ZAN_FAMILY::KAZRIN);
    enum class KIND
    {
        ATTRIBUTE,
        TOGGLE_RATE,
        PROBABILITY
    };
    // The value of the element rule of that kind and name on the row.
    const auto evaluate = [&](const std::string& config_type, unsigned row, const PE_TYPE_ID& pe_type, KIND kind,
                              const std::string& name) {
        const PE_MAPPING_RULES& rules =
            architecture.get_configuration_mapping_rules(config_type)->get_existing(pe_type);
        const NAMED_TRANSLATION_RULES& table = kind == KIND::ATTRIBUTE     ? rules.attribute_translations
                                               : kind == KIND::TOGGLE_RATE ? rules.toggle_rate_translations
                                                                           : rules.static_probability_translations;
        std::unique_ptr<FIELD_VALUE> result =
            FIELD_VALUE::create(kind == KIND::ATTRIBUTE     ? FIELD_DATA_TYPE::STRING
                                : kind == KIND::TOGGLE_RATE ? FIELD_DATA_TYPE::LONG64
                                                            : FIELD_DATA_TYPE::DOUBLE);
        const unsigned config_id = 0;
        table.at(name)->execute(design.get_configuration(config_type, row), &design, nullptr, &config_id, nullptr,
                                &pe_type, nullptr, 0, kind == KIND::ATTRIBUTE ? &name : nullptr, nullptr, nullptr,
                                kind == KIND::ATTRIBUTE ? nullptr : &name, *result);
        return result->value_to_string();
    };

    const std::string ram = "ram_row_configuration";
    const PE_TYPE_ID ram_block("ram_block", "ram_block");
    ASSERT_EQ(design.get_configuration(ram, 0)->get_field_value(FIELD_TYPE_ID("ram", "module"))->value_to_string(),
              "top|packet_buffer");
    const std::vector<std::tuple<KIND, std::string, std::string>> ram_cases = {
        {KIND::TOGGLE_RATE, "clock", "700000000"},    {KIND::PROBABILITY, "clock", "1"},
        {KIND::TOGGLE_RATE, "clockb", "600000000"},   {KIND::PROBABILITY, "clockb", "0.8"},
        {KIND::PROBABILITY, "rden", "0.5"},           {KIND::PROBABILITY, "byteena", "1"},
        {KIND::TOGGLE_RATE, "routing", "1200000000"}, // 300 MHz x 0.8 x 0.5 x 0.25 x 40
        {KIND::ATTRIBUTE, "width_mode", "X40_MODE"},  {KIND::ATTRIBUTE, "mode", "simple_dual_port"},
    };
    for (const auto& [kind, name, expected] : ram_cases)
        EXPECT_EQ(evaluate(ram, 0, ram_block, kind, name), expected) << name;

    const std::string dsp = "dsp_row_configuration";
    const PE_TYPE_ID dsp_block("dsp_block", "dsp_block");
    ASSERT_EQ(design.get_configuration(dsp, 1)->get_field_value(FIELD_TYPE_ID("dsp", "module"))->value_to_string(),
              "top|pixel_scaler");
    const std::vector<std::tuple<unsigned, KIND, std::string, std::string>> dsp_cases = {
        {0, KIND::ATTRIBUTE, "dsp_mode", "TWO_18X19"},
        {0, KIND::ATTRIBUTE, "dsp_cascade", "CASCADE_DISABLED"},
        {0, KIND::ATTRIBUTE, "dsp_sel_int4", "SELECT_INT8"},
        {1, KIND::ATTRIBUTE, "dsp_mode", "TWO_12X12"},
        // 72 bits at 400 MHz x 0.125; 48 bits at 200 MHz x 0.37 x 5 / 6.
        {0, KIND::TOGGLE_RATE, "routing", "3600000000"},
        {1, KIND::TOGGLE_RATE, "routing", "2960000016"},
        // The pre-adder feeds ay and by directly.
        {0, KIND::ATTRIBUTE, "dsp_ax_reg_ctrl", "REGISTERED"},
        {0, KIND::ATTRIBUTE, "dsp_ay_reg_ctrl", "BYPASS"},
        {0, KIND::ATTRIBUTE, "dsp_by_reg_ctrl", "BYPASS"},
        {0, KIND::ATTRIBUTE, "dsp_bz_reg_ctrl", "REGISTERED"},
        {1, KIND::ATTRIBUTE, "dsp_ay_reg_ctrl", "REGISTERED"},
        {0, KIND::ATTRIBUTE, "dsp_pipe_reg_ctrl", "REGISTERED"},
        {0, KIND::ATTRIBUTE, "dsp_out_reg_ctrl", "BYPASS"},
        {1, KIND::ATTRIBUTE, "dsp_out_reg_ctrl", "REGISTERED"},
        {0, KIND::ATTRIBUTE, "dsp_fp_addi_reg_ctrl", "REGISTERED"},
        {0, KIND::ATTRIBUTE, "dsp_fp_pipe_reg_ctrl", "BYPASS"},
        // 400 MHz x 0.125 on a used bit.
        {0, KIND::TOGGLE_RATE, "ax[17]", "50000000"},
        {0, KIND::TOGGLE_RATE, "ay[0]", "0"},
        {0, KIND::TOGGLE_RATE, "az[16]", "0"},
        {0, KIND::TOGGLE_RATE, "az[17]", "50000000"},
        {0, KIND::TOGGLE_RATE, "bz[16]", "50000000"},
        {0, KIND::TOGGLE_RATE, "cascadein[18]", "50000000"},
        {0, KIND::TOGGLE_RATE, "cascadein[19]", "0"},
        {0, KIND::TOGGLE_RATE, "redcascadein[0]", "0"},
        {0, KIND::TOGGLE_RATE, "chainin[0]", "0"},
        // 200 MHz x 0.37 x 24 / 37.
        {1, KIND::TOGGLE_RATE, "ay[0]", "48000000"},
        {1, KIND::TOGGLE_RATE, "az[0]", "48000000"},
        {1, KIND::TOGGLE_RATE, "cascadein[0]", "0"},
    };
    for (const auto& [row, kind, name, expected] : dsp_cases)
        EXPECT_EQ(evaluate(dsp, row, dsp_block, kind, name), expected) << row << " " << name;
    // The rows' block-mode column: a pair of 12 x 12 multipliers runs in the
    // block's 18 x 19 mode.
    for (const unsigned row : {0u, 1u})
        EXPECT_EQ(
            design.get_configuration(dsp, row)->get_field_value(FIELD_TYPE_ID("dsp", "block_mode"))->value_to_string(),
            "TWO_18X19")
            << row;
}

// The bundled export sample of the host tool (version 10.1): the main page
// from the header and the part number, the DSP and PLL rows from their
// blocks, and one report of the rows the rules could not fill.
TEST_F(BundledTalvex10, TheExportSampleOpensWithItsDspPllAndPartRows)
{
    push({"button_push", "import", QString::fromStdString(s_data_dir + "/samples/talvex10_export_sample.mwtr")});
    const std::vector<QStringList> opened = pull_all();
    EXPECT_TRUE(std::any_of(opened.begin(), opened.end(),
                            [](const QStringList& pulled) { return pulled.value(0) == "data_imported"; }));
    const std::vector<std::string> displays = take_displays();
    ASSERT_EQ(displays.size(), 1u);
    EXPECT_EQ(displays[0].rfind("display_custom_message", 0), 0u) << displays[0];
    EXPECT_NE(displays[0].find("Row 3: Unable to determine clock frequency for DSP block."), std::string::npos)
        << displays[0];
    EXPECT_NE(displays[0].find("Row 3: Unable to determine toggle rate percentage for DSP block."), std::string::npos)
        << displays[0];

    EXPECT_EQ(cell("Device"), "T10M016");
    EXPECT_EQ(cell("XCVRGrade"), "Grade 2");
    EXPECT_EQ(cell("Package"), "PK35A (35 mm, 1152 balls)");
    EXPECT_EQ(cell("TempGrade"), "Extended");
    EXPECT_EQ(cell("Main_VCCLVoltage"), "0.85 V");

    // Both halves of the first two-multiplier block are used: 4 lines count 8.
    EXPECT_EQ(cell("DSPBlocks", 0), "8");
    EXPECT_EQ(cell("DSPBlocks", 1), "2");
    EXPECT_EQ(cell("DSPBlocks", 2), "1");
    EXPECT_EQ(cell("DSPMode", 0), "18 x 19");
    EXPECT_EQ(cell("DSPMode", 1), "27 x 27, chained");
    EXPECT_EQ(cell("DSPMode", 2), "Floating-point multiply");
    EXPECT_EQ(cell("DSPClockFreq", 0), "200");
    EXPECT_EQ(cell("DSPClockFreq", 1), "300");
    // 36 of the mode's 37 bits toggle at 0.15 on average; 54 of 54 at 0.15.
    EXPECT_EQ(cell("DSPToggle", 0), "14.5946%");
    EXPECT_EQ(cell("DSPToggle", 1), "15%");
    // The first line registers its output; the others name no registered
    // stage.
    EXPECT_EQ(cell("DSPRegisteredStages", 0), "2");
    EXPECT_EQ(cell("DSPRegisteredStages", 1), "0");
    EXPECT_EQ(cell("DSPRegisteredStages", 2), "0");

    // A VCO toggle rate of 5.6 GHz is a 2800 MHz VCO; a disabled PLL counts 0.
    EXPECT_EQ(cell("PLLUSERINPUT_NUM_BLOCKS", 0), "2");
    EXPECT_EQ(cell("PLLUSERINPUT_VCO_FREQ", 0), "2800");
    EXPECT_EQ(cell("PLLUSERINPUT_NUM_BLOCKS", 1), "0");

    // The clock cells: a row per output and instance at half the output's
    // toggle rate; the first row of a clock gives up the registers that the
    // LUTRAMs of that clock absorb (55 at 400 M toggles, 28 at 200 M).
    const std::vector<std::pair<std::string, std::string>> clocks = {
        {"200", "1445"}, {"100", "372"}, {"100", "400"}, {"50", "90"}};
    for (std::size_t row = 0; row < clocks.size(); ++row)
    {
        EXPECT_EQ(cell("ClockFrequency", static_cast<int>(row)).toStdString(), clocks[row].first) << row;
        EXPECT_EQ(cell("ClockFanout", static_cast<int>(row)).toStdString(), clocks[row].second) << row;
        EXPECT_EQ(cell("ClockGlobalEnable", static_cast<int>(row)).toStdString(), "100%") << row;
    }
}

// The cell-level export groups its logic lines by the register outputs of
// the Kazrin layout (REGOUT_TOP, REGOUT_BOT): toggle percentages with one
// decimal, registers not reduced by the LUTRAMs, and a register line whose
// two outputs both toggle counted twice at half its routing energy.
TEST_F(BundledTalvex10, TheCellLevelExportGroupsItsLogicLinesByTheirRegisterOutputs)
{
    push({"button_push", "import", QString::fromStdString(s_data_dir + "/samples/talvex10_export_sample.mwtr")});
    pull_all();
    take_displays();
    struct ROW
    {
        QString half_alms, ffs, frequency, toggle, routing_energy, routing_level;
    };
    const std::vector<ROW> rows = {
        {"500", "0", "100", "12.5%", "2e-10", "9"}, {"1200", "0", "200", "15%", "1.83333e-10", "9"},
        {"0", "40", "100", "25%", "4e-11", "6"},    {"0", "160", "200", "20%", "5.9375e-11", "7"},
        {"0", "16", "50", "20%", "2.5e-11", "4"},
    };
    for (std::size_t row = 0; row < rows.size(); ++row)
    {
        SCOPED_TRACE(row);
        const int r = static_cast<int>(row);
        EXPECT_EQ(cell("LOGICUSERINPUT_MODULE", r), "");
        EXPECT_EQ(cell("LOGICUSERINPUT_NUM_HALF_ALM", r), rows[row].half_alms);
        EXPECT_EQ(cell("LOGICUSERINPUT_NUM_FF", r), rows[row].ffs);
        EXPECT_EQ(cell("LOGICUSERINPUT_CLOCK_FREQ", r), rows[row].frequency);
        EXPECT_EQ(cell("LOGICUSERINPUT_TOGGLE_RATE", r), rows[row].toggle);
        EXPECT_EQ(cell("LOGICUSERINPUT_ROUTING_ENERGY", r), rows[row].routing_energy);
        EXPECT_EQ(cell("LOGICUSERINPUT_ROUTING_LEVEL", r), rows[row].routing_level);
        EXPECT_GT(cell("LogicRowPower", r).toDouble(), 0.0);
    }
    // The rows after the imported ones keep the defaults.
    EXPECT_EQ(cell("LOGICUSERINPUT_NUM_HALF_ALM", 5), "0");
    EXPECT_EQ(cell("LOGICUSERINPUT_ROUTING_LEVEL", 5), "1");
}

TEST_F(BundledTalvex10, TheSampleDesignsPowerTotalsComeFromTheManager)
{
    push({"button_push", "import", QString::fromStdString(s_data_dir + "/samples/talvex10_sample.wtr")});
    pull_all();
    EXPECT_EQ(take_displays(), std::vector<std::string>());
    // The memory-interface row: eight lanes of eight DQ and two DQS pins.
    EXPECT_EQ(cell("IOUSERINPUT_MODULE", 1), "top|ddr4_phy");
    EXPECT_EQ(cell("IOEMIFLanes", 1), "8");
    EXPECT_EQ(cell("IOUSERINPUT_DQ_PINS", 1), "8");
    EXPECT_EQ(cell("IOUSERINPUT_DQS_PINS", 1), "2");
    // The rules' outputs show the power of the rows' elements rather than the
    // defaults of rules that failed: the I/O rows draw power, routing included
    // in their block power or not, and the page sums them.
    double io_power = 0.0;
    for (int row : {0, 1})
    {
        EXPECT_GT(cell("IOBlockPower", row).toDouble(), 0.0) << row;
        EXPECT_GE(cell("IORoutingPower", row).toDouble(), 0.0) << row;
        io_power += cell("IOBlockPower", row).toDouble();
    }
    EXPECT_GE(cell("IOTotalPower").toDouble(), io_power * 0.999);
    // The savings are stored negated; no savings show as 0, never as -0.
    EXPECT_EQ(cell("Main_VIDPowerSavings"), "0");
}

// A general-purpose row typed in on a free row of the sample with pins of one
// direction only, in the page's pin column of that direction: the row draws
// I/O power that the page adds, makes one pad of that direction a pin, shows
// its pins as counted, and its pins fill its bank type up to the capacity the
// check reports. Emptied again, the row draws nothing.
TEST_F(BundledTalvex10, AHandEnteredRowOfOneDirectionDrawsPowerMakesPadsAndFillsItsBank)
{
    push({"button_push", "import", QString::fromStdString(s_data_dir + "/samples/talvex10_sample.wtr")});
    pull_all();
    ASSERT_EQ(take_displays(), std::vector<std::string>());
    const int row = 3;
    ASSERT_EQ(cell("IOUSERINPUT_MODULE", row), "");
    const double page_before = cell("IOTotalPower").toDouble();
    ASSERT_GT(page_before, 0.0);

    PE_MANAGER_INTERFACE& design = *CONTROLLER_TEST_ACCESS::get_model(m_id)->get_pe_manager();
    const ZAN_ARCHITECTURE& architecture = *ZAN_ARCHITECTURE::get_architecture(ZAN_FAMILY::KAZRIN);
    const std::string io_type = "io_row_configuration";
    const auto pads = [&](const char* pe_name) {
        const PE_TYPE_ID pe_type("io_subsystem", pe_name);
        const PE_MAPPING_RULES& rules = architecture.get_configuration_mapping_rules(io_type)->get_existing(pe_type);
        return rules.instance_count->get_count(design.get_configuration(io_type, row), nullptr, &pe_type, &design);
    };
    // The pins of the other rows of a bank type, as the page shows them.
    const auto other_pins = [this](const QString& bank) {
        int pins = 0;
        for (int other = 0; other < row; ++other)
        {
            if (cell("IOBank", other) == bank)
                pins += cell("IOUSERINPUT_INPUT_PINS", other).toInt() + cell("IOUSERINPUT_OUTPUT_PINS", other).toInt() +
                        cell("IOUSERINPUT_BIDIR_PINS", other).toInt();
        }
        return pins;
    };

    struct CASE
    {
        const char* column;
        const char* count_column;
        const char* other_count_column;
        const char* pad;
        const char* other_pad;
    };
    const CASE cases[] = {
        {"IOUSERINPUT_INPUT_PINS", "IOInputPinCount", "IOOutputPinCount", "io_buffer_in", "io_buffer_out"},
        {"IOUSERINPUT_OUTPUT_PINS", "IOOutputPinCount", "IOInputPinCount", "io_buffer_out", "io_buffer_in"},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.column);
        edit("IOUSERINPUT_MODULE", row, "top|by_hand");
        // The in-package bank, which the sample's rows leave free.
        edit("IOBank", row, "INPACKAGE");
        edit(c.column, row, "20");
        ASSERT_EQ(take_displays(), std::vector<std::string>());
        EXPECT_EQ(cell(c.column, row), "20");
        EXPECT_EQ(cell(c.count_column, row), "20");
        EXPECT_EQ(cell(c.other_count_column, row), "0");
        EXPECT_EQ(pads(c.pad), 20u);
        EXPECT_EQ(pads(c.other_pad), 0u);
        EXPECT_EQ(pads("io_buffer_bidir"), 0u);
        const double row_power = cell("IORowPower", row).toDouble();
        EXPECT_GT(cell("IOBlockPower", row).toDouble(), 0.0);
        EXPECT_GT(row_power, 0.0);
        EXPECT_NEAR(cell("IOTotalPower").toDouble(), page_before + row_power, 1e-5);

        // A count far beyond the part reports the capacity of the bank type;
        // the row's pins and those of the other rows fill it exactly.
        EXPECT_EQ(cell("IO_Errors"), "Errors (0)");
        edit(c.column, row, "100000");
        const std::string errors = cell("IO_Errors").toStdString();
        const std::string supports = ", which only supports ";
        const std::size_t at = errors.find(supports);
        ASSERT_NE(at, std::string::npos) << errors;
        const int capacity = std::stoi(errors.substr(at + supports.size()));
        const int room = capacity - other_pins(cell("IOBank", row));
        ASSERT_GT(room, 20);
        edit(c.column, row, QString::number(room));
        EXPECT_EQ(cell("IO_Errors"), "Errors (0)");
        edit(c.column, row, QString::number(room + 1));
        EXPECT_EQ(cell("IO_Errors").toStdString(), errors);

        edit(c.column, row, "0");
        EXPECT_EQ(cell("IO_Errors"), "Errors (0)");
        EXPECT_EQ(pads(c.pad), 0u);
        EXPECT_EQ(cell("IORowPower", row).toDouble(), 0.0);
        EXPECT_NEAR(cell("IOTotalPower").toDouble(), page_before, 1e-9);
        EXPECT_EQ(take_displays(), std::vector<std::string>());
    }
}

// A driving pin's output stage switches on each data edge at the row's
// toggle frequency times its toggle rate, on both edges at double data
// rate, and only while its output is enabled; input pins have no output
// stage. The edits build on each other on a hand-entered row of each
// direction; the routing follows the pins' toggle frequency alone.
TEST_F(BundledTalvex10, ToggleRateOutputEnableAndDataRateDriveTheOutputStage)
{
    push({"button_push", "import", QString::fromStdString(s_data_dir + "/samples/talvex10_sample.wtr")});
    pull_all();
    ASSERT_EQ(take_displays(), std::vector<std::string>());
    const int row = 3;
    ASSERT_EQ(cell("IOUSERINPUT_MODULE", row), "");
    edit("IOUSERINPUT_MODULE", row, "top|by_hand");
    edit("IOBank", row, "INPACKAGE");

    enum class CHANGE
    {
        SAME,
        UP,
        DOWN
    };
    struct STEP
    {
        const char* column;
        const char* text;
        CHANGE driving_block; // block power of an output or bidir row
    };
    const STEP steps[] = {
        {"IOUSERINPUT_TOGGLE_RATE", "0.5", CHANGE::SAME}, // output disabled
        {"IOUSERINPUT_OUTPUT_ENABLE", "1", CHANGE::UP},     {"IOUSERINPUT_DATA_RATE", "DDR", CHANGE::UP},
        {"IOUSERINPUT_OUTPUT_ENABLE", "0.5", CHANGE::DOWN}, {"IOUSERINPUT_TOGGLE_RATE", "0.25", CHANGE::DOWN},
        {"IOUSERINPUT_DATA_RATE", "SDR", CHANGE::DOWN},     {"IOUSERINPUT_TOGGLE_RATE", "0", CHANGE::DOWN},
    };
    const auto expect_change = [](double before, double after, CHANGE change, const std::string& what) {
        switch (change)
        {
        case CHANGE::SAME:
            EXPECT_NEAR(after, before, 1e-12) << what;
            break;
        case CHANGE::UP:
            EXPECT_GT(after, before) << what;
            break;
        case CHANGE::DOWN:
            EXPECT_LT(after, before) << what;
            break;
        }
    };
    for (const char* pins : {"IOUSERINPUT_OUTPUT_PINS", "IOUSERINPUT_BIDIR_PINS", "IOUSERINPUT_INPUT_PINS"})
    {
        SCOPED_TRACE(pins);
        const bool drives = std::string(pins) != "IOUSERINPUT_INPUT_PINS";
        edit(pins, row, "20");
        const double idle_block = cell("IOBlockPower", row).toDouble();
        ASSERT_GT(idle_block, 0.0);
        double block = idle_block;
        const double routing = cell("IORoutingPower", row).toDouble();
        // The output stage's power with the output always enabled.
        double single_edge = 0.0;
        for (const STEP& step : steps)
        {
            const std::string what = std::string(step.column) + " " + step.text;
            edit(step.column, row, step.text);
            const double block_now = cell("IOBlockPower", row).toDouble();
            expect_change(block, block_now, drives ? step.driving_block : CHANGE::SAME, what);
            EXPECT_EQ(cell("IORoutingPower", row).toDouble(), routing) << what;
            // The cells show six significant digits.
            EXPECT_NEAR(cell("IORowPower", row).toDouble(), block_now + routing, 1e-5 * (block_now + routing)) << what;
            if (drives && std::string(step.text) == "1")
                single_edge = block_now - idle_block;
            if (drives && std::string(step.text) == "DDR")
            {
                EXPECT_NEAR(block_now - idle_block, 2.0 * single_edge, 1e-5 * block_now);
            }
            block = block_now;
        }
        EXPECT_NEAR(block, idle_block, 1e-12);
        EXPECT_EQ(take_displays(), std::vector<std::string>());
        edit(pins, row, "0");
        edit("IOUSERINPUT_OUTPUT_ENABLE", row, "0");
    }
}

// An own design file saved before the page had one pin column per direction
// holds the counted copies "IOInputs" and "IOOutputs" beside the pin columns.
// The file opens without a message; the rows take the pin columns, which the
// page shows, and ignore the copies, so the design draws what it draws
// without them.
TEST_F(BundledTalvex10, AnOwnFileWithTheFormerCountedPinColumnsOpensOnThePinColumns)
{
    const std::string sample = read_file(s_data_dir + "/samples/talvex10_sample.wtr");
    push({"button_push", "import", QString::fromStdString(s_data_dir + "/samples/talvex10_sample.wtr")});
    pull_all();
    ASSERT_EQ(take_displays(), std::vector<std::string>());
    const QString page_power = cell("IOTotalPower");
    const QString total_power = cell("Main_TotalPower");
    ASSERT_EQ(cell("IOUSERINPUT_MODULE", 0), "top|status_leds");
    ASSERT_EQ(cell("IOUSERINPUT_INPUT_PINS", 0), "4");
    ASSERT_EQ(cell("IOUSERINPUT_OUTPUT_PINS", 0), "8");

    // The copies of the first row disagree with its pin columns.
    const std::string row_start = "BLOCK,io_row_group,IOUSERINPUT_MODULE,top|status_leds,";
    const std::size_t at = sample.find(row_start);
    ASSERT_NE(at, std::string::npos);
    std::string older = sample;
    older.insert(at + row_start.size(), "IOInputs,40,IOOutputs,80,");
    push({"button_push", "import", QString::fromStdString(m_work.write("former_columns.wtr", older))});
    pull_all();
    EXPECT_EQ(take_displays(), std::vector<std::string>());
    EXPECT_EQ(cell("IOUSERINPUT_INPUT_PINS", 0), "4");
    EXPECT_EQ(cell("IOUSERINPUT_OUTPUT_PINS", 0), "8");
    EXPECT_EQ(cell("IOInputPinCount", 0), "4");
    EXPECT_EQ(cell("IOOutputPinCount", 0), "8");
    EXPECT_EQ(cell("IOTotalPower"), page_power);
    EXPECT_EQ(cell("Main_TotalPower"), total_power);
    EXPECT_EQ(m_cells.count("IOInputs"), 0u);
    EXPECT_EQ(m_cells.count("IOOutputs"), 0u);
}

// The export sample's RAM lines of both layouts and its I/O pad and memory
// lane lines fill the RAM and I/O rows; the rows the rules could not fill are
// in the one import report.
TEST_F(BundledTalvex10, TheExportSampleOpensWithItsRamAndIoRows)
{
    push({"button_push", "import", QString::fromStdString(s_data_dir + "/samples/talvex10_export_sample.mwtr")});
    pull_all();
    const std::vector<std::string> displays = take_displays();
    ASSERT_EQ(displays.size(), 1u);
    const std::string& report = displays[0];
    const auto reports = [&report](const std::string& text) { return report.find(text) != std::string::npos; };

    // Version 6: 4 simple dual ports of 16 bits and 2048 words take two
    // blocks each, 4 single ports of 32 bits twice as many blocks; port B's
    // read enable and the busier port's toggle ratio per enabled read.
    EXPECT_EQ(cell("RAMBlocks", 0), "2");
    EXPECT_EQ(cell("RAMWidth", 0), "16");
    EXPECT_EQ(cell("RAMDepth", 0), "2048");
    EXPECT_EQ(cell("RAMPortBReadEnable", 0), "0.75");
    EXPECT_EQ(cell("RAMOutputToggle", 0), "0.4");
    EXPECT_EQ(cell("RAMBlocks", 1), "8");
    EXPECT_EQ(cell("RAMWidth", 1), "20");
    EXPECT_EQ(cell("RAMPortBReadEnable", 1), "0.25");
    EXPECT_EQ(cell("RAMOutputToggle", 1), "0.2");
    // An unknown mode leaves count, width and read enable at their defaults.
    EXPECT_EQ(cell("RAMBlocks", 2), "0");
    EXPECT_EQ(cell("RAMWidth", 2), "40");
    EXPECT_EQ(cell("RAMDepth", 2), "1024");
    EXPECT_EQ(cell("RAMPortBReadEnable", 2), "0.5");
    EXPECT_EQ(cell("RAMOutputToggle", 2), "0.1");
    EXPECT_TRUE(reports("Row 3: Error importing a valid value. Field \"# RAM Blocks\""));
    // The three LUTRAM lines come next, then the version-7 lines: the widest
    // width mode decides; ECC takes 8 of 40 bits.
    for (int row = 3; row < 6; ++row)
        EXPECT_EQ(cell("RAMType", row), "Logic array memory") << row;
    EXPECT_EQ(cell("RAMMode", 6), "Simple Dual Port with ECC");
    EXPECT_EQ(cell("RAMBlocks", 6), "3");
    EXPECT_EQ(cell("RAMWidth", 6), "32");
    EXPECT_EQ(cell("RAMDepth", 6), "512");
    EXPECT_EQ(cell("RAMOutputToggle", 6), "0.3");
    EXPECT_EQ(cell("RAMMode", 7), "True Dual Port");
    EXPECT_EQ(cell("RAMWidth", 7), "5");
    EXPECT_EQ(cell("RAMDepth", 7), "4096");
    // 0.6 is limited to one half; the rows of these rules count in their
    // block.
    EXPECT_EQ(cell("RAMOutputToggle", 7), "0.5");
    EXPECT_TRUE(
        reports("Row 2: Error importing a valid value. Field \"Output Toggle Rate\" will be set to 50.0% instead "
                "of value found in the import file of 60.0%."));

    // I/O pads: terminations, drive strength, rates and output enable.
    EXPECT_EQ(cell("IOUSERINPUT_BIDIR_PINS", 0), "16");
    EXPECT_EQ(cell("IOUSERINPUT_INPUT_TERMINATION", 0), "Parallel 50 Ohm");
    EXPECT_EQ(cell("IOUSERINPUT_OUTPUT_TERMINATION", 0), "Series 40 Ohm");
    EXPECT_EQ(cell("IOUSERINPUT_DATA_RATE", 0), "DDR");
    EXPECT_EQ(cell("IOUSERINPUT_TOGGLE_RATE", 0), "0.25");
    EXPECT_EQ(cell("IOUSERINPUT_OUTPUT_ENABLE", 0), "0.4");
    EXPECT_EQ(cell("IOUSERINPUT_DDR_RATE", 0), "");
    EXPECT_EQ(cell("IOUSERINPUT_INPUT_TERMINATION", 1), "");
    EXPECT_TRUE(reports("Row 2: Error importing a valid value. Field \"Input Termination\""));
    EXPECT_EQ(cell("IOUSERINPUT_OUTPUT_TERMINATION", 1), "12mA");
    EXPECT_EQ(cell("IOUSERINPUT_DATA_RATE", 1), "SDR");
    EXPECT_EQ(cell("IOUSERINPUT_OUTPUT_ENABLE", 1), "1");
    // Memory lanes: 72 DQ pins of x8 devices at a quarter of 800 MHz.
    EXPECT_EQ(cell("IOUSERINPUT_BIDIR_PINS", 2), "72");
    EXPECT_EQ(cell("IOUSERINPUT_MEM_DEVICES", 2), "9");
    EXPECT_EQ(cell("IOToggleFreq", 2), "200");
    EXPECT_EQ(cell("IOUSERINPUT_APPLICATION_IP", 2), "emif");
    EXPECT_EQ(cell("IOUSERINPUT_DDR_RATE", 2), "Quarter");
    EXPECT_EQ(cell("IOUSERINPUT_OUTPUT_TERMINATION", 2), "Series 34 Ohm");
    EXPECT_EQ(cell("IOUSERINPUT_BIDIR_PINS", 3), "0");
    EXPECT_EQ(cell("IOToggleFreq", 3), "0");
    EXPECT_EQ(cell("IOUSERINPUT_DDR_RATE", 3), "Half");
    EXPECT_TRUE(reports("Couldn't retrieve DQ and DQS pins for block io_12_lane."));
    EXPECT_TRUE(reports("Row 4: Error importing a valid value. Field \"Toggle Freq (MHz)\""));
}

// The transceiver channels of the export sample: the channel whose two
// directions run at different rates fills a receiver row and a transmitter
// row, the receiver-only channel one row; the row numbers line up with every
// other field of the page. Each line names its die and binary channel index;
// lines without them keep the defaults without a notice.
TEST_F(BundledTalvex10, TheExportSampleOpensWithItsTransceiverRows)
{
    const std::string sample = read_file(s_data_dir + "/samples/talvex10_export_sample.mwtr");
    const std::string unplaced =
        std::regex_replace(sample, std::regex(",xcvr_die#index,[0-9]+,xcvr_channel#index_bin,[01]+"), "");
    ASSERT_NE(unplaced, sample);
    const struct
    {
        const char* what;
        std::string file;
        std::vector<std::pair<QString, QString>> places;
    } cases[] = {
        {"as bundled", sample, {{"XCVR_0", "2"}, {"XCVR_0", "2"}, {"XCVR_1", "8"}}},
        {"without die and channel", unplaced, {{"XCVR_0", "0"}, {"XCVR_0", "0"}, {"XCVR_0", "0"}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        push({"button_push", "import", QString::fromStdString(m_work.write("design.mwtr", c.file))});
        pull_all();
        const std::vector<std::string> displays = take_displays();
        ASSERT_EQ(displays.size(), 1u);
        // The page's one notice is the version's (it has no unused-bank
        // setting); no row of the page is reported.
        const std::size_t xcvr = displays[0].find("Import Warnings on XCVR worksheet.");
        ASSERT_NE(xcvr, std::string::npos) << displays[0];
        const std::string xcvr_notices =
            displays[0].substr(xcvr, displays[0].find("Import Warnings on ", xcvr + 1) - xcvr);
        EXPECT_NE(xcvr_notices.find("\"Unused Transceiver Banks\""), std::string::npos) << xcvr_notices;
        EXPECT_EQ(xcvr_notices.find("Row "), std::string::npos) << xcvr_notices;
        EXPECT_EQ(xcvr_notices.find("2. "), std::string::npos) << xcvr_notices;

        // The split 10GBASE-R channel fills rows 1 and 2 with its protocol
        // mode twice, a receiver row and a transmitter row; the PCIe channel
        // has its hard IP enabled. The lines name no PMA setting: it keeps
        // its default without a notice.
        const std::vector<std::vector<QString>> rows = {
            {"1", "1", "10312.5", "Ethernet", "10GBASE-R", "RX", c.places[0].first, c.places[0].second, "Normal"},
            {"2", "1", "25000", "Ethernet", "10GBASE-R", "TX", c.places[1].first, c.places[1].second, "Normal"},
            {"3", "1", "8000", "PCI Express", "PCIe Gen3, hard IP", "Duplex", c.places[2].first, c.places[2].second,
             "Normal"},
        };
        const std::vector<QString> ranges = {"XCVRModule",   "XCVRChannels",        "XCVRDataRate",
                                             "XCVRProtocol", "XCVRProtocolMode",    "XCVROpMode",
                                             "XCVRDieId",    "XCVRStartingChannel", "XCVRPmaMode"};
        for (std::size_t row = 0; row < rows.size(); ++row)
            for (std::size_t field = 0; field < ranges.size(); ++field)
                EXPECT_EQ(cell(ranges[field], static_cast<int>(row)), rows[row][field])
                    << ranges[field].toStdString() << " row " << row;
    }
}

// The export sample's custom power tree: regulators numbered 1, 2, 4, 5, 6
// and 7 fill seven rows of the Dovriant page (row 3 a gap; the device has
// five rail groups, so module 6 takes the free group 3 and module 7 none),
// and the grouping line gives every rail row of the Report page its
// regulator group. A
// grouping line that leaves rails out assigns them "0", with one warning for
// them in the import report.
TEST_F(BundledTalvex10, TheExportSampleOpensWithItsPowerModulesAndRegulatorGroups)
{
    const std::string warning = "Some supply rails do not have a regulator group in the imported file and are "
                                "currently assigned to group 0, please go to the Report page and verify the "
                                "regulator group table!";
    const std::string sample = read_file(s_data_dir + "/samples/talvex10_export_sample.mwtr");
    std::string partial = sample;
    const std::regex grouping("REGULATOR_GROUPING,GROUPS,[^\n]*");
    partial = std::regex_replace(partial, grouping, "REGULATOR_GROUPING,GROUPS,VCCL,1,VCCP,1,VCCPT,2,VCCIO,4,VCCADC,2");
    ASSERT_NE(partial, sample);
    // Rail rows in table order: VCCL at three voltages, VCCP, VCCPT, VCCIO at
    // three voltages, VCCERT, VCCEHT, VCCH, VCCBAT, VCCADC, VCCHBM. A rail's
    // group stands on the row of its usual voltage; the rows of its other
    // voltages go by names of their own (VCCL_800 ...).
    const struct
    {
        const char* what;
        std::string file;
        bool warned;
        std::vector<QString> groups;
    } cases[] = {
        {"as bundled", sample, false, {"0", "1", "0", "1", "2", "4", "0", "0", "6", "5", "7", "2", "2", "4"}},
        {"rails left out", partial, true, {"0", "1", "0", "1", "2", "4", "0", "0", "0", "0", "0", "0", "2", "0"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        push({"button_push", "import", QString::fromStdString(m_work.write("design.mwtr", c.file))});
        pull_all();
        const std::vector<std::string> displays = take_displays();
        ASSERT_EQ(displays.size(), 1u);
        const std::size_t first = displays[0].find(warning);
        EXPECT_EQ(first != std::string::npos, c.warned) << displays[0];
        if (first != std::string::npos)
        {
            EXPECT_EQ(displays[0].find(warning, first + 1), std::string::npos) << displays[0];
        }

        const std::vector<std::vector<QString>> modules = {
            {"1", "Switching regulator", "WR-SW25", "0.85", "1"},
            {"2", "Linear regulator", "WR-LD01", "1.8", "2"},
            {"", "", "", "", "0"},
            {"4", "Switching regulator", "WR-SW06", "1.2", "4"},
            {"5", "Switching regulator", "WR-SW06", "1.12", "5"},
            {"6", "Switching regulator", "WR-SW06", "1.03", "3"},
            {"7", "Switching regulator", "WR-SW06", "0.9", "0"},
        };
        const std::vector<QString> module_ranges = {"DovriantRailGroup", "DovriantRegulatorType", "DovriantPart",
                                                    "DovriantOutputVoltage", "DovriantPcgId"};
        for (std::size_t row = 0; row < modules.size(); ++row)
            for (std::size_t field = 0; field < module_ranges.size(); ++field)
            {
                // The gap row's type, part and voltage keep their defaults;
                // a module whose group has no rail keeps its file's voltage.
                if ((modules[row][field].isEmpty() && field > 0) || (c.warned && row > 3 && field == 3))
                    continue;
                EXPECT_EQ(cell(module_ranges[field], static_cast<int>(row)), modules[row][field])
                    << module_ranges[field].toStdString() << " row " << row;
            }
        for (std::size_t row = 0; row < c.groups.size(); ++row)
            EXPECT_EQ(cell("ReportRailAssignedRegulatorGroup", static_cast<int>(row)), c.groups[row])
                << "rail row " << row;
    }
}

// The I/O rules of the architecture on the sample design's three I/O rows (a
// 3VIO row, a memory interface at quarter rate and a receiving SERDES row):
// what the power element of each row takes and the pins the row stands for.
TEST_F(BundledTalvex10, IoRowsTakeTheirSerdesModePinsAndClockRates)
{
    push({"button_push", "import", QString::fromStdString(s_data_dir + "/samples/talvex10_sample.wtr")});
    pull_all();
    ASSERT_EQ(take_displays(), std::vector<std::string>());

    MODEL* model = CONTROLLER_TEST_ACCESS::get_model(m_id);
    PE_MANAGER_INTERFACE& design = *model->get_pe_manager();
    const ZAN_ARCHITECTURE& architecture = *ZAN_ARCHITECTURE::get_architecture(ZAN_FAMILY::KAZRIN);
    const std::string io_type = "io_row_configuration";
    const CONFIGURATION_MAPPING_RULES& rules = *architecture.get_configuration_mapping_rules(io_type);
    const PE_TYPE_ID buffer("io_subsystem", "io_buffer_bidir");
    const PE_MAPPING_RULES& element = rules.get_existing(buffer);

    struct EXPECTED
    {
        const char* module;
        const char* serdes_mode;
        unsigned inputs;
        unsigned outputs;
        std::map<std::string, int64_t> toggle_rates;
        // The SERDES rate on the receiver, else the pin frequency.
        const char* pin_freq;
    };
    // The memory interface: 1066.6 MHz a quarter is 266.65 MHz, cut to 266
    // before the factor of two toggles per cycle; its phase clock runs at
    // 1066 MHz. The receiver: 1250 MHz over J factor 8 is 156.25 MHz, cut to
    // 156; its fast clock enters on the first port. The sample's rows leave
    // the toggle rate at 0, so the output stage stays still.
    const EXPECTED expected[] = {
        {"top|status_leds",
         "",
         4,
         8,
         {{"phy_clk", 0},
          {"phy_clk_phs", 0},
          {"emif_phy_clk", 0},
          {"fclk_in[0]", 0},
          {"fclk_in[1]", 0},
          {"pin_drive", 0},
          {"pin_drive_ddr", 0}},
         "1"},
        {"top|ddr4_phy",
         "",
         0,
         24,
         {{"phy_clk", 532000000},
          {"phy_clk_phs", 2132000000},
          {"emif_phy_clk", 532000000},
          {"fclk_in[0]", 0},
          {"fclk_in[1]", 0},
          {"pin_drive", 0},
          {"pin_drive_ddr", 0}},
         "1066.6"},
        {"top|lvds_rx",
         "RX_DYN_CDR_J8",
         6,
         0,
         {{"phy_clk", 312000000},
          {"phy_clk_phs", 2500000000},
          {"emif_phy_clk", 0},
          {"fclk_in[0]", 2500000000},
          {"fclk_in[1]", 0},
          {"pin_drive", 0},
          {"pin_drive_ddr", 0}},
         "1250"},
    };
    std::set<std::string> seen;
    RECORDING_PE_MANAGER manager;
    for (unsigned id = 0; id < design.get_configuration_count(io_type); ++id)
    {
        ZAN_CONFIGURATION& row = *design.get_configuration(io_type, id);
        const std::string module = row.get_field_value(FIELD_TYPE_ID("io_category", "module"))->get_value_string();
        const auto want = std::find_if(std::begin(expected), std::end(expected),
                                       [&](const EXPECTED& entry) { return module == entry.module; });
        if (want == std::end(expected))
            continue;
        SCOPED_TRACE(module);
        seen.insert(module);
        const auto run = [&](TRANSLATION_RULE& rule, FIELD_VALUE& result, const std::string* port) {
            rule.execute(&row, &manager, &io_type, &id, nullptr, &buffer, nullptr, 0, nullptr, nullptr, nullptr, port,
                         result);
        };

        auto text = FIELD_VALUE::create(FIELD_DATA_TYPE::STRING);
        run(*element.attribute_translations.at("serdes_mode"), *text, nullptr);
        EXPECT_EQ(text->get_value_string(), want->serdes_mode);

        // The ports above and the element's general clock port.
        EXPECT_EQ(element.toggle_rate_translations.size(), want->toggle_rates.size() + 1);
        for (const auto& port : want->toggle_rates)
        {
            auto rate = FIELD_VALUE::create(FIELD_DATA_TYPE::LONG64);
            run(*element.toggle_rate_translations.at(port.first), *rate, &port.first);
            EXPECT_EQ(rate->get_value_long64(), port.second) << port.first;
        }
        // The row's own columns show the PHY clocks at the rates of the
        // element's ports, and the pin frequency that drives them.
        const auto cell = [&row](const char* name) {
            return row.get_field_value(FIELD_TYPE_ID("io_category", name))->value_to_string();
        };
        EXPECT_EQ(cell("phy_clock_toggle_rate"), std::to_string(want->toggle_rates.at("phy_clk")));
        EXPECT_EQ(cell("phy_clock_phase_toggle_rate"), std::to_string(want->toggle_rates.at("phy_clk_phs")));
        EXPECT_EQ(cell("effective_pin_freq"), want->pin_freq);

        for (const auto& pins :
             {std::make_pair("input_pin_count", want->inputs), std::make_pair("output_pin_count", want->outputs)})
        {
            const FIELD_TYPE_ID field("io_category", pins.first);
            auto count = FIELD_VALUE::create(FIELD_DATA_TYPE::UNSIGNED_INT);
            run(*rules.get_output_field_mapping(field), *count, nullptr);
            EXPECT_EQ(count->get_value_unsigned_int(), pins.second) << pins.first;
            // The design shows the same count in the row's cell.
            EXPECT_EQ(row.get_field_value(field)->get_value_unsigned_int(), pins.second) << pins.first;
        }
    }
    EXPECT_EQ(seen.size(), 3u);
}

// The bidirectional buffers of the sample's memory interface take each lane
// clock on a port of its own, draw on its rail, and keep the lane clocks out
// of the pin's routing, which carries the pin's own toggling alone.
TEST_F(BundledTalvex10, TheLaneClocksOfABidirectionalBufferDrawOnPortsOfTheirOwn)
{
    push({"button_push", "import", QString::fromStdString(s_data_dir + "/samples/talvex10_sample.wtr")});
    pull_all();
    ASSERT_EQ(take_displays(), std::vector<std::string>());

    auto& manager = dynamic_cast<PE_MANAGER_KZ&>(*CONTROLLER_TEST_ACCESS::get_model(m_id)->get_pe_manager());
    const std::string io_type = "io_row_configuration";
    const PE* buffer = nullptr;
    for (const auto& [id, groups] : manager.get_power_elements().at(io_type))
    {
        const std::string module = manager.get_configuration(io_type, id)
                                       ->get_field_value(FIELD_TYPE_ID("io_category", "module"))
                                       ->value_to_string();
        for (const auto& group : groups)
        {
            if (module == "top|ddr4_phy" &&
                utn_get_debug_string(group.pe->get_type()) == std::string("io_buffer_bidir"))
                buffer = group.pe.get();
        }
    }
    ASSERT_NE(buffer, nullptr);

    struct LANE_CLOCK
    {
        const char* port;
        const char* rail;
        float toggle_rate;
    };
    // The rates of the row's rules (IoRowsTakeTheirSerdesModePinsAndClockRates).
    const LANE_CLOCK clocks[] = {
        {"phy_clk", "vccl", 532000000.0F},      {"phy_clk_phs", "vccpt", 2132000000.0F},
        {"emif_phy_clk", "vccl", 532000000.0F}, {"fclk_in[0]", "vccpt", 0.0F},
        {"fclk_in[1]", "vccpt", 0.0F},
    };
    for (const LANE_CLOCK& clock : clocks)
    {
        SCOPED_TRACE(clock.port);
        const UTN_MICRO_TNODES_ENUM port = utn_get_utn_micro_tnodes_enum_by_string(clock.port);
        ASSERT_NE(port, UTN_MICRO_TNODES_INVALID);
        EXPECT_EQ(buffer->get_toggle_rate(port), clock.toggle_rate);
        const double power =
            buffer->get_dynamic_power(utn_get_utn_micro_tnodes_enum_by_string(clock.rail), port, false);
        if (clock.toggle_rate > 0.0F)
            EXPECT_GT(power, 0.0);
        else
            EXPECT_EQ(power, 0.0);
    }
    EXPECT_EQ(buffer->get_toggle_rate(UTN_MICRO_TNODES_INVALID), 0.0F);

    // The routing (2 pF on vccl) switches at the pin's clock port alone.
    const UTN_MICRO_TNODES_ENUM vccl = utn_get_utn_micro_tnodes_enum_by_string("vccl");
    const auto& supplies = buffer->get_power_supplies_by_rail();
    const auto supply =
        std::find_if(supplies.begin(), supplies.end(), [vccl](const auto& entry) { return entry.first == vccl; });
    ASSERT_NE(supply, supplies.end());
    const double volts = supply->second / 1000.0;
    const double pin_rate = buffer->get_toggle_rate(utn_get_utn_micro_tnodes_enum_by_string("clock"));
    ASSERT_GT(pin_rate, 0.0);
    const double routing = 0.5 * 2e-12 * volts * volts * pin_rate;
    EXPECT_NEAR(buffer->get_routing_power(false), routing, 1e-6 * routing);
}

// An IO-IP memory interface row shows the reference clock of its PLL: the
// memory clock, cut to whole MHz, at the row's DDR rate, as the pin row the
// page generates for that clock takes it.
TEST_F(BundledTalvex10, IpRowsShowThePllReferenceClockOfTheirDdrRate)
{
    push({"button_push", "import", QString::fromStdString(s_data_dir + "/samples/talvex10_sample.wtr")});
    pull_all();
    ASSERT_EQ(take_displays(), std::vector<std::string>());
    ASSERT_EQ(cell("IPUSERINPUT_IP_TYPE", 0), "DDR4 SDRAM (HMC)");
    ASSERT_EQ(cell("IPUSERINPUT_DDR_RATE", 0), "Quarter");

    const std::pair<const char*, const char*> clocks[] = {{"1066", "266.5"}, {"1066.9", "266.5"}, {"800", "200"}};
    const std::pair<const char*, double> rates[] = {{"Quarter", 0.25}, {"Half", 0.5}, {"Full", 1.0}};
    for (const auto& [clock, quarter] : clocks)
        for (const auto& [rate, factor] : rates)
        {
            SCOPED_TRACE(std::string(clock) + " MHz " + rate);
            edit("IPUSERINPUT_MEM_CLOCK_FREQ", 0, clock);
            edit("IPUSERINPUT_DDR_RATE", 0, rate);
            EXPECT_EQ(cell("IPUSERINPUT_DDR_RATE", 0), rate);
            EXPECT_DOUBLE_EQ(cell("IOIPPllRefClockFreq", 0).toDouble(), QString(quarter).toDouble() * 4.0 * factor);
            EXPECT_EQ(take_displays(), std::vector<std::string>());
        }
}

// A RAM row shows the width class a 20 Kb block gives its data width, chosen
// by thresholds on the width, and the routing toggle rate of one such block
// from its ports, derated by the blocks its depth stacks and doubled for a
// small single-port or ROM block; a row wider than one block (here a logic
// array memory, as a 20 Kb block row takes at most 40 bits) shows no block
// rate and still estimates. The edits build on each other on the sample's
// first RAM row.
TEST_F(BundledTalvex10, RamRowsShowTheBlockWidthAndTheBlockRoutingRate)
{
    push({"button_push", "import", QString::fromStdString(s_data_dir + "/samples/talvex10_sample.wtr")});
    pull_all();
    ASSERT_EQ(take_displays(), std::vector<std::string>());
    const int row = 0;
    for (const auto& [range, text] : std::vector<std::pair<const char*, const char*>>{{"RAMOutputToggle", "0.25"},
                                                                                      {"RAMClockFreq", "200"},
                                                                                      {"RAMPortAClockEnable", "1"},
                                                                                      {"RAMReadRate", "0.5"},
                                                                                      {"RAMPortBClockFreq", "100"},
                                                                                      {"RAMPortBClockEnable", "0.5"},
                                                                                      {"RAMPortBReadEnable", "1"}})
        edit(range, row, text);

    struct CASE
    {
        const char* type;
        const char* mode;
        const char* width;
        const char* depth;
        const char* block_width;
        const char* rate;
    };
    const char* const block = "20 Kb block";
    const CASE cases[] = {
        {block, "True Dual Port", "32", "512", "40", "1500000000"},
        {block, "True Dual Port", "32", "1024", "40", "750000000"}, // two blocks deep
        {block, "Single Port", "16", "256", "20", "1000000000"},    // small block: doubled
        {block, "ROM", "16", "256", "20", "500000000"},
        {block, "Simple Dual Port", "16", "256", "20", "250000000"},
        {block, "Single Port", "40", "256", "40", "1000000000"},
        {block, "Single Port", "6", "256", "10", "500000000"},
        {block, "Single Port", "5", "256", "5", "250000000"},
        {block, "Single Port", "3", "256", "5", "250000000"},
        {block, "Single Port", "2", "256", "2", "100000000"},
        {block, "Single Port", "1", "256", "1", "50000000"},
        {"Logic array memory", "Single Port", "64", "32", "40 in several blocks", "0"},
        {"Logic array memory", "Single Port", "16", "32", "20", "1000000000"},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(std::string(c.type) + " " + c.mode + " " + c.width + " x " + c.depth);
        edit("RAMType", row, c.type);
        edit("RAMMode", row, c.mode);
        edit("RAMWidth", row, c.width);
        edit("RAMDepth", row, c.depth);
        EXPECT_EQ(cell("RAMPhysicalWidth", row), c.block_width);
        EXPECT_EQ(cell("RAMBlockRoutingToggleRate", row), c.rate);
        EXPECT_GT(cell("RAMRowPower", row).toDouble(), 0.0);
        EXPECT_EQ(take_displays(), std::vector<std::string>());
    }
}

// A 20 Kb block row holds memories of at most one block's width (40 bits;
// the depth may stack blocks, the width may not), while the page takes
// widths up to 1024 for the other memory kinds. A wider entry on a 20 Kb
// block row is refused at the cell with the field's message, which names the
// RAM type it depends on, and the estimate stays as it was; a row of another
// kind takes it, and turning that row into a 20 Kb block row brings its width
// back to the default instead of stopping the estimate.
TEST_F(BundledTalvex10, ATwentyKbBlockRowRefusesAWidthWiderThanOneBlock)
{
    push({"button_push", "import", QString::fromStdString(s_data_dir + "/samples/talvex10_sample.wtr")});
    pull_all();
    ASSERT_EQ(take_displays(), std::vector<std::string>());
    const int row = 0;
    ASSERT_EQ(cell("RAMType", row), "20 Kb block");
    ASSERT_EQ(cell("RAMWidth", row), "40");
    const QString total = cell("Main_TotalPower");

    for (const char* text : {"41", "64", "1024"})
    {
        SCOPED_TRACE(text);
        edit("RAMWidth", row, text);
        const std::vector<std::string> displays = take_displays();
        ASSERT_EQ(displays.size(), 1u);
        const std::string& shown = displays[0];
        EXPECT_EQ(shown.rfind(std::string("display_message | Input field \"Data Width\" has an invalid value of \"") +
                                  text + "\"",
                              0),
                  0u)
            << shown;
        EXPECT_NE(shown.find("RAM Type is one of {20 Kb block}"), std::string::npos) << shown;
        EXPECT_NE(shown.find("(1&lt;=Data Width&lt;=40)"), std::string::npos) << shown;
        EXPECT_EQ(cell("RAMWidth", row), "40");
        EXPECT_EQ(cell("Main_TotalPower"), total);
    }

    edit("RAMType", row, "Logic array memory");
    edit("RAMWidth", row, "64");
    EXPECT_EQ(take_displays(), std::vector<std::string>());
    EXPECT_EQ(cell("RAMWidth", row), "64");
    EXPECT_EQ(cell("RAMPhysicalWidth", row), "40 in several blocks");

    edit("RAMType", row, "20 Kb block");
    EXPECT_EQ(take_displays(), std::vector<std::string>());
    EXPECT_EQ(cell("RAMWidth", row), "40");
    EXPECT_EQ(cell("RAMPhysicalWidth", row), "40");
    EXPECT_GT(cell("RAMRowPower", row).toDouble(), 0.0);
}

// A design file with a 20 Kb block row wider than one block opens with that
// width at its default and an import warning naming the row, and estimates;
// a logic array memory row of the same width keeps it. The full design writes
// the width before the type in its RAM lines, so the width is judged by the
// row's own type, not by the type a new row starts with.
TEST_F(BundledTalvex10, ADesignWithATwentyKbBlockRowWiderThanOneBlockOpensWithAWarning)
{
    std::string design = read_file(s_data_dir + "/samples/talvex10_full.wtr");
    // The 20 Kb block row of 40 bits (first) and the logic array memory row
    // of 10 bits (third), both made 64 bits wide.
    for (const auto& [from, to] :
         {std::pair<std::string, std::string>{"RAMWidth,40,RAMBlocks,480,", "RAMWidth,64,RAMBlocks,480,"},
          {"RAMWidth,10,RAMBlocks,12,", "RAMWidth,64,RAMBlocks,12,"}})
    {
        const size_t at = design.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        design.replace(at, from.size(), to);
    }
    push({"button_push", "import", QString::fromStdString(m_work.write("design.wtr", design))});
    const std::vector<QStringList> opened = pull_all();
    EXPECT_TRUE(std::any_of(opened.begin(), opened.end(),
                            [](const QStringList& pulled) { return pulled.value(0) == "data_imported"; }));
    const std::vector<std::string> displays = take_displays();
    ASSERT_EQ(displays.size(), 1u);
    const std::string& warnings = displays[0];
    EXPECT_EQ(warnings.rfind("display_custom_message | Import Warnings on RAM worksheet.", 0), 0u) << warnings;
    EXPECT_NE(warnings.find("Row 1: Input field \"Data Width\" had an invalid import value of \"64\". The field "
                            "was defaulted to a value of \"40\" instead."),
              std::string::npos)
        << warnings;
    EXPECT_EQ(warnings.find("Row 3:"), std::string::npos) << warnings;

    EXPECT_EQ(cell("RAMType", 0), "20 Kb block");
    EXPECT_EQ(cell("RAMWidth", 0), "40");
    EXPECT_GT(cell("RAMRowPower", 0).toDouble(), 0.0);
    EXPECT_EQ(cell("RAMType", 2), "Logic array memory");
    EXPECT_EQ(cell("RAMWidth", 2), "64");
    EXPECT_GT(cell("Main_TotalPower").toDouble(), 0.0);
}

TEST_F(BundledTalvex10, IoRowsTakeTheirBankSupplyAndCellAndTheSummaryItsUtilisation)
{
    push({"button_push", "import", QString::fromStdString(s_data_dir + "/samples/talvex10_sample.wtr")});
    pull_all();
    ASSERT_EQ(take_displays(), std::vector<std::string>());

    MODEL* model = CONTROLLER_TEST_ACCESS::get_model(m_id);
    PE_MANAGER_INTERFACE& design = *model->get_pe_manager();
    const std::string io_type = "io_row_configuration";
    const FIELD_TYPE_ID module_field("io_category", "module");
    const FIELD_TYPE_ID vccn_field("io_category", "vccn_voltage");
    const FIELD_TYPE_ID cell_field("io_category", "cell_name");

    // The module's VCCN in mV and I/O cell on the selected device's package.
    using ROWS = std::map<std::string, std::pair<int, std::string>>;
    const auto rows = [&] {
        ROWS found;
        for (unsigned id = 0; id < design.get_configuration_count(io_type); ++id)
        {
            ZAN_CONFIGURATION& row = *design.get_configuration(io_type, id);
            const std::string& module = row.get_field_value(module_field)->get_value_string();
            // The page's empty default row stays beside the sample's rows.
            if (module.empty())
                continue;
            found[module] = {row.get_field_value(vccn_field)->get_value_int(),
                             row.get_field_value(cell_field)->get_value_string()};
        }
        return found;
    };
    EXPECT_EQ(rows(), (ROWS{{"top|status_leds", {1800, "io_48_lvds_tile"}},
                            {"top|ddr4_phy", {1800, "io_48_lvds_tile"}},
                            {"top|lvds_rx", {1800, "io_48_lvds_tile"}}}));
    // A 3VIO bank has its own cell and 3.3 V.
    edit("IOBank", 0, "3VIO");
    EXPECT_EQ(take_displays(), std::vector<std::string>());
    EXPECT_EQ(rows().at("top|status_leds"), std::make_pair(3300, std::string("io_3vio_buffer")));

    // The largest device has the newer LVDS tile; the rows follow the edit.
    edit("Device", 0, "T10X040");
    EXPECT_EQ(take_displays(), std::vector<std::string>());
    EXPECT_EQ(rows(), (ROWS{{"top|status_leds", {3300, "io_3vio_buffer"}},
                            {"top|ddr4_phy", {1800, "new_mod_io_48_lvds_tile"}},
                            {"top|lvds_rx", {1800, "new_mod_io_48_lvds_tile"}}}));

    // The summary's utilisation: used buffers of the bank types over their
    // pins on the package (PK45B: GPIO 144 + 24 + 64, HPS 48 + 24, 3V 48).
    const ZAN_ARCHITECTURE& architecture = *ZAN_ARCHITECTURE::get_architecture(ZAN_FAMILY::KAZRIN);
    const std::string summary_type = "io_summary";
    const CONFIGURATION_MAPPING_RULES& rules = *architecture.get_configuration_mapping_rules(summary_type);
    ASSERT_EQ(design.get_configuration_count(summary_type), 1u);
    ZAN_CONFIGURATION& summary = *design.get_configuration(summary_type, 0);
    RECORDING_PE_MANAGER manager;
    const std::string count_of = "pe_count_by_name(io_row_configuration|";
    manager.answers[count_of + "1P8V|io_buffer_bidir)"] = 46;
    manager.answers[count_of + "INPACKAGE|io_buffer_bidir)"] = 12;
    manager.answers[count_of + "HPS_1P8V|io_buffer_bidir)"] = 18;
    manager.answers[count_of + "3VIO|io_buffer_bidir)"] = 12;
    const std::pair<const char*, double> utilisations[] = {
        {"gpio_utilization", 58.0 / 232.0}, {"hpsio_utilization", 18.0 / 72.0}, {"io3v_utilization", 12.0 / 48.0}};
    const unsigned id = 0;
    for (const auto& expected : utilisations)
    {
        const FIELD_TYPE_ID field("io_category", expected.first);
        auto share = FIELD_VALUE::create(FIELD_DATA_TYPE::DOUBLE);
        rules.get_output_field_mapping(field)->execute(&summary, &manager, &summary_type, &id, nullptr, nullptr,
                                                       nullptr, 0, nullptr, nullptr, nullptr, nullptr, *share);
        EXPECT_DOUBLE_EQ(share->get_value_double(), expected.second) << expected.first;
        // The design's own manager places no I/O buffers in banks yet.
        EXPECT_DOUBLE_EQ(summary.get_field_value(field)->get_value_double(), 0.0) << expected.first;
    }
}

// A design with memory, DSP and I/O rows of every kind on the sample part:
// each row gets, per element type, the instances a hand count gives.
TEST_F(BundledTalvex10, RamDspAndIoRowsGetTheirElementCounts)
{
    const std::string io_head = "BLOCK,io_row_group,IOUSERINPUT_MODULE,";
    const std::string design =
        "ZAN_IMPORT_VERSION,2.13\n"
        "BLOCK,family_definition,Family,Talvex 10,Device,T10M027,XCVRGrade,Grade 2,Package,PK45B (45 "
        "mm<_VESSIK_COMMA_> 1760 balls),TempGrade,Extended,PowerChar,Typical\n"
        // 32 x 1024 takes 2 blocks of 40 x 512; 1 x 20481 takes 2 of 1 x 20480.
        "BLOCK,ram_row_group,RAMModule,top|wide,RAMType,20 Kb block,RAMBlocks,3,RAMWidth,32,RAMDepth,1024\n"
        "BLOCK,ram_row_group,RAMModule,top|deep,RAMType,20 Kb block,RAMBlocks,2,RAMWidth,1,RAMDepth,20481\n"
        "BLOCK,ram_row_group,RAMModule,top|fifo,RAMType,Logic array memory,RAMBlocks,6,RAMWidth,20,RAMDepth,32\n"
        // Pairs of 18 x 19 share a block; the part has no DSP prime blocks.
        "BLOCK,dsp_row_group,DSPModule,top|mac,DSPBlocks,5,DSPMode,18 x 19\n"
        "BLOCK,dsp_row_group,DSPModule,top|big,DSPBlocks,4,DSPMode,27 x 27\n" +
        io_head +
        "top|gpio,IOUSERINPUT_APPLICATION,GPIO,IOUSERINPUT_INPUT_PINS,10,IOUSERINPUT_OUTPUT_PINS,10,"
        "IOUSERINPUT_BIDIR_PINS,5,"
        "IOUSERINPUT_REGISTERED_PIN,yes,IOBank,1P8V\n" +
        io_head +
        "top|emif_io,IOUSERINPUT_APPLICATION,EMIF I/O,IOUSERINPUT_INPUT_PINS,0,IOUSERINPUT_OUTPUT_PINS,30,"
        "IOUSERINPUT_BIDIR_PINS,30,"
        "IOBank,3VIO_3C\n" +
        io_head +
        "top|ddr4,IOUSERINPUT_APPLICATION,EMIF,IOUSERINPUT_EMIF_PROTOCOL,DDR4,IOUSERINPUT_OUTPUT_PINS,24,"
        "IOUSERINPUT_BIDIR_PINS,80,IOUSERINPUT_DQS_PINS,2,IOEMIFLanes,8,IOUSERINPUT_DDR_RATE,Quarter,"
        "IOPinFreq,1066.6\n" +
        io_head +
        "top|qdr2,IOUSERINPUT_APPLICATION,Soft EMIF,IOUSERINPUT_EMIF_PROTOCOL,QDR II SRAM,"
        "IOUSERINPUT_BIDIR_PINS,36,IOUSERINPUT_DQ_PINS,18,IOEMIFLanes,2,IOUSERINPUT_MEM_DEVICES,2,"
        "IOUSERINPUT_DDR_RATE,Quarter\n" +
        io_head +
        "top|qdr4,IOUSERINPUT_APPLICATION,EMIF,IOUSERINPUT_EMIF_PROTOCOL,QDR IV,IOUSERINPUT_BIDIR_PINS,72,"
        "IOUSERINPUT_DQ_PINS,36,IOEMIFLanes,2,IOUSERINPUT_DDR_RATE,Quarter\n" +
        io_head +
        "top|rldram,IOUSERINPUT_APPLICATION,EMIF,IOUSERINPUT_EMIF_PROTOCOL,RLDRAM 3,IOUSERINPUT_BIDIR_PINS,36,"
        "IOUSERINPUT_DQ_PINS,36,IOEMIFLanes,1,IOUSERINPUT_DDR_RATE,Quarter\n" +
        io_head +
        "top|lanes,IOUSERINPUT_APPLICATION,EMIF,IOUSERINPUT_EMIF_PROTOCOL,None,IOEMIFLanes,3,"
        "IOUSERINPUT_DDR_RATE,Quarter\n" +
        io_head +
        "top|rx,IOUSERINPUT_APPLICATION,SERDES,IOSerdesMode,rx_dyn_cdr,IOSerdesChannels,7,IOSerdesRate,1000\n" +
        io_head +
        "top|tx,IOUSERINPUT_APPLICATION,SERDES,IOSerdesMode,tx_dyn,IOSerdesChannels,4,IOImportedFromZano,yes,"
        "IOSerdesRate,1000\n";
    push({"button_push", "import", QString::fromStdString(m_work.write("counts.wtr", design))});
    pull_all();
    // The columns the design leaves out take their defaults, with one report
    // of them; nothing else is shown.
    const std::vector<std::string> displays = take_displays();
    ASSERT_EQ(displays.size(), 1u);
    EXPECT_EQ(displays[0].rfind("display_custom_message | Import Warnings on DSP worksheet.", 0), 0u);
    EXPECT_NE(displays[0].find("| WTR Import Warnings"), std::string::npos);

    // Instances per row module and element type, as the element builder of
    // the design's manager makes them from the rows' count rules (the
    // Kazrin manager does not build elements in its update cycle yet).
    MODEL* model = CONTROLLER_TEST_ACCESS::get_model(m_id);
    auto* elements = dynamic_cast<PE_MANAGER_PE*>(model->get_pe_manager());
    ASSERT_NE(elements, nullptr);
    typedef std::map<std::string, std::map<std::string, unsigned>> COUNTS;
    const auto counts = [&](const std::string& config_type, const std::string& category) {
        elements->PE_MANAGER_PE::remove_power_elements_all(config_type);
        for (unsigned id = 0; id < elements->get_configuration_count(config_type); ++id)
            elements->PE_MANAGER_PE::create_power_elements(config_type, id, PE_SCOPE_CONFIGURATION);
        COUNTS found;
        const auto groups = elements->get_power_elements().find(config_type);
        if (groups == elements->get_power_elements().end())
            return found;
        for (const auto& [id, row_groups] : groups->second)
        {
            const std::string module = elements->get_configuration(config_type, id)
                                           ->get_field_value(FIELD_TYPE_ID(category, "module"))
                                           ->value_to_string();
            for (const auto& group : row_groups)
                found[module][utn_get_debug_string(group.pe->get_type())] += group.instances;
        }
        return found;
    };

    // The MLAB row also registers 20 data and 2 x 5 address bits a block,
    // below one logic element that holds them. Each M20K row has one column
    // control, each DSP row in use one row clock.
    EXPECT_EQ(counts("ram_row_configuration", "ram"),
              (COUNTS{{"top|wide", {{"ram_block", 6}, {"m20k_column_ctrl", 1}}},
                      {"top|deep", {{"ram_block", 4}, {"m20k_column_ctrl", 1}}},
                      {"top|fifo", {{"mlab", 6}, {"lab", 1}, {"lab_register", 180}}}}));
    EXPECT_EQ(counts("dsp_row_configuration", "dsp"), (COUNTS{{"top|mac", {{"dsp_block", 3}, {"dsp_row_clock", 1}}},
                                                              {"top|big", {{"dsp_block", 4}, {"dsp_row_clock", 1}}}}));

    // I/O: the subsystem element counts the row's IO48 LVDS tiles.
    const auto io = [](unsigned tiles, unsigned in, unsigned out, unsigned bidir, unsigned pairs, unsigned structures,
                       unsigned lanes, unsigned controllers, unsigned serdes_channels = 0) {
        std::map<std::string, unsigned> row;
        const std::pair<const char*, unsigned> all[] = {
            {"io_subsystem", tiles},         {"io_buffer_in", in},     {"io_buffer_out", out},
            {"io_buffer_bidir", bidir},      {"ioereg_pnr_x2", pairs}, {"ioereg_struct", structures},
            {"io_lane_lvds_wrapper", lanes}, {"iohmc", controllers},   {"io_serdes", serdes_channels}};
        for (const auto& [type, count] : all)
        {
            if (count != 0)
                row[type] = count;
        }
        return row;
    };
    EXPECT_EQ(counts("io_row_configuration", "io_category"),
              (COUNTS{
                  // 25 registered pins: one tile of 48, 13 register pairs.
                  {"top|gpio", io(1, 10, 10, 5, 13, 25, 0, 0)},
                  // 60 pins; a 3VIO_3C bank has no bidirectional pads.
                  {"top|emif_io", io(2, 0, 30, 0, 0, 0, 0, 0)},
                  // 2 x 8 strobe lanes + 4.
                  {"top|ddr4", io(5, 0, 24, 80, 0, 0, 20, 5)},
                  // 36 bits over 2 devices of 18 bits: 2 x 4 + 3 lanes.
                  {"top|qdr2", io(3, 0, 0, 36, 0, 0, 11, 3)},
                  // 72 bits: 2 x 8 + 4 lanes.
                  {"top|qdr4", io(5, 0, 0, 72, 0, 0, 20, 5)},
                  // 36 bits: 2 x 4 + 3 lanes.
                  {"top|rldram", io(3, 0, 0, 36, 0, 0, 11, 3)},
                  {"top|lanes", io(1, 0, 0, 0, 0, 0, 3, 1)},
                  // 7 channels: 2 lanes of 6, 1 tile of 24, pads on the
                  // receiving side, two register structures and one SERDES
                  // element a channel.
                  {"top|rx", io(1, 7, 0, 0, 0, 14, 2, 1, 7)},
                  // Imported: no pads of its own.
                  {"top|tx", io(1, 0, 0, 0, 0, 8, 1, 1, 4)},
              }));

    // A part whose DSP blocks are of the other kind counts those instead; its
    // I/O tiles hold 24 general-purpose pins and its pads are doubled.
    edit("Device", 0, "T10X040");
    ASSERT_EQ(take_displays(), std::vector<std::string>());
    EXPECT_EQ(counts("dsp_row_configuration", "dsp"), (COUNTS{{"top|mac", {{"dsp_prime", 3}, {"dsp_row_clock", 1}}},
                                                              {"top|big", {{"dsp_prime", 4}, {"dsp_row_clock", 1}}}}));
    const COUNTS io_rows = counts("io_row_configuration", "io_category");
    EXPECT_EQ(io_rows.at("top|gpio"), io(2, 20, 20, 10, 13, 25, 0, 0));
    EXPECT_EQ(io_rows.at("top|emif_io"), io(3, 0, 60, 0, 0, 0, 0, 0));
    EXPECT_EQ(io_rows.at("top|rx"), io(1, 14, 0, 0, 0, 14, 2, 1, 7));
}

// The counts and rates of the logic, clock, PLL, RAM and I/O rows that the
// architecture's element rules give on the sample design, worked out by hand.
TEST_F(BundledTalvex10, SampleRowsCountTheirElementsAndClockThem)
{
    push({"button_push", "import", QString::fromStdString(s_data_dir + "/samples/talvex10_sample.wtr")});
    pull_all();
    ASSERT_EQ(take_displays(), std::vector<std::string>());

    PE_MANAGER_INTERFACE& design = *CONTROLLER_TEST_ACCESS::get_model(m_id)->get_pe_manager();
    const ZAN_ARCHITECTURE& architecture = *ZAN_ARCHITECTURE::get_architecture(ZAN_FAMILY::KAZRIN);
    // The row of the configuration type whose name field holds the text.
    const auto find_row = [&](const std::string& config_type, const FIELD_TYPE_ID& name_field,
                              const std::string& name) -> ZAN_CONFIGURATION* {
        for (unsigned id = 0; id < design.get_configuration_count(config_type); ++id)
        {
            ZAN_CONFIGURATION* row = design.get_configuration(config_type, id);
            if (row->get_field_value(name_field)->value_to_string() == name)
                return row;
        }
        ADD_FAILURE() << "no row " << name << " in " << config_type;
        return nullptr;
    };

    struct COUNT_CASE
    {
        std::string config_type;
        FIELD_TYPE_ID name_field;
        std::string name;
        PE_TYPE_ID pe_type;
        unsigned count;
    };
    const FIELD_TYPE_ID logic_module("logic_category", "module");
    const FIELD_TYPE_ID clock_domain("clock_category", "domain");
    const FIELD_TYPE_ID pll_module("pll_category", "module");
    const FIELD_TYPE_ID ram_module("ram", "module");
    const FIELD_TYPE_ID io_module("io_category", "module");
    const std::string logic = "logic_row_configuration";
    const std::string clock = "clock_row_configuration";
    const std::string pll = "pll_row_configuration";
    const std::string ram = "ram_row_configuration";
    const std::string io = "io_row_configuration";
    const PE_TYPE_ID alm("lab", "lab_alm");
    const PE_TYPE_ID reg("lab", "lab_register");
    const PE_TYPE_ID mlab("mlab", "mlab");
    const std::vector<COUNT_CASE> counts = {
        // Half ALMs halved, registers as entered.
        {logic, logic_module, "top|packet_parser", alm, 21000},
        {logic, logic_module, "top|packet_parser", reg, 96000},
        {logic, logic_module, "top|dma_engine", alm, 9250},
        {logic, logic_module, "top|dma_engine", reg, 40000},
        {clock, clock_domain, "core_clk", PE_TYPE_ID("clock_00", "clock_00"), 138000},
        {clock, clock_domain, "dma_clk", PE_TYPE_ID("clock_00", "clock_00"), 58500},
        {pll, pll_module, "top|core_pll", PE_TYPE_ID("pll", "pll"), 2},
        {pll, pll_module, "top|core_pll", PE_TYPE_ID("io_pll", "io_pll"), 0},
        {pll, pll_module, "top|emif_pll", PE_TYPE_ID("pll", "pll"), 0},
        {pll, pll_module, "top|emif_pll", PE_TYPE_ID("io_pll", "io_pll"), 1},
        // Three MLAB blocks of 10 x 64: one MLAB element and 10 + 2 x 6
        // registers each; the 20 Kb blocks use none.
        {ram, ram_module, "top|packet_buffer", mlab, 0},
        {ram, ram_module, "top|packet_buffer", reg, 0},
        {ram, ram_module, "top|desc_fifo", mlab, 3},
        {ram, ram_module, "top|desc_fifo", reg, 66},
        {io, io_module, "top|status_leds", PE_TYPE_ID("io_subsystem", "io_serdes"), 0},
        {io, io_module, "top|ddr4_phy", PE_TYPE_ID("io_subsystem", "io_serdes"), 0},
        {io, io_module, "top|lvds_rx", PE_TYPE_ID("io_subsystem", "io_serdes"), 6},
    };
    for (const COUNT_CASE& c : counts)
    {
        SCOPED_TRACE(c.name + " " + c.pe_type.to_string());
        ZAN_CONFIGURATION* row = find_row(c.config_type, c.name_field, c.name);
        ASSERT_NE(row, nullptr);
        const PE_MAPPING_RULES& rules =
            architecture.get_configuration_mapping_rules(c.config_type)->get_existing(c.pe_type);
        EXPECT_EQ(rules.instance_count->get_count(row, nullptr, &c.pe_type, &design), c.count);
    }

    struct RATE_CASE
    {
        std::string config_type;
        FIELD_TYPE_ID name_field;
        std::string name;
        PE_TYPE_ID pe_type;
        bool attribute;
        std::string rule;
        std::string value;
    };
    const PE_TYPE_ID clock_net("clock_00", "clock_00");
    const std::vector<RATE_CASE> rates = {
        // 350 MHz at 12.5 % and 250 MHz at 10 %; registers toggle with the clock.
        {logic, logic_module, "top|packet_parser", alm, false, "clock", "43750000"},
        {logic, logic_module, "top|packet_parser", reg, false, "clock", "700000000"},
        {logic, logic_module, "top|dma_engine", alm, false, "clock", "25000000"},
        {logic, logic_module, "top|dma_engine", reg, false, "clock", "500000000"},
        {clock, clock_domain, "core_clk", clock_net, false, "clock", "700000000"},
        {clock, clock_domain, "core_clk", clock_net, true, "global_enable", "1"},
        {clock, clock_domain, "core_clk", clock_net, true, "local_enable", "1"},
        {clock, clock_domain, "dma_clk", clock_net, false, "clock", "500000000"},
        {clock, clock_domain, "dma_clk", clock_net, true, "local_enable", "0.8"},
    };
    for (const RATE_CASE& c : rates)
    {
        SCOPED_TRACE(c.name + " " + c.pe_type.to_string() + " " + c.rule);
        ZAN_CONFIGURATION* row = find_row(c.config_type, c.name_field, c.name);
        ASSERT_NE(row, nullptr);
        const PE_MAPPING_RULES& rules =
            architecture.get_configuration_mapping_rules(c.config_type)->get_existing(c.pe_type);
        const NAMED_TRANSLATION_RULES& table =
            c.attribute ? rules.attribute_translations : rules.toggle_rate_translations;
        std::unique_ptr<FIELD_VALUE> result =
            FIELD_VALUE::create(c.attribute ? FIELD_DATA_TYPE::STRING : FIELD_DATA_TYPE::LONG64);
        const unsigned config_id = 0;
        table.at(c.rule)->execute(row, &design, &c.config_type, &config_id, nullptr, &c.pe_type, nullptr, 0,
                                  c.attribute ? &c.rule : nullptr, nullptr, nullptr, c.attribute ? nullptr : &c.rule,
                                  *result);
        EXPECT_EQ(result->value_to_string(), c.value);
    }
}

// The two transceiver rows of the sample design through the architecture's
// own channel-element rules, run on the design's rows with its manager.
// top|eth_mac: 4 channels from channel 4 of die 0 at 25000 Mbps and 1.12 V,
// PCS and AIB width 40, floating DFE taps, compensation and post-tap on, a
// PLL at 12500 MHz with its fPLL VCO at 50000 MHz, duplex. top|pcie_x8: 8
// channels from channel 0 of die 1 at 8000 Mbps and 1.03 V, PCS width 32,
// AIB width 20, low latency, fixed tap 1, compensation and post-tap off,
// PCIe gen-3 with hard IP, PLL 4000 MHz and VCO 32000 MHz, transmit only.
TEST_F(BundledTalvex10, TransceiverRowsTakeTheirPowerModesClockRatesBanksAndUtilisation)
{
    push({"button_push", "import", QString::fromStdString(s_data_dir + "/samples/talvex10_sample.wtr")});
    pull_all();
    ASSERT_EQ(take_displays(), std::vector<std::string>());

    PE_MANAGER_INTERFACE& design = *CONTROLLER_TEST_ACCESS::get_model(m_id)->get_pe_manager();
    const ZAN_ARCHITECTURE& architecture = *ZAN_ARCHITECTURE::get_architecture(ZAN_FAMILY::KAZRIN);
    const std::string xcvr_type = "xcvr_row_configuration";
    const PE_TYPE_ID channel("velot_chan", "vl2_lane_a");
    const PE_MAPPING_RULES& rules = architecture.get_configuration_mapping_rules(xcvr_type)->get_existing(channel);

    std::map<std::string, unsigned> row_of_module;
    for (unsigned id = 0; id < design.get_configuration_count(xcvr_type); ++id)
        row_of_module[design.get_configuration(xcvr_type, id)
                          ->get_field_value(FIELD_TYPE_ID("xcvr", "module"))
                          ->get_value_string()] = id;
    ASSERT_EQ(row_of_module.count("top|eth_mac"), 1u);
    ASSERT_EQ(row_of_module.count("top|pcie_x8"), 1u);

    // The value of the element rule (attribute or port toggle rate) on the row.
    const auto evaluate = [&](const std::string& module, bool attribute, const std::string& name) {
        const NAMED_TRANSLATION_RULES& table =
            attribute ? rules.attribute_translations : rules.toggle_rate_translations;
        std::unique_ptr<FIELD_VALUE> result =
            FIELD_VALUE::create(attribute ? FIELD_DATA_TYPE::STRING : FIELD_DATA_TYPE::LONG64);
        const unsigned config_id = row_of_module.at(module);
        table.at(name)->execute(design.get_configuration(xcvr_type, config_id), &design, nullptr, &config_id, nullptr,
                                &channel, nullptr, 0, attribute ? &name : nullptr, nullptr, nullptr,
                                attribute ? nullptr : &name, *result);
        return result->value_to_string();
    };
    const std::vector<std::tuple<std::string, std::string, std::string>> attributes = {
        // Half of 25000 Mbps is at least 7000: full rate; low latency: rate 2.
        {"powermode_ac_cdr", "CDR_AC_DIV1", "CDR_AC_DIV2"},
        {"powermode_ac_cgb", "CGB_AC_HS", "CGB_AC_1P0"},
        // 50000 / 12500 / 2 = 2; 32000 / 4000 / 2 = 4.
        {"powermode_ac_fpll_lcnt", "FPLL_LCNT_1P1_DIV2", "FPLL_LCNT_1P0_DIV4"},
        {"powermode_ac_dfe", "DFE_AC_FLOAT_HIGH", "DFE_AC_FXTAP1"},
        {"powermode_ac_lc", "LC2_AC_DIV1", "LC0_AC_DIV2"},
        {"powermode_ac_ctle", "CTLE_PWR_AC4", "CTLE_PWR_AC2"},
        {"powermode_ac_ser", "SER_AC_EN_1P1", "SER_AC_DIS_1P0"},
        {"powermode_ac_vccert", "VCCERT_AC_1P1", "VCCERT_AC_1P0"},
        {"tx_post_tap", "POST_TAP_EN", "POST_TAP_OFF"},
        // A duplex row computes its receiver mode, a transmit-only row is off.
        {"powermode_ac_rx", "CTLE_PWR_AC4", "RX_AC_OFF"},
    };
    for (const auto& [name, ethernet, pcie] : attributes)
    {
        EXPECT_EQ(evaluate("top|eth_mac", true, name), ethernet) << name;
        EXPECT_EQ(evaluate("top|pcie_x8", true, name), pcie) << name;
    }
    // Data rate x 2 / width, the AIB clock twice that.
    const std::vector<std::tuple<std::string, std::string, std::string>> ports = {
        {"clock", "1250000000", "500000000"},
        {"aib_clk", "2500000000", "1600000000"},
        {"pld_clk", "1250000000", "500000000"},
    };
    for (const auto& [name, ethernet, pcie] : ports)
    {
        EXPECT_EQ(evaluate("top|eth_mac", false, name), ethernet) << name;
        EXPECT_EQ(evaluate("top|pcie_x8", false, name), pcie) << name;
    }

    // The rows' own columns: the data rate the TX PLL output carries (twice
    // its frequency) and the VCCER voltage in millivolts.
    for (const auto& [module, pll_rate, millivolts] :
         {std::make_tuple("top|eth_mac", 25.0e9, 1120), std::make_tuple("top|pcie_x8", 8.0e9, 1030)})
    {
        const ZAN_CONFIGURATION& row = *design.get_configuration(xcvr_type, row_of_module.at(module));
        EXPECT_DOUBLE_EQ(row.get_field_value(FIELD_TYPE_ID("xcvr", "tx_pll_datarate_bps"))->get_value_double(),
                         pll_rate)
            << module;
        EXPECT_EQ(row.get_field_value(FIELD_TYPE_ID("xcvr", "vccer_voltage_mv"))->get_value_int(), millivolts)
            << module;
    }

    // 20 of the package's 48 channels are used (top|eth_100g adds 4 on die 0,
    // the third-generation top|eth_400g 4 on die 1).
    EXPECT_EQ(cell("HSSIChannelUtilization"), "41.6667%");

    // The banks of the page: die 0 banks 0 and 1, die 1 banks 0 and 1.
    const auto bank = [&](int pe_index, const std::string& property, FIELD_DATA_TYPE type,
                          const std::string* attribute = nullptr) {
        TRANSLATION_CALL call("TRANSLATION_FUNCTIONS_KZ::get_cgb_master_hs_clk_properties",
                              {xcvr_type, "xcvr", "channel_count", "die_id", "starting_channel", "vccer_voltage",
                               "datarate_mbps", property, "op_mode", "duplex", "tx", "rx", "", "velot_type", "k4271a",
                               "k4271b", "k4272a", "k4272b"});
        TRANSLATION_CONTEXT context;
        context.pe_manager = &design;
        context.pe_index = pe_index;
        context.attribute_name = attribute;
        static const std::string s_vccer = "vccer";
        context.supply_name = &s_vccer;
        return call.run(context, type)->value_to_string();
    };
    const std::string lc_top = "powermode_ac_clknet_hs_x1_lc_t";
    EXPECT_EQ(bank(0, "global_hs", FIELD_DATA_TYPE::STRING), "XCVR_0");
    EXPECT_EQ(bank(3, "global_hs", FIELD_DATA_TYPE::STRING), "XCVR_1");
    EXPECT_EQ(bank(3, "local_hs", FIELD_DATA_TYPE::STRING), "XHSSI_TILE_1");
    EXPECT_EQ(bank(1, "voltage", FIELD_DATA_TYPE::INT), "1120");
    EXPECT_EQ(bank(2, "voltage", FIELD_DATA_TYPE::INT), "1030");
    EXPECT_EQ(bank(1, "tr_from_datarate", FIELD_DATA_TYPE::LONG64), "25000000000");
    EXPECT_EQ(bank(1, "attribute", FIELD_DATA_TYPE::STRING, &lc_top), "AC_OFF_X1_LCT");
    EXPECT_EQ(bank(2, "attribute", FIELD_DATA_TYPE::STRING, &lc_top), "CLK_NET_X1_LCT_AC_1P0");
}

// The HBM channel rows and the ADC rows of the sample design through the
// architecture's own rules, with the design's manager. Bottom stack: channel
// 1 is off on both pseudo channels, 2 (read_write/idle), 3 (off/read), 5
// (idle/off) and 6 (read/read_write) are active, so pair 1 has two active
// channels and pairs 2 and 3 one each; the top stack has channel 0
// (read_write twice). Of the four ADC rows three are awake on some level;
// the sample's part has no DRX die, the largest part four ADC tiles of two
// ports.
TEST_F(BundledTalvex10, HbmAndAdcRowsTranslateThroughTheirRules)
{
    push({"button_push", "import", sample_with_stack_rows()});
    pull_all();
    ASSERT_EQ(take_displays(), std::vector<std::string>());

    PE_MANAGER_INTERFACE& design = *CONTROLLER_TEST_ACCESS::get_model(m_id)->get_pe_manager();
    const ZAN_ARCHITECTURE& architecture = *ZAN_ARCHITECTURE::get_architecture(ZAN_FAMILY::KAZRIN);
    const std::string hbm = "hbm_row_configuration";
    // The six rows of the sample, then the page's empty rows, whose two
    // pseudo channels are off.
    ASSERT_EQ(design.get_configuration(hbm, 5)->get_field_value(FIELD_TYPE_ID("hbm", "module"))->value_to_string(),
              "top|hbm_ctrl|ch1");
    const PE_TYPE_ID top("hbm_top", "hbm_phy");
    const PE_TYPE_ID bottom("hbm_bottom", "hbm_phy");
    // The stack elements are the stack summary's, sized by the device's code:
    // the sample's part has no stack ("0"); a copy of the summary with code
    // "L" (both stacks) translates the rows.
    const std::string stacks = "hbm_summary";
    const FIELD_TYPE_ID code("hbm", "device_code");
    EXPECT_EQ(design.get_configuration(stacks, 0)->get_field_value(code)->value_to_string(), "0");
    ZAN_CONFIGURATION stack_summary;
    for (const FIELD_TYPE_ID& field : architecture.get_configuration_description(stacks)->get_fields())
        stack_summary.add_field(field, design.get_field_value(field, stacks, 0)->clone());
    stack_summary.get_field_value(code)->set_value_string("L");
    const PE_MAPPING_RULES& rules = architecture.get_configuration_mapping_rules(stacks)->get_existing(top);
    const auto attribute = [&](const PE_TYPE_ID& pe_type, const std::string& name) {
        std::unique_ptr<FIELD_VALUE> result = FIELD_VALUE::create(FIELD_DATA_TYPE::STRING);
        const unsigned config_id = 0;
        rules.attribute_translations.at(name)->execute(&stack_summary, &design, &stacks, &config_id, nullptr, &pe_type,
                                                       nullptr, 0, &name, nullptr, nullptr, nullptr, *result);
        return result->get_value_string();
    };
    const std::vector<std::tuple<std::string, std::string, std::string>> hbm_cases = {
        {"num_8x_a", "4", "1"},           {"num_2x_2a", "1", "0"},
        {"num_2x_1a_1p", "2", "1"},       {"stack_state", "NONZERO", "NONZERO"},
        {"num_pc_read_write", "2", "2"},  {"num_pc_read", "2", "0"},
        {"vendor", "SKH_8HI", "SKH_8HI"},
    };
    for (const auto& [name, on_bottom, on_top] : hbm_cases)
    {
        EXPECT_EQ(attribute(bottom, name), on_bottom) << name;
        EXPECT_EQ(attribute(top, name), on_top) << name;
    }

    const std::string summary = "adc_summary";
    ZAN_CONFIGURATION row;
    for (const FIELD_TYPE_ID& field : architecture.get_configuration_description(summary)->get_fields())
        row.add_field(field, design.get_field_value(field, summary, 0)->clone());
    FIELD_VALUE& device = *row.get_field_value(FIELD_TYPE_ID("main", "device"));
    EXPECT_EQ(device.value_to_string(), "T10M027");
    const FIELD_TYPE_ID utilization("adc", "utilization");
    const auto evaluate = [&] {
        FIELD_VALUE& result = *row.get_field_value(utilization);
        architecture.get_configuration_mapping_rules(summary)
            ->get_output_field_mapping(utilization)
            ->execute(&row, &design, &summary, nullptr, nullptr, nullptr, nullptr, 0, nullptr, nullptr, nullptr,
                      nullptr, result);
        return result.get_value_double();
    };
    EXPECT_DOUBLE_EQ(evaluate(), 0.0);
    device.set_value_string("T10X040");
    EXPECT_DOUBLE_EQ(evaluate(), 3.0 / 8.0);
}

// The UMT rows of the sample design through the toggle-rate rule of their
// element: a fourth-generation mode at 400 MHz, a third-generation one (the
// PLD clock does not matter), a processor-link mode and a disabled block.
TEST_F(BundledTalvex10, UmtRowsTakeTheToggleRateOfTheirProtocol)
{
    push({"button_push", "import", QString::fromStdString(s_data_dir + "/samples/talvex10_sample.wtr")});
    pull_all();
    ASSERT_EQ(take_displays(), std::vector<std::string>());

    PE_MANAGER_INTERFACE& design = *CONTROLLER_TEST_ACCESS::get_model(m_id)->get_pe_manager();
    const ZAN_ARCHITECTURE& architecture = *ZAN_ARCHITECTURE::get_architecture(ZAN_FAMILY::KAZRIN);
    const std::string umt = "umt_row_configuration";
    const PE_TYPE_ID umt_type("umt", "umt");
    TRANSLATION_RULE& rule =
        *architecture.get_configuration_mapping_rules(umt)->get_existing(umt_type).toggle_rate_translations.at("clock");
    const std::vector<std::pair<std::string, int64_t>> expected = {{"top|host_link", 800000000},
                                                                   {"top|legacy_link", 500000000},
                                                                   {"top|proc_link", 1200000000},
                                                                   {"top|spare_link", 0}};
    for (unsigned row = 0; row < expected.size(); ++row)
    {
        ZAN_CONFIGURATION* configuration = design.get_configuration(umt, row);
        ASSERT_EQ(configuration->get_field_value(FIELD_TYPE_ID("umt", "module"))->value_to_string(),
                  expected[row].first);
        std::unique_ptr<FIELD_VALUE> result = FIELD_VALUE::create(FIELD_DATA_TYPE::LONG64);
        const std::string port = "clock";
        rule.execute(configuration, &design, &umt, &row, nullptr, &umt_type, nullptr, 0, nullptr, nullptr, nullptr,
                     &port, *result);
        EXPECT_EQ(result->get_value_long64(), expected[row].second) << expected[row].first;
    }
}

// The compact thermal model name of the Main page from its three hidden code
// fields (die KZ5, grade S2, lid 22), and no name with custom theta values.
TEST_F(BundledTalvex10, CompactThermalModelNameFromTheMainPage)
{
    push({"button_push", "import", QString::fromStdString(s_data_dir + "/samples/talvex10_sample.wtr")});
    pull_all();
    ASSERT_EQ(take_displays(), std::vector<std::string>());

    PE_MANAGER_INTERFACE& design = *CONTROLLER_TEST_ACCESS::get_model(m_id)->get_pe_manager();
    const ZAN_ARCHITECTURE& architecture = *ZAN_ARCHITECTURE::get_architecture(ZAN_FAMILY::KAZRIN);
    const std::string main_type = "main_thermal_calculations";
    ZAN_CONFIGURATION row;
    for (const FIELD_TYPE_ID& field : architecture.get_configuration_description(main_type)->get_fields())
        row.add_field(field, design.get_field_value(field, main_type, 0)->clone());
    const FIELD_TYPE_ID name("main", "compact_thermal_model");
    const auto evaluate = [&] {
        FIELD_VALUE& result = *row.get_field_value(name);
        architecture.get_configuration_mapping_rules(main_type)->get_output_field_mapping(name)->execute(
            &row, &design, &main_type, nullptr, nullptr, nullptr, nullptr, 0, nullptr, nullptr, nullptr, nullptr,
            result);
        return result.get_value_string();
    };
    EXPECT_EQ(evaluate(), "KZ5_2_22");
    row.get_field_value(FIELD_TYPE_ID("main", "compact_thermal_mode"))->set_value_string("none");
    EXPECT_EQ(evaluate(), "");
}

// The hard IP blocks of the sample design's transceiver rows, through the
// rules of those device-wide elements run on the design's manager with the
// parameters the page's fields give. top|eth_100g (die 0, channels 8-11,
// core PCS with MAC and time stamping, 100G KP-FEC, 390.625 MHz) uses Ethernet
// block 1; top|eth_mac (channels 4-7, lane KR-FEC at 156.25 MHz) reaches no
// Ethernet block; top|pcie_x8 (die 1, 8 channels) uses a PCIe gen-3 hard IP.
TEST_F(BundledTalvex10, TransceiverRowsUseTheirHardIpBlocks)
{
    push({"button_push", "import", QString::fromStdString(s_data_dir + "/samples/talvex10_sample.wtr")});
    pull_all();
    ASSERT_EQ(take_displays(), std::vector<std::string>());
    PE_MANAGER_INTERFACE& design = *CONTROLLER_TEST_ACCESS::get_model(m_id)->get_pe_manager();
    const std::string xcvr_type = "xcvr_row_configuration";

    const auto run = [&](TRANSLATION_CALL& call, int pe_index, FIELD_DATA_TYPE type) {
        TRANSLATION_CONTEXT context;
        context.pe_manager = &design;
        context.pe_index = pe_index;
        return call.run(context, type)->value_to_string();
    };
    // The Ethernet rules with the page's field names and setting texts.
    const auto ehip_rule = [&](const std::string& name) {
        auto call = std::make_unique<TRANSLATION_CALL>("TRANSLATION_FUNCTIONS_KZ::" + name);
        const std::vector<std::pair<std::string, std::string>> named = {
            {"xcvr_row_configuration", xcvr_type},
            {"field_category", "xcvr"},
            {"die_id_field", "die_id"},
            {"starting_ch_field", "starting_channel"},
            {"channel_count_field", "channel_count"},
            {"ehip_field", "ehip_mode"},
            {"fec_field", "fec_mode"},
            {"digital_frequency_field", "digital_freq_mhz"},
            {"bypass_fec", "bypass_fec"},
            {"mac_off", "MAC_OFF"},
            {"mac_4", "MAC_4"},
            {"mac_4_ptp", "MAC_4_PTP"},
            {"mac_1", "MAC_1"},
            {"mac_1_ptp", "MAC_1_PTP"},
            {"pcs_off", "PCS_OFF"},
            {"pcs_4", "PCS_4"},
            {"pcs_4_rsfec", "PCS_4_RSFEC"},
            {"pcs_1", "PCS_1"},
            {"pcs_1_rsfec", "PCS_1_RSFEC"},
        };
        for (const auto& [key, value] : named)
            call->named(key, value);
        for (const char* setting : {"ehip_bypass", "ehip_core_pcs", "ehip_core_pcs_mac", "ehip_core_pcs_mac_ptp",
                                    "ehip_lane_pcs", "ehip_lane_pcs_mac", "ehip_lane_pcs_mac_ptp"})
            call->named(setting, setting);
        return call;
    };
    EXPECT_EQ(run(*ehip_rule("set_ehip_powermode_ac_mac"), 0, FIELD_DATA_TYPE::STRING), "MAC_4_PTP");
    EXPECT_EQ(run(*ehip_rule("set_ehip_powermode_ac_pcs"), 0, FIELD_DATA_TYPE::STRING), "PCS_4_RSFEC");
    EXPECT_EQ(run(*ehip_rule("set_ehip_toggle_rate"), 0, FIELD_DATA_TYPE::LONG64), "781250000");
    EXPECT_EQ(run(*ehip_rule("set_ptp_aib_toggle_rate"), 1, FIELD_DATA_TYPE::LONG64), "1562500000");
    EXPECT_EQ(failure_message([&] { run(*ehip_rule("set_ehip_toggle_rate"), 1, FIELD_DATA_TYPE::LONG64); }),
              "pe_index < ehip_global_ids.size()");

    // Die 0 has one FEC block of each mode, the KP mode first in byte order.
    const auto fec = [&](const std::string& selector, int pe_index, FIELD_DATA_TYPE type) {
        TRANSLATION_CALL call("TRANSLATION_FUNCTIONS_KZ::annotate_fec",
                              {selector, xcvr_type, "xcvr", "fec_mode", "channel_count", "die_id", "digital_freq_mhz",
                               "fec_lane_krfec", "fec_100g_krfec", "fec_100g_kpfec"});
        return run(call, pe_index, type);
    };
    EXPECT_EQ(fec("powermode_ac_shared", 0, FIELD_DATA_TYPE::STRING), "FEC_KP_SHARED_ON");
    EXPECT_EQ(fec("powermode_ac_shared", 1, FIELD_DATA_TYPE::STRING), "FEC_KR_SHARED_ON");
    EXPECT_EQ(fec("rsfec_clk_hz", 0, FIELD_DATA_TYPE::LONG64), "390625000");
    EXPECT_EQ(fec("rsfec_clk_hz", 1, FIELD_DATA_TYPE::LONG64), "156250000");
    EXPECT_EQ(fec("local_hs", 1, FIELD_DATA_TYPE::STRING), "HSSI_RSFEC0");
    EXPECT_EQ(fec("powermode_ac_chn3", 1, FIELD_DATA_TYPE::STRING), "FEC_CHN3_ON");
    EXPECT_EQ(failure_message([&] { fec("global_hs", 2, FIELD_DATA_TYPE::STRING); }),
              "pe_index < ret_val_vector.size()");

    // Eight gen-3 channels of die 1 make one x8 hard IP.
    TRANSLATION_CALL hip("TRANSLATION_FUNCTIONS_KZ::get_kz_hip_specific_data",
                         {"hip_togglerate", xcvr_type, "xcvr", "pcs_hip_mode", "channel_count", "die_id"});
    hip.add(FIELD_DATA_TYPE::UNSIGNED_INT, "2").add("pcie_gen3").add("pcie_gen4").add("1000000000").add("2000000000");
    EXPECT_EQ(run(hip, 0, FIELD_DATA_TYPE::LONG64), "1000000000");
    EXPECT_EQ(failure_message([&] { run(hip, 1, FIELD_DATA_TYPE::LONG64); }), "pe_index < ret_val_vector.size()");

    // The bundled data names the Ethernet rules on the device-wide elements:
    // the hard IP of top|eth_100g (core PCS with MAC and time stamping, KP
    // FEC) takes its power modes, and each of its two time-stamping elements
    // clocks its main-bus port at twice the digital clock of 390.625 MHz.
    auto* elements = dynamic_cast<PE_MANAGER_PE*>(&design);
    ASSERT_NE(elements, nullptr);
    std::vector<std::string> modes;
    std::vector<float> main_bus_rates;
    const UTN_MICRO_TNODES_ENUM main_bus = utn_get_utn_micro_tnodes_enum_by_string("maib_clk");
    for (const auto& [id, groups] : elements->get_power_elements().at("xcvr_summary"))
        for (const auto& group : groups)
        {
            const std::string type = utn_get_debug_string(group.pe->get_type());
            if (type == "ehip_core")
                for (const char* mode :
                     {"powermode_ac_mac", "powermode_ac_misc", "powermode_ac_pcs", "powermode_ac_pld"})
                    modes.push_back(group.pe->get_attribute_value(mode));
            if (type == "ptp_aib")
                main_bus_rates.insert(main_bus_rates.end(), group.instances, group.pe->get_toggle_rate(main_bus));
        }
    EXPECT_EQ(modes, (std::vector<std::string>{"MAC_AC_4_PTP", "MISC_AC_ON", "PCS_AC_4_RSFEC", "PLD_AC_4_PTP"}));
    EXPECT_EQ(main_bus_rates, (std::vector<float>{781250000.0F, 781250000.0F}));
}

// The older Kazrin layout cannot give the PLD clock of PCIe Gen4 links and
// says so for the sample's UMT rows; tests of other pages leave that notice
// aside.
std::vector<std::string> without_pld_clock_notice(std::vector<std::string> displays)
{
    displays.erase(std::remove_if(displays.begin(), displays.end(),
                                  [](const std::string& display) {
                                      return display.find("\"PLD Clock Frequency (MHz)\"") != std::string::npos;
                                  }),
                   displays.end());
    return displays;
}

// The export sample of the newest Kazrin layout (version "15"), and a copy of
// it in the older Kazrin layout ("12"): the pre-import step condenses the
// logic and register lines to one group per clock and toggle percentage, and
// the Logic page gets one row per group, the logic cells' groups first, each
// table in byte order of its keys.
TEST_F(BundledTalvex10, TheKazrinExportSampleFillsOneLogicRowPerGroupInKeyOrder)
{
    std::ifstream sample(s_data_dir + "/samples/talvex10_export_kz.mwtr");
    std::string text((std::istreambuf_iterator<char>(sample)), std::istreambuf_iterator<char>());
    const std::string first_line = "ZANTHEM_FILE_FORMAT_VERSION,15\n";
    ASSERT_EQ(text.rfind(first_line, 0), 0u);
    const std::string older =
        m_work.write("older_kz.mwtr", "ZANTHEM_FILE_FORMAT_VERSION,12\n" + text.substr(first_line.size()));

    // Half ALMs, FFs, clock frequency (MHz), and the group's routing energy
    // per toggle (J, averaged over its elements) with its level among the
    // logic power data's levels at 0.85 V, by row.
    const std::vector<std::vector<QString>> rows = {
        {"1000", "0", "100", "5e-11", "6"}, {"1200", "0", "200", "1.83333e-10", "9"}, {"80", "0", "50", "6e-11", "6"},
        {"0", "60", "100", "1.2e-10", "9"}, {"0", "100", "200", "5e-11", "7"},        {"0", "16", "25", "2.5e-11", "4"},
    };
    for (const std::string& file : {s_data_dir + "/samples/talvex10_export_kz.mwtr", older})
    {
        SCOPED_TRACE(file);
        m_cells.clear();
        push({"button_push", "import", QString::fromStdString(file)});
        const std::vector<QStringList> opened = pull_all();
        EXPECT_TRUE(std::any_of(opened.begin(), opened.end(),
                                [](const QStringList& pulled) { return pulled.value(0) == "data_imported"; }));
        EXPECT_EQ(without_pld_clock_notice(take_displays()), std::vector<std::string>());
        EXPECT_EQ(cell("Device"), "T10M016");
        EXPECT_EQ(cell("XCVRGrade"), "Grade 2");
        EXPECT_EQ(cell("Main_VCCLVoltage"), "0.85 V");
        for (std::size_t row = 0; row < rows.size(); ++row)
        {
            const int r = static_cast<int>(row);
            EXPECT_EQ(cell("LOGICUSERINPUT_NUM_HALF_ALM", r), rows[row][0]) << row;
            EXPECT_EQ(cell("LOGICUSERINPUT_NUM_FF", r), rows[row][1]) << row;
            EXPECT_EQ(cell("LOGICUSERINPUT_CLOCK_FREQ", r), rows[row][2]) << row;
            EXPECT_EQ(cell("LOGICUSERINPUT_ROUTING_ENERGY", r), rows[row][3]) << row;
            EXPECT_EQ(cell("LOGICUSERINPUT_ROUTING_LEVEL", r), rows[row][4]) << row;
        }
    }
}

// The DRX lines of a Kazrin export file give the ADC page's sample rate in
// gigasamples per second, one row per line: the sample's own line (4 GSPS)
// first, then the two added ones.
TEST_F(BundledTalvex10, KazrinDrxLinesGiveTheSampleRateInGigasamples)
{
    std::ifstream sample(s_data_dir + "/samples/talvex10_export_kz.mwtr");
    std::string text((std::istreambuf_iterator<char>(sample)), std::istreambuf_iterator<char>());
    const std::string file =
        m_work.write("drx_kz.mwtr", text + "BLOCK,drx,drx#sample_rate,101111101011110000100000000\n"
                                           "BLOCK,drx,drx#sample_rate,10010101000000101111100100000000\n");
    push({"button_push", "import", QString::fromStdString(file)});
    pull_all();
    EXPECT_EQ(cell("ADCSampleRateGsps", 0), "4");
    EXPECT_EQ(cell("ADCSampleRateGsps", 1), "0.1");
    EXPECT_EQ(cell("ADCSampleRateGsps", 2), "2.5");
}

// With the developer switches on, every recalculation of a Talvex 10 design
// writes the VID file into the working directory; without VID rails it says
// that VID is off.
TEST_F(BundledTalvex10, TheDeveloperVidFileIsWrittenByTheRecalculation)
{
    SCOPED_INI_SETTINGS settings;
    settings.switch_on(INI_SETTINGS::s_dump_vid_voltage);
    settings.switch_on("get_developer_rights");
    push({"button_push", "import", QString::fromStdString(s_data_dir + "/samples/talvex10_export_kz.mwtr")});
    pull_all();
    std::ifstream written(m_work.path() / "vid_voltage.dump");
    std::string content((std::istreambuf_iterator<char>(written)), std::istreambuf_iterator<char>());
    EXPECT_EQ(content, "VID is not enabled\n");
    EXPECT_FALSE(std::filesystem::exists(m_work.path() / "mos_savings.dump"));
}

// What the bank-capacity check reads of the I/O rows of the design: every
// bank type that holds pins is one it knows, and holds no more pins than the
// part's package offers.
void expect_banks_within_capacity(long id,
                                  const std::string& device,
                                  const std::string& grade,
                                  const std::string& package)
{
    PE_MANAGER_INTERFACE& design = *CONTROLLER_TEST_ACCESS::get_model(id)->get_pe_manager();
    const auto values = [&design](const std::string& name) {
        std::vector<FIELD_VALUE*> found;
        design.get_field_values(FIELD_TYPE_ID("io_category", name), "io_row_configuration", found);
        return found;
    };
    const std::vector<FIELD_VALUE*> banks = values("bank");
    const std::vector<FIELD_VALUE*> bidirs = values("bidirs");
    const std::vector<FIELD_VALUE*> inputs = values("inputs");
    const std::vector<FIELD_VALUE*> outputs = values("outputs");
    ASSERT_FALSE(banks.empty());
    std::map<std::string, unsigned> pins;
    for (std::size_t row = 0; row < banks.size(); ++row)
    {
        const unsigned count = bidirs[row]->get_value_unsigned_int() + inputs[row]->get_value_unsigned_int() +
                               outputs[row]->get_value_unsigned_int();
        if (count != 0)
            pins[banks[row]->value_to_string()] += count;
    }
    for (const auto& [bank_type, count] : pins)
    {
        const auto capacity_tag = IO_CONSTANTS_KZ::s_bank_type_map.find(bank_type);
        ASSERT_NE(capacity_tag, IO_CONSTANTS_KZ::s_bank_type_map.end()) << bank_type;
        const FIELD_VALUE* capacity =
            MORAVEL_DEVICE_DATA::get_value(MORAVEL_DEVICE_DATA::get_root().get(),
                                           {"ROOT", "ZAN_DATA", "FAMILIES", "Talvex 10", "DEVICES", device,
                                            "XCVR_GRADES", grade, "PACKAGES", package, capacity_tag->second},
                                           MORAVEL_DEVICE_DATA::FIND_THROW);
        EXPECT_LE(static_cast<int>(count), capacity->get_value_int()) << bank_type;
    }
}

// The Kazrin-layout export sample (version 15) fills the I/O page from its
// I/O pad, memory-lane and SERDES lines: pins per direction from the device
// data of the bank type (LVDS pairs halved), standards, banks with their
// flags, applications, and the SERDES mode, J factor, rate and channels.
// Every row's bank type is one the bank-capacity check knows, and no bank
// type holds more pins than the part offers.
TEST_F(BundledTalvex10, TheKazrinLayoutExportFillsTheIoPage)
{
    push({"button_push", "import", QString::fromStdString(s_data_dir + "/samples/talvex10_export_kz.mwtr")});
    const std::vector<QStringList> opened = pull_all();
    EXPECT_TRUE(std::any_of(opened.begin(), opened.end(),
                            [](const QStringList& pulled) { return pulled.value(0) == "data_imported"; }));
    EXPECT_EQ(take_displays(), std::vector<std::string>());

    const std::vector<QString> ranges = {"IOUSERINPUT_BIDIR_PINS",
                                         "IOUSERINPUT_INPUT_PINS",
                                         "IOUSERINPUT_OUTPUT_PINS",
                                         "IOUSERINPUT_IO_STANDARD",
                                         "IOUSERINPUT_APPLICATION",
                                         "IOBank",
                                         "IOSerdesMode",
                                         "IOJFactor",
                                         "IOSerdesRate",
                                         "IOSerdesChannels",
                                         "IOImportedFromZano"};
    // The named 1.8 V and HPS bank types show their lower-case names.
    const std::vector<std::vector<QString>> rows = {
        {"16", "0", "0", "1.8 V", "GPIO", "1p8v", "tx_dyn", "8", "0", "0", "yes"},
        {"0", "4", "0", "LVDS", "GPIO", "1p8v", "tx_dyn", "8", "0", "0", "yes"},
        {"0", "0", "4", "1.8 V", "GPIO", "3VIO", "tx_dyn", "8", "0", "0", "yes"},
        {"0", "0", "6", "1.8 V", "GPIO", "3VIO_3C", "tx_dyn", "8", "0", "0", "yes"},
        {"0", "2", "0", "1.2 V", "GPIO", "hps_1p8v", "tx_dyn", "8", "0", "0", "yes"},
        {"8", "0", "0", "1.2 V", "EMIF", "1p8v", "tx_dyn", "8", "0", "0", "yes"},
        {"0", "0", "0", "LVDS", "SERDES", "1p8v", "tx_dyn", "8", "800", "4", "yes"},
        {"0", "0", "0", "LVDS", "SERDES", "1p8v", "rx_dyn_fifo", "10", "500", "2", "yes"},
    };
    for (std::size_t row = 0; row < rows.size(); ++row)
        for (std::size_t field = 0; field < ranges.size(); ++field)
            EXPECT_EQ(cell(ranges[field], static_cast<int>(row)), rows[row][field])
                << ranges[field].toStdString() << " row " << row;
    expect_banks_within_capacity(m_id, "T10M016", "Grade 2", "PK35A");
}

// The same lines under the older Kazrin layout (version 12): SERDES blocks go
// by their second name, so the sample's SERDES lines stay out, and pins are
// counted from the 1P8V banks by the host tool's name of the standard.
TEST_F(BundledTalvex10, TheOlderKazrinLayoutCountsPinsByTheHostStandard)
{
    std::ifstream sample(s_data_dir + "/samples/talvex10_export_kz.mwtr");
    std::string text((std::istreambuf_iterator<char>(sample)), std::istreambuf_iterator<char>());
    const std::string version = "ZANTHEM_FILE_FORMAT_VERSION,15";
    ASSERT_EQ(text.rfind(version, 0), 0u);
    text.replace(0, version.size(), "ZANTHEM_FILE_FORMAT_VERSION,12");
    push({"button_push", "import", QString::fromStdString(m_work.write("older.mwtr", text))});
    pull_all();
    EXPECT_EQ(without_pld_clock_notice(take_displays()), std::vector<std::string>());

    const std::vector<std::vector<QString>> pins = {{"16", "0", "0"}, {"0", "4", "0"}, {"0", "0", "4"},
                                                    {"0", "0", "6"},  {"0", "2", "0"}, {"8", "0", "0"}};
    for (std::size_t row = 0; row < pins.size(); ++row)
    {
        EXPECT_EQ(cell("IOUSERINPUT_BIDIR_PINS", static_cast<int>(row)), pins[row][0]) << row;
        EXPECT_EQ(cell("IOUSERINPUT_INPUT_PINS", static_cast<int>(row)), pins[row][1]) << row;
        EXPECT_EQ(cell("IOUSERINPUT_OUTPUT_PINS", static_cast<int>(row)), pins[row][2]) << row;
    }
    EXPECT_EQ(cell("IOImportedFromZano", 5), "yes");
    EXPECT_EQ(cell("IOImportedFromZano", 6), "no");
}

// The PLL lines of the Kazrin-layout export: a fractional PLL's VCO from its
// "vco" key by its block name, an I/O PLL's from its highest toggle rate.
TEST_F(BundledTalvex10, TheKazrinLayoutExportFillsThePllPage)
{
    push({"button_push", "import", QString::fromStdString(s_data_dir + "/samples/talvex10_export_kz.mwtr")});
    pull_all();
    EXPECT_EQ(take_displays(), std::vector<std::string>());
    const std::vector<std::vector<QString>> rows = {{"Fractional PLL", "2", "2800"}, {"IO PLL", "1", "1600"}};
    for (std::size_t row = 0; row < rows.size(); ++row)
    {
        EXPECT_EQ(cell("PLLUSERINPUT_TYPE", static_cast<int>(row)), rows[row][0]) << row;
        EXPECT_EQ(cell("PLLUSERINPUT_NUM_BLOCKS", static_cast<int>(row)), rows[row][1]) << row;
        EXPECT_EQ(cell("PLLUSERINPUT_VCO_FREQ", static_cast<int>(row)), rows[row][2]) << row;
    }
}

// An older Talvex 10 design (own format, version 2.12): bank names of the
// file become bank types (named banks in lower case, which the field takes as
// its user strings), the per-core processor settings fold into application
// and core count, the PDL clock of a fourth-generation link keeps its
// default with a warning, and a computed junction temperature becomes a user
// entered one with a notice. The bank types are valid for the capacity check.
TEST_F(BundledTalvex10, AnOlderDesignFileOpensWithItsLegacyFieldsConverted)
{
    push({"button_push", "import",
          QString::fromStdString(std::string(WTR_TEST_SOURCE_DIR) + "/back/controller/data/talvex10_older.wtr")});
    pull_all();
    const std::vector<std::string> displays = take_displays();
    ASSERT_EQ(displays.size(), 1u);
    const auto reports = [&displays](const std::string& text) { return displays[0].find(text) != std::string::npos; };
    EXPECT_TRUE(reports("Auto-computing junction temperature for Talvex 10 devices requires additional parameters"))
        << displays[0];
    EXPECT_TRUE(reports("Row 1: The PDL Clock Frequency will be imported as default value.")) << displays[0];
    EXPECT_FALSE(reports("Row 2: The PDL Clock Frequency")) << displays[0];
    EXPECT_FALSE(reports("is not a valid IO bank")) << displays[0];
    // The file still carries the former counted pin columns beside the pin
    // columns; nothing reports on them.
    EXPECT_FALSE(reports("IOInputs")) << displays[0];
    EXPECT_FALSE(reports("IOOutputs")) << displays[0];
    EXPECT_EQ(cell("IOUSERINPUT_OUTPUT_PINS", 1), "24");

    EXPECT_EQ(cell("Main_TjMode"), "User entered");
    // The older name of the mode that solves for psi CA reads as the present
    // one, with a note of the new name.
    EXPECT_EQ(cell("ThermalCalcMode"), "Find Psi CA from TA and TJMAX");
    EXPECT_TRUE(reports("Field \"Thermal Calculation\" will be set to Find Psi CA from TA and TJMAX.")) << displays[0];
    EXPECT_EQ(cell("IOBank", 0), "hps");
    EXPECT_EQ(cell("IOBank", 1), "1p8v");
    EXPECT_EQ(cell("IOBank", 2), "1p8v");
    EXPECT_EQ(cell("UMTPldFreq", 0), "400");
    EXPECT_EQ(cell("UMTPldFreq", 1), "400");
    EXPECT_EQ(cell("HPSUSERINPUT_CPU_APP"), "Heavy");
    EXPECT_EQ(cell("HPSUSERINPUT_CPU_NCORES"), "2");

    // The file has no digital clock column: a G-tile row derives it from its
    // data rate and interface width (halved when FEC or EHIP is in use), a row
    // of another tile keeps the default. The FEC column wrote its off state
    // as "Bypass", which reads as the present "None".
    EXPECT_EQ(cell("XCVRTileType", 0), "k4271a");
    EXPECT_EQ(cell("XCVRDigitalFreq", 0), "390.625");
    EXPECT_EQ(cell("XCVRDigitalFreq", 1), "312.5");
    EXPECT_EQ(cell("XCVRDigitalFreq", 2), "400");
    EXPECT_EQ(cell("XCVRFecMode", 2), "None");
    EXPECT_TRUE(reports("Field \"FEC Mode\" will be set to None.")) << displays[0];
    // A PAM4 row below 53125 Mbps stays PAM4 without FEC.
    EXPECT_EQ(cell("XCVRModulationMode", 1), "PAM4");
    EXPECT_EQ(cell("XCVRModulationMode", 2), "NRZ");

    PE_MANAGER_INTERFACE& design = *CONTROLLER_TEST_ACCESS::get_model(m_id)->get_pe_manager();
    std::vector<FIELD_VALUE*> banks;
    design.get_field_values(FIELD_TYPE_ID("io_category", "bank"), "io_row_configuration", banks);
    ASSERT_GE(banks.size(), 3u);
    EXPECT_EQ(banks[0]->value_to_string(), "HPS");
    EXPECT_EQ(banks[1]->value_to_string(), "1P8V");
    EXPECT_EQ(banks[2]->value_to_string(), "1P8V");
    expect_banks_within_capacity(m_id, "T10M027", "Grade 2", "PK45B");
}

// The heat sources and the third-generation rules of the transceiver rows of
// the sample design, through the architecture's own rule nodes. The
// third-generation row top|eth_400g runs 4 PAM4 channels of 53125 Mbps from
// channel 8 of die 1, with 64-bit PCS and AIB widths.
TEST_F(BundledTalvex10, TransceiverElementsTakeTheirHeatSourcesAndThirdGenerationClocks)
{
    push({"button_push", "import", QString::fromStdString(s_data_dir + "/samples/talvex10_sample.wtr")});
    pull_all();
    ASSERT_EQ(take_displays(), std::vector<std::string>());

    PE_MANAGER_INTERFACE& design = *CONTROLLER_TEST_ACCESS::get_model(m_id)->get_pe_manager();
    const ZAN_ARCHITECTURE& architecture = *ZAN_ARCHITECTURE::get_architecture(ZAN_FAMILY::KAZRIN);
    const std::string xcvr_type = "xcvr_row_configuration";
    std::map<std::string, unsigned> row_of_module;
    for (unsigned id = 0; id < design.get_configuration_count(xcvr_type); ++id)
        row_of_module[design.get_configuration(xcvr_type, id)
                          ->get_field_value(FIELD_TYPE_ID("xcvr", "module"))
                          ->get_value_string()] = id;
    for (const char* module : {"top|eth_mac", "top|pcie_x8", "top|eth_400g"})
        ASSERT_EQ(row_of_module.count(module), 1u) << module;

    enum class RULE
    {
        GLOBAL_HS,
        LOCAL_HS,
        ATTRIBUTE,
        PORT
    };
    // The value of one rule of the element type for element pe_index of
    // the row, as the element builder runs it.
    const auto evaluate = [&](const std::string& module, const std::string& type, RULE kind, int pe_index,
                              const std::string& name = "") {
        const PE_TYPE_ID pe_type("velot_chan", type);
        const PE_MAPPING_RULES& rules = architecture.get_configuration_mapping_rules(xcvr_type)->get_existing(pe_type);
        TRANSLATION_RULE* rule = nullptr;
        if (kind == RULE::GLOBAL_HS)
            rule = rules.global_heat_source_translation.get();
        else if (kind == RULE::LOCAL_HS)
            rule = rules.local_heat_source_translation.get();
        else
            rule = (kind == RULE::ATTRIBUTE ? rules.attribute_translations : rules.toggle_rate_translations)
                       .at(name)
                       .get();
        EXPECT_NE(rule, nullptr);
        if (rule == nullptr)
            return std::string("<no rule>");
        std::unique_ptr<FIELD_VALUE> result =
            FIELD_VALUE::create(kind == RULE::PORT ? FIELD_DATA_TYPE::LONG64 : FIELD_DATA_TYPE::STRING);
        const unsigned config_id = 0;
        rule->execute(design.get_configuration(xcvr_type, row_of_module.at(module)), &design, nullptr, &config_id,
                      nullptr, &pe_type, nullptr, pe_index, kind == RULE::ATTRIBUTE ? &name : nullptr, nullptr, nullptr,
                      kind == RULE::PORT ? &name : nullptr, *result);
        return result->value_to_string();
    };

    // Channel elements of both generations: the die, by the name that the
    // device data and the thermal model give it, and the channel of the
    // row's first channel plus the element. The die element of a row is on
    // the same die as its channels.
    EXPECT_EQ(evaluate("top|eth_mac", "velot_chan", RULE::GLOBAL_HS, 0), "XCVR_0");
    EXPECT_EQ(evaluate("top|eth_mac", "vl2_lane_a", RULE::GLOBAL_HS, 0), "XCVR_0");
    EXPECT_EQ(evaluate("top|eth_mac", "vl2_lane_a", RULE::LOCAL_HS, 0), "HSSI_CH4");
    EXPECT_EQ(evaluate("top|pcie_x8", "velot_chan", RULE::GLOBAL_HS, 0), "XCVR_1");
    EXPECT_EQ(evaluate("top|pcie_x8", "vl2_lane_a", RULE::GLOBAL_HS, 7), "XCVR_1");
    EXPECT_EQ(evaluate("top|pcie_x8", "vl2_lane_a", RULE::LOCAL_HS, 7), "HSSI_CH7");
    EXPECT_EQ(evaluate("top|eth_400g", "vl3_lane", RULE::GLOBAL_HS, 3), "XCVR_1");
    EXPECT_EQ(evaluate("top|eth_400g", "vl3_lane", RULE::LOCAL_HS, 3), "HSSI_CH11");
    // One AIB element per channel: channels 8 to 11 lie in region 1.
    EXPECT_EQ(evaluate("top|eth_400g", "vt3aibadapt", RULE::GLOBAL_HS, 0), "XCVR_1");
    // A die entered by its number, as a pasted cell holds it, is that die
    // by its name, as one chosen from the list.
    for (const auto& [entered, die] :
         std::vector<std::pair<QString, std::string>>{{"1", "XCVR_1"}, {"XCVR_0", "XCVR_0"}, {"0", "XCVR_0"}})
    {
        edit("XCVRDieId", static_cast<int>(row_of_module.at("top|eth_mac")), entered);
        EXPECT_EQ(evaluate("top|eth_mac", "velot_chan", RULE::GLOBAL_HS, 0), die) << entered.toStdString();
        EXPECT_EQ(evaluate("top|eth_mac", "vl2_lane_a", RULE::GLOBAL_HS, 3), die) << entered.toStdString();
    }
    EXPECT_EQ(evaluate("top|eth_400g", "vt3aibadapt", RULE::LOCAL_HS, 0), "HSSI_EHIP1");
    EXPECT_EQ(evaluate("top|eth_400g", "vt3aibadapt", RULE::LOCAL_HS, 3), "HSSI_EHIP1");

    // 53125 / 64 = 830.078125 Mbps per lane. The encoder clock doubles it
    // (PAM4 in basic mode); PAM4 runs the unit interval at the full rate;
    // the PLD clock is halved in PAM4 (415 039 062.5 Hz, stored rounded up)
    // and the AIB clock doubles the stored value.
    EXPECT_EQ(evaluate("top|eth_400g", "vl3_lane", RULE::PORT, 0, "enc_par_clk"), "1660156250");
    EXPECT_EQ(evaluate("top|eth_400g", "vl3_lane", RULE::PORT, 1, "ui_clk"), "106250000000");
    EXPECT_EQ(evaluate("top|eth_400g", "vl3_lane", RULE::PORT, 0, "pld_clk"), "415039063");
    EXPECT_EQ(evaluate("top|eth_400g", "vt3aibadapt", RULE::PORT, 0, "aib_clk"), "830078126");
    // A duplex row's BTI elements take the mode of their 1.03 V supply (the
    // die's other row, the PCIe link, runs at 1.03 V too); the PAM4 lane
    // rate is above the special threshold of (pam4, 64).
    EXPECT_EQ(evaluate("top|eth_400g", "vl3_lane", RULE::ATTRIBUTE, 0, "powermode_ac_bti"), "BTI_AC_1P0");
    EXPECT_EQ(evaluate("top|eth_400g", "vt3aibadapt", RULE::ATTRIBUTE, 1, "powermode_ac_aib_datapath"), "AIB_DP_AC_HS");

    // After switching the row to paired NRZ channels, odd channels are
    // slaves, the others take the general threshold, and the unit interval
    // of an odd channel carries nothing.
    const unsigned eth_400g = row_of_module.at("top|eth_400g");
    edit("XCVRModulationMode", static_cast<int>(eth_400g), "NRZ, paired channels");
    EXPECT_EQ(evaluate("top|eth_400g", "vt3aibadapt", RULE::ATTRIBUTE, 1, "powermode_ac_aib_datapath"),
              "AIB_DP_AC_OFF");
    EXPECT_EQ(evaluate("top|eth_400g", "vt3aibadapt", RULE::ATTRIBUTE, 2, "powermode_ac_aib_datapath"), "AIB_DP_AC_LS");
    EXPECT_EQ(evaluate("top|eth_400g", "vl3_lane", RULE::PORT, 1, "ui_clk"), "0");
    EXPECT_EQ(evaluate("top|eth_400g", "vl3_lane", RULE::PORT, 2, "ui_clk"), "53125000000");
    EXPECT_EQ(evaluate("top|eth_400g", "vl3_lane", RULE::PORT, 0, "enc_par_clk"), "830078125");

    // Each generation's channel elements are counted on its own rows only.
    const auto count = [&](const std::string& module, const std::string& type) {
        const PE_TYPE_ID pe_type("velot_chan", type);
        const PE_MAPPING_RULES& rules = architecture.get_configuration_mapping_rules(xcvr_type)->get_existing(pe_type);
        return rules.instance_count->get_count(design.get_configuration(xcvr_type, row_of_module.at(module)), nullptr,
                                               &pe_type, &design);
    };
    EXPECT_EQ(count("top|eth_mac", "vl2_lane_a"), 4u);
    EXPECT_EQ(count("top|eth_mac", "vl3_lane"), 0u);
    EXPECT_EQ(count("top|eth_400g", "vl2_lane_a"), 0u);
    EXPECT_EQ(count("top|eth_400g", "vl3_lane"), 4u);
    EXPECT_EQ(count("top|eth_400g", "vt3aibadapt"), 4u);

    // The device-wide elements of the transceiver summary. Of the Ethernet
    // rows only top|eth_100g (channels 8-11 of die 0, core PCS with MAC and
    // time stamping) reaches an EHIP: block 1, with two time-stamping AIBs.
    const std::string summary_type = "xcvr_summary";
    ZAN_CONFIGURATION* summary = design.get_configuration(summary_type, 0);
    const auto summary_rule = [&](const std::string& type, bool global, int pe_index) {
        const PE_TYPE_ID pe_type("velot_chan", type);
        const PE_MAPPING_RULES& rules =
            architecture.get_configuration_mapping_rules(summary_type)->get_existing(pe_type);
        TRANSLATION_RULE* rule =
            (global ? rules.global_heat_source_translation : rules.local_heat_source_translation).get();
        EXPECT_NE(rule, nullptr);
        if (rule == nullptr)
            return std::string("<no rule>");
        FIELD_VALUE_STRING result;
        const unsigned config_id = 0;
        rule->execute(summary, &design, nullptr, &config_id, nullptr, &pe_type, nullptr, pe_index, nullptr, nullptr,
                      nullptr, nullptr, result);
        return result.get_value_string();
    };
    const auto summary_count = [&](const std::string& type) {
        const PE_TYPE_ID pe_type("velot_chan", type);
        const PE_MAPPING_RULES& rules =
            architecture.get_configuration_mapping_rules(summary_type)->get_existing(pe_type);
        return rules.instance_count->get_count(summary, nullptr, &pe_type, &design);
    };
    EXPECT_EQ(summary_count("ehip_core"), 1u);
    EXPECT_EQ(summary_rule("ehip_core", true, 0), "XCVR_0");
    EXPECT_EQ(summary_rule("ehip_core", false, 0), "HSSI_EHIP1");
    EXPECT_EQ(failure_message([&] { summary_rule("ehip_core", true, 1); }), "pe_index < ehip_global_ids.size()");
    EXPECT_EQ(summary_count("ptp_aib"), 2u);
    for (int pe_index : {0, 1})
    {
        EXPECT_EQ(summary_rule("ptp_aib", true, pe_index), "XCVR_0");
        EXPECT_EQ(summary_rule("ptp_aib", false, pe_index), "HSSI_EHIP1");
    }
    EXPECT_EQ(failure_message([&] { summary_rule("ptp_aib", false, 2); }), "ehip_id < ehip_global_ids.size()");
    // Their counts read every transceiver row, so they are rebuilt with the
    // device-wide elements, below a parent of the same rebuild.
    for (const char* type : {"velot_chan", "ehip_core", "ptp_aib", "velot_aux"})
        EXPECT_EQ(architecture.get_configuration_mapping_rules(summary_type)->get_scope(PE_TYPE_ID("velot_chan", type)),
                  PE_SCOPE_GLOBAL)
            << type;

    // Every placed element of the transceiver page, of its device-wide
    // summary and of the leakage tree is on a die that the part's thermal
    // model names, so the solver heats the package's own dice with its power;
    // the page's elements are on the two dice that its rows use.
    auto& manager = dynamic_cast<PE_MANAGER_KZ&>(design);
    const THERMAL_CALC_ICM model = THERMAL_CALC_ICM::load(manager.get_icm_id());
    std::set<std::string> page_dice;
    for (const std::string& config_type : {xcvr_type, summary_type, manager.get_thermal_calculations_config_type()})
        for (const auto& [config_id, groups] : manager.get_power_elements().at(config_type))
            for (const auto& group : groups)
            {
                const PE_GLOBAL_HEAT_SOURCE& die = group.pe->get_global_heat_source();
                if (die == PE_GLOBAL_HEAT_SOURCE_INVALID && config_type != xcvr_type)
                    continue;
                EXPECT_TRUE(model.has_die(die))
                    << config_type << " " << config_id << " " << group.pe->get_name() << ": '" << die.str() << "'";
                if (config_type != manager.get_thermal_calculations_config_type())
                    page_dice.insert(die.str());
            }
    EXPECT_EQ(page_dice, (std::set<std::string>{"XCVR_0", "XCVR_1"}));

    // The solved power of a transceiver die holds the power of the rows on
    // it, and more channels on die 1 heat die 1 by at least their power.
    edit("Main_TjMode", 0, "Computed");
    const THERMAL_RESULT& nominal = manager.get_thermal_result_set(THERMAL_LEVEL::NOM);
    const auto of_die = [](const HEAT_SOURCE_VALUES& values, const char* die) {
        return values.at(PE_HS_ID(PE_GLOBAL_HEAT_SOURCE(die), PE_LOCAL_HEAT_SOURCE(""), -1));
    };
    const auto row_power = [&](const char* module) {
        return design.get_configuration(xcvr_type, row_of_module.at(module))
            ->get_field_value(FIELD_TYPE_ID("xcvr", "power"))
            ->get_value_double();
    };
    ASSERT_TRUE(nominal.thermal_solution_valid);
    const double pcie_before = row_power("top|pcie_x8");
    const double die1_before = of_die(nominal.powers_per_hs, "XCVR_1");
    const double die1_temperature_before = of_die(nominal.temperatures_per_hs, "XCVR_1");
    const double die0_before = of_die(nominal.powers_per_hs, "XCVR_0");
    EXPECT_GT(pcie_before, 0.0);
    EXPECT_GE(die1_before, pcie_before + row_power("top|eth_400g"));
    EXPECT_GE(die0_before, row_power("top|eth_mac") + row_power("top|eth_100g"));
    edit("XCVRChannels", static_cast<int>(row_of_module.at("top|pcie_x8")), "16");
    ASSERT_TRUE(nominal.thermal_solution_valid);
    const double added = row_power("top|pcie_x8") - pcie_before;
    EXPECT_GT(added, 0.0);
    const double die1_added = of_die(nominal.powers_per_hs, "XCVR_1") - die1_before;
    EXPECT_GE(die1_added, added);
    EXPECT_GT(of_die(nominal.temperatures_per_hs, "XCVR_1"), die1_temperature_before);
    // Die 0 takes only the leakage of a warmer package.
    EXPECT_LT(std::abs(of_die(nominal.powers_per_hs, "XCVR_0") - die0_before), 0.1 * die1_added);

    // Without the compact thermal model no auxiliary element is placed.
    edit("Main_CompactThermalMode", 0, "Custom theta values");
    EXPECT_EQ(summary_rule("velot_aux", true, 0), "");
}
// The Kazrin-layout export sample (version 15) and a copy of it at the older
// version 12, written to the folder.
std::vector<std::string> kazrin_export_versions(const TEMP_DIR& folder)
{
    const std::string path = s_data_dir + "/samples/talvex10_export_kz.mwtr";
    const std::string text = read_file(path);
    const std::string newest = "ZANTHEM_FILE_FORMAT_VERSION,15\n";
    EXPECT_EQ(text.rfind(newest, 0), 0u);
    return {path, folder.write("older.mwtr", "ZANTHEM_FILE_FORMAT_VERSION,12\n" + text.substr(newest.size()))};
}

// The sample's second-generation channel lines come first on the transceiver
// page (11 rows); the third-generation rows follow them.
constexpr int s_first_third_generation_row = 11;

// The Kazrin-layout export sample's third-generation transceiver channels:
// the newest version reads them with the plain rules, a copy at the older
// version with the "_v12" rules, and both give the same rows in every field
// of the transceiver page: a bonded channel in one row, a channel running
// its two sides apart in a TX and an RX row, one row per one-sided channel,
// and none for the unused and reserved channels.
TEST_F(BundledTalvex10, KazrinExportThirdGenerationChannelsGiveTheSameRowsInBothVersions)
{
    const std::vector<std::string> files = kazrin_export_versions(m_work);

    // Every row takes its tile's channel and the third-generation tile type;
    // the bonded channel's PAM4 sides make a PAM4 row, the others stay NRZ.
    const std::vector<QString> ranges = {"XCVRModule",          "XCVRChannels", "XCVRDataRate",
                                         "XCVROpMode",          "XCVRPcsWidth", "XCVRDieId",
                                         "XCVRStartingChannel", "XCVRTileType", "XCVRModulationMode"};
    const std::vector<std::vector<QString>> rows = {
        {"1", "2", "20625", "Duplex", "64", "XCVR_0", "0", "k4288a", "PAM4"},
        {"2", "1", "12890.6", "TX", "40", "XCVR_0", "4", "k4288a", "NRZ"},
        {"3", "1", "10312.5", "RX", "32", "XCVR_0", "4", "k4288a", "NRZ"},
        {"4", "1", "10312.5", "TX", "32", "XCVR_1", "2", "k4288a", "NRZ"},
        {"5", "1", "10312.5", "RX", "32", "XCVR_1", "3", "k4288a", "NRZ"},
    };
    for (const std::string& file : files)
    {
        push({"button_push", "import", QString::fromStdString(file)});
        const std::vector<QStringList> opened = pull_all();
        const std::vector<std::string> displays = take_displays();
        ASSERT_TRUE(std::any_of(opened.begin(), opened.end(),
                                [](const QStringList& pulled) { return pulled.value(0) == "data_imported"; }))
            << file << ": " << (displays.empty() ? std::string() : displays.front());
        const int first = s_first_third_generation_row;
        for (std::size_t row = 0; row < rows.size(); ++row)
            for (std::size_t field = 0; field < ranges.size(); ++field)
                EXPECT_EQ(cell(ranges[field], first + static_cast<int>(row)), rows[row][field])
                    << file << ": " << ranges[field].toStdString() << " row " << row;
        EXPECT_EQ(cell("XCVRModule", first + static_cast<int>(rows.size())), "") << file;
    }
}

// The Kazrin-layout export sample's channels carry their tile settings into
// each of their rows: Ethernet hard IP, FEC and the faster enabled digital
// clock, in both versions of the layout, without a message about them.
TEST_F(BundledTalvex10, KazrinExportChannelsTakeTheirTileSettings)
{
    const std::vector<std::string> files = kazrin_export_versions(m_work);

    const std::vector<QString> ranges = {"XCVREhipMode", "XCVRFecMode", "XCVRDigitalFreq"};
    const std::vector<std::vector<QString>> rows = {
        {"Core PCS and MAC", "100G KP-FEC", "402"},
        {"Bypass", "None", "322.266"},
        {"Bypass", "None", "322.266"},
        {"Lane PCS", "Lane KR-FEC", "161.133"},
        {"Lane PCS with MAC and PTP", "None", "156.25"},
    };
    for (const std::string& file : files)
    {
        push({"button_push", "import", QString::fromStdString(file)});
        pull_all();
        for (const std::string& display : take_displays())
            for (const char* field : {"Ethernet Hard IP", "FEC Mode", "Digital Clock"})
                EXPECT_EQ(display.find(field), std::string::npos) << display;
        for (std::size_t row = 0; row < rows.size(); ++row)
            for (std::size_t field = 0; field < ranges.size(); ++field)
                EXPECT_EQ(cell(ranges[field], s_first_third_generation_row + static_cast<int>(row)), rows[row][field])
                    << file << ": " << ranges[field].toStdString() << " row " << row;
    }
}

// The PCIe hard IPs of the Kazrin-layout export sample fill the UMT rows: the
// newest version imports the PLD clock of Gen4 links (half their clock, in
// MHz), the older one leaves it at its default and says so for Gen4 links.
TEST_F(BundledTalvex10, KazrinExportPcieHardIpsFillTheUmtRows)
{
    const std::vector<std::string> files = kazrin_export_versions(m_work);

    const std::vector<QString> modules = {"pcie_hip0", "pcie_hip1", "pcie_hip2"};
    const std::vector<QString> protocols = {"Gen4 x16", "Gen3 x8x8", "Gen4 x8x8"};
    // The first two share a reference clock, which the first brings up.
    const std::vector<QString> reference_clocks = {"1", "0", "1"};
    const std::vector<std::pair<std::string, std::vector<QString>>> cases = {
        {files[0], {"500", "400", "350"}},
        {files[1], {"400", "400", "400"}},
    };
    const std::string warning = ": Error importing a valid value. Field \"PLD Clock Frequency (MHz)\"";
    for (const auto& c : cases)
    {
        push({"button_push", "import", QString::fromStdString(c.first)});
        pull_all();
        std::string report;
        for (const std::string& display : take_displays())
            report += display;
        const bool older_version = c.first == files[1];
        // Rows that give one warning share it.
        EXPECT_EQ(report.find("Rows 1 and 3" + warning) != std::string::npos, older_version) << report;
        EXPECT_EQ(report.find("Row 2" + warning), std::string::npos) << report;
        for (std::size_t row = 0; row < modules.size(); ++row)
        {
            const int at = static_cast<int>(row);
            EXPECT_EQ(cell("UMTModule", at), modules[row]) << c.first;
            EXPECT_EQ(cell("UMTInstances", at), "1") << c.first;
            EXPECT_EQ(cell("UMTProtocol", at), protocols[row]) << c.first;
            EXPECT_EQ(cell("UMTPldFreq", at), c.second[row]) << c.first << " row " << row;
            EXPECT_EQ(cell("UMTRefclkCount", at), reference_clocks[row]) << c.first << " row " << row;
        }
    }
}

// The Kazrin-layout export sample (version 15, and the same file as version
// 12): the header sets the device and the temperatures, the clock-cell, LAB
// and LUTRAM lines give one utilisation level per clock pin and instance, and
// the logic page takes the toggle percentages of the logic clock groups.
TEST_F(BundledTalvex10, TheKazrinLayoutExportOpensWithItsClockLevelsToggleRatesAndTemperatures)
{
    std::ifstream sample(s_data_dir + "/samples/talvex10_export_kz.mwtr");
    std::string first_line;
    std::getline(sample, first_line);
    ASSERT_EQ(first_line, "ZANTHEM_FILE_FORMAT_VERSION,15");
    const std::string rest((std::istreambuf_iterator<char>(sample)), std::istreambuf_iterator<char>());

    bool logic_groups_built = false;
    for (const std::string version : {"15", "12"})
    {
        SCOPED_TRACE("version " + version);
        ZANO_IMPORT_FUNCTIONS_JX::full_alm_groups.clear();
        ZANO_IMPORT_FUNCTIONS_JX::la_le_register_groups.clear();
        const std::string file =
            m_work.write("design_" + version + ".mwtr", "ZANTHEM_FILE_FORMAT_VERSION," + version + "\n" + rest);
        push({"button_push", "import", QString::fromStdString(file)});
        const std::vector<QStringList> opened = pull_all();
        EXPECT_TRUE(std::any_of(opened.begin(), opened.end(),
                                [](const QStringList& pulled) { return pulled.value(0) == "data_imported"; }));
        for (const std::string& display : take_displays())
            EXPECT_EQ(display.find("could not be determined"), std::string::npos) << display;

        EXPECT_EQ(cell("Device"), "T10M016");
        EXPECT_EQ(cell("Main_User_Tj"), "72.5");
        EXPECT_EQ(cell("Main_TjMode"), "User entered");

        // Two instances of the cell's pins clkin0 (level 3) and clkin1 (level
        // 1), then the one output clock (level 4); see data/README.md. The
        // clock frequency is half the toggle rate.
        const std::vector<QString> levels = {"3", "3", "1", "1", "4"};
        const std::vector<QString> frequencies = {"200", "200", "50", "50", "200"};
        for (int row = 0; row < static_cast<int>(levels.size()); ++row)
        {
            EXPECT_EQ(cell("ClockUtilization", row), levels[row]) << row;
            EXPECT_EQ(cell("ClockFrequency", row), frequencies[row]) << row;
        }

        // One logic row per group of the pre-import step, logic cells first;
        // register percentages above 100 are set to 100.
        std::vector<QString> toggles;
        for (const auto* table :
             {&ZANO_IMPORT_FUNCTIONS_JX::full_alm_groups, &ZANO_IMPORT_FUNCTIONS_JX::la_le_register_groups})
            for (const auto& group : *table)
            {
                double percent = std::stod(group.first.substr(group.first.find("perc") + 4));
                if (table == &ZANO_IMPORT_FUNCTIONS_JX::la_le_register_groups)
                    percent = std::min(percent, 100.0);
                toggles.push_back(QString::number(percent, 'g', 6) + "%");
            }
        logic_groups_built = !toggles.empty();
        for (int row = 0; row < static_cast<int>(toggles.size()); ++row)
            EXPECT_EQ(cell("LOGICUSERINPUT_TOGGLE_RATE", row), toggles[row]) << row;
    }
    if (!logic_groups_built)
        GTEST_SKIP() << "the pre-import step of the family builds no logic clock groups yet";
}

// The DSP and RAM lines of the Kazrin-layout export sample: version 15 reads
// the DSP-prime blocks, a version-12 copy the DSP blocks of the older layout;
// both read the memory blocks. The rows' count rules make their elements.
TEST_F(BundledTalvex10, TheKazrinLayoutExportOpensWithItsDspAndRamRows)
{
    std::ifstream sample(s_data_dir + "/samples/talvex10_export_kz.mwtr");
    std::string first_line;
    std::getline(sample, first_line);
    const std::string rest((std::istreambuf_iterator<char>(sample)), std::istreambuf_iterator<char>());

    MODEL* model = nullptr;
    PE_MANAGER_PE* elements = nullptr;
    // Instances per element type of each row, in row order.
    typedef std::vector<std::map<std::string, unsigned>> ROWS;
    const auto counts = [&](const std::string& config_type) {
        elements->PE_MANAGER_PE::remove_power_elements_all(config_type);
        ROWS rows(elements->get_configuration_count(config_type));
        for (unsigned id = 0; id < rows.size(); ++id)
            elements->PE_MANAGER_PE::create_power_elements(config_type, id, PE_SCOPE_CONFIGURATION);
        const auto groups = elements->get_power_elements().find(config_type);
        if (groups != elements->get_power_elements().end())
            for (const auto& [id, row_groups] : groups->second)
                for (const auto& group : row_groups)
                    rows.at(id)[utn_get_debug_string(group.pe->get_type())] += group.instances;
        return rows;
    };
    const auto import = [&](const std::string& version) {
        const std::string file =
            m_work.write("design_" + version + ".mwtr", "ZANTHEM_FILE_FORMAT_VERSION," + version + "\n" + rest);
        push({"button_push", "import", QString::fromStdString(file)});
        pull_all();
        model = CONTROLLER_TEST_ACCESS::get_model(m_id);
        elements = dynamic_cast<PE_MANAGER_PE*>(model->get_pe_manager());
        ASSERT_NE(elements, nullptr);
    };
    const auto cells = [&](const QString& range, int rows, int first = 0) {
        std::vector<QString> texts;
        for (int row = first; row < first + rows; ++row)
            texts.push_back(cell(range, row));
        return texts;
    };
    // The memory rows are the same in both layouts, after the rows of the
    // four LUTRAM lines: error correction on a simple dual port narrows the
    // widest mode to 32 bits; "mode_for_zan" names the mode of the second
    // line.
    const int lutram_rows = 4;
    const auto expect_ram_rows = [&]() {
        EXPECT_EQ(cells("RAMType", lutram_rows + 1),
                  (std::vector<QString>{"Logic array memory", "Logic array memory", "Logic array memory",
                                        "Logic array memory", "20 Kb block"}));
        EXPECT_EQ(cells("RAMMode", 2, lutram_rows), (std::vector<QString>{"Simple Dual Port with ECC", "ROM"}));
        EXPECT_EQ(cells("RAMBlocks", 2, lutram_rows), (std::vector<QString>{"4", "2"}));
        EXPECT_EQ(cells("RAMWidth", 2, lutram_rows), (std::vector<QString>{"32", "20"}));
        EXPECT_EQ(cells("RAMDepth", 2, lutram_rows), (std::vector<QString>{"512", "1024"}));
        EXPECT_EQ(cells("RAMOutputToggle", 2, lutram_rows), (std::vector<QString>{"0.3", "0.5"}));
        const ROWS ram = counts("ram_row_configuration");
        ASSERT_GE(ram.size(), static_cast<std::size_t>(lutram_rows + 2));
        EXPECT_EQ(ram[0].at("mlab"), 2u);
        EXPECT_EQ(ram[lutram_rows].at("ram_block"), 4u);
        EXPECT_EQ(ram[lutram_rows + 1].at("ram_block"), 2u);
    };

    import("15");
    EXPECT_EQ(take_displays(), std::vector<std::string>());
    // DSP prime: cascading names the tensor mode; the clock is half the
    // clock toggle rate, the toggle rate the data rates' mean per cycle.
    EXPECT_EQ(cells("DSPBlocks", 2), (std::vector<QString>{"2", "1"}));
    EXPECT_EQ(cells("DSPMode", 2),
              (std::vector<QString>{"Tensor, fixed point, cascaded", "Scalar, 32-bit floating point"}));
    EXPECT_EQ(cells("DSPClockFreq", 2), (std::vector<QString>{"300", "200"}));
    EXPECT_EQ(cells("DSPToggle", 2), (std::vector<QString>{"15%", "40%"}));
    EXPECT_EQ(cells("DSPRegisteredStages", 2), (std::vector<QString>{"4", "4"}));
    ROWS dsp = counts("dsp_row_configuration");
    ASSERT_GE(dsp.size(), 2u);
    EXPECT_EQ(dsp[0], (std::map<std::string, unsigned>{{"dsp_block", 2}, {"dsp_row_clock", 1}}));
    EXPECT_EQ(dsp[1], (std::map<std::string, unsigned>{{"dsp_block", 1}, {"dsp_row_clock", 1}}));
    expect_ram_rows();

    import("12");
    take_displays();
    // Both halves of the two-multiplier block are used: 3 lines count 6, two
    // of which share a block. Its toggle rate: ports at 0.25 (registered) and
    // 0.2 over 36 of 74 bits; the floating-point line's 0.1 and 0.2 over 64
    // of 64 bits.
    EXPECT_EQ(cells("DSPBlocks", 2), (std::vector<QString>{"6", "2"}));
    EXPECT_EQ(cells("DSPMode", 2), (std::vector<QString>{"18 x 19", "Floating-point multiply"}));
    EXPECT_EQ(cells("DSPClockFreq", 2), (std::vector<QString>{"250", "400"}));
    EXPECT_EQ(cells("DSPToggle", 2), (std::vector<QString>{"10.9459%", "8.4375%"}));
    EXPECT_EQ(cells("DSPRegisteredStages", 2), (std::vector<QString>{"3", "3"}));
    dsp = counts("dsp_row_configuration");
    ASSERT_GE(dsp.size(), 2u);
    EXPECT_EQ(dsp[0], (std::map<std::string, unsigned>{{"dsp_block", 3}, {"dsp_row_clock", 1}}));
    EXPECT_EQ(dsp[1], (std::map<std::string, unsigned>{{"dsp_block", 2}, {"dsp_row_clock", 1}}));
    expect_ram_rows();
}

// The element counts of the sample design's transceiver, ADC and HBM rows
// through the architecture's count rules, run on the design's rows with its
// manager, against a hand count. Counts that read every row of a page come
// out the same on each row that calls them.
TEST_F(BundledTalvex10, TransceiverAdcAndHbmRowsGetTheirElementCounts)
{
    push({"button_push", "import", sample_with_stack_rows()});
    pull_all();
    ASSERT_EQ(take_displays(), std::vector<std::string>());

    PE_MANAGER_INTERFACE& design = *CONTROLLER_TEST_ACCESS::get_model(m_id)->get_pe_manager();
    const ZAN_ARCHITECTURE& architecture = *ZAN_ARCHITECTURE::get_architecture(ZAN_FAMILY::KAZRIN);
    // Instances per row (module text, or "row <id>" on a page without one) and
    // "top-level type:element type", zero counts left out.
    typedef std::map<std::string, std::map<std::string, unsigned>> COUNTS;
    const auto counts = [&](const std::string& config_type, const std::string& module_category,
                            const std::vector<PE_TYPE_ID>& pe_types) {
        const CONFIGURATION_MAPPING_RULES& rules = *architecture.get_configuration_mapping_rules(config_type);
        COUNTS found;
        for (unsigned id = 0; id < design.get_configuration_count(config_type); ++id)
        {
            ZAN_CONFIGURATION* row = design.get_configuration(config_type, id);
            const std::string name =
                module_category.empty()
                    ? "row " + std::to_string(id)
                    : row->get_field_value(FIELD_TYPE_ID(module_category, "module"))->value_to_string();
            for (const PE_TYPE_ID& pe_type : pe_types)
            {
                const unsigned count =
                    rules.get_existing(pe_type).instance_count->get_count(row, nullptr, &pe_type, &design);
                if (count != 0)
                    found[name][pe_type.to_string()] += count;
            }
        }
        return found;
    };
    const auto velot = [](const std::string& type) { return PE_TYPE_ID("velot_chan", type); };

    // Channels by tile type: the third-generation row also has one AIB per
    // channel (its protocol does not bypass them).
    EXPECT_EQ(counts("xcvr_row_configuration", "xcvr", {velot("vl2_lane_a"), velot("vl3_lane"), velot("vt3aibadapt")}),
              (COUNTS{{"top|eth_mac", {{"velot_chan:vl2_lane_a", 4}}},
                      {"top|eth_100g", {{"velot_chan:vl2_lane_a", 4}}},
                      {"top|pcie_x8", {{"velot_chan:vl2_lane_a", 8}}},
                      {"top|eth_400g", {{"velot_chan:vl3_lane", 4}, {"velot_chan:vt3aibadapt", 4}}}}));

    // Design-wide counts of the page's one summary row. Ethernet: top|eth_100g
    // (die 0, channels 8-11, core PCS with MAC and time stamping) uses block 1
    // and its two time-stamping AIBs; top|eth_mac (channels 4-7) reaches no
    // block. Banks of transmitting rows on the part's second-generation tiles:
    // die 0 banks 0 and 1 (channels 4-11), die 1 banks 0 and 1 (channels 0-7);
    // the third-generation row is not counted. FEC: die 0 has one group of
    // four channels in each of two modes. PCIe: eight gen-3 hard-IP channels
    // of die 1 make one x8 block.
    EXPECT_EQ(
        counts("xcvr_summary", "",
               {velot("ehip_core"), velot("ptp_aib"), velot("vl2_bank_extra"), velot("rsfec_top"), velot("pcie")}),
        (COUNTS{{"row 0",
                 {{"velot_chan:ehip_core", 1},
                  {"velot_chan:ptp_aib", 2},
                  {"velot_chan:vl2_bank_extra", 4},
                  {"velot_chan:rsfec_top", 2},
                  {"velot_chan:pcie", 1}}}}));

    // One DRX element per row whose port is in use (port -1 is unused): the
    // sample's part has no converter die, so none of its rows has a port.
    EXPECT_EQ(counts("adc_row_configuration", "adc", {PE_TYPE_ID("drx", "drx")}), COUNTS{});

    // HBM, code "L" (both stacks, doubled counts). Top stack: channel 0 with
    // two active pseudo channels, its pair half used. Bottom stack: channels
    // 2 (one active), 3 (one), 5 (idle and off: none) and 6 (two); channel 1
    // is off. Pair 1 (channels 2 and 3) is full, pairs 2 and 3 half used:
    // 2 + 1 + 1 physical layers.
    std::vector<PE_TYPE_ID> hbm_types;
    for (const char* stack : {"hbm_top", "hbm_bottom"})
        for (const char* type : {stack, "hbm_e2", "hbm_phy", "hbm_dram_tsv", "hbm_dram_bank", "hbm_ctrl", "hbm_pc"})
            hbm_types.emplace_back(stack, type);
    // One controller per stack in use; one pseudo-channel block per active
    // pseudo channel, not doubled by the code.
    const std::map<std::string, unsigned> hbm_counts = {
        {"hbm_top:hbm_top", 1},          {"hbm_top:hbm_e2", 1},        {"hbm_top:hbm_phy", 1},
        {"hbm_top:hbm_dram_tsv", 32},    {"hbm_top:hbm_dram_bank", 4}, {"hbm_bottom:hbm_bottom", 1},
        {"hbm_bottom:hbm_e2", 1},        {"hbm_bottom:hbm_phy", 4},    {"hbm_bottom:hbm_dram_tsv", 32},
        {"hbm_bottom:hbm_dram_bank", 8}, {"hbm_top:hbm_ctrl", 1},      {"hbm_top:hbm_pc", 2},
        {"hbm_bottom:hbm_ctrl", 1},      {"hbm_bottom:hbm_pc", 4},
    };
    // The stack elements are the stack summary's, built once for the design
    // from every row and the device's code: the sample's part has no stack
    // (code "0", nothing), a copy of the summary with code "L" counts them.
    EXPECT_EQ(counts("hbm_summary", "", hbm_types), COUNTS());
    const std::string stacks = "hbm_summary";
    const FIELD_TYPE_ID code("hbm", "device_code");
    ZAN_CONFIGURATION stack_summary;
    for (const FIELD_TYPE_ID& field : architecture.get_configuration_description(stacks)->get_fields())
        stack_summary.add_field(field, design.get_field_value(field, stacks, 0)->clone());
    stack_summary.get_field_value(code)->set_value_string("L");
    const CONFIGURATION_MAPPING_RULES& stack_rules = *architecture.get_configuration_mapping_rules(stacks);
    std::map<std::string, unsigned> with_code_l;
    for (const PE_TYPE_ID& pe_type : hbm_types)
        with_code_l[pe_type.to_string()] =
            stack_rules.get_existing(pe_type).instance_count->get_count(&stack_summary, nullptr, &pe_type, &design);
    EXPECT_EQ(with_code_l, hbm_counts);
    // The channel rows build no stack elements of their own.
    for (const PE_TYPE_ID& pe_type : hbm_types)
        EXPECT_FALSE(architecture.get_configuration_mapping_rules("hbm_row_configuration")->has_pe_mappings(pe_type))
            << pe_type.to_string();

    // On a part with converter dies, the rows given ports 0 and 1 of DRX_0
    // and port 0 of DRX_1 place one element each.
    edit("Device", 0, "T10X040");
    edit("ADCPortId", 0, "0");
    edit("ADCPortId", 1, "1");
    edit("ADCPortId", 2, "0");
    EXPECT_EQ(counts("adc_row_configuration", "adc", {PE_TYPE_ID("drx", "drx")}),
              (COUNTS{{"top|rf_rx|adc0", {{"drx:drx", 1}}},
                      {"top|rf_rx|adc1", {{"drx:drx", 1}}},
                      {"top|rf_rx|adc2", {{"drx:drx", 1}}}}));
}

// The transceiver page's choice for unused banks is read by the powered-die
// rules from the device-wide configuration: an edit on the page reaches it.
TEST_F(BundledTalvex10, TheUnusedBankChoiceOfTheTransceiverPageReachesTheDeviceWideConfiguration)
{
    push({"button_push", "import", QString::fromStdString(s_data_dir + "/samples/talvex10_sample.wtr")});
    pull_all();
    ASSERT_EQ(take_displays(), std::vector<std::string>());
    PE_MANAGER_INTERFACE& design = *CONTROLLER_TEST_ACCESS::get_model(m_id)->get_pe_manager();
    const FIELD_TYPE_ID field("xcvr", "unused_hssi_banks_treatement");
    for (const auto& [shown, stored] :
         std::vector<std::pair<QString, std::string>>{{"Powered down", "POWER_DOWN"},
                                                      {"Powered up, fewest voltages", "POWER_UP_MIN_SUPPLIES"},
                                                      {"Powered up", "POWER_UP_MIN_LEAKAGE"}})
    {
        edit("HSSIUSERINPUT_UNUSED_HSSI_BANKS", 0, shown);
        EXPECT_EQ(take_displays(), std::vector<std::string>()) << shown.toStdString();
        EXPECT_EQ(design.get_configuration("main_thermal_calculations", 0)->get_field_value(field)->get_value_string(),
                  stored)
            << shown.toStdString();
    }
}

} // namespace
