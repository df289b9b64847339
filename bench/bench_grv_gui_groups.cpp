// Building an estimate's GUI groups: 60 init_gui documents with 1,000 ranges
// in all (20 singleton groups of 10 ranges, 30 row groups of 20 ranges under
// two header levels, 10 supply groups of 20 ranges and 8 rails), applied in
// the drain of the model's start-up and bound below a page tree of about
// 2,000 widgets. Reported per group and per range for three trees: none (the
// groups find nothing: building only), the pages' widgets without labels
// (adds the widget searches), and the same tree with 300 of its widgets
// labels (adds the label scan of the bound singletons).
#include "grv_line_edit.h"
#include "grv_model_group_factory.h"
#include "grv_table_view.h"
#include "grv_zan_instance.h"

#include "scripted_back_end.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
constexpr int s_singleton_groups = 20;
constexpr int s_singleton_ranges = 10;
constexpr int s_row_groups = 30;
constexpr int s_row_ranges = 20;
constexpr int s_supply_groups = 10;
constexpr int s_supply_ranges = 20;
// Adds up to 20 + 30 + 10 = 60, the number of texts that documents() returns.
constexpr int s_groups = s_singleton_groups + s_row_groups + s_supply_groups;
// 200 + 600 + 200 = 1,000. build_groups compares the instance's ranges with this sum, so it has to
// follow the shape of what documents() writes.
constexpr int s_ranges =
    s_singleton_groups * s_singleton_ranges + s_row_groups * s_row_ranges + s_supply_groups * s_supply_ranges;
// Must not be below the number of singleton groups: build_tree gives page p the editors of group
// p, so groups beyond the last page would have none.
constexpr int s_pages = 20;
constexpr int s_widgets_per_page = 100;
// Reached before the pages run out: each page has 17 places for a label, at counts 15, 20 and so
// on to 95, which makes 340.
constexpr int s_labels = 300;

QJsonObject range(const QString& name, const char* purpose)
{
    return QJsonObject{{"range_name", name},        {"is_backend", false},   {"purpose", purpose},
                       {"user_tip", "What it is."}, {"data_type", "double"}, {"display_name", name}};
}

// Used for both the documents and the tree, so that an editor's object name equals its range's
// name: group 3, range 7 gives Single_3_7.
QString singleton_name(int group, int range)
{
    return QString("Single_%1_%2").arg(group).arg(range);
}

// Returns one JSON text per group: singletons first, then rows, then supplies. build_groups calls
// it once before its loop, so writing the JSON is not timed.
std::vector<QString> documents()
{
    std::vector<QString> texts;
    for (int g = 0; g < s_singleton_groups; ++g)
    {
        QJsonArray ranges;
        for (int r = 0; r < s_singleton_ranges; ++r)
            ranges.append(range(singleton_name(g, r), r % 2 == 0 ? "input" : "output"));
        texts.push_back(QJsonDocument(QJsonObject{{"group_name", QString("single_%1").arg(g)},
                                                  {"worksheet_name", QString("Page%1").arg(g % s_pages)},
                                                  {"ranges", ranges}})
                            .toJson());
    }
    for (int g = 0; g < s_row_groups; ++g)
    {
        QJsonArray outer;
        for (int block = 0; block < 2; ++block)
        {
            QJsonArray inner;
            // Two blocks of 10 make the 20 ranges of a group; an odd s_row_ranges would lose one
            // here and break the sum in s_ranges.
            for (int r = 0; r < s_row_ranges / 2; ++r)
                inner.append(range(QString("Row_%1_%2_%3").arg(g).arg(block).arg(r), "input"));
            outer.append(
                QJsonObject{{"display_name", QString("Block %1").arg(block)},
                            {"ranges", QJsonArray{QJsonObject{{"display_name", "Power"}, {"ranges", inner}}}}});
        }
        // The page number wraps, so group 23 names Page3; build_tree puts the view io_23 on its
        // page 3 by the same rule.
        texts.push_back(QJsonDocument(QJsonObject{{"group_name", QString("io_%1").arg(g)},
                                                  {"worksheet_name", QString("Page%1").arg(g % s_pages)},
                                                  {"expand_type", "row"},
                                                  {"default_rows", 4},
                                                  {"ranges", outer}})
                            .toJson());
    }
    for (int g = 0; g < s_supply_groups; ++g)
    {
        QJsonArray supplies;
        for (int s = 0; s < 8; ++s)
            supplies.append(QJsonObject{{"display_name", QString("VCC%1").arg(s)}, {"voltage", "800"}});
        QJsonArray ranges;
        for (int r = 0; r < s_supply_ranges; ++r)
            ranges.append(range(QString("Supply_%1_%2").arg(g).arg(r), "output"));
        texts.push_back(QJsonDocument(QJsonObject{{"group_name", QString("supply_%1").arg(g)},
                                                  {"expand_type", "supply"},
                                                  {"supplies", supplies},
                                                  {"ranges", ranges}})
                            .toJson());
    }
    return texts;
}

