#include "import_data_store.h"

#include "zan_exception.h"

#include <algorithm>
#include <cstring>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace
{
// Maps the whole pages of a new buffer in one call, instead of one fault per
// page as it is first written: on some systems each fault costs as much as
// writing several pages. Where the call is not known, the pages fault as
// they are written.
void prefault(void* buffer, std::size_t size)
{
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
    static const auto s_page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto begin = (reinterpret_cast<std::uintptr_t>(buffer) + s_page - 1) & ~(s_page - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(buffer) + size) & ~(s_page - 1);
    if (end > begin)
        madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE);
#else
    (void)buffer;
    (void)size;
#endif
}
} // namespace

IMPORT_DATA_STORE::IMPORT_DATA_STORE(const IMPORT_DATA_STORE& other) : IMPORT_DATA_STORE()
{
    *this = other;
}

IMPORT_DATA_STORE& IMPORT_DATA_STORE::operator=(const IMPORT_DATA_STORE& other)
{
    if (this == &other)
        return *this;
    // The name index refers to the names' own text, so it is built anew.
    m_names = other.m_names;
    m_ids.clear();
    m_ids.reserve(m_names.size());
    for (std::size_t id = 0; id < m_names.size(); ++id)
        m_ids.emplace(m_names[id], static_cast<uint32_t>(id));

    m_pair_chunks.clear();
    m_pair_count = 0;
    const std::size_t pair_chunk_size = std::size_t(s_pair_chunk_mask) + 1;
    for (const auto& chunk : other.m_pair_chunks)
    {
        m_pair_chunks.emplace_back(new PACKED_PAIR[pair_chunk_size]);
        std::copy(chunk.get(), chunk.get() + pair_chunk_size, m_pair_chunks.back().get());
    }
    m_pair_count = other.m_pair_count;
    m_wide_pairs = other.m_wide_pairs;

    // Each buffer takes as many offset slots as its size spans, in turn.
    m_text_buffers.clear();
    m_text_slots.clear();
    for (const auto& buffer : other.m_text_buffers)
    {
        m_text_buffers.emplace_back(std::unique_ptr<char[]>(new char[buffer.second]), buffer.second);
        char* const copy = m_text_buffers.back().first.get();
        std::memcpy(copy, buffer.first.get(), buffer.second);
        for (std::size_t at = 0; at < buffer.second; at += s_text_chunk_size)
            m_text_slots.push_back(copy + at);
    }
    // The copy's last buffer takes text where the original's would.
    m_text_cursor = nullptr;
    m_text_room = 0;
    if (other.m_text_cursor != nullptr)
    {
        m_text_cursor =
            m_text_buffers.back().first.get() + (other.m_text_cursor - other.m_text_buffers.back().first.get());
        m_text_room = other.m_text_room;
    }
    m_text_size = other.m_text_size;
    return *this;
}

IMPORT_DATA_STORE::~IMPORT_DATA_STORE() = default;

uint32_t IMPORT_DATA_STORE::intern(std::string_view name)
{
    const auto found = m_ids.find(name);
    if (found != m_ids.end())
        return found->second;
    ZAN_ASSERT(m_names.size() < s_no_name);
    const auto id = static_cast<uint32_t>(m_names.size());
    m_names.emplace_back(name);
    m_ids.emplace(m_names.back(), id);
    return id;
}

uint32_t IMPORT_DATA_STORE::find(std::string_view name) const
{
    const auto found = m_ids.find(name);
    return found == m_ids.end() ? s_no_name : found->second;
}

void IMPORT_DATA_STORE::add_pair_chunk()
{
    // Pair numbers are 32-bit: the files read are far smaller than 4 GiB.
    ZAN_ASSERT(m_pair_count <= UINT32_MAX - s_pair_chunk_mask - 1);
    m_pair_chunks.emplace_back(new PACKED_PAIR[std::size_t(s_pair_chunk_mask) + 1]);
    prefault(m_pair_chunks.back().get(), sizeof(PACKED_PAIR) * (std::size_t(s_pair_chunk_mask) + 1));
}

IMPORT_DATA_STORE::PACKED_PAIR IMPORT_DATA_STORE::add_wide_pair(const PAIR& pair)
{
    ZAN_ASSERT(m_wide_pairs.size() < UINT32_MAX);
    m_wide_pairs.push_back(pair);
    return PACKED_PAIR{s_wide_size, static_cast<uint32_t>(m_wide_pairs.size() - 1)};
}

uint32_t IMPORT_DATA_STORE::add_text_slow(std::string_view text)
{
    const std::size_t size = text.size();
    if (size == 0)
        return static_cast<uint32_t>(m_text_size);
    // A new buffer, at the next whole chunk: a chunk, or a piece larger than
    // one in a buffer of its own, after which the next piece starts a chunk.
    const std::size_t in_chunk = m_text_size & s_text_chunk_mask;
    const std::size_t begin = in_chunk == 0 ? m_text_size : m_text_size - in_chunk + s_text_chunk_size;
    const std::size_t buffer_size = std::max(size, s_text_chunk_size);
    const std::size_t slots = (buffer_size + s_text_chunk_size - 1) / s_text_chunk_size;
    // Offsets are 32-bit: the files read are far smaller than 4 GiB.
    ZAN_ASSERT(begin <= UINT32_MAX && slots * s_text_chunk_size <= UINT32_MAX - begin);
    m_text_buffers.emplace_back(std::unique_ptr<char[]>(new char[buffer_size]), buffer_size);
    char* const buffer = m_text_buffers.back().first.get();
    prefault(buffer, buffer_size);
    for (std::size_t slot = 0; slot < slots; ++slot)
        m_text_slots.push_back(buffer + slot * s_text_chunk_size);
    std::memcpy(buffer, text.data(), size);
    if (size > s_text_chunk_size)
    {
        // Nothing more goes into a piece's own buffer.
        m_text_size = begin + slots * s_text_chunk_size;
        m_text_cursor = nullptr;
        m_text_room = 0;
    }
    else
    {
        m_text_size = begin + size;
        m_text_cursor = buffer + size;
        m_text_room = s_text_chunk_size - size;
    }
    return static_cast<uint32_t>(begin);
}

uint32_t IMPORT_DATA_STORE::add_pair(uint32_t key, std::string_view value)
{
    const uint32_t begin = add_text(value);
    add_pair_at(key, begin, static_cast<uint32_t>(value.size()));
    return m_pair_count - 1;
}
