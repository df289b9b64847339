/*
 * Queues outgoing messages in packed form and expands them into Qt variant lists one at a time as
 * they are taken. The push methods append entries to one vector of 32-bit words: a head with the
 * kind in its low bits and a small value above, then that kind's fields. Similar neighbouring
 * messages join the last entry by raising its count. pop walks from the front with an entry
 * position and a step inside that entry, which make_message expands. entry_words, entry_messages
 * and make_message each decode the same layout, so a change to an entry must reach all of them.
 */
#include "outbox.h"

#include "choice_lists.h"
#include "dropdown_list_name.h"
#include "message.h"
#include "zan_exception.h"

#include <QScopeGuard>

#include <algorithm>
#include <limits>
#include <utility>

namespace
{
// The most names an entry of cells may hold, and the words that an outbox
// may keep once it is empty.
constexpr uint32_t s_most_entry_names = (1U << 27) - 1;
constexpr size_t s_kept_words = 16 * 1024;
// The bit of a reset entry's lock state, above its steps.
constexpr uint32_t s_reset_lock_bit = 1U << 2;

// Writes the value into the element of a kept list, given by where its
// value lies, which holds a value of that type.
template <typename VALUE>
void put(void* element, const VALUE& value)
{
    *static_cast<VALUE*>(element) = value;
}

// The same for a text: a text that the element holds already is left, which
// spares the counts of its uses.
void put(void* element, const QString& value)
{
    QString& held = *static_cast<QString*>(element);
    if (!held.isSharedWith(value))
        held = value;
}
} // namespace

OUTBOX::OUTBOX(const CHOICE_LISTS& lists) : m_lists(lists)
{
}

OUTBOX::~OUTBOX() = default;

// The returned index stands for the range in the push methods. A name added twice gets two
// indices, which count as different ranges when runs are joined. Indices stay good after the
// outbox empties, because release leaves m_names alone.
uint32_t OUTBOX::add_name(const std::string& name)
{
    ZAN_ASSERT_MSG(m_names.size() < std::numeric_limits<uint32_t>::max(), "Too many ranges");
    m_names.push_back(QString::fromStdString(name));
    return static_cast<uint32_t>(m_names.size() - 1);
}

void OUTBOX::push(std::unique_ptr<MESSAGE> message)
{
    ZAN_ASSERT(message != nullptr);
    m_whole.push_back(std::move(message));
    // The entry is a single word that only keeps the message's place among the others; whole
    // messages are taken from the front of m_whole in the order of their entries.
    begin_entry(ENTRY_WHOLE, 0);
    // Nothing joins a message kept whole.
    m_last = s_none;
}

// Sees only the messages still waiting in m_whole; those packed into words are not tested.
bool OUTBOX::any_whole(const std::function<bool(const MESSAGE&)>& test) const
{
    return std::any_of(m_whole.begin(), m_whole.end(),
                       [&test](const std::unique_ptr<MESSAGE>& message) { return test(*message); });
}

void OUTBOX::begin_entry(ENTRY_KIND kind, uint32_t value)
{
    // The size before the append is the index of the new head. The value must fit in the bits
    // above the kind, or its top bits are lost in the shift.
    m_last = m_words.size();
    m_words.push_back(kind | (value << s_kind_bits));
}

// Only the newest entry can be extended, and only by its own kind, so joining never moves a
// message ahead of one pushed before it.
size_t OUTBOX::last_entry_of(ENTRY_KIND kind) const
{
    if (m_last == s_none || (m_words[m_last] & ((1U << s_kind_bits) - 1)) != kind)
        return s_none;
    return m_last;
}

