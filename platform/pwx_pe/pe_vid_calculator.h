#pragma once

#include "hrx_utn/utn_dag_node.h"
#include "pwx_pe/pe.h"
#include "pwx_pe/pe_base.h"

#include <string>
#include <vector>

// The voltage-identification (VID) calculator: parts with VID run some
// rails at a voltage step chosen per part instead of the nominal voltage.
// The calculator picks the step of the part and asks its owner, through a
// callback, for the design's total power before and at that step; the
// savings are the difference.
//
// The part is described by attributes (PE_BASE::add_attribute) under the
// names below. The step comes from the power database's table
//     vid_steps / <base device> / <speed grade> = <millivolts>
// and must be one of s_voltage_steps_mv; a part the table does not list
// runs at s_default_step_mv.
//
// The calculator holds no power element: the owner rebuilds whatever it
// needs in each callback.
class PE_VID_CALCULATOR : public PE_BASE
{
public:
    // The callback: (context, voltage overrides, total power to fill in
    // watts, VID voltage in mV). The first call has empty overrides (the
    // baseline); the second every VID rail at the chosen step.
    typedef void (*CALLBACK)(void* context, const PE_RAIL_VOLTAGES& overrides, double& power, int vid_voltage_mv);

    // Attribute names and the two values of s_vid_enabled.
    static const std::string s_mktg_speed_grade;
    static const std::string s_base_device;
    static const std::string s_power_model;
    static const std::string s_power_characteristic;
    static const std::string s_vid_enabled;
    static const std::string s_on;
    static const std::string s_off;

    // The voltage steps a VID rail may run at, ascending (mV).
    static const std::vector<int> s_voltage_steps_mv;
    // The step of a part that the table does not list (mV).
    static constexpr int s_default_step_mv = 900;

    PE_VID_CALCULATOR(void* context, CALLBACK callback);

    void set_vid_rails(const std::vector<UTN_MICRO_TNODES_ENUM>& rails) { m_vid_rails = rails; }
    const std::vector<UTN_MICRO_TNODES_ENUM>& get_vid_rails() const { return m_vid_rails; }
    // The power database holding the step table (may be null: every part
    // then runs at the default step).
    void set_utn_root(const UTN_DAG_NODE* root) { m_utn_root = root; }

    // The step of the described part (mV). A table entry that is not one of
    // s_voltage_steps_mv throws the node's error (file and line).
    int find_voltage_step_mv() const;

    // Forgets the last result; then, when s_vid_enabled is s_on and there
    // are VID rails, calls the callback for the baseline and for the step
    // and keeps the savings. An exception of the callback passes unchanged
    // and leaves no result.
    void calculate_vid_power_savings();

    bool has_result() const { return m_has_result; }
    // The savings of the last result in watts (baseline less the power at
    // the step; negative when the step costs power); 0 without a result.
    double get_vid_power_savings() const { return m_savings; }
    // The step of the last result; s_default_step_mv without one.
    int get_max_calculated_vid_voltage_in_mv() const { return m_calculated_mv; }
    // The range a VID rail may run at: the lowest and highest step.
    int get_min_vid_voltage_in_mv() const { return s_voltage_steps_mv.front(); }
    int get_max_vid_voltage_in_mv() const { return s_voltage_steps_mv.back(); }

private:
    void* m_context;
    CALLBACK m_callback;
    std::vector<UTN_MICRO_TNODES_ENUM> m_vid_rails;
    const UTN_DAG_NODE* m_utn_root = nullptr;
    bool m_has_result = false;
    double m_savings = 0.0;
    int m_calculated_mv = s_default_step_mv;
};
