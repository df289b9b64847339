/*
 * Builds the description of a worksheet group step by step and writes it as JSON for the front
 * end. Fields go into the subgroup on top of a stack, so the order of the begin, add and end calls
 * shapes the tree, while a map beside it holds each field's properties. Writing walks that tree
 * through a serializer that calls back for each entry and looks the properties up in the map. The
 * expand type must be set before supplies are added, and all subgroups must be closed before the
 * tree is read.
 */
#include "gui_group_description.h"

#include "field_type_description_gui_serializer.h"
#include "h/json_writer_sys.h"
#include "helpers.h"
#include "zan_exception.h"

namespace
{
// A member of the open object with a string value.
void write_member(JSON_WRITER& writer, const char* key, const std::string& text)
{
    writer.write_key(key);
    writer.write_string(text.c_str());
}

// Writes the entries of a subgroup as the elements of the open "ranges" array:
// a field as an object of its type's description and its properties in the
// group, a subgroup as an object with its header and its own "ranges".
class SUBGROUP_SERIALIZER final : public GUI_GROUP_DESCRIPTION::SUBGROUP::SERIALIZER
{
public:
    // Keeps references only, so the group, the type serializer and the writer must outlive this
    // object. to_json uses it as a local for a single pass.
    SUBGROUP_SERIALIZER(const GUI_GROUP_DESCRIPTION& group,
                        FIELD_TYPE_DESCRIPTION_GUI_SERIALIZER& field_type_serializer,
                        JSON_WRITER& writer)
        : m_group(group), m_field_type_serializer(field_type_serializer), m_writer(writer)
    {
    }

    // Needs an open object to put the key in. serialize calls back into write_field and
    // write_subgroup, and the latter returns here, so nested subgroups are written depth first.
    void write_ranges(const GUI_GROUP_DESCRIPTION::SUBGROUP& subgroup)
    {
        m_writer.write_key("ranges");
        m_writer.begin_array(JSON_WRITER::STYLE_PRETTY);
        subgroup.serialize(*this);
        m_writer.end_scope();
    }

    void write_subgroup(const std::shared_ptr<GUI_GROUP_DESCRIPTION::SUBGROUP>& subgroup) override
    {
        m_writer.begin_object(JSON_WRITER::STYLE_PRETTY);
        write_member(m_writer, "display_name", subgroup->get_display_name());
        // An empty tip leaves the member out altogether.
        if (!subgroup->get_user_tip().empty())
            write_member(m_writer, "user_tip", subgroup->get_user_tip());
        write_ranges(*subgroup);
        m_writer.end_scope();
    }

    void write_field(const FIELD_TYPE_ID& field) override
    {
        m_writer.begin_object(JSON_WRITER::STYLE_PRETTY);
        // The type's description goes into the object opened above, beside the group's own
        // members. Its serializer must therefore leave that object open.
        m_field_type_serializer.serialize_field_type(field, m_writer);
        write_member(m_writer, "range_name", m_group.get_range_name(field));
        m_writer.write_key("is_backend");
        m_writer.write_bool(m_group.is_backend_field(field));
        // Like the tip of a subgroup, the header text is written only if there is one.
        const std::string& user_name = m_group.get_user_name(field);
        if (!user_name.empty())
            write_member(m_writer, "header_text", user_name);
        m_writer.end_scope();
    }

private:
    const GUI_GROUP_DESCRIPTION& m_group;
    FIELD_TYPE_DESCRIPTION_GUI_SERIALIZER& m_field_type_serializer;
    JSON_WRITER& m_writer;
};
} // namespace

GUI_GROUP_DESCRIPTION::SUBGROUP::SUBGROUP(const std::string& display_name) : m_display_name(display_name)
{
}

void GUI_GROUP_DESCRIPTION::SUBGROUP::add_field(const FIELD_TYPE_ID& field)
{
    m_entries.emplace_back(field);
}

std::shared_ptr<GUI_GROUP_DESCRIPTION::SUBGROUP> GUI_GROUP_DESCRIPTION::SUBGROUP::add_subgroup(
    const std::string& display_name)
{
    // The child is shared between this subgroup's entries and the caller, so whatever the caller
    // adds to it later shows up in the tree.
    std::shared_ptr<SUBGROUP> child = std::make_shared<SUBGROUP>(display_name);
    m_entries.emplace_back(child);
    return child;
}

