#pragma once

#include "text_pool.h"

#include <QString>
#include <QVariant>
#include <QVariantList>

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CHOICE_LISTS;
class MESSAGE;

// A model's messages for the front end, first in, first out. The messages
// that ranges queue by the hundred thousand (a cell's text, a lock state, a
// new shape, a cell's list of dropdown choices) are kept as entries of a few
// words, each standing for one message or for a run of them (the texts of
// consecutive rows, the rows of one reset, the choices of one list), and are
// made, in the order they were queued, when they are taken. An entry keeps
// what its messages send as it was when queued: a cell's text goes into a
// pool of texts, a list of choices is kept by id (lists never change). Other
// messages are kept whole.
//
// Ranges are named by the id that add_name gave their name; the name of the
// hidden range of a dropdown cell (DROPDOWN_LIST_NAME) is made when its
// messages are taken.
//
// The messages of entries are made cheaply: each kind's list is kept and
// written again for the next message of its kind once the receiver has let
// go of it, so that a message costs neither a list nor an element of its own;
// the names and texts it carries are shared, each made once.
class OUTBOX
{
public:
    // The steps before a cell's choices are sent into its hidden range:
    // CHOICES_LINKED, the cell is linked to its hidden range now
    // ("create_hidden_range"); CHOICES_RESHAPED, the hidden range takes the
    // list's length ("resize").
    enum CHOICE_STEPS : uint32_t
    {
        CHOICES_LINKED = 1,
        CHOICES_RESHAPED = 2
    };

    // The choices of the lists that entries name are read from the lists.
    explicit OUTBOX(const CHOICE_LISTS& lists);
    ~OUTBOX();
    OUTBOX(const OUTBOX&) = delete;
    OUTBOX& operator=(const OUTBOX&) = delete;

    // An id for a range's name, as its messages will send it; names are
    // never forgotten, so that a queued message outlives its range.
    uint32_t add_name(const std::string& name);
    const QString& get_name(uint32_t name) const { return m_names[name]; }

    // A message kept whole.
    void push(std::unique_ptr<MESSAGE> message);
    // Whether a queued message kept whole answers the test.
    bool any_whole(const std::function<bool(const MESSAGE&)>& test) const;
    // "set_cell", range name, row, column, text.
    void push_cell_text(uint32_t name, uint32_t row, uint32_t column, std::string_view text);
    // "lock_range", range name, lock, row, column, mode.
    void push_lock(uint32_t name, bool lock, uint32_t row, uint32_t column, int32_t mode);
    // "resize", range name, column count, row count.
    void push_resize(uint32_t name, uint32_t columns, uint32_t rows);
    // The list of choices of the range's dropdown cell in the row (column
    // 0) sent into the cell's hidden range: the steps, then one "set_cell"
    // per choice.
    void push_choices(uint32_t name, uint32_t row, uint32_t list, uint32_t steps);
    // An input cell in the row (column 0) put back to its reset value: its
    // lock state ("lock_range", mode 0), its choices as push_choices sends
    // them when it is a dropdown (a list), then its text ("set_cell").
    void push_reset_cell(uint32_t name, uint32_t row, bool lock, uint32_t list, uint32_t steps, std::string_view text);

    // The oldest message as the front end receives it, a QVariantList
    // whose first element is the word that names it; an invalid QVariant
    // when none is left. The list may be the one the previous message of its
    // kind was sent in, written anew: the receiver's copy is its own, and
    // the list is reused only once no copy of it is left. The outbox gives
    // back its memory once it is empty. When making the message fails, the
    // message is lost and the next pop goes on with the one after it.
    QVariant pop();
    bool empty() const { return m_read == m_words.size(); }
    // Drops every queued message.
    void clear();

