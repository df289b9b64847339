#include "import_data.h"

#include "file_text_quote.h"
#include "zan_exception.h"

#include "ksb_mtl/mtl_zifstream.h"

#include <QSaveFile>
#include <QScopeGuard>
#include <QString>

#include <boost/container/vector.hpp>

#include <algorithm>
#include <deque>
#include <ios>
#include <iterator>
#include <limits>
#include <memory>
#include <unordered_set>

const std::string IMPORT_DATA::s_zan_version_string = "ZAN_IMPORT_VERSION";
const std::string IMPORT_DATA::s_zano_version_string = "ZANTHEM_FILE_FORMAT_VERSION";
const std::string IMPORT_DATA::s_import_key_rail_voltages = "RAIL_VOLTAGES";
const std::string IMPORT_DATA::s_design_begin_block = "design_begin";
const std::string IMPORT_DATA::s_design_end_block = "design_end";

namespace
{
const std::string s_header_block_name = "HEADER";

// Blocks of exactly one line, named by the line's first key.
const char* const s_one_line_blocks[] = {"RAIL_VOLTAGES",      "VCCIO",     "VCCPD",     "HIGH_SPEED",
                                         "REGULATOR_GROUPING", "VCCIO_HPS", "VCCN3V_IO", "VCCPD_HPS"};

const char* const s_spreadsheet_message =
    "Invalid import file. This can occur if the file was opened and saved by a spreadsheet after export\n"
    ".Files exported from WTR, ZAN, or Moravel Orvane should not be edited manually.";

// Buffered text is handed to the file in pieces of about this size.
const std::size_t s_write_chunk_size = 1 << 20;

// Whether two keys are equal. Keys are a few bytes long: their bytes are
// compared all, without a branch for each.
bool same_key(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    unsigned difference = 0;
    for (std::size_t at = 0; at < a.size(); ++at)
        difference |= static_cast<unsigned char>(a[at]) ^ static_cast<unsigned char>(b[at]);
    return difference == 0;
}

bool is_one_line_block(std::string_view key)
{
    return std::find(std::begin(s_one_line_blocks), std::end(s_one_line_blocks), key) != std::end(s_one_line_blocks);
}

// The file is named when it has a name; what the file holds is quoted as
// file_text_quote.h says.
std::string line_error_prefix(const std::string& file_name, int line_number)
{
    return "Error reading line " + std::to_string(line_number) + " of import file" +
           (file_name.empty() ? std::string() : " " + file_name) + ". ";
}

// Refuses a line that holds a key twice.
[[noreturn]] void refuse_repeated_key(const std::string& file_name,
                                      std::string_view key,
                                      std::string_view line,
                                      int line_number)
{
    throw ZAN_EXCEPTION(line_error_prefix(file_name, line_number) + "Key " + quote_file_text(key) +
                            " is repeated on the line:\n\t" + quote_file_text(line),
                        __FILE__, __LINE__);
}

std::string too_large_prefix(const std::string& file_name)
{
    return "File " + file_name + " is too large to import: ";
}

std::string too_many_names_message(const std::string& file_name)
{
    return too_large_prefix(file_name) + "it holds more than " + std::to_string(IMPORT_DATA::s_max_names) +
           " different keys and block names. Aborting import.";
}

// Decodes a value where it stands: every double quote removed, then every
// token turned into the character it stands for; returns the decoded size.
// No token holds a comma, a line feed, a double quote or a second "<", so
// one pass gives what replacing every token of one kind after the other
// would.
std::size_t decode_in_place(char* value, std::size_t size)
{
    static const std::pair<const std::string*, char> s_tokens[] = {
        {&IMPORT_DATA::s_comma_replacement, ','},
        {&IMPORT_DATA::s_newline_replacement, '\n'},
        {&IMPORT_DATA::s_double_quote_replacement, '"'},
    };
    const std::size_t unquoted = static_cast<std::size_t>(std::remove(value, value + size, '"') - value);
    std::size_t out = 0;
    for (std::size_t at = 0; at < unquoted;)
    {
        const auto token =
            value[at] != '<'
                ? std::end(s_tokens)
                : std::find_if(std::begin(s_tokens), std::end(s_tokens), [&](const auto& candidate) {
                      return std::string_view(value + at, unquoted - at).substr(0, candidate.first->size()) ==
                             *candidate.first;
                  });
        if (token != std::end(s_tokens))
        {
            value[out++] = token->second;
            at += token->first->size();
        }
        else
        {
            value[out++] = value[at++];
        }
    }
    return out;
}

// Refuses an empty key, with the text that tells whether its value was empty
// too (a value of only double quotes is empty).
void check_pair_key(const std::string& file_name, std::string_view key, std::string_view raw_value, int line_number)
{
    if (!key.empty())
        return;
    ZAN_ASSERT_MSG(raw_value.find_first_not_of('"') == std::string_view::npos,
                   line_error_prefix(file_name, line_number) + "The line contains data in unexpected format.");
    throw ZAN_EXCEPTION(s_spreadsheet_message, __FILE__, __LINE__);
}

// Appends a value with ",", line breaks and double quotes as their tokens. A
// return, alone or before a line feed, is written as a line break too: left as
// it is, it would end the line when the file is read back.
void append_encoded(std::string& text, std::string_view value)
{
    for (size_t i = 0; i < value.size(); ++i)
    {
        switch (value[i])
        {
        case ',':
            text += IMPORT_DATA::s_comma_replacement;
            break;
        case '\r':
            if (i + 1 < value.size() && value[i + 1] == '\n')
                ++i;
            text += IMPORT_DATA::s_newline_replacement;
            break;
        case '\n':
            text += IMPORT_DATA::s_newline_replacement;
            break;
        case '"':
            text += IMPORT_DATA::s_double_quote_replacement;
            break;
        default:
            text += value[i];
        }
    }
}

// Keys and block names are written as they are. A comma, a line break or a
// double quote in one would split or change it when the file is read again,
// and an empty key makes its line unreadable, so a design holding such a name
// is refused before anything is written.
void check_written_name(const std::string& file_name, const char* kind, std::string_view name, bool may_be_empty)
{
    ZAN_ASSERT_MSG(name.find_first_of(",\r\n\"") == std::string::npos && (may_be_empty || !name.empty()),
                   "Failed to save " + file_name + ": the " + kind + " \"" + std::string(name) +
                       "\" cannot be written to a design file (it must not " + (may_be_empty ? "" : "be empty or ") +
                       "hold a comma, a line break or a double quote).");
}

// Refuses a value whose written form a read within the limit would refuse
// as too long, so that the saved file opens again. Only a value that its
// tokens could make that long is encoded to be measured.
void check_written_value(const std::string& file_name, std::string_view key, std::string_view value, std::size_t limit)
{
    const std::size_t longest_token = IMPORT_DATA::s_newline_replacement.size();
    if (value.size() <= limit / longest_token)
        return;
    std::string written;
    append_encoded(written, value);
    ZAN_ASSERT_MSG(written.size() <= limit, "Failed to save " + file_name + ": the value of \"" + std::string(key) +
                                                "\" holds more than " + std::to_string(limit) +
                                                " bytes as written, more than a design file can hold.");
}

void check_written_names(const std::string& file_name,
                         const ETL_HASH<std::string>& header,
                         const IMPORT_DATA_STORE& store,
                         std::size_t max_value_length)
{
    for (const auto& entry : header)
    {
        check_written_name(file_name, "key", entry.first, /*may_be_empty=*/false);
        check_written_value(file_name, entry.first, entry.second, max_value_length);
    }
    // Lines are checked in place, so that saving does not build the hash
    // maps of every block.
    for (uint32_t block = 0; block < store.block_count(); ++block)
    {
        check_written_name(file_name, "block name", store.block_name(block), /*may_be_empty=*/true);
        for (std::size_t index = 0; index < store.line_count(block); ++index)
            store.visit_line(block, index, [&](std::string_view key, std::string_view value) {
                check_written_name(file_name, "key", key, /*may_be_empty=*/false);
                check_written_value(file_name, key, value, max_value_length);
            });
    }
}

// " (the rows of the X page)" when the limits name the page of the block,
// else empty.
std::string block_page_text(const IMPORT_DATA::READ_LIMITS& limits, const std::string& block)
{
    const std::string page = limits.page_of_block ? limits.page_of_block(block) : std::string();
    return page.empty() ? std::string() : " (the rows of the " + page + " page)";
}

// Refuses a text that the stream found past its size limit.
void check_text_size(MTL_ZIF_STREAMBUF::FAILURE failure, const std::string& file_name, std::size_t max_text_size)
{
    ZAN_ASSERT_MSG(failure != MTL_ZIF_STREAMBUF::TOO_LARGE, too_large_prefix(file_name) + "its text exceeds " +
                                                                std::to_string(max_text_size) +
                                                                " bytes. Aborting import.");
}

} // namespace

