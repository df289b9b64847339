/*
 * Fills the two-column page list for a family and checks it from outside: through its Qt model,
 * its row lookup, its selection and the signal a click sends. Column 0 carries a row's flag icon
 * and column 1 its title, while the page name that lookups and the signal use sits in a role of
 * the title cell. Rows are found by position, so the expected numbers depend on which list the
 * family gets and on earlier removals. The click test needs a window that is really on screen,
 * which LIST_WORLD provides together with the signal spy.
 */
#include "grv_input_panel_tree.h"

#include "wsb_vfcq/vfcq_icon.h"

#include <QSignalSpy>
#include <QtTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// A shown list filled for the family, with a spy on its page signal.
struct LIST_WORLD
{
    // The spy is a member and thus connected before this body runs, so a signal sent while filling
    // or showing the list would turn up in the first emitted() call. Waiting for exposure makes
    // sure the rows are laid out before a test clicks on them.
    explicit LIST_WORLD(ZAN_FAMILY family)
    {
        list.populate(family);
        list.resize(300, 500);
        list.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&list));
    }

    // The titles of the rows, in order.
    std::vector<std::string> titles() const
    {
        std::vector<std::string> found;
        for (int row = 0; row < list.model()->rowCount(); ++row)
            found.push_back(list.model()->index(row, 1).data().toString().toStdString());
        return found;
    }

    // Clicks the cell of the row and column.
    void click(int row, int column)
    {
        // visualRect() answers in viewport coordinates, so the click must go to the viewport and
        // not to the list widget itself.
        const QRect cell = list.visualRect(list.model()->index(row, column));
        QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    }

    // The page names emitted since the last call.
    std::vector<std::string> emitted()
    {
        std::vector<std::string> pages;
        for (const QList<QVariant>& signal : spy)
            pages.push_back(signal.at(0).toString().toStdString());
        // Without the clear, a later check would see the page names of earlier clicks again.
        spy.clear();
        return pages;
    }

    // Must stay above the spy: members are built in declaration order, and the spy connects to the
    // finished list.
    GRV_INPUT_PANEL_TREE list;
    QSignalSpy spy{&list, &GRV_INPUT_PANEL_TREE::jump_to_tab_from_tree_panel};
};
} // namespace

TEST(GrvInputPanelTree, FullAndShortListsInOrder)
{
    const std::vector<std::string> full = {"Main", "Logic", "RAM",     "DSP",         "Clock",
                                           "PLL",  "I/O",   "I/O-IP",  "Transceiver", "ADC/DAC",
                                           "HPS",  "HBM",   "Thermal", "Report",      "Dovriant"};
    // The short list lacks ADC/DAC, HBM, Thermal and Dovriant, which leaves 11 of the 15 rows. HPS
    // therefore moves from row 10 to row 9.
    const std::vector<std::string> serenta = {"Main", "Logic",  "RAM",         "DSP", "Clock", "PLL",
                                              "I/O",  "I/O-IP", "Transceiver", "HPS", "Report"};
    const struct
    {
        ZAN_FAMILY family;
        std::vector<std::string> titles;
    } cases[] = {
        {ZAN_FAMILY::WAVENHOLT, serenta}, {ZAN_FAMILY::KAZRIN, full},         {ZAN_FAMILY::ONDREL10GX, full},
        {ZAN_FAMILY::INVALID, full},      {static_cast<ZAN_FAMILY>(6), full},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.family));
        GRV_INPUT_PANEL_TREE list;
        // Begins with the 11 short rows, so a populate() that appended would give 26 rows in the
        // KAZRIN case and fail the comparison.
        list.populate(ZAN_FAMILY::WAVENHOLT);
        // A second fill replaces the first.
        list.populate(c.family);
        std::vector<std::string> titles;
        for (int row = 0; row < list.model()->rowCount(); ++row)
        {
            EXPECT_EQ(list.model()->index(row, 0).data().toString(), "");
            titles.push_back(list.model()->index(row, 1).data().toString().toStdString());
        }
        EXPECT_EQ(titles, c.titles);
        EXPECT_EQ(list.model()->columnCount(), 2);
    }
}

