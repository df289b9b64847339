/*
 * Keeps the tables as one growing text plus 32-bit offsets into it, and finds keys and blocks by
 * hashing the names that lie at those offsets. Keys are claimed and lines filed against text
 * already in the buffer, while add_pairs writes its own line at the end first and then files it. A
 * block's lines are reached through m_block_begin and m_lines, then through m_listed for those
 * that came out of turn; removal merges the two before it shifts the later blocks. Names are
 * handed out as views, so growing m_text or m_extra may leave earlier ones dangling.
 */
#include "import_data_store.h"

#include "design_file_terms.h"
#include "zan_exception.h"

#include <functional>
#include <iterator>

const std::string IMPORT_DATA_STORE::s_block_key = "BLOCK";
const std::string IMPORT_DATA_STORE::s_regulator_key = "DOVRIANT_REGULATOR";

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
    // The name has to be a view into text, since its offset is the difference of the two pointers.
    const auto rest = text.substr(static_cast<std::size_t>(name.data() - text.data()));
    // With count 4096, 10000 commas left and two commas per name, this gives 4096 + 5000 + 1 =
    // 9097 entries.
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
    // The check after the prefix match keeps "R1" from matching a stored "R10", where the next
    // character is '0' and not an end of key.
    IMPORT_NAME_INDEX::PROBE probe = m_keys.find(key, key_hash, [this, &text](uint32_t id, std::string_view name) {
        const uint32_t begin = m_key_begins[id];
        return text.compare(begin, name.size(), name) == 0 &&
               (begin + name.size() == text.size() || ends_key(text[begin + name.size()]));
    });
    const uint32_t found = m_keys.entry(probe);
    if (found != IMPORT_NAME_INDEX::s_free)
        return found;
    ZAN_ASSERT(m_key_begins.size() < IMPORT_NAME_INDEX::s_capacity);
    const auto id = static_cast<uint32_t>(m_key_begins.size());
    m_key_begins.push_back(static_cast<uint32_t>(key.data() - text.data()));
    const auto name_of = [this](uint32_t at) { return key_at(m_key_begins[at]); };
    // Numbers are given one by one, so this holds once, for the key numbered 4096.
    if (id == s_many_names)
    {
        m_keys.reserve(names_room(text, key, id, ',', 2), name_of);
        // Reserving may have rebuilt the slots, which makes the earlier probe stale. The key is
        // known to be absent, so a comparison that always fails walks straight to a free slot.
        probe = m_keys.find(key, key_hash, [](uint32_t, std::string_view) { return false; });
    }
    m_keys.add(probe, name_of);
    return id;
}

void IMPORT_DATA_STORE::keep_decoded(std::string_view raw, std::string_view decoded)
{
    ZAN_ASSERT(decoded.size() <= UINT32_MAX - m_extra.size());
    // The offset into m_extra is its size before the append below. Entries must arrive with
    // ascending raw offsets, because value() finds them by binary search.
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
    const uint32_t found = m_blocks.entry(
        m_blocks.find(name, IMPORT_NAME_INDEX::hash(name),
                      [this](uint32_t block, std::string_view wanted) { return block_name(block) == wanted; }));
    return found == IMPORT_NAME_INDEX::s_free ? s_none : found;
}

