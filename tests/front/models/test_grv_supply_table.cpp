/*
 * Checks the item models behind several tables: the power supply table, its report variant, the
 * column table that greys "N/A" cells, and the thermal table. A test builds one through
 * TABLE_WORLD, which pairs it with a test instance and keeps Qt's model tester attached while
 * ranges are added and answers arrive. Values reach the cells as back-end answers given to the
 * world, and the tests read them back through the roles a view would ask for. Two further paths
 * are covered: an edit going out to the back end and returning as an answer, and attachment to a
 * view found by its object name. The teardown order in TABLE_WORLD matters to all of these tests.
 */
#include "grv_column_table_dovriant.h"
#include "grv_combo_delegate.h"
#include "grv_supply_table.h"
#include "grv_supply_table_report.h"
#include "grv_table_view.h"
#include "grv_thermal_table.h"

#include "captured_debug_lines.h"
#include "instance_world.h"
#include "qt_printers.h"
#include "scoped_cfg_value.h"

#include <QAbstractItemModelTester>
#include <QBrush>
#include <QColor>
#include <QFontMetrics>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTextStream>

#include <gtest/gtest.h>

#include <memory>

namespace
{
typedef GRV_NAMED_RANGE_BASE::GUI_PURPOSE PURPOSE;

// The display name equals the range name, so the tests can expect a column header equal to the
// name they passed, and the tip is derived from it too: "Enabled" gives "Tip of Enabled". With the
// defaults the range is an editable input of strings.
QJsonObject range_desc(const QString& name, const QString& purpose = "input", const QString& data_type = "string")
{
    return QJsonObject{{"range_name", name},           {"is_backend", false},    {"purpose", purpose},
                       {"user_tip", "Tip of " + name}, {"data_type", data_type}, {"display_name", name}};
}

// Text that does not parse, or whose top level is not an object, gives an empty object and no
// error, so a typo in a description behaves like "{}".
QJsonObject json(const char* text)
{
    return QJsonDocument::fromJson(text).object();
}

// Three rails.
const char* const s_three_supplies = R"({"supplies": [{"display_name": "VCC", "voltage": "800"},
                                                      {"display_name": "VCCIO", "voltage": "1800"},
                                                      {"display_name": "VCCAUX", "voltage": " "}]})";

// A table of class TABLE on an instance, watched by Qt's model tester from
// its construction on; the ranges added are registered with the instance.
template <typename TABLE>
class TABLE_WORLD
{
public:
    // The initialisers run in the order the members are declared: the table needs the world's
    // instance and the tester needs the table. The tester checks the model as soon as it is
    // attached and aborts on a broken signal or index, because of the Fatal mode.
    TABLE_WORLD(const QString& group, const QJsonObject& desc)
        : table(new TABLE(*world.instance, group, desc, nullptr)),
          tester(new QAbstractItemModelTester(table.get(), QAbstractItemModelTester::FailureReportingMode::Fatal))
    {
    }
    // The order is deliberate. The tester goes first so that it does not watch the model being
    // taken apart, then the instance while the table still exists, and the table last. Left to the
    // implicit member destruction, the table would go before the world.
    ~TABLE_WORLD()
    {
        tester.reset();
        world.destroy_instance();
        table.reset();
    }
    // The tester points at this object's table, and the table was built on this object's instance,
    // so neither may be shared with a copy.
    TABLE_WORLD(const TABLE_WORLD&) = delete;
    TABLE_WORLD& operator=(const TABLE_WORLD&) = delete;

    // The table creates the range from the description, and the instance is then told of it. The
    // new range becomes the last column of the table. The returned pointer is for inspection;
    // callers do not delete it.
    GRV_NAMED_RANGE_COLUMN* add(const QJsonObject& desc)
    {
        auto* range = dynamic_cast<GRV_NAMED_RANGE_COLUMN*>(table->add_named_range(desc, "Page", {}));
        world.instance->add_named_range(range);
        return range;
    }

