#include "grv_window_fit.h"

#include <QCoreApplication>
#include <QDockWidget>
#include <QFormLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QListView>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QStandardItemModel>
#include <QStringListModel>
#include <QTableView>
#include <QTextCursor>
#include <QVBoxLayout>
#include <QtTest>

#include <gtest/gtest.h>

#include <algorithm>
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

// Rows of a row table: `powered` of them drawing power, then `unpowered`
// in use that draw none, then spare rows.
std::vector<std::vector<const char*>> rows_of(int powered, int unpowered)
{
    std::vector<std::vector<const char*>> rows(static_cast<size_t>(powered), {"top|busy", "1", "0.8"});
    rows.insert(rows.end(), static_cast<size_t>(unpowered), {"top|idle", "1", "0"});
    rows.insert(rows.end(), 6, {"", "0", "0"});
    return rows;
}

// The rows of the table whole in its viewport, and the height it shows
// below its first `kept` rows.
int whole_rows(const QTableView& table)
{
    int whole = 0;
    for (int row = 0; row < table.model()->rowCount(); ++row)
        if (table.rowViewportPosition(row) >= 0 &&
            table.rowViewportPosition(row) + table.rowHeight(row) <= table.viewport()->height())
            ++whole;
    return whole;
}
int height_below(const QTableView& table, int kept)
{
    return table.viewport()->height() - table.rowViewportPosition(kept - 1) - table.rowHeight(kept - 1);
}
} // namespace

