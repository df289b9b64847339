/*
 * Checks a worksheet's range of cells: its texts, flags and shape, and the messages it queues for
 * the display. Calls on a range change its cells at once and queue messages, which
 * m_world.take_messages() returns and removes, so a test takes them before the step it wants to
 * look at. Calls take rows before columns, while a "resize" message gives the width before the
 * height. Change flags live on cells and mark the range and its worksheet as dirty. Choices of
 * dropdown cells go through the model's shared lists into hidden ranges on the page "Hidden".
 */
#include "range.h"

#include "choice_lists.h"
#include "display_message.h"
#include "model.h"
#include "worksheet.h"

#include "model_world.h"
#include "zan_failure.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
// A model of two pages without groups: "Sheet" and "Hidden".
class Range : public ::testing::Test
{
protected:
    // Taking the messages of the model's creation leaves the queue empty, so that a test's first
    // comparison holds just its own steps.
    Range()
    {
        ARCHITECTURE_TEXT text;
        text.gui = "<GUI><PAGE NAME=\"Sheet\"/><PAGE NAME=\"Hidden\"/></GUI>";
        m_world.initialize(text);
        m_world.take_messages();
    }

    WORKSHEET* sheet() { return m_world.model().get_worksheet("Sheet"); }
    WORKSHEET* hidden() { return m_world.model().get_worksheet(WORKSHEET::s_hidden_worksheet_name); }

    // A range of the page "Sheet", with its creation's messages taken.
    RANGE* add(const std::string& name, unsigned rows, unsigned columns)
    {
        RANGE* range = sheet()->add_range(name, false, rows, columns, true);
        m_world.take_messages();
        return range;
    }

    MODEL_WORLD m_world;
};

// The texts of a range's cells, row by row.
std::vector<std::vector<std::string>> cells_of(const RANGE& range)
{
    // The outer size comes from the height, so a range without rows gives an empty list whatever
    // its width.
    std::vector<std::vector<std::string>> cells(range.get_height());
    for (unsigned row = 0; row < range.get_height(); ++row)
    {
        for (unsigned column = 0; column < range.get_width(); ++column)
            cells[row].push_back(range.get(row, column));
    }
    return cells;
}

TEST_F(Range, OnlyRangesLargerThanOneCellAnnounceTheirShape)
{
    // The new sheet's flag is lowered first, so the check below shows that adding even a single
    // silent cell marks the sheet dirty.
    sheet()->set_dirty(false);
    sheet()->add_range("single", false, 1, 1, true);
    EXPECT_TRUE(m_world.take_messages().empty());
    EXPECT_TRUE(sheet()->is_dirty());

    const RANGE* column = sheet()->add_range("column", false, 3, 1, true);
    EXPECT_EQ(m_world.take_messages(), (std::vector<QStringList>{{"resize", "column", "1", "3"}}));
    // A new range starts unchanged: its creation marks the sheet, but neither the range nor its
    // last cell.
    EXPECT_FALSE(column->is_dirty());
    EXPECT_FALSE(column->is_changed(2, 0));

    // A backend range is announced as such, after its shape.
    sheet()->add_range("backend", true, 1, 2, true);
    EXPECT_EQ(m_world.take_messages(), (std::vector<QStringList>{{"resize", "backend", "2", "1"},
                                                                 {"create_backend_range", "backend", "1", "2"}}));

    // Dimensions are checked before the worksheet.
    expect_failure([] { RANGE range("flat", false, nullptr, 0, 2); },
                   "Attempted to create range flat with invalid dimensions!");
    // Creation refuses a zero in either dimension, though resize() later accepts zero rows for a
    // range that exists.
    expect_failure([] { RANGE range("thin", false, nullptr, 2, 0); },
                   "Attempted to create range thin with invalid dimensions!");
}