static_assert(IMPORT_DATA::s_max_names < IMPORT_NAME_INDEX::s_capacity, "the name indexes hold every name");

struct IMPORT_DATA::READ_STATE
{
    READ_STATE(const std::string& name, const READ_LIMITS& read_limits) : file_name(name), limits(read_limits) {}
    // A part of the store's text by its place, which stays the same when the
    // text grows (and moves).
    struct PLACE
    {
        uint32_t begin = 0;
        uint32_t size = 0;
    };
    static PLACE place_in(std::string_view text, std::string_view part)
    {
        return PLACE{static_cast<uint32_t>(part.data() - text.data()), static_cast<uint32_t>(part.size())};
    }
    static std::string_view at_place(std::string_view text, PLACE place)
    {
        return std::string_view(text.data() + place.begin, place.size);
    }

    const std::string& file_name;
    const READ_LIMITS& limits;
    // Where the lines not filed yet begin in the text and where the text at
    // hand ends, and the number of the line filed last.
    std::size_t scanned = 0;
    std::size_t end = 0;
    int line_number = 0;
    // Per block number, the lines filed in the block (those of earlier reads
    // too), counted as they are filed.
    std::vector<std::size_t> block_line_counts;
    // Per key number known before the line being read, the last line
    // (counted from 1 in this read) that held the key, to find a key
    // repeated on a line; keys first seen on the line are numbered from
    // first_new_key on.
    std::vector<uint32_t> key_lines;
    uint32_t line = 0;
    std::size_t first_new_key = 0;
    // The keys of the lines before and their numbers, by their place on the
    // line (up to s_recent_places): lines mostly repeat them, and a key equal
    // to the one at its place needs no lookup.
    static constexpr std::size_t s_recent_places = 256;
    std::vector<std::pair<PLACE, uint32_t>> recent_keys;
    // The keys of the line being read that were not known at their place,
    // with their places: they are looked up a batch at a time (and any key
    // after them waits too, so that the keys are claimed in the order of
    // the line).
    struct LINE_KEY
    {
        PLACE key;
        std::size_t position;
    };
    static constexpr std::size_t s_batch = 1024;
    std::vector<LINE_KEY> line_keys;
    std::vector<std::size_t> key_hashes;
    // The values of the line that need decoding (see load_data_line).
    std::vector<PLACE> to_decode;
    std::string decoded;
    // The block of the last block line filed.
    uint32_t last_block = IMPORT_DATA_STORE::s_none;
    // Where the lines whose blocks were last asked for ahead end, and the
    // names that those lines change to with their hashes, in order (see
    // block_hash).
    struct AHEAD
    {
        PLACE name;
        std::size_t hash;
    };
    std::size_t touched = 0;
    std::vector<AHEAD> ahead;
    std::size_t next_ahead = 0;
    std::vector<std::size_t> block_hashes;
    bool version_seen = false;
    // The file read is a design file of our own (its version line says so).
    bool own_file = false;
    // Where the last line filed of such a file lies in the text, and its
    // number (0 before any).
    std::size_t last_line_begin = 0;
    std::size_t last_line_size = 0;
    int last_line_number = 0;
};