// A cells entry covers one column: head with the number of ranges, column, first row, cell count,
// the range indices, then one text id per cell, row by row. Ranges A and B over rows 5 and 6 give
// 2 ranges, first row 5, count 4 and the texts of A5, B5, A6, B6.
void OUTBOX::push_cell_text(uint32_t name, uint32_t row, uint32_t column, std::string_view text)
{
    // Interned before any word changes, so a failure here leaves the entries as they were.
    const uint32_t id = m_texts.intern(text);
    const size_t entry = last_entry_of(ENTRY_CELLS);
    if (entry != s_none && m_words[entry + 1] == column)
    {
        const uint32_t names = m_words[entry] >> s_kind_bits;
        const uint32_t count = m_words[entry + 3];
        const auto first_name = m_words.begin() + static_cast<std::ptrdiff_t>(entry + 4);
        // A range not yet written in the first row widens the entry.
        if (count == names && row == m_words[entry + 2] && names < s_most_entry_names &&
            std::find(first_name, first_name + names, name) == first_name + names)
        {
            // The new index goes between the ranges and the text ids. This works only while all
            // cells lie in the first row, since later rows would be regrouped. An entry already
            // partly read is not disturbed: the steps taken are below the old number of ranges and
            // still mean the same cells.
            m_words.insert(first_name + names, name);
            m_words[entry] += 1U << s_kind_bits;
            m_words[entry + 3] = count + 1;
            m_words.push_back(id);
            return;
        }
        // The next cell of the run: the next range of the row, or the first
        // of the next row.
        if (m_words[entry + 4 + count % names] == name &&
            static_cast<uint64_t>(m_words[entry + 2]) + count / names == row &&
            count < std::numeric_limits<uint32_t>::max())
        {
            // With 2 ranges, first row 5 and count 3, the cell that fits is range 3 % 2 = 1 in row
            // 5 + 3 / 2 = 6. Its text id can simply be appended because the entry is the last one
            // in m_words.
            m_words[entry + 3] = count + 1;
            m_words.push_back(id);
            return;
        }
    }
    begin_entry(ENTRY_CELLS, 1);
    m_words.insert(m_words.end(), {column, row, 1, name, id});
}

// A run of locks differs only in its row: locking rows 4, 5 and 6 of one range and column gives
// one entry with first row 4 and count 3. The row sum is taken in 64 bits, so that a run ending at
// the highest row is not continued by row 0.
void OUTBOX::push_lock(uint32_t name, bool lock, uint32_t row, uint32_t column, int32_t mode)
{
    const uint32_t flag = lock ? 1 : 0;
    const auto mode_word = static_cast<uint32_t>(mode);
    const size_t entry = last_entry_of(ENTRY_LOCKS);
    if (entry != s_none && (m_words[entry] >> s_kind_bits) == flag && m_words[entry + 1] == name &&
        m_words[entry + 2] == column && m_words[entry + 3] == mode_word &&
        static_cast<uint64_t>(m_words[entry + 4]) + m_words[entry + 5] == row &&
        m_words[entry + 5] < std::numeric_limits<uint32_t>::max())
    {
        ++m_words[entry + 5];
        return;
    }
    begin_entry(ENTRY_LOCKS, flag);
    m_words.insert(m_words.end(), {name, column, mode_word, row, 1});
}

void OUTBOX::push_resize(uint32_t name, uint32_t columns, uint32_t rows)
{
    begin_entry(ENTRY_RESIZE, 0);
    m_words.insert(m_words.end(), {name, columns, rows});
    m_last = s_none;
}

// Stores the list's index, not its choices. The list must keep its size while the entry waits,
// because pop counts the entry's messages anew each time.
void OUTBOX::push_choices(uint32_t name, uint32_t row, uint32_t list, uint32_t steps)
{
    begin_entry(ENTRY_CHOICES, steps);
    m_words.insert(m_words.end(), {name, row, list});
    m_last = s_none;
}

void OUTBOX::push_reset_cell(uint32_t name,
                             uint32_t row,
                             bool lock,
                             uint32_t list,
                             uint32_t steps,
                             std::string_view text)
{
    // The steps must leave the lock bit clear, or they would be read back as a lock: steps 3 with
    // a lock are stored as 7.
    const uint32_t value = steps | (lock ? s_reset_lock_bit : 0);
    const size_t entry = last_entry_of(ENTRY_RESET_CELLS);
    if (entry != s_none && (m_words[entry] >> s_kind_bits) == value && m_words[entry + 1] == name &&
        static_cast<uint64_t>(m_words[entry + 2]) + m_words[entry + 3] == row && m_words[entry + 4] == list &&
        m_texts.get(m_words[entry + 5]) == text && m_words[entry + 3] < std::numeric_limits<uint32_t>::max())
    {
        ++m_words[entry + 3];
        return;
    }
    // A row that joins a run reuses the id stored there; only a new entry needs the text interned.
    const uint32_t id = m_texts.intern(text);
    begin_entry(ENTRY_RESET_CELLS, value);
    m_words.insert(m_words.end(), {name, row, 1, list, id});
}

