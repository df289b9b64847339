#pragma once

#include "double_triple.h"
#include "external_rail_key.h"
#include "jaxmoor/pe_manager_jx.h"

#include "pwx_pe/pe_shared_string.h"
#include "pwx_pe/pe_vid_calculator.h"
#include "pwx_pe_jx/pe_jx_leakage.h"

#include <map>
#include <set>
#include <string>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

class ZAN_CONFIGURATION;

// The power-element manager of the Kazrin family (Talvex 10 devices), built
// on the first-generation elements and the leakage machinery of the Jaxmoor
// manager.
//
// It creates the family's engine elements (create_top_level_pe,
// create_leakage_pe) and names the local heat sources of transceiver-tile
// blocks. Every recalculation rebuilds the design's global elements from the
// configuration rules and the leakage tree of the selected part, hands both
// to the thermal solver under the thermal model that the engine's catalogue
// names for the part, and evaluates the leakage elements at the solved
// junction temperatures. It turns the power of its elements into current per
// external rail and voltage, and sums the leakage elements' power.
class PE_MANAGER_KZ : public PE_MANAGER_JX
{
public:
    // (voltage in mV as decimal text, rail name) to external rail name.
    typedef std::map<std::pair<std::string, std::string>, std::string> DISCRETE_RAIL_MAP;
    typedef std::unordered_map<std::string, DISCRETE_RAIL_MAP> DISCRETE_RAIL_MAP_BY_PART;
    // Rail name to (minimum mV, maximum mV, external rail name).
    typedef std::unordered_map<std::string, std::tuple<int, int, std::string>> CONTINUOUS_RAIL_MAP;
    typedef std::unordered_map<std::string, CONTINUOUS_RAIL_MAP> CONTINUOUS_RAIL_MAP_BY_PART;
    // Per external rail (voltage text, external name, -1), per configuration
    // type: dynamic, standby and leakage current in amperes.
    typedef std::unordered_map<EXTERNAL_RAIL_KEY, std::map<std::string, DOUBLE_TRIPLE>> PER_RAIL_CURRENTS;
    // Engine element type to pattern-dependent leakage type to a value.
    typedef std::map<UTN_MICRO_TNODES_ENUM, std::map<UTN_MICRO_TNODES_ENUM, double>> PDL_TABLE;

    // Transceiver type identifiers, by kind of die.
    static const std::unordered_set<std::string> s_vl2_xcvr_types;
    static const std::unordered_set<std::string> s_vl3_xcvr_types;
    static const std::unordered_set<std::string> s_pm_a_xcvr_types;
    static const std::unordered_set<std::string> s_pm_b_xcvr_types;
    // The voltages (mV, ascending) at which the VID callback evaluates the
    // design.
    static const std::vector<int> VID_VOLTAGE_STEPS_MV;
    // Slope and offset of the pattern-dependent leakage counts, per logic or
    // memory block type and leakage type.
    static const PDL_TABLE PDL_LEAKAGE_MULTIPLIERS;
    static const PDL_TABLE PDL_LEAKAGE_OFFSETS;
    // Transceiver-die rails read by the die queries, and the transceiver rail
    // that the leakage tree treats apart.
    static const std::string s_rail_vcceht;
    static const std::string s_rail_vccert_pll;
    static const std::string s_rail_vccert;
    static const std::string s_rail_vccet;
    static const std::string s_rail_vcc_hssi;
    // Device-data node names.
    static const std::string s_node_hbm_code;
    static const std::string s_node_device_mapping;
    static const std::string s_node_xcvr_dies;
    static const std::string s_node_xcvr_type;
    static const std::string s_node_support_hbm;
    // Values of the main configuration's option for unused transceiver dies.
    static const std::string s_unused_xcvr_power_down;
    static const std::string s_unused_xcvr_power_up_min_leakage;
    static const std::string s_unused_xcvr_power_up_min_supplies;
    // The thermal model loaded at construction.
    static const std::string s_default_icm_id;

    // The Jaxmoor part for the Kazrin family, empty rail maps and current
    // tables, the VID calculator calling back into this manager, no savings,
    // no VID voltage (-1), and the default thermal model loaded.
    PE_MANAGER_KZ();
    // The VID calculator, the current tables and the rail maps go first,
    // then the Jaxmoor part.
    ~PE_MANAGER_KZ() override;

