/*
 * Checks that CELL_TEXT gives back the text it was given after copies, moves and assignments,
 * whatever the length. One list of texts, from empty to 1000 bytes, drives both tests, so short
 * and long contents meet on either side of an assignment.
 */
#include "cell_text.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace
{
// Texts on both sides of the in-place capacity of 15 bytes, with a zero byte
// inside one of them.
const std::vector<std::string> s_texts = {
    "", "a", std::string("a\0b", 3), "fifteen bytes!!", "sixteen bytes!!!", std::string(1000, 'x')};

TEST(CellText, KeepsEveryTextThroughCopiesMovesAndReassignment)
{
    for (const std::string& text : s_texts)
    {
        SCOPED_TRACE(text.size());
        CELL_TEXT cell;
        EXPECT_EQ(cell.size(), 0u);
        cell = text;
        EXPECT_EQ(cell.str(), text);
        EXPECT_EQ(cell.size(), text.size());
        EXPECT_TRUE(cell == text);
        EXPECT_TRUE(text == cell);
        EXPECT_TRUE(cell != text + "?");
        EXPECT_FALSE(cell == text + "?");

        CELL_TEXT copy(cell);
        EXPECT_EQ(copy.str(), text);
        CELL_TEXT moved(std::move(copy));
        EXPECT_EQ(moved.str(), text);
        // Reading copy after the move is intended: a moved-from CELL_TEXT has to be empty.
        EXPECT_EQ(copy.size(), 0u);

        // From every other text to this one and back, whatever form each
        // takes.
        for (const std::string& other : s_texts)
        {
            CELL_TEXT target;
            target = other;
            // The target already holds the other text, so a long one must give way to a short one
            // and the reverse.
            target = cell;
            EXPECT_EQ(target.str(), text);
            CELL_TEXT source;
            source = other;
            target = std::move(source);
            EXPECT_EQ(target.str(), other);
            EXPECT_EQ(source.size(), 0u);
        }
    }
}

TEST(CellText, AssignsItsOwnTextAndItself)
{
    for (const std::string& text : s_texts)
    {
        SCOPED_TRACE(text.size());
        CELL_TEXT cell;
        cell = text;
        const CELL_TEXT& same = cell;
        cell = same;
        EXPECT_EQ(cell.str(), text);
        cell = cell.str();
        EXPECT_EQ(cell.str(), text);
        // Moving a cell onto itself must keep the text, although a move into another cell empties
        // its source.
        cell = std::move(cell);
        EXPECT_EQ(cell.str(), text);
    }
}
} // namespace