    // Takes the table's own column number, so in a supply table the first range is column 2, while
    // in a table without fixed columns it is column 0.
    QVariant data(int row, int col, int role = Qt::DisplayRole) const { return table->index(row, col).data(role); }

    // Must stay declared before the table, which is constructed from the world's instance; the
    // tester must stay last for the same reason.
    INSTANCE_WORLD world;
    std::unique_ptr<TABLE> table;
    std::unique_ptr<QAbstractItemModelTester> tester;
};
} // namespace

TEST(GrvSupplyTable, RowsAreTheSuppliesAndColumnsTheRailVoltageAndRanges)
{
    TABLE_WORLD<GRV_SUPPLY_TABLE> t("supply_group", json(s_three_supplies));
    EXPECT_EQ(t.table->rowCount(), 3);
    EXPECT_EQ(t.table->columnCount(), 2);
    GRV_NAMED_RANGE_COLUMN* current = t.add(range_desc("Current", "output"));
    t.add(range_desc("Enabled"));
    // No resize was sent and no row count was described: the three rows come from the length of
    // the supplies array alone.
    EXPECT_EQ(current->get_num_rows(), 3) << "a range has one row per supply";
    EXPECT_EQ(t.table->columnCount(), 4) << "two fixed columns and two ranges";
    EXPECT_EQ(t.table->rowCount(), 3);

    // Fixed columns: name and voltage, grey, the voltage centred.
    EXPECT_EQ(t.data(1, 0), QVariant("VCCIO"));
    EXPECT_EQ(t.data(1, 1), QVariant("1800"));
    EXPECT_EQ(t.data(0, 0, Qt::ToolTipRole), QVariant("VCC"));
    EXPECT_EQ(t.data(2, 1, Qt::ToolTipRole), QVariant()) << "a voltage of blanks has no tip";
    EXPECT_EQ(t.data(0, 0, Qt::TextAlignmentRole), QVariant());
    EXPECT_EQ(t.data(0, 1, Qt::TextAlignmentRole), QVariant(static_cast<int>(Qt::AlignCenter)));
    for (int col : {0, 1})
    {
        EXPECT_EQ(t.data(0, col, Qt::BackgroundRole).value<QBrush>(), QBrush(QColor(220, 220, 220)));
        EXPECT_EQ(t.data(0, col, Qt::EditRole), QVariant());
        EXPECT_EQ(t.data(0, col, Qt::ForegroundRole), QVariant());
    }

    // Range columns from 2 on.
    t.world.answer({{"set_cell", "Current", 2, 0, "12.5"}});
    // The answer counts columns within the range, the model counts them within the table: range
    // cell (2, 0) is table cell (2, 2). An output gets three decimals even with the data type
    // "string", so "12.5" reads "12.500".
    EXPECT_EQ(t.data(2, 2), QVariant("12.500")) << "an output is formatted";
    // A range cell that was never set holds an empty string, not an invalid QVariant as the fixed
    // columns return for roles they do not serve.
    EXPECT_EQ(t.data(2, 3), QVariant(""));

    // Headers: fixed texts and tips, then the ranges'; vertical: numbers.
    const struct
    {
        int section;
        Qt::Orientation orientation;
        int role;
        QVariant expected;
    } headers[] = {
        {0, Qt::Horizontal, Qt::DisplayRole, "Rail"},
        {1, Qt::Horizontal, Qt::DisplayRole, "Voltage"},
        {2, Qt::Horizontal, Qt::DisplayRole, "Current"},
        {3, Qt::Horizontal, Qt::DisplayRole, "Enabled"},
        {0, Qt::Horizontal, Qt::ToolTipRole, "Name of the power supply rail."},
        {1, Qt::Horizontal, Qt::ToolTipRole, "Voltage applied to the specified rail."},
        {3, Qt::Horizontal, Qt::ToolTipRole, "<qt>Tip of Enabled</qt>"},
        {0, Qt::Horizontal, Qt::TextAlignmentRole, QVariant()},
        {2, Qt::Horizontal, Qt::TextAlignmentRole, QVariant()},
        {1, Qt::Vertical, Qt::DisplayRole, 2},
        {1, Qt::Vertical, Qt::ToolTipRole, QVariant()},
        {1, Qt::Vertical, Qt::TextAlignmentRole, QVariant()},
    };
    // Vertical sections are numbered from 0 but labelled from 1, so section 1 expects the integer
    // 2. The invalid QVariants in the list check that a role is left to the view's default.
    for (const auto& h : headers)
        EXPECT_EQ(t.table->headerData(h.section, h.orientation, h.role), h.expected)
            << h.section << " " << h.orientation << " " << h.role;
}

