#pragma once

#include "changed_rows.h"
#include "pdl_pe_count.h"
#include "pe_manager_interface.h"
#include "thermal_result.h"

#include "pwx_thermal_calc/thermal_calc.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

class TRANSLATION_RULE;
class ZAN_ARCHITECTURE;
class ZAN_FIELD_INDEX;

// What every manager shares: the design's configurations (one per row of each
// expandable GUI group, by configuration type and id; one per supply of each
// supply-expandable group; the single main configuration of the device
// selection), reads and writes of their fields, the device-data paths of the
// selected part, output translation through the translation rules, the
// recalculation sequence with the thermal state, the power totals and the
// thermal results. The element-generation managers supply the power
// elements; the family managers derive from those.
//
// Every lookup of configuration descriptions, field types and mapping rules
// goes to the family's architecture as it stands at the call; the manager
// keeps no pointer into the architecture or the device data.
class PE_MANAGER_BASE : public PE_MANAGER_INTERFACE
{
public:
    typedef std::vector<std::unique_ptr<ZAN_CONFIGURATION>> CONFIGURATION_LIST;
    typedef std::unordered_map<SUPPLY_DESCRIPTION,
                               std::unique_ptr<ZAN_CONFIGURATION>,
                               supply_description_hash,
                               supply_description_equal>
        PER_SUPPLY_CONFIGURATIONS;

    // Names of the configurations and fields that the managers read.
    static const std::string s_thermal_calculations_config_type; // "main_thermal_calculations"
    static const std::string s_main_category;                    // "main"
    static const FIELD_TYPE_ID s_field_device;
    static const FIELD_TYPE_ID s_field_family;
    static const FIELD_TYPE_ID s_field_package;
    static const FIELD_TYPE_ID s_field_temp_grade;
    static const FIELD_TYPE_ID s_field_xcvr_grade;
    static const FIELD_TYPE_ID s_field_hidden_base_device;
    static const FIELD_TYPE_ID s_field_device_znum;
    static const FIELD_TYPE_ID s_field_input_temperature;
    static const FIELD_TYPE_ID s_field_auto_compute_tj;
    static const FIELD_TYPE_ID s_field_vid_enabled;
    static const std::string s_thermal_mode_config_type;   // "calc_mode_input"
    static const std::string s_thermal_inputs_config_type; // "thermal_inputs"
    static const std::string s_thermal_category;           // "thermal"
    static const FIELD_TYPE_ID s_field_calculation_mode;
    static const FIELD_TYPE_ID s_field_recalc_mode;
    static const FIELD_TYPE_ID s_field_thermal_ta;
    static const FIELD_TYPE_ID s_field_thermal_tjmax;
    static const FIELD_TYPE_ID s_field_thermal_psica;
    static const FIELD_TYPE_ID s_field_apply_margin;
    static const FIELD_TYPE_ID s_field_tsd_method;
    static const std::string s_vccer_rail;   // "vccer"
    static const std::string s_all_pe_names; // "all"
    // Room of the empty rail map that the plain totals pass.
    static constexpr uint32_t s_rail_map_room = 60;
    // Appended by element creation when a configuration lacks a field that
    // it needs.
    static const std::string s_missing_field_hint;

    // The invalid family is refused.
    explicit PE_MANAGER_BASE(ZAN_FAMILY family);
    ~PE_MANAGER_BASE() override;

