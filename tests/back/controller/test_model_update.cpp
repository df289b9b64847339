/*
 * Drives models built from an architecture held as XML text: edits and button pushes go in, a pull
 * then brings the model up to date and returns the messages for the front end, and the checks
 * compare cells, stored configuration values and those messages. Tests that need another
 * architecture alter a copy of the common text before the start. Within a test the steps share one
 * model, so later expectations build on earlier edits, and results are read after the pull that
 * follows an edit.
 */
#include "controller.h"
#include "field_value.h"
#include "gui_group_description.h"
#include "ini_settings.h"
#include "model.h"
#include "pe_manager_interface.h"
#include "range.h"
#include "worksheet.h"
#include "zan_architecture.h"
#include "zan_exception.h"

#include "architecture_file.h"
#include "controller_model_test.h"
#include "controller_test_access.h"
#include "current_dir.h"
#include "front_end_cells.h"
#include "model_world.h"
#include "temp_dir.h"
#include "zan_failure.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <QVariantList>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace
{
// A dropdown field whose only choice follows a source field: "<name>x" while
// the source holds "x" (or the first value given), "<name>y" otherwise.
std::string following_field(const std::string& name,
                            const std::string& page,
                            const std::string& group,
                            const std::string& category,
                            const std::string& source,
                            const std::string& source_value = "x")
{
    // Two rules are written in order: the first applies while the source holds the given value,
    // the second names no source and so serves as the fallback. The choices are built from the
    // field's own name, not from the source's value. For c with source b and value "bx", a b of
    // "bx" gives "cx" and a b of "by" gives "cy".
    return "<F NAME=\"" + name +
           "\" DATA_TYPE=\"string\" PURPOSE=\"input\"><DEPENDENT_DROPDOWN_RULE>"
           "<SRC_FIELD PAGE_NAME=\"" +
           page + "\" GUI_GROUP_NAME=\"" + group + "\" CATEGORY=\"" + category + "\" NAME=\"" + source +
           "\" DATA_TYPE=\"string\"><FIELD_VALUE NAME=\"" + source_value + "\"/></SRC_FIELD><FIELD_VALUE NAME=\"" +
           name + "x\" DEFAULT=\"1\"/></DEPENDENT_DROPDOWN_RULE><DEPENDENT_DROPDOWN_RULE><FIELD_VALUE NAME=\"" + name +
           "y\" DEFAULT=\"1\"/></DEPENDENT_DROPDOWN_RULE></F>";
}

// Main: a chain a -> b -> c of dropdowns in one single-row group with an
// output copying a, the page's error and warning texts, and two fields that
// follow fields of a supply and a row_global group. Logic: a row group of
// twenty rows (mode, speed following mode, a count of 1 to 99, its output
// copy) and a row group of three notes. Report: a supply group of two rails.
// Global: a row_global group of two rows.
ARCHITECTURE_TEXT update_architecture()
{
    // The parts refer to one another by name: a field's category and name must agree in the rules,
    // the configurations and the GUI, and a configuration's MASTER_GROUP must name a group and
    // page of the GUI. Renaming something in one part means renaming it in the others and in the
    // tests' range names.
    ARCHITECTURE_TEXT text;
    // Three outputs have rules. a_copy and power take over an input of their own configuration, so
    // an edit of a or count shows up in them, while current is the constant 0.25 and stays the
    // same whatever load holds.
    text.translation_rules = "<TRANSLATION_RULES>"
                             "<C CONFIGURATION=\"main\"><OUTPUT_FIELD CATEGORY=\"main\" NAME=\"a_copy\">"
                             "<T TYPE=\"FIELD\" CATEGORY=\"main\" NAME=\"a\"/></OUTPUT_FIELD></C>"
                             "<C CONFIGURATION=\"logic\"><OUTPUT_FIELD CATEGORY=\"logic\" NAME=\"power\">"
                             "<T TYPE=\"FIELD\" CATEGORY=\"logic\" NAME=\"count\"/></OUTPUT_FIELD></C>"
                             "<C CONFIGURATION=\"rail\"><OUTPUT_FIELD CATEGORY=\"report\" NAME=\"current\">"
                             "<T TYPE=\"CONSTANT\" DATA_TYPE=\"double\" VALUE=\"0.25\"/></OUTPUT_FIELD></C>"
                             "</TRANSLATION_RULES>";
    // The source values given for budget and tally, "2" and "1", equal the defaults of load and
    // share. Changing load or share would therefore switch the dependent to its other choice if
    // the change were passed on, which one test relies on. The c field must look for "bx", since b
    // never holds a plain "x".
    text.fields =
        "<FIELDS>\n"
        "<CATEGORY NAME=\"main\">"
        "<F NAME=\"a\" DATA_TYPE=\"string\" PURPOSE=\"input\"><FIELD_VALUE NAME=\"x\" DEFAULT=\"1\"/>"
        "<FIELD_VALUE NAME=\"y\"/></F>" +
        following_field("b", "Main", "chain", "main", "a") + following_field("c", "Main", "chain", "main", "b", "bx") +
        "<F NAME=\"a_copy\" DATA_TYPE=\"string\" PURPOSE=\"output\"><FIELD_VALUE NAME=\"\" DEFAULT=\"1\"/></F>"
        "<F NAME=\"errors\" DATA_TYPE=\"string\" PURPOSE=\"error\"><FIELD_VALUE NAME=\"\" DEFAULT=\"1\"/></F>"
        "<F NAME=\"warnings\" DATA_TYPE=\"string\" PURPOSE=\"warning\"><FIELD_VALUE NAME=\"\" DEFAULT=\"1\"/></F>" +
        following_field("budget", "Report", "rails", "report", "load", "2") +
        following_field("tally", "Global", "shares", "global", "share", "1") +
        "</CATEGORY>\n"
        "<CATEGORY NAME=\"logic\">"
        "<F NAME=\"mode\" DATA_TYPE=\"string\" PURPOSE=\"input\"><FIELD_VALUE NAME=\"x\" DEFAULT=\"1\"/>"
        "<FIELD_VALUE NAME=\"y\"/></F>" +
        following_field("speed", "Logic", "rows", "logic", "mode") +
        "<F NAME=\"count\" DATA_TYPE=\"int\" PURPOSE=\"input\"><FIELD_VALUE NAME=\"1\" DEFAULT=\"1\"/>"
        "<VALIDATION_RULE><FIELD_VALUE_MIN_INCLUSIVE NAME=\"1\" DEFAULT=\"1\"/>"
        "<FIELD_VALUE_MAX_EXCLUSIVE NAME=\"100\"/></VALIDATION_RULE></F>"
        "<F NAME=\"power\" DATA_TYPE=\"int\" PURPOSE=\"output\"><FIELD_VALUE NAME=\"0\" DEFAULT=\"1\"/></F>"
        "<F NAME=\"note\" DATA_TYPE=\"string\" PURPOSE=\"input\"><FIELD_VALUE NAME=\"\" DEFAULT=\"1\"/></F>"
        "</CATEGORY>\n"
        "<CATEGORY NAME=\"report\">"
        "<F NAME=\"load\" DATA_TYPE=\"double\" PURPOSE=\"input\"><FIELD_VALUE NAME=\"2\" DEFAULT=\"1\"/></F>"
        "<F NAME=\"current\" DATA_TYPE=\"double\" PURPOSE=\"output\"><FIELD_VALUE NAME=\"0\" DEFAULT=\"1\"/></F>"
        "</CATEGORY>\n"
        "<CATEGORY NAME=\"global\">"
        "<F NAME=\"share\" DATA_TYPE=\"int\" PURPOSE=\"input\"><FIELD_VALUE NAME=\"1\" DEFAULT=\"1\"/></F>"
        "</CATEGORY>\n"
        "</FIELDS>";
    // Only chain, rows and rails have a configuration. The fields of messages, sinks, notes and
    // shares live in the GUI alone, so an edit of a note, for example, reaches no translated
    // output.
    text.configurations =
        "<CONFIGURATIONS>\n"
        "<C NAME=\"main\"><FIELD CATEGORY=\"main\" NAME=\"a\"/><FIELD CATEGORY=\"main\" NAME=\"b\"/>"
        "<FIELD CATEGORY=\"main\" NAME=\"c\"/><FIELD CATEGORY=\"main\" NAME=\"a_copy\"/>"
        "<MASTER_GROUP NAME=\"chain\" PAGE=\"Main\"/></C>\n"
        "<C NAME=\"logic\"><FIELD CATEGORY=\"logic\" NAME=\"mode\"/><FIELD CATEGORY=\"logic\" NAME=\"speed\"/>"
        "<FIELD CATEGORY=\"logic\" NAME=\"count\"/><FIELD CATEGORY=\"logic\" NAME=\"power\"/>"
        "<MASTER_GROUP NAME=\"rows\" PAGE=\"Logic\"/></C>\n"
        "<C NAME=\"rail\"><FIELD CATEGORY=\"report\" NAME=\"load\"/><FIELD CATEGORY=\"report\" NAME=\"current\"/>"
        "<MASTER_GROUP NAME=\"rails\" PAGE=\"Report\"/></C>\n"
        "</CONFIGURATIONS>";
    // Range names are what edits, messages and cell checks use to address a field. The supply
    // group gives no row count: its rows come from its two SUPPLY elements, so REPORT_CURRENT has
    // rows 0 and 1. The empty last page also serves as the anchor before which one test inserts a
    // page of its own, so its text must stay as it is.
    text.gui = "<GUI>\n"
               "<PAGE NAME=\"Main\"><GROUP NAME=\"chain\">"
               "<FIELD CATEGORY=\"main\" NAME=\"a\" RANGE_NAME=\"MAIN_A\"/>"
               "<FIELD CATEGORY=\"main\" NAME=\"b\" RANGE_NAME=\"MAIN_B\"/>"
               "<FIELD CATEGORY=\"main\" NAME=\"c\" RANGE_NAME=\"MAIN_C\"/>"
               "<FIELD CATEGORY=\"main\" NAME=\"a_copy\" RANGE_NAME=\"MAIN_A_COPY\"/></GROUP>"
               "<GROUP NAME=\"messages\"><FIELD CATEGORY=\"main\" NAME=\"errors\" RANGE_NAME=\"MAIN_ERRORS\"/>"
               "<FIELD CATEGORY=\"main\" NAME=\"warnings\" RANGE_NAME=\"MAIN_WARNINGS\"/></GROUP>"
               "<GROUP NAME=\"sinks\"><FIELD CATEGORY=\"main\" NAME=\"budget\" RANGE_NAME=\"MAIN_BUDGET\"/>"
               "<FIELD CATEGORY=\"main\" NAME=\"tally\" RANGE_NAME=\"MAIN_TALLY\"/></GROUP></PAGE>\n"
               "<PAGE NAME=\"Logic\"><GROUP NAME=\"rows\" EXPAND_TYPE=\"row\" DEFAULT_ROWS=\"20\">"
               "<FIELD CATEGORY=\"logic\" NAME=\"mode\" RANGE_NAME=\"LOGIC_MODE\"/>"
               "<FIELD CATEGORY=\"logic\" NAME=\"speed\" RANGE_NAME=\"LOGIC_SPEED\"/>"
               "<FIELD CATEGORY=\"logic\" NAME=\"count\" RANGE_NAME=\"LOGIC_COUNT\"/>"
               "<FIELD CATEGORY=\"logic\" NAME=\"power\" RANGE_NAME=\"LOGIC_POWER\"/></GROUP>"
               "<GROUP NAME=\"notes\" EXPAND_TYPE=\"row\" DEFAULT_ROWS=\"3\">"
               "<FIELD CATEGORY=\"logic\" NAME=\"note\" RANGE_NAME=\"LOGIC_NOTE\"/></GROUP></PAGE>\n"
               "<PAGE NAME=\"Report\"><GROUP NAME=\"rails\" EXPAND_TYPE=\"supply\">"
               "<FIELD CATEGORY=\"report\" NAME=\"load\" RANGE_NAME=\"REPORT_LOAD\"/>"
               "<FIELD CATEGORY=\"report\" NAME=\"current\" RANGE_NAME=\"REPORT_CURRENT\"/>"
               "<SUPPLY NAME=\"vcc\" USER_NAME=\"VCC\"><V NAME=\"900\"/></SUPPLY>"
               "<SUPPLY NAME=\"vccio\" USER_NAME=\"VCCIO\"><V NAME=\"1800\"/></SUPPLY>"
               "</GROUP></PAGE>\n"
               "<PAGE NAME=\"Global\"><GROUP NAME=\"shares\" EXPAND_TYPE=\"row_global\" DEFAULT_ROWS=\"2\">"
               "<FIELD CATEGORY=\"global\" NAME=\"share\" RANGE_NAME=\"GLOBAL_SHARE\"/></GROUP></PAGE>\n"
               "<PAGE NAME=\"Hidden\"/>\n"
               "</GUI>";
    return text;
}

// Replaces the first occurrence of a text, which must be there.
void replace_text(std::string& text, const std::string& from, const std::string& to)
{
    // The search text must match to the character. ASSERT_NE leaves this function at once when
    // nothing is found, so replace is not called with npos, which would throw; the calling test
    // goes on with its text unchanged and is marked as failed.
    const size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
}

// The messages whose first element is "set_cell", as (range, row) pairs.
std::set<std::pair<std::string, std::string>> cells_set(const std::vector<QStringList>& messages)
{
    // A set drops the column, the text and repeats: a cell sent twice in one pull, such as an
    // invalid entry and its undoing, counts as one pair. Tests that care about order or number
    // look at the messages themselves.
    std::set<std::pair<std::string, std::string>> cells;
    for (const QStringList& message : messages_named(messages, "set_cell"))
        cells.emplace(message.value(1).toStdString(), message.value(2).toStdString());
    return cells;
}

// Models driven through the controller, by default from the architecture
// above.
class ModelUpdate : public CONTROLLER_MODEL_TEST
{
protected:
    using CONTROLLER_MODEL_TEST::start;
    // An overload declared here hides the base class's start, so the using-declaration is needed
    // for tests that pass their own architecture.
    std::vector<QStringList> start() { return start(update_architecture()); }
};

// One edit must run down the whole chain within a single pull: a = "y" makes b "by", and b no
// longer being "bx" makes c "cy". An update that took c before b would leave c at "cx" until a
// later pull.
TEST_F(ModelUpdate, AChainOfSingleRowFieldsSettlesInOnePull)
{
    start();
    EXPECT_EQ(cell("Main", "MAIN_B"), "bx");
    EXPECT_EQ(cell("Main", "MAIN_C"), "cx");
    EXPECT_EQ(cell("Main", "MAIN_A_COPY"), "x");

    // From here on the start values differ from the expected ones in all four cells, so a check
    // cannot pass on a value left over from the start.
    edit("MAIN_A", 0, "y");
    const std::vector<QStringList> messages = pull();
    EXPECT_EQ(cell("Main", "MAIN_A"), "y");
    EXPECT_EQ(cell("Main", "MAIN_B"), "by");
    EXPECT_EQ(cell("Main", "MAIN_C"), "cy");
    // The entry reached the configuration and its translated output.
    EXPECT_EQ(cell("Main", "MAIN_A_COPY"), "y");
    // Reads c from the stored configuration instead of from the page, which shows that the derived
    // value went there too and not just into the cell.
    EXPECT_EQ(model().get_pe_manager()->get_field_value(FIELD_TYPE_ID("main", "c"), "main", 0)->value_to_string(),
              "cy");
    // b and c offer their new choices in their own lists.
    for (const auto& list : {std::make_pair("MAIN_B", "by"), std::make_pair("MAIN_C", "cy")})
    {
        // A dropdown cell's list is a range of its own, found by row and column. Its name is built
        // from the field's range name and the row, giving "Dropdown_List_MAIN_B_0" here.
        const RANGE* hidden = model().get_worksheet("Main")->get_range(list.first)->get_hidden_range(0, 0);
        ASSERT_NE(hidden, nullptr);
        EXPECT_EQ(hidden->get_name(), "Dropdown_List_" + std::string(list.first) + "_0");
        EXPECT_EQ(hidden->get(0, 0), list.second);
        // The message holds the range name, row, column and text. A count of exactly 1 rules out
        // both a list that was not sent and one sent twice while the chain settled.
        const QStringList expected = {"set_cell", QString::fromStdString(hidden->get_name()), "0", "0", list.second};
        EXPECT_EQ(std::count(messages.begin(), messages.end(), expected), 1) << expected.join(",").toStdString();
    }
    EXPECT_TRUE(messages_named(messages, "display_message").empty());
    // Nothing is left for another pull.
    EXPECT_FALSE(model().is_dirty());
    // A model that still had work after the first pull would send messages here, so the empty
    // result confirms that the chain came to rest.
    EXPECT_TRUE(pull().empty());
}

// In a row group, a field depends on the source in its own row. With mode set to "y" in row 3,
// speed becomes "speedy" there, and the 19 other rows must keep "speedx" and must not be sent.
TEST_F(ModelUpdate, ARowChangeMarksTheSameRowOfItsDependentsOnly)
{
    start();
    edit("LOGIC_MODE", 3, "y");
    const std::vector<QStringList> messages = pull();
    EXPECT_EQ(cell("Logic", "LOGIC_SPEED", 3), "speedy");
    for (unsigned row = 0; row < 20; ++row)
    {
        if (row != 3)
        {
            EXPECT_EQ(cell("Logic", "LOGIC_SPEED", row), "speedx") << row;
        }
    }
    // Every cell written on the page belongs to row 3: the edit, the
    // dependent field with its list, the row's output.
    for (const auto& written : cells_set(messages))
    {
        // Finding the prefix at position 0 limits the check to cells of this page. Outputs
        // elsewhere, such as MAIN_A_COPY, are sent at every update and have rows of their own.
        if (written.first.rfind("LOGIC_", 0) == 0)
        {
            EXPECT_EQ(written.second, "3") << written.first;
        }
        if (written.first.rfind("Dropdown_List_LOGIC_", 0) == 0)
        {
            // A list's cells are in row 0 of the list, so the message's row says nothing about the
            // group row it serves. That row is read from the end of the list's name.
            EXPECT_EQ(written.first.back(), '3') << written.first;
        }
    }
    // The loop above passes when nothing at all was sent, so these three checks demand the cells
    // that row 3 must send.
    EXPECT_EQ(cells_set(messages).count({"LOGIC_SPEED", "3"}), 1u);
    EXPECT_EQ(cells_set(messages).count({"LOGIC_POWER", "3"}), 1u);
    EXPECT_EQ(cells_set(messages).count({"Dropdown_List_LOGIC_SPEED_3", "0"}), 1u);
}

// A row whose choices change gets them in its own list, sent again whole;
// the other rows' lists stay as they are and are not sent.
TEST_F(ModelUpdate, EachRowShowsItsChoicesInItsOwnList)
{
    start();
    // The range is fetched once and used across the pulls, while the hidden range is asked for
    // again after each pull, so that the check sees whatever list the row has at that time.
    const RANGE* speed = model().get_worksheet("Logic")->get_range("LOGIC_SPEED");
    // A list stores its choices side by side in row 0, so its width is the number of choices.
    // Comparing the whole vector also catches an old choice left behind the new one.
    const auto choices = [](const RANGE* list) {
        std::vector<std::string> texts;
        for (unsigned column = 0; column < list->get_width(); ++column)
            texts.push_back(list->get(0, column));
        return texts;
    };
    // Each of the 20 rows has a list from the start, even though all of them offer the same
    // "speedx".
    for (unsigned row = 0; row < 20; ++row)
        EXPECT_EQ(speed->get_hidden_range(row, 0)->get_name(), "Dropdown_List_LOGIC_SPEED_" + std::to_string(row));

    edit("LOGIC_MODE", 3, "y");
    std::vector<QStringList> messages = pull();
    EXPECT_EQ(choices(speed->get_hidden_range(3, 0)), std::vector<std::string>{"speedy"});
    EXPECT_EQ(choices(speed->get_hidden_range(4, 0)), std::vector<std::string>{"speedx"});
    // The change is written into the existing list; no new hidden range is made for it. Row 4
    // serves as the neighbour that must stay out of the messages.
    EXPECT_TRUE(messages_named(messages, "create_hidden_range").empty());
    EXPECT_EQ(cells_set(messages).count({"Dropdown_List_LOGIC_SPEED_3", "0"}), 1u);
    EXPECT_EQ(cells_set(messages).count({"Dropdown_List_LOGIC_SPEED_4", "0"}), 0u);

    // Going back to "x" replaces one choice by one choice, so the list keeps its width and needs
    // neither a new range nor a resize.
    edit("LOGIC_MODE", 3, "x");
    messages = pull();
    EXPECT_EQ(choices(speed->get_hidden_range(3, 0)), std::vector<std::string>{"speedx"});
    EXPECT_TRUE(messages_named(messages, "create_hidden_range").empty());
    EXPECT_TRUE(messages_named(messages, "resize").empty());
}

// A field that names a source in a supply or row_global group is not updated when that source
// changes. After load goes from 2 to 7, budget's first rule no longer fits, yet the cell must keep
// the text it had at the start.
TEST_F(ModelUpdate, SupplyAndRowGlobalSourcesMarkNothing)
{
    start();
    // The start texts are taken from the model instead of being written out, since the point is
    // that they do not change, whatever they are.
    const std::string budget = cell("Main", "MAIN_BUDGET");
    const std::string tally = cell("Main", "MAIN_TALLY");
    for (const auto& change :
         std::vector<std::pair<std::string, std::string>>{{"REPORT_LOAD", "7"}, {"GLOBAL_SHARE", "5"}})
    {
        SCOPED_TRACE(change.first);
        edit(change.first, 0, change.second);
        const std::vector<QStringList> messages = pull();
        // The source's own edit must still arrive; otherwise the unchanged dependents would prove
        // nothing.
        EXPECT_EQ(cell(change.first == "REPORT_LOAD" ? "Report" : "Global", change.first), change.second);
        for (const auto& written : cells_set(messages))
        {
            // Searching anywhere in the name covers the field's cell and its dropdown list alike,
            // as both names contain the word.
            EXPECT_EQ(written.first.find("BUDGET"), std::string::npos);
            EXPECT_EQ(written.first.find("TALLY"), std::string::npos);
        }
    }
    EXPECT_EQ(cell("Main", "MAIN_BUDGET"), budget);
    EXPECT_EQ(cell("Main", "MAIN_TALLY"), tally);
    // The dependent is not merely waiting for a later update: its range carries no mark that would
    // bring it into one.
    EXPECT_FALSE(model().get_worksheet("Main")->get_range("MAIN_BUDGET")->is_dirty());
}

// One lone edit that breaks a validation rule is taken back to the cell's previous text and
// reported once. Edits of several ranges before a pull, and a dropdown text outside the choices,
// are corrected without a message.
TEST_F(ModelUpdate, AnInvalidUserEditIsUndoneWithOneMessage)
{
    start();
    // Storing 7 first makes the undo recognisable: the cell must return to 7, the last valid text,
    // and not to the default 1.
    edit("LOGIC_COUNT", 2, "7");
    pull();
    // The rule accepts 1 up to but not including 100, so 500 fails at the upper bound.
    edit("LOGIC_COUNT", 2, "500");
    const std::vector<QStringList> messages = pull();
    EXPECT_EQ(cell("Logic", "LOGIC_COUNT", 2), "7");
    const std::vector<QStringList> displays = messages_named(messages, "display_message");
    // ASSERT stops the test here when the count is wrong, because the next lines index the first
    // message.
    ASSERT_EQ(displays.size(), 1u);
    EXPECT_EQ(displays[0].value(2), "true");
    EXPECT_FALSE(displays[0].value(1).isEmpty());
    // The edit's echo, then the previous text put back.
    const std::vector<QStringList> count_cells = [&] {
        // Keeps the order of the messages for this one range. The order matters, since a front end
        // that applied them the other way round would end up showing 500.
        std::vector<QStringList> cells;
        for (const QStringList& message : messages_named(messages, "set_cell"))
        {
            if (message.value(1) == "LOGIC_COUNT")
                cells.push_back(message);
        }
        return cells;
    }();
    EXPECT_EQ(count_cells, (std::vector<QStringList>{{"set_cell", "LOGIC_COUNT", "2", "0", "500"},
                                                     {"set_cell", "LOGIC_COUNT", "2", "0", "7"}}));
    // The refused value did not reach the translation: the row's output still copies the restored
    // count.
    EXPECT_EQ(cell("Logic", "LOGIC_POWER", 2), "7");

    // Edits of two ranges before one pull are not the user's edit: each
    // invalid value is replaced by the check's value, silently.
    edit("LOGIC_COUNT", 4, "0");
    // With this second range changed before the pull, the count of 0, which is below the minimum
    // 1, becomes "1", and the mode "z", which is no choice, becomes the default "x".
    edit("LOGIC_MODE", 1, "z");
    const std::vector<QStringList> replaced = pull();
    EXPECT_TRUE(messages_named(replaced, "display_message").empty());
    EXPECT_EQ(cell("Logic", "LOGIC_COUNT", 4), "1");
    EXPECT_EQ(cell("Logic", "LOGIC_MODE", 1), "x");
    // A dropdown edit outside its choices is no user message either.
    edit("LOGIC_MODE", 1, "z");
    EXPECT_TRUE(messages_named(pull(), "display_message").empty());
    EXPECT_EQ(cell("Logic", "LOGIC_MODE", 1), "x");
}

// Typing near the end of a group with enough rows adds five rows. The edit must be valid, and the
// new rows must come complete with configurations, outputs and dropdown values.
TEST_F(ModelUpdate, AValidEditNearTheEndOfALargeGroupGrowsIt)
{
    start();
    const auto rows = [this](const std::string& group) {
        return model().get_worksheet("Logic")->get_group_description(group)->get_row_count();
    };
    // Here rows_after is the size after all cases so far, not the growth caused by one case.
    struct CASE
    {
        std::string range;
        unsigned row;
        std::string text;
        int rows_after;
    };
    // rows: 20 rows, growth from row 15 on (row > 20 - 6), an invalid edit
    // never grows; notes: 3 rows, never.
    const std::vector<CASE> cases = {
        {"LOGIC_COUNT", 14, "5", 20}, {"LOGIC_COUNT", 15, "500", 20}, {"LOGIC_COUNT", 15, "5", 25},
        {"LOGIC_MODE", 20, "y", 30},  {"LOGIC_NOTE", 2, "n", 3},
    };
    // The order of the cases matters. Row 14 is not above 20 - 6 = 14, so nothing grows; row 15
    // is, but 500 is invalid; the valid 5 gives 25 rows. The limit is then 25 - 6 = 19, so row 20,
    // which did not exist at the start, is above it and gives 30. Three notes stay three although
    // row 2 is the last.
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.range + " " + std::to_string(c.row) + " " + c.text);
        edit(c.range, c.row, c.text);
        pull();
        EXPECT_EQ(rows(c.range == "LOGIC_NOTE" ? "notes" : "rows"), c.rows_after);
        // The group's row count and the height of its ranges are kept separately and must agree
        // after each step.
        EXPECT_EQ(model().get_worksheet("Logic")->get_range(c.range)->get_height(),
                  static_cast<unsigned>(c.rows_after));
    }
    // The new rows have their configurations and show them.
    EXPECT_EQ(model().get_pe_manager()->get_configuration_count("logic"), 30u);
    // Row 29 is the last one added and was never edited, so it shows what a new row starts with:
    // count 1 copied to power, and mode "x" giving "speedx".
    EXPECT_EQ(cell("Logic", "LOGIC_POWER", 29), "1");
    EXPECT_EQ(cell("Logic", "LOGIC_SPEED", 29), "speedx");
    EXPECT_EQ(rows("notes"), 3);
}

