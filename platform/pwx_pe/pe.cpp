/*
 * Computes the static, dynamic and routing power of one power element from its model, supplies,
 * port activity and temperature. The constructor loads leakage and capacitance; the setters then
 * supply the rest. annotate_power() must follow them: it takes a snapshot that the annotated
 * getters, calculate_total_power() without arguments and the dump read, and that later setter
 * calls leave as it is. The other power getters compute from the current inputs. Dynamic terms at
 * the element's own voltages are kept between calls, so a method that changes one of their inputs
 * must call forget_own_dynamic_terms().
 */
#include "pwx_pe/pe.h"

#include "ksb_mem/mem_strings.h"
#include "pwx_pe/pe_model_data.h"
#include "pwx_pe/pe_model_nodes.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <stdexcept>

namespace
{
std::string name_of(UTN_MICRO_TNODES_ENUM value)
{
    return utn_get_debug_string(value);
}

double volts(int voltage_mv)
{
    return voltage_mv / 1000.0;
}
} // namespace

// Without a pdb_root, or without a model child below it, the element has no leakage parameters and
// no port capacitances, so its static and port powers come out as 0. A fault in the model throws
// out of the constructor.
PE::PE(int instance_number, UTN_MICRO_TNODES_ENUM node_type, const UTN_DAG_NODE* pdb_root, PE* parent)
    : PE_BASE(node_type, parent), m_instance_number(instance_number), m_routing_rail(PE_NODE_CORE_RAIL)
{
    const UTN_DAG_NODE* model = pdb_root != nullptr ? pdb_root->get_child(PE_NODE_MODEL) : nullptr;
    if (model != nullptr)
        load_model(*model);
}

PE::~PE() = default;

// Reads everything into locals first and swaps them into the members at the end; the steps that
// can refuse the model must stay before the first member is changed.
void PE::load_model(const UTN_DAG_NODE& model)
{
    // Begins with the category the element already has, which stays when the model names none.
    PE_DETAILED_POWER_CATEGORY_ENUM category = get_detailed_power_category();
    if (const UTN_DAG_NODE* node = model.get_child(PE_NODE_DETAILED_CATEGORY))
    {
        const UTN_VARIANT& value = node->get_stored_value();
        if (value.get_kind() != UTN_VARIANT::KIND::TEXT)
            throw node->error("detailed_category must be the text of a detailed power category");
        category = pe_get_pe_detailed_power_category_enum_by_string(value.get_text().c_str());
        if (category == PE_DETAILED_POWER_CATEGORY_INVALID)
            throw node->error("unknown detailed power category \"" + value.get_text() + "\"");
    }

    const std::unordered_map<UTN_MICRO_TNODES_ENUM, PE_LEAKAGE_PARAMETERS> read_leakage =
        PE_LEAKAGE_PARAMETERS::read_supplies(model);
    // Each rail occurs once in the map, so the order in this list does not matter to
    // compute_leakage_term(), which searches it from the front.
    std::vector<std::pair<UTN_MICRO_TNODES_ENUM, PE_LEAKAGE_PARAMETERS>> leakage(read_leakage.begin(),
                                                                                 read_leakage.end());

    // The map sorts by rail and then by port. The vector copied from it keeps that order, which
    // the binary search in compute_dynamic_power() needs.
    std::map<RAIL_PORT, double> read_capacitance;
    std::vector<UTN_MICRO_TNODES_ENUM> gated_ports;
    std::vector<UTN_MICRO_TNODES_ENUM> unrouted_ports;
    if (const UTN_DAG_NODE* ports = model.get_child(PE_NODE_PORTS))
        pe_for_each_child(*ports, [&](const UTN_DAG_NODE& port) {
            const bool gated = pe_read_number(port, PE_NODE_GATED_BY_STATIC_PROBABILITY) != 0.0;
            if (gated)
                gated_ports.push_back(port.get_type());
            // A gated port (an output stage) switches a load of its own, as
            // does a port marked off the routing (a clock of a dedicated
            // network): neither travels the element's routing.
            if (gated || pe_read_number(port, PE_NODE_OFF_ROUTING) != 0.0)
                unrouted_ports.push_back(port.get_type());
            // The children of a port are its rails, apart from the two flag nodes, which must be
            // skipped or they would be stored as rails with a capacitance.
            pe_for_each_child(port, [&](const UTN_DAG_NODE& rail) {
                if (rail.get_type() != PE_NODE_GATED_BY_STATIC_PROBABILITY && rail.get_type() != PE_NODE_OFF_ROUTING)
                    read_capacitance[{rail.get_type(), port.get_type()}] =
                        pe_read_non_negative(rail, PE_NODE_CAPACITANCE);
            });
        });
    // Both lists are searched with std::binary_search, which needs them sorted; the model may list
    // its ports in any order.
    std::sort(gated_ports.begin(), gated_ports.end());
    std::sort(unrouted_ports.begin(), unrouted_ports.end());
    std::vector<std::pair<RAIL_PORT, double>> capacitance(read_capacitance.begin(), read_capacitance.end());

    const double routing_capacitance = pe_read_non_negative(model, PE_NODE_ROUTING_CAPACITANCE);

    // Nothing changes unless the whole model was read.
    set_detailed_power_category(category);
    m_leakage.swap(leakage);
    m_capacitance.swap(capacitance);
    m_routing_capacitance = routing_capacitance;
    m_gated_ports.swap(gated_ports);
    m_unrouted_ports.swap(unrouted_ports);
    // The swapped-in capacitances and gated ports are inputs of the kept dynamic terms, so terms
    // computed before this point no longer hold.
    forget_own_dynamic_terms();
}

