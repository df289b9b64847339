#pragma once

#include <cstdint>
#include <ostream>
#include <vector>

// Streaming JSON writer: writes straight to a standard output stream and keeps
// only a stack of the open objects and arrays, so a document is written in one
// pass without building a tree.
//
// Pretty scopes put every member and element on a line of its own, indented by
// one tab per open scope; compact scopes separate them by a comma and a blank.
// A key is always followed by " : ". Keys are written unchanged; string values
// escape '"' and '\' and are kept readable by any JSON reader (see
// write_string). Misuse (a value without a key, a key in an array, two keys in
// a row, closing with nothing open) is reported as an internal error and
// throws ZAN_EXCEPTION.
class JSON_WRITER
{
public:
    enum STYLE : int32_t
    {
        STYLE_PRETTY = 0,
        STYLE_COMPACT = 1
    };

    explicit JSON_WRITER(std::ostream& stream);
    // Flushes the stream; scopes still open are logged as an internal error,
    // never thrown.
    ~JSON_WRITER();

    JSON_WRITER(const JSON_WRITER&) = delete;
    JSON_WRITER& operator=(const JSON_WRITER&) = delete;

    void begin_object(STYLE style);
    void begin_array(STYLE style);
    // Closes the innermost object or array.
    void end_scope();

    // Starts a member of the innermost object; its value follows.
    void write_key(const char* name);
    // Prepares the stream for a bare value (number, true, false) that the
    // caller writes to get_stream() itself.
    void begin_value();
    // A string value: '"' and '\' are escaped, control characters other than
    // tab are written as \u00XX and bytes that are not valid UTF-8 become
    // U+FFFD; all other bytes are written unchanged.
    void write_string(const char* text);
    void write_bool(bool value);
    void write_unsigned(uint64_t value);

    std::ostream& get_stream() { return *m_stream; }
    // The number of open scopes.
    size_t get_depth() const { return m_scopes.size(); }

private:
    struct SCOPE
    {
        int32_t style;
        bool is_array;
        bool empty;
        bool key_pending;
    };

    void begin_scope(STYLE style, bool is_array);
    void write_separator(const SCOPE& scope);
    void write_line_break();
    [[noreturn]] void report_misuse(const char* text, uint64_t line);

    std::ostream* m_stream;
    std::vector<SCOPE> m_scopes;
};
