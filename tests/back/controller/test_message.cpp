/*
 * Checks the lists that messages become for the front end, and the queue that delivers them. Each
 * message converts itself to a QVariantList whose first element is a word naming it, followed by
 * its data in a fixed order. Messages enter the queue through MODEL::push_message() or directly
 * through the model's OUTBOX, and pop_message() takes them out in order until it gives an invalid
 * QVariant. Display messages with equal text are merged while one is queued; the other kinds
 * tested here are all kept.
 */
#include "message.h"

#include "create_backend_range_message.h"
#include "custom_display_message.h"
#include "data_exported_message.h"
#include "data_imported_message.h"
#include "display_message.h"
#include "init_gui_message.h"
#include "model.h"

#include <QString>
#include <QVariantList>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// The list a message gives, element by element with the element's type.
void expect_list(const QVariant& actual, const QVariantList& expected)
{
    ASSERT_EQ(actual.userType(), QMetaType::QVariantList);
    const QVariantList list = actual.toList();
    // Stopping on a size mismatch keeps the loop below from indexing past the end of the expected
    // list. ASSERT leaves only this helper, so the calling test goes on.
    ASSERT_EQ(list.size(), expected.size()) << expected.value(0).toString().toStdString();
    for (int i = 0; i < list.size(); ++i)
    {
        // The type is compared separately because QVariant equality may convert between numbers: a
        // signed 3 could otherwise pass for the unsigned 3 that a range message gives.
        EXPECT_EQ(list[i].userType(), expected[i].userType()) << "element " << i;
        EXPECT_EQ(list[i], expected[i]) << "element " << i;
    }
}

QVariant text(const char* value)
{
    return QString::fromUtf8(value);
}

// The first element of a message's list: the word that names it.
std::string word_of(const QVariant& message)
{
    // value(0) gives an invalid QVariant for an empty list, so the result is then an empty string
    // and not an access out of range.
    return message.toList().value(0).toString().toStdString();
}

// The second element: the text of a display message.
std::string text_of(const QVariant& message)
{
    return message.toList().value(1).toString().toStdString();
}
} // namespace

TEST(Message, EachKindGivesItsListLayout)
{
    struct CASE
    {
        // Shared ownership lets the cases be copied out of the initializer list, which a
        // unique_ptr would not allow.
        std::shared_ptr<const MESSAGE> message;
        MESSAGE_KIND kind;
        QVariantList list;
    };
    // The two display classes share one kind but differ in their word and third element, a flag or
    // a title. Range sizes are unsigned, while the number in "data_imported" is a signed int.
    const std::vector<CASE> cases = {
        {std::make_shared<DISPLAY_MESSAGE>("Failed", true),
         MESSAGE_KIND_DISPLAY,
         {text("display_message"), text("Failed"), QVariant(true)}},
        {std::make_shared<CUSTOM_DISPLAY_MESSAGE>("Row 1: bad", "WTR Import Warnings"),
         MESSAGE_KIND_DISPLAY,
         {text("display_custom_message"), text("Row 1: bad"), text("WTR Import Warnings")}},
        // Rows first, then columns.
        {std::make_shared<CREATE_BACKEND_RANGE_MESSAGE>("LOGIC_ID", 3, 2),
         MESSAGE_KIND_CREATE_BACKEND_RANGE,
         {text("create_backend_range"), text("LOGIC_ID"), QVariant(3u), QVariant(2u)}},
        {std::make_shared<INIT_GUI_MESSAGE>("{\n}"), MESSAGE_KIND_INIT_GUI, {text("init_gui"), text("{\n}")}},
        {std::make_shared<DATA_IMPORTED_MESSAGE>("design.wtr", 2),
         MESSAGE_KIND_DATA_IMPORTED,
         {text("data_imported"), text("design.wtr"), QVariant(2)}},
        {std::make_shared<DATA_EXPORTED_MESSAGE>("design.wtr"),
         MESSAGE_KIND_DATA_EXPORTED,
         {text("data_exported"), text("design.wtr")}},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.list.value(0).toString().toStdString());
        EXPECT_EQ(c.message->get_kind(), c.kind);
        expect_list(c.message->to_qvariant(), c.list);
        // A fresh list every time: the message does not change.
        expect_list(c.message->to_qvariant(), c.list);
    }
}

