/*
 * Checks WORKSHEET with its groups, ranges, locks and hidden dropdown lists, and the model and
 * configurations behind it. The Worksheet fixture puts together one small page by hand, while
 * WorksheetRanges initialises a whole model from architecture texts and empties the outbox. Tests
 * on the second fixture change cells or rows and then compare the range, the manager's
 * configurations and the messages sent, which have to agree. Reading the messages removes them, so
 * a test drains the outbox before the action it wants to examine. The tests near the end damage
 * the architecture texts to make initialisation fail, or create pages through the factory.
 */
#include "worksheet.h"

#include "gui_group_description.h"
#include "model.h"
#include "range.h"
#include "xml_parser_zan.h"
#include "zan_architecture.h"
#include "zan_configuration_description.h"

#include "field_type_description.h"
#include "field_value.h"
#include "ip_worksheet.h"
#include "pe_manager_interface.h"
#include "worksheet_factory.h"

#include "field_type_world.h"
#include "model_world.h"
#include "zan_failure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

namespace
{
const FIELD_TYPE_ID s_rate("clk", "rate");
const FIELD_TYPE_ID s_total("clk", "total");

// The page "Clocks": a row group "clocks" of three rows holding the rate and
// its output, and a group "main" that does not expand; the rate feeds the
// configuration type "clock".
class Worksheet : public ::testing::Test
{
protected:
    // Fields come first, then the configuration type that uses the rate, then the groups. The
    // group's expected dependency on "clock" follows from the types its fields feed, so
    // build_field_configurations runs before add_group.
    Worksheet()
    {
        m_world.add_field(s_rate, FIELD_DATA_TYPE::DOUBLE, "Rate");
        m_world.add_field(s_total, FIELD_DATA_TYPE::DOUBLE, "Total", FIELD_PURPOSE_OUTPUT);
        ZAN_ARCHITECTURE* architecture = ZAN_ARCHITECTURE::get_architecture(FIELD_TYPE_WORLD::s_family);
        auto clock = std::make_unique<ZAN_CONFIGURATION_DESCRIPTION>();
        clock->add_field(s_rate);
        architecture->add_configuration_description("clock", std::move(clock));
        architecture->build_field_configurations();

        m_world.add_group("Clocks", "clocks", {s_rate, s_total}, 3, "row");
        m_world.add_group("Clocks", "main", {FIELD_TYPE_ID("main", "rate")});
        // The row number is part of each text, so a test can see from the text which row was read.
        for (unsigned row = 0; row < 3; ++row)
            m_world.set_cell("Clocks", s_rate, "rate" + std::to_string(row), row);
        m_world.set_cell("Clocks", FIELD_TYPE_ID("main", "rate"), "main");
    }

    WORKSHEET* clocks() { return m_world.model()->get_worksheet("Clocks"); }