TEST_F(Range, EverySetEchoesAndOnlyANewTextMarksAChange)
{
    RANGE* range = add("R", 2, 1);
    // The last argument is the set flag, not the changed flag. A new text marks three levels: the
    // cell, its range and the worksheet.
    range->set("a", 0, 0, false);
    EXPECT_EQ(m_world.take_messages(), (std::vector<QStringList>{{"set_cell", "R", "0", "0", "a"}}));
    EXPECT_TRUE(range->is_changed(0, 0));
    EXPECT_FALSE(range->is_changed(1, 0));
    EXPECT_TRUE(range->is_dirty());
    EXPECT_TRUE(sheet()->is_dirty());

    // The same text again: only the set flag is written, and it is echoed.
    range->clear_changed_flags();
    // The sheet's dirty flag is lowered apart from the range's flags, so the checks below see what
    // the repeated set raises by itself.
    sheet()->set_dirty(false);
    range->set("a", 0, 0, true);
    EXPECT_EQ(m_world.take_messages(), (std::vector<QStringList>{{"set_cell", "R", "0", "0", "a"}}));
    EXPECT_EQ(range->get(0, 0), "a");
    EXPECT_TRUE(range->get_set_flag(0, 0));
    EXPECT_FALSE(range->is_changed(0, 0));
    EXPECT_FALSE(range->is_dirty());
    EXPECT_FALSE(sheet()->is_dirty());

    // Every other set lowers the set flag again.
    range->set("b", 0, 0, false);
    EXPECT_FALSE(range->get_set_flag(0, 0));
    EXPECT_EQ(range->get(0, 0), "b");
}

// A number's text is made again only for a number outside the span of the
// text the cell shows; any other write of the cell, or a new shape, ends the
// span.
TEST_F(Range, ANumberWithinTheSpanOfTheShownTextIsNotPrintedAgain)
{
    RANGE* range = add("N", 2, 1);
    int printed = 0;
    // The range gets two callbacks: one makes the text and counts its calls, the other gives the
    // lowest and highest number that the text stands for and returns whether such a span exists.
    const auto set_number = [&](double number) {
        range->set_number(
            number, 0, 0,
            [&] {
                ++printed;
                return std::to_string(static_cast<int>(number));
            },
            [](double value, double& low, double& high) {
                // For 3.25 the span runs from 3 to 3.5. A negative number also fills in both
                // bounds, but the false result means they must not be used.
                low = static_cast<int>(value);
                high = low + 0.5;
                return value > 0.0;
            });
    };
    set_number(3.25);
    set_number(3.5);
    // 3.5 lies exactly on the upper bound of the span from 3 to 3.5, so the bound itself still
    // belongs to it.
    EXPECT_EQ(printed, 1);
    EXPECT_EQ(range->get(0, 0), "3");
    EXPECT_EQ(m_world.take_messages().back(), (QStringList{"set_cell", "N", "0", "0", "3"}));

    // Outside the span: printed again.
    set_number(3.75);
    // The span decides, not the text: 3.75 would print as "3" too, but it lies above 3.5. The span
    // made for it is again 3 to 3.5, so 4.0 falls outside as well.
    EXPECT_EQ(printed, 2);
    set_number(4.0);
    EXPECT_EQ(printed, 3);
    EXPECT_EQ(range->get(0, 0), "4");

    // A number without a span is printed each time.
    set_number(-4.0);
    set_number(-4.0);
    // The count was 3, and each of the two equal numbers adds one, because without a span even a
    // repeated number has to be printed.
    EXPECT_EQ(printed, 5);

    // Each write runs while the span of 4.0 is in force. The resize to three rows leaves the cell
    // in its place with its text, yet its span must end too.
    for (const std::function<void()>& write : {std::function<void()>([&] { range->set("x", 0, 0, false); }),
                                               std::function<void()>([&] { range->resize(3, 1); })})
    {
        set_number(4.0);
        write();
        // The count is taken after the write, so the difference of one belongs to the last number
        // alone, whether or not the first 4.0 of the round was printed.
        const int before = printed;
        set_number(4.0);
        EXPECT_EQ(printed, before + 1);
        EXPECT_EQ(range->get(0, 0), "4");
    }
}

