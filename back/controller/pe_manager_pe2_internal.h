#pragma once

// Small pieces shared by the files of the second-generation element manager
// (pe_manager_pe2*.cpp).

#include "debug_message.h"
#include "field_value.h"
#include "moravel_device_data_node.h"
#include "translation_rule.h"
#include "zan_exception.h"

#include "hrx_utn/utn_micro_tnodes.h"
#include "pwx_pe/pe2.h"

#include <memory>
#include <string>

namespace pe2_internal
{
inline const char* const s_core_heat_source = "u0";

// Engine value of a die's block node, below which the die's molecules are
// listed with their power models.
inline constexpr UTN_MICRO_TNODES_ENUM s_node_block = 3639;

// Prints a developer notice the first time it is asked for in this process.
inline void print_notice_once(bool& printed, const char* text)
{
    if (printed)
        return;
    printed = true;
    print_debug_message(2, "Notice: %s", text);
}

// The text of a device-data node's value.
inline std::string node_text(const MORAVEL_DEVICE_DATA_NODE& node)
{
    const FIELD_VALUE* value = node.get_value();
    ZAN_ASSERT(value != nullptr);
    return value->value_to_string();
}

// The rule evaluated into the result with the element's context: the
// configuration, the rule manager, the type, the instance path and the
// index, and the names given (every other input empty).
inline void execute_for_element(TRANSLATION_RULE& rule,
                                ZAN_CONFIGURATION& configuration,
                                PE_MANAGER_INTERFACE* rule_manager,
                                const PE_TYPE_ID& pe_type,
                                const std::string* instance_path,
                                int pe_index,
                                const std::string* attribute_name,
                                const std::string* supply_name,
                                const std::string* port_name,
                                FIELD_VALUE& result)
{
    rule.execute(&configuration, rule_manager, nullptr, nullptr, nullptr, &pe_type, instance_path, pe_index,
                 attribute_name, supply_name, nullptr, port_name, result);
}

// Whether a weak reference is to the group's living element: the element
// holds its control block, so a reference that shares it is that element and
// not expired.
template <typename ELEMENT>
bool refers_to(const std::weak_ptr<ELEMENT>& reference, const std::shared_ptr<PE2>& element)
{
    return !reference.owner_before(element) && !element.owner_before(reference);
}
} // namespace pe2_internal
