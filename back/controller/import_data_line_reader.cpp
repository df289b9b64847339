#include "import_data_line_reader.h"

#include "same_text.h"
#include "zan_exception.h"

#include "ksb_mtl/mtl_zif_streambuf.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace
{
constexpr std::size_t s_chunk_size = std::size_t(256) * 1024;

// Whether the character changes how a line splits or how a field reads.
constexpr bool is_structural(char c)
{
    return c == ',' || c == '"' || c == '<' || c == '\n' || c == '\r';
}

// is_structural by the character's byte.
struct STRUCTURAL_TABLE
{
    constexpr STRUCTURAL_TABLE() : is{}
    {
        for (int c = 0; c < 256; ++c)
            is[c] = is_structural(static_cast<char>(static_cast<unsigned char>(c)));
    }
    bool is[256];
};
constexpr STRUCTURAL_TABLE s_structural_table;

#if defined(__SSE2__)
// Where sixteen bytes hold line ends, commas and special characters: bit i of
// each mask stands for byte i.
class SEPARATORS
{
public:
    uint32_t stops(__m128i bytes) const
    {
        return mask(_mm_or_si128(_mm_cmpeq_epi8(bytes, m_feed), _mm_cmpeq_epi8(bytes, m_ret)));
    }
    uint32_t commas(__m128i bytes) const { return mask(_mm_cmpeq_epi8(bytes, m_comma)); }
    uint32_t specials(__m128i bytes) const
    {
        return mask(_mm_or_si128(_mm_cmpeq_epi8(bytes, m_quote), _mm_cmpeq_epi8(bytes, m_token)));
    }

private:
    static uint32_t mask(__m128i found) { return static_cast<uint32_t>(_mm_movemask_epi8(found)); }

    const __m128i m_feed = _mm_set1_epi8('\n');
    const __m128i m_ret = _mm_set1_epi8('\r');
    const __m128i m_comma = _mm_set1_epi8(',');
    const __m128i m_quote = _mm_set1_epi8('"');
    const __m128i m_token = _mm_set1_epi8('<');
};
#endif
} // namespace

IMPORT_DATA_LINE_READER::IMPORT_DATA_LINE_READER(std::streambuf* buffer)
    : m_buffer(buffer), m_file_buffer(dynamic_cast<MTL_ZIF_STREAMBUF*>(buffer)), m_at_end(buffer == nullptr)
{
    if (m_file_buffer == nullptr)
    {
        m_chunk.resize(s_chunk_size);
        return;
    }
    // Each chunk of the ring is split into its own place, which the worker
    // fills only while the chunk is not the reader's.
    spare_split().take(m_split);
    m_split.resize(MTL_ZIF_STREAMBUF::s_ring_size);
    m_file_buffer->set_chunk_work(
        [this](std::size_t place, std::string_view text) { split_ahead(m_split[place], text); });
}

IMPORT_DATA_LINE_READER::IMPORT_DATA_LINE_READER(std::string_view text)
    : m_buffer(nullptr), m_file_buffer(nullptr), m_data(text.data()), m_end(text.size()), m_at_end(true)
{
}

IMPORT_DATA_LINE_READER::~IMPORT_DATA_LINE_READER()
{
    if (m_file_buffer == nullptr)
        return;
    m_file_buffer->set_chunk_work(nullptr);
    // The worker no longer splits into them.
    spare_split().give_back(m_split);
}

MTL_SPARE_LIST<std::vector<IMPORT_DATA_LINE_READER::SPLIT_CHUNK>>& IMPORT_DATA_LINE_READER::spare_split()
{
    // Never destroyed: a reader may be destroyed while statics are.
    static auto* const s_spare = new MTL_SPARE_LIST<std::vector<SPLIT_CHUNK>>(1);
    return *s_spare;
}

void IMPORT_DATA_LINE_READER::release_spare_split()
{
    spare_split().release();
}