IMPORT_DATA::IMPORT_DATA() = default;

IMPORT_DATA::IMPORT_DATA(const std::string& file_name)
{
    load_data(file_name);
}

IMPORT_DATA::IMPORT_DATA(const IMPORT_DATA& other) = default;
IMPORT_DATA& IMPORT_DATA::operator=(const IMPORT_DATA& other) = default;
IMPORT_DATA::~IMPORT_DATA() = default;

IMPORT_DATA::READ_LIMITS IMPORT_DATA::design_limits()
{
    READ_LIMITS limits;
    limits.max_block_lines = s_max_page_rows;
    limits.max_name_length = s_max_design_name_length;
    return limits;
}

void IMPORT_DATA::load_data(const std::string& file_name, std::size_t max_text_size)
{
    READ_LIMITS limits;
    limits.max_text_size = max_text_size;
    load_data(file_name, limits);
}

void IMPORT_DATA::load_data(const std::string& file_name, const READ_LIMITS& limits)
{
    const std::size_t max_text_size = limits.max_text_size;
    // Also when the read fails half-way: what was filed so far stays.
    m_prepared_pairs.clear();
    m_file_name = file_name;
    // The text of a file read before ends with a line end, so that its last
    // key stays one.
    IMPORT_DATA_STORE::TEXT& text = m_store.text();
    if (!text.empty() && text.back() != '\n')
        text.push_back('\n');

    MTL_ZIFSTREAM stream(file_name.c_str(), max_text_size);
    // The stream refuses a text past its limit at opening or while it is read.
    check_text_size(stream.failure(), file_name, max_text_size);
    ZAN_ASSERT_MSG(stream.is_open() && !stream.fail(), "File " + file_name + " could not be opened. Aborting import.");
    int line_number = 0;
    {
        // What the read keeps from line to line is gone before the lines are
        // moved to their blocks, which takes memory of its own.
        READ_STATE state(file_name, limits);
        line_number = read_lines(state, *static_cast<MTL_ZIF_STREAMBUF*>(stream.rdbuf()));
        note_last_line(state);
    }
    m_store.file_lines();
    // Room taken for a text that turned out much shorter is given back.
    if (text.capacity() - text.size() > text.size() / 8)
        text.shrink_to_fit();
    if (stream.failure() == MTL_ZIF_STREAMBUF::NO_FAILURE)
        return;
    check_text_size(stream.failure(), file_name, max_text_size);
    throw ZAN_EXCEPTION("File " + file_name + " could not be read to its end (line " + std::to_string(line_number) +
                            "). Aborting import.",
                        __FILE__, __LINE__);
}

int IMPORT_DATA::read_lines(READ_STATE& state, MTL_ZIF_STREAMBUF& buffer)
{
    // The text is read chunk by chunk straight into the store's text, with
    // room taken at once for as much as the stream expects (a plain file's
    // size), and the whole lines of each chunk are filed while the chunk is
    // at hand: the text is read once and never copied whole. The lines not
    // whole yet wait for the next chunk.
    IMPORT_DATA_STORE::TEXT& text = m_store.text();
    std::size_t end = text.size();
    state.scanned = end;
    // Whatever ends the read, the text ends where the text read ends.
    const auto cut = qScopeGuard([&text, &end] { text.resize(end); });
    constexpr std::size_t chunk = MTL_ZIF_STREAMBUF::s_chunk_size;
    try
    {
        text.resize(end + buffer.text_size_hint(), boost::container::default_init);
        for (;;)
        {
            // Whole chunks are read in place; the last one, or one past the
            // room taken, is copied.
            std::size_t size = 0;
            if (text.size() - end >= chunk)
            {
                size = buffer.read_text(text.data() + end);
            }
            else
            {
                const std::string_view piece = buffer.take_text();
                size = piece.size();
                if (text.size() - end < size)
                    text.resize(end + std::max(end, chunk), boost::container::default_init);
                std::copy(piece.begin(), piece.end(), text.begin() + static_cast<std::ptrdiff_t>(end));
            }
            if (size == 0)
                break;
            ZAN_ASSERT(size <= UINT32_MAX - end);
            // The lines that the chunk ends are filed, up to its last line
            // feed: a return after it may end its line with a line feed of
            // the next chunk.
            const std::size_t last_feed = std::string_view(text.data() + end, size).rfind('\n');
            end += size;
            if (last_feed != std::string_view::npos)
                load_lines(state, end - size + last_feed + 1, /*complete=*/true);
        }
    }
    catch (const std::ios_base::failure&)
    {
        // The stream ended the text early; failure() tells why.
    }
    text.resize(end);
    return load_lines(state, end, buffer.failure() == MTL_ZIF_STREAMBUF::NO_FAILURE);
}

void IMPORT_DATA::load_text(std::string_view text, const std::string& name)
{
    if (!m_store.text().empty() && m_store.text().back() != '\n')
        m_store.text().push_back('\n');
    const std::size_t begin = m_store.text().size();
    ZAN_ASSERT_MSG(text.size() <= s_max_text_size - std::min(begin, s_max_text_size),
                   "File " + name + " is too large. Aborting import.");
    m_store.text().insert(m_store.text().end(), text.begin(), text.end());
    m_file_name = name;
    const READ_LIMITS limits;
    {
        READ_STATE state(name, limits);
        state.scanned = begin;
        load_lines(state, m_store.text().size(), /*complete=*/true);
        note_last_line(state);
    }
    m_store.file_lines();
}

