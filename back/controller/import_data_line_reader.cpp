#include "import_data_line_reader.h"

#include <cstring>

namespace
{
constexpr std::size_t s_chunk_size = std::size_t(64) * 1024;
} // namespace

IMPORT_DATA_LINE_READER::IMPORT_DATA_LINE_READER(std::streambuf* buffer)
    : m_buffer(buffer), m_chunk(s_chunk_size), m_at_end(buffer == nullptr)
{
}

bool IMPORT_DATA_LINE_READER::refill()
{
    if (m_at_end || m_failed)
        return false;
    try
    {
        m_end = static_cast<std::size_t>(m_buffer->sgetn(m_chunk.data(), static_cast<std::streamsize>(m_chunk.size())));
    }
    catch (...)
    {
        // The stream could not deliver the rest of its text.
        m_failed = true;
        m_end = 0;
    }
    m_pos = 0;
    if (m_end == 0)
        m_at_end = true;
    return m_end > 0;
}

bool IMPORT_DATA_LINE_READER::next_line(std::string& line)
{
    line.clear();
    bool any = false;
    for (;;)
    {
        if (m_pos == m_end && !refill())
            return any && !m_failed;
        if (m_after_return)
        {
            m_after_return = false;
            if (m_chunk[m_pos] == '\n')
            {
                ++m_pos;
                continue;
            }
        }
        const char* const begin = m_chunk.data() + m_pos;
        const char* const end = m_chunk.data() + m_end;
        // Returns are rare: the line ends at the first line feed unless a
        // return comes before it.
        const auto* feed = static_cast<const char*>(std::memchr(begin, '\n', static_cast<std::size_t>(end - begin)));
        const char* at = feed != nullptr ? feed : end;
        if (const auto* ret = static_cast<const char*>(std::memchr(begin, '\r', static_cast<std::size_t>(at - begin))))
            at = ret;
        line.append(begin, static_cast<std::size_t>(at - begin));
        any = true;
        if (at == end)
        {
            m_pos = m_end;
            continue;
        }
        m_after_return = *at == '\r';
        m_pos = static_cast<std::size_t>(at - m_chunk.data()) + 1;
        return true;
    }
}
