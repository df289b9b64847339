// The rail-current check of the Jaxmoor family on a model of its own: the
// currents of a supply table against per-supply thresholds of the device
// data.

#include "jaxmoor/global_validation_functions_jx.h"

#include "global_validation_message.h"
#include "global_validation_rule.h"
#include "mdev_data_branch_path_cfg_based.h"
#include "model.h"

#include "controller_model_test.h"
#include "rule_function_calls.h"
#include "zan_failure.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace
{
const std::string s_warning = "This design's combination of frequency, utilization, and toggle rate requires you to "
                              "run Moravel Power Analyzer to perform the detailed power analysis.";

std::string messages_field(const std::string& name, const std::string& purpose)
{
    return "<F NAME=\"" + name + "\" DATA_TYPE=\"string\" PURPOSE=\"" + purpose +
           "\"><FIELD_VALUE NAME=\"\" DEFAULT=\"1\"/></F>";
}

std::string messages_group(const std::string& category, const std::string& prefix)
{
    return "<GROUP NAME=\"messages\"><FIELD CATEGORY=\"" + category + "\" NAME=\"errors\" RANGE_NAME=\"" + prefix +
           "_ERRORS\"/><FIELD CATEGORY=\"" + category + "\" NAME=\"warnings\" RANGE_NAME=\"" + prefix +
           "_WARNINGS\"/></GROUP>";
}

// Power: the threshold level of the part (configuration "main"; "A" has
// thresholds for VCC and VCCPT, "B" none) and the supply table "rails"
// (configuration "rail") with one current per row: VCCPT at 1800 mV, VCC at
// 900 and 950 mV, VCCIO at 1800 mV, in that order. Summary: messages only.
ARCHITECTURE_TEXT rail_architecture()
{
    ARCHITECTURE_TEXT text;
    text.fields = "<FIELDS><CATEGORY NAME=\"main\">"
                  "<F NAME=\"level\" DATA_TYPE=\"string\" PURPOSE=\"input\"><FIELD_VALUE NAME=\"A\" DEFAULT=\"1\"/>"
                  "<FIELD_VALUE NAME=\"B\"/></F>" +
                  messages_field("errors", "error") + messages_field("warnings", "warning") +
                  "</CATEGORY><CATEGORY NAME=\"rail\">"
                  "<F NAME=\"current\" DATA_TYPE=\"double\" PURPOSE=\"input\"><FIELD_VALUE NAME=\"0\" "
                  "DEFAULT=\"1\"/></F>"
                  "</CATEGORY><CATEGORY NAME=\"summary\">" +
                  messages_field("errors", "error") + messages_field("warnings", "warning") + "</CATEGORY></FIELDS>";
    text.configurations = "<CONFIGURATIONS>"
                          "<C NAME=\"main\"><FIELD CATEGORY=\"main\" NAME=\"level\"/>"
                          "<MASTER_GROUP NAME=\"settings\" PAGE=\"Power\"/></C>"
                          "<C NAME=\"rail\"><FIELD CATEGORY=\"rail\" NAME=\"current\"/>"
                          "<MASTER_GROUP NAME=\"rails\" PAGE=\"Power\"/></C>"
                          "</CONFIGURATIONS>";
    text.gui = "<GUI><PAGE NAME=\"Power\">"
               "<GROUP NAME=\"settings\"><FIELD CATEGORY=\"main\" NAME=\"level\" RANGE_NAME=\"LEVEL\"/></GROUP>"
               "<GROUP NAME=\"rails\" EXPAND_TYPE=\"supply\">"
               "<FIELD CATEGORY=\"rail\" NAME=\"current\" RANGE_NAME=\"RAIL_CURRENT\"/>"
               "<SUPPLY NAME=\"vccpt\" USER_NAME=\"VCCPT\"><V NAME=\"1800\"/></SUPPLY>"
               "<SUPPLY NAME=\"vcc\" USER_NAME=\"VCC\"><V NAME=\"900\"/><V NAME=\"950\"/></SUPPLY>"
               "<SUPPLY NAME=\"vccio\" USER_NAME=\"VCCIO\"><V NAME=\"1800\"/></SUPPLY>"
               "</GROUP>" +
               messages_group("main", "POWER") + "</PAGE><PAGE NAME=\"Summary\">" +
               messages_group("summary", "SUMMARY") + "</PAGE><PAGE NAME=\"Hidden\"/></GUI>";
    return text;
}

// Rows of the supply table.
enum ROW : unsigned
{
    VCCPT,
    VCC_900,
    VCC_950,
    VCCIO
};

// The threshold base path: ROOT|ZAN_DATA|THRESHOLDS|<main:level>.
std::unique_ptr<MDEV_DATA_BRANCH_PATH_CFG_BASED> threshold_path()
{
    auto path = std::make_unique<MDEV_DATA_BRANCH_PATH_CFG_BASED>();
    path->add_section_by_value("ROOT", "ZAN_DATA");
    path->add_section_by_field("THRESHOLDS", FIELD_TYPE_ID("main", "level"));
    return path;
}

std::vector<PARAMETER_TEXT> check_parameters(const std::string& factor)
{
    return {p_string("Power"),   p_string("Summary"),         p_string("rail"),    p_string("rail"),
            p_double(factor),    p_string("Power"),           p_string("rails"),   p_string("leakage_current"),
            p_string("standby"), p_string("dynamic_current"), p_string("current"), p_string("main")};
}

class RailCurrentCheck : public CONTROLLER_MODEL_TEST
{
protected:
    RailCurrentCheck()
    {
        m_folder.write_data("wtr/devices.wtrdb", "<ROOT><ZAN_DATA><THRESHOLDS>"
                                                 "<LEVEL VALUE=\"A\" DATA_TYPE=\"string\">"
                                                 "<VCC VALUE=\"10\" DATA_TYPE=\"int\"/>"
                                                 "<VCCPT VALUE=\"20\" DATA_TYPE=\"int\"/></LEVEL>"
                                                 "<LEVEL VALUE=\"B\" DATA_TYPE=\"string\"/>"
                                                 "</THRESHOLDS></ZAN_DATA></ROOT>");
        start(rail_architecture());
    }

    // The rows' currents, entered as a user would.
    void currents(const std::vector<std::pair<ROW, std::string>>& rows)
    {
        for (const auto& row : rows)
            edit("RAIL_CURRENT", row.first, row.second);
        pull();
    }

    // The check's findings with the parameters and paths given.
    std::vector<GLOBAL_VALIDATION_MESSAGE> run(const std::vector<PARAMETER_TEXT>& parameters, unsigned paths = 1)
    {
        GLOBAL_VALIDATION_RULE rule(
            get_global_validation_function("GLOBAL_VALIDATION_FUNCTIONS_JX::all_rail_currents_below_threshold"));
        add_parameters(rule, parameters);
        for (unsigned path = 0; path < paths; ++path)
            rule.add_mdev_data_path(threshold_path());
        return rule.execute(&model(), model().get_pe_manager());
    }

    // Either no finding or the warning on each page.
    void expect_warned(const std::vector<GLOBAL_VALIDATION_MESSAGE>& findings, bool warned)
    {
        if (!warned)
        {
            EXPECT_TRUE(findings.empty());
            return;
        }
        ASSERT_EQ(findings.size(), 2u);
        EXPECT_EQ(findings[0].page, "Power");
        EXPECT_EQ(findings[1].page, "Summary");
        for (const GLOBAL_VALIDATION_MESSAGE& finding : findings)
        {
            EXPECT_EQ(finding.message, s_warning);
            EXPECT_EQ(finding.type, 0);
        }
    }
};

TEST_F(RailCurrentCheck, OneSupplyAtTwoVoltagesIsSummedAndComparedOnce)
{
    // 6 A at each voltage: neither row alone exceeds 10 A, their sum does.
    currents({{VCC_900, "6"}, {VCC_950, "6"}});
    expect_warned(run(check_parameters("1.0")), true);
    // A sum of exactly the threshold is not over it.
    currents({{VCC_950, "4"}});
    expect_warned(run(check_parameters("1.0")), false);
}

TEST_F(RailCurrentCheck, SuppliesInNameOrderUpToTheFirstOverItsThreshold)
{
    struct CASE
    {
        std::string vcc, vccpt, vccio;
        bool warned;
    };
    // VCC 10 A, VCCPT 20 A, VCCIO without threshold.
    const std::vector<CASE> cases = {{"9", "25", "0", true},
                                     {"9", "15", "0", false},
                                     {"9", "15", "1000", false},
                                     // Both over: one warning per page, not two.
                                     {"11", "25", "0", true}};
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.vcc + " " + c.vccpt + " " + c.vccio);
        currents({{VCC_900, c.vcc}, {VCC_950, "0"}, {VCCPT, c.vccpt}, {VCCIO, c.vccio}});
        expect_warned(run(check_parameters("1.0")), c.warned);
    }
}

TEST_F(RailCurrentCheck, TheFactorScalesTheThreshold)
{
    const std::vector<std::tuple<std::string, std::string, bool>> cases = {
        {"2.0", "15", false}, {"2.0", "21", true}, {"0.5", "6", true}, {"0.5", "5", false}};
    for (const auto& [factor, vcc, warned] : cases)
    {
        SCOPED_TRACE(factor + " " + vcc);
        currents({{VCC_900, vcc}});
        expect_warned(run(check_parameters(factor)), warned);
    }
}

TEST_F(RailCurrentCheck, FailuresOfTheCheck)
{
    // No supply of the table has a threshold node.
    edit("LEVEL", 0, "B");
    pull();
    expect_failure([&] { run(check_parameters("1.0")); }, "pins_found");
    edit("LEVEL", 0, "A");
    pull();

    std::vector<PARAMETER_TEXT> eleven = check_parameters("1.0");
    eleven.pop_back();
    expect_failure([&] { run(eleven); }, "ERROR: Function expects 12 parameters.");
    for (const unsigned paths : {0u, 2u})
        expect_failure([&] { run(check_parameters("1.0"), paths); }, "mdev_data_paths.size() == 1");
}

} // namespace
