#pragma once

#include "hrx_utn/utn_micro_tnodes.h"
#include "pwx_pe/pe_categories.h"

#include <string>
#include <utility>
#include <vector>

// Base of the power engine's elements: what every element has besides its
// power. The managers own elements through shared pointers and delete them
// through this class.
//
// An element has a type (written by its creator right after creation), a
// top-level type and a parent fixed at creation, a name, text attributes,
// links to other elements, a bank id and a detailed power category.
class PE_BASE
{
public:
    // A link to another element; the flag is the one the link was added
    // with. Links never own: the linked element belongs to its group.
    struct LINK
    {
        PE_BASE* element;
        bool flag;
    };

    virtual ~PE_BASE();
    PE_BASE(const PE_BASE&) = delete;
    PE_BASE& operator=(const PE_BASE&) = delete;

    // The name of a node-type value (the same text as utn_get_debug_string).
    static std::string utn_get_micro_tnode_enum_string(UTN_MICRO_TNODES_ENUM value);
    // The value of a node-type name, UTN_MICRO_TNODES_INVALID when unknown.
    static UTN_MICRO_TNODES_ENUM utn_get_micro_tnode_enum_from_string(const std::string& name);

    UTN_MICRO_TNODES_ENUM get_type() const { return m_type; }
    void set_type(UTN_MICRO_TNODES_ENUM type) { m_type = type; }
    UTN_MICRO_TNODES_ENUM get_top_level_type() const { return m_top_level_type; }
    // The element this one was created under; null for a top-level element.
    PE_BASE* get_parent() const { return m_parent; }

    const std::string& get_name() const { return m_name; }
    void set_name(const std::string& name) { m_name = name; }

    // Sets a text attribute. A name given again keeps its last value. The
    // flag is accepted as callers pass it and changes nothing.
    void add_attribute(const std::string& name, const std::string& value, bool flag = false);
    // The value of an attribute; the empty text when it was never set.
    const std::string& get_attribute_value(const std::string& name) const;
    // Every attribute in the order the names were first set.
    const std::vector<std::pair<std::string, std::string>>& get_attributes() const { return m_attributes; }

    // Adds a link to another element, which must outlive this one's use of
    // it (it belongs to a group of the same manager).
    void add_linked_power_element(PE_BASE* element, bool flag);
    const std::vector<LINK>& get_linked_power_elements() const { return m_links; }

    // The I/O bank of the element; -1 when none was set.
    int get_bank_id() const { return m_bank_id; }
    void set_bank_id(int bank_id) { m_bank_id = bank_id; }

    // PE_DETAILED_POWER_CATEGORY_OTHER unless the element data or the
    // creator sets another.
    PE_DETAILED_POWER_CATEGORY_ENUM get_detailed_power_category() const { return m_detailed_power_category; }
    void set_detailed_power_category(PE_DETAILED_POWER_CATEGORY_ENUM category) { m_detailed_power_category = category; }

    // PE_POWER_CATEGORY_CORE unless the element's class or its creator sets
    // another.
    PE_POWER_CATEGORY_ENUM get_power_category() const { return m_power_category; }
    void set_power_category(PE_POWER_CATEGORY_ENUM category) { m_power_category = category; }

    // Whether the element carries the identity of the selected part (device,
    // binning, thermal model); false unless set.
    bool get_contains_zano_info() const { return m_contains_zano_info; }
    void set_contains_zano_info(bool contains) { m_contains_zano_info = contains; }

    // The static power of one instance over all its supplies, computed from
    // the present inputs; 0 for an element without leakage.
    virtual double get_total_leakage_power() const;

protected:
    // The type starts as the top-level type.
    PE_BASE(UTN_MICRO_TNODES_ENUM top_level_type, PE_BASE* parent);
    // Gives back the room the attributes grew into beyond what they hold.
    void trim_attributes() { m_attributes.shrink_to_fit(); }

private:
    UTN_MICRO_TNODES_ENUM m_type;
    UTN_MICRO_TNODES_ENUM m_top_level_type;
    PE_BASE* m_parent;
    std::string m_name;
    std::vector<std::pair<std::string, std::string>> m_attributes;
    std::vector<LINK> m_links;
    int m_bank_id = -1;
    PE_DETAILED_POWER_CATEGORY_ENUM m_detailed_power_category = PE_DETAILED_POWER_CATEGORY_OTHER;
    PE_POWER_CATEGORY_ENUM m_power_category = PE_POWER_CATEGORY_CORE;
    bool m_contains_zano_info = false;
};