void IMPORT_DATA_LINE_READER::split_ahead(SPLIT_CHUNK& split, std::string_view text) noexcept
{
    split.text = text.data();
    split.lines.clear();
    split.ends.clear();
    // The chunk's first line may have begun in the chunk before, and its
    // last may go on in the next; the reader reads those itself.
    const std::size_t first = text.find('\n');
    if (first == std::string_view::npos)
        return;
    const std::size_t last = text.rfind('\n');
    try
    {
        IMPORT_DATA_LINE_READER reader(text.substr(first + 1, last - first));
        std::string_view line;
        FIELDS fields;
        while (reader.next_line(line, fields))
        {
            // Short lines are split only up to the bounds; the reader reads
            // the rest itself.
            if (split.lines.size() == s_max_split_lines ||
                (!reader.m_repeated && split.ends.size() + fields.m_count > s_max_split_ends))
                break;
            SPLIT_LINE split_line{static_cast<uint32_t>(line.data() - text.data()),
                                  static_cast<uint32_t>(line.size()),
                                  s_same_ends,
                                  static_cast<uint32_t>(fields.m_count),
                                  fields.m_changed,
                                  fields.m_repeats};
            if (!reader.m_repeated)
            {
                split_line.ends_at = static_cast<uint32_t>(split.ends.size());
                split.ends.insert(split.ends.end(), fields.m_ends.begin(), fields.m_ends.begin() + fields.m_count);
            }
            split.lines.push_back(split_line);
        }
        if (reader.failed())
            split.lines.clear();
    }
    catch (...)
    {
        // The reader splits the chunk itself.
        split.lines.clear();
    }
}

bool IMPORT_DATA_LINE_READER::take_split_line(std::string_view& line, FIELDS& fields)
{
    const std::vector<SPLIT_LINE>& lines = m_split_chunk->lines;
    const char* const at = m_data + m_pos;
    while (m_next_split < lines.size() && m_split_chunk->text + lines[m_next_split].begin < at)
        ++m_next_split;
    if (m_next_split == lines.size() || m_split_chunk->text + lines[m_next_split].begin != at)
        return false;
    const SPLIT_LINE& split = lines[m_next_split];
    if (split.ends_at == s_same_ends)
    {
        // The fields hold the ends of the line before, when it was read into
        // them.
        if (&fields != m_before_fields || fields.m_count != split.count)
            return false;
    }
    else
    {
        if (fields.m_ends.size() < split.count)
            fields.m_ends.resize(split.count);
        std::copy_n(m_split_chunk->ends.data() + split.ends_at, split.count, fields.m_ends.data());
    }
    fields.m_count = split.count;
    ++m_next_split;
    ++m_lines_split_ahead;
    fields.m_pending_special = false;
    fields.m_repeats = split.repeats;
    fields.m_changed = split.changed;
    line = std::string_view(at, split.size);
    end_line(at, split.size, fields);
    return true;
}

bool IMPORT_DATA_LINE_READER::refill()
{
    if (m_at_end || m_failed)
        return false;
    m_split_chunk = nullptr;
    try
    {
        // A data file's buffer lends its text; any other is copied from.
        if (m_file_buffer != nullptr)
        {
            const std::string_view text = m_file_buffer->take_text();
            m_data = text.data();
            m_end = text.size();
            m_split_chunk = m_file_buffer->chunk_worked() ? &m_split[m_file_buffer->chunk_place()] : nullptr;
            m_next_split = 0;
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

std::size_t IMPORT_DATA_LINE_READER::scan(const char* text, std::size_t size, std::size_t offset, FIELDS& fields)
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
#if defined(__SSE2__)
    const SEPARATORS separators;
    for (; at + s_block <= size; at += s_block)
    {
        const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at));
        const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at + 16));
        const uint32_t stops = separators.stops(low) | (separators.stops(high) << 16);
        uint32_t commas = separators.commas(low) | (separators.commas(high) << 16);
        uint32_t specials = separators.specials(low) | (separators.specials(high) << 16);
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
            for (; commas != 0; commas &= commas - 1)
                *out++ = base + static_cast<uint32_t>(__builtin_ctz(commas));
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
#endif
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

bool IMPORT_DATA_LINE_READER::repeat_line(std::string_view& line, FIELDS& fields)
{
    const std::size_t size = m_before_size;
    if (m_before == nullptr || &fields != m_before_fields || m_end - m_pos <= size)
        return false;
    const char* const text = m_data + m_pos;
    const char stop = text[size];
    if (stop != '\n' && stop != '\r')
        return false;
    // A byte that differs from the line before is neither a separator nor a
    // special character in either line; it changes the field it lies in,
    // the first whose end lies after it.
    uint64_t changed = 0;
    std::size_t field = 0;
    // Notes the field of the byte at the offset as changed; returns where
    // that field ends, which later bytes up to there add nothing to.
    const auto note = [&fields, &changed, &field](std::size_t at) {
        while (fields.end(field) < at)
            ++field;
        if (field < FIELDS::s_tracked_fields)
            changed |= uint64_t(1) << field;
        return fields.end(field);
    };
    // Whether the byte at the offset is a separator or special character in
    // either line.
    const auto structural = [text, this](std::size_t at) {
        return s_structural_table.is[static_cast<unsigned char>(text[at])] ||
               s_structural_table.is[static_cast<unsigned char>(m_before[at])];
    };
    std::size_t at = 0;
#if defined(__SSE2__)
    // Thirty-two bytes at a time: most are the same as before. The bytes
    // before covered lie in fields noted already.
    constexpr std::size_t s_block = 32;
    std::size_t covered = 0;
    for (; at + s_block <= size; at += s_block)
    {
        const __m128i now_low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at));
        const __m128i now_high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at + 16));
        const __m128i before_low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(m_before + at));
        const __m128i before_high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(m_before + at + 16));
        const uint32_t same = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(now_low, before_low))) |
                              (static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(now_high, before_high))) << 16);
        // Each differing byte is checked; a field is noted once.
        for (uint32_t differ = ~same; differ != 0; differ &= differ - 1)
        {
            const std::size_t place = at + static_cast<std::size_t>(__builtin_ctz(differ));
            if (structural(place))
                return false;
            if (place >= covered)
                covered = note(place) + 1;
        }
    }
