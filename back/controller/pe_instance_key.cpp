#include "pe_instance_key.h"

#include "hash_combine.h"

size_t std::hash<PE_INSTANCE_KEY>::operator()(const PE_INSTANCE_KEY& key) const
{
    // The type's hash is the same run of steps over its three values.
    uint64_t seed = std::hash<PE_TYPE_ID>()(key.pe);
    hash_combine_step(seed, hash_string(key.instance));
    return static_cast<size_t>(seed);
}
