#pragma once

#include "etl_hash.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// The tables of a design or import file in compact form: the text of the
// files read, every distinct name (block name or key) once, known by a
// number, and per block its lines, each a run of (name, value) pairs whose
// values are read in place in the text. A file of short lines costs about
// twice its text instead of a hash map per line.
//
// A block's lines are made into hash maps only when a caller asks for them
// so (lines); callers may change the hash maps, so from then on they are the
// block's lines.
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
    struct BLOCK
    {
        explicit BLOCK(uint32_t name_id) : name(name_id) {}
        BLOCK(const BLOCK& other);
        BLOCK& operator=(BLOCK other) noexcept;
        ~BLOCK();

        std::size_t size() const { return hashes != nullptr ? hashes->size() : lines.size(); }

        uint32_t name;
        // Emptied once the hash maps are made. A vector, so that the many
        // small blocks of a file take memory by the lines they hold (a deque
        // starts with room for 64).
        std::vector<LINE> lines;
        // The lines as hash maps, owned; null until asked for.
        std::unique_ptr<HASH_LINES> hashes;
    };
    static constexpr uint32_t s_no_name = UINT32_MAX;
    // The key a block line's block name is held under.
    static const std::string s_block_key;

    IMPORT_DATA_STORE() = default;
    IMPORT_DATA_STORE(const IMPORT_DATA_STORE& other);
    IMPORT_DATA_STORE& operator=(IMPORT_DATA_STORE other) noexcept;

    // The number of a name, adding it when new.
    uint32_t intern(std::string_view name);
    // The number of a name, or s_no_name when it was never added.
    uint32_t find(std::string_view name) const;
    const std::string& name(uint32_t id) const { return m_names[id]; }
    std::size_t name_count() const { return m_names.size(); }

    // The text that values are read from; a reader appends to it and makes
    // pairs of its parts.
    std::string& text() { return m_text; }
    std::string_view value(const PAIR& pair) const
    {
        return std::string_view(m_text).substr(pair.value_begin, pair.value_size);
    }
    std::deque<PAIR>& pairs() { return m_pairs; }
    const PAIR& pair(const LINE& line, uint32_t place) const { return m_pairs[line.first_pair + place]; }

    // The block of a name, or null; the block of a name number, made when
    // absent.
    const BLOCK* find_block(std::string_view name) const;
    BLOCK& block(uint32_t name_id);
    const std::deque<BLOCK>& blocks() const { return m_blocks; }

    // The lines of the block as hash maps of key to value, made once.
    const HASH_LINES& lines(const BLOCK& block) const;
    // Appends a line to a block, as a hash map once the block holds its lines
    // so.
    void add_line(BLOCK& block, const LINE& line);
    // The value of the key in a line of the block; false when it lacks the key.
    bool find_value(const BLOCK& block, std::size_t index, const std::string& key, std::string* found_value) const;

private:
    std::unique_ptr<ETL_HASH<std::string>> make_hash(const BLOCK& block, const LINE& line) const;

    // The names by number; m_ids maps each to its number.
    std::deque<std::string> m_names;
    std::unordered_map<std::string_view, uint32_t> m_ids;
    std::string m_text;
    std::deque<PAIR> m_pairs;
    // Blocks in the order they were made; m_block_of_name maps a name number
    // to its block's index + 1 (0: no block of that name). The hash maps of
    // a block are made by queries of a constant store.
    mutable std::deque<BLOCK> m_blocks;
    std::vector<uint32_t> m_block_of_name;
};