int IMPORT_DATA::load_lines(READ_STATE& state, std::size_t end, bool complete)
{
    const std::string_view text(m_store.text().data(), end);
    const std::string& file_name = state.file_name;
    const auto find_from = [&text](char c, std::size_t from) { return std::min(text.find(c, from), text.size()); };
    // The next line feed and the next return, each looked for again only
    // once the lines are past it, so that the text is scanned once.
    const std::size_t begin = state.scanned;
    std::size_t next_feed = find_from('\n', begin);
    std::size_t next_return = find_from('\r', begin);
    int& line_number = state.line_number;
    state.end = end;
    for (std::size_t& at = state.scanned; at < end;)
    {
        ++line_number;
        if (next_feed < at)
            next_feed = find_from('\n', at);
        if (next_return < at)
            next_return = find_from('\r', at);
        const std::size_t stop = std::min(next_feed, next_return);
        // A last line cut short by a text that ended early is not filed.
        if (stop == end && !complete)
            return line_number;
        const std::string_view line = text.substr(at, stop - at);
        // Nor is a last line after the version line that has no line end:
        // design files and the host tool's exports end every line, so the
        // file was cut inside it. (A last line of a design file of our own
        // that cannot have begun as a block line was no line of the design:
        // it is named as such.)
        if (stop == end && state.version_seen)
        {
            if (state.own_file && !is_block_line(line, /*cut=*/true))
                m_foreign_lines.add(line_number, line);
            else
                m_cut_line = locate_line(line, line_number, /*filed=*/false);
            return line_number;
        }
        at = stop + (stop + 1 < end && text[stop] == '\r' && text[stop + 1] == '\n' ? 2 : 1);
        if (line.empty())
            continue;
        if (!state.version_seen)
        {
            const std::string_view first_key = line.substr(0, line.find(s_delimiter));
            ZAN_ASSERT_MSG(first_key == s_zan_version_string || first_key == s_zano_version_string,
                           "File " + file_name + " is not a valid import file. Aborting import.");
            state.version_seen = true;
            state.own_file = first_key == s_zan_version_string;
            load_data_line(state, line, line_number);
        }
        // A save writes its version line and block lines only: any other
        // line of a design file of our own is not read, whatever it holds
        // (nor is it the last line of the design).
        else if (state.own_file && !is_block_line(line, /*cut=*/false))
        {
            m_foreign_lines.add(line_number, line);
            continue;
        }
        else
            load_data_line(state, line, line_number);
        if (state.own_file)
        {
            state.last_line_begin = static_cast<std::size_t>(line.data() - text.data());
            state.last_line_size = line.size();
            state.last_line_number = line_number;
        }
        ZAN_ASSERT_MSG(m_store.key_count() + m_store.block_count() + m_header_data.size() <= s_max_names,
                       too_many_names_message(file_name));
    }
    return line_number + 1;
}

void IMPORT_DATA::note_last_line(READ_STATE& state)
{
    if (state.last_line_number != 0)
        m_last_line = locate_line(m_store.text_view().substr(state.last_line_begin, state.last_line_size),
                                  state.last_line_number, /*filed=*/true);
}

IMPORT_DATA::CUT_LINE IMPORT_DATA::locate_line(std::string_view line, int line_number, bool filed) const
{
    IMPORT_FIELDS fields(line);
    const std::string_view first_key = fields.next();
    CUT_LINE place;
    place.line_number = line_number;
    if (first_key == IMPORT_DATA_STORE::s_block_key)
        place.block = fields.more() ? fields.next() : std::string_view();
    else if (first_key == IMPORT_DATA_STORE::s_regulator_key || is_one_line_block(first_key))
        place.block = first_key;
    const uint32_t block = place.block.empty() ? IMPORT_DATA_STORE::s_none : m_store.find_block(place.block);
    place.row = (block == IMPORT_DATA_STORE::s_none ? 0 : m_store.line_count(block)) + (filed ? 0 : 1);
    return place;
}

std::optional<IMPORT_DATA::CUT_LINE> IMPORT_DATA::get_cut_end() const
{
    if (m_cut_line || !block_exists(s_design_begin_block) || block_exists(s_design_end_block))
        return m_cut_line;
    return m_last_line;
}

int IMPORT_DATA::get_line_number(const std::string& block_name, std::size_t line_index) const
{
    const uint32_t block = m_store.find_block(block_name);
    if (block == IMPORT_DATA_STORE::s_none || line_index >= m_store.line_count(block))
        return 0;
    const uint32_t begin = m_store.line_begin(block, line_index);
    if (m_store.is_added_line(begin))
        return 0;
    // Lines end as the reader ends them: at a line feed, a return, or both;
    // the lines the program added are not counted.
    const std::string_view before = m_store.text_view().substr(0, begin);
    int number = 1;
    bool line_start = true;
    bool added = false;
    for (std::size_t at = 0; at < before.size(); ++at)
    {
        if (line_start)
            added = m_store.is_added_line(static_cast<uint32_t>(at));
        line_start = before[at] == '\n' || (before[at] == '\r' && (at + 1 == before.size() || before[at + 1] != '\n'));
        if (line_start && !added)
            ++number;
    }
    return number;
}

void IMPORT_DATA::FOREIGN_LINES::add(int line_number, std::string_view line)
{
    // Enough of the line for its quote, which is cut far sooner.
    constexpr std::size_t s_kept_bytes = 4096;
    if (count++ < s_named)
        named.emplace_back(line_number, std::string(line.substr(0, s_kept_bytes)));
}

