#include "front_end_terms.h"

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
        return "it is too large";
    case MTL_ZIF_STREAMBUF::NOT_OPENED:
        return "it cannot be opened";
    case MTL_ZIF_STREAMBUF::READ_FAILED:
        return "it cannot be read";
    default:
        return stream.is_open() ? std::string() : "it cannot be opened";
    }
}

// The end of the first block line of the text, its line end included, or
// npos while no block line is whole (complete: the text read is all of it).
std::size_t block_line_end(std::string_view text, bool complete)
{
    for (std::size_t begin = 0; begin < text.size();)
    {
        const std::size_t end = text.find_first_of("\r\n", begin);
        if (text.compare(begin, 6, "BLOCK,") == 0)
        {
            if (end == std::string_view::npos)
                return complete ? text.size() : std::string_view::npos;
            return end + 1;
        }
        if (end == std::string_view::npos)
            break;
        begin = end + 1;
    }
    return std::string_view::npos;
}

// The header lines of the file (see DESIGN_FILE_HEADER), without the
// version check that the reader makes; a stream that fails gives its reason.
std::string read_header_lines(const std::string& file_name, std::string& problem)
{
    MTL_ZIFSTREAM stream(file_name.c_str(), IMPORT_DATA::s_max_text_size);
    problem = stream_problem(stream);
    if (!problem.empty())
        return std::string();
    constexpr std::size_t s_chunk = 64 * 1024;
    std::string text;
    while (stream && text.size() < DESIGN_FILE_HEADER::s_max_header_size)
    {
        const std::size_t before = text.size();
        const std::size_t wanted = std::min(s_chunk, DESIGN_FILE_HEADER::s_max_header_size - before);
        text.resize(before + wanted);
        stream.read(&text[before], static_cast<std::streamsize>(wanted));
        text.resize(before + static_cast<std::size_t>(stream.gcount()));
        const std::size_t end = block_line_end(text, !stream);
        if (end != std::string_view::npos)
        {
            text.resize(end);
            return text;
        }
    }
    problem = stream_problem(stream);
    // Past the bound, only whole lines count.
    if (stream)
        text.resize(text.find_last_of("\r\n") == std::string::npos ? 0 : text.find_last_of("\r\n") + 1);
    return text;
}
} // namespace

DESIGN_FILE_HEADER read_design_file_header(const std::string& file_name)
{
    DESIGN_FILE_HEADER result;
    const std::string text = read_header_lines(file_name, result.problem);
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
            result.problem = error.what();
    }
    if (data.key_exists_in_header(IMPORT_DATA::s_zan_version_string))
    {
        result.format = DESIGN_FILE_TERMS::ZAN_FORMAT;
        result.version = data.get_header_data(IMPORT_DATA::s_zan_version_string);
        result.family = data.get_value_for_key("family_definition", "Family", 0);
        // A save writes its version line and block lines only.
        const std::size_t foreign = data.get_foreign_header_count();
        if (result.family.empty() && foreign != 0 && result.problem.empty())
            result.problem =
                std::to_string(foreign) + " of its first lines are neither its version line nor lines of a block";
    }
    else if (data.key_exists_in_header(IMPORT_DATA::s_zano_version_string))
    {
        result.format = DESIGN_FILE_TERMS::ZANO_FORMAT;
        result.version = data.get_header_data(IMPORT_DATA::s_zano_version_string);
        result.family = data.get_header_data("FAMILY");
    }
    // A family read before the damage is no family to go by.
    if (!result.problem.empty())
        result.family.clear();
    return result;
}
