/*
 * Renders a GUI group as init_gui JSON text without an architecture behind it. A test first fills
 * the table of field descriptions, then passes the object to init_gui_document. That function
 * gives it to the group together with a writer on a string stream, and the descriptions go out
 * through that same writer.
 */
#pragma once

#include "field_type_description_gui_serializer.h"
#include "field_type_id.h"
#include "gui_group_description.h"
#include "h/json_writer_sys.h"
#include "zan_exception.h"

#include <sstream>
#include <string>
#include <unordered_map>

// Stands in for the architecture: writes the five members of a field type
// from a table; an unknown field fails as the architecture's lookup does.
class FAKE_FIELD_TYPES final : public FIELD_TYPE_DESCRIPTION_GUI_SERIALIZER
{
public:
    struct DESCRIPTION
    {
        std::string display_name;
        bool is_dropdown;
        std::string purpose;
        std::string user_tip;
        std::string data_type;
    };

    // Adding a field again replaces its earlier description; the table keeps its own copy.
    void add(const FIELD_TYPE_ID& field, const DESCRIPTION& description) { m_descriptions[field] = description; }

    void serialize_field_type(const FIELD_TYPE_ID& field, JSON_WRITER& writer) override
    {
        // The lookup is checked before any key is written and before the iterator is dereferenced.
        const auto found = m_descriptions.find(field);
        ZAN_ASSERT_MSG(found != m_descriptions.end(), "unknown field " + field_id_to_string(field));
        const DESCRIPTION& description = found->second;
        // Only keys and values are written here, so the caller must already have an object open in
        // the writer.
        writer.write_key("display_name");
        writer.write_string(description.display_name.c_str());
        writer.write_key("is_dropdown");
        writer.write_bool(description.is_dropdown);
        writer.write_key("purpose");
        writer.write_string(description.purpose.c_str());
        writer.write_key("user_tip");
        writer.write_string(description.user_tip.c_str());
        writer.write_key("data_type");
        writer.write_string(description.data_type.c_str());
    }

private:
    std::unordered_map<FIELD_TYPE_ID, DESCRIPTION, field_id_hash> m_descriptions;
};

// The init_gui document of the group as the back end's writer makes it.
inline std::string init_gui_document(const GUI_GROUP_DESCRIPTION& group,
                                     FIELD_TYPE_DESCRIPTION_GUI_SERIALIZER& field_types,
                                     const std::string& group_name,
                                     const std::string& worksheet_name)
{
    std::ostringstream stream;
    {
        // The inner scope destroys the writer before the stream is read, so the text includes
        // whatever its destruction still writes.
        JSON_WRITER writer(stream);
        group.to_json(field_types, writer, group_name, worksheet_name);
    }
    return stream.str();
}
