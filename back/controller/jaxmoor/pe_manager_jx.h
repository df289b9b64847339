#pragma once

#include "pe_manager_pe.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

class MORAVEL_DEVICE_DATA_NODE;
class PE_JX_LEAKAGE;

// The power-element manager of the Jaxmoor architecture, on which the Kazrin
// manager is built. To the first-generation manager it adds the Jaxmoor model
// of static power and temperature: a tree of engine leakage elements built
// from the device data of the selected part, whose root, the top-level
// leakage element, carries the device's thermal model, and the readers of the
// selected part's device data (device-data paths, package nets, base device,
// transceiver channels).
//
// The class is abstract: the thermal power function, the heat-source
// temperatures and the thermal model id come with the family that builds on
// it.
class PE_MANAGER_JX : public PE_MANAGER_PE
{
public:
    // Destination id (as the device data writes it) to the lower-case names
    // of the package nets that feed it, in device-data order.
    typedef std::unordered_map<std::string, std::vector<std::string>> PKG_NET_DESTINATIONS;
    // Destination id to the name of the net on the block's side.
    typedef std::unordered_map<std::string, std::string> PKG_NET_BLOCK_NETS;
    // Part key to lower-case package-net name to its destinations.
    typedef std::unordered_map<std::string, std::unordered_map<std::string, PKG_NET_DESTINATIONS>> PKG_NETS_CACHE;

    // The invalid family is refused. No top-level leakage element, zero
    // thermal inputs and results, the instance counter at 0.
    explicit PE_MANAGER_JX(ZAN_FAMILY family);
    // The package-net cache goes first, then the first-generation manager
    // with the groups that own every element, the leakage tree included.
    ~PE_MANAGER_JX() override;

    // Operations with a Jaxmoor body, in the order of the operation table.
    void update_device_data() override;
    // Does nothing.
    void calculate_per_rail_currents() override;
    // Forgets the top-level leakage element (its group still owns it).
    void reset_top_level_leakage_pe() override;
    // Does nothing.
    void dump(std::ostream& out) override;
    double get_junction_temperature() override;
    double get_calculated_leakage_power() override;
    bool pins_fit_in_banks(std::vector<std::string>& messages,
                           const std::string& io_config_type,
                           const std::string& pin_count_field,
                           const PE_TYPE_FILTER& pe_type_filter,
                           const CONFIG_TYPE_SET& config_types,
                           const std::string& bank_type_field,
                           const std::string& page) override;
    bool junction_temperature_is_given() override;
    bool thermal_solution_is_stable() override;
    // The currents that the groups of the listed configuration types (every
    // type when the set is empty) draw from the rail at the voltage: static
    // current of leakage elements, static current of the others, dynamic
    // current with the routing current of the core rail, and their total,
    // each power over the voltage times the group's instances. An element
    // counts on a net only when it has that supply at exactly the voltage.
    // It draws on the package nets that feed it as a destination of the rail
    // and on the rail itself; an element that the rail reaches only under a
    // block-side net of its own draws nothing; any other on the rail alone.
    // A voltage below 1 mV gives four zeros without reading device data.
    void get_rail_currents(const CONFIG_TYPE_SET& config_types,
                           const std::string& rail_name,
                           int voltage_mv,
                           double* leakage_current,
                           double* standby_current,
                           double* dynamic_current,
                           double* total_current) override;
    // Refused: "This function call is not supported for this family."
    void get_per_rail_currents_after_vid(const CONFIG_TYPE_SET& config_types,
                                         const std::string& rail_name,
                                         int voltage_mv,
                                         double* leakage_current,
                                         double* standby_current,
                                         double* dynamic_current,
                                         double* total_current) override;
    // Refused: "This function call is not supported for this family."
    void get_per_rail_currents(const CONFIG_TYPE_SET& config_types,
                               const std::string& rail_name,
                               int voltage_mv,
                               double* leakage_current,
                               double* standby_current,
                               double* dynamic_current,
                               double* total_current) override;
    // The results of the last thermal rebuild (0, false before one).
    double get_max_ambient_temperature() override;
    bool thermal_limit_exceeded() override;
    double get_thermal_limit_theta() override;
    double get_vid_power_savings() override;
    // Warns, on the RAM and DSP worksheets, about the "M10K block" and "DSP
    // block" lines of the file, which this family does not import, and
    // rebuilds the LUTRAM and logic clock caches of the import rules from the
    // file.
    void prepare_import_data(IMPORT_DATA& data, IMPORT_WARNINGS_BY_PAGE& warnings) override;
    void get_powered_xcvr_dies(XCVR_DIE_RAIL_VOLTAGES& dies, std::vector<std::string>& names) override;
    void check_fpll_only_banks(bool* banks_span_both_sides, bool* has_fpll_only_banks) override;
    unsigned get_high_speed_tile_usage(const ZAN_CONFIGURATION& configuration) override;
    // No transceiver die of this family has global heat sources: nothing is
    // added, and names is emptied as the interface promises.
    void get_xcvr_die_global_heat_sources(XCVR_DIE_RAIL_VOLTAGES& dies,
                                          std::vector<std::string>& names,
                                          GLOBAL_HEAT_SOURCE_SET& global_heat_sources) override;
    void export_power_summary(int selector, std::ostream& out) override;
    // Refused: "This function call is not supported for this family."
    double get_leakage_power_filtered(const RAIL_MAP& rail_map) override;
    // The total power at the maximum junction temperature of the last
    // thermal rebuild (0 before one).
    double get_total_power_at_junction_temperature() override;
    // "vccl".
    std::string get_core_rail_name() override;
    double get_total_dynamic_power() override;
    double get_dynamic_power_filtered(const RAIL_MAP& rail_map) override;
    // The texts of main:package, main:xcvr_grade, main:device and
    // main:family joined by "_", in that order.
    std::string get_part_key() override;
    // Refused: "VID_CALC not supported for current family\n".
    void setup_vid_rails() override;
    void setup_vid_calculator() override;
    std::unique_ptr<PE> create_top_level_pe(const PE_TYPE_ID& pe_type_id,
                                            UTN_MICRO_TNODES_ENUM type,
                                            PE* parent) override;
    // Does nothing.
    void configure_new_pe(PE& element, ZAN_CONFIGURATION& config) override;
    // Whether the element's type is the node type of the top-level leakage
    // element.
    bool is_top_level_leakage_pe(const PE& element) override;

