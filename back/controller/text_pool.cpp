/*
 * Keeps texts in one byte block and finds them again through a hash table with linear probing.
 * Interning makes room in the table first, then searches it, and appends the text only when the
 * search ends at an empty slot. Probing and rehashing both read texts back through their ids, so a
 * text's bytes and end must be stored before a slot names it.
 */
#include "text_pool.h"

#include "zan_exception.h"

#include <functional>
#include <limits>

namespace
{
// Slots of a pool before its first text, and the memory a cleared pool may
// keep for the next round.
constexpr size_t s_first_slots = 64;
constexpr size_t s_kept_bytes = 64 * 1024;
} // namespace

uint32_t TEXT_POOL::intern(std::string_view text)
{
    // Growth must precede the search, since it moves the slots: with 32 texts in 64 slots, 2 * 33
    // = 66 doubles the table.
    if (2 * (m_ends.size() + 1) > m_slots.size())
        grow_slots();
    const size_t hash = std::hash<std::string_view>()(text);
    const size_t slot = find_slot(text, hash);
    if (m_slots[slot] != 0)
        return m_slots[slot] - 1;
    // Ends are 32-bit offsets, and id + 1 must fit a slot without wrapping to the empty mark 0.
    ZAN_ASSERT_MSG(m_bytes.size() + text.size() <= std::numeric_limits<uint32_t>::max() &&
                       m_ends.size() < std::numeric_limits<uint32_t>::max() - 1,
                   "Too many texts queued for the front end");
    m_bytes.append(text.data(), text.size());
    m_ends.push_back(static_cast<uint32_t>(m_bytes.size()));
    const auto id = static_cast<uint32_t>(m_ends.size() - 1);
    m_slots[slot] = id + 1;
    return id;
}

std::string_view TEXT_POOL::get(uint32_t id) const
{
    ZAN_ASSERT(id < m_ends.size());
    const uint32_t start = id == 0 ? 0 : m_ends[id - 1];
    return std::string_view(m_bytes.data() + start, m_ends[id] - start);
}

void TEXT_POOL::clear()
{
    if (m_bytes.capacity() + 4 * (m_ends.capacity() + m_slots.capacity()) > s_kept_bytes)
    {
        *this = TEXT_POOL();
        return;
    }
    m_bytes.clear();
    m_ends.clear();
    m_slots.assign(m_slots.size(), 0);
}

size_t TEXT_POOL::find_slot(std::string_view text, size_t hash) const
{
    const size_t mask = m_slots.size() - 1;
    // Ends because at least half the slots are empty.
    for (size_t slot = hash & mask;; slot = (slot + 1) & mask)
    {
        if (m_slots[slot] == 0 || get(m_slots[slot] - 1) == text)
            return slot;
    }
}

void TEXT_POOL::grow_slots()
{
    std::vector<uint32_t> before(m_slots.empty() ? s_first_slots : 2 * m_slots.size(), 0);
    m_slots.swap(before);
    // Slots depend on the mask, so each entry is placed anew; ids stay the same.
    for (const uint32_t entry : before)
    {
        if (entry == 0)
            continue;
        const std::string_view text = get(entry - 1);
        m_slots[find_slot(text, std::hash<std::string_view>()(text))] = entry;
    }
}
