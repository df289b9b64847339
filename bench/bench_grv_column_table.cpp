// An import-sized stream of back-end messages replayed into a column table
// of 40 columns shown in its page view (offscreen): the resize of every
// column to the design's rows, then one set_cell per cell, drained at once
// and painted. Reported per applied message for 1,000 to 10,000 rows; the
// time per message should stay flat as the rows grow (total time linear).
#include "grv_column_table.h"
#include "grv_model_group_factory.h"
#include "grv_table_view.h"
#include "grv_zan_instance.h"

#include "scripted_back_end.h"

#include <QApplication>
#include <QJsonObject>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
constexpr int s_columns = 40;

// A page with one table of `s_columns` input columns under two header
// levels, shown in its view.
struct PAGE
{
    explicit PAGE(const std::vector<QString>& names)
    {
        instance = GRV_ZAN_INSTANCE::create_instance(&root, GRV_MODEL_GROUP_FACTORY::get(), ZAN_FAMILY::KAZRIN);
        table.reset(new GRV_COLUMN_TABLE(*instance, "io_table", QJsonObject{{"default_rows", 1}}, nullptr));
        for (int column = 0; column < s_columns; ++column)
        {
            const QString name = names[static_cast<size_t>(column)];
            const QJsonObject desc{{"range_name", name}, {"is_backend", false},   {"purpose", "input"},
                                   {"user_tip", "Tip"},  {"data_type", "double"}, {"display_name", name}};
            const QList<GRV_NAMED_RANGE_BASE::HEADER_STACK_ENTRY> levels{{QString("Group %1").arg(column / 4), ""},
                                                                         {QString("Block %1").arg(column / 20), ""}};
            instance->add_named_range(table->add_named_range(desc, "Page", levels));
        }
        auto* view = new GRV_TABLE_VIEW(&root);
        view->setObjectName("io_table");
        table->attach_to_gui(&root);
        root.resize(1200, 800);
        view->resize(1200, 800);
        root.show();
        QApplication::processEvents();
    }
    // The instance releases the ranges, then the table goes.
    ~PAGE()
    {
        root.hide();
        instance.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        table.reset();
    }

    QWidget root;
    std::unique_ptr<GRV_ZAN_INSTANCE> instance;
    std::unique_ptr<GRV_COLUMN_TABLE> table;
};

void import_replay(benchmark::State& state)
{
    const int rows = static_cast<int>(state.range(0));
    SCRIPTED_BACK_END back_end;

    std::vector<QString> names;
    for (int column = 0; column < s_columns; ++column)
        names.push_back(QString("IO_FIELD_%1").arg(column, 2, 10, QLatin1Char('0')));
    // The stream, built once: the resizes ("resize", name, columns, rows),
    // then the cells row by row.
    std::vector<QVariantList> stream;
    for (const QString& name : names)
        stream.push_back(QVariantList{"resize", name, 1, rows});
    for (int row = 0; row < rows; ++row)
        for (const QString& name : names)
            stream.push_back(QVariantList{"set_cell", name, row, 0, QString::number(row * 0.5)});

    for (auto _ : state)
    {
        state.PauseTiming();
        auto page = std::make_unique<PAGE>(names);
        const long id = page->instance->get_model_id();
        for (const QVariantList& message : stream)
            back_end.queue(id, message);
        state.ResumeTiming();

        page->instance->pull_messages();
        QApplication::processEvents();

        state.PauseTiming();
        if (back_end.pending(id) != 0 || page->table->rowCount() != rows)
            state.SkipWithError("the stream was not applied");
        page.reset();
        state.ResumeTiming();
    }
    const double messages = static_cast<double>(stream.size());
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(stream.size()));
    state.counters["messages"] = messages;
    state.counters["time_per_message"] =
        benchmark::Counter(messages, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(import_replay)->Arg(1000)->Arg(2000)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);
} // namespace
