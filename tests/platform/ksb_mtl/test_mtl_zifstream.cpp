#include "ksb_mtl/mtl_zifstream.h"

#include "gzip.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>

namespace
{
std::string read_all(MTL_ZIFSTREAM& stream)
{
    return std::string(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
}

const unsigned char s_key[32] = {};
} // namespace

TEST(MtlZifstream, DeliversPlainAndGzipText)
{
    TEMP_DIR dir;
    const std::string text = "<ROOT>\n  <A x=\"1\"/>\n</ROOT>\n";
    struct CASE
    {
        const char* name;
        std::string bytes;
        std::string expected;
    } cases[] = {
        {"plain.xml", text, text},
        {"packed.xml.gz", gzip(text), text},
        {"two_members.gz", gzip("<ROOT>") + gzip("</ROOT>"), "<ROOT></ROOT>"},
        {"empty.xml", "", ""},
    };
    for (const CASE& c : cases)
    {
        MTL_ZIFSTREAM stream(dir.write(c.name, c.bytes).c_str(), 1, s_key, 32);
        EXPECT_TRUE(stream.is_open()) << c.name;
        EXPECT_EQ(read_all(stream), c.expected) << c.name;
    }
}

TEST(MtlZifstream, MissingFileIsNotOpenAndFailed)
{
    TEMP_DIR dir;
    MTL_ZIFSTREAM stream((dir.path() / "absent.xml").c_str(), 1, s_key, 32);
    EXPECT_FALSE(stream.is_open());
    EXPECT_TRUE(stream.fail());
}

TEST(MtlZifstream, RefusesBrokenGzipAndOversizedText)
{
    TEMP_DIR dir;
    std::string truncated = gzip(std::string(10000, 'x'));
    truncated.resize(truncated.size() / 2);
    MTL_ZIFSTREAM broken(dir.write("broken.gz", truncated).c_str(), 1, s_key, 32);
    EXPECT_TRUE(broken.is_open());
    EXPECT_TRUE(broken.fail());

    // A small archive that inflates past the limit (a "zip bomb") is refused.
    const std::string bomb = dir.write("bomb.gz", gzip(std::string(1 << 20, 'a')));
    MTL_ZIFSTREAM limited(bomb.c_str(), std::size_t(1) << 16);
    EXPECT_TRUE(limited.fail());
    EXPECT_EQ(read_all(limited), "");

    MTL_ZIFSTREAM plain_too_big(dir.write("big.xml", std::string(1 << 17, 'b')).c_str(), std::size_t(1) << 16);
    EXPECT_TRUE(plain_too_big.fail());
}
