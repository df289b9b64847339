/*
 * Exercises a hash map that keeps its entries in numbered slots, with a packed bit vector
 * recording which slots are occupied. Slot counts are prime, so asking for 60 slots gives 61, and
 * integer keys land in predictable places. Iteration follows ascending slot numbers rather than
 * insertion order; the walk helper records that order for the tests of occupancy, growth and
 * clearing.
 */
#include "ksb_mtl/mtl_hash_lite.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <stdexcept>
#include <utility>
#include <vector>

namespace
{
typedef MTL_HASH_LITE<int32_t, int> RAILS;

// The slots in walking order with their entries.
std::vector<std::pair<uint32_t, std::pair<int32_t, int>>> walk(const RAILS& map)
{
    std::vector<std::pair<uint32_t, std::pair<int32_t, int>>> visited;
    for (auto iter = mtl_hash_begin(map); iter != map.end(); ++iter)
        visited.push_back({iter.get_slot(), {iter->first, iter->second}});
    return visited;
}
} // namespace

TEST(MtlHashLite, NextPrimeIsTheSmallestPrimeNotBelow)
{
    const std::pair<uint32_t, uint32_t> cases[] = {{0, 2},   {1, 2},     {2, 2},     {3, 3},          {4, 5},
                                                   {60, 61}, {61, 61},   {62, 67},   {97, 97},        {100, 101},
                                                   {123, 127}, {7919, 7919}, {4294967291U, 4294967291U}};
    for (const auto& c : cases)
        EXPECT_EQ(mtl_next_prime(c.first), c.second) << c.first;
    // 4294967291 is the largest prime that fits in 32 bits, so anything above it has no answer and
    // must throw.
    EXPECT_THROW(mtl_next_prime(4294967292U), std::length_error);
}

TEST(MtlHashLite, EmptyMapsBeginAtTheEnd)
{
    const RAILS no_slots;
    EXPECT_EQ(no_slots.get_slot_count(), 0U);
    EXPECT_EQ(mtl_hash_begin(no_slots).get_slot(), 0U);
    EXPECT_TRUE(mtl_hash_begin(no_slots) == no_slots.end());
    EXPECT_EQ(no_slots.count(5), 0U);
    EXPECT_TRUE(no_slots.find(5) == no_slots.end());

    const RAILS sized(60);
    EXPECT_EQ(sized.get_slot_count(), 61U);
    // Two bits for each of 61 slots make 122 bits, which round up to 16 bytes.
    EXPECT_EQ(sized.get_status_bits().size(), 16U);
    // With no occupied slot to stop at, begin runs on to 61, one past the last slot.
    EXPECT_EQ(mtl_hash_begin(sized).get_slot(), 61U);
    EXPECT_TRUE(sized.empty());
}