TEST(GrvInputPanelTree, LooksPagesUpByPageNameOrTitleInAnyCase)
{
    GRV_INPUT_PANEL_TREE list;
    EXPECT_EQ(list.get_item_index("Main"), -1) << "empty list";
    list.populate(ZAN_FAMILY::KAZRIN);
    // Row 6 is found by its page name "io" as well as by its title "I/O", whatever the case.
    // Blanks are not trimmed: "I/O " with a trailing space gives -1, as do unknown and empty
    // names.
    const struct
    {
        const char* name;
        int row;
    } cases[] = {
        {"Main", 0},    {"main", 0},      {"LOGIC", 1},     {"IO", 6},          {"i/o", 6},
        {"io_ip", 7},   {"IO-IP", 7},     {"i/o-ip", 7},    {"Transceiver", 8}, {"XCVR", 8},
        {"adc", 9},     {"ADC/DAC", 9},   {"hps", 10},      {"HBM", 11},        {"thermal", 12},
        {"Report", 13}, {"dovriant", 14}, {"Nonesuch", -1}, {"", -1},           {"I/O ", -1},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(list.get_item_index(c.name), c.row) << c.name;
    }
    EXPECT_EQ(list.model()->index(6, 1).data(GRV_INPUT_PANEL_TREE::PAGE_NAME_ROLE).toString(), "io");

    // The lookup must follow the refill: a row number remembered from the full list would still
    // find "adc" at 9.
    list.populate(ZAN_FAMILY::WAVENHOLT);
    EXPECT_EQ(list.get_item_index("adc"), -1);
    EXPECT_EQ(list.get_item_index("HPS"), 9);
}

TEST(GrvInputPanelTree, ClicksEmitThePageNameSelectItemDoesNot)
{
    LIST_WORLD world(ZAN_FAMILY::KAZRIN);

    world.list.select_item("io");
    EXPECT_TRUE(world.emitted().empty());
    // selectedRows(1) lists only rows selected across all columns, so this also shows that the
    // whole row is selected. The size is asserted because first() needs a non-empty list.
    const QModelIndexList selected = world.list.selectionModel()->selectedRows(1);
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected.first().row(), 6);

    // The row already selected: no change, no signal.
    world.click(6, 1);
    EXPECT_TRUE(world.emitted().empty());

    world.click(8, 1);
    EXPECT_EQ(world.emitted(), std::vector<std::string>{"xcvr"});
    // The flag column names the same page as the title.
    world.click(1, 0);
    EXPECT_EQ(world.emitted(), std::vector<std::string>{"Logic"});

    // Unknown names change nothing.
    world.list.select_item("Nonesuch");
    // Still row 1, from the click on the flag column.
    EXPECT_EQ(world.list.selectionModel()->selectedRows(1).first().row(), 1);
    world.list.select_item("Dovriant");
    EXPECT_TRUE(world.emitted().empty());
    EXPECT_EQ(world.list.selectionModel()->selectedRows(1).first().row(), 14);
}

TEST(GrvInputPanelTree, IconsAreSetAndClearedRowsRemoved)
{
    GRV_INPUT_PANEL_TREE list;
    list.populate(ZAN_FAMILY::KAZRIN);
    list.set_item_icon(3, vfcq_get_icon(VFCQ_ICON_MESSAGE_ERROR));
    EXPECT_FALSE(list.model()->index(3, 0).data(Qt::DecorationRole).value<QIcon>().isNull());
    EXPECT_TRUE(list.model()->index(4, 0).data(Qt::DecorationRole).value<QIcon>().isNull());
    list.set_item_icon(3, QIcon());
    EXPECT_TRUE(list.model()->index(3, 0).data(Qt::DecorationRole).value<QIcon>().isNull());

    // Rows below a removed one move up: without ADC/DAC, HPS goes from 10 to 9, and without HBM as
    // well, Thermal goes from 12 to 10. The unknown name removes nothing, hence 15 - 2 = 13 rows.
    list.remove_item("adc");
    list.remove_item("hbm");
    list.remove_item("Nonesuch");
    EXPECT_EQ(list.model()->rowCount(), 13);
    EXPECT_EQ(list.get_item_index("adc"), -1);
    EXPECT_EQ(list.get_item_index("HPS"), 9);
    EXPECT_EQ(list.get_item_index("Thermal"), 10);
}

// The short list has rows 0 to 10, so 11 is the first row past its end. The list is built inside
// the statement because a death test runs that in a child process.
TEST(GrvInputPanelTreeDeathTest, IconOfARowOutOfRangeStops)
{
    EXPECT_DEATH(
        {
            GRV_INPUT_PANEL_TREE list;
            list.populate(ZAN_FAMILY::WAVENHOLT);
            list.set_item_icon(11, QIcon());
        },
        "item != nullptr");
}