TEST(GrvSupplyTable, EditsReachTheRightRowAndTheFixedColumnsStayReadOnly)
{
    TABLE_WORLD<GRV_SUPPLY_TABLE> t("supply_group", json(s_three_supplies));
    t.add(range_desc("Current"));
    t.add(range_desc("Result", "output"));
    for (int row = 0; row < 3; ++row)
    {
        for (int col : {0, 1})
            EXPECT_FALSE(t.table->flags(t.table->index(row, col)) & Qt::ItemIsEditable) << row << col;
        EXPECT_TRUE(t.table->flags(t.table->index(row, 2)) & Qt::ItemIsEditable);
        EXPECT_FALSE(t.table->flags(t.table->index(row, 3)) & Qt::ItemIsEditable) << "an output";
    }
    // The invalid index stands for the root of the model, which must offer neither selection nor
    // editing.
    EXPECT_EQ(t.table->flags(QModelIndex()), Qt::NoItemFlags);

    // The responder has to be in place before the edit, since it supplies the reply to the request
    // that setData sends. It answers "7.00" to an edit of "7", so the check of the cell shows that
    // the back end's text wins over what was typed.
    t.world.back_end.set_responder([&](long id, const QVariant&) {
        t.world.back_end.queue(id, {"set_cell", "Current", 1, 0, "7.00"});
    });
    EXPECT_TRUE(t.table->setData(t.table->index(1, 2), "7"));
    // Table cell (1, 2) must go out as cell (1, 0) of "Current": the two fixed columns are
    // subtracted, and the value travels as the text typed.
    EXPECT_EQ(t.world.back_end.pushed_to(t.world.id()),
              (std::vector<std::string>{R"(("set_cell", "Current", int 1, int 0, "7"))"}));
    EXPECT_EQ(t.data(1, 2), QVariant("7.00"));

    // A locked cell is no longer editable.
    t.world.answer({{"lock_range", "Current", true, 1, 0, 0}});
    EXPECT_FALSE(t.table->flags(t.table->index(1, 2)) & Qt::ItemIsEditable);
}

// An empty array is a valid description, unlike a missing one. The columns do not depend on the
// rows: two fixed ones and one range still make three.
TEST(GrvSupplyTable, WithoutSuppliesThereAreNoRows)
{
    TABLE_WORLD<GRV_SUPPLY_TABLE> t("supply_group", json(R"({"supplies": []})"));
    t.add(range_desc("Current"));
    EXPECT_EQ(t.table->rowCount(), 0);
    EXPECT_EQ(t.table->columnCount(), 3);
}

