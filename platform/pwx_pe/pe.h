#pragma once

#include "hrx_utn/utn_dag_node.h"
#include "ksb_mtl/mtl_hash_lite.h"
#include "pwx_pe/pe_base.h"
#include "pwx_pe/pe_leakage_parameters.h"
#include "pwx_pe/pe_leakage_term.h"
#include "pwx_pe/pe_shared_string.h"

#include <boost/container/flat_map.hpp>

#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

// Rail voltages in millivolts, by rail: an element's supplies, or the
// voltages a power query evaluates at in place of the element's own.
typedef MTL_HASH_LITE<UTN_MICRO_TNODES_ENUM, int> PE_RAIL_VOLTAGES;
// One leakage function of an element on a rail, as the thermal solver takes
// it: a·e^(b·T) + c watts.
typedef PE_LEAKAGE_TERM PE_STATIC_POWER_FUNCTION;
// A number per rail: the sigma factors of the margin-of-supply savings.
typedef std::unordered_map<UTN_MICRO_TNODES_ENUM, double> PE_RAIL_FACTORS;
// An integer per rail.
typedef std::unordered_map<UTN_MICRO_TNODES_ENUM, int> PE_RAIL_INTEGERS;

// A first-generation power element: one block of the device (a logic block,
// a memory, an I/O buffer ...) whose power comes from its supplies, the
// toggle rates of its ports and the element data of its power database.
//
// The laws, for one instance (README.md of this folder):
// - leakage on each supply: the law of PE_LEAKAGE_PARAMETERS with the ratio
//   1, at the element's junction temperature (25 °C for a first-generation
//   element);
// - dynamic power of a port on a rail: ½·C·V²·τ, C the port's capacitance on
//   that rail, V the rail voltage and τ the port's toggle rate in
//   transitions per second;
// - routing power: ½·C_route·V²·τ_mean on the core rail "vccl" only, τ_mean
//   the mean toggle rate of the element's ports.
// A rail at 0 V draws nothing. An element without element data draws
// nothing.
//
// The power queries read the numbers of the last annotate_power() when
// their flag is true (0 before the first annotation), and compute them
// afresh from the present inputs when it is false; both use the element's
// own supply voltages.
class PE : public PE_BASE
{
public:
    // An element of a node type (its top-level type and, until its creator
    // sets another, its type) created under a parent (null for a top-level
    // element). The element data is the child "pe_model" of the power
    // database's root; without a root or without that child the element
    // draws nothing. Faulty element data throws std::runtime_error naming
    // the file and the line.
    PE(int instance_number, UTN_MICRO_TNODES_ENUM node_type, const UTN_DAG_NODE* pdb_root, PE* parent);
    ~PE() override;

    int get_instance_number() const { return m_instance_number; }

    // Inputs, set before the element is annotated.
    // A supply given again takes the new voltage. A negative voltage throws.
    void add_power_supply(UTN_MICRO_TNODES_ENUM rail, int voltage_mv);
    // Appends a port to the element's port list; a port already there stays
    // where it is.
    void add_bcm_port_name(UTN_MICRO_TNODES_ENUM port);
    // Transitions per second; a negative or non-finite rate throws.
    void set_toggle_rate(UTN_MICRO_TNODES_ENUM port, float toggle_rate);
    // The probability that the port is high, from 0 to 1; stored and read
    // back, it does not change the power. A value outside throws.
    void set_static_probability(UTN_MICRO_TNODES_ENUM port, float probability);
    void set_port_mapping_found(UTN_MICRO_TNODES_ENUM port, bool found);
    virtual void set_local_heat_source(const PE_LOCAL_HEAT_SOURCE& heat_source);
    virtual void set_global_heat_source(const PE_GLOBAL_HEAT_SOURCE& heat_source);

    // The junction temperature, in °C, at which the element evaluates its
    // leakage from now on; a value that is not finite throws.
    virtual void set_temperature(double temperature_c);
    double get_temperature() const { return m_temperature_c; }

