#pragma once

// The bundled data for tests that need the thermal model of a Talvex 10
// part: the thermal-model catalogue reads a grade code from the second
// character of the transceiver grade, so the copy names the grades "G1",
// "G2" and so on (shown as before, so designs that name a grade by what is
// shown open unchanged).

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

inline void copy_talvex10_data_with_grade_codes(const std::filesystem::path& target)
{
    const std::string data_dir = std::string(WTR_TEST_SOURCE_DIR) + "/../data";
    std::filesystem::copy(data_dir + "/wtr", target / "wtr", std::filesystem::copy_options::recursive);
    const std::filesystem::path devices = target / "wtr" / "devices.wtrdb";
    std::stringstream text;
    text << std::ifstream(devices).rdbuf();
    const std::string coded =
        std::regex_replace(text.str(), std::regex("<XCVR_GRADE VALUE=\"([0-9])\""), "<XCVR_GRADE VALUE=\"G$1\"");
    std::ofstream(devices, std::ios::trunc) << coded;
}
