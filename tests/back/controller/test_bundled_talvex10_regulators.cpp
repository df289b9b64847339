// The regulator rows of the bundled Talvex 10 architecture, on the bundled
// sample design opened and edited through the controller: each row's load,
// input voltage and input current, and the checks of the rails' regulator
// groups on the Report and Dovriant pages.

#include "talvex10_design_test.h"

#include <string>
#include <vector>

namespace
{
// Rows of the Report page's rail group in the sample, counted from 0.
constexpr int s_vccl_800 = 0;
constexpr int s_vccl_850 = 1;
constexpr int s_vccio_1200 = 5;
constexpr int s_vcch_900 = 10;

class BundledTalvex10Regulators : public TALVEX10_DESIGN_TEST
{
protected:
    BundledTalvex10Regulators() : TALVEX10_DESIGN_TEST(data_dir() + "/samples/talvex10_sample.wtr") {}
};

TEST_F(BundledTalvex10Regulators, TheSampleOpensWithoutFindings)
{
    EXPECT_EQ(take_displays(), std::vector<std::string>());
    for (const std::string page : {"Main", "Report", "Dovriant"})
    {
        EXPECT_EQ(text(page, page + "_Errors"), "Errors (0)");
        EXPECT_EQ(text(page, page + "_Warnings"), "Warnings (0)");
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
    EXPECT_EQ(text("Dovriant", "DovriantOutputVoltage", 0), "0.85");
    EXPECT_EQ(text("Dovriant", "DovriantOutputVoltage", 2), "1.2");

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
    EXPECT_EQ(text("Dovriant", "DovriantInputVoltage", 3), "1.2");
    const double input_4 = number("Dovriant", "DovriantInputCurrent", 3);
    EXPECT_NEAR(input_4, 1.12 / 1.2 * load_4 / 0.9, 1e-3 * load_4);
    EXPECT_NEAR(number("Dovriant", "DovriantLoadCurrent", 2), load_3 + input_4, 1e-3 * load_3);

    // A parent whose output lies below the row's own cannot feed it: group 2
    // (1.8 V) from group 3 has no input voltage and draws nothing.
    edit("DovriantParentGroup", 1, "3");
    EXPECT_EQ(text("Dovriant", "DovriantInputVoltage", 1), "0");
    EXPECT_EQ(text("Dovriant", "DovriantInputCurrent", 1), "0");
    EXPECT_NEAR(number("Dovriant", "DovriantLoadCurrent", 2), load_3 + input_4, 1e-3 * load_3);
}

TEST_F(BundledTalvex10Regulators, RailsOfTwoVoltagesInOneGroupAreAnErrorOnBothPages)
{
    // The 0.9 V VCCH joins the 1.2 V VCCIO in group 3.
    edit("ReportRailAssignedRegulatorGroup", s_vcch_900, "3");
    const std::string finding = "ERROR: Regulator group: 3 contains different voltages. Please change the Regulator "
                                "Group settings in the Report page.";
    for (const std::string page : {"Report", "Dovriant"})
        EXPECT_NE(text(page, page + "_Errors").find(finding), std::string::npos) << text(page, page + "_Errors");

    edit("ReportRailAssignedRegulatorGroup", s_vcch_900, "6");
    for (const std::string page : {"Report", "Dovriant"})
        EXPECT_EQ(text(page, page + "_Errors"), "Errors (0)");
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
            const std::string& errors = text(page, page + "_Errors");
            EXPECT_NE(errors.find("is active, but the regulator group assigned to it is invalid."), std::string::npos)
                << group.toStdString() << ": " << errors;
        }
    }
    // A rail without current may stay unassigned.
    edit("ReportRailAssignedRegulatorGroup", s_vccl_800, "9");
    edit("ReportRailAssignedRegulatorGroup", s_vcch_900, "6");
    EXPECT_EQ(text("Dovriant", "Dovriant_Errors"), "Errors (0)");
}

TEST_F(BundledTalvex10Regulators, ALoadAboveThePartsRatingIsAnErrorUntilALargerPartIsChosen)
{
    // Group 1 carries 16.49 A (its rails and the 10 % margin): above the
    // 12 A part, within the 25 A part.
    edit("DovriantPart", 0, "WR-SW12");
    EXPECT_EQ(text("Dovriant", "DovriantMaxCurrent", 0), "12");
    const std::string finding = "ERROR: Regulator group 1 supplies 16.49 A, which exceeds the maximum allowed value of "
                                "12 A of its part WR-SW12.";
    for (const std::string page : {"Dovriant", "Report"})
        EXPECT_NE(text(page, page + "_Errors").find(finding), std::string::npos) << text(page, page + "_Errors");
    edit("DovriantPart", 0, "WR-SW25");
    for (const std::string page : {"Dovriant", "Report"})
        EXPECT_EQ(text(page, page + "_Errors"), "Errors (0)");
}

TEST_F(BundledTalvex10Regulators, ARailVoltageOutsideThePartsOutputRangeIsAnError)
{
    // Group 2 feeds the 1.8 V rails; the 40 A switcher puts out at most
    // 1.3 V.
    edit("DovriantRegulatorType", 1, "Switching regulator");
    edit("DovriantPart", 1, "WR-SW40");
    const std::string finding =
        "ERROR: Regulator group 2 puts out 1.8 V, outside the output range of its part WR-SW40 (0.6 V to 1.3 V).";
    EXPECT_NE(text("Dovriant", "Dovriant_Errors").find(finding), std::string::npos)
        << text("Dovriant", "Dovriant_Errors");
    edit("DovriantPart", 1, "WR-SW06");
    EXPECT_EQ(text("Dovriant", "Dovriant_Errors"), "Errors (0)");

    // An output voltage entered by the user is checked the same way.
    edit("DovriantVoltageMode", 1, "User entry");
    edit("DovriantOutputVoltage", 1, "3.6");
    EXPECT_EQ(text("Dovriant", "Dovriant_Errors"), "Errors (0)");
    edit("DovriantOutputVoltage", 1, "3.7");
    EXPECT_NE(text("Dovriant", "Dovriant_Errors").find("puts out 3.7 V, outside the output range of its part WR-SW06"),
              std::string::npos)
        << text("Dovriant", "Dovriant_Errors");
}

} // namespace