    // Operations that the Jaxmoor manager adds.

    // The leakage power at the maximum junction temperature of the last
    // thermal rebuild (0 before one).
    virtual double get_leakage_power_at_junction_temperature();
    // The number of the next engine element: 0 first, one more on every
    // call, never reset.
    virtual unsigned next_instance_number();

    // Registers the root of the leakage tree; one that is registered already
    // is kept, and the call fails with "m_top_level_leakage_pe == nullptr".
    void set_top_level_leakage_pe(PE_JX_LEAKAGE* element);

    // Device-data paths of the selected part, appended to path (never
    // cleared). The levels and the fixed root value are the tags of the
    // device data; the values are the texts of the main configuration's
    // fields. An empty value of the last level of each step (device,
    // transceiver grade, package) leaves its level name without a value.
    using PE_MANAGER_BASE::append_device_path_to_family;
    using PE_MANAGER_BASE::append_device_path_to_package;
    using PE_MANAGER_BASE::append_device_path_to_temperature_grade;
    // ROOT, ZAN_DATA, FAMILIES, family, DEVICES, device.
    void append_device_path_to_family(std::vector<std::string>& path);
    // ... then XCVR_GRADES, transceiver grade.
    void append_device_path_to_device(std::vector<std::string>& path);
    // ... then PACKAGES, package.
    void append_device_path_to_package(std::vector<std::string>& path);
    // ... then TEMPERATURE_GRADES, the temperature grade (a text field, kept
    // even when empty), RAILS, the rail name in upper case, VOLTAGES.
    void append_device_path_to_temperature_grade(std::string rail_name, std::vector<std::string>& path);