std::string IMPORT_DATA::FOREIGN_LINES::describe() const
{
    // Lines of bytes that are no text escape each byte: a short quote names
    // the line well enough.
    constexpr std::size_t s_quoted_characters = 80;
    if (count == 0)
        return std::string();
    const auto quoted = [](const std::pair<int, std::string>& line) {
        return "line " + std::to_string(line.first) + " " + quote_file_text(line.second, s_quoted_characters);
    };
    if (count == 1)
        return "its " + quoted(named.front()) + " is neither its version line nor a line of a block";
    std::string text = std::to_string(count) + " of its lines are neither its version line nor lines of a block: ";
    for (std::size_t at = 0; at < named.size(); ++at)
    {
        const bool last = at + 1 == named.size() && count == named.size();
        text += (at == 0 ? "" : last ? " and " : ", ") + quoted(named[at]);
    }
    if (count > named.size())
        text += " and " + std::to_string(count - named.size()) + " more";
    return text;
}

bool IMPORT_DATA::is_block_line(std::string_view line, bool cut)
{
    const std::size_t comma = line.find(s_delimiter);
    const std::string_view first_key = line.substr(0, comma);
    // A line cut inside its first field may have begun with any key of a
    // block line.
    const auto begins = [&](std::string_view key) {
        return first_key == key || (cut && comma == std::string_view::npos && key.substr(0, line.size()) == line);
    };
    return begins(IMPORT_DATA_STORE::s_block_key) || begins(IMPORT_DATA_STORE::s_regulator_key) ||
           std::any_of(std::begin(s_one_line_blocks), std::end(s_one_line_blocks), begins);
}

std::size_t IMPORT_DATA::block_hash(READ_STATE& state, std::string_view name)
{
    // In a file of very many blocks, finding a line's block mostly waits for
    // memory: the blocks of the lines ahead are asked for a batch of lines
    // at a time, so that those waits overlap. An index that the cache holds
    // needs none of it.
    constexpr std::size_t s_cached_blocks = std::size_t(1) << 14;
    if (m_store.block_count() < s_cached_blocks)
        return IMPORT_NAME_INDEX::hash(name);
    const std::string_view block_start = "BLOCK,";
    const std::string_view text(m_store.text().data(), state.end);
    const READ_STATE::PLACE place = READ_STATE::place_in(text, name);
    if (place.begin >= state.touched)
    {
        state.ahead.clear();
        state.next_ahead = 0;
        state.block_hashes.clear();
        std::string_view previous;
        std::size_t at = place.begin - block_start.size();
        for (std::size_t lines = 0; lines < READ_STATE::s_batch && at < text.size(); ++lines)
        {
            const std::size_t end = std::min(text.find('\n', at), text.size());
            const std::string_view line = text.substr(at, end - at);
            const std::string_view ahead = line.substr(0, line.find(s_delimiter, block_start.size()));
            if (line.substr(0, block_start.size()) == block_start && ahead.substr(block_start.size()) != previous)
            {
                previous = ahead.substr(block_start.size());
                state.ahead.push_back({READ_STATE::place_in(text, previous), IMPORT_NAME_INDEX::hash(previous)});
                state.block_hashes.push_back(state.ahead.back().hash);
            }
            at = end + 1;
        }
        m_store.touch_blocks(state.block_hashes);
        state.touched = at;
    }
    // The hash of a name asked for ahead is not worked out again.
    while (state.next_ahead < state.ahead.size() && state.ahead[state.next_ahead].name.begin < place.begin)
        ++state.next_ahead;
    if (state.next_ahead < state.ahead.size() && state.ahead[state.next_ahead].name.begin == place.begin &&
        state.ahead[state.next_ahead].name.size == place.size)
        return state.ahead[state.next_ahead].hash;
    return IMPORT_NAME_INDEX::hash(name);
}

void IMPORT_DATA::add_block_line(READ_STATE& state, uint32_t block, uint32_t begin, int line_number)
{
    std::vector<std::size_t>& counts = state.block_line_counts;
    // A block first met here holds the lines of earlier reads only: the
    // store counts them.
    for (auto known = static_cast<uint32_t>(counts.size()); known <= block; ++known)
        counts.push_back(m_store.line_count(known));
    if (counts[block] >= state.limits.max_block_lines)
    {
        const std::string name(m_store.block_name(block));
        throw ZAN_EXCEPTION(too_large_prefix(state.file_name) + "its block \"" + name + "\"" +
                                block_page_text(state.limits, name) + " has more than " +
                                std::to_string(state.limits.max_block_lines) + " lines (line " +
                                std::to_string(line_number) + " is one too many). Aborting import.",
                            __FILE__, __LINE__);
    }
    ++counts[block];
    m_store.add_line(block, IMPORT_DATA_STORE::LINE{begin});
}

void IMPORT_DATA::claim_line_keys(READ_STATE& state, std::string_view line, int line_number)
{
    const std::string_view text = m_store.text_view();
    state.key_hashes.clear();
    for (const READ_STATE::LINE_KEY& waiting : state.line_keys)
        state.key_hashes.push_back(IMPORT_NAME_INDEX::hash(READ_STATE::at_place(text, waiting.key)));
    m_store.touch_keys(state.key_hashes);
    for (std::size_t at = 0; at < state.line_keys.size(); ++at)
    {
        const READ_STATE::LINE_KEY& waiting = state.line_keys[at];
        const std::string_view key = READ_STATE::at_place(text, waiting.key);
        // Past the limit a line of many new keys is refused before it ends.
        ZAN_ASSERT_MSG(m_store.key_count() + m_store.block_count() < IMPORT_NAME_INDEX::s_capacity,
                       too_many_names_message(state.file_name));
        const std::size_t known = m_store.key_count();
        const uint32_t key_id = m_store.claim_key(key, state.key_hashes[at]);
        if (waiting.position < READ_STATE::s_recent_places)
        {
            state.recent_keys.resize(std::max(state.recent_keys.size(), waiting.position + 1));
            state.recent_keys[waiting.position] = {waiting.key, key_id};
        }
        // A key new to the store is not on the line yet; one first seen
        // earlier on this line is repeated.
        if (m_store.key_count() > known)
            continue;
        if (key_id >= state.first_new_key || state.key_lines[key_id] == state.line)
            refuse_repeated_key(state.file_name, key, line, line_number);
        state.key_lines[key_id] = state.line;
    }
    state.line_keys.clear();
}

