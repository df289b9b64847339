/*
 * Checks copy, cut, paste and select all on the table view and the table widget through the
 * application's clipboard. The fixture fills a 4 by 4 grid with dots; a test selects cells, sets
 * or copies clipboard content, pastes and compares the whole grid as one string. The clipboard
 * outlives a test, so a test that reads it or pastes from it fills it first.
 */
#include "grv_table_view.h"
#include "grv_table_widget.h"

#include "qt_printers.h"
#include "service_window.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QStandardItemModel>

#include <gtest/gtest.h>

namespace
{
struct CELL
{
    int row;
    int column;
};

// Names the Clipboard mode, which leaves the separate mouse selection of X11 alone.
void set_clipboard_text(const QString& text)
{
    QGuiApplication::clipboard()->setText(text, QClipboard::Clipboard);
}

// A page table of 4 × 4 cells holding "." in a window with the services.
class GrvTableClipboard : public ::testing::Test
{
protected:
    // The window owns the view and the view owns the model, so the raw pointers below need no
    // delete.
    void SetUp() override
    {
        m_view = new GRV_TABLE_VIEW(&m_window);
        m_view->setObjectName("logic_table");
        m_window.setCentralWidget(m_view);
        m_model = new QStandardItemModel(4, 4, m_view);
        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 4; ++column)
                m_model->setItem(row, column, new QStandardItem("."));
        m_view->setModel(m_model);
    }

    // Adds the cells one by one to a cleared selection, so that they may come in any order and
    // leave gaps. An empty list selects nothing.
    void select(std::initializer_list<CELL> cells)
    {
        m_view->selectionModel()->clearSelection();
        for (const CELL& cell : cells)
            m_view->selectionModel()->select(m_model->index(cell.row, cell.column), QItemSelectionModel::Select);
    }

    void select_area(CELL top_left, CELL bottom_right)
    {
        m_view->selectionModel()->select(QItemSelection(m_model->index(top_left.row, top_left.column),
                                                        m_model->index(bottom_right.row, bottom_right.column)),
                                         QItemSelectionModel::ClearAndSelect);
    }

    void set(int row, int column, const QString& text) { m_model->item(row, column)->setText(text); }

    // The cells row by row, "|" between rows.
    QString contents() const
    {
        // The dots of untouched cells show up too, so a value written to a wrong cell changes the
        // result: "....|.xy.|....|...." has x at row 1, column 1.
        QStringList rows;
        for (int row = 0; row < 4; ++row)
        {
            QString line;
            for (int column = 0; column < 4; ++column)
                line += m_model->item(row, column)->text();
            rows << line;
        }
        return rows.join('|');
    }

    SERVICE_WINDOW m_window;
    GRV_TABLE_VIEW* m_view = nullptr;
    QStandardItemModel* m_model = nullptr;
};

TEST_F(GrvTableClipboard, TableCarriesItsClipboardSupportAsAProperty)
{
    // Code that knows just a QWidget can find the clipboard functions through this property,
    // without knowing the table class.
    const QVariant property = m_view->property(GRV_CLIPBOARD_SUPPORT::s_property_name);
    ASSERT_EQ(property.userType(), GRV_CLIPBOARD_SUPPORT::metatype_id());
    EXPECT_EQ(property.value<GRV_CLIPBOARD_SUPPORT*>(), static_cast<GRV_CLIPBOARD_SUPPORT*>(m_view));
    EXPECT_STREQ(m_view->metaObject()->className(), "VFCQ_GRID_TABLE_VIEW");
}

TEST_F(GrvTableClipboard, CopyWritesTextAndAnHtmlTableNamingTheTableAndStartCell)
{
    set(2, 1, "a");
    set(2, 2, "b");
    set(3, 1, "c");
    // Selected out of order on purpose: the copy must still run by row and column, giving a, b and
    // then c, with row 2 and column 1 as the start cell.
    select({{3, 1}, {2, 2}, {2, 1}});
    ASSERT_TRUE(m_view->can_copy());
    m_view->copy();
    const QMimeData* data = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->text(), "a\tb\nc\n");
    EXPECT_EQ(data->html(), "<html>\n<head>\n"
                            "\t<meta name='com-ombrix-zanm-table' content='logic_table'>\n"
                            "\t<meta name='com-ombrix-zanm-start-row' content='2'>\n"
                            "\t<meta name='com-ombrix-zanm-start-column' content='1'>\n"
                            "</head>\n<body>\n<table>\n"
                            "\t<tr>\n\t\t<td>a</td><td>b</td>\n\t</tr>\n"
                            "\t<tr>\n\t\t<td>c</td>\n\t</tr>\n"
                            "</table>\n</body>\n</html>\n");
}

