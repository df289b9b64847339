// The regulator rows of the bundled Talvex 10 architecture, on the bundled
// sample design opened and edited through the controller: each row's load,
// input voltage and input current, the part suggested for it, and the checks
// of the rails' regulator groups on the Report and Dovriant pages.

#include "field_value.h"
#include "read_file.h"
#include "talvex10_design_test.h"
#include "zan_configuration.h"

#include <algorithm>
#include <fstream>
#include <regex>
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

    // The finding stands among the errors of the Report and Dovriant pages.
    void expect_error_on_both_pages(const std::string& finding)
    {
        for (const std::string page : {"Report", "Dovriant"})
            EXPECT_NE(text(page, page + "_Errors").find(finding), std::string::npos) << text(page, page + "_Errors");
    }

    // An entry of the parent group that its rule refuses, with one message.
    void expect_parent_refused(int row, const QString& parent, const std::string& message)
    {
        take_displays();
        edit("DovriantParentGroup", row, parent);
        const std::vector<std::string> displays = take_displays();
        ASSERT_EQ(displays.size(), 1u) << parent.toStdString();
        EXPECT_NE(displays.front().find(message), std::string::npos) << displays.front();
    }

    void expect_no_errors_on_both_pages()
    {
        for (const std::string page : {"Report", "Dovriant"})
            EXPECT_EQ(text(page, page + "_Errors"), "Errors (0)");
    }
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
    // (1.8 V) from group 3 is refused with the rule's message, and the rows
    // stay as they were, in the model and in the front end's cells: the
    // parent, the row's own input voltage and current, group 3's load.
    const std::string input_voltage_2 = text("Dovriant", "DovriantInputVoltage", 1);
    const std::string input_current_2 = text("Dovriant", "DovriantInputCurrent", 1);
    const std::string load_3_fed = text("Dovriant", "DovriantLoadCurrent", 2);
    ASSERT_EQ(input_voltage_2, "3.3");
    m_cells["DovriantParentGroup"][1] = "3"; // as the front end's cell holds it
    expect_parent_refused(1, "3", "Child regulator 2 cannot have a voltage higher than its parent, regulator 3");
    EXPECT_EQ(text("Dovriant", "DovriantParentGroup", 1), "0");
    EXPECT_EQ(m_cells["DovriantParentGroup"][1], "0");
    EXPECT_EQ(text("Dovriant", "DovriantInputVoltage", 1), input_voltage_2);
    EXPECT_EQ(text("Dovriant", "DovriantInputCurrent", 1), input_current_2);
    EXPECT_EQ(text("Dovriant", "DovriantLoadCurrent", 2), load_3_fed);
    EXPECT_EQ(manager()
                  .get_configuration("dovriant", 1)
                  ->get_field_value(FIELD_TYPE_ID("dovriant", "input_voltage"))
                  ->get_value_double(),
              3.3);
    // The next edit goes through without the refusal coming back.
    edit("DovriantInputVoltage", 1, "5");
    EXPECT_EQ(take_displays(), std::vector<std::string>());
    EXPECT_EQ(text("Dovriant", "DovriantInputVoltage", 1), "5");
    EXPECT_EQ(text("Dovriant", "DovriantParentGroup", 1), "0");

    // A board supply below the output voltage gives no input voltage: the
    // row draws nothing.
    edit("DovriantInputVoltage", 1, "1.5");
    EXPECT_EQ(text("Dovriant", "DovriantInputVoltage", 1), "0");
    EXPECT_EQ(text("Dovriant", "DovriantInputCurrent", 1), "0");
    EXPECT_NEAR(number("Dovriant", "DovriantLoadCurrent", 2), load_3 + input_4, 1e-3 * load_3);
}

