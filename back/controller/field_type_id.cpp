/*
 * Gives field ids a printable form, an order and hashes; both hash functors pass their texts
 * through one mixing step that carries a running 32-bit hash.
 */
#include "field_type_id.h"

std::string field_id_to_string(const FIELD_TYPE_ID& field)
{
    return field.category + ":" + field.name;
}

bool field_id_less(const FIELD_TYPE_ID& a, const FIELD_TYPE_ID& b)
{
    const int by_category = a.category.compare(b.category);
    return by_category != 0 ? by_category < 0 : a.name.compare(b.name) < 0;
}

uint32_t field_id_hash_mix(uint32_t hash, const std::string& text)
{
    for (const char byte : text)
    {
        if (byte == '\0')
            break;
        // The byte counts as a signed 8-bit number, widened with its sign.
        const uint32_t c = static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(byte)));
        // From hash 0, "a" (97) gives 97; "b" (98) then gives 97 ^ (3104 + 24 + 98) = 3323.
        hash ^= (hash << 5) + (hash >> 2) + c;
    }
    return hash;
}

size_t field_id_hash::operator()(const FIELD_TYPE_ID& field) const
{
    // No separator is mixed in, so "ab" with "c" and "a" with "bc" collide; equality tells them
    // apart.
    return field_id_hash_mix(field_id_hash_mix(0, field.category), field.name);
}

size_t field_id_pair_hash::operator()(const GROUP_FIELD_KEY& key) const
{
    uint32_t hash = field_id_hash_mix(0, key.first.category);
    hash = field_id_hash_mix(hash, key.first.name);
    hash = field_id_hash_mix(hash, key.second.category);
    return field_id_hash_mix(hash, key.second.name);
}
