// The navigation window's page summaries on the bundled Talvex 10 sample
// through the real back end: one cell edit's round trip, which refreshes the
// summaries of the pages whose details are hidden, with 0, 5 and 10 pages
// hidden; and the refresh alone after an edit.
#include "grv_main_window_standalone_new.h"

#include "test_cmdline.h"

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QSettings>
#include <QTableView>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace
{
// The window with its summary operations open to the benchmark.
class BENCH_WINDOW : public GRV_MAIN_WINDOW_STANDALONE_NEW
{
public:
    using GRV_MAIN_WINDOW_STANDALONE_NEW::s_summary_pages;
    using GRV_MAIN_WINDOW_STANDALONE_NEW::toggle_summary_content;
    using GRV_MAIN_WINDOW_STANDALONE_NEW::update_summary_label;
};

// The sample in a temporary folder with the window's settings, the bundled
// data as the common folder and the ADC/DAC page shown, so that all ten
// summary pages exist; a window with the sample open.
class SAMPLE_WINDOW
{
public:
    SAMPLE_WINDOW()
    {
        setenv("WTR_COMMON_DIR", WTR_SOURCE_DATA_DIR, 1);
        setenv("WTR_CFG_zanm_show_adc_tab", "ON", 1);
        QSettings::setDefaultFormat(QSettings::IniFormat);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_folder.path());
        QCoreApplication::setOrganizationName(QStringLiteral("WattrelBench"));
        QCoreApplication::setApplicationName(QStringLiteral("WindowBench"));
        const QString design = QDir(m_folder.path()).filePath(QStringLiteral("talvex10_sample.wtr"));
        if (!QFile::copy(QStringLiteral(WTR_SOURCE_DATA_DIR "/samples/talvex10_sample.wtr"), design))
            std::abort();
        reset_test_cmdline();
        test_cmdline().set_positional_arguments({design});
        m_window = std::make_unique<BENCH_WINDOW>();
        m_window->initialize_ui();
        if (!m_window->model_is_loaded())
            std::abort();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_rows = m_window->findChild<QTableView*>(QStringLiteral("logic_row_group"))->model();
        if (m_rows == nullptr || m_rows->rowCount() == 0)
            std::abort();
        for (int column = 0; column < m_rows->columnCount() && !m_cell.isValid(); ++column)
            if (m_rows->index(0, column).data().toString().toDouble() > 0.0)
                m_cell = m_rows->index(0, column);
        if (!m_cell.isValid())
            std::abort();
    }

    BENCH_WINDOW& window() { return *m_window; }

    // Hides the details of the first count summary pages and shows the rest.
    void hide_details(int count)
    {
        int page = 0;
        for (const char* name : BENCH_WINDOW::s_summary_pages)
            m_window->toggle_summary_content(page++ < count, QString::fromLatin1(name));
    }

    // Changes a number on the Logic page, alternating between two values.
    void edit()
    {
        m_rows->setData(m_cell, (m_edits++ % 2 == 0) ? QStringLiteral("1234") : QStringLiteral("2345"), Qt::EditRole);
    }

private:
    QTemporaryDir m_folder;
    std::unique_ptr<BENCH_WINDOW> m_window;
    QAbstractItemModel* m_rows = nullptr;
    QModelIndex m_cell;
    long long m_edits = 0;
};

SAMPLE_WINDOW* s_sample = nullptr;

// Made once for all benchmarks; taken down with the application, while Qt
// still runs.
SAMPLE_WINDOW& sample()
{
    if (s_sample == nullptr)
    {
        s_sample = new SAMPLE_WINDOW;
        qAddPostRoutine([] {
            delete s_sample;
            s_sample = nullptr;
        });
    }
    return *s_sample;
}

void edit_with_hidden_details(benchmark::State& state)
{
    SAMPLE_WINDOW& world = sample();
    world.hide_details(static_cast<int>(state.range(0)));
    for (auto _ : state)
    {
        world.edit();
        QCoreApplication::processEvents();
    }
    world.hide_details(0);
}
BENCHMARK(edit_with_hidden_details)->Arg(0)->Arg(5)->Arg(10)->Unit(benchmark::kMicrosecond);

void summary_refresh_after_edit(benchmark::State& state)
{
    SAMPLE_WINDOW& world = sample();
    world.hide_details(static_cast<int>(state.range(0)));
    for (auto _ : state)
    {
        state.PauseTiming();
        world.edit();
        state.ResumeTiming();
        world.window().update_summary_label();
    }
    world.hide_details(0);
}
BENCHMARK(summary_refresh_after_edit)->Arg(0)->Arg(5)->Arg(10)->Unit(benchmark::kMicrosecond);
} // namespace
