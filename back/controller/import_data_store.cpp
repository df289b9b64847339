#include "import_data_store.h"

#include "zan_exception.h"

#include <algorithm>
#include <functional>
#include <memory>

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
    if (!m_index.empty())
    {
        const uint32_t id = m_index[slot_of(name)];
        if (id != 0)
            return id - 1;
    }
    ZAN_ASSERT(m_names.size() < s_none - 1);
    // A name read from the text is referred to where it lies.
    const std::less_equal<const char*> not_after;
    const char* const text = m_text.data();
    auto begin = static_cast<uint32_t>(name.data() - text);
    if (!(not_after(text, name.data()) && not_after(name.data() + name.size(), text + m_text.size())))
    {
        ZAN_ASSERT(name.size() <= UINT32_MAX - m_text.size());
        begin = static_cast<uint32_t>(m_text.size());
        m_text.append(name);
    }
    m_names.push_back(NAME{begin, static_cast<uint32_t>(name.size()), s_none});
    // Grown before more than three quarters of the slots are used.
    if (m_names.size() * 4 > m_index.size() * 3)
    {
        std::vector<uint32_t>(std::max<std::size_t>(16, m_index.size() * 2)).swap(m_index);
        for (uint32_t id = 0; id < m_names.size(); ++id)
            m_index[slot_of(this->name(id))] = id + 1;
    }
    else
    {
        m_index[slot_of(name)] = static_cast<uint32_t>(m_names.size());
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
    return id == s_none ? s_none : m_names[id].block;
}

uint32_t IMPORT_DATA_STORE::block(uint32_t name_id)
{
    NAME& name = m_names[name_id];
    if (name.block == s_none)
    {
        m_block_names.push_back(name_id);
        name.block = static_cast<uint32_t>(m_block_names.size() - 1);
    }
    return name.block;
}

std::pair<const IMPORT_DATA_STORE::LINE*, const IMPORT_DATA_STORE::LINE*> IMPORT_DATA_STORE::compact_lines(
    uint32_t block) const
{
    if (block >= m_line_ends.size() || hashes(block) != nullptr)
        return {nullptr, nullptr};
    const LINE* const lines = m_lines.data();
    return {lines + (block == 0 ? 0 : m_line_ends[block - 1]), lines + m_line_ends[block]};
}

std::size_t IMPORT_DATA_STORE::line_count(uint32_t block) const
{
    if (const HASH_LINES* lines = hashes(block))
        return lines->size();
    const auto lines = compact_lines(block);
    return static_cast<std::size_t>(lines.second - lines.first);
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
    const auto lines = compact_lines(block);
    hashes.lines.reserve(static_cast<std::size_t>(lines.second - lines.first));
    for (const LINE* line = lines.first; line != lines.second; ++line)
    {
        std::unique_ptr<ETL_HASH<std::string>> hash(make_hash(block, *line));
        hashes.lines.push_back(hash.get());
        hash.release();
    }
    return m_hashes.emplace(block, std::move(hashes)).first->second.lines;
}

void IMPORT_DATA_STORE::file_lines()
{
    // Each block's run holds its lines held before, then its new ones;
    // lines of blocks held as hash maps become hash maps at once.
    std::vector<uint32_t> starts(m_block_names.size(), 0);
    for (uint32_t block = 0; block < m_line_ends.size(); ++block)
    {
        const auto held = compact_lines(block);
        starts[block] = static_cast<uint32_t>(held.second - held.first);
    }
    for (const NEW_LINE& added : m_new_lines)
    {
        if (HASH_LINES* made = hashes(added.block))
        {
            std::unique_ptr<ETL_HASH<std::string>> hash(make_hash(added.block, added.line));
            made->push_back(hash.get());
            hash.release();
        }
        else
        {
            ++starts[added.block];
        }
    }
    uint32_t total = 0;
    for (uint32_t& start : starts)
        total += std::exchange(start, total);
    // Each run is filled from its start, which moves to its end.
    std::vector<LINE> lines(total);
    for (uint32_t block = 0; block < m_line_ends.size(); ++block)
    {
        const auto held = compact_lines(block);
        std::copy(held.first, held.second, lines.begin() + starts[block]);
        starts[block] += static_cast<uint32_t>(held.second - held.first);
    }
    for (const NEW_LINE& added : m_new_lines)
    {
        if (hashes(added.block) == nullptr)
            lines[starts[added.block]++] = added.line;
    }
    m_lines.swap(lines);
    m_line_ends.swap(starts);
    std::deque<NEW_LINE>().swap(m_new_lines);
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
    const LINE& line = compact_lines(block).first[index];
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