// Adds a supply or, for a rail already present, replaces its voltage. 0 mV is accepted and gives
// no dynamic power; a negative voltage is refused before anything is stored.
void PE::add_power_supply(UTN_MICRO_TNODES_ENUM rail, int voltage_mv)
{
    if (voltage_mv < 0)
        throw std::runtime_error("Supply " + name_of(rail) + " of power element " + name_of(get_type()) +
                                 " cannot have the negative voltage " + std::to_string(voltage_mv) + " mV");
    m_supplies[rail] = voltage_mv;
    // The second list holds the same rails sorted by type. lower_bound finds either the rail's
    // entry or the place where a new one keeps the order, and both containers must be updated
    // together.
    const auto by_rail =
        std::lower_bound(m_supplies_by_rail.begin(), m_supplies_by_rail.end(), rail,
                         [](const auto& entry, UTN_MICRO_TNODES_ENUM wanted) { return entry.first < wanted; });
    if (by_rail != m_supplies_by_rail.end() && by_rail->first == rail)
        by_rail->second = voltage_mv;
    else
        m_supplies_by_rail.emplace(by_rail, rail, voltage_mv);
    forget_own_dynamic_terms();
}

// Registers a port for the power sums. A port that has a capacitance and a toggle rate but was
// never registered adds nothing to a rail's sum or to the total. A repeated port is ignored, as it
// would count twice.
void PE::add_bcm_port_name(UTN_MICRO_TNODES_ENUM port)
{
    for (UTN_MICRO_TNODES_ENUM known : m_port_names)
    {
        if (known == port)
            return;
    }
    m_port_names.push_back(port);
    // m_port_rates runs parallel to m_port_names. Taking the rate set so far, or 0, lets the name
    // and the rate be given in either order.
    m_port_rates.push_back(get_toggle_rate(port));
    forget_own_dynamic_terms();
}

// Stores the rate by port and refreshes its copy in m_port_rates, which compute_routing_power()
// reads. A port not registered yet gets its copy later, in add_bcm_port_name(). Negative, infinite
// and NaN rates are refused.
void PE::set_toggle_rate(UTN_MICRO_TNODES_ENUM port, float toggle_rate)
{
    if (!std::isfinite(toggle_rate) || toggle_rate < 0.0F)
        throw std::runtime_error("Port " + name_of(port) + " of power element " + name_of(get_type()) +
                                 " needs a toggle rate of 0 or more transitions per second, not " +
                                 std::to_string(toggle_rate));
    m_ports[port].toggle_rate = toggle_rate;
    forget_own_dynamic_terms();
    for (size_t index = 0; index < m_port_names.size(); ++index)
    {
        if (m_port_names[index] == port)
            m_port_rates[index] = toggle_rate;
    }
}

