#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

// The smallest prime that is not below n (2 for n up to 2). Hash tables take
// their slot counts from it. An n above the largest 32-bit prime throws
// std::length_error.
uint32_t mtl_next_prime(uint32_t n);

template <typename MAP>
class MTL_HASH_ITERATOR;

// A small hash map with open addressing (linear probing). Entries live in a
// pool in the order they were added; each slot holds the index of one entry.
// Every slot has two status bits in a packed array: bit 2 * i (bit
// (2 * i) mod 8 of byte (2 * i) / 8) marks slot i as occupied, bit 2 * i + 1
// is reserved for removed entries (entries are never removed one by one, so
// it stays clear).
//
// The map grows to the next prime above twice its slot count as soon as an
// insertion would fill more than four fifths of the slots. clear() empties
// the map and releases the entry pool; the slot arrays stay until the map is
// destroyed. Walking the map (mtl_hash_begin, begin/end) visits the occupied
// slots in slot order; inserting during a walk invalidates it.
template <typename KEY, typename VALUE, typename HASH = std::hash<KEY>>
class MTL_HASH_LITE
{
public:
    typedef std::pair<const KEY, VALUE> ENTRY;
    typedef MTL_HASH_ITERATOR<MTL_HASH_LITE> ITERATOR;
    typedef MTL_HASH_ITERATOR<const MTL_HASH_LITE> CONST_ITERATOR;

    // A map without slots; the first insertion gives it some.
    MTL_HASH_LITE() = default;
    // A map with room for that many entries: mtl_next_prime(room) slots.
    explicit MTL_HASH_LITE(uint32_t room) { resize_slots(mtl_next_prime(room)); }
    MTL_HASH_LITE(const MTL_HASH_LITE& other) = default;
    MTL_HASH_LITE(MTL_HASH_LITE&& other) noexcept = default;
    MTL_HASH_LITE& operator=(MTL_HASH_LITE other) noexcept
    {
        swap(other);
        return *this;
    }
    ~MTL_HASH_LITE() = default;

    void swap(MTL_HASH_LITE& other) noexcept
    {
        m_entries.swap(other.m_entries);
        m_slots.swap(other.m_slots);
        m_status.swap(other.m_status);
        std::swap(m_slot_count, other.m_slot_count);
    }

    uint32_t size() const { return static_cast<uint32_t>(m_entries.size()); }
    bool empty() const { return m_entries.empty(); }
    uint32_t get_slot_count() const { return m_slot_count; }
    // The packed status bits, two per slot.
    const std::vector<uint8_t>& get_status_bits() const { return m_status; }
    bool slot_is_occupied(uint32_t slot) const
    {
        const uint32_t bit = 2 * slot;
        return ((m_status[bit / 8] >> (bit % 8)) & 1U) != 0;
    }
    // The first occupied slot at or after the given one; the slot count when
    // there is none.
    uint32_t next_occupied_slot(uint32_t slot) const
    {
        while (slot < m_slot_count && !slot_is_occupied(slot))
            ++slot;
        return slot;
    }
    // The entry of an occupied slot.
    ENTRY& entry_at_slot(uint32_t slot) { return m_entries[m_slots[slot]]; }
    const ENTRY& entry_at_slot(uint32_t slot) const { return m_entries[m_slots[slot]]; }

    // Adds the entry unless the key is present; the iterator names the
    // key's entry either way.
    std::pair<ITERATOR, bool> insert(const KEY& key, const VALUE& value)
    {
        uint32_t slot = find_slot(key);
        if (slot != m_slot_count)
            return {ITERATOR(slot, this), false};
        reserve_one();
        m_entries.emplace_back(key, value);
        slot = free_slot_for(key);
        occupy(slot, static_cast<uint32_t>(m_entries.size() - 1));
        return {ITERATOR(slot, this), true};
    }
    // The key's value, added as VALUE() when the key is absent.
    VALUE& operator[](const KEY& key) { return insert(key, VALUE()).first->second; }

    ITERATOR find(const KEY& key) { return ITERATOR(find_slot(key), this); }
    CONST_ITERATOR find(const KEY& key) const { return CONST_ITERATOR(find_slot(key), this); }
    size_t count(const KEY& key) const { return find_slot(key) == m_slot_count ? 0 : 1; }

