/*
 * Interns texts into a pool, then checks that ids stay stable while it grows and that it works
 * again after being cleared.
 */
#include "text_pool.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(TextPool, EqualTextsShareOneIdAndEveryTextReadsBackWhole)
{
    TEXT_POOL pool;
    EXPECT_TRUE(pool.empty());
    // The explicit length 3 keeps the embedded null, which would otherwise end the text at "a".
    // "0.50" is a prefix of "0.500", yet each must read back whole.
    const std::vector<std::string> texts = {"", "0", "0.500", std::string("a\0b", 3), std::string(300, 'x'), "0.50"};
    std::vector<uint32_t> ids;
    for (const std::string& text : texts)
        ids.push_back(pool.intern(text));
    // Many texts, so that the pool grows while holding the first ones.
    for (int number = 0; number < 5000; ++number)
        pool.intern(std::to_string(number));
    for (size_t at = 0; at < texts.size(); ++at)
    {
        EXPECT_EQ(pool.get(ids[at]), texts[at]) << at;
        EXPECT_EQ(pool.intern(texts[at]), ids[at]) << at;
    }
    EXPECT_EQ(pool.intern("4999"), pool.intern(std::string("4999")));
    EXPECT_NE(pool.intern("4999"), pool.intern("499"));

    pool.clear();
    EXPECT_TRUE(pool.empty());
    EXPECT_EQ(pool.get(pool.intern("again")), "again");
}
