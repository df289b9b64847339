/*
 * Each query goes through std::filesystem's error-code overloads, so one that fails, for instance
 * on an unreadable folder, answers false instead of throwing. An empty path answers false unasked.
 */
#include "ksb_fio/fio_file_system.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

bool FIO_FILE_SYSTEM::exists(const FIO_PATH& path)
{
    std::error_code ec;
    return !path.text().empty() && fs::exists(fs::path(path.text()), ec);
}

bool FIO_FILE_SYSTEM::is_file(const FIO_PATH& path)
{
    std::error_code ec;
    return !path.text().empty() && fs::is_regular_file(fs::path(path.text()), ec);
}

bool FIO_FILE_SYSTEM::is_directory(const FIO_PATH& path)
{
    std::error_code ec;
    return !path.text().empty() && fs::is_directory(fs::path(path.text()), ec);
}
