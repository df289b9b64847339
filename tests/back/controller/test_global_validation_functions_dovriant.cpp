/*
 * Checks power and regulator validation end to end: a small architecture is assembled as XML text,
 * loaded through the controller, changed by cell edits, and judged by the error and warning texts
 * that appear on its two pages. The helpers near the top build the expected messages and the XML,
 * and the fixture turns them into one comparison after each pull. Edits stay in the model for the
 * rest of a test, so each step starts from what the earlier steps left behind. The last two tests
 * skip the pages and execute single rules directly, to see which failure stops a run.
 */
#include "global_validation_functions.h"
#include "global_validation_rule.h"
#include "model.h"

#include "controller_model_test.h"
#include "make_field_value.h"
#include "model_world.h"
#include "recording_pe_manager.h"
#include "rule_function_calls.h"
#include "zan_failure.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Expected whenever the characteristics are "Typical", whatever the rail configuration is. It
// stands before s_no_parts in the expected lists because its rule comes first in the architecture.
const std::string s_typical =
    "Warning: Typical power characteristics should not be used for regulator sizing or thermal analysis. Use maximum "
    "power characteristics for these activities.";
// Expected only while the characteristics are "Typical" and the rail configuration is something
// other than "Not applicable".
const std::string s_no_parts = "With the current Power Characteristics: \"Typical\", you can only select Power Rail "
                               "Configuration and enter Dovriant parameters, but there will be no Suggested Dovriant "
                               "Parts!";

// The rail is given by the USER_NAME of its supply, so "VCC" and not the lower-case NAME "vcc".
std::string rail_error(const std::string& rail)
{
    return "ERROR: Rail " + rail + " is active, but the regulator group assigned to it is invalid.";
}
// Groups count from 1 while edit() counts rows from 0: marking row 1 of INTERMEDIATE as "yes"
// concerns group 2.
std::string intermediate_error(int group)
{
    return "ERROR: Regulator group " + std::to_string(group) +
           " is an intermediate supply, but is connected to a power rail.";
}
// One such message stands for the whole group, however many different voltages meet in it.
std::string voltage_error(int group)
{
    return "ERROR: Regulator group: " + std::to_string(group) +
           " contains different voltages. Please change the Regulator Group settings in the Report page.";
}

// A global rule of the check with string parameters.
std::string rule(const std::string& check, const std::vector<std::string>& parameters)
{
    // The texts go into the XML as they are, without escaping, so a check name or parameter must
    // not contain quotes, ampersands or angle brackets.
    std::string text = "<RULE NAME=\"GLOBAL_VALIDATION_FUNCTIONS::" + check + "\">";
    // Parameters carry no names, only a position, so the order in the vector has to be the order
    // the check reads them in.
    for (const std::string& parameter : parameters)
        text += "<TRANSLATION_PARAMETER DATA_TYPE=\"string\" VALUE=\"" + parameter + "\"/>";
    return text + "</RULE>";
}

std::string text_field(const std::string& name, const std::vector<std::string>& choices)
{
    // Index 0 receives DEFAULT="1", so the order of the choices decides the state a test starts
    // from: {"no", "yes"} makes every regulator row begin as "no".
    std::string text = "<F NAME=\"" + name + "\" DATA_TYPE=\"string\" PURPOSE=\"input\">";
    for (size_t i = 0; i < choices.size(); ++i)
        text += "<FIELD_VALUE NAME=\"" + choices[i] + "\"" + (i == 0 ? " DEFAULT=\"1\"" : "") + "/>";
    return text + "</F>";
}

