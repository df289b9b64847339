#pragma once

#include "field_type_id.h"

#include <cstddef>
#include <iterator>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

class FIELD_VALUE;

// The fields of a configuration type, each at a place of its own: shared by
// the configurations of the type, so that a row holds its values only and a
// walk over many rows finds a field's place once.
class ZAN_FIELD_INDEX
{
public:
    static constexpr size_t npos = static_cast<size_t>(-1);

    // The field's place, npos for a field the index does not know.
    size_t find(const FIELD_TYPE_ID& id) const;
    // The field's place, given to it at the end when the index does not know
    // it yet.
    size_t add(const FIELD_TYPE_ID& id);
    const FIELD_TYPE_ID& id_at(size_t place) const { return m_ids[place]; }
    size_t size() const { return m_ids.size(); }

private:
    // The places are only looked up, never walked: a hash that reads the
    // texts a word at a time rather than a byte at a time.
    struct PLACE_HASH
    {
        size_t operator()(const FIELD_TYPE_ID& id) const;
    };

    std::vector<FIELD_TYPE_ID> m_ids;
    std::unordered_map<FIELD_TYPE_ID, size_t, PLACE_HASH> m_places;
};

// One configuration: one row of a configuration type's master GUI group, or
// the main configuration. It holds one typed value per field of its type and
// nothing else (not its type, id or row). It owns its values.
class ZAN_CONFIGURATION
{
public:
    // A field and its value, as a walk over the fields gives them.
    typedef std::pair<const FIELD_TYPE_ID&, FIELD_VALUE*> FIELD_ENTRY;

    // The fields a configuration holds, in the order of their places.
    class FIELDS
    {
    public:
        class iterator
        {
        public:
            typedef std::forward_iterator_tag iterator_category;
            typedef FIELD_ENTRY value_type;
            typedef std::ptrdiff_t difference_type;
            typedef const FIELD_ENTRY* pointer;
            typedef FIELD_ENTRY reference;

            iterator(const ZAN_CONFIGURATION& owner, size_t place) : m_owner(&owner), m_place(place) { skip_empty(); }
            FIELD_ENTRY operator*() const
            {
                return FIELD_ENTRY(m_owner->m_index->id_at(m_place), m_owner->m_values[m_place].get());
            }
            iterator& operator++()
            {
                ++m_place;
                skip_empty();
                return *this;
            }
            iterator operator++(int)
            {
                iterator before = *this;
                ++*this;
                return before;
            }
            bool operator==(const iterator& other) const { return m_place == other.m_place; }
            bool operator!=(const iterator& other) const { return m_place != other.m_place; }

        private:
            void skip_empty()
            {
                while (m_place < m_owner->m_values.size() && m_owner->m_values[m_place] == nullptr)
                    ++m_place;
            }

            const ZAN_CONFIGURATION* m_owner;
            size_t m_place;
        };

        explicit FIELDS(const ZAN_CONFIGURATION& owner) : m_owner(owner) {}
        iterator begin() const { return iterator(m_owner, 0); }
        iterator end() const { return iterator(m_owner, m_owner.m_values.size()); }
        size_t size() const { return m_owner.m_count; }
        bool empty() const { return m_owner.m_count == 0; }

    private:
        const ZAN_CONFIGURATION& m_owner;
    };

    // A configuration whose fields take their places in the given index,
    // shared with other configurations of its type; without one it has an
    // index of its own. A field the index does not know is added to a copy
    // of the index, which the other configurations never see.
    explicit ZAN_CONFIGURATION(std::shared_ptr<ZAN_FIELD_INDEX> index = nullptr);
    ~ZAN_CONFIGURATION();
    ZAN_CONFIGURATION(const ZAN_CONFIGURATION&) = delete;
    ZAN_CONFIGURATION& operator=(const ZAN_CONFIGURATION&) = delete;

    // Takes the value over; a field already present is refused (and the value
    // freed).
    void add_field(const FIELD_TYPE_ID& id, std::unique_ptr<FIELD_VALUE> value);
    bool field_exists(const FIELD_TYPE_ID& id) const;
    // The field's value, still owned by the configuration. A field the
    // configuration does not hold is refused, as by the two setters below.
    FIELD_VALUE* get_field_value(const FIELD_TYPE_ID& id);
    const FIELD_VALUE* get_field_value(const FIELD_TYPE_ID& id) const;
    // The same at the field's place in the configuration's index (npos for a
    // field the index does not know, refused like a field not held).
    FIELD_VALUE* get_field_value_at(size_t place, const FIELD_TYPE_ID& id) const;
    // The value at a place of the index; null for a field not held.
    FIELD_VALUE* find_field_value_at(size_t place) const
    {
        return place < m_values.size() ? m_values[place].get() : nullptr;
    }
    // The string values of the listed fields, in list order. A missing field
    // is reported with the configuration's name and the caller's hint.
    std::vector<std::string> get_field_texts(const std::vector<FIELD_TYPE_ID>& ids,
                                             const std::string& configuration_name,
                                             const std::string& hint) const;
    // Parses the text into the field's value, throwing when it does not parse.
    bool set_field_text(const FIELD_TYPE_ID& id, const std::string& text);
    // Replaces the field's user string by any text; the value stays.
    void set_user_string(const FIELD_TYPE_ID& id, const std::string& text);

    FIELDS get_fields() const { return FIELDS(*this); }
    // The index the configuration's fields have their places in.
    const std::shared_ptr<ZAN_FIELD_INDEX>& get_field_index() const { return m_index; }

private:
    FIELD_VALUE& find_field(const FIELD_TYPE_ID& id) const;

    std::shared_ptr<ZAN_FIELD_INDEX> m_index;
    // By place in the index; null for a place whose field this configuration
    // does not hold.
    std::vector<std::unique_ptr<FIELD_VALUE>> m_values;
    size_t m_count = 0;
};
