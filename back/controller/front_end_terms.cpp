#include "front_end_terms.h"

#include "import_data.h"

#include "ksb_mtl/mtl_zifstream.h"

#include <stdexcept>
#include <string_view>

namespace
{
// The lines of a design or export file up to the one that names the family.
// A read that fails leaves by the exception.
std::string read_family_lines(const std::string& file_name)
{
    MTL_ZIFSTREAM stream(file_name.c_str(), IMPORT_DATA::s_max_text_size);
    if (stream.failure() == MTL_ZIF_STREAMBUF::DAMAGED_GZIP)
        throw std::runtime_error("it is a damaged gzip file");
    if (!stream.is_open() || stream.fail())
        throw std::runtime_error("it cannot be opened");
    std::string text;
    std::string line;
    bool own = false;
    while (std::getline(stream, line))
    {
        text += line;
        text += '\n';
        const std::string_view view(line);
        if (view.rfind(IMPORT_DATA::s_zan_version_string + ",", 0) == 0)
            own = true;
        if (view.rfind("BLOCK,", 0) == 0 && (!own || view.rfind("BLOCK,family_definition,", 0) == 0))
            break;
    }
    if (stream.failure() == MTL_ZIF_STREAMBUF::DAMAGED_GZIP)
        throw std::runtime_error("it is a damaged gzip file");
    if (stream.is_too_large())
        throw std::runtime_error("it is too large");
    return text;
}
} // namespace

DESIGN_FILE_FAMILY_NAME read_design_file_family(const std::string& file_name)
{
    DESIGN_FILE_FAMILY_NAME result;
    IMPORT_DATA data;
    try
    {
        data.load_text(read_family_lines(file_name), file_name);
    }
    catch (const std::exception& error)
    {
        // A file that starts as a design or an export but cannot be read is
        // damaged; the reader says why.
        if (data.key_exists_in_header(IMPORT_DATA::s_zan_version_string) ||
            data.key_exists_in_header(IMPORT_DATA::s_zano_version_string))
            result.problem = error.what();
        return result;
    }
    if (data.key_exists_in_header(IMPORT_DATA::s_zano_version_string) &&
        !data.key_exists_in_header(IMPORT_DATA::s_zan_version_string))
    {
        result.format = DESIGN_FILE_TERMS::ZANO_FORMAT;
        result.family = data.get_header_data("FAMILY");
    }
    else if (data.key_exists_in_header(IMPORT_DATA::s_zan_version_string))
    {
        result.format = DESIGN_FILE_TERMS::ZAN_FORMAT;
        result.family = data.get_value_for_key("family_definition", "Family", 0);
        // A save writes its version line and block lines only.
        const std::size_t foreign = data.get_foreign_header_count();
        if (result.family.empty() && foreign != 0)
            result.problem =
                std::to_string(foreign) + " of its first lines are neither its version line nor lines of a block";
    }
    return result;
}
