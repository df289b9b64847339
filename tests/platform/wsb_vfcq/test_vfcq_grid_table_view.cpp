/*
 * Tests a table view whose header can have several levels with spanned cells. The view creates the
 * header for one side, and the header keeps its titles, tips and spans in a grid model separate
 * from the table's model. Changes of the table's rows or columns must reach that grid, shifting
 * titles and stretching spans, while the header's section sizes can be saved and restored. Most
 * tests build a small table, change it or its header, and read the grid back through the model
 * interface; the drawing and tool tip tests need a shown window.
 */
#include "wsb_vfcq/vfcq_grid_header_model.h"
#include "wsb_vfcq/vfcq_grid_table_header_view.h"
#include "wsb_vfcq/vfcq_grid_table_view.h"

#include "qt_printers.h"

#include <QApplication>
#include <QHelpEvent>
#include <QProxyStyle>
#include <QStandardItemModel>
#include <QStyleOptionHeader>
#include <QToolTip>
#include <QTransposeProxyModel>
#include <QtTest>

#include <gtest/gtest.h>

namespace
{
// Each cell's text is its own position, such as "1,2" for row 1, column 2, which keeps the texts
// short. The model belongs to the given parent, so callers do not delete it.
QStandardItemModel* make_table(int rows, int columns, QObject* parent)
{
    auto* model = new QStandardItemModel(rows, columns, parent);
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column)
            model->setItem(row, column, new QStandardItem(QString("%1,%2").arg(row).arg(column)));
    return model;
}

QString title(const QAbstractItemModel& grid, int row, int column)
{
    return grid.data(grid.index(row, column), Qt::DisplayRole).toString();
}

QString tip(const QAbstractItemModel& grid, int row, int column)
{
    return grid.data(grid.index(row, column), Qt::ToolTipRole).toString();
}

// The result is a QSize, so it reads as columns by rows, the reverse of the row and column counts
// given to set_cell_span. A span set as 2 rows and 1 column comes back as QSize(1, 2).
QSize span(const QAbstractItemModel& grid, int row, int column)
{
    return grid.span(grid.index(row, column));
}

// Two levels over four columns: "Power" over columns 1 and 2 with "Static"
// and "Dynamic" below; "Name" and "Total" reach down over both levels.
void set_power_headers(VFCQ_GRID_TABLE_HEADER_VIEW& header)
{
    header.set_cell_span(0, 0, 2, 1);
    header.set_cell_data(0, 0, "Name", Qt::DisplayRole);
    header.set_cell_span(0, 1, 1, 2);
    header.set_cell_data(0, 1, "Power", Qt::DisplayRole);
    header.set_cell_data(0, 1, "Power of the block", Qt::ToolTipRole);
    header.set_cell_data(1, 1, "Static", Qt::DisplayRole);
    header.set_cell_data(1, 2, "Dynamic", Qt::DisplayRole);
    header.set_cell_span(0, 3, 2, 1);
    header.set_cell_data(0, 3, "Total\n(W)", Qt::DisplayRole);
}

// A window with a view of a 3 × 4 table under the power headers.
struct POWER_TABLE
{
    // The header pointer can be fetched only after set_grid_header_view, since a side has none
    // before that. The window owns the view and the view owns the table, so the struct's pointers
    // need no clean-up and end with the window.
    POWER_TABLE()
    {
        view = new VFCQ_GRID_TABLE_VIEW(&window);
        table = make_table(3, 4, view);
        view->setModel(table);
        view->set_grid_header_view(Qt::Horizontal, 2);
        header = view->grid_header_view(Qt::Horizontal);
        set_power_headers(*header);
        window.resize(600, 300);
        view->resize(600, 300);
    }
    // False means the window was not exposed in time; callers must assert on it, since drawing and
    // hovering depend on a visible header.
    bool show()
    {
        window.show();
        return QTest::qWaitForWindowExposed(&window);
    }

    QWidget window;
    VFCQ_GRID_TABLE_VIEW* view = nullptr;
    QStandardItemModel* table = nullptr;
    VFCQ_GRID_TABLE_HEADER_VIEW* header = nullptr;
};