    // The voltage-identification range of the element (mV, 0 until set) and
    // whether it is binned for it; the rail that carries its routing power
    // (the core rail "vccl" until set) and that rail's default voltage (mV,
    // 0 until set). Stored and read back; the laws use the supplies.
    void set_vid_bin(bool vid_bin) { m_vid_bin = vid_bin; }
    bool get_vid_bin() const { return m_vid_bin; }
    void set_vid_min_voltage(int voltage_mv) { m_vid_min_voltage_mv = voltage_mv; }
    int get_vid_min_voltage() const { return m_vid_min_voltage_mv; }
    void set_vid_max_voltage(int voltage_mv) { m_vid_max_voltage_mv = voltage_mv; }
    int get_vid_max_voltage() const { return m_vid_max_voltage_mv; }
    void set_default_routing_voltage(int voltage_mv) { m_default_routing_voltage_mv = voltage_mv; }
    int get_default_routing_voltage() const { return m_default_routing_voltage_mv; }
    void set_routing_rail(UTN_MICRO_TNODES_ENUM rail) { m_routing_rail = rail; }
    UTN_MICRO_TNODES_ENUM get_routing_rail() const { return m_routing_rail; }

    // Whether the element's leakage data is binned by speed grade below the
    // binning (the layout of the Talvex 10 leakage tree) rather than by
    // binning revision; false until set. Leakage elements read it from the
    // top of their tree.
    void set_binned_by_speed_grade(bool binned) { m_binned_by_speed_grade = binned; }
    bool is_binned_by_speed_grade() const { return m_binned_by_speed_grade; }

    // Computes the element's power from its present inputs and keeps it for
    // the queries.
    virtual void annotate_power();

    // Reads.
    const PE_RAIL_VOLTAGES& get_power_supplies() const { return m_supplies; }
    // The same supplies as (rail, voltage in mV) pairs in rail order.
    const std::vector<std::pair<UTN_MICRO_TNODES_ENUM, int>>& get_power_supplies_by_rail() const
    {
        return m_supplies_by_rail;
    }
    const std::vector<UTN_MICRO_TNODES_ENUM>& get_bcm_port_names() const { return m_port_names; }
    // 0 (and false) for a port that was never given one.
    float get_toggle_rate(UTN_MICRO_TNODES_ENUM port) const;
    float get_static_probability(UTN_MICRO_TNODES_ENUM port) const;
    bool get_port_mapping_found(UTN_MICRO_TNODES_ENUM port) const;
    const PE_LOCAL_HEAT_SOURCE& get_local_heat_source() const { return m_local_heat_source; }
    const PE_GLOBAL_HEAT_SOURCE& get_global_heat_source() const { return m_global_heat_source; }

    // Power of one instance in watts (flag: annotated, see above). A rail
    // the element has no supply for draws nothing.
    // The dynamic power of every port of the port list on the rail.
    double get_dynamic_power(UTN_MICRO_TNODES_ENUM rail, bool annotated) const;
    double get_dynamic_power(UTN_MICRO_TNODES_ENUM rail, UTN_MICRO_TNODES_ENUM port, bool annotated) const;
    double get_static_power(UTN_MICRO_TNODES_ENUM rail, bool annotated) const;
    double get_routing_power(bool annotated) const;
    // The same computed now with the rail (or the core rail) at the given
    // voltage in mV, the element's own junction temperature and toggle
    // rates; a rail the element has no supply for draws nothing, and so does
    // a voltage of 0 or less.
    double get_static_power(UTN_MICRO_TNODES_ENUM rail, int voltage_mv) const;
    double get_dynamic_power(UTN_MICRO_TNODES_ENUM rail, int voltage_mv) const;
    double get_routing_power(int core_voltage_mv) const;
    // Static, dynamic and routing power of every supply, as annotated.
    double calculate_total_power() const;
    // The same computed now at the given voltages: a supply the map names is
    // evaluated at the map's voltage, any other at its own.
    double calculate_total_power(const PE_RAIL_VOLTAGES& rail_voltages) const;
    // The static power of every supply, computed now at the element's own
    // voltages and junction temperature.
    double get_total_leakage_power() const override;
    // The leakage of each supply above 0 V that has leakage data, as the
    // terms of the thermal solver, in supply order.
    std::vector<PE_LEAKAGE_TERM> get_leakage_terms() const;
    // The same at the given voltages (a supply the map names at the map's
    // voltage), appended to the list.
    void get_leakage_power_functions(std::vector<PE_STATIC_POWER_FUNCTION>& functions,
                                     const PE_RAIL_VOLTAGES& rail_voltages) const;

