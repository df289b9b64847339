#pragma once

#include "double_triple.h"
#include "field_type_id.h"
#include "function_maps_auto.h"
#include "pe_scope.h"
#include "rule_parameters.h"
#include "supply_description.h"
#include "thermal_result.h"
#include "zan_family.h"

#include "hrx_utn/utn_micro_tnodes.h"
#include "ksb_mtl/mtl_hash_lite.h"
#include "pwx_pe/pe_hs_id.h"
#include "pwx_pe/pe_shared_string.h"

#include <any>
#include <cstdint>
#include <iosfwd>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class FIELD_VALUE;
class IMPORT_DATA;
class PE_BASE;
class ZAN_CONFIGURATION;

// Engine element types (node-type values) that a count or power query takes
// into account. The filtered queries count nothing for an empty filter; the
// count per global heat source and the rail power split take an empty filter
// as every type.
typedef std::unordered_set<UTN_MICRO_TNODES_ENUM> PE_TYPE_FILTER;
// Rail to voltage (mV), handed unchanged to the engine's power calculation of
// every element; the plain totals pass an empty one.
typedef MTL_HASH_LITE<UTN_MICRO_TNODES_ENUM, int> RAIL_MAP;
// Configuration type names; an empty set selects every type where a query
// says so.
typedef std::unordered_set<std::string> CONFIG_TYPE_SET;
// Element instances per global heat source (added to, never cleared).
typedef std::unordered_map<PE_GLOBAL_HEAT_SOURCE, unsigned> PE_COUNTS_PER_GLOBAL_HEAT_SOURCE;
// Element instances per supply voltage in mV (added to, never cleared).
typedef std::unordered_map<int, int> PE_COUNTS_PER_VOLTAGE;
// Per supply voltage (mV), element instances per toggle rate (added to, never
// cleared).
typedef std::map<int, std::map<double, unsigned>> TOGGLE_RATE_COUNTS_PER_VOLTAGE;
// Powered transceiver dies (or banks): lower-case name to (rail name to
// voltage in mV); a die or rail that is not listed is unpowered.
typedef std::map<std::string, std::map<std::string, int>> XCVR_DIE_RAIL_VOLTAGES;
// Global heat sources in byte order of their names.
typedef std::set<PE_GLOBAL_HEAT_SOURCE> GLOBAL_HEAT_SOURCE_SET;
// Warnings of an import by page (worksheet) name.
typedef std::map<std::string, std::vector<std::string>> IMPORT_WARNINGS_BY_PAGE;
// What rule functions keep during an update pass, each under a key of its own.
typedef std::unordered_map<std::string, std::any> UPDATE_PASS_CACHE;

// The level of a thermal result. Rules may pass other values, which the
// queries refuse.
enum class THERMAL_LEVEL : int32_t
{
    MIN = 0,
    NOM = 1,
    MAX = 2
};

// The one door through which the model, the worksheets and the rule functions
// reach the power engines of one open design; one manager exists per model,
// made by create_pe_manager for the design's family and deleted through this
// interface. Worksheets hold it without owning it; rule functions receive it
// as an argument (translation rules possibly null).
//
// A configuration is named by its configuration type and its id, the index
// within the type counted from 0 in order of creation. Powers are in watts,
// temperatures in degrees Celsius, voltages in millivolts, counts are sums of
// instance counts.
//
// The operations are declared in a fixed order, which the managers keep.
class PE_MANAGER_INTERFACE
{
public:
    // The thermal results that rules ask for; 6 to 9 are per heat source.
    enum class THERMAL_PARAMETER : int32_t
    {
        PSI_CA = 0,      // "psi_ca"
        TCASE = 1,       // "tcase"
        TAMBIENT = 2,    // "tambient"
        TOTAL_POWER = 3, // "total_power"
        PSI_JC_MAX = 4,  // "psi_jc_max": largest junction-to-case resistance of a powered heat source
        MAXTEMP = 5,     // "maxtemp": highest heat-source temperature
        PSI_JC = 6,      // "psi_jc"
        TEMPERATURE = 7, // "temperature"
        POWER = 8,       // "power"
        TSD = 9,         // "tsd": temperature-sensing-diode offset
        INVALID = 11
    };

