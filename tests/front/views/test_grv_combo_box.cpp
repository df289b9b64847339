/*
 * Ties a combo box to a one-cell range of a scripted back end and checks both directions of the
 * traffic. Values, lists of allowed values and locks come in as queued messages, which a drain
 * delivers to the ranges; the box refills its list later, from the event loop, unless a value
 * needs the new list sooner. Choices go out as a signal of the box, which the fixture's spy
 * counts, and then as a message, which the range sends only when its text changes. Most tests
 * therefore compare the shown text with the signal count or the pushed messages.
 */
#include "grv_combo_box.h"

#include "bound_editor_world.h"
#include "qt_printers.h"

#include <QAbstractItemView>
#include <QImage>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QtTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// The messages that reached the back end, in printed form. The list grows over the whole test and
// is not emptied by reading it.
typedef std::vector<std::string> PUSHES;

// A bound combo box on an active window whose allowed values come from a
// hidden range of the scripted back end.
class GrvComboBox : public ::testing::Test
{
protected:
    // The order matters: the tip is set before attach(), the hidden range starts out with no
    // cells, and the spy is created last so that nothing done during the setup is counted.
    GrvComboBox()
    {
        range = world.world.add_column("Speed", 1);
        range->set_user_tip("<qt>Speed grade</qt>");
        combo = world.add(new GRV_COMBO_BOX(nullptr));
        combo->attach(range);
        world.world.answer({{"create_hidden_range", "Speed_values", "Speed", 0u, 0u}});
        world.show();
        pushes.reset(new QSignalSpy(combo, &GRV_COMBO_BOX::push_data_changed));
    }

    // The back end sends a new list of allowed values, cell by cell, in one
    // drain; then control returns to the event loop.
    void send_list(const QStringList& values)
    {
        queue_list(values);
        world.world.instance->pull_messages();
        // The box fills its list only when events are processed, so without this the items would
        // still be the old ones.
        QCoreApplication::processEvents();
    }
    // Only queues; nothing arrives until pull_messages() is called. The values lie side by side in
    // one row: {"A", "B"} becomes a resize to 2 by 1, then "A" for cell 0, 0 and "B" for cell 0,
    // 1.
    void queue_list(const QStringList& values)
    {
        world.world.back_end.queue(world.world.id(),
                                   {"resize", "Speed_values", static_cast<unsigned>(values.size()), 1u});
        for (int column = 0; column < values.size(); ++column)
            world.world.back_end.queue(world.world.id(),
                                       {"set_cell", "Speed_values", 0u, static_cast<unsigned>(column), values[column]});
    }
    // Delivers a value for the bound cell as the back end would, which must change the display
    // without causing a push.
    void pull(const char* text)
    {
        world.world.answer({{"set_cell", "Speed", 0u, 0u, text}});
        QCoreApplication::processEvents();
    }

    QStringList items() const
    {
        QStringList texts;
        for (int item = 0; item < combo->count(); ++item)
            texts << combo->itemText(item);
        return texts;
    }

    // Chooses the item as the user does: opens the list and presses Return on
    // it.
    void choose(int item)
    {
        // Moving the current index in the popup only highlights the item; it is the Return key
        // that chooses it. The closed popup at the end confirms that the key was taken.
        combo->showPopup();
        combo->view()->setCurrentIndex(combo->model()->index(item, 0));
        QTest::keyClick(combo->view(), Qt::Key_Return);
        ASSERT_FALSE(combo->view()->isVisible());
    }

    // Declared first and so destroyed last: the spy is gone before the world that the box was
    // added to.
    BOUND_EDITOR_WORLD world;
    GRV_NAMED_RANGE_COLUMN* range = nullptr;
    GRV_COMBO_BOX* combo = nullptr;
    std::unique_ptr<QSignalSpy> pushes;
};

// The printed form of a push for the one bound cell: set_cell("-2") gives ("set_cell", "Speed",
// int 0, int 0, "-2").
std::string set_cell(const char* text)
{
    return std::string("(\"set_cell\", \"Speed\", int 0, int 0, \"") + text + "\")";
}

// The darkest pixel of the area.
QColor darkest_pixel(const QImage& image, const QRect& area)
{
    // Starts from white, so an area without pixels gives white. The loops include bottom() and
    // right(), which in a QRect are the last row and column inside it.
    QRgb darkest = qRgb(255, 255, 255);
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (qGray(image.pixel(x, y)) < qGray(darkest))
                darkest = image.pixel(x, y);
    return QColor(darkest);
}

