/*
 * Sends key presses to a table view with a drop-down delegate and checks which editor opens, what
 * it holds, where focus and the current cell end up, and what reaches the model. The fixture
 * builds a new window, view and model for each of its tests; a test typically presses a key on a
 * cell and then looks for the editor among the children of the viewport. The remaining tests call
 * the delegate directly or compare context menus as lists of strings.
 */
#include "grv_combo_delegate.h"
#include "grv_table_view.h"
#include "grv_table_widget.h"

#include "context_menu_entries.h"
#include "qt_printers.h"
#include "service_window.h"

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QStandardItemModel>
#include <QStyleOptionComboBox>
#include <QtTest>

#include <gtest/gtest.h>

namespace
{
// A page table in a shown, active window: column 0 takes any text, column 1
// offers values and holds one of them, column 2 is read-only, column 3
// offers values but holds another text.
class GrvTableView : public ::testing::Test
{
protected:
    // The window has to be active before a key is sent, since QApplication::focusWidget() reports
    // only a widget of the active window. If the wait fails, the fatal assertion keeps the test
    // body from running.
    void SetUp() override
    {
        m_view = new GRV_TABLE_VIEW(&m_window);
        m_window.setCentralWidget(m_view);
        m_model = new QStandardItemModel(2, 4, m_view);
        for (int row = 0; row < 2; ++row)
        {
            m_model->setItem(row, 0, new QStandardItem("12"));
            auto* listed = new QStandardItem("Medium");
            listed->setData(QStringList{"Low", "Medium", "High"}, Qt::UserRole);
            m_model->setItem(row, 1, listed);
            auto* output = new QStandardItem("0.250");
            output->setEditable(false);
            m_model->setItem(row, 2, output);
            auto* unlisted = new QStandardItem("Other");
            unlisted->setData(QStringList{"Low", "Medium", "High"}, Qt::UserRole);
            m_model->setItem(row, 3, unlisted);
        }
        m_view->setModel(m_model);
        m_view->setItemDelegate(new GRV_COMBO_DELEGATE(m_model));
        // With the view's built-in triggers off, an editor that opens after a key press comes from
        // the view's own handling of Return and Enter.
        m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
        m_window.resize(500, 200);
        m_window.show();
        QApplication::setActiveWindow(&m_window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&m_window));
        m_view->setFocus();
    }

    // Makes the cell current first, because the key goes to the view as a whole and acts on its
    // current cell.
    void press_on(int row, int column, Qt::Key key)
    {
        m_view->setCurrentIndex(m_model->index(row, column));
        QTest::keyClick(m_view, key);
    }

    // The drop-down editor open in the view; while its list is up, the list has the focus.
    QComboBox* open_combo_box() const
    {
        // Only direct children are searched, so widgets nested inside an editor are not taken for
        // editors.
        return m_view->viewport()->findChild<QComboBox*>(QString(), Qt::FindDirectChildrenOnly);
    }

    // The editors open in the view (they are children of its viewport).
    int open_editors() const
    {
        return static_cast<int>(
            m_view->viewport()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly).size());
    }

    // Held by value: its destruction deletes the view, its central widget, and with the view the
    // model, so the two pointers below need no delete.
    SERVICE_WINDOW m_window;
    GRV_TABLE_VIEW* m_view = nullptr;
    QStandardItemModel* m_model = nullptr;
};

TEST_F(GrvTableView, ReturnOnAnEditableCellOpensItsLineEditor)
{
    press_on(0, 0, Qt::Key_Return);
    EXPECT_EQ(open_editors(), 1);
    // Taken from the focus rather than from the viewport, so this also proves that typing would go
    // to the editor.
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), "12");
    EXPECT_EQ(m_view->currentIndex(), m_model->index(0, 0)) << "the key does not move the current cell";
}

TEST_F(GrvTableView, EnterOnACellWithValuesPopsTheListAtOnce)
{
    press_on(1, 1, Qt::Key_Enter);
    QComboBox* combo_box = open_combo_box();
    ASSERT_NE(combo_box, nullptr);
    EXPECT_TRUE(combo_box->view()->isVisible());
    EXPECT_EQ(combo_box->currentText(), "Medium");
    EXPECT_EQ(combo_box->count(), 3);
    combo_box->hidePopup();
}

TEST_F(GrvTableView, ReturnOnAReadOnlyCellDoesNothing)
{
    press_on(0, 2, Qt::Key_Return);
    EXPECT_EQ(open_editors(), 0);
    EXPECT_EQ(QApplication::focusWidget(), m_view);
    EXPECT_EQ(m_view->currentIndex(), m_model->index(0, 2));
}

TEST_F(GrvTableView, OtherKeysKeepTheirStandardMeaning)
{
    press_on(0, 0, Qt::Key_Down);
    EXPECT_EQ(m_view->currentIndex(), m_model->index(1, 0));
    EXPECT_EQ(open_editors(), 0);
}

