#pragma once

#include <cstdint>
#include <string>

// The 64-bit hash_combine step (MurmurHash2 constants) that the keys of
// power-element types and instances are hashed with. Written out here rather
// than taken from a library, whose mixing has changed between versions, so
// that the hash values stay the same everywhere.
void hash_combine_step(uint64_t& hash, uint64_t value);

// Mixes a signed value, widened to 64 bits with its sign.
inline void hash_combine_signed(uint64_t& hash, int64_t value)
{
    hash_combine_step(hash, static_cast<uint64_t>(value));
}

// Starts at 0 and mixes every byte of the text in order, each as a signed
// 8-bit number.
uint64_t hash_string(const std::string& text);
