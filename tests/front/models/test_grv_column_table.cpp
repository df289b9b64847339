/*
 * Exercises the table model whose columns are named ranges, together with its row variant that is
 * shown through a transposing proxy. Most tests build a TABLE_WORLD, add ranges from JSON
 * descriptions, change them directly through the pull_ calls or by back end messages, and read the
 * result from the model, its signals or an attached view. A range has to be registered with the
 * instance before a message can name it, and the view has to stand under the root before the table
 * is attached. Broken preconditions end the process, so they are checked by death tests that match
 * the text of the failed condition.
 */
#include "grv_column_table.h"
#include "grv_combo_delegate.h"
#include "grv_row_table.h"
#include "grv_table_view.h"

#include "captured_debug_lines.h"
#include "instance_world.h"
#include "modal_answer.h"
#include "qt_printers.h"
#include "scoped_cfg_value.h"

#include "wsb_vfcq/vfcq_grid_header_model.h"
#include "wsb_vfcq/vfcq_grid_table_header_view.h"

#include <QAbstractItemModelTester>
#include <QBrush>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTextStream>
#include <QTransposeProxyModel>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace
{
typedef GRV_NAMED_RANGE_BASE::GUI_PURPOSE PURPOSE;
typedef GRV_NAMED_RANGE_BASE::HEADER_STACK_ENTRY LEVEL;
typedef GRV_COLUMN_TABLE::HEADER_DATA HEADER_DATA;

// The description of a shown range: its display name is its name, its tip
// "Tip of " and the name.
QJsonObject range_desc(const QString& name, const QString& purpose = "input", const QString& data_type = "string")
{
    // Without a header_text key the header text is taken from display_name; tests that need the
    // two to differ add header_text themselves.
    return QJsonObject{{"range_name", name},           {"is_backend", false},    {"purpose", purpose},
                       {"user_tip", "Tip of " + name}, {"data_type", data_type}, {"display_name", name}};
}

// Header levels named innermost first; each level's tip is its name in
// lower case.
QList<LEVEL> levels(std::initializer_list<const char*> inner_first)
{
    QList<LEVEL> stack;
    for (const char* name : inner_first)
        stack.append(LEVEL{name, QString(name).toLower()});
    return stack;
}

// Malformed text parses to a null document whose object is empty, so a typing mistake in a literal
// would quietly act like "{}".
QJsonObject json(const char* text)
{
    return QJsonDocument::fromJson(text).object();
}

// A column (or row) table of the group on an instance, watched from its
// construction on by Qt's model tester, which stops the program on any
// breach of the item-model protocol. The instance's root widget holds the
// page's views.
class TABLE_WORLD
{
public:
    // The default group name is the one that the attaching tests give to their view, and the two
    // default rows let tests address row 1 without resizing first.
    explicit TABLE_WORLD(const QString& group = "table_group",
                         const QJsonObject& desc = QJsonObject{{"default_rows", 2}},
                         bool row_table = false)
    {
        if (row_table)
            table.reset(new GRV_ROW_TABLE(*world.instance, group, desc, nullptr));
        else
            table.reset(new GRV_COLUMN_TABLE(*world.instance, group, desc, nullptr));
        tester.reset(new QAbstractItemModelTester(table.get(), QAbstractItemModelTester::FailureReportingMode::Fatal));
    }
    // The instance releases the ranges it knows; then the table goes.
    ~TABLE_WORLD()
    {
        // The ranges are children of the table, so the instance has to let go of them before the
        // table deletes them. The testers go first so that they do not watch the teardown, and the
        // transposed one watches a proxy that the table owns as well.
        transposed_tester.reset();
        tester.reset();
        world.destroy_instance();
        table.reset();
    }
    TABLE_WORLD(const TABLE_WORLD&) = delete;
    TABLE_WORLD& operator=(const TABLE_WORLD&) = delete;

    // A range of the table from its description, registered with the
    // instance so that the back end's messages reach it.
    GRV_NAMED_RANGE_COLUMN* add(const QJsonObject& desc, const QList<LEVEL>& stack = {})
    {
        // The table hands the range back by its base type and stays its owner, so the pointer
        // returned here is good only as long as the table lives. The cast would give null if the
        // table had built a range of another class.
        auto* range = dynamic_cast<GRV_NAMED_RANGE_COLUMN*>(table->add_named_range(desc, "Page", stack));
        world.instance->add_named_range(range);
        return range;
    }
    GRV_NAMED_RANGE_COLUMN* add(const QString& name, const QList<LEVEL>& stack = {})
    {
        return add(range_desc(name), stack);
    }

    // A page table named after the group, two widgets below the root.
    GRV_TABLE_VIEW* add_view(const QString& name)
    {
        // The empty widget is the page's first child and the view sits inside the second, so a
        // search that looks at direct children alone, or follows just the first child, misses the
        // view. The parents own everything made here, up to the root.
        auto* page = new QWidget(&world.root);
        new QWidget(page);
        auto* view = new GRV_TABLE_VIEW(new QWidget(page));
        view->setObjectName(name);
        return view;
    }

    // The index is made on the table itself, so for a row table the coordinates are those before
    // the transposition: the row within the range, then the number of the range.
    QVariant data(int row, int col, int role = Qt::DisplayRole) const { return table->index(row, col).data(role); }

    // Members are destroyed in reverse order, so the world, and with it the root widget and its
    // views, outlives the table.
    INSTANCE_WORLD world;
    std::unique_ptr<GRV_COLUMN_TABLE> table;
    std::unique_ptr<QAbstractItemModelTester> tester;
    // Stays null unless a test attaches a row table and wants its proxy watched too.
    std::unique_ptr<QAbstractItemModelTester> transposed_tester;
};

// The tree as text: a node with children as text[span/depth](children).
std::string describe(const HEADER_DATA& node)
{
    std::string text = node.text.toStdString();
    if (node.children.isEmpty())
        return text;
    // The span counts the leaves below the node and the depth counts the levels of its deepest
    // branch: Power over Static over A and Dynamic over B gives Power[2/2]. Leaves return earlier
    // with their name alone, so a mistake in a leaf's own span or depth does not show in the text.
    text += "[" + std::to_string(node.span) + "/" + std::to_string(node.depth) + "](";
    for (const HEADER_DATA* child : node.children)
    {
        // Checking the back pointer here covers the nodes of whatever tree a test prints.
        EXPECT_EQ(child->parent, &node);
        // Just the first child follows the opening bracket directly; later ones find other text at
        // the end and get a separating space.
        text += (text.back() == '(' ? "" : " ") + describe(*child);
    }
    return text + ")";
}

// The cells of a grid header as "level,section text levels x sections",
// section by section.
std::vector<std::string> grid_cells(const VFCQ_GRID_TABLE_HEADER_VIEW& header)
{
    const auto* grid = qobject_cast<const VFCQ_GRID_HEADER_MODEL*>(header.model());
    std::vector<std::string> cells;
    for (int section = 0; section < grid->section_count(); ++section)
        for (int level = 0; level < grid->level_count(); ++level)
        {
            const VFCQ_GRID_HEADER_MODEL::CELL_AREA area = grid->covering_cell(level, section);
            // A merged cell answers for each position it covers, so it is listed only at its
            // origin. Power over sections 0 and 1 is covering_cell for both (0, 0) and (0, 1), but
            // its area starts at section 0, which gives the single entry "0,0 Power 1x2".
            if (area.level == level && area.section == section)
                cells.push_back(std::to_string(level) + "," + std::to_string(section) + " " +
                                grid->cell_data(level, section, Qt::DisplayRole).toString().toStdString() + " " +
                                std::to_string(area.level_span) + "x" + std::to_string(area.section_span));
        }
    return cells;
}

// The columns of the header examples: Static and Dynamic under one Power,
// then a column without levels, then Total under a second Power.
void add_power_columns(TABLE_WORLD& t)
{
    // The order of the four calls matters, because equal outer levels merge only between
    // neighbours. C has no levels and separates B from D, so the two Power headers must stay
    // apart.
    t.add("A", levels({"Static", "Power"}));
    t.add("B", levels({"Dynamic", "Power"}));
    t.add("C");
    t.add("D", levels({"Total", "Power"}));
}

// Expected for the column table's horizontal grid and the row table's vertical grid alike. C has
// no outer levels, so its one cell fills the three levels as "3x1", while A, B and D sit on level
// 2 under their two levels.
const std::vector<std::string> s_power_cells = {
    "0,0 Power 1x2", "1,0 Static 1x1", "2,0 A 1x1",     "1,1 Dynamic 1x1", "2,1 B 1x1",
    "0,2 C 3x1",     "0,3 Power 1x1",  "1,3 Total 1x1", "2,3 D 1x1",
};
} // namespace

