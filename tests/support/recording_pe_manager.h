#pragma once

#include "field_value.h"
#include "kazrin/pe_manager_kz.h"
#include "zan_configuration.h"

#include "hrx_utn/utn_micro_tnodes.h"

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

// A Kazrin manager that records the power and thermal queries the rule
// functions make, one text per call such as "config_power(logic,2)", and
// answers each with the number set for that text (0 when none is set).
// Lists of names are written comma-separated in the order given, sets in
// byte order; the two lists of one query are separated by "|". Element
// types are written by name. The design checks' questions on pins and on the
// thermal solution are answered from the members below.
class RECORDING_PE_MANAGER : public PE_MANAGER_KZ
{
public:
    std::vector<std::string> calls;
    std::map<std::string, double> answers;
    bool thermal_model = true;
    bool thermal_solution_current = true;
    std::set<THERMAL_LEVEL> invalid_thermal_levels;
    // The messages of pins that do not fit in the banks.
    std::vector<std::string> pin_messages;

    // Appends a configuration of the type (ids from 0 in order of adding).
    ZAN_CONFIGURATION& add_row(const std::string& config_type)
    {
        m_configurations[config_type].push_back(std::make_unique<ZAN_CONFIGURATION>());
        return *m_configurations[config_type].back();
    }

    unsigned get_pe_count(const std::string& config_type, const PE_TYPE_FILTER& pe_type_filter) override
    {
        return static_cast<unsigned>(answer("pe_count(" + config_type + "|" + type_names(pe_type_filter) + ")"));
    }
    unsigned get_pe_count_with_attribute(const std::string& config_type,
                                         const PE_TYPE_FILTER& pe_type_filter,
                                         const std::string& attribute_name,
                                         const std::string& attribute_value) override
    {
        return static_cast<unsigned>(answer("pe_count_with_attribute(" + config_type + "|" +
                                            type_names(pe_type_filter) + "|" + attribute_name + "=" + attribute_value +
                                            ")"));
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
        return messages.empty();
    }
    bool is_thermal_solution_current() override { return thermal_solution_current; }
    bool is_thermal_solution_valid(THERMAL_LEVEL level) override { return invalid_thermal_levels.count(level) == 0; }

    double get_total_power_by_filter(RULE_PARAMETER_LIST::const_iterator first,
                                     RULE_PARAMETER_LIST::const_iterator last) override
    {
        return answer("total_power_by_filter(" + texts(first, last) + ")");
    }
    double get_total_power_by_config_and_detailed_category(RULE_PARAMETER_LIST::const_iterator first,
                                                           RULE_PARAMETER_LIST::const_iterator last,
                                                           const std::vector<std::string>& config_types) override
    {
        return answer("total_power_by_config_and_detailed_category(" + join(config_types.begin(), config_types.end()) +
                      "|" + texts(first, last) + ")");
    }
    double get_config_power(const std::string& config_type, unsigned config_id) override
    {
        return answer("config_power(" + config_type + "," + std::to_string(config_id) + ")");
    }
    double get_power_by_detailed_categories(const std::string& config_type,
                                            unsigned config_id,
                                            RULE_PARAMETER_LIST::const_iterator first,
                                            RULE_PARAMETER_LIST::const_iterator last) override
    {
        return answer("power_by_detailed_categories(" + config_type + "," + std::to_string(config_id) + "|" +
                      texts(first, last) + ")");
    }
    double get_routing_power(const std::string& config_type, unsigned config_id) override
    {
        return answer("routing_power(" + config_type + "," + std::to_string(config_id) + ")");
    }
    double get_config_type_power(const std::string& config_type) override
    {
        return answer("config_type_power(" + config_type + ")");
    }
    double get_power_by_detailed_category_all(const std::string& config_type, const std::string& category) override
    {
        return answer("power_by_detailed_category_all(" + config_type + "," + category + ")");
    }
    double get_config_type_dynamic_power(const std::string& config_type) override
    {
        return answer("config_type_dynamic_power(" + config_type + ")");
    }
    double get_dynamic_power(const std::string& config_type, unsigned config_id) override
    {
        return answer("dynamic_power(" + config_type + "," + std::to_string(config_id) + ")");
    }
    double get_dynamic_power_by_hier_categories(const std::string& config_type,
                                                unsigned config_id,
                                                const std::unordered_set<std::string>& category_names) override
    {
        return answer("dynamic_power_by_hier_categories(" + config_type + "," + std::to_string(config_id) + "|" +
                      sorted(category_names) + ")");
    }
    double get_dynamic_power_by_hier_category(std::unordered_set<std::string> category_names,
                                              std::unordered_set<std::string> config_types) override
    {
        return answer("dynamic_power_by_hier_category(" + sorted(category_names) + "|" + sorted(config_types) + ")");
    }
    double get_calculated_leakage_power() override { return answer("calculated_leakage_power()"); }