    void update_device_data() override {}
    // Fills both current tables from the elements: per supply above 0 mV,
    // under its voltage and external rail, per configuration type; VID rails
    // in the after-VID table at the calculated VID voltage. The rail maps of
    // the selected part are read when there is a supply to file.
    void calculate_per_rail_currents() override;
    // The elements of the configuration's rules; a configuration type that
    // the architecture gives no rules stands for no elements.
    void create_power_elements(const std::string& config_type, unsigned config_id, const PE_SCOPE& scope) override;
    // As the generation's own, and each forgets what is kept of the type's
    // elements (forget_kept_type).
    void annotate_power(const std::string& config_type, unsigned config_id, const PE_SCOPE& scope) override;
    void remove_configurations(const std::string& config_type) override;
    void remove_power_elements(const std::string& config_type, unsigned config_id) override;
    void remove_power_elements_all(const std::string& config_type) override;
    void remove_power_elements_in_scope(const std::string& config_type, const PE_SCOPE& scope) override;
    // The developer lines of the output-field export: the MOS savings and
    // the VID voltage, each behind its own switch and the developer switch.
    void dump(std::ostream& stream) override;
    double get_junction_temperature() override { return 0.0; }
    // get_leakage_power_filtered without overrides.
    double get_calculated_leakage_power() override;
    // Fails: first-generation elements have no hierarchy categories.
    double get_dynamic_power_by_hier_categories(const std::string& config_type,
                                                unsigned config_id,
                                                const std::unordered_set<std::string>& category_names) override;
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
    // The currents of the external rail at the voltage, summed over the
    // configuration types (all when none is given); see
    // sum_per_rail_currents.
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
    // Fails: first-generation elements have no report categories.
    DOUBLE_TRIPLE get_per_rail_currents_for_categories(const std::unordered_set<std::string>& categories,
                                                       const std::string& rail_name,
                                                       int voltage_mv) override;
    double get_max_ambient_temperature() override { return 0.0; }
    bool thermal_limit_exceeded() override { return false; }
    double get_thermal_limit_theta() override { return 0.0; }
    // Fails: first-generation elements have no hierarchy categories.
    double get_dynamic_power_by_hier_category(std::unordered_set<std::string> category_names,
                                              std::unordered_set<std::string> config_types) override;
    // The savings of the last VID calculation (0.0 before one).
    double get_vid_power_savings() override { return m_vid_power_savings; }
    // The MOS savings that get_calculated_leakage_power takes off (0.0
    // without a top-level leakage element).
    double get_statistical_leakage_savings() override;
    // Warns, on the RAM and DSP worksheets, about the "M10K block" and "DSP
    // block" lines of the file, then empties and rebuilds the LUTRAM cache and
    // the logic clock tables of the import rules from the file.
    void prepare_import_data(IMPORT_DATA& data, IMPORT_WARNINGS_BY_PAGE& warnings) override;
    // Adds the powered transceiver dies of the selected part (lower-case die
    // name to rail to mV: the dies the design's elements use, then the
    // unused dies that the main configuration's treatment powers) and the
    // global heat sources of the active second-generation dies; names is
    // emptied and stays empty.
    void get_xcvr_die_global_heat_sources(XCVR_DIE_RAIL_VOLTAGES& dies,
                                          std::vector<std::string>& names,
                                          GLOBAL_HEAT_SOURCE_SET& heat_sources) override;
    // The same dies, without the heat sources.
    void get_powered_xcvr_dies(XCVR_DIE_RAIL_VOLTAGES& dies, std::vector<std::string>& names) override;
    // The total before voltage scaling that the VID callback cached, when
    // above 0.0; else the total power.
    double get_total_power_before_vid_savings() override;
    // No transceiver bank: both answers false.
    void check_fpll_only_banks(bool* banks_span_both_sides, bool* has_fpll_only_banks) override;
    unsigned get_high_speed_tile_usage(const ZAN_CONFIGURATION&) override { return 0; }
    void export_power_summary(int, std::ostream&) override {}

