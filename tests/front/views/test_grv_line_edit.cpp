/*
 * Drives a line edit bound to a one-cell range from both sides: scripted back-end answers set or
 * lock the cell, and simulated keys, clipboard calls and paints act as the user. A value from the
 * back end is formatted for display only, while the range keeps the stored text. Input goes back
 * as a set_cell push when editing finishes, and only if the user changed the text. The range's
 * purpose and lock together decide whether the field is read-only and, with a configuration
 * switch, which background it paints. The fixture's bind() has to run before its other helpers,
 * which need the range and the edit.
 */
#include "grv_line_edit.h"

#include "bound_editor_world.h"
#include "context_menu_entries.h"
#include "qt_printers.h"
#include "scoped_cfg_value.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPalette>
#include <QtTest>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace
{
// Pushed calls in their printed form. The record grows over a test, so each expectation lists the
// pushes since its start and not just the latest one.
typedef std::vector<std::string> PUSHES;

// A bound line edit on an active window, its range fed by the scripted back
// end.
class GrvLineEdit : public ::testing::Test
{
protected:
    // Binds the edit to a new one-cell range of that purpose.
    void bind(const QString& purpose = "input")
    {
        // The tip is set before attach(), so a test that finds it on the edit knows that attaching
        // took it over. A failed ASSERT leaves only bind() itself and not the test that called it.
        range = world.world.add_column("Ambient", 1, purpose);
        range->set_user_tip("<qt>Air around the device</qt>");
        edit = world.add(new GRV_LINE_EDIT(nullptr));
        ASSERT_TRUE(edit->attach(range));
        world.show();
    }

    // The back end sets the cell.
    void pull(const char* text) { world.world.answer({{"set_cell", "Ambient", 0u, 0u, text}}); }
    void lock(bool locked) { world.world.answer({{"lock_range", "Ambient", locked, 0u, 0u, 0}}); }

    // Gives the edit the focus and moves it on with Tab.
    void tab_through()
    {
        // Both focus checks matter: without them, a window that never got the focus would let the
        // tests for "nothing is pushed" pass without leaving the field at all.
        edit->setFocus();
        ASSERT_TRUE(edit->hasFocus());
        QTest::keyClick(edit, Qt::Key_Tab);
        ASSERT_FALSE(edit->hasFocus());
    }

    // The brush that fills the edit's background, after a paint.
    QBrush painted_base()
    {
        // grab() renders the widget at once, so the palette read below is the one the edit has
        // after its paint code ran.
        edit->grab();
        return edit->palette().brush(QPalette::Active, QPalette::Base);
    }

    BOUND_EDITOR_WORLD world;
    // Null until bind() has run; the world is ready before that.
    GRV_NAMED_RANGE_COLUMN* range = nullptr;
    GRV_LINE_EDIT* edit = nullptr;
};

// Builds the printed form of a push to the range's only cell, so set_cell("25") gives ("set_cell",
// "Ambient", int 0, int 0, "25").
std::string set_cell(const char* text)
{
    return std::string("(\"set_cell\", \"Ambient\", int 0, int 0, \"") + text + "\")";
}

TEST_F(GrvLineEdit, ShowsTheFormattedValueAndTheRangesTip)
{
    bind();
    EXPECT_EQ(edit->text(), "") << "attach pulls nothing";
    EXPECT_EQ(edit->toolTip(), "<qt>Air around the device</qt>");
    // The property holds a pointer to the clipboard base class. The cast makes both sides that
    // type, since a base class may lie at another address than the edit itself.
    EXPECT_EQ(edit->property(GRV_CLIPBOARD_SUPPORT::s_property_name).value<GRV_CLIPBOARD_SUPPORT*>(),
              static_cast<GRV_CLIPBOARD_SUPPORT*>(edit));
    pull("0.123456");
    EXPECT_EQ(edit->text(), "0.123");
    // Three decimals would lose this value, so it is shown with an exponent. A text that is no
    // plain number, such as "15%", stays as it is.
    pull("0.0005");
    EXPECT_EQ(edit->text(), "5.00E-04");
    pull("15%");
    EXPECT_EQ(edit->text(), "15%");
    EXPECT_EQ(world.pushed(), PUSHES{}) << "shown values are not pushed back";
}

TEST_F(GrvLineEdit, TypingAndReturnPushesOnceAndShowsTheEcho)
{
    bind();
    pull("0.123456");
    edit->setFocus();
    // The selection makes the typed "25" replace the shown "0.123"; without it the keys would add
    // to that text.
    edit->selectAll();
    QTest::keyClicks(edit, "25");
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(world.pushed(), PUSHES{set_cell("25")});
    EXPECT_EQ(range->get_value(0), "25");
    EXPECT_EQ(edit->text(), "25") << "the echo is shown";

    // Return again, then leaving the field, sends nothing more.
    QTest::keyClick(edit, Qt::Key_Return);
    QTest::keyClick(edit, Qt::Key_Tab);
    EXPECT_EQ(world.pushed(), PUSHES{set_cell("25")});

    // Typing and leaving with Tab pushes as well.
    edit->setFocus();
    // Nothing is selected this time, so ".5" is added to the shown "25". The push carries "25.5"
    // as typed, and the echo is then formatted as "25.500".
    QTest::keyClicks(edit, ".5");
    QTest::keyClick(edit, Qt::Key_Tab);
    EXPECT_EQ(world.pushed(), (PUSHES{set_cell("25"), set_cell("25.5")}));
    EXPECT_EQ(edit->text(), "25.500");
}

TEST_F(GrvLineEdit, PassingThroughWithoutTypingKeepsTheStoredValue)
{
    bind();
    // The shown text is not the stored one: 0.123456 appears as 0.123. A field that pushed its
    // text whenever it lost the focus would overwrite the stored value with the shorter one. The
    // second pass checks the same after the field has already been left once.
    for (const char* stored : {"0.123456", "25.0"})
    {
        pull(stored);
        tab_through();
        tab_through();
        EXPECT_EQ(world.pushed(), PUSHES{}) << stored;
        EXPECT_EQ(range->get_value(0), stored) << "not cut to the three decimals shown";
    }
}

TEST_F(GrvLineEdit, AValueArrivingWhileTheUserTypesIsNotPushedAsTheirs)
{
    bind();
    edit->setFocus();
    QTest::keyClicks(edit, "7");
    // The answer arrives before editing has finished. It replaces the "7" and also ends the user's
    // edit, so the Tab below finds nothing to push and 8.25 stays stored.
    pull("8.25");
    QTest::keyClick(edit, Qt::Key_Tab);
    EXPECT_EQ(world.pushed(), PUSHES{}) << "the shown value replaced the typing";
    EXPECT_EQ(range->get_value(0), "8.25");
}

TEST_F(GrvLineEdit, OutputAndLockedFieldsAreReadOnlyButStillCopy)
{
    // A field is read-only if its purpose is "output" or its cell is locked; "input_output"
    // behaves like "input".
    const struct
    {
        const char* purpose;
        bool locked;
        bool read_only;
    } cases[] = {
        {"input", false, false}, {"input", true, true},          {"output", false, true},
        {"output", true, true},  {"input_output", false, false}, {"input_output", true, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.purpose) + (c.locked ? " locked" : ""));
        // A world of its own for each case keeps the count of pushes below to that case.
        BOUND_EDITOR_WORLD fresh;
        GRV_NAMED_RANGE_COLUMN* cell = fresh.world.add_column("Cell", 1, c.purpose);
        auto* field = fresh.add(new GRV_LINE_EDIT(nullptr));
        field->attach(cell);
        fresh.show();
        fresh.world.answer({{"set_cell", "Cell", 0u, 0u, "12.5"}, {"lock_range", "Cell", c.locked, 0u, 0u, 0}});
        EXPECT_EQ(field->isReadOnly(), c.read_only);
        EXPECT_EQ(field->can_paste(), !c.read_only);

        field->setFocus();
        field->select_all();
        ASSERT_TRUE(field->can_copy());
        // The clipboard is shared by the whole application, so the "12.500" of the previous case
        // would otherwise satisfy the check even if copy() did nothing.
        QGuiApplication::clipboard()->clear();
        field->copy();
        EXPECT_EQ(QGuiApplication::clipboard()->text(), "12.500");

        // The text is still selected, so an editable field now holds "9" and pushes it once on
        // Return. A read-only field ignores the key and has nothing to push.
        QTest::keyClicks(field, "9");
        QTest::keyClick(field, Qt::Key_Return);
        EXPECT_EQ(fresh.pushed().size(), c.read_only ? 0u : 1u);
    }
}