void IMPORT_DATA::load_data_line(READ_STATE& state, std::string_view line, int line_number)
{
    const std::string_view text = m_store.text_view();
    // Only a double quote or a "<" makes a value differ from its text, and
    // most lines hold neither. The next one of the line is looked for again
    // only once the fields are past it; fields are asked about in the order
    // of the line.
    const auto find_special = [line](std::size_t from) { return std::min(line.find('"', from), line.find('<', from)); };
    std::size_t next_special = find_special(0);
    const auto special = [&](std::string_view field) {
        const auto begin = static_cast<std::size_t>(field.data() - line.data());
        if (next_special < begin)
            next_special = find_special(begin);
        return next_special < begin + field.size();
    };
    const auto decode = [&state](std::string_view value) {
        state.decoded.assign(value);
        state.decoded.resize(decode_in_place(state.decoded.data(), value.size()));
        return std::string_view(state.decoded);
    };
    state.to_decode.clear();
    ++state.line;
    state.first_new_key = m_store.key_count();
    state.key_lines.resize(state.first_new_key, 0);
    // A key equal to the one at its place on a line before needs no lookup.
    const auto claim = [&](std::string_view key, std::size_t position) {
        if (!state.line_keys.empty() || position >= state.recent_keys.size() ||
            !same_key(READ_STATE::at_place(text, state.recent_keys[position].first), key))
        {
            state.line_keys.push_back(READ_STATE::LINE_KEY{READ_STATE::place_in(text, key), position});
            if (state.line_keys.size() == READ_STATE::s_batch)
                claim_line_keys(state, line, line_number);
            return;
        }
        uint32_t& key_line = state.key_lines[state.recent_keys[position].second];
        if (key_line == state.line)
            refuse_repeated_key(state.file_name, key, line, line_number);
        key_line = state.line;
    };

    // A key, a block name or a value past the limit is refused before it is
    // used.
    const auto check_length = [&](std::string_view field) {
        ZAN_ASSERT_MSG(field.size() <= state.limits.max_name_length,
                       too_large_prefix(state.file_name) + "line " + std::to_string(line_number) +
                           " holds a key, block name or value of more than " +
                           std::to_string(state.limits.max_name_length) + " bytes. Aborting import.");
        return field;
    };

    // Field 1 is the first key and field 2 the first value; a line without a
    // comma has the whole line as both.
    IMPORT_FIELDS fields(line);
    const std::string_view first_key = check_length(fields.next());
    const std::string_view first_value = fields.more() ? check_length(fields.next()) : first_key;
    uint32_t block = IMPORT_DATA_STORE::s_none;
    bool block_line = false;
    std::size_t pair_count = 0;
    // The keys of a header line, which are checked and dropped.
    std::optional<std::unordered_set<std::string_view>> header_keys;
    if (first_key == IMPORT_DATA_STORE::s_block_key)
    {
        // Lines of one block mostly follow each other.
        block_line = true;
        const bool decoded = special(first_value);
        const std::string_view name = decoded ? decode(first_value) : first_value;
        if (state.last_block == IMPORT_DATA_STORE::s_none || m_store.block_name(state.last_block) != name)
            state.last_block = decoded ? m_store.block(name) : m_store.block(name, block_hash(state, name));
        block = state.last_block;
        claim(first_key, 0);
    }
    else if (first_key == IMPORT_DATA_STORE::s_regulator_key)
    {
        block = m_store.block(first_key);
        claim(first_key, 0);
        if (special(first_value))
            state.to_decode.push_back(READ_STATE::place_in(text, first_value));
        ++pair_count;
    }
    else if (is_one_line_block(first_key))
    {
        ZAN_ASSERT_MSG(m_store.find_block(first_key) == IMPORT_DATA_STORE::s_none,
                       line_error_prefix(state.file_name, line_number) + "There can only be one line of " +
                           std::string(first_key) + " in the import file: \n\t" + quote_file_text(line));
        block = m_store.block(first_key);
    }
    else
    {
        ZAN_ASSERT_MSG(!first_key.empty(), s_spreadsheet_message);
        const std::string key(first_key);
        ZAN_ASSERT_MSG(!key_exists_in_header(key),
                       line_error_prefix(state.file_name, line_number) + "There can only be one line with key " +
                           quote_file_text(key));
        m_header_data.emplace(key, special(first_value) ? decode(first_value) : first_value);
        header_keys.emplace({first_key});
    }

    // Key and value pairs follow field 2, a key in each odd field from the
    // third on and its value in the field after; a pair counts only when a
    // comma follows its key. A header line's pairs are checked and dropped.
    std::size_t position = 1;
    while (fields.more())
    {
        const std::string_view key = check_length(fields.next());
        if (!fields.more())
            break;
        const std::string_view raw_value = check_length(fields.next());
        // The keys before an empty one are claimed first: their failures
        // come first.
        if (key.empty())
            claim_line_keys(state, line, line_number);
        check_pair_key(state.file_name, key, raw_value, line_number);
        if (block != IMPORT_DATA_STORE::s_none)
        {
            claim(key, position++);
            if (special(raw_value))
                state.to_decode.push_back(READ_STATE::place_in(text, raw_value));
            ++pair_count;
        }
        else if (!header_keys->insert(key).second)
        {
            refuse_repeated_key(state.file_name, key, line, line_number);
        }
    }

    claim_line_keys(state, line, line_number);
    // The line is whole: the values that decoding changes are kept decoded.
    for (const READ_STATE::PLACE place : state.to_decode)
    {
        const std::string_view raw_value = READ_STATE::at_place(text, place);
        const std::string_view value = decode(raw_value);
        if (value.size() != raw_value.size())
            m_store.keep_decoded(raw_value, value);
    }
    if (block != IMPORT_DATA_STORE::s_none && (block_line || pair_count > 0))
        add_block_line(state, block, READ_STATE::place_in(text, line).begin, line_number);
}