TEST_F(BundledTalvex10Regulators, RailsOfTwoVoltagesInOneGroupAreAnErrorOnBothPages)
{
    // The 0.9 V VCCH joins the 1.2 V VCCIO in group 3.
    edit("ReportRailAssignedRegulatorGroup", s_vcch_900, "3");
    expect_error_on_both_pages("ERROR: Regulator group: 3 contains different voltages. Please change the Regulator "
                               "Group settings in the Report page.");

    edit("ReportRailAssignedRegulatorGroup", s_vcch_900, "6");
    expect_no_errors_on_both_pages();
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
    // Group 1 carries 16.58 A (its rails and the 10 % margin): above the
    // 12 A part, within the 25 A part.
    edit("DovriantPart", 0, "WR-SW12");
    EXPECT_EQ(text("Dovriant", "DovriantMaxCurrent", 0), "12");
    expect_error_on_both_pages("ERROR: Regulator group 1 supplies 16.58 A, which exceeds the maximum allowed value "
                               "of 12 A of its part WR-SW12.");
    edit("DovriantPart", 0, "WR-SW25");
    expect_no_errors_on_both_pages();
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

    // An output voltage entered by the user is checked the same way (on a
    // spare row: a row whose voltage is entered feeds no rail).
    edit("DovriantVoltageMode", 6, "User entry");
    edit("DovriantOutputVoltage", 6, "3.6");
    EXPECT_EQ(text("Dovriant", "Dovriant_Errors"), "Errors (0)");
    edit("DovriantOutputVoltage", 6, "3.7");
    EXPECT_NE(text("Dovriant", "Dovriant_Errors")
                  .find("Regulator group 7 puts out 3.7 V, outside the output range of "
                        "its part WR-SW06"),
              std::string::npos)
        << text("Dovriant", "Dovriant_Errors");
}

TEST_F(BundledTalvex10Regulators, EachGroupIsSuggestedTheSmallestPartThatCarriesIt)
{
    // Group 1 carries 16.5 A at 0.85 V within VCCL's 3 % (25.5 mV): too much
    // for the 6 and 12 A parts, so the 25 A one. Group 2's linear 1.8 V rails
    // take the 1 A linear part. The 0.9 V VCCH of group 6 must hold 27 mV,
    // which the 6 A part cannot: the 12 A one. A spare row suggests nothing.
    const struct
    {
        int row;
        const char* part;
    } cases[] = {{0, "WR-SW25"}, {1, "WR-LD01"}, {2, "WR-SW06"}, {3, "WR-SW06"},
                 {4, "WR-SW06"}, {5, "WR-SW12"}, {6, "Not used"}};
    for (const auto& entry : cases)
        EXPECT_EQ(text("Dovriant", "DovriantSuggestedPart", entry.row), entry.part) << entry.row;

    // No switcher carrying 16.5 A takes 15 V at its input.
    edit("DovriantInputVoltage", 0, "15");
    EXPECT_EQ(text("Dovriant", "DovriantSuggestedPart", 0), "");
    edit("DovriantInputVoltage", 0, "5");
    EXPECT_EQ(text("Dovriant", "DovriantSuggestedPart", 0), "WR-SW25");
    // The suggestion never changes the chosen part.
    EXPECT_EQ(text("Dovriant", "DovriantPart", 5), "WR-SW06");
}

TEST_F(BundledTalvex10Regulators, CompatiblePartNoteAndPowerGoodFollowTheChosenPart)
{
    EXPECT_EQ(text("Dovriant", "DovriantCompatiblePart", 0), "WR-SW40");
    EXPECT_EQ(text("Dovriant", "DovriantPartNote", 0), "Inductor in the package.");
    EXPECT_EQ(text("Dovriant", "DovriantPok", 0), "None");
    EXPECT_EQ(text("Dovriant", "DovriantCompatiblePart", 6), "Not used");
    EXPECT_EQ(text("Dovriant", "DovriantPok", 6), "Not used");

    edit("DovriantPok", 0, "Open drain");
    EXPECT_EQ(text("Dovriant", "DovriantPok", 0), "Open drain");
    edit("DovriantPart", 0, "WR-SW40");
    EXPECT_EQ(text("Dovriant", "DovriantCompatiblePart", 0), "WR-SW60");
    EXPECT_EQ(text("Dovriant", "DovriantPok", 0), "Open drain");

    // The 1 A linear part has no power-good output.
    edit("DovriantPok", 1, "Open drain");
    EXPECT_EQ(text("Dovriant", "DovriantPok", 1), "None");
    EXPECT_EQ(text("Dovriant", "DovriantCompatiblePart", 1), "WR-LD03");
}