// Power: the power characteristics, the rail configuration and the rail
// assignment in one row (configuration "main"), and a supply group of five
// rails (VCC and VCCPT at 900 mV, VCCIO at 1800 mV, VCCIO2 at 1200 mV, VCCX
// at 0 mV), each with its regulator group and its current. Dovriant: three
// regulator rows, each of which may be an intermediate supply. The five
// checks file their findings on Power and then on Dovriant.
ARCHITECTURE_TEXT power_module_architecture()
{
    // The four texts refer to each other by category, field, configuration, group and page name.
    // Renaming something in one of them means changing the others, including the parameters of the
    // global rules.
    ARCHITECTURE_TEXT text;
    // The field "assignment" has the category "rail" but is placed in the configuration "main"
    // below, so it exists once for the page, whereas "group" and "current" exist once per rail.
    // "errors" and "warnings" are declared in both "main" and "dvr", which gives each page its own
    // pair of cells.
    text.fields =
        "<FIELDS><CATEGORY NAME=\"main\">" + text_field("characteristics", {"Maximum", "Typical"}) +
        text_field("rail_config", {"Three groups", "Not applicable"}) +
        "<F NAME=\"errors\" DATA_TYPE=\"string\" PURPOSE=\"error\"><FIELD_VALUE NAME=\"\" DEFAULT=\"1\"/></F>"
        "<F NAME=\"warnings\" DATA_TYPE=\"string\" PURPOSE=\"warning\"><FIELD_VALUE NAME=\"\" "
        "DEFAULT=\"1\"/></F>"
        "</CATEGORY><CATEGORY NAME=\"rail\">" +
        text_field("assignment", {"By group", "None"}) +
        "<F NAME=\"group\" DATA_TYPE=\"int\" PURPOSE=\"input\"><FIELD_VALUE NAME=\"0\" DEFAULT=\"1\"/></F>"
        "<F NAME=\"current\" DATA_TYPE=\"double\" PURPOSE=\"input\"><FIELD_VALUE NAME=\"0\" "
        "DEFAULT=\"1\"/></F>"
        "</CATEGORY><CATEGORY NAME=\"dvr\">" +
        text_field("intermediate", {"no", "yes"}) + text_field("part", {"", "P6"}) +
        "<F NAME=\"load\" DATA_TYPE=\"double\" PURPOSE=\"input\"><FIELD_VALUE NAME=\"0\" DEFAULT=\"1\"/></F>"
        "<F NAME=\"rating\" DATA_TYPE=\"double\" PURPOSE=\"input\"><FIELD_VALUE NAME=\"0\" DEFAULT=\"1\"/></F>"
        "<F NAME=\"vout\" DATA_TYPE=\"double\" PURPOSE=\"input\"><FIELD_VALUE NAME=\"0\" DEFAULT=\"1\"/></F>"
        "<F NAME=\"vmin\" DATA_TYPE=\"double\" PURPOSE=\"input\"><FIELD_VALUE NAME=\"0\" DEFAULT=\"1\"/></F>"
        "<F NAME=\"vmax\" DATA_TYPE=\"double\" PURPOSE=\"input\"><FIELD_VALUE NAME=\"0\" DEFAULT=\"1\"/></F>"
        "<F NAME=\"errors\" DATA_TYPE=\"string\" PURPOSE=\"error\"><FIELD_VALUE NAME=\"\" DEFAULT=\"1\"/></F>"
        "<F NAME=\"warnings\" DATA_TYPE=\"string\" PURPOSE=\"warning\"><FIELD_VALUE NAME=\"\" "
        "DEFAULT=\"1\"/></F>"
        "</CATEGORY></FIELDS>";
    // Each configuration is tied through its MASTER_GROUP to the GUI group that supplies its rows:
    // "main" to the single settings row, "rail" to the five supplies and "regulator" to the three
    // Dovriant rows. The message fields belong to no configuration.
    text.configurations =
        "<CONFIGURATIONS>"
        "<C NAME=\"main\"><FIELD CATEGORY=\"main\" NAME=\"characteristics\"/>"
        "<FIELD CATEGORY=\"main\" NAME=\"rail_config\"/><FIELD CATEGORY=\"rail\" NAME=\"assignment\"/>"
        "<MASTER_GROUP NAME=\"settings\" PAGE=\"Power\"/></C>"
        "<C NAME=\"rail\"><FIELD CATEGORY=\"rail\" NAME=\"group\"/><FIELD CATEGORY=\"rail\" NAME=\"current\"/>"
        "<MASTER_GROUP NAME=\"rails\" PAGE=\"Power\"/></C>"
        "<C NAME=\"regulator\"><FIELD CATEGORY=\"dvr\" NAME=\"intermediate\"/>"
        "<FIELD CATEGORY=\"dvr\" NAME=\"part\"/><FIELD CATEGORY=\"dvr\" NAME=\"load\"/>"
        "<FIELD CATEGORY=\"dvr\" NAME=\"rating\"/><FIELD CATEGORY=\"dvr\" NAME=\"vout\"/>"
        "<FIELD CATEGORY=\"dvr\" NAME=\"vmin\"/><FIELD CATEGORY=\"dvr\" NAME=\"vmax\"/>"
        "<MASTER_GROUP NAME=\"regulators\" PAGE=\"Dovriant\"/></C>"
        "</CONFIGURATIONS>";
    // The RANGE_NAME values are the names that edit() and cell() use in the tests. The supplies
    // must stay in the order of the RAIL enumeration, whose values serve as row numbers.
    // DEFAULT_ROWS="3" fixes the valid regulator groups as 1 to 3, which is why the tests treat 4
    // as invalid.
    text.gui = "<GUI>"
               "<PAGE NAME=\"Power\"><GROUP NAME=\"settings\">"
               "<FIELD CATEGORY=\"main\" NAME=\"characteristics\" RANGE_NAME=\"CHARACTERISTICS\"/>"
               "<FIELD CATEGORY=\"main\" NAME=\"rail_config\" RANGE_NAME=\"RAIL_CONFIG\"/>"
               "<FIELD CATEGORY=\"rail\" NAME=\"assignment\" RANGE_NAME=\"ASSIGNMENT\"/></GROUP>"
               "<GROUP NAME=\"messages\"><FIELD CATEGORY=\"main\" NAME=\"errors\" RANGE_NAME=\"POWER_ERRORS\"/>"
               "<FIELD CATEGORY=\"main\" NAME=\"warnings\" RANGE_NAME=\"POWER_WARNINGS\"/></GROUP>"
               "<GROUP NAME=\"rails\" EXPAND_TYPE=\"supply\">"
               "<FIELD CATEGORY=\"rail\" NAME=\"group\" RANGE_NAME=\"RAIL_GROUP\"/>"
               "<FIELD CATEGORY=\"rail\" NAME=\"current\" RANGE_NAME=\"RAIL_CURRENT\"/>"
               "<SUPPLY NAME=\"vcc\" USER_NAME=\"VCC\"><V NAME=\"900\"/></SUPPLY>"
               "<SUPPLY NAME=\"vccpt\" USER_NAME=\"VCCPT\"><V NAME=\"900\"/></SUPPLY>"
               "<SUPPLY NAME=\"vccio\" USER_NAME=\"VCCIO\"><V NAME=\"1800\"/></SUPPLY>"
               "<SUPPLY NAME=\"vccio2\" USER_NAME=\"VCCIO2\"><V NAME=\"1200\"/></SUPPLY>"
               "<SUPPLY NAME=\"vccx\" USER_NAME=\"VCCX\"><V NAME=\"0\"/></SUPPLY>"
               "</GROUP></PAGE>"
               "<PAGE NAME=\"Dovriant\"><GROUP NAME=\"regulators\" EXPAND_TYPE=\"row\" DEFAULT_ROWS=\"3\">"
               "<FIELD CATEGORY=\"dvr\" NAME=\"intermediate\" RANGE_NAME=\"INTERMEDIATE\"/>"
               "<FIELD CATEGORY=\"dvr\" NAME=\"part\" RANGE_NAME=\"PART\"/>"
               "<FIELD CATEGORY=\"dvr\" NAME=\"load\" RANGE_NAME=\"LOAD\"/>"
               "<FIELD CATEGORY=\"dvr\" NAME=\"rating\" RANGE_NAME=\"RATING\"/>"
               "<FIELD CATEGORY=\"dvr\" NAME=\"vout\" RANGE_NAME=\"VOUT\"/>"
               "<FIELD CATEGORY=\"dvr\" NAME=\"vmin\" RANGE_NAME=\"VMIN\"/>"
               "<FIELD CATEGORY=\"dvr\" NAME=\"vmax\" RANGE_NAME=\"VMAX\"/></GROUP>"
               "<GROUP NAME=\"messages\"><FIELD CATEGORY=\"dvr\" NAME=\"errors\" RANGE_NAME=\"DVR_ERRORS\"/>"
               "<FIELD CATEGORY=\"dvr\" NAME=\"warnings\" RANGE_NAME=\"DVR_WARNINGS\"/></GROUP></PAGE>"
               "<PAGE NAME=\"Hidden\"/>"
               "</GUI>";
    // The order of the rules is the order of the findings in the cells, so moving one changes the
    // expected lists. The lengths of the parameter lists, 6, 10, 13, 10, 6 and 10, are the counts
    // that ParameterCountsAndLookups demands.
    text.global_rules =
        "<GLOBAL_RULES>" +
        rule("typical_power_char_check", {"Power", "Dovriant", "main", "characteristics", "main", "Typical"}) +
        rule("dovriant_power_char_check", {"Power", "Dovriant", "main", "characteristics", "main", "Typical", "main",
                                           "rail_config", "main", "Not applicable"}) +
        rule("dovriant_regulator_group_connection_check",
             {"Power", "Dovriant", "rail", "dvr", "rail", "regulator", "main", "intermediate", "group", "current",
              "assignment", "None", "rails"}) +
        rule("dovriant_valid_intermediate_supply",
             {"Power", "Dovriant", "rail", "dvr", "group", "intermediate", "rail", "regulator", "yes", "rails"}) +
        rule("report_regulator_group_voltage_check", {"Power", "Dovriant", "rail", "rail", "group", "rails"}) +
        rule("dovriant_regulator_rating_check",
             {"Power", "Dovriant", "regulator", "dvr", "part", "load", "rating", "vout", "vmin", "vmax"}) +
        "</GLOBAL_RULES>";
    return text;
}

