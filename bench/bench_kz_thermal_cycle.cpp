// One cell edit on the bundled sample Talvex 10 design scaled to 100 and
// 1,000 rows on the Logic, RAM, DSP, I/O and transceiver pages, VID off and
// the junction temperature computed, through the controller as a front end
// drives it, with the time of its thermal power function and thermal solve;
// and, apart, the leakage rebuild of that design.

#include "support/controller_messages.h"

#include "controller.h"
#include "controller_test_access.h"
#include "kazrin/pe_manager_kz.h"
#include "model.h"

#include <benchmark/benchmark.h>

#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
// Replaces the first occurrence; whether there was one.
bool replace_first(std::string& text, const std::string& from, const std::string& to)
{
    const size_t at = text.find(from);
    if (at == std::string::npos)
        return false;
    text.replace(at, from.size(), to);
    return true;
}

// The sample design with its rows of the scaled pages repeated to `rows`
// rows each (module names made unique), the junction computed from the
// ambient and the case-to-air resistance.
std::string design(int64_t rows)
{
    std::ifstream sample(std::string(WTR_SOURCE_DATA_DIR) + "/samples/talvex10_sample.wtr");
    std::vector<std::string> kept;
    std::vector<std::vector<std::string>> scaled(5);
    const std::vector<std::string> groups = {"logic_row_group", "ram_row_group", "dsp_row_group", "io_row_group",
                                             "xcvr_row"};
    std::string line;
    while (std::getline(sample, line))
    {
        bool row = false;
        for (size_t i = 0; i < groups.size(); ++i)
        {
            if (line.rfind("BLOCK," + groups[i] + ",", 0) == 0)
            {
                scaled[i].push_back(line);
                row = true;
            }
        }
        if (!row)
            kept.push_back(line);
    }
    std::string text;
    for (std::string kept_line : kept)
    {
        replace_first(kept_line, "Main_TjMode,User entered", "Main_TjMode,Computed");
        if (kept_line.rfind("BLOCK,thermal_mode,", 0) == 0)
            kept_line = "BLOCK,thermal_mode,ThermalCalcMode,Find TJ from TA and Psi CA";
        text += kept_line + "\n";
    }
    for (const std::vector<std::string>& lines : scaled)
    {
        for (int64_t i = 0; i < rows; ++i)
        {
            std::string row = lines[static_cast<size_t>(i) % lines.size()];
            const std::string unique = "top|r" + std::to_string(i) + "_";
            if (!replace_first(row, "Module,top|", "Module," + unique))
                replace_first(row, "MODULE,top|", "MODULE," + unique);
            text += row + "\n";
        }
    }
    return text;
}

// A working folder with the design, read with the bundled data; removed at
// the end.
class DESIGN_FOLDER
{
public:
    explicit DESIGN_FOLDER(int64_t rows)
    {
        char name[] = "/tmp/wtr_bench_XXXXXX";
        if (mkdtemp(name) == nullptr)
            throw std::runtime_error("cannot create a temporary folder");
        m_path = name;
        std::ofstream(m_path / "design.wtr") << design(rows);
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

// One model with the generated design opened, destroyed at the end.
class OPEN_DESIGN
{
public:
    explicit OPEN_DESIGN(int64_t rows) : m_folder(rows)
    {
        m_id = CONTROLLER::create_model_instance();
        push(m_id, {"initialize_controller", "1", "Talvex 10"});
        pull_all(m_id);
        bool imported = false;
        push(m_id, {"button_push", "import", m_folder.design_file()});
        pull_all(m_id, "data_imported", &imported);
        if (!imported)
            throw std::runtime_error("the generated design did not open");
        if (!manager().has_thermal_model())
            throw std::runtime_error("the generated design has no thermal model");
    }
    ~OPEN_DESIGN() { CONTROLLER::destroy_model_instance(m_id); }
    OPEN_DESIGN(const OPEN_DESIGN&) = delete;
    OPEN_DESIGN& operator=(const OPEN_DESIGN&) = delete;

    long id() const { return m_id; }
    PE_MANAGER_KZ& manager() const
    {
        auto* manager = dynamic_cast<PE_MANAGER_KZ*>(CONTROLLER_TEST_ACCESS::get_model(m_id)->get_pe_manager());
        if (manager == nullptr)
            throw std::runtime_error("the model has no Talvex 10 manager");
        return *manager;
    }

private:
    DESIGN_FOLDER m_folder;
    long m_id = -1;
};

// One edit of a logic row's toggle rate with its pulls; the thermal steps'
// time per edit as counters.
void cell_edit(benchmark::State& state)
{
    const int64_t rows = state.range(0);
    const OPEN_DESIGN model(rows);
    const QString row = QString::number(rows / 2);
    const PE_MANAGER_BASE::PHASE_TIMES before = model.manager().get_phase_times();
    int64_t count = 0;
    int64_t messages = 0;
    for (auto _ : state)
    {
        // Two values in turn, so that every edit changes the cell.
        push(model.id(), {"set_cell", "LOGICUSERINPUT_TOGGLE_RATE", row, "0", count % 2 == 0 ? "30%" : "40%"});
        messages += pull_all(model.id());
        ++count;
    }
    const PE_MANAGER_BASE::PHASE_TIMES& after = model.manager().get_phase_times();
    state.counters["rows"] = static_cast<double>(rows);
    state.counters["messages"] = static_cast<double>(messages) / static_cast<double>(count);
    state.counters["power_function_ms"] =
        1e3 * (after.thermal_power_function - before.thermal_power_function) / static_cast<double>(count);
    state.counters["thermal_solve_ms"] =
        1e3 * (after.thermal_solving - before.thermal_solving) / static_cast<double>(count);
}

// The leakage tree of the opened design rebuilt, alone.
void leakage_rebuild(benchmark::State& state)
{
    const OPEN_DESIGN model(state.range(0));
    PE_MANAGER_KZ& manager = model.manager();
    for (auto _ : state)
        manager.rebuild_leakage_power_elements();
    state.counters["rows"] = static_cast<double>(state.range(0));
}

} // namespace

BENCHMARK(cell_edit)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(leakage_rebuild)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
