#pragma once

#include <cstddef>
#include <istream>
#include <sstream>

// Input stream over a data file. A plain file is delivered as it is; a gzip
// file (one or more members) is delivered inflated. The mode and the key are
// accepted for the callers' sake and not used: no data file is enciphered.
//
// is_open() is false when the file cannot be opened; the stream is then in a
// failed state. A file that is not valid gzip after its gzip magic, or whose
// text exceeds s_max_text_size bytes, leaves the stream failed with no text.
class MTL_ZIFSTREAM : public std::istream
{
public:
    static constexpr std::size_t s_max_text_size = std::size_t(256) * 1024 * 1024;

    MTL_ZIFSTREAM(const char* path, int mode, const unsigned char* key, std::size_t key_length);
    MTL_ZIFSTREAM(const MTL_ZIFSTREAM&) = delete;
    MTL_ZIFSTREAM& operator=(const MTL_ZIFSTREAM&) = delete;
    ~MTL_ZIFSTREAM() override;

    int is_open() const { return m_open ? 1 : 0; }
    void close();

    // Same as the constructor, but with a caller-chosen size limit.
    MTL_ZIFSTREAM(const char* path, std::size_t max_text_size);

private:
    void open(const char* path, std::size_t max_text_size);

    std::stringbuf m_buffer;
    bool m_open = false;
};
