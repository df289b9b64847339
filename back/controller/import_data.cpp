#include "import_data.h"

#include "import_data_line_reader.h"
#include "same_text.h"

#include "zan_exception.h"

#include "ksb_mtl/mtl_zifstream.h"

#include <QSaveFile>
#include <QString>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <map>
#include <memory>
#include <streambuf>
#include <unordered_map>
#include <unordered_set>
#include <utility>

const std::string IMPORT_DATA::s_comma_replacement = "<_VESSIK_COMMA_>";
const std::string IMPORT_DATA::s_newline_replacement = "<_VESSIK_NEWLINE_>";
const std::string IMPORT_DATA::s_double_quote_replacement = "<_VESSIK_DQUOTE_>";
const std::string IMPORT_DATA::s_zan_version_string = "ZAN_IMPORT_VERSION";
const std::string IMPORT_DATA::s_zano_version_string = "ZANTHEM_FILE_FORMAT_VERSION";
const std::string IMPORT_DATA::s_import_key_rail_voltages = "RAIL_VOLTAGES";

namespace
{
// Key with which the file stream undoes enciphered files.
const unsigned char s_file_key[32] = {0x5b, 0x0e, 0xa3, 0x71, 0xc4, 0x29, 0x8f, 0xd2, 0x36, 0x6a, 0xe1,
                                      0x17, 0x9c, 0x40, 0xbb, 0x05, 0x72, 0xfd, 0x2e, 0x88, 0x13, 0xc9,
                                      0x64, 0xa7, 0x3f, 0xd8, 0x51, 0x0b, 0xe6, 0x9a, 0x27, 0x7c};

// The first key of a block line; the view's size is known when compiling, so
// that comparing a line's first key with it takes two loads.
constexpr std::string_view s_block_key_view = "BLOCK";
const std::string s_block_key(s_block_key_view);
const std::string s_regulator_key = "DOVRIANT_REGULATOR";
const std::string s_header_block_name = "HEADER";

// Blocks of exactly one line, named by the line's first key.
const char* const s_one_line_blocks[] = {"RAIL_VOLTAGES",      "VCCIO",     "VCCPD",     "HIGH_SPEED",
                                         "REGULATOR_GROUPING", "VCCIO_HPS", "VCCN3V_IO", "VCCPD_HPS"};

const char* const s_spreadsheet_message =
    "Invalid import file. This can occur if the file was opened and saved by a spreadsheet after export\n"
    ".Files exported from WTR, ZAN, or Moravel Orvane should not be edited manually.";

// Buffered text is handed to the file in pieces of about this size.
const std::size_t s_write_chunk_size = 1 << 20;

bool is_one_line_block(const std::string& key)
{
    return std::find(std::begin(s_one_line_blocks), std::end(s_one_line_blocks), key) != std::end(s_one_line_blocks);
}

std::string line_error_prefix(int line_number)
{
    return "Error reading line " + std::to_string(line_number) + " of import file. ";
}

// Appends the value with its double quotes removed.
void append_without_quotes(std::string& text, std::string_view value)
{
    std::size_t at = 0;
    for (std::size_t quote = value.find('"'); quote != std::string_view::npos; quote = value.find('"', at))
    {
        text.append(value.data() + at, quote - at);
        at = quote + 1;
    }
    text.append(value.data() + at, value.size() - at);
}

// Turns the tokens back into the characters they stand for, in one pass. No
// token holds a comma, a line feed, a double quote or a second "<", so this
// gives what replacing every token of one kind after the other would.
void decode_tokens(std::string& value)
{
    std::size_t at = value.find('<');
    if (at == std::string::npos)
        return;
    static const std::pair<const std::string*, char> s_tokens[] = {
        {&IMPORT_DATA::s_comma_replacement, ','},
        {&IMPORT_DATA::s_newline_replacement, '\n'},
        {&IMPORT_DATA::s_double_quote_replacement, '"'},
    };
    std::size_t out = at;
    while (at < value.size())
    {
        bool replaced = false;
        if (value[at] == '<')
        {
            for (const auto& token : s_tokens)
            {
                if (value.compare(at, token.first->size(), *token.first) == 0)
                {
                    value[out++] = token.second;
                    at += token.first->size();
                    replaced = true;
                    break;
                }
            }
        }
        if (!replaced)
            value[out++] = value[at++];
    }
    value.resize(out);
}

// A raw value as the tables hold it: quotes removed, tokens decoded.
void decode_value(std::string_view raw, std::string& value)
{
    value.clear();
    append_without_quotes(value, raw);
    decode_tokens(value);
}

// A field's value: its raw text when it needs no decoding, else the decoded
// text in buffer.
std::string_view field_value(std::string_view raw, bool special, std::string& buffer)
{
    if (!special)
        return raw;
    decode_value(raw, buffer);
    return buffer;
}

std::string too_large_prefix(const std::string& file_name)
{
    return "File " + file_name + " is too large to import: ";
}

// Appends a value with ",", line breaks and double quotes as their tokens. A
// return, alone or before a line feed, is written as a line break too: left as
// it is, it would end the line when the file is read back.
void append_encoded(std::string& text, const std::string& value)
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
void check_written_name(const std::string& file_name, const char* kind, const std::string& name, bool may_be_empty)
{
    ZAN_ASSERT_MSG(name.find_first_of(",\r\n\"") == std::string::npos && (may_be_empty || !name.empty()),
                   "Failed to save " + file_name + ": the " + kind + " \"" + name +
                       "\" cannot be written to a design file (it must not " + (may_be_empty ? "" : "be empty or ") +
                       "hold a comma, a line break or a double quote).");
}

void check_written_names(const std::string& file_name,
                         const ETL_HASH<std::string>& header,
                         const IMPORT_DATA_STORE& store,
                         const std::vector<IMPORT_DATA_BLOCK>& blocks)
{
    for (const auto& entry : header)
        check_written_name(file_name, "key", entry.first, /*may_be_empty=*/false);
    for (const IMPORT_DATA_BLOCK& block : blocks)
    {
        check_written_name(file_name, "block name", store.name(block.get_name_id()), /*may_be_empty=*/true);
        if (block.has_hashes())
        {
            for (const ETL_HASH<std::string>* line : block.get_lines(store))
            {
                for (const auto& pair : *line)
                    check_written_name(file_name, "key", pair.first, /*may_be_empty=*/false);
            }
            continue;
        }
        // Compact lines are checked in place, so that saving does not build
        // the hash maps of every block.
        for (std::size_t index = 0; index < block.size(); ++index)
        {
            const IMPORT_DATA_BLOCK::LINE& line = block.get_line(index);
            const uint32_t size = line.size(store);
            for (uint32_t at = 0; at < size; ++at)
                check_written_name(file_name, "key", store.name(line.pair(store, at).key), /*may_be_empty=*/false);
        }
    }
}
} // namespace

