#include "outbox.h"

#include "choice_lists.h"
#include "display_message.h"
#include "message.h"

#include "model_world.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <memory>
#include <new>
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

// Messages are sent in lists that the outbox writes anew for later
// messages once the receiver has let go of them: messages that a receiver
// keeps stay as they were, element types included, however many follow.
TEST_F(OutboxRuns, MessagesThatTheReceiverKeepsStayAsTheyWere)
{
    const uint32_t speeds = m_lists.intern({"fast", "slow"});
    for (uint32_t row = 0; row < 4; ++row)
    {
        m_outbox.push_cell_text(m_a, row, 0, std::to_string(row));
        m_outbox.push_lock(m_b, row % 2 == 0, row, 0, 3);
        m_outbox.push_choices(m_b, row, speeds, OUTBOX::CHOICES_LINKED | OUTBOX::CHOICES_RESHAPED);
    }
    // Kept by one receiver, while another lets go of each message at once.
    std::vector<QVariant> kept;
    std::vector<QStringList> seen;
    for (QVariant message = m_outbox.pop(); message.isValid(); message = m_outbox.pop())
    {
        seen.push_back(message_texts(message));
        if (seen.size() % 3 != 0)
            kept.push_back(message);
    }
    std::vector<QStringList> kept_texts;
    for (size_t at = 0; at < seen.size(); ++at)
    {
        if ((at + 1) % 3 != 0)
            kept_texts.push_back(seen[at]);
    }
    ASSERT_EQ(seen.size(), 4u * 6u);
    EXPECT_EQ(seen[0], (QStringList{"set_cell", "A", "0", "0", "0"}));
    EXPECT_EQ(seen[23], (QStringList{"set_cell", "Dropdown_List_B_3", "0", "1", "slow"}));
    std::vector<QStringList> kept_now;
    for (const QVariant& message : kept)
        kept_now.push_back(message_texts(message));
    EXPECT_EQ(kept_now, kept_texts);
    const QVariantList lock = kept[1].toList();
    ASSERT_EQ(lock.size(), 6);
    EXPECT_EQ(lock[2].userType(), QMetaType::Bool);
    EXPECT_EQ(lock[3].userType(), QMetaType::UInt);
    EXPECT_EQ(lock[5].userType(), QMetaType::Int);

    // A receiver may change its copy: the next message is not changed.
    m_outbox.push_cell_text(m_a, 0, 0, "x");
    m_outbox.push_cell_text(m_a, 1, 0, "y");
    QVariantList changed = m_outbox.pop().toList();
    changed[1] = QString("changed");
    EXPECT_EQ(take_all(), (std::vector<QStringList>{{"set_cell", "A", "1", "0", "y"}}));
}

// A message whose making fails (memory running out) is the only one lost:
// the messages around it, in runs or not, come out whole and in order.
TEST_F(OutboxRuns, AMessageThatCannotBeMadeCostsItselfOnly)
{
    struct UNMADE_MESSAGE : MESSAGE
    {
        UNMADE_MESSAGE() : MESSAGE(MESSAGE_KIND_DISPLAY) {}
        QVariant to_qvariant() const override { throw std::bad_alloc(); }
    };
    const uint32_t speeds = m_lists.intern({"fast", "slow"});
    m_outbox.push_choices(m_a, 4, speeds, OUTBOX::CHOICES_LINKED | OUTBOX::CHOICES_RESHAPED);
    m_outbox.push(std::make_unique<UNMADE_MESSAGE>());
    m_outbox.push_choices(m_a, 5, speeds, OUTBOX::CHOICES_LINKED);
    m_outbox.push_cell_text(m_b, 0, 0, "after");
    std::vector<QStringList> messages;
    int failures = 0;
    while (!m_outbox.empty())
    {
        try
        {
            const QVariant message = m_outbox.pop();
            messages.push_back(message_texts(message));
        }
        catch (const std::bad_alloc&)
        {
            ++failures;
        }
    }
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(messages, (std::vector<QStringList>{
                            {"create_hidden_range", "Dropdown_List_A_4", "A", "4", "0"},
                            {"resize", "Dropdown_List_A_4", "2", "1"},
                            {"set_cell", "Dropdown_List_A_4", "0", "0", "fast"},
                            {"set_cell", "Dropdown_List_A_4", "0", "1", "slow"},
                            {"create_hidden_range", "Dropdown_List_A_5", "A", "5", "0"},
                            {"set_cell", "Dropdown_List_A_5", "0", "0", "fast"},
                            {"set_cell", "Dropdown_List_A_5", "0", "1", "slow"},
                            {"set_cell", "B", "0", "0", "after"},
                        }));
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
