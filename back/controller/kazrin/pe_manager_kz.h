#pragma once

#include "pe_manager_base.h"

// The power-element manager of the Kazrin family (Talvex 10 devices), built
// on the first-generation elements of the Jaxmoor manager.
//
// For now it answers as a design without power elements: nothing is
// created, every power, current and count is 0 and there is no thermal
// model, so no thermal solve runs. The configuration store, output
// translation and the thermal state are those of the base. The answers that
// do not depend on elements (the core rail, the failures of the operations
// that first-generation elements do not support) stand as they will.
class PE_MANAGER_KZ : public PE_MANAGER_BASE
{
public:
    PE_MANAGER_KZ();
    ~PE_MANAGER_KZ() override;

    void annotate_power(const std::string&, unsigned, const PE_SCOPE&) override {}
    void update_device_data() override {}
    void calculate_per_rail_currents() override {}
    void reset_top_level_leakage_pe() override {}
    void create_power_elements(const std::string&, unsigned, const PE_SCOPE&) override {}
    void remove_configurations(const std::string& config_type) override { delete_configurations(config_type); }
    void remove_power_elements(const std::string&, unsigned) override {}
    void remove_power_elements_all(const std::string&) override {}
    void dump(std::ostream&) override {}
    void dump_power_element_details() override {}
    double get_junction_temperature() override { return 0.0; }
    double get_calculated_leakage_power() override { return 0.0; }
    // Fails: first-generation elements have no hierarchy categories.
    double get_dynamic_power_by_hier_categories(const std::string& config_type,
                                                unsigned config_id,
                                                const std::unordered_set<std::string>& category_names) override;
    double get_dynamic_power(const std::string&, unsigned) override { return 0.0; }
    // No pins to place: whether the caller's messages are empty.
    bool pins_fit_in_banks(std::vector<std::string>& messages,
                           const std::string&,
                           const std::string&,
                           const PE_TYPE_FILTER&,
                           const CONFIG_TYPE_SET&,
                           const std::string&,
                           const std::string&) override
    {
        return messages.empty();
    }
    bool junction_temperature_is_given() override { return false; }
    // Stable while there is no leakage tree.
    bool thermal_solution_is_stable() override { return true; }
    // Sets the four currents to 0.
    void get_rail_currents(const CONFIG_TYPE_SET& config_types,
                           const std::string& rail_name,
                           int voltage_mv,
                           double* leakage_current,
                           double* standby_current,
                           double* dynamic_current,
                           double* total_current) override;
    // No rail is recorded: the outputs stay as they are.
    void get_per_rail_currents_after_vid(const CONFIG_TYPE_SET&,
                                         const std::string&,
                                         int,
                                         double*,
                                         double*,
                                         double*,
                                         double*) override
    {
    }
    void get_per_rail_currents(const CONFIG_TYPE_SET&, const std::string&, int, double*, double*, double*, double*)
        override
    {
    }
    // Fails: first-generation elements have no report categories.
    DOUBLE_TRIPLE get_per_rail_currents_for_categories(const std::unordered_set<std::string>& categories,
                                                       const std::string& rail_name,
                                                       int voltage_mv) override;
    double get_max_ambient_temperature() override { return 0.0; }
    unsigned get_pe_count(const std::string&, const PE_TYPE_FILTER&) override { return 0; }
    unsigned get_pe_count_with_attribute(const std::string&,
                                         const PE_TYPE_FILTER&,
                                         const std::string&,
                                         const std::string&) override
    {
        return 0;
    }
    void get_pe_count_per_global_heat_source(const std::string&,
                                             const PE_TYPE_FILTER&,
                                             PE_COUNTS_PER_GLOBAL_HEAT_SOURCE&) override
    {
    }
    void get_pe_count_per_supply(const std::string&,
                                 const PE_TYPE_FILTER&,
                                 const std::string&,
                                 PE_COUNTS_PER_VOLTAGE&) override
    {
    }
    void get_supply_toggle_rates(const std::string&,
                                 UTN_MICRO_TNODES_ENUM,
                                 const std::string&,
                                 TOGGLE_RATE_COUNTS_PER_VOLTAGE&) override
    {
    }
    // Sets the four powers to 0.
    void get_io_offchip_power(const CONFIG_TYPE_SET& config_types,
                              const PE_TYPE_FILTER& pe_type_filter,
                              const std::string& rail_name,
                              double* leakage_static_power,
                              double* other_static_power,
                              double* dynamic_power,
                              double* total_power,
                              int powered_only) override;
    double get_routing_power(const std::string&, unsigned) override { return 0.0; }
    bool thermal_limit_exceeded() override { return false; }
    double get_thermal_limit_theta() override { return 0.0; }
    double get_total_power_by_filter(RULE_PARAMETER_LIST::const_iterator, RULE_PARAMETER_LIST::const_iterator) override
    {
        return 0.0;
    }
    double get_total_power_by_config_and_detailed_category(RULE_PARAMETER_LIST::const_iterator,
                                                           RULE_PARAMETER_LIST::const_iterator,
                                                           const std::vector<std::string>&) override
    {
        return 0.0;
    }
    // Fails: first-generation elements have no hierarchy categories.
    double get_dynamic_power_by_hier_category(std::unordered_set<std::string> category_names,
                                              std::unordered_set<std::string> config_types) override;
    double get_power_by_detailed_categories(const std::string&,
                                            unsigned,
                                            RULE_PARAMETER_LIST::const_iterator,
                                            RULE_PARAMETER_LIST::const_iterator) override
    {
        return 0.0;
    }
    double get_power_by_detailed_category(const std::string&, unsigned, const std::string&) override { return 0.0; }
    double get_power_by_detailed_category_all(const std::string&, const std::string&) override { return 0.0; }
    double get_vid_power_savings() override { return 0.0; }
    void prepare_import_data(IMPORT_DATA&, IMPORT_WARNINGS_BY_PAGE&) override {}
    // No die is powered; the names are emptied.
    void get_xcvr_die_global_heat_sources(XCVR_DIE_RAIL_VOLTAGES&,
                                          std::vector<std::string>& names,
                                          GLOBAL_HEAT_SOURCE_SET&) override
    {
        names.clear();
    }
    void get_powered_xcvr_dies(XCVR_DIE_RAIL_VOLTAGES&, std::vector<std::string>&) override {}
    // No transceiver bank: both answers false.
    void check_fpll_only_banks(bool* banks_span_both_sides, bool* has_fpll_only_banks) override;
    unsigned get_pe_count_by_name(const std::string&, const std::string&, const PE_TYPE_FILTER&) override
    {
        return 0;
    }
    unsigned get_high_speed_tile_usage(const ZAN_CONFIGURATION&) override { return 0; }
    void export_power_summary(int, std::ostream&) override {}

    void remove_power_elements_in_scope(const std::string&, const PE_SCOPE&) override {}
    double get_config_power_filtered(const std::string&, unsigned, const RAIL_MAP&) override { return 0.0; }
    double get_config_type_dynamic_power_filtered(const std::string&, const RAIL_MAP&) override { return 0.0; }
    double get_config_type_power_filtered(const std::string&, const RAIL_MAP&) override { return 0.0; }
    void fill_thermal_calc_power_function(const RAIL_MAP&, bool) override {}
    void apply_heat_source_temperatures(const HEAT_SOURCE_VALUES&) override {}
    double get_leakage_power_filtered(const RAIL_MAP&) override { return 0.0; }
    double get_total_power_at_junction_temperature() override { return 0.0; }
    // "vccl".
    std::string get_core_rail_name() override;
    double get_total_dynamic_power() override { return 0.0; }
    double get_dynamic_power_filtered(const RAIL_MAP&) override { return 0.0; }
    std::string get_part_key() override { return std::string(); }
    void setup_vid_rails() override {}
    void setup_vid_calculator() override {}
    // No thermal model.
    std::string get_icm_id() override { return std::string(); }
};
