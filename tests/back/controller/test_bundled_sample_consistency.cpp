// Every bundled sample opened through the controller as a front end opens
// it, and checked for what a user adds up by hand: the power summary's rows
// add up to the total; every Report rail's power is its current at its
// voltage and the rails add up to the total (with the statistical leakage
// savings); the rail tables of the pages agree with the Report; the
// junction temperature follows from the ambient, the total thermal power
// and the psi values the Thermal page shows; and no element, row or rail the
// design uses shows 0 W, except what the design switches off (listed per
// sample below).
//
// Open findings are listed per sample in `open_findings`: such a check is
// expected to fail and is reported when it starts to pass, so that the entry
// is removed with the fix. A page's reminder that a rule raises whenever the
// design uses a feature (not a fault of the design) is listed per sample in
// `reminders`: it must show, and nothing else may.

#include "controller.h"
#include "gui_group_description.h"
#include "kazrin/pe_manager_kz.h"
#include "model.h"
#include "pe_manager_pe2.h"
#include "range.h"
#include "worksheet.h"
#include "zan_architecture.h"

#include "controller_test_access.h"
#include "current_dir.h"
#include "file_test_name.h"
#include "read_file.h"
#include "scoped_env.h"
#include "temp_dir.h"

#include "hrx_utn/utn_micro_tnodes.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{
const std::string s_data_dir = std::string(WTR_TEST_SOURCE_DIR) + "/../data";

struct SAMPLE
{
    const char* m_file;
    const char* m_family;
    ZAN_FAMILY m_zan_family;
    // The output fields that show 0 W because the design switches their
    // part off ("range" or "range@row").
    std::set<std::string> m_switched_off;
    // The checks known to fail on the bundled data as it stands, by key.
    std::set<std::string> m_open_findings;
    // The warnings the design raises by what it uses, as "page: text".
    std::set<std::string> m_reminders = {};
};

