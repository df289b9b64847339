#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_set>
#include <utility>

// The key of a field within a family's architecture: a category and a name.
struct FIELD_TYPE_ID
{
    std::string category;
    std::string name;

    FIELD_TYPE_ID() = default;
    FIELD_TYPE_ID(std::string category_text, std::string name_text)
        : category(std::move(category_text)), name(std::move(name_text))
    {
    }

    bool operator==(const FIELD_TYPE_ID& other) const { return category == other.category && name == other.name; }
    bool operator!=(const FIELD_TYPE_ID& other) const { return !(*this == other); }
};

// The category, ":" and the name.
std::string field_id_to_string(const FIELD_TYPE_ID& field);

// Strict order of field type ids: by category, then by name, each in byte
// order.
bool field_id_less(const FIELD_TYPE_ID& a, const FIELD_TYPE_ID& b);

// Mixes the bytes of a text (up to its first zero byte) into a running hash.
uint32_t field_id_hash_mix(uint32_t hash, const std::string& text);

// Hash of a field type id: category and name mixed as one run of bytes.
struct field_id_hash
{
    size_t operator()(const FIELD_TYPE_ID& field) const;
};

// A field as seen from a GUI group: the first id holds the page name (category
// slot) and the group name (name slot), the second the field's own id.
typedef std::pair<FIELD_TYPE_ID, FIELD_TYPE_ID> GROUP_FIELD_KEY;

struct field_id_pair_hash
{
    size_t operator()(const GROUP_FIELD_KEY& key) const;
};

struct field_id_pair_equal
{
    bool operator()(const GROUP_FIELD_KEY& a, const GROUP_FIELD_KEY& b) const
    {
        return a.first == b.first && a.second == b.second;
    }
};

// A set of fields as seen from their GUI groups: the sources of rules and
// device-data paths, the fields a field depends on.
typedef std::unordered_set<GROUP_FIELD_KEY, field_id_pair_hash, field_id_pair_equal> GROUP_FIELD_KEY_SET;
