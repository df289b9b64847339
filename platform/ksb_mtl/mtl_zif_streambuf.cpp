/*
 * Serves a plain or gzip file as one continuous text, a chunk at a time. Opening detects the
 * format from the first bytes and produces the first chunk; afterwards underflow, take_text and
 * read_text get new text from produce, which copies or inflates and enforces the size limit. Both
 * formats use m_zs as the cursor over input read but not yet consumed. A failure is kept in
 * m_failure, ends the text and empties the get area until the next open.
 */
#include "ksb_mtl/mtl_zif_streambuf.h"

#include <algorithm>
#include <cstring>
#include <ios>

namespace
{
// Size of the chunks read from the file.
constexpr std::size_t s_input_chunk_size = std::size_t(64) * 1024;

bool has_gzip_magic(const Bytef* data, std::size_t size)
{
    return size >= 2 && data[0] == 0x1f && data[1] == 0x8b;
}
} // namespace

MTL_ZIF_STREAMBUF::MTL_ZIF_STREAMBUF() : m_zs()
{
    setg(nullptr, nullptr, nullptr);
}

MTL_ZIF_STREAMBUF::~MTL_ZIF_STREAMBUF()
{
    close();
}

bool MTL_ZIF_STREAMBUF::open(const char* path, std::size_t max_text_size)
{
    close();
    m_failure = NO_FAILURE;
    m_text_size = 0;
    m_text_size_hint = 0;
    m_max_text_size = max_text_size;
    m_ended = false;

    m_file.open(path != nullptr ? path : "", std::ios::binary);
    if (!m_file.is_open())
        return fail(NOT_OPENED);
    // A gzip member ends with the size of its text, modulo 2^32, in four
    // bytes, least significant first.
    m_file.seekg(0, std::ios::end);
    // Stays negative when the file cannot seek; the trailer is then left at zero and the size hint
    // comes out as 0.
    const std::streamoff file_size = m_file.tellg();
    unsigned char trailer[4] = {};
    if (file_size >= 4 && m_file.seekg(file_size - 4))
        m_file.read(reinterpret_cast<char*>(trailer), sizeof(trailer));
    // A file that cannot seek (a pipe) is read from where it is.
    m_file.clear();
    m_file.seekg(0);
    m_file.clear();
    if (m_input == nullptr)
        m_input.reset(new char[s_input_chunk_size]);
    if (m_chunk == nullptr)
        m_chunk.reset(new char[s_chunk_size]);
    // Clears the cursor, so that refill_input sees no input left and reads, and gives zlib null
    // allocators, which select its defaults.
    m_zs = z_stream();
    m_zs.next_in = reinterpret_cast<Bytef*>(m_input.get());
    if (!refill_input())
    {
        // An empty file has an empty text.
        m_ended = true;
        return m_failure == NO_FAILURE;
    }
    m_gzip = has_gzip_magic(m_zs.next_in, m_zs.avail_in);
    // Trailer bytes 10 27 00 00 (hex) give 0x2710, or 10000. The hint is capped below: a 100-byte
    // file never hints at more than 103200.
    const std::size_t size = m_gzip ? std::size_t(trailer[0]) | std::size_t(trailer[1]) << 8 |
                                          std::size_t(trailer[2]) << 16 | std::size_t(trailer[3]) << 24
                                    : static_cast<std::size_t>(std::max<std::streamoff>(file_size, 0));
    // No deflate stream inflates by more than 1032 to 1, so a trailer that
    // tells more is not believed.
    m_text_size_hint =
        std::min({size, max_text_size, static_cast<std::size_t>(std::max<std::streamoff>(file_size, 0)) * 1032});
    if (m_gzip)
    {
        // Adding 16 to the window bits makes zlib expect a gzip header and trailer rather than its
        // own format.
        if (inflateInit2(&m_zs, 16 + MAX_WBITS) != Z_OK)
            return fail(DAMAGED_GZIP);
        m_inflating = true;
    }
    // A gzip file with an empty text yields no chunk and still opens; only a recorded failure
    // makes opening fail.
    return next_chunk() || m_failure == NO_FAILURE;
}

void MTL_ZIF_STREAMBUF::close()
{
    end_inflate();
    if (m_file.is_open())
        m_file.close();
    m_ended = true;
    setg(nullptr, nullptr, nullptr);
}

// The flag makes this harmless to repeat, as close, fail and the end of the last member can each
// come here. It also stops the loop in inflate_chunk.
void MTL_ZIF_STREAMBUF::end_inflate()
{
    if (m_inflating)
    {
        inflateEnd(&m_zs);
        m_inflating = false;
    }
}

// Returns false in every case, so that callers can record the failure and leave in one statement.
bool MTL_ZIF_STREAMBUF::fail(FAILURE failure)
{
    m_failure = failure;
    m_ended = true;
    end_inflate();
    setg(nullptr, nullptr, nullptr);
    return false;
}

MTL_ZIF_STREAMBUF::int_type MTL_ZIF_STREAMBUF::underflow()
{
    if (gptr() < egptr())
        return traits_type::to_int_type(*gptr());
    // Remembered so that only a failure found by this call throws; later calls just report the
    // end.
    const FAILURE before = m_failure;
    if (next_chunk())
        return traits_type::to_int_type(*gptr());
    throw_new_failure(before);
    return traits_type::eof();
}

