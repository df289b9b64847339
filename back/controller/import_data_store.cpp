#include "import_data_store.h"

#include "zan_exception.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <new>
#include <unordered_map>
#include <utility>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace
{
// Buffers of at least a large page start at a large page and are asked to be
// held in large pages: on some systems mapping a small page and writing it
// first costs as much as writing several pages, a large page about as much
// as one small one.
constexpr std::size_t s_large_page_size = std::size_t(2) << 20;
// The first text buffer, small for small files.
constexpr std::size_t s_min_text_buffer_size = std::size_t(64) << 10;
// Pair and text buffers grow up to these sizes.
constexpr std::size_t s_max_pair_chunks_per_buffer = 64;
constexpr std::size_t s_max_text_buffer_size = std::size_t(16) << 20;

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

// Whether a buffer of the size starts at a large page.
bool in_large_pages(std::size_t size)
{
    return size >= s_large_page_size;
}

void free_buffer(char* memory, std::size_t size)
{
    if (in_large_pages(size))
        ::operator delete[](memory, std::align_val_t(s_large_page_size));
    else
        delete[] memory;
}

// The buffers of stores that are gone, kept for the next stores that ask for
// buffers of their sizes: files read one after another then do not each
// map, fault in and give back fresh memory (whether the allocator keeps or
// returns freed memory depends on how earlier blocks happened to lie). At
// most s_max_spare_bytes are kept, for the whole process, and only buffers of
// at least a page: the allocator serves smaller ones well. They are kept by
// size, as tables of many blocks leave many buffers of a few sizes.
constexpr std::size_t s_max_spare_bytes = std::size_t(16) << 20;
constexpr std::size_t s_min_spare_size = std::size_t(4) << 10;

struct SPARE_BUFFERS
{
    std::mutex mutex;
    std::unordered_map<std::size_t, std::vector<char*>> by_size;
    std::size_t bytes = 0;
};

SPARE_BUFFERS& spare_buffers()
{
    // Never destroyed: a store may be destroyed while statics are.
    static SPARE_BUFFERS* const s_spare = new SPARE_BUFFERS();
    return *s_spare;
}

// A spare buffer of the size, or null.
char* take_spare_buffer(std::size_t size)
{
    if (size < s_min_spare_size)
        return nullptr;
    SPARE_BUFFERS& spare = spare_buffers();
    const std::lock_guard<std::mutex> lock(spare.mutex);
    // A size is kept only while it has a buffer.
    const auto kept = spare.by_size.find(size);
    if (kept == spare.by_size.end())
        return nullptr;
    char* const memory = kept->second.back();
    kept->second.pop_back();
    // Sizes with no buffer left are dropped, so that the sizes kept stay few.
    if (kept->second.empty())
        spare.by_size.erase(kept);
    spare.bytes -= size;
    return memory;
}
} // namespace

void IMPORT_DATA_STORE::BUFFER::RELEASE::operator()(char* block) const
{
    if (size >= s_min_spare_size)
    {
        SPARE_BUFFERS& spare = spare_buffers();
        const std::lock_guard<std::mutex> lock(spare.mutex);
        if (spare.bytes + size <= s_max_spare_bytes)
        {
            try
            {
                spare.by_size[size].push_back(block);
                spare.bytes += size;
                return;
            }
            catch (const std::bad_alloc&)
            {
                // No room to keep it: it is freed, and a size left without
                // a buffer is dropped.
                const auto kept = spare.by_size.find(size);
                if (kept != spare.by_size.end() && kept->second.empty())
                    spare.by_size.erase(kept);
            }
        }
    }
    free_buffer(block, size);
}

void IMPORT_DATA_STORE::release_spare_buffers()
{
    SPARE_BUFFERS& spare = spare_buffers();
    std::unordered_map<std::size_t, std::vector<char*>> by_size;
    {
        const std::lock_guard<std::mutex> lock(spare.mutex);
        by_size.swap(spare.by_size);
        spare.bytes = 0;
    }
    for (const auto& kept : by_size)
    {
        for (char* const memory : kept.second)
            free_buffer(memory, kept.first);
    }
}

