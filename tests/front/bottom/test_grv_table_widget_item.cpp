/*
 * Ties a table item to the first cell of a named range and checks both directions of the link.
 * Answers of the back end reach the range and then the item as formatted text, while an edit made
 * in the item travels through the range to the back end. The death test covers updates that the
 * item refuses.
 */
#include "grv_table_widget_item.h"

#include "instance_world.h"
#include "qt_printers.h"

#include <QTableWidget>

#include <gtest/gtest.h>

TEST(GrvTableWidgetItem, ShowsTheFormattedCellAndPushesEdits)
{
    INSTANCE_WORLD world;
    GRV_NAMED_RANGE_COLUMN* range = world.add_column("TotalPower", 1, "output");
    range->set_user_tip("<qt>Total power</qt>");
    QTableWidget table(1, 1);
    auto* item = new GRV_TABLE_WIDGET_ITEM("TotalPower", &table);
    table.setItem(0, 0, item);
    EXPECT_EQ(item->objectName(), "TotalPower");
    EXPECT_EQ(item->type(), 0);
    ASSERT_TRUE(item->attach(range));
    EXPECT_EQ(item->toolTip(), "<qt>Total power</qt>");

    // Whatever the purpose, the text is formatted for display; text set
    // this way is not pushed back.
    const struct
    {
        const char* value;
        const char* shown;
    } cases[] = {{"0.5", "0.500"}, {"0.0002", "2.00E-04"}, {"7", "7"}, {"12%", "12%"}, {"n/a", "n/a"}};
    for (const auto& c : cases)
    {
        world.answer({{"set_cell", "TotalPower", 0u, 0u, c.value}});
        EXPECT_EQ(item->text(), c.shown) << c.value;
    }
    // Showing the five values must not count as editing, otherwise each answer would send a new
    // push to the back end.
    EXPECT_TRUE(world.back_end.pushed().empty());

    // An edit of the user goes to the range and on to the back end.
    world.back_end.set_responder([&world](long id, const QVariant&) {
        world.back_end.queue(id, {"set_cell", "TotalPower", 0u, 0u, "1.25"});
    });
    item->setData(Qt::EditRole, "1.250");
    EXPECT_EQ(world.back_end.pushed_to(world.id()),
              std::vector<std::string>{"(\"set_cell\", \"TotalPower\", int 0, int 0, \"1.250\")"});
    // The range keeps the back end's answer 1.25, while the item shows it with three decimals, as
    // 0.5 became 0.500 above.
    EXPECT_EQ(range->get_value(0), "1.25");
    EXPECT_EQ(item->text(), "1.250");
}

TEST(GrvTableWidgetItemDeathTest, OnlyCellZeroOfARangeIsShown)
{
    INSTANCE_WORLD world;
    GRV_NAMED_RANGE_COLUMN* range = world.add_column("Rows", 2);
    GRV_TABLE_WIDGET_ITEM item("Rows", nullptr);
    item.attach(range);
    // Row 1 exists in this two-row range, so it is the attached item that stops the program.
    EXPECT_DEATH(range->pull_update_data(1, 0, "x"), "row == 0 && col == 0");
    // A signal from anything but a range.
    QObject stranger;
    // Renaming stranger emits the signal, so the slot runs while the item's sender is an object
    // that is no range.
    QObject::connect(&stranger, &QObject::objectNameChanged, &item, [&item] {
        QMetaObject::invokeMethod(&item, "pull_update_data", Qt::DirectConnection, Q_ARG(int, 0), Q_ARG(int, 0));
    });
    EXPECT_DEATH(stranger.setObjectName("x"), "range");
}
