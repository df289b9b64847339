#include "ip_worksheet.h"

IP_WORKSHEET::IP_WORKSHEET(ZAN_FAMILY family, MODEL* model, const XML_PARSER_ZAN& reader)
    : WORKSHEET(model, s_name, reader), m_family(family)
{
}

IP_WORKSHEET::~IP_WORKSHEET() = default;

void IP_WORKSHEET::update_ips()
{
    propagate_changes();
}