// Findings collect on the worksheet until the update of the ranges writes them as text. With none,
// the heading stands alone; otherwise it has a colon, a blank line and one line per finding in the
// order added.
TEST_F(ModelUpdate, ErrorAndWarningRanges)
{
    start();
    EXPECT_EQ(cell("Main", "MAIN_ERRORS"), "Errors (0)");
    EXPECT_EQ(cell("Main", "MAIN_WARNINGS"), "Warnings (0)");

    WORKSHEET* main = model().get_worksheet("Main");
    for (const char* warning : {"first", "second", "third"})
        main->add_warning(warning);
    // The angle brackets must come out as they went in: the text is not escaped for XML or HTML.
    main->add_error("only <one>");
    main->update_error_warning_ranges();
    EXPECT_EQ(cell("Main", "MAIN_WARNINGS"), "Warnings (3):\n\nfirst\nsecond\nthird\n");
    EXPECT_EQ(cell("Main", "MAIN_ERRORS"), "Errors (1):\n\nonly <one>\n");
    // The findings are gone once shown.
    main->update_error_warning_ranges();
    // Writing the text empties the lists, so a second call without new findings returns to a count
    // of 0. Findings that were kept would pile up from update to update.
    EXPECT_EQ(cell("Main", "MAIN_ERRORS"), "Errors (0)");
    EXPECT_EQ(cell("Main", "MAIN_WARNINGS"), "Warnings (0)");
}