    // The base device of the selected device (its BASE_DEVICE text); the
    // text lives as long as the device-data tree.
    const std::string& get_base_device();
    // For every package net of the selected part whose lower-case name is
    // pkg_net_name, sets the block-side net of each of its destinations,
    // overwriting earlier entries; the map is not cleared.
    void get_pkg_nets_device_node(PKG_NET_BLOCK_NETS& block_nets, const std::string& pkg_net_name);
    // The package nets of the selected part that feed a block whose
    // block-side net matches specified_net (pkg_net_matches), per
    // destination: taken whole from the package-net cache when it holds the
    // part and the net, else appended from the device data.
    void get_pkg_net_destinations(PKG_NET_DESTINATIONS& destinations, const std::string& specified_net);
    // Whether a block-side net is fed by the specified net: equal names,
    // equal names without underscores, or the specified net followed by a
    // short suffix (at most four characters, starting with one of
    // "_0123456789lr"; with underscores kept, not one ending in "_hps" or
    // "_sdm"). Both names must begin with "vcc" unless they are equal.
    static bool pkg_net_matches(const std::string& pkg_net, const std::string& specified_net);
    static bool ends_with(const std::string& text, const std::string& suffix);
    // The transceiver channels of the selected package (0 or more).
    int get_package_hssi_channel_count();

    // Pin-to-bank allocation, high-speed logic tiles and pattern-dependent
    // leakage counts.

    // Supply voltage in mV to the number of I/O pins that ask for it.
    typedef std::unordered_map<int, unsigned> PINS_PER_VOLTAGE;
    // Block-side net to the lower-case names of the banks it feeds.
    typedef std::unordered_map<std::string, std::vector<std::string>> BANKS_PER_PACKAGE_NET;
    // I/O bank name (as the device data writes it) to its pin count.
    typedef std::unordered_map<std::string, int> PINS_PER_BANK;
    // Bank or block name (lower case) to supply name (lower case) to mV.
    typedef std::unordered_map<std::string, std::map<std::string, int>> BANK_SUPPLY_VOLTAGES;
    // Element type to the number of its elements that fill one logic tile.
    typedef std::map<UTN_MICRO_TNODES_ENUM, unsigned> TILE_CAPACITIES;
    // Element type to PDL node type to a value.
    typedef std::unordered_map<int, std::unordered_map<int, double>> PDL_LEAKAGE_TABLE;

    // Coefficients and offsets of the pattern-dependent leakage counts.
    static const PDL_LEAKAGE_TABLE s_pdl_leakage_coefficients;
    static const PDL_LEAKAGE_TABLE s_pdl_leakage_offsets;
    // PDL node type to the node type of its high-speed companion.
    static const std::unordered_map<int, int> s_high_speed_pdl_node_types;

    // Gives every bank that a block-side net of the supply feeds one voltage
    // for the supply, so that the I/O pins on the supply fit: the largest
    // remaining demand takes the largest remaining net, whole, until the
    // pins or the nets run out. Banks start at the highest voltage asked for
    // (default_voltage_mv when none is). The messages are emptied; pins that
    // fit nowhere are reported in one message.
    void allocate_pins_to_banks(BANK_SUPPLY_VOLTAGES& bank_voltages,
                                std::vector<std::string>& messages,
                                const std::string& supply_name,
                                int default_voltage_mv);
    // Adds the instances of every I/O buffer group powered by the supply
    // (above 0 mV, more than 0 instances) to the entry of its voltage.
    virtual void count_pins_per_voltage(PINS_PER_VOLTAGE& pins, const std::string& supply_name);
    // Per supply, the (voltage, instances) of the I/O buffer groups powered
    // by it (above 0 mV, more than 0 instances), in the groups' order: one
    // pass over the groups for every supply.
    typedef std::unordered_map<UTN_MICRO_TNODES_ENUM, std::vector<std::pair<int, unsigned>>> PIN_REQUESTS_BY_SUPPLY;
    void collect_pin_requests(PIN_REQUESTS_BY_SUPPLY& requests);
    // Adds the supply's requests to the entries of their voltages, in their
    // order.
    static void add_pin_requests(PINS_PER_VOLTAGE& pins,
                                 const PIN_REQUESTS_BY_SUPPLY& requests,
                                 const std::string& supply_name);
    // The lower-case banks of every block-side net of the supply's package
    // nets (supply_name in lower case).
    void get_banks_per_package_net(BANKS_PER_PACKAGE_NET& banks, const std::string& supply_name);
    // The pin count of every bank of type "IO" of the selected package, under
    // its IO_BANK_NAME.
    void get_io_bank_pin_counts(PINS_PER_BANK& pins);

    // The tiles that the largest element count of the configuration type
    // fills, times the fraction, rounded up.
    unsigned get_high_speed_tile_count(double hs_tile_percentage,
                                       const std::string& config_type,
                                       const TILE_CAPACITIES& capacities);
    // The fraction (0 to 1) of the device's logic tiles that run at high
    // speed.
    double get_device_resource_count(const ZAN_CONFIGURATION& configuration);

