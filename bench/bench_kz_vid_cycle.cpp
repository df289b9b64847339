// One cell edit on the bundled sample Talvex 10 design, opened on the
// bundled part with a VID core rail with the junction temperature computed,
// through the controller as a front end drives it: VID off (argument 0)
// against VID on (argument 1), where the VID calculator evaluates the design
// at its own voltages and at the part's VID step before the final
// calculation.

#include "support/controller_messages.h"

#include "controller.h"
#include "controller_test_access.h"
#include "kazrin/pe_manager_kz.h"
#include "model.h"
#include "talvex10_vid_sample.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace
{
// A working folder with the design, read with the bundled data; removed at
// the end.
class DESIGN_FOLDER
{
public:
    explicit DESIGN_FOLDER(bool vid_on)
    {
        char name[] = "/tmp/wtr_bench_XXXXXX";
        if (mkdtemp(name) == nullptr)
            throw std::runtime_error("cannot create a temporary folder");
        m_path = name;
        std::ofstream(m_path / "design.wtr") << talvex10_vid_sample_design(WTR_SOURCE_DATA_DIR, vid_on);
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
