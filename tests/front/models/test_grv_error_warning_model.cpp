/*
 * Checks a list model that turns the texts of attached one-cell ranges into rows of page and
 * message. The row tests share one path: add() attaches a range, set() has the instance deliver a
 * text to its cell, the model cuts that text into messages, and the test compares the signal log
 * and the rows with what it expects. The handlers connected in the fixture write to one log, so
 * the order of flag signals and row changes is tested along with their content. Two tests do
 * without the fixture: one for the mapping of purposes to kinds, one for calls that must end the
 * program.
 */
#include "grv_error_warning_model.h"

#include "instance_world.h"
#include "qt_printers.h"

#include "wsb_vfcq/vfcq_color.h"
#include "wsb_vfcq/vfcq_icon.h"

#include <QAbstractItemModelTester>
#include <QBrush>
#include <QIcon>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

namespace
{
typedef GRV_ERROR_WARNING_MODEL::MSG_TYPE MSG_TYPE;
typedef GRV_NAMED_RANGE_BASE::GUI_PURPOSE PURPOSE;

// The protected parts, for the tests.
class PROBE_MODEL : public GRV_ERROR_WARNING_MODEL
{
public:
    using GRV_ERROR_WARNING_MODEL::createIndex;
    using GRV_ERROR_WARNING_MODEL::GRV_ERROR_WARNING_MODEL;
    using GRV_ERROR_WARNING_MODEL::map_from;
};

const char* type_name(MSG_TYPE type)
{
    return type == GRV_ERROR_WARNING_MODEL::ERROR     ? "error"
           : type == GRV_ERROR_WARNING_MODEL::WARNING ? "warning"
                                                      : "other";
}

// An error and warning list below the instance's root, watched by Qt's model
// tester (fatal on any breach of the item-model protocol), with a log of its
// flag signals and of the changes it announces, in order.
class GrvErrorWarningModel : public ::testing::Test
{
protected:
    GrvErrorWarningModel()
    {
        // The root is the model's parent and deletes it, so the fixture keeps a plain pointer.
        model = new PROBE_MODEL(&world.root);
        tester.reset(new QAbstractItemModelTester(model, QAbstractItemModelTester::FailureReportingMode::Fatal));
        QObject::connect(
            model, &GRV_ERROR_WARNING_MODEL::clear_warning_and_error_flag,
            [this](const QString& sheet, MSG_TYPE type) { log << "clear " + sheet + " " + type_name(type); });
        QObject::connect(
            model, &GRV_ERROR_WARNING_MODEL::set_warning_and_error_flag,
            [this](const QString& sheet, MSG_TYPE type) { log << "set " + sheet + " " + type_name(type); });
        QObject::connect(model, &QAbstractItemModel::dataChanged, [this](const QModelIndex& a, const QModelIndex& b) {
            log << QString("changed %1,%2-%3,%4").arg(a.row()).arg(a.column()).arg(b.row()).arg(b.column());
        });
        // Both row signals arrive before the model changes, so rowCount() in these handlers is
        // still the old count: "removing 3-3 of 4" leaves three rows, "inserting 3-3 at 3" makes
        // four.
        QObject::connect(model, &QAbstractItemModel::rowsAboutToBeRemoved,
                         [this](const QModelIndex&, int first, int last) {
                             log << QString("removing %1-%2 of %3").arg(first).arg(last).arg(model->rowCount());
                         });
        QObject::connect(model, &QAbstractItemModel::rowsAboutToBeInserted,
                         [this](const QModelIndex&, int first, int last) {
                             log << QString("inserting %1-%2 at %3").arg(first).arg(last).arg(model->rowCount());
                         });
    }
    // Drops the tester while the model it watches still exists; the model lives on until the
    // world's root is destroyed.
    ~GrvErrorWarningModel() override { tester.reset(); }

    // A range of a page's errors or warnings, attached to the list.
    void add(const QString& name, const QString& sheet, const char* purpose)
    {
        // One row is enough, because the list takes data for cell 0,0 and stops the program on
        // another cell.
        GRV_NAMED_RANGE_COLUMN* range = world.add_column(name, 1, purpose);
        range->set_worksheet_name(sheet);
        // A failed ASSERT_TRUE leaves add() but not the calling test. It also needs a function
        // that returns void.
        ASSERT_TRUE(model->attach(range));
    }

