#pragma once

#include "pe_manager_interface.h"
#include "pe_scope.h"
#include "zan_exception.h"

#include "hrx_utn/utn_micro_tnodes.h"

#include <string>
#include <type_traits>
#include <utility>

class PE_BASE;
class ZAN_ARCHITECTURE;
template <typename PE_TYPE, typename PE_DATA>
class PE_MANAGER;

// Walks over the power-element groups of a PE_MANAGER. A visitor is any
// callable taking the group (PE_MANAGER<...>::PE_GROUP&); it is passed by
// value and destroyed when the walk ends. A visitor must not add or remove
// groups of the configurations it walks.

// Visits every group of one configuration in creation order. An unknown
// configuration type, or an id without groups, visits nothing.
template <typename PE_TYPE, typename PE_DATA, typename VISITOR>
void for_each_pe_group(PE_MANAGER<PE_TYPE, PE_DATA>& manager,
                       const std::string& config_type,
                       unsigned config_id,
                       VISITOR visitor)
{
    const auto type_groups = manager.m_power_elements.find(config_type);
    if (type_groups == manager.m_power_elements.end())
        return;
    const auto id_groups = type_groups->second.find(config_id);
    if (id_groups == type_groups->second.end())
        return;
    for (auto& group : id_groups->second)
        visitor(group);
}

// Visits every group of every id of the type whose element's type is in the
// filter; an empty filter visits nothing. Every group met must have its
// element ("pe != nullptr").
template <typename PE_TYPE, typename PE_DATA, typename VISITOR>
void for_each_pe_group(PE_MANAGER<PE_TYPE, PE_DATA>& manager,
                       const std::string& config_type,
                       const PE_TYPE_FILTER& pe_type_filter,
                       VISITOR visitor)
{
    if (pe_type_filter.empty())
        return;
    const auto type_groups = manager.m_power_elements.find(config_type);
    if (type_groups == manager.m_power_elements.end())
        return;
    for (auto& id_groups : type_groups->second)
    {
        for (auto& group : id_groups.second)
        {
            const auto& pe = group.pe;
            ZAN_ASSERT(pe != nullptr);
            if (pe_type_filter.count(pe->get_type()) != 0)
                visitor(group);
        }
    }
}

// Visits every group of every id of the type; an unknown type visits
// nothing.
template <typename PE_TYPE, typename PE_DATA, typename VISITOR>
void for_each_pe_group(PE_MANAGER<PE_TYPE, PE_DATA>& manager, const std::string& config_type, VISITOR visitor)
{
    const auto type_groups = manager.m_power_elements.find(config_type);
    if (type_groups == manager.m_power_elements.end())
        return;
    for (auto& id_groups : type_groups->second)
        for (auto& group : id_groups.second)
            visitor(group);
}

// Visits every group of every configuration type; the visitor also
// receives the type.
template <typename PE_TYPE, typename PE_DATA, typename VISITOR>
void for_each_pe_group_with_type(PE_MANAGER<PE_TYPE, PE_DATA>& manager, VISITOR visitor)
{
    for (auto& type_groups : manager.m_power_elements)
        for (auto& id_groups : type_groups.second)
            for (auto& group : id_groups.second)
                visitor(type_groups.first, group);
}

// Visits every group of every configuration type.
template <typename PE_TYPE, typename PE_DATA, typename VISITOR>
void for_each_pe_group(PE_MANAGER<PE_TYPE, PE_DATA>& manager, VISITOR visitor)
{
    for_each_pe_group_with_type(manager, [&visitor](const std::string&, auto& group) { visitor(group); });
}

// The scope of an element's type, the key (top-level type, type, die type),
// in the mapping rules of the configuration type; a key without rules counts
// as LEAKAGE. First-generation elements have no die type (invalid). The
// element must exist ("pe != nullptr"); a configuration type without mapping
// rules is refused.
PE_SCOPE get_element_scope(const ZAN_ARCHITECTURE& architecture,
                           const std::string& config_type,
                           const PE_BASE* pe,
                           UTN_MICRO_TNODES_ENUM die_type = UTN_MICRO_TNODES_INVALID);

// The die type that a group's data records, for the data types that record
// one; invalid for the others.
template <typename PE_DATA, typename = void>
struct PE_DATA_DIE_TYPE
{
    static UTN_MICRO_TNODES_ENUM of(const PE_DATA&) { return UTN_MICRO_TNODES_INVALID; }
};
template <typename PE_DATA>
struct PE_DATA_DIE_TYPE<PE_DATA, std::void_t<decltype(std::declval<const PE_DATA&>().die_type)>>
{
    static UTN_MICRO_TNODES_ENUM of(const PE_DATA& data) { return data.die_type; }
};