const SAMPLE s_samples[] = {
    {"serenta_sample.wtr",
     "Serenta",
     ZAN_FAMILY::WAVENHOLT,
     // The device has no memory stack, and no element of the family counts
     // routing or miscellaneous power.
     {"Main_HBMDynamicPower", "HBMTotalPower", "HBMRowPower", "Main_RoutingDynamicPower",
      "Main_MiscellaneousDynamicPower"},
     // The second-generation manager gives no routing and no off-chip power
     // (it answers both queries with 0), so the I/O rows' routing and the
     // I/O summary's off-chip part stay 0.
     {"0 W: IORoutingPower@0", "0 W: IORoutingPower@1", "0 W: IORoutingPower@2", "0 W: IOOffChipPower@0"}},
    {"serenta_export_wv.mwtr",
     "Serenta",
     ZAN_FAMILY::WAVENHOLT,
     // The export enters its junction temperature, so the Thermal page
     // solves nothing; its logic, RAM, DSP, clock, I/O and transceiver lines
     // make rows, and it has no PLL, processor system or memory stack; no
     // element of the family counts routing or miscellaneous power.
     {"ThermalTotalPower", "Main_PLLDynamicPower", "Main_HPSDynamicPower", "Main_HBMDynamicPower", "HBMTotalPower",
      "HBMRowPower", "Main_RoutingDynamicPower", "Main_MiscellaneousDynamicPower", "PLLTotalPower", "XCVRRowPower@4"},
     // The second-generation manager gives no routing and no off-chip power
     // (it answers both queries with 0).
     {"0 W: IOOffChipPower@0", "0 W: IORoutingPower@0", "0 W: IORoutingPower@1", "0 W: IORoutingPower@2",
      "0 W: IORoutingPower@3", "0 W: IORoutingPower@4", "0 W: IORoutingPower@5"},
     // The LVDS receiver and the memory interface's strobe use differential
     // standards: the I/O page reminds the user, whatever the pin counts, to
     // enter each pair as one pin (the export lists each pair once).
     {"IO: Differential I/O standards are being used. Please check that each differential pin pair is entered as one "
      "pin."}},
    {"talvex10_sample.wtr",
     "Talvex 10",
     ZAN_FAMILY::KAZRIN,
     // The processor system is switched off; the part (T10M027) has no
     // memory stack, so the design has no memory rows and the stack draws
     // nothing, and no converter die, so no converter row has a port; the
     // spare UMT link has no instance.
     // An IO-IP row places no element of its own: the memory interface's
     // power is on the I/O, Logic and PLL rows it generates, as the IO-IP
     // page says.
     {"Main_HPSTotalPower", "HPS_TOTAL_THERMAL_POWER", "Main_HBMTotalPower", "HBMTotalPower", "HBMRowPower",
      "HBMStackPower", "rail vcchbm", "Main_VIDPowerSavings", "UMTRowPower@3", "Main_ADCTotalPower", "ADCTotalPower",
      "ADCRowPower", "IOIPRowPower"},
     {}},
    {"talvex10_full.wtr",
     "Talvex 10",
     ZAN_FAMILY::KAZRIN,
     // The processor system is switched off and the design has no
     // converters. The memory-stack rows and the IO-IP row place no element
     // of their own: every stack element counts the channels of all rows
     // together and belongs to the HBM summary (its power is the page's
     // total and its rail rows), and the memory interface's power is on the
     // I/O, Logic and PLL rows it generates.
     {"Main_HPSTotalPower", "HPS_TOTAL_THERMAL_POWER", "Main_ADCTotalPower", "ADCTotalPower", "Main_VIDPowerSavings",
      "HBMRowPower", "IOIPRowPower"},
     {}},
    {"talvex10_export_kz.mwtr",
     "Talvex 10",
     ZAN_FAMILY::KAZRIN,
     // The export enters its junction temperature, so the Thermal page
     // solves nothing; the part has no memory stack and the design no
     // processor system. Two LUTRAM rows toggle nothing (the 50 MHz line has
     // no LUTRAM logic cells, and the cells of the 200 MHz clock do not
     // reach the second line of that clock), so they draw leakage only.
     {"ThermalTotalPower", "ThermalCorePower", "Main_HBMTotalPower", "HBMTotalPower", "HBMStackPower", "rail vcchbm",
      "Main_VIDPowerSavings", "Main_HPSTotalPower", "HPS_TOTAL_THERMAL_POWER", "RAMRowDynamicPower@0",
      "RAMRowDynamicPower@3"},
     {"0 W: Main_ADCTotalPower@0", "0 W: ADCTotalPower@0", "0 W: ADCRowPower@0", "0 W: IORoutingPower@6",
      "0 W: IORoutingPower@7"}},
    {"talvex10_export_sample.mwtr",
     "Talvex 10",
     ZAN_FAMILY::KAZRIN,
     // The export enters its junction temperature, so the Thermal page
     // solves nothing; the part has no memory stack and the design no
     // processor system or converters.
     {"ThermalTotalPower", "ThermalCorePower", "Main_HBMTotalPower", "HBMTotalPower", "HBMStackPower", "rail vcchbm",
      "Main_VIDPowerSavings", "Main_HPSTotalPower", "HPS_TOTAL_THERMAL_POWER", "Main_ADCTotalPower", "ADCTotalPower"},
     // The third RAM line (two "Dual Port" blocks) imports with no block and
     // the LUTRAM line whose address and data toggle nothing draws leakage
     // only; the second memory lane, without a memory clock, has no pin.
     // The values the import cannot take (that RAM line's mode, the second
     // I/O pad's termination, the lane's clock) are on the pages' errors.
     {"0 W: RAMRowPower@2", "0 W: RAMRowDynamicPower@2", "0 W: RAMRowDynamicPower@5", "0 W: IORowPower@3",
      "0 W: IOBlockPower@3", "0 W: IORoutingPower@3", "no errors"}},
    {"talvex10_export_v9.mwtr",
     "Talvex 10",
     ZAN_FAMILY::KAZRIN,
     // The older export's lines fill only the Main, DSP, clock, memory and
     // transceiver pages; it gives no thermal settings, so the default
     // entered junction temperature stands and the Thermal page solves
     // nothing.
     {"Main_LogicTotalPower", "LogicTotalPower", "Main_PLLTotalPower", "PLLTotalPower", "Main_IOTotalPower",
      "IOTotalPower", "IOOffChipPower", "IOAnalogPower", "IODigitalPower", "Main_HPSTotalPower", "Main_HBMTotalPower",
      "HBMTotalPower", "HBMStackPower", "Main_ADCTotalPower", "ADCTotalPower", "Main_VIDPowerSavings",
      "ThermalCorePower", "rail vcchbm"},
     // The DSP line's count of 2.9 blocks is read as 2, on the DSP page's
     // errors.
     {"no errors"}},
    {"talvex10_export_v7.mwtr",
     "Talvex 10",
     ZAN_FAMILY::KAZRIN,
     // The version-7 export has no processor, memory-stack, converter or
     // UMT lines; it gives no thermal settings, so the default entered
     // junction temperature stands and the Thermal page solves nothing.
     {"Main_HPSTotalPower", "HPS_TOTAL_THERMAL_POWER", "Main_HBMTotalPower", "HBMTotalPower", "HBMStackPower",
      "Main_ADCTotalPower", "ADCTotalPower", "Main_VIDPowerSavings", "ThermalCorePower", "rail vcchbm"},
     {}},
};