void PE::set_static_probability(UTN_MICRO_TNODES_ENUM port, float probability)
{
    // The negated range test refuses a NaN as well, for which a plain "below 0 or above 1" would
    // be false.
    if (!(probability >= 0.0F && probability <= 1.0F))
        throw std::runtime_error("Port " + name_of(port) + " of power element " + name_of(get_type()) +
                                 " needs a static probability from 0 to 1, not " + std::to_string(probability));
    PORT& entry = m_ports[port];
    entry.static_probability = probability;
    // Tells a given probability of 0 from none given: on a gated port the first stops the
    // switching altogether, the second leaves it at full rate.
    entry.has_static_probability = true;
    forget_own_dynamic_terms();
}

void PE::set_port_mapping_found(UTN_MICRO_TNODES_ENUM port, bool found)
{
    // The kept dynamic terms stay, as no power depends on this flag; only the getter and the dump
    // read it.
    m_ports[port].mapping_found = found;
}

void PE::set_local_heat_source(const PE_LOCAL_HEAT_SOURCE& heat_source)
{
    m_local_heat_source = heat_source;
}

void PE::set_global_heat_source(const PE_GLOBAL_HEAT_SOURCE& heat_source)
{
    m_global_heat_source = heat_source;
}

float PE::get_toggle_rate(UTN_MICRO_TNODES_ENUM port) const
{
    const auto found = m_ports.find(port);
    return found == m_ports.end() ? 0.0F : found->second.toggle_rate;
}

// Gives 0 both for a probability of 0 and for a port without one, so compute_dynamic_power() looks
// at the port's entry itself instead of calling this.
float PE::get_static_probability(UTN_MICRO_TNODES_ENUM port) const
{
    const auto found = m_ports.find(port);
    return found == m_ports.end() ? 0.0F : found->second.static_probability;
}

bool PE::get_port_mapping_found(UTN_MICRO_TNODES_ENUM port) const
{
    const auto found = m_ports.find(port);
    return found != m_ports.end() && found->second.mapping_found;
}

// A rail the element lacks reads as 0 mV, which the dynamic and routing formulas take as no power.
int PE::supply_voltage(UTN_MICRO_TNODES_ENUM rail) const
{
    const auto found = m_supplies.find(rail);
    return found == m_supplies.end() ? 0 : found->second;
}

// Returns no term for a rail without leakage parameters. It does not ask whether the element has
// that supply; the callers see to that.
std::optional<PE_LEAKAGE_TERM> PE::compute_leakage_term(UTN_MICRO_TNODES_ENUM rail, int voltage_mv) const
{
    for (const auto& [known, parameters] : m_leakage)
    {
        if (known == rail)
            return parameters.term(rail, voltage_mv, 1.0);
    }
    return std::nullopt;
}

double PE::compute_static_power(UTN_MICRO_TNODES_ENUM rail, int voltage_mv) const
{
    const std::optional<PE_LEAKAGE_TERM> term = compute_leakage_term(rail, voltage_mv);
    return term ? term->power_at(m_temperature_c) : 0.0;
}

// The kept dynamic terms survive a change of temperature, as only leakage depends on it;
// total_power_at() compares the temperature before it reuses a kept total. A value that is not
// finite is refused and the old one stays.
void PE::set_temperature(double temperature_c)
{
    if (!std::isfinite(temperature_c))
        throw std::runtime_error("Power element " + name_of(get_type()) + " needs a finite junction temperature, not " +
                                 std::to_string(temperature_c));
    m_temperature_c = temperature_c;
}

