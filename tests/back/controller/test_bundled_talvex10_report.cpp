// The bundled sample Talvex 10 design opened through the controller, with
// the data as shipped, and read as the window shows it: the power summary by
// resource, the logic utilisation, the rail currents of every page and the
// Report's rail powers.

#include "controller.h"
#include "gui_group_description.h"
#include "model.h"
#include "pe_manager_interface.h"
#include "range.h"
#include "worksheet.h"
#include "zan_architecture.h"

#include "controller_test_access.h"
#include "current_dir.h"
#include "scoped_env.h"
#include "talvex10_design_test.h"
#include "temp_dir.h"

#include <QStringList>
#include <QVariant>

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
const std::string s_data_dir = std::string(WTR_TEST_SOURCE_DIR) + "/../data";

// The cells show six significant digits.
double shown(double value)
{
    return 1e-9 + 1e-5 * std::abs(value);
}

class BundledTalvex10Report : public TALVEX10_DESIGN_TEST
{
protected:
    BundledTalvex10Report() : TALVEX10_DESIGN_TEST(s_data_dir + "/samples/talvex10_sample.wtr") {}

    // The fraction that a percent cell shows ("12.5%" gives 0.125).
    double fraction(const std::string& page, const std::string& range)
    {
        const std::string cell = text(page, range);
        EXPECT_TRUE(!cell.empty() && cell.back() == '%') << range << ": " << cell;
        return number(page, range) / 100.0;
    }

    // The supply rows of a page's rail group, in the order of its table.
    std::vector<SUPPLY_DESCRIPTION> supplies(const std::string& page, const std::string& group)
    {
        const GUI_GROUP_DESCRIPTION& rails = *model().get_worksheet(page)->get_group_description(group);
        return std::vector<SUPPLY_DESCRIPTION>(rails.supplies_begin(), rails.supplies_end());
    }
};

// One resource row of the power summary and the page total it repeats.
struct RESOURCE
{
    const char* summary_range;
    const char* page;
    const char* page_range;
    bool used_by_the_sample;
};

const RESOURCE s_resources[] = {
    {"Main_LogicTotalPower", "Logic", "LogicTotalPower", true},
    {"Main_RAMTotalPower", "RAM", "RAMTotalPower", true},
    {"Main_DSPTotalPower", "DSP", "DSPTotalPower", true},
    {"Main_ClockTotalPower", "Clock", "ClockTotalPower", true},
    {"Main_PLLTotalPower", "PLL", "PLLTotalPower", true},
    {"Main_IOTotalPower", "IO", "IOTotalPower", true},
    {"Main_XCVRTotalPower", "XCVR", "HSSITotalXCVRPower", true},
    // The sample's processor system is switched off.
    {"Main_HPSTotalPower", "HPS", "HPS_TOTAL_THERMAL_POWER", false},
    {"Main_HBMTotalPower", "HBM", "HBMTotalPower", false},
    // Its three ADC rows with a port in use each have a DRX converter.
    {"Main_ADCTotalPower", "ADC", "ADCTotalPower", true},
};

// The summary dock lists each resource's power, the static power and the
// total before the voltage-scaling savings; the resources and the static
// power add up to that total, and the device total is it less the savings.
TEST_F(BundledTalvex10Report, TheSummaryResourcesAddUpToTheTotal)
{
    // Every resource draws power, the converters too.
    on_converter_part();
    double resources = 0.0;
    for (const RESOURCE& resource : s_resources)
    {
        SCOPED_TRACE(resource.summary_range);
        const double power = number("Report", resource.summary_range);
        if (resource.used_by_the_sample)
            EXPECT_GT(power, 0.0);
        else
            EXPECT_EQ(power, 0.0);
        EXPECT_NEAR(power, number(resource.page, resource.page_range), shown(power));
        resources += power;
    }
    const double leakage = number("Report", "Main_StaticPower");
    EXPECT_GT(leakage, 0.0);
    const double before = number("Report", "Main_TotalPower_Before_VID");
    EXPECT_NEAR(resources + leakage, before, shown(before) * 10);
    EXPECT_NEAR(number("Report", "Main_TotalPower"), before - model().get_pe_manager()->get_vid_power_savings(),
                shown(before));
    EXPECT_GT(before, 5.0);
    EXPECT_LT(before, 150.0);

    // Switched on, the processor system draws power, on its page, in the
    // summary and in the total; switched off again, nothing.
    edit("HPS_SWITCH", "On");
    const double processor = number("Report", "Main_HPSTotalPower");
    EXPECT_GT(processor, 0.0);
    EXPECT_NEAR(number("HPS", "HPS_TOTAL_THERMAL_POWER"), processor, shown(processor));
    EXPECT_NEAR(number("Report", "Main_TotalPower_Before_VID"), before + processor, shown(before) * 10);
    edit("HPS_SWITCH", "Off");
    EXPECT_EQ(number("Report", "Main_HPSTotalPower"), 0.0);
}