// Each EXPECT_DEATH runs its statement in a child process, so the table in this process is
// unchanged by it. The inner block ends the first world before the second one is made.
TEST(GrvSupplyTableDeathTest, HeightsAreFixedAndDescriptionsChecked)
{
    {
        TABLE_WORLD<GRV_SUPPLY_TABLE> t("supply_group", json(s_three_supplies));
        t.add(range_desc("Current"));
        t.world.answer({{"set_cell", "Current", 0, 0, "1"}});
        // The same height passes without effect.
        t.world.answer({{"resize", "Current", 1, 3}});
        EXPECT_EQ(t.table->rowCount(), 3);
        EXPECT_EQ(t.data(0, 2), QVariant("1"));
        // The last two numbers of a resize are the width and the height, so this differs from the
        // accepted answer above by a single row.
        EXPECT_DEATH(t.world.answer({{"resize", "Current", 1, 4}}),
                     "Tried to resize an unresizable column \"Current\" to a height of 4, when it has a height of 3");
    }
    INSTANCE_WORLD world;
    // The expected output is a regular expression matched against the standard error, hence the
    // escaped brackets and dots. The descriptions get further one step at a time: no key, not an
    // array, an entry that is no object, then missing or wrongly typed fields. The last one is
    // refused even though its default_rows of 1 equals its number of supplies.
    const struct
    {
        const char* desc;
        const char* output;
    } cases[] = {
        {"{}", "desc.contains\\(KEY_SUPPLIES\\) && desc\\[KEY_SUPPLIES\\].isArray\\(\\)"},
        {R"({"supplies": {}})", "desc\\[KEY_SUPPLIES\\].isArray\\(\\)"},
        {R"({"supplies": [1]})", "value.isObject\\(\\)"},
        {R"({"supplies": [{"voltage": "1"}]})", "desc\\[KEY_DISPLAY_NAME\\].isString\\(\\)"},
        {R"({"supplies": [{"display_name": "V", "voltage": 1}]})", "desc\\[KEY_VOLTAGE\\].isString\\(\\)"},
        {R"({"default_rows": 1, "supplies": [{"display_name": "V", "voltage": "1"}]})",
         "m_num_display_rows == m_supplies.size\\(\\)"},
    };
    for (const auto& c : cases)
        EXPECT_DEATH(GRV_SUPPLY_TABLE(*world.instance, "g", json(c.desc), nullptr), c.output) << c.desc;
}

TEST(GrvSupplyTable, AttachesToTheViewNamedAfterTheGroupAndDumpsRailAndVoltage)
{
    TABLE_WORLD<GRV_SUPPLY_TABLE> t("supply_group", json(s_three_supplies));
    GRV_NAMED_RANGE_COLUMN* current = t.add(range_desc("Current", "output", "double"));
    // No view exists under the root yet. A failed attachment must report the group it looked for
    // and leave the ranges unattached, so that it can be tried again, as happens below.
    EXPECT_EQ(captured_debug_lines(2, [&] { EXPECT_FALSE(t.table->attach_to_gui(&t.world.root)); }),
              "ZANM_FRONT: no matching table found for GUI group 'supply_group'\n");
    EXPECT_FALSE(current->is_attached_to_gui());

    // The view sits inside another widget, so the search has to go deeper than the root's direct
    // children. The object name set next is what links it to the table's group.
    auto* view = new GRV_TABLE_VIEW(new QWidget(&t.world.root));
    view->setObjectName("supply_group");
    EXPECT_TRUE(t.table->attach_to_gui(&t.world.root));
    EXPECT_EQ(view->model(), t.table.get());
    EXPECT_NE(qobject_cast<GRV_COMBO_DELEGATE*>(view->itemDelegate()), nullptr);
    // As the delegate's QObject parent, the table deletes it; the view does not own its delegate.
    EXPECT_EQ(view->itemDelegate()->parent(), t.table.get());
    EXPECT_TRUE(current->is_attached_to_gui());
    EXPECT_EQ(view->grid_header_view(Qt::Horizontal), nullptr) << "the ordinary header";
    EXPECT_EQ(view->horizontalHeader()->model()->headerData(1, Qt::Horizontal), QVariant("Voltage"));

    t.world.answer({{"set_cell", "Current", 0, 0, "1,5"}});
    QString text;
    QTextStream stream(&text);
    t.table->dump_ranges(stream, {PURPOSE::OUTPUT});
    stream.flush();
    // A line is made of the rail and voltage joined by an underscore, the range name and the
    // value, so the first one begins "VCC_800,Current,". A cell without a value leaves nothing
    // after the last comma, and the blank voltage of VCCAUX is written as it is.
    EXPECT_TRUE(text.startsWith("VCC_800,Current,")) << text.toStdString();
    EXPECT_TRUE(text.contains("\nVCCIO_1800,Current,\n")) << text.toStdString();
    EXPECT_TRUE(text.endsWith("\nVCCAUX_ ,Current,\n")) << text.toStdString();
    EXPECT_FALSE(text.section('\n', 0, 0).contains("1,5")) << "the comma is escaped";
}

