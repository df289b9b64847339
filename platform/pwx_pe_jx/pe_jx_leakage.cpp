#include "pwx_pe_jx/pe_jx_leakage.h"

#include "pwx_pe_jx/pe_jx_categories.h"

const std::string PE_JX_LEAKAGE::s_top_level_type = "device_leakage";
const std::string PE_JX_LEAKAGE::s_top_level_name = "top_level_leakage";
const std::string PE_JX_LEAKAGE::s_device = "device";
const std::string PE_JX_LEAKAGE::s_base_device = "base_device";
const std::string PE_JX_LEAKAGE::s_binning = "binning";
const std::string PE_JX_LEAKAGE::s_binning_revision = "binning_revision";
const std::string PE_JX_LEAKAGE::s_power_characteristics = "power_characteristics";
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
    : PE(instance_number, node_type, pdb_root, parent)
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
    m_temperature_c = input_temperature;
}

void PE_JX_LEAKAGE::accumulate_non_leakage_power(UTN_MICRO_TNODES_ENUM supply, int voltage_mv, double watts)
{
    m_non_leakage_power[{supply, voltage_mv}] += watts;
    m_total_non_leakage_power += watts;
}
