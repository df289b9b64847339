// Start-up of an estimate on the bundled Talvex 10 files, as the front end
// drives it: a model is created and receives "initialize_controller" with
// validation on; beside it a bare DOM parse of the same three files, and the
// draining of the messages that the start-up queues.

#include "controller.h"
#include "xml_library.h"

#include <benchmark/benchmark.h>

#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>

#include <QStringList>
#include <QVariant>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace
{
const std::filesystem::path s_data_dir = WTR_SOURCE_DATA_DIR;
const char* const s_files[] = {"wtr/devices.wtrdb", "wtr/dovriant.wtrdb", "wtr/arch_kazrin.wtrdb"};

// The bundled data folder as the common data folder and an empty current
// folder (no settings file), for the life of the object.
class BUNDLED_DATA
{
public:
    BUNDLED_DATA()
    {
        char name[] = "/tmp/wtr_bench_XXXXXX";
        if (mkdtemp(name) == nullptr)
            throw std::runtime_error("cannot create a temporary folder");
        m_work = name;
        setenv("WTR_COMMON_DIR", s_data_dir.c_str(), 1);
        m_previous = std::filesystem::current_path();
        std::filesystem::current_path(m_work);
    }
    ~BUNDLED_DATA()
    {
        std::filesystem::current_path(m_previous);
        std::filesystem::remove_all(m_work);
    }
    BUNDLED_DATA(const BUNDLED_DATA&) = delete;
    BUNDLED_DATA& operator=(const BUNDLED_DATA&) = delete;

private:
    std::filesystem::path m_work;
    std::filesystem::path m_previous;
};

long create_and_initialize()
{
    const long model_id = CONTROLLER::create_model_instance();
    CONTROLLER::push_message(model_id, QVariant(QStringList{"initialize_controller", "1", "Talvex 10"}));
    return model_id;
}

int64_t pull_all(long model_id)
{
    int64_t count = 0;
    while (CONTROLLER::pull_message(model_id).isValid())
        ++count;
    return count;
}

// Model creation and initialisation with validation; the queued messages
// are drained outside the timing.
void create_and_initialize_with_validation(benchmark::State& state)
{
    const BUNDLED_DATA data;
    for (auto _ : state)
    {
        const long model_id = create_and_initialize();
        state.PauseTiming();
        pull_all(model_id);
        CONTROLLER::destroy_model_instance(model_id);
        state.ResumeTiming();
    }
}

// Draining the messages of one start-up (the first pull runs the first
// update of the model).
void drain_start_up_messages(benchmark::State& state)
{
    const BUNDLED_DATA data;
    int64_t messages = 0;
    int64_t runs = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        const long model_id = create_and_initialize();
        state.ResumeTiming();
        messages += pull_all(model_id);
        ++runs;
        state.PauseTiming();
        CONTROLLER::destroy_model_instance(model_id);
        state.ResumeTiming();
    }
    state.counters["messages"] = static_cast<double>(messages) / static_cast<double>(runs);
}

// A bare DOM parse of the three files, without building anything from them.
void bare_dom_parse(benchmark::State& state)
{
    start_xml_library();
    {
        xercesc::XercesDOMParser parser;
        parser.setDoNamespaces(false);
        parser.setValidationScheme(xercesc::XercesDOMParser::Val_Never);
        for (auto _ : state)
        {
            for (const char* file : s_files)
            {
                parser.parse((s_data_dir / file).c_str());
                if (parser.getDocument() == nullptr)
                    throw std::runtime_error(std::string("cannot parse ") + file);
                parser.resetDocumentPool();
            }
        }
    }
}
} // namespace

BENCHMARK(create_and_initialize_with_validation)->Unit(benchmark::kMillisecond);
// A fixed count: each iteration builds a model outside the timing, which
// costs far more than the drain itself.
BENCHMARK(drain_start_up_messages)->Iterations(50)->Unit(benchmark::kMillisecond);
BENCHMARK(bare_dom_parse)->Unit(benchmark::kMillisecond);
