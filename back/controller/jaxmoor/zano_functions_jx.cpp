#include "jaxmoor/zano_functions_jx.h"

#include "jaxmoor/jx_logic_zano_import_constants.h"

#include "controller.h"
#include "field_type_description.h"
#include "field_type_id.h"
#include "field_value.h"
#include "field_value_double.h"
#include "field_value_long64.h"
#include "field_value_unsigned_int.h"
#include "helpers.h"
#include "power_dag_cache.h"
#include "zan_architecture.h"
#include "zan_exception.h"

#include "hrx_utn/utn_dag_node.h"
#include "hrx_utn/utn_micro_tnodes.h"
#include "hrx_utn/utn_variant.h"
#include "pwx_pe/pe.h"

#include <boost/algorithm/string/predicate.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <limits>
#include <stdexcept>

namespace
{
// The largest level count: a level is named by one decimal digit.
constexpr unsigned s_max_level_count = 9;

[[noreturn]] void throw_count_overflow(const char* source_path, uint64_t line)
{
    throw ZAN_EXCEPTION("The counts of the import file add up to more than the largest supported count (" +
                            std::to_string(std::numeric_limits<int64_t>::max()) + ").",
                        source_path, line);
}

// Calls read(line value or null) for each line of the named blocks present in
// the file; true when some line had the key.
template <typename READ>
bool visit_key_values(const IMPORT_DATA* data,
                      const std::vector<std::string>& block_names,
                      const std::string& key,
                      READ read)
{
    bool found = false;
    ZANO_IMPORT_FUNCTIONS_JX::for_each_block_line(data, block_names, [&](const IMPORT_LINE& line) {
        const std::string* value = find_line_value(line, key);
        found = found || value != nullptr;
        read(value);
    });
    return found;
}

// The keys of one register output: its toggle rate and its clock rate.
struct OUTPUT_KEYS
{
    std::string toggle_rate;
    std::string clock_rate;
};

// The routing energy of one line (see collect_routing_energy_per_line).
double routing_energy_of_line(const IMPORT_LINE& line_hash, const std::vector<OUTPUT_KEYS>& outputs)
{
    auto routing_iter = line_hash.find("routing");
    if (routing_iter == line_hash.end())
        routing_iter = line_hash.find("average_value0");
    ZAN_ASSERT(routing_iter != line_hash.end());

    bool chosen = false;
    double toggle_rate = 0.0;
    double best_ratio = 0.0;
    for (const OUTPUT_KEYS& output : outputs)
    {
        const std::string* toggle_text = find_line_value(line_hash, output.toggle_rate);
        if (toggle_text == nullptr)
            continue;
        const double output_toggle_rate = ZANO_IMPORT_FUNCTIONS_JX::parse_double(*toggle_text);
        double ratio = 0.0;
        const std::string* clock_text = find_line_value(line_hash, output.clock_rate);
        if (clock_text != nullptr)
        {
            const int64_t clock_rate = ZANO_IMPORT_FUNCTIONS_JX::parse_long64(*clock_text);
            if (clock_rate != 0)
                ratio = output_toggle_rate / static_cast<double>(clock_rate);
        }
        if (ratio > best_ratio)
        {
            best_ratio = ratio;
            toggle_rate = output_toggle_rate;
            chosen = true;
        }
    }
    if (!chosen)
    {
        const std::string* line_toggle_text = find_line_value(line_hash, "toggle_rate");
        toggle_rate = line_toggle_text == nullptr ? 0.0 : ZANO_IMPORT_FUNCTIONS_JX::parse_double(*line_toggle_text);
    }

    const double routing = ZANO_IMPORT_FUNCTIONS_JX::parse_double(routing_iter->second);
    return toggle_rate == 0.0 ? 0.0 : routing / 1000.0 / toggle_rate;
}
} // namespace

