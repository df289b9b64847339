#include "ksb_mtl/mtl_zifstream.h"

#include "gzip.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ios>
#include <iterator>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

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

namespace
{
constexpr std::size_t s_chunk = MTL_ZIF_STREAMBUF::s_chunk_size;

// Whether two long texts are equal; told by their sizes and where they part.
testing::AssertionResult same_text(const std::string& got, const std::string& expected)
{
    if (got == expected)
        return testing::AssertionSuccess();
    const auto parted = std::mismatch(got.begin(), got.end(), expected.begin(), expected.end());
    return testing::AssertionFailure() << "got " << got.size() << " bytes, expected " << expected.size()
                                       << "; they part at byte " << (parted.first - got.begin());
}

// What take_text() (or read_text() into a chunk of the caller's, when
// into_buffer) hands out up to the end of the text or the exception that
// ends it, checking on the way that text_size() counts what was handed out
// and that no failure shows before the exception.
struct TAKEN
{
    std::string text;
    bool threw = false;
};

TAKEN take_all(MTL_ZIF_STREAMBUF& buffer, bool into_buffer = false)
{
    TAKEN taken;
    std::vector<char> out(s_chunk);
    const auto next = [&]() {
        return into_buffer ? std::string_view(out.data(), buffer.read_text(out.data())) : buffer.take_text();
    };
    try
    {
        for (std::string_view piece = next(); !piece.empty(); piece = next())
        {
            EXPECT_LE(piece.size(), s_chunk);
            taken.text.append(piece);
            EXPECT_EQ(buffer.text_size(), taken.text.size());
            EXPECT_EQ(buffer.failure(), MTL_ZIF_STREAMBUF::NO_FAILURE);
        }
    }
    catch (const std::ios_base::failure&)
    {
        taken.threw = true;
    }
    // Once ended, the text stays ended without a further exception.
    EXPECT_TRUE(next().empty());
    return taken;
}

// The text split into gzip members at the given places.
std::string gzip_members(const std::string& text, const std::vector<std::size_t>& cuts)
{
    std::string packed;
    std::size_t from = 0;
    for (const std::size_t cut : cuts)
    {
        packed += gzip(text.substr(from, cut - from));
        from = cut;
    }
    return packed + gzip(text.substr(from));
}
} // namespace

// Texts of many chunks, more than the ring holds, of one chunk and of
// exactly as many chunks as it holds, plain, in one gzip member and in
// members that end inside chunks and at their ends: the text handed out,
// chunk by chunk and through the stream, is the file's text exactly.
TEST(MtlZifstream, TextsOfManyChunksReadAheadExactly)
{
    TEMP_DIR dir;
    const std::string long_text = numbered_lines(11 * s_chunk + 333);
    const std::string ring_text = numbered_lines(4 * s_chunk).substr(0, 4 * s_chunk);
    const std::string one_chunk = long_text.substr(0, s_chunk);
    const struct CASE
    {
        const char* name;
        std::string bytes;
        std::string text;
    } cases[] = {
        {"long.wtr", long_text, long_text},
        {"long.wtr.gz", gzip(long_text), long_text},
        {"members.wtr.gz", gzip_members(long_text, {100, s_chunk, 3 * s_chunk + 7, 3 * s_chunk + 9, 9 * s_chunk}),
         long_text},
        {"one_chunk.wtr", one_chunk, one_chunk},
        {"one_chunk.wtr.gz", gzip(one_chunk), one_chunk},
        {"ring.wtr", ring_text, ring_text},
        {"ring.wtr.gz", gzip(ring_text), ring_text},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string path = dir.write(c.name, c.bytes);
        for (const bool into_buffer : {false, true})
        {
            MTL_ZIF_STREAMBUF buffer;
            ASSERT_TRUE(buffer.open(path.c_str(), MTL_ZIFSTREAM::s_max_text_size));
            const TAKEN taken = take_all(buffer, into_buffer);
            EXPECT_FALSE(taken.threw);
            EXPECT_TRUE(same_text(taken.text, c.text));
            EXPECT_EQ(buffer.failure(), MTL_ZIF_STREAMBUF::NO_FAILURE);
        }

        MTL_ZIFSTREAM stream(path.c_str(), 1, s_key, 32);
        EXPECT_TRUE(same_text(read_all(stream), c.text));
        EXPECT_FALSE(stream.bad());
    }
}

