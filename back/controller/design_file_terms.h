#pragma once

#include <string>

// The terms of the design file format: its two kinds of file, the separator
// of its values and the tokens that stand in a value for the characters it
// cannot hold as they are. The reader and writer of those files
// (IMPORT_DATA) is built on them, and the front ends write their output
// files with the same separator and tokens.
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
