// The rail currents of a Jaxmoor device: the currents that the elements fed
// by a rail's package nets draw at one voltage.

#include "jaxmoor/pe_manager_jx.h"

#include "helpers.h"
#include "jaxmoor/pe_manager_jx_internal.h"
#include "zan_exception.h"

#include "hrx_utn/utn_micro_tnodes.h"

#include <algorithm>

// Sums, for one rail at one voltage, the leakage, standby and dynamic currents of the elements in
// m_power_elements. A current is the element's power on a net divided by the volts and multiplied
// by its instances. Two device-data maps of package nets decide which nets count for an element,
// and a net counts only when the element's own supply on it has exactly the requested voltage. The
// two entry points at the end throw a not-supported exception instead of computing currents.
void PE_MANAGER_JX::calculate_per_rail_currents()
{
}

// The outputs are cleared before the voltage is checked, so a caller gets zeros rather than stale
// numbers for a voltage below 1 mV. Matching elements are added through the four pointers without
// a null check, so they must point to real storage.
void PE_MANAGER_JX::get_rail_currents(const CONFIG_TYPE_SET& config_types,
                                      const std::string& rail_name,
                                      int voltage_mv,
                                      double* leakage_current,
                                      double* standby_current,
                                      double* dynamic_current,
                                      double* total_current)
{
    set_outputs_to_zero(leakage_current, standby_current, dynamic_current, total_current);
    // The voltage is the divisor of the currents below, so zero must not get past this point.
    if (voltage_mv < 1)
        return;

    const double volts = HELPERS::volts_from_millivolts(voltage_mv);
    const std::string core_rail = get_core_rail_name();
    // The package-net maps of the rail, read once per call when the first
    // group is reached, so a design without elements reads no device data.
    bool maps_built = false;
    PKG_NET_DESTINATIONS destinations;
    PKG_NET_BLOCK_NETS block_nets;
    const std::vector<std::string> rail_only = {rail_name};
    for (const auto& [config_type, id_groups] : m_power_elements)
    {
        // An empty set of types means no filter: all configuration types are summed.
        if (!config_types.empty() && config_types.count(config_type) == 0)
            continue;
        for (const auto& id_group : id_groups)
        {
            for (const PE_GROUP& group : id_group.second)
            {
                if (!maps_built)
                {
                    get_pkg_net_destinations(destinations, rail_name);
                    get_pkg_nets_device_node(block_nets, rail_name);
                    maps_built = true;
                }
                ZAN_ASSERT(group.pe != nullptr);
                const PE& element = *group.pe;
                const double instances = static_cast<double>(static_cast<unsigned>(group.instances));

                // The nets the element draws on: those that feed it as a
                // destination of the rail and the rail itself; none when the
                // rail reaches it under another block-side net; else the rail.
                std::vector<std::string> nets;
                const auto fed = destinations.find(element.get_name());
                if (fed != destinations.end())
                {
                    nets = fed->second;
                    // The rail is added only when the list lacks it, since a net listed twice
                    // would have its currents summed twice.
                    if (std::find(nets.begin(), nets.end(), rail_name) == nets.end())
                        nets.push_back(rail_name);
                }
                else if (block_nets.count(element.get_name()) == 0)
                {
                    nets = rail_only;
                }

                for (const std::string& net : nets)
                {
                    const UTN_MICRO_TNODES_ENUM supply = PE_BASE::utn_get_micro_tnode_enum_from_string(net);
                    const auto voltage = element.get_power_supplies().find(supply);
                    // The match is exact in millivolts: an element at 850 adds nothing to a
                    // request for 900.
                    if (voltage == element.get_power_supplies().end() || voltage->second != voltage_mv)
                        continue;
                    // Power over volts gives the current of one instance: 1.8 of static power at
                    // 900 mV with 3 instances gives 1.8 / 0.9 * 3 = 6.
                    const double static_current = element.get_static_power(supply, true) / volts * instances;
                    if (element.get_power_category() == PE_POWER_CATEGORY_LEAKAGE)
                        *leakage_current += static_current;
                    else
                        *standby_current += static_current;
                    *total_current += static_current;
                    for (const UTN_MICRO_TNODES_ENUM port : element.get_bcm_port_names())
                    {
                        const double current = element.get_dynamic_power(supply, port, true) / volts * instances;
                        *dynamic_current += current;
                        *total_current += current;
                    }
                    // Routing power is asked for without a supply, so it is tied to the core
                    // rail's net; adding it for other nets too would count it more than once.
                    if (net == core_rail)
                    {
                        const double current = element.get_routing_power(true) / volts * instances;
                        *dynamic_current += current;
                        *total_current += current;
                    }
                }
            }
        }
    }
}

void PE_MANAGER_JX::get_per_rail_currents_after_vid(const CONFIG_TYPE_SET&,
                                                    const std::string&,
                                                    int,
                                                    double*,
                                                    double*,
                                                    double*,
                                                    double*)
{
    // The parameters are unnamed because none is read, and the caller's outputs keep their values.
    throw ZAN_EXCEPTION(jx_internal::s_not_supported, __FILE__, __LINE__);
}

void PE_MANAGER_JX::get_per_rail_currents(const CONFIG_TYPE_SET&,
                                          const std::string&,
                                          int,
                                          double*,
                                          double*,
                                          double*,
                                          double*)
{
    throw ZAN_EXCEPTION(jx_internal::s_not_supported, __FILE__, __LINE__);
}