// Every set of a cell is sent with the text it stored, in the order of the
// sets, whatever came between them.
TEST_F(Range, EveryTextOfACellIsSentAsItWasSet)
{
    struct CASE
    {
        const char* what;
        // Runs between the cell's first text "a" and its second text "b".
        std::function<void(RANGE&, MODEL&)> between;
        // The complete queue, from the first text to the second, so a dropped, merged or reordered
        // message fails the case.
        std::vector<QStringList> expected;
    };
    const QStringList first = {"set_cell", "R", "0", "0", "a"};
    const QStringList second = {"set_cell", "R", "0", "0", "b"};
    const QStringList other = {"set_cell", "R", "1", "0", "x"};
    // Two sets of one cell are never merged into the later text, and repeating "a" sends it twice
    // although the cell does not change. The null step stands for taking the messages between the
    // sets, which leaves just the second.
    const std::vector<CASE> cases = {
        {"nothing", [](RANGE&, MODEL&) {}, {first, second}},
        {"another cell", [](RANGE& range, MODEL&) { range.set("x", 1, 0, false); }, {first, other, second}},
        {"the same text again", [](RANGE& range, MODEL&) { range.set("a", 0, 0, false); }, {first, first, second}},
        {"a new shape",
         [](RANGE& range, MODEL&) { range.resize_and_notify(2, 2); },
         {first, {"resize", "R", "2", "2"}, second}},
        {"a display text",
         [](RANGE&, MODEL& model) { model.push_message(std::make_unique<DISPLAY_MESSAGE>("note", false)); },
         {first, {"display_message", "note", "false"}, second}},
        {"the first message pulled", nullptr, {second}},
    };
    for (const CASE& test : cases)
    {
        SCOPED_TRACE(test.what);
        // A range of its own for each case, named "R" in its messages.
        RANGE range("R", false, sheet(), 2, 1);
        // Constructing a range of two rows queues its shape, which is not part of what the cases
        // expect.
        m_world.take_messages();
        range.set("a", 0, 0, false);
        // A null std::function tests false here; calling it would throw, so that case takes the
        // queue instead.
        if (test.between)
            test.between(range, m_world.model());
        else
            m_world.take_messages();
        range.set("b", 0, 0, false);
        EXPECT_EQ(m_world.take_messages(), test.expected);
        EXPECT_EQ(range.get(0, 0), "b");
    }
}

TEST_F(Range, QueuedMessagesKeepWhatTheyWereQueuedWithWhenTheirCellsChangeMoveOrGo)
{
    // Cells cut away, moved by a new width, written again or gone with their
    // range are sent as they were queued; a cell's choices as they were.
    RANGE* cut = add("Cut", 3, 1);
    RANGE* wide = add("Wide", 1, 2);
    // Owned by the test and not added to the sheet, so it can be destroyed below while its message
    // still waits.
    auto gone = std::make_unique<RANGE>("Gone", false, sheet(), 2, 2);
    RANGE* links = add("Links", 2, 1);
    CHOICE_LISTS& lists = m_world.model().get_choice_lists();
    m_world.take_messages();

    // Row 2 is written and locked, then cut away by the shrink to one row. Both messages must
    // still name row 2 and the text "y" once they are taken.
    cut->set("y", 2, 0, false);
    sheet()->lock_input_cell(true, "Cut", 2, 0, true);
    cut->resize_and_notify(1, 1);
    wide->set("z", 0, 1, false);
    wide->resize_and_notify(1, 3);
    // Written to the same row and column as "z", after the width went from 2 to 3. The queued "z"
    // must not turn into "w", and the new shape must stay between them.
    wide->set("w", 0, 1, false);
    gone->set("x", 1, 1, false);
    // The range ends before its message is taken, so the queued message cannot depend on reading
    // the range's name or text afterwards.
    gone.reset();
    // The first list has one choice and the second two. The queue must still give "a" under the
    // old shape, although the hidden range shows "b" and "c" by the time the messages are taken.
    links->show_choices(1, lists.intern({"a"}), /*link=*/true);
    links->show_choices(1, lists.intern({"b", "c"}), /*link=*/true);
    // Cutting away row 1 also ends its link to the hidden range, but the choices queued for it are
    // still sent, ahead of this new shape.
    links->resize_and_notify(1, 1);

    // The second call asks for a link again but sends no second "create_hidden_range", just the
    // new width of 2. Choices lie side by side in one row, so the number of choices is the width.
    EXPECT_EQ(m_world.take_messages(),
              (std::vector<QStringList>{{"set_cell", "Cut", "2", "0", "y"},
                                        {"lock_range", "Cut", "true", "2", "0", "0"},
                                        {"resize", "Cut", "1", "1"},
                                        {"set_cell", "Wide", "0", "1", "z"},
                                        {"resize", "Wide", "3", "1"},
                                        {"set_cell", "Wide", "0", "1", "w"},
                                        {"set_cell", "Gone", "1", "1", "x"},
                                        {"create_hidden_range", "Dropdown_List_Links_1", "Links", "1", "0"},
                                        {"resize", "Dropdown_List_Links_1", "1", "1"},
                                        {"set_cell", "Dropdown_List_Links_1", "0", "0", "a"},
                                        {"resize", "Dropdown_List_Links_1", "2", "1"},
                                        {"set_cell", "Dropdown_List_Links_1", "0", "0", "b"},
                                        {"set_cell", "Dropdown_List_Links_1", "0", "1", "c"},
                                        {"resize", "Links", "1", "1"}}));
}