void IMPORT_DATA::export_zan(const std::string& file_name) const
{
    export_zan(file_name, READ_LIMITS{});
}

void IMPORT_DATA::export_zan(const std::string& file_name, const READ_LIMITS& limits) const
{
    for (uint32_t block = 0; block < m_store.block_count(); ++block)
    {
        const std::string name(m_store.block_name(block));
        ZAN_ASSERT_MSG(m_store.line_count(block) <= limits.max_block_lines,
                       "Failed to save " + file_name + ": its block \"" + name + "\"" + block_page_text(limits, name) +
                           " would have " + std::to_string(m_store.line_count(block)) + " lines, more than the " +
                           std::to_string(limits.max_block_lines) + " that a design file can hold.");
    }
    check_written_names(file_name, m_header_data, m_store, limits.max_name_length);
    QSaveFile file(QString::fromStdString(file_name));
    ZAN_ASSERT_MSG(file.open(QIODevice::WriteOnly | QIODevice::Text),
                   "Failed to save " + file_name +
                       ": could not open temporary save file. Do you have permission to write to this folder?");

    // The text is written as the bytes it holds, so that every value reads back
    // as it was.
    std::string text;
    const auto flush = [&file, &text](std::size_t at_least) {
        if (text.size() >= at_least)
        {
            file.write(text.data(), static_cast<qint64>(text.size()));
            text.clear();
        }
    };
    const auto write_header = [&text](const std::string& key, const std::string& value) {
        text += key;
        text += s_delimiter;
        append_encoded(text, value);
        text += '\n';
    };

    // The version line must come first for the file to be read again; the
    // other header entries follow in the order of their keys.
    const std::string* version_key = nullptr;
    for (const std::string* key : {&s_zan_version_string, &s_zano_version_string})
    {
        if (version_key == nullptr && key_exists_in_header(*key))
            version_key = key;
    }
    if (version_key != nullptr)
        write_header(*version_key, m_header_data.at(*version_key));
    std::vector<const std::pair<const std::string, std::string>*> header;
    for (const auto& entry : m_header_data)
    {
        if (version_key == nullptr || entry.first != *version_key)
            header.push_back(&entry);
    }
    std::sort(header.begin(), header.end(), [](const auto* a, const auto* b) { return a->first < b->first; });
    for (const auto* entry : header)
        write_header(entry->first, entry->second);
    text += "\n\n";

    for (uint32_t block = 0; block < m_store.block_count(); ++block)
    {
        for (std::size_t index = 0; index < m_store.line_count(block); ++index)
        {
            text += IMPORT_DATA_STORE::s_block_key;
            text += s_delimiter;
            text += m_store.block_name(block);
            m_store.visit_line(block, index, [&text](std::string_view key, std::string_view value) {
                if (key == IMPORT_DATA_STORE::s_block_key)
                    return;
                text += s_delimiter;
                text += key;
                text += s_delimiter;
                append_encoded(text, value);
            });
            text += '\n';
            flush(s_write_chunk_size);
        }
    }
    flush(0);

    ZAN_ASSERT_MSG(file.commit(),
                   "Failed to save " + file_name +
                       ": could not rename temporary save file. Do you have permission to modify this folder?");
}

void IMPORT_DATA::add_header_data(const std::string& key, const std::string& value)
{
    ZAN_ASSERT(m_header_data.find(key) == m_header_data.end());
    m_header_data.emplace(key, value);
    m_prepared_pairs.clear();
}

void IMPORT_DATA::set_prepared_pairs(const std::string& name, PREPARED_PAIRS pairs)
{
    m_prepared_pairs[name] = std::move(pairs);
}

const IMPORT_DATA::PREPARED_PAIRS* IMPORT_DATA::get_prepared_pairs(const std::string& name) const
{
    const auto prepared = m_prepared_pairs.find(name);
    return prepared == m_prepared_pairs.end() ? nullptr : &prepared->second;
}

void IMPORT_DATA::add_block_data_line(const std::string& block_name, ETL_HASH<std::string>* line_data)
{
    ZAN_ASSERT(line_data != nullptr);
    const std::unique_ptr<ETL_HASH<std::string>> line(line_data);
    add_block_data_pairs(block_name, *line);
}

void IMPORT_DATA::remove_block_lines(const std::string& block_name, const std::vector<std::size_t>& indexes)
{
    const uint32_t block = m_store.find_block(block_name);
    if (block == IMPORT_DATA_STORE::s_none || indexes.empty())
        return;
    m_prepared_pairs.clear();
    m_store.remove_lines(block, indexes);
}

void IMPORT_DATA::add_block_data_pairs(const std::string& block_name, const ETL_HASH<std::string>& line_data)
{
    m_prepared_pairs.clear();
    m_store.add_pairs(m_store.block(block_name), line_data);
}

void IMPORT_DATA::remove_header_data(const std::string& key)
{
    m_header_data.erase(key);
}