namespace ZANO_IMPORT_FUNCTIONS_JX
{
// ---------------------------------------------------------------------------
// Conventions
// ---------------------------------------------------------------------------

void check_parameter_count(const RULE_PARAMETER_LIST& parameters, std::size_t expected)
{
    ZAN_ASSERT_MSG(parameters.size() == expected,
                   "ERROR: Function expects " + std::to_string(expected) + " parameters.");
}

void check_minimum_parameter_count(const RULE_PARAMETER_LIST& parameters, std::size_t minimum)
{
    ZAN_ASSERT_MSG(parameters.size() >= minimum,
                   "ERROR: Function expects " + std::to_string(minimum) + " or more parameters.");
}

bool bool_parameter(const RULE_PARAMETER_LIST& parameters, std::size_t index)
{
    ZAN_ASSERT(index < parameters.size());
    return parameters[index]->get_value_bool();
}

unsigned unsigned_parameter(const RULE_PARAMETER_LIST& parameters, std::size_t index)
{
    ZAN_ASSERT(index < parameters.size());
    return parameters[index]->get_value_unsigned_int();
}

int64_t parse_long64(const std::string& text)
{
    FIELD_VALUE_LONG64 value;
    value.set_value_from_string(text, true);
    return value.get_value_long64();
}

double parse_double(const std::string& text)
{
    FIELD_VALUE_DOUBLE value;
    value.set_value_from_string(text, true);
    return value.get_value_double();
}

unsigned parse_unsigned(const std::string& text)
{
    FIELD_VALUE_UNSIGNED_INT value;
    value.set_value_from_string(text, true);
    return value.get_value_unsigned_int();
}

int standard_stoi(const std::string& text)
{
    try
    {
        return std::stoi(text);
    }
    catch (const std::invalid_argument&)
    {
        throw std::invalid_argument("invalid stoi argument");
    }
    catch (const std::out_of_range&)
    {
        throw std::out_of_range("stoi argument out of range");
    }
}

std::string format_fixed(double value)
{
    const int length = std::snprintf(nullptr, 0, "%f", value);
    ZAN_ASSERT(length >= 0);
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    std::snprintf(&text[0], text.size(), "%f", value);
    text.resize(static_cast<std::size_t>(length));
    return text;
}

void run_import_rule(const char* function_name,
                     const std::string* block_type,
                     const std::vector<std::string>& values,
                     const std::function<void()>& body)
{
    try
    {
        body();
    }
    catch (const ZAN_EXCEPTION&)
    {
        throw;
    }
    catch (const std::exception& failure)
    {
        const std::string block = block_type != nullptr ? *block_type : std::string();
        std::throw_with_nested(ZAN_EXCEPTION(std::string(function_name) + " failed on block \"" + block + "\" at row " +
                                                 std::to_string(values.size() + 1) + ": " + failure.what(),
                                             __FILE__, __LINE__));
    }
}

int64_t add_counts(int64_t a, int64_t b)
{
    int64_t sum = 0;
    if (__builtin_add_overflow(a, b, &sum))
        throw_count_overflow(__FILE__, __LINE__);
    return sum;
}

int64_t subtract_counts(int64_t a, int64_t b)
{
    int64_t difference = 0;
    if (__builtin_sub_overflow(a, b, &difference))
        throw_count_overflow(__FILE__, __LINE__);
    return difference;
}

int64_t multiply_counts(int64_t a, int64_t b)
{
    int64_t product = 0;
    if (__builtin_mul_overflow(a, b, &product))
        throw_count_overflow(__FILE__, __LINE__);
    return product;
}

int64_t divide_counts(int64_t dividend, int64_t divisor)
{
    ZAN_ASSERT(divisor != 0);
    if (dividend == std::numeric_limits<int64_t>::min() && divisor == -1)
        throw_count_overflow(__FILE__, __LINE__);
    return dividend / divisor;
}

int64_t truncate_to_int64(double value)
{
    ZAN_ASSERT_MSG(std::isfinite(value), "The import file holds a rate that is not a finite number.");
    // trunc gives a whole number, which rounding keeps and checks against the
    // 64-bit range.
    return HELPERS::round_to_int64(std::trunc(value));
}

// ---------------------------------------------------------------------------
// Shared readers of export files
// ---------------------------------------------------------------------------

bool collect_block_values_as_long64(const IMPORT_DATA* data,
                                    const std::vector<std::string>& block_names,
                                    const std::string& key,
                                    std::vector<int64_t>& values)
{
    return visit_key_values(data, block_names, key, [&values](const std::string* value) {
        values.push_back(value == nullptr ? 0 : parse_long64(*value));
    });
}

bool collect_block_values_as_double(const IMPORT_DATA* data,
                                    const std::vector<std::string>& block_names,
                                    const std::string& key,
                                    std::vector<double>& values)
{
    return visit_key_values(data, block_names, key, [&values](const std::string* value) {
        values.push_back(value == nullptr ? 0.0 : parse_double(*value));
    });
}

void for_each_block_line(const IMPORT_DATA* data,
                         const std::vector<std::string>& block_names,
                         const std::function<void(const IMPORT_LINE&)>& visit)
{
    ZAN_ASSERT(data != nullptr);
    for (const std::string& block_name : block_names)
    {
        const IMPORT_LINES* lines = data->get_data_for_block(block_name);
        if (lines == nullptr)
            continue;
        for (const IMPORT_LINE* line : *lines)
            visit(*line);
    }
}

void collect_routing_energy_per_line(const IMPORT_DATA* data,
                                     const std::vector<std::string>& block_names,
                                     const std::vector<std::string>& output_names,
                                     std::vector<double>& energies)
{
    std::vector<OUTPUT_KEYS> outputs;
    for (const std::string& output : output_names)
        outputs.push_back({output + JX_LOGIC_ZANO_IMPORT_CONSTANTS::toggle_rate_suffix,
                           output + JX_LOGIC_ZANO_IMPORT_CONSTANTS::clock_rate_suffix});
    for_each_block_line(data, block_names,
                        [&](const IMPORT_LINE& line) { energies.push_back(routing_energy_of_line(line, outputs)); });
}

void report_unsupported_import_blocks(const IMPORT_DATA* data,
                                      const UNSUPPORTED_IMPORT_BLOCKS& unsupported,
                                      IMPORT_WARNINGS_BY_PAGE& warnings)
{
    ZAN_ASSERT(data != nullptr);
    for (const auto& page_blocks : unsupported)
    {
        for (const std::string& block_type : page_blocks.second)
        {
            const IMPORT_LINES* lines = data->get_data_for_block(block_type);
            if (lines == nullptr)
                continue;
            const std::string lead =
                "The \"" + block_type + "\" block type is not supported by this version of the Wattrel. ";
            const std::string count_text =
                lines->size() == 1 ? std::string("There is 1 row with data for this block in the file provided that "
                                                 "was not imported.")
                                   : "There are " + std::to_string(lines->size()) +
                                         " rows with data for this block in the file provided that were not "
                                         "imported.";
            warnings[page_blocks.first].push_back(lead + count_text);
        }
    }
}

unsigned utilization_factor_bin(const std::vector<double>& thresholds, double value)
{
    for (std::size_t i = 0; i < thresholds.size(); ++i)
    {
        if (thresholds[i] >= value)
            return static_cast<unsigned>(i + 1);
    }
    return static_cast<unsigned>(thresholds.size() + 1);
}

void utilization_factor_thresholds_at_vcc(std::string database,
                                          std::string item,
                                          unsigned level_count,
                                          const FIELD_TYPE_ID& voltage_field,
                                          const IMPORT_DATA* data,
                                          std::vector<double>& thresholds,
                                          ZAN_FAMILY family)
{
    ZAN_ASSERT(data != nullptr);
    ZAN_ASSERT(level_count <= s_max_level_count);
    const IMPORT_LINES* rail_data = data->get_data_for_block(IMPORT_DATA::s_import_key_rail_voltages);
    ZAN_ASSERT(rail_data != nullptr);
    ZAN_ASSERT(rail_data->size() == 1);
    const std::string* vcc = find_line_value(*rail_data->front(), "VCC");
    ZAN_ASSERT_MSG(vcc != nullptr, "The block \"" + IMPORT_DATA::s_import_key_rail_voltages +
                                       "\" of the import file has no value of the key \"VCC\", the core voltage "
                                       "at which the utilisation levels are read.");

    const std::string voltage = *vcc + "V";
    const FIELD_TYPE_DESCRIPTION* voltage_description =
        ZAN_ARCHITECTURE::get_architecture(family)->get_field_type_description(voltage_field);
    const std::string fallback_voltage = voltage_description->get_reset_default_value()->value_to_string() + "MV";

    std::vector<double> levels;
    for (unsigned i = 1; i <= level_count; ++i)
    {
        const std::string level(1, static_cast<char>('0' + i));
        levels.push_back(read_power_database_level(family, database, item, level, voltage, fallback_voltage));
    }
    for (std::size_t i = 0; i + 1 < levels.size(); ++i)
        thresholds.push_back((levels[i] + levels[i + 1]) * 0.5);
}

double read_power_database_level(ZAN_FAMILY family,
                                 const std::string& database,
                                 const std::string& item,
                                 const std::string& level,
                                 const std::string& voltage,
                                 const std::string& fallback_voltage)
{
    const std::string family_name = CONTROLLER::get_debug_family_name(family);
    const UTN_DAG_NODE* utn_root = get_power_dag(database.c_str(), family_name.c_str());
    ZAN_ASSERT(utn_root != nullptr);

    std::vector<UTN_MICRO_TNODES_ENUM> path = {
        utn_get_utn_micro_tnodes_enum_by_string("power_db"),
        utn_get_utn_micro_tnodes_enum_by_string(database.c_str()),
        utn_get_utn_micro_tnodes_enum_by_string(item.c_str()),
        utn_get_utn_micro_tnodes_enum_by_string("levels"),
        utn_get_utn_micro_tnodes_enum_by_string(level.c_str()),
        utn_get_utn_micro_tnodes_enum_by_string("vccl"),
        utn_get_utn_micro_tnodes_enum_by_string(voltage.c_str()),
        utn_get_utn_micro_tnodes_enum_by_string("value"),
    };
    const UTN_DAG_NODE* data = PE::move_to_micro_tnode(utn_root, path);
    if (data == nullptr)
    {
        path[6] = utn_get_utn_micro_tnodes_enum_by_string(fallback_voltage.c_str());
        path[7] = utn_get_utn_micro_tnodes_enum_by_string("value");
        data = PE::move_to_micro_tnode(utn_root, path);
    }
    ZAN_ASSERT(data != nullptr);
    ZAN_ASSERT(data->is_leaf());
    return static_cast<double>(data->get_stored_value().to_float());
}

void collect_paired_attribute_values(std::string suffix,
                                     std::string other_suffix,
                                     const IMPORT_DATA* data,
                                     const std::vector<std::string>& block_names,
                                     std::vector<PAIRED_ATTRIBUTE_VALUE>& pairs,
                                     std::string default_value)
{
    for_each_block_line(data, block_names, [&](const IMPORT_LINE& line_hash) {
        const auto count_iter = line_hash.find(JX_LOGIC_ZANO_IMPORT_CONSTANTS::count_key);
        ZAN_ASSERT(count_iter != line_hash.end());
        const unsigned count = parse_unsigned(count_iter->second);

        // Only the keys with the suffix are put in byte order; their partners
        // are found in the line itself.
        std::vector<const std::string*> suffixed_keys;
        for (const auto& key_value : line_hash)
            if (boost::algorithm::ends_with(key_value.first, suffix))
                suffixed_keys.push_back(&key_value.first);
        std::sort(suffixed_keys.begin(), suffixed_keys.end(),
                  [](const std::string* a, const std::string* b) { return *a < *b; });
        for (const std::string* key : suffixed_keys)
        {
            const std::string partner = key->substr(0, key->size() - suffix.size()) + other_suffix;
            const auto match_iter = line_hash.find(partner);
            if (match_iter == line_hash.end() && !default_value.empty())
            {
                pairs.emplace_back(default_value, count);
                continue;
            }
            ZAN_ASSERT_MSG(match_iter != line_hash.end(), "match_iter != ordered_line_hash.end()");
            pairs.emplace_back(match_iter->second, count);
        }
    });
}
} // namespace ZANO_IMPORT_FUNCTIONS_JX
