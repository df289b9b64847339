/*
 * Reads a whole indented text file into a flat list of node entries while the constructor runs.
 * Each line goes through parse_line, which checks the indentation, cuts out the name and an
 * optional value, and links the entry to its parent by index. m_branch carries the state from one
 * line to the next, so lines must be parsed in file order. The first fault ends the reading with
 * an exception built by error(), so a constructed object holds a completely parsed file.
 */
#include "hrx_utn/utn_tree_file.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <ios>
#include <limits>
#include <system_error>

namespace
{
bool is_blank(char c)
{
    return c == ' ' || c == '\t';
}

// Names run over printable characters other than the syntax characters.
bool is_name_char(char c)
{
    // The cast keeps bytes from 0x80 up positive where char is signed, so the bytes of UTF-8 names
    // pass the test against 0x20.
    const unsigned char u = static_cast<unsigned char>(c);
    return u > 0x20 && u != 0x7f && c != '=' && c != '#' && c != '"';
}

bool is_control_char(char c)
{
    const unsigned char u = static_cast<unsigned char>(c);
    return u < 0x20 || u == 0x7f;
}

std::size_t skip_blanks(const std::string& text, std::size_t pos)
{
    while (pos < text.size() && is_blank(text[pos]))
        ++pos;
    return pos;
}

bool ends_line(const std::string& text, std::size_t pos)
{
    return pos == text.size() || text[pos] == '#';
}

std::string in_quotes(const std::string& text)
{
    return "\"" + text + "\"";
}

// An int when the token is only digits (with a sign), else a float; false
// when it is neither or lies outside the range of its kind.
bool parse_number(std::string token, UTN_VARIANT& value)
{
    // std::from_chars takes a minus but no plus, so a leading plus is dropped: "+5" gives the int
    // 5.
    if (!token.empty() && token[0] == '+')
        token.erase(0, 1);
    const char* first = token.data();
    const char* last = first + token.size();
    if (first == last)
        return false;

    // Digits and minus signs alone choose the int path, with no fallback to float: "3000000000" is
    // rejected as out of range, while "3000000000.0" becomes a float.
    const bool integral = token.find_first_not_of("-0123456789") == std::string::npos;
    if (integral)
    {
        int32_t number = 0;
        const auto [end, ec] = std::from_chars(first, last, number);
        if (ec != std::errc() || end != last)
            return false;
        value = UTN_VARIANT(number);
        return true;
    }

    double number = 0.0;
    // Parsing as double lets the float range be checked before narrowing: "1e39" is a finite
    // double but is rejected. from_chars also accepts "inf" and "nan", which isfinite turns away.
    const auto [end, ec] = std::from_chars(first, last, number, std::chars_format::general);
    if (ec != std::errc() || end != last || !std::isfinite(number) ||
        std::fabs(number) > std::numeric_limits<float>::max())
        return false;
    value = UTN_VARIANT(static_cast<float>(number));
    return true;
}
} // namespace

UTN_TREE_FILE::UTN_TREE_FILE(const std::string& path, std::size_t max_text_size) : m_path(path)
{
    MTL_ZIFSTREAM stream(path.c_str(), max_text_size);
    if (!stream.is_open())
        throw error(0, "cannot be opened");

    std::string text;
    int line = 0;
    // Whatever ends the reading of a line is thrown on rather than only
    // marking the stream bad: memory running out is passed on as such, not
    // taken for damage. The stream's own failures are told below.
    stream.exceptions(std::ios::badbit);
    try
    {
        while (std::getline(stream, text))
        {
            ++line;
            // Left in place, the bytes of a UTF-8 byte order mark would count as name characters
            // and become part of the first name.
            if (line == 1 && text.compare(0, 3, "\xEF\xBB\xBF") == 0)
                text.erase(0, 3);
            // getline leaves the '\r' of a CRLF line end, which is neither a blank nor a line end
            // to parse_line and would be reported as a fault.
            if (!text.empty() && text.back() == '\r')
                text.pop_back();
            parse_line(text, line);
        }
    }
    catch (const std::ios_base::failure&)
    {
    }
    // A complete read leaves eof set without bad. The last getline sets the fail bit even then, so
    // fail() could not tell a normal end from an early stop.
    if (stream.bad() || !stream.eof())
    {
        // The size on disk only picks the message. A gzip file can be small on disk and still
        // unpack beyond the limit, hence the second message names both causes.
        std::error_code ec;
        const auto size = std::filesystem::file_size(path, ec);
        const std::string limit = std::to_string(max_text_size) + " bytes";
        if (!ec && size > max_text_size)
            throw error(0, "the file is larger than " + limit);
        throw error(0, "cannot be read: damaged gzip data, or a text larger than " + limit);
    }
}

