#pragma once

#include <filesystem>

// Changes the current folder for the lifetime of the object.
class CURRENT_DIR
{
public:
    explicit CURRENT_DIR(const std::filesystem::path& folder) : m_previous(std::filesystem::current_path())
    {
        std::filesystem::current_path(folder);
    }
    ~CURRENT_DIR() { std::filesystem::current_path(m_previous); }
    CURRENT_DIR(const CURRENT_DIR&) = delete;
    CURRENT_DIR& operator=(const CURRENT_DIR&) = delete;

private:
    std::filesystem::path m_previous;
};
