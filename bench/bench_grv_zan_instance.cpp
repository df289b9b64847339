// One cell edit's round trip through the front end's model layer: the push,
// the drain of the back end's set_cell echoes, and the signals of the ranges
// they reach, with 1, 100 and 10,000 echoes per edit and 100 and 10,000
// registered ranges. Reported per applied message; the registry's size should
// cost no more than its lookup.
#include "grv_model_group_factory.h"
#include "grv_named_range_column.h"
#include "grv_zan_instance.h"

#include "scripted_back_end.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
void round_trip(benchmark::State& state)
{
    const int echoes = static_cast<int>(state.range(0));
    const int range_count = static_cast<int>(state.range(1));

    SCRIPTED_BACK_END back_end;
    QWidget root;
    std::unique_ptr<GRV_ZAN_INSTANCE> instance =
        GRV_ZAN_INSTANCE::create_instance(&root, GRV_MODEL_GROUP_FACTORY::get(), ZAN_FAMILY::KAZRIN);
    const long id = instance->get_model_id();

    // Every range has a listener, as every shown range has a view.
    long long signalled = 0;
    std::vector<QString> names;
    for (int index = 0; index < range_count; ++index)
    {
        names.push_back(QString("PAGE_RANGE_%1").arg(index, 5, 10, QLatin1Char('0')));
        auto* range = new GRV_NAMED_RANGE_COLUMN(instance.get(), names.back(), "input", instance.get());
        range->resize(4, 1);
        QObject::connect(range, &GRV_NAMED_RANGE_BASE::data_changed, [&signalled] { ++signalled; });
        instance->add_named_range(range);
    }

    // The echoes of one edit, spread over the registry; built once, queued
    // by copy (Qt lists share their data).
    std::vector<QVariantList> answer;
    for (int echo = 0; echo < echoes; ++echo)
        answer.push_back(QVariantList{"set_cell", names[static_cast<size_t>((echo * 7919) % range_count)],
                                      static_cast<unsigned>(echo % 4), 0u, QString::number(echo * 0.25)});
    back_end.set_responder([&](long model_id, const QVariant&) {
        back_end.clear_pushed();
        for (const QVariantList& message : answer)
            back_end.queue(model_id, message);
    });

    int edit = 0;
    for (auto _ : state)
        instance->push_set_cell(names[0], 0, 0, QString::number(++edit));
    benchmark::DoNotOptimize(signalled);
    state.SetItemsProcessed(state.iterations() * echoes);
    state.counters["ranges"] = range_count;
    if (back_end.pending(id) != 0)
        state.SkipWithError("the drain left messages behind");
}
BENCHMARK(round_trip)->ArgsProduct({{1, 100, 10000}, {100, 10000}})->Unit(benchmark::kMicrosecond);
// The window's shutdown with one hidden dropdown list per row, as a large
// imported design has: 1,000, 10,000 and 50,000 lists. Reported per list;
// the release of each should not depend on how many there are.
void shutdown(benchmark::State& state)
{
    const int row_count = static_cast<int>(state.range(0));
    SCRIPTED_BACK_END back_end;
    QWidget root;
    for (auto _ : state)
    {
        state.PauseTiming();
        std::unique_ptr<GRV_ZAN_INSTANCE> instance =
            GRV_ZAN_INSTANCE::create_instance(&root, GRV_MODEL_GROUP_FACTORY::get(), ZAN_FAMILY::KAZRIN);
        auto* owner = new GRV_NAMED_RANGE_COLUMN(instance.get(), "Owner", "input", instance.get());
        owner->resize(row_count, 1);
        instance->add_named_range(owner);
        back_end.set_responder([&](long model_id, const QVariant&) {
            back_end.clear_pushed();
            for (int row = 0; row < row_count; ++row)
                back_end.queue(model_id, QVariantList{"create_hidden_range", QString("Owner_values_%1").arg(row),
                                                      "Owner", static_cast<unsigned>(row), 0u});
        });
        instance->push_set_cell("Owner", 0, 0, "x");
        state.ResumeTiming();
        instance.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    state.SetItemsProcessed(state.iterations() * row_count);
}
BENCHMARK(shutdown)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond)->Iterations(1);
} // namespace