    // The solved temperatures go to the leakage tree alone: a row whose
    // type makes elements, each of one row (whose rules read that row
    // alone), shows their power and figures of its own fields. A type
    // without elements of its own (such as the rows of the thermal report)
    // reads the design's results.
    bool row_outputs_are_row_local(const std::string& config_type) const override;
    // The base manager's calculation, not the Jaxmoor one: the leakage tree
    // is rebuilt, and with the junction temperature computed the thermal
    // model is solved and its temperatures applied.
    void calculate_power_and_temperature(const RAIL_MAP& rail_map, bool with_bounds) override;
    // Drops the leakage tree, rebuilds the global elements of the listed
    // types (the tree's own type aside) in the set's order, then calculates
    // power and temperature at the VID voltage on the VID rails (no
    // overrides without VID rails). The types of a recalculation that failed
    // are rebuilt by the next one as well.
    void recalculate(const CONFIG_TYPE_SET& config_types) override;
    // Hands every element to the thermal solver's power function: the
    // design's elements as power at their heat source (times their
    // instances; nothing for 0 W), the leakage elements as their leakage
    // functions; then the MOS factors of the top-level leakage element's
    // rails. A heat source that is needed but not set fails with
    // "GLOBAL_HEAT_SOURCE not set for PE <top-level type>:<type>".
    void fill_thermal_calc_power_function(const RAIL_MAP& rail_map, bool apply_margin) override;
    // Gives every leakage element the temperature of its heat source and
    // lets the tree compute its power again; a heat source without a
    // temperature fails (earlier elements keep their new temperature).
    void apply_heat_source_temperatures(const HEAT_SOURCE_VALUES& temperatures) override;
    // Drops the leakage tree and builds it again from the main
    // configuration, then annotates it; without a main configuration there
    // is no part, and no tree.
    void rebuild_leakage_power_elements() override;
    // The power of every leakage element (kind 4) at the overrides, less the
    // MOS savings of the top-level leakage element when there is one.
    double get_leakage_power_filtered(const RAIL_MAP& rail_map) override;
    double get_total_power_at_junction_temperature() override { return 0.0; }
    // "vccl".
    std::string get_core_rail_name() override;
    // The main texts of temp_grade, package, xcvr_grade and device joined by
    // "_".
    std::string get_part_key() override;
    // With VID on for the main configuration: appends the engine rail of
    // every rail of the selected part whose IS_VID_RAIL is true, in
    // device-data order. A rail without IS_VID_RAIL fails with
    // "is_vid != nullptr", a VID rail that is no engine rail with
    // "<rail>: node does not exist in database".
    void setup_vid_rails() override;
    // Describes the part to the VID calculator (speed grade, base device,
    // power model, power characteristic, VID state) and hands it the VID
    // rails and the family's leakage tree, which holds the VID steps.
    void setup_vid_calculator() override;
    // The thermal model that the engine's catalogue names for the selected
    // part: base device, variant, transceiver grade code, pin count and, on
    // a device with memory stacks, its HBM code.
    std::string get_icm_id() override;
    // The selected device's DEVICE_MAPPING value; none fails with
    // "variant_fv".
    std::string get_device_variant();
    // The second character of the main configuration's transceiver grade; a
    // shorter grade is reported as an internal error and fails with
    // "xcvr_grade.length() >= 2".
    std::string get_xcvr_grade_code();
    // The selected package's PIN_COUNT; none fails with
    // "pin_count_value_from_mdev != nullptr".
    int get_pin_count();

    // The element of a block-level type: class, power categories and heat
    // sources by the top-level type (and the sub-type for I/O and stacked
    // memory), over the device model tree of the type. An unknown type fails
    // with "Unhandled top-level PE type!".
    std::unique_ptr<PE> create_top_level_pe(const PE_TYPE_ID& pe_type_id,
                                            UTN_MICRO_TNODES_ENUM type,
                                            PE* parent) override;

    // A leakage element of the leakage tree (a power-mode one on request)
    // over the family's device-leakage tree: leakage categories, the name,
    // the element type of type_name and a count of 1; linked below the
    // parent with the flag when there is one; at the configuration's
    // ("main", "input_temperature"); registered as a group of its own (1
    // instance) under the configuration type and id, which owns it.
    PE_JX_LEAKAGE* create_leakage_pe(const std::string& config_type,
                                     int config_id,
                                     const ZAN_CONFIGURATION& configuration,
                                     std::string name,
                                     std::string type_name,
                                     PE* parent,
                                     bool link,
                                     bool power_mode);

    // The text of the field ("main", field_name) of the configuration; a
    // missing field fails in the configuration.
    static std::string get_main_field_text(const ZAN_CONFIGURATION& configuration, const std::string& field_name);
    // The local heat source of instance index (0-based) of a block of a
    // third-generation Velot die; an unknown block fails with
    // "Unknown block_type: <name>".
    static PE_LOCAL_HEAT_SOURCE get_velot3_block_local_heat_source(const std::string& block_name, int index);
    // The local heat source of instance index (0-based) of a power-mode block
    // of a transceiver die (empty for blocks without one); an unknown block
    // type fails with "false".
    static PE_LOCAL_HEAT_SOURCE get_pm_block_local_heat_source(UTN_MICRO_TNODES_ENUM block_type, int index);

    // The marketing speed grade of the selected part; none fails with
    // "mktg_speed_grade_fv != nullptr".
    int get_mktg_speed_grade();
    // The device-data path of the marketing speed grade: the temperature
    // grade's path, then MKTG_SPEED_GRADE twice (replaces path).
    void append_device_path_to_speed_grade(const std::string& family,
                                           const std::string& device,
                                           std::vector<std::string>& path);
    // The main configuration's ("main", "power_char"): "NOM" as "TYPICAL",
    // "MAX" as "MAXIMUM", any other text unchanged.
    std::string get_power_characteristic();
    // The selected part's typical-to-maximum leakage ratios at its marketing
    // speed grade: the children of the device's node
    //     TT_TO_MAX_RATIOS / <speed grade>
    // a rail's by its tag (in lower case), OTHER's for every other supply;
    // 1 for every supply when the part lists none.
    PE_JX_LEAKAGE::TT_TO_MAX_RATIOS get_tt_to_max_ratios();