// One sample opened as a front end opens it, in a current folder of its own
// with the bundled data as the common folder.
class BundledSampleConsistency : public ::testing::TestWithParam<SAMPLE>
{
protected:
    void SetUp() override
    {
        m_id = CONTROLLER::create_model_instance();
        push({"initialize_controller", "1", GetParam().m_family});
        pull_all();
        push({"button_push", "import", QString::fromStdString(s_data_dir + "/samples/" + GetParam().m_file)});
        pull_all();
        ASSERT_NE(CONTROLLER_TEST_ACCESS::get_model(m_id), nullptr);
    }

    void TearDown() override
    {
        CONTROLLER::destroy_model_instance(m_id);
        ZAN_ARCHITECTURE::install(GetParam().m_zan_family, nullptr);
    }

    void push(const QStringList& items) { CONTROLLER::push_message(m_id, QVariant(items)); }

    void pull_all()
    {
        for (QVariant next = CONTROLLER::pull_message(m_id); next.isValid(); next = CONTROLLER::pull_message(m_id))
        {
        }
    }

    MODEL& model() { return *CONTROLLER_TEST_ACCESS::get_model(m_id); }

    // The page of that name, or null (asking the model for a page it lacks
    // would throw).
    const WORKSHEET* find_page(const std::string& page)
    {
        for (const WORKSHEET* sheet : model().get_worksheets())
        {
            if (sheet->get_name() == page)
                return sheet;
        }
        return nullptr;
    }

    // Whether a page shows the range (a range the page lacks would throw).
    bool has_range(const std::string& page, const std::string& range)
    {
        const WORKSHEET* sheet = find_page(page);
        if (sheet == nullptr)
            return false;
        for (const auto& [name, group] : sheet->get_gui_group_descriptions())
        {
            for (const FIELD_TYPE_ID& field : group->get_fields())
            {
                if (group->get_range_name(field) == range)
                    return true;
            }
        }
        return false;
    }

    // The label a page shows for the range.
    std::string label(const std::string& page, const std::string& range)
    {
        for (const auto& [name, group] : model().get_worksheet(page)->get_gui_group_descriptions())
        {
            for (const FIELD_TYPE_ID& field : group->get_fields())
            {
                if (group->get_range_name(field) == range)
                    return group->get_user_name(field);
            }
        }
        ADD_FAILURE() << "no range " << range << " on page " << page;
        return {};
    }

    // The number a cell shows; blank and text count as a failure.
    double number(const std::string& page, const std::string& range, int row = 0)
    {
        if (!has_range(page, range))
        {
            ADD_FAILURE() << "no range " << range << " on page " << page;
            return 0.0;
        }
        const std::string cell = model().get_worksheet(page)->get_range(range)->get(row, 0);
        char* end = nullptr;
        const double value = std::strtod(cell.c_str(), &end);
        if (cell.empty() || end != cell.c_str() + cell.size())
        {
            ADD_FAILURE() << page << " " << range << " row " << row << ": \"" << cell << "\"";
            return 0.0;
        }
        return value;
    }

    // The device total the summary adds up to: before the voltage-scaling
    // savings where the Report shows them.
    double total_power()
    {
        return has_range("Report", "Main_TotalPower_Before_VID") ? number("Report", "Main_TotalPower_Before_VID")
                                                                 : number("Report", "Main_TotalPower");
    }

    // A check of the sample: expected to hold unless it is an open finding,
    // which is expected to fail until it is fixed.
    void check(const std::string& key, bool holds, const std::string& what)
    {
        if (GetParam().m_open_findings.count(key) != 0)
            EXPECT_FALSE(holds) << "open finding \"" << key << "\" now holds: remove it from the list (" << what << ")";
        else
            EXPECT_TRUE(holds) << "finding \"" << key << "\": " << what;
    }

    bool switched_off(const std::string& range, const std::string& row) const
    {
        return GetParam().m_switched_off.count(range) != 0 || GetParam().m_switched_off.count(range + "@" + row) != 0;
    }

    // One row of a supply table.
    struct RAIL_ROW
    {
        std::string name;
        int voltage_mv;
        int row;
    };

    std::vector<RAIL_ROW> rail_rows(const GUI_GROUP_DESCRIPTION& group)
    {
        std::vector<RAIL_ROW> rows;
        int row = 0;
        for (auto supply = group.supplies_begin(); supply != group.supplies_end(); ++supply)
            rows.push_back({supply->name, supply->value, row++});
        return rows;
    }

    // The supply table of the Report and its current range.
    const GUI_GROUP_DESCRIPTION& report_rails()
    {
        return *model().get_worksheet("Report")->get_group_description("power_supply_currents");
    }

    TEMP_DIR m_work;
    CURRENT_DIR m_inside{m_work.path()};
    SCOPED_ENV m_common{"WTR_COMMON_DIR", s_data_dir};
    long m_id = -1;
};