    // Operations of the interface that every manager shares.
    void add_configuration_per_supply(const std::string& config_type, const SUPPLY_DESCRIPTION& supply) override;
    void annotate_power_all(const std::string& config_type, const PE_SCOPE& scope) override;
    unsigned add_configuration(const std::string& config_type, bool translate) override;
    void create_power_elements_all(const std::string& config_type, const PE_SCOPE& scope) override;
    UPDATE_PASS_CACHE* get_update_pass_cache() override;
    std::string get_debug_family_name() override;
    ZAN_CONFIGURATION* get_configuration(const std::string& config_type, unsigned config_id) override;
    FIELD_VALUE* get_field_value(const FIELD_TYPE_ID& field,
                                 const std::string& config_type,
                                 unsigned config_id) override;
    void get_field_values(const FIELD_TYPE_ID& field,
                          const std::string& config_type,
                          std::vector<FIELD_VALUE*>& values) override;
    unsigned get_configuration_count(const std::string& config_type) override;
    unsigned get_pe_count_for_config_types(const std::vector<std::string>& config_types,
                                           const PE_TYPE_FILTER& pe_type_filter) override;
    FIELD_VALUE* get_field_value_per_supply(const FIELD_TYPE_ID& field,
                                            const std::string& config_type,
                                            const SUPPLY_DESCRIPTION& supply) override;
    double get_power_for_global_heat_source(THERMAL_LEVEL level, const PE_GLOBAL_HEAT_SOURCE& global_hs) override;
    double get_total_power() override;
    double get_config_power(const std::string& config_type, unsigned config_id) override;
    double get_config_type_dynamic_power(const std::string& config_type) override;
    double get_config_type_power(const std::string& config_type) override;
    // Does nothing.
    void initialize() override;
    void update_field_value(const std::string& config_type,
                            unsigned config_id,
                            const FIELD_TYPE_ID& field,
                            const std::string& value,
                            const std::string& user_string) override;
    // A supply that was never added fails as get_field_value_per_supply does
    // and creates nothing.
    void update_field_value_per_supply(const std::string& config_type,
                                       const SUPPLY_DESCRIPTION& supply,
                                       const FIELD_TYPE_ID& field,
                                       const std::string& value,
                                       const std::string& user_string) override;
    // For the global and then the leakage scope: removes the elements of
    // every type of the set; then, scope by scope, creates and annotates
    // them again; then calculates power and temperature. Per-configuration
    // elements are left alone. The types of a recalculation that failed are
    // added to the next one, until one succeeds.
    void recalculate(const CONFIG_TYPE_SET& config_types) override;
    // Seconds spent, since the manager was made, in the steps of its
    // calculations: building and annotating elements (with the solved
    // temperatures given to them), filling the thermal power function,
    // solving the thermal model, and the per-rail current tables; and what
    // the model spent translating every row again after a solve, which it
    // adds itself.
    struct PHASE_TIMES
    {
        double element_building = 0.0;
        double thermal_power_function = 0.0;
        double thermal_solving = 0.0;
        double rail_currents = 0.0;
        double row_translation = 0.0;
    };
    const PHASE_TIMES& get_phase_times() const { return m_phase_times; }
    void add_row_translation_time(double seconds) { m_phase_times.row_translation += seconds; }
    // What was written to the configurations since the last take: the rows
    // written one by one (update_field_value), the types written as a whole
    // (update_field_value_all, update_field_value_per_supply), and whether a
    // configuration was added or removed. The model reads it to tell which
    // rows an update leaves as they were.
    struct CONFIGURATION_CHANGES
    {
        CHANGED_ROWS written_rows;
        std::unordered_set<std::string> written_types;
        bool added_or_removed = false;
    };
    CONFIGURATION_CHANGES take_configuration_changes() { return std::exchange(m_configuration_changes, {}); }
    // Whether the outputs of a row of the type follow only from its own
    // configuration (which holds copies of the device fields) and its own
    // elements: then neither a recalculation of the single-row types nor a
    // thermal solve changes them, and a row that nobody wrote keeps the
    // outputs it shows. False here: the elements of other managers take the
    // solved temperatures.
    virtual bool row_outputs_are_row_local(const std::string& config_type) const;
    // While one lives the elements stay as they are (the output steps of an
    // update, after the recalculation): the power of a configuration, of a
    // type and the total are summed once at the rail voltages of the
    // elements and kept until the last one ends.
    class SETTLED_ELEMENTS
    {
    public:
        explicit SETTLED_ELEMENTS(PE_MANAGER_BASE& manager);
        ~SETTLED_ELEMENTS();
        SETTLED_ELEMENTS(const SETTLED_ELEMENTS&) = delete;
        SETTLED_ELEMENTS& operator=(const SETTLED_ELEMENTS&) = delete;

