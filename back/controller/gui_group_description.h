#pragma once

#include "field_properties.h"
#include "field_type_id.h"
#include "supply_description.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <stack>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <variant>
#include <vector>

class FIELD_TYPE_DESCRIPTION_GUI_SERIALIZER;
class JSON_WRITER;

// How a GUI group grows.
enum GUI_GROUP_EXPAND_TYPE : int32_t
{
    GUI_GROUP_EXPAND_TYPE_NONE = 0,
    GUI_GROUP_EXPAND_TYPE_ROW = 1,
    GUI_GROUP_EXPAND_TYPE_SUPPLY = 2,
    GUI_GROUP_EXPAND_TYPE_ROW_RELATED = 3,
    GUI_GROUP_EXPAND_TYPE_ROW_GLOBAL = 4
};

// One GUI group of a worksheet page: its fields with their properties, the
// tree of headed subgroups over the columns, how the group grows, its default
// rows and, for supply groups, its supply rows. Built once from the
// architecture file; afterwards only the dependencies (once) and the row count
// change. The group's own name and its worksheet's name are kept by the
// worksheet.
class GUI_GROUP_DESCRIPTION
{
public:
    class SUBGROUP
    {
    public:
        // A column or a nested subgroup.
        typedef std::variant<FIELD_TYPE_ID, std::shared_ptr<SUBGROUP>> ENTRY;

        // Visitor of a subgroup's entries; a visitor that wants to go deeper
        // serialises the child itself.
        class SERIALIZER
        {
        public:
            virtual void write_subgroup(const std::shared_ptr<SUBGROUP>& subgroup) = 0;
            virtual void write_field(const FIELD_TYPE_ID& field) = 0;

        protected:
            ~SERIALIZER() = default;
        };

        explicit SUBGROUP(const std::string& display_name);

        void add_field(const FIELD_TYPE_ID& field);
        std::shared_ptr<SUBGROUP> add_subgroup(const std::string& display_name);
        // Visits the entries in order.
        void serialize(SERIALIZER& serializer) const;

        const std::vector<ENTRY>& get_entries() const { return m_entries; }
        const std::string& get_display_name() const { return m_display_name; }
        const std::string& get_user_tip() const { return m_user_tip; }
        void set_user_tip(const std::string& user_tip) { m_user_tip = user_tip; }

    private:
        std::vector<ENTRY> m_entries;
        std::string m_display_name;
        std::string m_user_tip;
    };

    typedef std::unordered_map<FIELD_TYPE_ID, FIELD_PROPERTIES, field_id_hash> FIELD_PROPERTIES_MAP;
    typedef std::vector<SUPPLY_DESCRIPTION>::const_iterator SUPPLY_ITERATOR;

    GUI_GROUP_DESCRIPTION();

    // Subgroups are shared with the group; a copy would build into them too.
    GUI_GROUP_DESCRIPTION(const GUI_GROUP_DESCRIPTION&) = delete;
    GUI_GROUP_DESCRIPTION& operator=(const GUI_GROUP_DESCRIPTION&) = delete;

    // Building, in the order of the architecture file.

    // "row", "supply", "row_related" or "row_global" in any letter case.
    void set_expand_type(const std::string& text);
    void set_default_rows(uint32_t default_rows) { m_default_rows = default_rows; }
    // Adds the field to the group and to the current subgroup.
    void add_field(const FIELD_TYPE_ID& field, const std::string& range_name, bool affects_configuration,
                   int32_t width, bool backend, bool backend_export, const std::string& user_name);
    // Opens a subgroup inside the current one; it becomes the current subgroup.
    void begin_subgroup(const std::string& display_name);
    void set_subgroup_user_tip(const std::string& user_tip);
    // Closes the current subgroup; the root cannot be closed.
    void end_subgroup();
    void add_supply(const SUPPLY_DESCRIPTION& supply);

    // Reading.

    std::shared_ptr<SUBGROUP> get_root_subgroup() const;
    SUPPLY_ITERATOR supplies_begin() const;
    SUPPLY_ITERATOR supplies_end() const;
    // The number of supplies of a supply group, the default rows otherwise.
    uint32_t get_default_rows() const;

    // The label names the property the caller wants; it appears in the
    // failure text for a field the group does not hold.
    const FIELD_PROPERTIES& get_field_properties(const FIELD_TYPE_ID& field, const std::string& label) const;
    const std::string& get_range_name(const FIELD_TYPE_ID& field) const;
    bool is_backend_field(const FIELD_TYPE_ID& field) const;
    const std::string& get_user_name(const FIELD_TYPE_ID& field) const;
    // The first field (in the order added) whose range name is the given one.
    bool find_field_by_range_name(const std::string& range_name, FIELD_TYPE_ID& field) const;

    // Adds configuration type names that follow the group's rows.
    void add_field_dependencies(const std::unordered_set<std::string>& configuration_types);

    const std::vector<FIELD_TYPE_ID>& get_fields() const { return m_fields; }
    const std::unordered_set<std::string>& get_dependencies() const { return m_dependencies; }
    GUI_GROUP_EXPAND_TYPE get_expand_type() const { return m_expand_type; }
    int32_t get_row_count() const { return m_row_count; }
    void set_row_count(int32_t row_count) { m_row_count = row_count; }

    bool is_not_expandable() const { return m_expand_type == GUI_GROUP_EXPAND_TYPE_NONE; }
    bool is_row_expandable() const { return m_expand_type == GUI_GROUP_EXPAND_TYPE_ROW; }
    bool is_supply_expandable() const { return m_expand_type == GUI_GROUP_EXPAND_TYPE_SUPPLY; }
    bool is_row_related_expandable() const { return m_expand_type == GUI_GROUP_EXPAND_TYPE_ROW_RELATED; }
    bool is_row_expandable_global() const { return m_expand_type == GUI_GROUP_EXPAND_TYPE_ROW_GLOBAL; }

    // Writes the group's init_gui document: names, expand type with default
    // rows or supplies, and the tree of subgroups and fields, each field
    // described by the field-type serializer.
    void to_json(FIELD_TYPE_DESCRIPTION_GUI_SERIALIZER& field_type_serializer, JSON_WRITER& writer,
                 const std::string& group_name, const std::string& worksheet_name) const;

private:
    // The root at the bottom, the current subgroup on top.
    std::stack<std::shared_ptr<SUBGROUP>, std::deque<std::shared_ptr<SUBGROUP>>> m_subgroup_stack;
    std::vector<FIELD_TYPE_ID> m_fields;
    FIELD_PROPERTIES_MAP m_field_properties;
    std::unordered_set<std::string> m_dependencies;
    GUI_GROUP_EXPAND_TYPE m_expand_type = GUI_GROUP_EXPAND_TYPE_NONE;
    uint32_t m_default_rows = 0;
    int32_t m_row_count = 0;
    std::vector<SUPPLY_DESCRIPTION> m_supplies;
};