TEST_F(BundledTalvex10Regulators, AGroupWhoseVoltageIsEnteredFeedsNoRail)
{
    edit("DovriantVoltageMode", 1, "User entry");
    expect_error_on_both_pages("ERROR: Regulator group 2 is an intermediate supply, but is connected to a power rail.");
    edit("DovriantVoltageMode", 1, "From assigned rails");
    expect_no_errors_on_both_pages();
}

TEST_F(BundledTalvex10Regulators, AParentGroupNotInUseOrInALoopIsRefused)
{
    const struct
    {
        int row;
        const char* parent;
        const char* message;
    } cases[] = {
        {0, "9", "Regulator group 1 has an invalid parent group 9"},
        {0, "40", "Regulator group 1 has an invalid parent group 40"},
        {3, "1", "Child regulator 4 cannot have a voltage higher than its parent, regulator 1"},
    };
    for (const auto& entry : cases)
    {
        expect_parent_refused(entry.row, entry.parent, entry.message);
        edit("DovriantParentGroup", entry.row, "0");
        EXPECT_EQ(take_displays(), std::vector<std::string>());
    }

    // Two spare rows of entered 3.3 V outputs feeding each other.
    for (const int row : {6, 7})
    {
        edit("DovriantVoltageMode", row, "User entry");
        edit("DovriantOutputVoltage", row, "3.3");
    }
    edit("DovriantParentGroup", 6, "8");
    EXPECT_EQ(take_displays(), std::vector<std::string>());
    expect_parent_refused(7, "7", "Invalid entry: the following regulator groups form a cycle - 7 8");
}

// A parent group that an edit elsewhere leaves unable to feed its child is
// an error of the regulator page, not a refusal of every later entry: the
// model goes on taking entries, and mending the parent clears the error.
TEST_F(BundledTalvex10Regulators, AParentMadeInvalidByAnotherPageIsAnErrorAndTheModelGoesOn)
{
    // Group 4 (1.12 V) fed by group 3, which puts out VCCIO's 1.2 V.
    edit("DovriantParentGroup", 3, "3");
    ASSERT_EQ(take_displays(), std::vector<std::string>());
    ASSERT_EQ(text("Dovriant", "DovriantInputVoltage", 3), "1.2");

    // VCCIO moves to the spare group 7: group 3 falls back to its default
    // output, below its child's.
    edit("ReportRailAssignedRegulatorGroup", s_vccio_1200, "7");
    EXPECT_EQ(take_displays(), std::vector<std::string>());
    const std::string finding = "ERROR: Child regulator 4 cannot have a voltage higher than its parent, regulator 3";
    EXPECT_NE(text("Dovriant", "Dovriant_Errors").find(finding), std::string::npos)
        << text("Dovriant", "Dovriant_Errors");
    EXPECT_EQ(text("Report", "ReportRailAssignedRegulatorGroup", s_vccio_1200), "7");
    EXPECT_EQ(text("Dovriant", "DovriantParentGroup", 3), "3");
    EXPECT_EQ(text("Dovriant", "DovriantOutputVoltage", 6), "1.2");

    // Later entries, on the regulator page and elsewhere, are taken while the
    // error stands.
    edit("DovriantInputVoltage", 0, "5");
    edit("ReportRailAssignedRegulatorGroup", s_vcch_900, "6");
    EXPECT_EQ(take_displays(), std::vector<std::string>());
    EXPECT_EQ(text("Dovriant", "DovriantInputVoltage", 0), "5");
    EXPECT_NE(text("Dovriant", "Dovriant_Errors").find(finding), std::string::npos);
    // A new invalid entry is still refused.
    expect_parent_refused(1, "1", "Child regulator 2 cannot have a voltage higher than its parent, regulator 1");
    EXPECT_EQ(text("Dovriant", "DovriantParentGroup", 1), "0");

    // Group 7 now carries the 1.2 V: the child takes its input from there.
    edit("DovriantParentGroup", 3, "7");
    EXPECT_EQ(take_displays(), std::vector<std::string>());
    EXPECT_EQ(text("Dovriant", "DovriantInputVoltage", 3), "1.2");
    EXPECT_EQ(text("Dovriant", "Dovriant_Errors"), "Errors (0)");
}