    private:
        PE_MANAGER_BASE& m_manager;
    };
    // The output translations that failed while failures were kept: the
    // configuration type and the rule's message, each once, in order met.
    using TRANSLATION_FAILURES = std::vector<std::pair<std::string, std::string>>;
    // Whether a field of a configuration holds the value its row last
    // settled with (a row that never settled counts as settled).
    using SETTLED_VALUE_TEST = std::function<
        bool(const std::string& config_type, unsigned config_id, const FIELD_TYPE_ID& field, const FIELD_VALUE& value)>;
    // While one lives, an output translation that fails on the value its
    // row settled with leaves the field as it was and adds its failure to
    // the list in place of failing the update.
    class KEPT_TRANSLATION_FAILURES
    {
    public:
        KEPT_TRANSLATION_FAILURES(PE_MANAGER_BASE& manager, TRANSLATION_FAILURES& failures, SETTLED_VALUE_TEST test);
        ~KEPT_TRANSLATION_FAILURES();
        KEPT_TRANSLATION_FAILURES(const KEPT_TRANSLATION_FAILURES&) = delete;
        KEPT_TRANSLATION_FAILURES& operator=(const KEPT_TRANSLATION_FAILURES&) = delete;

    private:
        PE_MANAGER_BASE& m_manager;
    };
    bool apply_output_translation(const FIELD_TYPE_ID& field,
                                  FIELD_VALUE& value,
                                  ZAN_CONFIGURATION& config,
                                  const std::string& config_type,
                                  const unsigned& config_id,
                                  const REQUIRED_CONFIGURATIONS& required_configurations) override;
    // Fields in field_id_less order when sorted is set, else in the
    // configuration's own order; every field is translated.
    bool translate_configuration(const std::string& config_type,
                                 unsigned config_id,
                                 const bool& tolerate_missing_required,
                                 bool sorted) override;
    bool translate_configurations(const std::string& config_type, bool sorted) override;
    void translate_configuration_per_supply(const std::string& config_type) override;
    void update_field_value_all(const std::string& config_type,
                                const FIELD_TYPE_ID& field,
                                const std::string& value,
                                const std::string& user_string) override;
    unsigned get_pe_count_all(const std::string& config_type, const PE_TYPE_FILTER& pe_type_filter) override;
    std::string get_xcvy_tile_name(int index) override;
    bool is_vccer_rail(const std::string* rail_name) override;
    // get_total_power().
    double get_total_power_before_vid_savings() override;
    // None here: the total takes nothing off the rails' leakage.
    double get_statistical_leakage_savings() override { return 0.0; }
    // Whether get_icm_id() names a thermal model; a failure of that lookup
    // answers false (and the first one of the process writes a debug line).
    bool has_thermal_model() override;
    // ENTERED unless the junction temperature is computed (is_auto_compute_tj);
    // then COMPUTED when the thermal mode solves for the junction, else
    // ENTERED_MAXIMUM.
    JUNCTION_TEMPERATURE_SOURCE get_junction_temperature_source() override;
    bool thermal_parameter_is_per_heat_source(THERMAL_PARAMETER parameter) override;
    void get_thermal_result_per_heat_source(THERMAL_LEVEL level,
                                            THERMAL_PARAMETER parameter,
                                            PE_HS_ID heat_source,
                                            FIELD_VALUE& out) override;
    void get_thermal_result(THERMAL_LEVEL level, THERMAL_PARAMETER parameter, FIELD_VALUE& out) override;
    bool is_thermal_solution_valid(THERMAL_LEVEL level) override;
    void request_thermal_recalculation() override;
    bool is_thermal_solution_current() override;
    ZAN_FAMILY get_family() const override;

    // Operations that the managers add, in their fixed order.

