#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// The text of a design or import file in compact form, shared by all blocks of
// one IMPORT_DATA: every distinct name (block name or key) is kept once and
// known by a number, and every value is kept in one growing text, found by
// offset and length. A line is then a run of (name, value) pairs, twelve bytes
// each, so that a file costs about as much memory as its text and not a hash
// map per line.
//
// Storage grows in fixed-size pieces, never by copying what it holds.
class IMPORT_DATA_STORE
{
public:
    struct PAIR
    {
        uint32_t key;
        uint32_t value_begin;
        uint32_t value_size;
    };
    static constexpr uint32_t s_no_name = UINT32_MAX;

    IMPORT_DATA_STORE() = default;
    IMPORT_DATA_STORE(const IMPORT_DATA_STORE& other);
    IMPORT_DATA_STORE& operator=(const IMPORT_DATA_STORE& other);
    ~IMPORT_DATA_STORE();

    // The number of a name, adding it when new.
    uint32_t intern(std::string_view name);
    // The number of a name, or s_no_name when it was never added.
    uint32_t find(std::string_view name) const;
    const std::string& name(uint32_t id) const { return m_names[id]; }
    std::size_t name_count() const { return m_names.size(); }

    // Appends a pair; returns its index.
    uint32_t add_pair(uint32_t key, std::string_view value);
    const PAIR& pair(uint32_t index) const { return m_pairs[index]; }
    // An iterator at a pair, for walking the pairs of a line in turn.
    std::deque<PAIR>::const_iterator pair_at(uint32_t index) const { return m_pairs.begin() + index; }
    uint32_t pair_count() const { return static_cast<uint32_t>(m_pairs.size()); }
    // The value of a pair.
    std::string value(const PAIR& pair) const;
    void append_value(std::string& text, const PAIR& pair) const;
    // Bytes of value text held.
    std::size_t value_size() const { return m_value_size; }

private:
    static constexpr std::size_t s_value_chunk_size = std::size_t(1) << 20;

    std::deque<std::string> m_names;
    std::unordered_map<std::string_view, uint32_t> m_ids;
    std::deque<PAIR> m_pairs;
    // Value text in chunks of s_value_chunk_size bytes; a value may run on
    // from one chunk into the next.
    std::vector<std::unique_ptr<char[]>> m_value_chunks;
    std::size_t m_value_size = 0;
};