IMPORT_DATA::IMPORT_DATA() = default;

IMPORT_DATA::IMPORT_DATA(const std::string& file_name)
{
    load_data(file_name);
}

IMPORT_DATA::IMPORT_DATA(const IMPORT_DATA& other) = default;
IMPORT_DATA& IMPORT_DATA::operator=(const IMPORT_DATA& other) = default;
IMPORT_DATA::~IMPORT_DATA() = default;

std::istream& IMPORT_DATA::get_line_safe(std::istream& stream, std::string& line)
{
    line.clear();
    std::streambuf* const buffer = stream.rdbuf();
    if (!stream.good() || buffer == nullptr)
    {
        stream.setstate(std::ios::failbit);
        return stream;
    }
    try
    {
        for (;;)
        {
            const int c = buffer->sbumpc();
            if (c == std::char_traits<char>::eof())
            {
                // A last line without line end is returned whole; the end is
                // reported by the next read.
                if (line.empty())
                    stream.setstate(std::ios::eofbit | std::ios::failbit);
                return stream;
            }
            if (c == '\n')
                return stream;
            if (c == '\r')
            {
                if (buffer->sgetc() == '\n')
                    buffer->sbumpc();
                return stream;
            }
            line += std::char_traits<char>::to_char_type(c);
        }
    }
    catch (...)
    {
        stream.setstate(std::ios::badbit);
    }
    return stream;
}

namespace
{
// The bytes of a text shorter than eight bytes in one word, read by loads of
// fixed size: two overlapping four-byte loads for four to seven bytes, the
// first, middle and last bytes (all of them) for one to three. Texts of one
// size give the same word exactly when they are equal. A copy of a varying
// size would be a call, and its bytes read back as one word would wait for
// the bytes stored one by one.
inline uint64_t short_text_word(std::string_view text)
{
    const std::size_t size = text.size();
    const auto* const bytes = reinterpret_cast<const unsigned char*>(text.data());
    if (size >= 4)
    {
        uint32_t head = 0;
        uint32_t tail = 0;
        std::memcpy(&head, bytes, 4);
        std::memcpy(&tail, bytes + size - 4, 4);
        return uint64_t(head) | (uint64_t(tail) << 32);
    }
    if (size == 0)
        return 0;
    return uint64_t(bytes[0]) | (uint64_t(bytes[size / 2]) << 8) | (uint64_t(bytes[size - 1]) << 16);
}

// Refuses an empty key, with the text that tells whether its value was empty
// too.
void check_pair_key(std::string_view key, std::string_view raw_value, bool special, int line_number)
{
    // A value of only double quotes is empty.
    const bool value_empty =
        raw_value.empty() || (special && raw_value.find_first_not_of('"') == std::string_view::npos);
    ZAN_ASSERT_MSG(!key.empty() || value_empty,
                   line_error_prefix(line_number) + "The line contains data in unexpected format.");
    ZAN_ASSERT_MSG(!key.empty(), s_spreadsheet_message);
}
} // namespace

struct IMPORT_DATA::READ_STATE
{
    // A block line's keys as filed last in its block (see load_block_line).
    struct KNOWN_KEY
    {
        std::string_view name;
        uint32_t id;
    };
    static constexpr unsigned s_block_cache_bits = 6;
    static constexpr std::size_t s_block_cache_size = std::size_t(1) << s_block_cache_bits;
    static constexpr uint32_t s_no_block = UINT32_MAX;