// Hands out the unread part of the chunk without copying and marks it as read. The view points
// into m_chunk, so producing the next chunk there overwrites it.
std::string_view MTL_ZIF_STREAMBUF::take_text()
{
    if (gptr() == egptr() && underflow() == traits_type::eof())
        return std::string_view();
    const std::string_view text(gptr(), static_cast<std::size_t>(egptr() - gptr()));
    setg(eback(), egptr(), egptr());
    return text;
}

// Text already in the get area goes out first, to keep the order; only then is a chunk produced
// straight into out, bypassing m_chunk. The caller must therefore provide room for s_chunk_size
// characters. 0 means the end.
std::size_t MTL_ZIF_STREAMBUF::read_text(char* out)
{
    if (gptr() < egptr())
    {
        const std::string_view rest = take_text();
        std::memcpy(out, rest.data(), rest.size());
        return rest.size();
    }
    setg(nullptr, nullptr, nullptr);
    const FAILURE before = m_failure;
    const std::size_t size = produce(out);
    if (size == 0)
        throw_new_failure(before);
    return size;
}

void MTL_ZIF_STREAMBUF::throw_new_failure(FAILURE before) const
{
    // A failure at opening has already been reported through the stream's
    // state; one found now ends the text with an exception.
    if (before == NO_FAILURE && m_failure != NO_FAILURE)
        throw std::ios_base::failure("The data file could not be read to its end");
}

bool MTL_ZIF_STREAMBUF::next_chunk()
{
    const std::size_t size = produce(m_chunk.get());
    setg(m_chunk.get(), m_chunk.get(), m_chunk.get() + size);
    return size > 0;
}

// Once it returns 0 the text has ended, and m_ended keeps later calls from reading on.
std::size_t MTL_ZIF_STREAMBUF::produce(char* out)
{
    std::size_t size = 0;
    if (m_ended || !(m_gzip ? inflate_chunk(out, size) : read_plain(out, size)))
    {
        m_ended = true;
        return 0;
    }
    // m_text_size never exceeds the limit, so the subtraction cannot wrap. With a limit of 100 and
    // 90 delivered, a chunk of 11 fails as a whole; fail returns false, so the result is 0.
    if (size > m_max_text_size - m_text_size)
        return fail(TOO_LARGE) ? size : 0;
    m_text_size += size;
    return size;
}

// Reads only when all earlier input is consumed, since it overwrites m_input. False means either
// the end of the file or a read failure, which callers tell apart by m_failure.
bool MTL_ZIF_STREAMBUF::refill_input()
{
    if (m_zs.avail_in > 0)
        return true;
    if (!m_file.is_open() || m_file.eof())
        return false;
    m_file.read(m_input.get(), static_cast<std::streamsize>(s_input_chunk_size));
    const auto got = static_cast<std::size_t>(m_file.gcount());
    if (m_file.bad())
        return fail(READ_FAILED);
    m_zs.next_in = reinterpret_cast<Bytef*>(m_input.get());
    m_zs.avail_in = static_cast<uInt>(got);
    return got > 0;
}

bool MTL_ZIF_STREAMBUF::read_plain(char* text, std::size_t& size)
{
    // What the opening read to look for the gzip magic comes first; the rest
    // is read straight into the text chunk.
    size = std::min<std::size_t>(m_zs.avail_in, s_chunk_size);
    std::memcpy(text, m_zs.next_in, size);
    m_zs.next_in += size;
    m_zs.avail_in -= static_cast<uInt>(size);
    // A short read is not taken as the end by itself; the loop goes on until the chunk is full,
    // the file ends or nothing arrives.
    while (size < s_chunk_size && !m_file.eof())
    {
        m_file.read(text + size, static_cast<std::streamsize>(s_chunk_size - size));
        if (m_file.bad())
            return fail(READ_FAILED);
        if (m_file.gcount() == 0)
            break;
        size += static_cast<std::size_t>(m_file.gcount());
    }
    return size > 0;
}

bool MTL_ZIF_STREAMBUF::inflate_chunk(char* out, std::size_t& size)
{
    m_zs.next_out = reinterpret_cast<Bytef*>(out);
    m_zs.avail_out = static_cast<uInt>(s_chunk_size);
    // One chunk may span several input refills and several members; m_inflating turns false after
    // the last member.
    while (m_zs.avail_out > 0 && m_inflating)
    {
        if (!refill_input())
        {
            if (m_failure != NO_FAILURE)
                return false;
            // The file ended inside a member.
            return fail(DAMAGED_GZIP);
        }
        // Z_BUF_ERROR below only means that no progress was possible this time, so the loop goes
        // round again.
        const int rc = inflate(&m_zs, Z_NO_FLUSH);
        if (rc == Z_STREAM_END)
        {
            // A further member may follow; anything else ends the text.
            refill_input();
            if (m_failure != NO_FAILURE)
                return false;
            if (!has_gzip_magic(m_zs.next_in, m_zs.avail_in))
                end_inflate();
            else if (inflateReset(&m_zs) != Z_OK)
                return fail(DAMAGED_GZIP);
        }
        else if (rc != Z_OK && rc != Z_BUF_ERROR)
        {
            return fail(DAMAGED_GZIP);
        }
    }
    // The last chunk may be partly filled; size 0 tells produce that no text was left.
    size = s_chunk_size - m_zs.avail_out;
    return size > 0;
}
