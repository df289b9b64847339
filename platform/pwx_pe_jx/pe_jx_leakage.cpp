/*
 * Computes leakage per supply from power-database parameters and solves the device's junction
 * temperature against it. Elements look upward, through the parent chain, for shared attributes,
 * ratios and temperature, while totals are gathered downward, over the links. During the solve a
 * trial temperature is written to m_temperature_c, the leakage of the tree is evaluated at it, and
 * the resulting heat gives the next trial. Thermal inputs and non-leakage power must be in place
 * before the top-level element is annotated, and that element must be annotated before those below
 * it if they are to use the solved temperature.
 */
#include "pwx_pe_jx/pe_jx_leakage.h"

#include "pwx_pe/pe_model_nodes.h"
#include "pwx_pe_jx/pe_jx_categories.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace
{
// The node type of an attribute's text; invalid for an empty or unknown one.
UTN_MICRO_TNODES_ENUM node_type_of(const std::string& name)
{
    return name.empty() ? UTN_MICRO_TNODES_INVALID : utn_get_utn_micro_tnodes_enum_by_string(name.c_str());
}
} // namespace

const std::string PE_JX_LEAKAGE::s_top_level_type = "device_leakage";
const std::string PE_JX_LEAKAGE::s_top_level_name = "top_level_leakage";
const std::string PE_JX_LEAKAGE::s_device = "device";
const std::string PE_JX_LEAKAGE::s_base_device = "base_device";
const std::string PE_JX_LEAKAGE::s_binning = "binning";
const std::string PE_JX_LEAKAGE::s_binning_revision = "binning_revision";
const std::string PE_JX_LEAKAGE::s_power_characteristics = "power_characteristics";
const std::string PE_JX_LEAKAGE::s_maximum = "MAXIMUM";
const std::string PE_JX_LEAKAGE::s_supports_vid = "supports_vid";
const std::string PE_JX_LEAKAGE::s_yes = "yes";
const std::string PE_JX_LEAKAGE::s_vid_setting = "vid_setting";
const std::string PE_JX_LEAKAGE::s_on = "on";
const std::string PE_JX_LEAKAGE::s_off = "off";
const std::string PE_JX_LEAKAGE::s_mktg_speed_grade = "mktg_speed_grade";
const std::string PE_JX_LEAKAGE::s_power_model = "power_model";
const std::string PE_JX_LEAKAGE::s_pkg_net = "pkg_net";

PE_JX_LEAKAGE::PE_JX_LEAKAGE(int instance_number,
                             UTN_MICRO_TNODES_ENUM node_type,
                             const UTN_DAG_NODE* pdb_root,
                             PE* parent)
    : PE(instance_number, node_type, pdb_root, parent), m_pdb_root(pdb_root)
{
    pe_jx_set_categories(*this, PE_POWER_CATEGORY_LEAKAGE, PE_DETAILED_POWER_CATEGORY_LEAKAGE);
}

void PE_JX_LEAKAGE::set_thermal_values(bool auto_compute_tj,
                                       double input_temperature,
                                       double max_junction_temperature,
                                       bool junction_temperature_held,
                                       double ambient_temperature,
                                       double board_temperature,
                                       double theta_jc,
                                       double theta_cs,
                                       double theta_sa,
                                       double theta_jb,
                                       bool use_theta_jb)
{
    m_thermal_values = {auto_compute_tj,
                        input_temperature,
                        max_junction_temperature,
                        junction_temperature_held,
                        ambient_temperature,
                        board_temperature,
                        theta_jc,
                        theta_cs,
                        theta_sa,
                        theta_jb,
                        use_theta_jb};
    // Until the next solve the tree leaks at the input temperature, and the flags of an earlier
    // solve no longer apply.
    m_temperature_c = input_temperature;
    m_limited = false;
    m_stable = true;
}

void PE_JX_LEAKAGE::accumulate_non_leakage_power(UTN_MICRO_TNODES_ENUM supply, int voltage_mv, double watts)
{
    // Two separate records: the solve reads only the total, and get_vid_power_savings only this
    // map. Calling set_total_non_leakage_power changes the first and leaves the map as it is.
    m_non_leakage_power[{supply, voltage_mv}] += watts;
    m_total_non_leakage_power += watts;
}

const PE_JX_LEAKAGE& PE_JX_LEAKAGE::top_level() const
{
    const PE_JX_LEAKAGE* element = this;
    while (const auto* parent = dynamic_cast<const PE_JX_LEAKAGE*>(element->get_parent()))
        element = parent;
    return *element;
}

std::vector<UTN_MICRO_TNODES_ENUM> PE_JX_LEAKAGE::element_path() const
{
    return {get_type()};
}

const std::string& PE_JX_LEAKAGE::tree_attribute(const std::string& name) const
{
    const std::string& own = get_attribute_value(name);
    return own.empty() ? top_level().get_attribute_value(name) : own;
}