void GUI_GROUP_DESCRIPTION::SUBGROUP::serialize(SERIALIZER& serializer) const
{
    // Fields and subgroups share one list, which keeps them in the order in which they were added.
    for (const ENTRY& entry : m_entries)
    {
        if (const FIELD_TYPE_ID* field = std::get_if<FIELD_TYPE_ID>(&entry))
            serializer.write_field(*field);
        else
            serializer.write_subgroup(std::get<std::shared_ptr<SUBGROUP>>(entry));
    }
}

GUI_GROUP_DESCRIPTION::GUI_GROUP_DESCRIPTION()
{
    // The root lies at the bottom of the stack from the start, so fields can be added without
    // opening a subgroup. Its empty name is not written, because to_json writes just the root's
    // ranges.
    m_subgroup_stack.push(std::make_shared<SUBGROUP>(std::string()));
}

void GUI_GROUP_DESCRIPTION::set_expand_type(const std::string& text)
{
    // Only the comparison ignores case; the error quotes the text as given. A refused text leaves
    // the former expand type in place.
    const std::string lower = HELPERS::to_lower(text);
    if (lower == "row")
        m_expand_type = GUI_GROUP_EXPAND_TYPE_ROW;
    else if (lower == "supply")
        m_expand_type = GUI_GROUP_EXPAND_TYPE_SUPPLY;
    else if (lower == "row_related")
        m_expand_type = GUI_GROUP_EXPAND_TYPE_ROW_RELATED;
    else if (lower == "row_global")
        m_expand_type = GUI_GROUP_EXPAND_TYPE_ROW_GLOBAL;
    else
        throw ZAN_EXCEPTION("Unsupported GUI group expand type: " + text + "!", __FILE__, __LINE__);
}

// Records a field in three places: its properties in the map, its position in m_fields and its
// place in the subgroup now open. A field can occur once per group, even across different
// subgroups.
void GUI_GROUP_DESCRIPTION::add_field(const FIELD_TYPE_ID& field,
                                      const std::string& range_name,
                                      bool affects_configuration,
                                      int32_t width,
                                      bool backend,
                                      bool backend_export,
                                      const std::string& user_name)
{
    const bool inserted = m_field_properties
                              .emplace(field, FIELD_PROPERTIES{range_name, affects_configuration, width, backend,
                                                               backend_export, user_name})
                              .second;
    // emplace does not overwrite, so a repeated field keeps its first properties. The check comes
    // before the two additions below, which keeps the map, the list and the tree in step.
    ZAN_ASSERT_MSG(inserted, "Field type \"" + field_id_to_string(field) + "\" already exists");
    m_fields.push_back(field);
    m_subgroup_stack.top()->add_field(field);
}

void GUI_GROUP_DESCRIPTION::begin_subgroup(const std::string& display_name)
{
    // The new subgroup is linked into the one now open before it becomes the top itself, so
    // closing it later loses nothing.
    m_subgroup_stack.push(m_subgroup_stack.top()->add_subgroup(display_name));
}

void GUI_GROUP_DESCRIPTION::set_subgroup_user_tip(const std::string& user_tip)
{
    // Applies to the innermost open subgroup. With none open it sets the tip of the root, which
    // to_json does not write.
    m_subgroup_stack.top()->set_user_tip(user_tip);
}

void GUI_GROUP_DESCRIPTION::end_subgroup()
{
    // Keeps the root on the stack; an end without a matching begin fails here.
    ZAN_ASSERT(m_subgroup_stack.size() > 1);
    m_subgroup_stack.pop();
}

void GUI_GROUP_DESCRIPTION::add_supply(const SUPPLY_DESCRIPTION& supply)
{
    ZAN_ASSERT(is_supply_expandable());
    m_supplies.push_back(supply);
}

std::shared_ptr<GUI_GROUP_DESCRIPTION::SUBGROUP> GUI_GROUP_DESCRIPTION::get_root_subgroup() const
{
    // A larger stack means that a begin_subgroup has not been closed, and its top would be a
    // nested subgroup instead of the root.
    ZAN_ASSERT(m_subgroup_stack.size() == 1);
    return m_subgroup_stack.top();
}

GUI_GROUP_DESCRIPTION::SUPPLY_ITERATOR GUI_GROUP_DESCRIPTION::supplies_begin() const
{
    // The iterators refer to the group's own container, so all supplies should be added before a
    // walk begins.
    ZAN_ASSERT(is_supply_expandable());
    return m_supplies.begin();
}

GUI_GROUP_DESCRIPTION::SUPPLY_ITERATOR GUI_GROUP_DESCRIPTION::supplies_end() const
{
    ZAN_ASSERT(is_supply_expandable());
    return m_supplies.end();
}

