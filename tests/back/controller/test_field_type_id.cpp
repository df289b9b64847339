#include "field_type_id.h"

#include <gtest/gtest.h>

#include <unordered_set>
#include <vector>

TEST(FieldTypeId, TextFormEqualityAndHash)
{
    EXPECT_EQ(field_id_to_string(FIELD_TYPE_ID("cat", "name")), "cat:name");
    EXPECT_EQ(field_id_to_string(FIELD_TYPE_ID()), ":");

    // The two texts are mixed as one run: these pairs hash alike but differ.
    const field_id_hash hash;
    EXPECT_EQ(hash(FIELD_TYPE_ID("a", "b")), 3323u);
    EXPECT_EQ(hash(FIELD_TYPE_ID("ab", "")), 3323u);
    EXPECT_EQ(hash(FIELD_TYPE_ID("", "ab")), 3323u);
    EXPECT_NE(FIELD_TYPE_ID("a", "b"), FIELD_TYPE_ID("ab", ""));
    EXPECT_EQ(hash(FIELD_TYPE_ID()), 0u);

    // Bytes above 127 are mixed as negative numbers; a zero byte ends a text.
    EXPECT_EQ(hash(FIELD_TYPE_ID("\xff", "")), 0xffffffffu);
    EXPECT_EQ(hash(FIELD_TYPE_ID(std::string("a\0z", 3), "b")), 3323u);

    std::unordered_set<FIELD_TYPE_ID, field_id_hash> ids = {{"a", "b"}, {"ab", ""}, {"", "ab"}};
    EXPECT_EQ(ids.size(), 3u);
}

TEST(FieldTypeId, GroupFieldKeyHashRunsOverFourTexts)
{
    const GROUP_FIELD_KEY key{{"Page", "group"}, {"cat", "name"}};
    const field_id_hash single;
    EXPECT_EQ(field_id_pair_hash()(key), single(FIELD_TYPE_ID("Pagegroupcat", "name")));
    EXPECT_TRUE(field_id_pair_equal()(key, GROUP_FIELD_KEY{{"Page", "group"}, {"cat", "name"}}));
    EXPECT_FALSE(field_id_pair_equal()(key, GROUP_FIELD_KEY{{"Page", "group"}, {"cat", "other"}}));
}

TEST(FieldTypeId, OrderIsCategoryThenNameInByteOrder)
{
    // Each id sorts before the next one.
    const std::vector<FIELD_TYPE_ID> ordered = {{"B", "z"}, {"a", ""}, {"a", "Z"}, {"a", "y"}, {"ab", "a"}, {"\xc3", "a"}};
    for (size_t i = 0; i < ordered.size(); ++i)
    {
        for (size_t j = 0; j < ordered.size(); ++j)
            EXPECT_EQ(field_id_less(ordered[i], ordered[j]), i < j) << i << " " << j;
    }
}
