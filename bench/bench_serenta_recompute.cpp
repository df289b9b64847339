// A full recompute ("recalculate") and a one-cell edit of a logic row's
// toggle rate on Serenta designs of 10 to 10,000 logic rows, built from the
// bundled Serenta data with the junction temperature computed from the
// ambient, all through the controller as a front end drives it.

#include "support/controller_messages.h"

#include "controller.h"
#include "controller_test_access.h"
#include "model.h"
#include "pe_manager_base.h"
#include "support/design_folder.h"

#include <benchmark/benchmark.h>

#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace
{
// The bundled sample's settings with `rows` logic rows of their own sizes,
// adding up to about 150,000 half ALMs.
std::string design(int64_t rows)
{
    std::string text = "ZAN_IMPORT_VERSION,4.2\n\n"
                       "BLOCK,family_definition,Family,Serenta,Device,S5M050,XCVRGrade,Grade 1,Package,SP42A (42 "
                       "mm<_VESSIK_COMMA_> 1517 balls),TempGrade,Extended (engineering sample),PowerChar,Typical,"
                       "Main_VCCLVoltage,0.80 V,Main_VIDEnabled,On,Main_User_Tj,85,Main_TjMode,Computed\n";
    for (int64_t row = 0; row < rows; ++row)
    {
        // The design's size stays that of the sample whatever the row
        // count, so that the device is never overfilled and the thermal
        // solve has the same work.
        const int64_t half_alms = std::max<int64_t>(1, 150000 / rows * (50 + (row * 37) % 100) / 100);
        text += "BLOCK,logic_row_group,LOGICUSERINPUT_MODULE,top|m" + std::to_string(row) +
                ",LOGICUSERINPUT_NUM_HALF_ALM," + std::to_string(half_alms) + ",LOGICUSERINPUT_NUM_FF," +
                std::to_string(half_alms * 3 / 2) + ",LOGICUSERINPUT_CLOCK_FREQ," + std::to_string(200 + row % 200) +
                ",LOGICUSERINPUT_TOGGLE_RATE," + std::to_string(5 + row % 20) + "%\n";
    }
    text += "BLOCK,thermal_mode,ThermalCalcMode,Find TJ from TA and Psi CA\n"
            "BLOCK,thermal_settings,ThermalRecalcMode,Automatic,ThermalTA,25,ThermalTJMAX,100,ThermalPsiCAInput,2,"
            "ThermalApplyMargin,Yes,ThermalTsdMethod,Hottest die\n";
    return text;
}


// One model with the generated design opened, destroyed at the end.
class OPEN_DESIGN
{
public:
    explicit OPEN_DESIGN(int64_t rows) : m_folder(design(rows))
    {
        m_id = CONTROLLER::create_model_instance();
        push(m_id, {"initialize_controller", "1", "Serenta"});
        pull_all(m_id);
        bool imported = false;
        push(m_id, {"button_push", "import", m_folder.design_file()});
        pull_all(m_id, "data_imported", &imported);
        if (!imported)
            throw std::runtime_error("the generated design did not open");
    }
    ~OPEN_DESIGN() { CONTROLLER::destroy_model_instance(m_id); }
    OPEN_DESIGN(const OPEN_DESIGN&) = delete;
    OPEN_DESIGN& operator=(const OPEN_DESIGN&) = delete;

    long id() const { return m_id; }

private:
    DESIGN_FOLDER m_folder;
    long m_id = -1;
};

// Runs `step` once per iteration and reports, per iteration, the messages
// pulled and the shares of the update's time that the manager spent building
// elements, filling the thermal power function, solving the thermal model
// and making the rail currents; the rest (translating and sending the
// outputs, validation) is the output share, of which the model's
// translation of every row after a solve is given on its own as well.
template <typename STEP>
void measure(benchmark::State& state, const OPEN_DESIGN& model, STEP step)
{
    const auto* manager =
        dynamic_cast<const PE_MANAGER_BASE*>(CONTROLLER_TEST_ACCESS::get_model(model.id())->get_pe_manager());
    if (manager == nullptr)
        throw std::runtime_error("the model has no power manager");
    const PE_MANAGER_BASE::PHASE_TIMES before = manager->get_phase_times();
    int64_t messages = 0;
    int64_t count = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
    {
        step(count);
        messages += pull_all(model.id());
        ++count;
    }
    const double total = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const PE_MANAGER_BASE::PHASE_TIMES& after = manager->get_phase_times();
    const double elements = after.element_building - before.element_building;
    const double power_function = after.thermal_power_function - before.thermal_power_function;
    const double solving = after.thermal_solving - before.thermal_solving;
    const double rails = after.rail_currents - before.rail_currents;
    const double rows = after.row_translation - before.row_translation;
    state.counters["rows"] = static_cast<double>(state.range(0));
    state.counters["messages"] = static_cast<double>(messages) / static_cast<double>(count);
    state.counters["share_elements"] = elements / total;
    state.counters["share_power_function"] = power_function / total;
    state.counters["share_thermal_solve"] = solving / total;
    state.counters["share_rail_currents"] = rails / total;
    state.counters["share_outputs"] = 1.0 - (elements + power_function + solving + rails) / total;
    state.counters["share_row_translation"] = rows / total;
    state.counters["thermal_solve_ms"] = 1e3 * solving / static_cast<double>(count);
    // The time of one step without translating every row again after the
    // solve (which the model does for every row on every update).
    state.counters["ms_without_row_translation"] = 1e3 * (total - rows) / static_cast<double>(count);
}

void recalculate(benchmark::State& state)
{
    const OPEN_DESIGN model(state.range(0));
    measure(state, model, [&model](int64_t) { push(model.id(), {"button_push", "recalculate"}); });
}

void edit_toggle_rate(benchmark::State& state)
{
    const int64_t rows = state.range(0);
    const OPEN_DESIGN model(rows);
    const QString row = QString::number(rows / 2);
    measure(state, model, [&model, &row](int64_t count) {
        // Two values in turn, so that every edit changes the cell.
        const QString text = count % 2 == 0 ? "30%" : "40%";
        push(model.id(), {"set_cell", "LOGICUSERINPUT_TOGGLE_RATE", row, "0", text});
    });
}
} // namespace

BENCHMARK(recalculate)->Arg(10)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(edit_toggle_rate)->Arg(10)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