TEST_F(GrvLineEdit, FollowsTheLockFromAttachOn)
{
    bind();
    world.world.answer({{"lock_range", "Ambient", true, 0u, 0u, 3}});
    EXPECT_TRUE(edit->isReadOnly());
    lock(false);
    EXPECT_FALSE(edit->isReadOnly());

    // A range locked before attach is read-only at once.
    range->pull_lock(0, 0, true);
    // Two edits may share a range. This one gets no lock signal after attaching, so it has to read
    // the present lock in attach().
    auto* second = world.add(new GRV_LINE_EDIT(nullptr));
    second->attach(range);
    EXPECT_TRUE(second->isReadOnly());
}

TEST_F(GrvLineEdit, ReadOnlyBackgroundFollowsTheStyleSwitch)
{
    const QColor output_grey(222, 222, 222);
    const struct
    {
        bool alternate;
        const char* purpose;
        bool locked;
        // An empty optional and a default QBrush() are different expectations: the first means the
        // application's base brush, the second a brush without a fill.
        std::optional<QBrush> base; // none: the application's palette
    } cases[] = {
        {false, "output", false, QBrush(output_grey)},
        {false, "output", true, QBrush(output_grey)},
        {false, "input", true, QBrush()},
        {false, "input", false, std::nullopt},
        {true, "input", true, QBrush(Qt::lightGray)},
        {true, "output", true, QBrush(Qt::lightGray)},
        {true, "input", false, std::nullopt},
        {true, "output", false, QBrush()},
    };
    // With the switch off the purpose counts first: an output is grey whether locked or not, and a
    // locked input gets the empty brush. With it on the lock counts first: both purposes turn
    // light grey when locked, and an unlocked output gets the empty brush.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.alternate ? "alternate " : "") + c.purpose + (c.locked ? " locked" : ""));
        // Set before the field is made and kept until the end of the pass, so that attaching and
        // painting both see the same style.
        const SCOPED_CFG_VALUE style("ALTERNATE_CELL_STYLE", c.alternate ? "ON" : "OFF");
        BOUND_EDITOR_WORLD fresh;
        GRV_NAMED_RANGE_COLUMN* cell = fresh.world.add_column("Cell", 1, c.purpose);
        cell->update_lock(0, 0, c.locked);
        auto* field = fresh.add(new GRV_LINE_EDIT(nullptr));
        field->attach(cell);
        field->grab();
        const QBrush base = field->palette().brush(QPalette::Active, QPalette::Base);
        if (c.base)
            EXPECT_EQ(base, *c.base);
        else
            EXPECT_EQ(base, QGuiApplication::palette().brush(QPalette::Active, QPalette::Base));
    }
}