bool near(double a, double b, double relative)
{
    return std::abs(a - b) <= 1e-9 + relative * std::max(std::abs(a), std::abs(b));
}

std::string figures(double a, double b)
{
    std::ostringstream text;
    text.precision(8);
    text << a << " against " << b;
    return text.str();
}

// The summary's resource rows (power per resource or dynamic power per
// category) and the static power add up to the total.
TEST_P(BundledSampleConsistency, TheSummaryRowsAddUpToTheTotal)
{
    const GUI_GROUP_DESCRIPTION& summary = *model().get_worksheet("Report")->get_group_description("report_summary");
    double rows = 0.0;
    int counted = 0;
    for (const FIELD_TYPE_ID& field : summary.get_fields())
    {
        const std::string& range = summary.get_range_name(field);
        const bool resource = range.rfind("Main_TotalPower", 0) != 0 &&
                              (range.find("TotalPower") != std::string::npos ||
                               range.find("DynamicPower") != std::string::npos || range == "Main_StaticPower");
        if (!resource)
            continue;
        rows += number("Report", range);
        ++counted;
    }
    EXPECT_GT(counted, 2);
    const double total = total_power();
    check("summary adds up", near(rows, total, 1e-5 * counted), "rows " + figures(rows, total));
    if (has_range("Report", "Main_VIDPowerSavings"))
    {
        EXPECT_NEAR(number("Report", "Main_TotalPower"), total + number("Report", "Main_VIDPowerSavings"),
                    1e-5 * total);
    }
}

// Every Report rail's power is its current at the row's voltage, and the
// rails add up to the device total (after the voltage-scaling savings, as
// the Report's rail currents are).
TEST_P(BundledSampleConsistency, TheReportRailsShowTheirPowerAndAddUpToTheTotal)
{
    const bool shows_power = has_range("Report", "ReportRailPower");
    check("report rail power", shows_power, "the Report's rail table has a power column");
    double rails = 0.0;
    for (const RAIL_ROW& rail : rail_rows(report_rails()))
    {
        SCOPED_TRACE(rail.name + " at " + std::to_string(rail.voltage_mv) + " mV");
        const double current = number("Report", "ReportRailCurrent", rail.row);
        EXPECT_GE(current, 0.0);
        const double at_voltage = current * rail.voltage_mv / 1000.0;
        if (shows_power)
        {
            const double power = number("Report", "ReportRailPower", rail.row);
            EXPECT_TRUE(near(power, at_voltage, 2e-5)) << figures(power, at_voltage);
        }
        rails += at_voltage;
    }
    // Each rail in use is assigned to a regulator group.
    if (has_range("Report", "ReportRailAssignedRegulatorGroup"))
    {
        std::string unassigned;
        for (const RAIL_ROW& rail : rail_rows(report_rails()))
        {
            if (number("Report", "ReportRailCurrent", rail.row) > 0.0 &&
                number("Report", "ReportRailAssignedRegulatorGroup", rail.row) <= 0.0)
                unassigned += " " + rail.name + "@" + std::to_string(rail.voltage_mv);
        }
        check("assigned regulator groups", unassigned.empty(), "rails without a group:" + unassigned);
    }
    // Each rail carries its own worst-case leakage, while the device's static
    // power takes off the statistical savings of summing those worst cases
    // (rails do not all leak their worst at once): the Report names those
    // savings in a row of their own, so that the rails and that row add up
    // to the total.
    const bool names_savings = has_range("Report", "Main_StatisticalLeakageSavings");
    check("named savings", names_savings, "the Report names the statistical leakage savings");
    const double savings = names_savings ? number("Report", "Main_StatisticalLeakageSavings") : 0.0;
    const double total = number("Report", "Main_TotalPower") - savings;
    check("rails add up to the total", near(rails, total, 1e-4), "rails " + figures(rails, total));
}

