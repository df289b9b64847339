#pragma once

#include "import_data_block.h"
#include "import_data_store.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Reads the values of some keys from the lines of one block of an
// IMPORT_DATA, line after line, in place. Each key is looked up in the store
// once; a line of a shape (see IMPORT_DATA_BLOCK) finds where its keys are
// once for the run of lines of that shape that it belongs to, as those lines
// hold their keys at the same places.
class IMPORT_DATA_KEY_WALK
{
public:
    // The values of the keys in one line, in the order of the keys; empty
    // where the line lacks a key.
    typedef std::vector<std::optional<std::string_view>> KEY_VIEWS;

    // The block and the store must outlive the walk and not change while it
    // is used.
    IMPORT_DATA_KEY_WALK(const IMPORT_DATA_STORE& store,
                         const IMPORT_DATA_BLOCK& block,
                         const std::vector<std::string>& keys);

    std::size_t size() const { return m_block->size(); }
    // Whether the values of the line (from 0) are held in the store before
    // its first shaped_values shaped values and first pairs pairs, that is,
    // were added before them; always true for a line held as a hash map.
    // Both counts follow the order in which the lines were added.
    bool held_before(std::size_t index, uint32_t shaped_values, uint32_t pairs) const
    {
        if (m_block->has_hashes())
            return true;
        const IMPORT_DATA_BLOCK::LINE& line = m_block->get_line(index);
        return line.first < (line.shaped ? shaped_values : pairs);
    }
    // The values of the keys in the line (from 0), a key asked for twice
    // given in both places; "BLOCK" gives the block name where the line holds
    // it. The values stay valid until the tables change; the vector until the
    // next read.
    const KEY_VIEWS& read(std::size_t index)
    {
        if (m_block->has_hashes())
            return read_hashed(index);
        const IMPORT_DATA_BLOCK::LINE& line = m_block->get_line(index);
        if (!line.shaped || line.count_or_shape != m_shape || line.holds_block_name != m_shape_holds_block_name)
            find_places(line);
        // Read through locals: the values written might otherwise be taken
        // to change the members.
        const IMPORT_DATA_STORE& store = *m_store;
        const uint32_t* const places = m_places.data();
        std::optional<std::string_view>* const values = m_values.data();
        const std::size_t count = m_places.size();
        for (std::size_t k = 0; k < count; ++k)
        {
            const uint32_t place = places[k];
            if (place < s_block_name_place)
                values[k] = store.value_view(line.pair(store, place));
            else if (place == s_block_name_place)
                values[k] = m_block_name;
            else
                values[k].reset();
        }
        return m_values;
    }

private:
    // Places of m_places that are no place on the line.
    static constexpr uint32_t s_absent = UINT32_MAX;
    static constexpr uint32_t s_block_name_place = UINT32_MAX - 1;
    static constexpr uint32_t s_no_shape = UINT32_MAX;

    // Where each key is on the line; for a line of a shape, kept for the next
    // lines of that shape.
    void find_places(const IMPORT_DATA_BLOCK::LINE& line);
    // The first key (index among the keys) of a name number, or -1.
    int first_key_of(uint32_t id) const;
    const KEY_VIEWS& read_hashed(std::size_t index);

    const IMPORT_DATA_STORE* m_store;
    const IMPORT_DATA_BLOCK* m_block;
    const std::vector<std::string>* m_keys;
    std::string_view m_block_name;
    uint32_t m_block_key_id;
    // The key indices of a name number, as a table over the range of the
    // keys' numbers from m_lowest_id (or, when that range is wide, a sorted
    // list), keys asked for twice chained from the first.
    uint32_t m_lowest_id = 0;
    std::vector<int> m_first_of_id;
    std::vector<std::pair<uint32_t, int>> m_first_of_far_id;
    std::vector<int> m_next_same;
    bool m_any_key = false;
    // Per key, its place on the line, or s_block_name_place, or s_absent.
    std::vector<uint32_t> m_places;
    // The shape m_places was found for, or s_no_shape.
    uint32_t m_shape = s_no_shape;
    uint32_t m_shape_holds_block_name = 0;
    KEY_VIEWS m_values;
};