#endif
    // The last bytes, mostly the same as before.
    if (same_text(std::string_view(text + at, size - at), std::string_view(m_before + at, size - at)))
        at = size;
    for (; at < size; ++at)
    {
        if (text[at] == m_before[at])
            continue;
        if (structural(at))
            return false;
        static_cast<void>(note(at));
    }
    fields.m_repeats = true;
    fields.m_changed = changed;
    line = std::string_view(text, size);
    end_line(text, size, fields);
    return true;
}

void IMPORT_DATA_LINE_READER::compare_fields(std::string_view line, FIELDS& fields) const
{
    // Only a line with as many fields as the line before.
    if (m_before_ends.size() != fields.m_count)
        return;
    uint64_t changed = 0;
    std::size_t begin = 0;
    std::size_t before_begin = 0;
    const std::size_t count = std::min(fields.m_count, FIELDS::s_tracked_fields);
    for (std::size_t field = 0; field < count; ++field)
    {
        const std::size_t end = fields.end(field);
        const std::size_t before_end = m_before_ends[field] & FIELDS::s_offset_mask;
        if (!same_text(std::string_view(line.data() + begin, end - begin),
                       std::string_view(m_before + before_begin, before_end - before_begin)))
            changed |= uint64_t(1) << field;
        begin = end + 1;
        before_begin = before_end + 1;
    }
    fields.m_repeats = true;
    fields.m_changed = changed;
}

bool IMPORT_DATA_LINE_READER::next_line(std::string_view& line, FIELDS& fields)
{
    line = std::string_view();
    m_carry.clear();
    bool carried = false;
    bool any = false;
    for (;;)
    {
        if (m_pos == m_end)
        {
            // The line before is kept for comparing once its chunk is left.
            if (m_before != nullptr && m_before != m_before_copy.data())
            {
                m_before_copy.assign(m_before, m_before_size);
                m_before = m_before_copy.data();
            }
            if (!refill())
            {
                if (carried)
                {
                    line = m_carry;
                    fields.close(line.size());
                }
                return any && !m_failed;
            }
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
        if (!carried)
        {
            if (m_split_chunk != nullptr && take_split_line(line, fields))
                return true;
            // A line that lies whole in the chunk with the layout of the line
            // before needs no scan; else the scan begins anew.
            m_repeated = repeat_line(line, fields);
            if (m_repeated)
                return true;
            // The fields of the line before, to tell which fields of this
            // line differ from it once it is scanned.
            if (m_before != nullptr && &fields == m_before_fields)
                m_before_ends.assign(fields.m_ends.begin(), fields.m_ends.begin() + fields.m_count);
            else
                m_before_ends.clear();
            fields.clear();
        }
        const char* const begin = m_data + m_pos;
        const std::size_t size = m_end - m_pos;
        // The part of the line in this chunk follows what was carried.
        const std::size_t offset = m_carry.size();
        ZAN_ASSERT(size <= s_max_line_size - offset);
        const std::size_t at = scan(begin, size, offset, fields);
        any = true;
        if (at == size)
        {
            // The line goes on in the next chunk.
            m_carry.append(begin, size);
            carried = true;
            m_pos = m_end;
            m_before = nullptr;
            continue;
        }
        if (carried)
        {
            m_carry.append(begin, at);
            line = m_carry;
            fields.close(line.size());
            m_before = nullptr;
            m_after_return = begin[at] == '\r';
            m_pos += at + 1;
            return true;
        }
        line = std::string_view(begin, at);
        fields.close(line.size());
        compare_fields(line, fields);
        end_line(begin, at, fields);
        return true;
    }
}
