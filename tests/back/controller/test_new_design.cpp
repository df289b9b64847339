// What a design starts with: a new design of either family, and a design file
// that holds only its family block, has a regulator group for every rail it
// draws current from and a thermal solution at the default settings, so that
// it opens with no error and no warning; a value of a design file that the
// window of its family does not show is named once as not read.

#include "design_model.h"
#include "range.h"
#include "read_file.h"
#include "temp_dir.h"
#include "worksheet.h"
#include "zan_family.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>
#include <utility>

namespace
{
const std::string s_samples = std::string(WTR_TEST_SOURCE_DIR) + "/../data/samples/";

const DESIGN_SAMPLE s_families[] = {{"talvex10_sample.wtr", "Talvex 10", ZAN_FAMILY::KAZRIN},
                                    {"serenta_sample.wtr", "Serenta", ZAN_FAMILY::WAVENHOLT}};

// The range of the model's pages that holds the name.
const RANGE& range_of(const DESIGN_MODEL& model, const std::string& name)
{
    for (const WORKSHEET* worksheet : model.model().get_worksheets())
        if (worksheet->has_range(name))
            return *worksheet->get_range(name);
    throw std::runtime_error("no range " + name);
}

// Every rail row that draws current, with its assigned regulator group and
// voltage; the regulator groups named on the regulator rows.
struct POWER_TREE
{
    std::set<std::pair<int, std::string>> groups_and_voltages;
    std::set<std::string> rails_without_group;
    std::set<std::string> regulator_rows;
};

POWER_TREE power_tree(const DESIGN_MODEL& model)
{
    POWER_TREE tree;
    const RANGE& assigned = range_of(model, "ReportRailAssignedRegulatorGroup");
    const RANGE& current = range_of(model, "ReportRailCurrent");
    const RANGE& voltage = range_of(model, "ReportRailSupplyVoltage");
    const RANGE& name = range_of(model, "ReportRailSupplyName");
    for (unsigned row = 0; row < assigned.get_height(); ++row)
    {
        if (!(std::stod(current.get(row, 0)) > 0.0))
            continue;
        const int group = std::stoi(assigned.get(row, 0));
        if (group <= 0)
            tree.rails_without_group.insert(name.get(row, 0) + " " + voltage.get(row, 0));
        tree.groups_and_voltages.insert({group, voltage.get(row, 0)});
    }
    const RANGE& rows = range_of(model, "DovriantRailGroup");
    for (unsigned row = 0; row < rows.get_height(); ++row)
        if (!rows.get(row, 0).empty())
            tree.regulator_rows.insert(rows.get(row, 0));
    return tree;
}

// No page lists an error or a warning.
void expect_no_findings(const DESIGN_MODEL& model)
{
    EXPECT_EQ(model.error_count(), 0) << model.errors();
    const std::string warnings = model.warnings();
    size_t lists = 0;
    size_t empty = 0;
    for (size_t at = warnings.find("_Warnings: "); at != std::string::npos; at = warnings.find("_Warnings: ", at + 1))
    {
        ++lists;
        empty += warnings.compare(at, 23, "_Warnings: Warnings (0)") == 0 ? 1 : 0;
    }
    EXPECT_GT(lists, 0u);
    EXPECT_EQ(empty, lists) << warnings;
}
} // namespace

// A new design gives every rail it draws current from a regulator group of
// its own rail group of the part at its voltage (so no group mixes
// voltages), with a regulator row for each; the default thermal calculation
// finds the junction temperature from the ambient and a heat sink, which has
// a solution. Saved and opened again, it is the same design.
TEST(NewDesign, EitherFamilyStartsWithAPowerTreeAndAThermalSolution)
{
    for (const DESIGN_SAMPLE& family : s_families)
    {
        SCOPED_TRACE(family.family);
        DESIGN_MODEL model(family);
        model.reset();
        expect_no_findings(model);
        const POWER_TREE tree = power_tree(model);
        EXPECT_TRUE(tree.rails_without_group.empty());
        ASSERT_FALSE(tree.groups_and_voltages.empty());
        std::set<int> groups;
        for (const auto& [group, voltage] : tree.groups_and_voltages)
        {
            EXPECT_TRUE(groups.insert(group).second) << "group " << group << " mixes voltages";
            EXPECT_EQ(tree.regulator_rows.count(std::to_string(group)), 1u) << group;
        }
        EXPECT_EQ(model.cell("Thermal_Errors"), "Errors (0)");

        const TEMP_DIR folder;
        const std::string file = (folder.path() / "new.wtr").string();
        model.save(file);
        DESIGN_MODEL again(family);
        ASSERT_TRUE(again.open(file));
        expect_no_findings(again);
        EXPECT_EQ(power_tree(again).groups_and_voltages, tree.groups_and_voltages);
    }
}

// A design file of the current version that holds values of fields the
// Serenta window does not show (a core voltage and voltage identification,
// which its estimate does not take) names them once, in one finding of the
// Main page, and estimates as without them; its saved copy holds neither.
TEST(NewDesign, ValuesTheWindowDoesNotShowAreNamedOnceAsNotRead)
{
    const DESIGN_SAMPLE serenta = s_families[1];
    std::string text = read_file(s_samples + serenta.file);
    const std::string family_line = ",Main_User_Tj,85,";
    const size_t at = text.find(family_line);
    ASSERT_NE(at, std::string::npos);
    text.insert(at, ",Main_VCCLVoltage,0.80 V,Main_VIDEnabled,On");
    const TEMP_DIR folder;
    const std::string file = folder.write("with_values.wtr", text);

    DESIGN_MODEL bundled(serenta);
    ASSERT_TRUE(bundled.open(s_samples + serenta.file));
    EXPECT_EQ(bundled.error_count(), 0) << bundled.errors();
    DESIGN_MODEL model(serenta);
    ASSERT_TRUE(model.open(file));
    const std::string named = "The design file holds the values \"0.80 V\" of \"Main_VCCLVoltage\", \"On\" of "
                              "\"Main_VIDEnabled\" in the block \"family_definition\" (line 4), which the window of "
                              "this family does not show: they are not read.";
    const std::string errors = model.errors();
    EXPECT_NE(errors.find(named), std::string::npos) << errors;
    EXPECT_EQ(errors.find(named), errors.rfind(named)) << errors;
    EXPECT_EQ(model.error_count(), 1) << errors;
    EXPECT_EQ(model.cell("Main_TotalPower"), bundled.cell("Main_TotalPower"));

    const std::string copy = (folder.path() / "copy.wtr").string();
    model.save(copy);
    const std::string saved = read_file(copy);
    EXPECT_EQ(saved.find("Main_VCCLVoltage"), std::string::npos);
    EXPECT_EQ(saved.find("Main_VIDEnabled"), std::string::npos);
}