TEST(GrvColumnTable, RowCountStartsFromTheDefaultRows)
{
    // A missing key means no rows, and a whole number may also come as its text, so "3" counts as
    // 3.
    const struct
    {
        const char* desc;
        int rows;
    } cases[] = {
        {"{}", 0},
        {R"({"default_rows": 4})", 4},
        {R"({"default_rows": "3"})", 3},
        {R"({"default_rows": 0})", 0},
    };
    for (const auto& c : cases)
    {
        TABLE_WORLD t("g", json(c.desc));
        EXPECT_EQ(t.table->rowCount(), c.rows) << c.desc;
        EXPECT_EQ(t.table->columnCount(), 0);
        // A new range takes the table's row count.
        EXPECT_EQ(t.add("R")->get_num_rows(), c.rows) << c.desc;
        EXPECT_EQ(t.table->rowCount(), c.rows) << c.desc;
    }
    // Death statements run in a child process, so this one instance is still whole for the next
    // bad description.
    INSTANCE_WORLD world;
    // Once the key is present it has to hold a whole number or the text of one. An explicit null
    // therefore stops the program, although leaving the key out gives zero rows.
    for (const char* bad : {R"({"default_rows": "three"})", R"({"default_rows": true})", R"({"default_rows": null})",
                            R"({"default_rows": "3.5"})"})
        EXPECT_DEATH(GRV_COLUMN_TABLE(*world.instance, "g", json(bad), nullptr), "success == true") << bad;
    // A negative count would only stop the program at its first column.
    EXPECT_DEATH(GRV_COLUMN_TABLE(*world.instance, "g", json(R"({"default_rows": -1})"), nullptr), "rows >= 0");
}

TEST(GrvColumnTable, NeighbouringColumnsShareTheirOuterHeaderCells)
{
    TABLE_WORLD t;
    add_power_columns(t);
    // The caller owns the tree that is built, so the tests hold its root in a unique_ptr.
    const std::unique_ptr<HEADER_DATA> tree(t.table->build_hierarchical_headers());
    // A and B are neighbours under Power and share one node with span 2. C hangs directly below
    // the root and ends that run, so D gets a second Power with span 1. The root spans the four
    // columns, and its depth of 3 comes from the branch Power, Static, A.
    EXPECT_EQ(describe(*tree), "root[4/3](Power[2/2](Static[1/1](A) Dynamic[1/1](B)) C Power[1/2](Total[1/1](D)))");
    EXPECT_EQ(tree->parent, nullptr);
    EXPECT_EQ(tree->children[0]->tip, "power");
    // A leaf takes its tip from the range, which has already wrapped it in qt tags; the tip of an
    // outer level is passed on as it was given.
    EXPECT_EQ(tree->children[1]->tip, "<qt>Tip of C</qt>");
    EXPECT_EQ(tree->children[1]->text, "C");

    // Shared levels all the way down; a different inner level under the same
    // outer one; a table without levels has one header row.
    TABLE_WORLD shared;
    shared.add("A", levels({"Inner", "Outer"}));
    shared.add("B", levels({"Inner", "Outer"}));
    shared.add("C", levels({"Other", "Outer"}));
    shared.add("D", levels({"Outer"}));
    const std::unique_ptr<HEADER_DATA> shared_tree(shared.table->build_hierarchical_headers());
    // Inner merges only inside the merged Outer. D has a single level, so it hangs beside Inner
    // and Other as a leaf, and Outer keeps the depth of 2 that its deeper children need.
    EXPECT_EQ(describe(*shared_tree), "root[4/3](Outer[4/2](Inner[2/1](A B) Other[1/1](C) D))");

    TABLE_WORLD flat;
    flat.add("A");
    flat.add("B");
    const std::unique_ptr<HEADER_DATA> flat_tree(flat.table->build_hierarchical_headers());
    EXPECT_EQ(describe(*flat_tree), "root[2/1](A B)");

    TABLE_WORLD empty;
    const std::unique_ptr<HEADER_DATA> empty_tree(empty.table->build_hierarchical_headers());
    EXPECT_EQ(describe(*empty_tree), "root");
    EXPECT_EQ(empty_tree->depth, 0);
}