// Each page's rail table: a rail carries current only at the voltage at
// which the Report shows it, the page lists that voltage, and the pages
// together carry no more than the Report's rail.
TEST_P(BundledSampleConsistency, ThePageRailTablesAgreeWithTheReport)
{
    std::map<std::pair<std::string, int>, double> report;
    for (const RAIL_ROW& rail : rail_rows(report_rails()))
        report[{rail.name, rail.voltage_mv}] = number("Report", "ReportRailCurrent", rail.row);

    std::map<std::pair<std::string, int>, double> pages;
    bool at_the_reports_voltage = true;
    std::string mismatches;
    for (WORKSHEET* sheet : model().get_worksheets())
    {
        if (sheet->get_name() == "Report")
            continue;
        for (const auto& [name, group] : sheet->get_gui_group_descriptions())
        {
            if (group->get_expand_type() != GUI_GROUP_EXPAND_TYPE_SUPPLY || group->get_fields().empty())
                continue;
            const std::string& range = group->get_range_name(group->get_fields().front());
            std::set<std::string> names;
            std::set<std::pair<std::string, int>> listed;
            for (const RAIL_ROW& rail : rail_rows(*group))
            {
                const double current = number(sheet->get_name(), range, rail.row);
                names.insert(rail.name);
                listed.insert({rail.name, rail.voltage_mv});
                pages[{rail.name, rail.voltage_mv}] += current;
                const auto shown = report.find({rail.name, rail.voltage_mv});
                if (current > 0.0 && (shown == report.end() || shown->second <= 0.0))
                {
                    at_the_reports_voltage = false;
                    mismatches += " " + range + ":" + rail.name + "@" + std::to_string(rail.voltage_mv);
                }
            }
            // The page lists each of its rails at the voltage the design runs
            // it at.
            for (const auto& [rail, current] : report)
            {
                // The processor system's own I/O runs at 1.8 V whatever the
                // design's banks use.
                const bool own_io = range == "HPSRailCurrent" && rail.first == "vccio";
                if (current > 0.0 && names.count(rail.first) != 0 && listed.count(rail) == 0 && !own_io)
                {
                    at_the_reports_voltage = false;
                    mismatches += " " + range + " lacks " + rail.first + "@" + std::to_string(rail.second);
                }
            }
        }
    }
    check("page rails at the Report's voltage", at_the_reports_voltage, "page rails" + mismatches);
    for (const auto& [rail, current] : pages)
    {
        const auto shown = report.find(rail);
        if (shown != report.end())
        {
            EXPECT_LE(current, shown->second * (1 + 1e-4) + 1e-9) << rail.first << "@" << rail.second;
        }
    }
}

// Each page's rail table carries the page's power: its currents at their
// voltages add up to the page's total. With VID the rail currents are those
// after the savings (at the calculated voltage) while the page's total is
// the power before them: the rails then carry the page's configuration types
// at the calculated voltage.
TEST_P(BundledSampleConsistency, EachPagesRailsCarryItsPower)
{
    const struct
    {
        const char* page;
        const char* group;
        const char* total;
        std::vector<std::string> config_types;
    } pages[] = {
        {"Logic", "logic_power_supply_currents", "LogicTotalPower", {"logic_row_configuration"}},
        {"RAM", "ram_power_supply_currents", "RAMTotalPower", {"ram_row_configuration"}},
        {"DSP", "dsp_power_supply_currents", "DSPTotalPower", {"dsp_row_configuration"}},
        {"Clock", "clock_power_supply_currents", "ClockTotalPower", {"clock_row_configuration"}},
        {"PLL", "pll_power_supply_currents", "PLLTotalPower", {"pll_row_configuration"}},
        {"IO", "io_power_supply_currents", "IOTotalPower", {"io_row_configuration"}},
        {"XCVR",
         "xcvr_power_supply_currents",
         "HSSITotalXCVRPower",
         {"xcvr_row_configuration", "umt_row_configuration", "xcvr_summary"}},
        {"ADC", "adc_power_supply_currents", "ADCTotalPower", {"adc_row_configuration"}},
        {"HPS", "rail_currents", "HPS_TOTAL_THERMAL_POWER", {"hps_configuration"}},
        {"HBM", "hbm_power_supply_currents", "HBMTotalPower", {"hbm_row_configuration", "hbm_summary"}},
    };
    auto* kazrin = dynamic_cast<PE_MANAGER_KZ*>(model().get_pe_manager());
    const bool vid = kazrin != nullptr && kazrin->has_vid_rails();
    PE_RAIL_VOLTAGES at_vid(60);
    if (vid)
    {
        for (const UTN_MICRO_TNODES_ENUM rail : kazrin->get_vid_rails())
            at_vid[rail] = kazrin->get_max_calculated_vid_voltage_in_mv();
    }
    int checked = 0;
    for (const auto& page : pages)
    {
        const WORKSHEET* sheet = find_page(page.page);
        if (sheet == nullptr || !has_range(page.page, page.total))
            continue;
        const GUI_GROUP_DESCRIPTION& group = *sheet->get_group_description(page.group);
        const std::string& range = group.get_range_name(group.get_fields().front());
        double power = 0.0;
        for (const RAIL_ROW& rail : rail_rows(group))
            power += number(page.page, range, rail.row) * rail.voltage_mv / 1000.0;
        double total = number(page.page, page.total);
        if (vid)
        {
            total = 0.0;
            for (const std::string& config_type : page.config_types)
                total += kazrin->get_config_type_power_filtered(config_type, at_vid);
        }
        check(std::string("page rails carry the page's power: ") + page.page, near(power, total, 1e-4),
              "rails " + figures(power, total));
        ++checked;
    }
    EXPECT_GT(checked, 0);
}

