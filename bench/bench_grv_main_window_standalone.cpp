// The standalone window on a large Talvex 10 design through the real back
// end with the bundled data: opening a design of 10,000 generated logic rows
// (the read to the end of its drain, then fitting the tables to their
// contents), and one cell edit's round trip on that design (the edit through
// the table's model, the back end's answers and the views they reach).
#include "grv_main_window_standalone.h"

#include "test_cmdline.h"

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QSettings>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextStream>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace
{
const int s_rows = 10000;

// The window with the template's start-up steps open to the benchmark.
class BENCH_WINDOW : public GRV_MAIN_WINDOW_STANDALONE
{
public:
    using GRV_MAIN_WINDOW_STANDALONE::read_design;
    using GRV_MAIN_WINDOW_STANDALONE::resize_table_cells;
};

// A temporary folder with the generated design and the window's settings,
// the bundled data as the common folder, and a window with the design open.
class LARGE_DESIGN
{
public:
    LARGE_DESIGN()
    {
        setenv("WTR_COMMON_DIR", WTR_SOURCE_DATA_DIR, 1);
        QSettings::setDefaultFormat(QSettings::IniFormat);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_folder.path());
        QCoreApplication::setOrganizationName(QStringLiteral("WattrelBench"));
        QCoreApplication::setApplicationName(QStringLiteral("WindowBench"));
        write_design();
        reset_test_cmdline();
        test_cmdline().set_positional_arguments({m_design});
        m_window = std::make_unique<BENCH_WINDOW>();
        m_window->initialize_ui();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    const QString& design() const { return m_design; }
    BENCH_WINDOW& window() { return *m_window; }

    // The logic page's row table.
    QAbstractItemModel& logic_rows()
    {
        QTableView* const view = m_window->findChild<QTableView*>(QStringLiteral("logic_row_group"));
        if (view == nullptr || view->model() == nullptr)
            std::abort();
        return *view->model();
    }

private:
    // The bundled sample's header and device, then the generated logic rows.
    void write_design()
    {
        m_design = QDir(m_folder.path()).filePath(QStringLiteral("large.wtr"));
        QFile file(m_design);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
            std::abort();
        QTextStream out(&file);
        out << "ZAN_IMPORT_VERSION,2.13\n\n"
               "BLOCK,family_definition,Family,Talvex 10,Device,T10M027,XCVRGrade,Grade 2,Package,PK45B (45 "
               "mm<_VESSIK_COMMA_> 1760 balls),TempGrade,Extended,PowerChar,Typical,Main_VCCLVoltage,0.85 "
               "V,Main_VIDEnabled,Off,Main_User_Tj,85,Main_TjMode,User entered\n";
        for (int row = 0; row < s_rows; ++row)
            out << "BLOCK,logic_row_group,LOGICUSERINPUT_MODULE,top|block_" << row << ",LOGICUSERINPUT_NUM_HALF_ALM,"
                << 100 + row % 900 << ",LOGICUSERINPUT_NUM_FF," << 200 + row % 700 << ",LOGICUSERINPUT_CLOCK_FREQ,"
                << 100 + row % 400 << ",LOGICUSERINPUT_TOGGLE_RATE,12.5%\n";
    }

    QTemporaryDir m_folder;
    QString m_design;
    std::unique_ptr<BENCH_WINDOW> m_window;
};

LARGE_DESIGN* s_large_design = nullptr;

// Made once for both benchmarks; taken down with the application, while Qt
// still runs.
LARGE_DESIGN& large_design()
{
    if (s_large_design == nullptr)
    {
        s_large_design = new LARGE_DESIGN;
        qAddPostRoutine([] {
            delete s_large_design;
            s_large_design = nullptr;
        });
    }
    return *s_large_design;
}

void open_large_design(benchmark::State& state)
{
    LARGE_DESIGN& world = large_design();
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(world.window().read_design(world.design()));
        world.window().resize_table_cells();
    }
    state.counters["rows"] = world.logic_rows().rowCount();
}
BENCHMARK(open_large_design)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void edit_cell_on_large_design(benchmark::State& state)
{
    LARGE_DESIGN& world = large_design();
    QAbstractItemModel& rows = world.logic_rows();
    // The module name of a row in the middle, alternating between two texts
    // so that every edit changes the cell (the function runs more than once,
    // so the cell may hold an edit already).
    int module_column = -1;
    for (int column = 0; column < rows.columnCount() && module_column < 0; ++column)
        if (rows.index(s_rows / 2, column).data().toString().startsWith(QStringLiteral("top|")))
            module_column = column;
    if (module_column < 0)
    {
        state.SkipWithError("no module column on the logic page");
        return;
    }
    const QModelIndex cell = rows.index(s_rows / 2, module_column);
    long long edits = 0;
    for (auto _ : state)
    {
        rows.setData(cell, (edits++ % 2 == 0) ? QStringLiteral("top|edited_a") : QStringLiteral("top|edited_b"),
                     Qt::EditRole);
        QCoreApplication::processEvents();
    }
}
BENCHMARK(edit_cell_on_large_design)->Unit(benchmark::kMicrosecond);
} // namespace