TEST_F(GrvLineEdit, TheOutputGreyIsPaintedFromTheNextRepaintOn)
{
    bind("output");
    // The first paint may still use the old palette, so its picture is dropped and the second one
    // is examined. The field is empty, so the middle pixel shows background and not a character.
    edit->grab();
    const QImage image = edit->grab().toImage();
    EXPECT_EQ(QColor(image.pixel(image.width() / 2, image.height() / 2)), QColor(222, 222, 222));
}

TEST_F(GrvLineEdit, UnlockingWithTheSwitchOnRestoresTheApplicationPalette)
{
    const SCOPED_CFG_VALUE style("ALTERNATE_CELL_STYLE", "ON");
    bind();
    lock(true);
    // Checked before unlocking, so that the last expectation proves a return from grey and not a
    // background that never changed.
    EXPECT_EQ(painted_base(), QBrush(Qt::lightGray));
    lock(false);
    EXPECT_EQ(painted_base(), QGuiApplication::palette().brush(QPalette::Active, QPalette::Base));
}

TEST_F(GrvLineEdit, ContextMenuOffersWhatTheFieldAllows)
{
    bind();
    pull("12.5");
    // The menu follows the selection and the lock: Copy loses its mark once text is selected, and
    // Paste gains one once the field is locked. Cut and Delete keep theirs throughout, in line
    // with can_cut() and can_delete() being false.
    EXPECT_EQ(context_menu_of(*edit),
              QStringList({"Undo", "Redo", "-", "Cut!", "Copy!", "Paste", "Delete!", "-", "Select All"}));
    edit->selectAll();
    EXPECT_EQ(context_menu_of(*edit),
              QStringList({"Undo", "Redo", "-", "Cut!", "Copy", "Paste", "Delete!", "-", "Select All"}));
    lock(true);
    edit->selectAll();
    EXPECT_EQ(context_menu_of(*edit),
              QStringList({"Undo", "Redo", "-", "Cut!", "Copy", "Paste!", "Delete!", "-", "Select All"}));
}

