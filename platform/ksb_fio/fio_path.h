#pragma once

#include <string>

// A file path as the base library models it: a directory part and a file name.
// Relative paths are taken relative to the current directory when made absolute.
class FIO_PATH
{
public:
    FIO_PATH() = default;
    explicit FIO_PATH(const std::string& text);

    // The path as text, as given or as changed by cd.
    const std::string& text() const { return m_text; }
    // The last component of the path (the whole text when it has no folders).
    std::string filename() const;
    // The folder part of the path (empty when the path is a bare name).
    std::string directory() const;
    // The absolute, lexically normalised path text.
    std::string fullpath() const;
    // Moves the path into another folder and keeps its file name. An absolute
    // folder replaces the current one; a relative folder is entered from it.
    FIO_PATH& cd(const std::string& folder);

private:
    std::string m_text;
};