    // The VID calculator's callback; context is the manager (null fails with
    // "pe_mgr != nullptr"). Reports 0 W and computes nothing while VID is
    // off for the main configuration or when the overrides' first voltage
    // is no VID step; otherwise keeps the VID voltage, calculates power and
    // temperature at the overrides (nominal level only) and reports the
    // total power there. With the junction temperature computed and a valid
    // nominal solution, a total that differs from the solver's by
    // s_vid_power_tolerance_w or more fails. Empty overrides keep the total
    // as the total before VID savings.
    static void vid_power_callback(void* context, const PE_RAIL_VOLTAGES& overrides, double& power, int vid_voltage_mv);
    // The VID rails of the last savings calculation and the calculator.
    const std::vector<UTN_MICRO_TNODES_ENUM>& get_vid_rails() const { return m_vid_rails; }
    const PE_VID_CALCULATOR& get_vid_calculator() const { return m_vid_calculator; }
    // Watts by which the callback's total may differ from the solver's.
    static const double s_vid_power_tolerance_w;
    // Starts from no savings, no total before savings and no VID rails;
    // with VID on for the main configuration, reads the VID rails,
    // describes the part to the VID calculator (the top-level leakage
    // element's attributes set on the way) and lets it search, keeping the
    // savings it finds (0.0 without a result).
    virtual void calculate_vid_power_savings();
    // With VID on for the configuration: the element's VID range spans the
    // smallest to the largest of the VCCL default and its two voltages, and
    // a core or I/O element routes over the VID routing rail at the
    // default. No VCCL default fails with "default_vid_voltage_fv !=
    // nullptr", other than two voltages with "list_of_voltages.size() == 2".
    void configure_new_pe(PE& element, ZAN_CONFIGURATION& config) override;

    // The last VID voltage handed to the callback (mV), -1 before one.
    int get_vid_voltage() const { return m_vid_voltage; }

    // Developer dumps. Each is written only when its switch
    // ("dump_mos_savings", "dump_vid_voltage") and "get_developer_rights"
    // are on.

    // "0,MOS_SAVINGS,<savings>" and a line break, in the stream's format.
    void dump_mos_savings(std::ostream& stream);
    // "0,VID_VOLTAGE_MV,<mV>" and "0,VID_VOLTAGE,<V>", each with a line
    // break: the VID voltage when the part has VID rails, else 900 mV.
    void dump_vid_voltage(std::ostream& stream);
    // "mos_savings.dump" and "vid_voltage.dump" in the working directory,
    // each rewritten as a whole: the savings, and the VID voltage in mV or
    // "VID is not enabled" without VID rails. A directory that cannot be read
    // writes nothing; a file that cannot be written leaves the old one and
    // gives one debug line naming it.
    void write_mos_savings_dump();
    void write_vid_voltage_dump();
    // The VID file, then the MOS file; the end of every recalculation.
    void write_developer_dumps();
    // The MOS savings of the top-level leakage element in watts; none fails
    // with "top_leakage_pe".
    double get_mos_savings();
    // Whether the selected part has VID rails, and the VID voltage the last
    // VID calculation chose (mV).
    bool has_vid_rails() const { return !m_vid_rails.empty(); }
    virtual int get_max_calculated_vid_voltage_in_mv() const;

    // Rail currents, external rails and leakage.