    // Removes the element groups of the type whose element type has the
    // scope (PE_SCOPE_ALL: every group).
    virtual void remove_power_elements_in_scope(const std::string& config_type, const PE_SCOPE& scope) = 0;
    virtual double get_config_power_filtered(const std::string& config_type,
                                             unsigned config_id,
                                             const RAIL_MAP& rail_map) = 0;
    virtual double get_config_type_dynamic_power_filtered(const std::string& config_type, const RAIL_MAP& rail_map) = 0;
    virtual double get_config_type_power_filtered(const std::string& config_type, const RAIL_MAP& rail_map) = 0;
    // get_dynamic_power_filtered + get_leakage_power_filtered.
    virtual double get_total_power_filtered(const RAIL_MAP& rail_map);
    // Gathers, for the leakage tree, the elements of every other
    // configuration type whose engine type is in the set. Does nothing here.
    virtual void collect_power_elements_by_type(const std::string& config_type,
                                                const PE_TYPE_FILTER& element_types,
                                                std::vector<PE_BASE*>& elements);
    // Rebuilds the leakage elements, solves the thermal model when the
    // junction temperature is computed, and gives every element the solved
    // temperature of its heat source; when it is not computed, the results of
    // an earlier solve are cleared.
    virtual void calculate_power_and_temperature(const RAIL_MAP& rail_map, bool with_bounds);
    // Fills the thermal solver's power function.
    virtual void fill_thermal_calc_power_function(const RAIL_MAP& rail_map, bool apply_margin) = 0;
    // Gives every element the solved temperature of its heat source.
    virtual void apply_heat_source_temperatures(const HEAT_SOURCE_VALUES& temperatures) = 0;
    // Gives every element the entered temperature, at which the figures
    // stand when no solve applies or the nominal solve found no solution.
    // Does nothing here: a manager whose temperature-dependent elements are
    // rebuilt at the entered temperature before every solve has them there
    // already.
    virtual void apply_entered_temperature();
    // Does nothing here.
    virtual void rebuild_leakage_power_elements();
    // Whether the type can hold elements of the scope: when it cannot, the
    // rebuild of that scope passes the type over (its removal, creation and
    // annotation would find and make nothing). True here.
    virtual bool may_have_elements_in_scope(const std::string& config_type, PE_SCOPE scope);
    // Sets, for the ids of the type that one walk over its element groups
    // can sum, powers[id] to get_config_power_filtered(config_type, id) with
    // no rail map (growing the vector as needed), and leaves the other
    // entries alone. Leaves it alone here.
    virtual void sum_config_powers(const std::string& config_type, std::vector<double>& powers);
    // Appends, for the leakage tree, one record per element group of every
    // configuration type but the excluded one whose element type is in the
    // set. Does nothing here.
    virtual void get_pdl_pe_counts(const std::string& excluded_config_type,
                                   const PE_TYPE_FILTER& pe_types,
                                   std::vector<PDL_PE_COUNT>& counts);
    virtual double get_leakage_power_filtered(const RAIL_MAP& rail_map) = 0;
    virtual double get_total_power_at_junction_temperature() = 0;
    virtual std::string get_core_rail_name() = 0;
    virtual double get_total_dynamic_power() = 0;
    virtual double get_dynamic_power_filtered(const RAIL_MAP& rail_map) = 0;
    // "main_thermal_calculations".
    virtual const std::string& get_thermal_calculations_config_type();
    virtual std::string get_part_key() = 0;
    // The bool value of ("main", "vid_enabled") of the configuration.
    virtual bool is_vid_enabled(const ZAN_CONFIGURATION& config);
    virtual void setup_vid_rails() = 0;
    virtual void setup_vid_calculator() = 0;
    // The device's thermal model id; empty when it has none.
    virtual std::string get_icm_id() = 0;
    // Identity here.
    virtual PE_HS_ID map_heat_source_id(const PE_HS_ID& id);
    virtual PE_GLOBAL_HEAT_SOURCE map_global_heat_source(const PE_GLOBAL_HEAT_SOURCE& global_hs);

    // Non-virtual services for the managers and the rule functions.

    // The family's architecture.
    ZAN_ARCHITECTURE& get_architecture() const;
    // A configuration of the type with a copy of every field's reset
    // default value.
    // The configurations of a type share one index of their fields.
    std::unique_ptr<ZAN_CONFIGURATION> create_configuration(const std::string& config_type) const;
    // The one configuration of type "main_thermal_calculations".
    ZAN_CONFIGURATION* get_main_configuration();
    // Whether the description gives that configuration: one without it has
    // no thermal inputs, among them no entered temperature.
    bool has_main_configuration() const;
    // Texts of fields of the main configuration.
    const std::string& get_main_field_device();
    const std::string& get_main_field_family();
    const std::string& get_main_field_package();
    const std::string& get_main_field_temp_grade();
    const std::string& get_main_field_xcvr_grade();
    const std::string& get_main_field_hidden_base_device();
    double get_main_input_temperature();

