#pragma once

#include "etl_hash.h"

#include <boost/container/vector.hpp>

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

// The tables of a design or import file in compact form: the text of the
// files read, every distinct name (block name or key) once, known by a
// number and read in place in the text, and per block its lines, each a run
// of (name, value) pairs whose values are read in place in the text too.
// Memory follows the text: a name, a block, a line and a pair each take a
// few numbers, however many there are and however small the blocks.
//
// Blocks are known by their number, in the order they were made. Lines are
// filed by block: a line that cannot be filed at once waits until the read
// is done (file_lines). A block's lines are made into hash maps only when a caller
// asks for them so (hash_lines); callers may change the hash maps, so from
// then on they are the block's lines.
class IMPORT_DATA_STORE
{
public:
    struct PAIR
    {
        uint32_t key;
        // Where the value lies in the text.
        uint32_t value_begin;
        uint32_t value_size;
    };
    // A line: a run of pairs; a line of a block line of the file also holds
    // "BLOCK" with the block name, which is not stored as a pair.
    struct LINE
    {
        uint32_t first_pair;
        uint32_t pair_count : 31;
        uint32_t holds_block_name : 1;
    };
    typedef std::vector<ETL_HASH<std::string>*> HASH_LINES;
    static constexpr uint32_t s_none = UINT32_MAX;
    // The key a block line's block name is held under.
    static const std::string s_block_key;

    // The number of a name, adding it when new; a name that does not lie in
    // the text is appended to it.
    uint32_t intern(std::string_view name);
    // The number of a name, or s_none when it was never added.
    uint32_t find(std::string_view name) const;
    std::string_view name(uint32_t id) const
    {
        return std::string_view(m_text.data() + m_names[id].begin, m_names[id].size);
    }
    // The name as a text of its own, made the first time it is asked for and
    // kept as long as the store.
    const std::string& name_string(uint32_t id) const;
    std::size_t name_count() const { return m_names.size(); }

    // The text that names and values are read from; a reader appends to it
    // and makes pairs of its parts. It grows without filling the new room
    // first (boost::container::default_init), so that a file is read
    // straight into it.
    typedef boost::container::vector<char> TEXT;
    TEXT& text() { return m_text; }
    std::string_view value(const PAIR& pair) const
    {
        return std::string_view(m_text.data() + pair.value_begin, pair.value_size);
    }
    std::deque<PAIR>& pairs() { return m_pairs; }
    const PAIR& pair(const LINE& line, uint32_t place) const { return m_pairs[line.first_pair + place]; }

    // The block of a name, or s_none; the block of a name number, made when
    // absent.
    uint32_t find_block(std::string_view name) const;
    uint32_t block(uint32_t name_id);
    std::size_t block_count() const { return m_block_names.size(); }
    uint32_t block_name(uint32_t block) const { return m_block_names[block]; }
    // The number of filed lines of a block.
    std::size_t line_count(uint32_t block) const;
    // A filed line of a block whose lines are not hash maps.
    const LINE& line(uint32_t block, std::size_t index) const { return m_lines[m_block_begin[block] + index]; }
    // The lines of a block as hash maps, or null when not asked for so.
    HASH_LINES* hashes(uint32_t block) const;
    // The lines of a block as hash maps of key to value, made once.
    HASH_LINES& hash_lines(uint32_t block) const;
    // Adds a line to a block's lines; filed at once when the block is the
    // newest (its lines are the last ones), else by file_lines.
    void add_line(uint32_t block, const LINE& line);
    // Files the lines added since the last call that were not filed at once,
    // in the order they were added.
    void file_lines();
    bool holds_hash_lines() const { return !m_hashes.empty(); }
    // Calls visit(key_id, key, value) for each pair of a line of a block,
    // "BLOCK" with the block name included where the line holds it. key_id is
    // the key's name number in compact lines and s_none in hash map lines and
    // for "BLOCK".
    template <typename VISIT>
    void visit_line(uint32_t block, std::size_t index, VISIT&& visit) const
    {
        if (const HASH_LINES* lines = hashes(block))
        {
            for (const auto& pair : *(*lines)[index])
                visit(s_none, std::string_view(pair.first), std::string_view(pair.second));
            return;
        }
        const LINE& line = this->line(block, index);
        for (uint32_t place = 0; place < line.pair_count; ++place)
        {
            const PAIR& at = pair(line, place);
            visit(at.key, name(at.key), value(at));
        }
        if (line.holds_block_name)
            visit(s_none, std::string_view(s_block_key), name(block_name(block)));
    }
    // The value of the key in a line of the block; false when it lacks the key.
    bool find_value(uint32_t block, std::size_t index, const std::string& key, std::string* found_value) const;

private:
    struct NAME
    {
        uint32_t begin;
        uint32_t size;
    };
    // Hash map lines, owned: copied deeply and deleted with the store.
    struct OWNED_LINES
    {
        OWNED_LINES() = default;
        OWNED_LINES(const OWNED_LINES& other);
        OWNED_LINES& operator=(OWNED_LINES other) noexcept
        {
            lines.swap(other.lines);
            return *this;
        }
        ~OWNED_LINES();
        HASH_LINES lines;
    };

    ETL_HASH<std::string>* make_hash(uint32_t block, const LINE& line) const;
    // The slot of the index that holds the name, or the free slot where it
    // belongs.
    std::size_t slot_of(std::string_view name) const;

    TEXT m_text;
    std::deque<NAME> m_names;
    // Open addressing over the names: each slot holds a name number + 1, or
    // 0 when free; a power of two of slots, at most three quarters used.
    std::vector<uint32_t> m_index;
    std::deque<PAIR> m_pairs;
    // The name of each block, and the block of each name up to the last
    // block name (s_none: none).
    std::deque<uint32_t> m_block_names;
    std::deque<uint32_t> m_block_of_name;
    // The lines, each block's together and the blocks in order: each block's
    // lines begin at m_block_begin and end where the next block's begin.
    // Most files give a block's lines one after the other, so that the
    // lines of the newest block are filed at the end as they are added. Any
    // other line waits in m_scattered (block, line) until file_lines moves
    // the lines block by block.
    std::deque<LINE> m_lines;
    std::deque<uint32_t> m_block_begin;
    std::vector<std::pair<uint32_t, LINE>> m_scattered;
    // Made by queries of a constant store.
    mutable std::map<uint32_t, OWNED_LINES> m_hashes;
    mutable std::unordered_map<uint32_t, std::string> m_name_strings;
};