    // The messages queued so far, to which truncate goes back: later
    // messages are never merged into entries queued before the mark.
    struct MARK
    {
        size_t words = 0;
        size_t whole = 0;
    };
    MARK mark();
    // Drops the messages queued after the mark; none may have been taken
    // since it was made.
    void truncate(const MARK& mark);

private:
    // An entry begins with a word holding its kind (ENTRY_KIND, the low
    // four bits) and a value of its kind in the other bits.
    enum ENTRY_KIND : uint32_t
    {
        // The oldest message of m_whole.
        ENTRY_WHOLE = 0,
        // [k, column, first row, text count, k names, texts]: texts sent
        // row by row into the k ranges named, from the first row on; a
        // run of one range's consecutive rows when k is 1.
        ENTRY_CELLS = 1,
        // [lock | mode, name, column, first row, count]: the same lock
        // state of consecutive rows.
        ENTRY_LOCKS = 2,
        // [0, name, columns, rows]
        ENTRY_RESIZE = 3,
        // [steps, name, row, list]
        ENTRY_CHOICES = 4,
        // [steps | lock, name, first row, count, list, text]: consecutive
        // rows reset alike.
        ENTRY_RESET_CELLS = 5
    };
    static constexpr uint32_t s_kind_bits = 4;
    static constexpr size_t s_none = static_cast<size_t>(-1);

    // Starts a new entry of the kind: its first word.
    void begin_entry(ENTRY_KIND kind, uint32_t value);
    // The last entry, when it is of the kind and may still grow; s_none
    // otherwise.
    size_t last_entry_of(ENTRY_KIND kind) const;
    // The number of words of the entry at the offset, and of messages that
    // it stands for.
    size_t entry_words(size_t entry) const;
    size_t entry_messages(size_t entry) const;
    // The message `step` of the entry at the offset.
    QVariant make_message(size_t entry, size_t step);
    // The message `step` of a dropdown cell's choices, the steps counted
    // before the choices.
    QVariant make_choice_message(uint32_t name, uint32_t row, uint32_t list, uint32_t steps, size_t step);
    // The messages that entries stand for, each in a list of its kind.
    QVariant set_cell(const QString& range_name, uint32_t row, uint32_t column, const QString& text);
    QVariant lock_range(const QString& range_name, bool lock, uint32_t row, uint32_t column, int32_t mode);
    QVariant resize(const QString& range_name, uint32_t columns, uint32_t rows);
    QVariant create_hidden_range(const QString& hidden_name, const QString& owner_name, uint32_t row);
    // The text of the pool as the front end receives it, made once.
    const QString& shown_text(uint32_t text);
    // The number of messages of a dropdown cell's choices, the steps
    // included.
    size_t choice_messages(uint32_t list, uint32_t steps) const;
    // After the last message was taken: empty, memory given back.
    void release();

    // The kinds of the lists that entries' messages are sent in.
    enum FRAME_KIND : uint8_t
    {
        FRAME_SET_CELL,
        FRAME_LOCK_RANGE,
        FRAME_RESIZE,
        FRAME_CREATE_HIDDEN_RANGE,
        FRAME_KINDS
    };
    // A list kept to send messages of a kind in, and where the value of each
    // of its elements lies.
    struct FRAME
    {
        QVariantList list;
        std::array<void*, 6> values{};
    };
    // A list of the kind that no receiver holds any more, to be written
    // over; a new one when the receivers hold every list of the kind kept.
    FRAME& frame(FRAME_KIND kind);
    // The lists kept per kind: a receiver that keeps the message it has
    // while it pulls the next needs two.
    static constexpr size_t s_frames_per_kind = 3;

    const CHOICE_LISTS& m_lists;
    std::vector<QString> m_names;
    std::vector<uint32_t> m_words;
    std::deque<std::unique_ptr<MESSAGE>> m_whole;
    TEXT_POOL m_texts;
    // The pool's texts as sent, by text id; null until first sent.
    std::vector<QString> m_shown_texts;
    std::array<std::array<FRAME, s_frames_per_kind>, FRAME_KINDS> m_frames;
    // Per kind, the kept list to give up next when all are held.
    std::array<uint8_t, FRAME_KINDS> m_next_frame{};
    // The entry being taken and the number of its messages taken.
    size_t m_read = 0;
    size_t m_step = 0;
    // The last entry, while later messages may join it; s_none otherwise.
    size_t m_last = s_none;
    // The name of the hidden range that the entry being taken names last,
    // made once for all its messages.
    uint32_t m_hidden_owner = 0;
    uint32_t m_hidden_row = 0;
    QString m_hidden_name;
};
