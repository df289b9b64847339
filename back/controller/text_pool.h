#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Texts kept once each, by a small id: the texts of the cells that queued
// messages send, taken when the message is queued. Equal texts share one id,
// so that the rows of a large design that show the same values cost an id
// each. The texts lie one after the other in one block.
class TEXT_POOL
{
public:
    // The id of the text, which is kept when new.
    uint32_t intern(std::string_view text);
    std::string_view get(uint32_t id) const;
    bool empty() const { return m_ends.empty(); }
    // Forgets every text; the memory of a large pool is given back.
    void clear();

private:
    // The slot of the text in m_slots: the one that holds its id, or the
    // empty one where it goes.
    size_t find_slot(std::string_view text, size_t hash) const;
    void grow_slots();

    // The texts, and where each ends (it starts where the one before ends).
    std::string m_bytes;
    std::vector<uint32_t> m_ends;
    // Open addressing by the text's hash: id + 1, or 0 for an empty slot;
    // a power of two in size, at most half full.
    std::vector<uint32_t> m_slots;
};
