// The regulator rows of the bundled Talvex 10 architecture, on the bundled
// sample design opened and edited through the controller: each row's load,
// input voltage and input current, and the checks of the rails' regulator
// groups on the Report and Dovriant pages.

#include "controller.h"
#include "model.h"
#include "range.h"
#include "worksheet.h"
#include "zan_architecture.h"

#include "controller_test_access.h"
#include "current_dir.h"
#include "scoped_env.h"
#include "temp_dir.h"

#include <QStringList>
#include <QVariant>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
const std::string s_data_dir = std::string(WTR_TEST_SOURCE_DIR) + "/../data";

// Rows of the Report page's rail group in the sample, counted from 0.
constexpr int s_vccl_800 = 0;
constexpr int s_vccl_850 = 1;
constexpr int s_vccio_1200 = 5;
constexpr int s_vcch_900 = 10;

class BundledTalvex10Regulators : public ::testing::Test
{
protected:
    BundledTalvex10Regulators()
    {
        m_id = CONTROLLER::create_model_instance();
        push({"initialize_controller", "1", "Talvex 10"});
        pull_all();
        push({"button_push", "import", QString::fromStdString(s_data_dir + "/samples/talvex10_sample.wtr")});
        pull_all();
    }

    ~BundledTalvex10Regulators() override
    {
        CONTROLLER::destroy_model_instance(m_id);
        ZAN_ARCHITECTURE::install(ZAN_FAMILY::KAZRIN, nullptr);
    }

    void push(const QStringList& items) { CONTROLLER::push_message(m_id, QVariant(items)); }

    void pull_all()
    {
        while (true)
        {
            const QVariant next = CONTROLLER::pull_message(m_id);
            if (!next.isValid())
                return;
            const QString kind = next.toList().value(0).toString();
            if (kind == "display_message" || kind == "display_custom_message")
                m_displays.push_back(next.toStringList().join(" | ").toStdString());
        }
    }

    // Enters the text in the row's cell of the range, as a user would.
    void edit(const QString& range, int row, const QString& text)
    {
        push({"set_cell", range, QString::number(row), "0", text});
        pull_all();
    }

    const std::string& cell(const std::string& page, const std::string& range, int row = 0)
    {
        return CONTROLLER_TEST_ACCESS::get_model(m_id)->get_worksheet(page)->get_range(range)->get(row, 0);
    }

    double number(const std::string& page, const std::string& range, int row)
    {
        return std::stod(cell(page, range, row));
    }

    TEMP_DIR m_work;
    CURRENT_DIR m_inside{m_work.path()};
    SCOPED_ENV m_common{"WTR_COMMON_DIR", s_data_dir};
    long m_id = -1;
    std::vector<std::string> m_displays;
};

TEST_F(BundledTalvex10Regulators, TheSampleOpensWithoutFindings)
{
    EXPECT_EQ(m_displays, std::vector<std::string>());
    for (const std::string page : {"Main", "Report", "Dovriant"})
    {
        EXPECT_EQ(cell(page, page + "_Errors"), "Errors (0)");
        EXPECT_EQ(cell(page, page + "_Warnings"), "Warnings (0)");
    }
}

TEST_F(BundledTalvex10Regulators, EachRowShowsTheLoadOfItsRailsWithItsMargin)
{
    // Group 1 feeds VCCL and VCCP at 0.85 V, group 3 VCCIO at 1.2 V.
    const double group_1 = number("Report", "ReportRailCurrent", s_vccl_850) + number("Report", "ReportRailCurrent", 3);
    const double group_3 = number("Report", "ReportRailCurrent", s_vccio_1200);
    ASSERT_GT(group_1, 1.0);
    EXPECT_NEAR(number("Dovriant", "DovriantLoadCurrent", 0), group_1 * 1.1, 1e-3 * group_1);
    EXPECT_NEAR(number("Dovriant", "DovriantLoadCurrent", 2), group_3 * 1.1, 1e-3 * group_3);
    EXPECT_EQ(cell("Dovriant", "DovriantOutputVoltage", 0), "0.85");
    EXPECT_EQ(cell("Dovriant", "DovriantOutputVoltage", 2), "1.2");

    // A switching regulator draws its output power over the efficiency from
    // its input; a linear one draws its load current.
    const double load_1 = number("Dovriant", "DovriantLoadCurrent", 0);
    EXPECT_NEAR(number("Dovriant", "DovriantInputCurrent", 0), 0.85 / 12.0 * load_1 / 0.9, 1e-3 * load_1);
    EXPECT_NEAR(number("Dovriant", "DovriantInputCurrent", 1), number("Dovriant", "DovriantLoadCurrent", 1), 1e-6);

    // A rail moved to another group moves its load along.
    edit("ReportRailAssignedRegulatorGroup", 3, "0");
    EXPECT_NEAR(number("Dovriant", "DovriantLoadCurrent", 0), number("Report", "ReportRailCurrent", s_vccl_850) * 1.1,
                1e-3 * group_1);
}

