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

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class MORAVEL_DEVICE_DATA_NODE;
class RESOURCE_COUNT;
class TRANSLATION_RULE;
class UTN_DAG_NODE;
class ZAN_CONFIGURATION;
struct PE_MAPPING_RULES;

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

    // Annotates every group of the configuration whose type has the scope
    // (every group for PE_SCOPE_ALL).
    void annotate_power(const std::string& config_type, unsigned config_id, const PE_SCOPE& scope) override;
    void update_device_data() override {}
    // Rebuilds the three current tables from the groups' rail powers.
    void calculate_per_rail_currents() override;
    void reset_top_level_leakage_pe() override {}
    // The LEAKAGE scope of the main configuration walks the device
    // hierarchy; every other configuration and scope makes the groups its
    // mapping rules count.
    void create_power_elements(const std::string& config_type, unsigned config_id, const PE_SCOPE& scope) override;
    // False when the type's mapping rules map no element type of the scope
    // (the LEAKAGE scope of the main configuration, which walks the device
    // hierarchy, always true).
    bool may_have_elements_in_scope(const std::string& config_type, PE_SCOPE scope) override;
    // With both developer switches on, the MOS savings line; else nothing.
    void dump(std::ostream& out) override;
    // Writes every group (or those the filters keep) through the engine's
    // dump printer to the file that "putil_pe2_dump_after_file" names in the
    // working directory; only for developers, and only a bare file name.
    void dump_power_element_details() override;
    double get_junction_temperature() override { return 0.0; }
    // The static power of every group less the MOS savings; a negative
    // result fails.
    double get_calculated_leakage_power() override;
    // Static and dynamic power of every group less the MOS savings; a
    // negative result fails.
    double get_total_power_before_vid_savings() override;
    // The dynamic power of the configuration's groups in one of the named
    // categories (every group for no names); an unknown name fails.
    double get_dynamic_power_by_hier_categories(const std::string& config_type,
                                                unsigned config_id,
                                                const std::unordered_set<std::string>& category_names) override;
    double get_dynamic_power(const std::string& config_type, unsigned config_id) override;
    // Whether the pins that the filtered groups need at each voltage of the
    // rail fit the package's I/O banks; the messages receive the leftover.
    bool pins_fit_in_banks(std::vector<std::string>& messages,
                           const std::string& supply_name,
                           const std::string& rail_name,
                           const PE_TYPE_FILTER& pe_type_filter,
                           const CONFIG_TYPE_SET& config_types,
                           const std::string& attribute_name,
                           const std::string& attribute_value) override;
    bool junction_temperature_is_given() override { return false; }
    bool thermal_solution_is_stable() override { return false; }
    void get_rail_currents(const CONFIG_TYPE_SET&, const std::string&, int, double*, double*, double*, double*) override
    {
    }
    // The currents of the external rail at the voltage, summed over the
    // given configuration types (every type for none).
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
    DOUBLE_TRIPLE get_per_rail_currents_for_categories(const std::unordered_set<std::string>& keys,
                                                       const std::string& rail_name,
                                                       int voltage_mv) override;
    double get_max_ambient_temperature() override { return 0.0; }
    // The instances of the type's groups whose element type is in the
    // filter, from the counts kept as groups come and go.
    unsigned get_pe_count(const std::string& config_type, const PE_TYPE_FILTER& pe_type_filter) override;
    unsigned get_pe_count_with_attribute(const std::string& config_type,
                                         const PE_TYPE_FILTER& pe_type_filter,
                                         const std::string& attribute,
                                         const std::string& value) override;
    // Adds each passing group's instances to the count of the voltage of its
    // element's rail of that name.
    void get_pe_count_per_supply(const std::string& config_type,
                                 const PE_TYPE_FILTER& pe_type_filter,
                                 const std::string& supply_name,
                                 PE_COUNTS_PER_VOLTAGE& counts) override;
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
    // The dynamic power of the groups in one of the named categories (every
    // group for no names) over the named configuration types (every type
    // for none).
    double get_dynamic_power_by_hier_category(std::unordered_set<std::string> category_names,
                                              std::unordered_set<std::string> config_types) override;
    double get_vid_power_savings() override { return 0.0; }
    // The MOS savings of the device's power data at the rail currents of the
    // last update, which the leakage and total power take off.
    double get_statistical_leakage_savings() override;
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
    // The dynamic power by category: mode 0 the leaf categories flat, -1
    // the outline of the categories with children, n the outline down to
    // depth n.
    void export_power_summary(int mode, std::ostream& out) override;
    // Static and dynamic power of the configuration; the rail map is not
    // read.
    double get_config_power_filtered(const std::string& config_type, unsigned config_id, const RAIL_MAP&) override;
    // get_config_power_filtered of every id in the type's store, in one walk.
    void sum_config_powers(const std::string& config_type, std::vector<double>& powers) override;
    // Each group's leakage terms and dynamic power on the cells it covers,
    // and the MOS input from the currents of the last update; the rail map
    // is not read.
    void fill_thermal_calc_power_function(const RAIL_MAP&, bool apply_margin) override;
    // Sets each element's temperature to the coverage-weighted mean of its
    // cells' temperatures and annotates its group again.
    void apply_heat_source_temperatures(const HEAT_SOURCE_VALUES& temperatures) override;
    // Sets every element's temperature to the main configuration's input
    // temperature and annotates its group again; nothing without a main
    // configuration.
    void apply_entered_temperature() override;
    double get_leakage_power_filtered(const RAIL_MAP&) override { return 0.0; }
    double get_total_power_at_junction_temperature() override { return 0.0; }
    std::string get_core_rail_name() override { return std::string(); }
    double get_total_dynamic_power() override { return 0.0; }
    double get_dynamic_power_filtered(const RAIL_MAP&) override { return 0.0; }
    std::string get_part_key() override { return std::string(); }
    void setup_vid_rails() override {}
    void setup_vid_calculator() override {}
    // The thermal model of the main configuration's device.
    std::string get_icm_id() override;

    double get_power_by_detailed_categories(const std::string& config_type,
                                            unsigned config_id,
                                            RULE_PARAMETER_LIST::const_iterator first_category,
                                            RULE_PARAMETER_LIST::const_iterator last_category) override;
    double get_power_by_detailed_category(const std::string& config_type,
                                          unsigned config_id,
                                          const std::string& category) override;
    // get_dynamic_power; the rail map is not read.
    double get_config_dynamic_power_filtered(const std::string& config_type,
                                             unsigned config_id,
                                             const RAIL_MAP&) override;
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
    // Gives the group's element every rail of the molecule's supplies (in
    // slot order, VCCEDM_IN aside) with what the device data says of it, and
    // records the rail's package ball and external rail name in the group.
    // The supply-map node is the molecule's node of the supply-map model.
    virtual void set_power_element_rails(PE_GROUP& group,
                                         const UTN_DAG_NODE& molecule_node,
                                         const UTN_DAG_NODE& supply_map_node,
                                         UTN_MICRO_TNODES_ENUM die_type,
                                         const std::string& die_instance,
                                         const std::string& temperature_grade,
                                         const PDEV_ZANM_MANAGER::PATH& package_path);
    // The transceiver rails of the element from the first transceiver channel
    // row with channels and a voltage: the channel-voltage rails at that
    // voltage, the fixed ones at 1800 mV. The configuration is not read.
    virtual void set_xcvr_rail_voltages(PE2& element,
                                        const UTN_DAG_NODE& molecule_node,
                                        ZAN_CONFIGURATION& configuration);

    // The text of the main configuration's field device_znum.
    std::string get_device_znum();
    // ROOT|ZAN_DATA|FAMILIES|family|DEVICES|device|XCVR_GRADES|grade|
    // PACKAGES|package of the main configuration.
    PDEV_ZANM_MANAGER::PATH get_main_package_path();

    // The configuration of a type by id; an unknown type, an id past the
    // end and an empty entry fail.
    ZAN_CONFIGURATION* get_configuration_checked(const std::string& config_type, unsigned config_id);
    // The main package path from the family, device, transceiver grade and
    // package fields of the configuration; a missing field fails with the
    // hint.
    PDEV_ZANM_MANAGER::PATH get_configuration_package_path(const ZAN_CONFIGURATION& configuration,
                                                           const std::string& config_type);
    // ROOT|ZAN_DATA|DICE.
    static PDEV_ZANM_MANAGER::PATH get_dice_path();
    // The main package path followed by IO_BANKS.
    PDEV_ZANM_MANAGER::PATH get_io_banks_path();
    // The DEVICE_REVISION of the main configuration's device.
    std::string get_main_device_revision();

    // A type in a configuration type, and each type it inherits from in
    // turn: the first pair is the one asked for.
    typedef std::vector<std::pair<std::string, PE_TYPE_ID>> PE_MAPPING_CHAIN;
    // The chain of the type along the INHERITS pairs of its mapping rules.
    PE_MAPPING_CHAIN get_pe_mapping_chain(const std::string& config_type, const PE_TYPE_ID& pe_type) const;
    // The first COUNT rule along the chain that starts at the mapping; null
    // when none has one.
    RESOURCE_COUNT* find_count_rule(const PE_MAPPING_RULES& mapping) const;
    // The device revision from the first DEVICE_REVISION rule along the
    // chain, evaluated for pe_type; this manager is handed to the rule when
    // use_rule_manager is set. No rule anywhere fails.
    std::string get_device_revision(const PE_TYPE_ID& pe_type,
                                    const std::string& config_type,
                                    ZAN_CONFIGURATION& configuration,
                                    const PE_MAPPING_CHAIN& chain,
                                    bool use_rule_manager);

    // The kinds of model a topcell has.
    enum TOPCELL_MODEL_KIND
    {
        TOPCELL_MODEL_DYNAMIC = 0,
        TOPCELL_MODEL_TOPCELL = 1,
        TOPCELL_MODEL_SUPPLY_MAP = 2
    };
    // The root of a model of the element's topcell for the device revision;
    // null for the dynamic model of a molecule without one.
    const UTN_DAG_NODE* fetch_topcell_root(const PE_TYPE_ID& pe_type, const std::string& revision, int kind);
    // Whether the die's block model gives the molecule a dynamic model (a
    // value above 1). The answer per die type and block model is kept while
    // the manager lives.
    bool molecule_has_dynamic_model(const PE_TYPE_ID& pe_type, const std::string& revision);
    // The BLOCK node of the die's model.
    virtual const UTN_DAG_NODE* get_die_block_root(UTN_MICRO_TNODES_ENUM die_type, const std::string& model_id);

    // The settings of the group's element from the mapping rules along the
    // chain: attributes, the global and local heat sources, the temperature
    // and the variables; for each the first rule along the chain wins. The
    // temperature rule must exist when asked.
    void apply_pe_translations(const PE_TYPE_ID& pe_type,
                               PE_GROUP& group,
                               const std::string& config_type,
                               ZAN_CONFIGURATION& configuration,
                               int pe_index,
                               const PE_MAPPING_CHAIN& chain,
                               bool use_rule_manager,
                               bool temperature_rule_must_exist);
    // The rail voltages of the group's element from the supply rules along
    // the chain; the first rule of a rail wins.
    void apply_rail_voltage_translations(const PE_TYPE_ID& pe_type,
                                         PE_GROUP& group,
                                         ZAN_CONFIGURATION& configuration,
                                         int pe_index,
                                         const PE_MAPPING_CHAIN& chain,
                                         bool use_rule_manager);
    // Sets an attribute by the kind the type's description gives it: 0 by
    // engine names, 1 as a binary number; any other kind fails.
    void set_pe_attribute(PE2& element, const PE_TYPE_ID& pe_type, const std::string& name, const std::string& value);
    // The rule evaluated into an integer, with the name as the supply name.
    static int evaluate_translation_int(TRANSLATION_RULE& rule,
                                        const std::string& name,
                                        ZAN_CONFIGURATION& configuration,
                                        PE_MANAGER_INTERFACE* rule_manager,
                                        const PE_TYPE_ID& pe_type,
                                        const std::string& instance_path,
                                        int pe_index);
    // The rule evaluated into a text, with the attribute name.
    static std::string evaluate_translation_text(TRANSLATION_RULE& rule,
                                                 ZAN_CONFIGURATION& configuration,
                                                 const std::string& attribute_name,
                                                 PE_MANAGER_INTERFACE* rule_manager,
                                                 const PE_TYPE_ID& pe_type,
                                                 const std::string& instance_path,
                                                 int pe_index);
    // The last step for each new element: it must exist.
    static void check_new_pe(const PE2* pe);

    // The groups of one configuration-driven type: count groups of one
    // instance for an individual type, else one group of count instances.
    void create_pe_group(const PE_TYPE_ID& pe_type,
                         unsigned count,
                         ZAN_CONFIGURATION& configuration,
                         const std::string& config_type,
                         unsigned config_id,
                         const std::string& temperature_grade,
                         const PDEV_ZANM_MANAGER::PATH& package_path,
                         bool use_rule_manager);
    // A group of instances of a new element of the molecule; its instance
    // path is empty.
    PE_GROUP create_pe2(UTN_MICRO_TNODES_ENUM molecule_type,
                        UTN_MICRO_TNODES_ENUM topcell_type,
                        UTN_MICRO_TNODES_ENUM die_type,
                        const UTN_DAG_NODE* molecule_node,
                        const UTN_DAG_NODE* dynamic_node,
                        uint32_t instances);

    // Instances of existing groups per type and heat-source path (the global
    // heat source, "/" and the instance path).
    typedef std::pair<PE_TYPE_ID, std::string> EXISTING_INSTANCE_KEY;
    struct EXISTING_INSTANCE_HASH
    {
        size_t operator()(const EXISTING_INSTANCE_KEY& key) const;
    };
    // Counted in 64 bits: the rows of a page may together hold more than an
    // int of instances of one type (clock fanouts, say).
    typedef std::unordered_map<EXISTING_INSTANCE_KEY, int64_t, EXISTING_INSTANCE_HASH> EXISTING_INSTANCES;
    // The key under which the group's instances count.
    static EXISTING_INSTANCE_KEY existing_instance_key(const PE_GROUP& group);
    // Adds a finished group to the configuration's list: its instances count
    // as existing, and its configuration is checked by the next validation
    // report. A group is finished when its element, heat source, boxes and
    // instance path are set: nothing changes them in the store.
    void store_group(const std::string& config_type, unsigned config_id, PE_GROUP&& group);
    void forget_group(const std::string& config_type, PE_GROUP& group) override;
    // The instances of the type at prefix + name; 0 when there are none.
    static int64_t count_existing_instances(const EXISTING_INSTANCES& existing,
                                            const PE_TYPE_ID& pe_type,
                                            const std::string& prefix,
                                            const std::string& name);

    // The groups of the main configuration's LEAKAGE scope from the device
    // data: per die instance, topcell and molecule, the counted instances
    // that no group holds yet, unnamed ones first, then the named ones in
    // name order. The validation report runs last.
    void create_device_hierarchy(const std::string& config_type, unsigned config_id);
    // The groups that the configuration's mapping rules count, for the
    // types of the scope.
    void create_mapped_power_elements(const std::string& config_type, unsigned config_id, const PE_SCOPE& scope);

    // Per die bump rail of the main package, the bank ids (decimal texts) of
    // the die instances' bumps.
    typedef std::unordered_map<std::string, std::vector<std::string>> DIE_BANK_IDS;
    void get_die_bank_ids(DIE_BANK_IDS& result);

    // Pin fitting: requested pins per voltage (mV), pins per I/O bank id,
    // pins per die bump rail.
    typedef std::unordered_map<int, int> PINS_PER_VOLTAGE;
    typedef std::map<std::string, int> PINS_PER_BANK;
    typedef std::unordered_map<std::string, int> PINS_PER_RAIL;
    // Adds the instances of every group of the named configuration types
    // whose type the filter holds, at its voltage of the rail (none for a
    // group without the rail); an element whose attribute is not the value
    // needs two pins per instance.
    void count_pins_per_voltage(PINS_PER_VOLTAGE& result,
                                const std::string& rail_name,
                                const PE_TYPE_FILTER& pe_type_filter,
                                const CONFIG_TYPE_SET& config_types,
                                const std::string& attribute_name,
                                const std::string& attribute_value);
    // The pins of each bank of type "IO" of the main package, by bank id.
    void get_io_bank_pins(PINS_PER_BANK& result);
    // Counts the requests and the pins behind each die bump rail, and gives
    // them out (see allocate_pins); the messages are replaced.
    void allocate_pins_to_banks(std::vector<std::string>& messages,
                                const std::string& supply_name,
                                const std::string& rail_name,
                                const PE_TYPE_FILTER& pe_type_filter,
                                const CONFIG_TYPE_SET& config_types,
                                const std::string& attribute_name,
                                const std::string& attribute_value);
    // Gives whole rails to voltages, the largest request to the largest
    // rail first (the spare pins of a rail are lost; a request larger than
    // the rail goes on with the rest). The messages are cleared and, when
    // requests are left, receive one text listing them.
    static void allocate_pins(PINS_PER_VOLTAGE requested, PINS_PER_RAIL rail_pins, std::vector<std::string>& messages);

    // One summary line: the indent, the category's user string, a comma and
    // the watts ("%f", or "%.2E" below 0.001).
    static void print_power_summary_line(PE_HIER_CATEGORY_ENUM category, double watts, int indent, std::ostream& out);
    // The power summary over a category tree: the top-level categories, the
    // children of a category (empty for a leaf) and the dynamic power of a
    // (parent, category) pair (parent -1 for a top-level category).
    struct CATEGORY_TREE
    {
        std::vector<PE_HIER_CATEGORY_ENUM> top_level;
        std::function<std::vector<PE_HIER_CATEGORY_ENUM>(PE_HIER_CATEGORY_ENUM)> children;
        std::function<double(int, int)> dynamic_power;
    };
    static void write_power_summary(int mode, const CATEGORY_TREE& tree, std::ostream& out);

    // What the validation visitor has counted and found.
    struct PE_VALIDATION
    {
        std::string base_device;
        unsigned groups = 0;
        unsigned instances = 0;
        // One entry per finding: the group's type, heat source and instance
        // path, then the finding.
        std::vector<std::string> findings;
        // The sector-table finding of each heat source met (empty for
        // none), looked up once per validation.
        std::unordered_map<std::string, std::string> sector_findings;
    };
    // Counts the group and checks its element, instance path, boxes and
    // global heat source; each finding is a line of the trace stream and an
    // entry of the validation.
    void validate_pe_group(const PE_GROUP& group, PE_VALIDATION& validation);
    // Validates every group; any finding fails, with the findings nested in
    // the failure.
    void get_validation_report();

    // The SECTORS node of the main package; a package without one fails.
    // The node and the sectors read from it are kept while the device-data
    // tree and the main package stay the same.
    const MORAVEL_DEVICE_DATA_NODE* get_sectors_node();
    // The row of a sector; a sector the table does not hold gives empty
    // names, the missing box and found false.
    static SECTOR_INFO get_sector_info(const MORAVEL_DEVICE_DATA_NODE* sectors, const std::string& name);
    // The row of a sector of the main package, kept by the manager until the
    // next call.
    const SECTOR_INFO& get_sector(const std::string& name);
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
    // The same, kept by the manager: valid until the thermal model changes
    // or a fill of the power function finds the manager holding more than
    // s_coverage_cache_room coverages.
    const THERMAL_CALC_ICM::COVERAGE& heat_source_coverage(const PE_GROUP& group) { return *held_coverage(group); }
    // The same, as the manager holds it.
    const std::shared_ptr<const THERMAL_CALC_ICM::COVERAGE>& held_coverage(const PE_GROUP& group);
    // The element box of two valid boxes in the package's frame, with the
    // die's orientation.
    static WTR_BOX get_absolute_pe_box(const WTR_BOX& pe_box, const WTR_BOX& die_box);
    // A box in micrometres as the thermal engine takes it, in metres.
    static THERMAL_CALC_ICM::BOX to_metres(const WTR_BOX& box);

    // Fills the group's rail powers from its element (the group's own when
    // none is given): the static power of every listed rail and, when the
    // element gives any, its dynamic power.
    void annotate_group_power(PE_GROUP& group, PE2* element = nullptr);
    // The static powers of the group's element at its temperature; the
    // dynamic powers, which do not follow the temperature, stay as the last
    // annotation of that same element left them (a group not annotated
    // since its element was made is annotated in full).
    // An element of this engine's own kind (not of a class derived from it)
    // fills the list given, sharing the growths of its laws; any other one
    // answers get_static_power_list.
    void annotate_group_static_power(PE_GROUP& group, PE2_STATIC_POWER_LIST& list, PE_LEAKAGE_GROWTHS& growths);
    // Takes the group's rail view from its rail powers and element, the
    // static power list (of the element) giving the order of its static
    // targets.
    void take_rail_view(PE_GROUP& group, const PE2_STATIC_POWER_LIST& static_powers);
    // Whether the group's rail view is that of its present element and rail
    // powers.
    static bool rail_view_current(const PE_GROUP& group);
    // The manager's number of the external rail at the voltage, given from
    // the first time it is asked for on; the external rails by number.
    unsigned external_rail_number(int voltage_mv, const PDEV_RAIL_INFO& rail_info);
    // What one group added to the power function: the power function is
    // kept as the sum of these and, from one fill to the next, only the
    // shares of groups that are new, gone or changed (another element,
    // instance count or coverage) are taken back and added. The element's
    // leakage model does not depend on its temperature, and an element is
    // not changed after its group is built. A share keeps the model, its
    // instances and its coverage rather than every value added (a value per
    // covered cell and term): taking it back works the same values out again,
    // as the same products, and subtracts them.
    struct POWER_FUNCTION_TERM
    {
        UTN_MICRO_TNODES_ENUM ball = UTN_MICRO_TNODES_INVALID;
        double a = 0.0;
        double b = 0.0;
        double c = 0.0;
    };
    struct POWER_FUNCTION_SHARE
    {
        std::weak_ptr<PE2> element;
        uint32_t instances = 0;
        // The coverage of the manager's coverages of that generation, held
        // so that the share can be taken back once they are cleared.
        std::shared_ptr<const THERMAL_CALC_ICM::COVERAGE> coverage;
        uint64_t coverage_generation = 0;
        // What was added to each covered cell of the global heat source,
        // before the weights: the dynamic power and the leakage terms.
        PE_GLOBAL_HEAT_SOURCE global_hs;
        float dynamic_power = 0.0F;
        std::vector<POWER_FUNCTION_TERM> terms;
        // The fill that last found the group; 0 for a share not added.
        uint64_t fill = 0;
        // The element the share is listed under, and whether it still is.
        const PE2* key = nullptr;
        bool listed = false;
    };
    // Adds the group's leakage terms and dynamic power to each covered cell
    // of its global heat source, weighted by instances times the cell's
    // share; what is added is also kept in `share` when given.
    static void add_group_power(const PE_GROUP& group,
                                const THERMAL_CALC_ICM::COVERAGE& hs_coverages,
                                UTN_MICRO_TNODES_ENUM evaluation_mode,
                                THERMAL_CALC_POWER_FUNCTION& power_function,
                                POWER_FUNCTION_SHARE* share = nullptr);
    // Adds (or, not adding, subtracts) the share's values to each covered
    // cell, in the order add_group_power adds them.
    static void apply_share(const POWER_FUNCTION_SHARE& share,
                            const THERMAL_CALC_ICM::COVERAGE& hs_coverages,
                            bool adding,
                            THERMAL_CALC_POWER_FUNCTION& power_function);
    static void take_back_share(const POWER_FUNCTION_SHARE& share, THERMAL_CALC_POWER_FUNCTION& power_function);
    // The share listed under the group's element (a new empty one when
    // none is), through the group's own record while that is still it.
    POWER_FUNCTION_SHARE& find_power_function_share(PE_GROUP& group);
    // Gives every group's element the temperature that the function gives
    // for the group and annotates the group's static power again.
    void set_group_temperatures(const std::function<double(PE_GROUP&)>& temperature_of);
    // No shares listed any more.
    void forget_power_function_shares();
    // The share-weighted sum of the covered cells' temperatures; a cell
    // without a temperature fails.
    static double get_coverage_temperature(const PE_GLOBAL_HEAT_SOURCE& global_hs,
                                           const THERMAL_CALC_ICM::COVERAGE& hs_coverages,
                                           const HEAT_SOURCE_VALUES& temperatures);
    // The (dynamic, second, static) currents of instances of one rail power
    // at the voltage; the second stays 0.
    static DOUBLE_TRIPLE rail_currents(int voltage_mv, const RAIL_POWER& rail_power, uint32_t instances);
    // Sums the table's currents of the rail's package balls at the voltage
    // over the inner keys (every inner entry for none); returns (dynamic,
    // second, static).
    DOUBLE_TRIPLE get_rail_currents_from_table(const RAIL_CURRENT_TABLE& table,
                                               const std::unordered_set<std::string>& keys,
                                               const std::string& rail_name,
                                               int voltage_mv,
                                               double* static_current,
                                               double* second_current,
                                               double* dynamic_current,
                                               double* total_current);
    // The same over the given package balls of the rail.
    static DOUBLE_TRIPLE sum_rail_currents(const RAIL_CURRENT_TABLE& table,
                                           const std::unordered_set<std::string>& keys,
                                           const std::string& rail_name,
                                           int voltage_mv,
                                           const std::vector<UTN_MICRO_TNODES_ENUM>& package_balls,
                                           double* static_current,
                                           double* second_current,
                                           double* dynamic_current,
                                           double* total_current);
    // The dynamic power of the groups whose categories hold child right
    // after parent (-1: child is a top-level category).
    double get_dynamic_power_of_category_pair(int parent, int child);
    // (static, dynamic) of one instance and of all instances of the group,
    // in single precision.
    static std::pair<float, float> get_group_instance_power(const PE_GROUP& group);
    static std::pair<float, float> get_group_power(const PE_GROUP& group);
    // The package-ball names of an external rail of the main package.
    std::vector<const FIELD_VALUE*> get_package_balls_of_rail(const std::string& rail_name);
    // The current tables, for reading.
    const RAIL_CURRENT_TABLE& get_rail_current_table() const { return m_rail_currents; }
    const RAIL_CURRENT_TABLE& get_rail_current_table_per_category() const { return m_rail_currents_per_category; }

    // The stream the manager traces its progress to; everything written
    // there is discarded.
    static std::ostream& trace();