// A design file that holds such a parent opens: the rows are as the file
// has them and the parent is an error of the regulator page.
TEST_F(BundledTalvex10Regulators, ADesignFileWithAnInvalidParentOpensWithTheError)
{
    std::string design = read_file(data_dir() + "/samples/talvex10_sample.wtr");
    const std::string row_2 = "DovriantInputVoltage,3.3,DovriantVoltageMode,From assigned rails,DovriantParentGroup,";
    const std::size_t at = design.find(row_2 + "0");
    ASSERT_NE(at, std::string::npos);
    design.replace(at, row_2.size() + 1, row_2 + "1");
    ASSERT_TRUE(open(m_work.write("invalid_parent.wtr", design)));
    EXPECT_EQ(take_displays(), std::vector<std::string>());
    EXPECT_EQ(text("Dovriant", "DovriantParentGroup", 1), "1");
    EXPECT_NE(text("Dovriant", "Dovriant_Errors")
                  .find("ERROR: Child regulator 2 cannot have a voltage higher than its parent, regulator 1"),
              std::string::npos)
        << text("Dovriant", "Dovriant_Errors");
    EXPECT_GT(number("Dovriant", "DovriantLoadCurrent", 0), 1.0);

    edit("DovriantParentGroup", 1, "0");
    EXPECT_EQ(take_displays(), std::vector<std::string>());
    EXPECT_EQ(text("Dovriant", "Dovriant_Errors"), "Errors (0)");
}

TEST_F(BundledTalvex10Regulators, SpareRowsShowNotUsedAndAreNotSaved)
{
    // The sample's six regulators and the spare rows after them.
    const WORKSHEET& page = *model().get_worksheet("Dovriant");
    const unsigned rows = page.get_range("DovriantInputVoltage")->get_height();
    ASSERT_GT(rows, 6u);
    for (unsigned row = 6; row < rows; ++row)
    {
        for (const char* range : {"DovriantInputVoltage", "DovriantParentGroup", "DovriantLoadCurrent"})
            EXPECT_EQ(text("Dovriant", range, static_cast<int>(row)), "Not used") << range << " " << row;
    }

    const std::string saved = (m_work.path() / "saved.wtr").string();
    for (int round = 0; round < 2; ++round)
    {
        push({"button_push", "export_zan", QString::fromStdString(saved)});
        pull_all();
        std::ifstream file(saved);
        int regulator_lines = 0;
        for (std::string line; std::getline(file, line);)
            regulator_lines += line.rfind("BLOCK,dovriant,", 0) == 0 ? 1 : 0;
        EXPECT_EQ(regulator_lines, 6) << round;

        ASSERT_TRUE(open(saved));
        EXPECT_EQ(take_displays(), std::vector<std::string>()) << round;
        EXPECT_EQ(model().get_worksheet("Dovriant")->get_range("DovriantInputVoltage")->get_height(), rows) << round;
        EXPECT_EQ(text("Dovriant", "DovriantInputVoltage", 6), "Not used") << round;
    }
}