    // Adds the currents of n instances of the group's element on the rail to
    // currents (callers pass zeros): dynamic (with the routing power on the
    // core rail), and the static power as leakage current for a leakage
    // element (kind 4), else as standby current. At the given voltage (VID
    // rails only) the power is computed at voltage_mv; otherwise the
    // annotated power is taken, and a VID rail divides its leakage by the
    // lowest and its dynamic power by the highest VID voltage.
    void calculate_rail_current(const PE_GROUP& group,
                                unsigned n,
                                UTN_MICRO_TNODES_ENUM rail,
                                const std::string& rail_name,
                                int voltage_mv,
                                DOUBLE_TRIPLE& currents,
                                bool is_vid_rail,
                                bool at_given_voltage);
    // The four currents of the table's entry for (voltage, external rail),
    // summed over the listed configuration types (every type when the set is
    // empty). Without an entry the outputs are left as they are.
    static void sum_per_rail_currents(const CONFIG_TYPE_SET& config_types,
                                      const std::string& rail_name,
                                      int voltage_mv,
                                      double* leakage_current,
                                      double* standby_current,
                                      double* dynamic_current,
                                      double* total_current,
                                      const PER_RAIL_CURRENTS& table);
    // The external rail that feeds the device rail at the voltage, from the
    // rail maps of the selected part.
    std::string get_external_rail_name(const std::string& rail_name, int voltage_mv);
    // Reads the rail maps of the selected part from the device data, once per
    // part key; a failed read stores nothing.
    void load_external_rail_mapping();
    // The text of the main configuration's ("main", field_name).
    std::string get_main_field_string(const std::string& field_name);
    // The sum of the instance counts of the matching groups of every
    // configuration type but config_type.
    int get_pe_count_excluding_config_type(const std::string& config_type, const PE_TYPE_FILTER& pe_type_filter);
    // While a leakage tree is built, from the pin requests read once for the
    // build, added up in the order of the full count; else the full count.
    void count_pins_per_voltage(PINS_PER_VOLTAGE& pins, const std::string& supply_name) override;
    // Whether the HPS rail takes the core rail's voltage: one of the four HPS
    // rails, and the configuration's ("main", field_name) holds 0.
    static bool hps_rail_shares_vccl(const std::string& rail_name,
                                     const std::string& field_name,
                                     const ZAN_CONFIGURATION* configuration);
    // The pattern-dependent leakage count of the block record over the
    // family's slope and offset tables; 0 with "disable_pdl_leakage" on.
    int get_pdl_leakage_count(int pdl_node_type, const PDL_PE_COUNT& count) override;

    const PER_RAIL_CURRENTS& get_per_rail_current_table() const { return m_per_rail_currents; }
    const PER_RAIL_CURRENTS& get_per_rail_current_table_after_vid() const { return m_per_rail_currents_after_vid; }
    const DISCRETE_RAIL_MAP_BY_PART& get_discrete_rail_mapping() const { return m_discrete_rail_mapping; }
    const CONTINUOUS_RAIL_MAP_BY_PART& get_continuous_rail_mapping() const { return m_continuous_rail_mapping; }

    // Transceiver dies: inventory, rail voltages, used dies and power state.

    // Die types: second- and third-generation Velot dies, and the two die
    // types with power-mode blocks (counted, never given rail voltages).
    static constexpr int s_xcvr_die_vl2 = 0;
    static constexpr int s_xcvr_die_vl3 = 1;
    static constexpr int s_xcvr_die_pm_a = 2;
    static constexpr int s_xcvr_die_pm_b = 3;
    // The second-generation die rail that must agree with s_rail_vccet.
    static const std::string s_rail_vccer;

    // Die names as the device data spells them (upper case), in device-data
    // order, each once.
    typedef std::vector<std::string> XCVR_DIE_NAMES;
    // Die name to its type code (the text of its XCVR_TYPE node).
    typedef std::map<std::string, std::string> XCVR_DIE_TYPES;
    // Die type to a number of dies.
    typedef std::map<int, unsigned> XCVR_DIE_COUNTS;
    // Die type to rail to voltages (mV).
    typedef std::map<int, std::map<std::string, std::set<int>>> XCVR_RAIL_VOLTAGE_SETS;
    // Engine node type to the instances of its transceiver element groups.
    typedef std::map<UTN_MICRO_TNODES_ENUM, unsigned> XCVR_INSTANCE_TALLY;
    // One power-mode element of a transceiver die type: its elements on one
    // die and the settings for a powered-down and a powered-up die (all -1
    // until read).
    struct XCVR_PM_INFO
    {
        int count_per_tile = -1;
        UTN_MICRO_TNODES_ENUM powerdown_setting = UTN_MICRO_TNODES_INVALID;
        UTN_MICRO_TNODES_ENUM powerup_setting = UTN_MICRO_TNODES_INVALID;
    };
    typedef std::map<UTN_MICRO_TNODES_ENUM, XCVR_PM_INFO> XCVR_PM_INFO_MAP;

