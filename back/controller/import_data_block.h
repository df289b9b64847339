#pragma once

#include "etl_hash.h"
#include "import_data_item_list.h"
#include "import_data_store.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The lines of one block of a design or import file, in order, each a run of
// pairs in the IMPORT_DATA_STORE of its IMPORT_DATA, or, for a line with the
// same keys in the same order as the block's line before, a shape of the
// store (those keys, kept once) with a run of where its values are. A line
// read from a file also holds the key "BLOCK" with the block name, which is
// not stored.
//
// The lines as hash maps (LINES) are made only when asked for, once. Callers
// may change lines through them, so from then on the hash maps are the
// block's lines: queries, copies and writing use them, and lines added later
// are added as hash maps.
class IMPORT_DATA_BLOCK
{
public:
    typedef std::vector<ETL_HASH<std::string>*> LINES;

    // A line is either a run of pairs of the store, or, when it has the keys
    // of a shape, a run of the store's shaped values, one per key of the shape.
    struct LINE
    {
        LINE(uint32_t first_at, uint32_t count_or_shape_of, bool with_block_name, bool of_shape)
            : first(first_at), count_or_shape(count_or_shape_of), holds_block_name(with_block_name), shaped(of_shape)
        {
        }

        uint32_t first;                // first pair, or first shaped value
        uint32_t count_or_shape : 30;  // the number of pairs, or the shape
        uint32_t holds_block_name : 1; // the line also holds "BLOCK" = block name
        uint32_t shaped : 1;

        static constexpr uint32_t s_max_count_or_shape = (uint32_t(1) << 30) - 1;

        uint32_t size(const IMPORT_DATA_STORE& store) const
        {
            return shaped ? store.shape_size(count_or_shape) : count_or_shape;
        }
        // The pair at the place (from 0) in the line.
        IMPORT_DATA_STORE::PAIR pair(const IMPORT_DATA_STORE& store, uint32_t place) const
        {
            return shaped ? store.shaped_pair(count_or_shape, first + place, place) : store.pair(first + place);
        }
    };

    explicit IMPORT_DATA_BLOCK(uint32_t name_id);
    // A copy holds the same lines; its hash maps are made anew when asked for.
    IMPORT_DATA_BLOCK(const IMPORT_DATA_BLOCK& other);
    IMPORT_DATA_BLOCK(IMPORT_DATA_BLOCK&& other) noexcept;
    IMPORT_DATA_BLOCK& operator=(IMPORT_DATA_BLOCK other) noexcept;
    ~IMPORT_DATA_BLOCK();

    uint32_t get_name_id() const { return m_name_id; }
    std::size_t size() const { return m_hashes != nullptr ? m_hashes->size() : m_lines.size(); }
    // Whether the lines are held as hash maps (see above).
    bool has_hashes() const { return m_hashes != nullptr; }
    // A compact line; only while the block has no hash maps.
    const LINE& get_line(std::size_t index) const { return m_lines[index]; }

    void add_line(const LINE& line, const IMPORT_DATA_STORE& store)
    {
        // Lines read from a file are added compact, one per line of the file:
        // that case is inline. The line is made in place from its fields:
        // copied whole, it would be written to memory in two halves and read
        // back as one word, which waits for both writes.
        if (m_hashes == nullptr)
            m_lines.emplace_back(line.first, line.count_or_shape, line.holds_block_name, line.shaped);
        else
            add_hash_line(line, store);
    }
    // The value of the key (a name number of the store) in a compact line;
    // false when the line lacks the key. Only while the block has no hash
    // maps.
    bool find_value(const IMPORT_DATA_STORE& store, std::size_t index, uint32_t key, std::string* value) const;
    // The lines as hash maps of key to value.
    const LINES& get_lines(const IMPORT_DATA_STORE& store) const;

private:
    // Adds a line as a hash map, once the block holds its lines so.
    void add_hash_line(const LINE& line, const IMPORT_DATA_STORE& store);
    std::unique_ptr<ETL_HASH<std::string>> make_hash(const IMPORT_DATA_STORE& store, const LINE& line) const;

    uint32_t m_name_id;
    mutable IMPORT_DATA_ITEM_LIST<LINE> m_lines; // emptied once the hash maps are made
    mutable std::unique_ptr<LINES> m_hashes;
};
