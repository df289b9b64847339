// Voltage identification of a Kazrin device: the VID rails of the selected
// part, the description of the part that the engine's VID calculator
// searches with, the callback through which it evaluates the design at a
// candidate voltage, the savings it reports, and the VID range of every new
// element.

#include "kazrin/pe_manager_kz.h"

#include "field_value.h"
#include "moravel_device_data.h"
#include "pdev_zanm_manager.h"
#include "power_dag_cache.h"
#include "zan_configuration.h"
#include "zan_exception.h"

#include "hrx_utn/utn_micro_tnodes.h"
#include "pwx_pe_jx/pe_jx_leakage.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
namespace kz_vid
{
const std::string s_is_vid_rail = "IS_VID_RAIL";
const std::string s_core_rail = "VCCL";
const std::string s_continuous_voltage_default = "CONTINUOUS_VOLTAGE_DEFAULT";
const std::string s_voltages = "VOLTAGES";
// The rail that carries the routing power of a VID-binned core or I/O
// element.
constexpr UTN_MICRO_TNODES_ENUM s_routing_rail = 3036;

// The path is taken by value, so the caller's copy stays as it was and can be extended again for
// the next rail. With "VCCL" and "VOLTAGES" the result is the caller's path followed by those two
// entries.
std::vector<std::string> extended(std::vector<std::string> path, const std::string& rail, const std::string& node)
{
    path.push_back(rail);
    path.push_back(node);
    return path;
}
} // namespace kz_vid
} // namespace

// In watts: the largest gap that vid_power_callback() lets stand between the manager's total and
// the solver's. The comparison is strict, so a gap has to stay below this value.
const double PE_MANAGER_KZ::s_vid_power_tolerance_w = 0.1;

// Clears the last results before anything can return, so a design without a device selection or
// with VID off ends with zero savings and no VID rails. recalculate() relies on this: it overrides
// voltages only if m_vid_rails has entries.
void PE_MANAGER_KZ::calculate_vid_power_savings()
{
    m_vid_power_savings = 0.0;
    m_total_power_before_vid = 0.0;
    m_vid_rails.clear();
    // A design without a device selection has no part, hence no VID.
    const auto main_configs = m_configurations.find(get_thermal_calculations_config_type());
    // Checked before get_main_configuration() is called, since there may be no main configuration
    // yet.
    if (main_configs == m_configurations.end() || main_configs->second.empty())
        return;
    ZAN_CONFIGURATION* main_config = get_main_configuration();
    if (!is_vid_enabled(*main_config))
        return;
    // The rails have to be collected before setup_vid_calculator(), which hands m_vid_rails to the
    // calculator.
    setup_vid_rails();
    reset_top_level_leakage_pe();
    set_top_level_leakage_attributes(get_thermal_calculations_config_type(), 0, main_config);
    setup_vid_calculator();
    reset_top_level_leakage_pe();
    m_vid_calculator.calculate_vid_power_savings();
    // A search without a result counts as no savings. With one, recalculate() later replaces this
    // figure by the difference of two totals taken at the same final temperature.
    m_vid_power_savings = m_vid_calculator.has_result() ? m_vid_calculator.get_vid_power_savings() : 0.0;
}

// Appends to m_vid_rails without clearing it; calculate_vid_power_savings() empties the list
// first, and a second call without that would enter each rail twice.
void PE_MANAGER_KZ::setup_vid_rails()
{
    if (!is_vid_enabled(*get_main_configuration()))
        return;
    std::vector<std::string> rails_path;
    append_device_path_to_rails(get_main_field_family(), get_main_field_device(), rails_path);
    // Held to the end of the function, because the raw FIELD_VALUE pointers below are looked up in
    // this tree.
    const auto root = MORAVEL_DEVICE_DATA::get_root();
    std::vector<const FIELD_VALUE*> rails;
    get_device_data_values(root.get(), rails_path, rails, nullptr);
    for (const FIELD_VALUE* rail_value : rails)
    {
        ZAN_ASSERT(rail_value != nullptr);
        const std::string rail = rail_value->value_to_string();
        const FIELD_VALUE* is_vid =
            MORAVEL_DEVICE_DATA::get_value(root.get(), kz_vid::extended(rails_path, rail, kz_vid::s_is_vid_rail),
                                           MORAVEL_DEVICE_DATA::FIND_NULL_IF_LAST_MISSING);
        // A listed rail has to carry the flag; a missing one is not read as "no VID".
        ZAN_ASSERT(is_vid != nullptr);
        if (!is_vid->get_value_bool())
            continue;
        // Engine names compare in any letter case.
        if (!utn_exists_utn_micro_tnodes_enum_by_string(rail.c_str()))
            throw ZAN_EXCEPTION(rail + ": node does not exist in database", __FILE__, __LINE__);
        m_vid_rails.push_back(utn_get_utn_micro_tnodes_enum_by_string(rail.c_str()));
    }
}

void PE_MANAGER_KZ::setup_vid_calculator()
{
    m_vid_calculator.add_attribute(PE_VID_CALCULATOR::s_mktg_speed_grade, std::to_string(get_mktg_speed_grade()));
    m_vid_calculator.add_attribute(PE_VID_CALCULATOR::s_base_device, get_main_field_hidden_base_device());
    m_vid_calculator.add_attribute(PE_VID_CALCULATOR::s_power_model, get_power_model());
    m_vid_calculator.add_attribute(PE_VID_CALCULATOR::s_power_characteristic, get_power_characteristic());
    m_vid_calculator.add_attribute(PE_VID_CALCULATOR::s_vid_enabled, is_vid_enabled(*get_main_configuration())
                                                                         ? PE_VID_CALCULATOR::s_on
                                                                         : PE_VID_CALCULATOR::s_off);
    m_vid_calculator.set_vid_rails(m_vid_rails);
    // The shared power-database cache keeps the tree for the process.
    m_vid_calculator.set_utn_root(
        get_power_dag(PE_JX_LEAKAGE::s_top_level_type.c_str(), get_debug_family_name().c_str()));
}

