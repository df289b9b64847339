#include "front_end_terms.h"

#include "import_data.h"

DESIGN_FILE_FAMILY_NAME read_design_file_family(const std::string& file_name)
{
    const IMPORT_DATA data(file_name);
    DESIGN_FILE_FAMILY_NAME result{data.get_import_format(), std::string()};
    switch (result.format)
    {
    case DESIGN_FILE_TERMS::ZANO_FORMAT:
        result.family = data.get_header_data("FAMILY");
        break;
    case DESIGN_FILE_TERMS::ZAN_FORMAT:
        result.family = data.get_value_for_key("family_definition", "Family", 0);
        break;
    }
    return result;
}
