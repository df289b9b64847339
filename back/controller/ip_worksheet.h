#pragma once

#include "ip_worksheet_impl.h"
#include "worksheet.h"
#include "zan_family.h"

#include <memory>

// The page "IO-IP": general-purpose I/O and hard IP entries that generate
// rows on other pages. For now it regenerates nothing: an update of its
// entries only passes their changes on.
class IP_WORKSHEET : public WORKSHEET
{
public:
    static constexpr const char* s_name = "IO-IP";

    // The page "IO-IP" of the model for the family.
    IP_WORKSHEET(ZAN_FAMILY family, MODEL* model, const XML_PARSER_ZAN& reader);
    ~IP_WORKSHEET() override;

    void update_ips() override;

    // The family's implementation of the page: Serenta (WAVENHOLT) and
    // Talvex 10 (KAZRIN) have one, every other family none (null).
    static std::unique_ptr<IP_WORKSHEET_IMPL> create_impl(ZAN_FAMILY family);

    ZAN_FAMILY get_family() const { return m_family; }

private:
    ZAN_FAMILY m_family;
};