    PE_MANAGER_INTERFACE() = default;
    PE_MANAGER_INTERFACE(const PE_MANAGER_INTERFACE&) = delete;
    PE_MANAGER_INTERFACE& operator=(const PE_MANAGER_INTERFACE&) = delete;
    // The model deletes its manager through the interface.
    virtual ~PE_MANAGER_INTERFACE() = default;

    // Creates the per-supply configuration of the type for the supply.
    virtual void add_configuration_per_supply(const std::string& config_type, const SUPPLY_DESCRIPTION& supply) = 0;
    // Lets the engine annotate the power of the configuration's elements of
    // the scope (PE_SCOPE_ALL: every element).
    virtual void annotate_power(const std::string& config_type, unsigned config_id, const PE_SCOPE& scope) = 0;
    // annotate_power for every id of the type, in id order.
    virtual void annotate_power_all(const std::string& config_type, const PE_SCOPE& scope) = 0;
    // Refreshes what the manager takes from the device data after the main
    // configuration changed.
    virtual void update_device_data() = 0;
    // Fills the per-rail current tables after a recalculation.
    virtual void calculate_per_rail_currents() = 0;
    // Forgets the top-level leakage element before the leakage tree is
    // rebuilt.
    virtual void reset_top_level_leakage_pe() = 0;
    // Builds the power-element groups of one configuration for the scope.
    virtual void create_power_elements(const std::string& config_type, unsigned config_id, const PE_SCOPE& scope) = 0;
    // Appends a new configuration with its elements and returns its id.
    virtual unsigned add_configuration(const std::string& config_type, bool translate) = 0;
    // create_power_elements for every id of the type, in id order.
    virtual void create_power_elements_all(const std::string& config_type, const PE_SCOPE& scope) = 0;
    // Deletes every configuration of the type and their elements; the type
    // stays known with no configurations, so ids start again from 0.
    virtual void remove_configurations(const std::string& config_type) = 0;
    // Drops the element groups of one configuration; the configuration stays.
    virtual void remove_power_elements(const std::string& config_type, unsigned config_id) = 0;
    // Drops the element groups of every configuration of the type.
    virtual void remove_power_elements_all(const std::string& config_type) = 0;
    // The manager's part of the model's output dump.
    virtual void dump(std::ostream& out) = 0;
    // Developer dump of every element when its settings switches are on.
    virtual void dump_power_element_details() = 0;
    virtual double get_junction_temperature() = 0;
    // Total leakage power.
    virtual double get_calculated_leakage_power() = 0;
    // The family's internal name (CONTROLLER::get_debug_family_name).
    virtual std::string get_debug_family_name() = 0;
    // Dynamic power of one configuration's elements of the named hierarchy
    // categories (every category for an empty set).
    virtual double get_dynamic_power_by_hier_categories(const std::string& config_type,
                                                        unsigned config_id,
                                                        const std::unordered_set<std::string>& category_names) = 0;
    // Dynamic power of one configuration.
    virtual double get_dynamic_power(const std::string& config_type, unsigned config_id) = 0;
    virtual ZAN_CONFIGURATION* get_configuration(const std::string& config_type, unsigned config_id) = 0;
    // The field's value in one configuration, owned by the configuration.
    virtual FIELD_VALUE* get_field_value(const FIELD_TYPE_ID& field, const std::string& config_type, unsigned config_id) = 0;
    // Appends the field's value of every configuration of the type, in id
    // order.
    virtual void get_field_values(const FIELD_TYPE_ID& field,
                                  const std::string& config_type,
                                  std::vector<FIELD_VALUE*>& values) = 0;
    virtual unsigned get_configuration_count(const std::string& config_type) = 0;
    // Allocates the design's I/O pins to the device's banks by voltage,
    // appends a message for the pins that do not fit and returns whether the
    // message list is empty afterwards.
    virtual bool pins_fit_in_banks(std::vector<std::string>& messages,
                                   const std::string& supply_name,
                                   const std::string& rail_name,
                                   const PE_TYPE_FILTER& pe_type_filter,
                                   const CONFIG_TYPE_SET& config_types,
                                   const std::string& attribute_name,
                                   const std::string& attribute_value) = 0;
    virtual bool junction_temperature_is_given() = 0;
    virtual bool thermal_solution_is_stable() = 0;
    // Currents that the elements of the types (every type for an empty set)
    // draw from the rail at that voltage: static current of leakage elements,
    // static current of the others, dynamic current and their total.
    virtual void get_rail_currents(const CONFIG_TYPE_SET& config_types,
                                   const std::string& rail_name,
                                   int voltage_mv,
                                   double* leakage_current,
                                   double* standby_current,
                                   double* dynamic_current,
                                   double* total_current) = 0;
    // The same four currents from the tables of the last calculation, after
    // and before the voltage-scaling savings.
    virtual void get_per_rail_currents_after_vid(const CONFIG_TYPE_SET& config_types,
                                                 const std::string& rail_name,
                                                 int voltage_mv,
                                                 double* leakage_current,
                                                 double* standby_current,
                                                 double* dynamic_current,
                                                 double* total_current) = 0;
    virtual void get_per_rail_currents(const CONFIG_TYPE_SET& config_types,
                                       const std::string& rail_name,
                                       int voltage_mv,
                                       double* leakage_current,
                                       double* standby_current,
                                       double* dynamic_current,
                                       double* total_current) = 0;
    // The currents of the rail summed over the named report categories
    // (every category for an empty set): dynamic, standby and leakage.
    virtual DOUBLE_TRIPLE get_per_rail_currents_for_categories(const std::unordered_set<std::string>& categories,
                                                               const std::string& rail_name,
                                                               int voltage_mv) = 0;
    virtual double get_max_ambient_temperature() = 0;
    // Sum of get_pe_count over the types, in vector order.
    virtual unsigned get_pe_count_for_config_types(const std::vector<std::string>& config_types,
                                                   const PE_TYPE_FILTER& pe_type_filter) = 0;
    // Element instances of the type that pass the filter.
    virtual unsigned get_pe_count(const std::string& config_type, const PE_TYPE_FILTER& pe_type_filter) = 0;
    // Those whose engine attribute has exactly that value.
    virtual unsigned get_pe_count_with_attribute(const std::string& config_type,
                                                 const PE_TYPE_FILTER& pe_type_filter,
                                                 const std::string& attribute_name,
                                                 const std::string& attribute_value) = 0;
    virtual void get_pe_count_per_global_heat_source(const std::string& config_type,
                                                     const PE_TYPE_FILTER& pe_type_filter,
                                                     PE_COUNTS_PER_GLOBAL_HEAT_SOURCE& counts) = 0;
    // Adds the instances per voltage at which the elements have the supply.
    virtual void get_pe_count_per_supply(const std::string& config_type,
                                         const PE_TYPE_FILTER& pe_type_filter,
                                         const std::string& supply_name,
                                         PE_COUNTS_PER_VOLTAGE& counts) = 0;
    // Adds the instances of elements of that type per supply voltage and
    // toggle rate of their one port.
    virtual void get_supply_toggle_rates(const std::string& config_type,
                                         UTN_MICRO_TNODES_ENUM pe_type,
                                         const std::string& supply_name,
                                         TOGGLE_RATE_COUNTS_PER_VOLTAGE& rates) = 0;
    virtual FIELD_VALUE* get_field_value_per_supply(const FIELD_TYPE_ID& field,
                                                    const std::string& config_type,
                                                    const SUPPLY_DESCRIPTION& supply) = 0;
    // Power of one rail split four ways over the types (every type for an
    // empty set) and element types (every type for an empty filter); with
    // powered_only set, elements that have the rail at 0 V are skipped.
    virtual void get_io_offchip_power(const CONFIG_TYPE_SET& config_types,
                                      const PE_TYPE_FILTER& pe_type_filter,
                                      const std::string& rail_name,
                                      double* leakage_static_power,
                                      double* other_static_power,
                                      double* dynamic_power,
                                      double* total_power,
                                      int powered_only) = 0;
    // Power of the global heat source in the thermal result of the level.
    virtual double get_power_for_global_heat_source(THERMAL_LEVEL level, const PE_GLOBAL_HEAT_SOURCE& global_hs) = 0;
    virtual double get_routing_power(const std::string& config_type, unsigned config_id) = 0;
    virtual bool thermal_limit_exceeded() = 0;
    virtual double get_thermal_limit_theta() = 0;
    // Total power of the elements of the detailed power categories named by
    // the parameters.
    virtual double get_total_power_by_filter(RULE_PARAMETER_LIST::const_iterator first_category,
                                             RULE_PARAMETER_LIST::const_iterator last_category) = 0;
    // The same over the named configuration types (every type for an empty
    // list).
    virtual double get_total_power_by_config_and_detailed_category(RULE_PARAMETER_LIST::const_iterator first_category,
                                                                   RULE_PARAMETER_LIST::const_iterator last_category,
                                                                   const std::vector<std::string>& config_types) = 0;
    // Dynamic power of the elements of the named hierarchy categories in the
    // named configuration types (every type for an empty set).
    virtual double get_dynamic_power_by_hier_category(std::unordered_set<std::string> category_names,
                                                      std::unordered_set<std::string> config_types) = 0;
    // Power of one configuration's elements of the named detailed categories.
    virtual double get_power_by_detailed_categories(const std::string& config_type,
                                                    unsigned config_id,
                                                    RULE_PARAMETER_LIST::const_iterator first_category,
                                                    RULE_PARAMETER_LIST::const_iterator last_category) = 0;
    virtual double get_power_by_detailed_category(const std::string& config_type,
                                                  unsigned config_id,
                                                  const std::string& category) = 0;
    // get_power_by_detailed_category summed over the type's ids.
    virtual double get_power_by_detailed_category_all(const std::string& config_type, const std::string& category) = 0;
    // get_total_dynamic_power() + get_calculated_leakage_power().
    virtual double get_total_power() = 0;
    // Total power of one configuration.
    virtual double get_config_power(const std::string& config_type, unsigned config_id) = 0;
    // Dynamic and total power of every configuration of the type.
    virtual double get_config_type_dynamic_power(const std::string& config_type) = 0;
    virtual double get_config_type_power(const std::string& config_type) = 0;
    // Power saved by voltage scaling.
    virtual double get_vid_power_savings() = 0;
    // Leakage that the total leaves out because the rails do not all leak
    // their most at once (the statistical maximum of the sum is below the
    // sum of the rails' maxima): what the rails carry above the total.
    virtual double get_statistical_leakage_savings() = 0;
    // Called by create_pe_manager right after construction.
    virtual void initialize() = 0;
    // Prepares a file before the pages import it; may add warnings per page.
    virtual void prepare_import_data(IMPORT_DATA& data, IMPORT_WARNINGS_BY_PAGE& warnings) = 0;
    // Writes a field of one configuration from its text, then its user
    // string.
    virtual void update_field_value(const std::string& config_type,
                                    unsigned config_id,
                                    const FIELD_TYPE_ID& field,
                                    const std::string& value,
                                    const std::string& user_string) = 0;
    virtual void update_field_value_per_supply(const std::string& config_type,
                                               const SUPPLY_DESCRIPTION& supply,
                                               const FIELD_TYPE_ID& field,
                                               const std::string& value,
                                               const std::string& user_string) = 0;
    // Rebuilds the global and leakage elements of the types and computes
    // power and temperature.
    virtual void recalculate(const CONFIG_TYPE_SET& config_types) = 0;
    // Rewrites an output field's value through its translation rule; true
    // when the value changed.
    virtual bool apply_output_translation(const FIELD_TYPE_ID& field,
                                          FIELD_VALUE& value,
                                          ZAN_CONFIGURATION& config,
                                          const std::string& config_type,
                                          const unsigned& config_id,
                                          const REQUIRED_CONFIGURATIONS& required_configurations) = 0;
    // Output translation of every field of one configuration; true when any
    // value changed.
    virtual bool translate_configuration(const std::string& config_type,
                                         unsigned config_id,
                                         const bool& tolerate_missing_required,
                                         bool sorted) = 0;
    // translate_configuration of every id of the type.
    virtual bool translate_configurations(const std::string& config_type, bool sorted) = 0;
    // Output translation of every per-supply configuration of the type.
    virtual void translate_configuration_per_supply(const std::string& config_type) = 0;
    // Writes the field in every configuration and per-supply configuration of
    // the type.
    virtual void update_field_value_all(const std::string& config_type,
                                        const FIELD_TYPE_ID& field,
                                        const std::string& value,
                                        const std::string& user_string) = 0;
    // The powered transceiver dies with their rail voltages and the global
    // heat sources of the active dies; names is emptied.
    virtual void get_xcvr_die_global_heat_sources(XCVR_DIE_RAIL_VOLTAGES& dies,
                                                  std::vector<std::string>& names,
                                                  GLOBAL_HEAT_SOURCE_SET& heat_sources) = 0;
    // The same without the heat sources.
    virtual void get_powered_xcvr_dies(XCVR_DIE_RAIL_VOLTAGES& dies, std::vector<std::string>& names) = 0;
    // Whether the transceiver banks span both sides and whether fPLL-only
    // banks exist.
    virtual void check_fpll_only_banks(bool* banks_span_both_sides, bool* has_fpll_only_banks) = 0;
    // Instances that pass the filter whose "bank_type" attribute is the name;
    // "all" counts every name.
    virtual unsigned get_pe_count_by_name(const std::string& config_type,
                                          const std::string& pe_name,
                                          const PE_TYPE_FILTER& pe_type_filter) = 0;
    // get_pe_count_by_name(config_type, "all", pe_type_filter).
    virtual unsigned get_pe_count_all(const std::string& config_type, const PE_TYPE_FILTER& pe_type_filter) = 0;
    // "XHSSI_TILE_" followed by the index in decimal.
    virtual std::string get_xcvy_tile_name(int index) = 0;
    // Whether the rail is given and is exactly "vccer".
    virtual bool is_vccer_rail(const std::string* rail_name) = 0;
    virtual double get_total_power_before_vid_savings() = 0;
    // High-speed logic tiles in use, for the configuration holding the logic
    // fields.
    virtual unsigned get_high_speed_tile_usage(const ZAN_CONFIGURATION& configuration) = 0;
    // Whether the device has a thermal model.
    virtual bool has_thermal_model() = 0;
    // Where the junction temperature that the estimate uses comes from: the
    // temperature entered on the Main page, a thermal solve for the
    // junction, or the maximum junction temperature entered on the Thermal
    // page, at which a solve for another quantity holds the junction.
    enum class JUNCTION_TEMPERATURE_SOURCE
    {
        ENTERED,
        COMPUTED,
        ENTERED_MAXIMUM
    };
    virtual JUNCTION_TEMPERATURE_SOURCE get_junction_temperature_source() = 0;
    // True for the parameters 6 to 9.
    virtual bool thermal_parameter_is_per_heat_source(THERMAL_PARAMETER parameter) = 0;
    // Writes a thermal result of the level into out.
    virtual void get_thermal_result_per_heat_source(THERMAL_LEVEL level,
                                                    THERMAL_PARAMETER parameter,
                                                    PE_HS_ID heat_source,
                                                    FIELD_VALUE& out) = 0;
    virtual void get_thermal_result(THERMAL_LEVEL level, THERMAL_PARAMETER parameter, FIELD_VALUE& out) = 0;
    virtual bool is_thermal_solution_valid(THERMAL_LEVEL level) = 0;
    // Makes the next calculation solve the thermal model even when
    // recalculation is manual.
    virtual void request_thermal_recalculation() = 0;
    // Whether the last calculation solved the thermal model and no solve is
    // pending.
    virtual bool is_thermal_solution_current() = 0;
    // The family of the design.
    virtual ZAN_FAMILY get_family() const = 0;
    // Writes the power summary as comma-separated lines.
    virtual void export_power_summary(int selector, std::ostream& out) = 0;
    // While the manager builds or annotates its elements (an update pass) the
    // configurations and their fields stay as they are, so that a rule may
    // keep what it read or derived from them here until the pass ends, when
    // everything kept is dropped. Null outside a pass: nothing may be kept.
    virtual UPDATE_PASS_CACHE* get_update_pass_cache() = 0;
};