// Records the header cells the header view asks the style to draw.
class HEADER_RECORDING_STYLE : public QProxyStyle
{
public:
    struct DRAWN
    {
        QString text;
        QRect rect;
        bool highlighted;
    };
    // Notes the text, rectangle and highlight flag of each complete header cell, then passes the
    // call on so that the cell is still drawn. The base class may call back with the parts of a
    // header, which are other elements and are not counted.
    void drawControl(ControlElement element,
                     const QStyleOption* option,
                     QPainter* painter,
                     const QWidget* widget) const override
    {
        if (element == CE_Header)
            if (const auto* header = qstyleoption_cast<const QStyleOptionHeader*>(option))
                m_drawn.push_back({header->text, header->rect, (header->state & State_On) != 0});
        QProxyStyle::drawControl(element, option, painter, widget);
    }
    // Mutable because drawControl is const in QStyle and still has to add to the list.
    mutable std::vector<DRAWN> m_drawn;
};
} // namespace

TEST(VfcqGridTableView, SidesHaveNoGridHeaderUntilOneIsSet)
{
    VFCQ_GRID_TABLE_VIEW view;
    EXPECT_EQ(view.grid_header_view(Qt::Horizontal), nullptr);
    EXPECT_EQ(view.grid_header_view(Qt::Vertical), nullptr);
    view.setModel(make_table(2, 3, &view));
    view.set_grid_header_view(Qt::Horizontal, 2);
    ASSERT_NE(view.grid_header_view(Qt::Horizontal), nullptr);
    // The grid header takes the place of the view's ordinary horizontal header instead of sitting
    // beside it.
    EXPECT_EQ(view.grid_header_view(Qt::Horizontal), view.horizontalHeader());
    EXPECT_EQ(view.grid_header_view(Qt::Vertical), nullptr);
    EXPECT_EQ(view.grid_header_view(Qt::Horizontal)->level_count(), 2);
}

TEST(VfcqGridTableView, HorizontalGridHoldsOneRowPerLevelAndOneColumnPerTableColumn)
{
    POWER_TABLE power;
    VFCQ_GRID_TABLE_HEADER_VIEW& header = *power.header;
    const QAbstractItemModel& grid = *header.model();
    // The header works on its own grid; were it the table's model, titles would mix with cell
    // data.
    EXPECT_NE(&grid, power.view->model());
    EXPECT_EQ(grid.rowCount(), 2);
    EXPECT_EQ(grid.columnCount(), 4);
    EXPECT_EQ(header.count(), 4);
    EXPECT_EQ(title(grid, 0, 0), "Name");
    EXPECT_EQ(span(grid, 0, 0), QSize(1, 2));
    EXPECT_EQ(title(grid, 0, 1), "Power");
    EXPECT_EQ(tip(grid, 0, 1), "Power of the block");
    EXPECT_EQ(span(grid, 0, 1), QSize(2, 1));
    EXPECT_EQ(title(grid, 1, 2), "Dynamic");
    EXPECT_EQ(tip(grid, 1, 2), "");
    EXPECT_EQ(span(grid, 1, 2), QSize(1, 1));
    EXPECT_EQ(title(grid, 0, 3), "Total\n(W)");
}

TEST(VfcqGridTableView, VerticalGridHoldsOneColumnPerLevelAndOneRowPerTableRow)
{
    VFCQ_GRID_TABLE_VIEW view;
    view.setModel(make_table(4, 2, &view));
    view.set_grid_header_view(Qt::Vertical, 3);
    VFCQ_GRID_TABLE_HEADER_VIEW& header = *view.grid_header_view(Qt::Vertical);
    // On this side the first index is the table row and the second is the level. Two rows on level
    // 0 give QSize(1, 2), one row over levels 1 and 2 gives QSize(2, 1), and row 2 over all three
    // levels gives QSize(3, 1).
    header.set_cell_span(0, 0, 2, 1);
    header.set_cell_data(0, 0, "Power", Qt::DisplayRole);
    header.set_cell_span(0, 1, 1, 2);
    header.set_cell_data(0, 1, "Static", Qt::DisplayRole);
    header.set_cell_data(0, 1, "Leakage", Qt::ToolTipRole);
    header.set_cell_span(2, 0, 1, 3);
    header.set_cell_data(2, 0, "Junction", Qt::DisplayRole);

    const QAbstractItemModel& grid = *header.model();
    EXPECT_EQ(grid.rowCount(), 4);
    EXPECT_EQ(grid.columnCount(), 3);
    EXPECT_EQ(span(grid, 0, 0), QSize(1, 2));
    EXPECT_EQ(span(grid, 0, 1), QSize(2, 1));
    EXPECT_EQ(tip(grid, 0, 1), "Leakage");
    EXPECT_EQ(span(grid, 2, 0), QSize(3, 1));
    EXPECT_EQ(title(grid, 2, 0), "Junction");
}

