#include "window_fit.h"

#include "grv_combo_box.h"
#include "grv_line_edit.h"
#include "grv_window_fit.h"
#include "grv_zan_instance.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QScreen>
#include <QScrollBar>
#include <QSplitter>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QtTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <utility>

namespace
{
// The header's own measure of what a section needs (protected in Qt).
struct HEADER_ACCESS : QHeaderView
{
    using QHeaderView::sectionSizeFromContents;
};

// The widget's name and class, and the dock or page that holds it.
QString describe(const QWidget& widget)
{
    QString place;
    for (const QWidget* parent = widget.parentWidget(); parent != nullptr && place.isEmpty();
         parent = parent->parentWidget())
        if (qobject_cast<const QDockWidget*>(parent) != nullptr || parent->objectName().endsWith("_tab"))
            place = QStringLiteral(" in ") + parent->objectName();
    return QStringLiteral("%1 (%2)%3")
        .arg(widget.objectName(), QString::fromLatin1(widget.metaObject()->className()), place);
}

// What cuts the texts of a label, button, combo box or line edit: one line
// per widget that shows less than its text.
void check_widget(const QWidget& widget, QStringList& problems)
{
    const auto report = [&](const QString& text, int needed, int has) {
        if (needed > has)
            problems
                << QStringLiteral("%1 \"%2\": needs %3 px, has %4").arg(describe(widget), text).arg(needed).arg(has);
    };
    if (const auto* label = qobject_cast<const QLabel*>(&widget))
    {
        if (label->text().isEmpty())
            return;
        if (label->wordWrap())
        {
            if (label->hasHeightForWidth())
                report(label->text().left(40), label->heightForWidth(label->width()), label->height());
            return;
        }
        report(label->text(), label->minimumSizeHint().width(), label->width());
        report(label->text(), label->minimumSizeHint().height(), label->height());
    }
    else if (const auto* button = qobject_cast<const QAbstractButton*>(&widget))
    {
        if (!button->text().isEmpty())
            report(button->text(), button->sizeHint().width(), button->width());
    }
    else if (const auto* combo = qobject_cast<const QComboBox*>(&widget))
    {
        if (combo->currentText().isEmpty())
            return;
        QStyleOptionComboBox option;
        option.initFrom(combo);
        option.editable = combo->isEditable();
        option.frame = combo->hasFrame();
        const QRect field =
            combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
        // The label is drawn a pixel inside the field on each side.
        report(combo->currentText(), combo->fontMetrics().horizontalAdvance(combo->currentText()), field.width() - 2);
    }
    else if (const auto* edit = qobject_cast<const QLineEdit*>(&widget))
    {
        if (edit->text().isEmpty() || edit->parentWidget() == nullptr ||
            qobject_cast<const QAbstractItemView*>(edit->parentWidget()->parentWidget()) != nullptr)
            return;
        const int frame =
            edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, edit) : 0;
        const QMargins margins = edit->textMargins();
        // The text runs two pixels inside the contents on each side.
        report(edit->text(), edit->fontMetrics().horizontalAdvance(edit->text()),
               edit->width() - 2 * frame - margins.left() - margins.right() - 4);
    }
}

// What cuts the header titles and cells of a table; the warnings list
// elides its long messages on purpose (its tool tips hold them whole).
void check_table(const QTableView& table, QStringList& problems)
{
    if (table.objectName() == QLatin1String("error_warning_view") || table.model() == nullptr)
        return;
    const QHeaderView* header = table.horizontalHeader();
    const auto needs = &HEADER_ACCESS::sectionSizeFromContents;
    for (int column = 0; column < table.model()->columnCount(); ++column)
    {
        if (table.isColumnHidden(column))
            continue;
        const QString title = table.model()->headerData(column, Qt::Horizontal).toString().simplified();
        if (!header->isHidden() && header->sectionResizeMode(column) != QHeaderView::Stretch)
        {
            const int needed = (header->*needs)(column).width();
            if (needed > header->sectionSize(column))
                problems << QStringLiteral("%1 header \"%2\": needs %3 px, has %4")
                                .arg(describe(table), title)
                                .arg(needed)
                                .arg(header->sectionSize(column));
        }
        const int cells = static_cast<const QAbstractItemView&>(table).sizeHintForColumn(column);
        if (cells > table.columnWidth(column))
            problems << QStringLiteral("%1 cells of \"%2\": need %3 px, have %4")
                            .arg(describe(table), title)
                            .arg(cells)
                            .arg(table.columnWidth(column));
    }
}

