#include "front_end_terms.h"

#include "file_text_quote.h"
#include "import_data.h"
#include "zan_exception.h"

#include "ksb_mtl/mtl_zifstream.h"

#include <algorithm>
#include <string_view>

namespace
{
// The reason why a stream cannot give its text, or empty.
std::string stream_problem(const MTL_ZIFSTREAM& stream)
{
    switch (stream.failure())
    {
    case MTL_ZIF_STREAMBUF::DAMAGED_GZIP:
        return "it is a damaged gzip file";
    case MTL_ZIF_STREAMBUF::TOO_LARGE:
        return "its text exceeds " + std::to_string(IMPORT_DATA::s_max_text_size) + " bytes";
    case MTL_ZIF_STREAMBUF::NOT_OPENED:
        return "it cannot be opened";
    case MTL_ZIF_STREAMBUF::READ_FAILED:
        return "it cannot be read";
    default:
        return stream.is_open() ? std::string() : "it cannot be opened";
    }
}

// The lines of a design file or an export that tell its kind and family,
// taken as the text comes: the version line and the header lines after it,
// up to the first block line of an export (that line included) or up to and
// with the family block's line of a design file of our own, whose other
// block lines are passed over without being kept. No more than
// DESIGN_FILE_HEADER::s_max_header_size bytes are kept; a line is held only
// while it may be kept.
class HEADER_LINES
{
public:
    // Takes the next piece of the text; false once the lines are known.
    bool take(std::string_view piece)
    {
        for (std::size_t at = 0; at < piece.size();)
        {
            // Lines end as the reader ends them: at a line feed, a return,
            // or a return and a line feed (which may come in the next piece).
            if (m_after_return)
            {
                m_after_return = false;
                if (piece[at] == '\n')
                {
                    ++at;
                    continue;
                }
            }
            const std::size_t end = std::min(piece.find_first_of("\r\n", at), piece.size());
            if (!m_line_too_long)
            {
                m_line.append(piece.substr(at, end - at));
                m_line_too_long = m_line.size() > DESIGN_FILE_HEADER::s_max_header_size;
                if (m_line_too_long)
                    m_line.resize(s_prefix_size);
            }
            if (end == piece.size())
                return true;
            m_after_return = piece[end] == '\r';
            at = end + 1;
            if (!end_line(/*cut=*/false))
                return false;
        }
        return true;
    }
    // The text has ended: a last line without a line end counts.
    void finish()
    {
        if (!m_line.empty())
            end_line(/*cut=*/true);
    }
    const std::string& text() const { return m_text; }
    // The number of lines ended so far, the last line of the text included
    // once the text has ended.
    int line_count() const { return m_line_count; }
    // Whether the first block line of a design file of our own is the begin
    // line that a save writes first.
    bool begins_as_saved() const { return m_begins_as_saved; }
    // Whether a design file of our own holds the end line that a save writes
    // last: such a file was not cut short, whatever else it lacks.
    bool ends_as_saved() const { return m_ends_as_saved; }
    // The lines of a design file of our own that are neither its version
    // line nor lines of a block, as the reader names them.
    const IMPORT_DATA::FOREIGN_LINES& foreign_lines() const { return m_foreign_lines; }

private:
    // Enough of a line to tell what it is.
    static constexpr std::size_t s_prefix_size = 4096;

    // Files the line just ended (cut: the text ended inside it); false once
    // the lines are known.
    bool end_line(bool cut)
    {
        const std::string line = std::move(m_line);
        const bool too_long = m_line_too_long;
        ++m_line_count;
        m_line.clear();
        m_line_too_long = false;
        const auto starts = [&line](const std::string& prefix) { return line.rfind(prefix, 0) == 0; };
        const auto keep = [&]() {
            if (too_long || m_text.size() + line.size() + 1 > DESIGN_FILE_HEADER::s_max_header_size)
                return false;
            m_text += line;
            m_text += '\n';
            return true;
        };
        if (!m_version_seen)
        {
            if (line.empty())
                return true;
            m_version_seen = true;
            m_own = starts(IMPORT_DATA::s_zan_version_string + IMPORT_DATA::s_delimiter);
            // Another first line is neither kind: the reader says so.
            return keep() && (m_own || starts(IMPORT_DATA::s_zano_version_string + IMPORT_DATA::s_delimiter));
        }
        // A save writes no line but its version line and block lines: the
        // reader names any other (a line that the text ends inside only
        // when it cannot have begun as a block line).
        if (m_own && !line.empty() && !IMPORT_DATA::is_block_line(line, cut))
        {
            m_foreign_lines.add(m_line_count, line);
            return true;
        }
        if (!starts("BLOCK,"))
            return m_blocks_seen || m_own || keep();
        if (!m_blocks_seen)
            m_begins_as_saved = m_own && line == "BLOCK," + IMPORT_DATA::s_design_begin_block;
        m_ends_as_saved = m_ends_as_saved || (m_own && line == "BLOCK," + IMPORT_DATA::s_design_end_block);
        m_blocks_seen = true;
        if (!m_own || starts("BLOCK," + s_family_block + ","))
        {
            keep();
            return false;
        }
        return true;
    }