TEST_F(Range, ShrinkingAndGrowingBackGivesEmptyCellsWithoutFlags)
{
    // Each of the five rows gets a text and all four flags, so anything left behind by the shrink
    // would show after growing back.
    RANGE* range = add("R", 5, 1);
    for (unsigned row = 0; row < 5; ++row)
    {
        range->set("v" + std::to_string(row), row, 0, true);
        range->set_locked(true, row, 0);
        range->set_dependent_changed(true, row, 0);
    }
    m_world.take_messages();

    // Asking for the present shape is no change: resize() returns false, and the notifying form
    // sends nothing.
    EXPECT_FALSE(range->resize(5, 1));
    range->resize_and_notify(5, 1);
    EXPECT_TRUE(m_world.take_messages().empty());

    // Plain resize() changes the cells without a message; the display hears of a shape through
    // resize_and_notify().
    EXPECT_TRUE(range->resize(3, 1));
    EXPECT_TRUE(m_world.take_messages().empty());
    // Growing from 3 by 1 to 5 by 2 is one step with one message, width 2 before height 5. The
    // shape of three rows in between is never sent.
    range->resize_and_notify(5, 2);
    EXPECT_EQ(m_world.take_messages(), (std::vector<QStringList>{{"resize", "R", "2", "5"}}));
    EXPECT_EQ(cells_of(*range),
              (std::vector<std::vector<std::string>>{{"v0", ""}, {"v1", ""}, {"v2", ""}, {"", ""}, {"", ""}}));
    for (unsigned row = 0; row < 5; ++row)
    {
        // Rows 0 to 2 stayed inside the smaller shape and keep their flags; rows 3 and 4 were cut
        // away, so they return as new cells.
        const bool kept = row < 3;
        SCOPED_TRACE(row);
        EXPECT_EQ(range->is_changed(row, 0), kept);
        EXPECT_EQ(range->is_dependent_changed(row, 0), kept);
        EXPECT_EQ(range->is_locked(row, 0), kept);
        EXPECT_EQ(range->get_set_flag(row, 0), kept);
        EXPECT_FALSE(range->is_changed(row, 1));
        EXPECT_FALSE(range->get_set_flag(row, 1));
    }

    // Emptied to no rows, the range still knows its width.
    EXPECT_TRUE(range->resize(0, 3));
    EXPECT_EQ(range->get_height(), 0u);
    // With no cells left the width cannot be worked out from their number, so the range has to
    // keep it by itself.
    EXPECT_EQ(range->get_width(), 3u);
    // The shape 0 by 3 compares equal to itself, so a repeated request is no change even without
    // cells.
    EXPECT_FALSE(range->resize(0, 3));
    range->resize_and_notify(1, 3);
    EXPECT_EQ(m_world.take_messages(), (std::vector<QStringList>{{"resize", "R", "3", "1"}}));
}

TEST_F(Range, ClearingChangesKeepsLocksAndSetFlags)
{
    RANGE* range = add("R", 1, 2);
    // The two cells carry different flags: this one a text and its set flag, the other both change
    // flags and a lock, so clearing can be checked flag by flag.
    range->set("x", 0, 1, true);
    range->set_changed(true, 0, 0);
    range->set_dependent_changed(true, 0, 0);
    range->set_locked(true, 0, 0);
    range->clear_changed_flags();
    EXPECT_FALSE(range->is_dirty());
    EXPECT_FALSE(range->is_changed(0, 0));
    EXPECT_FALSE(range->is_changed(0, 1));
    EXPECT_FALSE(range->is_dependent_changed(0, 0));
    EXPECT_TRUE(range->is_locked(0, 0));
    EXPECT_TRUE(range->get_set_flag(0, 1));

    // Writing either change flag marks the range, whatever the value; a lock
    // does not.
    range->set_locked(false, 0, 0);
    EXPECT_FALSE(range->is_dirty());
    // This flag is already false, so no cell changes, and yet the range becomes dirty. A dirty
    // range is therefore no proof that a changed cell exists.
    range->set_dependent_changed(false, 0, 1);
    EXPECT_TRUE(range->is_dirty());
    range->clear_changed_flags();
    range->set_changed(false, 0, 1);
    EXPECT_TRUE(range->is_dirty());
}