TEST(MtlHashLite, StatusBitsMarkTheOccupiedSlotsAndTheWalkFollowsThem)
{
    RAILS map(60);
    // Integer keys hash to themselves, so key k sits in slot k mod 61 unless
    // that slot is taken (then in the next free one).
    EXPECT_TRUE(map.insert(3036, 900).second);
    EXPECT_TRUE(map.insert(9, 1800).second);
    EXPECT_TRUE(map.insert(70, 1200).second); // 70 mod 61 = 9: taken, so slot 10
    EXPECT_TRUE(map.insert(-1, 5).second);

    // 3036 is 49 * 61 + 47, so this is slot 47, clear of the collision at slot 9.
    const uint32_t slot_3036 = 3036 % 61;
    const std::vector<uint8_t>& bits = map.get_status_bits();
    for (uint32_t slot = 0; slot < map.get_slot_count(); ++slot)
    {
        // A slot's two bits are adjacent, counted from the lowest bit of each byte: slot 9 has
        // bits 18 and 19, which are bits 2 and 3 of byte 2.
        const bool occupied = ((bits[(2 * slot) / 8] >> ((2 * slot) % 8)) & 1U) != 0;
        EXPECT_EQ(occupied, map.slot_is_occupied(slot)) << slot;
        EXPECT_FALSE(((bits[(2 * slot + 1) / 8] >> ((2 * slot + 1) % 8)) & 1U) != 0) << slot;
    }

    const auto visited = walk(map);
    // Has to stop the test on a mismatch, because the entries are indexed from 0 to 3 below.
    ASSERT_EQ(visited.size(), 4U);
    EXPECT_EQ(mtl_hash_begin(map).get_slot(), visited.front().first);
    for (size_t i = 1; i < visited.size(); ++i)
        EXPECT_LT(visited[i - 1].first, visited[i].first);
    const std::map<int32_t, uint32_t> slot_of = {{visited[0].second.first, visited[0].first},
                                                 {visited[1].second.first, visited[1].first},
                                                 {visited[2].second.first, visited[2].first},
                                                 {visited[3].second.first, visited[3].first}};
    EXPECT_EQ(slot_of.at(9), 9U);
    EXPECT_EQ(slot_of.at(70), 10U);
    EXPECT_EQ(slot_of.at(3036), slot_3036);
    EXPECT_EQ(map.find(70)->second, 1200);
    EXPECT_EQ(map.find(-1)->second, 5);
}

TEST(MtlHashLite, InsertKeepsTheFirstValueAndIndexingAddsDefaults)
{
    RAILS map;
    EXPECT_TRUE(map.insert(4, 40).second);
    const auto again = map.insert(4, 41);
    EXPECT_FALSE(again.second);
    EXPECT_EQ(again.first->second, 40);
    // Merely reading a missing key through the index operator inserts it with value 0, unlike find
    // and count.
    EXPECT_EQ(map[8], 0);
    map[8] = 80;
    EXPECT_EQ(map.size(), 2U);
    EXPECT_EQ(map.find(8)->second, 80);
    EXPECT_EQ(map.count(12), 0U);
}

TEST(MtlHashLite, GrowsAboveFourFifthsOfTheSlots)
{
    RAILS map(60);
    for (int key = 0; key < 48; ++key)
        map[key * 7] = key;
    EXPECT_EQ(map.get_slot_count(), 61U);
    // 48 entries are within four fifths of 61 slots (48.8), but this 49th one is above it, so the
    // table grows. The new count, 127, is the smallest prime not below 2 * 61 = 122. Entries must
    // remain findable although their slots are now taken modulo 127.
    map[1000] = -1;
    EXPECT_EQ(map.get_slot_count(), 127U);
    ASSERT_EQ(map.size(), 49U);
    for (int key = 0; key < 48; ++key)
        EXPECT_EQ(map.find(key * 7)->second, key);
    EXPECT_EQ(walk(map).size(), 49U);
}

TEST(MtlHashLite, ClearEmptiesTheMapAndKeepsTheSlots)
{
    RAILS map(60);
    for (int key = 0; key < 10; ++key)
        map[key] = key;
    map.clear();
    EXPECT_TRUE(map.empty());
    EXPECT_EQ(map.get_slot_count(), 61U);
    EXPECT_TRUE(mtl_hash_begin(map) == map.end());
    EXPECT_EQ(map.count(3), 0U);
    map[3] = 30;
    EXPECT_EQ(walk(map).size(), 1U);
}

TEST(MtlHashLite, CopiesAreIndependent)
{
    RAILS original(10);
    original[1] = 10;
    RAILS copy = original;
    copy[2] = 20;
    RAILS assigned;
    assigned = copy;
    // Changed only after both copies were made, so storage shared with the original would show up
    // as 11 in the copy.
    original[1] = 11;
    EXPECT_EQ(copy.size(), 2U);
    EXPECT_EQ(copy.find(1)->second, 10);
    EXPECT_EQ(assigned.size(), 2U);
    EXPECT_EQ(assigned.find(2)->second, 20);
    EXPECT_EQ(original.size(), 1U);
}
