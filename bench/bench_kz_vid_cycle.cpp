// One cell edit on the bundled sample Talvex 10 design, opened on the
// bundled part with a VID core rail with the junction temperature computed,
// through the controller as a front end drives it: VID off (argument 0)
// against VID on (argument 1), where the VID calculator evaluates the design
// at its own voltages and at the part's VID step before the final
// calculation.

#include "controller.h"
#include "controller_test_access.h"
#include "kazrin/pe_manager_kz.h"
#include "model.h"

#include <benchmark/benchmark.h>

#include <QStringList>
#include <QVariant>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <utility>

namespace
{
void push(long model_id, const QStringList& items)
{
    CONTROLLER::push_message(model_id, QVariant(items));
}

int64_t pull_all(long model_id)
{
    int64_t count = 0;
    while (CONTROLLER::pull_message(model_id).isValid())
        ++count;
    return count;
}

// The sample design on T10M016, transceiver grade 3, PK35A, extended (VCCL
// 0.82 V to 0.90 V, VID step 880 mV), its core rail at 0.90 V, VID as
// given, the junction computed from the ambient and the case-to-air
// resistance.
std::string design(bool vid_on)
{
    std::ifstream sample(std::string(WTR_SOURCE_DATA_DIR) + "/samples/talvex10_sample.wtr");
    std::stringstream text;
    text << sample.rdbuf();
    std::string result = text.str();
    const std::pair<const char*, std::string> changes[] = {
        {"Device,T10M027,XCVRGrade,Grade 2,Package,PK45B \\(45 mm<_VESSIK_COMMA_> 1760 balls\\)",
         "Device,T10M016,XCVRGrade,Grade 3,Package,PK35A (35 mm<_VESSIK_COMMA_> 1152 balls)"},
        {"Main_VCCLVoltage,0\\.85 V", "Main_VCCLVoltage,0.90 V"},
        {"Main_VIDEnabled,Off", vid_on ? "Main_VIDEnabled,On" : "Main_VIDEnabled,Off"},
        {"Main_TjMode,User entered", "Main_TjMode,Computed"},
        {"ThermalCalcMode,Find TJ from TA and TJMAX", "ThermalCalcMode,Find TJ from TA and Psi CA"}};
    for (const auto& [from, to] : changes)
        result = std::regex_replace(result, std::regex(from), to);
    return result;
}

// A working folder with the design and a copy of the bundled data whose
// transceiver grades carry a grade code ("G1" for "1" and so on), so that
// the thermal-model catalogue names the part's model; removed at the end.
class DESIGN_FOLDER
{
public:
    explicit DESIGN_FOLDER(bool vid_on)
    {
        char name[] = "/tmp/wtr_bench_XXXXXX";
        if (mkdtemp(name) == nullptr)
            throw std::runtime_error("cannot create a temporary folder");
        m_path = name;
        std::ofstream(m_path / "design.wtr") << design(vid_on);
        std::filesystem::copy(std::string(WTR_SOURCE_DATA_DIR) + "/wtr", m_path / "wtr",
                              std::filesystem::copy_options::recursive);
        const std::filesystem::path devices = m_path / "wtr" / "devices.wtrdb";
        std::stringstream text;
        text << std::ifstream(devices).rdbuf();
        std::ofstream(devices, std::ios::trunc)
            << std::regex_replace(text.str(), std::regex("<XCVR_GRADE VALUE=\"([0-9])\""), "<XCVR_GRADE VALUE=\"G$1\"");
        setenv("WTR_COMMON_DIR", m_path.c_str(), 1);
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

// One edit of a logic row's toggle rate with its pulls.
void vid_cell_edit(benchmark::State& state)
{
    const bool vid_on = state.range(0) != 0;
    const DESIGN_FOLDER folder(vid_on);
    const long id = CONTROLLER::create_model_instance();
    push(id, {"initialize_controller", "1", "Talvex 10"});
    pull_all(id);
    push(id, {"button_push", "import", folder.design_file()});
    pull_all(id);
    auto* manager = dynamic_cast<PE_MANAGER_KZ*>(CONTROLLER_TEST_ACCESS::get_model(id)->get_pe_manager());
    if (manager == nullptr || !manager->has_thermal_model() || (manager->get_vid_power_savings() > 0.0) != vid_on)
        throw std::runtime_error("the design did not open as asked");
    int64_t count = 0;
    int64_t messages = 0;
    for (auto _ : state)
    {
        // Two values in turn, so that every edit changes the cell.
        push(id, {"set_cell", "LOGICUSERINPUT_TOGGLE_RATE", "0", "0", count % 2 == 0 ? "30%" : "40%"});
        messages += pull_all(id);
        ++count;
    }
    state.counters["vid"] = vid_on ? 1.0 : 0.0;
    state.counters["savings_w"] = manager->get_vid_power_savings();
    state.counters["messages"] = static_cast<double>(messages) / static_cast<double>(count);
    CONTROLLER::destroy_model_instance(id);
}
} // namespace

BENCHMARK(vid_cell_edit)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
