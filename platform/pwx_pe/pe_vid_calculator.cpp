/*
 * Prices running a part's VID rails at its voltage step by having the owner compute power twice.
 * The rails, the attributes and the database root must be set before calculate_vid_power_savings,
 * which clears the old result, looks up the step and then invokes the callback. The getters read
 * what that last calculation left behind.
 */
#include "pwx_pe/pe_vid_calculator.h"

#include <algorithm>
#include <stdexcept>

namespace
{
// Resolved once, during static initialization, rather than on each lookup.
const UTN_MICRO_TNODES_ENUM s_vid_steps = utn_get_utn_micro_tnodes_enum_by_string("vid_steps");

UTN_MICRO_TNODES_ENUM node_type_of(const std::string& name)
{
    return name.empty() ? UTN_MICRO_TNODES_INVALID : utn_get_utn_micro_tnodes_enum_by_string(name.c_str());
}
} // namespace

const std::string PE_VID_CALCULATOR::s_mktg_speed_grade = "mktg_speed_grade";
const std::string PE_VID_CALCULATOR::s_base_device = "base_device";
const std::string PE_VID_CALCULATOR::s_power_model = "power_model";
const std::string PE_VID_CALCULATOR::s_power_characteristic = "power_characteristic";
const std::string PE_VID_CALCULATOR::s_vid_enabled = "vid_enabled";
const std::string PE_VID_CALCULATOR::s_on = "on";
const std::string PE_VID_CALCULATOR::s_off = "off";
// Keep this ascending and non-empty: the range getters take front() and back() as the lowest and
// highest step. The error text in find_voltage_step_mv repeats these values.
const std::vector<int> PE_VID_CALCULATOR::s_voltage_steps_mv = {850, 880, 900, 940};

PE_VID_CALCULATOR::PE_VID_CALCULATOR(void* context, CALLBACK callback)
    : PE_BASE(UTN_MICRO_TNODES_INVALID, nullptr), m_context(context), m_callback(callback)
{
    if (callback == nullptr)
        throw std::invalid_argument("the VID calculator needs a callback");
}

int PE_VID_CALCULATOR::find_voltage_step_mv() const
{
    const UTN_DAG_NODE* entry =
        PE::move_to_micro_tnode(m_utn_root, {s_vid_steps, node_type_of(get_attribute_value(s_base_device)),
                                             node_type_of(get_attribute_value(s_mktg_speed_grade))});
    if (entry == nullptr)
        return s_default_step_mv;
    const UTN_VARIANT& value = entry->get_stored_value();
    // A value that is not an integer becomes -1, which is in no list, so it throws just as an
    // integer such as 870 does.
    const int step = value.get_kind() == UTN_VARIANT::KIND::INT ? value.get_int() : -1;
    if (std::find(s_voltage_steps_mv.begin(), s_voltage_steps_mv.end(), step) == s_voltage_steps_mv.end())
        throw entry->error("a VID step must be one of 850, 880, 900 and 940 mV");
    return step;
}

void PE_VID_CALCULATOR::calculate_vid_power_savings()
{
    // Reset before the early return and before anything that can throw, so neither path leaves an
    // older result readable.
    m_has_result = false;
    m_savings = 0.0;
    m_calculated_mv = s_default_step_mv;
    if (get_attribute_value(s_vid_enabled) != s_on || m_vid_rails.empty())
        return;

    // Looked up before the first callback, so a bad table entry throws without the owner having
    // computed anything.
    const int step_mv = find_voltage_step_mv();
    double baseline = 0.0;
    // The baseline call also receives the step; only the empty overrides tell it apart from the
    // second call.
    m_callback(m_context, PE_RAIL_VOLTAGES(), baseline, step_mv);
    PE_RAIL_VOLTAGES overrides;
    for (UTN_MICRO_TNODES_ENUM rail : m_vid_rails)
        overrides[rail] = step_mv;
    double at_step = 0.0;
    m_callback(m_context, overrides, at_step, step_mv);

    // Stored only after both callbacks have returned. With 12.0 W baseline and 11.2 W at the step,
    // the savings are 0.8 W.
    m_savings = baseline - at_step;
    m_calculated_mv = step_mv;
    m_has_result = true;
}
