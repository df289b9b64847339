/*
 * Keeps a block's lines in one of two forms: compact records that point into the store, or
 * heap-allocated hash maps owned through raw pointers. A block starts compact, and the first
 * get_lines call converts it for good, after which add_hash_line takes new lines. find_value and
 * make_hash both read a compact line pair by pair and supply the "BLOCK" entry from m_name_id, as
 * the store holds no pair for it.
 */
#include "import_data_block.h"

#include <utility>

namespace
{
const std::string s_block_key = "BLOCK";

// The vector holds raw pointers, so destroying it alone would leak the maps; the vector itself
// stays with its unique_ptr.
void delete_lines(IMPORT_DATA_BLOCK::LINES* lines)
{
    if (lines == nullptr)
        return;
    for (ETL_HASH<std::string>* line : *lines)
        delete line;
    lines->clear();
}
} // namespace

IMPORT_DATA_BLOCK::IMPORT_DATA_BLOCK(uint32_t name_id) : m_name_id(name_id)
{
}

IMPORT_DATA_BLOCK::IMPORT_DATA_BLOCK(const IMPORT_DATA_BLOCK& other)
    : m_name_id(other.m_name_id), m_lines(other.m_lines)
{
    if (other.m_hashes == nullptr)
        return;
    auto hashes = std::make_unique<LINES>();
    // With room reserved, push_back cannot throw and lose a map just allocated; only making a map
    // can, and the catch frees those made so far.
    hashes->reserve(other.m_hashes->size());
    try
    {
        for (const ETL_HASH<std::string>* line : *other.m_hashes)
            hashes->push_back(new ETL_HASH<std::string>(*line));
    }
    catch (...)
    {
        delete_lines(hashes.get());
        throw;
    }
    m_hashes = std::move(hashes);
}

IMPORT_DATA_BLOCK::IMPORT_DATA_BLOCK(IMPORT_DATA_BLOCK&& other) noexcept
    : m_name_id(other.m_name_id), m_lines(std::move(other.m_lines)), m_hashes(std::move(other.m_hashes))
{
    other.m_lines.clear();
}

IMPORT_DATA_BLOCK& IMPORT_DATA_BLOCK::operator=(IMPORT_DATA_BLOCK other) noexcept
{
    // The parameter is already a copy or a moved block, so swapping cannot fail, and its
    // destructor frees the old hash maps.
    std::swap(m_name_id, other.m_name_id);
    std::swap(m_lines, other.m_lines);
    std::swap(m_hashes, other.m_hashes);
    return *this;
}

IMPORT_DATA_BLOCK::~IMPORT_DATA_BLOCK()
{
    delete_lines(m_hashes.get());
}

void IMPORT_DATA_BLOCK::add_hash_line(const LINE& line, const IMPORT_DATA_STORE& store)
{
    // Reserving comes first because release() gives up ownership: a push_back that failed to grow
    // would leak the map.
    m_hashes->reserve(m_hashes->size() + 1);
    m_hashes->push_back(make_hash(store, line).release());
}

bool IMPORT_DATA_BLOCK::find_value(const IMPORT_DATA_STORE& store,
                                   std::size_t index,
                                   uint32_t key,
                                   std::string* value) const
{
    const LINE& line = m_lines[index];
    const uint32_t size = line.size(store);
    for (uint32_t at = 0; at < size; ++at)
    {
        const IMPORT_DATA_STORE::PAIR pair = line.pair(store, at);
        if (pair.key == key)
        {
            if (value != nullptr)
            {
                // Reuses the text's buffer: callers read many values in turn.
                value->clear();
                store.append_value(*value, pair);
            }
            return true;
        }
    }
    // Reached only when no stored pair matched; the flag is tested first, which spares most
    // lookups the name comparison.
    if (line.holds_block_name && store.name(key) == s_block_key)
    {
        if (value != nullptr)
            *value = store.name(m_name_id);
        return true;
    }
    return false;
}

std::unique_ptr<ETL_HASH<std::string>> IMPORT_DATA_BLOCK::make_hash(const IMPORT_DATA_STORE& store,
                                                                    const LINE& line) const
{
    auto hash = std::make_unique<ETL_HASH<std::string>>();
    const uint32_t size = line.size(store);
    // One more than the stored pairs, for "BLOCK": a line of 3 pairs may give 4 entries.
    hash->reserve(size + 1);
    if (line.holds_block_name)
        hash->emplace(s_block_key, store.name(m_name_id));
    for (uint32_t at = 0; at < size; ++at)
    {
        const IMPORT_DATA_STORE::PAIR pair = line.pair(store, at);
        hash->emplace(store.name(pair.key), store.value(pair));
    }
    return hash;
}

const IMPORT_DATA_BLOCK::LINES& IMPORT_DATA_BLOCK::get_lines(const IMPORT_DATA_STORE& store) const
{
    if (m_hashes == nullptr)
    {
        auto hashes = std::make_unique<LINES>();
        hashes->reserve(m_lines.size());
        try
        {
            for (std::size_t line = 0; line < m_lines.size(); ++line)
                hashes->push_back(make_hash(store, m_lines[line]).release());
        }
        catch (...)
        {
            delete_lines(hashes.get());
            throw;
        }
        // The compact lines are dropped only once every map exists, so a failure above leaves the
        // block unchanged.
        m_hashes = std::move(hashes);
        m_lines.clear();
    }
    return *m_hashes;
}