// The text of an error or warning cell holding the findings.
std::string findings(const std::string& kind, const std::vector<std::string>& messages)
{
    // The count is shown even when it is zero: no messages give "Errors (0)" with no colon or line
    // break. Two messages a and b give "Warnings (2):", an empty line, then a and b, each ending
    // in a line break.
    std::string text = kind + " (" + std::to_string(messages.size()) + ")";
    if (messages.empty())
        return text;
    text += ":\n\n";
    for (const std::string& message : messages)
        text += message + "\n";
    return text;
}

// The rails' rows on the Power page.
enum RAIL : unsigned
{
    // The values are used directly as the row argument of edit(), so they start at 0 and follow
    // the order of the SUPPLY elements.
    VCC,
    VCCPT,
    VCCIO,
    VCCIO2,
    VCCX
};

// A model of the power-module pages driven through the controller.
class PowerModuleChecks : public CONTROLLER_MODEL_TEST
{
protected:
    // The qualified name is needed because this start() hides the one of the base class. Tests
    // call it before their first edit or pull.
    void start() { CONTROLLER_MODEL_TEST::start(power_module_architecture()); }

    // Both edits are made without a pull in between, so the new group is not compared together
    // with the old current. The values remain until the same row is set again.
    void rail(RAIL row, const std::string& group, const std::string& current)
    {
        edit("RAIL_GROUP", row, group);
        edit("RAIL_CURRENT", row, current);
    }

