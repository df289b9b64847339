#include "worksheet_factory.h"

#include "helpers.h"
#include "ip_worksheet.h"

std::unique_ptr<WORKSHEET> create_worksheet(ZAN_FAMILY family,
                                            const std::string& page_name,
                                            MODEL* model,
                                            const XML_PARSER_ZAN& reader)
{
    if (HELPERS::to_upper(page_name) == IP_WORKSHEET::s_name)
        return std::make_unique<IP_WORKSHEET>(family, model, reader);
    return std::make_unique<WORKSHEET>(model, page_name, reader);
}