int IMPORT_DATA::get_header_line_number(const std::string& key) const
{
    if (!key_exists_in_header(key))
        return 0;
    // Lines end as the reader ends them: at a line feed, a return, or both.
    // A header line begins with its key, then a comma or its end.
    const std::string_view text = m_store.text_view();
    int line = 1;
    for (std::size_t at = 0; at < text.size(); ++line)
    {
        std::size_t end = at;
        while (end < text.size() && text[end] != '\n' && text[end] != '\r')
            ++end;
        const std::string_view content = text.substr(at, end - at);
        if (content.substr(0, key.size()) == key && (content.size() == key.size() || content[key.size()] == ','))
            return line;
        at = end + (end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n' ? 2 : 1);
    }
    return 0;
}

std::vector<std::string> IMPORT_DATA::get_block_names() const
{
    std::vector<std::string> names;
    for (std::size_t block = 0; block < m_store.block_count(); ++block)
        names.emplace_back(m_store.block_name(static_cast<uint32_t>(block)));
    return names;
}

std::string IMPORT_DATA::get_header_data(const std::string& key) const
{
    const auto header = m_header_data.find(key);
    return header == m_header_data.end() ? std::string() : header->second;
}

bool IMPORT_DATA::key_exists_in_header(const std::string& key) const
{
    return m_header_data.find(key) != m_header_data.end();
}

bool IMPORT_DATA::block_exists(const std::string& block_name) const
{
    return m_store.find_block(block_name) != IMPORT_DATA_STORE::s_none;
}

const std::vector<const ETL_HASH<std::string>*>* IMPORT_DATA::get_data_for_block(const std::string& block_name)
{
    const uint32_t block = m_store.find_block(block_name);
    return block == IMPORT_DATA_STORE::s_none ? nullptr : &m_store.hash_lines(block);
}

unsigned int IMPORT_DATA::get_num_lines_for_block(const std::string& block_name) const
{
    const uint32_t block = m_store.find_block(block_name);
    if (block == IMPORT_DATA_STORE::s_none)
        return block_name == s_header_block_name ? 1 : 0;
    return static_cast<unsigned int>(m_store.line_count(block));
}

std::string IMPORT_DATA::get_value_for_key(const std::string& block_name, const std::string& key, int line_index) const
{
    ZAN_ASSERT(line_index >= 0);
    const uint32_t block = m_store.find_block(block_name);
    if (block == IMPORT_DATA_STORE::s_none)
        return block_name == s_header_block_name ? get_header_data(key) : std::string();
    std::string value;
    if (static_cast<size_t>(line_index) < m_store.line_count(block))
        m_store.find_value(block, static_cast<size_t>(line_index), key, &value);
    return value;
}

bool IMPORT_DATA::key_exists_in_data(const std::string& block_name, const std::string& key) const
{
    const uint32_t block = m_store.find_block(block_name);
    return block != IMPORT_DATA_STORE::s_none && m_store.line_count(block) != 0 &&
           m_store.find_value(block, 0, key, nullptr);
}

bool IMPORT_DATA::visit_key_views(const std::string& block_name,
                                  const std::vector<std::string>& keys,
                                  const std::function<void(const KEY_VIEWS&)>& visit) const
{
    const uint32_t block = m_store.find_block(block_name);
    if (block == IMPORT_DATA_STORE::s_none)
        return false;
    // The values of each line, in the order of the keys; a key asked for
    // twice is given in all its places (each place leads to the next place of
    // the same key, or to none). Lines mostly repeat the keys of the line
    // before, place by place, so the places a key leads to are kept by its
    // place on the line.
    constexpr std::size_t none = std::numeric_limits<std::size_t>::max();
    std::vector<std::size_t> next_place(keys.size(), none);
    for (std::size_t k = keys.size(); k-- > 0;)
        next_place[k] =
            std::find(keys.begin() + static_cast<std::ptrdiff_t>(k) + 1, keys.end(), keys[k]) - keys.begin();
    for (std::size_t& place : next_place)
        place = place == keys.size() ? none : place;
    std::vector<std::pair<std::string_view, std::size_t>> by_place;
    KEY_VIEWS values(keys.size());
    for (std::size_t index = 0; index < m_store.line_count(block); ++index)
    {
        std::fill(values.begin(), values.end(), std::nullopt);
        std::size_t place = 0;
        m_store.visit_line(block, index, [&](std::string_view key, std::string_view value) {
            if (place == by_place.size())
                by_place.emplace_back(std::string_view(), none);
            auto& known = by_place[place++];
            if (known.first.data() == nullptr || !same_key(known.first, key))
                known = {key, static_cast<std::size_t>(std::find(keys.begin(), keys.end(), key) - keys.begin())};
            for (std::size_t k = known.second; k < keys.size(); k = next_place[k])
                values[k] = value;
        });
        visit(values);
    }
    return true;
}

bool IMPORT_DATA::visit_line_views(const std::string& block_name,
                                   const std::function<void(const LINE_VIEWS&)>& visit) const
{
    const uint32_t block = m_store.find_block(block_name);
    if (block == IMPORT_DATA_STORE::s_none)
        return false;
    // The keys' texts by their place on the line, set anew where a line's
    // key differs from the one at its place on the line before.
    std::deque<std::string> keys;
    LINE_VIEWS pairs;
    for (std::size_t index = 0; index < m_store.line_count(block); ++index)
    {
        pairs.clear();
        m_store.visit_line(block, index, [&keys, &pairs](std::string_view key, std::string_view value) {
            if (pairs.size() == keys.size())
                keys.emplace_back();
            std::string& held = keys[pairs.size()];
            if (held != key)
                held.assign(key);
            pairs.emplace_back(&held, value);
        });
        visit(pairs);
    }
    return true;
}

IMPORT_DATA::IMPORT_FORMAT IMPORT_DATA::get_import_format() const
{
    if (key_exists_in_header(s_zan_version_string))
        return ZAN_FORMAT;
    ZAN_ASSERT_MSG(key_exists_in_header(s_zano_version_string),
                   "The provided import file is invalid. Please regenerate the file, or contact Ombrix for support.");
    return ZANO_FORMAT;
}

const std::string& IMPORT_DATA::get_import_version() const
{
    return m_header_data.find(get_import_format() == ZAN_FORMAT ? s_zan_version_string : s_zano_version_string)->second;
}

unsigned int IMPORT_DATA::add_error(const std::string& text)
{
    m_errors.push_back(text);
    return static_cast<unsigned int>(m_errors.size());
}

unsigned int IMPORT_DATA::get_num_of_errors() const
{
    return static_cast<unsigned int>(m_errors.size());
}
