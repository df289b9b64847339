#pragma once

#include "field_type_id.h"

#include <memory>
#include <string>
#include <unordered_map>

class GUI_GROUP_DESCRIPTION;
class MODEL;
class RANGE;

// One page of a design: its GUI groups and the ranges that hold the cells of
// their fields. Range names are unique across all worksheets of the model.
class WORKSHEET
{
public:
    // A page of the model without groups or ranges; the model is required.
    WORKSHEET(MODEL* model, const std::string& name);
    virtual ~WORKSHEET();
    WORKSHEET(const WORKSHEET&) = delete;
    WORKSHEET& operator=(const WORKSHEET&) = delete;

    MODEL* get_model() const { return m_model; }
    const std::string& get_name() const { return m_name; }

    // Creates a range of rows x columns empty cells. With unique, a name that
    // any worksheet of the model already holds is refused.
    RANGE* add_range(const std::string& range_name, bool is_backend, unsigned rows, unsigned columns, bool unique);
    bool has_range(const std::string& range_name) const;
    // An unknown range name is refused.
    RANGE* get_range(const std::string& range_name) const;

    // Takes over a GUI group of the page and records the group of each of
    // its fields' ranges.
    void add_group_description(const std::string& group_id, std::unique_ptr<GUI_GROUP_DESCRIPTION> description);
    // An unknown group is refused.
    GUI_GROUP_DESCRIPTION* get_group_description(const std::string& group_id) const;
    // Every GUI group of the page by name, in the table's own order.
    const std::unordered_map<std::string, std::unique_ptr<GUI_GROUP_DESCRIPTION>>& get_gui_group_descriptions() const
    {
        return m_gui_group_descriptions;
    }
    // The group of a range; empty when the range belongs to no group.
    std::string get_group_of_range(const std::string& range_name) const;

    // The text of a field's cell in a row of its GUI group (row 0 when the
    // group does not expand), as the user sees it: a dropdown field shows
    // its user string.
    const std::string& get_group_value(const std::string& group_id, const FIELD_TYPE_ID& field, int row) const;

private:
    MODEL* m_model;
    std::string m_name;
    std::unordered_map<std::string, std::unique_ptr<RANGE>> m_ranges;
    std::unordered_map<std::string, std::unique_ptr<GUI_GROUP_DESCRIPTION>> m_gui_group_descriptions;
    std::unordered_map<std::string, std::string> m_range_groups;
};
