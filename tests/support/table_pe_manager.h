#pragma once

#include "configuration_table.h"

#include "double_triple.h"
#include "field_type_id.h"
#include "field_value.h"
#include "pe_manager_wv.h"
#include "zan_configuration.h"

#include "hrx_utn/utn_micro_tnodes.h"

#include <boost/algorithm/string/join.hpp>

#include <array>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <unordered_set>
#include <utility>
#include <vector>

// A Wavenholt manager for the tests of the family's rule functions: it holds
// configurations that the test adds row by row, and answers the questions
// that the rules ask of a manager (element counts, currents, powers, pin
// fitting) from the plain tables below instead of from power elements.
// Element types are written by their engine names. Every answered question is
// also written to calls, one text per call such as
// "pe_count(io_row_configuration|wv_io_lane)"; sets are written in byte
// order, comma-separated.
class TABLE_PE_MANAGER : public PE_MANAGER_WV
{
public:
    // Appends a configuration of the type with the fields (ids from 0 in the
    // order of adding) and hands it back.
    ZAN_CONFIGURATION& add_row(const std::string& config_type, const FIELD_TABLE& fields)
    {
        m_configurations[config_type].push_back(configuration_from_table(fields));
        return *m_configurations[config_type].back();
    }
    void add_rows(const std::string& config_type, const std::vector<FIELD_TABLE>& rows)
    {
        for (const FIELD_TABLE& fields : rows)
            add_row(config_type, fields);
    }
    // Makes the type known without any configuration.
    void no_rows(const std::string& config_type) { m_configurations[config_type]; }
    // Forgets every configuration of every type.
    void clear_rows() { m_configurations.clear(); }

    // The value lists of the fields of these names lack their last value, as
    // a list of another length than the others would.
    std::set<std::string> short_fields;

    // Element instances by (configuration type, element type).
    std::map<std::pair<std::string, std::string>, unsigned> pe_counts;
    // Of those, the instances whose attribute has the value, by
    // (configuration type, element type, attribute, value).
    std::map<std::tuple<std::string, std::string, std::string, std::string>, unsigned> pe_counts_with_attribute;
    // Instances per global heat source, by (configuration type, element type)
    // and then the heat source's name.
    std::map<std::pair<std::string, std::string>, std::map<std::string, unsigned>> pe_counts_per_global_heat_source;
    // The three currents (dynamic, standby, leakage) of a report category on
    // a rail at a voltage, by (category, rail, mV).
    std::map<std::tuple<std::string, std::string, int>, DOUBLE_TRIPLE> rail_currents;
    // The four off-chip powers (leakage static, other static, dynamic, total)
    // by (configuration type, element type, rail).
    std::map<std::tuple<std::string, std::string, std::string>, std::array<double, 4>> offchip_powers;
    // Dynamic power by (hierarchy category, configuration type).
    std::map<std::pair<std::string, std::string>, double> dynamic_powers;
    // The messages that the bank fit leaves, appended to the caller's list.
    std::vector<std::string> pin_messages;

    std::vector<std::string> calls;

    void get_field_values(const FIELD_TYPE_ID& field,
                          const std::string& config_type,
                          std::vector<FIELD_VALUE*>& values) override
    {
        PE_MANAGER_WV::get_field_values(field, config_type, values);
        if (short_fields.count(field.name) != 0 && !values.empty())
            values.pop_back();
    }