// Columns 0 and 2 end up next to each other. The skipped column 1 gives neither an empty field in
// the text nor an empty cell in the HTML.
TEST_F(GrvTableClipboard, CopyOfASelectionThatSkipsAColumnLeavesNoGap)
{
    set(0, 0, "x");
    set(0, 2, "z");
    select({{0, 0}, {0, 2}});
    m_view->copy();
    const QMimeData* data = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
    EXPECT_EQ(data->text(), "x\tz\n");
    EXPECT_TRUE(data->html().contains("<td>x</td><td>z</td>"));
}

// The plain text keeps line feeds and markup as they are. In the HTML a line feed becomes a br tag
// and special characters become entities, also in the table name, whose quote would otherwise end
// the attribute.
TEST_F(GrvTableClipboard, CopyKeepsTextRawAndShowsItAsTypedInHtml)
{
    m_view->setObjectName("it's <table>");
    set(0, 0, "two\nlines");
    set(0, 1, "<b>bold</b> & 'quoted' \"too\"");
    select({{0, 0}, {0, 1}});
    m_view->copy();
    const QMimeData* data = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
    EXPECT_EQ(data->text(), "two\nlines\t<b>bold</b> & 'quoted' \"too\"\n");
    const QString html = data->html();
    EXPECT_TRUE(html.contains("<td>two<br>lines</td>"));
    EXPECT_TRUE(html.contains("<td>&lt;b&gt;bold&lt;/b&gt; &amp; &#39;quoted&#39; &quot;too&quot;</td>"));
    EXPECT_TRUE(html.contains("content='it&#39;s &lt;table&gt;'"));
    EXPECT_FALSE(html.contains("<b>"));
}

TEST_F(GrvTableClipboard, CopyWithoutSelectionLeavesTheClipboard)
{
    set_clipboard_text("kept");
    select({});
    EXPECT_FALSE(m_view->can_copy());
    m_view->copy();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "kept");
}

TEST_F(GrvTableClipboard, PasteFollowsTheBlockAndSelectionShapes)
{
    struct CASE
    {
        const char* name;
        QString text;
        CELL top_left;
        CELL bottom_right;
        QString expected;
    };
    // The first line sets the width of the block: "\n\nx\ty" is one column wide, so y is dropped.
    // A single selected cell takes the whole block, as far as the grid reaches. A larger selection
    // takes whole repeats: a 1 x 2 block fills 2 x 4 four times, but a 2 x 2 block goes into 3 x 2
    // once and leaves row 2 alone. A selection smaller than the block cuts it.
    const CASE cases[] = {
        {"one cell: the block once", "x\ty\n", {1, 1}, {1, 1}, "....|.xy.|....|...."},
        {"past the last column is skipped", "x\ty\n", {1, 3}, {1, 3}, "....|...x|....|...."},
        {"past the last row is skipped", "x\ny\n", {3, 0}, {3, 0}, "....|....|....|x..."},
        {"one cell over 2 x 3", "v", {0, 0}, {1, 2}, "vvv.|vvv.|....|...."},
        {"2 x 2 over 3 x 2: once", "a\tb\nc\td\n", {0, 0}, {2, 1}, "ab..|cd..|....|...."},
        {"2 x 2 over 1 x 3: cut", "a\tb\nc\td\n", {1, 0}, {1, 2}, "....|ab..|....|...."},
        {"1 x 2 over 2 x 4: tiled", "p\tq", {2, 0}, {3, 3}, "....|....|pqpq|pqpq"},
        {"trailing line feeds add no rows", "x\n\n\n", {0, 3}, {1, 3}, "...x|...x|....|...."},
        {"an empty line inside is an empty row", "a\n\nb\n", {0, 0}, {0, 0}, "a...|....|b...|...."},
        {"later rows shorter than the first", "a\tb\nc\n", {0, 0}, {1, 1}, "ab..|c...|....|...."},
        {"blank-led block is one cell wide", "\n\nx\ty", {0, 1}, {0, 1}, "....|....|.x..|...."},
        {"blank-led block over a selection", "\nx", {0, 0}, {3, 0}, "....|x...|....|x..."},
    };
    for (const CASE& c : cases)
    {
        // Makes a new grid for each case, so no case sees the cells of the one before.
        // setCentralWidget takes care of deleting the replaced view.
        SetUp();
        set_clipboard_text(c.text);
        select_area(c.top_left, c.bottom_right);
        m_view->paste();
        EXPECT_EQ(contents(), c.expected) << c.name;
    }
}