uint32_t IMPORT_DATA_STORE::block(std::string_view name, std::size_t name_hash)
{
    IMPORT_NAME_INDEX::PROBE probe = m_blocks.find(
        name, name_hash, [this](uint32_t block, std::string_view wanted) { return block_name(block) == wanted; });
    if (m_blocks.entry(probe) != IMPORT_NAME_INDEX::s_free)
        return m_blocks.entry(probe);
    // The length has to fit the 31 bits that NAME leaves beside its extra flag.
    ZAN_ASSERT(m_block_names.size() < IMPORT_NAME_INDEX::s_capacity && name.size() < (1U << 31));
    // A name read from the text is referred to where it lies.
    const std::less_equal<const char*> not_after;
    // The name may belong to an unrelated buffer, and std::less_equal orders such pointers where
    // the built-in comparison gives no guarantee.
    const bool in_text =
        not_after(m_text.data(), name.data()) && not_after(name.data() + name.size(), m_text.data() + m_text.size());
    if (!in_text)
        ZAN_ASSERT(name.size() <= UINT32_MAX - m_extra.size());
    const auto begin = static_cast<uint32_t>(in_text ? name.data() - m_text.data() : m_extra.size());
    if (!in_text)
        m_extra.append(name);
    m_block_names.push_back(NAME{begin, static_cast<uint32_t>(name.size()), !in_text});
    // The new block starts empty at the end of the array, which also fixes where the block before
    // it ends.
    m_block_begin.push_back(static_cast<uint32_t>(m_lines.size()));
    const auto block = static_cast<uint32_t>(m_block_names.size() - 1);
    const auto name_of = [this](uint32_t at) { return block_name(at); };
    // A name outside the text has no position there, so the remaining names cannot be estimated
    // from it.
    if (block == s_many_names && in_text)
    {
        m_blocks.reserve(names_room(text_view(), name, block, '\n', 1), name_of);
        probe = m_blocks.find(name, name_hash, [](uint32_t, std::string_view) { return false; });
    }
    m_blocks.add(probe, name_of);
    return block;
}

std::size_t IMPORT_DATA_STORE::filed_count(uint32_t block) const
{
    // The last block runs to the end of the array. With begins {0, 3, 3} and 5 lines, the blocks
    // hold 3, 0 and 2 lines.
    const std::size_t end = block + 1 < m_block_begin.size() ? m_block_begin[block + 1] : m_lines.size();
    return end - m_block_begin[block];
}

std::size_t IMPORT_DATA_STORE::line_count(uint32_t block) const
{
    const auto listed = m_listed.empty() ? m_listed.end() : m_listed.find(block);
    return filed_count(block) + (listed == m_listed.end() ? 0 : listed->second.size());
}

const IMPORT_DATA_STORE::LINE& IMPORT_DATA_STORE::line(uint32_t block, std::size_t index) const
{
    const std::size_t filed = filed_count(block);
    // With 3 lines filed, index 4 reads item 1 of the list; an index past both parts throws from
    // at().
    return index < filed ? m_lines[m_block_begin[block] + index] : m_listed.at(block).at(index - filed);
}

// The array takes a line for the newest block alone: with begins {0, 2}, a line pushed there for
// block 0 would be counted as block 1's.
void IMPORT_DATA_STORE::add_line(uint32_t block, const LINE& line)
{
    ZAN_ASSERT(m_lines.size() < s_none);
    const auto listed = m_listed.empty() ? m_listed.end() : m_listed.find(block);
    if (listed != m_listed.end())
        listed->second.push_back(line);
    else if (block + 1 == m_block_begin.size())
        m_lines.push_back(line);
    else
        m_listed[block].push_back(line);
}

void IMPORT_DATA_STORE::append_field(std::string_view field)
{
    static const std::pair<char, const std::string*> s_tokens[] = {
        {',', &DESIGN_FILE_TERMS::s_comma_replacement},
        {'\r', &DESIGN_FILE_TERMS::s_newline_replacement},
        {'\n', &DESIGN_FILE_TERMS::s_newline_replacement},
        {'"', &DESIGN_FILE_TERMS::s_double_quote_replacement},
    };
    m_text.push_back(',');
    // Taken after the comma, so that the decoded form is recorded under the offset at which the
    // field itself begins.
    const std::size_t begin = m_text.size();
    for (const char c : field)
    {
        const auto token = std::find_if(std::begin(s_tokens), std::end(s_tokens),
                                        [c](const auto& candidate) { return candidate.first == c; });
        if (token == std::end(s_tokens))
            m_text.push_back(c);
        else
            m_text.insert(m_text.end(), token->second->begin(), token->second->end());
    }
    // A field that the tokens changed reads as it was given.
    if (m_text.size() - begin != field.size())
        keep_decoded(text_view().substr(begin), field);
}