TEST(GrvSupplyTableReport, CellsWithoutValueLookEmptyAndGreyUnlessTheAlternateStyleIsOn)
{
    for (const bool alternate : {false, true})
    {
        // Declared before the table, so the style is set when the table is built and is still in
        // force when it is torn down.
        const SCOPED_CFG_VALUE style("ALTERNATE_CELL_STYLE", alternate ? "ON" : "OFF");
        TABLE_WORLD<GRV_SUPPLY_TABLE_REPORT> t("power_supply_currents", json(s_three_supplies));
        t.add(range_desc("Current"));
        // These texts mean "no value". They vanish from the display and the tip, but the edit role
        // still returns the stored text.
        for (const char* empty : {"-1", "-", ""})
        {
            t.world.answer({{"set_cell", "Current", 0, 0, empty}});
            EXPECT_EQ(t.data(0, 2), QVariant()) << empty;
            EXPECT_EQ(t.data(0, 2, Qt::ToolTipRole), QVariant()) << empty;
            EXPECT_EQ(t.data(0, 2, Qt::EditRole), QVariant(empty)) << empty;
            if (alternate)
                EXPECT_EQ(t.data(0, 2, Qt::BackgroundRole), QVariant()) << "the column table's: an input";
            else
                EXPECT_EQ(t.data(0, 2, Qt::BackgroundRole).value<QBrush>(), QBrush(Qt::lightGray)) << empty;
        }
        // The comparison is by exact text, not by number: "-1" is hidden, while "-1.0" and " -1"
        // are shown as ordinary values.
        for (const char* value : {"0", "-1.0", " -1"})
        {
            t.world.answer({{"set_cell", "Current", 0, 0, value}});
            EXPECT_EQ(t.data(0, 2), QVariant(value));
            EXPECT_EQ(t.data(0, 2, Qt::BackgroundRole), QVariant()) << value;
        }
        // The fixed columns are the supply table's.
        EXPECT_EQ(t.data(0, 0), QVariant("VCC"));
    }
}

