#pragma once

#include "pwx_pe/pe.h"

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// A leakage element of the Jaxmoor leakage tree: the top-level leakage
// element of the device, or one of the supply, pattern-dependent and
// package-net elements linked below it. Power category leakage, detailed
// power category leakage unless its element data names one; a null
// power-database root gives an element that draws nothing.
//
// Leakage (README.md of this folder): on each supply, the element's count
// times the first-generation leakage law, whose parameters for the supply
// lie in the power database at
//     <binning revision> / <base device> / <element type> / <binning> / <supply>
// (revision, base device and binning being the attributes of the top-level
// element, unless the element names its own base device or binning; the
// element type its own); no parameters, no leakage. Every
// element of a tree is evaluated at the junction temperature of its
// top-level element.
//
// The top-level element (the one without a parent) receives the thermal
// inputs of the design (set_thermal_values) and the power of everything that
// is not leakage (accumulate_non_leakage_power,
// set_total_non_leakage_power). Annotating it solves the self-heating of the
// device: the junction temperature at which the heat of the non-leakage
// power and of the tree's leakage leaves through the package (and the board,
// when that path is in use). Its total leakage is that of every element
// linked below it; its voltage-scaling savings are those of the core rail.
class PE_JX_LEAKAGE : public PE
{
public:
    // The eleven thermal inputs, in the order set_thermal_values takes them.
    struct THERMAL_VALUES
    {
        bool auto_compute_tj = false;
        double input_temperature = 0.0;         // °C
        double max_junction_temperature = 0.0;  // °C
        bool junction_temperature_held = false; // the caller's fourth flag
        double ambient_temperature = 0.0;       // °C
        double board_temperature = 0.0;         // °C
        double theta_jc = 0.0;                  // °C/W
        double theta_cs = 0.0;                  // °C/W
        double theta_sa = 0.0;                  // °C/W
        double theta_jb = 0.0;                  // °C/W
        bool use_theta_jb = false;
    };
    // (supply, mV)
    typedef std::pair<UTN_MICRO_TNODES_ENUM, int> SUPPLY_AT_VOLTAGE;
    // The part's maximum-process leakage over its typical one, per rail: a
    // rail's ratio by its name in lower case ("vccl"), and the ratio of every
    // supply that no rail names.
    struct TT_TO_MAX_RATIOS
    {
        std::map<std::string, double> by_rail;
        double other = 1.0;
    };

    // Names of the top-level element: its node type and power database, its
    // element name, and the names and values of its attributes.
    static const std::string s_top_level_type; // "device_leakage"
    static const std::string s_top_level_name;
    static const std::string s_device;
    static const std::string s_base_device;
    static const std::string s_binning;
    static const std::string s_binning_revision;
    static const std::string s_power_characteristics;
    static const std::string s_maximum;
    static const std::string s_supports_vid;
    static const std::string s_yes;
    static const std::string s_vid_setting;
    static const std::string s_on;
    static const std::string s_off;
    static const std::string s_mktg_speed_grade;
    static const std::string s_power_model;
    static const std::string s_pkg_net;

    // The self-heating solve: the fixed-point iteration stops when a step
    // moves the junction less than this (°C) ...
    static constexpr double s_convergence_c = 1e-6;
    // ... and is unstable past this temperature (°C) or this many steps.
    static constexpr double s_runaway_temperature_c = 250.0;
    static constexpr int s_max_steps = 200;
    // The core-rail voltage, as a share of the nominal one, at which voltage
    // scaling runs the part.
    static constexpr double s_vid_voltage_ratio = 0.95;

    PE_JX_LEAKAGE(int instance_number, UTN_MICRO_TNODES_ENUM node_type, const UTN_DAG_NODE* pdb_root, PE* parent);

    // The ratios of the part (top-level element; 1 for every supply until
    // set). They apply while the top-level element's attribute
    // s_power_characteristics is s_maximum.
    void set_tt_to_max_ratios(TT_TO_MAX_RATIOS ratios) { m_tt_to_max_ratios = std::move(ratios); }
    // The ratio m of the leakage law for a supply of this element's tree: 1
    // unless its top-level element evaluates maximum-process parts; then the
    // ratio of the rail named as the supply, else of the rail whose name
    // followed by "_" begins the supply's name (the longest: "vccl_hps" takes
    // that of "vccl"), else the ratio of other supplies.
    double get_tt_to_max_ratio(UTN_MICRO_TNODES_ENUM supply) const;

    // How many leakage blocks the element stands for; 1 until set.
    void set_count(unsigned count) { m_count = count; }
    unsigned get_count() const { return m_count; }

    // Stores the thermal inputs; the leakage is evaluated at the input
    // temperature until the next annotation solves the junction temperature
    // (with the automatic flag off, it stays the input temperature).
    void set_thermal_values(bool auto_compute_tj,
                            double input_temperature,
                            double max_junction_temperature,
                            bool junction_temperature_held,
                            double ambient_temperature,
                            double board_temperature,
                            double theta_jc,
                            double theta_cs,
                            double theta_sa,
                            double theta_jb,
                            bool use_theta_jb);
    const THERMAL_VALUES& get_thermal_values() const { return m_thermal_values; }