// A cell marked to take its field's value takes the marker's text, sent as
// any other, and counts as changed until a set of it or of its changed
// flag, or the clearing of the changes, ends the wait.
TEST_F(Range, ACellWaitingForItsFieldValueShowsTheMarkerUntilWrittenAgain)
{
    // Each entry is one way to end the wait. Setting the marker's own text again leaves the cell
    // changed, since marking it had already raised that flag and an equal text does not lower it.
    const struct
    {
        const char* what;
        std::function<void(RANGE&)> write;
        bool changed_after;
    } cases[] = {
        {"a new text", [](RANGE& range) { range.set("b", 1, 0, false); }, true},
        {"the same text", [](RANGE& range) { range.set(WORKSHEET::s_set_to_default_marker, 1, 0, false); }, true},
        {"the changed flag raised", [](RANGE& range) { range.set_changed(true, 1, 0); }, true},
        {"the changed flag lowered", [](RANGE& range) { range.set_changed(false, 1, 0); }, false},
        {"the changes cleared", [](RANGE& range) { range.clear_changed_flags(); }, false},
    };
    unsigned count = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A name of its own for each case keeps the ranges on the sheet apart, and the expected
        // message is built from it.
        const std::string name = "R" + std::to_string(count++);
        RANGE* range = add(name, 2, 1);
        // The set flag is raised here so that the check below can show that marking the cell
        // lowers it.
        range->set("a", 1, 0, true);
        range->clear_changed_flags();
        m_world.take_messages();

        range->mark_for_field_value(1, 0);
        EXPECT_EQ(m_world.take_messages(), (std::vector<QStringList>{{"set_cell", QString::fromStdString(name), "1",
                                                                      "0", WORKSHEET::s_set_to_default_marker}}));
        EXPECT_EQ(range->get(1, 0), WORKSHEET::s_set_to_default_marker);
        EXPECT_TRUE(range->waits_for_field_value(1, 0));
        // The wait belongs to a single cell; the row above, which was never marked, must not be
        // touched.
        EXPECT_FALSE(range->waits_for_field_value(0, 0));
        EXPECT_TRUE(range->is_changed(1, 0));
        EXPECT_FALSE(range->get_set_flag(1, 0));
        EXPECT_EQ(range->get_flagged_rows(), std::vector<unsigned>{1});
        EXPECT_TRUE(range->is_dirty());

        // The wait ends with any of these writes, while the changed flag afterwards depends on
        // which one it was.
        c.write(*range);
        EXPECT_FALSE(range->waits_for_field_value(1, 0));
        EXPECT_EQ(range->is_changed(1, 0), c.changed_after);
    }
}

TEST_F(Range, FlaggedRowsAreTheRowsWhoseChangesWereRaised)
{
    RANGE* range = add("R", 6, 2);
    EXPECT_TRUE(range->get_flagged_rows().empty());
    // Row 4 is raised twice, through two columns, and still appears once. It comes before row 1
    // here but after it in the result, which is in rising order.
    range->set("a", 4, 1, false);
    range->set_dependent_changed(true, 1, 0);
    range->set_changed(true, 4, 0);
    // Lowered and raised again, and a lock: nothing new.
    range->set_changed(false, 1, 0);
    // Row 1 was lowered just before, and raising it again must not list it a second time.
    range->set_changed(true, 1, 0);
    range->set_locked(true, 2, 0);
    // Lowering a flag that was never raised does not bring row 3 into the list, although it marks
    // the range dirty.
    range->set_changed(false, 3, 0);
    EXPECT_EQ(range->get_flagged_rows(), (std::vector<unsigned>{1, 4}));

    // Rows cut away are no longer given, and growing back brings no flags.
    range->resize(3, 2);
    // Row 4 lies outside the three rows that remain. Its entry has to go at the shrink, or it
    // would come back with the new row 4 after growing.
    EXPECT_EQ(range->get_flagged_rows(), std::vector<unsigned>{1});
    range->resize(6, 2);
    EXPECT_EQ(range->get_flagged_rows(), std::vector<unsigned>{1});
    EXPECT_FALSE(range->is_changed(4, 0));

    range->clear_changed_flags();
    EXPECT_TRUE(range->get_flagged_rows().empty());
    // Goes through the whole range and not just the listed rows, so a flag raised but missed by
    // the list would be found.
    for (unsigned row = 0; row < 6; ++row)
    {
        for (unsigned column = 0; column < 2; ++column)
        {
            EXPECT_FALSE(range->is_changed(row, column));
            EXPECT_FALSE(range->is_dependent_changed(row, column));
        }
    }
    EXPECT_TRUE(range->is_locked(2, 0));
}

