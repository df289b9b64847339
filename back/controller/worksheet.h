#pragma once

#include "field_type_id.h"

#include <memory>
#include <string>
#include <unordered_map>

class FIELD_TYPE_DESCRIPTION;
class GUI_GROUP_DESCRIPTION;
class MODEL;
class PE_MANAGER_INTERFACE;
class RANGE;
class XML_PARSER_ZAN;

// One page of a design: its GUI groups and the ranges that hold the cells of
// their fields. Range names are unique across all worksheets of the model.
class WORKSHEET
{
public:
    // The page of the model as the architecture reader gives it: its GUI
    // groups, each knowing the configuration types of its fields. The model
    // must have its manager. No range exists yet.
    WORKSHEET(MODEL* model, const std::string& name, const XML_PARSER_ZAN& reader);
    virtual ~WORKSHEET();
    WORKSHEET(const WORKSHEET&) = delete;
    WORKSHEET& operator=(const WORKSHEET&) = delete;

    // Passes the page's changes on through the model.
    virtual void propagate_changes();
    // Regenerates the rows that the page's entries generate on other pages;
    // only the I/O and IP page has such entries, any other refuses.
    virtual void update_ips();

    MODEL* get_model() const { return m_model; }
    const std::string& get_name() const { return m_name; }

    // Creates a range of rows x columns empty cells. With unique, a name that
    // any worksheet of the model already holds is refused.
    RANGE* add_range(const std::string& range_name, bool is_backend, unsigned rows, unsigned columns, bool unique);
    bool has_range(const std::string& range_name) const;
    // An unknown range name is refused.
    RANGE* get_range(const std::string& range_name) const;

    // An unknown group is refused.
    GUI_GROUP_DESCRIPTION* get_group_description(const std::string& group_id) const;
    // Every GUI group of the page by name, in the table's own order.
    const std::unordered_map<std::string, std::unique_ptr<GUI_GROUP_DESCRIPTION>>& get_gui_group_descriptions() const
    {
        return m_gui_group_descriptions;
    }
    // The group of a range; empty when the range belongs to no group.
    std::string get_group_of_range(const std::string& range_name) const;
    // The description of the field whose cells the range holds; a range
    // outside every group or a group without such a field is refused.
    const FIELD_TYPE_DESCRIPTION* get_field_type_of_range(const std::string& range_name) const;

    // The text of a field's cell in a row of its GUI group (row 0 when the
    // group does not expand), as the user sees it: a dropdown field shows
    // its user string.
    const std::string& get_group_value(const std::string& group_id, const FIELD_TYPE_ID& field, int row) const;

    // Grows a row or row_related group by the rows; returns the index of its
    // last row. Not written yet: fails with "... is not implemented yet".
    unsigned resize_group(const std::string& group_id, int rows_to_add);

    // Keeps the text a range's cell held before the front end's edit; a
    // later text for the same range replaces it.
    void record_previous_value(const std::string& range_name, const std::string& text);

    bool is_dirty() const { return m_dirty; }
    void set_dirty(bool dirty) { m_dirty = dirty; }

private:
    MODEL* m_model;
    std::string m_name;
    std::unordered_map<std::string, std::unique_ptr<RANGE>> m_ranges;
    bool m_dirty = false;
    PE_MANAGER_INTERFACE* m_pe_manager = nullptr;
    std::unordered_map<std::string, std::unique_ptr<GUI_GROUP_DESCRIPTION>> m_gui_group_descriptions;
    std::unordered_map<std::string, std::string> m_range_groups;
    std::unordered_map<std::string, std::string> m_prev_values;
};