size_t OUTBOX::entry_words(size_t entry) const
{
    const uint32_t head = m_words[entry];
    switch (static_cast<ENTRY_KIND>(head & ((1U << s_kind_bits) - 1)))
    {
    case ENTRY_WHOLE:
        return 1;
    case ENTRY_CELLS:
        // Four fixed words, the ranges and the text ids: 2 ranges with 3 cells take 4 + 2 + 3 = 9
        // words.
        return 4 + (head >> s_kind_bits) + m_words[entry + 3];
    case ENTRY_LOCKS:
        return 6;
    case ENTRY_RESIZE:
    case ENTRY_CHOICES:
        return 4;
    case ENTRY_RESET_CELLS:
        return 6;
    }
    throw ZAN_EXCEPTION("Unknown entry of the outbox", __FILE__, __LINE__);
}

// Must count exactly the messages that make_choice_message can make for the same list and steps.
size_t OUTBOX::choice_messages(uint32_t list, uint32_t steps) const
{
    return ((steps & CHOICES_LINKED) != 0 ? 1 : 0) + ((steps & CHOICES_RESHAPED) != 0 ? 1 : 0) + m_lists.size_of(list);
}

size_t OUTBOX::entry_messages(size_t entry) const
{
    const uint32_t head = m_words[entry];
    const uint32_t value = head >> s_kind_bits;
    switch (static_cast<ENTRY_KIND>(head & ((1U << s_kind_bits) - 1)))
    {
    case ENTRY_WHOLE:
    case ENTRY_RESIZE:
        return 1;
    case ENTRY_CELLS:
        return m_words[entry + 3];
    case ENTRY_LOCKS:
        return m_words[entry + 5];
    case ENTRY_CHOICES:
        return choice_messages(m_words[entry + 3], value);
    case ENTRY_RESET_CELLS:
    {
        const uint32_t list = m_words[entry + 4];
        // Each row takes one lock and one text, with the messages of its choices between them.
        const size_t per_row =
            2 + (list == CHOICE_LISTS::s_no_list ? 0 : choice_messages(list, value & ~s_reset_lock_bit));
        return per_row * m_words[entry + 3];
    }
    }
    throw ZAN_EXCEPTION("Unknown entry of the outbox", __FILE__, __LINE__);
}

OUTBOX::FRAME& OUTBOX::frame(FRAME_KIND kind)
{
    // A detached list is one that no receiver shares any more, so its elements can be overwritten
    // through the stored pointers without changing a message already handed out. An empty list is
    // a slot not filled yet.
    std::array<FRAME, s_frames_per_kind>& kept = m_frames[kind];
    for (FRAME& frame : kept)
    {
        if (!frame.list.isEmpty() && frame.list.isDetached())
            return frame;
    }
    // The receivers hold every list kept: a new one takes the place of the
    // one given up longest ago, which stays theirs.
    QVariantList list;
    switch (kind)
    {
    // The types of these first values matter: put casts a bare pointer to the type it writes, so
    // 0U stands for a uint32_t and the plain 0 of the lock mode for an int. The first element is
    // never rewritten.
    case FRAME_SET_CELL:
        list = QVariantList{QStringLiteral("set_cell"), QString(), 0U, 0U, QString()};
        break;
    case FRAME_LOCK_RANGE:
        list = QVariantList{QStringLiteral("lock_range"), QString(), false, 0U, 0U, 0};
        break;
    case FRAME_RESIZE:
        list = QVariantList{QStringLiteral("resize"), QString(), 0U, 0U};
        break;
    case FRAME_CREATE_HIDDEN_RANGE:
        list = QVariantList{QStringLiteral("create_hidden_range"), QString(), QString(), 0U, 0U};
        break;
    case FRAME_KINDS:
        throw ZAN_EXCEPTION("Unknown kind of message list", __FILE__, __LINE__);
    }
    // Each element lies apart and stays where it is while the outbox holds
    // the list, as long as the list keeps its length.
    FRAME& frame = kept[m_next_frame[kind]];
    frame.list.swap(list);
    for (int element = 0; element < frame.list.size(); ++element)
        frame.values[static_cast<size_t>(element)] = frame.list[element].data();
    m_next_frame[kind] = static_cast<uint8_t>((m_next_frame[kind] + 1) % s_frames_per_kind);
    return frame;
}

