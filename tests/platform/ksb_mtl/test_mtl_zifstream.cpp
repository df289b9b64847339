#include "ksb_mtl/mtl_zifstream.h"

#include "gzip.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <string_view>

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

namespace
{
// Text of many numbered lines, about size bytes long.
std::string numbered_lines(std::size_t size)
{
    std::string text;
    for (int i = 0; text.size() < size; ++i)
        text += "BLOCK,b,k," + std::to_string(i) + "\n";
    return text;
}
} // namespace

TEST(MtlZifstream, StreamsLongTextsInBothForms)
{
    TEMP_DIR dir;
    const std::string text = numbered_lines(5 * MTL_ZIFSTREAM::s_chunk_size + 12345);
    for (const std::string& path : {dir.write("long.wtr", text), dir.write("long.wtr.gz", gzip(text))})
    {
        MTL_ZIFSTREAM stream(path.c_str(), 1, s_key, 32);
        ASSERT_TRUE(stream.is_open()) << path;
        std::string line;
        std::size_t lines = 0;
        std::string last;
        while (std::getline(stream, line))
        {
            ++lines;
            last = line;
        }
        EXPECT_FALSE(stream.bad()) << path;
        EXPECT_EQ(lines, static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'))) << path;
        EXPECT_EQ(last + "\n", text.substr(text.rfind('\n', text.size() - 2) + 1)) << path;
        EXPECT_EQ(stream.failure(), MTL_ZIF_STREAMBUF::NO_FAILURE);
    }
}

TEST(MtlZifstream, LimitCrossedInTheMiddleOfAChunkEndsTheTextBadly)
{
    TEMP_DIR dir;
    const std::string text = numbered_lines(4 * MTL_ZIFSTREAM::s_chunk_size);
    // Past the first chunk, inside the second one.
    const std::size_t limit = MTL_ZIFSTREAM::s_chunk_size + MTL_ZIFSTREAM::s_chunk_size / 3;
    for (const std::string& path : {dir.write("big.wtr", text), dir.write("big.wtr.gz", gzip(text))})
    {
        MTL_ZIFSTREAM stream(path.c_str(), limit);
        ASSERT_TRUE(stream.is_open()) << path;
        EXPECT_FALSE(stream.fail()) << path;
        std::string delivered(text.size(), '\0');
        stream.read(delivered.data(), static_cast<std::streamsize>(delivered.size()));
        delivered.resize(static_cast<std::size_t>(stream.gcount()));
        EXPECT_TRUE(stream.bad()) << path;
        EXPECT_TRUE(stream.is_too_large()) << path;
        EXPECT_LE(delivered.size(), limit) << path;
        EXPECT_EQ(delivered, text.substr(0, delivered.size())) << path;
    }

    // Exactly at the limit is still accepted.
    MTL_ZIFSTREAM exact(dir.write("exact.gz", gzip(text)).c_str(), text.size());
    EXPECT_EQ(read_all(exact), text);
    EXPECT_FALSE(exact.bad());
}

TEST(MtlZifstream, DamageFoundWhileReadingEndsTheTextBadly)
{
    TEMP_DIR dir;
    const std::string text = numbered_lines(4 * MTL_ZIFSTREAM::s_chunk_size);
    std::string packed = gzip(text);
    packed.resize(packed.size() * 3 / 4);
    MTL_ZIFSTREAM stream(dir.write("cut.gz", packed).c_str(), 1, s_key, 32);
    EXPECT_FALSE(stream.fail());
    std::string line;
    while (std::getline(stream, line))
    {
    }
    EXPECT_TRUE(stream.bad());
    EXPECT_EQ(stream.failure(), MTL_ZIF_STREAMBUF::DAMAGED_GZIP);
}

// The text lent chunk by chunk is the whole text, after a first read through
// the stream too; a limit crossed in a later chunk ends it with the failure.
TEST(MtlZifstream, TextLentChunkByChunk)
{
    TEMP_DIR dir;
    const std::string text = numbered_lines(3 * MTL_ZIFSTREAM::s_chunk_size + 777);
    for (const std::string& path : {dir.write("lent.wtr", text), dir.write("lent.wtr.gz", gzip(text))})
    {
        SCOPED_TRACE(path);
        MTL_ZIFSTREAM stream(path.c_str(), 1, s_key, 32);
        ASSERT_TRUE(stream.is_open());
        std::string first(10, '\0');
        stream.read(first.data(), static_cast<std::streamsize>(first.size()));
        auto* buffer = dynamic_cast<MTL_ZIF_STREAMBUF*>(stream.rdbuf());
        ASSERT_NE(buffer, nullptr);
        std::string lent = first;
        for (std::string_view piece = buffer->take_text(); !piece.empty(); piece = buffer->take_text())
        {
            EXPECT_LE(piece.size(), MTL_ZIFSTREAM::s_chunk_size);
            lent.append(piece);
        }
        EXPECT_EQ(lent, text);
        EXPECT_EQ(buffer->failure(), MTL_ZIF_STREAMBUF::NO_FAILURE);

        MTL_ZIFSTREAM limited(path.c_str(), MTL_ZIFSTREAM::s_chunk_size + 5);
        auto* limited_buffer = dynamic_cast<MTL_ZIF_STREAMBUF*>(limited.rdbuf());
        ASSERT_NE(limited_buffer, nullptr);
        EXPECT_EQ(limited_buffer->take_text(), std::string_view(text).substr(0, MTL_ZIFSTREAM::s_chunk_size));
        EXPECT_THROW(limited_buffer->take_text(), std::ios_base::failure);
        EXPECT_EQ(limited_buffer->failure(), MTL_ZIF_STREAMBUF::TOO_LARGE);
    }
}