// The Report's view shows the rails that draw current first, by rail and
// voltage, and sorts them again when the currents change; the table keeps
// the description's order, by which designs and outputs name the rails.
TEST(GrvSupplyTableReport, TheViewShowsTheRailsInUseFirst)
{
    TABLE_WORLD<GRV_SUPPLY_TABLE_REPORT> t("power_supply_currents", json(R"({"supplies": [
        {"display_name": "VCCL", "voltage": "0.8 V"}, {"display_name": "VCCL", "voltage": "0.9 V"},
        {"display_name": "VCCIO", "voltage": "1.8 V"}, {"display_name": "VCCL", "voltage": "0.88 V"}]})"));
    t.add(range_desc("ReportRailCurrent", "output", "double"));
    auto* view = new GRV_TABLE_VIEW(&t.world.root);
    view->setObjectName("power_supply_currents");
    ASSERT_TRUE(t.table->attach_to_gui(&t.world.root));
    // This is the view's model, which is sorted and so differs from the table; rows of the two
    // must not be mixed up. It gets a tester of its own to check the signals it sends while
    // re-sorting.
    const QAbstractItemModel& shown = *view->model();
    const QAbstractItemModelTester tester(view->model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    // Joins rail, voltage, formatted current and row label, so one string comparison covers both
    // the order and the labels, which must count from 1 in the order shown.
    const auto rails = [&shown] {
        QStringList texts;
        for (int row = 0; row < shown.rowCount(); ++row)
            texts << shown.index(row, 0).data().toString() + " " + shown.index(row, 1).data().toString() + " " +
                         shown.index(row, 2).data().toString() + " #" + shown.headerData(row, Qt::Vertical).toString();
        return texts.join(", ");
    };
    // Rows 1 and 3, VCCL at 0.9 V and 0.88 V, draw current and move to the top, the lower voltage
    // first. The idle rows follow with VCCL before VCCIO, which is not alphabetical order.
    for (int row = 0; row < 4; ++row)
        t.world.answer({{"set_cell", "ReportRailCurrent", row, 0, row == 1 || row == 3 ? "1.5" : "0"}});
    EXPECT_EQ(rails(), QStringLiteral("VCCL 0.88 V 1.500 #1, VCCL 0.9 V 1.500 #2, VCCL 0.8 V 0 #3, VCCIO 1.8 V 0 #4"));
    // Row 1 drops to zero and row 2 rises to a tiny current. VCCIO at 2.5E-04 counts as in use and
    // passes both idle VCCL rows, which then stand in order of voltage, 0.8 V before 0.9 V.
    t.world.answer({{"set_cell", "ReportRailCurrent", 1, 0, "0"}, {"set_cell", "ReportRailCurrent", 2, 0, "2.5E-04"}});
    EXPECT_EQ(rails(),
              QStringLiteral("VCCL 0.88 V 1.500 #1, VCCIO 1.8 V 2.50E-04 #2, VCCL 0.8 V 0 #3, VCCL 0.9 V 0 #4"));
    // The table's own order.
    EXPECT_EQ(t.data(0, 1), QVariant("0.8 V"));
    EXPECT_EQ(t.data(3, 1), QVariant("0.88 V"));
}

TEST(GrvColumnTableDovriant, NotAvailableCellsAreGreyUnlessTheAlternateStyleIsOn)
{
    for (const bool alternate : {false, true})
    {
        const SCOPED_CFG_VALUE style("ALTERNATE_CELL_STYLE", alternate ? "ON" : "OFF");
        TABLE_WORLD<GRV_COLUMN_TABLE_DOVRIANT> t("dovriant", json(R"({"default_rows": 1})"));
        t.add(range_desc("Module"));
        // The match is exact in case and spacing. "N/A" comes first, so the cases after it also
        // show that the grey goes away when the text changes.
        const struct
        {
            const char* text;
            bool grey;
        } cases[] = {{"N/A", !alternate}, {"n/a", false}, {"N/A ", false}, {"1.0", false}};
        for (const auto& c : cases)
        {
            t.world.answer({{"set_cell", "Module", 0, 0, c.text}});
            EXPECT_EQ(t.data(0, 0), QVariant(c.text));
            EXPECT_EQ(t.data(0, 0, Qt::BackgroundRole), c.grey ? QVariant(QBrush(Qt::lightGray)) : QVariant())
                << c.text << " alternate " << alternate;
        }
    }
}

