#pragma once

#include "jaxmoor/pe_manager_jx.h"
#include "zan_configuration.h"

#include "make_field_value.h"

#include "pwx_pe_jx/pe_jx_leakage.h"

#include <memory>
#include <string>
#include <utility>

// The Jaxmoor manager as the Kazrin manager builds on it: the three
// operations that the family adds do nothing. Tests reach its members and
// set the main configuration's selection fields directly.
class JX_TEST_MANAGER : public PE_MANAGER_JX
{
public:
    JX_TEST_MANAGER() : PE_MANAGER_JX(ZAN_FAMILY::KAZRIN) {}

    void fill_thermal_calc_power_function(const RAIL_MAP&, bool) override {}
    void apply_heat_source_temperatures(const HEAT_SOURCE_VALUES&) override {}
    std::string get_icm_id() override { return std::string(); }

    // Replaces the main configuration by one with the selection fields as
    // texts; the temperature grade may be of another kind.
    void select(const std::string& family,
                const std::string& device,
                const std::string& xcvr_grade,
                const std::string& package,
                std::unique_ptr<FIELD_VALUE> temp_grade)
    {
        auto config = std::make_unique<ZAN_CONFIGURATION>();
        config->add_field(s_field_family, text(family));
        config->add_field(s_field_device, text(device));
        config->add_field(s_field_xcvr_grade, text(xcvr_grade));
        config->add_field(s_field_package, text(package));
        config->add_field(s_field_temp_grade, std::move(temp_grade));
        CONFIGURATION_LIST& list = m_configurations[s_thermal_calculations_config_type];
        list.clear();
        list.push_back(std::move(config));
    }
    void select(const std::string& family,
                const std::string& device,
                const std::string& xcvr_grade,
                const std::string& package,
                const std::string& temp_grade = "T")
    {
        select(family, device, xcvr_grade, package, text(temp_grade));
    }
    // The main configurations as stored (a test may add, drop or null them).
    CONFIGURATION_LIST& main_configurations() { return m_configurations[s_thermal_calculations_config_type]; }

    // A leakage element in a group of its own.
    PE_JX_LEAKAGE* add_leakage_element(UTN_MICRO_TNODES_ENUM type)
    {
        auto element =
            std::make_unique<PE_JX_LEAKAGE>(static_cast<int>(next_instance_number()), type, nullptr, nullptr);
        PE_JX_LEAKAGE* added = element.get();
        m_power_elements["leakage"][0].push_back(PE_GROUP(std::move(element), 1, ""));
        return added;
    }

    PE_JX_LEAKAGE* top_level_leakage_pe() const { return m_top_level_leakage_pe; }
    PKG_NETS_CACHE& pkg_nets_cache() { return m_pkg_nets_cache; }

    // The ten thermal inputs: all false or 0.
    bool thermal_inputs_are_zero() const
    {
        return m_input_temperature == 0.0 && m_max_junction_temperature == 0.0 && m_ambient_temperature == 0.0 &&
               m_board_temperature == 0.0 && m_theta_jc == 0.0 && m_theta_cs == 0.0 && m_theta_sa == 0.0 &&
               m_theta_jb == 0.0 && !m_use_theta_jb && !m_auto_compute_tj;
    }

private:
    static std::unique_ptr<FIELD_VALUE> text(const std::string& value)
    {
        return make_value(FIELD_DATA_TYPE::STRING, value);
    }
};
