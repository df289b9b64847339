#pragma once

#include <QString>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <unistd.h>

// A working folder (the current folder too, so no settings file of the user
// is read) holding one design file, removed again at the end; the data
// folder is the source tree's.
class DESIGN_FOLDER
{
public:
    explicit DESIGN_FOLDER(const std::string& design)
    {
        char name[] = "/tmp/wtr_bench_XXXXXX";
        if (mkdtemp(name) == nullptr)
            throw std::runtime_error("cannot create a temporary folder");
        m_path = name;
        std::ofstream(m_path / "design.wtr") << design;
        setenv("WTR_COMMON_DIR", WTR_SOURCE_DATA_DIR, 1);
        m_previous = std::filesystem::current_path();
        std::filesystem::current_path(m_path);
    }
    ~DESIGN_FOLDER()
    {
        std::filesystem::current_path(m_previous);
        std::filesystem::remove_all(m_path);
    }
    DESIGN_FOLDER(const DESIGN_FOLDER&) = delete;
    DESIGN_FOLDER& operator=(const DESIGN_FOLDER&) = delete;

    QString design_file() const { return QString::fromStdString((m_path / "design.wtr").string()); }

private:
    std::filesystem::path m_path;
    std::filesystem::path m_previous;
};
