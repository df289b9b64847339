/*
 * Runs the version-6 module rules, the version-6 rail grouping rule and two older rules against
 * small export files written for each case. The anonymous helpers bind a rule name and its
 * parameters into an IMPORT_CALL, run it on the file's data under a block type, and hand back the
 * values or, for rail groups, the messages too. Since rows are matched by position, the tests
 * dwell on where empty or default rows must appear. Refusals are compared by message text, so
 * rewording a rule's message means changing it here as well.
 */
#include "rule_function_calls.h"
#include "written_export_file.h"
#include "zan_failure.h"

#include "import_data.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
typedef std::vector<std::string> TEXTS;

// Serves both as the first field of the written lines and as the first parameter of the rules, so
// the two must stay the same text.
const std::string s_modules = "DOVRIANT_REGULATOR";
const std::string s_warning =
    "Some supply rails do not have a regulator group in the imported file and are currently assigned to group 0, "
    "please go to the Report page and verify the regulator group table!";

std::string jx(const std::string& name)
{
    return "ZANO_IMPORT_FUNCTIONS_JX::" + name;
}

// The pairs are appended straight after the number and must bring their own leading comma: "1"
// with ",VOUT,0.9" gives "DOVRIANT_REGULATOR,1,VOUT,0.9". Left out, the line holds a number and no
// keys.
std::string module_line(const std::string& number, const std::string& pairs = std::string())
{
    return s_modules + "," + number + pairs;
}

// The three power-module rules on the file, given block type ignored.
TEXTS key_rule(WRITTEN_EXPORT_FILE& file, const std::string& key, TEXTS before = {})
{
    // The block type "other" matches no line of these files; the rule finds its lines through the
    // first parameter instead. The texts in "before" go in as the value list the rule appends to.
    IMPORT_CALL call(jx("dovriant_import_version_6"), {s_modules, key});
    return call.run(file.data(), "other", IMPORT_DATA::ZAN_FORMAT, std::move(before)).values;
}

TEXTS constant_rule(WRITTEN_EXPORT_FILE& file)
{
    IMPORT_CALL call(jx("dovriant_import_version_6_is_intermediate_supply"), {s_modules, "Yes"});
    return call.run(file.data(), "other").values;
}

TEXTS group_rule(WRITTEN_EXPORT_FILE& file)
{
    IMPORT_CALL call(jx("dovriant_import_version_6_pcg_id"), {s_modules});
    return call.run(file.data(), "other").values;
}

IMPORT_RESULT rail_groups(WRITTEN_EXPORT_FILE& file, const std::vector<PARAMETER_TEXT>& rails)
{
    // The rails become the rule's whole parameter list, and values come back in that order. The
    // full result is returned because the warning travels in its messages.
    IMPORT_CALL call(jx("report_import_regulator_group_version_6"));
    call.add(rails);
    return call.run(file.data(), "HEADER");
}
} // namespace

TEST(JxPowerModuleImport, GapsInTheRegulatorNumbersBecomeRows)
{
    WRITTEN_EXPORT_FILE file({module_line("1", ",VOUT,0.9,REGULATOR_POK,0"), module_line("2", ",VOUT,1.8"),
                              module_line("4", ",VOUT,3.3,REGULATOR_POK,ON")});
    EXPECT_EQ(key_rule(file, "VOUT"), (TEXTS{"0.9", "1.8", "", "3.3"}));
    EXPECT_EQ(key_rule(file, "REGULATOR_POK"), (TEXTS{"No", "Yes", "", "Yes"}));
    EXPECT_EQ(group_rule(file), (TEXTS{"1", "2", "0", "4"}));
    EXPECT_EQ(constant_rule(file), (TEXTS{"Yes", "Yes", "Yes", "Yes"}));
    // Values of another field rule stay in front.
    EXPECT_EQ(key_rule(file, "VOUT", {"x"}), (TEXTS{"x", "0.9", "1.8", "", "3.3"}));

    // The gap before the first line is filled too: a lone number 3 yields two filler rows and then
    // its own.
    WRITTEN_EXPORT_FILE late({module_line("3", ",VOUT,5")});
    EXPECT_EQ(key_rule(late, "VOUT"), (TEXTS{"", "", "5"}));
    EXPECT_EQ(group_rule(late), (TEXTS{"0", "0", "3"}));
    EXPECT_EQ(constant_rule(late), (TEXTS{"Yes", "Yes", "Yes"}));

    // With no module line there is no highest number to fill up to, so the rules add no rows, not
    // even the constant Yes.
    WRITTEN_EXPORT_FILE none({"BLOCK,other,VOUT,1"});
    EXPECT_TRUE(key_rule(none, "VOUT").empty());
    EXPECT_TRUE(group_rule(none).empty());
    EXPECT_TRUE(constant_rule(none).empty());
}