    // Per name number, the number of the line that holds it last, to find a
    // key repeated on a line.
    std::vector<int> key_line;
    // The name numbers of the keys of the line before, by their place on the
    // line.
    std::vector<uint32_t> recent_keys;
    // Where each comma-separated field of the line ends, and whether it holds
    // a double quote or a "<" (then its value needs decoding; otherwise it is
    // filed as it stands).
    IMPORT_DATA_LINE_READER::FIELDS fields;
    // The decoded texts of the first value and of the value being filed.
    std::string first_value_buffer;
    std::string value_buffer;
    static constexpr uint32_t s_no_shape = UINT32_MAX;
    // What the read knows of one block from its lines read so far.
    struct BLOCK_READ
    {
        explicit BLOCK_READ(uint32_t block_index) : index(block_index) {}

        // The block's index in m_blocks.
        uint32_t index;
        // The keys of the last of its lines whose keys were checked one by
        // one, in order: distinct, none empty, none "BLOCK". A line whose keys
        // repeat them from the start needs no check of its own.
        std::vector<KNOWN_KEY> keys;
        // The shape of its known keys, or s_no_shape until a line repeats
        // them all.
        uint32_t shape = s_no_shape;
        // Its last line as filed, whose values a line of the block compares
        // its own with, place by place: a value equal to the one at its place
        // there is not copied again. Until it has one, a line of no pairs.
        IMPORT_DATA_BLOCK::LINE last{0, 0, false, false};
    };
    // Per block (by index in m_blocks), made when a block line first names
    // the block.
    std::vector<BLOCK_READ> blocks;
    // The shapes made by this read, by their keys.
    std::map<std::vector<uint32_t>, uint32_t> shape_of_keys;
    // The pairs of the block line being read, filed once its form is known.
    std::vector<IMPORT_DATA_STORE::PAIR> line_pairs;
    // The block (index) of the line read before, when it was a block line
    // filed whole; else s_no_block. That block's last line is then that line.
    uint32_t last_block = s_no_block;
    // Blocks (indexes) named by recent lines, by a hash of the name, so that
    // most lines find their block without a lookup.
    std::array<std::pair<std::string_view, uint32_t>, s_block_cache_size> block_by_name = [] {
        std::array<std::pair<std::string_view, uint32_t>, s_block_cache_size> none;
        none.fill({std::string_view(), s_no_block});
        return none;
    }();

    // What the read knows of the block of the index, made when missing.
    BLOCK_READ& block_read(uint32_t block_index)
    {
        while (blocks.size() <= block_index)
            blocks.emplace_back(static_cast<uint32_t>(blocks.size()));
        return blocks[block_index];
    }

    static std::size_t block_slot(std::string_view name)
    {
        // Names of many blocks mostly differ at their end: the last eight
        // bytes (or a shorter name's short_text_word) and the size are mixed
        // by one multiplication, whose top bits give the slot.
        const std::size_t size = name.size();
        uint64_t tail = 0;
        if (size >= 8)
            std::memcpy(&tail, name.data() + size - 8, 8);
        else
            tail = short_text_word(name);
        const uint64_t hash = (tail ^ size) * UINT64_C(0x9e3779b97f4a7c15);
        return static_cast<std::size_t>(hash >> (64 - s_block_cache_bits));
    }
};

void IMPORT_DATA::release_spare_memory()
{
    IMPORT_DATA_STORE::release_spare_buffers();
    IMPORT_DATA_LINE_READER::release_spare_split();
    MTL_ZIF_STREAMBUF::release_spare_chunks();
}

void IMPORT_DATA::load_data(const std::string& file_name, std::size_t max_text_size)
{
    // Also when the read fails half-way: what was filed so far stays.
    m_revision = next_revision();
    MTL_ZIFSTREAM stream(file_name.c_str(), 1, s_file_key, sizeof(s_file_key), max_text_size);
    // The stream refuses a text past its limit at opening or while it is read.
    const auto check_size = [&stream, &file_name] {
        ZAN_ASSERT_MSG(!stream.is_too_large(), too_large_prefix(file_name) + "its text exceeds " +
                                                   std::to_string(stream.get_max_text_size()) +
                                                   " bytes. Aborting import.");
    };
    check_size();
    ZAN_ASSERT_MSG(stream.is_open() && !stream.fail(), "File " + file_name + " could not be opened. Aborting import.");

    READ_STATE state;
    state.key_line.assign(m_store.name_count(), 0);
    bool version_seen = false;
    int line_number = 0;
    std::string_view line;
    IMPORT_DATA_LINE_READER reader(stream.rdbuf());
    for (;;)
    {
        ++line_number;
        if (!reader.next_line(line, state.fields))
        {
            if (!reader.failed())
                break;
            // The stream ends early when the text grows past its limit or the
            // compressed data turns out damaged.
            check_size();
            ZAN_ASSERT_MSG(stream.failure() == MTL_ZIF_STREAMBUF::NO_FAILURE,
                           "File " + file_name + " could not be read to its end (line " + std::to_string(line_number) +
                               "). Aborting import.");
            throw ZAN_EXCEPTION("File " + file_name + " contained an invalid character on line " +
                                    std::to_string(line_number) + ". Aborting import.",
                                __FILE__, __LINE__);
        }
        if (line.empty())
        {
            // The next line is compared with this one, not with the block
            // line before it.
            state.last_block = READ_STATE::s_no_block;
            continue;
        }
        if (!version_seen)
        {
            const std::string_view first_key = line.substr(0, state.fields.end(0));
            ZAN_ASSERT_MSG(first_key == s_zan_version_string || first_key == s_zano_version_string,
                           "File " + file_name + " is not a valid import file. Aborting import.");
            version_seen = true;
        }
        load_data_line(state, line, line_number);
        ZAN_ASSERT_MSG(m_store.name_count() + m_header_data.size() <= s_max_names,
                       too_large_prefix(file_name) + "it holds more than " + std::to_string(s_max_names) +
                           " different keys and block names. Aborting import.");
    }
}