    ITERATOR begin() { return ITERATOR(next_occupied_slot(0), this); }
    CONST_ITERATOR begin() const { return CONST_ITERATOR(next_occupied_slot(0), this); }
    ITERATOR end() { return ITERATOR(m_slot_count, this); }
    CONST_ITERATOR end() const { return CONST_ITERATOR(m_slot_count, this); }

    // No entries, the entry pool released; the slot count stays.
    void clear()
    {
        std::vector<ENTRY>().swap(m_entries);
        std::fill(m_status.begin(), m_status.end(), uint8_t(0));
    }

private:
    uint32_t home_slot(const KEY& key) const { return static_cast<uint32_t>(HASH()(key) % m_slot_count); }

    // The slot holding the key, or the slot count.
    uint32_t find_slot(const KEY& key) const
    {
        if (m_slot_count == 0)
            return m_slot_count;
        for (uint32_t slot = home_slot(key); slot_is_occupied(slot); slot = (slot + 1) % m_slot_count)
        {
            if (m_entries[m_slots[slot]].first == key)
                return slot;
        }
        return m_slot_count;
    }

    // The first free slot of the key's probe sequence.
    uint32_t free_slot_for(const KEY& key) const
    {
        uint32_t slot = home_slot(key);
        while (slot_is_occupied(slot))
            slot = (slot + 1) % m_slot_count;
        return slot;
    }

    void occupy(uint32_t slot, uint32_t entry_index)
    {
        m_slots[slot] = entry_index;
        const uint32_t bit = 2 * slot;
        m_status[bit / 8] = static_cast<uint8_t>(m_status[bit / 8] | (1U << (bit % 8)));
    }

    // Grows the slots when one more entry would fill more than four fifths.
    void reserve_one()
    {
        const uint64_t after = uint64_t(m_entries.size()) + 1;
        if (after * 5 > uint64_t(m_slot_count) * 4)
            resize_slots(mtl_next_prime(std::max<uint32_t>(2 * m_slot_count + 1, 11)));
    }

    // New slot arrays of that size, with every pooled entry placed again.
    void resize_slots(uint32_t slot_count)
    {
        m_slot_count = slot_count;
        m_slots.assign(slot_count, 0);
        m_status.assign((size_t(slot_count) * 2 + 7) / 8, 0);
        for (uint32_t index = 0; index < m_entries.size(); ++index)
            occupy(free_slot_for(m_entries[index].first), index);
    }

    std::vector<ENTRY> m_entries;
    std::vector<uint32_t> m_slots;
    std::vector<uint8_t> m_status;
    uint32_t m_slot_count = 0;
};

// A position in a map: a slot index and the map. The end position is the
// slot count.
template <typename MAP>
class MTL_HASH_ITERATOR
{
public:
    MTL_HASH_ITERATOR(uint32_t slot, MAP* map) : m_slot(slot), m_map(map) {}

    uint32_t get_slot() const { return m_slot; }
    MAP* get_map() const { return m_map; }

    auto& operator*() const { return m_map->entry_at_slot(m_slot); }
    auto* operator->() const { return &m_map->entry_at_slot(m_slot); }
    MTL_HASH_ITERATOR& operator++()
    {
        m_slot = m_map->next_occupied_slot(m_slot + 1);
        return *this;
    }
    bool operator==(const MTL_HASH_ITERATOR& other) const { return m_slot == other.m_slot && m_map == other.m_map; }
    bool operator!=(const MTL_HASH_ITERATOR& other) const { return !(*this == other); }

private:
    uint32_t m_slot;
    MAP* m_map;
};

// The first occupied slot of the map, found from its status bits; with no
// occupied slot, or no slots at all, the end position.
template <typename KEY, typename VALUE, typename HASH>
typename MTL_HASH_LITE<KEY, VALUE, HASH>::CONST_ITERATOR mtl_hash_begin(const MTL_HASH_LITE<KEY, VALUE, HASH>& map)
{
    return map.begin();
}

template <typename KEY, typename VALUE, typename HASH>
typename MTL_HASH_LITE<KEY, VALUE, HASH>::ITERATOR mtl_hash_begin(MTL_HASH_LITE<KEY, VALUE, HASH>& map)
{
    return map.begin();
}