TEST(JxPowerModuleImport, PowerGoodMapsOnlyZeroToNo)
{
    // The comparison is by text, not by number: "0" becomes No, while "1", "ON", an empty value
    // and "00" become Yes. The mapping belongs to this key, as the same "0" under OTHER passes
    // through unchanged.
    WRITTEN_EXPORT_FILE file({module_line("1", ",REGULATOR_POK,0,OTHER,0"), module_line("2", ",REGULATOR_POK,1"),
                              module_line("3", ",REGULATOR_POK,ON"), module_line("4", ",REGULATOR_POK,"),
                              module_line("5", ",REGULATOR_POK,00")});
    EXPECT_EQ(key_rule(file, "REGULATOR_POK"), (TEXTS{"No", "Yes", "Yes", "Yes", "Yes"}));
    EXPECT_EQ(key_rule(file, "OTHER"), (TEXTS{"0", "", "", "", ""}));
}

TEST(JxPowerModuleImport, RegulatorNumbersMustRiseWithinTheBound)
{
    // The numbers become one module line each, in this order; the message is the refusal expected
    // for the first line that breaks the rule.
    struct CASE
    {
        TEXTS numbers;
        std::string message;
    };
    const auto refused = [](int line, const std::string& number) {
        return "Line " + std::to_string(line) + " of the block \"DOVRIANT_REGULATOR\" of the import file has the " +
               "regulator number " + number +
               "; regulator numbers must rise from line to line and stay between 1 and 1000.";
    };
    // Covers a repeat, a fall, both sides of the range 1 to 1000 and values too wide for an int.
    // 4294967297 is 2^32 + 1, which cut to 32 bits would read as 1, so the expected message must
    // carry the full text.
    const std::vector<CASE> cases = {
        {{"2", "2"}, refused(2, "2")},
        {{"3", "1"}, refused(2, "1")},
        {{"0"}, refused(1, "0")},
        {{"-4"}, refused(1, "-4")},
        {{"1", "1001"}, refused(2, "1001")},
        {{"2147483647"}, refused(1, "2147483647")},
        // Numbers beyond an integer's range and texts that are no number get
        // the same refusal, naming the text as the file holds it.
        {{"99999999999"}, refused(1, "99999999999")},
        {{"1", "4294967297"}, refused(2, "4294967297")},
        {{"-99999999999999999999999"}, refused(1, "-99999999999999999999999")},
        {{"1", "x2"}, refused(2, "x2")},
    };
    for (const CASE& c : cases)
    {
        TEXTS lines;
        for (const std::string& number : c.numbers)
            lines.push_back(module_line(number, ",VOUT,1"));
        WRITTEN_EXPORT_FILE file(lines);
        TEXTS values{"x"};
        IMPORT_CALL call(jx("dovriant_import_version_6"), {s_modules, "VOUT"});
        // The assignment takes place only if run returns, so after a refusal the list must still
        // hold just "x".
        expect_failure([&] { values = call.run(file.data(), "other", IMPORT_DATA::ZAN_FORMAT, values).values; },
                       c.message);
        EXPECT_EQ(values, TEXTS{"x"});
    }
    // The bound itself is a number like any other.
    WRITTEN_EXPORT_FILE file({module_line("1000")});
    // 999 filler rows and the line itself make 1000, the longest list the bound permits.
    EXPECT_EQ(group_rule(file).size(), 1000u);
}

TEST(JxPowerModuleImport, ParameterCountsAreCheckedFirst)
{
    // Each call is one parameter short. The two rules that need a second parameter get the block
    // name alone, and the group rule, which needs one, gets none.
    WRITTEN_EXPORT_FILE file({module_line("1")});
    for (const char* name : {"dovriant_import_version_6", "dovriant_import_version_6_is_intermediate_supply"})
    {
        IMPORT_CALL call(jx(name), {s_modules});
        expect_failure([&] { call.run(file.data(), "other"); }, "ERROR: Function expects 2 parameters.");
    }
    IMPORT_CALL call(jx("dovriant_import_version_6_pcg_id"));
    expect_failure([&] { call.run(file.data(), "other"); }, "ERROR: Function expects 1 parameters.");
    // The older rule has its own prefix and selects lines by the block type passed to run, hence
    // s_modules there instead of "other".
    IMPORT_CALL older("ZAN_IMPORT_FUNCTIONS_JX::dovriant_pcg_id", {s_modules});
    expect_failure([&] { older.run(file.data(), s_modules); }, "ERROR: Function expects 2 parameters.");
}

