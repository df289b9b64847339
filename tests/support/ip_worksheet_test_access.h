#pragma once

#include "ip_worksheet.h"
#include "ip_worksheet_impl.h"

#include <memory>
#include <utility>

// Puts an implementation of the test's own in place of the family's, with
// the IP type table that it fills, so that tests choose the types and row
// builders that the page uses.
class IP_WORKSHEET_TEST_ACCESS
{
public:
    static void replace_impl(IP_WORKSHEET& worksheet, std::unique_ptr<IP_WORKSHEET_IMPL> impl)
    {
        worksheet.m_impl = std::move(impl);
        worksheet.m_ip_types.clear();
        worksheet.m_impl->initialize(worksheet.m_ip_types);
    }
};