uint32_t IMPORT_DATA::claim_line_key(READ_STATE& state,
                                     std::string_view key,
                                     std::string_view line,
                                     int line_number,
                                     std::size_t position)
{
    // Lines of a block mostly repeat the keys of the line before in the same
    // order: a key equal to the one at its place there needs no hash lookup.
    uint32_t key_id = IMPORT_DATA_STORE::s_no_name;
    if (position < state.recent_keys.size() && m_store.name(state.recent_keys[position]) == key)
        key_id = state.recent_keys[position];
    else
        key_id = m_store.intern(key);
    if (position >= state.recent_keys.size())
        state.recent_keys.resize(position + 1);
    state.recent_keys[position] = key_id;
    if (key_id >= state.key_line.size())
        state.key_line.resize(std::max<std::size_t>(key_id + 1, state.key_line.size() * 2), 0);
    ZAN_ASSERT_MSG(state.key_line[key_id] != line_number, line_error_prefix(line_number) + "Key \"" + std::string(key) +
                                                              "\" is repeated on the line:\n\t" + std::string(line));
    state.key_line[key_id] = line_number;
    return key_id;
}

// The filing of a line is forced into the read loop (load_data), with that
// of a block line and of a line that repeats the layout of the line before:
// nearly every line of a design file takes that path, and for a short line
// the calls, with the registers each saves, cost more than the filing
// itself. The values that changed are filed out of line
// (file_changed_values), so that the loop keeps its registers for the rest.
__attribute__((always_inline)) inline void IMPORT_DATA::load_data_line(READ_STATE& state,
                                                                       std::string_view text,
                                                                       int line_number)
{
    // Field 1 is the first key and field 2 the first value; a line without a
    // comma has the whole line as both.
    const IMPORT_DATA_LINE_READER::FIELDS& fields = state.fields;
    // A line whose first field is that of the block line before is a block
    // line too; with its second field too, a line of the same block.
    const uint32_t last_block = std::exchange(state.last_block, READ_STATE::s_no_block);
    const bool after_block_line = last_block != READ_STATE::s_no_block;
    std::string_view block_name;
    bool same_block = false;
    if (after_block_line && !fields.changed(0))
    {
        same_block = !fields.changed(1);
        if (!same_block)
            block_name =
                field_value(std::string_view(text.data() + fields.end(0) + 1, fields.end(1) - fields.end(0) - 1),
                            fields.special(1), state.first_value_buffer);
    }
    else
    {
        const std::string_view first_key(text.data(), fields.end(0));
        const std::string_view first_value =
            fields.size() == 1
                ? field_value(text, fields.special(0), state.first_value_buffer)
                : field_value(std::string_view(text.data() + fields.end(0) + 1, fields.end(1) - fields.end(0) - 1),
                              fields.special(1), state.first_value_buffer);
        // Nearly every line of a design file is a block line; the other kinds
        // are filed apart, so that a block line sets up nothing they need.
        if (!same_text(first_key, s_block_key_view))
        {
            load_other_line(state, text, line_number, first_key, first_value);
            return;
        }
        block_name = first_value;
    }
    load_block_line(state, text, line_number, block_name, last_block, same_block);
}

void IMPORT_DATA::load_other_line(READ_STATE& state,
                                  std::string_view text,
                                  int line_number,
                                  std::string_view first_key,
                                  std::string_view first_value)
{
    const IMPORT_DATA_LINE_READER::FIELDS& fields = state.fields;
    const auto raw_field = [&text, &fields](std::size_t index) {
        return text.substr(fields.begin(index), fields.end(index) - fields.begin(index));
    };
    const std::size_t field_count = fields.size();

    // The block of the other kinds of lines takes their pairs; a header line's
    // pairs are checked against each other and dropped.
    IMPORT_DATA_BLOCK* block = nullptr;
    IMPORT_DATA_BLOCK::LINE line_data{m_store.pair_count(), 0, 0, 0};
    std::unordered_set<std::string_view> header_keys;
    if (first_key == s_regulator_key)
    {
        block = &get_or_add_block(m_store.intern(first_key));
        m_store.add_pair(claim_line_key(state, first_key, text, line_number, 0), first_value);
    }
    else if (is_one_line_block(std::string(first_key)))
    {
        ZAN_ASSERT_MSG(find_block(std::string(first_key)) == nullptr,
                       line_error_prefix(line_number) + "There can only be one line of " + std::string(first_key) +
                           " in the import file: \n\t" + std::string(text));
        block = &get_or_add_block(m_store.intern(first_key));
    }
    else
    {
        ZAN_ASSERT_MSG(!first_key.empty(), s_spreadsheet_message);
        const std::string key(first_key);
        ZAN_ASSERT_MSG(!key_exists_in_header(key),
                       line_error_prefix(line_number) + "There can only be one line with key " + key);
        m_header_data.emplace(key, std::string(first_value));
        header_keys.insert(first_key);
    }

    // Key and value pairs follow field 2, a key in each odd field from the
    // third on and its value in the field after; a pair counts only when a
    // comma follows its key.
    std::size_t position = 1;
    for (std::size_t key_field = 2; key_field + 1 < field_count; key_field += 2)
    {
        const std::string_view key = raw_field(key_field);
        const std::string_view raw_value = raw_field(key_field + 1);
        const bool special = fields.special(key_field + 1);
        check_pair_key(key, raw_value, special, line_number);
        if (block != nullptr)
        {
            m_store.add_pair(claim_line_key(state, key, text, line_number, position++),
                             field_value(raw_value, special, state.value_buffer));
        }
        else
        {
            ZAN_ASSERT_MSG(header_keys.insert(key).second, line_error_prefix(line_number) + "Key \"" +
                                                               std::string(key) + "\" is repeated on the line:\n\t" +
                                                               std::string(text));
        }
    }

    const uint32_t pair_count = m_store.pair_count() - line_data.first;
    ZAN_ASSERT(pair_count <= IMPORT_DATA_BLOCK::LINE::s_max_count_or_shape);
    line_data.count_or_shape = pair_count;
    if (block != nullptr && pair_count > 0)
        block->add_line(line_data, m_store);
}