// The Logic page's utilisation table: ALMs and registers of the logic rows
// and of the memory rows' logic-array memories against the device's counts
// (270,000 ALMs and 1,080,000 registers on the sample's part), the same
// counted by whole logic-array memories in LABs, and it follows an edit.
TEST_F(BundledTalvex10Report, TheLogicSummaryShowsTheUtilisationOfAlmsAndRegisters)
{
    // The logic rows: 42,000 + 18,500 half ALMs and 96,000 + 40,000
    // registers. The memory row: three logic-array memories of ten ALMs,
    // each registering its 10 data bits and twice its 6 address bits.
    const auto expect_shown = [&](double logic_alms) {
        const struct
        {
            const char* range;
            double used;
            double available;
        } cases[] = {
            {"LogicLUTLogicUtilization", logic_alms, 270000},
            {"LogicLUTRAMUtilization", 30, 270000},
            {"LogicLUTUtilization", logic_alms + 30, 270000},
            {"LogicFFLogicUtilization", 136000, 1080000},
            {"LogicFFRAMUtilization", 66, 1080000},
            {"LogicFFUtilization", 136066, 1080000},
            // The same in LABs: two combinational halves per ALM and
            // twenty per logic-array memory against the device's 540,000,
            // and forty registers per logic-array memory.
            {"LogicLABLogicUtilization", 2 * logic_alms, 540000},
            {"LogicLABRAMUtilization", 60, 540000},
            {"LogicLABUtilization", 2 * logic_alms + 60, 540000},
            {"LogicLABFFLogicUtilization", 136000, 1080000},
            {"LogicLABFFRAMUtilization", 120, 1080000},
            {"LogicLABFFUtilization", 136120, 1080000},
        };
        for (const auto& entry : cases)
        {
            const double expected = entry.used / entry.available;
            EXPECT_NEAR(fraction("Logic", entry.range), expected, shown(expected)) << entry.range;
        }
    };
    expect_shown(30250);
    edit("LOGICUSERINPUT_NUM_HALF_ALM", "2000");
    expect_shown(10250);
}

// Every page's power-rail table shows the current of the page's elements on
// each of its rails; at the rails' voltages they draw the page's power.
TEST_F(BundledTalvex10Report, EveryPageShowsTheCurrentsOfItsRails)
{
    const struct
    {
        const char* page;
        const char* group;
        const char* current_range;
        const char* power_range;
    } pages[] = {
        {"Logic", "logic_power_supply_currents", "LogicRailCurrent", "LogicTotalPower"},
        {"RAM", "ram_power_supply_currents", "RAMRailCurrent", "RAMTotalPower"},
        {"DSP", "dsp_power_supply_currents", "DSPRailCurrent", "DSPTotalPower"},
        {"Clock", "clock_power_supply_currents", "ClockRailCurrent", "ClockTotalPower"},
        {"PLL", "pll_power_supply_currents", "PLLRailCurrent", "PLLTotalPower"},
        {"IO", "io_power_supply_currents", "IORailCurrent", "IOTotalPower"},
        {"XCVR", "xcvr_power_supply_currents", "XCVRRailCurrent", "HSSITotalXCVRPower"},
        {"HPS", "rail_currents", "HPSRailCurrent", "HPS_TOTAL_THERMAL_POWER"},
        {"HBM", "hbm_power_supply_currents", "HBMRailCurrent", "HBMTotalPower"},
    };
    for (const auto& page : pages)
    {
        SCOPED_TRACE(page.page);
        double power = 0.0;
        int row = 0;
        for (const SUPPLY_DESCRIPTION& supply : supplies(page.page, page.group))
        {
            const double current = number(page.page, page.current_range, row++);
            EXPECT_GE(current, 0.0) << supply.name << " " << supply.value;
            power += current * supply.value / 1000.0;
        }
        EXPECT_GT(row, 0);
        const double total = number(page.page, page.power_range);
        EXPECT_NEAR(power, total, shown(total) * 4);
    }
}

