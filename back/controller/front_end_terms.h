#pragma once

#include <string>

// What the front ends share with the back end besides the controller's
// operations: the formats of the files a design is read from, the tokens
// that stand in a design file for the characters its values cannot hold
// as they are, the texts by which the model names where the junction
// temperature comes from, the keys of the two settings the front ends read
// through CONTROLLER::get_ini_setting, and the family that a design file
// names. The back end's reader of those files (IMPORT_DATA), its settings
// (INI_SETTINGS) and its thermal outputs take these names from here.
struct DESIGN_FILE_TERMS
{
    enum IMPORT_FORMAT
    {
        ZANO_FORMAT = 1, // export file of the host design tool
        ZAN_FORMAT = 2,  // our own saved design
    };

    // The separator of a design file's values, and the tokens that stand for
    // a comma, a line break and a double quote inside a value.
    static constexpr char s_delimiter = ',';
    static inline const std::string s_comma_replacement = "<_VESSIK_COMMA_>";
    static inline const std::string s_newline_replacement = "<_VESSIK_NEWLINE_>";
    static inline const std::string s_double_quote_replacement = "<_VESSIK_DQUOTE_>";
};

// The texts of the output "Main_TjSource": where the junction temperature
// that the estimate uses comes from. The Main page and the thermal dock
// show that temperature and name its source.
struct JUNCTION_TEMPERATURE_SOURCE_TERMS
{
    // The temperature entered on the Main page ("Main_User_Tj").
    static inline const std::string s_entered = "entered";
    // A thermal solve for the junction.
    static inline const std::string s_computed = "computed";
    // The maximum junction temperature entered on the Thermal page, at which
    // a solve for another quantity holds the junction.
    static inline const std::string s_entered_maximum = "entered maximum";
};

struct FRONT_END_INI_KEYS
{
    // The file that receives the texts of message boxes in their place.
    static inline const std::string s_suppress_message_boxes = "suppress_message_boxes";
    // The file that receives a trace of the actions and messages.
    static inline const std::string s_trace_actions_and_messages = "trace_actions_and_messages";
};

// The kind of a design file and the family that its header names, read
// from the lines up to the one that names the family (the version line and
// the header lines of an export, the version line and the family line of a
// design file of our own); the rest of the file is left to the import.
// format 0: the file is neither (missing, unreadable or not an import file);
// problem: why a file that starts as a design or an export is damaged (the
// reader's reason), else empty.
struct DESIGN_FILE_FAMILY_NAME
{
    int format = 0;
    std::string family;
    std::string problem;
};
DESIGN_FILE_FAMILY_NAME read_design_file_family(const std::string& file_name);