// The heights of the panes of the splitter that holds the widget, and the
// least height of each: ", panes 200/80/60 px, least 190/70/70 px"; empty
// outside a splitter.
QString splitter_heights(const QWidget& widget)
{
    const auto* const splitter = qobject_cast<const QSplitter*>(widget.parentWidget());
    if (splitter == nullptr)
        return QString();
    QStringList sizes;
    QStringList least;
    for (int i = 0; i < splitter->count(); ++i)
    {
        sizes << QString::number(splitter->widget(i)->height());
        least << QString::number(splitter->widget(i)->minimumSizeHint().height());
    }
    return QStringLiteral(", panes %1 px, least %2 px").arg(sizes.join('/'), least.join('/'));
}
} // namespace

namespace window_fit
{
// Every shown widget of the window, tables included. A scroll area may hide
// the lower part of its contents, never their right side.
QStringList cut_texts(const QWidget& window)
{
    QStringList problems;
    for (const QWidget* widget : window.findChildren<QWidget*>())
    {
        // Shown and not covered: a dock stacked behind another lays itself
        // out again when it comes to the front.
        if (!widget->isVisible() || widget->width() <= 0 || widget->visibleRegion().isEmpty())
            continue;
        const int problems_before = problems.size();
        if (const auto* table = qobject_cast<const QTableView*>(widget))
            check_table(*table, problems);
        else
            check_widget(*widget, problems);
        const bool checked =
            qobject_cast<const QTableView*>(widget) != nullptr || qobject_cast<const QLabel*>(widget) != nullptr ||
            qobject_cast<const QComboBox*>(widget) != nullptr || qobject_cast<const QLineEdit*>(widget) != nullptr;
        const int shown = widget->visibleRegion().boundingRect().width();
        if (checked && problems.size() == problems_before && shown < widget->width())
            problems << QStringLiteral("%1: %2 of %3 px shown across")
                            .arg(describe(*widget))
                            .arg(shown)
                            .arg(widget->width());
    }
    return problems;
}

// The shown editors and labels of fields the model does not have: an empty
// box, with a label that has no text.
QStringList unfed_editors(const QWidget& window, const GRV_ZAN_INSTANCE& instance)
{
    QStringList shown;
    for (const QWidget* widget : window.findChildren<QWidget*>())
        if ((qobject_cast<const GRV_LINE_EDIT*>(widget) != nullptr ||
             qobject_cast<const GRV_COMBO_BOX*>(widget) != nullptr) &&
            widget->isVisible() && instance.find_range(widget->objectName(), __func__, __LINE__) == nullptr)
            shown << describe(*widget);
    return shown;
}

// Opens the editor of each editable cell of the table's first row and
// gives the cells whose editor reaches beyond the cell.
QStringList overlapping_editors(QTableView& table)
{
    QStringList problems;
    QAbstractItemModel* const model = table.model();
    if (model == nullptr || model->rowCount() == 0)
        return problems;
    for (int column = 0; column < model->columnCount(); ++column)
    {
        const QModelIndex index = model->index(0, column);
        if (table.isColumnHidden(column) || (model->flags(index) & Qt::ItemIsEditable) == 0)
            continue;
        table.scrollTo(index);
        table.setCurrentIndex(index);
        table.edit(index);
        QCoreApplication::processEvents();
        QWidget* editor = nullptr;
        for (QWidget* child : table.viewport()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            if (child->isVisible())
                editor = child;
        if (editor == nullptr)
            continue;
        const QRect cell = table.visualRect(index);
        if (!cell.adjusted(-1, -1, 1, 1).contains(editor->geometry()))
            problems << QStringLiteral("%1 editor of \"%2\" (%3): %4x%5 at %6,%7 over the cell %8x%9 at %10,%11")
                            .arg(describe(table), model->headerData(column, Qt::Horizontal).toString().simplified(),
                                 QString::fromLatin1(editor->metaObject()->className()))
                            .arg(editor->width())
                            .arg(editor->height())
                            .arg(editor->x())
                            .arg(editor->y())
                            .arg(cell.width())
                            .arg(cell.height())
                            .arg(cell.x())
                            .arg(cell.y());
        QTest::keyClick(editor, Qt::Key_Escape);
        QCoreApplication::processEvents();
    }
    return problems;
}

QStringList summary_out_of_sight(const QWidget& window)
{
    QStringList problems;
    for (const char* name : {"Main_TotalPower", "m_junction_temperature"})
    {
        bool whole = false;
        for (const QWidget* widget : window.findChildren<QWidget*>(QLatin1String(name)))
            whole =
                whole || (widget->isVisible() && QRegion(widget->rect()).subtracted(widget->visibleRegion()).isEmpty());
        // Or a cell of a summary table bound to the range of that name.
        for (const QObject* object : window.findChildren<QObject*>(QLatin1String(name)))
            if (const auto* item = dynamic_cast<const QTableWidgetItem*>(object))
            {
                const QTableWidget* const table = item->tableWidget();
                whole = whole ||
                        (table != nullptr && table->isVisible() &&
                         QRegion(table->visualItemRect(item)).subtracted(table->viewport()->visibleRegion()).isEmpty());
            }
        if (!whole)
            problems << QStringLiteral("%1 is not in sight").arg(QLatin1String(name));
    }
    return problems;
}

QStringList hidden_rows_and_columns(const QWidget& page, bool row_tables_only)
{
    QStringList problems;
    for (const QTableView* table : page.findChildren<QTableView*>())
    {
        if (!table->isVisible() || table->model() == nullptr || table->model()->rowCount() == 0 ||
            table->objectName() == QLatin1String("error_warning_view"))
            continue;
        if (row_tables_only && qobject_cast<const QSplitter*>(table->parentWidget()) == nullptr)
            continue;
        // The first row whole in the part of the viewport the user sees.
        const QWidget* const viewport = table->viewport();
        const QRect first = table->visualRect(table->model()->index(0, 0));
        const QRect seen = viewport->visibleRegion().boundingRect();
        if (seen.isEmpty() || first.top() < seen.top() || first.top() + table->rowHeight(0) > seen.bottom() + 1)
            problems << QStringLiteral("%1 shows none of its %2 rows (%3 px of the viewport seen%4)")
                            .arg(describe(*table))
                            .arg(table->model()->rowCount())
                            .arg(seen.height())
                            .arg(splitter_heights(*table));
        // Columns beyond the right edge need a scroll bar the user sees.
        int right = 0;
        for (int column = 0; column < table->model()->columnCount(); ++column)
            if (!table->isColumnHidden(column))
                right = std::max(right, table->columnViewportPosition(column) + table->columnWidth(column));
        // The table's own scroll bar, or that of a scroll area around it
        // (the pages').
        bool bar_in_sight = false;
        for (const QWidget* holder = table; holder != nullptr && !bar_in_sight; holder = holder->parentWidget())
            if (const auto* area = qobject_cast<const QAbstractScrollArea*>(holder))
                bar_in_sight =
                    area->horizontalScrollBar()->isVisible() && !area->horizontalScrollBar()->visibleRegion().isEmpty();
        if (right > seen.right() + 1 && !bar_in_sight)
            problems << QStringLiteral("%1 cuts its columns at %2 of %3 px, with no scroll bar in sight")
                            .arg(describe(*table))
                            .arg(seen.right() + 1)
                            .arg(right);
    }
    return problems;
}

QStringList larger_than(const QWidget& window, const QSize& size)
{
    if (window.width() <= size.width() && window.height() <= size.height())
        return {};
    // What holds the window wide: the least widths of its parts.
    QStringList parts;
    for (const QWidget* part : window.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (part->isVisible() && !part->isWindow())
            parts << QStringLiteral("%1 %2").arg(part->objectName()).arg(part->minimumSizeHint().width());
    return {QStringLiteral("the window is %1x%2, larger than %3x%4 (minimum %5x%6; least widths: %7)")
                .arg(window.width())
                .arg(window.height())
                .arg(size.width())
                .arg(size.height())
                .arg(window.minimumSizeHint().width())
                .arg(window.minimumSizeHint().height())
                .arg(parts.join(QStringLiteral(", ")))};
}

QStringList beyond_screen(const QWidget& window)
{
    const QScreen* const screen = window.screen();
    if (screen == nullptr)
        return {QStringLiteral("the window is on no screen")};
    // A maximised window's borders lie beyond the screen's edges by design.
    if (window.isMaximized())
        return {};
    const QRect available = screen->availableGeometry();
    const QRect frame = window.frameGeometry();
    if (available.contains(frame))
        return {};
    return {QStringLiteral("the window's frame %1x%2 at %3,%4 reaches beyond the available area %5x%6 at %7,%8 "
                           "(window %9x%10, minimum %11x%12)")
                .arg(frame.width())
                .arg(frame.height())
                .arg(frame.x())
                .arg(frame.y())
                .arg(available.width())
                .arg(available.height())
                .arg(available.x())
                .arg(available.y())
                .arg(window.width())
                .arg(window.height())
                .arg(window.minimumSizeHint().width())
                .arg(window.minimumSizeHint().height())};
}

QStringList cut_dock_texts(const QMainWindow& window)
{
    QStringList problems;
    for (const QDockWidget* dock : window.findChildren<QDockWidget*>())
        if (dock->isVisible() && !dock->visibleRegion().isEmpty())
            problems << cut_texts(*dock);
    return problems;
}

bool on_a_desktop()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

QSize screen_size()
{
    const QScreen* const screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->size() : QSize();
}

void check_pages(QMainWindow& window,
                 const QString& name,
                 const QString& state,
                 const GRV_ZAN_INSTANCE* instance,
                 CHECKS checks)
{
    QTabWidget* const pages = window.findChild<QTabWidget*>(QStringLiteral("m_tab_container"));
    ASSERT_NE(pages, nullptr);
    const QString shots = qEnvironmentVariable("WTR_SCREENSHOT_DIR");
    const QSize screen = screen_size();
    const int current = pages->currentIndex();
    for (int index = 0; index < pages->count(); ++index)
    {
        pages->setCurrentIndex(index);
        QCoreApplication::processEvents();
        QWidget& page = *pages->widget(index);
        SCOPED_TRACE(QStringLiteral("%1 on a %2x%3 screen, %4 at %5x%6, page %7")
                         .arg(name)
                         .arg(screen.width())
                         .arg(screen.height())
                         .arg(state)
                         .arg(window.width())
                         .arg(window.height())
                         .arg(page.objectName())
                         .toStdString());
        EXPECT_EQ(beyond_screen(window), QStringList());
        EXPECT_EQ(summary_out_of_sight(window), QStringList());
        EXPECT_EQ(hidden_rows_and_columns(page, checks == CHECKS::IN_SIGHT), QStringList());
        if (checks == CHECKS::ALL)
        {
            EXPECT_EQ(cut_texts(window), QStringList());
            if (instance != nullptr)
            {
                EXPECT_EQ(unfed_editors(window, *instance), QStringList());
            }
            for (QTableView* table : page.findChildren<QTableView*>())
                if (table->isVisible())
                {
                    EXPECT_EQ(overlapping_editors(*table), QStringList());
                }
        }
        else
        {
            EXPECT_EQ(cut_dock_texts(window), QStringList());
        }
        if (!shots.isEmpty())
        {
            const QString file = QStringLiteral("%1/%2_%3x%4_%5_%6_%7.png")
                                     .arg(shots, name)
                                     .arg(screen.width())
                                     .arg(screen.height())
                                     .arg(state)
                                     .arg(index, 2, 10, QLatin1Char('0'))
                                     .arg(page.objectName());
            EXPECT_TRUE(QDir().mkpath(shots));
            EXPECT_TRUE(window.grab().save(file, "PNG")) << file.toStdString();
        }
    }
    pages->setCurrentIndex(current);
    QCoreApplication::processEvents();
}

namespace
{
// Lets the window system and the window manager answer for up to the time
// given, until the condition holds.
bool wait_until(const std::function<bool()>& condition, int milliseconds = 5000)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition() && timer.elapsed() < milliseconds)
    {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QTest::qWait(20);
    }
    return condition();
}

bool framed(const QWidget& window)
{
    return window.frameGeometry() != window.geometry();
}

// Whether a window manager manages the windows of this process's display,
// learnt once, from the first window it is asked for: a manager frames it.
// Without one no layout can be checked, and a wait and a failure for every
// check would only bury the reason: the first test that asks fails with
// it, the later ones are skipped.
bool managed(QWidget& window)
{
    static std::optional<QString> missing;
    static bool told = false;
    if (!missing)
    {
        if (!on_a_desktop())
            missing = QStringLiteral("the windows are on Qt's %1 platform").arg(QGuiApplication::platformName());
        else if (!QTest::qWaitForWindowExposed(&window, 60000) ||
                 !wait_until([&window] { return framed(window); }, 60000))
            missing = QStringLiteral("none framed the first window within a minute");
        else
            missing = QString();
    }
    if (missing->isEmpty())
        return true;
    if (!std::exchange(told, true))
        ADD_FAILURE() << "set-up: no window manager manages the windows of this display (" << missing->toStdString()
                      << "), so no layout is checked in this process";
    else
        [] { GTEST_SKIP() << "no window manager manages the windows of this display (see the first failure)"; }();
    return false;
}

// Settles a window after a change of its size: the window manager's answer,
// then the layouts and the timers they start.
void settle(QWidget& window)
{
    QTest::qWait(300);
    QCoreApplication::processEvents();
    wait_for_frame(window);
    QTest::qWait(200);
    QCoreApplication::processEvents();
}
} // namespace

void wait_for_frame(QWidget& window)
{
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    if (managed(window))
    {
        EXPECT_TRUE(wait_until([&window] { return framed(window); })) << "the window manager did not frame the window";
    }
}

void check_first_start(QMainWindow& window, const QString& name, const GRV_ZAN_INSTANCE* instance)
{
    if (!managed(window))
        return;
    settle(window);
    // Where the start-up put it, not grown by its minimum size.
    EXPECT_EQ(window.geometry().size(), grv_first_start_geometry(window).size())
        << "minimum " << window.minimumSizeHint().width() << "x" << window.minimumSizeHint().height();
    check_pages(window, name, QStringLiteral("first_start"), instance, CHECKS::ALL);
}

void check_after_user_resizes(QMainWindow& window, const QString& name)
{
    if (!managed(window))
        return;
    const QRect first = window.geometry();
    window.showMaximized();
    EXPECT_TRUE(wait_until([&window] { return window.isMaximized() && window.geometry() != window.normalGeometry(); }));
    settle(window);
    check_pages(window, name, QStringLiteral("maximised"), nullptr, CHECKS::IN_SIGHT);
    window.showNormal();
    EXPECT_TRUE(wait_until([&window, first] { return !window.isMaximized() && window.size() == first.size(); }));
    settle(window);
    check_pages(window, name, QStringLiteral("restored"), nullptr, CHECKS::IN_SIGHT);

    // Half the available width, frame included, as a desktop's snap to one
    // side gives it.
    const QRect available = window.screen()->availableGeometry();
    const int frame_width = window.frameGeometry().width() - window.width();
    const int frame_height = window.frameGeometry().height() - window.height();
    window.setGeometry(QRect(available.topLeft() + (window.geometry().topLeft() - window.frameGeometry().topLeft()),
                             QSize(available.width() / 2 - frame_width, available.height() - frame_height)));
    wait_until([&window, available, frame_width] { return window.width() <= available.width() / 2 - frame_width; });
    settle(window);
    EXPECT_EQ(larger_than(window, QSize(available.width() / 2 - frame_width, available.height() - frame_height)),
              QStringList());
    check_pages(window, name, QStringLiteral("half_width"), nullptr, CHECKS::IN_SIGHT);
}
} // namespace window_fit
