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
#include <QFormLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTextCursor>
#include <QToolButton>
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
    // The table is left as it was: scrolled where it was, with its current
    // cell.
    const QPoint scrolled(table.horizontalScrollBar()->value(), table.verticalScrollBar()->value());
    const QPersistentModelIndex current = table.currentIndex();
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
    table.setCurrentIndex(current);
    table.clearSelection();
    table.horizontalScrollBar()->setValue(scrolled.x());
    table.verticalScrollBar()->setValue(scrolled.y());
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

namespace
{
// The row tables of the page: the shown tables of its splitters.
QList<const QTableView*> row_tables_of(const QWidget& page)
{
    QList<const QTableView*> tables;
    for (const QTableView* table : page.findChildren<QTableView*>())
        if (table->isVisible() && table->model() != nullptr && table->model()->rowCount() > 0 &&
            qobject_cast<const QSplitter*>(table->parentWidget()) != nullptr)
            tables.append(table);
    return tables;
}

// Whether all of the widget is in sight.
bool whole_in_sight(const QWidget& widget)
{
    return widget.isVisible() && QRegion(widget.rect()).subtracted(widget.visibleRegion()).isEmpty();
}

// The widget a form row shows as its field: the field itself, or the first
// widget of the layout that holds it.
QWidget* field_widget(QLayoutItem* item)
{
    if (item == nullptr)
        return nullptr;
    if (item->widget() != nullptr)
        return item->widget();
    if (item->layout() != nullptr)
        for (int i = 0; i < item->layout()->count(); ++i)
            if (QWidget* widget = field_widget(item->layout()->itemAt(i)))
                return widget;
    return nullptr;
}
} // namespace

namespace
{
// The row tables of the page that show fewer of their first rows of a kind
// (`rows_of` gives how many a table's model has, counted from its top; up
// to four are wanted) than they have, while another row table of the page
// shows half a row or more below its own rows of that kind (or below its
// first row, which every row table shows).
QStringList rows_kept_out_of_sight(const QWidget& page,
                                   const std::function<int(const QAbstractItemModel&)>& rows_of,
                                   const QString& kind)
{
    struct SHOWN
    {
        const QTableView* table;
        int rows;     // rows of the kind
        int wanted;   // of those, up to four
        int whole;    // of those, whole in sight
        int spare_px; // height shown below them, or below the first row
    };
    QList<SHOWN> shown;
    for (const QTableView* table : row_tables_of(page))
    {
        const int rows = rows_of(*table->model());
        const QRect seen = table->viewport()->visibleRegion().boundingRect();
        SHOWN row{table, rows, std::min(rows, 4), 0, 0};
        for (int r = 0; r < row.wanted; ++r)
        {
            const int top = table->rowViewportPosition(r);
            if (!seen.isEmpty() && top >= seen.top() && top + table->rowHeight(r) <= seen.bottom() + 1)
                ++row.whole;
        }
        const int last = std::max(1, rows) - 1;
        const int end = table->rowViewportPosition(last) + table->rowHeight(last);
        row.spare_px = seen.isEmpty() ? 0 : std::max(0, seen.bottom() + 1 - std::max(end, seen.top()));
        shown.append(row);
    }
    QStringList problems;
    for (const SHOWN& short_table : shown)
    {
        if (short_table.whole >= short_table.wanted)
            continue;
        for (const SHOWN& other : shown)
            if (other.table != short_table.table && 2 * other.spare_px >= other.table->rowHeight(0))
                problems << QStringLiteral("%1 shows %2 of its %3 rows %4, while %5 shows %6 px below its %7")
                                .arg(describe(*short_table.table))
                                .arg(short_table.whole)
                                .arg(short_table.wanted)
                                .arg(kind, describe(*other.table))
                                .arg(other.spare_px)
                                .arg(other.rows);
    }
    return problems;
}
} // namespace

QStringList rows_in_use_out_of_sight(const QWidget& page)
{
    return rows_kept_out_of_sight(
        page, [](const QAbstractItemModel& model) { return std::max(1, grv_rows_in_use(model)); },
        QStringLiteral("in use"));
}

QStringList powered_rows_out_of_sight(const QWidget& page)
{
    // Counted here from the figures the table shows.
    const auto powered = [](const QAbstractItemModel& model) {
        const int power = grv_power_column(model);
        int rows = 0;
        for (int row = 0; power >= 0 && row < model.rowCount(); ++row)
        {
            bool number = false;
            const double watts = model.index(row, power).data(Qt::DisplayRole).toString().toDouble(&number);
            if (number && watts != 0)
                rows = row + 1;
        }
        return rows;
    };
    return rows_kept_out_of_sight(page, powered, QStringLiteral("that draw power"));
}