    // After a pull without display messages, both pages show the same
    // findings.
    void expect_on_both_pages(const std::vector<std::string>& errors, const std::vector<std::string>& warnings)
    {
        // The pull has to come before the cells are read. It must also bring no display message,
        // since findings are reported in the cells alone. The comparisons use the complete text,
        // so an additional finding, a missing one or a different order fails the test.
        EXPECT_TRUE(messages_named(pull(), "display_message").empty());
        EXPECT_EQ(cell("Power", "POWER_ERRORS"), findings("Errors", errors));
        EXPECT_EQ(cell("Dovriant", "DVR_ERRORS"), findings("Errors", errors));
        EXPECT_EQ(cell("Power", "POWER_WARNINGS"), findings("Warnings", warnings));
        EXPECT_EQ(cell("Dovriant", "DVR_WARNINGS"), findings("Warnings", warnings));
    }
};

// Two checks look at the same field, but only the second also looks at the rail configuration, so
// the steps switch the two fields separately.
TEST_F(PowerModuleChecks, PowerCharacteristicsWarnings)
{
    start();
    expect_on_both_pages({}, {});

    edit("CHARACTERISTICS", 0, "Typical");
    expect_on_both_pages({}, {s_typical, s_no_parts});
    // Without a rail configuration there are no parts to miss.
    edit("RAIL_CONFIG", 0, "Not applicable");
    expect_on_both_pages({}, {s_typical});
    // Going back to "Maximum" has to clear the remaining warning, and restoring "Three groups"
    // must not bring one back, since that setting matters only together with "Typical".
    edit("CHARACTERISTICS", 0, "Maximum");
    edit("RAIL_CONFIG", 0, "Three groups");
    expect_on_both_pages({}, {});
}

