// The bundled sample Talvex 10 design opened through the controller: power
// of the whole device and of each page, the junction temperature computed or
// entered, leakage against the ambient temperature, and the Report's rail
// currents.

#include "controller.h"
#include "field_type_id.h"
#include "field_value.h"
#include "gui_group_description.h"
#include "kazrin/pe_manager_kz.h"
#include "model.h"
#include "pe_manager_interface.h"
#include "range.h"
#include "thermal_result.h"
#include "worksheet.h"
#include "zan_architecture.h"

#include "controller_test_access.h"
#include "current_dir.h"
#include "output_fields_file.h"
#include "scoped_env.h"
#include "talvex10_design_test.h"
#include "temp_dir.h"

#include "pwx_pe/pe.h"

#include <QStringList>
#include <QVariant>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace
{
const std::string s_data_dir = std::string(WTR_TEST_SOURCE_DIR) + "/../data";

class BundledTalvex10Thermal : public TALVEX10_DESIGN_TEST
{
protected:
    BundledTalvex10Thermal() : TALVEX10_DESIGN_TEST(s_data_dir + "/samples/talvex10_sample.wtr") {}

    // The temperatures of the leakage elements, each once.
    std::vector<double> leakage_temperatures()
    {
        std::vector<double> temperatures;
        for (const auto& group :
             manager().get_power_elements().at(manager().get_thermal_calculations_config_type()).at(0))
            temperatures.push_back(group.pe->get_temperature());
        return temperatures;
    }
};

TEST_F(BundledTalvex10Thermal, TheSampleDrawsPlausiblePowerOnEveryPageItUses)
{
    ASSERT_TRUE(manager().has_thermal_model());
    const double total = number("Report", "Main_TotalPower");
    EXPECT_GT(total, 5.0);
    EXPECT_LT(total, 150.0);
    const double leakage = number("Report", "Main_StaticPower");
    EXPECT_GT(leakage, 1.0);
    EXPECT_LT(leakage, total);
    double pages = 0.0;
    for (const auto& [page, range] : std::vector<std::pair<std::string, std::string>>{{"Logic", "LogicTotalPower"},
                                                                                      {"RAM", "RAMTotalPower"},
                                                                                      {"DSP", "DSPTotalPower"},
                                                                                      {"IO", "IOTotalPower"},
                                                                                      {"XCVR", "HSSITotalXCVRPower"}})
    {
        const double power = number(page, range);
        EXPECT_GT(power, 0.0) << page;
        pages += power;
    }
    EXPECT_LT(pages, total);
}

// The model names where the junction temperature comes from (the Serenta
// tests follow every choice).
TEST_F(BundledTalvex10Thermal, TheModelNamesWhereTheJunctionTemperatureComesFrom)
{
    edit("Main_TjMode", "User entered");
    EXPECT_EQ(text("Hidden", "Main_TjSource"), "entered");
    edit("ThermalCalcMode", "Find TJ from TA and Psi CA");
    edit("Main_TjMode", "Computed");
    EXPECT_EQ(text("Hidden", "Main_TjSource"), "computed");
    edit("ThermalCalcMode", "Find TA from TJMAX and Psi CA");
    EXPECT_EQ(text("Hidden", "Main_TjSource"), "entered maximum");
}

TEST_F(BundledTalvex10Thermal, TheJunctionTemperatureIsComputedOrAsEntered)
{
    // Entered: every leakage element at the entered temperature, no solve.
    edit("Main_TjMode", "User entered");
    edit("Main_User_Tj", "90");
    for (const double temperature : leakage_temperatures())
        EXPECT_DOUBLE_EQ(temperature, 90.0);

    // The junction from the ambient temperature and the case-to-air
    // resistance.
    edit("ThermalCalcMode", "Find TJ from TA and Psi CA");
    edit("ThermalTA", "30");
    edit("Main_TjMode", "Computed");
    const THERMAL_RESULT& nominal = manager().get_thermal_result_set(THERMAL_LEVEL::NOM);
    ASSERT_TRUE(nominal.thermal_solution_valid);
    const double core =
        nominal.temperatures_per_hs.at(PE_HS_ID(PE_GLOBAL_HEAT_SOURCE("u0"), PE_LOCAL_HEAT_SOURCE(""), -1));
    EXPECT_GT(core, 30.0);
    EXPECT_LT(core, 100.0);
    // The Thermal page's rows: minimum, nominal, maximum.
    EXPECT_NEAR(number("Thermal", "ThermalJunctionTemp", 1), core, 1e-3);
    // The core die carries part of the thermal power: the transceiver dies
    // carry the rest.
    const double core_power = number("Thermal", "ThermalCorePower", 1);
    EXPECT_GT(core_power, 1.0);
    EXPECT_LT(core_power, number("Thermal", "ThermalTotalPower", 1) - 1.0);
    // The leakage elements of the core die run at its solved temperature.
    bool core_element = false;
    for (const auto& group : manager().get_power_elements().at(manager().get_thermal_calculations_config_type()).at(0))
    {
        const PE& pe = *group.pe;
        EXPECT_GT(pe.get_temperature(), 30.0) << pe.get_name();
        if (pe.get_global_heat_source().str() == "u0" && pe.get_local_heat_source().str().empty())
        {
            core_element = true;
            EXPECT_DOUBLE_EQ(pe.get_temperature(), core) << pe.get_name();
        }
    }
    EXPECT_TRUE(core_element);
}

// The batch output of the sample, from which the run script reads the
// junction temperature, carries the Thermal table's rows as the table shows
// them: the nominal junction solved above the ambient and below the maximum.
TEST_F(BundledTalvex10Thermal, TheBatchOutputCarriesTheSolvedJunctionTemperature)
{
    ASSERT_TRUE(manager().is_thermal_solution_valid(THERMAL_LEVEL::NOM));
    const std::filesystem::path file = m_work.path() / "outputs.csv";
    push({"button_push", "export_output_fields", QString::fromStdString(file.string())});
    pull_all();
    ASSERT_EQ(m_displays, std::vector<std::string>());

    // One line per output cell: row, range, value.
    const auto outputs = read_output_fields(file);
    for (const char* range : {"ThermalJunctionTemp", "ThermalPsiJCMax", "ThermalTotalPower"})
    {
        for (int row = 0; row < 3; ++row)
        {
            const auto found = outputs.find({std::to_string(row), range});
            ASSERT_NE(found, outputs.end()) << range << " row " << row;
            EXPECT_EQ(found->second, text("Thermal", range, row)) << range << " row " << row;
        }
    }
    const double junction = std::stod(outputs.at({"1", "ThermalJunctionTemp"}));
    EXPECT_TRUE(std::isfinite(junction));
    EXPECT_GT(junction, number("Thermal", "ThermalTA") + 1.0);
    EXPECT_LT(junction, number("Thermal", "ThermalTJMAX"));
}

// An entered junction temperature has no solve: the Thermal table leaves
// the last solve's figures for those of the design opened with the
// temperature entered, in the model and in the cells sent to the front end,
// and shows a solve again once the temperature is computed.
TEST_F(BundledTalvex10Thermal, TheThermalTableDropsTheSolveForAnEnteredJunction)
{
    const auto table = [&] {
        std::vector<std::string> cells;
        for (const char* range : {"ThermalJunctionTemp", "ThermalPsiJCMax", "ThermalTotalPower"})
        {
            for (int row = 0; row < 3; ++row)
            {
                cells.push_back(text("Thermal", range, row));
                EXPECT_EQ(m_cells[range][row].toStdString(), cells.back()) << range << " row " << row;
            }
        }
        return cells;
    };
    ASSERT_TRUE(manager().is_thermal_solution_valid(THERMAL_LEVEL::NOM));
    const double solved = number("Thermal", "ThermalJunctionTemp", 1);
    EXPECT_GT(solved, number("Thermal", "ThermalTA"));
    const std::vector<std::string> solve = table();

    edit("Main_TjMode", "User entered");
    edit("Main_User_Tj", "90");
    EXPECT_FALSE(manager().is_thermal_solution_valid(THERMAL_LEVEL::NOM));
    const std::vector<std::string> entered = table();
    EXPECT_NE(entered, solve);

    // The design saved so, opened by an instance of its own that never
    // solved.
    const std::string file = (m_work.path() / "entered.wtr").string();
    push({"button_push", "export_zan", QString::fromStdString(file)});
    pull_all();
    CONTROLLER::destroy_model_instance(m_id);
    m_id = CONTROLLER::create_model_instance();
    m_cells.clear();
    push({"initialize_controller", "1", "Talvex 10"});
    pull_all();
    ASSERT_TRUE(open(file));
    ASSERT_EQ(text("Main", "Main_TjMode"), "User entered");
    EXPECT_EQ(table(), entered);

    edit("Main_TjMode", "Computed");
    ASSERT_TRUE(manager().is_thermal_solution_valid(THERMAL_LEVEL::NOM));
    EXPECT_NEAR(number("Thermal", "ThermalJunctionTemp", 1), solved, 1e-3 * solved);
    table();
}

TEST_F(BundledTalvex10Thermal, AWarmerAmbientRaisesLeakage)
{
    edit("ThermalCalcMode", "Find TJ from TA and Psi CA");
    edit("Main_TjMode", "Computed");
    edit("ThermalTA", "25");
    const double cool = manager().get_calculated_leakage_power();
    edit("ThermalTA", "45");
    const double warm = manager().get_calculated_leakage_power();
    EXPECT_GT(cool, 0.0);
    EXPECT_GT(warm, cool);
}

TEST_F(BundledTalvex10Thermal, TheReportCarriesTheRailCurrentsUnderExternalRails)
{
    const GUI_GROUP_DESCRIPTION& rails =
        *model().get_worksheet("Report")->get_group_description("power_supply_currents");
    std::vector<std::string> carrying;
    for (auto supply = rails.supplies_begin(); supply != rails.supplies_end(); ++supply)
    {
        const double current =
            manager()
                .get_field_value_per_supply(FIELD_TYPE_ID("report_rails", "current"), "report_rail_currents", *supply)
                ->get_value_double();
        EXPECT_GE(current, 0.0) << supply->name;
        if (current > 0.0)
            carrying.push_back(supply->name);
    }
    // The core rail and the I/O rail draw current under their own names.
    EXPECT_NE(std::find(carrying.begin(), carrying.end(), "vccl"), carrying.end());
    EXPECT_NE(std::find(carrying.begin(), carrying.end(), "vccio"), carrying.end());
    double leakage = 0.0;
    double standby = 0.0;
    double dynamic = 0.0;
    double total = 0.0;
    manager().get_per_rail_currents({}, "vccl", 850, &leakage, &standby, &dynamic, &total);
    EXPECT_GT(leakage, 0.0);
    EXPECT_GT(dynamic, 0.0);
}

// The design's totals before and after the VID savings and the page total
// are those of the latest edit, with the junction computed (so that the
// whole design's power moves with each edit).
TEST_F(BundledTalvex10Thermal, TheTotalsFollowEveryEdit)
{
    edit("ThermalCalcMode", "Find TJ from TA and Psi CA");
    edit("Main_TjMode", "Computed");
    const auto output = [&](const std::string& type, const char* category, const char* name) {
        return manager().get_field_value(FIELD_TYPE_ID(category, name), type, 0)->get_value_double();
    };
    std::vector<double> totals;
    for (const char* rate : {"40%", "5%", "12.5%"})
    {
        edit("LOGICUSERINPUT_TOGGLE_RATE", rate);
        const double total = manager().get_total_power();
        EXPECT_EQ(output("report_summary", "report", "total_power_before_vid"), total) << rate;
        EXPECT_EQ(output("report_summary", "report", "total_power_after_vid"), total) << rate;
        EXPECT_EQ(output("logic_summary", "logic_category", "total_power"),
                  manager().get_config_type_power("logic_row_configuration"))
            << rate;
        totals.push_back(total);
    }
    EXPECT_GT(totals[0], totals[1]);
    EXPECT_LT(totals[1], totals[2]);
}

// Every device, transceiver grade and package of the bundled data estimates
// without a message and with its thermal model (a choice that the device does
// not offer falls back to one it does).
TEST_F(BundledTalvex10Thermal, EveryPartOfTheDataEstimatesWithoutAMessage)
{
    const auto displays = [&] {
        std::vector<std::string> found;
        for (QVariant next = CONTROLLER::pull_message(m_id); next.isValid(); next = CONTROLLER::pull_message(m_id))
        {
            const QStringList texts = next.toStringList();
            if (texts.value(0).startsWith("display"))
                found.push_back(texts.join(" | ").toStdString());
        }
        return found;
    };
    for (const char* device : {"T10M016", "T10M027", "T10X040", "T10H027", "T10H011"})
    {
        for (const char* grade : {"Grade 1", "Grade 2", "Grade 3"})
        {
            for (const char* package : {"PK35A (35 mm, 1152 balls)", "PK45B (45 mm, 1760 balls)"})
            {
                for (const auto& [range, text] : std::vector<std::pair<QString, QString>>{
                         {"Device", device}, {"XCVRGrade", grade}, {"Package", package}})
                {
                    push({"set_cell", range, "0", "0", text});
                    EXPECT_EQ(displays(), std::vector<std::string>())
                        << device << " " << grade << " " << package << " " << range.toStdString();
                }
                // Each part finds its thermal model by its grade code.
                EXPECT_TRUE(manager().has_thermal_model()) << device << " " << grade << " " << package;
            }
        }
    }
}

// Both samples compute their junction temperature (the fuller one with VID
// on), so their Thermal table shows the solve at the design's maximum and
// with the core 5 degrees below and above it, in every calculation mode: the
// junction between the ambient and the maximum temperature where the ambient
// is given, at the maximum where that is given; more power the warmer the
// column; the solver's total the Report's total (after the VID savings) but
// for the device's statistical leakage savings, which the solver does not
// take, and the power margin on top when it is applied.
TEST_F(BundledTalvex10Thermal, TheThermalTableShowsTheSolveInEveryCalculationMode)
{
    const auto row = [&](const char* range) {
        return std::vector<double>{number("Thermal", range, 0), number("Thermal", range, 1),
                                   number("Thermal", range, 2)};
    };
    const struct
    {
        const char* mode;
        bool ambient_given;
    } cases[] = {{"Find TJ from TA and Psi CA", true},
                 {"Find Psi CA from TA and TJMAX", false},
                 {"Find TA from TJMAX and Psi CA", false}};
    for (const char* sample : {"talvex10_sample.wtr", "talvex10_full.wtr"})
    {
        SCOPED_TRACE(sample);
        push({"button_push", "import", QString::fromStdString(s_data_dir + "/samples/" + sample)});
        pull_all();
        ASSERT_EQ(model().get_worksheet("Main")->get_range("Main_TjMode")->get(0, 0), "Computed");
        ASSERT_TRUE(manager().is_thermal_solution_valid(THERMAL_LEVEL::NOM));
        const double ambient = number("Thermal", "ThermalTA");
        const double maximum = number("Thermal", "ThermalTJMAX");
        for (const auto& c : cases)
        {
            SCOPED_TRACE(c.mode);
            edit("ThermalCalcMode", c.mode);
            edit("ThermalApplyMargin", "No");
            const std::vector<double> junction = row("ThermalJunctionTemp");
            if (c.ambient_given)
            {
                EXPECT_GT(junction[1], ambient + 1.0);
                EXPECT_LT(junction[1], maximum);
            }
            else
            {
                EXPECT_NEAR(junction[1], maximum, 1e-3);
            }
            EXPECT_NEAR(junction[0], junction[1] - 5.0, 1e-2);
            EXPECT_NEAR(junction[2], junction[1] + 5.0, 1e-2);
            for (const double psi_jc : row("ThermalPsiJCMax"))
            {
                EXPECT_GT(psi_jc, 0.05);
                EXPECT_LT(psi_jc, 5.0);
            }
            const std::vector<double> power = row("ThermalTotalPower");
            EXPECT_GT(power[0], 0.0);
            EXPECT_LT(power[0], power[1]);
            EXPECT_LT(power[1], power[2]);
            const double report = number("Report", "Main_TotalPower");
            EXPECT_NEAR(power[1], report + manager().get_mos_savings(), 1e-3 * report)
                << "statistical savings " << manager().get_mos_savings();

            edit("ThermalApplyMargin", "Yes");
            EXPECT_GT(number("Thermal", "ThermalTotalPower", 1), power[1]);
        }
    }
}

// The sample pushed into thermal runaway, by a case-to-air resistance of 5
// or 20 °C/W, has no junction temperature: the Thermal table leaves its
// fields empty (never a junction at 0 °C), and the Thermal page's errors say
// why, in the model's cells, in those sent to the front end and in the batch
// output.
TEST_F(BundledTalvex10Thermal, ThermalRunawayIsAnErrorAndShowsNoJunctionTemperature)
{
    const std::string no_solution =
        "ERROR: Could not find a valid solution for the specified thermal model input parameters.";
    ASSERT_TRUE(manager().is_thermal_solution_valid(THERMAL_LEVEL::NOM));
    EXPECT_EQ(text("Thermal", "Thermal_Errors"), "Errors (0)");
    for (const auto& [range, value] :
         std::vector<std::pair<QString, QString>>{{"ThermalPsiCAInput", "20"}, {"ThermalPsiCAInput", "5"}})
    {
        SCOPED_TRACE(range.toStdString() + " " + value.toStdString());
        const QString before = QString::fromStdString(text("Thermal", range.toStdString()));
        edit(range, value);
        EXPECT_FALSE(manager().is_thermal_solution_valid(THERMAL_LEVEL::NOM));
        EXPECT_EQ(text("Thermal", "Thermal_Errors"), "Errors (1):\n\n" + no_solution + "\n");
        EXPECT_EQ(m_cells["Thermal_Errors"][0].toStdString(), text("Thermal", "Thermal_Errors"));

        const std::filesystem::path file = m_work.path() / "outputs.csv";
        push({"button_push", "export_output_fields", QString::fromStdString(file.string())});
        pull_all();
        const auto outputs = read_output_fields(file);
        ASSERT_EQ(outputs.count({"0", "Thermal_Errors"}), 1u);
        EXPECT_NE(outputs.at({"0", "Thermal_Errors"}).find(no_solution), std::string::npos);
        for (const char* output : {"ThermalJunctionTemp", "ThermalPsiJCMax", "ThermalTotalPower"})
        {
            for (int row = 0; row < 3; ++row)
            {
                EXPECT_EQ(text("Thermal", output, row), "") << output << " row " << row;
                EXPECT_EQ(m_cells[output][row].toStdString(), "") << output << " row " << row;
                EXPECT_EQ(outputs.at({std::to_string(row), output}), "") << output << " row " << row;
            }
        }

        edit(range, before);
        ASSERT_TRUE(manager().is_thermal_solution_valid(THERMAL_LEVEL::NOM));
        EXPECT_EQ(text("Thermal", "Thermal_Errors"), "Errors (0)");
        EXPECT_GT(number("Thermal", "ThermalJunctionTemp", 1), number("Thermal", "ThermalTA"));
    }
}

} // namespace