IMPORT_DATA_STORE::BUFFER IMPORT_DATA_STORE::make_buffer(std::size_t size)
{
    BUFFER buffer;
    // A spare buffer has its pages mapped already.
    if (char* const spare = take_spare_buffer(size))
    {
        buffer.memory = std::unique_ptr<char, BUFFER::RELEASE>(spare, BUFFER::RELEASE{size});
        buffer.begin = spare;
        buffer.size = size;
        return buffer;
    }
    const bool large_pages = in_large_pages(size);
    char* const memory =
        large_pages ? static_cast<char*>(::operator new[](size, std::align_val_t(s_large_page_size))) : new char[size];
    buffer.memory = std::unique_ptr<char, BUFFER::RELEASE>(memory, BUFFER::RELEASE{size});
    buffer.begin = memory;
    buffer.size = size;
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    // Only a hint: where large pages are not to be had, small ones serve.
    if (large_pages)
        madvise(buffer.begin, size & ~(s_large_page_size - 1), MADV_HUGEPAGE);
#endif
    prefault(buffer.begin, size);
    return buffer;
}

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

    // The copy holds all pairs in one buffer, and each text buffer anew.
    copy_chunks(m_pairs, other.m_pairs, s_pair_chunk_bytes);
    m_wide_pairs = other.m_wide_pairs;
    m_shapes = other.m_shapes;
    m_shape_keys = other.m_shape_keys;
    copy_chunks(m_shaped_values, other.m_shaped_values, s_shaped_value_chunk_bytes);

    // Each buffer takes as many offset slots as its size spans, in turn.
    m_text_buffers.clear();
    m_text_slots.clear();
    for (const BUFFER& buffer : other.m_text_buffers)
    {
        m_text_buffers.push_back(make_buffer(buffer.size));
        char* const copy = m_text_buffers.back().begin;
        std::memcpy(copy, buffer.begin, buffer.size);
        for (std::size_t at = 0; at < buffer.size; at += s_text_chunk_size)
            m_text_slots.push_back(copy + at);
    }
    // The copy's last buffer takes text where the original's would.
    m_text_cursor = nullptr;
    m_text_room = 0;
    if (other.m_text_cursor != nullptr)
    {
        m_text_cursor = m_text_buffers.back().begin + (other.m_text_cursor - other.m_text_buffers.back().begin);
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

void IMPORT_DATA_STORE::add_chunk(CHUNK_LIST& list, std::size_t chunk_bytes)
{
    // Item numbers are 32-bit: the files read are far smaller than 4 GiB.
    ZAN_ASSERT(list.count <= UINT32_MAX - s_pair_chunk_mask - 1);
    if (list.free_chunks == 0)
    {
        // As many chunks as there are already, within bounds.
        list.free_chunks = std::min(std::max<std::size_t>(list.chunks.size(), 1), s_max_pair_chunks_per_buffer);
        list.buffers.push_back(make_buffer(chunk_bytes * list.free_chunks));
    }
    const BUFFER& buffer = list.buffers.back();
    list.chunks.push_back(buffer.begin + buffer.size - list.free_chunks * chunk_bytes);
    --list.free_chunks;
}

void IMPORT_DATA_STORE::copy_chunks(CHUNK_LIST& list, const CHUNK_LIST& other, std::size_t chunk_bytes)
{
    list.buffers.clear();
    list.chunks.clear();
    list.free_chunks = 0;
    if (!other.chunks.empty())
    {
        list.buffers.push_back(make_buffer(chunk_bytes * other.chunks.size()));
        for (std::size_t chunk = 0; chunk < other.chunks.size(); ++chunk)
        {
            char* const copy = list.buffers.back().begin + chunk * chunk_bytes;
            std::memcpy(copy, other.chunks[chunk], chunk_bytes);
            list.chunks.push_back(copy);
        }
    }
    list.count = other.count;
}

uint32_t IMPORT_DATA_STORE::begin_shape(std::size_t size)
{
    ZAN_ASSERT(m_shapes.size() < UINT32_MAX && m_shape_keys.size() <= UINT32_MAX - size);
    m_shapes.push_back(SHAPE{static_cast<uint32_t>(m_shape_keys.size()), static_cast<uint32_t>(size)});
    return static_cast<uint32_t>(m_shapes.size() - 1);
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
    // A new buffer, at the first chunk no buffer has taken: as large as the text held
    // already, within bounds, or a piece larger than that in a buffer of its
    // own, after which the next piece starts a new buffer.
    const std::size_t begin = m_text_slots.size() * s_text_chunk_size;
    std::size_t growth = std::min(std::max(begin, s_min_text_buffer_size), s_max_text_buffer_size);
    if (growth > s_text_chunk_size)
        growth &= ~std::size_t(s_text_chunk_mask);
    const std::size_t buffer_size = std::max(size, growth);
    const std::size_t slot_count = (buffer_size + s_text_chunk_size - 1) / s_text_chunk_size;
    // Offsets are 32-bit: the files read are far smaller than 4 GiB.
    ZAN_ASSERT(begin <= UINT32_MAX && slot_count * s_text_chunk_size <= UINT32_MAX - begin);
    m_text_buffers.push_back(make_buffer(buffer_size));
    char* const buffer = m_text_buffers.back().begin;
    for (std::size_t slot = 0; slot < slot_count; ++slot)
        m_text_slots.push_back(buffer + slot * s_text_chunk_size);
    std::memcpy(buffer, text.data(), size);
    m_text_size = begin + size;
    m_text_cursor = buffer + size;
    m_text_room = buffer_size - size;
    return static_cast<uint32_t>(begin);
}

uint32_t IMPORT_DATA_STORE::add_pair(uint32_t key, std::string_view value)
{
    const uint32_t begin = add_text(value);
    add_pair_at(key, begin, static_cast<uint32_t>(value.size()));
    return m_pairs.count - 1;
}