    FIELD_TYPE_WORLD m_world;
};

TEST_F(Worksheet, GroupsComeFromTheReaderWithTheConfigurationTypesOfTheirFields)
{
    ASSERT_EQ(clocks()->get_gui_group_descriptions().size(), 2u);
    // The dependency comes from the rate alone; the total is in no configuration type and adds
    // nothing.
    EXPECT_EQ(clocks()->get_group_description("clocks")->get_dependencies(), std::unordered_set<std::string>{"clock"});
    EXPECT_TRUE(clocks()->get_group_description("main")->get_dependencies().empty());
    EXPECT_EQ(clocks()->get_group_of_range("clk_rate"), "clocks");
    EXPECT_EQ(clocks()->get_group_of_range("main_rate"), "main");
    // An unknown range gives an empty group name here and not a failure, so callers have to test
    // for it.
    EXPECT_EQ(clocks()->get_group_of_range("other"), "");
}

TEST_F(Worksheet, ConstructionNeedsAModelWithItsManager)
{
    // A reader with nothing loaded is enough, because both constructions fail on the model before
    // a page description is needed.
    const XML_PARSER_ZAN reader;
    expect_failure([&] { WORKSHEET worksheet(nullptr, "Page", reader); }, "m_model != nullptr");
    // The model exists but has no manager before it is initialised, so it passes the first check
    // and fails the second.
    MODEL uninitialized;
    expect_failure([&] { WORKSHEET worksheet(&uninitialized, "Page", reader); }, "m_pe_manager != nullptr");
}

TEST_F(Worksheet, GroupValuesReadTheRowOfExpandingGroupsOnly)
{
    EXPECT_EQ(clocks()->get_group_value("clocks", s_rate, 2), "rate2");
    // Row 2 is asked of a group that has only one row. Since the group does not expand, the row is
    // ignored and its single cell is read.
    EXPECT_EQ(clocks()->get_group_value("main", FIELD_TYPE_ID("main", "rate"), 2), "main");

    // The rows are 0 to 2, so 3 is the first one outside. In an expanding group this fails and
    // does not fall back to another row.
    expect_failure([&] { clocks()->get_group_value("clocks", s_rate, 3); }, "ERROR in Clocks with range clk_rate");
    expect_failure([&] { clocks()->get_group_value("none", s_rate, 0); },
                   "Could not find group description for group ID \"none\"");
    expect_failure([&] { clocks()->get_range("none"); }, "Access attempted on unknown range: none on WORKSHEET Clocks");
}

TEST_F(Worksheet, FieldTypeOfARange)
{
    EXPECT_EQ(clocks()->get_field_type_of_range("clk_total")->get_display_name(), "Total");
    EXPECT_EQ(clocks()->get_field_type_of_range("clk_rate")->get_purpose(), FIELD_PURPOSE_INPUT);
    // This range exists on the page but is listed in no group. The field is found by way of the
    // group, so the lookup fails although the range is there.
    clocks()->add_range("loose", false, 1, 1, true);
    expect_failure([&] { clocks()->get_field_type_of_range("loose"); }, "group_name != \"\"");
}

TEST_F(Worksheet, PreviousValuesOnlyForRangesOfThePage)
{
    clocks()->record_previous_value("clk_rate", "1");
    // A second value for the same range is accepted; only a name that the page does not have is
    // refused.
    clocks()->record_previous_value("clk_rate", "2");
    expect_failure([&] { clocks()->record_previous_value("none", "1"); }, "has_range(range)");
}

TEST_F(Worksheet, OnlyTheIoIpPageRegeneratesRows)
{
    // A plain page has this method too but refuses the call with its own name in the text.
    expect_failure([&] { clocks()->update_ips(); }, "update_ips method not implemented for worksheet type Clocks");
}

TEST_F(Worksheet, ModelAndRangeLookups)
{
    MODEL& model = *m_world.model();
    EXPECT_TRUE(model.has_worksheet("Clocks"));
    // Page names are compared by case, unlike the test for IO-IP pages in the factory.
    EXPECT_FALSE(model.has_worksheet("clocks"));
    expect_failure([&] { model.get_worksheet("clocks"); }, "Access attempted on unknown worksheet clocks!");

    m_world.add_group("Power", "power", {FIELD_TYPE_ID("power", "total")});
    ASSERT_EQ(model.get_worksheets().size(), 2u);
    WORKSHEET* power = model.get_worksheet("Power");
    // Range names are unique in the whole model, not only on a page, so a name used on Clocks is
    // refused on Power.
    expect_failure([&] { power->add_range("clk_rate", false, 1, 1, true); },
                   "clk_rate cannot be added! It already exists in Clocks");
    // One zero dimension is enough to refuse a range, even when the other one is 2.
    expect_failure([&] { power->add_range("empty", false, 0, 2, true); },
                   "Attempted to create range empty with invalid dimensions!");
    // A range cannot exist without its page; the check is made on construction, before anything is
    // stored in a worksheet.
    expect_failure([] { RANGE range("orphan", false, nullptr, 1, 1); }, "Invalid containing WORKSHEET!");
}

const FIELD_TYPE_ID s_voltage("main", "voltage");
const FIELD_TYPE_ID s_mode("logic", "mode");
const FIELD_TYPE_ID s_count("logic", "count");
const FIELD_TYPE_ID s_power("logic", "power");
const FIELD_TYPE_ID s_load("report", "load");

// Main: the family and the core voltage (one row) and the page's error and
// warning texts; Logic: a row group of three default rows with a dropdown of
// two choices (mode), one of one choice (speed, by a rule on mode), an
// integer and an output; Report: a supply group of two rails. The types
// "main", "logic" and "rail" are mastered by the three groups; "logic" also
// holds the voltage entered on Main.
ARCHITECTURE_TEXT reset_architecture()
{
    ARCHITECTURE_TEXT text;
    // The power of each logic row is a copy of the voltage in that row's configuration, so with
    // the default voltage LOGIC_POWER shows 0.9. A test can therefore see in this one output
    // whether a row was translated again. The current is a constant and depends on no field.
    text.translation_rules =
        "<TRANSLATION_RULES><C CONFIGURATION=\"main\"/>"
        "<C CONFIGURATION=\"logic\"><OUTPUT_FIELD CATEGORY=\"logic\" NAME=\"power\">"
        "<T TYPE=\"FIELD\" CATEGORY=\"main\" NAME=\"voltage\"/></OUTPUT_FIELD></C>"
        "<C CONFIGURATION=\"rail\"><OUTPUT_FIELD CATEGORY=\"report\" NAME=\"current\">"
        "<T TYPE=\"CONSTANT\" DATA_TYPE=\"double\" VALUE=\"0.25\"/></OUTPUT_FIELD></C></TRANSLATION_RULES>";
    // The default mode "fast" satisfies the first rule of speed and leaves "high" as its only
    // choice, which is why speed cells start out locked. ArchitectureFaultsFailInitialization
    // replaces exact pieces of this text and of the GUI text, so changes to spacing or attribute
    // order must be made there as well.
    text.fields =
        "<FIELDS>\n"
        "<CATEGORY NAME=\"main\">"
        "<F NAME=\"family\" DATA_TYPE=\"string\" PURPOSE=\"input\"><FIELD_VALUE NAME=\"Talvex 10\" DEFAULT=\"1\"/></F>"
        "<F NAME=\"voltage\" DATA_TYPE=\"double\" PURPOSE=\"input\"><FIELD_VALUE NAME=\"0.9\" DEFAULT=\"1\"/></F>"
        "<F NAME=\"errors\" DATA_TYPE=\"string\" PURPOSE=\"error\"><FIELD_VALUE NAME=\"\" DEFAULT=\"1\"/></F>"
        "<F NAME=\"warnings\" DATA_TYPE=\"string\" PURPOSE=\"warning\"><FIELD_VALUE NAME=\"\" DEFAULT=\"1\"/></F>"
        "</CATEGORY>\n"
        "<CATEGORY NAME=\"logic\">"
        "<F NAME=\"mode\" DATA_TYPE=\"string\" PURPOSE=\"input\"><FIELD_VALUE NAME=\"fast\" DEFAULT=\"1\"/>"
        "<FIELD_VALUE NAME=\"slow\"/></F>"
        "<F NAME=\"speed\" DATA_TYPE=\"string\" PURPOSE=\"input\"><DEPENDENT_DROPDOWN_RULE>"
        "<SRC_FIELD PAGE_NAME=\"Logic\" GUI_GROUP_NAME=\"logic_rows\" CATEGORY=\"logic\" NAME=\"mode\" "
        "DATA_TYPE=\"string\"><FIELD_VALUE NAME=\"fast\"/></SRC_FIELD><FIELD_VALUE NAME=\"high\" DEFAULT=\"1\"/>"
        "</DEPENDENT_DROPDOWN_RULE>"
        "<DEPENDENT_DROPDOWN_RULE><FIELD_VALUE NAME=\"low\" DEFAULT=\"1\"/></DEPENDENT_DROPDOWN_RULE></F>"
        "<F NAME=\"count\" DATA_TYPE=\"int\" PURPOSE=\"input\"><FIELD_VALUE NAME=\"1\" DEFAULT=\"1\"/></F>"
        "<F NAME=\"power\" DATA_TYPE=\"double\" PURPOSE=\"output\"><FIELD_VALUE NAME=\"0\" DEFAULT=\"1\"/></F>"
        "</CATEGORY>\n"
        "<CATEGORY NAME=\"report\">"
        "<F NAME=\"load\" DATA_TYPE=\"double\" PURPOSE=\"input\"><FIELD_VALUE NAME=\"2\" DEFAULT=\"1\"/></F>"
        "<F NAME=\"current\" DATA_TYPE=\"double\" PURPOSE=\"output\"><FIELD_VALUE NAME=\"0\" DEFAULT=\"1\"/></F>"
        "</CATEGORY>\n"
        "</FIELDS>";
    // The master group decides where the configurations of a type come from: logic_rows gives one
    // for each row. The voltage is listed under both "main" and "logic", so each logic row holds
    // its own copy, which can differ from the one on Main.
    text.configurations =
        "<CONFIGURATIONS>\n"
        "<C NAME=\"main\"><FIELD CATEGORY=\"main\" NAME=\"family\"/><FIELD CATEGORY=\"main\" NAME=\"voltage\"/>"
        "<MASTER_GROUP NAME=\"family_definition\" PAGE=\"Main\"/></C>\n"
        "<C NAME=\"logic\"><FIELD CATEGORY=\"logic\" NAME=\"mode\"/><FIELD CATEGORY=\"logic\" NAME=\"speed\"/>"
        "<FIELD CATEGORY=\"logic\" NAME=\"count\"/><FIELD CATEGORY=\"logic\" NAME=\"power\"/>"
        "<FIELD CATEGORY=\"main\" NAME=\"voltage\"/><MASTER_GROUP NAME=\"logic_rows\" PAGE=\"Logic\"/></C>\n"
        "<C NAME=\"rail\"><FIELD CATEGORY=\"report\" NAME=\"load\"/><FIELD CATEGORY=\"report\" NAME=\"current\"/>"
        "<MASTER_GROUP NAME=\"rails\" PAGE=\"Report\"/></C>\n"
        "</CONFIGURATIONS>";
    // The supply group has no row count; its two rows come from the two supplies. The page
    // "Hidden" has no groups but must be present, because the dropdown lists are created on it,
    // and a reset fails without it.
    text.gui = "<GUI>\n"
               "<PAGE NAME=\"Main\"><GROUP NAME=\"family_definition\">"
               "<FIELD CATEGORY=\"main\" NAME=\"family\" RANGE_NAME=\"MAIN_FAMILY\"/>"
               "<FIELD CATEGORY=\"main\" NAME=\"voltage\" RANGE_NAME=\"MAIN_VOLTAGE\"/></GROUP>"
               "<GROUP NAME=\"messages\"><FIELD CATEGORY=\"main\" NAME=\"errors\" RANGE_NAME=\"MAIN_ERRORS\"/>"
               "<FIELD CATEGORY=\"main\" NAME=\"warnings\" RANGE_NAME=\"MAIN_WARNINGS\"/></GROUP></PAGE>\n"
               "<PAGE NAME=\"Logic\"><GROUP NAME=\"logic_rows\" EXPAND_TYPE=\"row\" DEFAULT_ROWS=\"3\">"
               "<FIELD CATEGORY=\"logic\" NAME=\"mode\" RANGE_NAME=\"LOGIC_MODE\"/>"
               "<FIELD CATEGORY=\"logic\" NAME=\"speed\" RANGE_NAME=\"LOGIC_SPEED\"/>"
               "<FIELD CATEGORY=\"logic\" NAME=\"count\" RANGE_NAME=\"LOGIC_COUNT\"/>"
               "<FIELD CATEGORY=\"logic\" NAME=\"power\" RANGE_NAME=\"LOGIC_POWER\"/></GROUP></PAGE>\n"
               "<PAGE NAME=\"Report\"><GROUP NAME=\"rails\" EXPAND_TYPE=\"supply\">"
               "<FIELD CATEGORY=\"report\" NAME=\"load\" RANGE_NAME=\"REPORT_LOAD\"/>"
               "<FIELD CATEGORY=\"report\" NAME=\"current\" RANGE_NAME=\"REPORT_CURRENT\"/>"
               "<SUPPLY NAME=\"vcc\" USER_NAME=\"VCC\"><V NAME=\"900\"/></SUPPLY>"
               "<SUPPLY NAME=\"vccio\" USER_NAME=\"VCCIO\"><V NAME=\"1800\"/></SUPPLY>"
               "</GROUP></PAGE>\n"
               "<PAGE NAME=\"Hidden\"/>\n"
               "</GUI>";
    return text;
}

// The three inputs and the one output of logic_rows. They grow and shrink together, so tests check
// the height of each.
const std::vector<std::string> s_logic_ranges = {"LOGIC_MODE", "LOGIC_SPEED", "LOGIC_COUNT", "LOGIC_POWER"};

// The column 0 texts of a range, row by row.
std::vector<std::string> column_of(const WORKSHEET& worksheet, const std::string& range_name)
{
    // The length of the result is the current height, so comparing with a vector of n texts checks
    // the number of rows as well.
    const RANGE* range = worksheet.get_range(range_name);
    std::vector<std::string> texts;
    for (unsigned row = 0; row < range->get_height(); ++row)
        texts.push_back(range->get(row, 0));
    return texts;
}

// The texts of a one-row range.
std::vector<std::string> row_of(const RANGE& range)
{
    // Meant for the hidden lists, which hold one choice in each column of a single row.
    std::vector<std::string> texts;
    for (unsigned column = 0; column < range.get_width(); ++column)
        texts.push_back(range.get(0, column));
    return texts;
}

// A model initialised from the reset architecture, its outbox emptied.
class WorksheetRanges : public ::testing::Test
{
protected:
    WorksheetRanges()
    {
        m_world.initialize(reset_architecture());
        // Keeps what the initialisation sent for the test of the locks, and at the same time
        // leaves the outbox empty, so that later messages come from the test's own calls.
        m_initialization_messages = m_world.take_messages();
    }

