#include "import_data_line_reader.h"

#include "gzip.h"
#include "ksb_mtl/mtl_zif_streambuf.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace
{
constexpr std::size_t s_chunk = MTL_ZIF_STREAMBUF::s_chunk_size;

// A line as read: its text and its fields, each with whether it holds a
// double quote or a "<".
struct READ_LINE
{
    std::string text;
    std::vector<std::pair<std::string, bool>> fields;
    bool operator==(const READ_LINE& other) const { return text == other.text && fields == other.fields; }
};

// The first line where the lines read and those expected differ, told
// briefly (the texts have many long lines).
::testing::AssertionResult same_lines(const std::vector<READ_LINE>& read, const std::vector<READ_LINE>& expected)
{
    for (std::size_t at = 0; at < std::max(read.size(), expected.size()); ++at)
    {
        if (at >= read.size() || at >= expected.size() || !(read[at] == expected[at]))
        {
            const auto tell = [at](const std::vector<READ_LINE>& lines) {
                if (at >= lines.size())
                    return std::string("none");
                std::string told = "\"" + lines[at].text.substr(0, 60) + "\" (" +
                                   std::to_string(lines[at].text.size()) + " bytes) fields:";
                for (const auto& field : lines[at].fields)
                    told += " " + std::to_string(field.first.size()) + (field.second ? "*" : "");
                return told.substr(0, 400);
            };
            return ::testing::AssertionFailure()
                   << "line " << at << " of " << read.size() << " read, " << expected.size() << " expected: read "
                   << tell(read) << ", expected " << tell(expected);
        }
    }
    return ::testing::AssertionSuccess();
}

// The lines of the text as the reader is to give them, split one character at
// a time: a line ends at a line feed, a return, or a return and a line feed.
std::vector<READ_LINE> expected_lines(std::string_view text)
{
    std::vector<READ_LINE> lines;
    std::size_t at = 0;
    while (at < text.size())
    {
        std::size_t end = at;
        while (end < text.size() && text[end] != '\n' && text[end] != '\r')
            ++end;
        READ_LINE line{std::string(text.substr(at, end - at)), {}};
        std::size_t field = 0;
        for (std::size_t stop = 0; stop <= line.text.size(); ++stop)
        {
            if (stop == line.text.size() || line.text[stop] == ',')
            {
                const std::string value = line.text.substr(field, stop - field);
                line.fields.emplace_back(value, value.find_first_of("\"<") != std::string::npos);
                field = stop + 1;
            }
        }
        lines.push_back(line);
        at = end + 1;
        if (end < text.size() && text[end] == '\r' && at < text.size() && text[at] == '\n')
            ++at;
    }
    return lines;
}

// The lines read; checks on the way that a line said to repeat the layout of
// the line before has as many fields, and that the fields said not to have
// changed have not.
std::vector<READ_LINE> read_lines(IMPORT_DATA_LINE_READER& reader, std::size_t* repeated = nullptr)
{
    std::vector<READ_LINE> lines;
    std::string_view line;
    IMPORT_DATA_LINE_READER::FIELDS fields;
    while (reader.next_line(line, fields))
    {
        READ_LINE read{std::string(line), {}};
        for (std::size_t field = 0; field < fields.size(); ++field)
        {
            read.fields.emplace_back(
                std::string(line.substr(fields.begin(field), fields.end(field) - fields.begin(field))),
                fields.special(field));
        }
        if (fields.repeats_layout())
        {
            EXPECT_FALSE(lines.empty());
            if (repeated != nullptr)
                ++*repeated;
            const READ_LINE& before = lines.back();
            EXPECT_EQ(read.fields.size(), before.fields.size());
            for (std::size_t field = 0; field < std::min(read.fields.size(), before.fields.size()); ++field)
            {
                if (!fields.changed(field))
                {
                    EXPECT_EQ(read.fields[field], before.fields[field])
                        << "line " << lines.size() << " field " << field;
                }
            }
        }
        lines.push_back(read);
    }
    EXPECT_FALSE(reader.failed());
    return lines;
}

// Text of several chunks of short and long lines with every kind of line end,
// commas and special characters; then the bytes around each chunk end set as
// the case asks.
std::string mixed_text(unsigned seed, const std::string& at_chunk_ends)
{
    std::mt19937 random(seed);
    const std::string alphabet = "abcdefgh,,,,\"<";
    std::string text;
    while (text.size() < 4 * s_chunk + 777)
    {
        // Now and then a line longer than a chunk.
        const std::size_t size = random() % 50 == 0 ? s_chunk + random() % 1000 : random() % 400;
        for (std::size_t at = 0; at < size; ++at)
            text += alphabet[random() % alphabet.size()];
        text += random() % 3 == 0 ? "\r\n" : random() % 2 == 0 ? "\n" : "\r";
    }
    for (std::size_t end = s_chunk; end + at_chunk_ends.size() < text.size(); end += s_chunk)
        text.replace(end - at_chunk_ends.size() / 2, at_chunk_ends.size(), at_chunk_ends);
    return text;
}

// Text of runs of lines like those of design files, each line mostly the line
// before with a few characters changed: now and then a letter or digit, a
// separator or special character put in or taken out, a line end of another
// kind, or a line of another size.
std::string similar_lines(unsigned seed)
{
    std::mt19937 random(seed);
    std::string line = "BLOCK,ram,entity,top|core|block_0000,clock,clk_main,mode,\"dual\" port,note,a<b,width,36";
    std::string text;
    const std::string changes = "0123456789xyz,\"<\r\n";
    while (text.size() < 3 * s_chunk)
    {
        std::string next = line;
        for (unsigned change = random() % 4; change > 0; --change)
        {
            const std::size_t at = random() % next.size();
            const char c = changes[random() % (random() % 8 == 0 ? changes.size() : 13)];
            if (random() % 20 == 0)
                next.insert(at, 1, c);
            else if (random() % 20 == 0 && next.size() > 1)
                next.erase(at, 1);
            else
                next[at] = c;
        }
        // A line end in the line makes two lines of it; the next line starts
        // from the text before it.
        text += next;
        text += random() % 10 == 0 ? "\r\n" : "\n";
        if (next.find_first_of("\r\n") == std::string::npos && !next.empty())
            line = next;
        // Now and then the first line of a long run again, and a long line.
        if (random() % 200 == 0)
            line = "BLOCK,ram,entity,top|core|block_0000,clock,clk_main,mode,\"dual\" port,note,a<b,width,36";
        if (random() % 500 == 0)
            text += std::string(5000, 'q') + ",x\n";
    }
    return text;
}

// Text of several chunks of lines of a few bytes: far more lines to a chunk
// than are split ahead.
std::string tiny_lines()
{
    std::string text;
    for (std::size_t line = 0; text.size() < 4 * s_chunk + 99; ++line)
        text += line % 7 == 0   ? std::string("\n")
                : line % 3 == 0 ? "a,\"b\"\r\n"
                                : "k," + std::to_string(line % 10) + "\n";
    return text;
}
} // namespace