TEST(VfcqGridTableView, SpansAreCutAtTheGridsEdgesAndCellsOutsideAreRefused)
{
    VFCQ_GRID_HEADER_MODEL grid(Qt::Horizontal, 2, nullptr);
    grid.set_section_count(3);
    // The grid has 2 rows and 3 columns, so from cell (1, 1) only 1 row and 2 columns remain: 5 by
    // 9 is cut to QSize(2, 1) and still accepted.
    EXPECT_TRUE(grid.set_span(1, 1, 5, 9));
    EXPECT_EQ(grid.span(grid.index(1, 1)), QSize(2, 1));
    // Counts below one are raised to one, so a span is never empty.
    EXPECT_TRUE(grid.set_span(0, 0, 0, -2));
    EXPECT_EQ(grid.span(grid.index(0, 0)), QSize(1, 1));
    // Row 2 is past the two levels and column 3 past the three sections, so an origin outside the
    // grid is refused, not moved inside.
    EXPECT_FALSE(grid.set_span(2, 0, 1, 1));
    EXPECT_FALSE(grid.set_span(0, 3, 1, 1));
    EXPECT_FALSE(grid.setData(grid.index(0, 3), "x", Qt::DisplayRole));
    // Cell (1, 2) lies under the span that starts at section 1, whereas (0, 2) is under no span
    // and covers itself.
    EXPECT_EQ(grid.covering_cell(1, 2).section, 1);
    EXPECT_EQ(grid.covering_cell(0, 2).section, 2);
}

TEST(VfcqGridTableView, SectionsFollowInsertedAndRemovedColumns)
{
    POWER_TABLE power;
    QStandardItemModel* table = power.table;
    VFCQ_GRID_TABLE_HEADER_VIEW& header = *power.header;
    const QAbstractItemModel& grid = *header.model();

    // "Power" began at column 1 with width 2, so two more columns inside it make 4. "Dynamic"
    // moves from column 2 to 4 and "Total" from 3 to 5, and the new columns have empty titles.
    table->insertColumns(2, 2); // inside the span of "Power"
    EXPECT_EQ(grid.columnCount(), 6);
    EXPECT_EQ(header.count(), 6);
    EXPECT_EQ(span(grid, 0, 1), QSize(4, 1)) << "a span over the new columns grows";
    EXPECT_EQ(title(grid, 1, 1), "Static");
    EXPECT_EQ(title(grid, 1, 2), "");
    EXPECT_EQ(title(grid, 1, 4), "Dynamic");
    EXPECT_EQ(title(grid, 0, 5), "Total\n(W)");

    // Columns 3, 4 and 5 become 0, 1 and 2. "Power" loses the column that held its title, so the
    // title goes too and is not handed to the columns left from its span.
    table->removeColumns(0, 3); // "Name", "Static" and one new column
    EXPECT_EQ(grid.columnCount(), 3);
    EXPECT_EQ(title(grid, 0, 0), "");
    EXPECT_EQ(title(grid, 1, 1), "Dynamic");
    EXPECT_EQ(title(grid, 0, 2), "Total\n(W)");
    EXPECT_EQ(span(grid, 0, 2), QSize(1, 2));

    table->appendColumn({new QStandardItem("x"), new QStandardItem("y")});
    EXPECT_EQ(grid.columnCount(), 4);

    // The grid object must survive the change of table model, since the reference held here is
    // used again below.
    power.view->setModel(make_table(1, 7, power.view));
    EXPECT_EQ(grid.columnCount(), 7) << "a new table model gives its own number of sections";
    EXPECT_EQ(header.model(), &grid);
}

TEST(VfcqGridTableView, VerticalGridOfATransposedTableFollowsTheSourceColumns)
{
    // The proxy turns source columns into rows, so column changes in the source arrive at the view
    // as row changes. The count goes from 3 to 4 with the insertion and to 2 after two removals.
    VFCQ_GRID_TABLE_VIEW view;
    QStandardItemModel* table = make_table(2, 3, &view);
    auto* proxy = new QTransposeProxyModel(&view);
    proxy->setSourceModel(table);
    view.setModel(proxy);
    view.set_grid_header_view(Qt::Vertical, 2);
    const QAbstractItemModel& grid = *view.grid_header_view(Qt::Vertical)->model();
    EXPECT_EQ(grid.rowCount(), 3);
    table->insertColumn(1);
    EXPECT_EQ(grid.rowCount(), 4);
    table->removeColumns(0, 2);
    EXPECT_EQ(grid.rowCount(), 2);
}