const UTN_DAG_NODE* PE_JX_LEAKAGE::base_device_node() const
{
    const PE_JX_LEAKAGE& top = top_level();
    // The base device may be the element's own, but the binning scheme and the binning revision
    // are read from the top-level element alone, so one tree uses one path layout.
    const UTN_MICRO_TNODES_ENUM base_device = node_type_of(tree_attribute(s_base_device));
    if (top.is_binned_by_speed_grade())
        return move_to_micro_tnode(m_pdb_root, {base_device});
    return move_to_micro_tnode(m_pdb_root, {node_type_of(top.get_attribute_value(s_binning_revision)), base_device});
}

std::optional<PE_LEAKAGE_PARAMETERS> PE_JX_LEAKAGE::find_leakage_parameters(UTN_MICRO_TNODES_ENUM rail) const
{
    const PE_JX_LEAKAGE& top = top_level();
    std::vector<UTN_MICRO_TNODES_ENUM> path = element_path();
    // The order of the pushes is the order of the database levels: element type, binning, speed
    // grade if the tree is binned by it, then supply.
    path.push_back(node_type_of(tree_attribute(s_binning)));
    if (top.is_binned_by_speed_grade())
        path.push_back(node_type_of(tree_attribute(s_mktg_speed_grade)));
    path.push_back(rail);
    const UTN_DAG_NODE* node = move_to_micro_tnode(base_device_node(), path);
    if (node == nullptr)
        return std::nullopt;
    return PE_LEAKAGE_PARAMETERS::read(*node);
}

double PE_JX_LEAKAGE::get_tt_to_max_ratio(UTN_MICRO_TNODES_ENUM supply) const
{
    const PE_JX_LEAKAGE& top = top_level();
    // The comparison is exact, including case; any other text means typical parts and a ratio of
    // 1.
    if (top.get_attribute_value(s_power_characteristics) != s_maximum)
        return 1.0;
    const TT_TO_MAX_RATIOS& ratios = top.m_tt_to_max_ratios;
    const std::string name = utn_get_debug_string(supply);
    const auto own = ratios.by_rail.find(name);
    if (own != ratios.by_rail.end())
        return own->second;
    // The map is ordered: of the rails that begin the name, the longest
    // comes last.
    double ratio = ratios.other;
    for (const auto& [rail, rail_ratio] : ratios.by_rail)
    {
        // The "_" test keeps "vccl" from matching "vcclx". For "vccl_hps_a" both "vccl" and
        // "vccl_hps" match, and the later, longer one overwrites the ratio.
        if (name.size() > rail.size() && name.compare(0, rail.size(), rail) == 0 && name[rail.size()] == '_')
            ratio = rail_ratio;
    }
    return ratio;
}

std::optional<PE_LEAKAGE_TERM> PE_JX_LEAKAGE::compute_leakage_term(UTN_MICRO_TNODES_ENUM rail, int voltage_mv) const
{
    const std::optional<PE_LEAKAGE_PARAMETERS> parameters = find_leakage_parameters(rail);
    if (!parameters)
        return std::nullopt;
    PE_LEAKAGE_TERM term = parameters->term(rail, voltage_mv, get_tt_to_max_ratio(rail));
    // The count is applied to the term itself. compute_static_power evaluates this same term, so
    // multiplying there again would count the blocks twice.
    term.a *= m_count;
    term.c *= m_count;
    return term;
}

double PE_JX_LEAKAGE::compute_static_power(UTN_MICRO_TNODES_ENUM rail, int voltage_mv) const
{
    const std::optional<PE_LEAKAGE_TERM> term = compute_leakage_term(rail, voltage_mv);
    return term ? term->power_at(get_junction_temperature()) : 0.0;
}

std::vector<const PE_BASE*> PE_JX_LEAKAGE::linked_descendants() const
{
    std::vector<const PE_BASE*> found;
    // Starting with this element in the set keeps a link back to it from adding it to its own
    // descendants; marking elements as they are pushed keeps one that is linked twice from being
    // listed twice.
    std::unordered_set<const PE_BASE*> seen = {this};
    std::vector<const PE_BASE*> pending = {this};
    while (!pending.empty())
    {
        const PE_BASE* element = pending.back();
        pending.pop_back();
        // If this element links B and C, and B links D, the result is B, D, C.
        const std::vector<LINK>& links = element->get_linked_power_elements();
        // Reversed onto the stack, so that links are visited in their order.
        for (auto link = links.rbegin(); link != links.rend(); ++link)
        {
            if (link->element != nullptr && seen.insert(link->element).second)
                pending.push_back(link->element);
        }
        if (element != this)
            found.push_back(element);
    }
    return found;
}

