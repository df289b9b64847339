#pragma once

#include <cstddef>
#include <streambuf>
#include <string>
#include <vector>

// Splits the text of a stream buffer into lines ending at a line feed, a
// return, or a return and a line feed, the last line needing no end. Reads
// the buffer in chunks and scans each for line ends, instead of taking the
// text one character at a time.
class IMPORT_DATA_LINE_READER
{
public:
    explicit IMPORT_DATA_LINE_READER(std::streambuf* buffer);

    // The next line into line; false at the end of the text when nothing is
    // left, or when the buffer failed (then failed() is true).
    bool next_line(std::string& line);
    bool failed() const { return m_failed; }

private:
    // Fills the chunk; false at the end of the text or on a failure.
    bool refill();

    std::streambuf* m_buffer;
    std::vector<char> m_chunk;
    std::size_t m_pos = 0;
    std::size_t m_end = 0;
    bool m_at_end = false;
    bool m_failed = false;
    // The last line ended at a return: a line feed right after it belongs to
    // that line end.
    bool m_after_return = false;
};
