#pragma once

#include <cstdint>
#include <string>

// The settings of one field within a GUI group.
struct FIELD_PROPERTIES
{
    // The worksheet range that holds the field's cells in this group.
    std::string range_name;
    // Whether the field's value takes part in the configurations of the group's rows.
    bool affects_configuration = true;
    // The number of columns of the field's range.
    int32_t width = 0;
    // The field's range is created as a back-end range, not shown by the front end.
    bool backend = false;
    // The field is exported even though it is a back-end field.
    bool backend_export = false;
    // The column header text; empty when the field type's display name is used.
    std::string user_name;
};