QStringList power_out_of_sight(const QWidget& page)
{
    QStringList problems;
    for (const QTableView* table : row_tables_of(page))
    {
        const int power = grv_power_column(*table->model());
        const QHeaderView* const header = table->horizontalHeader();
        if (power < 0 || table->isColumnHidden(power))
            continue;
        // Where the column lies with the table scrolled to its left end.
        const int left = header->sectionPosition(power);
        const int right = left + header->sectionSize(power);
        const int first = header->sectionSize(header->logicalIndex(0));
        const int width = table->viewport()->width();
        if (right > width && first + header->sectionSize(power) <= width)
            problems << QStringLiteral("%1: its power column \"%2\" lies at %3 to %4 px, beyond its %5 px")
                            .arg(describe(*table),
                                 table->model()->headerData(power, Qt::Horizontal).toString().simplified())
                            .arg(left)
                            .arg(right)
                            .arg(width);
    }
    return problems;
}

QStringList docks_off_their_top(const QMainWindow& window)
{
    QStringList problems;
    for (const QDockWidget* dock : window.findChildren<QDockWidget*>())
    {
        if (!dock->isVisible() || dock->visibleRegion().isEmpty())
            continue;
        for (const QAbstractScrollArea* area : dock->findChildren<QAbstractScrollArea*>())
            if (area->isVisible() && area->verticalScrollBar()->value() > area->verticalScrollBar()->minimum())
                problems << QStringLiteral("%1 is scrolled %2 px down")
                                .arg(describe(*area))
                                .arg(area->verticalScrollBar()->value() - area->verticalScrollBar()->minimum());
    }
    return problems;
}

QStringList dock_titles_cut(const QMainWindow& window)
{
    QStringList problems;
    for (const QDockWidget* dock : window.findChildren<QDockWidget*>())
    {
        if (!dock->isVisible() || dock->visibleRegion().isEmpty() || dock->windowTitle().isEmpty())
            continue;
        const bool side = (dock->features() & QDockWidget::DockWidgetVerticalTitleBar) != 0;
        // The bar's length less its buttons (close and float, above a side
        // title, right of a title on top) and the margins around the title.
        int start = 0;
        int end = side ? dock->height() : dock->width();
        for (const QAbstractButton* button :
             dock->findChildren<QAbstractButton*>(QString(), Qt::FindDirectChildrenOnly))
            if (button->isVisible())
            {
                if (side)
                    start = std::max(start, button->geometry().bottom() + 1);
                else
                    end = std::min(end, button->geometry().left());
            }
        const int margin = dock->style()->pixelMetric(QStyle::PM_DockWidgetTitleMargin, nullptr, dock);
        const int room = end - start - 2 * margin;
        const int needed = dock->fontMetrics().horizontalAdvance(dock->windowTitle());
        if (needed > room)
            problems << QStringLiteral("%1 title \"%2\" %3: needs %4 px, has %5")
                            .arg(describe(*dock), dock->windowTitle(),
                                 side ? QStringLiteral("at its side") : QStringLiteral("on top"))
                            .arg(needed)
                            .arg(room);
    }
    return problems;
}

QStringList labels_cut_from_fields(const QWidget& window)
{
    QStringList problems;
    for (const QFormLayout* form : window.findChildren<QFormLayout*>())
        for (int row = 0; row < form->rowCount(); ++row)
        {
            const auto* const label =
                qobject_cast<const QLabel*>(field_widget(form->itemAt(row, QFormLayout::LabelRole)));
            const QWidget* const field = field_widget(form->itemAt(row, QFormLayout::FieldRole));
            if (label == nullptr || field == nullptr || !label->isVisible() || !field->isVisible() ||
                label->text().isEmpty() || field->visibleRegion().isEmpty())
                continue;
            if (label->visibleRegion().isEmpty() || (whole_in_sight(*field) && !whole_in_sight(*label)))
                problems << QStringLiteral("%1 \"%2\": %3 of %4 px in sight beside its field %5")
                                .arg(describe(*label), label->text())
                                .arg(label->visibleRegion().boundingRect().height())
                                .arg(label->height())
                                .arg(field->objectName());
        }
    return problems;
}

QStringList tabs_out_of_sight(const QMainWindow& window)
{
    const auto* const pages = window.findChild<const QTabWidget*>(QStringLiteral("m_tab_container"));
    if (pages == nullptr || !pages->tabBar()->isVisible())
        return {};
    const QTabBar& bar = *pages->tabBar();
    // The scroll buttons, when shown, cover the right end of the bar.
    QRect room = bar.rect();
    for (const QToolButton* button : bar.findChildren<QToolButton*>())
        if (button->isVisible())
            room.setRight(std::min(room.right(), button->x() - 1));
    QStringList problems;
    for (int index = 0; index < bar.count(); ++index)
        if (!room.contains(bar.tabRect(index)))
            problems << QStringLiteral("the tab \"%1\" lies at %2 to %3 px, beyond the %4 px the tab bar shows")
                            .arg(bar.tabText(index))
                            .arg(bar.tabRect(index).left())
                            .arg(bar.tabRect(index).right() + 1)
                            .arg(room.width());
    return problems;
}

