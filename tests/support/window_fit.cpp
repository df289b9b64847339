#include "window_fit.h"

#include "grv_combo_box.h"
#include "grv_line_edit.h"
#include "grv_zan_instance.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QDockWidget>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QtTest>

#include <gtest/gtest.h>

#include <algorithm>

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

QStringList hidden_rows_and_columns(const QWidget& page)
{
    QStringList problems;
    for (const QTableView* table : page.findChildren<QTableView*>())
    {
        if (!table->isVisible() || table->model() == nullptr || table->model()->rowCount() == 0 ||
            table->objectName() == QLatin1String("error_warning_view"))
            continue;
        // The first row whole in the part of the viewport the user sees.
        const QWidget* const viewport = table->viewport();
        const QRect first = table->visualRect(table->model()->index(0, 0));
        const QRect seen = viewport->visibleRegion().boundingRect();
        if (seen.isEmpty() || first.top() < seen.top() || first.top() + table->rowHeight(0) > seen.bottom() + 1)
            problems << QStringLiteral("%1 shows none of its %2 rows (%3 px of the viewport seen)")
                            .arg(describe(*table))
                            .arg(table->model()->rowCount())
                            .arg(seen.height());
        // Columns beyond the right edge need a scroll bar the user sees.
        int right = 0;
        for (int column = 0; column < table->model()->columnCount(); ++column)
            if (!table->isColumnHidden(column))
                right = std::max(right, table->columnViewportPosition(column) + table->columnWidth(column));
        const QScrollBar* const bar = table->horizontalScrollBar();
        const bool bar_in_sight = bar->isVisible() && !bar->visibleRegion().isEmpty();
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
    return {QStringLiteral("the window is %1x%2, larger than %3x%4 (minimum %5x%6)")
                .arg(window.width())
                .arg(window.height())
                .arg(size.width())
                .arg(size.height())
                .arg(window.minimumSizeHint().width())
                .arg(window.minimumSizeHint().height())};
}

void check_every_page(QMainWindow& window,
                      const std::function<void()>& size_docks,
                      const QString& name,
                      const GRV_ZAN_INSTANCE* instance,
                      bool texts_and_editors)
{
    QTabWidget* const pages = window.findChild<QTabWidget*>(QStringLiteral("m_tab_container"));
    ASSERT_NE(pages, nullptr);
    const QString shots = qEnvironmentVariable("WTR_SCREENSHOT_DIR");
    for (const QSize& size : sizes_to_show())
    {
        window.resize(size);
        QCoreApplication::processEvents();
        size_docks();
        QCoreApplication::processEvents();
        EXPECT_EQ(larger_than(window, size), QStringList()) << name.toStdString();
        for (int index = 0; index < pages->count(); ++index)
        {
            pages->setCurrentIndex(index);
            QCoreApplication::processEvents();
            QWidget& page = *pages->widget(index);
            SCOPED_TRACE(QStringLiteral("%1 at %2x%3, page %4")
                             .arg(name)
                             .arg(size.width())
                             .arg(size.height())
                             .arg(page.objectName())
                             .toStdString());
            EXPECT_EQ(summary_out_of_sight(window), QStringList());
            EXPECT_EQ(hidden_rows_and_columns(page), QStringList());
            if (texts_and_editors)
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
            if (!shots.isEmpty())
            {
                const QString file = QStringLiteral("%1/%2_%3x%4_%5_%6.png")
                                         .arg(shots, name)
                                         .arg(size.width())
                                         .arg(size.height())
                                         .arg(index, 2, 10, QLatin1Char('0'))
                                         .arg(page.objectName());
                EXPECT_TRUE(QDir().mkpath(shots));
                EXPECT_TRUE(window.grab().save(file, "PNG")) << file.toStdString();
            }
        }
    }
}

std::vector<QSize> sizes_to_show()
{
    std::vector<QSize> sizes;
    for (const QString& text : qEnvironmentVariable("WTR_SCREENSHOT_SIZES").split(QLatin1Char(','), Qt::SkipEmptyParts))
    {
        const QStringList parts = text.split(QLatin1Char('x'));
        if (parts.size() == 2 && parts[0].toInt() > 0 && parts[1].toInt() > 0)
            sizes.emplace_back(parts[0].toInt(), parts[1].toInt());
    }
    if (sizes.empty())
        sizes.emplace_back(1366, 768);
    return sizes;
}
} // namespace window_fit
