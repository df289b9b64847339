#include "import_data_store.h"

#include <utility>

const std::string IMPORT_DATA_STORE::s_block_key = "BLOCK";

IMPORT_DATA_STORE::BLOCK::BLOCK(const BLOCK& other) : name(other.name), lines(other.lines)
{
    if (other.hashes == nullptr)
        return;
    hashes = std::make_unique<HASH_LINES>();
    hashes->reserve(other.hashes->size());
    for (const ETL_HASH<std::string>* line : *other.hashes)
        hashes->push_back(new ETL_HASH<std::string>(*line));
}

IMPORT_DATA_STORE::BLOCK& IMPORT_DATA_STORE::BLOCK::operator=(BLOCK other) noexcept
{
    std::swap(name, other.name);
    std::swap(lines, other.lines);
    std::swap(hashes, other.hashes);
    return *this;
}

IMPORT_DATA_STORE::BLOCK::~BLOCK()
{
    if (hashes != nullptr)
    {
        for (ETL_HASH<std::string>* line : *hashes)
            delete line;
    }
}

IMPORT_DATA_STORE::IMPORT_DATA_STORE(const IMPORT_DATA_STORE& other)
    : m_names(other.m_names),
      m_text(other.m_text),
      m_pairs(other.m_pairs),
      m_blocks(other.m_blocks),
      m_block_of_name(other.m_block_of_name)
{
    // The map refers to the names of this store.
    m_ids.reserve(m_names.size());
    for (std::size_t id = 0; id < m_names.size(); ++id)
        m_ids.emplace(m_names[id], static_cast<uint32_t>(id));
}

IMPORT_DATA_STORE& IMPORT_DATA_STORE::operator=(IMPORT_DATA_STORE other) noexcept
{
    std::swap(m_names, other.m_names);
    std::swap(m_ids, other.m_ids);
    std::swap(m_text, other.m_text);
    std::swap(m_pairs, other.m_pairs);
    std::swap(m_blocks, other.m_blocks);
    std::swap(m_block_of_name, other.m_block_of_name);
    return *this;
}

uint32_t IMPORT_DATA_STORE::intern(std::string_view name)
{
    const auto found = m_ids.find(name);
    if (found != m_ids.end())
        return found->second;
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

const IMPORT_DATA_STORE::BLOCK* IMPORT_DATA_STORE::find_block(std::string_view name) const
{
    const uint32_t id = find(name);
    if (id >= m_block_of_name.size() || m_block_of_name[id] == 0)
        return nullptr;
    return &m_blocks[m_block_of_name[id] - 1];
}

IMPORT_DATA_STORE::BLOCK& IMPORT_DATA_STORE::block(uint32_t name_id)
{
    if (name_id >= m_block_of_name.size())
        m_block_of_name.resize(name_id + 1, 0);
    if (m_block_of_name[name_id] == 0)
    {
        m_blocks.emplace_back(name_id);
        m_block_of_name[name_id] = static_cast<uint32_t>(m_blocks.size());
    }
    return m_blocks[m_block_of_name[name_id] - 1];
}

std::unique_ptr<ETL_HASH<std::string>> IMPORT_DATA_STORE::make_hash(const BLOCK& block, const LINE& line) const
{
    auto hash = std::make_unique<ETL_HASH<std::string>>();
    hash->reserve(line.pair_count + line.holds_block_name);
    for (uint32_t place = 0; place < line.pair_count; ++place)
    {
        const PAIR& at = pair(line, place);
        hash->emplace(name(at.key), std::string(value(at)));
    }
    if (line.holds_block_name)
        hash->emplace(s_block_key, name(block.name));
    return hash;
}

const IMPORT_DATA_STORE::HASH_LINES& IMPORT_DATA_STORE::lines(const BLOCK& block) const
{
    BLOCK& made = m_blocks[m_block_of_name[block.name] - 1];
    if (made.hashes == nullptr)
    {
        auto hashes = std::make_unique<HASH_LINES>();
        hashes->reserve(made.lines.size());
        try
        {
            for (const LINE& line : made.lines)
                hashes->push_back(make_hash(made, line).release());
        }
        catch (...)
        {
            for (ETL_HASH<std::string>* line : *hashes)
                delete line;
            throw;
        }
        made.hashes = std::move(hashes);
        std::vector<LINE>().swap(made.lines);
    }
    return *made.hashes;
}

void IMPORT_DATA_STORE::add_line(BLOCK& block, const LINE& line)
{
    if (block.hashes == nullptr)
    {
        block.lines.push_back(line);
        return;
    }
    std::unique_ptr<ETL_HASH<std::string>> hash = make_hash(block, line);
    block.hashes->push_back(hash.get());
    hash.release();
}

bool IMPORT_DATA_STORE::find_value(const BLOCK& block,
                                   std::size_t index,
                                   const std::string& key,
                                   std::string* found_value) const
{
    if (block.hashes != nullptr)
    {
        const ETL_HASH<std::string>& line = *(*block.hashes)[index];
        const auto found = line.find(key);
        if (found != line.end() && found_value != nullptr)
            *found_value = found->second;
        return found != line.end();
    }
    const LINE& line = block.lines[index];
    if (line.holds_block_name && key == s_block_key)
    {
        if (found_value != nullptr)
            *found_value = name(block.name);
        return true;
    }
    const uint32_t id = find(key);
    for (uint32_t place = 0; place < line.pair_count && id != s_no_name; ++place)
    {
        if (pair(line, place).key == id)
        {
            if (found_value != nullptr)
                *found_value = std::string(value(pair(line, place)));
            return true;
        }
    }
    return false;
}