// The Report's rail table: every rail's power is its total current at the
// row's voltage, and the total current is the sum of the three kinds.
TEST_F(BundledTalvex10Report, TheReportShowsEachRailsPowerAtItsVoltage)
{
    int row = 0;
    double core = 0.0;
    for (const SUPPLY_DESCRIPTION& supply : supplies("Report", "power_supply_currents"))
    {
        SCOPED_TRACE(supply.name + " at " + std::to_string(supply.value) + " mV");
        const double current = number("Report", "ReportRailCurrent", row);
        EXPECT_NEAR(number("Report", "ReportRailLeakageCurrent", row) +
                        number("Report", "ReportRailStandbyCurrent", row) +
                        number("Report", "ReportRailDynamicCurrent", row),
                    current, shown(current) * 3);
        const double power = number("Report", "ReportRailPower", row);
        EXPECT_NEAR(power, current * supply.value / 1000.0, shown(power) * 2);
        if (supply.name == "vccl")
            core += power;
        ++row;
    }
    // Fifteen rails at their voltages, the two VID voltages of VCCL,
    // VCCIO at the 3.0 V of the 3.0-V LVTTL standard, VCCERT at the 1.12 V
    // of a second-generation transceiver row and VCCEHT at the 0.95 V of a
    // third-generation die beside second-generation ones.
    EXPECT_EQ(row, 20);
    // The core rail carries the logic and clock power and more.
    EXPECT_GT(core, number("Logic", "LogicTotalPower") + number("Clock", "ClockTotalPower"));
}

// The summaries of the other pages: the share of the device's blocks the
// rows use, the I/O power split into its buffers and the rest, and the
// transceiver power per channel.
TEST_F(BundledTalvex10Report, ThePageSummariesShowUtilisationAndTheirPowerSplit)
{
    // 320 single-block 20 Kb memories of the device's 2,600; three logic-array
    // memories of ten ALMs of its 270,000; 32 + 3 DSP blocks of 1,600 (two
    // multipliers of the rows' modes share one block: 64 and 5 of them); two
    // fractional PLLs and one I/O PLL of its 16.
    const struct
    {
        const char* page;
        const char* range;
        double expected;
    } cases[] = {
        {"RAM", "RAMMediumUtilization", 320.0 / 2600}, {"RAM", "RAMMLABUtilization", 30.0 / 270000},
        {"DSP", "DSPUtilization", 35.0 / 1600},        {"PLL", "PLLfPLLUtilization", 2.0 / 16},
        {"PLL", "PLLIOPLLUtilization", 1.0 / 16},
    };
    for (const auto& entry : cases)
        EXPECT_NEAR(fraction(entry.page, entry.range), entry.expected, shown(entry.expected)) << entry.range;

    const double io_analog = number("IO", "IOAnalogPower");
    const double io_digital = number("IO", "IODigitalPower");
    EXPECT_GT(io_analog, 0.0);
    EXPECT_GT(io_digital, 0.0);
    const double io_total = number("IO", "IOTotalPower");
    EXPECT_NEAR(io_analog + io_digital, io_total, 2 * shown(io_total));

    // Four rows of 4, 4, 8 and 4 channels.
    const double xcvr_total = number("XCVR", "HSSITotalXCVRPower");
    EXPECT_GT(xcvr_total, 0.0);
    EXPECT_NEAR(number("XCVR", "HSSIAvgPowerPerChannel"), xcvr_total / 20, shown(xcvr_total));
}

// Each RAM row shows the power of its own configuration and, beside it, the
// dynamic part of that power; the page total is that of every row. A faster
// clock raises a row's dynamic power and its total by the same amount, and the
// page total with them.
TEST_F(BundledTalvex10Report, RowPowersAddUpToThePageTotalAndShowTheirDynamicPart)
{
    const unsigned ram_rows = model().get_worksheet("RAM")->get_range("RAMRowPower")->get_height();
    double rows = 0.0;
    for (unsigned row = 0; row < ram_rows; ++row)
    {
        const double power = number("RAM", "RAMRowPower", static_cast<int>(row));
        const double dynamic = number("RAM", "RAMRowDynamicPower", static_cast<int>(row));
        EXPECT_GE(dynamic, 0.0) << row;
        EXPECT_LE(dynamic, power + shown(power)) << row;
        rows += power;
    }
    const double total = number("RAM", "RAMTotalPower");
    EXPECT_NEAR(rows, total, ram_rows * shown(total));

    const double power = number("RAM", "RAMRowPower");
    const double dynamic = number("RAM", "RAMRowDynamicPower");
    ASSERT_GT(dynamic, 0.0);
    EXPECT_LT(dynamic, power);
    const std::string clock = text("RAM", "RAMClockFreq");
    edit("RAMClockFreq", QString::number(2 * std::stod(clock)));
    const double added = number("RAM", "RAMRowDynamicPower") - dynamic;
    EXPECT_GT(added, 0.0);
    EXPECT_NEAR(number("RAM", "RAMRowPower") - power, added, 2 * shown(power));
    EXPECT_NEAR(number("RAM", "RAMTotalPower") - total, added, 2 * shown(total));
    edit("RAMClockFreq", QString::fromStdString(clock));
    EXPECT_NEAR(number("RAM", "RAMRowDynamicPower"), dynamic, shown(dynamic));
}