// A locked cell uses up its value, and the following ones do not move up: y and z are dropped at
// columns 1 and 2, and w still lands in column 3.
TEST_F(GrvTableClipboard, PasteKeepsLockedAndOutputCells)
{
    m_model->item(0, 1)->setEditable(false);
    m_model->item(0, 2)->setText("12.5");
    m_model->item(0, 2)->setEditable(false);
    set_clipboard_text("x\ty\tz\tw");
    select({{0, 0}});
    m_view->paste();
    EXPECT_EQ(contents(), "x.12.5w|....|....|....");
}

TEST_F(GrvTableClipboard, PasteOfHtmlAloneOrOfNothingChangesNothing)
{
    auto* html_only = new QMimeData;
    html_only->setHtml("<table><tr><td>x</td></tr></table>");
    // The clipboard takes ownership of the data, so the test must not delete it.
    QGuiApplication::clipboard()->setMimeData(html_only, QClipboard::Clipboard);
    select({{0, 0}});
    m_view->paste();
    EXPECT_EQ(contents(), "....|....|....|....");

    // Trailing line feeds add no rows, so a text of nothing else holds no block to paste.
    set_clipboard_text("\n\n");
    m_view->paste();
    EXPECT_EQ(contents(), "....|....|....|....");

    set_clipboard_text("x");
    // The clipboard has a value this time, but without a selection there is no start cell.
    select({});
    m_view->paste();
    EXPECT_EQ(contents(), "....|....|....|....");
}

// The copied text ends in a line feed, which must not add a third row. One selected cell at 2, 2
// is enough to receive the full 2 by 2 block.
TEST_F(GrvTableClipboard, CopiedBlockPastesBackElsewhere)
{
    set(0, 0, "1");
    set(0, 1, "2");
    set(1, 0, "3");
    set(1, 1, "4");
    select_area({0, 0}, {1, 1});
    m_view->copy();
    select({{2, 2}});
    m_view->paste();
    EXPECT_EQ(contents(), "12..|34..|..12|..34");
}

TEST_F(GrvTableClipboard, TablesSelectAllAndDeleteNothing)
{
    EXPECT_FALSE(m_view->can_delete());
    EXPECT_FALSE(m_view->can_cut());
    EXPECT_TRUE(m_view->can_paste());
    EXPECT_TRUE(m_view->can_select_all());
    m_view->select_all();
    EXPECT_EQ(m_view->selectionModel()->selectedIndexes().size(), 16);
    set_clipboard_text("kept");
    // cut() may still be called although can_cut() is false. It replaces "kept" with the text of
    // the 16 cells and clears none of them.
    m_view->cut();
    EXPECT_EQ(contents(), "....|....|....|....");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), ".\t.\t.\t.\n.\t.\t.\t.\n.\t.\t.\t.\n.\t.\t.\t.\n")
        << "cut only copies";
}

TEST(GrvTableWidgetClipboard, PasteOnlyWhenTheTableCanBeEdited)
{
    SERVICE_WINDOW window;
    auto* table = new GRV_TABLE_WIDGET(&window);
    table->setRowCount(2);
    table->setColumnCount(2);
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 2; ++column)
            table->setItem(row, column, new QTableWidgetItem("0"));
    // The current cell gives paste its start, so 7 goes to column 0 and 8 to column 1.
    table->setCurrentCell(0, 0);
    set_clipboard_text("7\t8");

    // With no edit trigger the table counts as read-only, and paste() itself must refuse, not just
    // can_paste().
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    EXPECT_FALSE(table->can_paste());
    table->paste();
    EXPECT_EQ(table->item(0, 1)->text(), "0");

    table->setEditTriggers(QAbstractItemView::DoubleClicked);
    EXPECT_TRUE(table->can_paste());
    table->paste();
    EXPECT_EQ(table->item(0, 0)->text(), "7");
    EXPECT_EQ(table->item(0, 1)->text(), "8");
}

} // namespace