// Whether the area holds a pixel darker than mid grey.
bool has_dark_pixel(const QImage& image, const QRect& area)
{
    // The limit is a qGray value below 100 on the scale from 0 to 255.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (qGray(image.pixel(x, y)) < 100)
                return true;
    return false;
}

TEST_F(GrvComboBox, APulledValueOutsideTheListStaysPendingUntilAListHoldsIt)
{
    EXPECT_EQ(combo->toolTip(), "<qt>Speed grade</qt>");
    send_list({"-1", "-2"});
    EXPECT_EQ(items(), QStringList({"-1", "-2"}));
    pull("-2");
    EXPECT_EQ(combo->currentText(), "-2");

    // "-3" is in neither row of the list, so the box has nothing to select yet and remembers the
    // value until the next list brings it.
    pull("-3");
    EXPECT_EQ(combo->currentText(), "-2") << "the previous item stays shown";
    send_list({"-1", "-2", "-3"});
    EXPECT_EQ(combo->currentText(), "-3");
    // "-3" moves from the third place to the first, so the choice is kept by its text and not by
    // its position.
    send_list({"-3", "-1"});
    EXPECT_EQ(combo->currentText(), "-3") << "no longer pending: the current choice is kept";

    // Neither the pulled values nor the refills may be echoed to the back end.
    EXPECT_EQ(pushes->count(), 0);
    EXPECT_EQ(world.pushed(), PUSHES{});
}

TEST_F(GrvComboBox, ChoosingAnItemPushesItAlsoTheCurrentOneAgain)
{
    send_list({"-1", "-2", "-3"});
    pull("-1");
    choose(1);
    EXPECT_EQ(world.pushed(), PUSHES{set_cell("-2")});
    // The range already holds the chosen text, without waiting for an answer from the back end.
    EXPECT_EQ(range->get_value(0), "-2");
    // Signal and message part ways here: the box reports the choice a second time, but the range
    // already holds "-2" and sends nothing, leaving two signals and one message.
    choose(1);
    ASSERT_EQ(pushes->count(), 2) << "the same item again is pushed again";
    EXPECT_EQ(pushes->at(1), (QVariantList{0, 0, "-2"}));
    EXPECT_EQ(world.pushed().size(), 1u) << "the range drops the unchanged text";

    // With a value pending, choosing the shown item sends it and ends the
    // wait: a later list that holds the old value no longer selects it.
    pull("-9");
    EXPECT_EQ(combo->currentText(), "-2");
    choose(1);
    EXPECT_EQ(world.pushed(), (PUSHES{set_cell("-2"), set_cell("-2")}));
    // "-9" stands first in this list, so the box would show it if it were still waiting for it.
    send_list({"-9", "-2"});
    EXPECT_EQ(combo->currentText(), "-2");
}

TEST_F(GrvComboBox, ARefillKeepsTheCurrentChoice)
{
    send_list({"A", "B", "C"});
    choose(1);
    send_list({"C", "B", "X"});
    EXPECT_EQ(combo->currentText(), "B");
    EXPECT_EQ(items(), QStringList({"C", "B", "X"}));

    // A list without the choice shows its first item and keeps the choice
    // pending for a later list.
    send_list({"X", "Y"});
    EXPECT_EQ(combo->currentText(), "X");
    send_list({"Y", "B"});
    EXPECT_EQ(combo->currentText(), "B");
    EXPECT_EQ(pushes->count(), 1);
}

TEST_F(GrvComboBox, TheListsOfOneDrainAreFilledInOnce)
{
    send_list({"A", "B", "C"});
    pull("B");
    // Created after the first list is in place, so it counts only the fill under test.
    QSignalSpy fills(combo->model(), &QAbstractItemModel::rowsInserted);
    queue_list({"C", "D", "E", "B"});
    // Pulls without processing events, to look at the box between the drain and the refill. The
    // drain holds five messages, a resize and four cells, yet they must cause a single insertion
    // of rows.
    world.world.instance->pull_messages();
    EXPECT_EQ(fills.count(), 0) << "not before control returns to the event loop";
    QCoreApplication::processEvents();
    EXPECT_EQ(fills.count(), 1);
    EXPECT_EQ(items(), QStringList({"C", "D", "E", "B"}));
    EXPECT_EQ(combo->currentText(), "B");
    EXPECT_EQ(pushes->count(), 0);
}

