#pragma once

// What the back end knows about one field type. The family's architecture
// owns one description per field type id and destroys it with itself.
class FIELD_TYPE_DESCRIPTION
{
public:
    FIELD_TYPE_DESCRIPTION() = default;
    FIELD_TYPE_DESCRIPTION(const FIELD_TYPE_DESCRIPTION&) = delete;
    FIELD_TYPE_DESCRIPTION& operator=(const FIELD_TYPE_DESCRIPTION&) = delete;
};