// Gives one (rail, port) term at any voltage. A pair without a capacitance, or a voltage of 0 or
// less, gives 0; without that test the square would turn a negative voltage into a positive power.
double PE::compute_dynamic_power(UTN_MICRO_TNODES_ENUM rail, UTN_MICRO_TNODES_ENUM port, int voltage_mv) const
{
    const RAIL_PORT key(rail, port);
    const auto found =
        std::lower_bound(m_capacitance.begin(), m_capacitance.end(), key,
                         [](const auto& entry, const RAIL_PORT& wanted) { return entry.first < wanted; });
    if (found == m_capacitance.end() || found->first != key || voltage_mv <= 0)
        return 0.0;
    const double v = volts(voltage_mv);
    // A gated port given a static probability (an enable) switches only
    // while it is enabled; every other port switches all the time.
    double enabled = 1.0;
    if (std::binary_search(m_gated_ports.begin(), m_gated_ports.end(), port))
    {
        const auto entry = m_ports.find(port);
        if (entry != m_ports.end() && entry->second.has_static_probability)
            enabled = entry->second.static_probability;
    }
    // Half the capacitance times voltage squared times transitions per second. With 2e-9 F, 1000
    // mV and 1e6 transitions per second this is 0.001 W; a gated port with a static probability of
    // 0.25 gives 0.00025 W.
    return 0.5 * found->second * v * v * get_toggle_rate(port) * enabled;
}

// Uses the mean rate of the registered ports that are not marked as unrouted, so the number of
// ports alone does not raise the routing power.
double PE::compute_routing_power(int core_voltage_mv) const
{
    if (core_voltage_mv <= 0)
        return 0.0;
    // The routing carries what the element's routed ports carry.
    double rate_sum = 0.0;
    size_t ports = 0;
    for (size_t index = 0; index < m_port_names.size(); ++index)
    {
        if (std::binary_search(m_unrouted_ports.begin(), m_unrouted_ports.end(), m_port_names[index]))
            continue;
        rate_sum += m_port_rates[index];
        ++ports;
    }
    // An element whose ports are all unrouted, or that has none, would divide by 0 here.
    if (ports == 0)
        return 0.0;
    const double v = volts(core_voltage_mv);
    // Routed rates of 100 and 300 give a mean of 200, whatever an unrouted third port does. With
    // 2e-9 F at 1000 mV that is 2e-7 W.
    return 0.5 * m_routing_capacitance * v * v * (rate_sum / static_cast<double>(ports));
}

