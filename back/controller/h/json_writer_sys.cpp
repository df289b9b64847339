#include "h/json_writer_sys.h"

#include "back_component.h"
#include "zan_exception.h"

#include "ksb_msg/msg_internal_error.h"

#include <boost/locale/utf.hpp>

#include <cstdio>
#include <cstring>
#include <string>

namespace
{
const char s_replacement_character[] = "\xEF\xBF\xBD";

// The quoted, escaped form of a string value. Only '"' and '\' get a
// backslash; other control characters than tab are written as \u00XX and
// invalid UTF-8 is replaced byte by byte, so that the front end's JSON reader
// accepts every document.
std::string quoted_json_text(const char* text)
{
    typedef boost::locale::utf::utf_traits<char> UTF8;
    const char* position = text;
    const char* const end = text + std::strlen(text);
    std::string quoted;
    quoted.reserve(static_cast<size_t>(end - text) + 2);
    quoted += '"';
    while (position != end)
    {
        const unsigned char byte = static_cast<unsigned char>(*position);
        if (byte >= 0x80)
        {
            const char* const start = position;
            const boost::locale::utf::code_point code = UTF8::decode(position, end);
            if (code == boost::locale::utf::illegal || code == boost::locale::utf::incomplete)
            {
                quoted += s_replacement_character;
                position = start + 1;
            }
            else
            {
                quoted.append(start, position);
            }
            continue;
        }
        if (byte == '"' || byte == '\\')
        {
            quoted += '\\';
            quoted += static_cast<char>(byte);
        }
        else if (byte < 0x20 && byte != '\t')
        {
            char escaped[8];
            std::snprintf(escaped, sizeof(escaped), "\\u%04x", static_cast<unsigned int>(byte));
            quoted += escaped;
        }
        else
        {
            quoted += static_cast<char>(byte);
        }
        ++position;
    }
    quoted += '"';
    return quoted;
}
} // namespace

JSON_WRITER::JSON_WRITER(std::ostream& stream) : m_stream(&stream)
{
}

JSON_WRITER::~JSON_WRITER()
{
    // A destructor must not throw: the open scopes are only logged.
    try
    {
        m_stream->flush();
        if (!m_scopes.empty())
        {
            const std::string text = "Stack has " + std::to_string(m_scopes.size()) + " remaining entries";
            MSG_INTERNAL_ERROR::report(text.c_str(), s_back_component_name, __FILE__, __LINE__);
        }
    }
    catch (...)
    {
        // A failed flush or a failed report is dropped: nothing may leave a
        // destructor, and the stream's own state already tells the caller.
    }
}

void JSON_WRITER::begin_object(STYLE style)
{
    begin_scope(style, false);
}

void JSON_WRITER::begin_array(STYLE style)
{
    begin_scope(style, true);
}

void JSON_WRITER::end_scope()
{
    if (m_scopes.empty())
        report_misuse("end_scope() was called outside a scope!", __LINE__);
    // A member without its value would leave a document no reader accepts.
    if (m_scopes.back().key_pending)
        report_misuse("Missing value for keyword in json object", __LINE__);

    const SCOPE closed = m_scopes.back();
    m_scopes.pop_back();
    if (closed.style != STYLE_COMPACT && !closed.empty)
    {
        if (m_scopes.empty())
            *m_stream << '\n';
        else if (m_scopes.back().style != STYLE_COMPACT)
            write_line_break();
    }
    *m_stream << (closed.is_array ? ']' : '}');
}

void JSON_WRITER::write_key(const char* name)
{
    if (m_scopes.empty())
        report_misuse("write_key() was called outside a scope!", __LINE__);
    SCOPE& scope = m_scopes.back();
    if (scope.key_pending)
        report_misuse("Multiple keywords with no value in json object", __LINE__);

    write_separator(scope);
    *m_stream << '"' << name << "\" : ";
    scope.empty = false;
    scope.key_pending = true;
}

void JSON_WRITER::begin_value()
{
    if (m_scopes.empty())
        return;
    SCOPE& scope = m_scopes.back();
    if (scope.is_array)
    {
        if (scope.key_pending)
            report_misuse("Unexpected keyword in json array", __LINE__);
        write_separator(scope);
    }
    else
    {
        if (!scope.key_pending)
            report_misuse("Missing keyword in json object", __LINE__);
        scope.key_pending = false;
    }
    scope.empty = false;
}

void JSON_WRITER::write_string(const char* text)
{
    if (text == nullptr)
        report_misuse("text != nullptr", __LINE__);
    begin_value();
    *m_stream << quoted_json_text(text);
}

void JSON_WRITER::write_bool(bool value)
{
    begin_value();
    *m_stream << (value ? "true" : "false");
}

void JSON_WRITER::write_unsigned(uint64_t value)
{
    begin_value();
    // std::to_string ignores the stream's locale: no digit grouping.
    *m_stream << std::to_string(value);
}

void JSON_WRITER::begin_scope(STYLE style, bool is_array)
{
    begin_value();
    *m_stream << (is_array ? '[' : '{');
    m_scopes.push_back(SCOPE{style, is_array, true, false});
}

void JSON_WRITER::write_separator(const SCOPE& scope)
{
    // A comma after the previous member or element; in pretty style each one
    // starts a new line, in compact style it follows a blank.
    if (!scope.empty)
        *m_stream << (scope.style == STYLE_COMPACT ? ", " : ",");
    if (scope.style != STYLE_COMPACT)
        write_line_break();
}

void JSON_WRITER::write_line_break()
{
    *m_stream << '\n' << std::string(m_scopes.size(), '\t');
}

void JSON_WRITER::report_misuse(const char* text, uint64_t line)
{
    m_stream->flush();
    zan_report_internal_error(text, __FILE__, line);
}