double PE_JX_LEAKAGE::get_total_leakage_power() const
{
    double power = PE::get_total_leakage_power();
    if (get_parent() != nullptr)
        return power;
    for (const PE_BASE* element : linked_descendants())
    {
        // Each element's own supplies: a linked top-level element does not
        // add its own tree a second time.
        const auto* pe = dynamic_cast<const PE*>(element);
        // The qualified call bypasses the virtual override, which would walk the links again for
        // an element without a parent.
        power += pe != nullptr ? pe->PE::get_total_leakage_power() : element->get_total_leakage_power();
    }
    return power;
}

void PE_JX_LEAKAGE::solve_junction_temperature()
{
    const THERMAL_VALUES& v = m_thermal_values;
    m_limited = false;
    m_stable = true;
    m_temperature_c = v.input_temperature;
    if (!v.auto_compute_tj)
        return;

    // Conductance to the surroundings and the temperature it leads to.
    const double theta_ja = v.theta_jc + v.theta_cs + v.theta_sa;
    double conductance = 0.0;
    double weighted_temperature = 0.0;
    if (theta_ja > 0.0)
    {
        conductance += 1.0 / theta_ja;
        weighted_temperature += v.ambient_temperature / theta_ja;
    }
    if (v.use_theta_jb && v.theta_jb > 0.0)
    {
        conductance += 1.0 / v.theta_jb;
        weighted_temperature += v.board_temperature / v.theta_jb;
    }
    // Without any heat path there is no iteration: the junction stays at ambient and the solution
    // counts as stable.
    double temperature = v.ambient_temperature;
    if (conductance > 0.0)
    {
        const double reference = weighted_temperature / conductance;
        m_stable = false;
        for (int step = 0; step < s_max_steps; ++step)
        {
            // Must precede the total below: compute_static_power reads the temperature through the
            // top-level element, so this assignment is what makes the leakage follow the trial.
            // With a 35 °C reference, 1 W/°C and 10 W in all, the next trial is 45 °C.
            m_temperature_c = temperature;
            const double next = reference + (m_total_non_leakage_power + get_total_leakage_power()) / conductance;
            const bool converged = std::fabs(next - temperature) < s_convergence_c;
            temperature = next;
            // A NaN counts as a runaway.
            if (!(temperature <= s_runaway_temperature_c))
                break;
            if (converged)
            {
                m_stable = true;
                break;
            }
        }
    }
    // The limit is applied after the iteration, not within it, so the stable flag describes the
    // unclamped solution.
    m_limited = temperature > v.max_junction_temperature;
    m_temperature_c = m_limited ? v.max_junction_temperature : temperature;
}

void PE_JX_LEAKAGE::annotate_power()
{
    // PE::annotate_power comes last because the supplies are to be evaluated at the temperature
    // settled here.
    if (get_parent() == nullptr)
        solve_junction_temperature();
    else
        m_temperature_c = get_junction_temperature();
    PE::annotate_power();
}

double PE_JX_LEAKAGE::get_vid_power_savings() const
{
    if (get_parent() != nullptr || get_attribute_value(s_supports_vid) != s_yes ||
        get_attribute_value(s_vid_setting) != s_on)
        return 0.0;

    double non_leakage = 0.0;
    for (const auto& [supply, watts] : m_non_leakage_power)
    {
        // Sums the core rail over all the voltages it was accumulated at.
        if (supply.first == PE_NODE_CORE_RAIL)
            non_leakage += watts;
    }
    // Non-leakage power is taken to scale with the square of the voltage: at 0.95 the factor is 1
    // - 0.9025 = 0.0975, so 10 W saves 0.975 W.
    double savings = non_leakage * (1.0 - s_vid_voltage_ratio * s_vid_voltage_ratio);

    std::vector<const PE_BASE*> elements = linked_descendants();
    // linked_descendants leaves out the element itself, whose own core-rail leakage counts too.
    elements.insert(elements.begin(), this);
    for (const PE_BASE* element : elements)
    {
        const auto* leakage = dynamic_cast<const PE_JX_LEAKAGE*>(element);
        if (leakage == nullptr)
            continue;
        const auto supply = leakage->get_power_supplies().find(PE_NODE_CORE_RAIL);
        if (supply == leakage->get_power_supplies().end())
            continue;
        // Rounded to whole millivolts, as compute_static_power takes an int: 900 mV becomes 855
        // mV. Both evaluations use the present junction temperature; the cooling that the lower
        // power would bring is not solved for.
        const int scaled_mv = static_cast<int>(std::lround(supply->second * s_vid_voltage_ratio));
        savings += leakage->compute_static_power(PE_NODE_CORE_RAIL, supply->second) -
                   leakage->compute_static_power(PE_NODE_CORE_RAIL, scaled_mv);
    }
    return std::max(savings, 0.0);
}
