#pragma once

#include <QString>

// The front end's copy of a named range of the back end. So far it holds the
// kinds of range that an init_gui description names and the constant tables
// that read them; the range itself builds on these.
class GRV_NAMED_RANGE_BASE
{
public:
    // What a range is for, from the description key "purpose". No
    // enumerator has the value 5.
    enum class GUI_PURPOSE
    {
        INPUT = 0,
        OUTPUT = 1,
        INPUT_OUTPUT = 2,
        ERROR = 3,
        WARNING = 4,
        INVALID = 6
    };

    // The type of a range's values, from the description key "data_type".
    // The numbers are the front end's own; only the texts cross from the
    // back end, whose numbering differs.
    enum class DATA_TYPE
    {
        INT = 0,
        UNSIGNED_INT = 1,
        LONG64 = 2,
        STRING = 3,
        DOUBLE = 4,
        BOOL = 5,
        PERCENT = 6,
        UNDEFINED = 7
    };

    // One header level above a table column; a header stack lists them
    // innermost first.
    struct HEADER_STACK_ENTRY
    {
        QString display_name;
        QString user_tip; // already formatted for a tool tip
    };

    // The purpose of a text ("input", "output", "input_output", "error",
    // "warning", compared exactly); INVALID for any other text.
    static GUI_PURPOSE get_purpose_of_text(const QString& text);
    // The data type of a text ("int", "unsigned_int", "long64", "string",
    // "double", "bool", "percent", compared exactly); UNDEFINED for any other.
    static DATA_TYPE get_data_type_of_text(const QString& text);
    // The only width other than one column that a column range of this name
    // accepts ("DSPUSERINPUT_CONFIG" 3, "IOUSERINPUT_IO_STANDARD" 2,
    // "PowerRailConfig" 2); 1 for every other range.
    static int get_multi_column_width(const QString& range_name);
};