TEST(GrvColumnTable, TheGridHeaderShowsTheTreeWithLeavesDownToTheLastRow)
{
    // The view is created before attaching because attach_to_gui looks it up under the root by the
    // group's name.
    TABLE_WORLD t;
    add_power_columns(t);
    GRV_TABLE_VIEW* view = t.add_view("table_group");
    ASSERT_TRUE(t.table->attach_to_gui(&t.world.root));

    EXPECT_EQ(view->model(), t.table.get());
    EXPECT_EQ(view->grid_header_view(Qt::Vertical), nullptr);
    VFCQ_GRID_TABLE_HEADER_VIEW* header = view->grid_header_view(Qt::Horizontal);
    ASSERT_NE(header, nullptr);
    // Three levels are the two header levels of the examples and one more for the ranges' own
    // texts.
    EXPECT_EQ(header->level_count(), 3);
    EXPECT_TRUE(header->highlightSections());
    EXPECT_TRUE(header->sectionsClickable());
    EXPECT_EQ(grid_cells(*header), s_power_cells);
    const auto* grid = qobject_cast<const VFCQ_GRID_HEADER_MODEL*>(header->model());
    EXPECT_EQ(grid->cell_data(0, 0, Qt::ToolTipRole), QVariant("power"));
    // Level 2 of section 1 is the leaf of B, so the tip comes from the range and not from a header
    // level.
    EXPECT_EQ(grid->cell_data(2, 1, Qt::ToolTipRole), QVariant("<qt>Tip of B</qt>"));

    auto* delegate = qobject_cast<GRV_COMBO_DELEGATE*>(view->itemDelegate());
    ASSERT_NE(delegate, nullptr);
    // A Qt view does not take ownership of its item delegate, so the delegate needs the table as
    // its parent to be deleted.
    EXPECT_EQ(delegate->parent(), t.table.get());
    for (const char* name : {"A", "B", "C", "D"})
        EXPECT_TRUE(t.world.instance->find_range(name, __func__, __LINE__)->is_attached_to_gui()) << name;

    EXPECT_EQ(header->count(), 4);
}

TEST(GrvColumnTable, ARowTableShowsItsRangesAsRowsUnderAVerticalGrid)
{
    // Three rows against four ranges make the two dimensions differ, so a table that was not
    // transposed would fail the counts below.
    TABLE_WORLD t("thermal_row_group", QJsonObject{{"default_rows", 3}}, true);
    add_power_columns(t);
    GRV_TABLE_VIEW* view = t.add_view("thermal_row_group");
    ASSERT_TRUE(t.table->attach_to_gui(&t.world.root));

    auto* proxy = qobject_cast<QTransposeProxyModel*>(view->model());
    ASSERT_NE(proxy, nullptr);
    // Kept in the world and not in a local variable, so that the destructor can drop it ahead of
    // the table that owns the proxy.
    t.transposed_tester.reset(
        new QAbstractItemModelTester(proxy, QAbstractItemModelTester::FailureReportingMode::Fatal));
    EXPECT_EQ(proxy->sourceModel(), t.table.get());
    // The model's parent(index) hides QObject's parent(), so the cast is needed to ask for the
    // owner.
    EXPECT_EQ(static_cast<QObject*>(proxy)->parent(), t.table.get());
    EXPECT_EQ(proxy->rowCount(), 4);
    EXPECT_EQ(proxy->columnCount(), 3);
    EXPECT_EQ(view->grid_header_view(Qt::Horizontal), nullptr);
    VFCQ_GRID_TABLE_HEADER_VIEW* header = view->grid_header_view(Qt::Vertical);
    ASSERT_NE(header, nullptr);
    EXPECT_TRUE(header->highlightSections());
    EXPECT_TRUE(header->sectionsClickable());
    EXPECT_EQ(grid_cells(*header), s_power_cells);
    EXPECT_NE(qobject_cast<GRV_COMBO_DELEGATE*>(view->itemDelegate()), nullptr);

    // Edits through the transposed view reach the source's cells.
    t.world.instance->find_range("B", __func__, __LINE__)->pull_update_data(2, 0, "7");
    // B is model column 1, so its row 2 is the source cell (2, 1), which the proxy shows at (1,
    // 2).
    EXPECT_EQ(proxy->index(1, 2).data(), QVariant("7"));
}

