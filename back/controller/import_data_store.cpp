#include "import_data_store.h"

#include "zan_exception.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <numeric>

const std::string IMPORT_DATA_STORE::s_block_key = "BLOCK";

IMPORT_DATA_STORE::OWNED_LINES::OWNED_LINES(const OWNED_LINES& other)
{
    lines.reserve(other.lines.size());
    try
    {
        for (const ETL_HASH<std::string>* line : other.lines)
            lines.push_back(new ETL_HASH<std::string>(*line));
    }
    catch (...)
    {
        this->~OWNED_LINES();
        throw;
    }
}

IMPORT_DATA_STORE::OWNED_LINES::~OWNED_LINES()
{
    for (ETL_HASH<std::string>* line : lines)
        delete line;
}

std::size_t IMPORT_DATA_STORE::slot_of(std::string_view name) const
{
    const std::size_t mask = m_index.size() - 1;
    std::size_t slot = std::hash<std::string_view>()(name) & mask;
    while (m_index[slot] != 0 && this->name(m_index[slot] - 1) != name)
        slot = (slot + 1) & mask;
    return slot;
}

uint32_t IMPORT_DATA_STORE::find(std::string_view name) const
{
    return m_index.empty() ? s_none : m_index[slot_of(name)] - 1;
}

uint32_t IMPORT_DATA_STORE::intern(std::string_view name)
{
    // The free slot where a new name goes unless the index grows.
    const std::size_t slot = m_index.empty() ? 0 : slot_of(name);
    if (!m_index.empty() && m_index[slot] != 0)
        return m_index[slot] - 1;
    ZAN_ASSERT(m_names.size() < s_none - 1);
    // A name read from the text is referred to where it lies.
    const std::less_equal<const char*> not_after;
    const char* const text = m_text.data();
    auto begin = static_cast<uint32_t>(name.data() - text);
    if (!(not_after(text, name.data()) && not_after(name.data() + name.size(), text + m_text.size())))
    {
        ZAN_ASSERT(name.size() <= UINT32_MAX - m_text.size());
        begin = static_cast<uint32_t>(m_text.size());
        m_text.insert(m_text.end(), name.begin(), name.end());
    }
    m_names.push_back(NAME{begin, static_cast<uint32_t>(name.size())});
    // Grown before more than three quarters of the slots are used.
    if (m_names.size() * 4 > m_index.size() * 3)
    {
        std::vector<uint32_t>(std::max<std::size_t>(16, m_index.size() * 2)).swap(m_index);
        for (uint32_t id = 0; id < m_names.size(); ++id)
            m_index[slot_of(this->name(id))] = id + 1;
    }
    else
    {
        m_index[slot] = static_cast<uint32_t>(m_names.size());
    }
    return static_cast<uint32_t>(m_names.size() - 1);
}

const std::string& IMPORT_DATA_STORE::name_string(uint32_t id) const
{
    const auto made = m_name_strings.find(id);
    return made != m_name_strings.end() ? made->second : m_name_strings.emplace(id, name(id)).first->second;
}

uint32_t IMPORT_DATA_STORE::find_block(std::string_view name) const
{
    const uint32_t id = find(name);
    return id < m_block_of_name.size() ? m_block_of_name[id] : s_none;
}

uint32_t IMPORT_DATA_STORE::block(uint32_t name_id)
{
    if (name_id >= m_block_of_name.size())
        m_block_of_name.resize(name_id + 1, s_none);
    if (m_block_of_name[name_id] == s_none)
    {
        m_block_names.push_back(name_id);
        m_block_begin.push_back(static_cast<uint32_t>(m_lines.size()));
        m_block_of_name[name_id] = static_cast<uint32_t>(m_block_names.size() - 1);
    }
    return m_block_of_name[name_id];
}

std::size_t IMPORT_DATA_STORE::line_count(uint32_t block) const
{
    if (const HASH_LINES* lines = hashes(block))
        return lines->size();
    const std::size_t end = block + 1 < m_block_begin.size() ? m_block_begin[block + 1] : m_lines.size();
    return end - m_block_begin[block];
}

IMPORT_DATA_STORE::HASH_LINES* IMPORT_DATA_STORE::hashes(uint32_t block) const
{
    const auto made = m_hashes.find(block);
    return made == m_hashes.end() ? nullptr : &made->second.lines;
}