    bool has_thermal_model() override { return thermal_model; }
    double get_power_for_global_heat_source(THERMAL_LEVEL level, const PE_GLOBAL_HEAT_SOURCE& global_hs) override
    {
        return answer("power_for_global_heat_source(" + std::to_string(static_cast<int>(level)) + "," +
                      global_hs.str() + ")");
    }
    void get_thermal_result(THERMAL_LEVEL level, THERMAL_PARAMETER parameter, FIELD_VALUE& out) override
    {
        out.set_value_double(answer("thermal_result(" + std::to_string(static_cast<int>(level)) + "," +
                                    std::to_string(static_cast<int>(parameter)) + ")"));
    }
    void get_thermal_result_per_heat_source(THERMAL_LEVEL level,
                                            THERMAL_PARAMETER parameter,
                                            PE_HS_ID heat_source,
                                            FIELD_VALUE& out) override
    {
        heat_sources.push_back(heat_source);
        out.set_value_double(answer("thermal_result_per_heat_source(" + std::to_string(static_cast<int>(level)) + "," +
                                    std::to_string(static_cast<int>(parameter)) + "," + heat_source.to_string() + ")"));
    }
    // The four figures of a rail query (leakage, standby, dynamic, total) by
    // its text, e.g. "per_rail_currents_after_vid(io,logic|VCCL,800)"; a query
    // without figures gets zeros.
    std::map<std::string, std::array<double, 4>> rail_answers;
    void get_per_rail_currents_after_vid(const CONFIG_TYPE_SET& config_types,
                                         const std::string& rail_name,
                                         int voltage_mv,
                                         double* leakage_current,
                                         double* standby_current,
                                         double* dynamic_current,
                                         double* total_current) override
    {
        rail_figures("per_rail_currents_after_vid(" + sorted(config_types) + "|" + rail_name + "," +
                         std::to_string(voltage_mv) + ")",
                     leakage_current, standby_current, dynamic_current, total_current);
    }
    void get_per_rail_currents(const CONFIG_TYPE_SET& config_types,
                               const std::string& rail_name,
                               int voltage_mv,
                               double* leakage_current,
                               double* standby_current,
                               double* dynamic_current,
                               double* total_current) override
    {
        rail_figures("per_rail_currents(" + sorted(config_types) + "|" + rail_name + "," + std::to_string(voltage_mv) +
                         ")",
                     leakage_current, standby_current, dynamic_current, total_current);
    }
    // Answers the total power of the rail; the other three figures are 0.
    void get_io_offchip_power(const CONFIG_TYPE_SET& config_types,
                              const PE_TYPE_FILTER& pe_type_filter,
                              const std::string& rail_name,
                              double* leakage_static_power,
                              double* other_static_power,
                              double* dynamic_power,
                              double* total_power,
                              int powered_only) override
    {
        *leakage_static_power = *other_static_power = *dynamic_power = 0.0;
        *total_power = answer("io_offchip_power(" + sorted(config_types) + "|" + type_names(pe_type_filter) + "|" +
                              rail_name + "," + std::to_string(powered_only) + ")");
    }
    double get_total_power_before_vid_savings() override { return answer("total_power_before_vid_savings()"); }
    double get_vid_power_savings() override { return answer("vid_power_savings()"); }

    // The keys of the per-heat-source queries, in call order.
    std::vector<PE_HS_ID> heat_sources;

private:
    void rail_figures(const std::string& call, double* leakage, double* standby, double* dynamic, double* total)
    {
        calls.push_back(call);
        const auto found = rail_answers.find(call);
        const std::array<double, 4> figures = found == rail_answers.end() ? std::array<double, 4>{} : found->second;
        *leakage = figures[0];
        *standby = figures[1];
        *dynamic = figures[2];
        *total = figures[3];
    }
    double answer(const std::string& call)
    {
        calls.push_back(call);
        const auto found = answers.find(call);
        return found == answers.end() ? 0.0 : found->second;
    }
    template <typename ITERATOR>
    static std::string join(ITERATOR first, ITERATOR last)
    {
        std::string text;
        for (ITERATOR i = first; i != last; ++i)
            text += (i == first ? "" : ",") + *i;
        return text;
    }
    static std::string texts(RULE_PARAMETER_LIST::const_iterator first, RULE_PARAMETER_LIST::const_iterator last)
    {
        std::vector<std::string> names;
        for (; first != last; ++first)
            names.push_back((*first)->get_value_string());
        return join(names.begin(), names.end());
    }
    static std::string type_names(const PE_TYPE_FILTER& pe_types)
    {
        std::unordered_set<std::string> names;
        for (const UTN_MICRO_TNODES_ENUM pe_type : pe_types)
            names.insert(utn_get_debug_string(pe_type));
        return sorted(names);
    }
    static std::string sorted(const std::unordered_set<std::string>& names)
    {
        const std::set<std::string> ordered(names.begin(), names.end());
        return join(ordered.begin(), ordered.end());
    }
};
