#pragma once

#include <zlib.h>

#include <cstddef>
#include <fstream>
#include <memory>
#include <streambuf>
#include <string_view>

// Read-only stream buffer over a data file that hands out the file's text in
// chunks as the reader asks for them: a plain file as it is, a gzip file (one
// or more members) inflated. Everything happens on the reader's thread, when
// the reader asks for the next chunk; nothing but one chunk of text and one
// chunk of the file is held at a time.
//
// The text is counted as it is produced; a chunk that would take it past the
// size limit is not handed out. A damaged gzip file or an oversized text ends
// the text with an exception from underflow(), which an std::istream turns
// into its bad state; failure() then tells why.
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

    MTL_ZIF_STREAMBUF();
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
    // Puts the next chunk into the get area; false at the end of the text or
    // on a failure (then m_failure is set).
    bool next_chunk();
    // Produces the next chunk of text at out; its size, or 0 at the end of
    // the text or on a failure.
    std::size_t produce(char* out);
    bool read_plain(char* out, std::size_t& size);
    bool inflate_chunk(char* out, std::size_t& size);
    // Refills the input chunk when it is used up; false at the end of the file.
    bool refill_input();
    bool fail(FAILURE failure);
    // Throws when a failure was found since before.
    void throw_new_failure(FAILURE before) const;
    void end_inflate();

    std::ifstream m_file;
    std::unique_ptr<char[]> m_input;
    std::unique_ptr<char[]> m_chunk;
    z_stream m_zs;
    bool m_gzip = false;
    bool m_inflating = false;
    // The whole text was handed out, or the text ended with a failure.
    bool m_ended = true;
    std::size_t m_max_text_size = 0;
    std::size_t m_text_size = 0;
    std::size_t m_text_size_hint = 0;
    FAILURE m_failure = NO_FAILURE;
};
