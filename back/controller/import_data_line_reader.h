#pragma once

#include "ksb_mtl/mtl_spare_list.h"

#include <cstddef>
#include <cstdint>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

// Splits the text of a stream buffer into lines ending at a line feed, a
// return, or a return and a line feed, the last line needing no end, and each
// line into its comma-separated fields. Reads the buffer in chunks and scans
// each once, 32 bytes at a time where the processor allows, for line
// ends and commas together, instead of taking the text one character at a
// time; the chunks of a data file's buffer are read where they are. A line
// that repeats the layout of the line before (as lines of design files
// mostly do) is compared with that line instead, which also tells which of
// its fields changed; a scanned line with as many fields as the line before
// is compared with it field by field.
//
// When a data file's buffer reads ahead faster than the lines are taken, its
// worker also splits the lines of some of the chunks it reads (see
// split_ahead and MTL_ZIF_STREAMBUF::set_chunk_work), and the reader takes
// those lines as split.
class MTL_ZIF_STREAMBUF;

class IMPORT_DATA_LINE_READER
{
public:
    // Where the fields of a line end, and which of them hold a double quote or
    // a "<" (the only characters that make a value differ from its text).
    class FIELDS
    {
    public:
        // The number of fields: one more than the commas of the line.
        std::size_t size() const { return m_count; }
        // Where the field (from 0) begins and ends in the line.
        std::size_t begin(std::size_t index) const { return index == 0 ? 0 : end(index - 1) + 1; }
        std::size_t end(std::size_t index) const { return m_ends[index] & s_offset_mask; }
        bool special(std::size_t index) const { return (m_ends[index] & s_special) != 0; }
        // Whether the line has as many fields as the line read before (into
        // these fields): then changed tells which of them differ from that
        // line's. A line with the size of the line before whose commas,
        // double quotes and "<" lie at the same places is compared with it
        // instead of being scanned.
        bool repeats_layout() const { return m_repeats; }
        // Whether the field's text differs from the line before's; true for
        // every field of a line that does not repeat the layout.
        bool changed(std::size_t index) const
        {
            return !m_repeats || index >= s_tracked_fields || ((m_changed >> index) & 1) != 0;
        }

        // Bit i set: field i changed (see changed); only for a line that
        // repeats the layout, and for its first s_tracked_fields fields.
        uint64_t changed_fields() const { return m_changed; }
        // Fields whose change is told one by one; later ones count as changed.
        static constexpr std::size_t s_tracked_fields = 64;

    private:
        friend class IMPORT_DATA_LINE_READER;
        // A field's end is its offset in the line, its top bit set when the
        // field holds a double quote or a "<".
        static constexpr uint32_t s_special = uint32_t(1) << 31;
        static constexpr uint32_t s_offset_mask = s_special - 1;
        // Makes room for a further sixteen ends.
        uint32_t* room()
        {
            if (m_ends.size() < m_count + 16)
                m_ends.resize(m_ends.size() * 2 + 16);
            return m_ends.data() + m_count;
        }
        void clear()
        {
            m_count = 0;
            m_pending_special = false;
            m_repeats = false;
        }
        // Adds the end of the last field, at the end of the line.
        void close(std::size_t line_size)
        {
            *room() = static_cast<uint32_t>(line_size) | (m_pending_special ? s_special : 0);
            ++m_count;
        }

        std::vector<uint32_t> m_ends;
        std::size_t m_count = 0;
        // A double quote or a "<" was seen in the field being scanned.
        bool m_pending_special = false;
        bool m_repeats = false;
        // Bit i: field i differs from the line before (see repeats_layout).
        uint64_t m_changed = 0;
    };

    // The longest line that is read (its offsets keep a bit for the flag).
    static constexpr std::size_t s_max_line_size = FIELDS::s_offset_mask;

    // The buffer must outlive the reader.
    explicit IMPORT_DATA_LINE_READER(std::streambuf* buffer);
    // Reads the text, in place.
    explicit IMPORT_DATA_LINE_READER(std::string_view text);
    IMPORT_DATA_LINE_READER(const IMPORT_DATA_LINE_READER&) = delete;
    IMPORT_DATA_LINE_READER& operator=(const IMPORT_DATA_LINE_READER&) = delete;
    ~IMPORT_DATA_LINE_READER();

