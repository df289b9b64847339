#pragma once

#include "jx_test_manager.h"

#include "pwx_pe/pe.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// The Jaxmoor test manager with element groups and thermal state that a test
// writes directly.
class JX_GROUP_TEST_MANAGER : public JX_TEST_MANAGER
{
public:
    typedef std::vector<std::pair<std::string, int>> SUPPLIES;           // (supply node-type name, mV)
    typedef std::vector<std::pair<std::string, std::string>> ATTRIBUTES; // (name, value)

    // Appends a group of an element of the named node type (no power
    // database) to the configuration.
    PE& add_group(const std::string& config_type,
                  const std::string& type_name,
                  uint32_t instances,
                  const SUPPLIES& supplies = {},
                  const ATTRIBUTES& attributes = {},
                  uint32_t config_id = 0)
    {
        auto element =
            std::make_unique<PE>(static_cast<int>(next_instance_number()), node_type(type_name), nullptr, nullptr);
        for (const auto& supply : supplies)
            element->add_power_supply(node_type(supply.first), supply.second);
        for (const auto& attribute : attributes)
            element->add_attribute(attribute.first, attribute.second, false);
        PE& added = *element;
        m_power_elements[config_type][config_id].push_back(PE_GROUP(std::move(element), instances, ""));
        return added;
    }

    // The thermal state that the last rebuild would have left.
    void set_thermal_state(bool auto_compute_tj, double max_junction_temperature, double leakage_at_max_tj)
    {
        m_auto_compute_tj = auto_compute_tj;
        m_max_junction_temperature = max_junction_temperature;
        m_leakage_power_at_max_tj = leakage_at_max_tj;
    }

    static UTN_MICRO_TNODES_ENUM node_type(const std::string& name)
    {
        return PE_BASE::utn_get_micro_tnode_enum_from_string(name);
    }
};
