#pragma once

#include "pe_manager_base.h"

// The power-element manager of the Wavenholt family (Serenta devices), a
// second-generation manager.
//
// For now it answers as a design without power elements: nothing is
// created, every power, current and count is 0 and there is no thermal
// model, so no thermal solve runs. The configuration store, output
// translation and the thermal state are those of the base. The failures of
// the operations that second-generation elements do not support stand as
// they will.
class PE_MANAGER_WV : public PE_MANAGER_BASE
{
public:
    PE_MANAGER_WV();
    ~PE_MANAGER_WV() override;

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
    double get_dynamic_power_by_hier_categories(const std::string&,
                                                unsigned,
                                                const std::unordered_set<std::string>&) override
    {
        return 0.0;
    }
    double get_dynamic_power(const std::string&, unsigned) override { return 0.0; }
    // Clears the messages: there are no pins to place.
    bool pins_fit_in_banks(std::vector<std::string>& messages,
                           const std::string&,
                           const std::string&,
                           const PE_TYPE_FILTER&,
                           const CONFIG_TYPE_SET&,
                           const std::string&,
                           const std::string&) override;
    bool junction_temperature_is_given() override { return false; }
    bool thermal_solution_is_stable() override { return false; }
    void get_rail_currents(const CONFIG_TYPE_SET&, const std::string&, int, double*, double*, double*, double*) override
    {
    }
    // Set the four currents to 0.
    void get_per_rail_currents_after_vid(const CONFIG_TYPE_SET& config_types,
                                         const std::string& rail_name,
                                         int voltage_mv,
                                         double* leakage_current,
                                         double* standby_current,
                                         double* dynamic_current,
                                         double* total_current) override;
    void get_per_rail_currents(const CONFIG_TYPE_SET& config_types,
                               const std::string& rail_name,
                               int voltage_mv,
                               double* leakage_current,
                               double* standby_current,
                               double* dynamic_current,
                               double* total_current) override;
    DOUBLE_TRIPLE get_per_rail_currents_for_categories(const std::unordered_set<std::string>&,
                                                       const std::string&,
                                                       int) override
    {
        return DOUBLE_TRIPLE();
    }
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
    // The detailed-category queries fail: second-generation elements have no
    // detailed category.
    double get_total_power_by_filter(RULE_PARAMETER_LIST::const_iterator first_category,
                                     RULE_PARAMETER_LIST::const_iterator last_category) override;
    double get_total_power_by_config_and_detailed_category(RULE_PARAMETER_LIST::const_iterator first_category,
                                                           RULE_PARAMETER_LIST::const_iterator last_category,
                                                           const std::vector<std::string>& config_types) override;
    double get_dynamic_power_by_hier_category(std::unordered_set<std::string>,
                                              std::unordered_set<std::string>) override
    {
        return 0.0;
    }
    double get_power_by_detailed_categories(const std::string& config_type,
                                            unsigned config_id,
                                            RULE_PARAMETER_LIST::const_iterator first_category,
                                            RULE_PARAMETER_LIST::const_iterator last_category) override;
    double get_power_by_detailed_category(const std::string& config_type,
                                          unsigned config_id,
                                          const std::string& category) override;
    double get_power_by_detailed_category_all(const std::string&, const std::string&) override { return 0.0; }
    double get_vid_power_savings() override { return 0.0; }
    void prepare_import_data(IMPORT_DATA&, IMPORT_WARNINGS_BY_PAGE&) override {}
    void get_xcvr_die_global_heat_sources(XCVR_DIE_RAIL_VOLTAGES&,
                                          std::vector<std::string>&,
                                          GLOBAL_HEAT_SOURCE_SET&) override
    {
    }
    void get_powered_xcvr_dies(XCVR_DIE_RAIL_VOLTAGES&, std::vector<std::string>&) override {}
    void check_fpll_only_banks(bool*, bool*) override {}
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
    std::string get_core_rail_name() override { return std::string(); }
    double get_total_dynamic_power() override { return 0.0; }
    double get_dynamic_power_filtered(const RAIL_MAP&) override { return 0.0; }
    std::string get_part_key() override { return std::string(); }
    void setup_vid_rails() override {}
    void setup_vid_calculator() override {}
    // No thermal model.
    std::string get_icm_id() override { return std::string(); }
};