    void get_pdl_pe_counts(const std::string& excluded_config_type,
                           const PE_TYPE_FILTER& pe_types,
                           std::vector<PDL_PE_COUNT>& counts) override;
    // The number of PDL elements of the node type that the record stands for:
    // its source quantity times the table coefficient plus the offset,
    // rounded half away from zero; 0 when the "disable_pdl_leakage" switch
    // is on.
    virtual int get_pdl_leakage_count(int pdl_node_type, const PDL_PE_COUNT& count);
    // source * coefficient + offset, rounded half away from zero; a count
    // outside the int range fails.
    static int round_pdl_leakage_count(int64_t source, double coefficient, double offset);

    // Elements of the leakage tree and the transceiver bandgaps, and the
    // thermal results of the top-level leakage element.

    // A leakage element on the device-leakage database of the family (its
    // node type the top-level one whatever the element type), of power
    // category leakage and detailed category leakage, with the name, the
    // element type and a count of 1; linked below the parent with the flag
    // when there is one, and stored in a group of its own (1 instance) under
    // the configuration type and id, which owns it. The configuration is not
    // read.
    PE_JX_LEAKAGE* create_leakage_pe(const std::string& config_type,
                                     int config_id,
                                     ZAN_CONFIGURATION* config,
                                     const std::string& name,
                                     UTN_MICRO_TNODES_ENUM type,
                                     PE* parent,
                                     bool link);
    // The two elements of one transceiver bandgap node type, stored under
    // the configuration type and id: the bandgap "xbandgap_top" (1
    // instance), and its parent of the bandgap's own type on the part's
    // single "vcceht" voltage, carrying the base device (instances given).
    void create_bandgap_pes(const std::string& config_type,
                            int config_id,
                            const UTN_MICRO_TNODES_ENUM& bandgap_type,
                            int instances);
    // Whether a PLL row has a PLL element; the PLL rows' type must have
    // power elements.
    virtual bool get_pll_power_elements();
    // Creates and registers the top-level leakage element under the
    // configuration type and id, gives it the identity of the selected part
    // and the thermal inputs of the main configuration and the device data,
    // and keeps those inputs in the manager.
    virtual void set_top_level_leakage_attributes(const std::string& config_type,
                                                  int config_id,
                                                  ZAN_CONFIGURATION* main_config);
    // Evaluates the design with the junction at the maximum junction
    // temperature and keeps its total and leakage power there; the thermal
    // inputs are given back to the element afterwards.
    void update_thermal_results(const std::string& config_type);
    // From the power at the maximum junction temperature and just below it:
    // whether the thermal resistance reaches the runaway limit, the
    // resistance at that limit and the highest ambient temperature that keeps
    // the junction at the maximum.
    void update_thermal_limit_results(const std::string& config_type);

    // Transceiver banks and the treatment of unused ones.

    // Transceiver banks as device-data values (their keys), in device-data
    // order.
    typedef std::vector<const FIELD_VALUE*> HSSI_BANKS;
    // Supply voltage in mV to a number of banks, or of elements, ascending.
    typedef std::map<int, unsigned> BANKS_PER_VOLTAGE;

