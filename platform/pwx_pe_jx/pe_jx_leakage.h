#pragma once

#include "pwx_pe/pe.h"

#include <map>
#include <string>
#include <utility>

// A leakage element of the Jaxmoor leakage tree: the top-level leakage
// element of the device, or one of the supply, pattern-dependent and
// package-net elements linked below it. Power category leakage, detailed
// power category leakage unless its element data names one; a null
// power-database root gives an element that draws nothing.
//
// The top-level element receives the thermal inputs of the design
// (set_thermal_values) and the power of everything that is not leakage
// (accumulate_non_leakage_power, set_total_non_leakage_power). The thermal
// results it offers are simple for now: the junction temperature is the
// given one (25 °C before any thermal values), limited only when it is
// computed and the given one lies above the maximum, always stable, and
// voltage scaling saves nothing. Its leakage is evaluated at
// that junction temperature.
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

    // Names of the top-level element: its node type and power database, its
    // element name, and the names and values of its attributes.
    static const std::string s_top_level_type; // "device_leakage"
    static const std::string s_top_level_name;
    static const std::string s_device;
    static const std::string s_base_device;
    static const std::string s_binning;
    static const std::string s_binning_revision;
    static const std::string s_power_characteristics;
    static const std::string s_supports_vid;
    static const std::string s_yes;
    static const std::string s_vid_setting;
    static const std::string s_on;
    static const std::string s_off;
    static const std::string s_mktg_speed_grade;
    static const std::string s_power_model;
    static const std::string s_pkg_net;

    PE_JX_LEAKAGE(int instance_number, UTN_MICRO_TNODES_ENUM node_type, const UTN_DAG_NODE* pdb_root, PE* parent);

    // How many leakage blocks the element stands for; 1 until set.
    void set_count(unsigned count) { m_count = count; }
    unsigned get_count() const { return m_count; }

    // Stores the thermal inputs; the leakage is evaluated at the input
    // temperature from now on.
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

    // Thermal results.
    double get_junction_temperature() const { return m_temperature_c; }
    // Limited when the junction temperature is computed and the one given
    // lies above the maximum junction temperature.
    bool is_junction_temperature_limited() const
    {
        return m_thermal_values.auto_compute_tj && m_temperature_c > m_thermal_values.max_junction_temperature;
    }
    bool is_thermal_solution_stable() const { return true; }
    double get_vid_power_savings() const { return 0.0; }

private:
    unsigned m_count = 1;
    THERMAL_VALUES m_thermal_values;
    std::map<SUPPLY_AT_VOLTAGE, double> m_non_leakage_power;
    double m_total_non_leakage_power = 0.0;
};
