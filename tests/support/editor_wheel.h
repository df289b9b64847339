#pragma once

// The mouse wheel over the editors of a window, turned as a user turns it:
// the event goes, as the window system sends it, to the widget under the
// pointer, marked spontaneous, so that the application's focus rules for the
// wheel apply and it travels up the parents until one takes it. Editors are
// found by their classes (combo boxes, spin boxes, line edits, sliders other
// than scroll bars, checkable buttons), so that an editor added to a form is
// covered without naming it here. Each check gives one line per finding;
// none is all well.

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDockWidget>
#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QRect>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QStringList>
#include <QTabWidget>
#include <QWheelEvent>
#include <QWidget>
#include <QtTest/qtestkeyboard.h>
#include <QtTest/qtestspontaneevent.h>

namespace editor_wheel
{
// One notch of the wheel turned towards the user (the page goes down) and
// away from the user (the page goes up).
constexpr int s_down = -120;
constexpr int s_up = 120;

// What the wheel checks found: the faults, one line each, the editors the
// wheel was turned over and those the pointer could not reach (covered, or
// outside the window's shown area).
struct RESULT
{
    QStringList faults;
    QStringList turned_over;
    QStringList out_of_reach;
};

// Whether the widget edits a value; the line edit of a combo box or a spin
// box is part of that editor.
inline bool is_editor(const QWidget& widget)
{
    if (qobject_cast<const QComboBox*>(&widget) != nullptr || qobject_cast<const QAbstractSpinBox*>(&widget) != nullptr)
        return true;
    if (qobject_cast<const QAbstractSlider*>(&widget) != nullptr)
        return qobject_cast<const QScrollBar*>(&widget) == nullptr;
    if (const auto* button = qobject_cast<const QAbstractButton*>(&widget))
        return button->isCheckable();
    if (qobject_cast<const QLineEdit*>(&widget) != nullptr)
    {
        const QWidget* parent = widget.parentWidget();
        return parent == nullptr || (qobject_cast<const QComboBox*>(parent) == nullptr &&
                                     qobject_cast<const QAbstractSpinBox*>(parent) == nullptr);
    }
    return false;
}

// The value the editor shows.
inline QString value_of(const QWidget& editor)
{
    if (const auto* combo_box = qobject_cast<const QComboBox*>(&editor))
        return QString::number(combo_box->currentIndex()) + QStringLiteral(" ") + combo_box->currentText();
    if (const auto* spin_box = qobject_cast<const QAbstractSpinBox*>(&editor))
        return spin_box->text();
    if (const auto* slider = qobject_cast<const QAbstractSlider*>(&editor))
        return QString::number(slider->value());
    if (const auto* button = qobject_cast<const QAbstractButton*>(&editor))
        return button->isChecked() ? QStringLiteral("checked") : QStringLiteral("unchecked");
    if (const auto* edit = qobject_cast<const QLineEdit*>(&editor))
        return edit->text();
    return QString();
}

// The editor's name in a finding: its object name, else its class and its
// parent's name.
inline QString name_of(const QWidget& editor)
{
    if (!editor.objectName().isEmpty())
        return editor.objectName();
    const QWidget* parent = editor.parentWidget();
    return QString::fromLatin1(editor.metaObject()->className()) + QStringLiteral(" in ") +
           (parent == nullptr ? QStringLiteral("nothing") : name_of(*parent));
}

// The vertical scroll bar of the nearest scroll area around the widget that
// can scroll; null where none can.
inline QScrollBar* scroll_bar_around(const QWidget& widget)
{
    for (QWidget* parent = widget.parentWidget(); parent != nullptr; parent = parent->parentWidget())
        if (auto* area = qobject_cast<QAbstractScrollArea*>(parent))
            if (area->verticalScrollBar()->maximum() > area->verticalScrollBar()->minimum())
                return area->verticalScrollBar();
    return nullptr;
}

// Scrolls every scroll area around the widget, the innermost first, so that
// the widget is in sight.
inline void bring_into_sight(QWidget& widget)
{
    for (QWidget* parent = widget.parentWidget(); parent != nullptr; parent = parent->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(parent))
            area->ensureWidgetVisible(&widget, 0, 0);
}

// Turns the wheel one notch (s_down or s_up) with the pointer in the middle
// of the widget's largest part in sight, as a user turns it; false when no
// part of the widget is in sight or another widget covers that point.
inline bool turn_wheel_over(QWidget& widget, int angle)
{
    QRect part;
    for (const QRect& rect : widget.visibleRegion())
        if (rect.width() * rect.height() > part.width() * part.height())
            part = rect;
    if (part.isEmpty())
        return false;
    QWidget* const window = widget.window();
    const QPoint at = widget.mapTo(window, part.center());
    QWidget* const receiver = window->childAt(at);
    if (receiver == nullptr || (receiver != &widget && !widget.isAncestorOf(receiver)))
        return false;
    const QPoint local = receiver->mapFrom(window, at);
    QWheelEvent event(QPointF(local), QPointF(receiver->mapToGlobal(local)), QPoint(), QPoint(0, angle), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    // Only a spontaneous wheel gives the focus by the focus policy.
    QSpontaneKeyEvent::setSpontaneous(&event);
    QCoreApplication::instance()->notify(receiver, &event);
    return true;
}

// Turns the wheel over the editor, which has no focus, towards the end its
// scroll area can still scroll to; adds what went wrong to the result: the
// editor's value changed, the editor took the focus, or no scroll area
// scrolled where one could.
inline void turn_without_focus(QWidget& editor, RESULT& result)
{
    const QString name = name_of(editor);
    if (QWidget* focus = QApplication::focusWidget())
        focus->clearFocus();
    QScrollBar* const bar = scroll_bar_around(editor);
    const int scrolled_before = bar == nullptr ? 0 : bar->value();
    const int angle = bar == nullptr || bar->value() < bar->maximum() ? s_down : s_up;
    const QString before = value_of(editor);
    const QPointer<QWidget> alive(&editor);
    if (!turn_wheel_over(editor, angle))
    {
        result.out_of_reach << name;
        return;
    }
    result.turned_over << name;
    if (alive.isNull())
    {
        result.faults << name + QStringLiteral(": went away under the wheel");
        return;
    }
    const QString after = value_of(editor);
    if (after != before)
        result.faults << name + QStringLiteral(": the wheel changed \"") + before + QStringLiteral("\" to \"") + after +
                             QStringLiteral("\"");
    if (editor.hasFocus())
        result.faults << name + QStringLiteral(": the wheel gave it the focus");
    if (bar != nullptr && bar->value() == scrolled_before)
        result.faults << name + QStringLiteral(": the wheel scrolled nothing");
}

// Turns the wheel over each editor shown in the window now that is not in
// `done` (and adds it there), with no editor holding the focus.
inline void turn_over_shown_editors(QWidget& window, QSet<const QWidget*>& done, RESULT& result)
{
    for (QWidget* editor : window.findChildren<QWidget*>())
    {
        if (!is_editor(*editor) || !editor->isVisible() || done.contains(editor))
            continue;
        bring_into_sight(*editor);
        // A dock tabbed behind another keeps its editors visible, out of
        // sight; they come when the dock is raised.
        if (editor->visibleRegion().isEmpty())
            continue;
        done.insert(editor);
        turn_without_focus(*editor, result);
    }
}

// Every page of the main window (the tabs of its "m_tab_container") in turn,
// and with each page every dock raised in turn: the wheel over each editor
// shown, without the focus.
inline RESULT turn_over_every_editor(QWidget& window)
{
    RESULT result;
    QSet<const QWidget*> done;
    auto* const pages = window.findChild<QTabWidget*>(QStringLiteral("m_tab_container"));
    const int page_count = pages == nullptr ? 1 : pages->count();
    for (int page = 0; page < page_count; ++page)
    {
        if (pages != nullptr)
            pages->setCurrentIndex(page);
        for (QDockWidget* dock : window.findChildren<QDockWidget*>())
        {
            dock->raise();
            QCoreApplication::processEvents();
            turn_over_shown_editors(window, done, result);
        }
        QCoreApplication::processEvents();
        turn_over_shown_editors(window, done, result);
    }
    return result;
}

// The first cell of the model that can be edited, one with a list of
// allowed values (Qt::UserRole) or one without, as `with_list` says; an
// invalid index where there is none.
inline QModelIndex first_editable_cell(const QAbstractItemModel& model, bool with_list)
{
    for (int row = 0; row < model.rowCount(); ++row)
        for (int column = 0; column < model.columnCount(); ++column)
        {
            const QModelIndex index = model.index(row, column);
            if ((model.flags(index) & Qt::ItemIsEditable) && index.data(Qt::UserRole).isNull() != with_list)
                return index;
        }
    return QModelIndex();
}

// Every page in turn: in each table shown that lets its cells be edited, the
// editor of its first cell with a list of allowed values and of its first
// other cell, opened while the window is not active, so that the editor has
// no focus (as after the user turned to another window); the wheel over
// each, which then closes without saving. The window is active again
// afterwards.
inline RESULT turn_over_cell_editors(QWidget& window)
{
    RESULT result;
    QApplication::setActiveWindow(nullptr);
    auto* const pages = window.findChild<QTabWidget*>(QStringLiteral("m_tab_container"));
    const int page_count = pages == nullptr ? 1 : pages->count();
    QSet<const QAbstractItemView*> done;
    for (int page = 0; page < page_count; ++page)
    {
        if (pages != nullptr)
            pages->setCurrentIndex(page);
        QCoreApplication::processEvents();
        for (QAbstractItemView* view : window.findChildren<QAbstractItemView*>())
        {
            if (!view->isVisible() || qobject_cast<QHeaderView*>(view) != nullptr ||
                view->editTriggers() == QAbstractItemView::NoEditTriggers || view->model() == nullptr ||
                done.contains(view))
                continue;
            done.insert(view);
            for (const bool with_list : {true, false})
            {
                const QModelIndex cell = first_editable_cell(*view->model(), with_list);
                if (!cell.isValid())
                    continue;
                view->scrollTo(cell);
                view->edit(cell);
                QWidget* const editor = view->indexWidget(cell);
                if (editor == nullptr)
                    continue;
                bring_into_sight(*editor);
                turn_without_focus(*editor, result);
                if (QWidget* const still = view->indexWidget(cell))
                    QTest::keyClick(still, Qt::Key_Escape);
            }
        }
    }
    QApplication::setActiveWindow(&window);
    return result;
}

// Both checks above on the window, the editors of its forms and docks first:
// their faults, the editors out of the pointer's reach, those of the named
// editors the wheel was not turned over, and the want of a cell editor with
// a drop-down list.
inline QStringList turn_over_all(QWidget& window, const QStringList& named)
{
    const RESULT forms = turn_over_every_editor(window);
    const RESULT cells = turn_over_cell_editors(window);
    QStringList findings = forms.faults + cells.faults;
    for (const QString& name : forms.out_of_reach + cells.out_of_reach)
        findings << name + QStringLiteral(": out of the pointer's reach");
    for (const QString& name : named)
        if (!forms.turned_over.contains(name))
            findings << name + QStringLiteral(": not found shown");
    if (cells.turned_over.filter(QStringLiteral("QComboBox")).isEmpty())
        findings << QStringLiteral("no cell editor with a drop-down list");
    return findings;
}
} // namespace editor_wheel