TEST_F(BundledTalvex10Regulators, ARegulatorFedByAnotherGroupAddsToItsLoad)
{
    // Group 4 (1.12 V) takes its input from group 3's 1.2 V output: group 3
    // carries that input current beside its own rails.
    const double load_3 = number("Dovriant", "DovriantLoadCurrent", 2);
    const double load_4 = number("Dovriant", "DovriantLoadCurrent", 3);
    edit("DovriantParentGroup", 3, "3");
    EXPECT_EQ(cell("Dovriant", "DovriantInputVoltage", 3), "1.2");
    const double input_4 = number("Dovriant", "DovriantInputCurrent", 3);
    EXPECT_NEAR(input_4, 1.12 / 1.2 * load_4 / 0.9, 1e-3 * load_4);
    EXPECT_NEAR(number("Dovriant", "DovriantLoadCurrent", 2), load_3 + input_4, 1e-3 * load_3);

    // A parent whose output lies below the row's own cannot feed it: group 2
    // (1.8 V) from group 3 has no input voltage and draws nothing.
    edit("DovriantParentGroup", 1, "3");
    EXPECT_EQ(cell("Dovriant", "DovriantInputVoltage", 1), "0");
    EXPECT_EQ(cell("Dovriant", "DovriantInputCurrent", 1), "0");
    EXPECT_NEAR(number("Dovriant", "DovriantLoadCurrent", 2), load_3 + input_4, 1e-3 * load_3);
}

TEST_F(BundledTalvex10Regulators, RailsOfTwoVoltagesInOneGroupAreAnErrorOnBothPages)
{
    // The 0.9 V VCCH joins the 1.2 V VCCIO in group 3.
    edit("ReportRailAssignedRegulatorGroup", s_vcch_900, "3");
    const std::string finding = "ERROR: Regulator group: 3 contains different voltages. Please change the Regulator "
                                "Group settings in the Report page.";
    for (const std::string page : {"Report", "Dovriant"})
        EXPECT_NE(cell(page, page + "_Errors").find(finding), std::string::npos) << cell(page, page + "_Errors");

    edit("ReportRailAssignedRegulatorGroup", s_vcch_900, "6");
    for (const std::string page : {"Report", "Dovriant"})
        EXPECT_EQ(cell(page, page + "_Errors"), "Errors (0)");
}

TEST_F(BundledTalvex10Regulators, AnActiveRailNeedsOneOfTheRegulatorGroups)
{
    // The sample has six regulator rows and five spare ones; a group beyond
    // them, or none, is invalid for a rail with current.
    for (const QString group : {"0", "40"})
    {
        edit("ReportRailAssignedRegulatorGroup", s_vcch_900, group);
        for (const std::string page : {"Report", "Dovriant"})
        {
            const std::string& errors = cell(page, page + "_Errors");
            EXPECT_NE(errors.find("is active, but the regulator group assigned to it is invalid."), std::string::npos)
                << group.toStdString() << ": " << errors;
        }
    }
    // A rail without current may stay unassigned.
    edit("ReportRailAssignedRegulatorGroup", s_vccl_800, "9");
    edit("ReportRailAssignedRegulatorGroup", s_vcch_900, "6");
    EXPECT_EQ(cell("Dovriant", "Dovriant_Errors"), "Errors (0)");
}

TEST_F(BundledTalvex10Regulators, ALoadAboveThePartsRatingIsAnErrorUntilALargerPartIsChosen)
{
    // Group 1 carries 16.48 A (its rails and the 10 % margin): above the
    // 12 A part, within the 25 A part.
    edit("DovriantPart", 0, "WR-SW12");
    EXPECT_EQ(cell("Dovriant", "DovriantMaxCurrent", 0), "12");
    const std::string finding = "ERROR: Regulator group 1 supplies 16.48 A, which exceeds the maximum allowed value of "
                                "12 A of its part WR-SW12.";
    for (const std::string page : {"Dovriant", "Report"})
        EXPECT_NE(cell(page, page + "_Errors").find(finding), std::string::npos) << cell(page, page + "_Errors");
    edit("DovriantPart", 0, "WR-SW25");
    for (const std::string page : {"Dovriant", "Report"})
        EXPECT_EQ(cell(page, page + "_Errors"), "Errors (0)");
}

TEST_F(BundledTalvex10Regulators, ARailVoltageOutsideThePartsOutputRangeIsAnError)
{
    // Group 2 feeds the 1.8 V rails; the 40 A switcher puts out at most
    // 1.3 V.
    edit("DovriantRegulatorType", 1, "Switching regulator");
    edit("DovriantPart", 1, "WR-SW40");
    const std::string finding =
        "ERROR: Regulator group 2 puts out 1.8 V, outside the output range of its part WR-SW40 (0.6 V to 1.3 V).";
    EXPECT_NE(cell("Dovriant", "Dovriant_Errors").find(finding), std::string::npos)
        << cell("Dovriant", "Dovriant_Errors");
    edit("DovriantPart", 1, "WR-SW06");
    EXPECT_EQ(cell("Dovriant", "Dovriant_Errors"), "Errors (0)");

    // An output voltage entered by the user is checked the same way.
    edit("DovriantVoltageMode", 1, "User entry");
    edit("DovriantOutputVoltage", 1, "3.6");
    EXPECT_EQ(cell("Dovriant", "Dovriant_Errors"), "Errors (0)");
    edit("DovriantOutputVoltage", 1, "3.7");
    EXPECT_NE(cell("Dovriant", "Dovriant_Errors").find("puts out 3.7 V, outside the output range of its part WR-SW06"),
              std::string::npos)
        << cell("Dovriant", "Dovriant_Errors");
}

} // namespace