TEST(GrvWindowFit, RowsInUseAndRowsThatDrawPowerAreThoseUpToTheLastOfEach)
{
    const struct
    {
        const char* name;
        std::vector<std::vector<const char*>> rows;
        int in_use;
        int drawing_power;
    } cases[] = {
        {"only spare rows", {{"", "0", "0"}, {"", "0", "0"}, {"", "0", "0"}}, 0, 0},
        {"one row, then spare rows", {{"top|a", "1", "0.5"}, {"", "0", "0"}, {"", "0", "0"}}, 1, 1},
        {"a row like the spare ones between two in use",
         {{"top|a", "1", "0.5"}, {"", "0", "0"}, {"top|b", "2", "0.7"}, {"", "0", "0"}},
         3,
         3},
        {"a named last row, no spare row", {{"top|a", "1", "0.5"}, {"top|b", "1", "0.5"}}, 2, 2},
        {"an unnamed last row with a power of its own", {{"", "1", "0.5"}, {"", "1", "0.5"}}, 2, 2},
        {"rows in use that draw no power after one that does",
         {{"top|a", "1", "0.5"}, {"top|b", "2", "0"}, {"top|c", "0", "0.000"}, {"", "0", "0"}},
         3,
         1},
        {"rows in use that draw none", {{"top|a", "1", "0"}, {"top|b", "1", "0"}, {"", "0", "0"}}, 2, 0},
        {"a power that is no number", {{"top|a", "1", "n/a"}, {"", "0", "0"}}, 1, 0},
        {"one unnamed row without power", {{"", "0", "0"}}, 0, 0},
        {"no row", {}, 0, 0},
    };
    for (const auto& c : cases)
    {
        const auto model = row_model(c.rows);
        EXPECT_EQ(grv_rows_in_use(*model), c.in_use) << c.name;
        EXPECT_EQ(grv_rows_drawing_power(*model), c.drawing_power) << c.name;
        EXPECT_EQ(grv_power_column(*model), 2) << c.name;
    }
    QStandardItemModel without_power(1, 2);
    without_power.setItem(0, 1, new QStandardItem(QStringLiteral("1.5")));
    EXPECT_EQ(grv_power_column(without_power), -1);
    EXPECT_EQ(grv_rows_drawing_power(without_power), 0);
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
            EXPECT_LT(2 * height_below(*page.tables[1], 1), row);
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

// A page lower and lower: a table's rows that draw power come before the
// other table's rows that draw none, and the upper table's rows that draw
// power before the lower table's beyond its first row; the forms stay
// whole while the tables show more than their first rows.
TEST(GrvWindowFit, ARowTableShowsItsRowsThatDrawPowerBeforeAnotherShowsMore)
{
    const struct
    {
        const char* name;
        int upper_powered, upper_unpowered, lower_powered, lower_unpowered;
        int favoured;    // the table whose rows come first
        int other_keeps; // the rows the other keeps before the favoured one lacks any
    } cases[] = {
        {"the upper draws power, the lower none", 4, 0, 0, 4, 0, 1},
        {"the lower draws power, the upper none", 0, 4, 4, 0, 1, 1},
        {"both draw power: the upper first", 4, 0, 4, 0, 0, 1},
        {"the lower's rows that draw none after the upper's that do", 2, 0, 1, 3, 0, 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        PAGE page;
        const auto upper = row_model(rows_of(c.upper_powered, c.upper_unpowered));
        const auto lower = row_model(rows_of(c.lower_powered, c.lower_unpowered));
        page.tables[0]->setModel(upper.get());
        page.tables[1]->setModel(lower.get());
        const QTableView& favoured = *page.tables[c.favoured];
        const QTableView& other = *page.tables[1 - c.favoured];
        const int wanted = std::min(4, c.favoured == 0 ? c.upper_powered : c.lower_powered);
        auto* const area = qobject_cast<QScrollArea*>(page.splitter->widget(0));
        ASSERT_NE(area, nullptr);
        for (int height = 700; height >= 200; height -= 25)
        {
            SCOPED_TRACE(height);
            page.lay_out(height);
            if (whole_rows(favoured) < wanted)
            {
                EXPECT_LT(2 * height_below(other, c.other_keeps), other.rowHeight(0));
            }
            if (whole_rows(*page.tables[0]) > 1 || whole_rows(*page.tables[1]) > 1)
            {
                EXPECT_GE(area->height(), page.forms->minimumSizeHint().height());
            }
        }
    }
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

// A window whose saved place and size do not fit the screen it opens on
// (saved on a larger one) is no larger than the room on this screen and
// lies inside it with its frame; one that fits stays where it was saved,
// and a maximised one stays maximised.
TEST(GrvWindowFit, ARestoredWindowThatWouldNotFitTheScreenIsFittedIntoIt)
{
    QWidget probe;
    const QRect room = grv_room_on_screen(probe);
    ASSERT_FALSE(room.isEmpty());
    const QPoint frame(grv_frame_allowance().left(), grv_frame_allowance().top());
    // Where the frame of a window not yet shown lies: at its position.
    const auto inside = [&room, frame](const QWidget& window) { return QRect(window.pos() + frame, window.size()); };

    QWidget larger;
    larger.setGeometry(QRect(room.topLeft() + QPoint(100, 60), room.size() + QSize(300, 200)));
    grv_fit_restored_geometry(larger);
    EXPECT_EQ(larger.size(), room.size());
    EXPECT_TRUE(room.contains(inside(larger)));

    QWidget off_the_side;
    off_the_side.setGeometry(QRect(room.topRight() - QPoint(50, 0), room.size() / 2));
    grv_fit_restored_geometry(off_the_side);
    EXPECT_EQ(off_the_side.size(), room.size() / 2);
    EXPECT_TRUE(room.contains(inside(off_the_side)));

    const QRect fitting(room.topLeft() + QPoint(20, 10), room.size() / 2);
    QWidget fits;
    fits.setGeometry(fitting);
    grv_fit_restored_geometry(fits);
    EXPECT_EQ(fits.geometry(), fitting);

    QWidget maximised;
    maximised.setGeometry(QRect(room.topLeft(), room.size() + QSize(300, 200)));
    maximised.setWindowState(Qt::WindowMaximized);
    grv_fit_restored_geometry(maximised);
    EXPECT_TRUE(maximised.isMaximized());
    EXPECT_EQ(maximised.size(), room.size() + QSize(300, 200));
}

namespace
{
// A window with a column of docks as the estimator's: the power summary (a
// table of figures) above the thermal dock (a form in a scroll area, with
// the junction temperature used) and a page list.
struct COLUMN_WINDOW
{
    QMainWindow window;
    QStandardItemModel figures{6, 2};
    QStringListModel names{QStringList{QStringLiteral("Main"), QStringLiteral("Logic"), QStringLiteral("Report")}};
    QDockWidget* summary = dock_with(QStringLiteral("Power Summary"), new QTableView);
    QScrollArea* area = new QScrollArea;
    QDockWidget* thermal = dock_with(QStringLiteral("Thermal"), area);
    QDockWidget* pages = dock_with(QStringLiteral("Pages"), new QListView);
    QStandardItemModel messages{5, 2};
    QTableView* messages_list = new QTableView;
    QDockWidget* warnings = dock_with(QStringLiteral("Warnings"), messages_list);

    COLUMN_WINDOW()
    {
        window.setCentralWidget(new QWidget);
        summary->findChild<QTableView*>()->setModel(&figures);
        pages->findChild<QListView*>()->setModel(&names);
        auto* const forms = new QWidget;
        auto* const form = new QFormLayout(forms);
        for (int line = 0; line < 4; ++line)
            form->addRow(QStringLiteral("Field %1").arg(line), new QLineEdit);
        forms->findChildren<QLineEdit*>().back()->setObjectName(QStringLiteral("m_junction_temperature"));
        area->setWidgetResizable(true);
        area->setWidget(forms);
        window.addDockWidget(Qt::LeftDockWidgetArea, summary);
        window.splitDockWidget(summary, thermal, Qt::Vertical);
        window.splitDockWidget(thermal, pages, Qt::Vertical);
        messages_list->setModel(&messages);
        window.addDockWidget(Qt::BottomDockWidgetArea, warnings);
        window.resize(900, 900);
        window.show();
        QCoreApplication::processEvents();
        window.resizeDocks({warnings}, {120}, Qt::Vertical);
        QCoreApplication::processEvents();
    }

    QDockWidget* dock_with(const QString& title, QWidget* inside)
    {
        auto* const dock = new QDockWidget(title, &window);
        dock->setObjectName(title);
        auto* const contents = new QWidget;
        (new QVBoxLayout(contents))->addWidget(inside);
        dock->setWidget(contents);
        return dock;
    }

    // Lets the fit that waits for the window's layout run.
    static void settle()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

    bool thermal_whole() const
    {
        return area->verticalScrollBar()->maximum() == area->verticalScrollBar()->minimum() && !thermal->isHidden();
    }
};
} // namespace

// A restored dock layout in which the thermal dock is too low for its
// contents gets the column's heights of a first start; one that shows them
// whole keeps the heights it was restored with, and a closed thermal dock
// stays closed. The warnings
// strip may be as low as its titles and a line.
TEST(GrvWindowFit, RestoredDocksThatHideTheJunctionTemperatureAreFittedAndOthersKept)
{
    {
        COLUMN_WINDOW column;
        column.window.resizeDocks({column.thermal, column.pages}, {40, 500}, Qt::Vertical);
        QCoreApplication::processEvents();
        ASSERT_FALSE(column.thermal_whole()) << "the thermal dock was not made too low";
        grv_fit_restored_docks(column.window, *column.summary, *column.warnings);
        COLUMN_WINDOW::settle();
        EXPECT_TRUE(column.thermal_whole());
        EXPECT_EQ(column.area->verticalScrollBar()->value(), column.area->verticalScrollBar()->minimum());
        column.window.resizeDocks({column.warnings}, {1}, Qt::Vertical);
        QCoreApplication::processEvents();
        // Lower than a list's own least height (that of its scroll bar).
        EXPECT_LT(column.messages_list->height(), column.messages_list->minimumSizeHint().height());
        EXPECT_LT(column.messages_list->viewport()->height(),
                  2 * column.messages_list->verticalHeader()->defaultSectionSize());
    }
    {
        // A thermal dock the user closed stays closed.
        COLUMN_WINDOW column;
        column.thermal->close();
        QCoreApplication::processEvents();
        grv_fit_restored_docks(column.window, *column.summary, *column.warnings);
        COLUMN_WINDOW::settle();
        EXPECT_TRUE(column.thermal->isHidden());
    }
    {
        // A column the user gave other heights and a width of its own, all
        // of which show the docks whole.
        COLUMN_WINDOW column;
        column.window.resizeDocks({column.summary, column.thermal},
                                  {column.summary->height() + 40, column.thermal->height() + 30}, Qt::Vertical);
        column.window.resizeDocks({column.summary}, {column.summary->width() + 60}, Qt::Horizontal);
        QCoreApplication::processEvents();
        ASSERT_TRUE(column.thermal_whole());
        const QList<int> heights = {column.summary->height(), column.thermal->height(), column.pages->height()};
        const int width = column.summary->width();
        grv_fit_restored_docks(column.window, *column.summary, *column.warnings);
        COLUMN_WINDOW::settle();
        EXPECT_EQ(QList<int>({column.summary->height(), column.thermal->height(), column.pages->height()}), heights);
        EXPECT_EQ(column.summary->width(), width);
    }
}

// A box of text that may grow to 95 px is no higher than its text at its
// width, and the page's other parts get the rest; a text longer than that
// keeps the box at its 95 px.
TEST(GrvWindowFit, ATextBoxIsNoHigherThanItsText)
{
    QWidget page;
    auto* const layout = new QVBoxLayout(&page);
    auto* const forms = new QWidget;
    layout->addWidget(forms, 1);
    auto* const box = new QPlainTextEdit(QStringLiteral("A notice of a few words."));
    box->setReadOnly(true);
    box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    box->setMaximumHeight(95);
    layout->addWidget(box);
    page.resize(400, 500);
    page.show();
    QCoreApplication::processEvents();
    const auto below_text = [box] {
        QTextCursor end(box->document());
        end.movePosition(QTextCursor::End);
        return box->viewport()->height() - box->cursorRect(end).bottom() - 1;
    };
    const int forms_before = forms->height();
    ASSERT_GT(below_text(), box->fontMetrics().height()) << "the box has no room to spare";

    grv_fit_text_box_to_its_text(*box);
    for (int round = 0; round < 3; ++round)
        QCoreApplication::processEvents();
    EXPECT_LT(below_text(), box->fontMetrics().height());
    EXPECT_GT(forms->height(), forms_before);

    // Laid out anew once the event loop runs.
    box->setPlainText(QString(QStringLiteral("A notice of many lines. ")).repeated(60));
    for (int round = 0; round < 3; ++round)
        QCoreApplication::processEvents();
    EXPECT_EQ(box->height(), 95);
}
