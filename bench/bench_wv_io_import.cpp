// The nine Wavenholt I/O import rules over generated export files of 10^3
// and 10^4 I/O lines whose pins are listed up to 16 and 128 indexes, one rule
// per run; beside them, the per-line count of the pins' standards with the
// key templates expanded once per call and once per line.
#include "field_type_description.h"
#include "import_data.h"
#include "make_field_value.h"
#include "wavenholt/zano_functions_wv.h"
#include "wavenholt/zano_import_functions_wv.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
using namespace ZANO_IMPORT_FUNCTIONS_WV;

const std::string s_block = "IO";
const std::vector<std::string> s_standards = {"SSTL_12", "HSTL_12", "LVDS", "DQ_STD", "DQS_STD", "NONE"};

// Lines of the I/O block: every fourth an external-memory line; every pin
// index up to the highest with its standard, toggle rate, clock and slew.
std::unique_ptr<IMPORT_DATA> io_export_data(int64_t lines, int64_t max_index)
{
    auto data = std::make_unique<IMPORT_DATA>();
    for (int64_t line = 0; line < lines; ++line)
    {
        auto values = new ETL_HASH<std::string>();
        (*values)["MEM"] = line % 4 == 0 ? "EMIF" : "GPIO";
        (*values)["COUNT"] = "2";
        (*values)["FREQ"] = "800";
        (*values)["RATE"] = "DDR";
        (*values)["SLEW"] = "FAST";
        for (int64_t pin = 0; pin <= max_index; ++pin)
        {
            const std::string prefix = "p" + std::to_string(pin) + "#";
            (*values)[prefix + "std"] = s_standards[static_cast<std::size_t>((line + pin) % 6)];
            (*values)[prefix + "tr"] = std::to_string(100 + pin);
            (*values)[prefix + "f"] = "400";
            (*values)[prefix + "slew"] = "1.5";
        }
        data->add_block_data_line(s_block, values);
    }
    return data;
}

// The named parameters of one rule: those shared by all nine, then its own.
class IO_RULE_PARAMETERS
{
public:
    IO_RULE_PARAMETERS(int64_t max_index, const std::vector<std::pair<std::string, std::string>>& own)
    {
        add("zano_filter_keys", "MEM");
        add("cmp_values", "EMIF");
        add("max_index", std::to_string(max_index), FIELD_DATA_TYPE::UNSIGNED_INT);
        add("io_std_key", "p@#std");
        add("ignore_io_std", "NONE");
        add("key_for_sum", "p@#std");
        add("key_for_check", "p@#std");
        add("dq_io_std", "DQ_STD");
        add("dqs_io_std", "DQS_STD");
        for (const auto& parameter : own)
            add(parameter.first, parameter.second);
    }
    void add(const std::string& name, const std::string& text, FIELD_DATA_TYPE type = FIELD_DATA_TYPE::STRING)
    {
        m_values.push_back(make_value(type, text));
        m_named[name] = m_values.back().get();
    }
    NAMED_RULE_PARAMETERS& named() { return m_named; }

private:
    std::vector<std::unique_ptr<FIELD_VALUE>> m_values;
    NAMED_RULE_PARAMETERS m_named;
};

struct IO_RULE
{
    IMPORT_FUNCTION function;
    std::vector<std::pair<std::string, std::string>> own;
};

const std::vector<IO_RULE>& io_rules()
{
    static const std::vector<IO_RULE> s_rules = {
        {&wv_io_import_by_map, {{"zano_key", "SLEW"}, {"FAST", "fast"}}},
        {&wv_io_import_const_for_emif, {{"default_val", "gpio"}}},
        {&wv_io_import_emif_freq, {{"import_field", "FREQ"}, {"datarate_key", "RATE"}}},
        {&wv_io_import_emif_io_setting,
         {{"dq_setting", "dq"}, {"dqs_setting", "dqs"}, {"SSTL_12", "s"}, {"HSTL_12", "h"}, {"LVDS", "l"}}},
        {&wv_io_import_emif_pin_variable, {{"key_to_avg", "p@#slew"}}},
        {&wv_io_import_emif_pins, {{"value_for_sum", "DQ"}, {"count_field", "COUNT"}}},
        {&wv_io_import_emif_tr, {{"tr", "p@#tr"}, {"clk_freq", "p@#f"}}},
        {&wv_io_import_lane_count, {{"count_field", "COUNT"}}},
        {&wv_io_import_pins, {{"count_field", "COUNT"}}},
    };
    return s_rules;
}

