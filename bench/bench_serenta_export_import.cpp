// Serenta designs with many I/O rows, through the controller as a front end
// drives it: the model's update after one edit of an I/O row (10, 100 and
// 1,000 rows over 4 and 20 banks, beside 0, 16 and 64 Y-tile rows), and the
// import of the bundled Serenta
// export with its I/O lines repeated up to 10,000 times (time per line).

#include "support/controller_messages.h"
#include "support/design_folder.h"

#include "controller.h"

#include <benchmark/benchmark.h>

#include <QString>
#include <QStringList>

#include <algorithm>
#include <fstream>
#include <stdexcept>
#include <string>

namespace
{
// A Serenta design of the bundled device with `rows` I/O rows spread over
// `banks` banks (named 1A, 2A, ...; the bank field keeps what the device
// lists), `ytile_rows` Y-tile rows of one PCIe channel each over the two
// Y-tile dies and their channels, a few logic rows and the thermal inputs of
// the bundled sample.
std::string io_design(int64_t rows, int64_t banks, int64_t ytile_rows)
{
    std::string text = "ZAN_IMPORT_VERSION,4.2\n\n"
                       "BLOCK,family_definition,Family,Serenta,Device,S5M050,XCVRGrade,Grade 1,Package,SP42A (42 "
                       "mm<_VESSIK_COMMA_> 1517 balls),TempGrade,Extended,PowerChar,Typical,"
                       "Main_VCCLVoltage,0.80 V,Main_VIDEnabled,Off,Main_User_Tj,85,Main_TjMode,User entered\n"
                       "BLOCK,logic_row_group,LOGICUSERINPUT_MODULE,top|core,LOGICUSERINPUT_NUM_HALF_ALM,60000,"
                       "LOGICUSERINPUT_NUM_FF,80000,LOGICUSERINPUT_CLOCK_FREQ,300,LOGICUSERINPUT_TOGGLE_RATE,12.5%\n";
    const char* const directions[] = {"Input", "Output", "Bi-directional"};
    for (int64_t row = 0; row < rows; ++row)
    {
        text += "BLOCK,io_row_group,IOUSERINPUT_MODULE,top|io" + std::to_string(row) + ",IOUSERINPUT_PINS," +
                std::to_string(1 + row % 8) + ",IOUSERINPUT_PIN_DIR," + directions[row % 3] +
                ",IOUSERINPUT_IO_STANDARD,1.8 V,IOUSERINPUT_CLOCK_FREQ," + std::to_string(50 + row % 200) +
                ",IOUSERINPUT_TOGGLE_RATE,12.5%,IOBank," + std::to_string(1 + row % banks) + "A\n";
    }
    for (int64_t row = 0; row < ytile_rows; ++row)
    {
        text += "BLOCK,xcvr_row,XCVRModule,top|ytile" + std::to_string(row) +
                ",XCVRTileType,Y-Tile,XCVRTvkProtocol,PCIe Gen5 x8,XCVRChannels,1,XCVRDataRate,32000,XCVRDieId," +
                std::to_string(row % 2) + ",XCVRStartingChannel," + std::to_string((row / 2) % 16) + "\n";
    }
    return text;
}

// The bundled export with its I/O lines repeated until it holds `lines` of
// them (the other lines once).
std::string scaled_export(int64_t lines)
{
    std::ifstream stream(WTR_SOURCE_DATA_DIR "/samples/serenta_export_wv.mwtr");
    if (!stream)
        throw std::runtime_error("the bundled Serenta export cannot be read");
    std::string text;
    std::string io_lines;
    for (std::string line; std::getline(stream, line);)
    {
        if (line.rfind("BLOCK,CW_IO_GROUP,", 0) == 0)
            io_lines += line + "\n";
        else
            text += line + "\n";
    }
    if (io_lines.empty())
        throw std::runtime_error("the bundled Serenta export has no I/O lines");
    const int64_t per_copy = static_cast<int64_t>(std::count(io_lines.begin(), io_lines.end(), '\n'));
    for (int64_t copied = 0; copied < lines; copied += per_copy)
        text += io_lines;
    return text;
}

// A model on "Serenta", destroyed at the end.
class SERENTA_MODEL
{
public:
    SERENTA_MODEL()
    {
        m_id = CONTROLLER::create_model_instance();
        push(m_id, {"initialize_controller", "1", "Serenta"});
        pull_all(m_id);
    }
    ~SERENTA_MODEL() { CONTROLLER::destroy_model_instance(m_id); }
    SERENTA_MODEL(const SERENTA_MODEL&) = delete;
    SERENTA_MODEL& operator=(const SERENTA_MODEL&) = delete;

    long id() const { return m_id; }

    void open(const QString& file) const
    {
        bool imported = false;
        push(m_id, {"button_push", "import", file});
        pull_all(m_id, "data_imported", &imported);
        if (!imported)
            throw std::runtime_error("the design did not open");
    }

private:
    long m_id = -1;
};

// One edit of the middle I/O row's toggle rate and the update it starts.
void update_after_io_edit(benchmark::State& state)
{
    const int64_t rows = state.range(0);
    const DESIGN_FOLDER folder(io_design(rows, state.range(1), state.range(2)));
    const SERENTA_MODEL model;
    model.open(folder.design_file());
    const QString row = QString::number(rows / 2);
    int64_t count = 0;
    for (auto _ : state)
    {
        // Two values in turn, so that every edit changes the cell.
        push(model.id(), {"set_cell", "IOUSERINPUT_TOGGLE_RATE", row, "0", count % 2 == 0 ? "25%" : "50%"});
        pull_all(model.id());
        ++count;
    }
    state.counters["rows"] = static_cast<double>(rows);
    state.counters["banks"] = static_cast<double>(state.range(1));
    state.counters["ytile_rows"] = static_cast<double>(state.range(2));
}

// The import of the scaled export into a fresh model; the time per I/O line
// is the counter "per_line".
void import_scaled_export(benchmark::State& state)
{
    const int64_t lines = state.range(0);
    const DESIGN_FOLDER folder(scaled_export(lines));
    for (auto _ : state)
    {
        state.PauseTiming();
        {
            const SERENTA_MODEL model;
            state.ResumeTiming();
            model.open(folder.design_file());
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
    state.counters["lines"] = static_cast<double>(lines);
    state.counters["per_line"] =
        benchmark::Counter(static_cast<double>(lines) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
} // namespace

BENCHMARK(update_after_io_edit)
    ->ArgsProduct({{10, 100, 1000}, {4, 20}, {0, 16, 64}})
    ->ArgNames({"rows", "banks", "ytile_rows"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(import_scaled_export)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