TEST(JxRegulatorGroupImport, Version6GroupsOnlyACustomPowerTree)
{
    const std::vector<PARAMETER_TEXT> rails = {p_string("VCC"), p_string("VCCIO")};
    // No design line, DEFAULT and lower-case "custom" must all switch grouping off: the word is
    // matched with its case. The grouping line is present each time, so the header alone makes the
    // difference.
    for (const TEXTS& header : {TEXTS{}, TEXTS{"POWER_TREE_DESIGN,DEFAULT"}, TEXTS{"POWER_TREE_DESIGN,custom"}})
    {
        TEXTS lines = header;
        lines.push_back("REGULATOR_GROUPING,x,VCC,2");
        WRITTEN_EXPORT_FILE file(lines);
        const IMPORT_RESULT result = rail_groups(file, rails);
        EXPECT_TRUE(result.values.empty());
        EXPECT_TRUE(result.messages.empty());
    }

    // After the field "x" come rail and group pairs: VCC in 2, VCCIO in 3 and a rail named 7 in 5.
    WRITTEN_EXPORT_FILE file({"POWER_TREE_DESIGN,CUSTOM", "REGULATOR_GROUPING,x,VCC,2,VCCIO,3,7,5"});
    IMPORT_RESULT result = rail_groups(file, rails);
    EXPECT_EQ(result.values, (TEXTS{"2", "3"}));
    EXPECT_TRUE(result.messages.empty());

    // Rails of any kind are named by their text; the warning comes once.
    result = rail_groups(file, {p_string("VCC"), p_string("VCCPT"), p_int("7"), p_string("VCCA")});
    // The integer parameter 7 finds the pair "7,5". VCCPT and VCCA have no pair and fall to group
    // 0, sharing a single warning.
    EXPECT_EQ(result.values, (TEXTS{"2", "0", "5", "0"}));
    EXPECT_EQ(result.messages, TEXTS{s_warning});
}

TEST(JxRegulatorGroupImport, Version6CustomTreeWithoutGroupingLineGroupsNoRail)
{
    // A file cut before its grouping line, or one whose grouping line holds
    // no pair, leaves every rail in group 0 with the one warning.
    const std::vector<PARAMETER_TEXT> rails = {p_string("VCC"), p_string("VCCIO")};
    WRITTEN_EXPORT_FILE missing({"POWER_TREE_DESIGN,CUSTOM"});
    WRITTEN_EXPORT_FILE empty({"POWER_TREE_DESIGN,CUSTOM", "REGULATOR_GROUPING,x"});
    // Pointers are listed because rail_groups needs a non-const reference, and an initializer list
    // of the objects themselves would hold const copies.
    for (WRITTEN_EXPORT_FILE* file : {&missing, &empty})
    {
        const IMPORT_RESULT result = rail_groups(*file, rails);
        EXPECT_EQ(result.values, (TEXTS{"0", "0"}));
        EXPECT_EQ(result.messages, TEXTS{s_warning});
    }
}

TEST(JxOlderFileImport, ModuleGroupIdTakesTheKeyOrThePosition)
{
    WRITTEN_EXPORT_FILE file(
        {"BLOCK,DOVRIANT,pcg,4", "BLOCK,DOVRIANT,other,1", "BLOCK,DOVRIANT,pcg,", "BLOCK,DOVRIANT"});
    for (const char* name : {"ZAN_IMPORT_FUNCTIONS_JX::dovriant_pcg_id", "ZAN_IMPORT_FUNCTIONS_WV::dovriant_pcg_id"})
    {
        IMPORT_CALL call(name, {"DOVRIANT", "pcg"});
        // The block type must match the block's name including case, so "dovriant" selects
        // nothing.
        EXPECT_TRUE(call.run(file.data(), "OTHER").values.empty()) << name;
        EXPECT_TRUE(call.run(file.data(), "dovriant").values.empty()) << name;
        EXPECT_EQ(call.run(file.data(), "DOVRIANT").values, (TEXTS{"4", "2", "", "4"})) << name;
    }
}

TEST(JxOlderFileImport, Version1RegulatorGroupsDropAndInsertRows)
{
    WRITTEN_EXPORT_FILE file(
        {"BLOCK,RG,k,a", "BLOCK,RG,k,b", "BLOCK,RG,other,z", "BLOCK,RG,k,c", "BLOCK,RG,k,d", "BLOCK,RG,k,e"});
    // Builds a fresh call each time, so parameters from one check cannot pile up in the next.
    const auto call = [&](const std::vector<PARAMETER_TEXT>& parameters, const std::string& block) {
        IMPORT_CALL c("ZAN_IMPORT_FUNCTIONS_JX::report_import_regulator_group_version_1");
        c.add(parameters);
        return c.run(file.data(), block).values;
    };
    // After the key come two line numbers to drop, then the numbers after which an empty row goes
    // in. Lines are counted among those holding "k", so z has no number: b (2) and e (5) go, and
    // an empty row follows c (3), giving a, c, empty, d.
    const std::vector<PARAMETER_TEXT> drop_and_insert = {p_string("k"), p_int("2"), p_int("5"), p_int("3")};
    EXPECT_EQ(call(drop_and_insert, "RG"), (TEXTS{"a", "c", "", "d"}));
    EXPECT_TRUE(call(drop_and_insert, "NONE").empty());

    // A dropped line that is also listed for insertion leaves its empty row.
    EXPECT_EQ(call({p_string("k"), p_int("1"), p_int("1"), p_int("1"), p_int("5")}, "RG"),
              (TEXTS{"", "b", "c", "d", "e", ""}));

    // The key and both drop numbers are mandatory; the insertion numbers may be left out.
    expect_failure([&] { call({p_string("k"), p_int("2")}, "RG"); }, "ERROR: Function expects at least 3 parameters.");
}