    // The transceiver dies of the selected device and transceiver grade
    // (XCVR_DIES; a node without children is one die named by its value) and
    // their type codes. No XCVR_DIES fails with "!xcvr_dies_fv.empty()", a
    // die without XCVR_TYPE with "xcvr_type_value" (its name is listed by
    // then).
    void get_xcvr_dies(XCVR_DIE_NAMES& xcvr_die_names, XCVR_DIE_TYPES& xcvr_die_to_type);
    // The die type of a type code (exact text); an unknown code fails with
    // "Unsupported transceiver type".
    static int get_xcvr_die_type(const std::string& type_code);
    // The number of dies of each die type present.
    static XCVR_DIE_COUNTS count_xcvr_dies_per_type(const XCVR_DIE_TYPES& xcvr_die_to_type);
    // The voltages the selected part lists for the rail (none: empty).
    std::set<int> get_rail_voltages(const std::string& rail_name);
    // The one voltage of an engine rail of the selected part: its
    // CONTINUOUS_VOLTAGE_DEFAULT when it is a VID rail, else the one voltage
    // it lists.
    int get_rail_voltage(UTN_MICRO_TNODES_ENUM pm_rail);
    // The voltages each die type's rails may take, for the die types
    // counted; the checks tie the rail lists together ("vcceht" lists the
    // larger voltage for second- and the smaller for third-generation dies).
    XCVR_RAIL_VOLTAGE_SETS get_xcvr_die_rail_voltages(const XCVR_DIE_COUNTS& dies_per_type);
    // Scans the groups (configuration types by name, ids ascending, groups
    // in order) for elements whose global heat source is a die name and
    // which draw from a die rail: adds the die with its voltages, the heat
    // source of a second-generation user, the instances of the transceiver
    // node types and the voltages in use. Nothing is cleared.
    void collect_used_xcvr_dies(const XCVR_DIE_NAMES& xcvr_die_names,
                                const XCVR_RAIL_VOLTAGE_SETS& allowed_voltages,
                                XCVR_DIE_RAIL_VOLTAGES& powered_xcvr_dies,
                                GLOBAL_HEAT_SOURCE_SET& heat_sources,
                                XCVR_INSTANCE_TALLY& instance_tally,
                                XCVR_RAIL_VOLTAGE_SETS& used_voltages);
    // Adds the instances to the tally when the element's type is one of the
    // transceiver node types that fill dies.
    static void count_xcvr_pe_instances(const PE& element, unsigned instances, XCVR_INSTANCE_TALLY& instance_tally);
    // power_down and min_supplies of the main configuration's
    // ("xcvr", "unused_hssi_banks_treatement"): POWER_DOWN, POWER_UP_MIN_LEAKAGE
    // or POWER_UP_MIN_SUPPLIES; any other text fails with "Unsupported
    // option selected for Treatement of Unused Transceiver Dies".
    void get_unused_xcvr_die_treatment(bool& power_down, bool& min_supplies);
    // The powered dies per die type (every counted type from 0).
    static XCVR_DIE_COUNTS count_powered_xcvr_dies_per_type(const XCVR_DIE_RAIL_VOLTAGES& powered_xcvr_dies,
                                                            const XCVR_DIE_TYPES& xcvr_die_to_type,
                                                            const XCVR_DIE_COUNTS& dies_per_type);
    // The dies of each type that must be powered: all without power_down;
    // with it, every third-generation die and as many second-generation dies
    // as the busiest transceiver node type fills.
    static XCVR_DIE_COUNTS get_required_xcvr_dies_per_type(const XCVR_INSTANCE_TALLY& instance_tally,
                                                           bool power_down,
                                                           const XCVR_DIE_COUNTS& dies_per_type);
    // The power-mode elements of a transceiver die type's power-database
    // node: their count per die (under BLOCK) and power-down and power-up
    // settings (a missing power-down setting takes the power-up one).
    static void get_xcvr_pm_info(const UTN_DAG_NODE* xcvr_utn_root, XCVR_PM_INFO_MAP& xcvr_pm_info);
    // Where the selected part's leakage data lies: the base device's node of
    // the leakage tree and the top-level leakage element's binning and speed
    // grade, which pick the entries below each block type.
    struct LEAKAGE_TREE_PLACE
    {
        const UTN_DAG_NODE* device_root = nullptr;
        UTN_MICRO_TNODES_ENUM binning = UTN_MICRO_TNODES_INVALID;
        UTN_MICRO_TNODES_ENUM speed_grade = UTN_MICRO_TNODES_INVALID;
    };
    LEAKAGE_TREE_PLACE get_leakage_tree_place();

    // Leakage elements of the transceiver dies. Each element is made with
    // create_leakage_pe under the configuration type and id, below the
    // top-level leakage element, named after its die and with the die name
    // as device data spells it for its global heat source. Elements made
    // before a failure stay registered.

    // One whole-die element ("DEVICE", linked) per second-generation die on
    // a digital rail: at the voltage the pin allocation gives the die's
    // block ("<die>__<type>"), else at voltage_mv, with that block's package
    // net. Another rail makes nothing.
    virtual void create_xcvr_die_digital_leakage_pes(const std::string& config_type,
                                                     int config_id,
                                                     const ZAN_CONFIGURATION& configuration,
                                                     const std::string& rail,
                                                     int voltage_mv);
    // One element per analog block instance that the rail feeds on every
    // second-generation die, at the powered die's voltage of the rail (0 mV
    // for a die that is off), with the die's package net; such a die on a
    // rail without package nets fails. Another rail makes nothing.
    virtual void create_xcvr_die_analog_leakage_pes(const std::string& config_type,
                                                    int config_id,
                                                    const ZAN_CONFIGURATION& configuration,
                                                    const std::string& rail);
    // One element per instance of every block that the rail feeds on every
    // third-generation die, checked against the family's device model tree
    // under the top-level element's binning: at voltage_mv, or with
    // in_powerup_rails at the powered die's voltage of the rail (0 mV when
    // the die is off or lacks the rail).
    virtual void create_velot3_tile_leakage_pes(const std::string& config_type,
                                                int config_id,
                                                const ZAN_CONFIGURATION& configuration,
                                                const std::string& rail,
                                                int voltage_mv,
                                                bool in_powerup_rails);

