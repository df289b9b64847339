// The DC power mode of Wavenholt I/O buffer elements. Outside an update pass
// every call reads the fields of all I/O rows and lays out the element's
// bank, so one call grows about linearly with the rows of the design and the
// modes of all elements of a design with the rows times the elements:
// quadratically with the design when both grow with its banks. In an update
// pass the rows are read once, and each call lays out its bank's rows only:
// the update grows about linearly.

#include "field_data_type.h"
#include "field_value.h"
#include "function_maps_auto.h"
#include "pe_manager_base.h"
#include "translation_rule.h"
#include "zan_configuration.h"

#include "configuration_table.h"
#include "rule_function_calls.h"
#include "table_pe_manager.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
const std::string s_io_rows = "io_row_configuration";
constexpr unsigned s_pes_per_bank = 48;

// Rows of two to five pins over the banks B0 to B<banks - 1>, one bank after
// the other, with standards and directions that cycle; about 24 pins a bank.
void fill_rows(TABLE_PE_MANAGER& manager, int rows, int banks)
{
    const char* const standards[] = {"HSTL_12", "1_2", "SSTL_12", "DIFF_POD12", "POD12", "HSUL_12", "LVPECL"};
    const char* const directions[] = {"in", "out", "bidir"};
    for (int row = 0; row < rows; ++row)
    {
        manager.add_row(s_io_rows, {string_field("io_category", "bank", "B" + std::to_string(row % banks)),
                                    int_field("io_category", "pin_count", 2 + row % 4),
                                    unsigned_field("io_category", "serdes_channels", 0),
                                    string_field("io_category", "pin_dir", directions[row % 3]),
                                    string_field("io_category", "io_std", standards[row % 7])});
    }
}

std::unique_ptr<TRANSLATION_CALL> make_tx_rule(const std::string& bank)
{
    auto call = std::make_unique<TRANSLATION_CALL>("TRANSLATION_FUNCTIONS_WV::wv_io_set_powermode_dc_tx");
    call->named("bank", bank)
        .named("output_value", "out")
        .named("input_value", "in")
        .named("offset", "0", FIELD_DATA_TYPE::UNSIGNED_INT)
        .named("pes_per_bank", std::to_string(s_pes_per_bank), FIELD_DATA_TYPE::UNSIGNED_INT);
    return call;
}

// One element of bank B0, among R rows over 20 banks.
void BM_WvIoPowerModeOneElement(benchmark::State& state)
{
    TABLE_PE_MANAGER manager;
    fill_rows(manager, static_cast<int>(state.range(0)), 20);
    auto rule = make_tx_rule("B0");
    ZAN_CONFIGURATION row;
    TRANSLATION_CONTEXT context;
    context.configuration = &row;
    context.pe_manager = &manager;
    context.pe_index = 5;
    const std::unique_ptr<FIELD_VALUE> result = FIELD_VALUE::create(FIELD_DATA_TYPE::STRING);
    for (auto _ : state)
    {
        rule->run(context, *result);
        benchmark::DoNotOptimize(result.get());
    }
}
BENCHMARK(BM_WvIoPowerModeOneElement)->Arg(10)->Arg(100)->Arg(1000);

// Every element of a design of N banks of 48 elements and 12 rows a bank,
// as one manager update asks for them: outside an update pass (every call
// reads all rows) and inside one.
void BM_WvIoPowerModeDesign(benchmark::State& state)
{
    const int banks = static_cast<int>(state.range(0));
    TABLE_PE_MANAGER manager;
    fill_rows(manager, 12 * banks, banks);
    std::vector<std::unique_ptr<TRANSLATION_CALL>> rules;
    for (int bank = 0; bank < banks; ++bank)
        rules.push_back(make_tx_rule("B" + std::to_string(bank)));
    ZAN_CONFIGURATION row;
    TRANSLATION_CONTEXT context;
    context.configuration = &row;
    context.pe_manager = &manager;
    const std::unique_ptr<FIELD_VALUE> result = FIELD_VALUE::create(FIELD_DATA_TYPE::STRING);
    const bool in_update_pass = state.range(1) != 0;
    for (auto _ : state)
    {
        // As the manager's update runs them: in one update pass, which reads
        // the rows once for all elements.
        std::unique_ptr<PE_MANAGER_BASE::UPDATE_PASS> pass;
        if (in_update_pass)
            pass = std::make_unique<PE_MANAGER_BASE::UPDATE_PASS>(manager);
        for (const auto& rule : rules)
        {
            for (unsigned element = 0; element < s_pes_per_bank; ++element)
            {
                context.pe_index = static_cast<int>(element);
                rule->run(context, *result);
                benchmark::DoNotOptimize(result.get());
            }
        }
    }
    state.counters["elements"] = static_cast<double>(banks) * s_pes_per_bank;
}
BENCHMARK(BM_WvIoPowerModeDesign)
    ->ArgsProduct({{5, 10, 20}, {0, 1}})
    ->ArgNames({"banks", "pass"})
    ->Unit(benchmark::kMillisecond);
} // namespace
