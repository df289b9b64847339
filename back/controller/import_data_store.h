#pragma once

#include "etl_hash.h"

#include <boost/container/vector.hpp>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

// The fields of a line between its commas, taken one by one.
class IMPORT_FIELDS
{
public:
    explicit IMPORT_FIELDS(std::string_view line) : m_rest(line) {}
    // Whether a comma followed the field taken last (the line's first field
    // counts as taken: there is one more field).
    bool more() const { return m_more; }
    std::string_view next()
    {
        // Fields are short, so they are searched in line rather than by a call.
        const auto comma = static_cast<std::size_t>(std::find(m_rest.begin(), m_rest.end(), ',') - m_rest.begin());
        const std::string_view field = m_rest.substr(0, comma);
        m_more = comma < m_rest.size();
        m_rest.remove_prefix(m_more ? comma + 1 : m_rest.size());
        return field;
    }

private:
    std::string_view m_rest;
    bool m_more = true;
};

// An open-addressing index of entries numbered from 0 in the order they are
// added (fewer than s_capacity), each found by its name. Each slot holds an
// entry + 1 (0 when free) with some bits of its name's hash above it, so that
// a probe reads the name of an entry only when those bits agree. The slots
// double when more than three quarters are used; the entries are then placed
// again in the order of their numbers, so that their names, which lie in that
// order in the text, are read one after the other rather than all over it.
class IMPORT_NAME_INDEX
{
public:
    static constexpr uint32_t s_capacity = (1U << 21) - 2;
    // A slot found for a name (s_no_slot while the index has none), with the
    // name's hash.
    static constexpr std::size_t s_no_slot = SIZE_MAX;
    struct PROBE
    {
        std::size_t slot;
        std::size_t hash;
    };

    static std::size_t hash(std::string_view name) { return std::hash<std::string_view>()(name); }
    // The slot that holds the entry whose name (of that hash) is name
    // (equal(entry, name)), or the free slot where it belongs; no slot while
    // the index has none.
    template <typename EQUAL>
    PROBE find(std::string_view name, std::size_t name_hash, EQUAL&& equal) const
    {
        if (m_slots.empty())
            return PROBE{s_no_slot, name_hash};
        std::size_t slot = home(name_hash);
        const uint32_t wanted = tag(name_hash);
        while (m_slots[slot] != 0 &&
               (m_slots[slot] >> s_entry_bits != wanted || !equal((m_slots[slot] & s_entry_mask) - 1, name)))
            slot = slot + 1 == m_slots.size() ? 0 : slot + 1;
        return PROBE{slot, name_hash};
    }
    // Asks for the first slot that a find of each of these hashes reads. In
    // a large index a find mostly waits for its slot to come from memory;
    // these requests do not wait, so that finds of a batch of names right
    // after meet their slots in the cache.
    void touch(const std::vector<std::size_t>& hashes) const
    {
        if (!m_slots.empty())
            for (const std::size_t name_hash : hashes)
                __builtin_prefetch(&m_slots[home(name_hash)]);
    }
    // The entry of a slot that find gave, or s_free.
    static constexpr uint32_t s_free = UINT32_MAX;
    uint32_t entry(const PROBE& probe) const
    {
        return probe.slot == s_no_slot || m_slots[probe.slot] == 0 ? s_free : (m_slots[probe.slot] & s_entry_mask) - 1;
    }
    // Adds the next entry (numbered size()) under the name that find was
    // given, into the free slot it gave, growing first when needed;
    // name_of(entry) gives an entry's name.
    template <typename NAME_OF>
    void add(PROBE probe, NAME_OF&& name_of)
    {
        if (probe.slot == s_no_slot || (m_count + 1) * 4 > m_slots.size() * 3)
        {
            rebuild(std::max<std::size_t>(16, 2 * m_slots.size()), name_of);
            probe = find(std::string_view(), probe.hash, [](uint32_t, std::string_view) { return false; });
        }
        m_slots[probe.slot] = (tag(probe.hash) << s_entry_bits) | (static_cast<uint32_t>(m_count) + 1);
        ++m_count;
    }
    // Takes room at once for that many entries in all, so that an index
    // that would otherwise double many times is placed again only once.
    template <typename NAME_OF>
    void reserve(std::size_t entries, NAME_OF&& name_of)
    {
        if (entries * 4 > m_slots.size() * 3)
            rebuild(entries * 4 / 3 + 1, name_of);
    }

private:
    static constexpr uint32_t s_entry_bits = 21;
    static constexpr uint32_t s_entry_mask = (1U << s_entry_bits) - 1;
    static uint32_t tag(std::size_t hash) { return static_cast<uint32_t>(hash >> (64 - (32 - s_entry_bits))); }

