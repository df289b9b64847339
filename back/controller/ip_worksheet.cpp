#include "ip_worksheet.h"

#include "ip_worksheet_impl_kz.h"
#include "wavenholt/ip_worksheet_impl_wv.h"

IP_WORKSHEET::IP_WORKSHEET(ZAN_FAMILY family, MODEL* model, const XML_PARSER_ZAN& reader)
    : WORKSHEET(model, s_name, reader), m_family(family)
{
}

IP_WORKSHEET::~IP_WORKSHEET() = default;

void IP_WORKSHEET::update_ips()
{
    propagate_changes();
}

std::unique_ptr<IP_WORKSHEET_IMPL> IP_WORKSHEET::create_impl(ZAN_FAMILY family)
{
    switch (family)
    {
    case ZAN_FAMILY::WAVENHOLT:
        return std::make_unique<IP_WORKSHEET_IMPL_WV>();
    case ZAN_FAMILY::KAZRIN:
        return std::make_unique<IP_WORKSHEET_IMPL_KZ>();
    default:
        return nullptr;
    }
}