TEST(GrvThermalTable, TheResultRowsHaveFixedHeaders)
{
    // Four rows, one more than the named result rows, so that the last shows the fallback: a plain
    // number and no tip.
    TABLE_WORLD<GRV_THERMAL_TABLE> t("thermal_row_group", json(R"({"default_rows": 4})"));
    t.add(range_desc("Junction"));
    // The degree sign is given as its two UTF-8 bytes, and the literal is split before the "C"
    // because a hex escape would otherwise take that letter as another digit.
    const struct
    {
        int section;
        QVariant display;
        QVariant tip;
    } cases[] = {
        {0,
         QString::fromUtf8("-5 \xC2\xB0"
                           "C"),
         "<qt>Results when FPGA core temperature is 5 degrees lower than in the middle column.</qt>"},
        {1, "Nominal", "<qt>Thermal solution for the specified solver mode and parameters.</qt>"},
        {2,
         QString::fromUtf8("+5 \xC2\xB0"
                           "C"),
         "<qt>Results when FPGA core temperature is 5 degrees higher than in the middle column.</qt>"},
        {3, 4, QVariant()},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(t.table->headerData(c.section, Qt::Vertical), c.display) << c.section;
        EXPECT_EQ(t.table->headerData(c.section, Qt::Vertical, Qt::ToolTipRole), c.tip) << c.section;
        EXPECT_EQ(t.table->headerData(c.section, Qt::Vertical, Qt::TextAlignmentRole),
                  QVariant(static_cast<int>(Qt::AlignCenter)));
    }
    // In "-5 °C" index 3 is the degree sign. Finding it there as one character shows that the
    // bytes were decoded as UTF-8 and not one by one.
    EXPECT_EQ(t.table->headerData(0, Qt::Vertical).toString().at(3), QChar(0x00B0));
    // The ranges keep the row table's headers.
    EXPECT_EQ(t.table->headerData(0, Qt::Horizontal), QVariant("Junction"));
    EXPECT_EQ(t.table->headerData(0, Qt::Horizontal, Qt::TextAlignmentRole), QVariant(static_cast<int>(Qt::AlignLeft)));
    // The ranges are columns in the model, but the view is to show them as rows, with the results
    // side by side.
    EXPECT_TRUE(t.table->requires_transpose_proxy());
}

// Sized to their contents, as the window sizes every table, the result
// columns still hold a figure of five digits and three decimals (their
// headers and the 0 before the first solve are narrower); a figure of the
// thermal ranges fits whole, before the solve and after it.
TEST(GrvThermalTable, ResultColumnsAreWideEnoughForTheFigures)
{
    TABLE_WORLD<GRV_THERMAL_TABLE> t("thermal_row_group", json(R"({"default_rows": 3})"));
    t.add(range_desc("ThermalJunctionTemp", "output", "double"));
    t.add(range_desc("ThermalTotalPower", "output", "double"));
    auto* view = new GRV_TABLE_VIEW(&t.world.root);
    view->setObjectName("thermal_row_group");
    ASSERT_TRUE(t.table->attach_to_gui(&t.world.root));
    const int figure = view->fontMetrics().horizontalAdvance(QStringLiteral("00000.000"));
    EXPECT_EQ(view->horizontalHeader()->minimumSectionSize(), GRV_THERMAL_TABLE::minimum_result_column_width(*view));
    // An ASSERT in here leaves the lambda, not the test, so the checks after a call still run.
    const auto expect_figures_fit = [&](const char* when) {
        view->resizeColumnsToContents();
        // The view is transposed: its three columns are the table's three rows, and its two rows
        // are the two ranges.
        ASSERT_EQ(view->model()->columnCount(), 3);
        for (int column = 0; column < 3; ++column)
        {
            const int width = view->columnWidth(column);
            EXPECT_GT(width, figure) << when << " column " << column;
            for (int row = 0; row < 2; ++row)
                EXPECT_GT(width,
                          view->fontMetrics().horizontalAdvance(view->model()->index(row, column).data().toString()))
                    << when << " column " << column << " row " << row;
        }
    };
    expect_figures_fit("before the solve");
    t.world.answer({{"set_cell", "ThermalJunctionTemp", 0, 0, "52.0384"},
                    {"set_cell", "ThermalJunctionTemp", 1, 0, "57.0384"},
                    {"set_cell", "ThermalJunctionTemp", 2, 0, "62.0384"},
                    {"set_cell", "ThermalTotalPower", 1, 0, "1043.52"}});
    expect_figures_fit("after the solve");
    // View cell (0, 1) is row 1 of the first range, so 57.0384 appears, rounded to three decimals.
    EXPECT_EQ(view->model()->index(0, 1).data(), QVariant("57.038"));
}
