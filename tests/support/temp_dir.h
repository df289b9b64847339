#pragma once

#include <filesystem>
#include <fstream>
#include <string>

// A fresh folder under the system's temporary folder, removed with its
// contents when the object goes.
class TEMP_DIR
{
public:
    TEMP_DIR()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "wtr_test_XXXXXX").string();
        m_path = mkdtemp(pattern.data());
    }
    ~TEMP_DIR()
    {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    TEMP_DIR(const TEMP_DIR&) = delete;
    TEMP_DIR& operator=(const TEMP_DIR&) = delete;

    const std::filesystem::path& path() const { return m_path; }

    // Writes bytes to a file inside the folder and returns its full path.
    std::string write(const std::string& name, const std::string& bytes) const
    {
        const std::filesystem::path file = m_path / name;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream out(file, std::ios::binary);
        out << bytes;
        return file.string();
    }

private:
    std::filesystem::path m_path;
};
