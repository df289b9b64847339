/*
 * Checks the two keys that name a PE type and one instance of it: how names become node-type
 * numbers, which parts count for equality, and how the hashes are formed. An instance key holds a
 * type id plus a text, so its equality and hash build on those of the type id. The hashes are
 * compared with fixed numbers, so a change in the mixing or its order shows up here.
 */
#include "hash_combine.h"
#include "pe_instance_key.h"
#include "pe_type_id.h"

#include "zan_failure.h"

#include <gtest/gtest.h>

#include <functional>
#include <unordered_set>

// Node-type values of the engine table used below: "io" 185, "BLOCK" 3639,
// "power_db" 3761.

TEST(PeTypeId, BuiltFromNamesAndShownAsNames)
{
    const PE_TYPE_ID plain("io", "BLOCK");
    EXPECT_EQ(plain.top_level_type, 185);
    EXPECT_EQ(plain.type, 3639);
    // Without a die name the die stays at the invalid value, which is an ordinary state and takes
    // part in comparison and hashing.
    EXPECT_EQ(plain.die_type, UTN_MICRO_TNODES_INVALID);
    EXPECT_EQ(plain, PE_TYPE_ID(185, 3639));
    EXPECT_EQ(plain.to_string(), "io:BLOCK");

    const PE_TYPE_ID on_die("power_db", "io", "BLOCK");
    EXPECT_EQ(on_die.die_type, 3761);
    EXPECT_NE(on_die, plain);
    // The plain text leaves the die out, so two unequal ids can print alike; to_string_with_die()
    // tells them apart.
    EXPECT_EQ(on_die.to_string(), "io:BLOCK");
    EXPECT_EQ(on_die.to_string_with_die(), "power_db:io:BLOCK");

    const PE_TYPE_ID unset;
    EXPECT_EQ(unset, PE_TYPE_ID(UTN_MICRO_TNODES_INVALID, UTN_MICRO_TNODES_INVALID));
    EXPECT_EQ(unset.to_string(), "INVALID:INVALID");
}

TEST(PeTypeId, FirstUnknownNameIsReportedTopLevelThenTypeThenDie)
{
    // Each call corrects one more name, so the name reported shows which lookup ran first among
    // those still failing.
    expect_failure([] { PE_TYPE_ID("no_die", "no_top", "no_type"); }, "UTN enum does not exist for no_top");
    expect_failure([] { PE_TYPE_ID("no_die", "io", "no_type"); }, "UTN enum does not exist for no_type");
    expect_failure([] { PE_TYPE_ID("no_die", "io", "BLOCK"); }, "UTN enum does not exist for no_die");
}

TEST(PeTypeId, HashCombinesDieTopLevelAndType)
{
    const std::hash<PE_TYPE_ID> hash;
    EXPECT_EQ(hash(PE_TYPE_ID()), 0x9e8cef3215cc0a05ULL);
    EXPECT_EQ(hash(PE_TYPE_ID(185, 3639)), 0xb8a70040b4e2310dULL);
    EXPECT_EQ(hash(PE_TYPE_ID("power_db", "io", "BLOCK")), 0xad8c50567d4a415eULL);
    // The order of the values matters.
    EXPECT_EQ(hash(PE_TYPE_ID(3639, 185)), 0x56130c9e4f85a80dULL);
    EXPECT_EQ(hash(PE_TYPE_ID("io", "BLOCK")), hash(PE_TYPE_ID(185, 3639)));

    const std::unordered_set<PE_TYPE_ID> keys = {PE_TYPE_ID(185, 3639), PE_TYPE_ID("power_db", "io", "BLOCK"),
                                                 PE_TYPE_ID(185, 3639)};
    // Three ids go in, but the two built from 185 and 3639 are equal and share one entry; the die
    // keeps the third apart.
    EXPECT_EQ(keys.size(), 2u);
}

TEST(PeInstanceKey, InstanceTextsCompareExactlyAndHashAfterTheType)
{
    const PE_INSTANCE_KEY key(PE_TYPE_ID(185, 3639), "ab");
    EXPECT_EQ(key, PE_INSTANCE_KEY(PE_TYPE_ID("io", "BLOCK"), "ab"));
    EXPECT_NE(key, PE_INSTANCE_KEY(PE_TYPE_ID(185, 3639), "AB"));
    EXPECT_NE(key, PE_INSTANCE_KEY(PE_TYPE_ID("power_db", "io", "BLOCK"), "ab"));

    // The instance is mixed in as its hash_string, whose bytes count as
    // signed numbers.
    EXPECT_EQ(hash_string(""), 0u);
    EXPECT_EQ(hash_string("ab"), 0xf1b1f64c93b89ec5ULL);
    EXPECT_EQ(hash_string("\xff"), 0x0e94074ef0199f19ULL);
    EXPECT_EQ(std::hash<PE_INSTANCE_KEY>()(key), 0x255724bfd4f181edULL);
}