// Every cell keeps its text and flags at its row and column, and every row
// its dropdown cell's choices, through a change of width, whichever way the
// rows and columns go.
TEST_F(Range, ANewWidthKeepsEveryCellInItsPlace)
{
    // Measured against the starting 3 by 2, these shapes lose a row and gain a column, do the
    // reverse, widen alone, shrink both ways, and add rows at the same width.
    const std::vector<std::pair<unsigned, unsigned>> shapes = {{2, 3}, {4, 1}, {3, 4}, {1, 1}, {5, 2}};
    for (const auto& shape : shapes)
    {
        SCOPED_TRACE(std::to_string(shape.first) + " x " + std::to_string(shape.second));
        RANGE* range = add("R" + std::to_string(shape.first) + "_" + std::to_string(shape.second), 3, 2);
        const uint32_t list = m_world.model().get_choice_lists().intern({"a", "b"});
        for (unsigned row = 0; row < 3; ++row)
        {
            // The text names the cell's own row and column, so a cell moved wrongly shows where it
            // came from. The set flag is raised just where both are equal, at 0, 0 and 1, 1.
            for (unsigned column = 0; column < 2; ++column)
                range->set(std::to_string(row) + ":" + std::to_string(column), row, column, row == column);
        }
        // Clearing has to come before the flags below, because it would wipe the dependent change;
        // it also takes away the changed flags of the six sets above.
        range->clear_changed_flags();
        range->set_locked(true, 2, 0);
        range->set_dependent_changed(true, 1, 1);
        range->show_choices(2, list, /*link=*/true);
        m_world.take_messages();

        EXPECT_TRUE(range->resize(shape.first, shape.second));
        ASSERT_EQ(range->get_height(), shape.first);
        ASSERT_EQ(range->get_width(), shape.second);
        for (unsigned row = 0; row < shape.first; ++row)
        {
            for (unsigned column = 0; column < shape.second; ++column)
            {
                // A cell survives when it lies in both shapes. In the shape 4 by 1, for example,
                // row 2 keeps "2:0" and loses "2:1", and row 3 is new and empty.
                const bool kept = row < 3 && column < 2;
                SCOPED_TRACE(std::to_string(row) + ", " + std::to_string(column));
                EXPECT_EQ(range->get(row, column), kept ? std::to_string(row) + ":" + std::to_string(column) : "");
                EXPECT_EQ(range->get_set_flag(row, column), kept && row == column);
                EXPECT_EQ(range->is_locked(row, column), row == 2 && column == 0);
                EXPECT_EQ(range->is_dependent_changed(row, column), row == 1 && column == 1);
                EXPECT_FALSE(range->is_changed(row, column));
                // The link belongs to the dropdown cell in column 0 of row 2, so it is absent
                // everywhere else, also in shapes without that row.
                EXPECT_EQ(range->get_hidden_range(row, column) != nullptr, row == 2 && column == 0);
            }
            EXPECT_EQ(range->get_choice_list(row), row == 2 ? list : CHOICE_LISTS::s_no_list);
        }
    }
}

// Cells keep short texts in place and longer ones apart: every text, set
// over any other, reads back whole, marks a change only when it differs,
// and moves with its cell.
TEST_F(Range, TextsOfEveryLengthReadBackWholeOverAnyOther)
{
    // The last text starts with the whole of the 16-character one, so comparing a beginning would
    // miss the change. The text with a zero byte needs its length of 9 given, as it would
    // otherwise end after "with".
    const std::vector<std::string> texts = {"",
                                            "a",
                                            std::string(15, 'b'),
                                            std::string(16, 'c'),
                                            std::string(40, 'd'),
                                            std::string("with\0zero", 9),
                                            std::string(16, 'c') + "e"};
    RANGE* range = add("Texts", 2, 2);
    for (const std::string& before : texts)
    {
        for (const std::string& after : texts)
        {
            SCOPED_TRACE("\"" + before + "\" then \"" + after + "\"");
            range->set(before, 1, 1, true);
            // Clearing between the two sets leaves the changed flag to the second one, which must
            // raise it exactly when the texts differ.
            range->clear_changed_flags();
            range->set(after, 1, 1, true);
            EXPECT_EQ(range->get(1, 1), after);
            EXPECT_EQ(range->is_changed(1, 1), before != after);
        }
    }

    for (unsigned column = 0; column < 2; ++column)
    {
        // Row 0 gets the texts of 16 and 40 characters and row 1 the empty and the one-character
        // text, so long and short ones move together.
        range->set(texts[3 + column], 0, column, true);
        range->set(texts[column], 1, column, true);
    }
    m_world.take_messages();
    // Going from width 2 to 3 and back moves the cells twice; the row added at the bottom stays
    // empty.
    EXPECT_TRUE(range->resize(3, 3));
    EXPECT_TRUE(range->resize(3, 2));
    EXPECT_EQ(cells_of(*range),
              (std::vector<std::vector<std::string>>{{texts[3], texts[4]}, {texts[0], texts[1]}, {"", ""}}));
}