// Evaluates the whole design at one candidate voltage. The context is the manager itself, passed
// as a plain pointer. Empty overrides mean the elements' own voltages. The power is zeroed first,
// so each early return reports 0 W.
void PE_MANAGER_KZ::vid_power_callback(void* context, const PE_RAIL_VOLTAGES& overrides, double& power, int value)
{
    auto* pe_mgr = static_cast<PE_MANAGER_KZ*>(context);
    ZAN_ASSERT(pe_mgr != nullptr);
    power = 0.0;
    if (!pe_mgr->is_vid_enabled(*pe_mgr->get_main_configuration()))
        return;
    pe_mgr->m_vid_voltage = value;
    if (!overrides.empty())
    {
        // The calculator gives every rail the same voltage; the first entry
        // in the map's slot order stands for all.
        const int voltage_mv = overrides.begin()->second;
        // A voltage that is not one of the listed steps is not evaluated: no thermal solve is run
        // and the caller gets 0 W.
        if (std::find(VID_VOLTAGE_STEPS_MV.begin(), VID_VOLTAGE_STEPS_MV.end(), voltage_mv) ==
            VID_VOLTAGE_STEPS_MV.end())
            return;
    }
    // The solve comes before the total, so that the power belongs to the junction temperature
    // reached at this voltage.
    pe_mgr->calculate_power_and_temperature(overrides, false);
    power = pe_mgr->get_total_power_filtered(overrides);
    if (pe_mgr->is_auto_compute_tj() && pe_mgr->is_thermal_solution_valid(THERMAL_LEVEL::NOM))
    {
        // Two independently summed totals are compared, but only when the solver has computed the
        // temperature itself and its nominal solution is valid.
        const double solver_power = pe_mgr->m_thermal_calc.get_total_power_excluding_thermal_margin();
        // Totals of 12.34 W and 12.30 W differ by 0.04 W and pass; 12.34 W and 12.50 W differ by
        // 0.16 W and throw. The negated "less than" also catches a NaN, for which every ordered
        // comparison is false.
        if (!(std::fabs(power - solver_power) < s_vid_power_tolerance_w))
        {
            char message[160];
            std::snprintf(message, sizeof(message), "pe_mgr power does not match thermal_calc power within %g: %g %g",
                          s_vid_power_tolerance_w, power, solver_power);
            throw ZAN_EXCEPTION(message, __FILE__, __LINE__);
        }
    }
    // Only the run without overrides is the baseline; a candidate voltage must not replace it.
    if (overrides.empty())
        pe_mgr->m_total_power_before_vid = power;
}

// Gives a new element its VID range from the device data of the core rail, whatever the element's
// category. With VID off for its configuration the element is left untouched.
void PE_MANAGER_KZ::configure_new_pe(PE& element, ZAN_CONFIGURATION& config)
{
    if (!is_vid_enabled(config))
        return;
    std::vector<std::string> rails_path;
    append_device_path_to_rails(get_main_field_family(), get_main_field_device(), rails_path);
    const auto root = MORAVEL_DEVICE_DATA::get_root();
    const FIELD_VALUE* default_vid_voltage_fv = MORAVEL_DEVICE_DATA::get_value(
        root.get(), kz_vid::extended(rails_path, kz_vid::s_core_rail, kz_vid::s_continuous_voltage_default),
        MORAVEL_DEVICE_DATA::FIND_NULL_IF_LAST_MISSING);
    ZAN_ASSERT(default_vid_voltage_fv != nullptr);
    const int default_mv = default_vid_voltage_fv->get_value_int();
    std::vector<const FIELD_VALUE*> list_of_voltages;
    get_device_data_values(root.get(), kz_vid::extended(rails_path, kz_vid::s_core_rail, kz_vid::s_voltages),
                           list_of_voltages, nullptr);
    // Exactly two voltages are expected, as both are read by index below.
    ZAN_ASSERT(list_of_voltages.size() == 2);
    ZAN_ASSERT(list_of_voltages[0] != nullptr && list_of_voltages[1] != nullptr);
    const int first_mv = list_of_voltages[0]->get_value_int();
    const int second_mv = list_of_voltages[1]->get_value_int();

    element.set_vid_bin(true);
    // The order of the two voltages does not matter, and a default outside them widens the range:
    // 850 and 700 with a default of 800 give 700 to 850, with a default of 900 they give 700 to
    // 900.
    element.set_vid_min_voltage(std::min({default_mv, first_mv, second_mv}));
    element.set_vid_max_voltage(std::max({default_mv, first_mv, second_mv}));
    const PE_POWER_CATEGORY_ENUM kind = element.get_power_category();
    // Only core and I/O elements get a routing rail and its default voltage; other categories,
    // leakage among them, get just the range.
    if (kind == PE_POWER_CATEGORY_CORE || kind == PE_POWER_CATEGORY_IO)
    {
        element.set_default_routing_voltage(default_mv);
        element.set_routing_rail(kz_vid::s_routing_rail);
    }
}
