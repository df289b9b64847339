// A large design opened as a user opens it: the Talvex 10 sample with its
// Logic, RAM, DSP, I/O and transceiver rows repeated up to 1,000, 10,000 and
// 50,000 rows (scripts/mixed-design.sh writes the file), imported into a
// fresh model through the controller and every message of the import and of
// the first update pulled, as the window does. Reported per design: the
// time, and the heap that the open design holds per row at its largest
// (the queued messages included) and once every message is pulled, both
// above the fresh model, and the largest also above the empty design (the
// sample without those rows, opened the same way); the import should stay
// linear in the rows.

#include "support/controller_messages.h"
#include "support/design_folder.h"

#include "controller.h"

#include <benchmark/benchmark.h>

#include <QString>
#include <QVariant>

#include <malloc.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>

namespace
{
// The generated design of that many repeated rows.
std::string mixed_design(int64_t rows)
{
    const std::string command =
        "sh " + std::string(WTR_SOURCE_DATA_DIR) + "/../scripts/mixed-design.sh " + std::to_string(rows);
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (pipe == nullptr)
        throw std::runtime_error("cannot run " + command);
    std::string text;
    std::array<char, 65536> buffer{};
    for (size_t read = 0; (read = fread(buffer.data(), 1, buffer.size(), pipe.get())) != 0;)
        text.append(buffer.data(), read);
    if (text.empty())
        throw std::runtime_error(command + " wrote nothing");
    return text;
}

// The bytes the program's heap holds now.
int64_t heap_in_use()
{
    return static_cast<int64_t>(mallinfo2().uordblks);
}

// The heap that a fresh model holds once the design of the file is open and
// every message pulled, above what it held before.
int64_t open_design_bytes(const QString& file)
{
    const long id = CONTROLLER::create_model_instance();
    push(id, {"initialize_controller", "1", "Talvex 10"});
    pull_all(id);
    const int64_t fresh = heap_in_use();
    push(id, {"button_push", "import", file});
    pull_all(id);
    const int64_t bytes = heap_in_use() - fresh;
    CONTROLLER::destroy_model_instance(id);
    return bytes;
}

void import_mixed_design(benchmark::State& state)
{
    const int64_t rows = state.range(0);
    const DESIGN_FOLDER empty_folder(mixed_design(0));
    const double empty_bytes = static_cast<double>(open_design_bytes(empty_folder.design_file()));
    const DESIGN_FOLDER folder(mixed_design(rows));
    const QString file = folder.design_file();
    double peak_bytes = 0;
    double kept_bytes = 0;
    int64_t messages = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        const long id = CONTROLLER::create_model_instance();
        push(id, {"initialize_controller", "1", "Talvex 10"});
        pull_all(id);
        const int64_t fresh = heap_in_use();
        state.ResumeTiming();

        push(id, {"button_push", "import", file});
        int64_t peak = heap_in_use();
        // The first pull runs the update of the imported design, which
        // queues its messages behind those of the import.
        QVariant next = CONTROLLER::pull_message(id);
        peak = std::max(peak, heap_in_use());
        bool imported = false;
        for (; next.isValid(); next = CONTROLLER::pull_message(id))
        {
            imported = imported || next.toList().value(0).toString() == "data_imported";
            ++messages;
        }

        state.PauseTiming();
        if (!imported)
            state.SkipWithError("the generated design did not open");
        peak_bytes = std::max(peak_bytes, static_cast<double>(peak - fresh));
        kept_bytes = std::max(kept_bytes, static_cast<double>(heap_in_use() - fresh));
        CONTROLLER::destroy_model_instance(id);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * rows);
    state.counters["peak_bytes_per_row"] = peak_bytes / static_cast<double>(rows);
    state.counters["peak_above_empty_per_row"] = (peak_bytes - empty_bytes) / static_cast<double>(rows);
    state.counters["kept_bytes_per_row"] = kept_bytes / static_cast<double>(rows);
    state.counters["messages"] = static_cast<double>(messages) / static_cast<double>(state.iterations());
}
BENCHMARK(import_mixed_design)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kSecond)->Iterations(1);
} // namespace
