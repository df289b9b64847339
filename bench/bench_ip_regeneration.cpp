// The regeneration of one memory-interface row of the IO-IP page (a QDRII+
// interface: eleven IO rows, two Logic rows and one PLL row) on Talvex 10
// designs whose IO page holds 10 to 1,000 rows of the user's own. The old
// rows of the interface are found, reset and filled again, each with its
// first free row of the group.

#include "controller.h"
#include "controller_test_access.h"
#include "gui_group_description.h"
#include "ip_worksheet.h"
#include "model.h"
#include "range.h"
#include "support/design_folder.h"

#include <benchmark/benchmark.h>

#include <QStringList>
#include <QVariant>

#include <cstdint>
#include <stdexcept>
#include <string>

namespace
{
// The bundled sample's part with `rows` GPIO rows of the user's and one
// QDRII+ interface on the IO-IP page.
std::string design(int64_t rows)
{
    std::string text = "ZAN_IMPORT_VERSION,2.13\n\n"
                       "BLOCK,family_definition,Family,Talvex 10,Device,T10M027,XCVRGrade,Grade 2,Package,PK45B (45 "
                       "mm<_VESSIK_COMMA_> 1760 balls),TempGrade,Extended,PowerChar,Typical\n";
    for (int64_t row = 0; row < rows; ++row)
    {
        text += "BLOCK,io_row_group,IOUSERINPUT_MODULE,top|gpio" + std::to_string(row) + ",IOUSERINPUT_BIDIR_PINS," +
                std::to_string(1 + row % 16) + ",IOUSERINPUT_IO_STANDARD,1.8 V\n";
    }
    text += "BLOCK,ip_row_group,IPUSERINPUT_IP_TYPE,QDRII+SRAM,IPUSERINPUT_DQ_PINS,36,IPUSERINPUT_NUM_MEM_DEVICES,1,"
            "IPUSERINPUT_MEM_CLOCK_FREQ,450,IPUSERINPUT_DDR_RATE,Half,IPUSERINPUT_PHY_RATE,Half\n";
    return text;
}

void pull_all(long model_id)
{
    while (CONTROLLER::pull_message(model_id).isValid())
    {
    }
}

// One regeneration per iteration: the interface's DQ width alternates
// between two values (outside the timing), so that its change tag differs
// each time and its rows are rebuilt.
void regenerate_memory_interface_row(benchmark::State& state)
{
    const DESIGN_FOLDER folder(design(state.range(0)));
    const long model_id = CONTROLLER::create_model_instance();
    CONTROLLER::push_message(model_id, QVariant(QStringList{"initialize_controller", "0", "Talvex 10"}));
    pull_all(model_id);
    CONTROLLER::push_message(model_id, QVariant(QStringList{"button_push", "import", folder.design_file()}));
    pull_all(model_id);

    MODEL* model = CONTROLLER_TEST_ACCESS::get_model(model_id);
    auto* ip_page = dynamic_cast<IP_WORKSHEET*>(model->get_worksheet(IP_WORKSHEET::s_name));
    if (ip_page == nullptr)
        throw std::runtime_error("the design has no IO-IP page");
    RANGE* dq_pins = ip_page->get_range(IP_WORKSHEET::s_dq_pins_key);
    const int64_t io_rows = model->get_worksheet("IO")->get_group_description("io_row_group")->get_row_count();
    bool wide = false;
    for (auto _ : state)
    {
        state.PauseTiming();
        wide = !wide;
        dq_pins->set(wide ? "72" : "36", 0, 0, /*set_flag=*/false);
        state.ResumeTiming();
        ip_page->regenerate_ip_rows(0);
    }
    state.counters["io_rows"] = static_cast<double>(io_rows);
    CONTROLLER::destroy_model_instance(model_id);
}

} // namespace

BENCHMARK(regenerate_memory_interface_row)->Arg(10)->Arg(1000)->Unit(benchmark::kMicrosecond);