QStringList main_fields_out_of_sight(const QWidget& page)
{
    if (page.objectName() != QLatin1String("m_main_tab"))
        return {};
    // Room the page leaves: a group taller than it needs, or a form of a
    // group with empty space below its last row.
    QStringList roomy;
    for (const QGroupBox* group : page.findChildren<QGroupBox*>())
    {
        if (!group->isVisible())
            continue;
        int spare = group->height() - group->sizeHint().height();
        for (const QScrollArea* area : group->findChildren<QScrollArea*>())
            if (area->isVisible() && area->widget() != nullptr)
                spare = std::max(spare, area->viewport()->height() - area->widget()->sizeHint().height());
        if (spare > group->fontMetrics().height())
            roomy << QStringLiteral("%1 %2 px high with %3 px to spare")
                         .arg(group->objectName())
                         .arg(group->height())
                         .arg(spare);
    }
    // Or a box of text with empty lines below its text.
    for (const QPlainTextEdit* box : page.findChildren<QPlainTextEdit*>())
    {
        if (!box->isVisible())
            continue;
        QTextCursor end(box->document());
        end.movePosition(QTextCursor::End);
        const int spare = box->viewport()->height() - box->cursorRect(end).bottom() - 1;
        if (spare > box->fontMetrics().height())
            roomy << QStringLiteral("%1 %2 px high with %3 px below its text")
                         .arg(box->objectName())
                         .arg(box->height())
                         .arg(spare);
    }
    if (roomy.isEmpty())
        return {};
    QStringList problems;
    for (const QWidget* field : page.findChildren<QWidget*>())
        if ((qobject_cast<const GRV_LINE_EDIT*>(field) != nullptr ||
             qobject_cast<const GRV_COMBO_BOX*>(field) != nullptr) &&
            field->isVisible() && !whole_in_sight(*field))
            problems << QStringLiteral("%1 is out of sight, while %2").arg(describe(*field), roomy.join(", "));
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
        // The page's fit once it is laid out, then what that fit leaves to
        // the event loop (a scroll area shows or hides its scroll bars in a
        // call of its own after their range changed).
        for (int round = 0; round < 3; ++round)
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
        // The page as it shows, before its cell editors are tried.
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
            // Drawn once, the page's layouts settle (as they do when the
            // window draws the page on the screen); then it is grabbed.
            window.grab();
            QCoreApplication::processEvents();
            EXPECT_TRUE(window.grab().save(file, "PNG")) << file.toStdString();
        }
        EXPECT_EQ(beyond_screen(window), QStringList());
        EXPECT_EQ(summary_out_of_sight(window), QStringList());
        EXPECT_EQ(hidden_rows_and_columns(page, checks == CHECKS::IN_SIGHT), QStringList());
        if (checks == CHECKS::ALL)
        {
            EXPECT_EQ(cut_texts(window), QStringList());
            EXPECT_EQ(rows_in_use_out_of_sight(page), QStringList());
            EXPECT_EQ(powered_rows_out_of_sight(page), QStringList());
            EXPECT_EQ(power_out_of_sight(page), QStringList());
            EXPECT_EQ(docks_off_their_top(window), QStringList());
            EXPECT_EQ(dock_titles_cut(window), QStringList());
            EXPECT_EQ(labels_cut_from_fields(window), QStringList());
            EXPECT_EQ(main_fields_out_of_sight(page), QStringList());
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

QStringList dialog_beyond_screen(QWidget& dialog)
{
    wait_for_frame(dialog);
    // Where the window manager's placement settles.
    const QRect available = dialog.screen()->availableGeometry();
    wait_until([&dialog, available] { return available.contains(dialog.frameGeometry()); }, 1000);
    QStringList problems = beyond_screen(dialog);
    problems << cut_texts(dialog);
    return problems;
}

namespace
{
// The window as a start opened it, as large as `size`, every page checked.
void check_start(QMainWindow& window,
                 const QString& name,
                 const QString& state,
                 const GRV_ZAN_INSTANCE* instance,
                 const QSize& size)
{
    if (!managed(window))
        return;
    settle(window);
    // Where the start-up put it, not grown by its minimum size.
    EXPECT_EQ(window.geometry().size(), size) << state.toStdString() << ", minimum " << window.minimumSizeHint().width()
                                              << "x" << window.minimumSizeHint().height();
    check_pages(window, name, state, instance, CHECKS::ALL);
    SCOPED_TRACE(QStringLiteral("%1 on a %2x%3 screen, %4")
                     .arg(name)
                     .arg(screen_size().width())
                     .arg(screen_size().height())
                     .arg(state)
                     .toStdString());
    EXPECT_EQ(tabs_out_of_sight(window), QStringList());
}
} // namespace

void check_first_start(QMainWindow& window, const QString& name, const GRV_ZAN_INSTANCE* instance)
{
    check_start(window, name, QStringLiteral("first_start"), instance, grv_first_start_geometry(window).size());
}

void check_later_start(QMainWindow& window,
                       const QString& name,
                       const QString& state,
                       const GRV_ZAN_INSTANCE* instance,
                       const QSize& saved)
{
    check_start(window, name, state, instance, saved.boundedTo(grv_room_on_screen(window).size()));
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