    // The sum over the types of the filter.
    unsigned get_pe_count(const std::string& config_type, const PE_TYPE_FILTER& pe_type_filter) override
    {
        calls.push_back("pe_count(" + config_type + "|" + type_names(pe_type_filter) + ")");
        unsigned count = 0;
        for (const std::string& type : type_name_set(pe_type_filter))
            count += find_or_zero(pe_counts, std::make_pair(config_type, type));
        return count;
    }
    unsigned get_pe_count_with_attribute(const std::string& config_type,
                                         const PE_TYPE_FILTER& pe_type_filter,
                                         const std::string& attribute,
                                         const std::string& value) override
    {
        calls.push_back("pe_count_with_attribute(" + config_type + "|" + type_names(pe_type_filter) + "|" + attribute +
                        "=" + value + ")");
        unsigned count = 0;
        for (const std::string& type : type_name_set(pe_type_filter))
            count += find_or_zero(pe_counts_with_attribute, std::make_tuple(config_type, type, attribute, value));
        return count;
    }
    // Adds the instances of the filter's types to the counts.
    void get_pe_count_per_global_heat_source(const std::string& config_type,
                                             const PE_TYPE_FILTER& pe_type_filter,
                                             PE_COUNTS_PER_GLOBAL_HEAT_SOURCE& counts) override
    {
        calls.push_back("pe_count_per_global_heat_source(" + config_type + "|" + type_names(pe_type_filter) + ")");
        for (const std::string& type : type_name_set(pe_type_filter))
        {
            const auto found = pe_counts_per_global_heat_source.find(std::make_pair(config_type, type));
            if (found == pe_counts_per_global_heat_source.end())
                continue;
            for (const auto& heat_source : found->second)
                counts[PE_GLOBAL_HEAT_SOURCE(heat_source.first)] += heat_source.second;
        }
    }
    // The sum over the named categories (every category of the table for
    // none).
    DOUBLE_TRIPLE get_per_rail_currents_for_categories(const std::unordered_set<std::string>& categories,
                                                       const std::string& rail_name,
                                                       int voltage_mv) override
    {
        calls.push_back("per_rail_currents_for_categories(" + sorted(categories) + "|" + rail_name + "," +
                        std::to_string(voltage_mv) + ")");
        DOUBLE_TRIPLE sum;
        for (const auto& entry : rail_currents)
        {
            if ((categories.empty() || categories.count(std::get<0>(entry.first)) != 0) &&
                std::get<1>(entry.first) == rail_name && std::get<2>(entry.first) == voltage_mv)
                sum += entry.second;
        }
        return sum;
    }
    // The sums over the configuration types and element types given.
    void get_io_offchip_power(const CONFIG_TYPE_SET& config_types,
                              const PE_TYPE_FILTER& pe_type_filter,
                              const std::string& rail_name,
                              double* leakage_static_power,
                              double* other_static_power,
                              double* dynamic_power,
                              double* total_power,
                              int powered_only) override
    {
        calls.push_back("io_offchip_power(" + sorted(config_types) + "|" + type_names(pe_type_filter) + "|" +
                        rail_name + "," + std::to_string(powered_only) + ")");
        std::array<double, 4> sum{};
        for (const std::string& config_type : config_types)
        {
            for (const std::string& type : type_name_set(pe_type_filter))
            {
                const auto found = offchip_powers.find(std::make_tuple(config_type, type, rail_name));
                if (found == offchip_powers.end())
                    continue;
                for (size_t i = 0; i < sum.size(); ++i)
                    sum[i] += found->second[i];
            }
        }
        *leakage_static_power = sum[0];
        *other_static_power = sum[1];
        *dynamic_power = sum[2];
        *total_power = sum[3];
    }
    // The sum over the named categories and configuration types (every one
    // of the table for an empty set).
    double get_dynamic_power_by_hier_category(std::unordered_set<std::string> category_names,
                                              std::unordered_set<std::string> config_types) override
    {
        calls.push_back("dynamic_power_by_hier_category(" + sorted(category_names) + "|" + sorted(config_types) + ")");
        double sum = 0.0;
        for (const auto& entry : dynamic_powers)
        {
            if ((category_names.empty() || category_names.count(entry.first.first) != 0) &&
                (config_types.empty() || config_types.count(entry.first.second) != 0))
                sum += entry.second;
        }
        return sum;
    }
    bool pins_fit_in_banks(std::vector<std::string>& messages,
                           const std::string& supply_name,
                           const std::string& rail_name,
                           const PE_TYPE_FILTER& pe_type_filter,
                           const CONFIG_TYPE_SET& config_types,
                           const std::string& attribute_name,
                           const std::string& attribute_value) override
    {
        calls.push_back("pins_fit_in_banks(" + std::to_string(messages.size()) + "|" + supply_name + "|" + rail_name +
                        "|" + type_names(pe_type_filter) + "|" + sorted(config_types) + "|" + attribute_name + "|" +
                        attribute_value + ")");
        messages.insert(messages.end(), pin_messages.begin(), pin_messages.end());
        return pin_messages.empty();
    }

private:
    template <typename MAP>
    static unsigned find_or_zero(const MAP& map, const typename MAP::key_type& key)
    {
        const auto found = map.find(key);
        return found == map.end() ? 0u : found->second;
    }
    static std::set<std::string> type_name_set(const PE_TYPE_FILTER& pe_types)
    {
        std::set<std::string> names;
        for (const UTN_MICRO_TNODES_ENUM pe_type : pe_types)
            names.insert(utn_get_debug_string(pe_type));
        return names;
    }
    static std::string join(const std::set<std::string>& names) { return boost::algorithm::join(names, ","); }
    static std::string type_names(const PE_TYPE_FILTER& pe_types) { return join(type_name_set(pe_types)); }
    static std::string sorted(const std::unordered_set<std::string>& names)
    {
        return join(std::set<std::string>(names.begin(), names.end()));
    }
};