// A regulator line of a design file without its device rail group takes the
// number of its line, so that every module keeps a group of its own.
TEST_F(BundledTalvex10Regulators, AModuleWithoutItsRailGroupTakesItsLineNumber)
{
    std::string design = read_file(data_dir() + "/samples/talvex10_sample.wtr");
    const std::string group = "DovriantPcgId,5,";
    const std::size_t at = design.find(group);
    ASSERT_NE(at, std::string::npos);
    design.erase(at, group.size());
    ASSERT_TRUE(open(m_work.write("no_group.wtr", design)));
    EXPECT_EQ(text("Dovriant", "DovriantPcgId", 2), "3");
    EXPECT_EQ(text("Dovriant", "DovriantPcgId", 3), "4");
}

// A design file saved before a regulator row had a power-good output, a
// margin entry or a margin gives each of them its default without a word: the
// figures stay those of the file that names them.
TEST_F(BundledTalvex10Regulators, AnOlderFileWithoutTheLaterRegulatorFieldsTakesTheirDefaultsSilently)
{
    const std::vector<std::string> ranges = {"DovriantPok", "DovriantMarginEntry", "DovriantMargin",
                                             "DovriantLoadCurrent", "DovriantInputCurrent"};
    const auto figures = [&] {
        std::vector<std::string> texts;
        for (const std::string& range : ranges)
            for (int row = 0; row < 6; ++row)
                texts.push_back(range + " " + std::to_string(row) + " " + text("Dovriant", range, row));
        texts.push_back(text("Report", "Report_Errors"));
        return texts;
    };
    take_displays();
    const std::vector<std::string> expected = figures();

    const std::string design = std::regex_replace(read_file(data_dir() + "/samples/talvex10_sample.wtr"),
                                                  std::regex(",Dovriant(Pok|MarginEntry|Margin),[^,\r\n]*"), "");
    ASSERT_EQ(design.find("DovriantMargin"), std::string::npos);
    ASSERT_TRUE(open(m_work.write("older.wtr", design)));
    EXPECT_EQ(take_displays(), std::vector<std::string>());
    EXPECT_EQ(text("Dovriant", "Dovriant_Warnings"), "Warnings (0)");
    EXPECT_EQ(figures(), expected);
}

TEST_F(BundledTalvex10Regulators, TheRegulatorTypeIsStoredByItsCodeAndDrivesTheInputCurrent)
{
    // Shown by the catalogue's text, stored by its code, which the rules
    // compare (the input current's "SWITCHER").
    const FIELD_TYPE_ID type_field("dovriant", "regulator_type");
    const auto code = [&](unsigned row) {
        return manager().get_configuration("dovriant", row)->get_field_value(type_field)->get_value_string();
    };
    EXPECT_EQ(text("Dovriant", "DovriantRegulatorType", 0), "Switching regulator");
    EXPECT_EQ(code(0), "SWITCHER");
    EXPECT_EQ(text("Dovriant", "DovriantRegulatorType", 1), "Linear regulator");
    EXPECT_EQ(code(1), "LDO");

    // A linear regulator draws its load current from its input.
    edit("DovriantRegulatorType", 0, "Linear regulator");
    edit("DovriantPart", 0, "WR-LD03");
    EXPECT_EQ(take_displays(), std::vector<std::string>());
    EXPECT_EQ(code(0), "LDO");
    EXPECT_NEAR(number("Dovriant", "DovriantInputCurrent", 0), number("Dovriant", "DovriantLoadCurrent", 0), 1e-6);
}