// A rail error needs three things at once: a current, a group outside 1 to 3, and an assignment
// other than "None". The steps take these away one at a time.
TEST_F(PowerModuleChecks, ActiveRailsNeedAValidGroup)
{
    start();
    // A rail without current is not active, whatever its group.
    rail(VCC, "7", "0");
    expect_on_both_pages({}, {});
    // The flag says whether an error is expected. The values lie on both sides of the limits: 0
    // and -1 are too low, 4 is one past the three regulator rows, and 3 and 1 are the last and
    // first valid groups.
    const std::vector<std::pair<std::string, bool>> groups = {
        {"0", true}, {"-1", true}, {"4", true}, {"3", false}, {"1", false}};
    for (const auto& group : groups)
    {
        // Names the group value in a failure report, as all passes of the loop fail at the same
        // statement.
        SCOPED_TRACE(group.first);
        rail(VCC, group.first, "1.5");
        expect_on_both_pages(group.second ? std::vector<std::string>{rail_error("VCC")} : std::vector<std::string>{},
                             {});
    }
    // Rails in the group's order; a gate that takes the rails off the
    // groups silences every rail.
    rail(VCCIO, "0", "0.25");
    rail(VCC, "9", "1.5");
    // VCCIO was edited before VCC, yet VCC is reported first: the order comes from the rows and
    // not from the edits.
    expect_on_both_pages({rail_error("VCC"), rail_error("VCCIO")}, {});
    // The groups 9 and 0 and both currents are left as they are, so the cleared cells are the
    // effect of the assignment alone.
    edit("ASSIGNMENT", 0, "None");
    expect_on_both_pages({}, {});
}

TEST_F(PowerModuleChecks, IntermediateSuppliesFeedNoRail)
{
    start();
    // Row 1 is regulator group 2. No rail uses that group yet, and an intermediate supply by
    // itself is no error.
    edit("INTERMEDIATE", 1, "yes");
    expect_on_both_pages({}, {});
    // Two rails on the intermediate group 2 give one pair of errors; a rail
    // beyond the groups is left to the connection check.
    rail(VCC, "2", "0");
    // A current of 0 keeps the connection check quiet, and VCC and VCCPT share 900 mV, which keeps
    // the voltage check quiet. Only the intermediate check can report here.
    rail(VCCPT, "2", "0");
    rail(VCCIO, "5", "0");
    expect_on_both_pages({intermediate_error(2)}, {});
    edit("INTERMEDIATE", 0, "yes");
    rail(VCCIO2, "1", "0");
    // Group 2 comes before group 1, so the list is not sorted by group number. VCC, the first rail
    // on group 2, stands above VCCIO2, the only rail on group 1.
    expect_on_both_pages({intermediate_error(2), intermediate_error(1)}, {});
    // The rails stay on their groups while the marks are removed, so the errors must vanish
    // through the regulator rows alone.
    edit("INTERMEDIATE", 1, "no");
    edit("INTERMEDIATE", 0, "no");
    expect_on_both_pages({}, {});
}