// A page's total holds its rows' power and the power of its named rows (the
// transceiver dies' own power, the memory stacks'); where it holds more
// (elements of the page that belong to no row), its label names what, and
// the rest is the power of those elements. The Main page's I/O dynamic power
// holds the I/O page's analog and digital parts and the IO-IP page's dynamic
// power, and its label says so.
TEST_P(BundledSampleConsistency, PageTotalsHoldTheirRowsAndNameTheRest)
{
    const struct
    {
        ZAN_FAMILY family;
        const char* page;
        const char* total;
        std::vector<std::string> rows;        // with the named rows
        std::vector<std::string> beside_rows; // configuration types
        const char* label;                    // the total's label names them
    } pages[] = {
        {ZAN_FAMILY::WAVENHOLT,
         "IO",
         "IOTotalPower",
         {"IORowPower"},
         {"io_summary"},
         "Total Power, Rows and Banks (W)"},
        {ZAN_FAMILY::WAVENHOLT, "Logic", "LogicTotalPower", {"LogicRowPower", "LUTRAMRowPower"}, {}, "Total Power (W)"},
        {ZAN_FAMILY::WAVENHOLT, "RAM", "RAMTotalPower", {"RAMRowPower"}, {}, "Total Power (W)"},
        {ZAN_FAMILY::WAVENHOLT, "DSP", "DSPTotalPower", {"DSPRowPower"}, {}, "Total Power (W)"},
        {ZAN_FAMILY::WAVENHOLT, "Clock", "ClockTotalPower", {"ClockRowPower"}, {}, "Total Power (W)"},
        {ZAN_FAMILY::WAVENHOLT, "PLL", "PLLTotalPower", {"PLLRowPower"}, {}, "Total Power (W)"},
        {ZAN_FAMILY::WAVENHOLT,
         "XCVR",
         "HSSITotalXCVRPower",
         {"XCVRRowPower", "UMTRowPower", "XCVRPllRowPower", "HSSIDiePower"},
         {},
         "Total Power (W)"},
        {ZAN_FAMILY::KAZRIN, "Logic", "LogicTotalPower", {"LogicRowPower"}, {}, "Total Power (W)"},
        {ZAN_FAMILY::KAZRIN, "RAM", "RAMTotalPower", {"RAMRowPower"}, {}, "Total Power (W)"},
        {ZAN_FAMILY::KAZRIN, "DSP", "DSPTotalPower", {"DSPRowPower"}, {}, "Total Power (W)"},
        {ZAN_FAMILY::KAZRIN, "Clock", "ClockTotalPower", {"ClockRowPower"}, {}, "Total Power (W)"},
        {ZAN_FAMILY::KAZRIN, "PLL", "PLLTotalPower", {"PLLRowPower"}, {}, "Total Power (W)"},
        {ZAN_FAMILY::KAZRIN, "IO", "IOTotalPower", {"IORowPower"}, {}, "Total Power (W)"},
        {ZAN_FAMILY::KAZRIN,
         "XCVR",
         "HSSITotalXCVRPower",
         {"XCVRRowPower", "UMTRowPower", "HSSIDiePower"},
         {},
         "Total Power (W)"},
        {ZAN_FAMILY::KAZRIN, "HBM", "HBMTotalPower", {"HBMRowPower", "HBMStackPower"}, {}, "Total Power (W)"},
    };
    PE_MANAGER_INTERFACE& manager = *model().get_pe_manager();
    int checked = 0;
    for (const auto& page : pages)
    {
        if (page.family != GetParam().m_zan_family || !has_range(page.page, page.total))
            continue;
        SCOPED_TRACE(page.total);
        double sum = 0.0;
        for (const std::string& rows : page.rows)
        {
            if (!has_range(page.page, rows))
                continue;
            const RANGE& range = *model().get_worksheet(page.page)->get_range(rows);
            for (unsigned row = 0; row < range.get_height(); ++row)
            {
                if (!range.get(row, 0).empty())
                    sum += number(page.page, rows, static_cast<int>(row));
            }
        }
        for (const std::string& config_type : page.beside_rows)
            sum += manager.get_config_type_power(config_type);
        const double total = number(page.page, page.total);
        EXPECT_TRUE(near(sum, total, 1e-5)) << figures(sum, total);
        EXPECT_EQ(label(page.page, page.total), page.label);
        ++checked;
    }
    EXPECT_GT(checked, 0);
    if (GetParam().m_zan_family == ZAN_FAMILY::WAVENHOLT)
    {
        const double io_ip = manager.get_dynamic_power_by_hier_category({"io", "periphery"}, {"ip_row_configuration"});
        const double io = number("IO", "IOAnalogPower") + number("IO", "IODigitalPower");
        EXPECT_NEAR(number("Report", "Main_IODynamicPower"), io + io_ip, 1e-6 + 1e-5 * (io + io_ip));
        EXPECT_EQ(label("Report", "Main_IODynamicPower"), "I/O Dynamic Power, with IO-IP (W)");
    }
    // The Thermal page's power is the solver's, with the leakage margin
    // when it is applied: its label says so, as it may lie above the total.
    if (has_range("Thermal", "ThermalTotalPower"))
    {
        EXPECT_EQ(label("Thermal", "ThermalTotalPower"), "Total Thermal Power, with Applied Margin (W)");
    }
    // The Logic page's use draws power: its logic column on the Logic page,
    // its memory column in the memory rows that use the logic blocks, which
    // are RAM rows on Talvex 10 (an export's MLAB lines) and LUTRAM rows of the
    // Logic page on Serenta.
    const auto used = [&](const char* range) {
        if (!has_range("Logic", range))
            return false;
        const std::string text = model().get_worksheet("Logic")->get_range(range)->get(0, 0);
        return !text.empty() && std::strtod(text.c_str(), nullptr) > 0.0;
    };
    if (used("LogicLUTLogicUtilization"))
    {
        EXPECT_GT(number("Logic", "LogicTotalPower"), 0.0);
    }
    if (used("LogicLUTRAMUtilization"))
    {
        const bool talvex = GetParam().m_zan_family == ZAN_FAMILY::KAZRIN;
        EXPECT_GT(talvex ? number("RAM", "RAMTotalPower") : number("Logic", "LUTRAMRowPower"), 0.0);
    }
    // The Report's computed regulator group is that of the rail's device
    // rail group, one per rail name: a design that splits a rail's voltages
    // or a device group between regulators assigns other groups, so its label
    // says which group it shows.
    if (has_range("Report", "ReportRailRegulatorGroup"))
    {
        EXPECT_EQ(label("Report", "ReportRailRegulatorGroup"), "Regulator Group by Device Rail Group");
    }
}

