#include "outbox.h"

#include "choice_lists.h"
#include "display_message.h"
#include "message.h"

#include "model_world.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <memory>
#include <string>
#include <vector>

namespace
{
// An outbox over lists of its own, with two range names.
class OutboxRuns : public ::testing::Test
{
protected:
    std::vector<QStringList> take_all()
    {
        std::vector<QStringList> messages;
        for (QVariant message = m_outbox.pop(); message.isValid(); message = m_outbox.pop())
            messages.push_back(message_texts(message));
        EXPECT_TRUE(m_outbox.empty());
        return messages;
    }

    CHOICE_LISTS m_lists;
    OUTBOX m_outbox{m_lists};
    const uint32_t m_a = m_outbox.add_name("A");
    const uint32_t m_b = m_outbox.add_name("B");
};

// Messages queued as runs (cells row by row over several ranges, locks of
// consecutive rows, rows reset alike) come out one by one, in the order
// queued, with the texts they were queued with.
TEST_F(OutboxRuns, RunsComeOutMessageByMessageInTheOrderQueued)
{
    std::string text = "1";
    m_outbox.push_cell_text(m_a, 0, 0, text);
    text = "changed after";
    m_outbox.push_cell_text(m_b, 0, 0, "2");
    m_outbox.push_cell_text(m_a, 1, 0, "3");
    m_outbox.push_cell_text(m_b, 1, 0, "4");
    // The same cell again, another column, a range out of turn: new runs.
    m_outbox.push_cell_text(m_b, 1, 0, "5");
    m_outbox.push_cell_text(m_b, 1, 1, "6");
    m_outbox.push_cell_text(m_a, 7, 1, "7");
    m_outbox.push_lock(m_a, true, 3, 0, 0);
    m_outbox.push_lock(m_a, true, 4, 0, 0);
    m_outbox.push_lock(m_a, false, 5, 0, 0);
    m_outbox.push_lock(m_a, false, 6, 2, 3);
    m_outbox.push(std::make_unique<DISPLAY_MESSAGE>("note", false));
    m_outbox.push_resize(m_b, 1, 3);
    const uint32_t speeds = m_lists.intern({"fast", "slow"});
    m_outbox.push_choices(m_a, 4, speeds, OUTBOX::CHOICES_LINKED | OUTBOX::CHOICES_RESHAPED);
    m_outbox.push_choices(m_a, 4, m_lists.intern({"x"}), OUTBOX::CHOICES_RESHAPED);
    m_outbox.push_reset_cell(m_a, 5, false, speeds, OUTBOX::CHOICES_LINKED | OUTBOX::CHOICES_RESHAPED, "fast");
    m_outbox.push_reset_cell(m_a, 6, false, speeds, OUTBOX::CHOICES_LINKED | OUTBOX::CHOICES_RESHAPED, "fast");
    m_outbox.push_reset_cell(m_b, 0, true, CHOICE_LISTS::s_no_list, 0, "");
    m_outbox.push_reset_cell(m_b, 1, true, CHOICE_LISTS::s_no_list, 0, "-");

    EXPECT_EQ(take_all(), (std::vector<QStringList>{
                              {"set_cell", "A", "0", "0", "1"},
                              {"set_cell", "B", "0", "0", "2"},
                              {"set_cell", "A", "1", "0", "3"},
                              {"set_cell", "B", "1", "0", "4"},
                              {"set_cell", "B", "1", "0", "5"},
                              {"set_cell", "B", "1", "1", "6"},
                              {"set_cell", "A", "7", "1", "7"},
                              {"lock_range", "A", "true", "3", "0", "0"},
                              {"lock_range", "A", "true", "4", "0", "0"},
                              {"lock_range", "A", "false", "5", "0", "0"},
                              {"lock_range", "A", "false", "6", "2", "3"},
                              {"display_message", "note", "false"},
                              {"resize", "B", "1", "3"},
                              {"create_hidden_range", "Dropdown_List_A_4", "A", "4", "0"},
                              {"resize", "Dropdown_List_A_4", "2", "1"},
                              {"set_cell", "Dropdown_List_A_4", "0", "0", "fast"},
                              {"set_cell", "Dropdown_List_A_4", "0", "1", "slow"},
                              {"resize", "Dropdown_List_A_4", "1", "1"},
                              {"set_cell", "Dropdown_List_A_4", "0", "0", "x"},
                              {"lock_range", "A", "false", "5", "0", "0"},
                              {"create_hidden_range", "Dropdown_List_A_5", "A", "5", "0"},
                              {"resize", "Dropdown_List_A_5", "2", "1"},
                              {"set_cell", "Dropdown_List_A_5", "0", "0", "fast"},
                              {"set_cell", "Dropdown_List_A_5", "0", "1", "slow"},
                              {"set_cell", "A", "5", "0", "fast"},
                              {"lock_range", "A", "false", "6", "0", "0"},
                              {"create_hidden_range", "Dropdown_List_A_6", "A", "6", "0"},
                              {"resize", "Dropdown_List_A_6", "2", "1"},
                              {"set_cell", "Dropdown_List_A_6", "0", "0", "fast"},
                              {"set_cell", "Dropdown_List_A_6", "0", "1", "slow"},
                              {"set_cell", "A", "6", "0", "fast"},
                              {"lock_range", "B", "true", "0", "0", "0"},
                              {"set_cell", "B", "0", "0", ""},
                              {"lock_range", "B", "true", "1", "0", "0"},
                              {"set_cell", "B", "1", "0", "-"},
                          }));
}

// Messages queued while the first of a run is being taken join it and come
// out in their turn; once the outbox is empty it starts afresh.
TEST_F(OutboxRuns, MessagesQueuedWhileTakingComeOutInTheirTurn)
{
    m_outbox.push_cell_text(m_a, 0, 0, "a");
    m_outbox.push_cell_text(m_a, 1, 0, "b");
    ASSERT_TRUE(m_outbox.pop().isValid());
    m_outbox.push_cell_text(m_a, 2, 0, "c");
    EXPECT_EQ(take_all(),
              (std::vector<QStringList>{{"set_cell", "A", "1", "0", "b"}, {"set_cell", "A", "2", "0", "c"}}));
    EXPECT_FALSE(m_outbox.pop().isValid());
    m_outbox.push_cell_text(m_a, 3, 0, "d");
    EXPECT_EQ(take_all(), (std::vector<QStringList>{{"set_cell", "A", "3", "0", "d"}}));
}

// A mark keeps what was queued before it: truncating drops every later
// message, also those that would have joined a run begun before the mark.
TEST_F(OutboxRuns, TruncatingToAMarkDropsTheLaterMessagesOnly)
{
    m_outbox.push_cell_text(m_a, 0, 0, "kept");
    m_outbox.push(std::make_unique<DISPLAY_MESSAGE>("kept too", true));
    m_outbox.push_lock(m_b, true, 0, 0, 0);
    const OUTBOX::MARK mark = m_outbox.mark();
    m_outbox.push_lock(m_b, true, 1, 0, 0);
    m_outbox.push_cell_text(m_a, 1, 0, "dropped");
    m_outbox.push(std::make_unique<DISPLAY_MESSAGE>("dropped too", true));
    m_outbox.truncate(mark);
    EXPECT_EQ(take_all(), (std::vector<QStringList>{{"set_cell", "A", "0", "0", "kept"},
                                                    {"display_message", "kept too", "true"},
                                                    {"lock_range", "B", "true", "0", "0", "0"}}));

    m_outbox.push_cell_text(m_a, 0, 0, "x");
    m_outbox.clear();
    EXPECT_TRUE(m_outbox.empty());
    EXPECT_FALSE(m_outbox.pop().isValid());
}
} // namespace
