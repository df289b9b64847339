#include "ksb_mtl/mtl_zif_streambuf.h"

#include "ksb_mtl/mtl_read_ahead_threads.h"
#include "ksb_mtl/mtl_spare_list.h"

#include <algorithm>
#include <cstring>
#include <ios>
#include <system_error>
#include <utility>

namespace
{
// Size of the chunks read from the file.
constexpr std::size_t s_input_chunk_size = std::size_t(64) * 1024;
// The worker waiting on a full ring goes on when no more than this many
// chunks are ready.
constexpr std::size_t s_resume_at = (MTL_ZIF_STREAMBUF::s_ring_size - 1) / 2;

// The chunks of the ring and the input chunk, given back by a buffer when it
// is closed and taken by the next one that is opened, so that data files read
// one after another do not each map (and fault in) fresh memory for them. At
// most one ring's worth and one input are kept, for the whole process.
MTL_SPARE_LIST<std::unique_ptr<char[]>>& spare_chunks()
{
    // Never destroyed: a buffer may be closed while statics are destroyed.
    static auto* const s_spare = new MTL_SPARE_LIST<std::unique_ptr<char[]>>(MTL_ZIF_STREAMBUF::s_ring_size);
    return *s_spare;
}

MTL_SPARE_LIST<std::unique_ptr<char[]>>& spare_inputs()
{
    static auto* const s_spare = new MTL_SPARE_LIST<std::unique_ptr<char[]>>(1);
    return *s_spare;
}

// A spare block of the list, or a new one of the size.
std::unique_ptr<char[]> take_block(MTL_SPARE_LIST<std::unique_ptr<char[]>>& spare, std::size_t size)
{
    std::unique_ptr<char[]> block;
    if (!spare.take(block))
        block.reset(new char[size]);
    return block;
}

// Gives the block back to the list, or frees it.
void give_back_block(MTL_SPARE_LIST<std::unique_ptr<char[]>>& spare, std::unique_ptr<char[]>& block)
{
    spare.give_back(block);
    block.reset();
}

bool has_gzip_magic(const char* data, std::size_t size)
{
    return size >= 2 && static_cast<unsigned char>(data[0]) == 0x1f && static_cast<unsigned char>(data[1]) == 0x8b;
}
} // namespace

void MTL_ZIF_STREAMBUF::release_spare_chunks()
{
    spare_chunks().release();
    spare_inputs().release();
}

MTL_ZIF_STREAMBUF::MTL_ZIF_STREAMBUF() : m_zs()
{
    // Nothing to produce before a file is opened.
    m_produced_all = true;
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
    m_produce_failure = NO_FAILURE;
    m_produced_all = false;
    m_text_size = 0;
    m_produced_size = 0;
    m_max_text_size = max_text_size;

    m_file.open(path != nullptr ? path : "", std::ios::binary);
    if (!m_file.is_open())
    {
        fail(NOT_OPENED);
        m_failure = m_produce_failure;
        return false;
    }

    // Left as they are: only what the file or inflating writes is read.
    // Given back at closing, and taken again.
    if (m_input == nullptr)
        m_input = take_block(spare_inputs(), s_input_chunk_size);
    if (m_chunks[0] == nullptr)
        m_chunks[0] = take_block(spare_chunks(), s_chunk_size);
    m_zs = z_stream();
    m_zs.next_in = reinterpret_cast<Bytef*>(m_input.get());
    m_zs.avail_in = 0;
    if (!refill_input())
    {
        // An empty file has an empty text.
        m_produced_all = true;
        m_failure = m_produce_failure;
        return m_failure == NO_FAILURE;
    }
    m_gzip = has_gzip_magic(m_input.get(), m_zs.avail_in);
    if (m_gzip)
    {
        if (inflateInit2(&m_zs, 16 + MAX_WBITS) != Z_OK)
        {
            fail(DAMAGED_GZIP);
            m_failure = m_produce_failure;
            return false;
        }
        m_inflating = true;
    }
    if (!next_chunk())
        return m_failure == NO_FAILURE;
    start_worker();
    return true;
}

void MTL_ZIF_STREAMBUF::close()
{
    stop_worker();
    m_chunk_work = nullptr;
    m_chunk_place = 0;
    m_chunk_worked = false;
    for (auto& chunk : m_chunks)
    {
        if (chunk != nullptr)
            give_back_block(spare_chunks(), chunk);
    }
    end_inflate();
    if (m_input != nullptr)
        give_back_block(spare_inputs(), m_input);
    if (m_file.is_open())
        m_file.close();
    // Whatever the worker had got to is dropped; the text ends where the
    // reader is.
    m_produced_all = true;
    m_produce_failure = m_failure;
    m_ready_chunks = 0;
    m_worker_done = false;
    m_worker_failure = NO_FAILURE;
    m_worker_error = nullptr;
    setg(nullptr, nullptr, nullptr);
}

