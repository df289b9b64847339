#pragma once

// A copy of the bundled data whose transceiver grades carry a grade code,
// for the tests and benchmarks that need the Talvex 10 thermal model.

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

// Copies the data folder's "wtr" folder below the target, with every
// one-digit transceiver grade value written with a letter before it ("1"
// becomes "G1"; the user strings stay), so that the manager reads a grade
// code and the catalogue names the part's thermal model.
inline void copy_data_with_grade_codes(const std::string& data_dir, const std::filesystem::path& target)
{
    std::filesystem::copy(data_dir + "/wtr", target / "wtr", std::filesystem::copy_options::recursive);
    const std::filesystem::path devices = target / "wtr" / "devices.wtrdb";
    std::stringstream text;
    text << std::ifstream(devices).rdbuf();
    std::string coded = text.str();
    const std::string tag = "<XCVR_GRADE VALUE=\"";
    for (size_t at = coded.find(tag); at != std::string::npos; at = coded.find(tag, at + tag.size()))
    {
        if (std::isdigit(static_cast<unsigned char>(coded[at + tag.size()])) != 0 && coded[at + tag.size() + 1] == '"')
            coded.insert(at + tag.size(), "G");
    }
    std::ofstream(devices, std::ios::trunc) << coded;
}