TEST_F(GrvLineEdit, ClipboardOperations)
{
    bind();
    pull("12.5");
    edit->setFocus();

    // Cut only copies; delete changes nothing.
    edit->select_all();
    EXPECT_EQ(edit->selectedText(), "12.500");
    EXPECT_FALSE(edit->can_cut());
    EXPECT_FALSE(edit->can_delete());
    EXPECT_TRUE(edit->can_select_all());
    edit->cut();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "12.500");
    EXPECT_EQ(edit->text(), "12.500");
    edit->del();
    EXPECT_EQ(edit->text(), "12.500");

    // Without a selection nothing is copied.
    edit->deselect();
    // A known text is put on the clipboard first, so that a copy() without a selection would be
    // noticed if it emptied or replaced it.
    QGuiApplication::clipboard()->setText("kept");
    edit->copy();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "kept");

    // A paste is an edit of the user, pushed when editing finishes.
    QGuiApplication::clipboard()->setText("30");
    // Selecting everything first makes the paste replace "12.500" and not insert into it.
    edit->select_all();
    edit->paste();
    EXPECT_EQ(edit->text(), "30");
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(world.pushed(), PUSHES{set_cell("30")});

    // Read-only: paste changes nothing.
    lock(true);
    // Differs from the "30" in the field, so a paste that got through would be seen.
    QGuiApplication::clipboard()->setText("40");
    edit->select_all();
    edit->paste();
    EXPECT_EQ(edit->text(), "30");
}

// Each statement dies in a child process, so the edit and the world here stay usable for the next
// one. The slots are called by name through the meta-object because no range is attached yet that
// could signal them.
TEST(GrvLineEditDeathTest, OnlyARangeMayCallForItsOneCell)
{
    INSTANCE_WORLD world;
    GRV_LINE_EDIT edit(nullptr);
    EXPECT_DEATH(edit.attach(nullptr), "range");
    EXPECT_DEATH(QMetaObject::invokeMethod(&edit, "pull_data_changed", Q_ARG(int, 0), Q_ARG(int, 0)), "range");
    EXPECT_DEATH(QMetaObject::invokeMethod(&edit, "pull_lock_changed", Q_ARG(int, 0), Q_ARG(int, 0)), "range");

    // attach() takes the two-row column without complaint; the edit stops only when a value or a
    // lock for row 1 arrives, as it can show just the cell at row 0 and column 0.
    GRV_NAMED_RANGE_COLUMN* column = world.add_column("Column", 2);
    edit.attach(column);
    EXPECT_DEATH(world.answer({{"set_cell", "Column", 1u, 0u, "x"}}), "row == 0 && col == 0");
    EXPECT_DEATH(world.answer({{"lock_range", "Column", true, 1u, 0u, 0}}), "row == 0 && col == 0");
}

} // namespace
