#pragma once

#include "external_rail_key.h"
#include "pdev_zanm_manager.h"
#include "pe2_data.h"
#include "pe_manager.h"
#include "wtr_box.h"

#include "pwx_pe/pe2.h"
#include "pwx_pe/pe_hs_id.h"
#include "pwx_pe/pe_micro_tnodes.h"
#include "pwx_thermal_calc/thermal_calc_icm.h"

#include <memory>
#include <ostream>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class MORAVEL_DEVICE_DATA_NODE;

extern template class PE_MANAGER<PE2, PE2_DATA>;

// One row of the package's sector table: the instance and die a sector (a
// global heat-source name) stands for and the die's box in the package.
struct SECTOR_INFO
{
    std::string instance;
    std::string die;
    WTR_BOX box;
    bool found = false;
};

// The manager of second-generation engine elements (PE2), base of the
// family managers that use them.
//
// Heat sources: every group sits on a global heat source (the core die "u0"
// or a die of the package, named through the package's SECTORS table) and
// may have a local heat source (its instance path) with a box on that die
// from the die's BOXES table. Their coverage spreads the group's power over
// the cells of the thermal model's grid.
//
// Operations whose second-generation form is not built yet answer as a
// design without power elements: nothing is created, every power, current
// and count is 0 and there is no thermal model. The detailed-category
// queries fail: second-generation elements have no detailed category.
class PE_MANAGER_PE2 : public PE_MANAGER<PE2, PE2_DATA>
{
public:
    // The invalid family is refused.
    explicit PE_MANAGER_PE2(ZAN_FAMILY family);
    // The current tables, the power-device manager, the model cache and the
    // engine's node table go first, then the groups and the base.
    ~PE_MANAGER_PE2() override;

