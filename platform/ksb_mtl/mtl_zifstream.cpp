#include "ksb_mtl/mtl_zifstream.h"

#include <zlib.h>

#include <fstream>
#include <iterator>
#include <string>

namespace
{
bool has_gzip_magic(const std::string& data)
{
    return data.size() >= 2 && static_cast<unsigned char>(data[0]) == 0x1f &&
           static_cast<unsigned char>(data[1]) == 0x8b;
}

// Inflates every gzip member of data into text; false on a format error or
// when the text would exceed max_size bytes.
bool gunzip(const std::string& data, std::size_t max_size, std::string& text)
{
    z_stream zs{};
    if (inflateInit2(&zs, 16 + MAX_WBITS) != Z_OK)
        return false;

    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    zs.avail_in = static_cast<uInt>(data.size());
    char chunk[64 * 1024];
    bool ok = true;
    for (;;)
    {
        zs.next_out = reinterpret_cast<Bytef*>(chunk);
        zs.avail_out = sizeof(chunk);
        const int rc = inflate(&zs, Z_NO_FLUSH);
        const std::size_t produced = sizeof(chunk) - zs.avail_out;
        if (text.size() + produced > max_size)
        {
            ok = false;
            break;
        }
        text.append(chunk, produced);
        if (rc == Z_STREAM_END)
        {
            // A further member may follow; anything else ends the text.
            if (zs.avail_in >= 2 && zs.next_in[0] == 0x1f && zs.next_in[1] == 0x8b)
            {
                if (inflateReset(&zs) != Z_OK)
                {
                    ok = false;
                    break;
                }
                continue;
            }
            break;
        }
        if (rc != Z_OK)
        {
            ok = false;
            break;
        }
        if (zs.avail_in == 0 && produced == 0)
        {
            ok = false; // truncated member
            break;
        }
    }
    inflateEnd(&zs);
    return ok;
}
} // namespace

MTL_ZIFSTREAM::MTL_ZIFSTREAM(const char* path, int /*mode*/, const unsigned char* /*key*/, std::size_t /*key_length*/)
    : std::istream(nullptr)
{
    rdbuf(&m_buffer);
    open(path, s_max_text_size);
}

MTL_ZIFSTREAM::MTL_ZIFSTREAM(const char* path, std::size_t max_text_size) : std::istream(nullptr)
{
    rdbuf(&m_buffer);
    open(path, max_text_size);
}

MTL_ZIFSTREAM::~MTL_ZIFSTREAM() = default;

void MTL_ZIFSTREAM::open(const char* path, std::size_t max_text_size)
{
    std::ifstream file(path != nullptr ? path : "", std::ios::binary);
    if (!file.is_open())
    {
        setstate(std::ios::failbit);
        return;
    }
    m_open = true;

    std::string data;
    char chunk[64 * 1024];
    while (file.read(chunk, sizeof(chunk)) || file.gcount() > 0)
    {
        data.append(chunk, static_cast<std::size_t>(file.gcount()));
        if (data.size() > max_text_size)
        {
            setstate(std::ios::failbit);
            return;
        }
    }
    if (file.bad())
    {
        setstate(std::ios::badbit);
        return;
    }

    if (has_gzip_magic(data))
    {
        std::string text;
        if (!gunzip(data, max_text_size, text))
        {
            setstate(std::ios::failbit);
            return;
        }
        m_buffer.str(std::move(text));
    }
    else
    {
        m_buffer.str(std::move(data));
    }
}

void MTL_ZIFSTREAM::close()
{
    m_buffer.str(std::string());
    m_open = false;
}