    // The next line and its fields; false at the end of the text when nothing
    // is left, or when the buffer failed (then failed() is true). The line is
    // read in place where it lies whole in the chunk read, so it is valid only
    // until the next call.
    bool next_line(std::string_view& line, FIELDS& fields);
    bool failed() const { return m_failed; }
    // How many of the lines read were split ahead by the buffer's worker.
    std::size_t lines_split_ahead() const { return m_lines_split_ahead; }
    // Frees the tables of lines split ahead that readers now gone left for
    // the next ones to take.
    static void release_spare_split();

private:
    // A line of a chunk split ahead: where it lies in the chunk, and its
    // fields as next_line gave them.
    struct SPLIT_LINE
    {
        uint32_t begin;
        uint32_t size;
        // Where its field ends begin in the chunk's list; s_same_ends when
        // they are those of the line before (a line read by repeat_line).
        uint32_t ends_at;
        uint32_t count;
        uint64_t changed;
        bool repeats;
    };
    static constexpr uint32_t s_same_ends = UINT32_MAX;
    // The most lines, and field ends, split ahead in a chunk: the lists of
    // each chunk of the ring stay within 384 KiB, however short its lines.
    static constexpr std::size_t s_max_split_lines = 4096;
    static constexpr std::size_t s_max_split_ends = 65536;
    // The lines of a chunk from after its first line feed to after its last.
    struct SPLIT_CHUNK
    {
        const char* text = nullptr;
        std::vector<SPLIT_LINE> lines;
        std::vector<uint32_t> ends;
    };
    // The split tables of a reader of a data file that is gone, kept for the
    // next one (a ring's worth, each within the bounds above, for the whole
    // process), so that files read one after another do not each fault in
    // fresh memory for them.
    static MTL_SPARE_LIST<std::vector<SPLIT_CHUNK>>& spare_split();
    // Splits the chunk's lines into split, as the buffer's worker; leaves it
    // empty when the chunk has no whole line, or on any failure.
    static void split_ahead(SPLIT_CHUNK& split, std::string_view text) noexcept;
    // Takes the line at m_pos as split ahead; false when it was not.
    bool take_split_line(std::string_view& line, FIELDS& fields);
    // Longer lines are not compared with the line before (see repeat_line).
    static constexpr std::size_t s_max_repeated_line_size = 4096;
    // Moves past the line of the size at begin (m_pos), read whole in the
    // chunk into the fields, and its line end; the next line is compared
    // with it (when it is not too long for that).
    void end_line(const char* begin, std::size_t size, FIELDS& fields)
    {
        m_before = size <= s_max_repeated_line_size ? begin : nullptr;
        m_before_size = size;
        m_before_fields = &fields;
        m_after_return = begin[size] == '\r';
        m_pos += size + 1;
    }

    // Fills the chunk; false at the end of the text or on a failure.
    bool refill();
    // Reads the line at m_pos when it has the size of the line read before
    // into the fields and its commas, double quotes and "<" at the same
    // places, comparing the two texts instead of scanning; false when it
    // does not.
    bool repeat_line(std::string_view& line, FIELDS& fields);
    // Scans the text from its start up to the first line feed or return,
    // adding the commas before it to the fields, with offset added to their
    // places; returns where that line end lies, or size when there is none.
    static std::size_t scan(const char* text, std::size_t size, std::size_t offset, FIELDS& fields);
    // For a line scanned whole with as many fields as the line before (whose
    // ends m_before_ends holds), tells which of its fields differ from that
    // line's (see FIELDS::changed).
    void compare_fields(std::string_view line, FIELDS& fields) const;

    std::streambuf* m_buffer;
    // The buffer as a data file's, whose text is read in place; else null and
    // the text is copied into m_chunk.
    MTL_ZIF_STREAMBUF* m_file_buffer;
    std::vector<char> m_chunk;
    const char* m_data = nullptr;
    std::size_t m_pos = 0;
    std::size_t m_end = 0;
    bool m_at_end = false;
    bool m_failed = false;
    // A line that runs on from one chunk into the next, put together.
    std::string m_carry;
    // The last line ended at a return: a line feed right after it belongs to
    // that line end.
    bool m_after_return = false;
    // The line read last, whose layout the fields it was read into hold, for
    // the next line to be compared with (see repeat_line); null when there is
    // none to compare with. A copy once its chunk is left.
    const char* m_before = nullptr;
    std::size_t m_before_size = 0;
    const FIELDS* m_before_fields = nullptr;
    std::string m_before_copy;
    // The ends of the fields of the line before a line that is scanned, when
    // there is such a line to compare with; else empty.
    std::vector<uint32_t> m_before_ends;
    // The last line was read by repeat_line: its ends are the line before's
    // (for split_ahead, which reads a chunk's lines with a reader of its own).
    bool m_repeated = false;
    // The lines split ahead of each chunk of the buffer's ring; those of the
    // chunk being read (null when it was not split ahead), and the next of
    // them.
    std::vector<SPLIT_CHUNK> m_split;
    const SPLIT_CHUNK* m_split_chunk = nullptr;
    std::size_t m_next_split = 0;
    std::size_t m_lines_split_ahead = 0;
};