// Freezes the powers at the present supplies, rates and temperature. Call it again after changing
// an input, or the annotated getters and the dump go on reporting the former values.
void PE::annotate_power()
{
    // Built through the containers whose walk order the total keeps (the
    // static powers in hash order, the dynamic ones by rail and port), then
    // kept compactly in that order.
    std::unordered_map<UTN_MICRO_TNODES_ENUM, double> annotated_static;
    std::map<RAIL_PORT, double> annotated_dynamic;
    std::vector<std::pair<UTN_MICRO_TNODES_ENUM, double>> annotated_rail_dynamic;
    annotated_rail_dynamic.reserve(m_supplies.size());
    // The dynamic terms at the own voltages are those the total keeps.
    const std::vector<double>& terms = own_dynamic_terms();
    // Runs through the terms in step with the two loops below. They must visit supplies and ports
    // in the same order as own_dynamic_terms(), or a term would be booked under the wrong pair.
    size_t term = 0;
    for (const auto& [rail, voltage_mv] : m_supplies)
    {
        annotated_static[rail] = compute_static_power(rail, voltage_mv);
        // The rail's sum over the ports in their order, as
        // get_dynamic_power(rail, true) gives it.
        double rail_dynamic = 0.0;
        for (UTN_MICRO_TNODES_ENUM port : m_port_names)
        {
            const double watts = terms[term++];
            // Most (rail, port) pairs of an element have no capacitance and
            // draw nothing: a pair not kept reads as 0 and adds nothing to
            // the total, so only the others are kept.
            if (watts != 0.0 || std::signbit(watts))
                annotated_dynamic[{rail, port}] = watts;
            // Added whether or not the pair was kept, so the rail's sum covers all ports.
            rail_dynamic += watts;
        }
        annotated_rail_dynamic.emplace_back(rail, rail_dynamic);
    }
    // own_dynamic_terms() also brings m_own_routing up to date, so this line must stay after that
    // call.
    m_annotated_routing = m_own_routing;
    // One list holds three blocks: a static power per rail, a dynamic sum per rail, then the kept
    // (rail, port) terms. With 2 rails, entries 0 and 1 are static, 2 and 3 are sums, and the
    // pairs begin at 4. The first two blocks use the rail for both halves of the key.
    std::vector<ANNOTATED> annotated;
    annotated.reserve(annotated_static.size() + annotated_rail_dynamic.size() + annotated_dynamic.size());
    for (const auto& [rail, watts] : annotated_static)
        annotated.push_back({{rail, rail}, watts});
    for (const auto& [rail, watts] : annotated_rail_dynamic)
        annotated.push_back({{rail, rail}, watts});
    // The map delivers its pairs sorted, and the binary search in get_dynamic_power() relies on
    // this.
    annotated.insert(annotated.end(), annotated_dynamic.begin(), annotated_dynamic.end());
    m_annotated.swap(annotated);
    // The readers find the blocks by this count: the sums begin at it and the pairs at twice it,
    // so it must change together with m_annotated.
    m_annotated_rails = static_cast<uint32_t>(annotated_rail_dynamic.size());
    // An element is annotated once its inputs are set: the lists that grew
    // one entry at a time keep what they hold and no more, as a large
    // design keeps tens of thousands of elements.
    m_supplies_by_rail.shrink_to_fit();
    m_port_names.shrink_to_fit();
    m_port_rates.shrink_to_fit();
    m_ports.shrink_to_fit();
    trim_attributes();
}

// The type of the second argument picks the overload: a bool chooses between snapshot and current
// inputs, an int is a voltage in mV. The snapshot's sum is read from the second block, which
// begins at m_annotated_rails.
double PE::get_dynamic_power(UTN_MICRO_TNODES_ENUM rail, bool annotated) const
{
    if (annotated)
        return annotated_rail_power(m_annotated_rails, rail);
    double power = 0.0;
    for (UTN_MICRO_TNODES_ENUM port : m_port_names)
        power += get_dynamic_power(rail, port, annotated);
    return power;
}

double PE::get_dynamic_power(UTN_MICRO_TNODES_ENUM rail, UTN_MICRO_TNODES_ENUM port, bool annotated) const
{
    if (!annotated)
        return m_supplies.count(rail) == 0 ? 0.0 : compute_dynamic_power(rail, port, supply_voltage(rail));
    const RAIL_PORT key(rail, port);
    // Skips the two blocks with one entry per rail. They are not sorted together with the pairs,
    // and their (rail, rail) keys would mislead the search.
    const auto dynamic = m_annotated.begin() + 2 * static_cast<std::ptrdiff_t>(m_annotated_rails);
    const auto found =
        std::lower_bound(dynamic, m_annotated.end(), key,
                         [](const auto& entry, const RAIL_PORT& wanted) { return entry.first < wanted; });
    return found == m_annotated.end() || found->first != key ? 0.0 : found->second;
}

double PE::get_static_power(UTN_MICRO_TNODES_ENUM rail, bool annotated) const
{
    if (!annotated)
        return m_supplies.count(rail) == 0 ? 0.0 : compute_static_power(rail, supply_voltage(rail));
    return annotated_rail_power(0, rail);
}

// Searches one block of m_annotated_rails entries from first on: 0 for the static powers,
// m_annotated_rails for the dynamic sums. The rails stand in no sorted order, hence the plain
// scan. An unknown rail, or an empty snapshot, gives 0.
double PE::annotated_rail_power(size_t first, UTN_MICRO_TNODES_ENUM rail) const
{
    for (size_t entry = first; entry < first + m_annotated_rails && entry < m_annotated.size(); ++entry)
    {
        if (m_annotated[entry].first.first == rail)
            return m_annotated[entry].second;
    }
    return 0.0;
}

