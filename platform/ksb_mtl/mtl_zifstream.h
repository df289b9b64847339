#pragma once

#include <cstddef>
#include <istream>
#include <memory>
#include <streambuf>
#include <string_view>

struct gzFile_s;

// Read-only stream buffer over a data file that hands out the file's text in
// chunks as the reader asks for them: a plain file as it is, read straight
// into the reader's room when it gives one, and a gzip file (one or more
// members) inflated through zlib's file reading. A file is plain unless it
// begins with the gzip magic; one that cannot be read at a place (a pipe)
// is left to zlib, which tells the two apart as it reads. Everything happens
// on the reader's thread, when the reader asks for the next chunk; nothing
// but one chunk of text (and zlib's buffers for gzip) is held at a time.
//
// The text is counted as it is produced; a chunk that would take it past the
// size limit is not handed out, nor is a chunk within which a failure is
// found. A damaged gzip file or an oversized text ends the text with an
// exception from underflow(), which an std::istream turns into its bad
// state; failure() then tells why.
class MTL_ZIF_STREAMBUF : public std::streambuf
{
public:
    enum FAILURE
    {
        NO_FAILURE,
        NOT_OPENED,   // the file could not be opened
        READ_FAILED,  // reading the file failed
        DAMAGED_GZIP, // not valid gzip after its magic, or cut short
        TOO_LARGE,    // the text exceeds the size limit
    };

    // Size of the chunks of text handed out.
    static constexpr std::size_t s_chunk_size = std::size_t(256) * 1024;

    MTL_ZIF_STREAMBUF() = default;
    MTL_ZIF_STREAMBUF(const MTL_ZIF_STREAMBUF&) = delete;
    MTL_ZIF_STREAMBUF& operator=(const MTL_ZIF_STREAMBUF&) = delete;
    ~MTL_ZIF_STREAMBUF() override;

    // Opens the file and produces the first chunk of text, so that a file
    // that fails within it fails here; false on any failure.
    bool open(const char* path, std::size_t max_text_size);
    // Releases the file; the text ends.
    void close();

    FAILURE failure() const { return m_failure; }
    // Bytes of text handed out so far.
    std::size_t text_size() const { return m_text_size; }
    // What the size of the whole text likely is, within the size limit: a
    // plain file's size, or the size that the trailer of a gzip file's last
    // member tells (exact for a file of one member), so that a reader can
    // take room for the text at once.
    std::size_t text_size_hint() const { return m_text_size_hint; }
    // The text not read yet, up to the end of the chunk at hand (the next
    // chunk when none is left), read in place: it counts as read and stays
    // valid until the buffer is read again. Empty at the end of the text; a
    // failure found while producing the next chunk throws as underflow() does.
    std::string_view take_text();
    // As take_text, but the text is put at out, which has room for
    // s_chunk_size bytes; a chunk not yet begun is read or inflated straight
    // into out. Returns the size, 0 at the end of the text.
    std::size_t read_text(char* out);

protected:
    int_type underflow() override;

private:
    // Produces the next chunk of text at out: its size, or 0 at the end of
    // the text. A failure found here ends the text and throws
    // std::ios_base::failure when asked to, else gives 0.
    std::size_t produce(char* out, bool throw_failure);

    // The file read through zlib, or the plain file's descriptor (-1 when
    // none): one of the two is open until the text ends.
    gzFile_s* m_file = nullptr;
    int m_plain = -1;
    std::unique_ptr<char[]> m_chunk;
    std::size_t m_max_text_size = 0;
    std::size_t m_text_size = 0;
    std::size_t m_text_size_hint = 0;
    FAILURE m_failure = NO_FAILURE;
};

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