// The values double as the benchmark's arguments, which build_groups casts back to this type.
enum TREE
{
    NO_WIDGETS = 0,
    WIDGETS = 1,
    WIDGETS_AND_LABELS = 2
};

// Pages of nested frames that hold the groups' views and editors; with
// labels, 200 of the frames are the singletons' labels and 100 labels of
// other names.
void build_tree(QWidget& root, TREE tree)
{
    if (tree == NO_WIDGETS)
        return;
    // Runs on across the pages, so that the label names continue from one page to the next.
    int labels = 0;
    for (int p = 0; p < s_pages; ++p)
    {
        auto* page = new QWidget(&root);
        page->setObjectName(QString("m_page%1_tab").arg(p));
        QWidget* frame = page;
        // Starts at 1 because the page itself counts towards its 100 widgets.
        int count = 1;
        // Stepping by s_pages visits the groups whose number wraps to this page: page 3 gets io_3
        // and io_23, page 13 only io_13.
        for (int g = p; g < s_row_groups; g += s_pages, ++count)
            (new GRV_TABLE_VIEW(frame))->setObjectName(QString("io_%1").arg(g));
        for (int g = p; g < s_supply_groups; g += s_pages, ++count)
            (new GRV_TABLE_VIEW(frame))->setObjectName(QString("supply_%1").arg(g));
        for (int r = 0; r < s_singleton_ranges; ++r, ++count)
            (new GRV_LINE_EDIT(frame))->setObjectName(singleton_name(p, r));
        while (count < s_widgets_per_page)
        {
            QWidget* widget = nullptr;
            if (tree == WIDGETS_AND_LABELS && labels < s_labels && count % 5 == 0)
            {
                // The first 200 name a singleton's label.
                const int label = labels++;
                widget = new QLabel(frame);
                // Label 37 becomes Single_3_7_Label. The bound of 200 is 20 groups times 10
                // ranges, so it has to change with them.
                widget->setObjectName(label < 200 ? singleton_name(label / s_singleton_ranges % s_singleton_groups,
                                                                   label % s_singleton_ranges) +
                                                        "_Label"
                                                  : QString("Caption_%1").arg(label));
            }
            else
            {
                // Without labels every filler is made here, so both trees have the same number of
                // widgets and the same nesting, and differ only in the labels.
                widget = new QWidget(frame);
            }
            ++count;
            // Every tenth widget starts a deeper frame.
            if (count % 10 == 0)
                frame = widget;
        }
    }
}

void build_groups(benchmark::State& state)
{
    const TREE tree = static_cast<TREE>(state.range(0));
    const std::vector<QString> texts = documents();
    SCRIPTED_BACK_END back_end;
    // Answers the start-up message by queueing all the documents, which are then applied within
    // create_instance. Other messages get no answer. The lambda holds references, so the texts and
    // the back end have to outlive the instances.
    back_end.set_responder([&back_end, &texts](long id, const QVariant& message) {
        if (message.toList().value(0) != "initialize_controller")
            return;
        for (const QString& text : texts)
            back_end.queue(id, {"init_gui", text});
    });
    // Built once and shared by all iterations, so the cost of making the widgets stays out of the
    // timing.
    QWidget root;
    build_tree(root, tree);
    state.counters["widgets"] = root.findChildren<QWidget*>().size();
    state.counters["labels"] = root.findChildren<QLabel*>().size();

    for (auto _ : state)
    {
        std::unique_ptr<GRV_ZAN_INSTANCE> instance =
            GRV_ZAN_INSTANCE::create_instance(&root, GRV_MODEL_GROUP_FACTORY::get(), ZAN_FAMILY::KAZRIN);
        state.PauseTiming();
        // Guards the figures: a document that was rejected or left in the queue would make the
        // build look faster than it is.
        if (instance->get_named_ranges().size() != s_ranges)
            state.SkipWithError("not every range was built");
        // Released with the clock stopped, so only the building is measured.
        instance.reset();
        // No event loop runs between iterations, so deferred deletions are carried out by hand;
        // otherwise objects of earlier instances could pile up and slow the later ones.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    const double iterations = static_cast<double>(state.iterations());
    // Rate and invert together give seconds per group: 3 iterations build 180 groups, so 1.8 s
    // would be reported as 0.01 s.
    state.counters["per_group"] =
        benchmark::Counter(iterations * s_groups, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["per_range"] =
        benchmark::Counter(iterations * s_ranges, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
} // namespace

BENCHMARK(build_groups)
    ->ArgName("tree")
    ->Arg(NO_WIDGETS)
    ->Arg(WIDGETS)
    ->Arg(WIDGETS_AND_LABELS)
    ->Unit(benchmark::kMillisecond);