    // Adds the watts to the non-leakage power of the supply at the voltage
    // and to the total.
    void accumulate_non_leakage_power(UTN_MICRO_TNODES_ENUM supply, int voltage_mv, double watts);
    // Replaces the total non-leakage power.
    void set_total_non_leakage_power(double watts) { m_total_non_leakage_power = watts; }
    double get_total_non_leakage_power() const { return m_total_non_leakage_power; }
    // The non-leakage watts per supply and voltage, as accumulated.
    const std::map<SUPPLY_AT_VOLTAGE, double>& get_non_leakage_power() const { return m_non_leakage_power; }

    // Annotating the top-level element solves its junction temperature
    // first; every element then keeps the power of its supplies at the
    // junction temperature of its top-level element.
    void annotate_power() override;

    // Thermal results of the top-level element, as of its last annotation
    // (or thermal values). The junction temperature is the one the tree's
    // leakage is evaluated at: the solved one, or the maximum junction
    // temperature when the solved one lies above it (limited). With the
    // junction temperature given, never limited and always stable.
    virtual double get_junction_temperature() const { return top_level().m_temperature_c; }
    bool is_junction_temperature_limited() const { return m_limited; }
    bool is_thermal_solution_stable() const { return m_stable; }
    // For the top-level element: 0 unless its attributes say that the part
    // supports voltage scaling and that it is on; then what running the core
    // rail at s_vid_voltage_ratio of its voltage saves: the core rail's
    // non-leakage power times (1 - ratio^2) plus the leakage of the tree's
    // core-rail supplies at their voltage less that at the lower one. Never
    // negative. 0 for any other element.
    virtual double get_vid_power_savings() const;

    // The rails under voltage identification and the voltage (mV) the
    // calculator last chose for them (-1 until set); stored and read back.
    void set_vid_rails(const std::vector<UTN_MICRO_TNODES_ENUM>& rails) { m_vid_rails = rails; }
    const std::vector<UTN_MICRO_TNODES_ENUM>& get_vid_rails() const { return m_vid_rails; }
    void set_vid_voltage(int voltage_mv) { m_vid_voltage_mv = voltage_mv; }
    int get_vid_voltage() const { return m_vid_voltage_mv; }

    // The top-level element: its own count times the law on each of its own
    // supplies plus that of every element linked below it (each once). Any
    // other element: its own supplies only.
    double get_total_leakage_power() const override;

protected:
    // The count times the leakage law of the supply (README.md) with the
    // tree's typical-to-maximum ratio, at the junction temperature of the
    // top-level element.
    double compute_static_power(UTN_MICRO_TNODES_ENUM rail, int voltage_mv) const override;
    // The count times the law's term, with the tree's ratio for the supply.
    std::optional<PE_LEAKAGE_TERM> compute_leakage_term(UTN_MICRO_TNODES_ENUM rail, int voltage_mv) const override;
    // The laws read the count and the tree's temperature as well.
    bool keeps_own_total() const override { return false; }

    // The element at the top of the parent chain (this one without a
    // parent); a parent of another class ends the chain.
    const PE_JX_LEAKAGE& top_level() const;
    // Every element linked below this one, each once, in link order.
    std::vector<const PE_BASE*> linked_descendants() const;
    // The steps of the element's own part of the parameter path, below the
    // base device: its element type.
    virtual std::vector<UTN_MICRO_TNODES_ENUM> element_path() const;
    // The element's own value of a tree attribute (base device, binning,
    // speed grade) when it has one, else that of the top-level element.
    const std::string& tree_attribute(const std::string& name) const;
    // The power-database node of the base device (tree_attribute): the
    // child of the root, or of the binning-revision node when the tree is
    // not binned by speed grade; null when absent.
    const UTN_DAG_NODE* base_device_node() const;
    // The leakage parameters of the supply, or none. When the top-level
    // element is binned by speed grade the path is
    //     <base device> / <element type> / <binning> / <speed grade> / <supply>
    // else the revision path of the class comment.
    std::optional<PE_LEAKAGE_PARAMETERS> find_leakage_parameters(UTN_MICRO_TNODES_ENUM rail) const;

private:
    // The self-heating solve of the top-level element.
    void solve_junction_temperature();

    const UTN_DAG_NODE* m_pdb_root;
    bool m_limited = false;
    bool m_stable = true;
    unsigned m_count = 1;
    THERMAL_VALUES m_thermal_values;
    std::map<SUPPLY_AT_VOLTAGE, double> m_non_leakage_power;
    double m_total_non_leakage_power = 0.0;
    std::vector<UTN_MICRO_TNODES_ENUM> m_vid_rails;
    int m_vid_voltage_mv = -1;
    TT_TO_MAX_RATIOS m_tt_to_max_ratios;
};
