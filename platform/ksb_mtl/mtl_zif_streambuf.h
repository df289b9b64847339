#pragma once

#include <zlib.h>

#include <array>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <fstream>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <streambuf>
#include <string_view>

// Read-only stream buffer over a data file that hands out the file's text in
// chunks as the reader asks for them: a plain file as it is, a gzip file (one
// or more members) inflated.
//
// The first chunk is produced by open() itself. When the text goes on past
// it, a worker (on one of MTL_READ_AHEAD_THREADS) reads (and inflates) the
// chunks after it ahead of the reader, into a ring of s_ring_size chunks, so
// that producing the text overlaps with what the reader does with it; a
// reader then waits only for chunks not produced yet. A text of one chunk
// needs no worker. Nothing but one chunk of the file and the ring is held at
// a time; a buffer closed hands its chunks on to the next buffer opened (one
// ring's worth is kept for the process).
//
// The text is counted as it is produced; a chunk that would take it past the
// size limit is not handed out. A damaged gzip file or an oversized text ends
// the text with an exception from underflow(), which an std::istream turns
// into its bad state; failure() then tells why. Found ahead by the worker,
// such a failure (or an exception it met) is reported only once every chunk
// before it was handed out, at the same point of the text as when the text is
// produced as it is read.
//
// Only one thread reads the buffer; failure() and text_size() tell what was
// handed out to it, not what the worker has got to.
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
    // Chunks of text held at most: the one handed out and those read ahead.
    static constexpr std::size_t s_ring_size = 4;

    // Frees the chunks that closed buffers left for the next ones to take.
    static void release_spare_chunks();

    MTL_ZIF_STREAMBUF();
    MTL_ZIF_STREAMBUF(const MTL_ZIF_STREAMBUF&) = delete;
    MTL_ZIF_STREAMBUF& operator=(const MTL_ZIF_STREAMBUF&) = delete;
    ~MTL_ZIF_STREAMBUF() override;

    // Opens the file and produces the first chunk of text, so that a file
    // that fails within it fails here; false on any failure.
    bool open(const char* path, std::size_t max_text_size);
    // Stops the worker and releases the file; the text ends.
    void close();

    FAILURE failure() const { return m_failure; }
    // Bytes of text handed out so far.
    std::size_t text_size() const { return m_text_size; }
    // The text not read yet, up to the end of the chunk at hand (the next
    // chunk when none is left), read in place: it counts as read and stays
    // valid until the buffer is read again. Empty at the end of the text; a
    // failure found while producing the next chunk throws as underflow() does.
    std::string_view take_text();

    // Work the worker may do on a chunk it produced, before handing it out:
    // given the chunk's place in the ring (below s_ring_size) and its text.
    // It runs only on a chunk that fills the ring, after which the worker
    // waits for the reader: the worker takes on the reader's work only when
    // it is ahead, and not so much that it falls behind. It must not throw.
    using CHUNK_WORK = std::function<void(std::size_t place, std::string_view text)>;
    // Sets the work for the chunks produced from now on; an empty one ends
    // it, once a chunk being worked on is done. Called by the reader, with
    // work that lives until it is ended or the buffer is closed.
    void set_chunk_work(CHUNK_WORK work);
    // The place in the ring of the chunk take_text() last lent from, and
    // whether the work was done on it.
    std::size_t chunk_place() const { return m_chunk_place; }
    bool chunk_worked() const { return m_chunk_worked; }

protected:
    int_type underflow() override;

private:
    // The reader's side.
    // Puts the next chunk into the get area, produced here or taken from the
    // worker; false at the end of the text or on a failure (then m_failure is
    // set, and the worker's exception rethrown once).
    bool next_chunk();
    bool take_from_worker();
    // Starts the worker when the text goes on past the chunk at hand; without
    // a thread to be had the text is produced as it is read.
    void start_worker();
    void stop_worker();

    // The producer's side: open() and, once started, the worker alone.
    void run_worker();
    // Produces the next chunk of text into text, its size into size; false at
    // the end of the text or on a failure (then m_produce_failure is set).
    bool produce(char* text, std::size_t& size);
    bool read_plain(char* text, std::size_t& size);
    bool inflate_chunk(char* text, std::size_t& size);
    // Refills the input chunk when it is used up; false at the end of the file.
    bool refill_input();
    bool fail(FAILURE failure);
    void end_inflate();

    // Producer's state.
    std::ifstream m_file;
    std::unique_ptr<char[]> m_input;
    z_stream m_zs;
    bool m_gzip = false;
    bool m_inflating = false;
    bool m_produced_all = false;
    std::size_t m_max_text_size = 0;
    std::size_t m_produced_size = 0;
    FAILURE m_produce_failure = NO_FAILURE;

    // The ring: chunk m_next_chunk and the m_ready_chunks after it are ready
    // to be handed out; the one before m_next_chunk is the reader's.
    std::array<std::unique_ptr<char[]>, s_ring_size> m_chunks;
    std::array<std::size_t, s_ring_size> m_chunk_sizes{};
    // Ready once the worker has stopped; invalid when there is no worker.
    std::future<void> m_worker;
    // Guards the ring's counts and the worker's outcome below.
    std::mutex m_mutex;
    std::condition_variable m_chunk_ready;
    std::condition_variable m_chunk_free;
    std::size_t m_next_chunk = 0;
    std::size_t m_ready_chunks = 0;
    // Which chunks of the ring the work was done on, and whether the worker
    // is doing it now.
    std::array<bool, s_ring_size> m_worked{};
    CHUNK_WORK m_chunk_work;
    bool m_working = false;
    bool m_worker_done = false;
    bool m_stop = false;
    FAILURE m_worker_failure = NO_FAILURE;
    std::exception_ptr m_worker_error;

    // Reader's state.
    std::size_t m_text_size = 0;
    FAILURE m_failure = NO_FAILURE;
    std::size_t m_chunk_place = 0;
    bool m_chunk_worked = false;
};
