#pragma once

// The bundled sample design on the Talvex 10 part with a VID core rail, for
// tests and benchmarks.

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>

// The sample design of the data folder on the part with a VID core rail
// (T10M016, transceiver grade 3, PK35A, extended: VCCL 0.82 V to 0.90 V,
// default 0.85 V, VID step 880 mV), its core rail at 0.90 V, VID on or off;
// the junction temperature is computed from the ambient temperature and the
// case-to-air resistance, as in the sample.
inline std::string talvex10_vid_sample_design(const std::string& data_dir, bool vid_on)
{
    std::ifstream sample(data_dir + "/samples/talvex10_sample.wtr");
    std::stringstream text;
    text << sample.rdbuf();
    std::string design = text.str();
    const std::pair<std::string, std::string> changes[] = {
        {"Device,T10M027,XCVRGrade,Grade 2,Package,PK45B (45 mm<_VESSIK_COMMA_> 1760 balls)",
         "Device,T10M016,XCVRGrade,Grade 3,Package,PK35A (35 mm<_VESSIK_COMMA_> 1152 balls)"},
        {"Main_VCCLVoltage,0.85 V", "Main_VCCLVoltage,0.90 V"},
        {"Main_VIDEnabled,Off", vid_on ? "Main_VIDEnabled,On" : "Main_VIDEnabled,Off"}};
    for (const auto& [from, to] : changes)
    {
        const size_t at = design.find(from);
        if (at == std::string::npos)
            throw std::runtime_error("the sample design no longer holds " + from);
        design.replace(at, from.size(), to);
    }
    return design;
}
