/*
 * Keeps an element's text attributes in a list searched from the front by exact, case-sensitive
 * name, and its links as plain pointers that it does not delete.
 */
#include "pwx_pe/pe_base.h"

#include <stdexcept>

PE_BASE::PE_BASE(UTN_MICRO_TNODES_ENUM top_level_type, PE_BASE* parent)
    : m_type(top_level_type), m_top_level_type(top_level_type), m_parent(parent)
{
}

PE_BASE::~PE_BASE() = default;

std::string PE_BASE::utn_get_micro_tnode_enum_string(UTN_MICRO_TNODES_ENUM value)
{
    return utn_get_debug_string(value);
}

UTN_MICRO_TNODES_ENUM PE_BASE::utn_get_micro_tnode_enum_from_string(const std::string& name)
{
    return utn_get_utn_micro_tnodes_enum_by_string(name.c_str());
}

void PE_BASE::add_attribute(const std::string& name, const std::string& value, bool)
{
    // Overwriting in place keeps one entry per name, so the first match in get_attribute_value is
    // the only one.
    for (auto& attribute : m_attributes)
    {
        if (attribute.first == name)
        {
            attribute.second = value;
            return;
        }
    }
    m_attributes.emplace_back(name, value);
}

const std::string& PE_BASE::get_attribute_value(const std::string& name) const
{
    // Static, so the returned reference outlives the call. A reference to a found value may dangle
    // once add_attribute grows the list.
    static const std::string s_none;
    for (const auto& attribute : m_attributes)
    {
        if (attribute.first == name)
            return attribute.second;
    }
    return s_none;
}

void PE_BASE::add_linked_power_element(PE_BASE* element, bool flag)
{
    if (element == nullptr)
        throw std::runtime_error("An element cannot be linked to a missing element");
    // Repeated links to one element are all kept.
    m_links.push_back({element, flag});
}

double PE_BASE::get_total_leakage_power() const
{
    return 0.0;
}