double PE::get_routing_power(bool annotated) const
{
    return annotated ? m_annotated_routing : compute_routing_power(supply_voltage(PE_NODE_CORE_RAIL));
}

// Evaluates a supply of the element at another voltage, at the current temperature. A rail it
// lacks, or a voltage of 0 or less, gives 0 and no error.
double PE::get_static_power(UTN_MICRO_TNODES_ENUM rail, int voltage_mv) const
{
    if (m_supplies.count(rail) == 0 || voltage_mv <= 0)
        return 0.0;
    return compute_static_power(rail, voltage_mv);
}

double PE::get_dynamic_power(UTN_MICRO_TNODES_ENUM rail, int voltage_mv) const
{
    if (m_supplies.count(rail) == 0 || voltage_mv <= 0)
        return 0.0;
    double power = 0.0;
    for (UTN_MICRO_TNODES_ENUM port : m_port_names)
        power += compute_dynamic_power(rail, port, voltage_mv);
    return power;
}

// Needs the core rail among the supplies: without it the element draws no routing power, whatever
// voltage is asked for.
double PE::get_routing_power(int core_voltage_mv) const
{
    if (m_supplies.count(PE_NODE_CORE_RAIL) == 0)
        return 0.0;
    return compute_routing_power(core_voltage_mv);
}

// Adds up the snapshot and so ignores inputs changed since annotate_power(). total_power_at() uses
// the current inputs and adds in another order, so the two may differ in the last digits even for
// equal inputs.
double PE::calculate_total_power() const
{
    double power = m_annotated_routing;
    // The static powers, then the (rail, port) ones: the rails' sums between
    // them are not added again.
    for (size_t entry = 0; entry < m_annotated_rails; ++entry)
        power += m_annotated[entry].second;
    for (size_t entry = 2 * static_cast<size_t>(m_annotated_rails); entry < m_annotated.size(); ++entry)
        power += m_annotated[entry].second;
    return power;
}

double PE::calculate_total_power(const PE_RAIL_VOLTAGES& rail_voltages) const
{
    return total_power_at(rail_voltages);
}

// Computes the dynamic term of each supply and registered port at the own voltages, supply by
// supply, and keeps the list until an input changes. For 2 supplies and 3 ports, the terms of the
// second supply are entries 3 to 5. The reference is to the kept list, so it must not be used
// across a setter call.
const std::vector<double>& PE::own_dynamic_terms() const
{
    if (m_own_dynamic_valid)
        return m_own_dynamic;
    m_own_dynamic.clear();
    m_own_dynamic.reserve(static_cast<size_t>(m_supplies.size()) * m_port_names.size());
    for (const auto& [rail, voltage_mv] : m_supplies)
    {
        for (UTN_MICRO_TNODES_ENUM port : m_port_names)
            m_own_dynamic.push_back(compute_dynamic_power(rail, port, voltage_mv));
    }
    // Filled under the same flag as the terms; m_own_routing is therefore valid only after this
    // method has run.
    m_own_routing = compute_routing_power(supply_voltage(PE_NODE_CORE_RAIL));
    m_own_dynamic_valid = true;
    return m_own_dynamic;
}

