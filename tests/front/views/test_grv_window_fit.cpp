#include "grv_window_fit.h"

#include <QCoreApplication>
#include <QDockWidget>
#include <QFormLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QListView>
#include <QMainWindow>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QStandardItemModel>
#include <QStringListModel>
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

namespace
{
// A row table's model of the given rows (cells "name", "count", "power"),
// with its power column titled as the pages' tables title theirs.
std::unique_ptr<QStandardItemModel> row_model(const std::vector<std::vector<const char*>>& rows)
{
    auto model = std::make_unique<QStandardItemModel>(static_cast<int>(rows.size()), 3);
    model->setHorizontalHeaderLabels(
        {QStringLiteral("Module"), QStringLiteral("# Blocks"), QStringLiteral("Total\nPower\n(W)")});
    for (int row = 0; row < static_cast<int>(rows.size()); ++row)
        for (int column = 0; column < 3; ++column)
            model->setItem(row, column, new QStandardItem(QString::fromLatin1(rows[row][column])));
    return model;
}
} // namespace

TEST(GrvWindowFit, RowsInUseAreThoseUpToTheLastThatShowsMoreThanASpareRow)
{
    const struct
    {
        const char* name;
        std::vector<std::vector<const char*>> rows;
        int in_use;
    } cases[] = {
        {"only spare rows", {{"", "0", "0"}, {"", "0", "0"}, {"", "0", "0"}}, 0},
        {"one row, then spare rows", {{"top|a", "1", "0.5"}, {"", "0", "0"}, {"", "0", "0"}}, 1},
        {"a row like the spare ones between two in use",
         {{"top|a", "1", "0.5"}, {"", "0", "0"}, {"top|b", "2", "0.7"}, {"", "0", "0"}},
         3},
        {"a named last row, no spare row", {{"top|a", "1", "0.5"}, {"top|b", "1", "0.5"}}, 2},
        {"an unnamed last row with a power of its own", {{"", "1", "0.5"}, {"", "1", "0.5"}}, 2},
        {"one unnamed row without power", {{"", "0", "0"}}, 0},
        {"no row", {}, 0},
    };
    for (const auto& c : cases)
    {
        const auto model = row_model(c.rows);
        EXPECT_EQ(grv_rows_in_use(*model), c.in_use) << c.name;
        EXPECT_EQ(grv_power_column(*model), 2) << c.name;
    }
    QStandardItemModel without_power(1, 2);
    EXPECT_EQ(grv_power_column(without_power), -1);
}

// A low page: after the forms and the tables' first rows, the table with
// four rows in use gets them from the empty rows of the other, which keeps
// its one row in use; each shows its rows' power right after their names.
TEST(GrvWindowFit, ARowTableTakesTheEmptyRowsOfAnotherForItsRowsInUse)
{
    PAGE page;
    const std::vector<std::vector<const char*>> spare(8, {"", "0", "0"});
    std::vector<std::vector<const char*>> busy = {
        {"top|a", "1", "0.5"}, {"top|b", "2", "0.6"}, {"top|c", "3", "0.7"}, {"top|d", "4", "0.8"}};
    busy.insert(busy.end(), spare.begin(), spare.end());
    std::vector<std::vector<const char*>> quiet = {{"top|e", "1", "0.1"}};
    quiet.insert(quiet.end(), spare.begin(), spare.end());
    const auto busy_model = row_model(busy);
    const auto quiet_model = row_model(quiet);
    page.tables[0]->setModel(busy_model.get());
    page.tables[1]->setModel(quiet_model.get());
    auto* const area = qobject_cast<QScrollArea*>(page.splitter->widget(0));
    ASSERT_NE(area, nullptr);

    // Whole rows in sight, and the height shown below the rows in use.
    const auto whole_rows = [](const QTableView& table) {
        int whole = 0;
        for (int row = 0; row < table.model()->rowCount(); ++row)
            if (table.rowViewportPosition(row) >= 0 &&
                table.rowViewportPosition(row) + table.rowHeight(row) <= table.viewport()->height())
                ++whole;
        return whole;
    };
    const auto empty_height = [](const QTableView& table, int in_use) {
        return table.viewport()->height() - table.rowViewportPosition(in_use - 1) - table.rowHeight(in_use - 1);
    };
    // From a page too low for the forms and the first rows to one with room
    // for all: the first table lacks none of its four rows while the second
    // shows an empty row below its one row in use.
    for (int height = 200; height <= 700; height += 25)
    {
        SCOPED_TRACE(height);
        page.lay_out(height);
        const int row = page.tables[1]->rowHeight(0);
        if (whole_rows(*page.tables[0]) < 4)
        {
            EXPECT_LT(2 * empty_height(*page.tables[1], 1), row);
        }
        if (height == 700)
        {
            EXPECT_GE(area->height(), page.forms->minimumSizeHint().height());
            EXPECT_GE(whole_rows(*page.tables[0]), 4);
        }
    }
    for (const QTableView* table : page.tables)
        EXPECT_EQ(table->horizontalHeader()->visualIndex(2), 1) << "the power beside the name";
}