    // Device-data paths of the selected part: each replaces the contents of
    // parts with the path elements; the grades and the package come from the
    // main configuration.
    void append_device_path_to_family(const std::string& family,
                                      const std::string& device,
                                      std::vector<std::string>& parts);
    void append_device_path_to_package(const std::string& family,
                                       const std::string& device,
                                       std::vector<std::string>& parts);
    void append_device_path_to_temperature_grade(const std::string& family,
                                                 const std::string& device,
                                                 std::vector<std::string>& parts);
    void append_device_path_to_rails(const std::string& family,
                                     const std::string& device,
                                     std::vector<std::string>& parts);
    void append_device_path_to_power_model(const std::string& family,
                                           const std::string& device,
                                           std::vector<std::string>& parts);
    // The power model of the selected part, read from the device data.
    std::string get_power_model();
    // Whether the selected part is an engineering sample.
    bool is_engineering_sample();

    // Fills out (emptied first) with the configurations of every type that
    // the type's description requires: the type's configurations in id
    // order, else its per-supply configurations. A required type with
    // neither is skipped when tolerated, else refused.
    REQUIRED_CONFIGURATIONS& get_required_configurations(REQUIRED_CONFIGURATIONS& out,
                                                         const std::string& config_type,
                                                         bool tolerate_missing);

    // Whether the junction temperature is computed: the device has a
    // thermal model and ("main", "auto_compute_tj") is "YES".
    bool is_auto_compute_tj();
    // Whether a calculation without solve cleared valid thermal results
    // since the last call; each call forgets the answer.
    bool take_thermal_results_cleared();
    // The thermal result of the level.
    THERMAL_RESULT& get_thermal_result_set(THERMAL_LEVEL level);

    // Developer output of the thermal solution. The dump writes the nominal
    // power of every heat source to "detailed_thermal_info.dump" in the
    // directory of this manager's first dump; the print writes the minimum,
    // nominal and maximum results to the standard output.
    void write_detailed_thermal_info();
    void print_thermal_results();
    void print_thermal_result(const THERMAL_RESULT& result);

    // An update pass of the manager for the lifetime of the object: the
    // element building and annotation of one update. Passes nest; the
    // outermost one drops what the rules kept when it ends.
    class UPDATE_PASS
    {
    public:
        explicit UPDATE_PASS(PE_MANAGER_BASE& manager);
        ~UPDATE_PASS();
        UPDATE_PASS(const UPDATE_PASS&) = delete;
        UPDATE_PASS& operator=(const UPDATE_PASS&) = delete;

    private:
        PE_MANAGER_BASE& m_manager;
    };

protected:
    // Whether a SETTLED_ELEMENTS lives, and which: each outermost one has a
    // number of its own (never 0), so that sums kept over the elements can
    // tell whether they were taken while the same one lived.
    bool elements_settled() const { return m_settled_depth > 0; }
    uint64_t settled_generation() const { return m_settled_generation; }
    // The calculated leakage power that `sum` gives, summed once while the
    // elements are settled or a pass over outputs runs, as the total is.
    template <typename SUM>
    double kept_leakage_power(SUM sum)
    {
        const bool kept = m_in_output_pass || m_settled_depth > 0;
        if (kept && m_pass_leakage_power)
            return *m_pass_leakage_power;
        const double power = sum();
        if (kept)
            m_pass_leakage_power = power;
        return power;
    }
    // Every level back to a new record, without a valid solution.
    void clear_thermal_results();
    // Sets every output that is given to 0.0.
    static void set_outputs_to_zero(double* first, double* second, double* third, double* fourth);
    // Deletes the type's configurations and leaves it with none (an unknown
    // type becomes known, with none).
    void delete_configurations(const std::string& config_type);
    // One configuration: a type without configuration list is refused with
    // "No configuration found for configuration type", an id past its end
    // with "Element with configuration ID"; either text is followed by the
    // suffix.
    ZAN_CONFIGURATION& find_configuration(const std::string& config_type,
                                          unsigned config_id,
                                          const std::string& suffix);

