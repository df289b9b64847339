#include "ksb_mtl/mtl_zifstream.h"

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
