// Creating Talvex 10 block elements through the Kazrin manager against
// constructing the same engine elements directly: the manager's share (the
// tree lookup in the shared cache, the class table, categories and heat
// sources) should stay small beside the element itself.

#include "kazrin/pe_manager_kz.h"
#include "pe_type_id.h"
#include "power_dag_cache.h"

#include "hrx_utn/utn_micro_tnodes.h"
#include "pwx_pe_kz/pe_kz_lab.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace
{
constexpr int s_elements = 100000;
constexpr UTN_MICRO_TNODES_ENUM s_lab_type = 4000;

void use_bundled_data()
{
    // The final 1 replaces a value already in the environment, so results do not depend on the
    // shell. Both benchmarks call this before they make their manager.
    setenv("WTR_COMMON_DIR", WTR_SOURCE_DATA_DIR, 1);
}

void BM_CreateTopLevelPeThroughManager(benchmark::State& state)
{
    use_bundled_data();
    PE_MANAGER_KZ manager;
    const PE_TYPE_ID type(s_lab_type, 0);
    std::vector<std::unique_ptr<PE>> elements;
    // Room for one full iteration is taken before timing, and clear() keeps the capacity, so
    // push_back never reallocates inside the timed loop.
    elements.reserve(s_elements);
    for (auto _ : state)
    {
        for (int i = 0; i < s_elements; ++i)
            elements.push_back(manager.create_top_level_pe(type, 0, nullptr));
        // Destroying the elements is kept out of the timing. The vector must still be emptied each
        // time, or the second iteration would outgrow the reserved 100,000 places.
        state.PauseTiming();
        elements.clear();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * s_elements);
}
BENCHMARK(BM_CreateTopLevelPeThroughManager)->Unit(benchmark::kMillisecond);

void BM_ConstructTopLevelPeDirectly(benchmark::State& state)
{
    use_bundled_data();
    PE_MANAGER_KZ manager;
    // The tree is looked up once, outside the loop, so the direct case pays nothing per element
    // for finding it.
    const UTN_DAG_NODE* root = get_power_dag(utn_get_debug_string(s_lab_type), manager.get_debug_family_name().c_str());
    const PE_GLOBAL_HEAT_SOURCE core("u0");
    std::vector<std::unique_ptr<PE>> elements;
    elements.reserve(s_elements);
    for (auto _ : state)
    {
        for (int i = 0; i < s_elements; ++i)
        {
            auto element = std::make_unique<PE_KZ_LAB>(i, s_lab_type, root, nullptr);
            // These three settings stand for the category and heat sources that the manager
            // assigns, so that both benchmarks end with comparably prepared elements.
            element->set_power_category(PE_POWER_CATEGORY_CORE);
            element->set_global_heat_source(core);
            element->set_local_heat_source(PE_LOCAL_HEAT_SOURCE());
            elements.push_back(std::move(element));
        }
        state.PauseTiming();
        elements.clear();
        state.ResumeTiming();
    }
    // Counted as in the manager benchmark, so the two items-per-second figures can be compared
    // directly.
    state.SetItemsProcessed(state.iterations() * s_elements);
}
BENCHMARK(BM_ConstructTopLevelPeDirectly)->Unit(benchmark::kMillisecond);
} // namespace