// A limit crossed in the middle of a later chunk, while the chunks before it
// are read ahead: exactly the chunks before it are handed out, with no
// failure shown, and then the text ends with the exception and TOO_LARGE.
TEST(MtlZifstream, LimitCrossedInALaterChunkEndsTheTextAfterTheChunksBeforeIt)
{
    TEMP_DIR dir;
    const std::string text = numbered_lines(10 * s_chunk);
    const std::string paths[] = {dir.write("big.wtr", text), dir.write("big.wtr.gz", gzip(text))};
    for (const std::string& path : paths)
    {
        for (const std::size_t chunks : {1, 3, 7})
        {
            for (const bool into_buffer : {false, true})
            {
                SCOPED_TRACE(path + " after " + std::to_string(chunks) + " chunks" +
                             (into_buffer ? " into a buffer" : ""));
                MTL_ZIF_STREAMBUF buffer;
                ASSERT_TRUE(buffer.open(path.c_str(), chunks * s_chunk + s_chunk / 3));
                const TAKEN taken = take_all(buffer, into_buffer);
                EXPECT_TRUE(taken.threw);
                EXPECT_TRUE(same_text(taken.text, text.substr(0, chunks * s_chunk)));
                EXPECT_EQ(buffer.text_size(), chunks * s_chunk);
                EXPECT_EQ(buffer.failure(), MTL_ZIF_STREAMBUF::TOO_LARGE);
            }
        }
        // Exactly at the limit is still accepted.
        MTL_ZIF_STREAMBUF exact;
        ASSERT_TRUE(exact.open(path.c_str(), text.size()));
        EXPECT_TRUE(same_text(take_all(exact).text, text));
        EXPECT_EQ(exact.failure(), MTL_ZIF_STREAMBUF::NO_FAILURE);
    }
}

// Damaged gzip late in a large file (a damaged member after whole chunks of
// text, a member cut short): everything that inflates before the damage is
// handed out in whole chunks, and only then does the text end with
// DAMAGED_GZIP, through take_text() and through the stream alike.
TEST(MtlZifstream, DamageLateInALargeFileIsFoundAfterTheTextBeforeIt)
{
    TEMP_DIR dir;
    const std::string text = numbered_lines(12 * s_chunk);
    for (const LATE_DAMAGE& c : late_damage(text, s_chunk))
    {
        SCOPED_TRACE(c.name);
        ASSERT_GT(c.good, 5 * s_chunk);
        const std::string path = dir.write(c.name, c.bytes);
        for (const bool into_buffer : {false, true})
        {
            MTL_ZIF_STREAMBUF buffer;
            ASSERT_TRUE(buffer.open(path.c_str(), MTL_ZIFSTREAM::s_max_text_size));
            const TAKEN taken = take_all(buffer, into_buffer);
            EXPECT_TRUE(taken.threw);
            EXPECT_TRUE(same_text(taken.text, text.substr(0, c.good)));
            EXPECT_EQ(buffer.failure(), MTL_ZIF_STREAMBUF::DAMAGED_GZIP);
        }

        // Through the stream, the whole lines before the damage.
        MTL_ZIFSTREAM stream(path.c_str(), 1, s_key, 32);
        std::string read;
        for (std::string line; std::getline(stream, line);)
            read += line + "\n";
        EXPECT_TRUE(stream.bad());
        EXPECT_TRUE(same_text(read, text.substr(0, text.rfind('\n', c.good - 1) + 1)));
        EXPECT_EQ(stream.failure(), MTL_ZIF_STREAMBUF::DAMAGED_GZIP);
    }
}