// The junction temperature: a user adds the total thermal power times the
// case-to-ambient psi and the psi JC that the Thermal page shows to the
// ambient; this must give the solved junction temperature within a tenth of
// its rise over ambient (the die's power share and its spreading make up
// the rest).
TEST_P(BundledSampleConsistency, TheJunctionTemperatureFollowsFromThePsiShown)
{
    // An entered junction temperature leaves the Thermal page unsolved.
    if (has_range("Main", "Main_TjMode") &&
        model().get_worksheet("Main")->get_range("Main_TjMode")->get(0, 0) != "Computed")
        return;
    const double ambient = number("Thermal", "ThermalTA");
    const double psi_ca = number("Thermal", "ThermalPsiCAInput");
    const double junction = number("Thermal", "ThermalJunctionTemp", 1);
    const double power = number("Thermal", "ThermalTotalPower", 1);
    // The psi of the core die where the page shows it, else the largest.
    const double psi_jc =
        number("Thermal", has_range("Thermal", "ThermalPsiJCCore") ? "ThermalPsiJCCore" : "ThermalPsiJCMax", 1);
    if (has_range("Report", "Main_JunctionTemp"))
    {
        EXPECT_NEAR(number("Report", "Main_JunctionTemp"), junction, 1e-5 * junction);
    }
    EXPECT_GE(junction, ambient + power * psi_ca - 1e-6);
    const double by_hand = ambient + power * (psi_ca + psi_jc);
    check("psi of the die that sets Tj", std::abs(by_hand - junction) <= 0.1 * (junction - ambient),
          "Ta + P x (psi_ca + psi_jc) = " + figures(by_hand, junction));
}