std::runtime_error UTN_TREE_FILE::error(int line, const std::string& fault) const
{
    if (line <= 0)
        return std::runtime_error(m_path + ": " + fault);
    return std::runtime_error(m_path + ", line " + std::to_string(line) + ": " + fault);
}

void UTN_TREE_FILE::parse_line(const std::string& text, int line)
{
    const std::size_t start = skip_blanks(text, 0);
    // Returning before the indentation checks lets these lines be indented in any way and leaves
    // m_branch as it was.
    if (ends_line(text, start))
        return; // blank or comment line

    if (text.find('\t') < start)
        throw error(line, "bad indentation: a tab character in the indentation (indent with two blanks per level)");
    // The size of m_branch is the depth of the last entry plus one, the deepest level allowed now:
    // 0 for the first entry, and 2 (four blanks) after an entry at depth 1.
    const int max_depth = static_cast<int>(m_branch.size());
    if (start % 2 != 0 || static_cast<int>(start / 2) > max_depth)
        throw error(line, "bad indentation: two blanks per level, at most one level deeper than the line before");
    const int depth = static_cast<int>(start / 2);

    ENTRY entry;
    entry.line = line;
    entry.depth = depth;
    entry.parent = depth == 0 ? -1 : m_branch[depth - 1];

    std::size_t pos = start;
    while (pos < text.size() && is_name_char(text[pos]))
        ++pos;
    entry.name = text.substr(start, pos - start);
    if (entry.name.empty())
        throw error(line, "a name is missing at the start of the line");

    pos = skip_blanks(text, pos);
    if (!ends_line(text, pos))
    {
        if (text[pos] != '=')
            throw error(line, "unexpected text " + in_quotes(text.substr(pos)) + " after the name " +
                                  in_quotes(entry.name) + " (a line is \"name\" or \"name = value\")");
        pos = skip_blanks(text, pos + 1);
        if (ends_line(text, pos))
            throw error(line, "bad value: \"=\" without a value after " + in_quotes(entry.name));

        std::size_t end = 0;
        if (text[pos] == '"')
        {
            // There are no escapes: the next double quote ends the text, while a '#' before it
            // belongs to the text.
            const std::size_t close = text.find('"', pos + 1);
            if (close == std::string::npos)
                throw error(line, "bad value " + text.substr(pos) + ": the text has no closing double quote");
            std::string value = text.substr(pos + 1, close - pos - 1);
            for (char c : value)
            {
                if (is_control_char(c))
                    throw error(line, "bad value: a control character in the text of " + in_quotes(entry.name));
            }
            entry.value = UTN_VARIANT(std::move(value));
            end = close + 1;
        }
        else
        {
            end = pos;
            while (end < text.size() && !is_blank(text[end]) && text[end] != '#')
                ++end;
            const std::string token = text.substr(pos, end - pos);
            if (!parse_number(token, entry.value))
                throw error(line, "bad value " + in_quotes(token) +
                                      ": a number within the float range (an int within 32 bits) or a text in double "
                                      "quotes");
        }
        end = skip_blanks(text, end);
        if (!ends_line(text, end))
            throw error(line, "bad value: unexpected text " + in_quotes(text.substr(end)) + " after the value of " +
                                  in_quotes(entry.name));
    }

    // Drops the previous entry at this depth and everything deeper, then records this one. With
    // entries 0, 1, 2 at depths 0, 1, 2, a new line at depth 1 turns [0, 1, 2] into [0, 3]. The
    // index must be taken before the entry is appended.
    m_branch.resize(depth);
    m_branch.push_back(static_cast<int>(m_entries.size()));
    m_entries.push_back(std::move(entry));
}