    // Works out the banks that the design's transceiver elements need per
    // voltage, compares them with the selected package's banks (a shortage is
    // reported in messages, which are emptied first) and gives every bank and
    // auxiliary block its "vccer", "vccet" and "vcceht" voltages, as the main
    // configuration's choice for unused banks says. two_bandgaps: banks on
    // both sides stay powered; banks_powered: the design powers a bank.
    virtual void apply_unused_hssi_bank_treatment(BANK_SUPPLY_VOLTAGES& bank_voltages,
                                                  std::vector<std::string>& messages,
                                                  bool& two_bandgaps,
                                                  bool& banks_powered);
    // The "HSSI" banks of the selected package; on a two-sided device, a bank
    // alone on its side is moved to fpll_only_banks. Also the package's
    // transceiver channels and PCIe hard IPs.
    void get_hssi_banks(HSSI_BANKS& hssi_banks,
                        HSSI_BANKS& fpll_only_banks,
                        int& available_channels,
                        int& pcie_hips,
                        bool& banks_span_both_sides);
    // The full and half banks the transceiver elements need per voltage and
    // in total, the extra banks of paired elements that find no room in
    // those, and the number of PCIe element groups.
    void count_required_hssi_banks(unsigned full_banks_available,
                                   unsigned half_banks_available,
                                   BANKS_PER_VOLTAGE& full_banks,
                                   BANKS_PER_VOLTAGE& half_banks,
                                   BANKS_PER_VOLTAGE& extra_banks,
                                   unsigned& full_banks_total,
                                   unsigned& half_banks_total,
                                   unsigned& pcie_elements);
    // For every voltage of the set: the banks of the element type that needs
    // the most, a part bank filled at most half counting as a half bank.
    // The totals grow by what is counted.
    static void count_banks_per_voltage(const std::set<int>& voltages,
                                        const std::vector<BANKS_PER_VOLTAGE>& block_types_per_voltage,
                                        const std::vector<unsigned>& bank_capacities,
                                        BANKS_PER_VOLTAGE& full_banks,
                                        BANKS_PER_VOLTAGE& half_banks,
                                        unsigned& full_banks_total,
                                        unsigned& half_banks_total);
    // target[v] += source[v] for every voltage of the source.
    static void add_bank_counts(const BANKS_PER_VOLTAGE& source, BANKS_PER_VOLTAGE& target);
    // target[v] -= source[v] for every voltage of both, never below 0.
    static void subtract_bank_counts(BANKS_PER_VOLTAGE& target, const BANKS_PER_VOLTAGE& source);
    // Places up to need banks at the voltage in the full, then the half banks
    // still spare; the counts used grow. Returns the banks placed.
    static unsigned place_in_spare_banks(unsigned need,
                                         int voltage,
                                         unsigned& full_banks_used,
                                         unsigned& half_banks_used,
                                         unsigned full_banks_available,
                                         unsigned half_banks_available,
                                         BANKS_PER_VOLTAGE& full_banks,
                                         BANKS_PER_VOLTAGE& half_banks);
    // The smaller of need and room, added to banks[voltage].
    static unsigned take_spare_banks(unsigned need, unsigned room, int voltage, BANKS_PER_VOLTAGE& banks);
    // The message for banks required beyond those available.
    static void format_hssi_bank_shortage(unsigned full_required,
                                          unsigned half_required,
                                          unsigned full_available,
                                          unsigned half_available,
                                          std::string& message);
    // The HSSI_TILE_NAME of a bank of the selected package.
    const FIELD_VALUE* get_hssi_tile_name(const FIELD_VALUE& bank);
    // The banks (of one side only, when asked) in the order they are left
    // unused: those whose "vccer" net feeds the most destinations first, the
    // first of equals in device-data order.
    void order_hssi_banks(const HSSI_BANKS& hssi_banks, bool one_side_only, char side, HSSI_BANKS& ordered_banks);
    // Gives the auxiliary blocks of the tile (destinations beginning with the
    // prefix that share a "vccer" net with an "hssi_aux" block) the unused
    // voltages.
    void power_down_hssi_aux(const std::string& tile_prefix,
                             int vccer_voltage,
                             int vcceht_voltage,
                             BANK_SUPPLY_VOLTAGES& bank_voltages);
    // Gives every destination of the supply's nets the voltage that another
    // destination of its net has; two different voltages on one net fail.
    void propagate_net_voltages(std::string supply_name, BANK_SUPPLY_VOLTAGES& bank_voltages);
    // Gives the auxiliary blocks that have no voltages yet their "vccer" and
    // "vcceht" voltages: main:vccl_voltage on a net "vcc", else the part's
    // single rail voltage.
    void set_hssi_aux_voltages(BANK_SUPPLY_VOLTAGES& bank_voltages);
    // The voltages of the selected part's rail, in device-data order.
    std::vector<int> get_rail_voltages(const std::string& rail_name);

    // The leakage tree of the selected part, power accumulation and the
    // Jaxmoor recalculation. The builders take the configuration type and id
    // under which the tree is stored and the main configuration.