    // Seconds since start (steady clock).
    static double seconds_since(std::chrono::steady_clock::time_point start);
    // get_config_power_filtered, kept while the elements are settled when
    // the map changes no rail voltage.
    double settled_config_power(const std::string& config_type, unsigned config_id, const RAIL_MAP& rail_map);

    PHASE_TIMES m_phase_times;
    std::array<THERMAL_RESULT, 3> m_thermal_results;
    std::unordered_map<std::string, CONFIGURATION_LIST> m_configurations;
    std::unordered_map<std::string, PER_SUPPLY_CONFIGURATIONS> m_configurations_per_supply;
    ZAN_FAMILY m_family;
    // 1: not solved (at construction, or skipped in manual mode); 0: solved
    // by the last calculation; 2: a solve was requested.
    int m_thermal_state;
    // See take_configuration_changes.
    CONFIGURATION_CHANGES m_configuration_changes;
    // Set when clear_thermal_results() drops a valid result, until taken.
    bool m_thermal_results_cleared = false;
    // The configuration types of recalculations that failed since the last
    // one that succeeded; the next recalculation rebuilds them too.
    CONFIG_TYPE_SET m_failed_recalculation_types;
    // The thermal solver with its model and power function.
    THERMAL_CALC m_thermal_calc;
    // The thermal models' catalogue, which names the model of the device;
    // read once for the engine data folder rather than at every solve.
    THERMAL_CALC_CATALOGUE m_thermal_catalogue;
    // Where the developer dumps go: the current directory at the first dump,
    // kept for every later one (empty until then).
    std::filesystem::path m_working_directory;