TEST(VfcqGridTableView, DefaultSizesSurviveAResizeToContents)
{
    POWER_TABLE power;
    QStandardItemModel* table = power.table;
    VFCQ_GRID_TABLE_HEADER_VIEW& header = *power.header;
    header.resizeSection(0, 40);
    header.resizeSection(1, 50);
    // Stores the current sizes, 40 and 50, as the defaults to which the header returns later.
    header.save_and_resize_to_default_cell_sizes();
    EXPECT_EQ(header.sectionSize(0), 40);

    table->item(0, 0)->setText("a cell text far wider than forty pixels");
    power.view->resizeColumnsToContents();
    // Without real growth here, the return to 40 below would prove nothing.
    ASSERT_GT(header.sectionSize(0), 40);
    header.resize_to_default_cell_sizes();
    EXPECT_EQ(header.sectionSize(0), 40);
    EXPECT_EQ(header.sectionSize(1), 50);

    power.view->resizeColumnsToContents();
    const int fitted = header.sectionSize(0);
    // This replaces the stored 40 with the fitted width, so the section set to 10 must come back
    // at the fitted width.
    header.save_as_default_sizes();
    header.resizeSection(0, 10);
    header.resize_to_default_cell_sizes();
    EXPECT_EQ(header.sectionSize(0), fitted);
}

TEST(VfcqGridTableView, ColumnsFitTheirHeaderTitles)
{
    VFCQ_GRID_TABLE_VIEW view;
    view.setModel(make_table(1, 2, &view));
    view.set_grid_header_view(Qt::Horizontal, 1);
    VFCQ_GRID_TABLE_HEADER_VIEW& header = *view.grid_header_view(Qt::Horizontal);
    header.set_cell_data(0, 0, "Thermal design power of the device", Qt::DisplayRole);
    view.resizeColumnsToContents();
    // Strictly wider than the bare text, because a header cell also needs room around its title.
    EXPECT_GT(header.sectionSize(0), view.fontMetrics().horizontalAdvance("Thermal design power of the device"));
}

// A limit on the contents' width: a long cell text wraps onto more lines of
// a column at the limit, a short one keeps its own width, and a title wider
// than the limit still sets its column's width.
TEST(VfcqGridTableView, ALongCellWrapsAtTheMaximumContentWidth)
{
    VFCQ_GRID_TABLE_VIEW view;
    QStandardItemModel* table = make_table(2, 3, &view);
    view.setModel(table);
    view.set_grid_header_view(Qt::Horizontal, 1);
    VFCQ_GRID_TABLE_HEADER_VIEW& header = *view.grid_header_view(Qt::Horizontal);
    const QString note = "Dissipates the input-to-output drop times the load current.";
    const QString title = "Thermal design power of the device";
    table->item(0, 0)->setText(note);
    header.set_cell_data(0, 2, title, Qt::DisplayRole);
    view.resizeColumnsToContents();
    view.resizeRowsToContents();
    // Row 1 holds only short texts, so its height serves as the measure of a single line; the
    // widths without a limit are kept for comparison too.
    const int one_line = view.rowHeight(1);
    const int unlimited = view.columnWidth(0);
    const int short_cell = view.columnWidth(1);

    // A third of the note's width forces the note to wrap, and the assertion makes sure the limit
    // does not touch the short column.
    const int limit = view.fontMetrics().horizontalAdvance(note) / 3;
    ASSERT_GT(limit, short_cell);
    view.set_maximum_content_width(limit);
    EXPECT_EQ(view.maximum_content_width(), limit);
    view.resizeColumnsToContents();
    view.resizeRowsToContents();
    EXPECT_LT(view.columnWidth(0), unlimited);
    // The header's own hint may exceed the limit and then decides the width, so the bound is the
    // larger of the two.
    EXPECT_LE(view.columnWidth(0), std::max(limit, header.sectionSizeHint(0)));
    EXPECT_GE(view.rowHeight(0), 2 * view.fontMetrics().height());
    EXPECT_EQ(view.rowHeight(1), one_line);
    EXPECT_EQ(view.columnWidth(1), short_cell);
    EXPECT_GT(view.columnWidth(2), view.fontMetrics().horizontalAdvance(title));

    // Zero removes the limit, which brings back the earlier full width.
    view.set_maximum_content_width(0);
    view.resizeColumnsToContents();
    EXPECT_EQ(view.columnWidth(0), unlimited);
}

