#include "import_data.h"

#include "zan_exception.h"

#include "ksb_mtl/mtl_zifstream.h"

#include <QSaveFile>
#include <QString>

#include <boost/algorithm/string/replace.hpp>

#include <algorithm>
#include <memory>
#include <streambuf>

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

const std::string s_block_key = "BLOCK";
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

void remove_double_quotes(std::string& value)
{
    value.erase(std::remove(value.begin(), value.end(), '"'), value.end());
}

// Turns the tokens back into the characters they stand for. No token holds a
// comma, a line feed or a double quote, so one pass per token from left to
// right replaces every occurrence and never makes a new one.
void decode_tokens(std::string& value)
{
    if (value.find('<') == std::string::npos)
        return;
    boost::algorithm::replace_all(value, IMPORT_DATA::s_comma_replacement, ",");
    boost::algorithm::replace_all(value, IMPORT_DATA::s_newline_replacement, "\n");
    boost::algorithm::replace_all(value, IMPORT_DATA::s_double_quote_replacement, "\"");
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
                         const std::unordered_map<std::string, IMPORT_DATA_BLOCK>& blocks)
{
    for (const auto& entry : header)
        check_written_name(file_name, "key", entry.first, /*may_be_empty=*/false);
    for (const auto& block : blocks)
    {
        check_written_name(file_name, "block name", block.first, /*may_be_empty=*/true);
        for (const ETL_HASH<std::string>* line : block.second.get_lines())
        {
            for (const auto& pair : *line)
                check_written_name(file_name, "key", pair.first, /*may_be_empty=*/false);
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

void IMPORT_DATA::load_data(const std::string& file_name)
{
    MTL_ZIFSTREAM stream(file_name.c_str(), 1, s_file_key, sizeof(s_file_key));
    ZAN_ASSERT_MSG(stream.is_open() && !stream.fail(), "File " + file_name + " could not be opened. Aborting import.");

    bool version_seen = false;
    int line_number = 0;
    std::string line;
    for (;;)
    {
        ++line_number;
        get_line_safe(stream, line);
        ZAN_ASSERT_MSG(!stream.bad(), "File " + file_name + " contained an invalid character on line " +
                                          std::to_string(line_number) + ". Aborting import.");
        if (stream.fail())
            break;
        if (line.empty())
            continue;
        if (!version_seen)
        {
            const std::string first_key = line.substr(0, line.find(s_delimiter));
            ZAN_ASSERT_MSG(first_key == s_zan_version_string || first_key == s_zano_version_string,
                           "File " + file_name + " is not a valid import file. Aborting import.");
            version_seen = true;
        }
        load_data_line(line, line_number);
    }
}

void IMPORT_DATA::load_data_line(const std::string& line, const int& line_number)
{
    // Field 1 is the first key and field 2 the first value; a line without a
    // comma has the whole line as both.
    const size_t first_key_end = line.find(s_delimiter);
    const std::string first_key = line.substr(0, first_key_end);
    size_t value_end = std::string::npos;
    std::string first_value = line;
    if (first_key_end != std::string::npos)
    {
        value_end = line.find(s_delimiter, first_key_end + 1);
        first_value = line.substr(first_key_end + 1, value_end - (first_key_end + 1));
    }
    remove_double_quotes(first_value);
    decode_tokens(first_value);

    auto line_data = std::make_unique<ETL_HASH<std::string>>();
    IMPORT_DATA_BLOCK* block = nullptr;
    if (first_key == s_block_key || first_key == s_regulator_key)
    {
        block = &m_block_data[first_key == s_block_key ? first_value : first_key];
        line_data->emplace(first_key, first_value);
    }
    else if (is_one_line_block(first_key))
    {
        ZAN_ASSERT_MSG(!block_exists(first_key), line_error_prefix(line_number) + "There can only be one line of " +
                                                     first_key + " in the import file: \n\t" + line);
        block = &m_block_data[first_key];
    }
    else
    {
        ZAN_ASSERT_MSG(!first_key.empty(), s_spreadsheet_message);
        ZAN_ASSERT_MSG(!key_exists_in_header(first_key),
                       line_error_prefix(line_number) + "There can only be one line with key " + first_key);
        m_header_data.emplace(first_key, first_value);
    }

    // Key and value pairs follow field 2; a pair counts only when a comma
    // follows its key.
    size_t pair_comma = value_end;
    while (pair_comma != std::string::npos)
    {
        const size_t key_begin = pair_comma + 1;
        const size_t key_end = line.find(s_delimiter, key_begin);
        if (key_end == std::string::npos)
            break;
        pair_comma = line.find(s_delimiter, key_end + 1);
        std::string key = line.substr(key_begin, key_end - key_begin);
        std::string value = line.substr(key_end + 1, pair_comma - (key_end + 1));

        remove_double_quotes(value);
        ZAN_ASSERT_MSG(!key.empty() || value.empty(),
                       line_error_prefix(line_number) + "The line contains data in unexpected format.");
        decode_tokens(value);
        ZAN_ASSERT_MSG(!key.empty(), s_spreadsheet_message);
        const bool added = line_data->emplace(key, std::move(value)).second;
        ZAN_ASSERT_MSG(added,
                       line_error_prefix(line_number) + "Key \"" + key + "\" is repeated on the line:\n\t" + line);
    }

    // The pairs of a header line are checked and dropped.
    if (block != nullptr && !line_data->empty())
        block->add_line(std::move(line_data));
}

void IMPORT_DATA::export_zan(const std::string& file_name) const
{
    check_written_names(file_name, m_header_data, m_block_data);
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

    for (const auto& header : m_header_data)
    {
        text += header.first;
        text += s_delimiter;
        append_encoded(text, header.second);
        text += '\n';
    }
    text += "\n\n";

    for (const auto& block : m_block_data)
    {
        for (const ETL_HASH<std::string>* line_data : block.second.get_lines())
        {
            text += s_block_key;
            text += s_delimiter;
            text += block.first;
            for (const auto& pair : *line_data)
            {
                // A line read from a file holds its block name under "BLOCK",
                // which the line's start already gives.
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
}

void IMPORT_DATA::add_block_data_line(const std::string& block_name, ETL_HASH<std::string>* line_data)
{
    ZAN_ASSERT(line_data != nullptr);
    std::unique_ptr<ETL_HASH<std::string>> line(line_data);
    m_block_data[block_name].add_line(std::move(line));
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
    return m_block_data.find(block_name) != m_block_data.end();
}

const std::vector<ETL_HASH<std::string>*>* IMPORT_DATA::get_data_for_block(const std::string& block_name) const
{
    const auto block = m_block_data.find(block_name);
    return block == m_block_data.end() ? nullptr : &block->second.get_lines();
}

unsigned int IMPORT_DATA::get_num_lines_for_block(const std::string& block_name) const
{
    const auto* lines = get_data_for_block(block_name);
    if (lines == nullptr)
        return block_name == s_header_block_name ? 1 : 0;
    return static_cast<unsigned int>(lines->size());
}

std::string IMPORT_DATA::get_value_for_key(const std::string& block_name, const std::string& key, int line_index) const
{
    ZAN_ASSERT(line_index >= 0);
    const auto* lines = get_data_for_block(block_name);
    if (lines == nullptr)
        return block_name == s_header_block_name ? get_header_data(key) : std::string();
    if (static_cast<size_t>(line_index) >= lines->size())
        return std::string();
    const ETL_HASH<std::string>& line = *(*lines)[line_index];
    const auto value = line.find(key);
    return value == line.end() ? std::string() : value->second;
}

bool IMPORT_DATA::key_exists_in_data(const std::string& block_name, const std::string& key) const
{
    const auto* lines = get_data_for_block(block_name);
    return lines != nullptr && !lines->empty() && lines->front()->count(key) != 0;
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
    return m_header_data.find(get_import_format() == ZAN_FORMAT ? s_zan_version_string : s_zano_version_string)
        ->second;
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