uint32_t GUI_GROUP_DESCRIPTION::get_default_rows() const
{
    // A supply group has one row per supply, and its m_default_rows is ignored: three supplies
    // give 3.
    if (is_supply_expandable())
        return static_cast<uint32_t>(m_supplies.size());
    return m_default_rows;
}

// The label only names the wanted property in the error text; it does not affect the lookup.
const FIELD_PROPERTIES& GUI_GROUP_DESCRIPTION::get_field_properties(const FIELD_TYPE_ID& field,
                                                                    const std::string& label) const
{
    const FIELD_PROPERTIES_MAP::const_iterator properties = m_field_properties.find(field);
    ZAN_ASSERT_MSG(properties != m_field_properties.end(),
                   "Field type \"" + field_id_to_string(field) + "\" not found getting " + label + ".");
    return properties->second;
}

const std::string& GUI_GROUP_DESCRIPTION::get_range_name(const FIELD_TYPE_ID& field) const
{
    return get_field_properties(field, "range name").range_name;
}

bool GUI_GROUP_DESCRIPTION::is_backend_field(const FIELD_TYPE_ID& field) const
{
    return get_field_properties(field, "backend flag").backend;
}

const std::string& GUI_GROUP_DESCRIPTION::get_user_name(const FIELD_TYPE_ID& field) const
{
    return get_field_properties(field, "user name").user_name;
}

// On success the first match is copied into field; on failure field keeps its former content, so
// callers must look at the result.
bool GUI_GROUP_DESCRIPTION::find_field_by_range_name(const std::string& range_name, FIELD_TYPE_ID& field) const
{
    // Walked in the order the fields were added, so that the answer does not
    // depend on the hash order when a range name is used twice.
    for (const FIELD_TYPE_ID& candidate : m_fields)
    {
        // at() finds each candidate, since add_field fills the map and the list together.
        if (m_field_properties.at(candidate).range_name == range_name)
        {
            field = candidate;
            return true;
        }
    }
    return false;
}

void GUI_GROUP_DESCRIPTION::add_field_dependencies(const std::unordered_set<std::string>& configuration_types)
{
    // Adds to the dependencies of earlier calls and does not replace them.
    m_dependencies.insert(configuration_types.begin(), configuration_types.end());
}

void GUI_GROUP_DESCRIPTION::to_json(FIELD_TYPE_DESCRIPTION_GUI_SERIALIZER& field_type_serializer,
                                    JSON_WRITER& writer,
                                    const std::string& group_name,
                                    const std::string& worksheet_name) const
{
    // Taken first: a subgroup still open fails before anything is written.
    const std::shared_ptr<SUBGROUP> root = get_root_subgroup();

    writer.begin_object(JSON_WRITER::STYLE_PRETTY);
    write_member(writer, "group_name", group_name);
    write_member(writer, "worksheet_name", worksheet_name);
    switch (m_expand_type)
    {
    case GUI_GROUP_EXPAND_TYPE_ROW:
    case GUI_GROUP_EXPAND_TYPE_ROW_GLOBAL:
    // is_row_related_expandable() picks out the one type of the three with a name of its own in
    // the output.
    case GUI_GROUP_EXPAND_TYPE_ROW_RELATED:
        // The front end grows a global row group like a row group.
        write_member(writer, "expand_type", is_row_related_expandable() ? "row_related" : "row");
        writer.write_key("default_rows");
        writer.write_unsigned(m_default_rows);
        break;
    case GUI_GROUP_EXPAND_TYPE_SUPPLY:
        write_member(writer, "expand_type", "supply");
        writer.write_key("supplies");
        writer.begin_array(JSON_WRITER::STYLE_PRETTY);
        for (const SUPPLY_DESCRIPTION& supply : m_supplies)
        {
            writer.begin_object(JSON_WRITER::STYLE_PRETTY);
            write_member(writer, "display_name", supply.display_name);
            // The voltage is always written as a string. Without a text of its own, a supply with
            // value 1800 gets "1800".
            write_member(writer, "voltage",
                         supply.voltage_text.empty() ? std::to_string(supply.value) : supply.voltage_text);
            writer.end_scope();
        }
        writer.end_scope();
        break;
    // The group then has no "expand_type" member, and its ranges follow the two names directly.
    case GUI_GROUP_EXPAND_TYPE_NONE:
        break;
    }

    SUBGROUP_SERIALIZER subgroup_serializer(*this, field_type_serializer, writer);
    // Only the root's entries are written, straight into the group's object, so the root does not
    // appear as a subgroup.
    subgroup_serializer.write_ranges(*root);
    writer.end_scope();
}