__attribute__((always_inline)) inline void IMPORT_DATA::load_block_line(READ_STATE& state,
                                                                        std::string_view text,
                                                                        int line_number,
                                                                        std::string_view block_name,
                                                                        uint32_t last_block,
                                                                        bool same_block)
{
    const IMPORT_DATA_LINE_READER::FIELDS& fields = state.fields;
    uint32_t block = same_block ? last_block : READ_STATE::s_no_block;
    if (block == READ_STATE::s_no_block)
    {
        // A name is kept in its slot or in the other slot of that pair, so
        // that two names of one slot do not keep replacing each other.
        const std::size_t slot = READ_STATE::block_slot(block_name);
        auto* cached = &state.block_by_name[slot];
        block = cached->second;
        if (block == READ_STATE::s_no_block || !same_text(cached->first, block_name))
        {
            auto* const other = &state.block_by_name[slot ^ 1];
            block = other->second;
            if (block == READ_STATE::s_no_block || !same_text(other->first, block_name))
            {
                if (cached->second != READ_STATE::s_no_block)
                    cached = other;
                const IMPORT_DATA_BLOCK& added = get_or_add_block(m_store.intern(block_name));
                block = state.block_read(static_cast<uint32_t>(&added - m_blocks.data())).index;
                *cached = {m_store.name(added.get_name_id()), block};
            }
        }
    }

    // The block name under "BLOCK" is known from the block itself.
    const std::size_t field_count = fields.size();
    const std::size_t pair_total = field_count >= 2 ? (field_count - 2) / 2 : 0;
    if (last_block != READ_STATE::s_no_block && fields.repeats_layout() &&
        load_repeated_line(state, text, block, last_block, pair_total))
    {
        state.last_block = block;
        return;
    }
    load_block_pairs(state, text, line_number, block, pair_total);
}