// The rule compares a field of configuration main, row 0, with a constant and files an error on
// the named page when the comparison fails. In the message, %lhs becomes the field's value and
// %rhs the constant.
TEST_F(ModelUpdate, DesignChecksFileTheirFindingsOnTheirPages)
{
    ARCHITECTURE_TEXT text = update_architecture();
    // An error on Main while a is not x; the operator in any letter case.
    text.global_rules = "<GLOBAL_RULES><RULE NAME=\"GLOBAL_VALIDATION_FUNCTIONS::compare\">"
                        "<TRANSLATION_PARAMETER DATA_TYPE=\"string\" VALUE=\"Main\" NAME=\"page\"/>"
                        "<TRANSLATION_PARAMETER DATA_TYPE=\"string\" VALUE=\"main\" NAME=\"lhs_config\"/>"
                        "<TRANSLATION_PARAMETER DATA_TYPE=\"unsigned_int\" VALUE=\"0\" NAME=\"lhs_config_id\"/>"
                        "<TRANSLATION_PARAMETER DATA_TYPE=\"string\" VALUE=\"main\" NAME=\"lhs_category\"/>"
                        "<TRANSLATION_PARAMETER DATA_TYPE=\"string\" VALUE=\"a\" NAME=\"lhs_field\"/>"
                        "<TRANSLATION_PARAMETER DATA_TYPE=\"string\" VALUE=\"x\" NAME=\"rhs_constant\"/>"
                        "<TRANSLATION_PARAMETER DATA_TYPE=\"string\" VALUE=\"Eq\" NAME=\"op\"/>"
                        "<TRANSLATION_PARAMETER DATA_TYPE=\"string\" VALUE=\"a is %lhs, not %rhs\" NAME=\"message\"/>"
                        "</RULE></GLOBAL_RULES>";
    start(text);
    // At the start a is "x", so the comparison holds and no error is filed.
    EXPECT_EQ(cell("Main", "MAIN_ERRORS"), "Errors (0)");

    edit("MAIN_A", 0, "y");
    pull();
    EXPECT_EQ(cell("Main", "MAIN_ERRORS"), "Errors (1):\n\na is y, not x\n");
    EXPECT_EQ(cell("Main", "MAIN_WARNINGS"), "Warnings (0)");

    // The check runs again at each of these updates, so the error vanishes once the value fits,
    // without anything having to remove it.
    edit("MAIN_A", 0, "x");
    pull();
    EXPECT_EQ(cell("Main", "MAIN_ERRORS"), "Errors (0)");
}

