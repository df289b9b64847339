/*
 * Splits and joins path text with std::filesystem; only fullpath consults the current directory.
 */
#include "ksb_fio/fio_path.h"

#include <filesystem>

namespace fs = std::filesystem;

FIO_PATH::FIO_PATH(const std::string& text) : m_text(text) {}

std::string FIO_PATH::filename() const
{
    return fs::path(m_text).filename().string();
}

std::string FIO_PATH::directory() const
{
    return fs::path(m_text).parent_path().string();
}

std::string FIO_PATH::fullpath() const
{
    if (m_text.empty())
        return fs::current_path().string();
    return fs::absolute(fs::path(m_text)).lexically_normal().string();
}

// No normalising happens here: "a/b/x.txt" moved into "../c" becomes "a/b/../c/x.txt". An absolute
// folder wins because operator/ discards its left side.
FIO_PATH& FIO_PATH::cd(const std::string& folder)
{
    const fs::path current(m_text);
    const fs::path target = fs::path(current.parent_path()) / folder;
    m_text = (target / current.filename()).string();
    return *this;
}
