#include "import_data_line_reader.h"

#include "zan_exception.h"

#include "ksb_mtl/mtl_zif_streambuf.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
// Where the compiler can build code for 32-byte compares apart, the scan is
// built twice and the one for the processor at hand is taken.
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#define WTR_SCAN_AVX2 1
#include <immintrin.h>
#endif

namespace
{
constexpr std::size_t s_chunk_size = std::size_t(256) * 1024;
} // namespace

IMPORT_DATA_LINE_READER::IMPORT_DATA_LINE_READER(std::streambuf* buffer)
    : m_buffer(buffer),
      m_file_buffer(dynamic_cast<MTL_ZIF_STREAMBUF*>(buffer)),
      m_scan(chosen_scan()),
      m_at_end(buffer == nullptr)
{
    if (m_file_buffer == nullptr)
        m_chunk.resize(s_chunk_size);
}

bool IMPORT_DATA_LINE_READER::refill()
{
    if (m_at_end || m_failed)
        return false;
    try
    {
        // A data file's buffer lends its text; any other is copied from.
        if (m_file_buffer != nullptr)
        {
            const std::string_view text = m_file_buffer->take_text();
            m_data = text.data();
            m_end = text.size();
        }
        else
        {
            m_data = m_chunk.data();
            m_end =
                static_cast<std::size_t>(m_buffer->sgetn(m_chunk.data(), static_cast<std::streamsize>(m_chunk.size())));
        }
    }
    catch (...)
    {
        // The stream could not deliver the rest of its text.
        m_failed = true;
        m_end = 0;
    }
    m_pos = 0;
    if (m_end == 0)
        m_at_end = true;
    return m_end > 0;
}

namespace
{
typedef IMPORT_DATA_LINE_READER::BLOCK_MASKS BLOCK_MASKS;

#if defined(__SSE2__)
inline BLOCK_MASKS sse2_masks(const char* text)
{
    const __m128i feed = _mm_set1_epi8('\n');
    const __m128i ret = _mm_set1_epi8('\r');
    const __m128i comma = _mm_set1_epi8(',');
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i token = _mm_set1_epi8('<');
    const auto masks_of = [&](__m128i bytes) {
        return BLOCK_MASKS{static_cast<uint32_t>(_mm_movemask_epi8(
                               _mm_or_si128(_mm_cmpeq_epi8(bytes, feed), _mm_cmpeq_epi8(bytes, ret)))),
                           static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, comma))),
                           static_cast<uint32_t>(_mm_movemask_epi8(
                               _mm_or_si128(_mm_cmpeq_epi8(bytes, quote), _mm_cmpeq_epi8(bytes, token))))};
    };
    const BLOCK_MASKS low = masks_of(_mm_loadu_si128(reinterpret_cast<const __m128i*>(text)));
    const BLOCK_MASKS high = masks_of(_mm_loadu_si128(reinterpret_cast<const __m128i*>(text + 16)));
    return BLOCK_MASKS{low.stops | (high.stops << 16), low.commas | (high.commas << 16),
                       low.specials | (high.specials << 16)};
}
#else
inline BLOCK_MASKS byte_masks(const char* text)
{
    BLOCK_MASKS masks{0, 0, 0};
    for (unsigned at = 0; at < 32; ++at)
    {
        const uint32_t bit = uint32_t(1) << at;
        const char c = text[at];
        masks.stops |= c == '\n' || c == '\r' ? bit : 0;
        masks.commas |= c == ',' ? bit : 0;
        masks.specials |= c == '"' || c == '<' ? bit : 0;
    }
    return masks;
}
#endif

#if defined(WTR_SCAN_AVX2)
// The same in one step, where the processor has 32-byte compares.
__attribute__((target("avx2"))) inline BLOCK_MASKS avx2_masks(const char* text)
{
    const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(text));
    const __m256i stops = _mm256_or_si256(_mm256_cmpeq_epi8(bytes, _mm256_set1_epi8('\n')),
                                          _mm256_cmpeq_epi8(bytes, _mm256_set1_epi8('\r')));
    const __m256i commas = _mm256_cmpeq_epi8(bytes, _mm256_set1_epi8(','));
    const __m256i specials = _mm256_or_si256(_mm256_cmpeq_epi8(bytes, _mm256_set1_epi8('"')),
                                             _mm256_cmpeq_epi8(bytes, _mm256_set1_epi8('<')));
    return BLOCK_MASKS{static_cast<uint32_t>(_mm256_movemask_epi8(stops)),
                       static_cast<uint32_t>(_mm256_movemask_epi8(commas)),
                       static_cast<uint32_t>(_mm256_movemask_epi8(specials))};
}
#endif
} // namespace

