// The messages that the controller sends for whole front-end requests (a
// page reset, a design opened, an edit near the end of a growing group, an
// edit at the head of a chain of single-row fields), message by message, and
// the refusal of a dropdown cell in a model without the page "Hidden".

#include "controller.h"
#include "field_type_description.h"
#include "model.h"
#include "range.h"
#include "worksheet.h"
#include "zan_architecture.h"

#include "architecture_file.h"
#include "controller_model_test.h"
#include "model_world.h"

#include <gtest/gtest.h>

#include <QMetaType>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace
{
// What each of the ten kinds of message holds after its word, by type:
// 's' text, 'u' unsigned, 'i' signed, 'b' flag.
const std::map<QString, std::string>& kinds()
{
    static const std::map<QString, std::string> s_kinds = {{"set_cell", "suus"},
                                                           {"resize", "suu"},
                                                           {"display_message", "sb"},
                                                           {"display_custom_message", "ss"},
                                                           {"create_hidden_range", "ssuu"},
                                                           {"create_backend_range", "suu"},
                                                           {"lock_range", "sbuui"},
                                                           {"init_gui", "s"},
                                                           {"data_imported", "si"},
                                                           {"data_exported", "s"}};
    return s_kinds;
}

// Fails unless the pulled message is one of the ten kinds with the elements
// of its kind.
void expect_known_layout(const QVariant& pulled)
{
    ASSERT_EQ(pulled.userType(), QMetaType::QVariantList);
    const QVariantList elements = pulled.toList();
    ASSERT_FALSE(elements.isEmpty());
    const auto kind = kinds().find(elements[0].toString());
    ASSERT_NE(kind, kinds().end()) << elements[0].toString().toStdString();
    const std::string& layout = kind->second;
    ASSERT_EQ(static_cast<size_t>(elements.size()), layout.size() + 1) << elements[0].toString().toStdString();
    const std::map<char, int> types = {
        {'s', QMetaType::QString}, {'u', QMetaType::UInt}, {'i', QMetaType::Int}, {'b', QMetaType::Bool}};
    for (size_t at = 0; at < layout.size(); ++at)
    {
        EXPECT_EQ(elements[static_cast<int>(at + 1)].userType(), types.at(layout[at]))
            << elements[0].toString().toStdString() << " element " << at + 1;
    }
}

QStringList set_cell(const QString& range, unsigned row, const QString& text, unsigned column = 0)
{
    return {"set_cell", range, QString::number(row), QString::number(column), text};
}

QStringList lock(const QString& range, bool locked, unsigned row)
{
    return {"lock_range", range, locked ? "true" : "false", QString::number(row), "0", "0"};
}

QString hidden(const QString& range, unsigned row)
{
    return "Dropdown_List_" + range + "_" + QString::number(row);
}

// A dropdown cell's choices as its hidden range receives them: its link
// and shape when asked for, then every choice.
std::vector<QStringList> choices(const QString& range, unsigned row, const QStringList& texts, bool linked)
{
    std::vector<QStringList> messages;
    if (linked)
    {
        messages.push_back({"create_hidden_range", hidden(range, row), range, QString::number(row), "0"});
        messages.push_back({"resize", hidden(range, row), QString::number(texts.size()), "1"});
    }
    for (int column = 0; column < texts.size(); ++column)
        messages.push_back(set_cell(hidden(range, row), 0, texts[column], static_cast<unsigned>(column)));
    return messages;
}

// An input cell put back to its reset value: its lock state (a dropdown of
// one choice is locked), its choices when it is a dropdown, its text.
std::vector<QStringList> reset_cell(const QString& range,
                                    unsigned row,
                                    const QString& text,
                                    const QStringList& dropdown = {},
                                    bool linked = false)
{
    std::vector<QStringList> messages = {lock(range, dropdown.size() == 1, row)};
    if (!dropdown.isEmpty())
    {
        const std::vector<QStringList> list = choices(range, row, dropdown, linked);
        messages.insert(messages.end(), list.begin(), list.end());
    }
    messages.push_back(set_cell(range, row, text));
    return messages;
}

// Fails at the first message that differs from the one expected, naming both.
void expect_messages(const std::vector<QStringList>& actual, const std::vector<QStringList>& expected)
{
    for (size_t at = 0; at < std::max(actual.size(), expected.size()); ++at)
    {
        const QString got = at < actual.size() ? actual[at].join(" | ") : QString("(none)");
        const QString wanted = at < expected.size() ? expected[at].join(" | ") : QString("(none)");
        if (got != wanted)
        {
            ADD_FAILURE() << "message " << at << " of " << actual.size() << " (" << expected.size()
                          << " expected):\n  got    " << got.toStdString() << "\n  wanted " << wanted.toStdString();
            return;
        }
    }
}

void append(std::vector<QStringList>& messages, const std::vector<QStringList>& more)
{
    messages.insert(messages.end(), more.begin(), more.end());
}

// One page of one row group: a dropdown mode (x or y), a count of 1 to 99
// and its output copy, and a note; the inputs are read from own design
// files. A chain a -> b -> c of dropdowns on a page of its own, each
// offering the one choice that follows its source. The page of hidden
// lists unless told otherwise.
ARCHITECTURE_TEXT messages_architecture(unsigned rows, bool with_hidden_page = true)
{
    const auto follows = [](const std::string& name, const std::string& source, const std::string& value) {
        return "<F NAME=\"" + name +
               "\" DATA_TYPE=\"string\" PURPOSE=\"input\"><DEPENDENT_DROPDOWN_RULE>"
               "<SRC_FIELD PAGE_NAME=\"Main\" GUI_GROUP_NAME=\"chain\" CATEGORY=\"main\" NAME=\"" +
               source + "\" DATA_TYPE=\"string\"><FIELD_VALUE NAME=\"" + value +
               "\"/></SRC_FIELD><FIELD_VALUE NAME=\"" + name +
               "x\" DEFAULT=\"1\"/></DEPENDENT_DROPDOWN_RULE><DEPENDENT_DROPDOWN_RULE><FIELD_VALUE NAME=\"" + name +
               "y\" DEFAULT=\"1\"/></DEPENDENT_DROPDOWN_RULE></F>";
    };
    const auto own_rule = [](const std::string& key, const std::string& block) {
        return "<ZAN_IMPORT_RULE TYPE=\"FIELD\" NAME=\"" + key + "\"><BLOCK NAME=\"" + block +
               "\"/><VERSION VALUE=\"2.13\"/></ZAN_IMPORT_RULE>";
    };
    ARCHITECTURE_TEXT text;
    text.translation_rules = "<TRANSLATION_RULES><C CONFIGURATION=\"logic\">"
                             "<OUTPUT_FIELD CATEGORY=\"logic\" NAME=\"power\">"
                             "<T TYPE=\"FIELD\" CATEGORY=\"logic\" NAME=\"count\"/></OUTPUT_FIELD></C>"
                             "</TRANSLATION_RULES>";
    text.fields = "<FIELDS><CATEGORY NAME=\"logic\">"
                  "<F NAME=\"mode\" DATA_TYPE=\"string\" PURPOSE=\"input\"><FIELD_VALUE NAME=\"x\" DEFAULT=\"1\"/>"
                  "<FIELD_VALUE NAME=\"y\"/></F>"
                  "<F NAME=\"count\" DATA_TYPE=\"int\" PURPOSE=\"input\"><FIELD_VALUE NAME=\"1\" DEFAULT=\"1\"/>"
                  "<VALIDATION_RULE><FIELD_VALUE_MIN_INCLUSIVE NAME=\"1\" DEFAULT=\"1\"/>"
                  "<FIELD_VALUE_MAX_EXCLUSIVE NAME=\"100\"/></VALIDATION_RULE></F>"
                  "<F NAME=\"power\" DATA_TYPE=\"int\" PURPOSE=\"output\"><FIELD_VALUE NAME=\"0\" DEFAULT=\"1\"/></F>"
                  "<F NAME=\"note\" DATA_TYPE=\"string\" PURPOSE=\"input\"><FIELD_VALUE NAME=\"-\" DEFAULT=\"1\"/></F>"
                  "</CATEGORY><CATEGORY NAME=\"main\">"
                  "<F NAME=\"a\" DATA_TYPE=\"string\" PURPOSE=\"input\"><FIELD_VALUE NAME=\"x\" DEFAULT=\"1\"/>"
                  "<FIELD_VALUE NAME=\"y\"/></F>" +
                  follows("b", "a", "x") + follows("c", "b", "bx") + "</CATEGORY></FIELDS>";
    text.import_rules = "<IMPORT_RULES><CATEGORY NAME=\"logic\"><F NAME=\"mode\" DATA_TYPE=\"string\">" +
                        own_rule("LOGIC_MODE", "rows") + "</F><F NAME=\"count\" DATA_TYPE=\"int\">" +
                        own_rule("LOGIC_COUNT", "rows") + "</F><F NAME=\"note\" DATA_TYPE=\"string\">" +
                        own_rule("LOGIC_NOTE", "rows") + "</F></CATEGORY></IMPORT_RULES>";
    text.configurations = "<CONFIGURATIONS><C NAME=\"logic\"><FIELD CATEGORY=\"logic\" NAME=\"mode\"/>"
                          "<FIELD CATEGORY=\"logic\" NAME=\"count\"/><FIELD CATEGORY=\"logic\" NAME=\"power\"/>"
                          "<MASTER_GROUP NAME=\"rows\" PAGE=\"Logic\"/></C></CONFIGURATIONS>";
    text.gui = "<GUI><PAGE NAME=\"Logic\"><GROUP NAME=\"rows\" EXPAND_TYPE=\"row\" DEFAULT_ROWS=\"" +
               std::to_string(rows) +
               "\"><FIELD CATEGORY=\"logic\" NAME=\"mode\" RANGE_NAME=\"LOGIC_MODE\"/>"
               "<FIELD CATEGORY=\"logic\" NAME=\"count\" RANGE_NAME=\"LOGIC_COUNT\"/>"
               "<FIELD CATEGORY=\"logic\" NAME=\"power\" RANGE_NAME=\"LOGIC_POWER\"/>"
               "<FIELD CATEGORY=\"logic\" NAME=\"note\" RANGE_NAME=\"LOGIC_NOTE\" AFFECTS_CONFIGURATION=\"0\"/>"
               "</GROUP></PAGE>"
               "<PAGE NAME=\"Main\"><GROUP NAME=\"chain\"><FIELD CATEGORY=\"main\" NAME=\"a\" RANGE_NAME=\"MAIN_A\"/>"
               "<FIELD CATEGORY=\"main\" NAME=\"b\" RANGE_NAME=\"MAIN_B\"/>"
               "<FIELD CATEGORY=\"main\" NAME=\"c\" RANGE_NAME=\"MAIN_C\"/></GROUP></PAGE>" +
               std::string(with_hidden_page ? "<PAGE NAME=\"Hidden\"/>" : "") + "</GUI>";
    return text;
}

// A reset of both pages of the architecture below, in the model's page
// order: the Logic page's input fields in their group's order, each row
// after the other, then the outputs of its new configurations (`power` of
// each row); the chain's single row. One choice locks a dropdown cell.
std::vector<QStringList> reset_of_every_page(const MODEL& model, const QStringList& power)
{
    std::vector<QStringList> messages;
    for (const WORKSHEET* worksheet : model.get_worksheets())
    {
        if (worksheet->get_name() == "Logic")
        {
            for (unsigned row = 0; row < 2; ++row)
                append(messages, reset_cell("LOGIC_MODE", row, "x", {"x", "y"}));
            for (unsigned row = 0; row < 2; ++row)
                append(messages, reset_cell("LOGIC_COUNT", row, "1"));
            for (unsigned row = 0; row < 2; ++row)
                append(messages, reset_cell("LOGIC_NOTE", row, "-"));
            for (unsigned row = 0; row < 2; ++row)
                messages.push_back(set_cell("LOGIC_POWER", row, power.value(static_cast<int>(row))));
        }
        else if (worksheet->get_name() == "Main")
        {
            append(messages, reset_cell("MAIN_A", 0, "x", {"x", "y"}));
            append(messages, reset_cell("MAIN_B", 0, "bx", {"bx"}));
            append(messages, reset_cell("MAIN_C", 0, "cx", {"cx"}));
        }
    }
    return messages;
}

// Both pages of the architecture below at their defaults, shown whole (an
// open shows the model opened beside the open one so first), in the model's
// page order: each range of a group in the group's order, its shape, then
// every row's lock state (outputs with mode 3), every dropdown cell's
// choices linked anew, and every text.
std::vector<QStringList> defaults_shown_whole(const MODEL& model)
{
    std::vector<QStringList> messages;
    const auto range = [&messages](const QString& name, const QStringList& texts, bool output,
                                   const QStringList& dropdown = {}) {
        messages.push_back({"resize", name, "1", QString::number(texts.size())});
        for (int row = 0; row < texts.size(); ++row)
        {
            QStringList locked = lock(name, dropdown.size() == 1, static_cast<unsigned>(row));
            locked[5] = output ? "3" : "0";
            messages.push_back(locked);
        }
        for (int row = 0; row < texts.size() && !dropdown.isEmpty(); ++row)
            append(messages, choices(name, static_cast<unsigned>(row), dropdown, /*linked=*/true));
        for (int row = 0; row < texts.size(); ++row)
            messages.push_back(set_cell(name, static_cast<unsigned>(row), texts[row]));
    };
    for (const WORKSHEET* worksheet : model.get_worksheets())
    {
        if (worksheet->get_name() == "Logic")
        {
            range("LOGIC_MODE", {"x", "x"}, false, {"x", "y"});
            range("LOGIC_COUNT", {"1", "1"}, false);
            range("LOGIC_POWER", {"1", "1"}, true);
            range("LOGIC_NOTE", {"-", "-"}, false);
        }
        else if (worksheet->get_name() == "Main")
        {
            range("MAIN_A", {"x"}, false, {"x", "y"});
            range("MAIN_B", {"bx"}, false, {"bx"});
            range("MAIN_C", {"cx"}, false, {"cx"});
        }
    }
    return messages;
}

class ControllerMessages : public CONTROLLER_MODEL_TEST
{
protected:
    // Every message up to the first invalid answer, each checked against
    // the layouts of the ten kinds.
    std::vector<QStringList> pull_checked()
    {
        std::vector<QStringList> messages;
        for (QVariant pulled = CONTROLLER::pull_message(m_id); pulled.isValid();
             pulled = CONTROLLER::pull_message(m_id))
        {
            expect_known_layout(pulled);
            messages.push_back(message_texts(pulled));
        }
        return messages;
    }

    QString power(unsigned row) { return QString::fromStdString(cell("Logic", "LOGIC_POWER", row)); }
};

TEST_F(ControllerMessages, APageResetSendsEveryInputCellWithItsLockListAndText)
{
    start(messages_architecture(2));
    edit("LOGIC_COUNT", 1, "5");
    edit("LOGIC_MODE", 0, "y");
    pull_checked();

    push({"button_push", "reset"});
    const std::vector<QStringList> messages = pull_checked();

    // Every input cell's lock state is sent, changed or not; the dropdown
    // cells keep their links.
    const std::vector<QStringList> expected = reset_of_every_page(model(), {power(0), power(1)});
    expect_messages(messages, expected);
}

TEST_F(ControllerMessages, ADesignOpensWithTheResetTheImportAndEveryEchoOfTheUpdate)
{
    start(messages_architecture(2));
    const std::string file = m_work.write("design.wtr", "ZAN_IMPORT_VERSION,2.13\n"
                                                        "BLOCK,rows,LOGIC_MODE,y,LOGIC_COUNT,<5,LOGIC_NOTE,\n");
    push({"button_push", "import", QString::fromStdString(file)});
    const std::vector<QStringList> messages = pull_checked();

    // The model opened beside the open one, at its defaults, shown whole;
    // then the reset of every page, as in a page reset.
    std::vector<QStringList> expected = defaults_shown_whole(model());
    append(expected, reset_of_every_page(model(), {"1", "1"}));
    // The file's values as read and the marker of the value the file left
    // empty.
    expected.push_back(set_cell("LOGIC_MODE", 0, "y"));
    expected.push_back(set_cell("LOGIC_COUNT", 0, "<5"));
    expected.push_back(set_cell("LOGIC_NOTE", 0, WORKSHEET::s_set_to_default_marker));
    // The update: the dropdown's list sent again, the invalid count and the
    // marker replaced, the row's output, then the import warnings; the end
    // of the open last.
    append(expected, choices("LOGIC_MODE", 0, {"x", "y"}, false));
    expected.push_back(set_cell("LOGIC_COUNT", 0, "1"));
    expected.push_back(set_cell("LOGIC_NOTE", 0, "-"));
    expected.push_back(set_cell("LOGIC_POWER", 0, "1"));
    const std::string count_name = ZAN_ARCHITECTURE::get_architecture(s_family)
                                       ->get_field_type_description({"logic", "count"})
                                       ->get_display_name();
    expected.push_back({"display_custom_message",
                        "Import Warnings on Logic worksheet.\n" + QString(48, '-') + "\n\n1. Row 1: Input field \"" +
                            QString::fromStdString(count_name) +
                            "\" had an invalid import value of \"&lt;5\". The field was defaulted to a value of "
                            "\"1\" instead.\n\n",
                        "WTR Import Warnings"});
    expected.push_back({"data_imported", QString::fromStdString(file), "2"});
    expect_messages(messages, expected);
}

TEST_F(ControllerMessages, AnEditNearTheEndOfAGroupGrowsItWithListsOfTheNewRowsOwn)
{
    start(messages_architecture(6));
    edit("LOGIC_COUNT", 5, "3");
    const std::vector<QStringList> messages = pull_checked();
    EXPECT_EQ(model().get_worksheet("Logic")->get_range("LOGIC_MODE")->get_height(), 11u);

    // The edit's echo first; each range of the group takes its new shape,
    // and the input cells of the new rows their reset values (dropdown cells
    // linked to lists named after their own row); then each new row's
    // output.
    std::vector<QStringList> expected = {set_cell("LOGIC_COUNT", 5, "3")};
    expected.push_back({"resize", "LOGIC_MODE", "1", "11"});
    for (unsigned row = 6; row < 11; ++row)
        append(expected, reset_cell("LOGIC_MODE", row, "x", {"x", "y"}, /*linked=*/true));
    expected.push_back({"resize", "LOGIC_COUNT", "1", "11"});
    for (unsigned row = 6; row < 11; ++row)
        append(expected, reset_cell("LOGIC_COUNT", row, "1"));
    expected.push_back({"resize", "LOGIC_POWER", "1", "11"});
    expected.push_back({"resize", "LOGIC_NOTE", "1", "11"});
    for (unsigned row = 6; row < 11; ++row)
        append(expected, reset_cell("LOGIC_NOTE", row, "-"));
    for (unsigned row = 6; row < 11; ++row)
        expected.push_back(set_cell("LOGIC_POWER", row, "1"));
    // The new rows' inputs are checked (the lists sent again), then the
    // configurations they changed show their outputs: the new rows' and the
    // edited row's.
    for (unsigned row = 6; row < 11; ++row)
        append(expected, choices("LOGIC_MODE", row, {"x", "y"}, false));
    expected.push_back(set_cell("LOGIC_POWER", 5, "3"));
    for (unsigned row = 6; row < 11; ++row)
        expected.push_back(set_cell("LOGIC_POWER", row, "1"));
    expect_messages(messages, expected);
    for (unsigned row = 6; row < 11; ++row)
        EXPECT_TRUE(model().get_worksheet("Logic")->get_range("LOGIC_COUNT")->get_set_flag(row, 0)) << row;
}

TEST_F(ControllerMessages, AChainOfSingleRowFieldsSettlesItsListsInOnePull)
{
    start(messages_architecture(2));
    edit("MAIN_A", 0, "y");
    const std::vector<QStringList> messages = pull_checked();

    // a's list is sent again; b and c each get their new choice in their own
    // list, of the same length, and take it.
    std::vector<QStringList> expected = {set_cell("MAIN_A", 0, "y")};
    append(expected, choices("MAIN_A", 0, {"x", "y"}, false));
    append(expected, choices("MAIN_B", 0, {"by"}, false));
    expected.push_back(set_cell("MAIN_B", 0, "by"));
    append(expected, choices("MAIN_C", 0, {"cy"}, false));
    expected.push_back(set_cell("MAIN_C", 0, "cy"));
    expect_messages(messages, expected);
    EXPECT_EQ(cell("Main", "MAIN_C"), "cy");
    // The page is settled: nothing is left for another pull.
    EXPECT_FALSE(model().is_dirty());
    EXPECT_TRUE(pull_checked().empty());

    // The hidden range of each cell holds its choices under its name.
    const WORKSHEET* hidden_page = model().get_worksheet(WORKSHEET::s_hidden_worksheet_name);
    ASSERT_TRUE(hidden_page->has_range("Dropdown_List_MAIN_C_0"));
    const RANGE* list = hidden_page->get_range("Dropdown_List_MAIN_C_0");
    EXPECT_EQ(list->get_width(), 1u);
    EXPECT_EQ(list->get(0, 0), "cy");
    EXPECT_EQ(model().get_worksheet("Main")->get_range("MAIN_C")->get_hidden_range(0, 0), list);
    EXPECT_FALSE(hidden_page->has_range("Dropdown_List_MAIN_C_1"));
    EXPECT_FALSE(hidden_page->has_range("Dropdown_List_LOGIC_COUNT_0"));
}

TEST_F(ControllerMessages, ADropdownCellWithoutTheHiddenPageIsRefusedWithTheConditionText)
{
    // The first dropdown cell reset fails the initialisation, which leaves
    // only its report.
    const std::vector<QStringList> messages = start(messages_architecture(2, /*with_hidden_page=*/false));
    ASSERT_EQ(messages.size(), 1u);
    ASSERT_EQ(messages[0].value(0), "display_message");
    EXPECT_EQ(messages[0].value(2), "true");
    // Each level after its "[file:line] " place.
    QStringList levels = messages[0].value(1).split('\n');
    for (QString& level : levels)
        level = level.mid(level.indexOf("] ") + 2);
    ASSERT_EQ(levels.size(), 2);
    EXPECT_TRUE(levels[0] == "Error resetting field 'logic:mode' in row 0" ||
                levels[0] == "Error resetting field 'main:a' in row 0")
        << levels[0].toStdString();
    EXPECT_EQ(levels[1], "m_containing_worksheet->get_model()->has_worksheet(WORKSHEET::s_hidden_worksheet_name)");
}

} // namespace
