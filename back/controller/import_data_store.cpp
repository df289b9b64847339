#include "import_data_store.h"

#include "zan_exception.h"

#include <algorithm>
#include <cstring>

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
    m_pairs = other.m_pairs;
    m_value_chunks.clear();
    for (const auto& chunk : other.m_value_chunks)
    {
        m_value_chunks.emplace_back(new char[s_value_chunk_size]);
        std::memcpy(m_value_chunks.back().get(), chunk.get(), s_value_chunk_size);
    }
    m_value_size = other.m_value_size;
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

uint32_t IMPORT_DATA_STORE::add_pair(uint32_t key, std::string_view value)
{
    // Offsets are 32-bit: the files read are far smaller than 4 GiB.
    ZAN_ASSERT(value.size() <= UINT32_MAX - m_value_size && m_pairs.size() < UINT32_MAX);
    PAIR pair{key, static_cast<uint32_t>(m_value_size), static_cast<uint32_t>(value.size())};
    const std::size_t chunk_offset = m_value_size % s_value_chunk_size;
    if (chunk_offset != 0 && value.size() <= s_value_chunk_size - chunk_offset)
    {
        // Most values fit in the chunk begun already.
        std::memcpy(m_value_chunks.back().get() + chunk_offset, value.data(), value.size());
        m_value_size += value.size();
        m_pairs.push_back(pair);
        return static_cast<uint32_t>(m_pairs.size() - 1);
    }
    std::size_t copied = 0;
    while (copied < value.size())
    {
        const std::size_t offset = m_value_size % s_value_chunk_size;
        if (offset == 0 && m_value_size / s_value_chunk_size == m_value_chunks.size())
            m_value_chunks.emplace_back(new char[s_value_chunk_size]);
        const std::size_t take = std::min(value.size() - copied, s_value_chunk_size - offset);
        std::memcpy(m_value_chunks[m_value_size / s_value_chunk_size].get() + offset, value.data() + copied, take);
        copied += take;
        m_value_size += take;
    }
    m_pairs.push_back(pair);
    return static_cast<uint32_t>(m_pairs.size() - 1);
}

std::string IMPORT_DATA_STORE::value(const PAIR& pair) const
{
    std::string text;
    append_value(text, pair);
    return text;
}

void IMPORT_DATA_STORE::append_value(std::string& text, const PAIR& pair) const
{
    std::size_t at = pair.value_begin;
    const std::size_t end = at + pair.value_size;
    while (at < end)
    {
        const std::size_t offset = at % s_value_chunk_size;
        const std::size_t take = std::min(end - at, s_value_chunk_size - offset);
        text.append(m_value_chunks[at / s_value_chunk_size].get() + offset, take);
        at += take;
    }
}