template <IMPORT_DATA_LINE_READER::MASKS_OF MASKS>
inline __attribute__((always_inline)) std::size_t IMPORT_DATA_LINE_READER::scan_with(const char* text,
                                                                                     std::size_t size,
                                                                                     std::size_t offset,
                                                                                     FIELDS& fields)
{
    // The ends are written through a cursor with room for a further block's
    // commas, checked once per block.
    constexpr std::size_t s_block = 32;
    uint32_t* out = fields.m_ends.data() + fields.m_count;
    uint32_t* limit = fields.m_ends.data() + fields.m_ends.size();
    bool pending = fields.m_pending_special;
    const auto make_room = [&fields, &out, &limit] {
        if (static_cast<std::size_t>(limit - out) >= s_block)
            return;
        const auto count = static_cast<std::size_t>(out - fields.m_ends.data());
        fields.m_ends.resize(fields.m_ends.size() * 2 + s_block);
        out = fields.m_ends.data() + count;
        limit = fields.m_ends.data() + fields.m_ends.size();
    };
    const auto finish = [&fields, &out, &pending] {
        fields.m_count = static_cast<std::size_t>(out - fields.m_ends.data());
        fields.m_pending_special = pending;
    };
    std::size_t at = 0;
    for (; at + s_block <= size; at += s_block)
    {
        const BLOCK_MASKS masks = MASKS(text + at);
        const uint32_t stops = masks.stops;
        uint32_t commas = masks.commas;
        uint32_t specials = masks.specials;
        if (stops != 0)
        {
            // Only what comes before the line end belongs to the line.
            const uint32_t before = (stops & (0 - stops)) - 1;
            commas &= before;
            specials &= before;
        }
        const auto base = static_cast<uint32_t>(offset + at);
        make_room();
        if (specials == 0 && !pending)
        {
            // Four ends at a time, without a branch per comma: past the last
            // comma the writes land in the room made above, and are written
            // over by the next ends.
            const auto lowest = [&commas] {
                // 32 when no comma is left.
                return static_cast<uint32_t>(__builtin_ctzll(uint64_t(commas) | (uint64_t(1) << 32)));
            };
            uint32_t* const stop = out + __builtin_popcount(commas);
            for (; out < stop; out += 4)
            {
                out[0] = base + lowest();
                commas &= commas - 1;
                out[1] = base + lowest();
                commas &= commas - 1;
                out[2] = base + lowest();
                commas &= commas - 1;
                out[3] = base + lowest();
                commas &= commas - 1;
            }
            out = stop;
        }
        else
        {
            // Each comma ends a field that holds a special character when one
            // came after the comma before.
            for (; commas != 0; commas &= commas - 1)
            {
                const auto bit = static_cast<uint32_t>(__builtin_ctz(commas));
                const uint32_t before = (uint32_t(1) << bit) - 1;
                *out++ = (base + bit) | (pending || (specials & before) != 0 ? FIELDS::s_special : 0);
                pending = false;
                specials &= ~before;
            }
            pending = pending || specials != 0;
        }
        if (stops != 0)
        {
            finish();
            return at + static_cast<std::size_t>(__builtin_ctz(stops));
        }
    }
    // The last bytes of the chunk one at a time.
    for (; at < size; ++at)
    {
        const char c = text[at];
        if (c == '\n' || c == '\r')
            break;
        if (c == ',')
        {
            make_room();
            *out++ = static_cast<uint32_t>(offset + at) | (pending ? FIELDS::s_special : 0);
            pending = false;
        }
        else if (c == '"' || c == '<')
        {
            pending = true;
        }
    }
    finish();
    return at;
}

#if defined(WTR_SCAN_AVX2)
__attribute__((target("avx2,bmi,popcnt"))) std::size_t IMPORT_DATA_LINE_READER::scan_avx2(const char* text,
                                                                                          std::size_t size,
                                                                                          std::size_t offset,
                                                                                          FIELDS& fields)
{
    return scan_with<avx2_masks>(text, size, offset, fields);
}
#endif

std::size_t IMPORT_DATA_LINE_READER::scan_baseline(const char* text,
                                                   std::size_t size,
                                                   std::size_t offset,
                                                   FIELDS& fields)
{
#if defined(__SSE2__)
    return scan_with<sse2_masks>(text, size, offset, fields);
#else
    return scan_with<byte_masks>(text, size, offset, fields);
#endif
}

IMPORT_DATA_LINE_READER::SCAN IMPORT_DATA_LINE_READER::chosen_scan()
{
    static const SCAN s_scan = [] {
#if defined(WTR_SCAN_AVX2)
        if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") && __builtin_cpu_supports("popcnt"))
            return &scan_avx2;
#endif
        return &scan_baseline;
    }();
    return s_scan;
}

bool IMPORT_DATA_LINE_READER::next_line(std::string_view& line, FIELDS& fields)
{
    line = std::string_view();
    m_carry.clear();
    fields.clear();
    bool carried = false;
    bool any = false;
    for (;;)
    {
        if (m_pos == m_end && !refill())
        {
            if (carried)
            {
                line = m_carry;
                fields.close(line.size());
            }
            return any && !m_failed;
        }
        if (m_after_return)
        {
            m_after_return = false;
            if (m_data[m_pos] == '\n')
            {
                ++m_pos;
                continue;
            }
        }
        const char* const begin = m_data + m_pos;
        const std::size_t size = m_end - m_pos;
        // The part of the line in this chunk follows what was carried.
        const std::size_t offset = m_carry.size();
        ZAN_ASSERT(size <= s_max_line_size - offset);
        const std::size_t at = m_scan(begin, size, offset, fields);
        any = true;
        if (at == size)
        {
            // The line goes on in the next chunk.
            m_carry.append(begin, size);
            carried = true;
            m_pos = m_end;
            continue;
        }
        if (carried)
        {
            m_carry.append(begin, at);
            line = m_carry;
        }
        else
        {
            line = std::string_view(begin, at);
        }
        fields.close(line.size());
        m_after_return = begin[at] == '\r';
        m_pos += at + 1;
        return true;
    }
}