// No output field of power the sample shows is 0 W, and every element the
// design makes draws power, unless the design switches it off; the sample
// opens without errors on any page.
TEST_P(BundledSampleConsistency, NothingTheDesignUsesShowsZeroWatts)
{
    const std::string outputs = (m_work.path() / "outputs.csv").string();
    model().export_output_fields(outputs);
    std::istringstream lines(read_file(outputs));
    std::vector<std::string> zero;
    std::string errors;
    std::string warnings;
    std::set<std::string> reminders = GetParam().m_reminders;
    for (std::string line; std::getline(lines, line);)
    {
        const size_t first = line.find(',');
        const size_t second = line.find(',', first + 1);
        ASSERT_NE(second, std::string::npos) << line;
        const std::string row = line.substr(0, first);
        const std::string range = line.substr(first + 1, second - first - 1);
        const std::string text = line.substr(second + 1);
        if (range.size() > 7 && range.compare(range.size() - 7, 7, "_Errors") == 0 && !text.empty() &&
            text != "Errors (0)")
            errors += " " + range + ": " + text;
        if (range.size() > 9 && range.compare(range.size() - 9, 9, "_Warnings") == 0)
        {
            // "Warnings (n):" and then one message a line.
            const std::string page = range.substr(0, range.size() - 9);
            const std::string newline = "<_VESSIK_NEWLINE_>";
            for (size_t start = text.find(newline), end = 0; start != std::string::npos; start = end)
            {
                start += newline.size();
                end = text.find(newline, start);
                std::string message = text.substr(start, end == std::string::npos ? end : end - start);
                // The outputs file writes a comma as a token.
                for (const std::string comma = "<_VESSIK_COMMA_>"; message.find(comma) != std::string::npos;)
                    message.replace(message.find(comma), comma.size(), ",");
                if (message.empty())
                    continue;
                if (reminders.erase(page + ": " + message) == 0)
                    warnings += " " + page + ": " + message;
            }
        }
        const bool power = range.find("Power") != std::string::npos && range.find("Rail") == std::string::npos;
        char* end = nullptr;
        const double value = std::strtod(text.c_str(), &end);
        if (power && !text.empty() && end == text.c_str() + text.size() && value == 0.0 && !switched_off(range, row))
            zero.push_back(range + "@" + row);
    }
    for (const std::string& field : zero)
        check("0 W: " + field, false, "shows 0 W");
    for (const std::string& finding : GetParam().m_open_findings)
    {
        if (finding.rfind("0 W: ", 0) == 0)
        {
            EXPECT_NE(std::find(zero.begin(), zero.end(), finding.substr(5)), zero.end())
                << "open finding \"" << finding << "\" now holds: remove it from the list";
        }
    }
    check("no errors", errors.empty(), "errors:" + errors);
    check("no warnings", warnings.empty(), "warnings:" + warnings);
    for (const std::string& reminder : reminders)
        ADD_FAILURE() << "the reminder \"" << reminder << "\" no longer shows: remove it from the list";

    // Each Report rail the design uses draws current at one of its voltages.
    std::map<std::string, double> rails;
    for (const RAIL_ROW& rail : rail_rows(report_rails()))
        rails[rail.name] += number("Report", "ReportRailCurrent", rail.row);
    for (const auto& [name, current] : rails)
    {
        if (!switched_off("rail " + name, "0"))
            check("idle rail: " + name, current > 0.0, "the rail draws no current");
    }

    // Every element the managers made draws power, by configuration and
    // element type: the groups at 0 W against all groups of the kind. The
    // leakage tree's own nodes are left out: its leakage is the device's
    // static power and the rails' leakage currents, checked above; so are
    // the elements without a supply, which only hold their row's counts.
    std::map<std::string, std::pair<int, int>> kinds;
    const auto count = [&](const std::string& config_type, const auto& group, bool has_supply, double power) {
        if (group.instances == 0 || !has_supply ||
            utn_get_debug_string(group.pe->get_top_level_type()) == std::string("device_leakage"))
            return;
        std::pair<int, int>& kind = kinds[config_type + ":" + utn_get_debug_string(group.pe->get_top_level_type()) +
                                          ":" + utn_get_debug_string(group.pe->get_type())];
        kind.first += power <= 0.0 ? 1 : 0;
        ++kind.second;
    };
    if (auto* kazrin = dynamic_cast<PE_MANAGER_KZ*>(model().get_pe_manager()))
    {
        for (const auto& [config_type, groups_by_id] : kazrin->get_power_elements())
            for (const auto& [id, groups] : groups_by_id)
                for (const auto& group : groups)
                    count(config_type, group, !group.pe->get_power_supplies().empty(),
                          group.pe->calculate_total_power(PE_RAIL_VOLTAGES()));
    }
    else if (auto* second = dynamic_cast<PE_MANAGER_PE2*>(model().get_pe_manager()))
    {
        for (const auto& [config_type, groups_by_id] : second->get_power_elements())
            for (const auto& [id, groups] : groups_by_id)
                for (const auto& group : groups)
                {
                    double power = 0.0;
                    for (const auto& [rail, rail_power] : group.data.rail_powers)
                        power += rail_power.static_power + rail_power.dynamic_power;
                    count(config_type, group, true, power);
                }
    }
    EXPECT_FALSE(kinds.empty());
    for (const auto& [kind, zero_of_all] : kinds)
    {
        if (zero_of_all.first > 0)
            check("silent element: " + kind, false,
                  std::to_string(zero_of_all.first) + " of " + std::to_string(zero_of_all.second) + " groups draw 0 W");
    }
}

// A test name from the sample's file name.
std::string sample_name(const ::testing::TestParamInfo<SAMPLE>& sample)
{
    return file_test_name(sample.param.m_file);
}

INSTANTIATE_TEST_SUITE_P(BundledSamples, BundledSampleConsistency, ::testing::ValuesIn(s_samples), sample_name);
} // namespace
