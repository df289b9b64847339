#include "import_data_store.h"

#include "zan_exception.h"

#include <memory>
#include <numeric>

const std::string IMPORT_DATA_STORE::s_block_key = "BLOCK";
const std::string IMPORT_DATA_STORE::s_regulator_key = "DOVRIANT_REGULATOR";

// Made whole first, so that the lines copied so far are deleted should a copy
// fail.
IMPORT_DATA_STORE::OWNED_LINES::OWNED_LINES(const OWNED_LINES& other) : OWNED_LINES()
{
    lines.reserve(other.lines.size());
    for (const ETL_HASH<std::string>* line : other.lines)
        lines.push_back(new ETL_HASH<std::string>(*line));
}

IMPORT_DATA_STORE::OWNED_LINES::~OWNED_LINES()
{
    for (ETL_HASH<std::string>* line : lines)
        delete line;
}

namespace
{
// Whether a character ends a key of the text.
bool ends_key(char c)
{
    return c == ',' || c == '\n' || c == '\r';
}

// Past this many keys, or block names, a name index takes room at once for
// as many as the rest of the text can hold, so that a file of very many
// names does not place them again at every doubling.
constexpr std::size_t s_many_names = 4096;

// The most names that the text after name can add to count: one for each
// mark after it (a key for every two commas, a block for every line end).
std::size_t names_room(std::string_view text, std::string_view name, std::size_t count, char mark, std::size_t per_name)
{
    const auto rest = text.substr(static_cast<std::size_t>(name.data() - text.data()));
    return std::min<std::size_t>(
        IMPORT_NAME_INDEX::s_capacity,
        count + static_cast<std::size_t>(std::count(rest.begin(), rest.end(), mark)) / per_name + 1);
}
} // namespace

std::string_view IMPORT_DATA_STORE::key_at(uint32_t begin) const
{
    const char* const key = m_text.data() + begin;
    return std::string_view(key,
                            static_cast<std::size_t>(std::find_if(key, m_text.data() + m_text.size(), ends_key) - key));
}

uint32_t IMPORT_DATA_STORE::claim_key(std::string_view key, std::size_t key_hash)
{
    // A key of the text is followed there by a comma, a line end or the end of
    // the text, so it equals a key that begins the same where that follows.
    const std::string_view text = text_view();
    IMPORT_NAME_INDEX::PROBE probe = m_keys.find(key, key_hash, [this, &text](uint32_t id, std::string_view name) {
        const uint32_t begin = m_key_begins[id];
        return text.compare(begin, name.size(), name) == 0 &&
               (begin + name.size() == text.size() || ends_key(text[begin + name.size()]));
    });
    const uint32_t found = IMPORT_NAME_INDEX::entry(probe);
    if (found != IMPORT_NAME_INDEX::s_free)
        return found;
    ZAN_ASSERT(m_key_begins.size() < IMPORT_NAME_INDEX::s_capacity);
    const auto id = static_cast<uint32_t>(m_key_begins.size());
    m_key_begins.push_back(static_cast<uint32_t>(key.data() - text.data()));
    const auto name_of = [this](uint32_t at) { return key_at(m_key_begins[at]); };
    if (id == s_many_names)
    {
        m_keys.reserve(names_room(text, key, id, ',', 2), name_of);
        probe = m_keys.find(key, key_hash, [](uint32_t, std::string_view) { return false; });
    }
    m_keys.add(probe, name_of);
    return id;
}

void IMPORT_DATA_STORE::keep_decoded(std::string_view raw, std::string_view decoded)
{
    ZAN_ASSERT(decoded.size() <= UINT32_MAX - m_extra.size());
    m_decoded.push_back(DECODED{static_cast<uint32_t>(raw.data() - m_text.data()),
                                static_cast<uint32_t>(m_extra.size()), static_cast<uint32_t>(decoded.size())});
    m_extra.append(decoded);
}

std::string_view IMPORT_DATA_STORE::block_name(uint32_t block) const
{
    const NAME& name = m_block_names[block];
    return std::string_view((name.extra ? m_extra.data() : m_text.data()) + name.begin, name.size);
}

uint32_t IMPORT_DATA_STORE::find_block(std::string_view name) const
{
    const uint32_t found = IMPORT_NAME_INDEX::entry(
        m_blocks.find(name, IMPORT_NAME_INDEX::hash(name),
                      [this](uint32_t block, std::string_view wanted) { return block_name(block) == wanted; }));
    return found == IMPORT_NAME_INDEX::s_free ? s_none : found;
}