void MTL_ZIF_STREAMBUF::end_inflate()
{
    if (m_inflating)
    {
        inflateEnd(&m_zs);
        m_inflating = false;
    }
}

bool MTL_ZIF_STREAMBUF::fail(FAILURE failure)
{
    m_produce_failure = failure;
    m_produced_all = true;
    end_inflate();
    return false;
}

MTL_ZIF_STREAMBUF::int_type MTL_ZIF_STREAMBUF::underflow()
{
    if (gptr() < egptr())
        return traits_type::to_int_type(*gptr());
    // A failure at opening has already been reported through the stream's
    // state; one found now ends the text with an exception.
    const bool failed_before = m_failure != NO_FAILURE;
    if (!next_chunk())
    {
        if (!failed_before && m_failure != NO_FAILURE)
            throw std::ios_base::failure("The data file could not be read to its end");
        return traits_type::eof();
    }
    return traits_type::to_int_type(*gptr());
}

void MTL_ZIF_STREAMBUF::set_chunk_work(CHUNK_WORK work)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // The work is not changed under a worker doing it; the worker tells on
    // m_chunk_ready when it is done.
    m_chunk_ready.wait(lock, [this] { return !m_working; });
    m_chunk_work = std::move(work);
}

std::string_view MTL_ZIF_STREAMBUF::take_text()
{
    if (gptr() == egptr() && underflow() == traits_type::eof())
        return std::string_view();
    const std::string_view text(gptr(), static_cast<std::size_t>(egptr() - gptr()));
    setg(eback(), egptr(), egptr());
    return text;
}

bool MTL_ZIF_STREAMBUF::next_chunk()
{
    if (m_worker.valid())
        return take_from_worker();
    std::size_t size = 0;
    if (!produce(m_chunks[0].get(), size))
    {
        m_failure = m_produce_failure;
        setg(nullptr, nullptr, nullptr);
        return false;
    }
    m_text_size += size;
    m_chunk_place = 0;
    m_chunk_worked = false;
    setg(m_chunks[0].get(), m_chunks[0].get(), m_chunks[0].get() + size);
    return true;
}

bool MTL_ZIF_STREAMBUF::take_from_worker()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_chunk_ready.wait(lock, [this] { return m_ready_chunks > 0 || m_worker_done; });
    if (m_ready_chunks > 0)
    {
        // The chunk handed out before goes back to the worker.
        const std::size_t at = m_next_chunk;
        m_next_chunk = (at + 1) % s_ring_size;
        --m_ready_chunks;
        const std::size_t size = m_chunk_sizes[at];
        m_chunk_place = at;
        m_chunk_worked = m_worked[at];
        const bool wake = m_ready_chunks <= s_resume_at;
        lock.unlock();
        if (wake)
            m_chunk_free.notify_one();
        char* const text = m_chunks[at].get();
        m_text_size += size;
        setg(text, text, text + size);
        return true;
    }
    // The worker has ended, and every chunk it produced was handed out.
    setg(nullptr, nullptr, nullptr);
    m_failure = m_worker_failure;
    std::exception_ptr error;
    std::swap(error, m_worker_error);
    lock.unlock();
    if (error != nullptr)
    {
        // The text could not be produced to its end; handed out once.
        if (m_failure == NO_FAILURE)
            m_failure = READ_FAILED;
        std::rethrow_exception(error);
    }
    return false;
}

void MTL_ZIF_STREAMBUF::start_worker()
{
    if (m_produced_all)
        return;
    for (std::size_t at = 1; at < s_ring_size; ++at)
    {
        if (m_chunks[at] == nullptr)
            m_chunks[at] = take_block(spare_chunks(), s_chunk_size);
    }
    // The reader holds chunk 0; the worker fills those after it.
    m_next_chunk = 1;
    m_ready_chunks = 0;
    m_worker_done = false;
    m_stop = false;
    m_worker_failure = NO_FAILURE;
    m_worker_error = nullptr;
    try
    {
        m_worker = MTL_READ_AHEAD_THREADS::instance().run([this] { run_worker(); });
    }
    catch (const std::system_error&)
    {
        // No thread to be had: the text is produced as it is read.
    }
}

void MTL_ZIF_STREAMBUF::stop_worker()
{
    if (!m_worker.valid())
        return;
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_chunk_free.notify_one();
    // The worker catches what it meets; the future holds nothing to rethrow.
    m_worker.wait();
    m_worker = std::future<void>();
}