    // Slots of that count, with every entry placed again.
    template <typename NAME_OF>
    void rebuild(std::size_t slot_count, NAME_OF&& name_of)
    {
        std::vector<uint32_t>(slot_count).swap(m_slots);
        for (uint32_t held = 0; held < m_count; ++held)
        {
            const std::string_view name = name_of(held);
            const std::size_t hash = std::hash<std::string_view>()(name);
            m_slots[find(name, hash, [](uint32_t, std::string_view) { return false; }).slot] =
                (tag(hash) << s_entry_bits) | (held + 1);
        }
    }

    // The home slot is the hash's low half scaled to the slot count.
    std::size_t home(std::size_t hash) const
    {
        return static_cast<std::size_t>((uint64_t(uint32_t(hash)) * m_slots.size()) >> 32);
    }

    std::vector<uint32_t> m_slots;
    std::size_t m_count = 0;
};

// The tables of a design or import file in compact form. The text of the
// files read is kept whole, and each line of a block is kept as the place
// where it lies in the text: its pairs are split again whenever the line is
// visited. The lines that the program adds are written at the end of the
// same text, so that every line is read the same way. A key is known by the
// place where it first appears in the text and a block by its number, both
// found through flat indexes. Values and block names that differ once
// decoded are decoded once, into a text of their own. Memory follows the
// text: a line, a block and a distinct key take a few numbers each, however
// many there are.
//
// Blocks are known by their number, in the order they were made. Each
// block's lines lie together in one array, the blocks in order: most files
// give a block's lines one after the other, so that the lines of the newest
// block are filed at its end as they come. A line of another block is kept
// in a list of that block's own until file_lines moves those lines to their
// block; a block's lines are always those of the array followed by those of
// its list.
//
// A line of the text is read as the reader filed it: a line whose first key
// is "BLOCK" holds that key with its block name, which come after its pairs;
// a regulator line's pairs begin with its first key; any other line's pairs
// begin after its first two fields. A pair counts only when a comma follows
// its key. A line that the program added begins with an empty key (no line
// filed from a file does), and its keys read decoded as its values do.
class IMPORT_DATA_STORE
{
public:
    // A line: where it begins in the text; it ends at the next line end.
    struct LINE
    {
        uint32_t begin;
    };
    typedef std::vector<const ETL_HASH<std::string>*> HASH_LINES;
    static constexpr uint32_t s_none = UINT32_MAX;
    // The key a block line's block name is held under.
    static const std::string s_block_key;
    // The first key of a regulator line, which is also its block's name.
    static const std::string s_regulator_key;

    // The text that keys and lines are read from; a reader appends to it. It
    // grows without filling the new room first (boost::container::default_init),
    // so that a file is read straight into it.
    typedef boost::container::vector<char> TEXT;
    TEXT& text() { return m_text; }
    std::string_view text_view() const { return std::string_view(m_text.data(), m_text.size()); }

    // The number of a key (a view into the text, ended there by a comma, a
    // line end or the end of the text) of that hash, given the first time
    // it appears.
    uint32_t claim_key(std::string_view key, std::size_t key_hash);
    // Readies the keys' index for the keys of these hashes (see
    // IMPORT_NAME_INDEX::touch).
    void touch_keys(const std::vector<std::size_t>& hashes) const { m_keys.touch(hashes); }
    std::size_t key_count() const { return m_key_begins.size(); }
    // Records the decoded form of a value of the text that decoding changes;
    // values are recorded in the order of the text.
    void keep_decoded(std::string_view raw, std::string_view decoded);