// The button makes the next pull write outputs although no input changed. Without the button, a
// pull on a settled model sends nothing.
TEST_F(ModelUpdate, RecalculateRunsTheWholePipelineAndAPullOnACleanModelNothing)
{
    start();
    EXPECT_TRUE(pull().empty());

    push({"button_push", "recalculate"});
    const std::set<std::pair<std::string, std::string>> cells = cells_set(pull());
    // REPORT_CURRENT appears twice because the supply group has two rails. LOGIC_POWER is absent,
    // since a row group's outputs are sent for changed rows and none changed. Comparing whole sets
    // also makes sure that no input cell is sent.
    const std::set<std::pair<std::string, std::string>> outputs = {{"MAIN_A_COPY", "0"},
                                                                   {"REPORT_CURRENT", "0"},
                                                                   {"REPORT_CURRENT", "1"},
                                                                   {"MAIN_ERRORS", "0"},
                                                                   {"MAIN_WARNINGS", "0"}};
    EXPECT_EQ(cells, outputs);
    EXPECT_FALSE(model().is_dirty());
    EXPECT_TRUE(pull().empty());
}

// Updating fields in this order lets one pass settle a chain, because a field's sources have their
// new values before the field is looked at.
TEST_F(ModelUpdate, TheFieldOrderPutsEveryFieldAfterItsSources)
{
    start();
    const std::vector<GROUP_FIELD_KEY>& order = model().get_field_order();
    // Returns the index of a field in the order, or order.size() when it is not there, so a
    // missing field looks as if it came after all others.
    const auto position = [&order](const std::string& page, const std::string& group, const std::string& category,
                                   const std::string& name) {
        const GROUP_FIELD_KEY place(FIELD_TYPE_ID(page, group), FIELD_TYPE_ID(category, name));
        return std::find(order.begin(), order.end(), place) - order.begin();
    };
    EXPECT_LT(position("Main", "chain", "main", "a"), position("Main", "chain", "main", "b"));
    EXPECT_LT(position("Main", "chain", "main", "b"), position("Main", "chain", "main", "c"));
    EXPECT_LT(position("Logic", "rows", "logic", "mode"), position("Logic", "rows", "logic", "speed"));
    // A missing c would have passed the check of b before c, as its position would be the size;
    // this check shows that c is really in the order. The casts match the signed type of the
    // iterator difference.
    EXPECT_LT(position("Main", "chain", "main", "c"), static_cast<long>(order.size()));
    // Outputs without sources and error texts are not in it.
    EXPECT_EQ(position("Main", "chain", "main", "a_copy"), static_cast<long>(order.size()));
    EXPECT_EQ(position("Main", "messages", "main", "errors"), static_cast<long>(order.size()));
    const GROUP_FIELD_KEY_SET* dependents =
        model().get_dependent_fields(GROUP_FIELD_KEY(FIELD_TYPE_ID("Main", "chain"), FIELD_TYPE_ID("main", "a")));
    ASSERT_NE(dependents, nullptr);
    // The set holds direct dependents alone: b reads a, while c reads b and is reached through it.
    // The output a_copy is fed by a translation rule, not by a dropdown rule, and is not counted.
    EXPECT_EQ(dependents->size(), 1u);
    EXPECT_EQ(dependents->count(GROUP_FIELD_KEY(FIELD_TYPE_ID("Main", "chain"), FIELD_TYPE_ID("main", "b"))), 1u);
}

