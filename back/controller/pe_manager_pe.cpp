#include "pe_manager_pe.h"

#include "not_implemented_yet.h"
#include "zan_exception.h"

template class PE_MANAGER<PE, PE_IMPL_DATA_NONE>;

PE_MANAGER_PE::PE_MANAGER_PE(ZAN_FAMILY family) : PE_MANAGER<PE, PE_IMPL_DATA_NONE>(family)
{
}

PE_MANAGER_PE::~PE_MANAGER_PE() = default;

void PE_MANAGER_PE::annotate_power(const std::string& config_type, unsigned config_id, const PE_SCOPE& scope)
{
    for_each_pe_group(*this, config_type, config_id, [&](PE_GROUP& group) {
        const std::shared_ptr<PE>& pe = group.pe;
        ZAN_ASSERT(pe != nullptr);
        if (scope == PE_SCOPE_ALL || get_pe_scope(config_type, group) == scope)
            pe->annotate_power();
    });
}

void PE_MANAGER_PE::create_power_elements(const std::string&, unsigned, const PE_SCOPE&)
{
    throw_not_implemented_yet("PE_MANAGER_PE::create_power_elements", __FILE__, __LINE__);
}

void PE_MANAGER_PE::dump_power_element_details()
{
    throw_not_implemented_yet("PE_MANAGER_PE::dump_power_element_details", __FILE__, __LINE__);
}

double PE_MANAGER_PE::get_dynamic_power_by_hier_categories(const std::string&,
                                                           unsigned,
                                                           const std::unordered_set<std::string>&)
{
    throw ZAN_EXCEPTION("Unsupported function", __FILE__, __LINE__);
}

double PE_MANAGER_PE::get_dynamic_power(const std::string&, unsigned)
{
    throw_not_implemented_yet("PE_MANAGER_PE::get_dynamic_power", __FILE__, __LINE__);
}

DOUBLE_TRIPLE PE_MANAGER_PE::get_per_rail_currents_for_categories(const std::unordered_set<std::string>&,
                                                                  const std::string&,
                                                                  int)
{
    throw ZAN_EXCEPTION("Unsupported function", __FILE__, __LINE__);
}

unsigned PE_MANAGER_PE::get_pe_count_with_attribute(const std::string&,
                                                    const PE_TYPE_FILTER&,
                                                    const std::string&,
                                                    const std::string&)
{
    throw_not_implemented_yet("PE_MANAGER_PE::get_pe_count_with_attribute", __FILE__, __LINE__);
}

void PE_MANAGER_PE::get_pe_count_per_supply(const std::string&,
                                            const PE_TYPE_FILTER&,
                                            const std::string&,
                                            PE_COUNTS_PER_VOLTAGE&)
{
    throw_not_implemented_yet("PE_MANAGER_PE::get_pe_count_per_supply", __FILE__, __LINE__);
}

void PE_MANAGER_PE::get_supply_toggle_rates(const std::string&,
                                            UTN_MICRO_TNODES_ENUM,
                                            const std::string&,
                                            TOGGLE_RATE_COUNTS_PER_VOLTAGE&)
{
    throw_not_implemented_yet("PE_MANAGER_PE::get_supply_toggle_rates", __FILE__, __LINE__);
}

void PE_MANAGER_PE::get_io_offchip_power(const CONFIG_TYPE_SET&,
                                         const PE_TYPE_FILTER&,
                                         const std::string&,
                                         double*,
                                         double*,
                                         double*,
                                         double*,
                                         int)
{
    throw_not_implemented_yet("PE_MANAGER_PE::get_io_offchip_power", __FILE__, __LINE__);
}

double PE_MANAGER_PE::get_routing_power(const std::string&, unsigned)
{
    throw_not_implemented_yet("PE_MANAGER_PE::get_routing_power", __FILE__, __LINE__);
}

double PE_MANAGER_PE::get_total_power_by_filter(RULE_PARAMETER_LIST::const_iterator,
                                                RULE_PARAMETER_LIST::const_iterator)
{
    throw_not_implemented_yet("PE_MANAGER_PE::get_total_power_by_filter", __FILE__, __LINE__);
}

double PE_MANAGER_PE::get_total_power_by_config_and_detailed_category(RULE_PARAMETER_LIST::const_iterator,
                                                                      RULE_PARAMETER_LIST::const_iterator,
                                                                      const std::vector<std::string>&)
{
    throw_not_implemented_yet("PE_MANAGER_PE::get_total_power_by_config_and_detailed_category", __FILE__, __LINE__);
}

double PE_MANAGER_PE::get_dynamic_power_by_hier_category(std::unordered_set<std::string>,
                                                         std::unordered_set<std::string>)
{
    throw ZAN_EXCEPTION("This method is meaningful only for PE2 objects!", __FILE__, __LINE__);
}

double PE_MANAGER_PE::get_power_by_detailed_categories(const std::string&,
                                                       unsigned,
                                                       RULE_PARAMETER_LIST::const_iterator,
                                                       RULE_PARAMETER_LIST::const_iterator)
{
    throw_not_implemented_yet("PE_MANAGER_PE::get_power_by_detailed_categories", __FILE__, __LINE__);
}

double PE_MANAGER_PE::get_power_by_detailed_category(const std::string&, unsigned, const std::string&)
{
    throw_not_implemented_yet("PE_MANAGER_PE::get_power_by_detailed_category", __FILE__, __LINE__);
}

unsigned PE_MANAGER_PE::get_pe_count_by_name(const std::string&, const std::string&, const PE_TYPE_FILTER&)
{
    throw_not_implemented_yet("PE_MANAGER_PE::get_pe_count_by_name", __FILE__, __LINE__);
}

double PE_MANAGER_PE::get_config_power_filtered(const std::string&, unsigned, const RAIL_MAP&)
{
    throw_not_implemented_yet("PE_MANAGER_PE::get_config_power_filtered", __FILE__, __LINE__);
}

double PE_MANAGER_PE::get_config_dynamic_power_filtered(const std::string&, unsigned, const RAIL_MAP&)
{
    throw ZAN_EXCEPTION("Unsupported function", __FILE__, __LINE__);
}

void PE_MANAGER_PE::count_pes_per_global_heat_source(const PE_GROUPS_BY_ID& type_groups,
                                                     const PE_TYPE_FILTER& pe_type_filter,
                                                     PE_COUNTS_PER_GLOBAL_HEAT_SOURCE& counts)
{
    for (const auto& id_groups : type_groups)
    {
        for (const PE_GROUP& group : id_groups.second)
        {
            const std::shared_ptr<PE>& pe = group.pe;
            ZAN_ASSERT(pe != nullptr);
            if (pe_type_filter.empty() || pe_type_filter.count(pe->get_type()) != 0)
                counts[pe->get_global_heat_source()] += group.instances;
        }
    }
}

void PE_MANAGER_PE::set_power_element_properties(const PE_TYPE_ID&,
                                                 PE_GROUP&,
                                                 const std::string&,
                                                 ZAN_CONFIGURATION&,
                                                 int,
                                                 PE_MANAGER_INTERFACE*)
{
    throw_not_implemented_yet("PE_MANAGER_PE::set_power_element_properties", __FILE__, __LINE__);
}
