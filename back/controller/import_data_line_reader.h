#pragma once

#include <cstddef>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

// Splits the text of a stream buffer into lines ending at a line feed, a
// return, or a return and a line feed, the last line needing no end. Reads
// the buffer in chunks and scans each for line ends, instead of taking the
// text one character at a time; the chunks of a data file's buffer are read
// where they are.
class MTL_ZIF_STREAMBUF;

class IMPORT_DATA_LINE_READER
{
public:
    explicit IMPORT_DATA_LINE_READER(std::streambuf* buffer);

    // The next line; false at the end of the text when nothing is left, or
    // when the buffer failed (then failed() is true). The line is read in
    // place where it lies whole in the chunk read, so it is valid only until
    // the next call.
    bool next_line(std::string_view& line);
    bool failed() const { return m_failed; }

private:
    // Fills the chunk; false at the end of the text or on a failure.
    bool refill();

    std::streambuf* m_buffer;
    // The buffer as a data file's, whose text is read in place; else null and
    // the text is copied into m_chunk.
    MTL_ZIF_STREAMBUF* m_file_buffer;
    std::vector<char> m_chunk;
    const char* m_data = nullptr;
    std::size_t m_pos = 0;
    std::size_t m_end = 0;
    // Where the next return at or after m_pos lies in the chunk (m_end when
    // none); looked for again once m_pos has passed it.
    std::size_t m_next_return = 0;
    bool m_at_end = false;
    bool m_failed = false;
    // A line that runs on from one chunk into the next, put together.
    std::string m_carry;
    // The last line ended at a return: a line feed right after it belongs to
    // that line end.
    bool m_after_return = false;
};
