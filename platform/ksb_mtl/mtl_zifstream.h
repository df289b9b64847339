#pragma once

#include "ksb_mtl/mtl_zif_streambuf.h"

#include <cstddef>
#include <istream>

// Input stream over a data file. A plain file is delivered as it is; a gzip
// file (one or more members) is delivered inflated, chunk by chunk as it is
// read, so that neither the file nor its text is ever held whole. The mode and
// the key are accepted for the callers' sake and not used: no data file is
// enciphered.
//
// is_open() is false when the file cannot be opened; the stream is then in a
// failed state. A file that is not valid gzip after its gzip magic, or whose
// text exceeds the size limit (s_max_text_size unless the caller gives one),
// fails within the first chunk of text (s_chunk_size bytes) at opening: the
// stream is then failed with no text. Found later, such a failure puts the
// stream into its bad state while it is read, after the text that came before;
// failure() tells which it was.
class MTL_ZIFSTREAM : public std::istream
{
public:
    static constexpr std::size_t s_max_text_size = std::size_t(256) * 1024 * 1024;
    static constexpr std::size_t s_chunk_size = MTL_ZIF_STREAMBUF::s_chunk_size;

    MTL_ZIFSTREAM(const char* path, int mode, const unsigned char* key, std::size_t key_length);
    // Same as the constructor above, but with a caller-chosen size limit.
    MTL_ZIFSTREAM(const char* path, std::size_t max_text_size);
    MTL_ZIFSTREAM(const char* path,
                  int mode,
                  const unsigned char* key,
                  std::size_t key_length,
                  std::size_t max_text_size);
    MTL_ZIFSTREAM(const MTL_ZIFSTREAM&) = delete;
    MTL_ZIFSTREAM& operator=(const MTL_ZIFSTREAM&) = delete;
    ~MTL_ZIFSTREAM() override;

    int is_open() const { return m_open ? 1 : 0; }
    void close();

    // Why the text ended early, or NO_FAILURE.
    MTL_ZIF_STREAMBUF::FAILURE failure() const { return m_buffer.failure(); }
    // Whether the text was refused for exceeding the size limit.
    bool is_too_large() const { return m_buffer.failure() == MTL_ZIF_STREAMBUF::TOO_LARGE; }
    std::size_t get_max_text_size() const { return m_max_text_size; }

private:
    MTL_ZIF_STREAMBUF m_buffer;
    std::size_t m_max_text_size = s_max_text_size;
    bool m_open = false;
};