TEST_F(GrvComboBox, AValueOfTheSameDrainIsLookedUpInTheNewList)
{
    send_list({"A", "B"});
    pull("A");
    queue_list({"A", "B", "Z"});
    // Queued behind the new list, so one drain brings both the list with "Z" and the value "Z",
    // while the box still holds "A" and "B".
    world.world.back_end.queue(world.world.id(), {"set_cell", "Speed", 0u, 0u, "Z"});
    world.world.instance->pull_messages();
    // No events have been processed yet, so the refill cannot have waited for the event loop here.
    // The check after processEvents() shows that a deferred refill changes nothing any more.
    EXPECT_EQ(combo->currentText(), "Z") << "the list is filled in before the value is looked up";
    QCoreApplication::processEvents();
    EXPECT_EQ(combo->currentText(), "Z");
    EXPECT_EQ(pushes->count(), 0);
}

TEST_F(GrvComboBox, WithoutAStringListTheBoxIsEmpty)
{
    send_list({"A", "B"});
    // This column gets no hidden range of values. The signal is emitted by hand, and the refill it
    // asks for must remove even the item added before attach().
    GRV_NAMED_RANGE_COLUMN* plain = world.world.add_column("Plain");
    auto* other = world.add(new GRV_COMBO_BOX(nullptr));
    other->addItems({"kept?"});
    other->attach(plain);
    emit plain->dropdown_values_changed(0, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(other->count(), 0);
}

TEST_F(GrvComboBox, ALockedBoxIsDisabledAndDrawnFlat)
{
    send_list({"Fast", "Slow"});
    pull("Slow");
    EXPECT_TRUE(combo->isEnabled()) << "attach leaves the enabled state alone";
    QStyleOptionComboBox option;
    // Describes the box to the style, which then tells where the arrow and the text lie, so the
    // test does not depend on fixed pixel positions.
    option.initFrom(combo);
    const QRect arrow = combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, combo);
    const QRect text =
        combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
    // An empty rectangle would contain no dark pixel, and the check for the missing arrow would
    // pass without having looked at anything.
    ASSERT_TRUE(arrow.isValid() && text.isValid());
    // Taken before the lock, as the picture that the locked one is compared with.
    const QImage enabled = combo->grab().toImage();
    EXPECT_TRUE(has_dark_pixel(enabled, arrow)) << "the enabled box draws its arrow";

    world.world.answer({{"lock_range", "Speed", true, 0u, 0u, 0}});
    EXPECT_FALSE(combo->isEnabled());
    const QImage locked = combo->grab().toImage();
    EXPECT_FALSE(has_dark_pixel(locked, arrow)) << "no arrow";
    // The text is drawn in the dark grey of the disabled palette, not in
    // the black of an enabled box.
    const QColor dark_grey = QColor(Qt::darkGray).darker(150);
    const QColor darkest_locked = darkest_pixel(locked, text);
    EXPECT_NEAR(darkest_locked.red(), dark_grey.red(), 12) << darkest_locked.name().toStdString();
    EXPECT_EQ(darkest_locked.red(), darkest_locked.blue()) << "grey";
    EXPECT_LT(darkest_pixel(enabled, text).red(), dark_grey.red() - 30);

    world.world.answer({{"lock_range", "Speed", false, 0u, 0u, 0}});
    EXPECT_TRUE(combo->isEnabled());
}

// EXPECT_DEATH runs its statement in a child process, so the box here is still without a range
// after the failed attach() and after each slot call.
TEST(GrvComboBoxDeathTest, OnlyARangeMayCallForItsOneCell)
{
    INSTANCE_WORLD world;
    GRV_COMBO_BOX combo(nullptr);
    EXPECT_DEATH(combo.attach(nullptr), "range");
    // The slots are called by name through the meta object, as they would be reached before any
    // range is attached.
    for (const char* slot : {"pull_data_changed", "pull_lock_changed", "dropdown_data_changed"})
        EXPECT_DEATH(QMetaObject::invokeMethod(&combo, slot, Q_ARG(int, 0), Q_ARG(int, 0)), "range") << slot;

    // With two cells, row 1 is a valid place in the range. It is the box that refuses it, because
    // it serves cell 0, 0 alone; attaching to such a column is still accepted.
    GRV_NAMED_RANGE_COLUMN* column = world.add_column("Column", 2);
    combo.attach(column);
    EXPECT_DEATH(world.answer({{"set_cell", "Column", 1u, 0u, "x"}}), "row == 0 && col == 0");
    EXPECT_DEATH(world.answer({{"lock_range", "Column", true, 1u, 0u, 0}}), "row == 0 && col == 0");
    EXPECT_DEATH(emit column->dropdown_values_changed(1, 0), "row == 0 && col == 0");
}

} // namespace
