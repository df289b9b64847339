#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>

#include <stdlib.h>
#include <unistd.h>

// Shared by the fuzz harnesses: a working folder for the whole run, the
// files written into it, and the clean refusal of the engine data readers.
// Whatever else escapes a harness ends the run as a finding, as do crashes,
// sanitizer reports, hangs and memory blow-ups.
namespace FUZZ
{
// A private folder, made on first use and kept for the process.
inline const std::filesystem::path& work_dir()
{
    static const std::filesystem::path s_dir = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "wtr_fuzz_XXXXXX").string();
        const char* made = mkdtemp(pattern.data());
        if (made == nullptr)
            abort();
        return std::filesystem::path(made);
    }();
    return s_dir;
}

// Writes bytes to a file of the working folder; returns its path.
inline std::string write_file(const std::string& name, const uint8_t* data, std::size_t size)
{
    const std::filesystem::path path = work_dir() / name;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return path.string();
}

inline std::string write_file(const std::string& name, const std::string& text)
{
    return write_file(name, reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

// The engine data readers of platform/ refuse with std::runtime_error
// naming the file and the line; that is their clean refusal.
inline bool refused_by_engine_reader(const std::function<void()>& reader)
{
    try
    {
        reader();
        return false;
    }
    catch (const std::runtime_error&)
    {
        return true;
    }
}

// Sets WTR_COMMON_DIR to the working folder once, so that readers that find
// their files below the common data folder read the files of the harness.
inline void use_work_dir_as_common_dir()
{
    static const bool s_done = [] {
        setenv("WTR_COMMON_DIR", work_dir().c_str(), 1);
        return true;
    }();
    (void)s_done;
}
} // namespace FUZZ
