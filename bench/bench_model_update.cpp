// One edit of a cell in the middle of a row group, and the pulls that bring
// the model up to date, on designs whose group has 10 to 10,000 rows.

#include "controller.h"
#include "zan_family.h"

#include <benchmark/benchmark.h>

#include <QStringList>
#include <QVariant>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace
{
// A page of single-row fields (a family text, a voltage and a copy of it)
// and a page with one row group: per row an input and an output translated
// from it.
std::string architecture(int64_t rows)
{
    return "<ARCHITECTURE>\n"
           "<POWER_ELEMENTS><TOP_LEVEL_TYPE TOP_LEVEL_TYPE=\"io\"><PE TYPE=\"BLOCK\"/></TOP_LEVEL_TYPE>"
           "</POWER_ELEMENTS>\n"
           "<TRANSLATION_RULES>"
           "<C CONFIGURATION=\"main\"><OUTPUT_FIELD CATEGORY=\"main\" NAME=\"copy\">"
           "<T TYPE=\"FIELD\" CATEGORY=\"main\" NAME=\"voltage\"/></OUTPUT_FIELD></C>"
           "<C CONFIGURATION=\"row\"><OUTPUT_FIELD CATEGORY=\"row\" NAME=\"out\">"
           "<T TYPE=\"FIELD\" CATEGORY=\"row\" NAME=\"in\"/></OUTPUT_FIELD></C>"
           "</TRANSLATION_RULES>\n"
           "<FIELDS>"
           "<CATEGORY NAME=\"main\">"
           "<F NAME=\"family\" DATA_TYPE=\"string\" PURPOSE=\"input\"><FIELD_VALUE NAME=\"Talvex 10\" DEFAULT=\"1\"/>"
           "</F>"
           "<F NAME=\"voltage\" DATA_TYPE=\"double\" PURPOSE=\"input\"><FIELD_VALUE NAME=\"0.9\" DEFAULT=\"1\"/></F>"
           "<F NAME=\"copy\" DATA_TYPE=\"double\" PURPOSE=\"output\"><FIELD_VALUE NAME=\"0\" DEFAULT=\"1\"/></F>"
           "</CATEGORY>"
           "<CATEGORY NAME=\"row\">"
           "<F NAME=\"in\" DATA_TYPE=\"double\" PURPOSE=\"input\"><FIELD_VALUE NAME=\"1\" DEFAULT=\"1\"/></F>"
           "<F NAME=\"out\" DATA_TYPE=\"double\" PURPOSE=\"output\"><FIELD_VALUE NAME=\"0\" DEFAULT=\"1\"/></F>"
           "</CATEGORY>"
           "</FIELDS>\n"
           "<IMPORT_RULES/>\n<GLOBAL_RULES/>\n"
           "<CONFIGURATIONS>"
           "<C NAME=\"main\"><FIELD CATEGORY=\"main\" NAME=\"family\"/><FIELD CATEGORY=\"main\" NAME=\"voltage\"/>"
           "<FIELD CATEGORY=\"main\" NAME=\"copy\"/><MASTER_GROUP NAME=\"main\" PAGE=\"Main\"/></C>"
           "<C NAME=\"row\"><FIELD CATEGORY=\"row\" NAME=\"in\"/><FIELD CATEGORY=\"row\" NAME=\"out\"/>"
           "<MASTER_GROUP NAME=\"rows\" PAGE=\"Rows\"/></C>"
           "</CONFIGURATIONS>\n"
           "<GUI>"
           "<PAGE NAME=\"Main\"><GROUP NAME=\"main\">"
           "<FIELD CATEGORY=\"main\" NAME=\"family\" RANGE_NAME=\"MAIN_FAMILY\"/>"
           "<FIELD CATEGORY=\"main\" NAME=\"voltage\" RANGE_NAME=\"MAIN_VOLTAGE\"/>"
           "<FIELD CATEGORY=\"main\" NAME=\"copy\" RANGE_NAME=\"MAIN_COPY\"/></GROUP></PAGE>"
           "<PAGE NAME=\"Rows\"><GROUP NAME=\"rows\" EXPAND_TYPE=\"row\" DEFAULT_ROWS=\"" +
           std::to_string(rows) +
           "\"><FIELD CATEGORY=\"row\" NAME=\"in\" RANGE_NAME=\"ROW_IN\"/>"
           "<FIELD CATEGORY=\"row\" NAME=\"out\" RANGE_NAME=\"ROW_OUT\"/></GROUP></PAGE>"
           "<PAGE NAME=\"Hidden\"/>"
           "</GUI>\n"
           "</ARCHITECTURE>\n";
}

void write_file(const std::filesystem::path& path, const std::string& text)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

// A data folder with the architecture and empty device data, which is the
// current folder too (no settings file), removed again at the end.
class DESIGN_FOLDER
{
public:
    explicit DESIGN_FOLDER(int64_t rows)
    {
        char name[] = "/tmp/wtr_bench_XXXXXX";
        if (mkdtemp(name) == nullptr)
            throw std::runtime_error("cannot create a temporary folder");
        m_path = name;
        write_file(m_path / "wtr" / "arch_kazrin.wtrdb", architecture(rows));
        write_file(m_path / "wtr" / "devices.wtrdb", "<ROOT/>");
        write_file(m_path / "wtr" / "dovriant.wtrdb", "<ROOT/>");
        setenv("WTR_COMMON_DIR", m_path.c_str(), 1);
        m_previous = std::filesystem::current_path();
        std::filesystem::current_path(m_path);
    }
    ~DESIGN_FOLDER()
    {
        std::filesystem::current_path(m_previous);
        std::filesystem::remove_all(m_path);
    }
    DESIGN_FOLDER(const DESIGN_FOLDER&) = delete;
    DESIGN_FOLDER& operator=(const DESIGN_FOLDER&) = delete;

private:
    std::filesystem::path m_path;
    std::filesystem::path m_previous;
};

// Pulls until the outbox is empty; the number of messages pulled.
int64_t pull_all(long model_id)
{
    int64_t count = 0;
    while (CONTROLLER::pull_message(model_id).isValid())
        ++count;
    return count;
}

void edit_in_middle_row(benchmark::State& state)
{
    const int64_t rows = state.range(0);
    const DESIGN_FOLDER folder(rows);
    const long model_id = CONTROLLER::create_model_instance();
    CONTROLLER::push_message(model_id, QVariant(QStringList{"initialize_controller", "0", "Talvex 10"}));
    pull_all(model_id);

    const QString row = QString::number(rows / 2);
    int64_t messages = 0;
    int64_t edits = 0;
    for (auto _ : state)
    {
        // Two values in turn, so that every edit changes the cell.
        const QString text = edits % 2 == 0 ? "2.5" : "3.5";
        CONTROLLER::push_message(model_id, QVariant(QStringList{"set_cell", "ROW_IN", row, "0", text}));
        messages += pull_all(model_id);
        ++edits;
    }
    state.counters["messages_per_edit"] = static_cast<double>(messages) / static_cast<double>(edits);
    state.counters["rows"] = static_cast<double>(rows);
    CONTROLLER::destroy_model_instance(model_id);
}
} // namespace

BENCHMARK(edit_in_middle_row)->Arg(10)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