// Computes the total with some supplies moved to other voltages; a rail not named in rail_voltages
// keeps its own. Named rails the element does not have are ignored.
double PE::total_power_at(const PE_RAIL_VOLTAGES& rail_voltages) const
{
    bool own_voltages = true;
    if (!rail_voltages.empty())
    {
        for (const auto& [rail, own_mv] : m_supplies)
        {
            const auto given = rail_voltages.find(rail);
            // One differing voltage is enough to leave the quick path. With an own voltage of 900
            // mV, a given 900 still uses the kept terms, while 950 has every rail computed afresh.
            if (given != rail_voltages.end() && given->second != own_mv)
            {
                own_voltages = false;
                break;
            }
        }
    }
    if (own_voltages)
    {
        // A kept total holds only for the exact temperature it was computed at, since the leakage
        // in it follows the temperature.
        const bool keep = keeps_own_total();
        if (keep && m_own_total_valid && m_own_total_temperature_c == m_temperature_c)
            return m_own_total;
        // The same sum as below, term by term in the same order, with the
        // dynamic terms kept: only the leakage follows the temperature.
        const std::vector<double>& terms = own_dynamic_terms();
        double power = 0.0;
        size_t term = 0;
        for (const auto& [rail, own_mv] : m_supplies)
        {
            power += compute_static_power(rail, own_mv);
            for (size_t port = 0; port < m_port_names.size(); ++port)
                power += terms[term++];
        }
        // Read after own_dynamic_terms() above, which sets it, and added last, as the other path
        // does; another order could change the last digits.
        power += m_own_routing;
        if (keep)
        {
            m_own_total = power;
            m_own_total_temperature_c = m_temperature_c;
            m_own_total_valid = true;
        }
        return power;
    }

    double power = 0.0;
    // Stays 0 when the element has no core rail, and compute_routing_power() then returns 0.
    int core_voltage_mv = 0;
    for (const auto& [rail, own_mv] : m_supplies)
    {
        const auto given = rail_voltages.find(rail);
        const int voltage_mv = given == rail_voltages.end() ? own_mv : given->second;
        // Own voltages were checked when they were added, so only a given one can be negative. It
        // is an error here, while the getters for a single rail answer it with 0.
        if (voltage_mv < 0)
            throw std::runtime_error("Power element " + name_of(get_type()) +
                                     " cannot be evaluated at the negative voltage " + std::to_string(voltage_mv) +
                                     " mV of supply " + name_of(rail));
        if (rail == PE_NODE_CORE_RAIL)
            core_voltage_mv = voltage_mv;
        power += compute_static_power(rail, voltage_mv);
        for (UTN_MICRO_TNODES_ENUM port : m_port_names)
            power += compute_dynamic_power(rail, port, voltage_mv);
    }
    return power + compute_routing_power(core_voltage_mv);
}

// Works from the current supplies and temperature, not from the snapshot, and leaves out the
// dynamic and routing parts.
double PE::get_total_leakage_power() const
{
    double power = 0.0;
    for (const auto& [rail, voltage_mv] : m_supplies)
        power += compute_static_power(rail, voltage_mv);
    return power;
}

// Passes no voltages, so each supply is taken at its own. The terms can be handed over as power
// functions because both names denote the same type.
std::vector<PE_LEAKAGE_TERM> PE::get_leakage_terms() const
{
    std::vector<PE_LEAKAGE_TERM> terms;
    get_leakage_power_functions(terms, PE_RAIL_VOLTAGES());
    return terms;
}

// Appends to the list without clearing it, so several elements can add to one list. The terms
// carry no power yet; the temperature is applied when a term is evaluated.
void PE::get_leakage_power_functions(std::vector<PE_STATIC_POWER_FUNCTION>& functions,
                                     const PE_RAIL_VOLTAGES& rail_voltages) const
{
    for (const auto& [rail, own_mv] : m_supplies)
    {
        const auto given = rail_voltages.find(rail);
        const int voltage_mv = given == rail_voltages.end() ? own_mv : given->second;
        // Supplies at 0 mV or less add no term, and a negative given voltage is skipped here
        // rather than refused as in total_power_at().
        if (voltage_mv <= 0)
            continue;
        if (const std::optional<PE_LEAKAGE_TERM> term = compute_leakage_term(rail, voltage_mv))
            functions.push_back(*term);
    }
}

// Gives the default answer: the default sigma for the rails already in the map, the default
// multiplier, and false. It adds no rails and leaves the last argument untouched.
bool PE::get_mos_sigma_factors(PE_RAIL_FACTORS& sigma_factors, double& savings_multiplier, PE_RAIL_INTEGERS&) const
{
    for (auto& [rail, sigma] : sigma_factors)
        sigma = s_default_mos_sigma;
    savings_multiplier = s_default_mos_multiplier;
    return false;
}