QVariant OUTBOX::set_cell(const QString& range_name, uint32_t row, uint32_t column, const QString& text)
{
    // Every element after the first is written, since a reused list still holds the values of an
    // earlier message. The returned variant shares the list, which keeps the frame from being
    // reused until the receiver lets go.
    FRAME& made = frame(FRAME_SET_CELL);
    put(made.values[1], range_name);
    put(made.values[2], row);
    put(made.values[3], column);
    put(made.values[4], text);
    return QVariant(made.list);
}

QVariant OUTBOX::lock_range(const QString& range_name, bool lock, uint32_t row, uint32_t column, int32_t mode)
{
    FRAME& made = frame(FRAME_LOCK_RANGE);
    put(made.values[1], range_name);
    put(made.values[2], lock);
    put(made.values[3], row);
    put(made.values[4], column);
    put(made.values[5], static_cast<int>(mode));
    return QVariant(made.list);
}

QVariant OUTBOX::resize(const QString& range_name, uint32_t columns, uint32_t rows)
{
    FRAME& made = frame(FRAME_RESIZE);
    put(made.values[1], range_name);
    put(made.values[2], columns);
    put(made.values[3], rows);
    return QVariant(made.list);
}

QVariant OUTBOX::create_hidden_range(const QString& hidden_name, const QString& owner_name, uint32_t row)
{
    FRAME& made = frame(FRAME_CREATE_HIDDEN_RANGE);
    put(made.values[1], hidden_name);
    put(made.values[2], owner_name);
    put(made.values[3], row);
    put(made.values[4], 0U);
    return QVariant(made.list);
}

// Converts a text once and keeps it under its id; a null string marks one not converted yet. The
// reference lasts only until the next call, which may resize the vector.
const QString& OUTBOX::shown_text(uint32_t text)
{
    if (text >= m_shown_texts.size())
        m_shown_texts.resize(text + 1);
    QString& shown = m_shown_texts[text];
    if (shown.isNull())
    {
        const std::string_view bytes = m_texts.get(text);
        shown = QString::fromUtf8(bytes.data(), static_cast<int>(bytes.size()));
    }
    return shown;
}

// The order is the hidden range if linked, its size if reshaped, then one cell per choice. With
// both steps and 3 choices, step 0 creates the range, step 1 resizes it to 3 columns and 1 row,
// and steps 2 to 4 fill columns 0 to 2.
QVariant OUTBOX::make_choice_message(uint32_t name, uint32_t row, uint32_t list, uint32_t steps, size_t step)
{
    // The name is made once for all the messages of the cell's choices; its
    // owner and row are noted only once it is made.
    if (m_hidden_name.isNull() || m_hidden_owner != name || m_hidden_row != row)
    {
        m_hidden_name = DROPDOWN_LIST_NAME::make(m_names[name], row);
        m_hidden_owner = name;
        m_hidden_row = row;
    }
    if ((steps & CHOICES_LINKED) != 0)
    {
        if (step == 0)
            return create_hidden_range(m_hidden_name, m_names[name], row);
        --step;
    }
    const size_t choices = m_lists.size_of(list);
    if ((steps & CHOICES_RESHAPED) != 0)
    {
        if (step == 0)
            return resize(m_hidden_name, static_cast<uint32_t>(choices), 1);
        --step;
    }
    return set_cell(m_hidden_name, 0, static_cast<uint32_t>(step), m_lists.get_shown(list, step));
}

