#include "kazrin/pe_manager_kz.h"

#include "zan_exception.h"

PE_MANAGER_KZ::PE_MANAGER_KZ() : PE_MANAGER_BASE(ZAN_FAMILY::KAZRIN)
{
}

PE_MANAGER_KZ::~PE_MANAGER_KZ() = default;

double PE_MANAGER_KZ::get_dynamic_power_by_hier_categories(const std::string&,
                                                           unsigned,
                                                           const std::unordered_set<std::string>&)
{
    throw ZAN_EXCEPTION("Unsupported function", __FILE__, __LINE__);
}

void PE_MANAGER_KZ::get_rail_currents(const CONFIG_TYPE_SET&,
                                      const std::string&,
                                      int,
                                      double* leakage_current,
                                      double* standby_current,
                                      double* dynamic_current,
                                      double* total_current)
{
    set_outputs_to_zero(leakage_current, standby_current, dynamic_current, total_current);
}

DOUBLE_TRIPLE PE_MANAGER_KZ::get_per_rail_currents_for_categories(const std::unordered_set<std::string>&,
                                                                  const std::string&,
                                                                  int)
{
    throw ZAN_EXCEPTION("Unsupported function", __FILE__, __LINE__);
}

void PE_MANAGER_KZ::get_io_offchip_power(const CONFIG_TYPE_SET&,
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

double PE_MANAGER_KZ::get_dynamic_power_by_hier_category(std::unordered_set<std::string>,
                                                         std::unordered_set<std::string>)
{
    throw ZAN_EXCEPTION("This method is meaningful only for PE2 objects!", __FILE__, __LINE__);
}

void PE_MANAGER_KZ::check_fpll_only_banks(bool* banks_span_both_sides, bool* has_fpll_only_banks)
{
    *banks_span_both_sides = false;
    *has_fpll_only_banks = false;
}

std::string PE_MANAGER_KZ::get_core_rail_name()
{
    return "vccl";
}