    // Builds the whole tree: the top-level leakage element, then for every
    // rail of the selected part, in device-data order, the elements of its
    // regions ("DEFAULT": the rail, its blocks and its pattern-dependent
    // leakage; "IO": the I/O banks it feeds; the first of the side and
    // transceiver regions: the transceiver banks and blocks it feeds; any
    // other region: nothing). A rail without voltages fails.
    virtual void build_leakage_power_elements(const std::string& config_type,
                                              int config_id,
                                              ZAN_CONFIGURATION* main_config);
    // One element of the rail's own leakage, below the top-level element, on
    // the rail at the voltage (mV, not negative).
    virtual void add_power_supply_with_voltage(const std::string& config_type,
                                               int config_id,
                                               ZAN_CONFIGURATION* main_config,
                                               const std::string& rail,
                                               int voltage_mv);
    // One element per logic, DSP and RAM block type whose leakage data has
    // the rail, counting the high-speed logic tiles or the design's blocks of
    // the type.
    virtual void create_supply_leakage_pes(const std::string& config_type,
                                           int config_id,
                                           ZAN_CONFIGURATION* main_config,
                                           const std::string& rail,
                                           int voltage_mv);
    // Per pattern-dependent leakage type whose data has the rail: one element
    // counting the design's sources of the type, and its high-speed companion
    // counting the high-speed share of them (0 without high-speed tiles).
    virtual void create_pattern_dependent_leakage_pes(const std::string& config_type,
                                                      int config_id,
                                                      ZAN_CONFIGURATION* main_config,
                                                      const std::vector<PDL_PE_COUNT>& counts,
                                                      const std::string& rail,
                                                      int voltage_mv);
    // One element per destination of the rail's package nets, at the voltage
    // the I/O pin allocation (io) or the unused transceiver-bank treatment
    // gives the destination on the rail (0 mV when it gives none); a rail
    // without package nets fails.
    virtual void add_package_net_supplies(const std::string& config_type,
                                          int config_id,
                                          ZAN_CONFIGURATION* main_config,
                                          const std::string& rail,
                                          bool io,
                                          int voltage_mv);
    // Hands the top-level leakage element the power every element outside
    // the configuration type draws per supply and voltage (the sense supply
    // aside; routing power on "vccl"), times its instances, and the total
    // dynamic power.
    void accumulate_non_leakage_power(const std::string& excluded_config_type);
    // Rebuilds the transceiver bandgaps of "xcvr_singleton_fields": one or
    // two of each kind when a transceiver bank or a PLL is powered, none
    // otherwise.
    void update_thermal_inputs();
    // Rebuilds the leakage tree of the main configuration, feeds it the power
    // of the design, keeps the thermal results and annotates the tree. The
    // arguments are not used: the tree carries its own thermal model.
    void calculate_power_and_temperature(const RAIL_MAP& rail_map, bool with_bounds) override;
    // The bandgaps, then the leakage tree, whatever types changed.
    void recalculate(const CONFIG_TYPE_SET& config_types) override;

protected:
    // Block types of the export files that the first-generation families do
    // not import, by the worksheet whose rows they would be.
    static const std::map<std::string, std::vector<std::string>> s_unsupported_import_blocks;

    // Thermal inputs, as the last top-level leakage element was given them.
    double m_input_temperature;
    double m_max_junction_temperature;
    double m_ambient_temperature;
    double m_board_temperature;
    double m_theta_jc;
    double m_theta_cs;
    double m_theta_sa;
    double m_theta_jb;
    bool m_use_theta_jb;
    bool m_auto_compute_tj;
    // Package-net destinations per part key; only grows.
    PKG_NETS_CACHE m_pkg_nets_cache;
    // The root of the leakage tree, owned by its group; null without one.
    PE_JX_LEAKAGE* m_top_level_leakage_pe;
    // Results of the last thermal rebuild.
    double m_total_power_at_max_tj;
    double m_leakage_power_at_max_tj;
    bool m_thermal_limit_exceeded;
    double m_thermal_limit_theta;
    double m_max_ambient_temperature;
    unsigned m_next_instance_number;

private:
    // The PKG_NETS node of the selected package.
    const MORAVEL_DEVICE_DATA_NODE* find_pkg_nets_node();
    // The one configuration of the type, which must not be null.
    ZAN_CONFIGURATION* single_configuration(const std::string& config_type);
    // The node of the selected part's base device in the leakage database,
    // as the top-level leakage element's binning revision and base device
    // lead to it, and the node type of its binning.
    const UTN_DAG_NODE* find_leakage_device_root(UTN_MICRO_TNODES_ENUM& binning);
    // Gives the top-level leakage element the thermal inputs the manager
    // keeps.
    void restore_thermal_values();
};