TEST(GrvColumnTable, RowTablesKeepTheirHeaderTextsAndAlignTheirRowHeadersLeft)
{
    // Both group names end in "row_group", but only the GRV_ROW_TABLE asks for the transposing
    // proxy: the class decides and not the ending of the name.
    TABLE_WORLD rows("thermal_row_group", QJsonObject{}, true);
    TABLE_WORLD columns("power_row_group", QJsonObject{});
    for (TABLE_WORLD* t : {&rows, &columns})
    {
        QJsonObject desc = range_desc("R");
        desc["header_text"] = "Junction Temp";
        t->add(desc);
        desc = range_desc("S");
        // An empty header text is accepted, and the section then shows its number counted from
        // one: S is section 1 and shows 2.
        desc["header_text"] = "";
        t->add(desc);
    }
    EXPECT_TRUE(rows.table->requires_transpose_proxy());
    EXPECT_FALSE(columns.table->requires_transpose_proxy());
    EXPECT_EQ(rows.table->headerData(0, Qt::Horizontal), QVariant("Junction Temp"));
    // A column header breaks its text to stay narrow, while the row table keeps it on one line
    // because it is shown beside the row.
    EXPECT_EQ(columns.table->headerData(0, Qt::Horizontal), QVariant("Junction\nTemp"));
    EXPECT_EQ(rows.table->headerData(0, Qt::Horizontal, Qt::TextAlignmentRole), QVariant(int(Qt::AlignLeft)));
    EXPECT_EQ(rows.table->headerData(0, Qt::Vertical, Qt::TextAlignmentRole), QVariant(int(Qt::AlignCenter)));
    EXPECT_EQ(rows.table->headerData(1, Qt::Horizontal), QVariant(2));

    // Vertical sections are numbered from one without a look at the row count: this table has no
    // rows, and section 6 still gives 7. Roles without an answer give an invalid variant.
    const struct
    {
        int section;
        Qt::Orientation orientation;
        int role;
        QVariant result;
    } cases[] = {
        {0, Qt::Horizontal, Qt::DisplayRole, "Junction\nTemp"},
        {1, Qt::Horizontal, Qt::DisplayRole, 2},
        {0, Qt::Horizontal, Qt::ToolTipRole, "<qt>Tip of R</qt>"},
        {0, Qt::Horizontal, Qt::TextAlignmentRole, int(Qt::AlignCenter)},
        {0, Qt::Horizontal, Qt::FontRole, QVariant()},
        {0, Qt::Vertical, Qt::DisplayRole, 1},
        {6, Qt::Vertical, Qt::DisplayRole, 7},
        {0, Qt::Vertical, Qt::ToolTipRole, QVariant()},
        {0, Qt::Vertical, Qt::TextAlignmentRole, int(Qt::AlignCenter)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(columns.table->headerData(c.section, c.orientation, c.role), c.result)
            << c.section << " " << c.orientation << " " << c.role;
    // The table has two ranges, so 2 is the first section past the end. Horizontal sections are
    // checked for the tip as well as for the text.
    EXPECT_DEATH(columns.table->headerData(2, Qt::Horizontal), "section < m_columns.size\\(\\)");
    EXPECT_DEATH(columns.table->headerData(2, Qt::Horizontal, Qt::ToolTipRole), "section < m_columns.size\\(\\)");
    EXPECT_DEATH(columns.table->headerData(-1, Qt::Horizontal), "section >= 0");
}

TEST(GrvColumnTable, AttachingWithoutAGridViewOfTheGroupsNameFailsWithADebugLine)
{
    TABLE_WORLD t;
    t.add("A");
    // Two near misses are set up: a view of the right class under another name, and below it a
    // plain QTableView under the right name. Neither may be taken.
    t.add_view("other_group");
    QTableView plain(&t.world.root);
    plain.setObjectName("table_group");
    bool attached = true;
    const std::string lines = captured_debug_lines(2, [&] { attached = t.table->attach_to_gui(&t.world.root); });
    EXPECT_FALSE(attached);
    EXPECT_THAT(lines, testing::HasSubstr("no matching table found for GUI group 'table_group'"));
    // A failed attach must leave no trace: the range is not marked as attached and the plain view
    // gets no model.
    EXPECT_FALSE(t.world.instance->find_range("A", __func__, __LINE__)->is_attached_to_gui());
    EXPECT_EQ(plain.model(), nullptr);
}

TEST(GrvColumnTable, HeaderViewChecksReportAnInternalErrorAndStop)
{
    TABLE_WORLD t;
    t.add("A");
    const std::unique_ptr<HEADER_DATA> tree(t.table->build_hierarchical_headers());
    VFCQ_GRID_TABLE_HEADER_VIEW vertical(Qt::Vertical, 1);
    VFCQ_GRID_TABLE_HEADER_VIEW horizontal(Qt::Horizontal, 1);
    // The expected text runs on to the bracket after the condition. Without it, the orientation
    // check, whose condition begins with the same words, would match too and hide a lost null
    // check.
    EXPECT_DEATH(GRV_COLUMN_TABLE::set_horizontal_hierarchical_headers(nullptr, tree->children, 0, 0),
                 "ZANM_FRONT: internal error: horizontal_header \\[grv_column_table.cpp:");
    // The header tree is a real one, so the wrong orientation of the header is the one thing left
    // to object to.
    EXPECT_DEATH(GRV_COLUMN_TABLE::set_horizontal_hierarchical_headers(&vertical, tree->children, 0, 0),
                 "ZANM_FRONT: internal error: horizontal_header->orientation\\(\\) == Qt::Horizontal");
    EXPECT_DEATH(GRV_COLUMN_TABLE::set_vertical_hierarchical_headers(nullptr, tree->children, 0, 0),
                 "ZANM_FRONT: internal error: vertical_header \\[grv_column_table.cpp:");
    EXPECT_DEATH(GRV_COLUMN_TABLE::set_vertical_hierarchical_headers(&horizontal, tree->children, 0, 0),
                 "ZANM_FRONT: internal error: vertical_header->orientation\\(\\) == Qt::Vertical");
}

TEST(GrvColumnTable, OutputCellsAreFormattedAndInputCellsShownRaw)
{
    TABLE_WORLD t("g", QJsonObject{{"default_rows", 3}});
    GRV_NAMED_RANGE_COLUMN* output = t.add(range_desc("Out", "output", "double"));
    GRV_NAMED_RANGE_COLUMN* input = t.add(range_desc("In", "input", "double"));
    // Both ranges are doubles and get the same text, so the difference comes from their purpose:
    // 0.0004 is shown as 4.00E-04 in the output column and unchanged in the input column. Empty
    // and blank texts are not numbers; they pass through unformatted and have no tip.
    const struct
    {
        const char* text;
        QVariant output_shown;
        QVariant input_shown;
        QVariant tip;
    } cases[] = {
        {"0.0004", "4.00E-04", "0.0004", "4.00E-04"},
        {"12.5", "12.500", "12.5", "12.500"},
        {"", "", "", QVariant()},
        {"   ", "   ", "   ", QVariant()},
    };
    for (const auto& c : cases)
    {
        output->pull_update_data(0, 0, c.text);
        input->pull_update_data(0, 0, c.text);
        EXPECT_EQ(t.data(0, 0), c.output_shown) << c.text;
        // The edit role gives the same formatted text as the display role, so a reader of that
        // role does not get the raw value of an output cell.
        EXPECT_EQ(t.data(0, 0, Qt::EditRole), c.output_shown) << c.text;
        EXPECT_EQ(t.data(0, 1), c.input_shown) << c.text;
        EXPECT_EQ(t.data(0, 1, Qt::EditRole), c.input_shown) << c.text;
        EXPECT_EQ(t.data(0, 0, Qt::ToolTipRole), c.tip) << c.text;
    }
    // Input cells have tips as well, and a text that is no number is kept in a double range as it
    // came.
    input->pull_update_data(1, 0, "x");
    EXPECT_EQ(t.data(1, 1, Qt::ToolTipRole), QVariant("x"));
    EXPECT_FALSE(t.table->data(QModelIndex()).isValid());
    EXPECT_FALSE(t.data(0, 0, Qt::FontRole).isValid());
    // Qt::UserRole carries the dropdown list, so the role after it is the first one that must stay
    // without an answer.
    EXPECT_FALSE(t.data(0, 0, Qt::UserRole + 1).isValid());
}

TEST(GrvColumnTable, AlignmentAndForegroundFollowTheAlternateCellStyle)
{
    const QVariant centre = QVariant(int(Qt::AlignCenter));
    const QVariant right = QVariant(int(Qt::AlignRight));
    const QVariant grey = QVariant(QBrush(Qt::gray));
    // Without the alternate style the cells stay centred and a lock does not change their colour.
    // With it, string and bool stay centred, the other types listed, "unknown" included, go to the
    // right, and a lock turns the text grey.
    const struct
    {
        bool alternate;
        const char* data_type;
        bool locked;
        QVariant alignment;
        QVariant foreground;
    } cases[] = {
        {false, "double", false, centre, QVariant()},
        {false, "string", true, centre, QVariant()},
        {false, "int", true, centre, QVariant()},
        {true, "string", false, centre, QVariant()},
        {true, "bool", true, centre, grey},
        {true, "double", false, right, QVariant()},
        {true, "int", true, right, grey},
        {true, "percent", false, right, QVariant()},
        {true, "unsigned_int", false, right, QVariant()},
        {true, "long64", true, right, grey},
        {true, "unknown", false, right, QVariant()},
    };
    for (const auto& c : cases)
    {
        // Set before the table is built and declared ahead of it, so the setting holds until the
        // table is gone. For the plain cases the pointer stays null and the configuration is left
        // alone.
        std::unique_ptr<SCOPED_CFG_VALUE> style;
        if (c.alternate)
            style.reset(new SCOPED_CFG_VALUE("ALTERNATE_CELL_STYLE", "ON"));
        TABLE_WORLD t;
        t.add(range_desc("R", "input", c.data_type))->pull_lock(1, 0, c.locked);
        EXPECT_EQ(t.data(1, 0, Qt::TextAlignmentRole), c.alignment) << c.alternate << " " << c.data_type;
        EXPECT_EQ(t.data(1, 0, Qt::ForegroundRole), c.foreground) << c.alternate << " " << c.data_type;
    }
}

TEST(GrvColumnTable, OutputCellsAreGreyAndCellsOfferTheirDropdownLists)
{
    TABLE_WORLD t;
    GRV_NAMED_RANGE_COLUMN* output = t.add(range_desc("Out", "output"));
    GRV_NAMED_RANGE_COLUMN* input = t.add(range_desc("In", "input"));
    // One output cell is locked and the other is not; both must have the same background, so the
    // grey comes from the purpose here and not from the lock.
    output->pull_lock(0, 0, true);
    EXPECT_EQ(t.data(0, 0, Qt::BackgroundRole), QVariant(QBrush(QColor(222, 222, 222))));
    EXPECT_EQ(t.data(1, 0, Qt::BackgroundRole), QVariant(QBrush(QColor(222, 222, 222))));
    EXPECT_FALSE(t.data(0, 1, Qt::BackgroundRole).isValid());

    // The list belongs to one row: row 1 offers it, while row 0 of the same column answers with a
    // null variant.
    input->set_dropdown_list(1, {"Low", "Medium", "High"}, GRV_NAMED_RANGE_COLUMN::DROPDOWN_LIST::OWN_NAME);
    EXPECT_EQ(t.data(1, 1, Qt::UserRole), QVariant(QStringList{"Low", "Medium", "High"}));
    EXPECT_TRUE(t.data(0, 1, Qt::UserRole).isNull());
}

TEST(GrvColumnTable, CellsAreEditableByPurposeAndLock)
{
    // The flags are compared as a whole, so a flag gained by accident fails the test just like a
    // lost one.
    const Qt::ItemFlags shown = Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
    const struct
    {
        const char* purpose;
        bool locked;
        bool editable;
    } cases[] = {
        {"input", false, true},   {"input", true, false},  {"input_output", false, true}, {"input_output", true, false},
        {"output", false, false}, {"output", true, false}, {"error", false, false},       {"warning", false, false},
    };
    for (const auto& c : cases)
    {
        TABLE_WORLD t;
        // Only row 1 is locked, which leaves row 0 to show that a lock does not spread over the
        // column.
        t.add(range_desc("R", c.purpose))->pull_lock(1, 0, c.locked);
        const Qt::ItemFlags flags = t.table->flags(t.table->index(1, 0));
        EXPECT_EQ(flags, c.editable ? shown | Qt::ItemIsEditable : shown) << c.purpose << " " << c.locked;
        // The other cell of the column is never locked.
        const bool takes_input = QString(c.purpose) == "input" || QString(c.purpose) == "input_output";
        EXPECT_EQ(t.table->flags(t.table->index(0, 0)).testFlag(Qt::ItemIsEditable), takes_input)
            << c.purpose << " " << c.locked;
    }
    // Tall gives the table three rows while Short ends after one. Cell (2, 1) therefore exists in
    // the model but has no cell of a range behind it, and must not take input although its column
    // is an unlocked input.
    TABLE_WORLD t;
    t.add("Tall")->pull_resize(3, 1);
    t.add("Short")->pull_resize(1, 1);
    EXPECT_FALSE(t.table->flags(t.table->index(2, 1)).testFlag(Qt::ItemIsEditable));
    EXPECT_TRUE(t.table->flags(t.table->index(2, 0)).testFlag(Qt::ItemIsEditable));
    EXPECT_EQ(t.table->flags(QModelIndex()), Qt::ItemFlags(Qt::NoItemFlags));
}

TEST(GrvColumnTable, EditsPushTheRowOfTheRangeThatTheColumnShows)
{
    TABLE_WORLD t("g", QJsonObject{{"default_rows", 3}});
    t.add("First");
    GRV_NAMED_RANGE_COLUMN* second = t.add("Second");
    QSignalSpy changed(t.table.get(), &QAbstractItemModel::dataChanged);

    // A role other than the edit role and an invalid index are both refused before anything is
    // pushed or reported; the two checks after them hold that.
    EXPECT_FALSE(t.table->setData(t.table->index(1, 1), "5", Qt::DisplayRole));
    EXPECT_FALSE(t.table->setData(QModelIndex(), "5", Qt::EditRole));
    EXPECT_TRUE(t.world.back_end.pushed_to(t.world.id()).empty());
    EXPECT_EQ(changed.count(), 0);

    EXPECT_TRUE(t.table->setData(t.table->index(1, 1), "5", Qt::EditRole));
    // Model column 1 is translated to the range it shows, so the message names Second and gives
    // column 0, the range's own column, and not the column of the model.
    EXPECT_EQ(t.world.back_end.pushed_to(t.world.id()),
              std::vector<std::string>{R"(("set_cell", "Second", int 1, int 0, "5"))"});
    EXPECT_EQ(second->get_value(1), "5");
    // The range's change (display and edit roles), then the edit itself.
    ASSERT_EQ(changed.count(), 2);
    EXPECT_EQ(changed[0][0].toModelIndex(), t.table->index(1, 1));
    EXPECT_EQ(changed[0][2].value<QVector<int>>(), (QVector<int>{Qt::EditRole, Qt::DisplayRole}));
    EXPECT_EQ(changed[1][0].toModelIndex(), t.table->index(1, 1));
    // An empty role list means in Qt that all roles may have changed.
    EXPECT_TRUE(changed[1][2].value<QVector<int>>().isEmpty());
}

TEST(GrvColumnTable, AnEditWhoseAnswersTakeItsRowAwayReportsNoChangeOfTheLostRow)
{
    TABLE_WORLD t("g", QJsonObject{{"default_rows", 3}});
    t.add("Count");
    t.add("Other");
    // The answers arrive while setData is still running for row 2. Both columns have to shrink,
    // since the table is as tall as its tallest column; with just one of them resized, row 2 would
    // survive and nothing would be tested.
    t.world.back_end.set_responder([&t](long id, const QVariant&) {
        t.world.back_end.queue(id, {"resize", "Count", 1, 1});
        t.world.back_end.queue(id, {"resize", "Other", 1, 1});
    });
    // The model tester stops the program on a change of a row that is gone.
    EXPECT_TRUE(t.table->setData(t.table->index(2, 0), "1", Qt::EditRole));
    EXPECT_EQ(t.table->rowCount(), 1);
}

TEST(GrvColumnTable, ChangesAndLocksOfARangeUpdateItsModelColumn)
{
    TABLE_WORLD t;
    t.add("A");
    GRV_NAMED_RANGE_COLUMN* b = t.add("B");
    QSignalSpy changed(t.table.get(), &QAbstractItemModel::dataChanged);
    // The cells that the messages of one drain change are reported once,
    // when the drain ends: the rectangle around them, with their roles.
    t.world.answer({{"set_cell", "B", 1, 0, "x"}, {"lock_range", "B", true, 0, 0, 0}});
    // The first message touches row 1 of B and the second locks its row 0, so the single signal
    // spans rows 0 to 1 of model column 1. The background role in its list comes from the lock.
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed[0][0].toModelIndex(), t.table->index(0, 1));
    EXPECT_EQ(changed[0][1].toModelIndex(), t.table->index(1, 1));
    EXPECT_EQ(changed[0][2].value<QVector<int>>(), (QVector<int>{Qt::EditRole, Qt::DisplayRole, Qt::BackgroundRole}));
    EXPECT_EQ(t.data(1, 1), QVariant("x"));
    EXPECT_TRUE(b->is_locked(0));

    // A change outside a drain is reported at once.
    b->pull_update_data(0, 0, "y");
    ASSERT_EQ(changed.count(), 2);
    EXPECT_EQ(changed[1][0].toModelIndex(), t.table->index(0, 1));
    EXPECT_EQ(changed[1][1].toModelIndex(), t.table->index(0, 1));

    // A message box shows over a window that shows the changes before it.
    int reported_under_the_box = 0;
    // The handler has to close the box, because the drain waits in it. The count is taken before
    // closing, while the later message is still to come.
    const auto seen = answer_next_modal([&](QWidget* box) {
        reported_under_the_box = changed.count();
        box->close();
    });
    t.world.answer({{"set_cell", "B", 1, 0, "z"}, {"display_message", "note", "false"}, {"set_cell", "A", 0, 0, "w"}});
    EXPECT_TRUE(seen->seen);
    // Two signals came before this drain. The change to "z" has to be flushed as the third before
    // the box opens; "w" follows the box and is reported as the fourth when the drain ends.
    EXPECT_EQ(reported_under_the_box, 3);
    ASSERT_EQ(changed.count(), 4);
    EXPECT_EQ(changed[3][0].toModelIndex(), t.table->index(0, 0));
}

namespace
{
// What a table tells its views, as text: "insert 5..6", "remove 3..4" and
// "change 3..4@1" (rows 3 to 4 of model column 1), each followed by ";".
class MODEL_EVENTS
{
public:
    explicit MODEL_EVENTS(const QAbstractItemModel& model)
    {
        QObject::connect(&model, &QAbstractItemModel::rowsInserted, &m_listener,
                         [this](const QModelIndex&, int first, int last) { add("insert", first, last); });
        QObject::connect(&model, &QAbstractItemModel::rowsRemoved, &m_listener,
                         [this](const QModelIndex&, int first, int last) { add("remove", first, last); });
        QObject::connect(&model, &QAbstractItemModel::dataChanged, &m_listener,
                         [this](const QModelIndex& top_left, const QModelIndex& bottom_right) {
                             add("change", top_left.row(), bottom_right.row());
                             // The call above has already appended "change 3..4;", so the column
                             // is inserted before the final semicolon to give "change 3..4@1;".
                             text.insert(text.size() - 1, "@" + std::to_string(top_left.column()));
                         });
    }

    std::string text;

private:
    void add(const char* what, int first, int last)
    {
        text += std::string(what) + " " + std::to_string(first) + ".." + std::to_string(last) + ";";
    }

    // Context object of the connections, which end when it is destroyed. Being declared after the
    // text, it goes first, so no signal can reach a text that is gone.
    QObject m_listener;
};
} // namespace

TEST(GrvColumnTable, RowsFollowTheTallestColumn)
{
    // Heights of columns A and B before, the new height of one of them, what
    // the table tells its views, and its row count after.
    const struct
    {
        int a;
        int b;
        const char* resized;
        int rows;
        const char* events;
        int count;
    } cases[] = {
        {5, 0, "A", 2, "remove 2..4;", 2},
        {3, 5, "B", 2, "remove 3..4;change 2..2@1;", 3},
        {3, 5, "B", 3, "remove 3..4;", 3},
        {5, 3, "B", 4, "change 3..3@1;", 5},
        {5, 3, "B", 7, "insert 5..6;change 3..4@1;", 7},
        {5, 5, "A", 5, "", 5},
        {5, 0, "A", 0, "remove 0..4;", 0},
        {0, 0, "B", 1, "insert 0..0;", 1},
        {5, 3, "A", 9, "insert 5..8;", 9},
        {5, 3, "B", 0, "change 0..2@1;", 5},
    };
    // With A at 3 and B going from 5 to 2, the table shrinks to 3 and loses rows 3..4; row 2 stays
    // for A, so B's emptied cell there is reported as a change. With A at 5 and B going from 3 to
    // 7, rows 5..6 are inserted, and rows 3..4, which existed already, change because B now fills
    // them.
    for (const auto& c : cases)
    {
        // The default row count is only a starting value and no lower limit: the case that takes A
        // to 0 beside an empty B ends with no rows.
        TABLE_WORLD t("g", QJsonObject{{"default_rows", 5}});
        GRV_NAMED_RANGE_COLUMN* a = t.add("A");
        GRV_NAMED_RANGE_COLUMN* b = t.add("B");
        a->pull_resize(c.a, 1);
        b->pull_resize(c.b, 1);
        // Recording starts after the starting heights are set, so the text holds just the events
        // of the resize under test.
        const MODEL_EVENTS events(*t.table);
        (QString(c.resized) == "A" ? a : b)->pull_resize(c.rows, 1);
        EXPECT_EQ(events.text, c.events) << c.a << " " << c.b << " " << c.resized << " " << c.rows;
        EXPECT_EQ(t.table->rowCount(), c.count) << c.a << " " << c.b << " " << c.resized << " " << c.rows;
    }
}

TEST(GrvColumnTable, AShrinkingFirstColumnReportsTheCellsItLeavesEmpty)
{
    // Qt's model tester compares model column 0 of the row above removed rows
    // across the removal; here that cell empties by design, so it cannot
    // watch this table.
    TABLE_WORLD t("g", QJsonObject{{"default_rows", 2}});
    // Dropped before the first range is added, so that no tester is left to object to the
    // shrinking below.
    t.tester.reset();
    GRV_NAMED_RANGE_COLUMN* a = t.add("A");
    GRV_NAMED_RANGE_COLUMN* b = t.add("B");
    a->pull_resize(5, 1);
    // Row 2 gets a value so that its disappearance can be seen, although the row itself stays
    // because B is still three rows tall.
    a->pull_update_data(2, 0, "a");
    b->pull_resize(3, 1);
    const MODEL_EVENTS events(*t.table);
    a->pull_resize(1, 1);
    // The table falls from 5 rows to 3, which removes rows 3..4. A now ends after row 0, so its
    // cells in the remaining rows 1..2 are reported as changed.
    EXPECT_EQ(events.text, "remove 3..4;change 1..2@0;");
    EXPECT_EQ(t.table->rowCount(), 3);
    EXPECT_FALSE(t.data(2, 0).isValid());
    EXPECT_FALSE(t.data(2, 0, Qt::BackgroundRole).isValid());
    EXPECT_FALSE(t.table->flags(t.table->index(2, 0)).testFlag(Qt::ItemIsEditable));
}

TEST(GrvColumnTable, RangesAreBuiltFromTheirDescriptions)
{
    TABLE_WORLD t("io_row_group", QJsonObject{{"default_rows", 2}});
    QJsonObject desc = range_desc("IO_STD", "input_output", "percent");
    // The display name, the header text and the tip differ from the range name, so a getter that
    // returned the wrong one would be noticed.
    desc["display_name"] = "I/O Standard";
    desc["header_text"] = "I/O Std A";
    desc["user_tip"] = " The standard \n of the pin ";
    GRV_NAMED_RANGE_COLUMN* range = t.add(desc, levels({"Inner", "Outer"}));
    EXPECT_EQ(range->parent(), t.table.get());
    EXPECT_EQ(range->get_name(), "IO_STD");
    EXPECT_EQ(range->get_purpose(), PURPOSE::INPUT_OUTPUT);
    EXPECT_EQ(range->get_data_type(), GRV_NAMED_RANGE_BASE::DATA_TYPE::PERCENT);
    EXPECT_EQ(range->get_worksheet_name(), "Page");
    EXPECT_EQ(range->get_display_name(), "I/O Standard");
    EXPECT_EQ(range->get_header_text(), "I/O\nStd A");
    // The tip loses the blanks at its ends and around the line break, the break becomes a br tag,
    // and the whole is wrapped in qt tags.
    EXPECT_EQ(range->get_user_tip(), "<qt>The standard<br>of the pin</qt>");
    // The full name is the header text followed by the header levels, innermost first, and keeps
    // the line break of the header text.
    EXPECT_EQ(range->get_full_display_name(), "I/O\nStd A Inner Outer");
    EXPECT_EQ(range->get_num_rows(), 2);
    EXPECT_EQ(range->get_num_cols(), 1);
    EXPECT_EQ(t.table->columnCount(), 1);

    // A range the back end keeps to itself: no display name, no column.
    QJsonObject backend{{"range_name", "Hidden"}, {"is_backend", true},    {"purpose", "output"},
                        {"user_tip", ""},         {"data_type", "string"}, {"header_text", "H"}};
    QSignalSpy inserted(t.table.get(), &QAbstractItemModel::columnsInserted);
    GRV_NAMED_RANGE_COLUMN* hidden = t.add(backend);
    ASSERT_NE(hidden, nullptr);
    EXPECT_EQ(hidden->parent(), t.table.get());
    EXPECT_EQ(hidden->get_display_name(), "");
    EXPECT_EQ(hidden->get_header_text(), "H");
    EXPECT_EQ(t.table->columnCount(), 1);
    EXPECT_EQ(inserted.count(), 0);
    // Its changes do not reach the model.
    QSignalSpy changed(t.table.get(), &QAbstractItemModel::dataChanged);
    // Hidden grows to five rows, but the table stays at two, since a range without a column does
    // not count towards its height.
    t.world.answer({{"set_cell", "Hidden", 0, 0, "x"}, {"resize", "Hidden", 1, 5}});
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(t.table->rowCount(), 2);

    QString text;
    QTextStream stream(&text);
    t.table->dump_ranges(stream, {PURPOSE::OUTPUT, PURPOSE::INPUT_OUTPUT});
    stream.flush();
    // Hidden is an output range too and holds a value, yet the dump has no line for it: it writes
    // the columns of the table. The cells of IO_STD are empty and still get their lines.
    EXPECT_EQ(text, "0,IO_STD,\n1,IO_STD,\n");
}

TEST(GrvColumnTable, ADescriptionWithoutARequiredKeyStops)
{
    const QJsonObject complete = range_desc("R");
    const struct
    {
        const char* key;
        // The null value for purpose leaves the key in place, so that case tests the type half of
        // the condition and not the test for the key.
        QJsonValue wrong;
        const char* condition;
    } cases[] = {
        {"range_name", 1, "desc.contains\\(KEY_RANGE_NAME\\) && desc\\[KEY_RANGE_NAME\\].isString\\(\\)"},
        {"is_backend", "false", "desc.contains\\(KEY_IS_BACKEND\\) && desc\\[KEY_IS_BACKEND\\].isBool\\(\\)"},
        {"purpose", QJsonValue(), "desc.contains\\(KEY_PURPOSE\\) && desc\\[KEY_PURPOSE\\].isString\\(\\)"},
        {"user_tip", 2, "desc.contains\\(KEY_USER_TIP\\) && desc\\[KEY_USER_TIP\\].isString\\(\\)"},
        {"data_type", true, "desc.contains\\(KEY_DATA_TYPE\\) && desc\\[KEY_DATA_TYPE\\].isString\\(\\)"},
        {"display_name", 3, "desc.contains\\(KEY_DISPLAY_NAME\\) && desc\\[KEY_DISPLAY_NAME\\].isString\\(\\)"},
    };
    // One table is enough for the whole loop, because each failing call ends a child process and
    // not this one.
    TABLE_WORLD t;
    for (const auto& c : cases)
    {
        QJsonObject missing = complete;
        missing.remove(c.key);
        QJsonObject wrong = complete;
        wrong[c.key] = c.wrong;
        // With display_name missing and no header_text, the program stops earlier, at the header
        // text check, so that case is tested after the loop with its own condition.
        if (QString(c.key) != "display_name")
        {
            EXPECT_DEATH(t.table->add_named_range(missing, "", {}), c.condition) << c.key;
        }
        // A display_name of the wrong type does get past the header text check, which asks only
        // whether a value is there, and is then caught by its own check.
        EXPECT_DEATH(t.table->add_named_range(wrong, "", {}), c.condition) << c.key;
    }
    // The header text comes first and needs one of its two keys.
    QJsonObject nameless = complete;
    nameless.remove("display_name");
    EXPECT_DEATH(t.table->add_named_range(nameless, "", {}), "!json_header_text.isUndefined\\(\\)");
    // Keys are checked in their order.
    EXPECT_DEATH(t.table->add_named_range(QJsonObject{}, "", {}), "KEY_RANGE_NAME");
    // With just the first key present, the check has to move on to the second one.
    EXPECT_DEATH(t.table->add_named_range(QJsonObject{{"range_name", "R"}}, "", {}), "KEY_IS_BACKEND");
}

TEST(GrvColumnTable, DumpsWriteTheCellsOfTheChosenPurposesWithEscapes)
{
    TABLE_WORLD t("g", QJsonObject{{"default_rows", 2}});
    t.add(range_desc("In", "input"))->pull_update_data(0, 0, "a,b");
    GRV_NAMED_RANGE_COLUMN* out = t.add(range_desc("Out", "output", "double"));
    out->pull_update_data(0, 0, "0.0004");
    // This text is no number, so the double output range passes it through unformatted and the
    // dump only replaces its quotes and line break.
    out->pull_update_data(1, 0, "say \"hi\"\nthere");
    // An error range with no rows: choosing its purpose finds a column but writes no line.
    t.add(range_desc("Err", "error"))->pull_resize(0, 1);

    // A line holds the row, the range name and the cell's text as shown, so an output value is
    // dumped as 4.00E-04. Commas, quotes and line breaks in a cell become markers, because they
    // would otherwise split the fields or the line. The last case names OUTPUT first, but the
    // lines follow the order of the columns.
    const struct
    {
        QSet<PURPOSE> purposes;
        const char* lines;
    } cases[] = {
        {{PURPOSE::INPUT}, "0,In,a<_VESSIK_COMMA_>b\n1,In,\n"},
        {{PURPOSE::OUTPUT}, "0,Out,4.00E-04\n1,Out,say <_VESSIK_DQUOTE_>hi<_VESSIK_DQUOTE_><_VESSIK_NEWLINE_>there\n"},
        {{PURPOSE::ERROR, PURPOSE::WARNING}, ""},
        {{}, ""},
        {{PURPOSE::OUTPUT, PURPOSE::INPUT},
         "0,In,a<_VESSIK_COMMA_>b\n1,In,\n0,Out,4.00E-04\n"
         "1,Out,say <_VESSIK_DQUOTE_>hi<_VESSIK_DQUOTE_><_VESSIK_NEWLINE_>there\n"},
    };
    for (const auto& c : cases)
    {
        QString text;
        QTextStream stream(&text);
        t.table->dump_ranges(stream, c.purposes);
        // The stream buffers its output, so the string is complete only after the flush.
        stream.flush();
        EXPECT_EQ(text, c.lines) << c.purposes.size();
    }
}

TEST(GrvColumnTable, AShownTableFollowsItsRangesThroughTheView)
{
    TABLE_WORLD t("g", QJsonObject{{"default_rows", 1}});
    t.add("A", levels({"Power"}));
    GRV_TABLE_VIEW* view = t.add_view("g");
    ASSERT_TRUE(t.table->attach_to_gui(&t.world.root));
    t.world.root.resize(400, 300);
    t.world.root.show();
    // A column added after attaching, rows grown and shrunk by the back end.
    t.add("B", levels({"Power"}));
    // The resize message gives columns before rows, the reverse of pull_resize, so "A", 1, 4 makes
    // A four rows tall. A has to grow before its row 3 can be filled.
    t.world.answer({{"resize", "A", 1, 4}, {"set_cell", "A", 3, 0, "last"}, {"resize", "B", 1, 2}});
    EXPECT_EQ(view->verticalHeader()->count(), 4);
    EXPECT_EQ(view->horizontalHeader()->count(), 2);
    EXPECT_EQ(view->model()->index(3, 0).data(), QVariant("last"));
    // A comes down to the two rows that B already has, so the tallest column is now two rows and
    // the view must drop the other two.
    t.world.answer({{"resize", "A", 1, 2}});
    EXPECT_EQ(view->verticalHeader()->count(), 2);
    t.world.root.hide();
}
