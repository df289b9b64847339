#pragma once

#include "import_data_store.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

// Items of a table read from a design file (such as a block's lines), in
// order, in chunks of the store's buffers: the first holds 64 items and each
// next one twice as many up to 32768, then every chunk holds 32768. A small
// table takes little memory, a large one grows without copying what it holds
// (as a doubling array would, twice as large for a while), and chunks of a
// page or more come with their pages mapped and go back to the store's spare
// buffers.
template <typename ITEM>
class IMPORT_DATA_ITEM_LIST
{
    static_assert(std::is_trivially_copyable<ITEM>::value && std::is_trivially_destructible<ITEM>::value,
                  "items are copied as bytes and never destroyed");

public:
    IMPORT_DATA_ITEM_LIST() = default;
    IMPORT_DATA_ITEM_LIST(const IMPORT_DATA_ITEM_LIST& other) { *this = other; }
    IMPORT_DATA_ITEM_LIST(IMPORT_DATA_ITEM_LIST&& other) noexcept { *this = std::move(other); }
    IMPORT_DATA_ITEM_LIST& operator=(const IMPORT_DATA_ITEM_LIST& other)
    {
        if (this == &other)
            return *this;
        clear();
        for (std::size_t chunk = 0; chunk < other.m_chunks.size(); ++chunk)
        {
            add_chunk();
            std::memcpy(m_chunks.back().begin, other.m_chunks[chunk].begin, chunk_items(chunk) * sizeof(ITEM));
        }
        m_size = other.m_size;
        if (!m_chunks.empty())
        {
            m_next = reinterpret_cast<ITEM*>(m_chunks.back().begin) +
                     (other.m_next - reinterpret_cast<const ITEM*>(other.m_chunks.back().begin));
        }
        return *this;
    }
    IMPORT_DATA_ITEM_LIST& operator=(IMPORT_DATA_ITEM_LIST&& other) noexcept
    {
        // The chunks keep their places, so the cursor stays valid.
        m_chunks = std::move(other.m_chunks);
        m_size = other.m_size;
        m_end = other.m_end;
        m_next = other.m_next;
        other.clear();
        return *this;
    }

    std::size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    const ITEM& operator[](std::size_t index) const
    {
        std::size_t chunk = 0;
        std::size_t place = 0;
        locate(index, chunk, place);
        return reinterpret_cast<const ITEM*>(m_chunks[chunk].begin)[place];
    }
    template <typename... ARGUMENTS>
    void emplace_back(ARGUMENTS&&... arguments)
    {
        if (m_size == m_end)
            add_chunk();
        new (m_next) ITEM(std::forward<ARGUMENTS>(arguments)...);
        ++m_next;
        ++m_size;
    }
    // Gives back all chunks.
    void clear()
    {
        m_chunks.clear();
        m_size = 0;
        m_end = 0;
        m_next = nullptr;
    }

private:
    static constexpr unsigned s_first_bits = 6;
    static constexpr unsigned s_last_bits = 15;
    // Items in the chunks that grow (the chunks before s_last_bits - s_first_bits + 1).
    static constexpr std::size_t s_growing_chunks = s_last_bits - s_first_bits + 1;
    static constexpr std::size_t s_growing_items = ((std::size_t(1) << s_growing_chunks) - 1) << s_first_bits;

    static std::size_t chunk_items(std::size_t chunk)
    {
        return std::size_t(1) << (s_first_bits + std::min(chunk, s_growing_chunks - 1));
    }
    static void locate(std::size_t index, std::size_t& chunk, std::size_t& place)
    {
        if (index < s_growing_items)
        {
            // Chunk c begins at item 64 * (2^c - 1).
            const std::size_t units = (index >> s_first_bits) + 1;
            chunk = static_cast<std::size_t>(63 - __builtin_clzll(static_cast<unsigned long long>(units)));
            place = index - (((std::size_t(1) << chunk) - 1) << s_first_bits);
            return;
        }
        const std::size_t past = index - s_growing_items;
        chunk = s_growing_chunks + (past >> s_last_bits);
        place = past & ((std::size_t(1) << s_last_bits) - 1);
    }
    void add_chunk()
    {
        const std::size_t items = chunk_items(m_chunks.size());
        m_chunks.push_back(IMPORT_DATA_STORE::make_buffer(items * sizeof(ITEM)));
        m_next = reinterpret_cast<ITEM*>(m_chunks.back().begin);
        m_end += items;
    }

    std::vector<IMPORT_DATA_STORE::BUFFER> m_chunks;
    std::size_t m_size = 0;
    // Items that the chunks taken hold, and where the next item goes.
    std::size_t m_end = 0;
    ITEM* m_next = nullptr;
};