private:
    // The leakage of every group less the savings of the margin of supply,
    // summed now (get_calculated_leakage_power keeps it while the elements
    // are settled).
    double sum_calculated_leakage_power();
    // What the sums over every group read of one group, in single precision
    // where get_group_power and the category sums take it so.
    struct GROUP_SUMS
    {
        // One bit per hierarchy category of the group.
        uint32_t categories;
        // The static half of get_group_power, and its two halves added.
        float static_power;
        float power;
        // The group's dynamic power as the category sums add it.
        double category_dynamic_power;
    };
    // The sums of every group, in the order of a walk over all groups, while
    // the elements are settled: taken on the first call and kept until the
    // elements are no longer settled, so that each total over the design is
    // a pass over numbers. Null outside, and for elements the walks would
    // refuse (a group without element, a category that is not one).
    const std::vector<GROUP_SUMS>* settled_group_sums();
    // The position and the per-topcell model cache of a device-hierarchy
    // walk.
    struct HIERARCHY_WALK;
    // One group of the molecule at the walk's position: count instances, or
    // the named instance when a name is given.
    void create_molecule_pe_group(HIERARCHY_WALK& walk, int count, const std::string& name);
    // The groups of the molecule at the walk's position.
    void create_molecule_groups(HIERARCHY_WALK& walk, const MORAVEL_DEVICE_DATA_NODE& details);

    // The variable of the element that the rule gives.
    void apply_variable_translation(TRANSLATION_RULE& rule,
                                    PE2& element,
                                    UTN_MICRO_TNODES_ENUM signal,
                                    UTN_MICRO_TNODES_ENUM variable_type,
                                    const std::string& signal_name,
                                    ZAN_CONFIGURATION& configuration,
                                    PE_MANAGER_INTERFACE* rule_manager,
                                    const PE_TYPE_ID& pe_type,
                                    const std::string& instance_path,
                                    int pe_index);

    typedef std::unordered_set<UTN_MICRO_TNODES_ENUM> MOLECULE_SET;
    typedef std::unordered_map<UTN_MICRO_TNODES_ENUM, MOLECULE_SET> MOLECULES_BY_BLOCK;

    std::unique_ptr<PE_MICRO_TNODES> m_utnodes;
    // The element models read, by molecule and topcell type and the
    // molecule's nodes (of the trees of m_utnodes, which live as long), so
    // that the elements of one molecule share one.
    std::map<std::tuple<UTN_MICRO_TNODES_ENUM, UTN_MICRO_TNODES_ENUM, const UTN_DAG_NODE*, const UTN_DAG_NODE*>,
             std::shared_ptr<const PE2_MODEL>>
        m_element_models;
    // Per die type and block model, the molecule types that have a dynamic
    // power model.
    std::unordered_map<UTN_MICRO_TNODES_ENUM, MOLECULES_BY_BLOCK> m_dynamic_model_cache;
    // The coverages computed, by global heat source and the two boxes they
    // depend on, for the thermal model they were computed with: most groups
    // share one, and an update asks for every group's twice. They depend on
    // the device only; a fill of the power function clears them once they
    // are more than s_coverage_cache_room.
    typedef PE2_COVERAGE_KEY COVERAGE_KEY;
    std::map<COVERAGE_KEY, std::shared_ptr<const THERMAL_CALC_ICM::COVERAGE>> m_coverage_cache;
    std::string m_coverage_cache_model;
    // Counts the clearings of the coverages, so that a coverage is known by
    // its address and this count.
    uint64_t m_coverage_generation = 1;
    // The shares of the groups in the power function, by element, while it
    // is kept as their sum; the fills since it was last built from scratch
    // (it is rebuilt now and then, so that rounding cannot add up).
    std::unordered_map<const PE2*, std::shared_ptr<POWER_FUNCTION_SHARE>> m_power_function_shares;
    // The same shares in the order they were listed, for the pass that
    // takes back the shares of groups gone.
    std::vector<POWER_FUNCTION_SHARE*> m_power_function_share_order;
    bool m_power_function_summed = false;
    // See settled_group_sums; taken while the settled elements of the
    // generation lived (0: none), usable or not.
    std::vector<GROUP_SUMS> m_group_sums;
    uint64_t m_group_sums_generation = 0;
    bool m_group_sums_usable = false;
    uint64_t m_power_function_fill = 0;
    unsigned m_fills_since_rebuild = 0;
    UTN_MICRO_TNODES_ENUM m_evaluation_mode;
    PDEV_ZANM_MANAGER m_pdev_manager;
    // The SECTORS node of the main package and the sectors read from it, by
    // name, for the tree (held, so that a later tree never takes its place)
    // and the main package's path they were read for.
    struct SECTOR_CACHE
    {
        std::shared_ptr<const MORAVEL_DEVICE_DATA_NODE> tree;
        PDEV_ZANM_MANAGER::PATH package_path;
        const MORAVEL_DEVICE_DATA_NODE* sectors_node = nullptr;
        std::unordered_map<std::string, SECTOR_INFO> sectors;
    };
    SECTOR_CACHE m_sector_cache;
    // What the checks of get_validation_report read besides the groups: the
    // base device, the device-data tree and the main package, as they were
    // in the present validation round.
    struct VALIDATION_ROUND
    {
        uint64_t number = 0;
        std::string base_device;
        std::shared_ptr<const MORAVEL_DEVICE_DATA_NODE> tree;
        PDEV_ZANM_MANAGER::PATH package_path;
    };
    VALIDATION_ROUND m_validation_round;
    // By configuration type, the ids whose groups were stored since the last
    // validation report that passed.
    std::unordered_map<std::string, std::unordered_set<uint32_t>> m_unvalidated_ids;
    // The instances of every group in the store (see store_group and
    // forget_group).
    EXISTING_INSTANCES m_existing_instances;
    // By configuration type and element type, the instances of the groups
    // in the store (see get_pe_count).
    std::unordered_map<std::string, std::unordered_map<UTN_MICRO_TNODES_ENUM, unsigned>> m_pe_counts;
    // See external_rail_number: by (voltage, package ball, name), and the
    // table keys by number.
    std::map<std::tuple<int, UTN_MICRO_TNODES_ENUM, std::string>, unsigned> m_external_rail_numbers;
    std::vector<EXTERNAL_RAIL_KEY> m_external_rails;
    RAIL_CURRENT_TABLE m_rail_currents;
    RAIL_CURRENT_TABLE m_rail_currents_after_vid;
    RAIL_CURRENT_TABLE m_rail_currents_per_category;
};
