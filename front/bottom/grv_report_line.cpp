/*
 * Writes report lines as UTF-8 to the standard streams and keeps one atomic count of error lines
 * for the whole process; a last helper opens files or throws.
 */
#include "grv_report_line.h"

#include "grv_format.h"

#include <QFile>

#include <atomic>
#include <iostream>
#include <stdexcept>

namespace
{
std::atomic<int> s_error_lines{0};
} // namespace

void grv_write_report_line(const QString& line)
{
    // The blank counts: "E | x" adds one, "Error" adds none.
    if (line.startsWith(QLatin1String("E ")))
        ++s_error_lines;
    grv_write_utf8(std::cout, line) << std::endl;
}

void grv_write_failure_line(const QString& line)
{
    ++s_error_lines;
    grv_write_utf8(std::cerr, line) << std::endl;
}

int grv_report_error_count()
{
    return s_error_lines.load();
}

void grv_open_file(QFile& file, QIODevice::OpenMode mode, const char* purpose)
{
    if (!file.open(mode))
        throw std::runtime_error(QStringLiteral("Can't open '%1' for %2: %3")
                                     .arg(file.fileName(), QString::fromUtf8(purpose), file.errorString())
                                     .toStdString());
}