const char* const s_rule_names[] = {"by_map",          "const_for_emif",    "emif_freq",
                                    "emif_io_setting", "emif_pin_variable", "emif_pins",
                                    "emif_tr",         "lane_count",        "pins"};

void bm_io_rule(benchmark::State& state)
{
    const std::size_t rule_index = static_cast<std::size_t>(state.range(0));
    const int64_t lines = state.range(1);
    const int64_t max_index = state.range(2) - 1;
    const IO_RULE& rule = io_rules()[rule_index];
    const std::unique_ptr<IMPORT_DATA> data = io_export_data(lines, max_index);
    // The lines become hash maps at the first look at the block, once per
    // import whatever its rules: not part of a rule's time.
    benchmark::DoNotOptimize(data->get_data_for_block(s_block));
    IO_RULE_PARAMETERS parameters(max_index, rule.own);
    // Numbered parameters that are not texts.
    if (rule.function == &wv_io_import_emif_freq)
    {
        parameters.add("divisor", "2", FIELD_DATA_TYPE::UNSIGNED_INT);
        parameters.add("DDR", "2", FIELD_DATA_TYPE::UNSIGNED_INT);
    }
    if (rule.function == &wv_io_import_emif_pins)
        parameters.add("dq_width", "8", FIELD_DATA_TYPE::UNSIGNED_INT);
    FIELD_TYPE_DESCRIPTION target;
    RULE_PARAMETER_LIST unnamed;
    std::size_t rows = 0;
    for (auto _ : state)
    {
        std::vector<std::string> messages;
        std::vector<std::string> values;
        rule.function(data.get(), IMPORT_DATA::ZANO_FORMAT, &target, nullptr, parameters.named(), &s_block, unnamed,
                      &messages, values);
        rows = values.size();
        benchmark::DoNotOptimize(values.data());
    }
    state.SetLabel(s_rule_names[rule_index]);
    state.counters["rows"] = static_cast<double>(rows);
    state.counters["lines_per_second"] =
        benchmark::Counter(static_cast<double>(lines), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(bm_io_rule)
    ->ArgsProduct({{0, 1, 2, 3, 4, 5, 6, 7, 8}, {1000, 10000}, {16, 128}})
    ->Unit(benchmark::kMillisecond);

// The count of the standards of every line, the templates expanded for each
// line (as the shared function does when given templates) or once for the
// whole block (as the rules do).
void bm_io_std_sums(benchmark::State& state)
{
    const bool expand_once = state.range(0) != 0;
    const int64_t lines = state.range(1);
    const unsigned max_index = static_cast<unsigned>(state.range(2) - 1);
    const std::unique_ptr<IMPORT_DATA> data = io_export_data(lines, max_index);
    const std::vector<const ETL_HASH<std::string>*>& block = *data->get_data_for_block(s_block);
    const std::vector<std::string> ignore = {"NONE"};
    for (auto _ : state)
    {
        if (expand_once)
        {
            const EXPANDED_KEYS standard_keys("p@#std", max_index);
            const EXPANDED_KEYS value_keys("p@#std", max_index);
            for (const ETL_HASH<std::string>* line : block)
            {
                IO_STD_SUMS sums;
                collect_io_std_sums(standard_keys, ignore, value_keys, sums, *line);
                benchmark::DoNotOptimize(sums);
            }
        }
        else
        {
            for (const ETL_HASH<std::string>* line : block)
            {
                IO_STD_SUMS sums;
                collect_io_std_sums(max_index, "p@#std", ignore, "p@#std", sums, *line);
                benchmark::DoNotOptimize(sums);
            }
        }
    }
    state.SetLabel(expand_once ? "expanded once per call" : "expanded per line");
}
BENCHMARK(bm_io_std_sums)->ArgsProduct({{0, 1}, {1000, 10000}, {16, 128}})->Unit(benchmark::kMillisecond);
} // namespace
