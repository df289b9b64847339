#include "pe_manager_wv.h"

#include "zan_exception.h"

namespace
{
const char* const s_no_detailed_category = "Detailed category is meaningless for PE2 objects!";
} // namespace

PE_MANAGER_WV::PE_MANAGER_WV() : PE_MANAGER_BASE(ZAN_FAMILY::WAVENHOLT)
{
}

PE_MANAGER_WV::~PE_MANAGER_WV() = default;

bool PE_MANAGER_WV::pins_fit_in_banks(std::vector<std::string>& messages,
                                      const std::string&,
                                      const std::string&,
                                      const PE_TYPE_FILTER&,
                                      const CONFIG_TYPE_SET&,
                                      const std::string&,
                                      const std::string&)
{
    messages.clear();
    return true;
}

void PE_MANAGER_WV::get_per_rail_currents_after_vid(const CONFIG_TYPE_SET&,
                                                    const std::string&,
                                                    int,
                                                    double* leakage_current,
                                                    double* standby_current,
                                                    double* dynamic_current,
                                                    double* total_current)
{
    set_outputs_to_zero(leakage_current, standby_current, dynamic_current, total_current);
}

void PE_MANAGER_WV::get_per_rail_currents(const CONFIG_TYPE_SET&,
                                          const std::string&,
                                          int,
                                          double* leakage_current,
                                          double* standby_current,
                                          double* dynamic_current,
                                          double* total_current)
{
    set_outputs_to_zero(leakage_current, standby_current, dynamic_current, total_current);
}

void PE_MANAGER_WV::get_io_offchip_power(const CONFIG_TYPE_SET&,
                                         const PE_TYPE_FILTER&,
                                         const std::string&,
                                         double* leakage_static_power,
                                         double* other_static_power,
                                         double* dynamic_power,
                                         double* total_power,
                                         int)
{
    set_outputs_to_zero(leakage_static_power, other_static_power, dynamic_power, total_power);
}

double PE_MANAGER_WV::get_total_power_by_filter(RULE_PARAMETER_LIST::const_iterator,
                                                RULE_PARAMETER_LIST::const_iterator)
{
    throw ZAN_EXCEPTION(s_no_detailed_category, __FILE__, __LINE__);
}

double PE_MANAGER_WV::get_total_power_by_config_and_detailed_category(RULE_PARAMETER_LIST::const_iterator,
                                                                      RULE_PARAMETER_LIST::const_iterator,
                                                                      const std::vector<std::string>&)
{
    throw ZAN_EXCEPTION(s_no_detailed_category, __FILE__, __LINE__);
}

double PE_MANAGER_WV::get_power_by_detailed_categories(const std::string&,
                                                       unsigned,
                                                       RULE_PARAMETER_LIST::const_iterator,
                                                       RULE_PARAMETER_LIST::const_iterator)
{
    throw ZAN_EXCEPTION(s_no_detailed_category, __FILE__, __LINE__);
}

double PE_MANAGER_WV::get_power_by_detailed_category(const std::string&, unsigned, const std::string&)
{
    throw ZAN_EXCEPTION(s_no_detailed_category, __FILE__, __LINE__);
}
