#pragma once

#include "field_type_id.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class FIELD_VALUE;

// One configuration: one row of a configuration type's master GUI group, or
// the main configuration. It holds one typed value per field of its type and
// nothing else (not its type, id or row). It owns its values.
class ZAN_CONFIGURATION
{
public:
    typedef std::unordered_map<FIELD_TYPE_ID, std::unique_ptr<FIELD_VALUE>, field_id_hash> FIELD_MAP;

    ZAN_CONFIGURATION();
    ~ZAN_CONFIGURATION();
    ZAN_CONFIGURATION(const ZAN_CONFIGURATION&) = delete;
    ZAN_CONFIGURATION& operator=(const ZAN_CONFIGURATION&) = delete;

    // Takes the value over; a field already present is refused (and the value
    // freed).
    void add_field(const FIELD_TYPE_ID& id, std::unique_ptr<FIELD_VALUE> value);
    bool field_exists(const FIELD_TYPE_ID& id) const;
    // The field's value, still owned by the configuration. A field the
    // configuration does not hold is refused, as by the two setters below.
    FIELD_VALUE* get_field_value(const FIELD_TYPE_ID& id);
    const FIELD_VALUE* get_field_value(const FIELD_TYPE_ID& id) const;
    // The string values of the listed fields, in list order. A missing field
    // is reported with the configuration's name and the caller's hint.
    std::vector<std::string> get_field_texts(const std::vector<FIELD_TYPE_ID>& ids,
                                             const std::string& configuration_name,
                                             const std::string& hint) const;
    // Parses the text into the field's value, throwing when it does not parse.
    bool set_field_text(const FIELD_TYPE_ID& id, const std::string& text);
    // Replaces the field's user string by any text; the value stays.
    void set_user_string(const FIELD_TYPE_ID& id, const std::string& text);

    const FIELD_MAP& get_fields() const { return m_fields; }

private:
    FIELD_VALUE& find_field(const FIELD_TYPE_ID& id) const;

    FIELD_MAP m_fields;
};