// True cycles of rules are refused already while the architecture is read,
// since the reset defaults of their fields would depend on each other; the
// order refuses what the rules leave unreached.
TEST(ModelFieldOrder, UnreachedSourcesFailInitialization)
{
    // The failure names one field after this common start, so the prefix is kept apart from the
    // two possible endings.
    const std::string cycle_prefix =
        "There's a cycle in the dependencies defined in the architecture XML file. The field ";
    {
        // A source that no input leads to (a field of a group that does
        // not exist) leaves b and every field after it unreached.
        MODEL_WORLD world;
        ARCHITECTURE_TEXT text = update_architecture();
        // The old text is produced by the same helper with the same arguments as in the
        // architecture, so it matches exactly. The replacement changes just the group name to one
        // that no page has.
        replace_text(text.fields, following_field("b", "Main", "chain", "main", "a"),
                     following_field("b", "Main", "nowhere", "main", "a"));
        const std::string failure = failure_message([&] { world.initialize(text); });
        // Both b and c stay unreached, since c waits for b. Which of them the message names is
        // left open, so either one is accepted.
        const std::set<std::string> named = {cycle_prefix + "main/b is part of the cycle.",
                                             cycle_prefix + "main/c is part of the cycle."};
        EXPECT_EQ(named.count(failure), 1u) << failure;
    }
}