TEST_F(PowerModuleChecks, AGroupHoldsRailsOfOneVoltage)
{
    start();
    // VCC and VCCPT at 900 mV share group 2; VCCIO at 1800 mV joins it and
    // VCCIO2 at 1200 mV adds nothing further; VCCX at 0 mV is ignored.
    rail(VCC, "2", "0");
    rail(VCCPT, "2", "0");
    // At 0 mV, VCCX would differ from the 900 mV of the other two if it were compared. It stays in
    // the group for the whole test.
    rail(VCCX, "2", "0");
    expect_on_both_pages({}, {});
    rail(VCCIO, "2", "0");
    rail(VCCIO2, "2", "0");
    // Group 2 now holds 900, 1800 and 1200 mV but yields a single message, not one per differing
    // rail.
    expect_on_both_pages({voltage_error(2)}, {});
    // Groups of 0 or less are no groups.
    rail(VCCIO, "0", "0");
    // VCCIO and VCCIO2 leave group 2, which is back to 900 mV only. With no current, their groups
    // 0 and -1 raise no connection error either.
    rail(VCCIO2, "-1", "0");
    expect_on_both_pages({}, {});
}

// Each rail is placed to trigger particular checks, so that the combined list shows the rule
// order: connection, intermediate supply, voltage. Warnings have their own cell and keep their own
// order.
TEST_F(PowerModuleChecks, FindingsOfTheChecksInRuleOrder)
{
    start();
    edit("CHARACTERISTICS", 0, "Typical");
    edit("INTERMEDIATE", 2, "yes");
    // Group 3 is the row marked as intermediate above. With VCC at 900 mV and VCCIO at 1800 mV on
    // it, the same group breaks two rules, while its number is valid and gives no rail error.
    rail(VCC, "3", "1.0");
    rail(VCCIO, "3", "0.5");
    // Current on group 0 makes VCCIO2 the only rail with a connection error. It is the lowest rail
    // edited, but its finding comes first because the connection rule runs earlier.
    rail(VCCIO2, "0", "0.5");
    expect_on_both_pages({rail_error("VCCIO2"), intermediate_error(3), voltage_error(3)}, {s_typical, s_no_parts});
}

// Each regulator row against its part: the load up to the rating and the
// output voltage within the part's range, limits included. A row not in use
// (a negative load, no output voltage) and a part without figures pass.
TEST_F(PowerModuleChecks, ARegulatorStaysWithinItsPartsRatingAndOutputRange)
{
    start();
    // In the default state the part is empty and all figures are 0, which has to pass for all
    // three rows.
    expect_on_both_pages({}, {});
    edit("PART", 1, "P6");
    edit("RATING", 1, "6");
    edit("VMIN", 1, "0.6");
    edit("VMAX", 1, "1.8");
    // Load and voltage are kept as the text entered into the cells, and the errors are those
    // expected on both pages after the two edits.
    struct CASE
    {
        const char* load;
        const char* vout;
        std::vector<std::string> errors;
    };
    // The message shows numbers without trailing zeros, as in 6.5 A and 6 A. Group 2 is row 1, the
    // row that was given part P6.
    const std::string over = "ERROR: Regulator group 2 supplies 6.5 A, which exceeds the maximum allowed value of 6 A "
                             "of its part P6.";
    // The first two cases sit exactly on the limits 6 A, 1.8 V and 0.6 V and pass. Then 6.5
    // exceeds 6, 1.85 exceeds 1.8, and the pair 6.5 and 0.55 breaks both rules, with the load
    // reported before the voltage. In the last case 0 V lies below 0.6 V but counts as not in use.
    const CASE cases[] = {
        {"6", "1.8", {}},
        {"6", "0.6", {}},
        {"6.5", "1.2", {over}},
        {"2",
         "1.85",
         {"ERROR: Regulator group 2 puts out 1.85 V, outside the output range of its part P6 (0.6 V to "
          "1.8 V)."}},
        {"6.5",
         "0.55",
         {over, "ERROR: Regulator group 2 puts out 0.55 V, outside the output range of its part P6 (0.6 V to 1.8 V)."}},
        {"-1", "0", {}},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(std::string(c.load) + " A at " + c.vout + " V");
        edit("LOAD", 1, c.load);
        edit("VOUT", 1, c.vout);
        expect_on_both_pages(c.errors, {});
    }
    // Rows without a rated part: any load and voltage pass.
    edit("LOAD", 0, "100");
    // Row 0 still has an empty part and a rating and limits of 0. Taken as real limits, these
    // would reject both 100 A and 9 V. Row 1 was left in its passing state by the last case, so it
    // adds nothing.
    edit("VOUT", 0, "9");
    expect_on_both_pages({}, {});
}