    // Leakage elements of heat sources, in-package memory stacks, package
    // nets and power-mode dies, all below the top-level leakage element.

    // The engine types whose elements of the other configuration types are
    // counted into one leakage element each.
    static const std::vector<UTN_MICRO_TNODES_ENUM> s_heat_source_leakage_types;
    // The two rails of the in-package memory stacks.
    static const std::set<std::string> s_hbm_rails;

    // Per counted type whose power-database node (base device, type,
    // binning, speed grade) has data for the rail: one element on the rail
    // whose count is the number of elements of that type on the other
    // configuration types (also 0). Types without such a node are skipped.
    virtual void create_heat_source_leakage_pes(const std::string& config_type,
                                                int config_id,
                                                const ZAN_CONFIGURATION& configuration,
                                                const std::string& rail,
                                                int voltage_mv);
    // On the two memory-stack rails only: one element per stack of the
    // device (two on the four-stack-site base devices, one on the small one),
    // typed by the stack name of the device's HBM code.
    virtual void create_hbm_leakage_pes(const std::string& config_type,
                                        int config_id,
                                        const ZAN_CONFIGURATION& configuration,
                                        const std::string& rail,
                                        int voltage_mv);
    // One element per block that a package net of the rail reaches, at the
    // voltage the pin allocation gives the block (0 mV without one), with
    // its block-side net as attribute. Blocks in name order.
    virtual void add_block_package_net_supplies(const std::string& config_type,
                                                int config_id,
                                                const ZAN_CONFIGURATION& configuration,
                                                const std::string& rail,
                                                int voltage_mv);
    // For every die of the type in the package: per power-mode block type
    // (in type order) and instance, one element per power-mode rail (in rail
    // order) at the rail's voltage, in the block's power-down setting.
    void create_xcvr_die_pm_leakage_pes(const std::string& die_type,
                                        const std::string& config_type,
                                        int config_id,
                                        const ZAN_CONFIGURATION& configuration);
    // Whether the selected device has in-package memory stacks: its
    // SUPPORT_HBM value; none fails with "supports_hbm_fv".
    bool supports_hbm();
    // The HBM code of the selected device; none fails with "hbm_code_fv".
    std::string get_hbm_code();

    // The leakage tree of the selected part. The builders take the
    // configuration type and id under which the tree is stored and the main
    // configuration (null fails with "config").

    // The top-level leakage element, then for every rail of the selected
    // part, in device-data order, the elements of its regions at the rail's
    // voltage (its own or its parent's field, else its default), then the
    // power-mode dies. A rail with several voltages and no default needs a
    // voltage field where its regions call for one.
    void build_leakage_power_elements(const std::string& config_type,
                                      int config_id,
                                      ZAN_CONFIGURATION* main_config) override;
    // The top-level leakage element with the part's identity, power model,
    // speed grade and VID state, the VID rails and the VID voltage.
    void set_top_level_leakage_attributes(const std::string& config_type,
                                          int config_id,
                                          ZAN_CONFIGURATION* main_config) override;
    // Per pattern-dependent leakage type whose data (base device, binning,
    // speed grade) has the rail: one element counting the design's blocks,
    // and, when that count is not 0, its companion of count 1.
    void create_pattern_dependent_leakage_pes(const std::string& config_type,
                                              int config_id,
                                              ZAN_CONFIGURATION* main_config,
                                              const std::vector<PDL_PE_COUNT>& counts,
                                              const std::string& rail,
                                              int voltage_mv) override;
    // The rail's plain supply element (a negative voltage fails with
    // "voltage >= 0").
    void add_power_supply_with_voltage(const std::string& config_type,
                                       int config_id,
                                       ZAN_CONFIGURATION* main_config,
                                       const std::string& rail,
                                       int voltage_mv) override;

    // The blocks' voltages of the pin allocation of the rail with the
    // starting voltage (allocate_pins_to_banks; the messages aside).
    BANK_SUPPLY_VOLTAGES get_allocated_bank_voltages(const std::string& rail, int voltage_mv);

    // Forgets what is kept of the type's elements (its rail currents, its
    // dynamic powers for the thermal solver, its use of transceiver dies):
    // called whenever its groups are created, annotated or removed, and by
    // a derived manager that changes the store itself.
    void forget_kept_type(const std::string& config_type);

private:
    // The leakage count of the node type summed over the blocks' counts (kept
    // for the build while a leakage build runs).
    int64_t pattern_dependent_leakage_total(int pdl_node_type, const std::vector<PDL_PE_COUNT>& counts);