    // The default margin-of-supply sigma factor of a rail and multiplier.
    static constexpr double s_default_mos_sigma = 0.2;
    static constexpr double s_default_mos_multiplier = 1.0;
    // Sets the sigma factor of every rail of the map and the savings
    // multiplier; the rail integers are accepted as callers pass them and
    // left alone. True when the element's data gave the numbers; an element
    // without data gives the defaults above and false.
    virtual bool get_mos_sigma_factors(PE_RAIL_FACTORS& sigma_factors,
                                       double& savings_multiplier,
                                       PE_RAIL_INTEGERS& rail_integers) const;

    // Writes a block describing the element and its annotated power. The
    // filter is "all" (any case) or a node-type name that the element's type
    // or top-level type must have; with exclude_zero_power an element whose
    // total power is 0 is skipped. Writes nothing for a skipped element.
    virtual void dump_power_element_details(std::ostream& out,
                                            const std::string& filter,
                                            bool exclude_zero_power) const;

    // The node reached from the root along the node types, one level per
    // type; null when a step is missing or the root is null.
    static const UTN_DAG_NODE* move_to_micro_tnode(const UTN_DAG_NODE* root,
                                                   const std::vector<UTN_MICRO_TNODES_ENUM>& path);
    // The number stored at the node reached from the given node along the
    // path (move_to_micro_tnode): true with the data set when that node
    // exists and holds a float or an int; false, the data left alone, for a
    // missing node, a node without value and a text.
    static bool get_data_from_dag(const UTN_DAG_NODE* node,
                                  double& data,
                                  const std::vector<UTN_MICRO_TNODES_ENUM>& path);

protected:
    // The laws at a voltage in mV, for one instance; element classes with
    // laws of their own replace them.
    virtual double compute_static_power(UTN_MICRO_TNODES_ENUM rail, int voltage_mv) const;
    virtual double compute_dynamic_power(UTN_MICRO_TNODES_ENUM rail, UTN_MICRO_TNODES_ENUM port, int voltage_mv) const;
    virtual double compute_routing_power(int core_voltage_mv) const;
    // The leakage of one rail at a voltage as a term of T, for the whole
    // element (what compute_static_power evaluates); none when the rail has
    // no leakage data.
    virtual std::optional<PE_LEAKAGE_TERM> compute_leakage_term(UTN_MICRO_TNODES_ENUM rail, int voltage_mv) const;
    // Whether the laws above read nothing but the element's supplies, ports,
    // toggle rates, data and junction temperature, so that the total at the
    // own voltages can be kept until one of those changes; element classes
    // whose laws read more (a count, a tree's temperature) say no.
    virtual bool keeps_own_total() const { return true; }

    // Reads element data shaped as a "pe_model" node (detailed_category,
    // supplies, ports, routing_capacitance) in place of what the element
    // has; element classes whose data sits elsewhere in their database call
    // it with that node.
    void load_model(const UTN_DAG_NODE& model);

    // The junction temperature the leakage is evaluated at, in °C.
    double m_temperature_c = PE_LEAKAGE_PARAMETERS::s_reference_temperature_c;

private:
    struct PORT
    {
        float toggle_rate = 0.0F;
        float static_probability = 0.0F;
        // Whether a static probability was given; a port that the element
        // data gates switches only that share of the time.
        bool has_static_probability = false;
        bool mapping_found = false;
    };
    // (rail, port)
    typedef std::pair<UTN_MICRO_TNODES_ENUM, UTN_MICRO_TNODES_ENUM> RAIL_PORT;