    // Copies the solver's last solution into the record (its validity aside).
    void read_thermal_results(THERMAL_RESULT& result);
    // Reads the current directory into m_working_directory unless it holds
    // one already; false (and nothing kept) when it cannot be read.
    bool fill_working_directory();

private:
    // Update passes open now, and what the rules keep during them.
    unsigned m_update_pass_depth = 0;
    UPDATE_PASS_CACHE m_update_pass_cache;
    // The field index of each type's configurations (create_configuration).
    mutable std::unordered_map<std::string, std::shared_ptr<ZAN_FIELD_INDEX>> m_field_indexes;
    // The type's configurations; a type without entry is refused with the
    // text followed by the suffix.
    CONFIGURATION_LIST& find_configurations(const std::string& config_type, const std::string& suffix);
    ZAN_CONFIGURATION& find_configuration_per_supply(const std::string& config_type, const SUPPLY_DESCRIPTION& supply);
    // Whether the field's purpose is output or input_output.
    bool is_output_field(const FIELD_TYPE_ID& field) const;
    // The places of a type's output fields in the field index its
    // configurations share, in the order translated (field_id_less order
    // when sorted, else the order of the places): found once for the
    // configurations of a type, which are made by create_configuration with
    // the type's one index. A configuration with another index, or with an
    // index that has grown since, has its places found again.
    // With each place, its translation rule in the mapping rules of the
    // memo's configuration type, found on first use.
    struct OUTPUT_FIELD_MEMO
    {
        std::shared_ptr<ZAN_FIELD_INDEX> index;
        size_t index_size = 0;
        bool sorted = false;
        std::string config_type;
        std::vector<size_t> places;
        std::vector<TRANSLATION_RULE*> rules;
        // Each place's copy of the value before its translation, kept for
        // the next row while it has no user string or lists.
        std::vector<std::unique_ptr<FIELD_VALUE>> before;
        // The required configurations of the type, taken for the first row:
        // translations change no configuration list.
        bool required_taken = false;
        bool required_tolerant = false;
        std::string required_type;
        REQUIRED_CONFIGURATIONS required;
    };
    // apply_output_translation of an output field, without the purpose check;
    // the rule may come from a memo (found and kept there when null).
    bool run_output_translation(const FIELD_TYPE_ID& field,
                                FIELD_VALUE& value,
                                ZAN_CONFIGURATION& config,
                                const std::string& config_type,
                                const unsigned& config_id,
                                const REQUIRED_CONFIGURATIONS& required_configurations,
                                TRANSLATION_RULE** memo_rule = nullptr,
                                std::unique_ptr<FIELD_VALUE>* memo_before = nullptr);
    // translate_configuration with the memo of the type's fields, of the
    // configuration when it is given.
    bool translate_configuration(const std::string& config_type,
                                 unsigned config_id,
                                 bool tolerate_missing_required,
                                 bool sorted,
                                 OUTPUT_FIELD_MEMO& memo,
                                 ZAN_CONFIGURATION* configuration = nullptr);
    // The output field's translation rule in the type's mapping rules.
    TRANSLATION_RULE& get_output_translation_rule(const std::string& config_type, const FIELD_TYPE_ID& field) const;
    // The value text of a field of the main configuration.
    const std::string& get_main_field_text(const FIELD_TYPE_ID& field);
    // The one configuration of a thermal type; the checks name the type by
    // its constant.
    const ZAN_CONFIGURATION& get_thermal_configuration(const std::string& config_type, const std::string& constant);
    // The solver's mode of the thermal mode configuration: its calculation
    // mode less one. Mode 1 solves for the junction from the ambient
    // temperature and the case-to-ambient resistance; modes 0 and 2 take the
    // maximum junction temperature as an input.
    unsigned get_thermal_solver_mode();
    static constexpr unsigned s_solver_mode_junction = 1;
    // Solves the thermal model at the thermal inputs (the nominal result)
    // and, with bounds, with the core junction 5 degrees below and above
    // it; sets the thermal state and the results. In manual mode it only
    // notes that a solve is due, unless one was requested.
    void run_thermal_solver(const RAIL_MAP& rail_map, bool with_bounds);
    // The nominal and bound solves of one run; a bound result that ends
    // valid is marked kept. A core junction that lies less than 5 degrees
    // above where the package holds it without any case-to-ambient
    // resistance has its lower bound there (the solve at psi CA 0).
    void solve_thermal_levels(bool with_bounds, bool& keep_minimum, bool& keep_maximum);
    // What ends every solving run, in this order: the print of the three
    // results (when switched on), then the invalidation of the maximum and
    // of the minimum result unless kept. A failure of the print is passed
    // on only when asked; the invalidations happen regardless.
    void close_thermal_run(bool keep_minimum, bool keep_maximum, bool pass_print_failure);

    // The total power, once asked for during the current pass over a
    // type's outputs (translate_configurations); none outside one. Output
    // rules read the elements and never change them, so the rules of a pass
    // that ask for the total (the totals before and after the VID savings)
    // share one sum over every element.
    std::optional<double> m_pass_total_power;
    // The calculated leakage power, kept the same way (the total and the
    // main page's leakage field both read it).
    std::optional<double> m_pass_leakage_power;
    bool m_in_output_pass = false;
    // The powers kept while elements are settled (SETTLED_ELEMENTS), at the
    // elements' own rail voltages: by type and id, and by type.
    int m_settled_depth = 0;
    uint64_t m_settled_generation = 0;
    // See KEPT_TRANSLATION_FAILURES; none while failures fail the update.
    TRANSLATION_FAILURES* m_kept_translation_failures = nullptr;
    SETTLED_VALUE_TEST m_settled_value_test;
    // By type: indexed by id, NaN for a power not yet summed; and the
    // settled generation in which the type's powers were all summed in one
    // walk (sum_config_powers; 0: not yet).
    struct SETTLED_TYPE_POWERS
    {
        std::vector<double> powers;
        uint64_t summed_generation = 0;
    };
    std::unordered_map<std::string, SETTLED_TYPE_POWERS> m_settled_config_powers;
    // The entry of m_settled_config_powers of the type asked last, as rows
    // of one type are asked one after another; null when none.
    std::string m_last_settled_type;
    SETTLED_TYPE_POWERS* m_last_settled_powers = nullptr;
    std::unordered_map<std::string, double> m_settled_type_powers;
    // An empty rail map for the power queries that take one.
    const RAIL_MAP m_no_rails{s_rail_map_room};
};
