// The refill of bound combo boxes while the back end rewrites their list of
// allowed values: a hidden range of n values (10, 100, 1,000) rewritten cell
// by cell in one drain, with one and with three combo boxes bound to the
// owning range. Each rewritten cell announces a new list; reported per
// rewritten cell, time to the return to the event loop included.
#include "grv_combo_box.h"
#include "grv_model_group_factory.h"
#include "grv_named_range_column.h"
#include "grv_zan_instance.h"

#include "scripted_back_end.h"

#include <QApplication>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
// A shown window of `boxes` combo boxes bound to the one-cell range
// "Choice", whose allowed values are the hidden range "Choice_values" of
// `values` cells.
struct FORM
{
    FORM(SCRIPTED_BACK_END& back_end, int values, int boxes)
    {
        instance = GRV_ZAN_INSTANCE::create_instance(&root, GRV_MODEL_GROUP_FACTORY::get(), ZAN_FAMILY::KAZRIN);
        auto* range = new GRV_NAMED_RANGE_COLUMN(instance.get(), "Choice", "input", nullptr);
        instance->add_named_range(range);
        for (int box = 0; box < boxes; ++box)
        {
            auto* combo = new GRV_COMBO_BOX(&root);
            combo->move(0, 30 * box);
            combo->attach(range);
            combos.push_back(combo);
        }
        const long id = instance->get_model_id();
        back_end.queue(id, {"create_hidden_range", "Choice_values", "Choice", 0u, 0u});
        back_end.queue(id, {"resize", "Choice_values", static_cast<unsigned>(values), 1u});
        back_end.queue(id, {"set_cell", "Choice", 0u, 0u, "value 0"});
        instance->pull_messages();
        root.show();
        QApplication::processEvents();
    }
    ~FORM()
    {
        root.hide();
        instance.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    QWidget root;
    std::unique_ptr<GRV_ZAN_INSTANCE> instance;
    std::vector<GRV_COMBO_BOX*> combos;
};

void dropdown_refill(benchmark::State& state)
{
    const int values = static_cast<int>(state.range(0));
    const int boxes = static_cast<int>(state.range(1));
    SCRIPTED_BACK_END back_end;
    FORM form(back_end, values, boxes);
    const long id = form.instance->get_model_id();

    int round = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        ++round;
        for (int value = 0; value < values; ++value)
            back_end.queue(id, {"set_cell", "Choice_values", 0u, static_cast<unsigned>(value),
                                QString("value %1").arg((value + round) % values)});
        state.ResumeTiming();

        form.instance->pull_messages();
        QApplication::processEvents();

        state.PauseTiming();
        for (const GRV_COMBO_BOX* combo : form.combos)
            if (combo->count() != values || combo->currentText() != "value 0")
                state.SkipWithError("the boxes do not hold the new list with the choice kept");
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * values);
    state.counters["time_per_cell"] =
        benchmark::Counter(values, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(dropdown_refill)
    ->ArgsProduct({{10, 100, 1000}, {1, 3}})
    ->ArgNames({"values", "boxes"})
    ->Unit(benchmark::kMillisecond);
} // namespace
