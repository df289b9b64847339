// The bundled Talvex 10 export sample of the host tool (Kazrin layout),
// opened through the controller as a front end opens it: the rows of every
// page, the import notices and the page they stand on, the update that
// follows (power, rail currents, junction temperature, VID savings, element
// counts, page checks), a save and reopen, and the gzip copy.

#include "controller.h"
#include "field_type_id.h"
#include "field_value.h"
#include "gui_group_description.h"
#include "jaxmoor/zano_functions_jx.h"
#include "kazrin/pe_manager_kz.h"
#include "model.h"
#include "range.h"
#include "worksheet.h"
#include "zan_architecture.h"
#include "zan_configuration.h"

#include "controller_test_access.h"
#include "current_dir.h"
#include "read_file.h"
#include "scoped_env.h"
#include "talvex10_design_test.h"
#include "temp_dir.h"

#include "hrx_utn/utn_micro_tnodes.h"
#include "ksb_mtl/mtl_zifstream.h"
#include "pwx_pe/pe.h"

#include <QStringList>
#include <QVariant>

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace
{
const std::string s_data_dir = std::string(WTR_TEST_SOURCE_DIR) + "/../data";
const std::string s_sample = s_data_dir + "/samples/talvex10_export_kz.mwtr";

// The cells a front end holds: range -> row -> text.
using CELLS = TALVEX10_DESIGN_TEST::CELLS;

class BundledTalvex10Export : public TALVEX10_DESIGN_TEST
{
protected:
    // The rows of a page's configuration type that the import filled: a
    // page keeps spare rows at their reset values after the imported ones,
    // so a filled row is one that differs from the last row in some field.
    unsigned rows(const std::string& config_type)
    {
        const unsigned count = manager().get_configuration_count(config_type);
        if (count == 0)
            return 0;
        const ZAN_CONFIGURATION& spare = *manager().get_configuration(config_type, count - 1);
        unsigned filled = 0;
        for (unsigned id = 0; id + 1 < count; ++id)
        {
            const ZAN_CONFIGURATION& row = *manager().get_configuration(config_type, id);
            const bool differs = std::any_of(row.get_fields().begin(), row.get_fields().end(), [&](const auto& field) {
                return field.second->value_to_string() != spare.get_field_value(field.first)->value_to_string();
            });
            if (differs)
                filled = id + 1;
        }
        return filled;
    }

    // Opens a copy of the sample with the first occurrence of a text
    // replaced; says whether the data arrived (false when the text is not in
    // the sample).
    bool open_changed_sample(const std::pair<std::string, std::string>& change)
    {
        std::string text = read_file(s_sample);
        const std::size_t at = text.find(change.first);
        if (at == std::string::npos)
            return false;
        text.replace(at, change.first.size(), change.second);
        return open(m_work.write("changed.mwtr", text));
    }

    // Instances per element type of one configuration type.
    std::map<std::string, unsigned> element_counts(const std::string& config_type)
    {
        std::map<std::string, unsigned> counts;
        const auto elements = manager().get_power_elements().find(config_type);
        if (elements != manager().get_power_elements().end())
            for (const auto& [id, groups] : elements->second)
                for (const auto& group : groups)
                    counts[utn_get_debug_string(group.pe->get_type())] += group.instances;
        return counts;
    }
};

// The cells that differ between two front-end copies, as "range row: a | b".
std::vector<std::string> differences(const CELLS& before, const CELLS& after)
{
    std::vector<std::string> found;
    for (const auto& [range, rows] : before)
        for (const auto& [row, text] : rows)
        {
            const auto range_after = after.find(range);
            const QString other = range_after == after.end() || range_after->second.count(row) == 0
                                      ? "<none>"
                                      : range_after->second.at(row);
            if (other != text)
                found.push_back((range + " " + QString::number(row) + ": " + text + " | " + other).toStdString());
        }
    return found;
}

// Every page gets the rows of its lines, without a discrepancy between the
// import rules of a page and without a notice.
TEST_F(BundledTalvex10Export, EveryPageGetsTheRowsOfItsLines)
{
    ASSERT_TRUE(open(s_sample));
    EXPECT_EQ(take_displays(), std::vector<std::string>());

    // One logic row per key of the logic clock cache (logic cells, then
    // registers).
    const unsigned logic_keys = static_cast<unsigned>(ZANO_IMPORT_FUNCTIONS_JX::full_alm_groups.size() +
                                                      ZANO_IMPORT_FUNCTIONS_JX::la_le_register_groups.size());
    EXPECT_EQ(logic_keys, 6u);
    EXPECT_EQ(rows("logic_row_configuration"), logic_keys);

    // Transceiver rows: each second-generation line's instances times one
    // (one rate for both sides) or two (sides at different rates, or a side
    // marked for the other); each third-generation line zero (unused,
    // reserved), one or two (sides apart).
    const std::vector<std::pair<unsigned, unsigned>> second_generation = {{2, 2}, {4, 1}, {1, 2}, {1, 1}};
    const std::vector<unsigned> third_generation = {1, 0, 2, 1, 1, 0};
    unsigned xcvr_rows = 0;
    for (const auto& [instances, rows_each] : second_generation)
        xcvr_rows += instances * rows_each;
    for (const unsigned line_rows : third_generation)
        xcvr_rows += line_rows;
    EXPECT_EQ(rows("xcvr_row_configuration"), xcvr_rows);

    // The other pages: one row per line (memory: the LUTRAM lines, then the
    // RAM-block lines; DSP: the version-15 lines), clock
    // cells one per pin and instance; no line fills the memory-stack page.
    const std::vector<std::pair<std::string, unsigned>> pages = {
        {"ram_row_configuration", 4 + 2}, {"dsp_row_configuration", 2},        {"clock_row_configuration", 2 * 2 + 1},
        {"pll_row_configuration", 2},     {"io_row_configuration", 5 + 1 + 2}, // pads, memory lane, SERDES
        {"umt_row_configuration", 3},     {"adc_row_configuration", 1},        {"hbm_row_configuration", 0},
    };
    for (const auto& [config_type, expected] : pages)
        EXPECT_EQ(rows(config_type), expected) << config_type;
}

// Notices of the import stand on the page of the field they concern.
TEST_F(BundledTalvex10Export, ImportNoticesStandOnThePageOfTheirField)
{
    struct CASE
    {
        const char* what;
        std::pair<std::string, std::string> change; // in the sample's text
        std::string page;
        std::vector<std::string> notices;
    };
    const std::string pld_notice = ": Error importing a valid value. Field \"PLD Clock Frequency (MHz)\"";
    const std::vector<CASE> cases = {
        {"older layout",
         {"ZANTHEM_FILE_FORMAT_VERSION,15", "ZANTHEM_FILE_FORMAT_VERSION,12"},
         "XCVR",
         {"Rows 1 and 3" + pld_notice}},
        {"engineering sample",
         {"DEVICE,T10M016\n", "DEVICE,T10M016ES\n"},
         "Main",
         {"The \"T10M016ES\" device could not be imported because the Wattrel does not support ES devices."}},
        {"computed temperature",
         {"JUNCTION_TEMP_MODE,user", "JUNCTION_TEMP_MODE,auto"},
         "Main",
         {"Junction temperature will be set to user entered mode."}},
        {"stacked-memory part",
         {"DEVICE,T10M016\nPART,T10M0162PK35AE\nPOWER_TREE_DESIGN,CUSTOM\nRAIL_VOLTAGES,VALUES,VCC,0.85,",
          "DEVICE,T10H011\nPART,T10H0111PK45BE\nPOWER_TREE_DESIGN,CUSTOM\nRAIL_VOLTAGES,VALUES,VCC,0.9,"},
         "HBM",
         {"This version does not support import of values for HBM usage. If your design uses HBM, please enter "
          "appropriate information in the HBM page."}},
        // Without a part number the device's grades and package keep their
        // defaults, each with a notice, and the import goes on.
        {"no part number",
         {"DEVICE,T10M016\nPART,T10M0162PK35AE\n", "DEVICE,T10M016\n"},
         "Main",
         {"Field \"Transceiver Grade\" will be set to default value.",
          "Field \"Package\" will be set to default value.",
          "Field \"Temperature Grade\" will be set to default value."}},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(open_changed_sample(c.change));
        const std::vector<std::string> displays = take_displays();
        ASSERT_EQ(displays.size(), 1u);
        const std::string& report = displays.front();
        const std::string heading = "Import Warnings on " + c.page + " worksheet.";
        EXPECT_NE(report.find(heading), std::string::npos) << report;
        EXPECT_EQ(report.find("Import Warnings on "), report.find(heading)) << report;
        EXPECT_EQ(report.find("Import Warnings on ", report.find(heading) + 1), std::string::npos) << report;
        for (const std::string& notice : c.notices)
            EXPECT_NE(report.find(notice), std::string::npos) << notice << "\n" << report;
    }
}

// The update after the import: the device and every page that has powered
// rows draw power, the Report files the currents under the external rails,
// and the page totals stay within the total.
TEST_F(BundledTalvex10Export, TheUpdateGivesPowerOnEveryPageAndCurrentsUnderExternalRails)
{
    ASSERT_TRUE(open(s_sample));
    ASSERT_TRUE(manager().has_thermal_model());
    // The device total holds the device's leakage and every page's power.
    const double total = number("Report", "Main_TotalPower");
    const double leakage = number("Report", "Main_StaticPower");
    EXPECT_GT(leakage, 0.0);
    EXPECT_LT(total, 150.0);
    double pages = 0.0;
    for (const auto& [page, range] : std::vector<std::pair<std::string, std::string>>{{"Logic", "LogicTotalPower"},
                                                                                      {"RAM", "RAMTotalPower"},
                                                                                      {"DSP", "DSPTotalPower"},
                                                                                      {"Clock", "ClockTotalPower"},
                                                                                      {"IO", "IOTotalPower"},
                                                                                      {"XCVR", "HSSITotalXCVRPower"}})
    {
        const double power = number(page, range);
        EXPECT_GT(power, 0.0) << page;
        pages += power;
    }
    EXPECT_GT(total, leakage + pages * 0.999);

    // Supply rows by external rail; a rail fed by another (VCCER, VCCET and
    // VCCERT_PLL by VCCERT, VCCL_HPS by VCCL) has no row of its own.
    const GUI_GROUP_DESCRIPTION& rails =
        *model().get_worksheet("Report")->get_group_description("power_supply_currents");
    std::set<std::string> carrying;
    std::set<std::string> named;
    for (auto supply = rails.supplies_begin(); supply != rails.supplies_end(); ++supply)
    {
        named.insert(supply->name);
        const double current =
            manager()
                .get_field_value_per_supply(FIELD_TYPE_ID("report_rails", "current"), "report_rail_currents", *supply)
                ->get_value_double();
        EXPECT_GE(current, 0.0) << supply->name;
        if (current > 0.0)
            carrying.insert(supply->name);
    }
    for (const char* rail : {"vccl", "vccio", "vccpt", "vccert", "vcceht"})
        EXPECT_EQ(carrying.count(rail), 1u) << rail;
    for (const char* fed : {"vccer", "vccet", "vccert_pll", "vccl_hps"})
        EXPECT_EQ(named.count(fed), 0u) << fed;
}

// The entered junction temperature is used as it stands; computed from the
// ambient temperature, the solve puts the junction above it.
TEST_F(BundledTalvex10Export, TheComputedJunctionTemperatureLiesAboveTheAmbient)
{
    ASSERT_TRUE(open(s_sample));
    // Entered: every leakage element runs at the imported 72.5 °C.
    EXPECT_EQ(text("Main", "Main_TjMode"), "User entered");
    const auto& leakage_groups =
        manager().get_power_elements().at(manager().get_thermal_calculations_config_type()).at(0);
    ASSERT_FALSE(leakage_groups.empty());
    for (const auto& group : leakage_groups)
        EXPECT_DOUBLE_EQ(group.pe->get_temperature(), 72.5) << group.pe->get_name();

    edit("ThermalCalcMode", 0, "Find TJ from TA and Psi CA");
    edit("ThermalTA", 0, "30");
    edit("Main_TjMode", 0, "Computed");
    EXPECT_EQ(take_displays(), std::vector<std::string>());
    const double junction = number("Thermal", "ThermalJunctionTemp", 1);
    EXPECT_GT(junction, 30.0);
    EXPECT_LT(junction, 125.0);
    const double cool = manager().get_calculated_leakage_power();
    edit("ThermalTA", 0, "50");
    EXPECT_GT(number("Thermal", "ThermalJunctionTemp", 1), junction + 19.0);
    EXPECT_GT(manager().get_calculated_leakage_power(), cool);
}

// On the part's VID variant (transceiver grade 3) VID saves power, and the
// Report's totals before and after differ by the savings.
TEST_F(BundledTalvex10Export, TheVidVariantOfThePartSavesPower)
{
    ASSERT_TRUE(open(s_sample));
    edit("XCVRGrade", 0, "Grade 3");
    edit("Main_VCCLVoltage", 0, "0.90 V");
    edit("Main_VIDEnabled", 0, "On");
    EXPECT_EQ(take_displays(), std::vector<std::string>());
    const double savings = manager().get_vid_power_savings();
    EXPECT_GT(savings, 0.0);
    EXPECT_NEAR(number("Report", "Main_VIDPowerSavings"), -savings, 1e-3);
    EXPECT_NEAR(number("Report", "Main_TotalPower_Before_VID") - number("Report", "Main_TotalPowerAfterVID"), savings,
                PE_MANAGER_KZ::s_vid_power_tolerance_w);

    edit("Main_VIDEnabled", 0, "Off");
    EXPECT_EQ(manager().get_vid_power_savings(), 0.0);
}

// The elements of the update, by page and type, against a count by hand
// from the sample's lines (see data/README.md).
TEST_F(BundledTalvex10Export, ElementCountsMatchACountByHand)
{
    ASSERT_TRUE(open(s_sample));
    struct CASE
    {
        std::string config_type;
        std::string type;
        unsigned count;
    };
    const std::vector<CASE> cases = {
        // Half ALMs 1000, 1200 and 80, halved; registers 60, 100 and 16.
        {"logic_row_configuration", "lab_alm", 500 + 600 + 40},
        {"logic_row_configuration", "lab_register", 60 + 100 + 16},
        {"ram_row_configuration", "ram_block", 4 + 2},
        {"dsp_row_configuration", "dsp_block", 2 + 1},
        // Fanout of each clock pin and instance: clkin0 500 and clkin1 100
        // of two cells, outclk 1500.
        {"clock_row_configuration", "clock_00", 2 * (500 + 100) + 1500},
        {"pll_row_configuration", "pll", 2},
        {"pll_row_configuration", "io_pll", 1},
        // 16 bidirectional pads and the lane's 8 DQ pins; 8 LVDS inputs as
        // 4 pairs and 2 inputs; 4 and 6 outputs; 4 and 2 SERDES channels.
        {"io_row_configuration", "io_buffer_bidir", 16 + 8},
        {"io_row_configuration", "io_buffer_in", 4 + 2},
        {"io_row_configuration", "io_buffer_out", 4 + 6},
        {"io_row_configuration", "io_serdes", 4 + 2},
        // One second-generation lane per row (2 x 2 + 4 + 2 + 1 rows); one
        // third-generation lane and AIB adapter per channel (the bonded
        // pair counts two, the other four rows one each).
        {"xcvr_row_configuration", "vl2_lane_a", 11},
        {"xcvr_row_configuration", "vl3_lane", 2 + 4},
        {"xcvr_row_configuration", "vt3aibadapt", 2 + 4},
        {"umt_row_configuration", "umt", 3},
        // A reference-clock buffer for the first line of each clock: the
        // second line shares the first one's.
        {"umt_row_configuration", "umt_refclk", 2},
        // FEC on the KP-FEC and the KR-FEC rows; the four PCIe rows with
        // hard IP share one block.
        {"xcvr_summary", "rsfec_top", 2},
        {"xcvr_summary", "pcie", 1},
    };
    for (const CASE& c : cases)
    {
        const std::map<std::string, unsigned> counts = element_counts(c.config_type);
        const auto found = counts.find(c.type);
        EXPECT_EQ(found == counts.end() ? 0u : found->second, c.count) << c.config_type << " " << c.type;
    }
}

// The bank-capacity check counts the imported pins: filling the 3 V bank
// type past its 48 pins reports on the IO page; taking pins off clears it.
TEST_F(BundledTalvex10Export, AFullBankTypeReportsOnTheIoPageUntilFixed)
{
    ASSERT_TRUE(open(s_sample));
    EXPECT_EQ(text("IO", "IO_Errors"), "Errors (0)");
    // The third I/O row: 4 imported outputs in a 3VIO bank.
    ASSERT_EQ(text("IO", "IOBank", 2), "3VIO");
    edit("IOUSERINPUT_BIDIR_PINS", 2, "44");
    EXPECT_EQ(text("IO", "IO_Errors"), "Errors (0)");
    edit("IOUSERINPUT_BIDIR_PINS", 2, "45");
    const std::string finding = "Error: Too many pins allocated for bank type 3VIO, which only supports 48 pins.";
    EXPECT_EQ(text("IO", "IO_Errors"), "Errors (1):\n\n" + finding + "\n");
    for (const std::string page : {"Main", "Logic", "RAM", "DSP", "Clock", "PLL", "XCVR", "ADC", "Report"})
        EXPECT_EQ(text(page, page + "_Errors").find(finding), std::string::npos) << page;
    edit("IOUSERINPUT_BIDIR_PINS", 2, "0");
    EXPECT_EQ(text("IO", "IO_Errors"), "Errors (0)");
}

// The SERDES channels of the export arrive as their own rows, with the pins
// in other rows: pins entered on an imported SERDES row count twice and the
// I/O page says so, naming the rows counted from 0; an entered SERDES row
// does not.
TEST_F(BundledTalvex10Export, PinsAddedToAnImportedSerdesRowReportOnTheIoPage)
{
    ASSERT_TRUE(open(s_sample));
    EXPECT_EQ(text("IO", "IO_Errors"), "Errors (0)");
    // The seventh and eighth I/O rows: the transmit and receive channels.
    for (const int row : {6, 7})
    {
        ASSERT_EQ(text("IO", "IOUSERINPUT_APPLICATION", row), "SERDES") << row;
        ASSERT_EQ(text("IO", "IOImportedFromZano", row), "yes") << row;
    }
    const std::string finding =
        "ERROR: No extra pins should be added to imported SerDes rows from Moravel. The corresponding pins are "
        "already imported in other rows. SerDes channel(s) are imported in following rows:";
    edit("IOUSERINPUT_OUTPUT_PINS", 6, "2");
    EXPECT_EQ(text("IO", "IO_Errors"), "Errors (1):\n\n" + finding + " 6.\n");
    edit("IOUSERINPUT_INPUT_PINS", 7, "1");
    EXPECT_EQ(text("IO", "IO_Errors"), "Errors (1):\n\n" + finding + " 6, 7.\n");
    edit("IOImportedFromZano", 7, "no");
    EXPECT_EQ(text("IO", "IO_Errors"), "Errors (1):\n\n" + finding + " 6.\n");
    edit("IOUSERINPUT_OUTPUT_PINS", 6, "0");
    EXPECT_EQ(text("IO", "IO_Errors"), "Errors (0)");
}

// Saving the opened export, resetting and opening the saved design gives
// every cell back, the outputs included.
TEST_F(BundledTalvex10Export, ASavedAndReopenedExportGivesTheSameOutputs)
{
    ASSERT_TRUE(open(s_sample));
    const CELLS opened = m_cells;
    const double total = number("Report", "Main_TotalPower");

    const QString saved = QString::fromStdString((m_work.path() / "design.wtr").string());
    push({"button_push", "export_zan", saved});
    pull_all();
    push({"button_push", "reset"});
    pull_all();
    EXPECT_NE(number("Report", "Main_TotalPower"), total);

    ASSERT_TRUE(open(saved.toStdString()));
    EXPECT_EQ(take_displays(), std::vector<std::string>());
    EXPECT_EQ(differences(opened, m_cells), std::vector<std::string>());
    EXPECT_DOUBLE_EQ(number("Report", "Main_TotalPower"), total);
}

// A logic group whose lines count no element has no average routing energy:
// the routing fields keep their defaults, and the Logic page names them
// among its errors, where the import used to stop on the failed check.
TEST_F(BundledTalvex10Export, ALogicGroupWithoutElementsKeepsTheRoutingDefaultsAndSaysSo)
{
    ASSERT_TRUE(open(s_sample));
    take_displays();
    ASSERT_TRUE(open_changed_sample({"BLOCK,full_alm,COUNT,40,", "BLOCK,full_alm,COUNT,0,"}));
    const std::vector<std::string> displays = take_displays();
    ASSERT_EQ(displays.size(), 1u);
    const std::string named = "Logic page: the import file's lines for \"Routing Energy (J)\", \"Routing Level\" could "
                              "not be read";
    EXPECT_NE(displays.front().find(named), std::string::npos) << displays.front();
    EXPECT_EQ(displays.front().find("count_sum"), std::string::npos) << displays.front();
    EXPECT_NE(text("Logic", "Logic_Errors").find(named), std::string::npos) << text("Logic", "Logic_Errors");
}

// The gzip copy holds the sample's text and opens like the plain file.
TEST_F(BundledTalvex10Export, TheGzipCopyOpensLikeThePlainFile)
{
    const std::string packed = s_sample + ".gz";
    ASSERT_NE(read_file(packed).rfind("\x1f\x8b", 0), std::string::npos);
    MTL_ZIFSTREAM unpacked(packed.c_str(), MTL_ZIFSTREAM::s_max_text_size);
    ASSERT_TRUE(unpacked.is_open());
    const std::string text((std::istreambuf_iterator<char>(unpacked)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, read_file(s_sample));

    ASSERT_TRUE(open(s_sample));
    const CELLS plain = m_cells;
    push({"button_push", "reset"});
    pull_all();
    ASSERT_TRUE(open(packed));
    EXPECT_EQ(take_displays(), std::vector<std::string>());
    EXPECT_EQ(differences(plain, m_cells), std::vector<std::string>());
}

// The PLL lines fill the output frequency of the fractional PLL (half its
// VCO frequency) and the enabled output counters of the IO PLL, in both
// layouts that carry them; a disabled fractional PLL keeps the column's
// default. The fractional PLL's frequencies then pass the page's check.
TEST_F(BundledTalvex10Export, PllLinesFillTheOutputFrequencyAndCounterColumns)
{
    struct CASE
    {
        const char* what;
        std::pair<std::string, std::string> change; // in the sample's text
        const char* out_frequency;
    };
    const std::string fpll = "BLOCK,fpll,COUNT,2,vco,5600000000,ctrl_mode,PLL_NORMAL";
    const std::vector<CASE> cases = {
        {"current layout", {fpll, fpll}, "1400"},
        {"older layout", {"ZANTHEM_FILE_FORMAT_VERSION,15", "ZANTHEM_FILE_FORMAT_VERSION,12"}, "1400"},
        {"disabled fractional PLL", {"ctrl_mode,PLL_NORMAL", "ctrl_mode,PLL_DISABLED"}, "1000"},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(open_changed_sample(c.change));
        take_displays();
        ASSERT_EQ(text("PLL", "PLLUSERINPUT_TYPE", 0), "Fractional PLL");
        EXPECT_EQ(text("PLL", "PLLUSERINPUT_VCO_FREQ", 0), "2800");
        EXPECT_EQ(text("PLL", "PLLUSERINPUT_OUT_FREQ", 0), c.out_frequency);
        ASSERT_EQ(text("PLL", "PLLUSERINPUT_TYPE", 1), "IO PLL");
        // Counters 0 and 1 of the nine are enabled.
        EXPECT_EQ(text("PLL", "PLLUSERINPUT_NUM_COUNTERS", 1), "2");
        EXPECT_EQ(text("PLL", "PLL_Errors"), "Errors (0)");
    }
}

// The HPS core voltage of the HPS page comes from the rail VCCL_HPS of the
// export's rail voltages, in both layouts; every part number of the family
// marks a device with the hard processor, so a file without the rail keeps
// the page's default and says so on the HPS page.
TEST_F(BundledTalvex10Export, TheHpsCoreVoltageComesFromItsRailVoltage)
{
    struct CASE
    {
        const char* what;
        std::vector<std::pair<std::string, std::string>> changes; // in the sample's text
        const char* voltage;
        bool notice;
    };
    const std::string version = "ZANTHEM_FILE_FORMAT_VERSION,";
    const std::vector<CASE> cases = {
        {"sample", {}, "0.85 V", false},
        {"another voltage", {{",VCCL_HPS,0.85", ",VCCL_HPS,0.9"}}, "0.90 V", false},
        {"older layout", {{version + "15", version + "12"}, {",VCCL_HPS,0.85", ",VCCL_HPS,0.9"}}, "0.90 V", false},
        {"no such rail", {{",VCCL_HPS,0.85", ""}}, "0.85 V", true},
    };
    const std::string notice = "Error importing a valid value. Field \"HPS Core Voltage\"";
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::string sample = read_file(s_sample);
        for (const auto& [from, to] : c.changes)
        {
            const std::size_t at = sample.find(from);
            ASSERT_NE(at, std::string::npos) << from;
            sample.replace(at, from.size(), to);
        }
        ASSERT_TRUE(open(m_work.write("hps_rail.mwtr", sample)));
        const std::vector<std::string> displays = take_displays();
        const std::string report = displays.empty() ? std::string() : displays.front();
        EXPECT_EQ(text("HPS", "HPS_VCCL_HPSVoltage"), c.voltage);
        EXPECT_EQ(report.find(notice) != std::string::npos, c.notice) << report;
        if (c.notice)
        {
            EXPECT_NE(report.find("Import Warnings on HPS worksheet."), std::string::npos) << report;
        }
        // The processor stays off: the voltage moves no figure.
        EXPECT_EQ(text("HPS", "HPS_SWITCH"), "Off");
    }
}

// The I/O rows show whether their standard is differential and takes two
// pins per signal, as the family's device data says for each standard of the
// page: the LVDS pads and the SERDES channels do, the single-ended pads and
// the memory lane (the default standard) do not. Changing the standard of a
// row changes both.
TEST_F(BundledTalvex10Export, IoRowsShowTheDifferentialAndTwoPinFlagsOfTheirStandard)
{
    ASSERT_TRUE(open(s_sample));
    take_displays();
    const std::vector<std::string> standards = {"1.8 V", "LVDS", "1.8 V", "1.8 V", "1.2 V", "1.2 V", "LVDS", "LVDS"};
    const std::vector<std::string> flags = {"false", "true", "false", "false", "false", "false", "true", "true"};
    for (std::size_t row = 0; row < standards.size(); ++row)
    {
        const int r = static_cast<int>(row);
        EXPECT_EQ(text("IO", "IOUSERINPUT_IO_STANDARD", r), standards[row]) << row;
        EXPECT_EQ(text("IO", "IOIsDifferential", r), flags[row]) << row;
        EXPECT_EQ(text("IO", "IOIsDualPin", r), flags[row]) << row;
    }
    for (const auto& [standard, flag] : std::vector<std::pair<std::string, std::string>>{
             {"LVDS", "true"}, {"3.0-V LVTTL", "false"}, {"1.5 V", "false"}})
    {
        SCOPED_TRACE(standard);
        edit("IOUSERINPUT_IO_STANDARD", 0, QString::fromStdString(standard));
        EXPECT_EQ(text("IO", "IOIsDifferential", 0), flag);
        EXPECT_EQ(text("IO", "IOIsDualPin", 0), flag);
        EXPECT_EQ(text("IO", "IO_Errors"), "Errors (0)");
    }
}

// A standard the page does not know never reaches the row, so the flags are
// always found: an imported one falls back to the default standard with a
// notice, an entered one is refused; the estimate goes on.
TEST_F(BundledTalvex10Export, AnUnknownIoStandardLeavesARowWithFlags)
{
    ASSERT_TRUE(open_changed_sample({"I/O pad#io_standard,1.2 V", "I/O pad#io_standard,SSTL-12"}));
    const std::vector<std::string> displays = take_displays();
    ASSERT_EQ(displays.size(), 1u);
    EXPECT_NE(displays.front().find("Row 5: Input field \"I/O Standard\" had an invalid import value of \"SSTL-12\". "
                                    "The field was defaulted to a value of \"1.2 V\" instead."),
              std::string::npos)
        << displays.front();
    EXPECT_EQ(text("IO", "IOUSERINPUT_IO_STANDARD", 4), "1.2 V");
    EXPECT_EQ(text("IO", "IOIsDifferential", 4), "false");
    EXPECT_EQ(text("IO", "IOIsDualPin", 4), "false");

    edit("IOUSERINPUT_IO_STANDARD", 1, "SSTL-12");
    EXPECT_EQ(text("IO", "IOUSERINPUT_IO_STANDARD", 1), "LVDS");
    EXPECT_EQ(text("IO", "IOIsDifferential", 1), "true");
    // The page lists the standard the file held outside the field's values,
    // with its line and with the row that keeps the default (until another
    // design is opened), and nothing else.
    EXPECT_EQ(text("IO", "IO_Errors"),
              "Errors (2):\n\nIO page: line 31 of the import file (a line of I/O pad) holds I/O pad#io_standard "
              "\"SSTL-12\", where an I/O standard of the device's banks belongs: the row made of the line keeps the "
              "field's default; the rest of the line is read.\nIO page, row 5, \"I/O Standard\": the file holds "
              "\"SSTL-12\", which is not a valid value; \"1.2 V\" is used.\n");
    EXPECT_GT(number("IO", "IOTotalPower"), 0.0);
}

// The transmitter VOD level of the second-generation lines: the level without
// jitter compensation unless that is level 0, else the level with it; rows
// without a transmitter keep the column's default (L5).
TEST_F(BundledTalvex10Export, TransceiverLinesFillTheTransmitterVodLevel)
{
    ASSERT_TRUE(open(s_sample));
    std::vector<std::string> levels;
    for (int row = 0; row < 11; ++row)
        levels.push_back(text("XCVR", "XCVRVod", row));
    // Lines of 2 instances x (RX, TX) at L5, 4 TX-only instances at L2
    // (with compensation), one RX and TX instance without VOD settings, one
    // instance at L4 (with compensation).
    EXPECT_EQ(levels, (std::vector<std::string>{"L5", "L5", "L5", "L5", "L2", "L2", "L2", "L2", "L5", "L5", "L4"}));
}

// The slew rate of the I/O pad lines: taken for output and bidirectional pins
// of standards that are not truly differential; inputs keep the column's
// default (3, the fastest).
TEST_F(BundledTalvex10Export, IoPadLinesFillTheSlewRateOfTheirDrivingPins)
{
    ASSERT_TRUE(open(s_sample));
    EXPECT_EQ(take_displays(), std::vector<std::string>());
    std::vector<std::string> rates;
    for (int row = 0; row < 5; ++row)
        rates.push_back(text("IO", "IOUSERINPUT_SLEW_RATE", row));
    // bidir 1.8 V at 2, LVDS input, output at 1, output at 3, input.
    EXPECT_EQ(rates, (std::vector<std::string>{"2", "3 (fastest)", "1", "3 (fastest)", "3 (fastest)"}));
}

// The LUTRAM lines make one memory-array row each, grouped by the clock that
// drives them (slowest first, file order within a clock), before the rows of
// the RAM-block lines. The toggle rate comes from the logic cells the export
// gives for the LUTRAMs of that clock; a clock without such cells toggles
// nothing and its row draws leakage only.
TEST_F(BundledTalvex10Export, LutramLinesMakeMemoryArrayRowsPerClock)
{
    ASSERT_TRUE(open(s_sample));
    EXPECT_EQ(take_displays(), std::vector<std::string>());
    struct ROW
    {
        const char* blocks;
        const char* frequency;
        const char* write_enable;
        const char* width;
        const char* depth;
        const char* toggle;
    };
    // Clocks of 100, 200 and 400 M toggles per second; the 30 logic cells at
    // 200 M serve 2 LUTRAMs (15 each: the widest row), the 20 at 400 M the
    // first line of that clock and leave none for the second.
    const std::vector<ROW> expected = {
        {"2", "50", "0", "1", "1", "0"},
        {"2", "100", "0.5", "20", "1", "0.4"},
        {"4", "200", "0.25", "4", "1", "0.3"},
        {"1", "200", "0.1", "1", "1", "0"},
    };
    for (std::size_t row = 0; row < expected.size(); ++row)
    {
        SCOPED_TRACE(row);
        const ROW& e = expected[row];
        const int r = static_cast<int>(row);
        EXPECT_EQ(text("RAM", "RAMType", r), "Logic array memory");
        EXPECT_EQ(text("RAM", "RAMBlocks", r), e.blocks);
        EXPECT_EQ(text("RAM", "RAMClockFreq", r), e.frequency);
        EXPECT_EQ(text("RAM", "RAMPortAClockEnable", r), e.write_enable);
        EXPECT_EQ(text("RAM", "RAMWidth", r), e.width);
        EXPECT_EQ(text("RAM", "RAMDepth", r), e.depth);
        EXPECT_EQ(text("RAM", "RAMOutputToggle", r), e.toggle);
        EXPECT_GT(number("RAM", "RAMRowPower", r), 0.0);
    }
    // The RAM-block lines follow.
    EXPECT_EQ(text("RAM", "RAMType", 4), "20 Kb block");
    EXPECT_EQ(text("RAM", "RAM_Errors"), "Errors (0)");
}

// The export of the older host tool (version "9"): the core voltage in the
// rail-voltage line, DSP blocks in the block "DSP BLOCK", one line per global
// clock, and transceiver channels of the beta2 layout, one row per line.
class BundledTalvex10OlderExport : public BundledTalvex10Export
{
protected:
    const std::string m_older = s_data_dir + "/samples/talvex10_export_v9.mwtr";

    // Opens a copy of the older sample with every occurrence of each text
    // replaced; says whether the data arrived.
    bool open_older(const std::vector<std::pair<std::string, std::string>>& changes)
    {
        std::string text = read_file(m_older);
        for (const auto& [from, to] : changes)
        {
            EXPECT_NE(text.find(from), std::string::npos) << from;
            for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
                text.replace(at, from.size(), to);
        }
        return open(m_work.write("older.mwtr", text));
    }
};

const std::string s_unused_banks_notice =
    "This version does not support import of values for field \"Unused Transceiver Banks\" for this import file "
    "version.";

std::size_t occurrences(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// Every line fills its row: the count, mode and registers of the DSP blocks,
// the clocks' frequency, fanout, share of the maximum toggle rate and fanout
// level, and the beta2 channels' protocol mode, directions, DFE, voltage,
// transmitter PLL and VOD; the spare row after them keeps the defaults.
TEST_F(BundledTalvex10OlderExport, EveryLineFillsItsRow)
{
    ASSERT_TRUE(open(m_older));
    take_displays();
    EXPECT_EQ(text("Main", "Main_VCCLVoltage"), "0.85 V");
    struct COLUMN
    {
        const char* page;
        const char* range;
        std::vector<std::string> rows;
    };
    const std::vector<COLUMN> columns = {
        // The older layout names no module: the rows are numbered.
        {"DSP", "DSPModule", {"1", "2", "3", ""}},
        {"XCVR", "XCVRModule", {"1", "2", "3", ""}},
        // 2.9 blocks count as 2; 9 x 9 is not a mode of the part and becomes 12 x 12.
        {"DSP", "DSPBlocks", {"4", "2", "1", "0"}},
        {"DSP", "DSPMode", {"18 x 19", "27 x 27", "12 x 12", "18 x 19"}},
        {"DSP", "DSPRegisteredStages", {"3", "2", "0", "3"}},
        {"Clock", "ClockDomain", {"clk_core", "clk_io", ""}},
        {"Clock", "ClockFrequency", {"200", "100", "100"}},
        {"Clock", "ClockFanout", {"1500", "400", "0"}},
        // 50 M toggles of 2 x 200 M, 100 M of 2 x 100 M.
        {"Clock", "ClockGlobalEnable", {"12.5%", "50%", "100%"}},
        // Average fanouts 2.5 and 7.2: rounded half away from zero, at most 6.
        {"Clock", "ClockUtilization", {"3", "6", "1"}},
        {"XCVR", "XCVRChannels", {"1", "1", "1", "0"}},
        {"XCVR", "XCVRDataRate", {"10312.5", "8000", "25781.2"}},
        {"XCVR", "XCVRDieId", {"XCVR_0", "XCVR_0", "XCVR_1"}},
        {"XCVR", "XCVRStartingChannel", {"0", "4", "0"}},
        {"XCVR", "XCVRProtocolMode", {"10GBASE-R", "PCIe Gen3, hard IP", "Basic, PCS direct"}},
        {"XCVR", "XCVROpMode", {"Duplex", "Duplex", "RX"}},
        {"XCVR", "XCVRDfeMode", {"Disabled", "Fixed Tap 1", "Floating Taps"}},
        {"XCVR", "XCVRVccerVoltage", {"1.03", "1.03", "1.12"}},
        // The receive-only channel has no transmitter PLL: the default stays.
        {"XCVR", "XCVRPllOutFreq", {"5156.25", "4000", "5156.25"}},
        // VOD settings 40 and 10 become 20 and 12; the receive-only line has
        // none and keeps the default, the full VCCER swing.
        {"XCVR", "XCVRVodSetting", {"20", "12", "31", "31"}},
        {"XCVR", "XCVRVodMillivolts", {"652", "378", "1120"}},
    };
    for (const COLUMN& column : columns)
        for (std::size_t row = 0; row < column.rows.size(); ++row)
            EXPECT_EQ(text(column.page, column.range, static_cast<int>(row)), column.rows[row])
                << column.range << " " << row;
    EXPECT_EQ(rows("dsp_row_configuration"), 3u);
    EXPECT_EQ(rows("clock_row_configuration"), 2u);
    EXPECT_EQ(rows("xcvr_row_configuration"), 3u);
}

// The notices of the older layout: the unsupported DSP mode, a review notice
// for every imported DFE mode, and the missing unused-bank setting, once
// whether the file has channel lines, transceiver PLL lines or both.
TEST_F(BundledTalvex10OlderExport, NoticesNameTheRowsToReviewAndTheMissingBankSetting)
{
    struct CASE
    {
        const char* what;
        std::vector<std::pair<std::string, std::string>> changes;
        std::size_t bank_notices;
        std::size_t dfe_notices;
    };
    const std::vector<CASE> cases = {
        {"sample", {}, 1, 3},
        {"no transceiver PLL line", {{"BLOCK,hssi_pll,", "BLOCK,unread_pll,"}}, 1, 3},
        {"no channel line", {{"BLOCK,hssi_channel,", "BLOCK,unread_channel,"}}, 1, 0},
        {"no transceiver line",
         {{"BLOCK,hssi_channel,", "BLOCK,unread_channel,"}, {"BLOCK,hssi_pll,", "BLOCK,unread_pll,"}},
         0,
         0},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(open_older(c.changes));
        const std::vector<std::string> displays = take_displays();
        ASSERT_EQ(displays.size(), 1u);
        const std::string& report = displays.front();
        EXPECT_EQ(occurrences(report, s_unused_banks_notice), c.bank_notices) << report;
        EXPECT_EQ(occurrences(report, "Field \"DFE Mode\" will be set to"), c.dfe_notices) << report;
        EXPECT_NE(report.find("Row 3: Unsupported mode found in the import file. Mode was set to \"TWO_12X12\"."),
                  std::string::npos)
            << report;
        EXPECT_EQ(report.find("Import Warnings on XCVR worksheet.") != std::string::npos,
                  c.bank_notices + c.dfe_notices > 0)
            << report;
    }
}

// The beta2 values a row cannot take: a channel that uses neither direction,
// a voltage without a mapping, an unknown DFE setting and a PCIe channel whose
// hard-IP flag is unclear each leave the column's default with a row notice.
TEST_F(BundledTalvex10OlderExport, UnreadableBeta2ValuesKeepTheDefaultWithARowNotice)
{
    struct CASE
    {
        const char* what;
        std::pair<std::string, std::string> change;
        const char* range;
        const char* value;  // of the second row
        const char* notice; // in a notice on the second row
    };
    const std::vector<CASE> cases = {
        {"no direction used",
         {"rx_used,1,tx_used,1,hssi_mode,PCIE3", "rx_used,0,tx_used,0,hssi_mode,PCIE3"},
         "XCVROpMode",
         "Duplex",
         "Row 2: "},
        {"unmapped voltage",
         {"hssi_vccert,1030,tx_pll_out_mhz,4000", "hssi_vccert,950,tx_pll_out_mhz,4000"},
         "XCVRVccerVoltage",
         "1.03",
         "Row 2: "},
        {"unknown DFE",
         {"hssi_dfe,FIXED_TAP1", "hssi_dfe,ADAPTIVE"},
         "XCVRDfeMode",
         "Disabled",
         "\"DFE Mode\" will be set to default value"},
        {"unclear hard IP",
         {"PCIE3,pcs_has_hip,1", "PCIE3,pcs_has_hip,x"},
         "XCVRProtocolMode",
         "PCIe Gen3, no hard IP",
         "will be set assuming HIP is disabled."},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(open_older({c.change}));
        const std::vector<std::string> displays = take_displays();
        ASSERT_EQ(displays.size(), 1u);
        EXPECT_EQ(text("XCVR", c.range, 1), c.value);
        const std::string& report = displays.front();
        bool found = false;
        for (std::size_t at = report.find("Row 2: "); at != std::string::npos && !found;
             at = report.find("Row 2: ", at + 1))
            found = report.substr(at, report.find('\n', at) - at).find(c.notice) != std::string::npos;
        EXPECT_TRUE(found) << report;
    }
}

// The update after the import: the DSP, clock and transceiver rows draw
// power, and the device total holds them and the leakage; the power tree's
// regulators and rail groups arrive, so the Report finds no rail without a
// group.
TEST_F(BundledTalvex10OlderExport, TheImportedPagesDrawPower)
{
    ASSERT_TRUE(open(m_older));
    take_displays();
    EXPECT_EQ(text("Report", "Report_Errors"), "Errors (0)");
    EXPECT_EQ(text("Dovriant", "Dovriant_Errors"), "Errors (0)");
    const double leakage = number("Report", "Main_StaticPower");
    double pages = 0.0;
    for (const auto& [page, range] : std::vector<std::pair<std::string, std::string>>{
             {"DSP", "DSPTotalPower"}, {"Clock", "ClockTotalPower"}, {"XCVR", "HSSITotalXCVRPower"}})
    {
        const double power = number(page, range);
        EXPECT_GT(power, 0.0) << page;
        pages += power;
    }
    EXPECT_GT(leakage, 0.0);
    EXPECT_GT(number("Report", "Main_TotalPower"), leakage + pages * 0.999);
}

// The older layout's memory blocks ("MLAB block" lines): a depth above 32 is
// cut to a supported one and the count grows by the same factor, with a row
// notice.
TEST_F(BundledTalvex10OlderExport, MemoryBlockLinesFillLogicArrayMemoryRows)
{
    ASSERT_TRUE(open(m_older));
    const std::vector<std::string> displays = take_displays();
    ASSERT_EQ(displays.size(), 1u);
    EXPECT_NE(displays.front().find("Row 2: MLAB depth in import file has value of 64, which exceeds the maximum "
                                    "supported value of 32 for the target device. MLAB depth was reduced to 32 and "
                                    "MLAB count has correspondingly been increased by a factor of 2."),
              std::string::npos)
        << displays.front();
    struct ROW
    {
        const char* module;
        const char* blocks;
        const char* width;
        const char* depth;
        const char* frequency;
    };
    const std::vector<ROW> expected = {{"1", "6", "16", "32", "250"}, {"2", "6", "20", "32", "200"}};
    for (std::size_t row = 0; row < expected.size(); ++row)
    {
        SCOPED_TRACE(row);
        const int r = static_cast<int>(row);
        EXPECT_EQ(text("RAM", "RAMModule", r), expected[row].module);
        EXPECT_EQ(text("RAM", "RAMType", r), "Logic array memory");
        EXPECT_EQ(text("RAM", "RAMBlocks", r), expected[row].blocks);
        EXPECT_EQ(text("RAM", "RAMWidth", r), expected[row].width);
        EXPECT_EQ(text("RAM", "RAMDepth", r), expected[row].depth);
        EXPECT_EQ(text("RAM", "RAMClockFreq", r), expected[row].frequency);
        EXPECT_GT(number("RAM", "RAMRowPower", r), 0.0);
    }
    EXPECT_EQ(rows("ram_row_configuration"), 2u);
    EXPECT_EQ(text("RAM", "RAM_Errors"), "Errors (0)");
}

// The export of the host tool's version "7": the layout of version 10.1 with
// logic, clock-cell and LUTRAM lines read by the version-7 rules, I/O PLL
// counter keys, the output-buffer slew rate and transceiver lines that give
// every column of the channel.
class BundledTalvex10Version7Export : public BundledTalvex10Export
{
protected:
    const std::string m_v7 = s_data_dir + "/samples/talvex10_export_v7.mwtr";
};

TEST_F(BundledTalvex10Version7Export, EveryLineFillsItsRows)
{
    struct COLUMN
    {
        const char* page;
        const char* range;
        std::vector<std::string> rows;
    };
    ASSERT_TRUE(open(m_v7));
    const std::vector<std::string> displays = take_displays();
    // The one notice: the version names no treatment of unused banks.
    ASSERT_EQ(displays.size(), 1u);
    EXPECT_EQ(occurrences(displays.front(), s_unused_banks_notice), 1u) << displays.front();
    EXPECT_EQ(displays.front().find("Row "), std::string::npos) << displays.front();

    const std::vector<COLUMN> columns = {
        // Logic rows: the logic-cell groups (half cells), then the register
        // groups less the registers the LUTRAMs of the same clock absorb
        // (48 of 120, 22 of 50); groups by clock and toggle percentage.
        {"Logic", "LOGICUSERINPUT_MODULE", {"1", "2", "3", "4", ""}},
        {"Logic", "LOGICUSERINPUT_NUM_HALF_ALM", {"600", "1200", "0", "0"}},
        {"Logic", "LOGICUSERINPUT_NUM_FF", {"0", "0", "28", "72"}},
        {"Logic", "LOGICUSERINPUT_CLOCK_FREQ", {"100", "200", "100", "200"}},
        // The groups' routing energy per toggle (J) and its level at 0.85 V.
        {"Logic", "LOGICUSERINPUT_ROUTING_ENERGY", {"1e-10", "2e-10", "4e-11", "5e-11"}},
        {"Logic", "LOGICUSERINPUT_ROUTING_LEVEL", {"8", "9", "6", "7"}},
        // Clock rows: one per clock pin and instance, the cells' pins before
        // the "clock" line; the first row of each clock loses the registers
        // its LUTRAMs absorb.
        {"Clock", "ClockDomain", {"1", "2", "3", "4", "5", ""}},
        {"Clock", "ClockFrequency", {"200", "200", "100", "100", "200"}},
        {"Clock", "ClockFanout", {"452", "500", "78", "100", "1200"}},
        {"Clock", "ClockGlobalEnable", {"100%", "100%", "100%", "100%", "100%"}},
        {"PLL", "PLLUSERINPUT_NUM_BLOCKS", {"1", "2"}},
        {"PLL", "PLLUSERINPUT_NUM_COUNTERS", {"3", "1"}},
        // The rail voltage VCCL_HPS.
        {"HPS", "HPS_VCCL_HPSVoltage", {"0.90 V"}},
        // -1 leaves the default.
        {"IO", "IOUSERINPUT_SLEW_RATE", {"1", "3 (fastest)"}},
        // The first channel receives and transmits at different rates: a
        // receiver row, then a transmitter row.
        {"XCVR", "XCVRModule", {"1", "2", "3", "4", ""}},
        {"XCVR", "XCVROpMode", {"RX", "TX", "Duplex", "RX"}},
        {"XCVR", "XCVRDieId", {"XCVR_0", "XCVR_0", "XCVR_1", "XCVR_0"}},
        {"XCVR", "XCVRStartingChannel", {"2", "2", "8", "6"}},
        // One voltage per die.
        {"XCVR", "XCVRVccerVoltage", {"1.12", "1.12", "1.03", "1.12"}},
        {"XCVR", "XCVRPcsWidth", {"32", "64", "40", "32"}},
        {"XCVR", "XCVRAibWidth", {"64", "64", "40", "32"}},
        {"XCVR", "XCVRPmaMode", {"Normal", "Normal", "Low Latency", "Normal"}},
        {"XCVR", "XCVRDfeMode", {"Fixed Tap 1", "Fixed Tap 1", "Disabled", "Floating Taps"}},
        {"XCVR", "XCVRDfeFixedTaps", {"Enabled", "Enabled", "Disabled", "Disabled"}},
    };
    for (const COLUMN& column : columns)
        for (std::size_t row = 0; row < column.rows.size(); ++row)
            EXPECT_EQ(text(column.page, column.range, static_cast<int>(row)), column.rows[row])
                << column.range << " " << row;
    // The utilisation level of each clock row: its energy per toggle (pin
    // power over fanout and toggle rate: 1e-12 J for the cell's first pin,
    // 2e-13 J for its second, 2.1e-12 J for the "clock" line) binned by the
    // levels of the power data at 0.85 V.
    const std::vector<std::string> levels = {"3", "3", "1", "1", "4"};
    for (std::size_t row = 0; row < levels.size(); ++row)
        EXPECT_EQ(text("Clock", "ClockUtilization", static_cast<int>(row)), levels[row]) << row;
    const std::vector<std::pair<std::string, unsigned>> pages = {
        {"logic_row_configuration", 4}, {"clock_row_configuration", 5}, {"ram_row_configuration", 2 + 1},
        {"pll_row_configuration", 2},   {"io_row_configuration", 2},    {"xcvr_row_configuration", 4},
        {"dsp_row_configuration", 1},
    };
    for (const auto& [config_type, expected] : pages)
        EXPECT_EQ(rows(config_type), expected) << config_type;
}

// The LUTRAM rows of the memory page: per LUTRAM clock in ascending order,
// the logic cells and registers each LUTRAM takes from its clock's lines.
TEST_F(BundledTalvex10Version7Export, LutramLinesMakeMemoryRowsNumberedWithTheBlocks)
{
    ASSERT_TRUE(open(m_v7));
    take_displays();
    struct ROW
    {
        const char* type;
        const char* blocks;
        const char* frequency;
        const char* width;
        const char* depth;
    };
    const std::vector<ROW> expected = {
        {"Logic array memory", "2", "100", "6", "32"},
        {"Logic array memory", "4", "200", "7", "32"},
        {"20 Kb block", "3", "", "", ""},
    };
    for (std::size_t row = 0; row < expected.size(); ++row)
    {
        SCOPED_TRACE(row);
        const int r = static_cast<int>(row);
        EXPECT_EQ(text("RAM", "RAMModule", r), std::to_string(row + 1));
        EXPECT_EQ(text("RAM", "RAMType", r), expected[row].type);
        EXPECT_EQ(text("RAM", "RAMBlocks", r), expected[row].blocks);
        if (*expected[row].frequency != '\0')
        {
            EXPECT_EQ(text("RAM", "RAMClockFreq", r), expected[row].frequency);
            EXPECT_EQ(text("RAM", "RAMWidth", r), expected[row].width);
            EXPECT_EQ(text("RAM", "RAMDepth", r), expected[row].depth);
        }
        EXPECT_GT(number("RAM", "RAMRowPower", r), 0.0);
    }
}

// A clock pin without its toggle rate, and a PLL line without one of its
// nine counter keys, cost the fields read from those lines their values: the
// page names them among its errors, without the text of the failed check,
// and the rest of the file is imported.
TEST_F(BundledTalvex10Version7Export, ALineWithoutTheKeysItsRowsNeedCostsItsFieldsAndIsNamed)
{
    for (const auto& [from, to, page] : std::vector<std::tuple<std::string, std::string, std::string>>{
             {"clkin1#toggle_rate,200000000,", "", "Clock"}, {",c8_out_en,C8_OUTPUT_DISABLE\n", "\n", "PLL"}})
    {
        SCOPED_TRACE(from);
        std::string file_text = read_file(m_v7);
        const std::size_t at = file_text.find(from);
        ASSERT_NE(at, std::string::npos);
        file_text.replace(at, from.size(), to);
        ASSERT_TRUE(open(m_work.write("broken.mwtr", file_text)));
        const std::vector<std::string> displays = take_displays();
        ASSERT_FALSE(displays.empty());
        const std::string errors = text(page, page + "_Errors");
        EXPECT_NE(errors.find(page + " page: the import file's lines for"), std::string::npos) << errors;
        EXPECT_EQ(errors.find("!="), std::string::npos) << errors;
        EXPECT_GT(number("Logic", "LogicTotalPower"), 0.0);
    }
}

// The update after the import: every imported page draws power and the
// Report finds no rail without a regulator group.
TEST_F(BundledTalvex10Version7Export, TheImportedPagesDrawPower)
{
    ASSERT_TRUE(open(m_v7));
    take_displays();
    EXPECT_EQ(text("Report", "Report_Errors"), "Errors (0)");
    for (const auto& [page, range] : std::vector<std::pair<std::string, std::string>>{{"Logic", "LogicTotalPower"},
                                                                                      {"RAM", "RAMTotalPower"},
                                                                                      {"DSP", "DSPTotalPower"},
                                                                                      {"Clock", "ClockTotalPower"},
                                                                                      {"PLL", "PLLTotalPower"},
                                                                                      {"IO", "IOTotalPower"},
                                                                                      {"XCVR", "HSSITotalXCVRPower"}})
        EXPECT_GT(number(page, range), 0.0) << page;
}

} // namespace