void IMPORT_DATA::load_block_pairs(READ_STATE& state,
                                   std::string_view text,
                                   int line_number,
                                   uint32_t block_index,
                                   std::size_t pair_total)
{
    const IMPORT_DATA_LINE_READER::FIELDS& fields = state.fields;
    READ_STATE::BLOCK_READ* const block = &state.blocks[block_index];
    std::vector<READ_STATE::KNOWN_KEY>& known = block->keys;
    std::vector<IMPORT_DATA_STORE::PAIR>& line_pairs = state.line_pairs;
    if (line_pairs.size() < pair_total)
        line_pairs.resize(pair_total);
    // Each value is copied into the store on its own, unless it equals the
    // value at its place on the block's line before: columns such as clocks
    // and modes mostly repeat from line to line, and are then kept once.
    const IMPORT_DATA_BLOCK::LINE& last = block->last;
    const uint32_t last_size = last.size(m_store);
    // Whether every value is short enough to be held by a line of a shape.
    bool short_values = true;

    // While the keys repeat those of the block's known line from its start,
    // they are distinct and valid without a check; from the first other key
    // on, every key is checked against all keys before it.
    bool checked = known.empty();
    if (checked)
        claim_line_key(state, s_block_key, text, line_number, 0);
    // Neither list changes size while the line is read.
    const std::size_t known_size = known.size();
    IMPORT_DATA_STORE::PAIR* const pairs = line_pairs.data();
    for (std::size_t pair = 0; pair < pair_total; ++pair)
    {
        const std::size_t key_field = 2 + 2 * pair;
        const bool special = fields.special(key_field + 1);
        const std::size_t key_begin = fields.end(key_field - 1) + 1;
        const std::size_t value_begin = fields.end(key_field) + 1;
        const std::string_view key(text.data() + key_begin, value_begin - 1 - key_begin);
        const std::string_view raw_value(text.data() + value_begin, fields.end(key_field + 1) - value_begin);
        uint32_t key_id = IMPORT_DATA_STORE::s_no_name;
        if (!checked && pair < known_size && same_text(known[pair].name, key))
        {
            key_id = known[pair].id;
        }
        else
        {
            if (!checked)
            {
                checked = true;
                claim_line_key(state, s_block_key, text, line_number, 0);
                for (std::size_t before = 0; before < pair; ++before)
                    state.key_line[known[before].id] = line_number;
            }
            check_pair_key(key, raw_value, special, line_number);
            key_id = claim_line_key(state, key, text, line_number, pair + 1);
        }
        const std::string_view value = field_value(raw_value, special, state.value_buffer);
        const auto value_size = static_cast<uint32_t>(value.size());
        uint32_t begin = 0;
        const IMPORT_DATA_STORE::PAIR before =
            pair < last_size ? last.pair(m_store, static_cast<uint32_t>(pair)) : IMPORT_DATA_STORE::PAIR{0, 0, 0};
        if (same_text(m_store.value_view(before), value))
            begin = before.value_begin;
        else
            begin = m_store.add_text(value);
        pairs[pair] = IMPORT_DATA_STORE::PAIR{key_id, begin, value_size};
        short_values = short_values && value_size <= IMPORT_DATA_STORE::s_max_shaped_value_size;
    }
    uint32_t& shape = block->shape;
    if (checked)
    {
        known.resize(pair_total);
        for (std::size_t pair = 0; pair < pair_total; ++pair)
            known[pair] = {m_store.name(line_pairs[pair].key), line_pairs[pair].key};
        shape = READ_STATE::s_no_shape;
    }

    // A line with all the keys of the block's known line, in the same order,
    // holds only where its values are: the keys are kept once, in a shape.
    // Other lines hold their pairs.
    IMPORT_DATA_BLOCK& block_data = m_blocks[block->index];
    if (!checked && pair_total == known.size() && short_values)
    {
        if (shape == READ_STATE::s_no_shape)
        {
            // Blocks with the same keys share a shape, so that a line of one
            // may repeat a line of another (see load_repeated_line).
            std::vector<uint32_t> keys(known.size());
            for (std::size_t place = 0; place < known.size(); ++place)
                keys[place] = known[place].id;
            const auto found = state.shape_of_keys.find(keys);
            if (found != state.shape_of_keys.end())
            {
                shape = found->second;
            }
            else
            {
                ZAN_ASSERT(m_store.shape_count() <= IMPORT_DATA_BLOCK::LINE::s_max_count_or_shape);
                shape = m_store.add_shape(keys.size(), [&keys](std::size_t place) { return keys[place]; });
                state.shape_of_keys.emplace(std::move(keys), shape);
            }
        }
        const uint32_t first = m_store.shaped_value_count();
        m_store.add_shaped_values(pairs, pair_total);
        block->last = IMPORT_DATA_BLOCK::LINE{first, shape, true, true};
    }
    else
    {
        ZAN_ASSERT(pair_total <= IMPORT_DATA_BLOCK::LINE::s_max_count_or_shape);
        const uint32_t first = m_store.pair_count();
        for (std::size_t pair = 0; pair < pair_total; ++pair)
            m_store.add_pair_at(line_pairs[pair].key, line_pairs[pair].value_begin, line_pairs[pair].value_size);
        block->last = IMPORT_DATA_BLOCK::LINE{first, static_cast<uint32_t>(pair_total), true, false};
    }
    block_data.add_line(block->last, m_store);
    state.last_block = block->index;
}

__attribute__((always_inline)) inline bool IMPORT_DATA::load_repeated_line(READ_STATE& state,
                                                                           std::string_view text,
                                                                           uint32_t block_index,
                                                                           uint32_t line_before_block,
                                                                           std::size_t pair_total)
{
    READ_STATE::BLOCK_READ& block = state.blocks[block_index];
    // The line has the layout of the line before, which was filed as a line
    // of a shape (the last line of its block); where this line's keys did not
    // change and its block's last line has the same shape, it is that line
    // with the values that changed. Keys that repeat those of a line
    // filed already need no check.
    const IMPORT_DATA_LINE_READER::FIELDS& fields = state.fields;
    const IMPORT_DATA_BLOCK::LINE& before = state.blocks[line_before_block].last;
    const IMPORT_DATA_BLOCK::LINE& last = block.last;
    if (!before.shaped || !last.shaped || before.count_or_shape != last.count_or_shape ||
        m_store.shape_size(last.count_or_shape) != pair_total ||
        fields.size() > IMPORT_DATA_LINE_READER::FIELDS::s_tracked_fields)
        return false;
    // Fields from the third on hold keys and values in turn; fields past
    // the last whole pair do not count.
    const uint64_t pair_fields =
        pair_total == 0 ? 0 : ((uint64_t(1) << (2 * pair_total)) - 1) << 2; // below 2^64: size <= 64
    constexpr uint64_t s_key_fields = UINT64_C(0x5555555555555555);
    const uint64_t changed = fields.changed_fields() & pair_fields;
    if ((changed & s_key_fields) != 0)
        return false;
    // A decoded value is never longer than its text, nor than the line.
    for (uint64_t value_fields = text.size() > IMPORT_DATA_STORE::s_max_shaped_value_size ? changed : 0;
         value_fields != 0; value_fields &= value_fields - 1)
    {
        const auto field = static_cast<std::size_t>(__builtin_ctzll(value_fields));
        if (fields.end(field) - fields.end(field - 1) - 1 > IMPORT_DATA_STORE::s_max_shaped_value_size)
            return false;
    }

    const uint32_t first = m_store.shaped_value_count();
    m_store.add_shaped_values_of(before.first, pair_total);
    if (changed != 0)
        file_changed_values(state, text, last.first, first, changed);
    block.last = IMPORT_DATA_BLOCK::LINE{first, last.count_or_shape, true, true};
    m_blocks[block.index].add_line(block.last, m_store);
    return true;
}