TEST_F(BundledTalvex10Regulators, TheMarginCanFollowTheRailsMargins)
{
    // Each rail's margin: its leakage margin and dynamic margin weighted by
    // the currents, rounded up to a hundredth, at least the minimum (the
    // core rails: 0.3, 0.05 and 0.05); the other rails have one margin.
    for (const int rail : {s_vccl_850, 3})
    {
        const double leakage = number("Report", "ReportRailLeakageCurrent", rail);
        const double others =
            number("Report", "ReportRailStandbyCurrent", rail) + number("Report", "ReportRailDynamicCurrent", rail);
        ASSERT_GT(leakage + others, 0.0) << rail;
        const double weighted = (0.3 * leakage + 0.05 * others) / (leakage + others);
        EXPECT_NEAR(number("Report", "ReportRailMargin", rail), std::max(weighted, 0.05), 0.011) << rail;
    }
    EXPECT_EQ(text("Report", "ReportRailMargin", s_vccio_1200), "0.05");

    // The group's margin: its rails' margins weighted by their currents.
    EXPECT_EQ(text("Dovriant", "DovriantMarginEntry", 0), "Fixed");
    EXPECT_EQ(text("Dovriant", "DovriantMargin", 0), "0.1");
    const double current_a = number("Report", "ReportRailCurrent", s_vccl_850);
    const double current_b = number("Report", "ReportRailCurrent", 3);
    const double margin = (current_a * number("Report", "ReportRailMargin", s_vccl_850) +
                           current_b * number("Report", "ReportRailMargin", 3)) /
                          (current_a + current_b);
    edit("DovriantMarginEntry", 0, "From rail margins");
    EXPECT_EQ(take_displays(), std::vector<std::string>());
    EXPECT_NEAR(number("Dovriant", "DovriantMargin", 0), margin, 1e-3);
    EXPECT_NEAR(number("Dovriant", "DovriantLoadCurrent", 0), (current_a + current_b) * (1 + margin), 1e-2);

    // Back to a fixed margin: the one entered.
    edit("DovriantMarginEntry", 0, "Fixed");
    edit("DovriantMargin", 0, "0.2");
    EXPECT_NEAR(number("Dovriant", "DovriantLoadCurrent", 0), (current_a + current_b) * 1.2, 1e-2);

    // A Maximum design has no rail margins and offers only the fixed one.
    edit("PowerChar", "Maximum");
    EXPECT_EQ(text("Report", "ReportRailMargin", s_vccl_850), "0");
    EXPECT_EQ(text("Dovriant", "DovriantMarginEntry", 0), "Fixed");
    EXPECT_EQ(manager()
                  .get_configuration("dovriant", 0)
                  ->get_field_value(FIELD_TYPE_ID("dovriant", "margin_entry"))
                  ->get_validation_user_strings(),
              std::vector<std::string>{"Fixed"});
}

TEST_F(BundledTalvex10Regulators, DeviceRailGroupsFollowTheRailConfigurationInTheSameUpdate)
{
    // The sample's rows feed the device rail groups 1, 2, 3 and 5; the row of
    // group 5 takes the free device group 4, the row of group 6 finds none.
    // The Report's regulator group of VCCH (device group 4) names group 5.
    const auto expect_ids = [this](const std::vector<std::string>& ids) {
        for (size_t row = 0; row < ids.size(); ++row)
            EXPECT_EQ(text("Dovriant", "DovriantPcgId", static_cast<int>(row)), ids[row]) << row;
    };
    expect_ids({"1", "2", "3", "5", "4", "0", "0"});
    EXPECT_EQ(text("Report", "ReportRailRegulatorGroup", s_vcch_900), "5");

    // A separate rail for each supply: no row feeds a device group, and the
    // Report follows in the same update.
    edit("PowerRailConfig", "Separate rail for each supply");
    expect_ids({"0", "0", "0", "0", "0", "0", "0"});
    EXPECT_NE(text("Report", "ReportRailRegulatorGroup", s_vcch_900), "5");

    // Combined again: the rows take the groups in order.
    edit("PowerRailConfig", "Combine rails where allowed");
    expect_ids({"1", "2", "3", "4", "5", "0", "0"});
    EXPECT_EQ(text("Report", "ReportRailRegulatorGroup", s_vcch_900), "4");
    EXPECT_EQ(take_displays(), std::vector<std::string>());
}

} // namespace
