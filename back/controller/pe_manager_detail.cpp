/*
 * Turns a power element into a rule key and asks the configuration type's mapping rules for its
 * scope.
 */
#include "pe_manager_detail.h"

#include "configuration_mapping_rules.h"
#include "pe_type_id.h"
#include "zan_architecture.h"

#include "pwx_pe/pe_base.h"

PE_SCOPE get_element_scope(const ZAN_ARCHITECTURE& architecture,
                           const std::string& config_type,
                           const PE_BASE* pe,
                           UTN_MICRO_TNODES_ENUM die_type)
{
    ZAN_ASSERT(pe != nullptr);
    PE_TYPE_ID pe_type(pe->get_top_level_type(), pe->get_type());
    // This part of the key comes from the caller, not from the element.
    pe_type.die_type = die_type;
    return architecture.get_configuration_mapping_rules(config_type)->get_scope(pe_type);
}
