/*
 * Resolves the wanted keys to name numbers once, then turns each line's pairs into places, so
 * reading a value needs no text comparison. The constructor builds a lookup from name number to
 * key index, with repeated keys chained. The inline read calls find_places when the cached places
 * do not fit the line, and find_places goes through first_key_of and the chain. Blocks held as
 * hash maps bypass all this and are searched by key text.
 */
#include "import_data_key_walk.h"

#include <algorithm>

namespace
{
const std::string s_block_key = "BLOCK";
// The widest range of the keys' name numbers looked up through a table.
constexpr uint32_t s_max_table_size = 4096;
} // namespace

IMPORT_DATA_KEY_WALK::IMPORT_DATA_KEY_WALK(const IMPORT_DATA_STORE& store,
                                           const IMPORT_DATA_BLOCK& block,
                                           const std::vector<std::string>& keys)
    : m_store(&store),
      m_block(&block),
      m_keys(&keys),
      m_block_name(store.name(block.get_name_id())),
      m_block_key_id(store.find(s_block_key)),
      m_next_same(keys.size(), -1),
      m_places(keys.size(), s_absent),
      m_values(keys.size())
{
    std::vector<uint32_t> key_ids;
    key_ids.reserve(keys.size());
    uint32_t highest = 0;
    m_lowest_id = IMPORT_DATA_STORE::s_no_name;
    for (const std::string& key : keys)
    {
        key_ids.push_back(store.find(key));
        if (key_ids.back() != IMPORT_DATA_STORE::s_no_name)
        {
            m_lowest_id = std::min(m_lowest_id, key_ids.back());
            highest = std::max(highest, key_ids.back());
        }
    }
    m_any_key = m_lowest_id != IMPORT_DATA_STORE::s_no_name;
    // The unsigned difference means something only when a key was found, so m_any_key is tested
    // first.
    const bool use_table = m_any_key && highest - m_lowest_id < s_max_table_size;
    if (use_table)
        m_first_of_id.assign(highest - m_lowest_id + 1, -1);
    // Going backwards leaves the lowest index at the head of each chain. For name numbers 10, 12,
    // 10 the table has 3 entries: entry 0 gives key 0, which chains to key 2, and entry 2 gives
    // key 1.
    for (std::size_t k = keys.size(); k-- > 0;)
    {
        if (key_ids[k] == IMPORT_DATA_STORE::s_no_name)
            continue;
        int* first = nullptr;
        if (use_table)
        {
            first = &m_first_of_id[key_ids[k] - m_lowest_id];
        }
        else
        {
            // The list is still unsorted here, so it is searched linearly; first_key_of needs it
            // sorted for its binary search.
            auto found = std::find_if(m_first_of_far_id.begin(), m_first_of_far_id.end(),
                                      [&](const std::pair<uint32_t, int>& entry) { return entry.first == key_ids[k]; });
            if (found == m_first_of_far_id.end())
                found = m_first_of_far_id.insert(found, {key_ids[k], -1});
            first = &found->second;
        }
        m_next_same[k] = *first;
        *first = static_cast<int>(k);
    }
    std::sort(m_first_of_far_id.begin(), m_first_of_far_id.end());
}

int IMPORT_DATA_KEY_WALK::first_key_of(uint32_t id) const
{
    // An id below m_lowest_id wraps round to a large number, so one comparison rejects ids on both
    // sides of the table.
    if (!m_first_of_id.empty())
        return id - m_lowest_id < m_first_of_id.size() ? m_first_of_id[id - m_lowest_id] : -1;
    // Paired with -1, the id sorts before its own entry, whose index is at least 0.
    const auto found =
        std::lower_bound(m_first_of_far_id.begin(), m_first_of_far_id.end(), std::pair<uint32_t, int>(id, -1));
    return found == m_first_of_far_id.end() || found->first != id ? -1 : found->second;
}

void IMPORT_DATA_KEY_WALK::find_places(const IMPORT_DATA_BLOCK::LINE& line)
{
    std::fill(m_places.begin(), m_places.end(), s_absent);
    // A line holds each key once: the reader refuses a repeated key.
    const uint32_t size = m_any_key ? line.size(*m_store) : 0;
    for (uint32_t at = 0; at < size; ++at)
    {
        for (int k = first_key_of(line.pair(*m_store, at).key); k >= 0; k = m_next_same[static_cast<std::size_t>(k)])
            m_places[static_cast<std::size_t>(k)] = at;
    }
    if (line.holds_block_name && m_block_key_id != IMPORT_DATA_STORE::s_no_name)
    {
        for (int k = first_key_of(m_block_key_id); k >= 0; k = m_next_same[static_cast<std::size_t>(k)])
        {
            // A pair of the line's own with this key wins over the block name.
            if (m_places[static_cast<std::size_t>(k)] == s_absent)
                m_places[static_cast<std::size_t>(k)] = s_block_name_place;
        }
    }
    // Without a shape the places serve this line only; s_no_shape keeps a following shaped line
    // from reusing them.
    m_shape = line.shaped ? line.count_or_shape : s_no_shape;
    m_shape_holds_block_name = line.holds_block_name;
}

const IMPORT_DATA_KEY_WALK::KEY_VIEWS& IMPORT_DATA_KEY_WALK::read_hashed(std::size_t index)
{
    const ETL_HASH<std::string>& line = *m_block->get_lines(*m_store)[index];
    for (std::size_t k = 0; k < m_keys->size(); ++k)
    {
        const auto found = line.find((*m_keys)[k]);
        // Clears what the previous line left, so a missing key reads as empty.
        m_values[k].reset();
        if (found != line.end())
            m_values[k] = found->second;
    }
    return m_values;
}
