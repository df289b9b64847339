/*
 * Folds values one by one into a running 64-bit hash with wrapping arithmetic.
 */
#include "hash_combine.h"

void hash_combine_step(uint64_t& hash, uint64_t value)
{
    const uint64_t multiplier = 0xc6a4a7935bd1e995ULL;
    uint64_t k = value * multiplier;
    k ^= k >> 47;
    k *= multiplier;
    hash ^= k;
    hash *= multiplier;
    // Without this, mixing zero into a zero hash would leave it zero.
    hash += 0xe6546b64ULL;
}

uint64_t hash_string(const std::string& text)
{
    uint64_t hash = 0;
    for (const char byte : text)
        hash_combine_signed(hash, static_cast<signed char>(byte));
    // Still 0 for an empty text.
    return hash;
}