QVariant OUTBOX::make_message(size_t entry, size_t step)
{
    const uint32_t head = m_words[entry];
    const uint32_t value = head >> s_kind_bits;
    const uint32_t* words = m_words.data() + entry;
    switch (static_cast<ENTRY_KIND>(head & ((1U << s_kind_bits) - 1)))
    {
    case ENTRY_WHOLE:
    {
        // The message leaves the queue before it is converted, so that a failed conversion does
        // not leave it in front for the next whole entry.
        const std::unique_ptr<MESSAGE> message = std::move(m_whole.front());
        m_whole.pop_front();
        return message->to_qvariant();
    }
    case ENTRY_CELLS:
    {
        const uint32_t names = value;
        // Reverses the packing of push_cell_text: with 2 ranges, step 3 is range 1 in the row
        // after the first.
        return set_cell(m_names[words[4 + step % names]], words[2] + static_cast<uint32_t>(step / names), words[1],
                        shown_text(words[4 + names + step]));
    }
    case ENTRY_LOCKS:
        return lock_range(m_names[words[1]], value != 0, words[4] + static_cast<uint32_t>(step), words[2],
                          static_cast<int32_t>(words[3]));
    case ENTRY_RESIZE:
        return resize(m_names[words[1]], words[2], words[3]);
    case ENTRY_CHOICES:
        return make_choice_message(words[1], words[2], words[3], value, step);
    case ENTRY_RESET_CELLS:
    {
        const uint32_t list = words[4];
        const uint32_t steps = value & ~s_reset_lock_bit;
        const size_t per_row = 2 + (list == CHOICE_LISTS::s_no_list ? 0 : choice_messages(list, steps));
        // With 3 choices and both steps a row has 2 + 5 = 7 messages, so step 9 falls in the
        // second row at place 2, which is step 1 of its choices: the resize.
        const uint32_t row = words[2] + static_cast<uint32_t>(step / per_row);
        const size_t at = step % per_row;
        if (at == 0)
            return lock_range(m_names[words[1]], (value & s_reset_lock_bit) != 0, row, 0, 0);
        if (at + 1 == per_row)
            return set_cell(m_names[words[1]], row, 0, shown_text(words[5]));
        return make_choice_message(words[1], row, list, steps, at - 1);
    }
    }
    throw ZAN_EXCEPTION("Unknown entry of the outbox", __FILE__, __LINE__);
}

QVariant OUTBOX::pop()
{
    if (empty())
        return QVariant();
    // The read position moves on before the message is made, so that a
    // failure while it is made (memory running out) costs this message only
    // and the next pop goes on with the one after it.
    const size_t entry = m_read;
    const size_t step = m_step;
    if (++m_step == entry_messages(m_read))
    {
        // Nothing joins an entry once all its messages are taken.
        if (m_last == m_read)
            m_last = s_none;
        m_read += entry_words(m_read);
        m_step = 0;
    }
    // Once the last message is taken the outbox gives back its memory,
    // whether the message could be made or not.
    const auto taken = qScopeGuard([this] {
        if (empty())
            release();
    });
    return make_message(entry, step);
}

// Clearing a vector keeps its capacity, so one that grew past the kept size is swapped with an
// empty one instead. The frames stay for later messages.
void OUTBOX::release()
{
    if (m_words.capacity() > s_kept_words)
        std::vector<uint32_t>().swap(m_words);
    else
        m_words.clear();
    m_whole.clear();
    // The converted texts are found by the ids of m_texts, so both must be emptied together.
    m_texts.clear();
    if (m_shown_texts.capacity() > s_kept_words)
        std::vector<QString>().swap(m_shown_texts);
    else
        m_shown_texts.clear();
    m_read = 0;
    m_step = 0;
    m_last = s_none;
    m_hidden_name = QString();
}

void OUTBOX::clear()
{
    release();
}

OUTBOX::MARK OUTBOX::mark()
{
    // Closes the last entry, so that later pushes start new ones. A push that joined an older
    // entry would change words before the mark, which truncate could not undo.
    m_last = s_none;
    return MARK{m_words.size(), m_whole.size()};
}

void OUTBOX::truncate(const MARK& mark)
{
    // A mark behind the read position is refused, as its words have been taken already. Texts
    // interned since the mark stay until the next release.
    ZAN_ASSERT(mark.words >= m_read && mark.words <= m_words.size() && mark.whole <= m_whole.size());
    m_words.resize(mark.words);
    m_whole.resize(mark.whole);
    m_last = s_none;
    if (empty())
        release();
}
