#include "ksb_mtl/mtl_zifstream.h"

#include <zlib.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ios>
#include <iterator>

namespace
{
// Size of the chunks read from the file.
constexpr unsigned s_input_chunk_size = 64 * 1024;
} // namespace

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
    const int descriptor = ::open(path == nullptr ? "" : path, O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
    {
        m_failure = NOT_OPENED;
        return false;
    }

    // A file that can be read at a place (a regular file) has a size, and
    // its first bytes tell whether it is gzip. A gzip member ends with the
    // size of its text, modulo 2^32, in four bytes, least significant first.
    struct stat status = {};
    const bool regular = fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode);
    const auto file_size = regular ? static_cast<std::size_t>(status.st_size) : std::size_t(0);
    unsigned char magic[2] = {};
    const bool gzip = !regular || (pread(descriptor, magic, sizeof(magic), 0) == sizeof(magic) && magic[0] == 0x1f &&
                                   magic[1] == 0x8b);
    if (!gzip)
    {
        m_plain = descriptor;
        m_text_size_hint = std::min(file_size, max_text_size);
    }
    else
    {
        unsigned char trailer[4] = {};
        if (file_size >= sizeof(trailer) &&
            pread(descriptor, trailer, sizeof(trailer), static_cast<off_t>(file_size - sizeof(trailer))) !=
                static_cast<ssize_t>(sizeof(trailer)))
            std::fill(std::begin(trailer), std::end(trailer), 0);
        // zlib owns the descriptor from here on.
        m_file = gzdopen(descriptor, "rb");
        if (m_file == nullptr)
        {
            ::close(descriptor);
            m_failure = NOT_OPENED;
            return false;
        }
        gzbuffer(m_file, s_input_chunk_size);
        // A file that is not gzip after all (one that zlib reads as it is)
        // has its own size.
        const std::size_t size = gzdirect(m_file) == 0
                                     ? std::size_t(trailer[0]) | std::size_t(trailer[1]) << 8 |
                                           std::size_t(trailer[2]) << 16 | std::size_t(trailer[3]) << 24
                                     : file_size;
        // No deflate stream inflates by more than 1032 to 1, so a trailer
        // that tells more is not believed.
        m_text_size_hint = std::min({size, max_text_size, file_size * 1032});
    }
    if (m_chunk == nullptr)
        m_chunk.reset(new char[s_chunk_size]);
    setg(m_chunk.get(), m_chunk.get(), m_chunk.get() + produce(m_chunk.get(), false));
    return m_failure == NO_FAILURE;
}

void MTL_ZIF_STREAMBUF::close()
{
    if (m_file != nullptr)
        gzclose(m_file);
    m_file = nullptr;
    if (m_plain >= 0)
        ::close(m_plain);
    m_plain = -1;
    setg(nullptr, nullptr, nullptr);
}

MTL_ZIF_STREAMBUF::int_type MTL_ZIF_STREAMBUF::underflow()
{
    if (gptr() == egptr() && (m_file != nullptr || m_plain >= 0))
    {
        const std::size_t size = produce(m_chunk.get(), true);
        setg(m_chunk.get(), m_chunk.get(), m_chunk.get() + size);
    }
    return gptr() == egptr() ? traits_type::eof() : traits_type::to_int_type(*gptr());
}

std::string_view MTL_ZIF_STREAMBUF::take_text()
{
    if (underflow() == traits_type::eof())
        return std::string_view();
    const std::string_view text(gptr(), static_cast<std::size_t>(egptr() - gptr()));
    setg(eback(), egptr(), egptr());
    return text;
}

std::size_t MTL_ZIF_STREAMBUF::read_text(char* out)
{
    if (gptr() == egptr())
        return produce(out, true);
    const std::string_view rest = take_text();
    std::memcpy(out, rest.data(), rest.size());
    return rest.size();
}

std::size_t MTL_ZIF_STREAMBUF::produce(char* out, bool throw_failure)
{
    std::size_t size = 0;
    FAILURE failure = NO_FAILURE;
    if (m_plain >= 0)
    {
        // A whole chunk, as zlib gives one, unless the file ends first.
        while (size < s_chunk_size)
        {
            const ssize_t got = ::read(m_plain, out + size, s_chunk_size - size);
            if (got > 0)
                size += static_cast<std::size_t>(got);
            else if (got == 0)
                break;
            else if (errno != EINTR)
            {
                failure = READ_FAILED;
                break;
            }
        }
    }
    else if (m_file != nullptr)
    {
        const int got = gzread(m_file, out, static_cast<unsigned>(s_chunk_size));
        // A gzip text cut short reads as far as it goes: the error tells.
        int error = Z_OK;
        gzerror(m_file, &error);
        size = static_cast<std::size_t>(std::max(got, 0));
        if (error != Z_OK)
            failure = error == Z_ERRNO ? READ_FAILED : DAMAGED_GZIP;
    }
    else
    {
        return 0;
    }
    if (failure == NO_FAILURE && size <= m_max_text_size - m_text_size)
    {
        m_text_size += size;
        return size;
    }
    m_failure = failure == NO_FAILURE ? TOO_LARGE : failure;
    close();
    if (throw_failure)
        throw std::ios_base::failure("The data file could not be read to its end");
    return 0;
}

MTL_ZIFSTREAM::MTL_ZIFSTREAM(const char* path, int mode, const unsigned char* key, std::size_t key_length)
    : MTL_ZIFSTREAM(path, mode, key, key_length, s_max_text_size)
{
}

MTL_ZIFSTREAM::MTL_ZIFSTREAM(const char* path, std::size_t max_text_size)
    : MTL_ZIFSTREAM(path, 1, nullptr, 0, max_text_size)
{
}

MTL_ZIFSTREAM::MTL_ZIFSTREAM(const char* path,
                             int /*mode*/,
                             const unsigned char* /*key*/,
                             std::size_t /*key_length*/,
                             std::size_t max_text_size)
    : std::istream(nullptr), m_max_text_size(max_text_size)
{
    rdbuf(&m_buffer);
    const bool opened = m_buffer.open(path, max_text_size);
    m_open = m_buffer.failure() != MTL_ZIF_STREAMBUF::NOT_OPENED;
    if (!opened)
        setstate(m_buffer.failure() == MTL_ZIF_STREAMBUF::READ_FAILED ? std::ios::badbit : std::ios::failbit);
}

MTL_ZIFSTREAM::~MTL_ZIFSTREAM() = default;

void MTL_ZIFSTREAM::close()
{
    m_buffer.close();
    m_open = false;
}