    // The block of a name, or s_none; the block of a name, made when absent.
    uint32_t find_block(std::string_view name) const;
    uint32_t block(std::string_view name) { return block(name, IMPORT_NAME_INDEX::hash(name)); }
    // As block, with the name's hash given.
    uint32_t block(std::string_view name, std::size_t name_hash);
    // Readies the blocks' index for the names of these hashes (see
    // IMPORT_NAME_INDEX::touch).
    void touch_blocks(const std::vector<std::size_t>& hashes) const { m_blocks.touch(hashes); }
    std::size_t block_count() const { return m_block_names.size(); }
    std::string_view block_name(uint32_t block) const;
    // The number of lines of a block.
    std::size_t line_count(uint32_t block) const;
    // Where the line of the block at the index begins in the text.
    uint32_t line_begin(uint32_t block, std::size_t index) const { return line(block, index).begin; }
    // Whether the line that begins there is one the program added.
    bool is_added_line(uint32_t begin) const { return m_text[begin] == ','; }
    // Files a line of the text in a block, after the block's lines.
    void add_line(uint32_t block, const LINE& line);
    // Appends a line given as (key, value) pairs to a block, in the order the
    // hash map gives them: the line is written at the end of the text with
    // an empty first key, its keys and values in the tokens of a design
    // file, and kept with their decoded forms where the tokens change them.
    void add_pairs(uint32_t block, const ETL_HASH<std::string>& pairs);
    // Removes the lines of the block at the indexes (ascending).
    void remove_lines(uint32_t block, const std::vector<std::size_t>& indexes);
    // Moves the lines kept in the blocks' lists into the array, each block's
    // after its lines there.
    void file_lines();
    // Calls visit(key, value) for each pair of a line of the block, "BLOCK"
    // with the block name included where the line holds it.
    template <typename VISIT>
    void visit_line(uint32_t block, std::size_t index, VISIT&& visit) const
    {
        // The line ends at the first line feed or return (each found with
        // the library's byte search rather than a test of every byte).
        std::string_view text = text_view().substr(line(block, index).begin);
        text = text.substr(0, text.find('\n'));
        IMPORT_FIELDS fields(text.substr(0, text.find('\r')));
        const std::string_view first_key = fields.next();
        const bool holds_block_name = first_key == s_block_key;
        const bool added = first_key.empty();
        if (first_key == s_regulator_key)
            visit(first_key, value(fields.more() ? fields.next() : first_key));
        else if (fields.more())
            fields.next();
        while (fields.more())
        {
            const std::string_view key = fields.next();
            if (!fields.more())
                break;
            visit(added ? value(key) : key, value(fields.next()));
        }
        if (holds_block_name)
            visit(std::string_view(s_block_key), block_name(block));
    }
    // The value of the key in a line of the block; false when it lacks the key.
    bool find_value(uint32_t block, std::size_t index, std::string_view key, std::string* found_value) const;
    // The lines of a block as hash maps of key to value, made the first time
    // they are asked for; the lines added to the block since join them each
    // time they are asked for again. Removing lines drops them; a copy of
    // the store makes its own.
    const HASH_LINES& hash_lines(uint32_t block);

private:
    // A name in the text, or (extra) in m_extra.
    struct NAME
    {
        uint32_t begin;
        uint32_t size : 31;
        uint32_t extra : 1;
    };
    // Where a value's decoded form lies in m_extra.
    struct DECODED
    {
        uint32_t raw_begin;
        uint32_t begin;
        uint32_t size;
    };
    // The hash maps that hash_lines made, by block. They are made of the
    // lines, and a copy of the store starts without them.
    struct HASHED_BLOCK
    {
        std::deque<ETL_HASH<std::string>> maps;
        HASH_LINES lines;
    };
    struct HASHED_BLOCKS : std::map<uint32_t, HASHED_BLOCK>
    {
        HASHED_BLOCKS() = default;
        HASHED_BLOCKS(const HASHED_BLOCKS&) : std::map<uint32_t, HASHED_BLOCK>() {}
        HASHED_BLOCKS& operator=(const HASHED_BLOCKS&)
        {
            clear();
            return *this;
        }
    };

    // A value of a line as it reads: decoded where decoding changes it.
    std::string_view value(std::string_view raw) const
    {
        if (m_decoded.empty() || std::none_of(raw.begin(), raw.end(), [](char c) { return c == '"' || c == '<'; }))
            return raw;
        const auto raw_begin = static_cast<uint32_t>(raw.data() - m_text.data());
        const auto found = std::lower_bound(m_decoded.begin(), m_decoded.end(), raw_begin,
                                            [](const DECODED& at, uint32_t begin) { return at.raw_begin < begin; });
        return found == m_decoded.end() || found->raw_begin != raw_begin
                   ? raw
                   : std::string_view(m_extra.data() + found->begin, found->size);
    }
    // The line of the block at the index.
    const LINE& line(uint32_t block, std::size_t index) const;
    // The number of lines of the block in the array.
    std::size_t filed_count(uint32_t block) const;
    // The key that begins at that place of the text.
    std::string_view key_at(uint32_t begin) const;
    // Appends a key or a value of an added line to the text, keeping its
    // decoded form where the tokens change it.
    void append_field(std::string_view field);

    TEXT m_text;
    // Decoded values and block names, and names that do not lie in the text.
    std::string m_extra;
    std::vector<DECODED> m_decoded;
    // The keys by number, each where it first appears in the text.
    IMPORT_NAME_INDEX m_keys;
    std::deque<uint32_t> m_key_begins;
    // The blocks by their names.
    IMPORT_NAME_INDEX m_blocks;
    std::deque<NAME> m_block_names;
    // The array of lines: each block's lines begin at m_block_begin and end
    // where the next block's begin. The lines of a block that came while it
    // was not the newest, in its list.
    std::deque<LINE> m_lines;
    std::deque<uint32_t> m_block_begin;
    std::unordered_map<uint32_t, std::vector<LINE>> m_listed;
    HASHED_BLOCKS m_hashed;
};