// The transceiver rows show their data rate in bits per second beside the
// megabits per second entered, as a whole number, and follow an edit.
TEST_F(BundledTalvex10Report, TransceiverRowsShowTheirDataRateInBitsPerSecond)
{
    // The sample's four rows, then an unused one.
    for (int row = 0; row < 5; ++row)
    {
        const double megabits = number("XCVR", "XCVRDataRate", row);
        EXPECT_EQ(text("XCVR", "XCVRDataRateBps", row), std::to_string(std::llround(megabits * 1e6))) << row;
    }
    edit("XCVRDataRate", 0, "10312.5");
    EXPECT_EQ(text("XCVR", "XCVRDataRateBps"), "10312500000");
}

// The transceiver dies' digital blocks (Ethernet hard IP, FEC, fabric
// adapters, third-generation lanes) and the digital leakage of the
// second-generation dies draw on VCC_HSSI; the I/O buffers draw VCCIO at the
// voltage of their row's I/O standard, so the sample's 1.8 V GPIO row is on
// the 1.8 V VCCIO row and moves with its standard.
TEST_F(BundledTalvex10Report, TransceiverDigitalBlocksAndIoBuffersDrawOnTheirOwnRails)
{
    const auto row_of = [this](const std::string& page, const std::string& group, const std::string& rail,
                               int voltage) {
        int row = 0;
        for (const SUPPLY_DESCRIPTION& supply : supplies(page, group))
        {
            if (supply.name == rail && supply.value == voltage)
                return row;
            ++row;
        }
        ADD_FAILURE() << page << " has no row " << rail << " at " << voltage << " mV";
        return 0;
    };
    const int hssi = row_of("Report", "power_supply_currents", "vcc_hssi", 900);
    EXPECT_GT(number("Report", "ReportRailLeakageCurrent", hssi), 0.0);
    EXPECT_GT(number("Report", "ReportRailDynamicCurrent", hssi), 0.0);
    EXPECT_GT(number("XCVR", "XCVRRailCurrent", row_of("XCVR", "xcvr_power_supply_currents", "vcc_hssi", 900)), 0.0);

    const int io_1200 = row_of("IO", "io_power_supply_currents", "vccio", 1200);
    const int io_1800 = row_of("IO", "io_power_supply_currents", "vccio", 1800);
    const double at_1800 = number("IO", "IORailCurrent", io_1800);
    const double at_1200 = number("IO", "IORailCurrent", io_1200);
    EXPECT_GT(at_1800, 0.0);
    EXPECT_EQ(text("IO", "IOUSERINPUT_IO_STANDARD"), "1.8 V");
    EXPECT_EQ(number("IO", "IOVccnVoltage"), 1800.0);
    edit("IOUSERINPUT_IO_STANDARD", "1.2 V");
    EXPECT_EQ(take_displays(), std::vector<std::string>());
    // The row's buffers leave the 1.8 V row; the LVDS row stays on it.
    EXPECT_LT(number("IO", "IORailCurrent", io_1800), at_1800);
    EXPECT_GT(number("IO", "IORailCurrent", io_1200), at_1200);

    // A 3.0-V LVTTL row in a 3VIO bank draws on VCCIO at 3.0 V, which the
    // Report shows too.
    const int io_3000 = row_of("IO", "io_power_supply_currents", "vccio", 3000);
    EXPECT_EQ(number("IO", "IORailCurrent", io_3000), 0.0);
    edit("IOBank", "3VIO");
    edit("IOUSERINPUT_IO_STANDARD", "3.0-V LVTTL");
    EXPECT_EQ(take_displays(), std::vector<std::string>());
    EXPECT_GT(number("IO", "IORailCurrent", io_3000), 0.0);
    EXPECT_GT(number("Report", "ReportRailCurrent", row_of("Report", "power_supply_currents", "vccio", 3000)), 0.0);
}

} // namespace