__attribute__((noinline)) void IMPORT_DATA::file_changed_values(READ_STATE& state,
                                                                std::string_view text,
                                                                uint32_t last_first,
                                                                uint32_t first,
                                                                uint64_t changed)
{
    const IMPORT_DATA_LINE_READER::FIELDS& fields = state.fields;
    for (uint64_t value_fields = changed; value_fields != 0; value_fields &= value_fields - 1)
    {
        const auto field = static_cast<std::size_t>(__builtin_ctzll(value_fields));
        const auto place = static_cast<uint32_t>((field - 3) / 2);
        const std::size_t value_begin = fields.end(field - 1) + 1;
        std::string_view value(text.data() + value_begin, fields.end(field) - value_begin);
        if (fields.special(field))
        {
            decode_value(value, state.value_buffer);
            value = state.value_buffer;
        }
        // The value at its place on the block's line before is kept once.
        const IMPORT_DATA_STORE::PAIR known = m_store.shaped_value_pair(last_first + place);
        const uint32_t begin = known.value_size == value.size() && same_text(m_store.value_view(known), value)
                                   ? known.value_begin
                                   : m_store.add_text(value);
        m_store.set_shaped_value(first + place, begin, static_cast<uint32_t>(value.size()));
    }
}

const IMPORT_DATA_BLOCK* IMPORT_DATA::find_block(const std::string& block_name) const
{
    const uint32_t id = m_store.find(block_name);
    if (id >= m_block_of_name.size() || m_block_of_name[id] == 0)
        return nullptr;
    return &m_blocks[m_block_of_name[id] - 1];
}

IMPORT_DATA_BLOCK& IMPORT_DATA::get_or_add_block(uint32_t name_id)
{
    if (name_id >= m_block_of_name.size())
        m_block_of_name.resize(name_id + 1, 0);
    if (m_block_of_name[name_id] == 0)
    {
        m_blocks.emplace_back(name_id);
        m_block_of_name[name_id] = static_cast<uint32_t>(m_blocks.size());
    }
    return m_blocks[m_block_of_name[name_id] - 1];
}