    // What one leakage-tree build reads many times over and what does not
    // change while it builds: the die inventory, the powered dies, the pin
    // allocations per rail and voltage and the element counts of the other
    // configuration types. Filled on first use while a build runs, emptied
    // when it ends.
    struct LEAKAGE_BUILD_CACHE
    {
        bool active = false;
        bool has_xcvr_dies = false;
        XCVR_DIE_NAMES xcvr_die_names;
        XCVR_DIE_TYPES xcvr_die_to_type;
        bool has_powered_xcvr_dies = false;
        XCVR_DIE_RAIL_VOLTAGES powered_xcvr_dies;
        std::map<std::pair<std::string, int>, BANK_SUPPLY_VOLTAGES> bank_voltages;
        std::map<std::pair<std::string, std::set<UTN_MICRO_TNODES_ENUM>>, int> pe_counts;
        // The I/O pins asking for each supply, read in one pass at the first
        // pin count (the tree's own elements are no I/O buffers).
        bool has_pin_requests = false;
        PIN_REQUESTS_BY_SUPPLY pin_requests;
        // The instances per element type over every configuration type but
        // the tree's own, read in one pass at the first count that leaves
        // the tree's type out.
        bool has_instances_by_type = false;
        std::unordered_map<UTN_MICRO_TNODES_ENUM, unsigned> instances_by_type;
        // The "disable_pdl_leakage" switch, read once per build.
        int pdl_leakage_disabled = -1;
        // The pattern-dependent leakage count of each node type summed over
        // the block counts that `pdl_counts` points to: every rail of the
        // build asks for the same sums.
        const std::vector<PDL_PE_COUNT>* pdl_counts = nullptr;
        std::map<int, int64_t> pdl_totals;
    };
    LEAKAGE_BUILD_CACHE m_leakage_build_cache;

    DISCRETE_RAIL_MAP_BY_PART m_discrete_rail_mapping;
    CONTINUOUS_RAIL_MAP_BY_PART m_continuous_rail_mapping;
    PER_RAIL_CURRENTS m_per_rail_currents;
    PER_RAIL_CURRENTS m_per_rail_currents_after_vid;
    // Per configuration type whose elements have not changed since its
    // currents were last summed (no VID rails, no leakage element), the
    // plain currents of each of its (rail, voltage) pairs, in the order the
    // pairs were first met: an edit changes the elements of a few types and
    // the other types are not walked again.
    std::unordered_map<std::string, std::vector<std::pair<std::pair<UTN_MICRO_TNODES_ENUM, int>, DOUBLE_TRIPLE>>>
        m_kept_rail_currents;
    // What the elements of one configuration type add to the transceiver
    // dies in use (collect_used_xcvr_dies), kept while the type's elements
    // stay as they are, for the die names and die voltages it was found
    // with.
    struct XCVR_DIE_USE
    {
        XCVR_DIE_RAIL_VOLTAGES dies;
        GLOBAL_HEAT_SOURCE_SET heat_sources;
        XCVR_INSTANCE_TALLY instances;
        XCVR_RAIL_VOLTAGE_SETS used_voltages;
    };
    std::unordered_map<std::string, XCVR_DIE_USE> m_kept_xcvr_die_uses;
    // The dynamic powers that one configuration type gives the thermal
    // solver at the elements' own voltages, kept while its elements stay as
    // they are: the powers above 0 W in the store's order, in runs of one
    // heat source (with the element types that name the first element of
    // the run in a failure).
    struct DYNAMIC_POWER_RUN
    {
        PE_HS_ID heat_source;
        UTN_MICRO_TNODES_ENUM top_level_type;
        UTN_MICRO_TNODES_ENUM type;
        // One past the run's last power in watts.
        size_t end;
    };
    struct KEPT_DYNAMIC_POWERS
    {
        std::vector<DYNAMIC_POWER_RUN> runs;
        std::vector<double> watts;
    };
    std::unordered_map<std::string, KEPT_DYNAMIC_POWERS> m_kept_dynamic_powers;
    // Adds the type's dynamic powers to the thermal solver's power function,
    // each group's in the store's order, from what is kept when the rail map
    // is empty (the elements' own voltages) and the type's elements have not
    // changed.
    void add_dynamic_powers(const std::string& config_type,
                            const PE_GROUPS_BY_ID& groups_by_id,
                            const RAIL_MAP& rail_map);
    XCVR_DIE_NAMES m_kept_xcvr_die_names;
    std::vector<int> m_kept_xcvr_die_voltages;
    PE_VID_CALCULATOR m_vid_calculator;
    double m_vid_power_savings;
    double m_total_power_before_vid;
    int m_vid_voltage;
};