TEST_F(GrvTableView, DropDownStartsOnTheFirstValueWhenTheTextIsNotListedAndWritesTheChoice)
{
    press_on(0, 3, Qt::Key_Return);
    QComboBox* combo_box = open_combo_box();
    ASSERT_NE(combo_box, nullptr);
    // "Other" is not among Low, Medium and High, so the editor falls back to index 0.
    EXPECT_EQ(combo_box->currentText(), "Low");
    combo_box->hidePopup();
    // Index 2 is "High". The list is closed by now, and the key below is sent to the combo box
    // itself.
    combo_box->setCurrentIndex(2);
    QTest::keyClick(combo_box, Qt::Key_Return);
    // The view commits the editor's data once the key has been handled.
    EXPECT_TRUE(QTest::qWaitFor([this] { return m_model->item(0, 3)->text() == "High"; }, 5000))
        << m_model->item(0, 3)->text().toStdString();
}

TEST_F(GrvTableView, DropDownMatchesTheTextExactly)
{
    // Differs from the listed "Medium" only in case; a match that ignored case would show "Medium"
    // instead of "Low".
    m_model->item(0, 1)->setText("medium");
    press_on(0, 1, Qt::Key_Return);
    QComboBox* combo_box = open_combo_box();
    ASSERT_NE(combo_box, nullptr);
    EXPECT_EQ(combo_box->currentText(), "Low");
    combo_box->hidePopup();
}

// The drop-down editor stays on its cell, hiding none of its neighbours;
// the cell asks for an arrow's width more than its text, so that a column
// sized to its contents shows the text beside the arrow.
TEST_F(GrvTableView, EditorStaysOnItsCellWhichMakesRoomForTheArrow)
{
    press_on(0, 1, Qt::Key_Return);
    QComboBox* combo_box = open_combo_box();
    ASSERT_NE(combo_box, nullptr);
    combo_box->hidePopup();
    // Both rectangles are in viewport coordinates, as the editor is a child of the viewport, so
    // they compare directly.
    EXPECT_EQ(combo_box->geometry(), m_view->visualRect(m_model->index(0, 1)));

    QStyleOptionComboBox option;
    option.initFrom(m_view);
    const int arrow =
        m_view->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, m_view).width();
    // With a width of zero the size check below would pass without any extra room.
    EXPECT_GT(arrow, 0);
    QStyleOptionViewItem item_option;
    item_option.initFrom(m_view);
    item_option.widget = m_view;
    QAbstractItemDelegate& delegate = *m_view->itemDelegate();
    const QModelIndex with_values = m_model->index(0, 1);
    // The qualified call bypasses the delegate's override and gives the standard size of the same
    // cell as the yardstick.
    const QSize plain =
        static_cast<QStyledItemDelegate&>(delegate).QStyledItemDelegate::sizeHint(item_option, with_values);
    // Half the arrow is the least accepted: for an arrow of 20 px the hint must be at least 10 px
    // wider than the standard one.
    EXPECT_GE(delegate.sizeHint(item_option, with_values).width(), plain.width() + arrow / 2);
    const QModelIndex without_values = m_model->index(0, 0);
    EXPECT_EQ(delegate.sizeHint(item_option, without_values),
              static_cast<QStyledItemDelegate&>(delegate).QStyledItemDelegate::sizeHint(item_option, without_values));
}

TEST(GrvComboDelegate, CellWithoutValuesGetsTheStandardEditor)
{
    QStandardItemModel model(1, 1);
    model.setItem(0, 0, new QStandardItem("text"));
    GRV_COMBO_DELEGATE delegate(&model);
    // Declared last, so it is destroyed first and deletes the editor while the delegate and the
    // model still exist.
    QWidget parent;
    QWidget* editor = delegate.createEditor(&parent, QStyleOptionViewItem(), model.index(0, 0));
    EXPECT_EQ(qobject_cast<QComboBox*>(editor), nullptr);
    // Needed beside the cast above, which also gives null when no editor was created at all.
    EXPECT_NE(editor, nullptr);
}

TEST_F(GrvTableView, ContextMenuHasUndoRedoAndTheEditActionsWithCutAndDeleteDisabled)
{
    m_view->selectionModel()->select(m_model->index(0, 0), QItemSelectionModel::Select);
    // A "!" marks a disabled entry and "-" a separator. Copy is enabled here because a cell is
    // selected, and becomes "Copy!" once the selection is cleared.
    EXPECT_EQ(context_menu_of(*m_view->viewport()),
              QStringList({"Undo", "Redo", "-", "Cut!", "Copy", "Paste", "Delete!", "-", "Select All"}));

    m_view->selectionModel()->clearSelection();
    EXPECT_EQ(context_menu_of(*m_view->viewport()),
              QStringList({"Undo", "Redo", "-", "Cut!", "Copy!", "Paste", "Delete!", "-", "Select All"}));
}

TEST(GrvTableWidget, ContextMenuOfASummaryTableHasPasteDisabledAndLeavesOutMissingActions)
{
    // The actions named here are the ones absent from the expected menu.
    SERVICE_WINDOW window({GRV_ACTION_MANAGER::UNDO, GRV_ACTION_MANAGER::REDO, GRV_ACTION_MANAGER::DELETE});
    auto* table = new GRV_TABLE_WIDGET(&window);
    window.setCentralWidget(table);
    table->setRowCount(1);
    table->setColumnCount(1);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The separator that follows Undo and Redo stays although both are gone. Copy is disabled
    // because nothing is selected.
    EXPECT_EQ(context_menu_of(*table->viewport()), QStringList({"-", "Cut!", "Copy!", "Paste!", "-", "Select All"}));
}

} // namespace