    // The back end sets the range's text; returns the log of that.
    QStringList set(const char* range, const char* text)
    {
        // Without this the result would also hold the signals of earlier calls, including those
        // from setting up the rows.
        log.clear();
        world.answer({{"set_cell", range, 0u, 0u, text}});
        return log;
    }

    // The rows as "page: message".
    QStringList rows() const
    {
        QStringList texts;
        for (int row = 0; row < model->rowCount(); ++row)
            texts << model->index(row, 0).data().toString() + ": " + model->index(row, 1).data().toString();
        return texts;
    }

    INSTANCE_WORLD world;
    PROBE_MODEL* model = nullptr;
    std::unique_ptr<QAbstractItemModelTester> tester;
    QStringList log;
};

// The text after an "error:" or "warning:" marker, in whatever case, becomes the message, trimmed
// at both ends. The first "error:" counts if there are several, and it wins over an earlier
// "warning:". A line without a marker keeps even its outer spaces, and a marker with nothing
// behind it still makes a row, with an empty message.
TEST_F(GrvErrorWarningModel, EachLineAfterTheCountIsAMessage)
{
    add("LogicErrors", "Logic", "error");
    const struct
    {
        const char* line;
        const char* message;
    } cases[] = {
        {"Error: Row 3 is invalid", "Row 3 is invalid"},     {"ERROR:  X  ", "X"},
        {"Row 4: eRRor:lower and upper", "lower and upper"}, {"Warning:  spaced  ", "spaced"},
        {"  no marker at all ", "  no marker at all "},      {"warning: first, then error: second", "second"},
        {"error: one error: two", "one error: two"},         {"Error:", ""},
    };
    for (const auto& c : cases)
    {
        set("LogicErrors", (std::string("1 error\n") + c.line).c_str());
        // Each text replaces the one before it, as it comes from the same range, so exactly one
        // row is expected every time.
        EXPECT_EQ(rows(), QStringList{QString("Logic: ") + c.message}) << c.line;
    }
}

TEST_F(GrvErrorWarningModel, ACountLineAloneClearsThePagesMessages)
{
    add("LogicErrors", "Logic", "error");
    EXPECT_EQ(set("LogicErrors", "2 errors\nError: A\nError: B\n"),
              QStringList({"clear Logic error", "inserting 0-1 at 0", "set Logic error"}));
    EXPECT_EQ(rows(), QStringList({"Logic: A", "Logic: B"}));

    for (const char* text : {"0 errors", "0 errors\n\n\n", ""})
    {
        // Going from A and B to C reuses row 0 and removes row 1, so the log has a change and a
        // removal but no insertion.
        EXPECT_EQ(set("LogicErrors", "1 error\nError: C"),
                  QStringList({"clear Logic error", "changed 0,0-0,1", "removing 1-1 of 2", "set Logic error"}))
            << "no text in between is needed: the list first held A and B";
        // With no message left, the "set" signal stays out: the flag of the page is cleared and
        // not raised again.
        EXPECT_EQ(set("LogicErrors", text), QStringList({"clear Logic error", "removing 0-0 of 1"})) << text;
        EXPECT_EQ(rows(), QStringList{}) << text;
        set("LogicErrors", "2 errors\nError: A\nError: B\n");
    }
}

// The blank line at the start must not be taken for the count line, or "2 warnings" would appear
// as a message.
TEST_F(GrvErrorWarningModel, BlankLinesAreSkipped)
{
    add("RamWarnings", "RAM", "warning");
    set("RamWarnings", "\n2 warnings\n\nWarning: A\n\n\nWarning: B\n");
    EXPECT_EQ(rows(), QStringList({"RAM: A", "RAM: B"}));
}

// Old entries of a page are swapped to the end of the list and then overwritten, so that surplus
// rows can be removed, or missing ones added, in one block at the end. The order of other pages'
// rows may change on the way.
TEST_F(GrvErrorWarningModel, ReplacingOnePagesEntriesSwapsInTheOthers)
{
    add("LogicWarnings", "Logic", "warning");
    add("RamWarnings", "RAM", "warning");
    set("LogicWarnings", "2\nWarning: a1\nWarning: a2");
    set("RamWarnings", "2\nWarning: b1\nWarning: b2");
    EXPECT_EQ(rows(), QStringList({"Logic: a1", "Logic: a2", "RAM: b1", "RAM: b2"}));

    // a1 swaps with b2, a2 with b1; the new message comes last. The views
    // hear of the changed rows before the count changes.
    EXPECT_EQ(set("LogicWarnings", "1\nWarning: a3"),
              QStringList({"clear Logic warning", "changed 0,0-2,1", "removing 3-3 of 4", "set Logic warning"}));
    EXPECT_EQ(rows(), QStringList({"RAM: b2", "RAM: b1", "Logic: a3"}));

    // More messages than before: the changed rows, then the new ones.
    EXPECT_EQ(set("RamWarnings", "3\nWarning: c1\nWarning: c2\nWarning: c3"),
              QStringList({"clear RAM warning", "changed 0,0-2,1", "inserting 3-3 at 3", "set RAM warning"}));
    // From b2, b1, a3 the swap of b2 with a3 gives a3, b1, b2. Then c1 and c2 overwrite rows 1 and
    // 2, and c3 is inserted as row 3.
    EXPECT_EQ(rows(), QStringList({"Logic: a3", "RAM: c1", "RAM: c2", "RAM: c3"}));

    // The last rows go without any other row changing.
    EXPECT_EQ(set("RamWarnings", "0"), QStringList({"clear RAM warning", "removing 1-3 of 4"}));
    EXPECT_EQ(rows(), QStringList({"Logic: a3"}));

    // A page whose messages come at the end, shrinking in place.
    set("RamWarnings", "2\nWarning: d1\nWarning: d2");
    // d1 and d2 already stand at the end, so nothing is swapped: d3 overwrites row 1 and row 2
    // goes. The changed area therefore leaves out row 0.
    EXPECT_EQ(set("RamWarnings", "1\nWarning: d3"),
              QStringList({"clear RAM warning", "changed 1,0-1,1", "removing 2-2 of 3", "set RAM warning"}));
    EXPECT_EQ(rows(), QStringList({"Logic: a3", "RAM: d3"}));
}

// Entries are replaced by page and kind together. Three ranges share the page "IO" here, and a new
// text for one must leave the messages of the others alone.
TEST_F(GrvErrorWarningModel, ErrorsAndWarningsOfOnePageAreIndependent)
{
    add("IOErrors", "IO", "error");
    add("IOWarnings", "IO", "warning");
    // An output range is accepted too; its messages are of the kind "other".
    add("Other", "IO", "output");
    set("IOErrors", "1\nError: E");
    set("IOWarnings", "1\nWarning: W");
    EXPECT_EQ(set("IOWarnings", "0"), QStringList({"clear IO warning", "removing 1-1 of 2"}));
    EXPECT_EQ(rows(), QStringList({"IO: E"}));
    set("IOWarnings", "1\nWarning: W2");
    set("IOErrors", "0");
    // Here the error stood in row 0, so it had to change places with the warning before the last
    // row could be removed.
    EXPECT_EQ(rows(), QStringList({"IO: W2"}));
    EXPECT_EQ(set("Other", "1\nNote"), QStringList({"clear IO other", "inserting 1-1 at 1", "set IO other"}));
}

TEST_F(GrvErrorWarningModel, ShowsIconAndColourOfTheKindInTheMessageColumn)
{
    add("E", "Logic", "error");
    add("W", "Logic", "warning");
    add("O", "Logic", "input");
    set("E", "1\nError: e");
    set("W", "1\nWarning: w");
    set("O", "1\no");
    // In the order in which the texts were set above, since kinds[row] is compared with the row of
    // the same number.
    const struct
    {
        VFCQ_ICON_ENUM icon;
        VFCQ_COLOR_RESOURCE colour;
    } kinds[] = {{VFCQ_ICON_MESSAGE_ERROR, VFCQ_COLOR_MESSAGE_ERROR_TEXT},
                 {VFCQ_ICON_MESSAGE_WARNING, VFCQ_COLOR_MESSAGE_WARNING_TEXT},
                 {VFCQ_ICON_MESSAGE_INFORMATION, VFCQ_COLOR_MESSAGE_TEXT}};
    ASSERT_EQ(model->rowCount(), 3);
    for (int row = 0; row < 3; ++row)
    {
        const QModelIndex page = model->index(row, 0);
        const QModelIndex message = model->index(row, 1);
        EXPECT_FALSE(page.data(Qt::DecorationRole).isValid());
        EXPECT_FALSE(page.data(Qt::ForegroundRole).isValid());
        const QIcon icon = message.data(Qt::DecorationRole).value<QIcon>();
        // QIcon has no comparison operator, so both icons are drawn at 16 pixels and the images
        // are compared.
        EXPECT_EQ(icon.pixmap(16).toImage(), vfcq_get_icon(kinds[row].icon).pixmap(16).toImage()) << row;
        EXPECT_EQ(message.data(Qt::ForegroundRole).value<QBrush>(), QBrush(VFCQ_COLOR(kinds[row].colour).get_color()));
        EXPECT_FALSE(message.data(Qt::ToolTipRole).isValid());
        EXPECT_FALSE(message.flags() & Qt::ItemIsEditable);
    }
    // An invalid index yields an empty value, whereas a valid index with a row beyond the entries
    // stops the program, as the death test shows.
    EXPECT_FALSE(model->data(QModelIndex()).isValid());
}

TEST_F(GrvErrorWarningModel, HeaderNamesTheColumnsAndNumbersTheRows)
{
    EXPECT_EQ(model->headerData(0, Qt::Horizontal), QVariant("Page"));
    EXPECT_EQ(model->headerData(1, Qt::Horizontal), QVariant("Message"));
    EXPECT_EQ(model->headerData(0, Qt::Vertical), QVariant(1));
    // The list is empty here, so the row number is simply the section plus one and is not checked
    // against the row count; a negative section gives nothing.
    EXPECT_EQ(model->headerData(6, Qt::Vertical), QVariant(7));
    EXPECT_FALSE(model->headerData(-1, Qt::Vertical).isValid());
    EXPECT_FALSE(model->headerData(0, Qt::Horizontal, Qt::ToolTipRole).isValid());
    EXPECT_EQ(model->columnCount(), 2);
}

// This needs a suite name of its own, because GoogleTest does not allow TEST and TEST_F in the
// same suite.
TEST(GrvErrorWarningModelStatic, MapsPurposesToKinds)
{
    EXPECT_EQ(PROBE_MODEL::map_from(PURPOSE::ERROR), GRV_ERROR_WARNING_MODEL::ERROR);
    EXPECT_EQ(PROBE_MODEL::map_from(PURPOSE::WARNING), GRV_ERROR_WARNING_MODEL::WARNING);
    for (PURPOSE purpose : {PURPOSE::INPUT, PURPOSE::OUTPUT, PURPOSE::INPUT_OUTPUT, PURPOSE::INVALID})
        EXPECT_EQ(PROBE_MODEL::map_from(purpose), GRV_ERROR_WARNING_MODEL::OTHER);
}

// Each EXPECT_DEATH statement runs in a child process, so what it does to the model does not reach
// the later checks. The suffix DeathTest makes GoogleTest run this suite before the ordinary ones.
TEST(GrvErrorWarningModelDeathTest, OnlyARangeMayCallForItsOneCellAndRowsMustExist)
{
    INSTANCE_WORLD world;
    PROBE_MODEL model(nullptr);
    // Invoked directly, with no signal from a range behind it, the slot has no range to read from.
    EXPECT_DEATH(QMetaObject::invokeMethod(&model, "pull_update_data", Q_ARG(int, 0), Q_ARG(int, 0)), "range");
    // Two rows make cell 1,0 a proper cell of the range, so that the list is what refuses it.
    GRV_NAMED_RANGE_COLUMN* column = world.add_column("Column", 2, "error");
    model.attach(column);
    EXPECT_DEATH(world.answer({{"set_cell", "Column", 1u, 0u, "x"}}), "row == 0 && col == 0");
    // createIndex() does no range check, so it can produce an index for row 0 of an empty list and
    // reach the check inside data().
    EXPECT_DEATH(model.data(model.createIndex(0, 1)), "row < m_entries.size\\(\\) && row >= 0");
}

} // namespace
