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
// packed pair then giving its place there. Lines that share their keys hold
// a shape (the key numbers, once) and per line only where each value is, in
// six bytes.
//
// Every piece of text added is kept in one contiguous run, so that a value can
// be read in place. Storage grows in pieces, never by copying what it holds.
class IMPORT_DATA_STORE
{
public:
    // A buffer of memory, its usable part starting at begin.
    struct BUFFER
    {
        // Gives back the memory as it was taken (see make_buffer), or keeps
        // it for the next store that asks for a buffer of its size.
        struct RELEASE
        {
            std::size_t size;
            void operator()(char* block) const;
        };
        std::unique_ptr<char, RELEASE> memory;
        char* begin = nullptr;
        std::size_t size = 0;
    };
    // A buffer of the size with its pages mapped (see the source); also for
    // other tables read with the store.
    static BUFFER make_buffer(std::size_t size);
    // Frees the buffers that stores now gone left for the next ones to take.
    static void release_spare_buffers();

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
    std::size_t name_count() const { return m_ids.size(); }

    // Copies a piece of text into the store in one run; returns its offset,
    // by which pairs refer to parts of it.
    uint32_t add_text(std::string_view text)
    {
        // Most pieces fit in the buffer begun already.
        if (text.size() - 1 < m_text_room)
        {
            copy_bytes(m_text_cursor, text.data(), text.size());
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
        const uint32_t slot = m_pairs.count & s_pair_chunk_mask;
        if (slot == 0)
            add_chunk(m_pairs, s_pair_chunk_bytes);
        PACKED_PAIR* const chunk = reinterpret_cast<PACKED_PAIR*>(m_pairs.chunks.back());
        if (key < s_wide_key && value_size < s_wide_size)
            chunk[slot] = PACKED_PAIR{(key << s_size_bits) | value_size, value_begin};
        else
            chunk[slot] = add_wide_pair(PAIR{key, value_begin, value_size});
        ++m_pairs.count;
    }
    // Appends a pair with a copy of the value; returns its index.
    uint32_t add_pair(uint32_t key, std::string_view value);
    PAIR pair(uint32_t index) const
    {
        const PACKED_PAIR& packed =
            reinterpret_cast<const PACKED_PAIR*>(m_pairs.chunks[index >> s_pair_chunk_bits])[index & s_pair_chunk_mask];
        const uint32_t size = packed.key_and_size & (s_wide_size);
        if (size != s_wide_size)
            return PAIR{packed.key_and_size >> s_size_bits, packed.value_begin, size};
        return m_wide_pairs[packed.value_begin];
    }
    uint32_t pair_count() const { return m_pairs.count; }

    // A shape: the key sequence that the lines of a run share, kept once, so
    // that each such line holds only where its values are. Returns its number.
    template <typename KEY_AT>
    uint32_t add_shape(std::size_t size, const KEY_AT& key_at)
    {
        const uint32_t shape = begin_shape(size);
        for (std::size_t place = 0; place < size; ++place)
            m_shape_keys.push_back(key_at(place));
        return shape;
    }
    uint32_t shape_size(uint32_t shape) const { return m_shapes[shape].size; }
    std::size_t shape_count() const { return m_shapes.size(); }
    // The longest value that a line of a shape holds by reference.
    static constexpr uint32_t s_max_shaped_value_size = UINT16_MAX;
    // Appends where a value is held (see add_text), for a line of a shape.
    void add_shaped_value(uint32_t value_begin, uint32_t value_size)
    {
        const uint32_t slot = m_shaped_values.count & s_pair_chunk_mask;
        if (slot == 0)
            add_chunk(m_shaped_values, s_shaped_value_chunk_bytes);
        reinterpret_cast<SHAPED_VALUE*>(m_shaped_values.chunks.back())[slot] =
            SHAPED_VALUE::of(value_begin, value_size);
        ++m_shaped_values.count;
    }
    // Appends where the values of the pairs are held, for a line of a shape.
    void add_shaped_values(const PAIR* pairs, std::size_t count)
    {
        const uint32_t slot = m_shaped_values.count & s_pair_chunk_mask;
        if (slot == 0 || slot + count > s_pair_chunk_mask + 1)
        {
            // A new chunk is begun on the way.
            for (std::size_t at = 0; at < count; ++at)
                add_shaped_value(pairs[at].value_begin, pairs[at].value_size);
            return;
        }
        SHAPED_VALUE* const out = reinterpret_cast<SHAPED_VALUE*>(m_shaped_values.chunks.back()) + slot;
        for (std::size_t at = 0; at < count; ++at)
        {
            out[at] = SHAPED_VALUE::of(pairs[at].value_begin, pairs[at].value_size);
        }
        m_shaped_values.count += static_cast<uint32_t>(count);
    }
    // Appends a copy of where the values of count shaped values from the
    // index are held: a line that repeats most values of a line before.
    void add_shaped_values_of(uint32_t first, std::size_t count)
    {
        const uint32_t slot = m_shaped_values.count & s_pair_chunk_mask;
        const uint32_t from_slot = first & s_pair_chunk_mask;
        if (slot == 0 || slot + count > s_pair_chunk_mask + 1 || from_slot + count > s_pair_chunk_mask + 1)
        {
            // One of the runs crosses chunks.
            for (std::size_t at = 0; at < count; ++at)
            {
                const SHAPED_VALUE value = shaped_value(first + static_cast<uint32_t>(at));
                add_shaped_value(value.begin(), value.size);
            }
            return;
        }
        if (count == 0)
            return;
        copy_bytes(reinterpret_cast<char*>(reinterpret_cast<SHAPED_VALUE*>(m_shaped_values.chunks.back()) + slot),
                   reinterpret_cast<const char*>(
                       reinterpret_cast<const SHAPED_VALUE*>(m_shaped_values.chunks[first >> s_pair_chunk_bits]) +
                       from_slot),
                   count * sizeof(SHAPED_VALUE));
        m_shaped_values.count += static_cast<uint32_t>(count);
    }
    // Sets where the shaped value of the index is held.
    void set_shaped_value(uint32_t index, uint32_t value_begin, uint32_t value_size)
    {
        reinterpret_cast<SHAPED_VALUE*>(m_shaped_values.chunks[index >> s_pair_chunk_bits])[index & s_pair_chunk_mask] =
            SHAPED_VALUE::of(value_begin, value_size);
    }
    uint32_t shaped_value_count() const { return m_shaped_values.count; }
    // The pair at the place of a line of the shape whose value is the
    // shaped value of that index.
    PAIR shaped_pair(uint32_t shape, uint32_t value_index, uint32_t place) const
    {
        const SHAPED_VALUE value = shaped_value(value_index);
        return PAIR{m_shape_keys[m_shapes[shape].first_key + place], value.begin(), value.size};
    }
    // Where the shaped value of the index is held, as a pair without its key.
    PAIR shaped_value_pair(uint32_t value_index) const
    {
        const SHAPED_VALUE value = shaped_value(value_index);
        return PAIR{s_no_name, value.begin(), value.size};
    }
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
    // Where the value of a line of a shape is held, in six bytes.
    struct SHAPED_VALUE
    {
        static SHAPED_VALUE of(uint32_t value_begin, uint32_t value_size)
        {
            return SHAPED_VALUE{static_cast<uint16_t>(value_begin), static_cast<uint16_t>(value_begin >> 16),
                                static_cast<uint16_t>(value_size)};
        }
        uint32_t begin() const { return uint32_t(begin_low) | (uint32_t(begin_high) << 16); }

        uint16_t begin_low;
        uint16_t begin_high;
        uint16_t size;
    };
    SHAPED_VALUE shaped_value(uint32_t index) const
    {
        return reinterpret_cast<const SHAPED_VALUE*>(
            m_shaped_values.chunks[index >> s_pair_chunk_bits])[index & s_pair_chunk_mask];
    }
    struct SHAPE
    {
        uint32_t first_key; // in m_shape_keys
        uint32_t size;
    };
    static constexpr unsigned s_size_bits = 12;
    static constexpr uint32_t s_wide_size = (uint32_t(1) << s_size_bits) - 1;
    static constexpr uint32_t s_wide_key = uint32_t(1) << (32 - s_size_bits);
    static constexpr unsigned s_text_chunk_bits = 20;
    static constexpr std::size_t s_text_chunk_size = std::size_t(1) << s_text_chunk_bits;
    static constexpr uint32_t s_text_chunk_mask = uint32_t(s_text_chunk_size - 1);
    static constexpr unsigned s_pair_chunk_bits = 15;
    static constexpr uint32_t s_pair_chunk_mask = (uint32_t(1) << s_pair_chunk_bits) - 1;
    static constexpr std::size_t s_pair_chunk_bytes = sizeof(PACKED_PAIR) * (std::size_t(s_pair_chunk_mask) + 1);
    static constexpr std::size_t s_shaped_value_chunk_bytes =
        sizeof(SHAPED_VALUE) * (std::size_t(s_pair_chunk_mask) + 1);

    // Items in chunks of 2^s_pair_chunk_bits, taken in turn from buffers of a
    // growing number of chunks; the chunks of the last buffer not taken yet.
    struct CHUNK_LIST
    {
        std::vector<BUFFER> buffers;
        std::vector<char*> chunks;
        std::size_t free_chunks = 0;
        uint32_t count = 0;
    };
    static void add_chunk(CHUNK_LIST& list, std::size_t chunk_bytes);
    static void copy_chunks(CHUNK_LIST& list, const CHUNK_LIST& other, std::size_t chunk_bytes);
    // Adds a shape of the size whose keys follow; returns its number.
    uint32_t begin_shape(std::size_t size);

    // Copies size bytes (at least one) between runs that do not overlap;
    // most pieces are short, and copied by a few fixed-size moves instead
    // of a call.
    static void copy_bytes(char* to, const char* from, std::size_t size)
    {
        if (size > 128)
        {
            std::memcpy(to, from, size);
        }
        else if (size > 16)
        {
            // Sixteen bytes at a time, the last sixteen overlapping those
            // before.
            for (std::size_t at = 0; at + 16 < size; at += 16)
                std::memcpy(to + at, from + at, 16);
            std::memcpy(to + size - 16, from + size - 16, 16);
        }
        else if (size >= 8)
        {
            std::memcpy(to, from, 8);
            std::memcpy(to + size - 8, from + size - 8, 8);
        }
        else if (size >= 4)
        {
            std::memcpy(to, from, 4);
            std::memcpy(to + size - 4, from + size - 4, 4);
        }
        else
        {
            to[0] = from[0];
            to[size / 2] = from[size / 2];
            to[size - 1] = from[size - 1];
        }
    }
    PACKED_PAIR add_wide_pair(const PAIR& pair);
    uint32_t add_text_slow(std::string_view text);

    std::deque<std::string> m_names;
    std::unordered_map<std::string_view, uint32_t> m_ids;
    CHUNK_LIST m_pairs;
    std::vector<PAIR> m_wide_pairs;
    std::vector<SHAPE> m_shapes;
    std::vector<uint32_t> m_shape_keys;
    CHUNK_LIST m_shaped_values;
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