// Writes the element as text if it passes the filter: "all" in any case, or the name of its own or
// its top-level node type. An unknown name prints nothing and raises no error. The powers come
// from the last annotate_power(), while voltages, rates and temperature are the current ones.
void PE::dump_power_element_details(std::ostream& out, const std::string& filter, bool exclude_zero_power) const
{
    std::string lower_filter = filter;
    stl_tolower(lower_filter);
    if (lower_filter != "all")
    {
        const UTN_MICRO_TNODES_ENUM wanted = utn_get_utn_micro_tnodes_enum_by_string(filter.c_str());
        if (wanted == UTN_MICRO_TNODES_INVALID || (wanted != get_type() && wanted != get_top_level_type()))
            return;
    }
    const double total = calculate_total_power();
    // Only an exact 0 counts as no power, so a tiny leakage still has the element printed.
    if (exclude_zero_power && total == 0.0)
        return;

    // Built in a stream of its own, so the precision set here does not stick to the caller's
    // stream.
    std::ostringstream text;
    text.precision(9);
    text << "POWER_ELEMENT " << m_instance_number << "\n";
    text << "  NAME = " << get_name() << "\n";
    text << "  TYPE = " << name_of(get_top_level_type()) << ":" << name_of(get_type()) << "\n";
    text << "  DETAILED_POWER_CATEGORY = " << pe_get_debug_string(get_detailed_power_category()) << "\n";
    text << "  BANK_ID = " << get_bank_id() << "\n";
    text << "  GLOBAL_HEAT_SOURCE = " << m_global_heat_source.str() << "\n";
    text << "  LOCAL_HEAT_SOURCE = " << m_local_heat_source.str() << "\n";
    text << "  TEMPERATURE = " << m_temperature_c << " C\n";
    for (const auto& [name, value] : get_attributes())
        text << "  ATTRIBUTE " << name << " = " << value << "\n";
    for (const auto& [rail, voltage_mv] : m_supplies)
        text << "  SUPPLY " << name_of(rail) << " = " << voltage_mv << " mV: static " << get_static_power(rail, true)
             << " W, dynamic " << get_dynamic_power(rail, true) << " W\n";
    for (UTN_MICRO_TNODES_ENUM port : m_port_names)
        text << "  PORT " << name_of(port) << ": toggle rate " << get_toggle_rate(port) << " /s, static probability "
             << get_static_probability(port) << ", mapping " << (get_port_mapping_found(port) ? "found" : "not found")
             << "\n";
    text << "  ROUTING_POWER = " << m_annotated_routing << " W\n";
    text << "  TOTAL_POWER = " << total << " W\n";
    out << text.str();
}

// Follows the path one child at a time and gives null as soon as a step is missing. An empty path
// returns the root itself, and a null root gives null.
const UTN_DAG_NODE* PE::move_to_micro_tnode(const UTN_DAG_NODE* root, const std::vector<UTN_MICRO_TNODES_ENUM>& path)
{
    const UTN_DAG_NODE* node = root;
    for (std::size_t i = 0; i < path.size() && node != nullptr; ++i)
        node = node->get_child(path[i]);
    return node;
}

// Reads a number at the end of a path. On false, whether for a missing node, a node without a
// value or a value that is no number, data keeps what it held, so a caller can set a default
// beforehand.
bool PE::get_data_from_dag(const UTN_DAG_NODE* node, double& data, const std::vector<UTN_MICRO_TNODES_ENUM>& path)
{
    const UTN_DAG_NODE* end = move_to_micro_tnode(node, path);
    if (end == nullptr || !end->has_stored_value())
        return false;
    const UTN_VARIANT& value = end->get_stored_value();
    if (value.get_kind() != UTN_VARIANT::KIND::FLOAT && value.get_kind() != UTN_VARIANT::KIND::INT)
        return false;
    data = static_cast<double>(value.to_float());
    return true;
}