    int supply_voltage(UTN_MICRO_TNODES_ENUM rail) const;
    // One number of the last annotation: a (rail, port) pair, or (rail,
    // rail) for a rail's sum, and its watts.
    typedef std::pair<std::pair<UTN_MICRO_TNODES_ENUM, UTN_MICRO_TNODES_ENUM>, double> ANNOTATED;
    // The annotated power of a rail in one of the rail parts of
    // m_annotated, from first on; 0 for a rail the part does not hold.
    double annotated_rail_power(size_t first, UTN_MICRO_TNODES_ENUM rail) const;
    double total_power_at(const PE_RAIL_VOLTAGES& rail_voltages) const;
    // The dynamic power of each supply and port at the element's own
    // voltages, supply by supply in the order of m_supplies and port by port
    // in the order of m_port_names, kept until an input of the dynamic laws
    // changes (supplies, ports, toggle rates, element data).
    const std::vector<double>& own_dynamic_terms() const;
    void forget_own_dynamic_terms()
    {
        m_own_dynamic_valid = false;
        m_own_total_valid = false;
    }

    int m_instance_number;
    PE_RAIL_VOLTAGES m_supplies;
    std::vector<std::pair<UTN_MICRO_TNODES_ENUM, int>> m_supplies_by_rail;
    std::vector<UTN_MICRO_TNODES_ENUM> m_port_names;
    // What a query of the total reads of each element, side by side with the
    // supplies and ports: the own_dynamic_terms and the routing power at the
    // own core voltage, and the leakage of the few rails searched in place.
    mutable std::vector<double> m_own_dynamic;
    mutable double m_own_routing = 0.0;
    mutable bool m_own_dynamic_valid = false;
    // The total at the own voltages and the junction temperature it was
    // summed at (keeps_own_total): the queries of one update read each
    // element's total several times, and an edit leaves most of them as
    // they were.
    mutable double m_own_total = 0.0;
    mutable double m_own_total_temperature_c = 0.0;
    mutable bool m_own_total_valid = false;
    std::vector<std::pair<UTN_MICRO_TNODES_ENUM, PE_LEAKAGE_PARAMETERS>> m_leakage;
    // The toggle rate of each port of m_port_names, in its order, for the
    // walks over all of them.
    std::vector<float> m_port_rates;
    // The ports' settings, in one block sorted by port: an element has a
    // dozen ports or so, and a large design many elements.
    boost::container::flat_map<UTN_MICRO_TNODES_ENUM, PORT> m_ports;
    // The ports of the element data that switch only while enabled, sorted.
    std::vector<UTN_MICRO_TNODES_ENUM> m_gated_ports;
    // The ports whose toggling stays out of the routing's mean (the gated
    // ones and those the element data marks off the routing), sorted.
    std::vector<UTN_MICRO_TNODES_ENUM> m_unrouted_ports;
    PE_LOCAL_HEAT_SOURCE m_local_heat_source;
    PE_GLOBAL_HEAT_SOURCE m_global_heat_source;
    bool m_vid_bin = false;
    int m_vid_min_voltage_mv = 0;
    int m_vid_max_voltage_mv = 0;
    int m_default_routing_voltage_mv = 0;
    UTN_MICRO_TNODES_ENUM m_routing_rail;
    bool m_binned_by_speed_grade = false;

    // Element data, in contiguous vectors, so that evaluating many elements
    // reads few scattered nodes (the leakage above): the capacitances sorted
    // by (rail, port) and searched by halves.
    std::vector<std::pair<RAIL_PORT, double>> m_capacitance;
    double m_routing_capacitance = 0.0;

    // The numbers of the last annotation, in one block, as a large design
    // keeps tens of thousands of elements: the static power of each of the
    // m_annotated_rails supplies, then the dynamic power of each supply
    // summed over the ports (a supply's entry found by a walk over the few),
    // then the dynamic power of each (rail, port) that draws any (the
    // others read as 0) sorted by rail and port.
    std::vector<ANNOTATED> m_annotated;
    uint32_t m_annotated_rails = 0;
    double m_annotated_routing = 0.0;
};