// A reader that leaves a large file half-way, while the worker is reading
// ahead or waits for room in a full ring: destroying or closing the buffer
// stops the worker (the test would hang or be reported by the sanitizers
// otherwise); a closed buffer hands out nothing more and shows no failure;
// one opened again reads the new file whole.
TEST(MtlZifstream, ReaderLeavingALargeFileHalfWay)
{
    TEMP_DIR dir;
    const std::string text = numbered_lines(12 * s_chunk);
    const std::string small = "BLOCK,b,k,1\n";
    const std::string small_path = dir.write("small.wtr", small);
    const std::string paths[] = {dir.write("large.wtr", text), dir.write("large.wtr.gz", gzip(text))};
    for (const std::string& path : paths)
    {
        for (const std::size_t chunks : {0, 1, 2, 10})
        {
            SCOPED_TRACE(path + " after " + std::to_string(chunks) + " chunks");
            {
                MTL_ZIFSTREAM abandoned(path.c_str(), 1, s_key, 32);
                auto* buffer = dynamic_cast<MTL_ZIF_STREAMBUF*>(abandoned.rdbuf());
                ASSERT_NE(buffer, nullptr);
                std::string taken;
                for (std::size_t at = 0; at < chunks; ++at)
                    taken.append(buffer->take_text());
                EXPECT_TRUE(same_text(taken, text.substr(0, chunks * s_chunk)));
                // A whole read of the file meanwhile leaves the worker the
                // time to fill its ring and wait.
                MTL_ZIFSTREAM other(path.c_str(), 1, s_key, 32);
                EXPECT_EQ(read_all(other).size(), text.size());
            }

            MTL_ZIF_STREAMBUF closed;
            ASSERT_TRUE(closed.open(path.c_str(), MTL_ZIFSTREAM::s_max_text_size));
            for (std::size_t at = 0; at < chunks; ++at)
                EXPECT_EQ(closed.take_text().size(), s_chunk);
            closed.close();
            EXPECT_TRUE(closed.take_text().empty());
            EXPECT_EQ(closed.failure(), MTL_ZIF_STREAMBUF::NO_FAILURE);

            MTL_ZIF_STREAMBUF reopened;
            ASSERT_TRUE(reopened.open(path.c_str(), MTL_ZIFSTREAM::s_max_text_size));
            for (std::size_t at = 0; at < chunks; ++at)
                EXPECT_EQ(reopened.take_text().size(), s_chunk);
            ASSERT_TRUE(reopened.open(small_path.c_str(), MTL_ZIFSTREAM::s_max_text_size));
            EXPECT_EQ(take_all(reopened).text, small);
            ASSERT_TRUE(reopened.open(path.c_str(), MTL_ZIFSTREAM::s_max_text_size));
            EXPECT_TRUE(same_text(take_all(reopened).text, text));
        }
    }
}

// Buffers reading ahead at the same time, taking turns on one thread and each
// on a thread of its own, and then one after another (their rings' memory
// handed on from one to the next): each reads its text exactly.
TEST(MtlZifstream, BuffersReadingAheadAtOnce)
{
    TEMP_DIR dir;
    const std::string text = numbered_lines(6 * s_chunk + 99);
    const std::string paths[] = {dir.write("at_once.wtr", text), dir.write("at_once.wtr.gz", gzip(text))};

    MTL_ZIF_STREAMBUF buffers[3];
    std::string taken[3];
    for (std::size_t at = 0; at < std::size(buffers); ++at)
        ASSERT_TRUE(buffers[at].open(paths[at % 2].c_str(), MTL_ZIFSTREAM::s_max_text_size));
    for (bool more = true; more;)
    {
        more = false;
        for (std::size_t at = 0; at < std::size(buffers); ++at)
        {
            const std::string_view piece = buffers[at].take_text();
            taken[at].append(piece);
            more = more || !piece.empty();
        }
    }
    for (const std::string& read : taken)
        EXPECT_TRUE(same_text(read, text));

    std::string threaded[4];
    std::vector<std::thread> readers;
    for (std::size_t at = 0; at < std::size(threaded); ++at)
    {
        readers.emplace_back([&threaded, &paths, at] {
            MTL_ZIF_STREAMBUF buffer;
            if (buffer.open(paths[at % 2].c_str(), MTL_ZIFSTREAM::s_max_text_size))
                threaded[at] = take_all(buffer).text;
        });
    }
    for (std::thread& reader : readers)
        reader.join();
    for (const std::string& read : threaded)
        EXPECT_TRUE(same_text(read, text));

    for (int turn = 0; turn < 4; ++turn)
    {
        MTL_ZIF_STREAMBUF buffer;
        ASSERT_TRUE(buffer.open(paths[turn % 2].c_str(), MTL_ZIFSTREAM::s_max_text_size));
        EXPECT_TRUE(same_text(take_all(buffer).text, text));
    }
}