    void annotate_power(const std::string&, unsigned, const PE_SCOPE&) override {}
    void update_device_data() override {}
    void calculate_per_rail_currents() override {}
    void reset_top_level_leakage_pe() override {}
    void create_power_elements(const std::string&, unsigned, const PE_SCOPE&) override {}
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
    unsigned get_pe_count_with_attribute(const std::string&,
                                         const PE_TYPE_FILTER&,
                                         const std::string&,
                                         const std::string&) override
    {
        return 0;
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
    double get_dynamic_power_by_hier_category(std::unordered_set<std::string>, std::unordered_set<std::string>) override
    {
        return 0.0;
    }
    double get_vid_power_savings() override { return 0.0; }
    void prepare_import_data(IMPORT_DATA&, IMPORT_WARNINGS_BY_PAGE&) override {}
    void get_xcvr_die_global_heat_sources(XCVR_DIE_RAIL_VOLTAGES&,
                                          std::vector<std::string>&,
                                          GLOBAL_HEAT_SOURCE_SET&) override
    {
    }
    void get_powered_xcvr_dies(XCVR_DIE_RAIL_VOLTAGES&, std::vector<std::string>&) override {}
    void check_fpll_only_banks(bool*, bool*) override {}
    unsigned get_pe_count_by_name(const std::string&, const std::string&, const PE_TYPE_FILTER&) override { return 0; }
    unsigned get_high_speed_tile_usage(const ZAN_CONFIGURATION&) override { return 0; }
    void export_power_summary(int, std::ostream&) override {}
    double get_config_power_filtered(const std::string&, unsigned, const RAIL_MAP&) override { return 0.0; }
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

    double get_power_by_detailed_categories(const std::string& config_type,
                                            unsigned config_id,
                                            RULE_PARAMETER_LIST::const_iterator first_category,
                                            RULE_PARAMETER_LIST::const_iterator last_category) override;
    double get_power_by_detailed_category(const std::string& config_type,
                                          unsigned config_id,
                                          const std::string& category) override;
    double get_config_dynamic_power_filtered(const std::string&, unsigned, const RAIL_MAP&) override { return 0.0; }
    // Adds each group's instances to the count of its global heat source.
    void count_pes_per_global_heat_source(const PE_GROUPS_BY_ID& type_groups,
                                          const PE_TYPE_FILTER& pe_type_filter,
                                          PE_COUNTS_PER_GLOBAL_HEAT_SOURCE& counts) override;

    // "u0" and an empty handle give the handle of "u0"; a sector of the
    // package gives its INSTANCE name; any other name is kept.
    PE_GLOBAL_HEAT_SOURCE map_global_heat_source(const PE_GLOBAL_HEAT_SOURCE& global) override;
    // The id with its global part mapped.
    PE_HS_ID map_heat_source_id(const PE_HS_ID& id) override;

    // Operations that the second-generation manager adds, in their fixed
    // order.

    // The global heat source of the core die, "u0".
    virtual std::string get_core_heat_source_name();

    // The text of the main configuration's field device_znum.
    std::string get_device_znum();
    // ROOT|ZAN_DATA|FAMILIES|family|DEVICES|device|XCVR_GRADES|grade|
    // PACKAGES|package of the main configuration.
    PDEV_ZANM_MANAGER::PATH get_main_package_path();

    // The SECTORS node of the main package; a package without one fails.
    const MORAVEL_DEVICE_DATA_NODE* get_sectors_node();
    // The row of a sector; a sector the table does not hold gives empty
    // names, the missing box and found false.
    static SECTOR_INFO get_sector_info(const MORAVEL_DEVICE_DATA_NODE* sectors, const std::string& name);
    // The row of a sector of the main package.
    SECTOR_INFO get_sector(const std::string& name);
    // The one process-wide handle of "u0" for an empty name and "u0", else
    // the handle of the name.
    static PE_GLOBAL_HEAT_SOURCE make_global_heat_source(const std::string& name);

    // Sets the group's global heat source to the mapped name (an empty name
    // gives "u0") and, when the sector table holds the name, the die's box.
    void set_global_heat_source(PE_GROUP& group, const std::string& name);
    // Sets the group's local heat source and its box from the die's BOXES
    // table (the missing box when the table has no entry); an empty name
    // clears both. Nothing is undone when the lookup fails.
    void set_local_heat_source(PE_GROUP& group, const std::string& name);
    // The share of the group's power on each cell of its global heat source:
    // from the two boxes when both are valid (the element box must lie in
    // the die box), else uniform, which a group with a local heat source may
    // not use.
    void get_heat_source_coverage(const PE_GROUP& group, THERMAL_CALC_ICM::COVERAGE& coverage);
    // The element box of two valid boxes in the package's frame, with the
    // die's orientation.
    static WTR_BOX get_absolute_pe_box(const WTR_BOX& pe_box, const WTR_BOX& die_box);
    // A box in micrometres as the thermal engine takes it, in metres.
    static THERMAL_CALC_ICM::BOX to_metres(const WTR_BOX& box);

    // The stream the manager traces its progress to; everything written
    // there is discarded.
    static std::ostream& trace();

protected:
    PDEV_ZANM_MANAGER& get_pdev_manager() { return m_pdev_manager; }
    PE_MICRO_TNODES& get_utnodes() { return *m_utnodes; }
    UTN_MICRO_TNODES_ENUM get_evaluation_mode() const { return m_evaluation_mode; }

private:
    std::unique_ptr<PE_MICRO_TNODES> m_utnodes;
    // Per die type, the molecule types that have a dynamic power model.
    std::unordered_map<UTN_MICRO_TNODES_ENUM, std::unordered_set<UTN_MICRO_TNODES_ENUM>> m_dynamic_model_cache;
    UTN_MICRO_TNODES_ENUM m_evaluation_mode;
    PDEV_ZANM_MANAGER m_pdev_manager;
    RAIL_CURRENT_TABLE m_rail_currents;
    RAIL_CURRENT_TABLE m_rail_currents_after_vid;
    RAIL_CURRENT_TABLE m_rail_currents_per_category;
};