uint32_t IMPORT_DATA_STORE::block(std::string_view name, std::size_t name_hash)
{
    IMPORT_NAME_INDEX::PROBE probe = m_blocks.find(
        name, name_hash, [this](uint32_t block, std::string_view wanted) { return block_name(block) == wanted; });
    if (IMPORT_NAME_INDEX::entry(probe) != IMPORT_NAME_INDEX::s_free)
        return IMPORT_NAME_INDEX::entry(probe);
    ZAN_ASSERT(m_block_names.size() < IMPORT_NAME_INDEX::s_capacity && name.size() < (1U << 31));
    // A name read from the text is referred to where it lies.
    const std::less_equal<const char*> not_after;
    const bool in_text =
        not_after(m_text.data(), name.data()) && not_after(name.data() + name.size(), m_text.data() + m_text.size());
    if (!in_text)
        ZAN_ASSERT(name.size() <= UINT32_MAX - m_extra.size());
    const auto begin = static_cast<uint32_t>(in_text ? name.data() - m_text.data() : m_extra.size());
    if (!in_text)
        m_extra.append(name);
    m_block_names.push_back(NAME{begin, static_cast<uint32_t>(name.size()), !in_text});
    m_block_begin.push_back(static_cast<uint32_t>(m_lines.size()));
    const auto block = static_cast<uint32_t>(m_block_names.size() - 1);
    const auto name_of = [this](uint32_t at) { return block_name(at); };
    if (block == s_many_names && in_text)
    {
        m_blocks.reserve(names_room(text_view(), name, block, '\n', 1), name_of);
        probe = m_blocks.find(name, name_hash, [](uint32_t, std::string_view) { return false; });
    }
    m_blocks.add(probe, name_of);
    return block;
}

std::size_t IMPORT_DATA_STORE::text_line_count(uint32_t block) const
{
    const std::size_t end = block + 1 < m_block_begin.size() ? m_block_begin[block + 1] : m_lines.size();
    return end - m_block_begin[block];
}

std::size_t IMPORT_DATA_STORE::line_count(uint32_t block) const
{
    if (const HASH_LINES* lines = hashes(block))
        return lines->size();
    if (const auto packed = m_packed.find(block); packed != m_packed.end())
        return packed->second.ends.size();
    return text_line_count(block);
}

uint32_t IMPORT_DATA_STORE::text_line_begin(uint32_t block, std::size_t index) const
{
    // The hash maps made of a block begin with its lines of the text; once
    // lines are removed or added the text's lines no longer match them.
    const std::size_t text_lines = text_line_count(block);
    const HASH_LINES* lines = hashes(block);
    if (index >= text_lines || (lines != nullptr && lines->size() != text_lines))
        return s_none;
    return m_lines[m_block_begin[block] + index].begin;
}

IMPORT_DATA_STORE::PACKED_LINES& IMPORT_DATA_STORE::packed_block(uint32_t block)
{
    ZAN_ASSERT(hashes(block) == nullptr && !holds_text_lines(block));
    return m_packed[block];
}

uint32_t IMPORT_DATA_STORE::packed_key(std::string_view key)
{
    const auto known = m_packed_key_numbers.find(key);
    if (known != m_packed_key_numbers.end())
        return known->second;
    const auto number = static_cast<uint32_t>(m_packed_keys.size());
    m_packed_keys.emplace_back(key);
    m_packed_key_numbers.emplace(m_packed_keys.back(), number);
    return number;
}

IMPORT_DATA_STORE::HASH_LINES* IMPORT_DATA_STORE::hashes(uint32_t block) const
{
    const auto made = m_hashes.find(block);
    return made == m_hashes.end() ? nullptr : &made->second.lines;
}

ETL_HASH<std::string>* IMPORT_DATA_STORE::make_hash(uint32_t block, const LINE& line) const
{
    auto hash = std::make_unique<ETL_HASH<std::string>>();
    visit_text_line(block, line, [&hash](std::string_view key, std::string_view value) { hash->emplace(key, value); });
    return hash.release();
}

IMPORT_DATA_STORE::HASH_LINES& IMPORT_DATA_STORE::hash_lines(uint32_t block) const
{
    if (HASH_LINES* made = hashes(block))
        return *made;
    OWNED_LINES hashes;
    hashes.lines.reserve(line_count(block));
    // The room is taken first: the lines are filed as they are made.
    const auto packed = m_packed.find(block);
    for (std::size_t index = 0; index < line_count(block); ++index)
    {
        if (packed == m_packed.end())
        {
            hashes.lines.push_back(make_hash(block, m_lines[m_block_begin[block] + index]));
            continue;
        }
        auto hash = std::make_unique<ETL_HASH<std::string>>();
        visit_packed_line(packed->second, index,
                          [&hash](std::string_view key, std::string_view value) { hash->emplace(key, value); });
        hashes.lines.push_back(hash.release());
    }
    HASH_LINES& made = m_hashes.emplace(block, std::move(hashes)).first->second.lines;
    if (packed != m_packed.end())
        m_packed.erase(packed);
    return made;
}

void IMPORT_DATA_STORE::add_line(uint32_t block, const LINE& line)
{
    ZAN_ASSERT(m_lines.size() + m_scattered.size() < s_none);
    // A block of packed lines takes lines of the text as hash maps.
    if (m_packed.count(block) != 0)
        hash_lines(block);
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
                         m_lines.begin() + static_cast<std::ptrdiff_t>(m_block_begin[block] + text_line_count(block)));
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
                                   std::string_view key,
                                   std::string* found_value) const
{
    bool found = false;
    visit_line(block, index, [&](std::string_view at, std::string_view value) {
        if (!found && at == key)
        {
            found = true;
            if (found_value != nullptr)
                found_value->assign(value);
        }
    });
    return found;
}

const std::string& IMPORT_DATA_STORE::name_string(std::string_view name) const
{
    const auto made = m_name_strings.find(name);
    return made != m_name_strings.end() ? *made : *m_name_strings.emplace(name).first;
}