// The pair A=1 is written as ",,A,1" and a line feed. visit_line takes the empty first key as the
// sign of an added line, skips the empty value and then reads A and 1.
void IMPORT_DATA_STORE::add_pairs(uint32_t block, const ETL_HASH<std::string>& pairs)
{
    const auto begin = static_cast<uint32_t>(m_text.size());
    // The empty first key, and its empty value.
    m_text.push_back(',');
    for (const auto& [key, value] : pairs)
    {
        append_field(key);
        append_field(value);
    }
    m_text.push_back('\n');
    ZAN_ASSERT(m_text.size() < s_none);
    add_line(block, LINE{begin});
}

void IMPORT_DATA_STORE::remove_lines(uint32_t block, const std::vector<std::size_t>& indexes)
{
    if (indexes.empty())
        return;
    // Merging the lists first lets the indexes count within the array alone.
    file_lines();
    // The indexes must be strictly ascending: a duplicate would match once below but still be
    // counted when later blocks are shifted.
    ZAN_ASSERT(indexes.back() < filed_count(block) &&
               std::adjacent_find(indexes.begin(), indexes.end(), std::greater_equal<>()) == indexes.end());
    // hash_lines makes maps just for lines past those it already has, so old maps would no longer
    // match their lines. Pointers it gave for this block end here.
    m_hashed.erase(block);
    const auto begin = m_lines.begin() + m_block_begin[block];
    const auto end = begin + static_cast<std::ptrdiff_t>(filed_count(block));
    std::size_t index = 0;
    std::size_t next = 0;
    const auto kept_end = std::remove_if(begin, end, [&](const LINE&) {
        const bool removed = next < indexes.size() && indexes[next] == index++;
        next += removed ? 1 : 0;
        return removed;
    });
    m_lines.erase(kept_end, end);
    // Removing 2 lines from block 0 turns begins {0, 5, 7} into {0, 3, 5}.
    for (uint32_t later = block + 1; later < m_block_begin.size(); ++later)
        m_block_begin[later] -= static_cast<uint32_t>(indexes.size());
}

void IMPORT_DATA_STORE::file_lines()
{
    if (m_listed.empty())
        return;
    // Built aside and swapped in at the end, because filed_count still reads the old begins during
    // the loop. Lines a, b, c with begins {0, 2} and d listed for block 0 become a, b, d, c with
    // begins {0, 3}. The order within each block is unchanged, so maps already made stay right.
    std::deque<LINE> lines;
    std::deque<uint32_t> begins;
    for (uint32_t block = 0; block < m_block_begin.size(); ++block)
    {
        begins.push_back(static_cast<uint32_t>(lines.size()));
        const auto filed = m_lines.begin() + m_block_begin[block];
        lines.insert(lines.end(), filed, filed + static_cast<std::ptrdiff_t>(filed_count(block)));
        const auto listed = m_listed.find(block);
        if (listed != m_listed.end())
            lines.insert(lines.end(), listed->second.begin(), listed->second.end());
    }
    m_lines.swap(lines);
    m_block_begin.swap(begins);
    m_listed.clear();
}

bool IMPORT_DATA_STORE::find_value(uint32_t block,
                                   std::size_t index,
                                   std::string_view key,
                                   std::string* found_value) const
{
    // The first pair with the key wins, though the visit runs on to the line's end. A null
    // found_value just tests for the key, and a missing key leaves the string untouched.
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

const IMPORT_DATA_STORE::HASH_LINES& IMPORT_DATA_STORE::hash_lines(uint32_t block)
{
    HASHED_BLOCK& hashed = m_hashed[block];
    // The room is taken first, so that the maps and the list of them stay
    // in step should making a map fail.
    const std::size_t count = line_count(block);
    hashed.lines.reserve(count);
    // Starts after the lines that already have maps, so a repeated call converts just the newer
    // ones.
    for (std::size_t index = hashed.lines.size(); index < count; ++index)
    {
        ETL_HASH<std::string> map;
        visit_line(block, index, [&map](std::string_view key, std::string_view value) { map.emplace(key, value); });
        hashed.maps.push_back(std::move(map));
        // The address stays valid as more maps are added, since a deque does not move its elements
        // on push_back.
        hashed.lines.push_back(&hashed.maps.back());
    }
    return hashed.lines;
}