// A dropdown cell's choices go into its own hidden range, named after the
// range and the row: linked and shaped the first time, shaped again when
// the number of choices changes, every choice sent each time.
TEST_F(Range, ACellsChoicesAreSentIntoItsOwnHiddenRange)
{
    RANGE* range = add("R", 3, 1);
    CHOICE_LISTS& lists = m_world.model().get_choice_lists();
    // The lists are shared in the model, and a cell keeps a number for its list, which
    // get_choice_list() gives back and which is compared here.
    const uint32_t speeds = lists.intern({"fast", "slow"});
    EXPECT_EQ(range->get_hidden_range(1, 0), nullptr);
    EXPECT_EQ(range->get_choice_list(1), CHOICE_LISTS::s_no_list);

    range->show_choices(1, speeds, /*link=*/true);
    EXPECT_EQ(m_world.take_messages(),
              (std::vector<QStringList>{{"create_hidden_range", "Dropdown_List_R_1", "R", "1", "0"},
                                        {"resize", "Dropdown_List_R_1", "2", "1"},
                                        {"set_cell", "Dropdown_List_R_1", "0", "0", "fast"},
                                        {"set_cell", "Dropdown_List_R_1", "0", "1", "slow"}}));
    EXPECT_EQ(range->get_choice_list(1), speeds);
    EXPECT_EQ(range->get_hidden_range(0, 0), nullptr);

    // The list is a range of the page "Hidden", asked for by its name.
    ASSERT_TRUE(hidden()->has_range("Dropdown_List_R_1"));
    const RANGE* list = range->get_hidden_range(1, 0);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->get_name(), "Dropdown_List_R_1");
    // The range and the page lead to the same object, so choices shown through the cell can be
    // read through the page.
    EXPECT_EQ(list, hidden()->get_range("Dropdown_List_R_1"));
    EXPECT_EQ(cells_of(*list), (std::vector<std::vector<std::string>>{{"fast", "slow"}}));
    // A name is found when it fits a linked cell exactly: row 0 has no link, row 3 lies outside,
    // and "01" is not how row 1 is written. Another range, a missing number or a trailing letter
    // fail as well.
    for (const char* name : {"Dropdown_List_R_0", "Dropdown_List_R_3", "Dropdown_List_R_01", "Dropdown_List_S_1",
                             "Dropdown_List_R_", "Dropdown_List_R_1x", "R"})
        EXPECT_FALSE(hidden()->has_range(name)) << name;
    EXPECT_TRUE(m_world.take_messages().empty());

    // The same list again, or another of the same length: the choices only.
    range->show_choices(1, speeds, /*link=*/true);
    // Once the cell is linked, a call without the link request is enough, and a list of the same
    // length needs no new shape.
    range->show_choices(1, lists.intern({"slow", "fast"}), /*link=*/false);
    EXPECT_EQ(m_world.take_messages(), (std::vector<QStringList>{{"set_cell", "Dropdown_List_R_1", "0", "0", "fast"},
                                                                 {"set_cell", "Dropdown_List_R_1", "0", "1", "slow"},
                                                                 {"set_cell", "Dropdown_List_R_1", "0", "0", "slow"},
                                                                 {"set_cell", "Dropdown_List_R_1", "0", "1", "fast"}}));
    // The pointer fetched earlier shows the new order, so the hidden range takes its choices in
    // place.
    EXPECT_EQ(cells_of(*list), (std::vector<std::vector<std::string>>{{"slow", "fast"}}));

    // Another length: the hidden range's new shape first.
    range->show_choices(1, lists.intern({"only"}), /*link=*/false);
    EXPECT_EQ(m_world.take_messages(), (std::vector<QStringList>{{"resize", "Dropdown_List_R_1", "1", "1"},
                                                                 {"set_cell", "Dropdown_List_R_1", "0", "0", "only"}}));

    // A cell cut away loses its link; grown back it is linked anew.
    range->resize(1, 1);
    EXPECT_FALSE(hidden()->has_range("Dropdown_List_R_1"));
    range->resize(3, 1);
    EXPECT_EQ(range->get_hidden_range(1, 0), nullptr);
    // Growing back gives an unlinked cell, and without a link request there is no hidden range to
    // write into, so the call is refused.
    expect_failure([range, speeds] { range->show_choices(1, speeds, /*link=*/false); },
                   "Dropdown cell R[1] has no list of choices");
    EXPECT_TRUE(m_world.take_messages().empty());
}

