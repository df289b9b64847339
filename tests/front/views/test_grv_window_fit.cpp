#include "grv_window_fit.h"

#include <QCoreApplication>
#include <QFormLayout>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>
#include <QtTest>

#include <gtest/gtest.h>

#include <memory>

namespace
{
// A page as the windows have them: forms above two row tables in a vertical
// splitter whose panes do not collapse.
struct PAGE
{
    QWidget page;
    QSplitter* splitter = new QSplitter(Qt::Vertical);
    QWidget* forms = new QWidget;
    QTableView* tables[2] = {new QTableView, new QTableView};
    QStandardItemModel models[2] = {QStandardItemModel(12, 4), QStandardItemModel(3, 4)};

    PAGE()
    {
        auto* const form = new QFormLayout(forms);
        for (int line = 0; line < 8; ++line)
            form->addRow(QStringLiteral("Field %1").arg(line), new QLineEdit);
        splitter->addWidget(forms);
        for (int i = 0; i < 2; ++i)
        {
            tables[i]->setModel(&models[i]);
            tables[i]->setMinimumHeight(2 * tables[i]->fontMetrics().height());
            splitter->addWidget(tables[i]);
        }
        splitter->setChildrenCollapsible(false);
        (new QVBoxLayout(&page))->addWidget(splitter);
        grv_scroll_forms_beside_row_tables(*splitter);
    }

    // Lays the page out at the height and gives its row tables their rows.
    void lay_out(int height)
    {
        page.resize(500, height);
        page.show();
        QCoreApplication::processEvents();
        grv_fit_row_tables(page);
        QCoreApplication::processEvents();
    }

    // Whether the table shows its column titles and its first row whole.
    static bool shows_first_row(const QTableView& table)
    {
        const QRect first = table.visualRect(table.model()->index(0, 0));
        return first.top() >= 0 && first.bottom() < table.viewport()->height();
    }
};
} // namespace

TEST(GrvWindowFit, FormsGiveWayToTheFirstRowsOfTheRowTablesOnlyOnALowPage)
{
    PAGE page;
    auto* const area = qobject_cast<QScrollArea*>(page.splitter->widget(0));
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->widget(), page.forms);
    ASSERT_EQ(page.splitter->count(), 3);

    // Room for all: the forms whole, each table with its first row.
    page.lay_out(700);
    EXPECT_GE(area->height(), page.forms->minimumSizeHint().height());
    EXPECT_FALSE(area->verticalScrollBar()->isVisible());
    for (const QTableView* table : page.tables)
        EXPECT_TRUE(PAGE::shows_first_row(*table));

    // Too low for the forms and the tables' first rows: the forms scroll,
    // neither wider than they need nor cut at the right, and give their
    // height to the tables.
    page.lay_out(240);
    EXPECT_LT(area->height(), page.forms->minimumSizeHint().height());
    EXPECT_TRUE(area->verticalScrollBar()->isVisible());
    EXPECT_EQ(area->minimumSizeHint().width(), page.forms->minimumSizeHint().width());
    for (const QTableView* table : page.tables)
        EXPECT_TRUE(PAGE::shows_first_row(*table)) << table->height();

    // Taller again, the forms take back their height.
    page.lay_out(700);
    EXPECT_GE(area->height(), page.forms->minimumSizeHint().height());
}

TEST(GrvWindowFit, TheScrollAreaOfTheFormsIsHiddenAndShownWithThem)
{
    PAGE page;
    page.lay_out(600);
    QWidget* const area = page.splitter->widget(0);
    page.forms->hide();
    QCoreApplication::processEvents();
    EXPECT_TRUE(area->isHidden());
    EXPECT_EQ(page.splitter->sizes().first(), 0);
    page.forms->show();
    EXPECT_FALSE(area->isHidden());

    // A splitter without a row table keeps its panes as they are.
    QSplitter plain(Qt::Vertical);
    QWidget* const first = new QWidget;
    plain.addWidget(first);
    plain.addWidget(new QWidget);
    grv_scroll_forms_beside_row_tables(plain);
    EXPECT_EQ(plain.widget(0), first);
}
