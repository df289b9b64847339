// The rail currents of the Jaxmoor manager for every rail of a bundled
// Talvex 10 part, with 1,000 and with 10,000 element groups. The goal is
// 10,000 groups at most 12 times 1,000 groups: the package-net maps of a rail
// are read once per call, so only the walk over the groups grows with the
// design.
#include "jx_estimate_test_manager.h"

#include "current_dir.h"
#include "scoped_env.h"
#include "temp_dir.h"

#include "field_value.h"
#include "helpers.h"
#include "moravel_device_data.h"
#include "moravel_device_data_node.h"
#include "power_dag_cache.h"

#include <benchmark/benchmark.h>

#include <string>
#include <utility>
#include <vector>

namespace
{
// The bundled data read once, a manager with a part selected, groups of
// logic, RAM, DSP and I/O elements, and every rail of the part with its
// first voltage.
struct WORLD
{
    explicit WORLD(int groups) : inside(work.path()), common_dir("WTR_COMMON_DIR", WTR_SOURCE_DATA_DIR)
    {
        MORAVEL_DEVICE_DATA::load(ZAN_FAMILY::KAZRIN);
        power_dag_cache().clear();
        manager.select_part("T10M016", "G2", "PK35A", "EXTENDED", THERMAL());
        manager.add_design_groups(groups);
        std::vector<std::string> path;
        manager.append_device_path_to_temperature_grade("", path);
        path.pop_back(); // VOLTAGES
        path.pop_back(); // the rail
        const auto root = MORAVEL_DEVICE_DATA::get_root();
        for (const auto& rail :
             MORAVEL_DEVICE_DATA::find_node(root.get(), path, MORAVEL_DEVICE_DATA::FIND_THROW)->get_children())
        {
            const std::string name = HELPERS::to_lower(rail->get_value()->value_to_string());
            rails.emplace_back(name, manager.get_rail_voltages(name).front());
        }
    }

    TEMP_DIR work;
    CURRENT_DIR inside;
    SCOPED_ENV common_dir;
    ESTIMATE_MANAGER manager;
    std::vector<std::pair<std::string, int>> rails;
};

void BM_RailCurrents(benchmark::State& state)
{
    WORLD world(static_cast<int>(state.range(0)));
    for (auto _ : state)
    {
        for (const auto& [rail, voltage] : world.rails)
        {
            double leakage = 0.0, standby = 0.0, dynamic = 0.0, total = 0.0;
            world.manager.get_rail_currents({}, rail, voltage, &leakage, &standby, &dynamic, &total);
            benchmark::DoNotOptimize(total);
        }
    }
    state.counters["rails"] = static_cast<double>(world.rails.size());
}
BENCHMARK(BM_RailCurrents)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
} // namespace