TEST(VfcqGridTableView, HeaderIsOneTextLinePerLevelAndTallerForLongerTitles)
{
    VFCQ_GRID_TABLE_VIEW view;
    view.setModel(make_table(1, 2, &view));
    view.set_grid_header_view(Qt::Horizontal, 3);
    VFCQ_GRID_TABLE_HEADER_VIEW& header = *view.grid_header_view(Qt::Horizontal);
    const int line = header.fontMetrics().height();
    const int three_levels = header.sizeHint().height();
    // The range leaves room for margins in each level but rules out levels two lines high.
    EXPECT_GE(three_levels, 3 * line);
    EXPECT_LT(three_levels, 6 * line);

    header.set_cell_span(0, 0, 3, 1);
    header.set_cell_data(0, 0, "Number\nof\nPins", Qt::DisplayRole);
    EXPECT_EQ(header.sizeHint().height(), three_levels) << "three lines over three levels fit";
    // Four lines in a single level need about three more than before; asking for more than two
    // leaves slack for font and margin differences.
    header.set_cell_data(2, 1, "Bank\n3\nA\nB", Qt::DisplayRole);
    EXPECT_GT(header.sizeHint().height(), three_levels + 2 * line) << "four lines in one level";
}

TEST(VfcqGridTableView, SpannedCellIsDrawnOnceWithItsTextAndHighlightedWhenItsColumnIsSelected)
{
    POWER_TABLE power;
    VFCQ_GRID_TABLE_HEADER_VIEW& header = *power.header;
    HEADER_RECORDING_STYLE style;
    header.setStyle(&style);
    ASSERT_TRUE(power.show());
    // Column 2 lies below both "Dynamic" and the span of "Power", so exactly these two cells must
    // be highlighted.
    power.view->selectColumn(2);

    // Showing and selecting may already have painted the header, so the list is emptied to count
    // only the cells drawn by grab().
    style.m_drawn.clear();
    const QImage image = header.grab().toImage();
    EXPECT_FALSE(image.isNull());

    std::map<QString, int> times;
    for (const auto& drawn : style.m_drawn)
        ++times[drawn.text];
    EXPECT_EQ(times["Power"], 1);
    EXPECT_EQ(times["Name"], 1);
    EXPECT_EQ(times["Static"], 1);
    EXPECT_EQ(times["Dynamic"], 1);
    EXPECT_EQ(times["Total\n(W)"], 1);
    // The grid has 2 x 4 = 8 cells, and "Name", "Power" and "Total" each cover one more cell,
    // which leaves 5 to draw.
    EXPECT_EQ(style.m_drawn.size(), 5u);
    for (const auto& drawn : style.m_drawn)
    {
        if (drawn.text == "Power")
        {
            EXPECT_EQ(drawn.rect.width(), header.sectionSize(1) + header.sectionSize(2));
            EXPECT_EQ(drawn.rect.top(), 0);
        }
        if (drawn.text == "Name")
        {
            // "Name" reaches over both levels, so its rectangle must take the whole header height.
            EXPECT_EQ(drawn.rect.height(), header.sizeHint().height());
        }
        const bool expected = drawn.text == "Power" || drawn.text == "Dynamic";
        EXPECT_EQ(drawn.highlighted, expected) << drawn.text.toStdString();
    }
    // setStyle does not take ownership, and the style is destroyed before the table's window, so
    // the header has to let go of it first.
    header.setStyle(nullptr);
}

TEST(VfcqGridTableView, HoverShowsTheTipOfTheCellUnderTheMouse)
{
    POWER_TABLE power;
    VFCQ_GRID_TABLE_HEADER_VIEW& header = *power.header;
    ASSERT_TRUE(power.show());

    // Over the right half of "Power": the second spanned section, first level.
    const QPoint over_power(header.sectionViewportPosition(2) + 5, 3);
    QHelpEvent hover(QEvent::ToolTip, over_power, header.viewport()->mapToGlobal(over_power));
    QApplication::sendEvent(header.viewport(), &hover);
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), "Power of the block");

    // Same column but 3 pixels above the lower edge, which is the second level, where "Dynamic"
    // has no tip.
    const QPoint over_dynamic(over_power.x(), header.sizeHint().height() - 3);
    QHelpEvent no_tip(QEvent::ToolTip, over_dynamic, header.viewport()->mapToGlobal(over_dynamic));
    QApplication::sendEvent(header.viewport(), &no_tip);
    // A tool tip may take a moment to disappear, so this polls for up to 5 seconds instead of
    // checking at once.
    EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 5000)) << "a cell without a tip hides it";
}