// An output that feeds on itself changes at every translation, so the repeated update of a
// row_related group would go on forever without a limit. Reaching the limit must end in a message,
// not in a hang, and must leave the model usable.
TEST_F(ModelUpdate, ARowRelatedTypeThatNeverSettlesFailsAfterItsLimit)
{
    // The new configuration, field and page have to be added to all four texts. Each insertion
    // replaces a closing tag, or the last page, by the new part followed by that same text.
    ARCHITECTURE_TEXT text = update_architecture();
    // Each translation doubles the output.
    replace_text(text.translation_rules, "</TRANSLATION_RULES>",
                 "<C CONFIGURATION=\"loop\"><OUTPUT_FIELD CATEGORY=\"loop\" NAME=\"grow\">"
                 "<T TYPE=\"FUNCTION\" NAME=\"TRANSLATION_FUNCTIONS::multiply_by_scalar\">"
                 "<TRANSLATION_PARAMETER DATA_TYPE=\"double\" VALUE=\"2\"/>"
                 "<TRANSLATION_PARAMETER DATA_TYPE=\"string\" VALUE=\"loop\" NAME=\"field_category\"/>"
                 "<TRANSLATION_PARAMETER DATA_TYPE=\"string\" VALUE=\"grow\" NAME=\"field_name\"/>"
                 "</T></OUTPUT_FIELD></C></TRANSLATION_RULES>");
    replace_text(text.fields, "</FIELDS>",
                 "<CATEGORY NAME=\"loop\"><F NAME=\"grow\" DATA_TYPE=\"double\" PURPOSE=\"output\">"
                 "<FIELD_VALUE NAME=\"1\" DEFAULT=\"1\"/></F></CATEGORY></FIELDS>");
    replace_text(text.configurations, "</CONFIGURATIONS>",
                 "<C NAME=\"loop\"><FIELD CATEGORY=\"loop\" NAME=\"grow\"/>"
                 "<MASTER_GROUP NAME=\"loops\" PAGE=\"Loop\"/></C></CONFIGURATIONS>");
    replace_text(text.gui, "<PAGE NAME=\"Hidden\"/>",
                 "<PAGE NAME=\"Loop\"><GROUP NAME=\"loops\" EXPAND_TYPE=\"row_related\" DEFAULT_ROWS=\"1\">"
                 "<FIELD CATEGORY=\"loop\" NAME=\"grow\" RANGE_NAME=\"LOOP_GROW\"/></GROUP></PAGE>"
                 "<PAGE NAME=\"Hidden\"/>");

    // The failure already happens during the start, which reports it as its last message instead
    // of throwing.
    const std::vector<QStringList> messages = start(text);
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back().value(0), "display_message");
    EXPECT_NE(messages.back().value(1).toStdString().find(
                  "] An error occurred inside function update_output_ranges_for_row_related_expandable_groups. "
                  "Please contact Ombrix support."),
              std::string::npos)
        << messages.back().value(1).toStdString();
    // Created with one translation, then 61 in the failed update.
    const auto grown = [this] {
        // Reads the stored value, since the number of doublings tells how many translations ran.
        return model().get_pe_manager()->get_field_value(FIELD_TYPE_ID("loop", "grow"), "loop", 0)->get_value_double();
    };
    // From 1, one translation at creation and 61 in the update give 2 to the power 62. Powers of
    // two are exact in a double, so a plain comparison works.
    EXPECT_EQ(grown(), std::ldexp(1.0, 62));

    // The failed update is not run again until something changes.
    EXPECT_FALSE(model().is_dirty());
    EXPECT_TRUE(pull().empty());
    EXPECT_EQ(grown(), std::ldexp(1.0, 62));
    // An unrelated edit starts a full update, which fails again after 61 more doublings: 62 + 61 =
    // 123.
    edit("MAIN_A", 0, "y");
    EXPECT_EQ(messages_named(pull(), "display_message").size(), 1u);
    EXPECT_EQ(grown(), std::ldexp(1.0, 123));
    // What the failed update had written stays.
    EXPECT_EQ(cell("Main", "MAIN_B"), "by");
}