TEST(Message, TextsTravelAsUtf8)
{
    // The literal is split before "C" because C is a hex digit and would otherwise be read as part
    // of the escape \xB0. The bytes C3 A9 and C2 B0 are each one character in UTF-8.
    const std::string degrees = "Temp\xC3\xA9rature \xC2\xB0"
                                "C";
    expect_list(DISPLAY_MESSAGE(degrees, true).to_qvariant(),
                {text("display_message"), QString::fromUtf8(degrees.c_str()), QVariant(true)});
    expect_list(
        CUSTOM_DISPLAY_MESSAGE(degrees, degrees).to_qvariant(),
        {text("display_custom_message"), QString::fromUtf8(degrees.c_str()), QString::fromUtf8(degrees.c_str())});
}

TEST(Outbox, EqualDisplayTextsMergeOnlyWhileTheFirstIsQueued)
{
    MODEL model;
    model.push_message(std::make_unique<DISPLAY_MESSAGE>("a", true));
    // A resize between the equal texts shows that merging looks at the whole queue, not just at
    // its last message.
    model.get_outbox().push_resize(model.get_outbox().add_name("R"), 1, 2);
    // Either display class, whatever the flag or title.
    model.push_message(std::make_unique<DISPLAY_MESSAGE>("a", false));
    model.push_message(std::make_unique<CUSTOM_DISPLAY_MESSAGE>("a", "Title"));
    model.push_message(std::make_unique<CUSTOM_DISPLAY_MESSAGE>("b", "Title"));
    // Dropped because the custom message "b" is queued: merging works in both directions between
    // the classes, and the message queued first is the one kept.
    model.push_message(std::make_unique<DISPLAY_MESSAGE>("b", true));
    // Texts are compared with case, so "A" is a message of its own beside "a".
    model.push_message(std::make_unique<DISPLAY_MESSAGE>("A", true));

    const QVariant first = model.pop_message();
    ASSERT_TRUE(first.isValid());
    EXPECT_EQ(word_of(first), "display_message");
    EXPECT_EQ(text_of(first), "a");
    // Pulled: the same text may come again.
    model.push_message(std::make_unique<DISPLAY_MESSAGE>("a", true));

    std::vector<std::string> rest;
    // An invalid QVariant marks the empty queue and ends the loop.
    for (QVariant message = model.pop_message(); message.isValid(); message = model.pop_message())
        rest.push_back(word_of(message) + " " + text_of(message));
    // The second "a" comes last: it was queued anew after the first was pulled and did not take
    // back the old place.
    EXPECT_EQ(rest, (std::vector<std::string>{"resize R", "display_custom_message b", "display_message A",
                                              "display_message a"}));
    EXPECT_FALSE(model.pop_message().isValid());
}

TEST(Outbox, OtherMessagesAreNeverDroppedAndKeepTheirOrder)
{
    MODEL model;
    OUTBOX& outbox = model.get_outbox();
    // The name is registered once and the returned number stands for it in the pushes that follow.
    const uint32_t range = outbox.add_name("R");
    // Both rounds push identical content, so any merging of these kinds would leave fewer than six
    // words.
    for (int i = 0; i < 2; ++i)
    {
        outbox.push_cell_text(range, 0, 0, "x");
        outbox.push_resize(range, 1, 2);
        model.push_message(std::make_unique<INIT_GUI_MESSAGE>("{}"));
    }
    std::vector<std::string> words;
    for (QVariant message = model.pop_message(); message.isValid(); message = model.pop_message())
        words.push_back(word_of(message));
    EXPECT_EQ(words, (std::vector<std::string>{"set_cell", "resize", "init_gui", "set_cell", "resize", "init_gui"}));

    model.push_message(std::make_unique<DISPLAY_MESSAGE>("a", true));
    // Clearing discards what is still queued, so the display message above is never delivered.
    model.clear_messages();
    EXPECT_FALSE(model.pop_message().isValid());
}