ETL_HASH<std::string>* IMPORT_DATA_STORE::make_hash(uint32_t block, const LINE& line) const
{
    auto hash = std::make_unique<ETL_HASH<std::string>>();
    hash->reserve(line.pair_count + line.holds_block_name);
    for (uint32_t place = 0; place < line.pair_count; ++place)
    {
        const PAIR& at = pair(line, place);
        hash->emplace(name(at.key), value(at));
    }
    if (line.holds_block_name)
        hash->emplace(s_block_key, name(block_name(block)));
    return hash.release();
}

IMPORT_DATA_STORE::HASH_LINES& IMPORT_DATA_STORE::hash_lines(uint32_t block) const
{
    if (HASH_LINES* made = hashes(block))
        return *made;
    OWNED_LINES hashes;
    hashes.lines.reserve(line_count(block));
    for (std::size_t index = 0; index < line_count(block); ++index)
    {
        std::unique_ptr<ETL_HASH<std::string>> hash(make_hash(block, line(block, index)));
        hashes.lines.push_back(hash.get());
        hash.release();
    }
    return m_hashes.emplace(block, std::move(hashes)).first->second.lines;
}

void IMPORT_DATA_STORE::add_line(uint32_t block, const LINE& line)
{
    ZAN_ASSERT(m_lines.size() + m_scattered.size() < s_none);
    if (block + 1 == m_block_begin.size() && hashes(block) == nullptr)
        m_lines.push_back(line);
    else
        m_scattered.emplace_back(block, line);
}

void IMPORT_DATA_STORE::file_lines()
{
    if (m_scattered.empty())
        return;
    // The scattered lines of each block in the order they were added, after
    // the block's filed lines (sorted by block by counting); those of a
    // block of hash maps become hash maps.
    std::vector<uint32_t> ends(m_block_begin.size() + 1, 0);
    for (const auto& scattered : m_scattered)
        ++ends[scattered.first + 1];
    std::partial_sum(ends.begin(), ends.end(), ends.begin());
    std::vector<uint32_t> order(m_scattered.size());
    for (uint32_t at = 0; at < m_scattered.size(); ++at)
        order[ends[m_scattered[at].first]++] = at;
    // ends[block] is now where the block's scattered lines end in order.
    std::deque<LINE> lines;
    std::deque<uint32_t> begins;
    for (uint32_t block = 0; block < m_block_begin.size(); ++block)
    {
        HASH_LINES* const made = hashes(block);
        begins.push_back(static_cast<uint32_t>(lines.size()));
        if (made == nullptr)
            lines.insert(lines.end(), m_lines.begin() + m_block_begin[block],
                         m_lines.begin() + static_cast<std::ptrdiff_t>(m_block_begin[block] + line_count(block)));
        for (std::size_t at = block == 0 ? 0 : ends[block - 1]; at < ends[block]; ++at)
        {
            const LINE& line = m_scattered[order[at]].second;
            if (made == nullptr)
            {
                lines.push_back(line);
                continue;
            }
            std::unique_ptr<ETL_HASH<std::string>> hash(make_hash(block, line));
            made->push_back(hash.get());
            hash.release();
        }
    }
    m_lines.swap(lines);
    m_block_begin.swap(begins);
    std::vector<std::pair<uint32_t, LINE>>().swap(m_scattered);
}

bool IMPORT_DATA_STORE::find_value(uint32_t block,
                                   std::size_t index,
                                   const std::string& key,
                                   std::string* found_value) const
{
    if (const HASH_LINES* lines = hashes(block))
    {
        const ETL_HASH<std::string>& line = *(*lines)[index];
        const auto found = line.find(key);
        if (found != line.end() && found_value != nullptr)
            *found_value = found->second;
        return found != line.end();
    }
    const LINE& line = this->line(block, index);
    if (line.holds_block_name && key == s_block_key)
    {
        if (found_value != nullptr)
            found_value->assign(name(block_name(block)));
        return true;
    }
    const uint32_t id = find(key);
    for (uint32_t place = 0; place < line.pair_count && id != s_none; ++place)
    {
        if (pair(line, place).key == id)
        {
            if (found_value != nullptr)
                found_value->assign(value(pair(line, place)));
            return true;
        }
    }
    return false;
}