    MODEL& model() { return m_world.model(); }
    WORKSHEET* page(const std::string& name) { return model().get_worksheet(name); }
    WORKSHEET* logic() { return page("Logic"); }
    PE_MANAGER_INTERFACE& manager() { return *model().get_pe_manager(); }

    MODEL_WORLD m_world;
    std::vector<QStringList> m_initialization_messages;
};

TEST_F(WorksheetRanges, ResetGivesEveryGroupItsDefaultRowsWithChoicesAndLocks)
{
    for (const std::string& name : s_logic_ranges)
        EXPECT_EQ(logic()->get_range(name)->get_height(), 3u) << name;
    EXPECT_EQ(column_of(*logic(), "LOGIC_MODE"), std::vector<std::string>(3, "fast"));
    EXPECT_EQ(column_of(*logic(), "LOGIC_SPEED"), std::vector<std::string>(3, "high"));
    EXPECT_EQ(column_of(*logic(), "LOGIC_COUNT"), std::vector<std::string>(3, "1"));
    // The output shows each row's translated configuration.
    EXPECT_EQ(column_of(*logic(), "LOGIC_POWER"), std::vector<std::string>(3, "0.9"));
    EXPECT_EQ(column_of(*page("Main"), "MAIN_VOLTAGE"), std::vector<std::string>{"0.9"});
    // One cell for each of the two supplies, although the group names no default rows.
    EXPECT_EQ(column_of(*page("Report"), "REPORT_LOAD"), (std::vector<std::string>{"2", "2"}));
    EXPECT_EQ(logic()->get_group_description("logic_rows")->get_row_count(), 3);

    // Each dropdown cell has a hidden list of its own, named after its range
    // and row; one choice locks the cell.
    const WORKSHEET* hidden = page(WORKSHEET::s_hidden_worksheet_name);
    for (unsigned row = 0; row < 3; ++row)
    {
        SCOPED_TRACE(row);
        const RANGE* mode = logic()->get_range("LOGIC_MODE");
        const RANGE* speed = logic()->get_range("LOGIC_SPEED");
        const RANGE* count = logic()->get_range("LOGIC_COUNT");
        // Stops the test if the link is missing or wrong, because the next line dereferences the
        // list.
        ASSERT_EQ(mode->get_hidden_range(row, 0), hidden->get_range("Dropdown_List_LOGIC_MODE_" + std::to_string(row)));
        EXPECT_EQ(row_of(*mode->get_hidden_range(row, 0)), (std::vector<std::string>{"fast", "slow"}));
        ASSERT_NE(speed->get_hidden_range(row, 0), nullptr);
        EXPECT_EQ(row_of(*speed->get_hidden_range(row, 0)), std::vector<std::string>{"high"});
        EXPECT_EQ(count->get_hidden_range(row, 0), nullptr);
        EXPECT_FALSE(mode->is_locked(row, 0));
        // Speed has the single choice "high" and is locked. Mode has two choices and count has no
        // list, so both stay open for input.
        EXPECT_TRUE(speed->is_locked(row, 0));
        EXPECT_FALSE(count->is_locked(row, 0));
        // A reset leaves no change behind.
        EXPECT_FALSE(mode->is_changed(row, 0));
        EXPECT_FALSE(mode->get_set_flag(row, 0));
    }
    // Every input cell's lock state is sent, the unlocked ones too.
    const std::vector<QStringList> locks = messages_named(m_initialization_messages, "lock_range");
    // The message holds the range, the lock state, the row and the column; the last text is "0"
    // for input cells and "3" for output cells. A count of 1 also shows that the state is not sent
    // twice.
    EXPECT_EQ(std::count(locks.begin(), locks.end(), QStringList{"lock_range", "LOGIC_SPEED", "true", "2", "0", "0"}),
              1);
    EXPECT_EQ(std::count(locks.begin(), locks.end(), QStringList{"lock_range", "LOGIC_MODE", "false", "2", "0", "0"}),
              1);
    EXPECT_EQ(std::count(locks.begin(), locks.end(), QStringList{"lock_range", "LOGIC_COUNT", "false", "0", "0", "0"}),
              1);

    // The pages' configurations, ids in row order; supply rows have none.
    EXPECT_EQ(logic()->get_configuration_ids("logic"), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(manager().get_configuration_count("logic"), 3u);
    EXPECT_EQ(page("Main")->get_configuration_ids("main"), std::vector<int>{0});
    // The type is mastered on this page, so the question is valid and the answer is an empty list.
    // Asking Main for "logic" below fails instead, because another page masters that type.
    EXPECT_TRUE(page("Report")->get_configuration_ids("rail").empty());
    // Any page can tell which page masters a type, even though it gives out the ids only of its
    // own types.
    EXPECT_EQ(page("Main")->get_configuration_worksheet("logic"), logic());
    EXPECT_EQ(logic()->get_configuration_worksheet("logic"), logic());
    expect_failure([&] { page("Main")->get_configuration_ids("logic"); },
                   "Configuration type \"logic\" not found on page \"Main\"");
    // The second supply of the group. Values of such a type are fetched by supply, since its rows
    // have no configuration id.
    const SUPPLY_DESCRIPTION& vccio = *(page("Report")->get_group_description("rails")->supplies_begin() + 1);
    EXPECT_EQ(manager().get_field_value_per_supply(s_load, "rail", vccio)->value_to_string(), "2");

    // Input fields know their group; fields of supply-mastered types feed no
    // configuration of their own.
    EXPECT_EQ(model().get_gui_group_of_field(s_mode), FIELD_TYPE_ID("Logic", "logic_rows"));
    EXPECT_EQ(model().get_configuration_of_field(s_mode), "logic");
    EXPECT_EQ(model().get_gui_group_of_field(s_load), FIELD_TYPE_ID("Report", "rails"));
    expect_failure([&] { model().get_configuration_of_field(s_load); },
                   "Could not find configuration description for field \"load\"");
    // Only input fields are entered in this lookup; the power is an output and is not found,
    // although it stands in the same group as the mode.
    expect_failure([&] { model().get_gui_group_of_field(s_power); },
                   "Could not find gui group description for field \"power\"");
}

TEST_F(WorksheetRanges, GrowthAddsConfigurationsInRowOrderWithTheSetFlagOnNewInputCellsOnly)
{
    // The voltage of the design, entered on Main, reaches the new rows.
    manager().update_field_value("logic", 0, s_voltage, "1.1", "");

    // The argument is the number of rows to add and the result is the index of the last row: 3
    // rows plus 2 make 5, so 4 is returned.
    EXPECT_EQ(logic()->resize_group("logic_rows", 2), 4u);
    const std::vector<QStringList> messages = m_world.take_messages();
    for (const std::string& name : s_logic_ranges)
    {
        SCOPED_TRACE(name);
        const RANGE* range = logic()->get_range(name);
        ASSERT_EQ(range->get_height(), 5u);
        // The expected flag is true only for input ranges and only in rows 3 and 4; the output and
        // the three old rows keep it false.
        const bool input = name != "LOGIC_POWER";
        for (unsigned row = 0; row < 5; ++row)
            EXPECT_EQ(range->get_set_flag(row, 0), input && row >= 3) << row;
        // The message gives the width before the height. It is sent once for each range, with the
        // final height 5, and not once for each added row.
        EXPECT_EQ(
            std::count(messages.begin(), messages.end(), QStringList{"resize", QString::fromStdString(name), "1", "5"}),
            1);
    }
    EXPECT_EQ(column_of(*logic(), "LOGIC_MODE"), std::vector<std::string>(5, "fast"));
    // The new rows also read 0.9 here, although their configurations hold the voltage 1.1 checked
    // below: the growth does not bring the output column up to date.
    EXPECT_EQ(column_of(*logic(), "LOGIC_POWER"), std::vector<std::string>(5, "0.9"));
    // The new cells offer the choices of the rows before them, each in a
    // hidden list of its own.
    EXPECT_EQ(row_of(*logic()->get_range("LOGIC_MODE")->get_hidden_range(4, 0)),
              (std::vector<std::string>{"fast", "slow"}));
    // The comparison fixes the order as well: field by field, and within a field row by row. Count
    // has no choices and so does not appear.
    EXPECT_EQ(
        messages_named(messages, "create_hidden_range"),
        (std::vector<QStringList>{{"create_hidden_range", "Dropdown_List_LOGIC_MODE_3", "LOGIC_MODE", "3", "0"},
                                  {"create_hidden_range", "Dropdown_List_LOGIC_MODE_4", "LOGIC_MODE", "4", "0"},
                                  {"create_hidden_range", "Dropdown_List_LOGIC_SPEED_3", "LOGIC_SPEED", "3", "0"},
                                  {"create_hidden_range", "Dropdown_List_LOGIC_SPEED_4", "LOGIC_SPEED", "4", "0"}}));

    EXPECT_EQ(logic()->get_configuration_ids("logic"), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(manager().get_configuration_count("logic"), 5u);
    // Only configuration 0 was given 1.1. The new configurations 3 and 4 take their voltage from
    // it and not from the default, while the existing configuration 2 is not touched and keeps
    // 0.9.
    EXPECT_EQ(manager().get_field_value(s_voltage, "logic", 3)->value_to_string(), "1.1");
    EXPECT_EQ(manager().get_field_value(s_voltage, "logic", 4)->value_to_string(), "1.1");
    EXPECT_EQ(manager().get_field_value(s_voltage, "logic", 2)->value_to_string(), "0.9");
    EXPECT_EQ(logic()->get_group_description("logic_rows")->get_row_count(), 5);
}

// Rows added together get, field by field and row after row, what a reset
// of one row writes: the lock, the dropdown choices and the text.
TEST_F(WorksheetRanges, EveryRowOfAGrowthGetsTheResetOfEachInputField)
{
    // Three rows at once, so that work done only for the first or the last new row would show up
    // in rows 3 to 5.
    logic()->resize_group("logic_rows", 3);
    const std::vector<QStringList> messages = m_world.take_messages();
    for (const std::string name : {"LOGIC_MODE", "LOGIC_SPEED", "LOGIC_COUNT"})
    {
        SCOPED_TRACE(name);
        const RANGE* range = logic()->get_range(name);
        ASSERT_EQ(range->get_height(), 6u);
        for (unsigned row = 3; row < 6; ++row)
        {
            SCOPED_TRACE(row);
            EXPECT_EQ(range->get(row, 0), range->get(0, 0));
            EXPECT_EQ(range->is_locked(row, 0), range->is_locked(0, 0));
            const RANGE* list = range->get_hidden_range(row, 0);
            // Both cells must agree on having a list before the lists are compared; a list missing
            // on one side would otherwise be dereferenced as null.
            ASSERT_EQ(list == nullptr, range->get_hidden_range(0, 0) == nullptr);
            if (list != nullptr)
            {
                EXPECT_EQ(row_of(*list), row_of(*range->get_hidden_range(0, 0)));
            }
        }
    }
    // A field without choices: its lock state and its text, row after row.
    // The single choice locks its cells, each once.
    const auto messages_of = [&messages](const char* name) {
        std::vector<QStringList> found;
        for (const QStringList& message : messages)
        {
            // The second text is the range name in messages about cells. Resize messages carry it
            // too and are left out. Messages about a hidden list have the list's name in that
            // place and therefore do not match.
            if (message.value(1) == name && message.value(0) != "resize")
                found.push_back(message);
        }
        return found;
    };
    // For each row the lock state goes out before the text, and a row is finished before the next
    // one starts.
    EXPECT_EQ(messages_of("LOGIC_COUNT"),
              (std::vector<QStringList>{{"lock_range", "LOGIC_COUNT", "false", "3", "0", "0"},
                                        {"set_cell", "LOGIC_COUNT", "3", "0", "1"},
                                        {"lock_range", "LOGIC_COUNT", "false", "4", "0", "0"},
                                        {"set_cell", "LOGIC_COUNT", "4", "0", "1"},
                                        {"lock_range", "LOGIC_COUNT", "false", "5", "0", "0"},
                                        {"set_cell", "LOGIC_COUNT", "5", "0", "1"}}));
    // Exactly one lock message for each new cell: the state is not sent as unlocked first and
    // corrected once the single choice is known.
    EXPECT_EQ(messages_named(messages_of("LOGIC_SPEED"), "lock_range"),
              (std::vector<QStringList>{{"lock_range", "LOGIC_SPEED", "true", "3", "0", "0"},
                                        {"lock_range", "LOGIC_SPEED", "true", "4", "0", "0"},
                                        {"lock_range", "LOGIC_SPEED", "true", "5", "0", "0"}}));
    EXPECT_EQ(messages_named(messages_of("LOGIC_MODE"), "lock_range").size(), 3u);

    // A reset sends the lock state of every input cell, whatever it was.
    logic()->lock_input_cell(true, "LOGIC_COUNT", 1, 0, false);
    logic()->lock_input_cell(false, "LOGIC_SPEED", 2, 0, false);
    m_world.take_messages();
    logic()->reset_ranges();
    const std::vector<QStringList> reset_locks = messages_named(m_world.take_messages(), "lock_range");
    // The reset first brings the group back from 6 to 3 rows, so 3 input ranges with 3 rows each
    // give 9 messages. The power, an output, is not among them.
    EXPECT_EQ(reset_locks.size(), 9u);
    EXPECT_EQ(std::count(reset_locks.begin(), reset_locks.end(),
                         QStringList{"lock_range", "LOGIC_SPEED", "true", "2", "0", "0"}),
              1);
    EXPECT_EQ(std::count(reset_locks.begin(), reset_locks.end(),
                         QStringList{"lock_range", "LOGIC_COUNT", "false", "1", "0", "0"}),
              1);
    EXPECT_FALSE(logic()->get_range("LOGIC_COUNT")->is_locked(1, 0));
    EXPECT_TRUE(logic()->get_range("LOGIC_SPEED")->is_locked(2, 0));
}

// The page "Hidden" holds a hidden list for every dropdown cell, under the
// cell's range and row, and no other name; a range named like one is
// refused on any page.
TEST_F(WorksheetRanges, TheHiddenPageHoldsTheListOfEveryDropdownCellByItsName)
{
    WORKSHEET* hidden = page(WORKSHEET::s_hidden_worksheet_name);
    // Three rows have the lists 0 to 2, so the name ending in 3 does not exist until the group
    // grows.
    EXPECT_TRUE(hidden->has_range("Dropdown_List_LOGIC_MODE_2"));
    EXPECT_FALSE(hidden->has_range("Dropdown_List_LOGIC_MODE_3"));
    EXPECT_FALSE(hidden->has_range("LOGIC_COUNT"));
    expect_failure([&] { hidden->get_range("Dropdown_List_LOGIC_COUNT_0"); },
                   "Access attempted on unknown range: Dropdown_List_LOGIC_COUNT_0 on WORKSHEET Hidden");
    // Clearing visits every range of the page.
    hidden->clear_changes();
    // Clearing the changes of a page is internal and sends nothing.
    EXPECT_TRUE(m_world.take_messages().empty());

    // The hidden lists share the model's one set of range names, so a list name is taken for
    // visible pages as well.
    expect_failure([&] { page("Main")->add_range("Dropdown_List_LOGIC_MODE_1", false, 1, 1, true); },
                   "Dropdown_List_LOGIC_MODE_1 cannot be added! It already exists in Hidden");
}

TEST_F(WorksheetRanges, GroupsGrowOnlyWhenTheyExpandByRows)
{
    // The failure text is the violated condition itself, so renaming one of these methods changes
    // the expected text too.
    const std::string row_types = "group_description->is_row_expandable() || "
                                  "group_description->is_row_related_expandable()";
    // Calls that must fail, each with its text. The group on Main does not expand at all and the
    // one on Report expands by supply, so both are stopped by the same condition. A negative
    // number is refused even if rows would remain: 3 rows less 1 would leave 2.
    const std::vector<std::pair<std::function<void()>, std::string>> cases = {
        {[this] { page("Main")->resize_group("family_definition", 1); }, row_types},
        {[this] { page("Report")->resize_group("rails", 1); }, row_types},
        {[this] { logic()->resize_group("none", 1); }, "Could not find group description for group ID \"none\""},
        {[this] { logic()->resize_group("logic_rows", -1); },
         "Cannot remove rows from group \"logic_rows\" (from 3 to 2 rows): a group loses rows only when its page is "
         "reset"},
        {[this] { logic()->resize_group("logic_rows", -3); },
         "Cannot remove rows from group \"logic_rows\" (from 3 to 0 rows): a group loses rows only when its page is "
         "reset"},
        {[this] { page("Main")->find_default_row("family_definition"); }, row_types},
        {[this] { page("Main")->reset_row("family_definition", 0); }, row_types},
        {[this] { logic()->reset_row("none", 0); }, "Could not find group description for group ID \"none\""},
    };
    for (const auto& c : cases)
        expect_failure(c.first, c.second);
    // Nothing changed.
    EXPECT_TRUE(m_world.take_messages().empty());
    EXPECT_EQ(logic()->get_range("LOGIC_MODE")->get_height(), 3u);
    EXPECT_EQ(logic()->get_group_description("logic_rows")->get_row_count(), 3);
    EXPECT_EQ(manager().get_configuration_count("logic"), 3u);
    // Adding no rows is allowed and returns the index of the present last row, 2.
    EXPECT_EQ(logic()->resize_group("logic_rows", 0), 2u);
}

TEST_F(WorksheetRanges, PageResetAfterGrowthGivesBackTheDefaultRowsAndIdsFromZero)
{
    // The group now has 8 rows. The edit in row 6 lies in a row that the reset drops, the edit in
    // row 0 in one that it keeps, so both cases are covered.
    logic()->resize_group("logic_rows", 5);
    logic()->get_range("LOGIC_COUNT")->set("12", 6, 0, false);
    logic()->get_range("LOGIC_MODE")->set("slow", 0, 0, false);
    logic()->record_previous_value("LOGIC_MODE", "fast");
    m_world.take_messages();

    logic()->reset_ranges();
    const std::vector<QStringList> messages = m_world.take_messages();
    for (const std::string& name : s_logic_ranges)
    {
        EXPECT_EQ(logic()->get_range(name)->get_height(), 3u) << name;
        EXPECT_EQ(
            std::count(messages.begin(), messages.end(), QStringList{"resize", QString::fromStdString(name), "1", "3"}),
            1)
            << name;
    }
    // One resize for each of the four ranges and none for a hidden list.
    EXPECT_EQ(messages_named(messages, "resize").size(), s_logic_ranges.size());
    // The kept rows are linked to their lists already.
    EXPECT_TRUE(messages_named(messages, "create_hidden_range").empty());
    // The lists of the dropped rows disappear with them. If they stayed, the next growth would
    // meet range names that are already in use.
    EXPECT_FALSE(page(WORKSHEET::s_hidden_worksheet_name)->has_range("Dropdown_List_LOGIC_MODE_3"));
    EXPECT_EQ(column_of(*logic(), "LOGIC_MODE"), std::vector<std::string>(3, "fast"));
    EXPECT_FALSE(logic()->get_range("LOGIC_MODE")->is_changed(0, 0));
    EXPECT_EQ(logic()->get_configuration_ids("logic"), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(manager().get_configuration_count("logic"), 3u);
    EXPECT_EQ(logic()->get_group_description("logic_rows")->get_row_count(), 3);

    // Growing again links the row that comes back to its lists anew.
    logic()->resize_group("logic_rows", 1);
    const std::vector<QStringList> regrown = m_world.take_messages();
    // Only the added row 3 gets new lists; those of rows 0 to 2 are not created again.
    EXPECT_EQ(
        messages_named(regrown, "create_hidden_range"),
        (std::vector<QStringList>{{"create_hidden_range", "Dropdown_List_LOGIC_MODE_3", "LOGIC_MODE", "3", "0"},
                                  {"create_hidden_range", "Dropdown_List_LOGIC_SPEED_3", "LOGIC_SPEED", "3", "0"}}));
}

TEST_F(WorksheetRanges, DefaultRows)
{
    // All three rows hold defaults after the initialisation, and the first one is returned.
    EXPECT_EQ(logic()->find_default_row("logic_rows"), 0);
    RANGE* count = logic()->get_range("LOGIC_COUNT");
    // One input that differs is enough to rule out a row. With count at 5 in every row none is
    // left, which gives -1 and not a failure.
    for (unsigned row = 0; row < 3; ++row)
        count->set("5", row, 0, false);
    EXPECT_EQ(logic()->find_default_row("logic_rows"), -1);

    // Texts are compared as values of the field's type.
    count->set("+1", 1, 0, false);
    // The text "+1" reads as the int 1, the default of count, so row 1 is the only one that
    // matches again.
    EXPECT_EQ(logic()->find_default_row("logic_rows"), 1);
    const GUI_GROUP_DESCRIPTION& group = *logic()->get_group_description("logic_rows");
    // Count matches at this point, so the mode alone makes the row differ: each input field has to
    // hold its default.
    logic()->get_range("LOGIC_MODE")->set("slow", 1, 0, false);
    EXPECT_FALSE(logic()->is_default_row(group, 1));
    logic()->get_range("LOGIC_MODE")->set("fast", 1, 0, false);
    // An empty cell is not the default of a field that has one; outputs do
    // not count.
    count->set("", 1, 0, false);
    EXPECT_FALSE(logic()->is_default_row(group, 1));
    count->set("1", 1, 0, false);
    // A changed output leaves the row a default row, because outputs are results and not entries
    // of the user.
    logic()->get_range("LOGIC_POWER")->set("99", 1, 0, false);
    EXPECT_TRUE(logic()->is_default_row(group, 1));

    // A text of another type fails.
    count->set("many", 1, 0, false);
    EXPECT_THROW(logic()->is_default_row(group, 1), ZAN_EXCEPTION);
}

TEST_F(WorksheetRanges, LocksAreSentWhenForcedOrChanged)
{
    // Of the six calls only three send a message. The first changes the state; the second and
    // third find it already locked; the fourth is forced and so goes out with its own column 4.
    // The output call then unlocks the cell, and the unknown range is ignored, even though that
    // call is forced.
    logic()->lock_input_cell(true, "LOGIC_COUNT", 1, 0, false);
    logic()->lock_input_cell(true, "LOGIC_COUNT", 1, 0, false);
    // The row's state sits in column 0, whatever column the message names.
    logic()->lock_input_cell(true, "LOGIC_COUNT", 1, 4, false);
    logic()->lock_input_cell(true, "LOGIC_COUNT", 1, 4, true);
    logic()->lock_output_cell(false, "LOGIC_COUNT", 1, 0, false);
    logic()->lock_input_cell(true, "NO_SUCH_RANGE", 0, 0, true);
    EXPECT_EQ(m_world.take_messages(),
              (std::vector<QStringList>{{"lock_range", "LOGIC_COUNT", "true", "1", "0", "0"},
                                        {"lock_range", "LOGIC_COUNT", "true", "1", "4", "0"},
                                        {"lock_range", "LOGIC_COUNT", "false", "1", "0", "3"}}));
    EXPECT_FALSE(logic()->get_range("LOGIC_COUNT")->is_locked(1, 0));

    // Every cell of every output field, inputs and other pages' cells not.
    logic()->lock_output_ranges();
    EXPECT_EQ(m_world.take_messages(),
              (std::vector<QStringList>{{"lock_range", "LOGIC_POWER", "true", "0", "0", "3"},
                                        {"lock_range", "LOGIC_POWER", "true", "1", "0", "3"},
                                        {"lock_range", "LOGIC_POWER", "true", "2", "0", "3"}}));
    // Sending the message also updates the state kept in the range, so the two do not drift apart.
    EXPECT_TRUE(logic()->get_range("LOGIC_POWER")->is_locked(2, 0));
}

TEST_F(WorksheetRanges, ClearingChangesLeavesThePageClean)
{
    RANGE* mode = logic()->get_range("LOGIC_MODE");
    mode->set("slow", 1, 0, true);
    // A different kind of mark on another range, set together with the changed cell and the
    // previous value, so that clearing has more than one thing to remove.
    logic()->get_range("LOGIC_COUNT")->set_dependent_changed(true, 2, 0);
    logic()->record_previous_value("LOGIC_MODE", "fast");
    // Without this check the test could pass on a page that was clean from the start.
    ASSERT_TRUE(logic()->is_dirty());

    logic()->clear_changes();
    EXPECT_FALSE(logic()->is_dirty());
    EXPECT_FALSE(mode->is_dirty());
    EXPECT_FALSE(mode->is_changed(1, 0));
    EXPECT_FALSE(logic()->get_range("LOGIC_COUNT")->is_dependent_changed(2, 0));
    // Clearing removes only the marks of a change. The set flag, the lock and the entered text all
    // stay.
    EXPECT_TRUE(mode->get_set_flag(1, 0));
    EXPECT_TRUE(logic()->get_range("LOGIC_SPEED")->is_locked(1, 0));
    EXPECT_EQ(mode->get(1, 0), "slow");

    // The model's update does the same on every page for now.
    mode->set("fast", 1, 0, false);
    ASSERT_TRUE(model().is_dirty());
    model().update();
    EXPECT_FALSE(model().is_dirty());
    EXPECT_FALSE(mode->is_changed(1, 0));
}

TEST_F(WorksheetRanges, CellAndRangeLookupFailures)
{
    const FIELD_TYPE_DESCRIPTION& mode =
        *ZAN_ARCHITECTURE::get_architecture(MODEL_WORLD::s_family)->get_field_type_description(s_mode);
    // A wrong range name is reported before the row is looked at, with the name and the row in the
    // text.
    expect_failure([&] { logic()->set_row_value(mode, "NONE", 2, false); },
                   "Attempting to reset value for unknown range NONE on row 2");
    // The group has rows 0 to 2, so 3 is the first invalid one. None of the three failures here
    // sends a message.
    expect_failure([&] { logic()->set_row_value(mode, "LOGIC_MODE", 3, false); },
                   "Attempted to set value for range LOGIC_MODE on invalid row 3");
    expect_failure([&] { logic()->resize_range("NONE", 1, 1); }, "Unknown Range NONE");
    EXPECT_TRUE(m_world.take_messages().empty());

    // The call takes the height before the width, while the message gives the width first: 3 rows
    // and 2 columns are sent as "2", "3".
    logic()->resize_range("LOGIC_POWER", 3, 2);
    EXPECT_EQ(m_world.take_messages(), (std::vector<QStringList>{{"resize", "LOGIC_POWER", "2", "3"}}));
    // A group whose ranges no longer match it cannot grow.
    logic()->resize_range("LOGIC_POWER", 4, 2);
    // The range now has 4 rows while the group still counts 3. resize_range does not tell the
    // group, so the mismatch is found when the group is to grow.
    expect_failure([&] { logic()->resize_group("logic_rows", 1); },
                   "LOGIC_POWER: range height differs from group height.");
}

TEST_F(WorksheetRanges, ResettingARowPutsBackItsInputs)
{
    logic()->get_range("LOGIC_MODE")->set("slow", 1, 0, false);
    logic()->get_range("LOGIC_COUNT")->set("7", 1, 0, false);
    // The cell and the configuration are changed separately, because setting a range directly is
    // not relied on to update the manager. The reset has to restore both.
    manager().update_field_value("logic", 1, s_count, "7", "");
    // The voltage is no input of this group, so the row's reset leaves 1.2 in place. The power is
    // a copy of it, which makes the new translation visible: only row 1 shows 1.2.
    manager().update_field_value("logic", 1, s_voltage, "1.2", "");
    m_world.take_messages();

    logic()->reset_row("logic_rows", 1);
    EXPECT_EQ(column_of(*logic(), "LOGIC_MODE"), std::vector<std::string>(3, "fast"));
    EXPECT_EQ(column_of(*logic(), "LOGIC_COUNT"), std::vector<std::string>(3, "1"));
    EXPECT_EQ(manager().get_field_value(s_count, "logic", 1)->value_to_string(), "1");
    // The row's inputs with their lists, then its configuration rebuilt and
    // translated and its output shown: only that row.
    EXPECT_EQ(column_of(*logic(), "LOGIC_POWER"), (std::vector<std::string>{"0.9", "1.2", "0.9"}));
    // For each input the choices are written before the cell that picks one of them, and the
    // output follows last, because it is computed from the finished inputs.
    EXPECT_EQ(messages_named(m_world.take_messages(), "set_cell"),
              (std::vector<QStringList>{{"set_cell", "Dropdown_List_LOGIC_MODE_1", "0", "0", "fast"},
                                        {"set_cell", "Dropdown_List_LOGIC_MODE_1", "0", "1", "slow"},
                                        {"set_cell", "LOGIC_MODE", "1", "0", "fast"},
                                        {"set_cell", "Dropdown_List_LOGIC_SPEED_1", "0", "0", "high"},
                                        {"set_cell", "LOGIC_SPEED", "1", "0", "high"},
                                        {"set_cell", "LOGIC_COUNT", "1", "0", "1"},
                                        {"set_cell", "LOGIC_POWER", "1", "0", "1.2"}}));
}

TEST_F(WorksheetRanges, ArchitectureFaultsFailInitialization)
{
    // One damaged architecture: "what" names the case in the output, "from" is replaced by "to",
    // and "text" is the complete expected failure.
    struct CASE
    {
        const char* what;
        std::string from;
        std::string to;
        std::string text;
    };
    // The first two cases give one purpose to both message fields, and the second such field finds
    // the range name already filled. The third places count in a second group. The last removes
    // the page for the lists, so the reset stops at mode, the first dropdown field, in row 0.
    const std::vector<CASE> cases = {
        {"second error field", "NAME=\"warnings\" DATA_TYPE=\"string\" PURPOSE=\"warning\"",
         "NAME=\"warnings\" DATA_TYPE=\"string\" PURPOSE=\"error\"", "m_error_range_name == \"\""},
        {"second warning field", "NAME=\"errors\" DATA_TYPE=\"string\" PURPOSE=\"error\"",
         "NAME=\"errors\" DATA_TYPE=\"string\" PURPOSE=\"warning\"", "m_warning_range_name == \"\""},
        {"input field in two groups", "<GROUP NAME=\"messages\">",
         "<GROUP NAME=\"messages\"><FIELD CATEGORY=\"logic\" NAME=\"count\" RANGE_NAME=\"MAIN_COUNT\"/>",
         "Input or input/output field count from category logic belongs to multiple gui groups!"},
        {"no hidden page", "<PAGE NAME=\"Hidden\"/>", "", "Error resetting field 'logic:mode' in row 0"},
    };
    for (const CASE& c : cases)
    {
        // Each case starts from a fresh copy, so the faults do not add up.
        ARCHITECTURE_TEXT text = reset_architecture();
        // The section is chosen by the text to be replaced: the edits of fields contain DATA_TYPE
        // and the edits of the GUI do not. A new case has to keep to this, or the search looks in
        // the wrong text.
        std::string& section = c.from.find("DATA_TYPE") != std::string::npos ? text.fields : text.gui;
        const size_t at = section.find(c.from);
        // Guards against a fragment that no longer occurs in the architecture; replacing at npos
        // would throw, and the case would no longer test its fault.
        ASSERT_NE(at, std::string::npos) << c.what;
        section.replace(at, c.from.size(), c.to);
        EXPECT_EQ(failure_message([&] { m_world.initialize(text); }), c.text) << c.what;
    }
}

TEST_F(WorksheetRanges, RangeNamesAreUniqueAcrossPages)
{
    // The page reset first in the worksheet table's order holds the range;
    // the failed model is left empty, so the order is read from a model of
    // the same pages.
    std::string first;
    for (const WORKSHEET* worksheet : m_world.initialize(reset_architecture()).get_worksheets())
    {
        // Only these two pages hold LOGIC_COUNT after the change below. Whichever is met first
        // creates the range, and the other one fails.
        if (first.empty() && (worksheet->get_name() == "Logic" || worksheet->get_name() == "Report"))
            first = worksheet->get_name();
    }
    ARCHITECTURE_TEXT text = reset_architecture();
    const std::string from = "RANGE_NAME=\"REPORT_LOAD\"";
    // Gives the load on Report the range name of the count on Logic; the two fields themselves
    // remain different.
    text.gui.replace(text.gui.find(from), from.size(), "RANGE_NAME=\"LOGIC_COUNT\"");
    const std::string failure = failure_message([&] { m_world.initialize(text); });
    EXPECT_EQ(failure, "LOGIC_COUNT cannot be added! It already exists in " + first);
}

TEST_F(Worksheet, AnIoIpPageOfAFamilyWithoutItsImplementationIsRefused)
{
    const TEMP_DIR folder;
    XML_PARSER_ZAN reader;
    // An empty GUI section is enough, since the page is refused for its family and not for its
    // content.
    reader.load_file(folder.write("gui.xml", "<ARCHITECTURE><GUI/></ARCHITECTURE>"), nullptr, 0);
    // The failure is a missing implementation object for each of these families, INVALID included,
    // so no half-built page is returned.
    for (const ZAN_FAMILY family : {ZAN_FAMILY::ONDREL10GX, ZAN_FAMILY::JAXMOOR, ZAN_FAMILY::INVALID})
    {
        EXPECT_EQ(failure_message([&] { (void)create_worksheet(family, "IO-IP", m_world.model(), reader); }),
                  "m_impl != nullptr")
            << static_cast<int>(family);
    }
}

TEST_F(Worksheet, OnlyPagesNamedIoIpInAnyCaseAreIoAndIpWorksheets)
{
    const TEMP_DIR folder;
    XML_PARSER_ZAN reader;
    reader.load_file(folder.write("gui.xml", "<ARCHITECTURE><GUI/></ARCHITECTURE>"), nullptr, 0);
    // Upper and lower case do not matter, but the characters do: an underscore, a missing hyphen
    // or a trailing space gives an ordinary page.
    const std::vector<std::pair<std::string, bool>> cases = {{"IO-IP", true},  {"io-ip", true}, {"Io-Ip", true},
                                                             {"IO_IP", false}, {"IOIP", false}, {"IO-IP ", false}};
    for (const auto& c : cases)
    {
        const std::unique_ptr<WORKSHEET> worksheet =
            create_worksheet(FIELD_TYPE_WORLD::s_family, c.first, m_world.model(), reader);
        EXPECT_EQ(dynamic_cast<IP_WORKSHEET*>(worksheet.get()) != nullptr, c.second) << c.first;
        // An IO-IP page is named "IO-IP" however the request was spelled, so later lookups need
        // only that spelling. Other pages keep the requested name unchanged, the trailing space
        // included.
        EXPECT_EQ(worksheet->get_name(), c.second ? "IO-IP" : c.first);
    }
}

} // namespace
