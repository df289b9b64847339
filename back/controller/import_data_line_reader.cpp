#include "import_data_line_reader.h"

#include "ksb_mtl/mtl_zif_streambuf.h"

#include <cstring>

namespace
{
constexpr std::size_t s_chunk_size = std::size_t(256) * 1024;
} // namespace

IMPORT_DATA_LINE_READER::IMPORT_DATA_LINE_READER(std::streambuf* buffer)
    : m_buffer(buffer), m_file_buffer(dynamic_cast<MTL_ZIF_STREAMBUF*>(buffer)), m_at_end(buffer == nullptr)
{
    if (m_file_buffer == nullptr)
        m_chunk.resize(s_chunk_size);
}

bool IMPORT_DATA_LINE_READER::refill()
{
    if (m_at_end || m_failed)
        return false;
    try
    {
        // A data file's buffer lends its text; any other is copied from.
        if (m_file_buffer != nullptr)
        {
            const std::string_view text = m_file_buffer->take_text();
            m_data = text.data();
            m_end = text.size();
        }
        else
        {
            m_data = m_chunk.data();
            m_end =
                static_cast<std::size_t>(m_buffer->sgetn(m_chunk.data(), static_cast<std::streamsize>(m_chunk.size())));
        }
    }
    catch (...)
    {
        // The stream could not deliver the rest of its text.
        m_failed = true;
        m_end = 0;
    }
    m_pos = 0;
    const auto* ret = m_end == 0 ? nullptr : static_cast<const char*>(std::memchr(m_data, '\r', m_end));
    m_next_return = ret != nullptr ? static_cast<std::size_t>(ret - m_data) : m_end;
    if (m_end == 0)
        m_at_end = true;
    return m_end > 0;
}

bool IMPORT_DATA_LINE_READER::next_line(std::string_view& line)
{
    line = std::string_view();
    m_carry.clear();
    bool carried = false;
    bool any = false;
    for (;;)
    {
        if (m_pos == m_end && !refill())
        {
            if (carried)
                line = m_carry;
            return any && !m_failed;
        }
        if (m_after_return)
        {
            m_after_return = false;
            if (m_data[m_pos] == '\n')
            {
                ++m_pos;
                continue;
            }
        }
        const char* const begin = m_data + m_pos;
        const char* const end = m_data + m_end;
        // Returns are rare: the line ends at the first line feed unless a
        // return comes before it.
        const auto* feed = static_cast<const char*>(std::memchr(begin, '\n', static_cast<std::size_t>(end - begin)));
        const char* at = feed != nullptr ? feed : end;
        // Where the next return lies is known for the chunk, found once.
        if (m_next_return < m_pos)
        {
            const auto* ret = static_cast<const char*>(std::memchr(begin, '\r', static_cast<std::size_t>(end - begin)));
            m_next_return = ret != nullptr ? static_cast<std::size_t>(ret - m_data) : m_end;
        }
        if (m_next_return < static_cast<std::size_t>(at - m_data))
            at = m_data + m_next_return;
        any = true;
        if (at == end)
        {
            // The line goes on in the next chunk.
            m_carry.append(begin, static_cast<std::size_t>(at - begin));
            carried = true;
            m_pos = m_end;
            continue;
        }
        if (carried)
        {
            m_carry.append(begin, static_cast<std::size_t>(at - begin));
            line = m_carry;
        }
        else
        {
            line = std::string_view(begin, static_cast<std::size_t>(at - begin));
        }
        m_after_return = *at == '\r';
        m_pos = static_cast<std::size_t>(at - m_data) + 1;
        return true;
    }
}