void IMPORT_DATA::export_zan(const std::string& file_name) const
{
    check_written_names(file_name, m_header_data, m_store, m_blocks);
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

    const uint32_t block_key_id = m_store.find(s_block_key);
    std::string value;
    for (const IMPORT_DATA_BLOCK& block : m_blocks)
    {
        const std::string& block_name = m_store.name(block.get_name_id());
        if (block.has_hashes())
        {
            for (const ETL_HASH<std::string>* line_data : block.get_lines(m_store))
            {
                ZAN_ASSERT(line_data != nullptr);
                text += s_block_key;
                text += s_delimiter;
                text += block_name;
                for (const auto& pair : *line_data)
                {
                    if (pair.first == s_block_key)
                        continue;
                    text += s_delimiter;
                    text += pair.first;
                    text += s_delimiter;
                    append_encoded(text, pair.second);
                }
                text += '\n';
                flush(s_write_chunk_size);
            }
            continue;
        }
        for (std::size_t index = 0; index < block.size(); ++index)
        {
            const IMPORT_DATA_BLOCK::LINE& line_data = block.get_line(index);
            text += s_block_key;
            text += s_delimiter;
            text += block_name;
            const uint32_t size = line_data.size(m_store);
            for (uint32_t at = 0; at < size; ++at)
            {
                const IMPORT_DATA_STORE::PAIR pair = line_data.pair(m_store, at);
                // A line handed in with its block name under "BLOCK" (taken
                // from a file read) needs no second copy of it.
                if (pair.key == block_key_id)
                    continue;
                text += s_delimiter;
                text += m_store.name(pair.key);
                text += s_delimiter;
                value.clear();
                m_store.append_value(value, pair);
                append_encoded(text, value);
            }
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
    m_revision = next_revision();
}

uint64_t IMPORT_DATA::next_revision()
{
    static std::atomic<uint64_t> s_last_revision{0};
    return ++s_last_revision;
}

uint64_t IMPORT_DATA::get_revision() const
{
    if (std::any_of(m_blocks.begin(), m_blocks.end(),
                    [](const IMPORT_DATA_BLOCK& block) { return block.has_hashes(); }))
        m_revision = next_revision();
    return m_revision;
}

void IMPORT_DATA::add_block_data_line(const std::string& block_name, ETL_HASH<std::string>* line_data)
{
    ZAN_ASSERT(line_data != nullptr);
    const std::unique_ptr<ETL_HASH<std::string>> line(line_data);
    m_revision = next_revision();
    IMPORT_DATA_BLOCK& block = get_or_add_block(m_store.intern(block_name));
    IMPORT_DATA_BLOCK::LINE compact{m_store.pair_count(), 0, 0, 0};
    for (const auto& pair : *line)
        m_store.add_pair(m_store.intern(pair.first), pair.second);
    const uint32_t pair_count = m_store.pair_count() - compact.first;
    ZAN_ASSERT(pair_count <= IMPORT_DATA_BLOCK::LINE::s_max_count_or_shape);
    compact.count_or_shape = pair_count;
    block.add_line(compact, m_store);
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
    return find_block(block_name) != nullptr;
}

const std::vector<ETL_HASH<std::string>*>* IMPORT_DATA::get_data_for_block(const std::string& block_name) const
{
    const IMPORT_DATA_BLOCK* block = find_block(block_name);
    return block == nullptr ? nullptr : &block->get_lines(m_store);
}

unsigned int IMPORT_DATA::get_num_lines_for_block(const std::string& block_name) const
{
    const IMPORT_DATA_BLOCK* block = find_block(block_name);
    if (block == nullptr)
        return block_name == s_header_block_name ? 1 : 0;
    return static_cast<unsigned int>(block->size());
}

std::string IMPORT_DATA::get_value_for_key(const std::string& block_name, const std::string& key, int line_index) const
{
    ZAN_ASSERT(line_index >= 0);
    const IMPORT_DATA_BLOCK* block = find_block(block_name);
    if (block == nullptr)
        return block_name == s_header_block_name ? get_header_data(key) : std::string();
    std::string value;
    if (static_cast<size_t>(line_index) < block->size())
        find_line_value(*block, static_cast<size_t>(line_index), key, &value);
    return value;
}

bool IMPORT_DATA::key_exists_in_data(const std::string& block_name, const std::string& key) const
{
    const IMPORT_DATA_BLOCK* block = find_block(block_name);
    return block != nullptr && block->size() != 0 && find_line_value(*block, 0, key, nullptr);
}

bool IMPORT_DATA::visit_key_values(const std::string& block_name,
                                   const std::vector<std::string>& keys,
                                   const std::function<void(const std::vector<const std::string*>&)>& visit) const
{
    std::vector<const std::string*> values(keys.size());
    std::vector<std::string> texts(keys.size());
    return visit_key_views(block_name, keys, [&values, &texts, &visit](const KEY_VIEWS& views) {
        for (std::size_t k = 0; k < views.size(); ++k)
        {
            values[k] = nullptr;
            if (views[k])
            {
                texts[k].assign(*views[k]);
                values[k] = &texts[k];
            }
        }
        visit(values);
    });
}

bool IMPORT_DATA::visit_key_views(const std::string& block_name,
                                  const std::vector<std::string>& keys,
                                  const std::function<void(const KEY_VIEWS&)>& visit) const
{
    const IMPORT_DATA_BLOCK* block = find_block(block_name);
    if (block == nullptr)
        return false;
    IMPORT_DATA_KEY_WALK walk(m_store, *block, keys);
    for (std::size_t line = 0; line < walk.size(); ++line)
        visit(walk.read(line));
    return true;
}

bool IMPORT_DATA::visit_line_pairs(const std::string& block_name,
                                   const std::function<void(const LINE_PAIRS&)>& visit) const
{
    LINE_PAIRS pairs;
    std::vector<std::string> values;
    return visit_line_views(block_name, [&pairs, &values, &visit](const LINE_VIEWS& views) {
        // Sized before any pointer into it is taken.
        values.resize(views.size());
        pairs.clear();
        for (std::size_t at = 0; at < views.size(); ++at)
        {
            values[at].assign(views[at].second);
            pairs.emplace_back(views[at].first, &values[at]);
        }
        visit(pairs);
    });
}

bool IMPORT_DATA::visit_line_views(const std::string& block_name,
                                   const std::function<void(const LINE_VIEWS&)>& visit) const
{
    const IMPORT_DATA_BLOCK* block = find_block(block_name);
    if (block == nullptr)
        return false;
    LINE_VIEWS pairs;
    if (block->has_hashes())
    {
        for (const ETL_HASH<std::string>* line : block->get_lines(m_store))
        {
            pairs.clear();
            for (const auto& key_value : *line)
                pairs.emplace_back(&key_value.first, key_value.second);
            visit(pairs);
        }
        return true;
    }
    const std::string& block_name_text = m_store.name(block->get_name_id());
    for (std::size_t index = 0; index < block->size(); ++index)
    {
        const IMPORT_DATA_BLOCK::LINE& line = block->get_line(index);
        pairs.clear();
        const uint32_t size = line.size(m_store);
        for (uint32_t at = 0; at < size; ++at)
        {
            const IMPORT_DATA_STORE::PAIR pair = line.pair(m_store, at);
            pairs.emplace_back(&m_store.name(pair.key), m_store.value_view(pair));
        }
        if (line.holds_block_name)
            pairs.emplace_back(&s_block_key, block_name_text);
        visit(pairs);
    }
    return true;
}

bool IMPORT_DATA::find_line_value(const IMPORT_DATA_BLOCK& block,
                                  std::size_t index,
                                  const std::string& key,
                                  std::string* value) const
{
    // Lines changed through their hash maps may hold keys the store never saw.
    if (block.has_hashes())
    {
        const ETL_HASH<std::string>& line = *block.get_lines(m_store)[index];
        const auto found = line.find(key);
        if (found == line.end())
            return false;
        if (value != nullptr)
            *value = found->second;
        return true;
    }
    const uint32_t key_id = m_store.find(key);
    return key_id != IMPORT_DATA_STORE::s_no_name && block.find_value(m_store, index, key_id, value);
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
