#pragma once

#include <cstdint>
#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

// The text of a design or import file in compact form, shared by all blocks of
// one IMPORT_DATA: every distinct name (block name or key) is kept once and
// known by a number, and values are kept in one growing text, found by offset
// and length. A line is then a run of (name, value) pairs, so that a file
// costs a fraction of its text and not a hash map per line.
//
// A pair is held in eight bytes: its name number and its value's length
// packed in one word, its value's offset in the other. A pair whose name
// number or value length does not fit is held whole in a list of its own, the
// packed pair then giving its place there.
//
// Every piece of text added is kept in one contiguous run, so that a value can
// be read in place. Storage grows in pieces, never by copying what it holds.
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

    // Copies a piece of text into the store in one run; returns its offset,
    // by which pairs refer to parts of it.
    uint32_t add_text(std::string_view text)
    {
        // Most pieces fit in the buffer begun already.
        if (text.size() - 1 < m_text_room)
        {
            std::memcpy(m_text_cursor, text.data(), text.size());
            m_text_cursor += text.size();
            m_text_room -= text.size();
            const auto begin = static_cast<uint32_t>(m_text_size);
            m_text_size += text.size();
            return begin;
        }
        return add_text_slow(text);
    }
    // Appends a pair whose value is held already (see add_text).
    void add_pair_at(uint32_t key, uint32_t value_begin, uint32_t value_size)
    {
        const uint32_t slot = m_pair_count & s_pair_chunk_mask;
        if (slot == 0)
            add_pair_chunk();
        if (key < s_wide_key && value_size < s_wide_size)
            m_pair_chunks.back()[slot] = PACKED_PAIR{(key << s_size_bits) | value_size, value_begin};
        else
            m_pair_chunks.back()[slot] = add_wide_pair(PAIR{key, value_begin, value_size});
        ++m_pair_count;
    }
    // Appends a pair with a copy of the value; returns its index.
    uint32_t add_pair(uint32_t key, std::string_view value);
    PAIR pair(uint32_t index) const
    {
        const PACKED_PAIR& packed = m_pair_chunks[index >> s_pair_chunk_bits][index & s_pair_chunk_mask];
        const uint32_t size = packed.key_and_size & (s_wide_size);
        if (size != s_wide_size)
            return PAIR{packed.key_and_size >> s_size_bits, packed.value_begin, size};
        return m_wide_pairs[packed.value_begin];
    }
    uint32_t pair_count() const { return m_pair_count; }
    // The value of a pair, read in place; valid while the store lives.
    std::string_view value_view(const PAIR& pair) const
    {
        if (pair.value_size == 0)
            return std::string_view();
        return std::string_view(m_text_slots[pair.value_begin >> s_text_chunk_bits] +
                                    (pair.value_begin & s_text_chunk_mask),
                                pair.value_size);
    }
    std::string value(const PAIR& pair) const { return std::string(value_view(pair)); }
    void append_value(std::string& text, const PAIR& pair) const { text.append(value_view(pair)); }
    // Bytes of text the offsets reach.
    std::size_t value_size() const { return m_text_size; }

private:
    struct PACKED_PAIR
    {
        // The name number above the value's length; a length of all ones
        // marks a pair held whole, value_begin then its place among them.
        uint32_t key_and_size;
        uint32_t value_begin;
    };
    static constexpr unsigned s_size_bits = 12;
    static constexpr uint32_t s_wide_size = (uint32_t(1) << s_size_bits) - 1;
    static constexpr uint32_t s_wide_key = uint32_t(1) << (32 - s_size_bits);
    static constexpr unsigned s_text_chunk_bits = 20;
    static constexpr std::size_t s_text_chunk_size = std::size_t(1) << s_text_chunk_bits;
    static constexpr uint32_t s_text_chunk_mask = uint32_t(s_text_chunk_size - 1);
    static constexpr unsigned s_pair_chunk_bits = 15;
    static constexpr uint32_t s_pair_chunk_mask = (uint32_t(1) << s_pair_chunk_bits) - 1;

    // A buffer of memory, its usable part starting at begin.
    struct BUFFER
    {
        std::unique_ptr<char[]> memory;
        char* begin = nullptr;
        std::size_t size = 0;
    };
    // A buffer of the size with its pages mapped (see the source).
    static BUFFER make_buffer(std::size_t size);

    void add_pair_chunk();
    PACKED_PAIR add_wide_pair(const PAIR& pair);
    uint32_t add_text_slow(std::string_view text);

    std::deque<std::string> m_names;
    std::unordered_map<std::string_view, uint32_t> m_ids;
    // Pairs in chunks of 2^s_pair_chunk_bits, taken in turn from buffers of
    // a growing number of chunks; the chunks of the last buffer not taken yet.
    std::vector<BUFFER> m_pair_buffers;
    std::vector<PACKED_PAIR*> m_pair_chunks;
    std::size_t m_free_pair_chunks = 0;
    uint32_t m_pair_count = 0;
    std::vector<PAIR> m_wide_pairs;
    // Text in buffers of whole chunks of s_text_chunk_size bytes, growing in
    // size as the text does, or a piece larger than that in a buffer of its
    // own. m_text_slots maps every s_text_chunk_size bytes of offset to where
    // they are held, so a buffer takes as many slots as it spans chunks and
    // the offsets after it start at the next whole chunk.
    std::vector<BUFFER> m_text_buffers;
    std::vector<char*> m_text_slots;
    std::size_t m_text_size = 0;
    // Where the next piece of text goes in the last buffer, and the bytes left
    // there.
    char* m_text_cursor = nullptr;
    std::size_t m_text_room = 0;
};