    static inline const std::string s_family_block = "family_definition";
    IMPORT_DATA::FOREIGN_LINES m_foreign_lines;
    std::string m_text;
    std::string m_line;
    bool m_line_too_long = false;
    bool m_after_return = false;
    bool m_version_seen = false;
    bool m_own = false;
    bool m_blocks_seen = false;
    bool m_begins_as_saved = false;
    bool m_ends_as_saved = false;
    int m_line_count = 0;
};

// The header lines of the file (see HEADER_LINES); a stream that fails
// gives its reason. cut_at: for a design file of our own that begins as a
// save does and ends before its family block without the end line, the
// number of its last line (a save writes the family block before its end
// line), else 0. foreign: the lines of a design file of our own, up to its
// family block, that are neither its version line nor lines of a block.
std::string read_header_lines(const std::string& file_name,
                              std::string& problem,
                              int& cut_at,
                              IMPORT_DATA::FOREIGN_LINES& foreign)
{
    cut_at = 0;
    MTL_ZIFSTREAM stream(file_name.c_str(), IMPORT_DATA::s_max_text_size);
    problem = stream_problem(stream);
    if (!problem.empty())
        return std::string();
    HEADER_LINES lines;
    std::string chunk(std::size_t(64) * 1024, '\0');
    for (;;)
    {
        stream.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
        const auto size = static_cast<std::size_t>(stream.gcount());
        if (!lines.take(std::string_view(chunk.data(), size)))
        {
            foreign = lines.foreign_lines();
            return lines.text();
        }
        if (!stream)
            break;
    }
    problem = stream_problem(stream);
    lines.finish();
    if (problem.empty() && lines.begins_as_saved() && !lines.ends_as_saved())
        cut_at = lines.line_count();
    foreign = lines.foreign_lines();
    return lines.text();
}
} // namespace

DESIGN_FILE_HEADER read_design_file_header(const std::string& file_name)
{
    DESIGN_FILE_HEADER result;
    int cut_at = 0;
    IMPORT_DATA::FOREIGN_LINES foreign;
    const std::string text = read_header_lines(file_name, result.problem, cut_at, foreign);
    IMPORT_DATA data;
    try
    {
        data.load_text(text, file_name);
    }
    catch (const ZAN_EXCEPTION& error)
    {
        // A file that starts as a design or an export but cannot be read is
        // damaged; the reader says why.
        if (result.problem.empty() && (data.key_exists_in_header(IMPORT_DATA::s_zan_version_string) ||
                                       data.key_exists_in_header(IMPORT_DATA::s_zano_version_string)))
            result.problem = error.get_message();
    }
    if (data.key_exists_in_header(IMPORT_DATA::s_zan_version_string))
    {
        result.format = DESIGN_FILE_TERMS::ZAN_FORMAT;
        result.version = data.get_header_data(IMPORT_DATA::s_zan_version_string);
        result.family = data.get_value_for_key("family_definition", "Family", 0);
        result.device = data.get_value_for_key("family_definition", "Device", 0);
        // A save writes its version line and block lines only: other lines
        // are the damage, not the lack of a family block (the import names
        // those of a file that names its family).
        if (result.family.empty() && foreign.count != 0 && result.problem.empty())
            result.problem = foreign.describe();
        if (result.family.empty() && result.problem.empty())
            result.cut_before_family_at = cut_at;
    }
    else if (data.key_exists_in_header(IMPORT_DATA::s_zano_version_string))
    {
        result.format = DESIGN_FILE_TERMS::ZANO_FORMAT;
        result.version = data.get_header_data(IMPORT_DATA::s_zano_version_string);
        result.family = data.get_header_data("FAMILY");
    }
    // A family read before the damage is no family to go by.
    if (!result.problem.empty())
    {
        result.family.clear();
        result.device.clear();
    }
    result.quoted_family = quote_file_text(result.family);
    return result;
}