// Every buffer gives the lines and fields a character-by-character split
// gives: a data file's buffer, plain and gzip, also when the text is taken
// from inside a chunk, and any other buffer. A data file's buffer that reads
// ahead while the reader waits has lines of some chunks split ahead.
TEST(ImportDataLineReader, LinesAndFieldsOfEveryBufferAsASimpleSplitGivesThem)
{
    const std::vector<std::string> chunk_ends = {"", "\r\n", "\r\r", "\n\r", ",,", "\",", "a<", "<\r", ",\n"};
    TEMP_DIR folder;
    std::size_t split_ahead = 0;
    for (std::size_t variant = 0; variant <= chunk_ends.size() + 1; ++variant)
    {
        SCOPED_TRACE("text " + std::to_string(variant));
        const std::string text = variant < chunk_ends.size()
                                     ? mixed_text(static_cast<unsigned>(variant + 1), chunk_ends[variant])
                                 : variant == chunk_ends.size() ? similar_lines(7)
                                                                : tiny_lines();
        const std::vector<READ_LINE> expected = expected_lines(text);
        const std::string plain = folder.write("plain.txt", text);
        const std::string packed = folder.write("packed.gz", gzip(text));
        for (const std::string& path : {plain, packed})
        {
            SCOPED_TRACE(path);
            MTL_ZIF_STREAMBUF buffer;
            ASSERT_TRUE(buffer.open(path.c_str(), text.size()));
            IMPORT_DATA_LINE_READER reader(&buffer);
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            EXPECT_TRUE(same_lines(read_lines(reader), expected));
            split_ahead += reader.lines_split_ahead();
            // The first characters read through the buffer before the reader
            // takes the rest.
            for (const std::size_t skipped : {std::size_t(1), s_chunk - 1})
            {
                if (variant > 0)
                    break;
                SCOPED_TRACE("after " + std::to_string(skipped));
                MTL_ZIF_STREAMBUF skipping;
                ASSERT_TRUE(skipping.open(path.c_str(), text.size()));
                for (std::size_t at = 0; at < skipped; ++at)
                    skipping.sbumpc();
                IMPORT_DATA_LINE_READER later(&skipping);
                EXPECT_TRUE(same_lines(read_lines(later), expected_lines(std::string_view(text).substr(skipped))));
            }
        }
        std::stringbuf other(text);
        IMPORT_DATA_LINE_READER reader(&other);
        EXPECT_TRUE(same_lines(read_lines(reader), expected));
    }
    EXPECT_GT(split_ahead, 0u);
}

// Lines like those of design files mostly repeat the layout of the line
// before, and are then read by comparing them with it; any change of a
// separator, special character, line end or size is read as a line of its
// own.
TEST(ImportDataLineReader, LinesRepeatingTheLayoutOfTheLineBefore)
{
    for (const unsigned seed : {1u, 2u, 3u})
    {
        SCOPED_TRACE(seed);
        const std::string text = similar_lines(seed);
        std::stringbuf buffer(text);
        IMPORT_DATA_LINE_READER reader(&buffer);
        std::size_t repeated = 0;
        const std::vector<READ_LINE> read = read_lines(reader, &repeated);
        EXPECT_TRUE(same_lines(read, expected_lines(text)));
        EXPECT_GT(repeated, read.size() / 2);
        EXPECT_LT(repeated, read.size());
    }
}

// Texts too short for a chunk end, and the empty text.
TEST(ImportDataLineReader, ShortTexts)
{
    for (const std::string text : {"", "a", "\n", "\r\n", "\r\r", "a,b\r", ",", "\"<,x\n\n", "a,\"b\",c<", "x\r\ny\rz",
                                   "a,b\na,c\na,c", "a,b\na<c\na\"b\na,bc\r\nab,c\n"})
    {
        SCOPED_TRACE(text);
        std::stringbuf other(text);
        IMPORT_DATA_LINE_READER reader(&other);
        EXPECT_TRUE(same_lines(read_lines(reader), expected_lines(text)));
    }
}
