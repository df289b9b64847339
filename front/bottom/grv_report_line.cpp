#include "grv_report_line.h"

#include "grv_format.h"

#include <atomic>
#include <iostream>

namespace
{
std::atomic<int> s_error_lines{0};
} // namespace

void grv_write_report_line(const QString& line)
{
    if (line.startsWith(QLatin1String("E ")))
        ++s_error_lines;
    grv_write_utf8(std::cout, line) << std::endl;
}

int grv_report_error_count()
{
    return s_error_lines.load();
}
