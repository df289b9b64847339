#pragma once

struct FIELD_TYPE_ID;
class JSON_WRITER;

// Writes the description of one field type (display name, dropdown flag,
// purpose, user tip, data type) into the JSON object that the writer has
// open. The family's architecture implements it; GUI groups call it for each
// of their fields when they describe themselves to the front end.
class FIELD_TYPE_DESCRIPTION_GUI_SERIALIZER
{
public:
    virtual void serialize_field_type(const FIELD_TYPE_ID& field, JSON_WRITER& writer) = 0;

protected:
    // Implementations are destroyed through their own type only.
    ~FIELD_TYPE_DESCRIPTION_GUI_SERIALIZER() = default;
};