// After an edit the model sends only the cells whose text changed; a
// recalculation, a reset, a new shape of a group and a front-end text the
// model does not hold make the next update send every output again. What
// the front end shows is the model's text throughout.
// Every output cell that an update writes is sent, its text changed or not:
// the single-row outputs, the supply rows and the error and warning texts
// at every update, a row group's outputs for the rows it changed.
TEST_F(ModelUpdate, AnUpdateSendsEveryOutputCellItWrites)
{
    FRONT_END_CELLS front_end;
    front_end.take(start());
    typedef std::set<std::pair<std::string, std::string>> CELLS;
    // These five cells are expected after each pull in this test, whatever was edited, so the
    // cases list just what comes on top.
    const CELLS written_always = {{"MAIN_A_COPY", "0"},
                                  {"REPORT_CURRENT", "0"},
                                  {"REPORT_CURRENT", "1"},
                                  {"MAIN_ERRORS", "0"},
                                  {"MAIN_WARNINGS", "0"}};
    struct CASE
    {
        std::string what;
        std::vector<QStringList> pushes;
        // The other cells sent; none beyond them unless the case grows a
        // group.
        CELLS changed;
        bool grows;
    };
    // The cases run in order on one model. The invalid 500 in row 2 goes back to the 7 of the
    // first case, and LOGIC_POWER is still sent with unchanged text. Row 15 is above 20 - 6 = 14,
    // so that case grows the group to 25 rows; row 3 in the following case is far from the new
    // limit.
    const std::vector<CASE> cases = {
        {"an edit changing its row's output",
         {{"set_cell", "LOGIC_COUNT", "2", "0", "7"}},
         {{"LOGIC_COUNT", "2"}, {"LOGIC_POWER", "2"}},
         false},
        {"an edit changing no output", {{"set_cell", "LOGIC_NOTE", "1", "0", "n"}}, {{"LOGIC_NOTE", "1"}}, false},
        {"an invalid edit, put back",
         {{"set_cell", "LOGIC_COUNT", "2", "0", "500"}},
         {{"LOGIC_COUNT", "2"}, {"LOGIC_POWER", "2"}},
         false},
        {"a front-end text in an output cell, dropped, then an edit",
         {{"set_cell", "MAIN_A_COPY", "0", "0", "typed"}, {"set_cell", "LOGIC_NOTE", "0", "0", "m"}},
         {{"LOGIC_NOTE", "0"}},
         false},
        {"an edit that grows its group",
         {{"set_cell", "LOGIC_COUNT", "15", "0", "5"}},
         {{"LOGIC_COUNT", "15"}, {"LOGIC_POWER", "15"}},
         true},
        {"the next edit",
         {{"set_cell", "LOGIC_COUNT", "3", "0", "9"}},
         {{"LOGIC_COUNT", "3"}, {"LOGIC_POWER", "3"}},
         false},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.what);
        for (const QStringList& message : c.pushes)
        {
            push(message);
            // The user sees typed text at once, before the model answers. Recording it here means
            // that the final comparison fails if the model drops an entry, such as "typed" in an
            // output, without sending the right text back.
            if (message.value(0) == "set_cell")
                front_end.typed(message.value(1).toStdString(), message.value(2).toUInt(),
                                message.value(4).toStdString());
        }
        const std::vector<QStringList> messages = pull();
        front_end.take(messages);
        const CELLS sent = cells_set(messages);
        CELLS expected = c.changed;
        expected.insert(written_always.begin(), written_always.end());
        // Checking cell by cell names the missing one in the failure, which a comparison of whole
        // sets would bury.
        for (const auto& cell : expected)
            EXPECT_EQ(sent.count(cell), 1u) << cell.first << " " << cell.second;
        // Growing a group also sends the cells of the new rows, so there the expected cells are a
        // minimum; in the other cases they are the complete set.
        if (!c.grows)
        {
            EXPECT_EQ(sent, expected);
        }
        // Whatever was sent, the front end's copy must now equal the model. This catches a cell
        // that changed in the model without a message, even if no case lists it.
        front_end.expect_model_shown(model());
    }
    // A recalculation, nothing changed: the same outputs again.
    push({"button_push", "recalculate"});
    // The rows edited in the cases are settled by now, so the row group contributes nothing to a
    // recalculation.
    EXPECT_EQ(cells_set(pull()), written_always);
}

} // namespace