void MTL_ZIF_STREAMBUF::run_worker()
{
    for (;;)
    {
        std::size_t at = 0;
        {
            // One chunk stays the reader's. Once the ring is full, the worker
            // waits until it has drained to s_resume_at chunks, so that it is
            // woken once for a few chunks rather than for each.
            std::unique_lock<std::mutex> lock(m_mutex);
            if (m_ready_chunks + 1 == s_ring_size)
                m_chunk_free.wait(lock, [this] { return m_stop || m_ready_chunks <= s_resume_at; });
            if (m_stop)
                return;
            at = (m_next_chunk + m_ready_chunks) % s_ring_size;
            // The reader's work is taken on only for the chunk that fills the
            // ring, in time the worker would otherwise spend waiting.
            m_working = m_chunk_work != nullptr && m_ready_chunks + 2 == s_ring_size;
        }
        std::size_t size = 0;
        bool produced = false;
        std::exception_ptr error;
        try
        {
            produced = produce(m_chunks[at].get(), size);
        }
        catch (...)
        {
            error = std::current_exception();
        }
        // Read without the lock: set_chunk_work waits while m_working is set.
        const bool work = produced && m_working;
        if (work)
            m_chunk_work(at, std::string_view(m_chunks[at].get(), size));
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_working = false;
            if (produced)
            {
                m_chunk_sizes[at] = size;
                m_worked[at] = work;
                ++m_ready_chunks;
            }
            else
            {
                m_worker_done = true;
                m_worker_failure = m_produce_failure;
                m_worker_error = error;
            }
        }
        m_chunk_ready.notify_one();
        if (!produced)
            return;
    }
}

bool MTL_ZIF_STREAMBUF::produce(char* text, std::size_t& size)
{
    if (m_produced_all)
        return false;
    return m_gzip ? inflate_chunk(text, size) : read_plain(text, size);
}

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
    std::size_t produced = 0;
    if (m_zs.avail_in > 0)
    {
        produced = std::min<std::size_t>(m_zs.avail_in, s_chunk_size);
        std::memcpy(text, m_zs.next_in, produced);
        m_zs.next_in += produced;
        m_zs.avail_in -= static_cast<uInt>(produced);
    }
    while (produced < s_chunk_size && m_file.is_open() && !m_file.eof())
    {
        m_file.read(text + produced, static_cast<std::streamsize>(s_chunk_size - produced));
        const auto got = static_cast<std::size_t>(m_file.gcount());
        if (m_file.bad())
            return fail(READ_FAILED);
        if (got == 0)
            break;
        produced += got;
    }
    if (produced == 0)
    {
        m_produced_all = true;
        return false;
    }
    if (produced > m_max_text_size - m_produced_size)
        return fail(TOO_LARGE);
    m_produced_size += produced;
    // A file seen to end here has no further chunk (and needs no worker).
    if (m_zs.avail_in == 0 && (!m_file.is_open() || m_file.eof()))
        m_produced_all = true;
    size = produced;
    return true;
}

bool MTL_ZIF_STREAMBUF::inflate_chunk(char* text, std::size_t& size)
{
    m_zs.next_out = reinterpret_cast<Bytef*>(text);
    m_zs.avail_out = static_cast<uInt>(s_chunk_size);
    while (m_zs.avail_out > 0)
    {
        if (!refill_input())
        {
            if (m_produce_failure != NO_FAILURE)
                return false;
            // The file ended inside a member.
            return fail(DAMAGED_GZIP);
        }
        const int rc = inflate(&m_zs, Z_NO_FLUSH);
        if (rc == Z_STREAM_END)
        {
            // A further member may follow; anything else ends the text.
            refill_input();
            if (m_produce_failure != NO_FAILURE)
                return false;
            if (m_zs.avail_in >= 2 && m_zs.next_in[0] == 0x1f && m_zs.next_in[1] == 0x8b)
            {
                if (inflateReset(&m_zs) != Z_OK)
                    return fail(DAMAGED_GZIP);
                continue;
            }
            m_produced_all = true;
            end_inflate();
            break;
        }
        if (rc != Z_OK && rc != Z_BUF_ERROR)
            return fail(DAMAGED_GZIP);
    }
    const std::size_t produced = s_chunk_size - m_zs.avail_out;
    if (produced > m_max_text_size - m_produced_size)
        return fail(TOO_LARGE);
    m_produced_size += produced;
    if (produced == 0)
        return false;
    size = produced;
    return true;
}