TEST(PowerModuleCheckFailures, ParameterCountsAndLookups)
{
    RECORDING_PE_MANAGER manager;
    // The model stays null in these runs, so the parameter count has to be refused before the
    // model is touched. The value "x" is only a filler.
    const auto run = [&](const std::string& check, size_t count, MODEL* model = nullptr) {
        GLOBAL_VALIDATION_RULE rule(get_global_validation_function("GLOBAL_VALIDATION_FUNCTIONS::" + check));
        add_parameters(rule, std::vector<PARAMETER_TEXT>(count, p_string("x")));
        rule.execute(model, &manager);
    };
    // These counts must follow the parameter lists in power_module_architecture(); a check that
    // gains a parameter needs both places changed.
    const std::vector<std::pair<std::string, size_t>> checks = {{"typical_power_char_check", 6},
                                                                {"dovriant_power_char_check", 10},
                                                                {"dovriant_regulator_group_connection_check", 13},
                                                                {"dovriant_valid_intermediate_supply", 10},
                                                                {"report_regulator_group_voltage_check", 6},
                                                                {"dovriant_regulator_rating_check", 10}};
    for (const auto& check : checks)
    {
        SCOPED_TRACE(check.first);
        const std::string expected = "ERROR: Function expects " + std::to_string(check.second) + " parameters.";
        // One too few and one too many are both refused: for a count of 6, runs with 5 and 7
        // parameters give the same message. Surplus parameters are therefore not ignored.
        expect_failure([&] { run(check.first, check.second - 1); }, expected);
        expect_failure([&] { run(check.first, check.second + 1); }, expected);
    }
}

TEST_F(PowerModuleChecks, UnknownPagesAndGroupsStopTheRun)
{
    start();
    MODEL* checked = &model();
    // Executes one check against the started model with parameters of the test's choosing,
    // bypassing the rules in the architecture. Each list below differs from the working one in a
    // single value.
    const auto run = [&](const std::string& check, const std::vector<std::string>& parameters) {
        GLOBAL_VALIDATION_RULE rule(get_global_validation_function("GLOBAL_VALIDATION_FUNCTIONS::" + check));
        for (const std::string& parameter : parameters)
            rule.add_parameter(make_value(FIELD_DATA_TYPE::STRING, parameter));
        rule.execute(checked, checked->get_pe_manager());
    };
    // "Report" is not among the pages of the architecture, so the lookup of the page fails before
    // any group is searched.
    expect_failure(
        [&] {
            run("report_regulator_group_voltage_check", {"Report", "Dovriant", "rail", "rail", "group", "rails"});
        },
        "Access attempted on unknown worksheet Report!");
    // The page exists this time, but it has no group with the ID "supplies".
    expect_failure(
        [&] {
            run("report_regulator_group_voltage_check", {"Power", "Dovriant", "rail", "rail", "group", "supplies"});
        },
        "Could not find group description for group ID \"supplies\"");
    // "settings" is a real group on the Power page, but it has no supply expand type, so the
    // lookup succeeds and the failure comes from the precondition for reading supplies.
    expect_failure(
        [&] {
            run("report_regulator_group_voltage_check", {"Power", "Dovriant", "rail", "rail", "group", "settings"});
        },
        "is_supply_expandable()");
}

} // namespace