TEST_F(Range, IntegersAreReadByTheStandardLibrary)
{
    RANGE* range = add("R", 1, 1);
    // Leading blanks and a sign are accepted, and reading stops at the first character that is no
    // digit, so "  -7 volts" gives -7.
    const std::vector<std::pair<std::string, int>> numbers = {{"42", 42}, {"  -7 volts", -7}, {"+3", 3}};
    for (const auto& number : numbers)
    {
        range->set(number.first, 0, 0, false);
        EXPECT_EQ(range->get_int(0, 0), number.second) << number.first;
    }
    // Without a digit to read there is no number: in "- 1" the blank parts the sign from the
    // digit, which fails like an empty cell.
    for (const char* text : {"", "volts", "- 1"})
    {
        range->set(text, 0, 0, false);
        EXPECT_THROW(range->get_int(0, 0), std::invalid_argument) << text;
    }
    // The text is a proper number but too large for an int, which gives a different exception from
    // a text without a number.
    range->set("99999999999", 0, 0, false);
    EXPECT_THROW(range->get_int(0, 0), std::out_of_range);
}

TEST_F(Range, CellsOutsideTheRangeAreRefused)
{
    RANGE* range = add("R", 2, 3);
    const uint32_t list = m_world.model().get_choice_lists().intern({"a"});
    // Two texts are possible: get() and set() name the page and the range, while the other calls
    // report the condition that failed.
    const std::string bounds = "ERROR in Sheet with range R";
    const std::string condition = "row < get_height() && column < get_width()";
    // With 2 rows and 3 columns, row 2 and column 3 are the first ones outside, so most cases test
    // the exact edge. The row and the column are each tried alone, with the other one inside.
    const std::vector<std::pair<std::function<void()>, std::string>> cases = {
        {[range] { range->get(2, 0); }, bounds},
        {[range] { range->get(0, 3); }, bounds},
        {[range] { range->set("x", 2, 0, false); }, bounds},
        {[range] { range->set("x", 0, 3, true); }, bounds},
        {[range] { range->get_int(2, 0); }, condition},
        {[range] { range->get_hidden_range(0, 3); }, condition},
        {[range] { range->is_changed(2, 0); }, condition},
        {[range] { range->is_dependent_changed(0, 3); }, condition},
        {[range] { range->is_locked(2, 2); }, condition},
        {[range] { range->get_set_flag(5, 0); }, condition},
        {[range] { range->set_changed(true, 2, 0); }, condition},
        {[range] { range->set_dependent_changed(true, 0, 3); }, condition},
        {[range] { range->set_locked(true, 2, 0); }, condition},
        {[range, list] { range->show_choices(2, list, /*link=*/true); }, condition},
    };
    for (const auto& c : cases)
        expect_failure(c.first, c.second);
    // Nothing was written or announced.
    EXPECT_TRUE(m_world.take_messages().empty());
    // The refusal has to come before any flag is written, as a setter that marked the range first
    // would leave it dirty.
    EXPECT_FALSE(range->is_dirty());
    EXPECT_EQ(range->get_hidden_range(0, 0), nullptr);
}

TEST_F(Range, HiddenListsNeedTheHiddenPage)
{
    ARCHITECTURE_TEXT text;
    text.gui = "<GUI><PAGE NAME=\"Sheet\"/></GUI>";
    // Builds the model anew from a description without the page "Hidden", so the sheet must be
    // fetched again after this call.
    m_world.initialize(text);
    RANGE* range = sheet()->add_range("R", false, 1, 1, true);
    const uint32_t list = m_world.model().get_choice_lists().intern({"a"});
    m_world.take_messages();
    expect_failure([range, list] { range->show_choices(0, list, /*link=*/true); },
                   "m_containing_worksheet->get_model()->has_worksheet(WORKSHEET::s_hidden_worksheet_name)");
    // The failed call leaves no link behind, so the cell does not point to a hidden range that was
    // never made.
    EXPECT_EQ(range->get_hidden_range(0, 0), nullptr);
    EXPECT_TRUE(m_world.take_messages().empty());
}

} // namespace
