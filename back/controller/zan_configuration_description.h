#pragma once

#include "field_type_id.h"

#include <string>
#include <unordered_set>
#include <vector>

// One configuration type of the architecture: the fields that each of its
// configurations holds, the GUI group whose rows are its configurations, and
// the configuration types it needs. The type's name is the key under which
// the architecture holds the description.
class ZAN_CONFIGURATION_DESCRIPTION
{
public:
    // The worksheet page and the GUI group on it whose rows are the
    // configurations of the type.
    struct MASTER_GUI_GROUP
    {
        std::string page_name;
        std::string group_name;
    };
    typedef std::unordered_set<FIELD_TYPE_ID, field_id_hash> FIELD_SET;

    // Adding a field already held changes nothing.
    void add_field(const FIELD_TYPE_ID& id) { m_fields.insert(id); }
    bool has_field(const FIELD_TYPE_ID& id) const { return m_fields.find(id) != m_fields.end(); }
    // Allowed once: refused while either name is already set.
    void set_master_gui_group(const std::string& page_name, const std::string& group_name);
    // Appends a required configuration type; repeats are kept.
    void add_required_configuration(const std::string& config_type_name)
    {
        m_required_configurations.push_back(config_type_name);
    }

    const FIELD_SET& get_fields() const { return m_fields; }
    const MASTER_GUI_GROUP& get_master_gui_group() const { return m_master_gui_group; }
    const std::vector<std::string>& get_required_configurations() const { return m_required_configurations; }

private:
    FIELD_SET m_fields;
    MASTER_GUI_GROUP m_master_gui_group;
    std::vector<std::string> m_required_configurations;
};