// The docks of a first start are sized again once the window shows a design
// (and whenever the thermal forms grow): a column made smaller for a low
// window gets each dock back as it usually is (its margins, its title on
// top, the least height of its list) when the column has room for it.
TEST(GrvWindowFit, DocksMadeSmallerForALowColumnGetTheirUsualLookBackWhenItHasRoom)
{
    QMainWindow window;
    window.setCentralWidget(new QWidget);
    QStandardItemModel figures(4, 2);
    const auto dock_with = [&window](const QString& title, QWidget* inside) {
        auto* const dock = new QDockWidget(title, &window);
        auto* const contents = new QWidget;
        (new QVBoxLayout(contents))->addWidget(inside);
        dock->setWidget(contents);
        return dock;
    };
    auto* const table = new QTableView;
    table->setModel(&figures);
    QDockWidget* const summary = dock_with(QStringLiteral("Power Summary"), table);
    auto* const forms = new QWidget;
    auto* const form = new QFormLayout(forms);
    for (int line = 0; line < 6; ++line)
        form->addRow(QStringLiteral("Field %1").arg(line), new QLineEdit);
    forms->findChildren<QLineEdit*>().front()->setObjectName(QStringLiteral("m_junction_temperature"));
    auto* const area = new QScrollArea;
    area->setWidgetResizable(true);
    area->setWidget(forms);
    QDockWidget* const thermal = dock_with(QStringLiteral("Thermal"), area);
    QStringListModel names(QStringList{QStringLiteral("Main"), QStringLiteral("Logic"), QStringLiteral("Report")});
    auto* const pages = new QListView;
    pages->setModel(&names);
    QDockWidget* const page_list = dock_with(QStringLiteral("Pages"), pages);
    QStandardItemModel lines(3, 2);
    auto* const list = new QTableView;
    list->setModel(&lines);
    QDockWidget* const warnings = dock_with(QStringLiteral("Warnings"), list);
    window.addDockWidget(Qt::LeftDockWidgetArea, summary);
    window.splitDockWidget(summary, thermal, Qt::Vertical);
    window.splitDockWidget(thermal, page_list, Qt::Vertical);
    window.addDockWidget(Qt::BottomDockWidgetArea, warnings);

    struct USUAL
    {
        QDockWidget* dock;
        QMargins margins;
        QDockWidget::DockWidgetFeatures features;
    };
    const std::vector<USUAL> usual = {
        {summary, summary->widget()->layout()->contentsMargins(), summary->features()},
        {thermal, thermal->widget()->layout()->contentsMargins(), thermal->features()},
        {page_list, page_list->widget()->layout()->contentsMargins(), page_list->features()}};
    const int least_list = pages->minimumHeight();

    // Too low for the docks as they are: they lose their margins above and
    // below, and titles go to their side.
    window.resize(700, 180);
    window.show();
    QCoreApplication::processEvents();
    grv_size_first_start_docks(window, *summary, *warnings);
    QCoreApplication::processEvents();
    ASSERT_NE(summary->widget()->layout()->contentsMargins(), usual[0].margins) << "the column was not too low";
    ASSERT_NE(pages->minimumHeight(), least_list);

    window.resize(700, 900);
    QCoreApplication::processEvents();
    grv_size_first_start_docks(window, *summary, *warnings);
    QCoreApplication::processEvents();
    for (const USUAL& dock : usual)
    {
        SCOPED_TRACE(dock.dock->windowTitle().toStdString());
        EXPECT_EQ(dock.dock->widget()->layout()->contentsMargins(), dock.margins);
        EXPECT_EQ(dock.dock->features(), dock.features);
    }
    EXPECT_EQ(pages->minimumHeight(), least_list);
}
