// The Jaxmoor recalculation (transceiver bandgaps, leakage tree, power
// accumulation and thermal results) on a bundled Talvex 10 part, with 100
// and with 10,000 element groups outside the leakage tree. The goal is
// 10,000 groups at most 120 times 100 groups: the work grows with the design
// only, the tree's own cost stays the same.
#include "jx_estimate_test_manager.h"

#include "current_dir.h"
#include "scoped_env.h"
#include "temp_dir.h"

#include "moravel_device_data.h"
#include "power_dag_cache.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{
// The bundled data read once, and a manager with the part selected and the
// design's groups made (a quarter each of logic, RAM, DSP and I/O, plus
// the transceiver lanes).
struct WORLD
{
    explicit WORLD(int groups) : inside(work.path()), common_dir("WTR_COMMON_DIR", WTR_SOURCE_DATA_DIR)
    {
        MORAVEL_DEVICE_DATA::load(ZAN_FAMILY::KAZRIN);
        power_dag_cache().clear();
        THERMAL thermal;
        thermal.auto_compute_tj = "YES";
        thermal.input_temperature = "25";
        manager.select_part("T10M016", "G2", "PK35A", "EXTENDED", thermal);
        manager.add_design(true);
        manager.add_design_groups(groups);
    }

    TEMP_DIR work;
    CURRENT_DIR inside;
    SCOPED_ENV common_dir;
    ESTIMATE_MANAGER manager;
};

void BM_Recalculate(benchmark::State& state)
{
    WORLD world(static_cast<int>(state.range(0)));
    for (auto _ : state)
    {
        world.manager.recalculate({});
        benchmark::DoNotOptimize(world.manager.get_total_power());
    }
}
BENCHMARK(BM_Recalculate)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);
} // namespace
