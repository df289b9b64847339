/*
 * Checks the JSON writer's exact output text, its string escaping, its errors on misuse and what
 * its destructor logs. Most tests drive a writer over a string stream and compare the stream's
 * whole content, so spaces, tabs and line breaks count as part of the format. The escaping test
 * also feeds the output to Qt's JSON reader, to show that the texts can be read back.
 */
#include "h/json_writer_sys.h"

#include "zan_failure.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>

namespace
{
const JSON_WRITER::STYLE PRETTY = JSON_WRITER::STYLE_PRETTY;
const JSON_WRITER::STYLE COMPACT = JSON_WRITER::STYLE_COMPACT;

// Uses a new writer for each text, so no separator precedes the string. It also relies on a string
// being allowed outside a scope, where a key is refused.
std::string quoted(const char* text)
{
    std::ostringstream stream;
    JSON_WRITER writer(stream);
    writer.write_string(text);
    return stream.str();
}
} // namespace

TEST(JsonWriter, PrettyScopesIndentByTabsAndEmptyScopesCloseOnTheirLine)
{
    std::ostringstream stream;
    {
        JSON_WRITER writer(stream);
        writer.begin_object(PRETTY);
        writer.write_key("a");
        writer.write_string("x");
        writer.write_key("list");
        writer.begin_array(PRETTY);
        writer.write_unsigned(1);
        // A compact scope inside a pretty one stays on a single line, while the pretty array
        // around it still puts each element on its own line.
        writer.begin_object(COMPACT);
        writer.write_key("k");
        writer.write_bool(true);
        writer.write_key("m");
        writer.begin_array(COMPACT);
        writer.write_unsigned(2);
        // begin_value prepares the place for a value that the caller then streams itself: the ", "
        // before the 3 comes from it, not from the caller.
        writer.begin_value();
        writer.get_stream() << 3;
        writer.end_scope();
        writer.end_scope();
        writer.begin_array(PRETTY);
        writer.end_scope();
        writer.end_scope();
        writer.write_key("o");
        writer.begin_object(PRETTY);
        writer.end_scope();
        writer.end_scope();
        // Six scopes were begun and six ended, so the depth must be back at zero before the writer
        // goes.
        EXPECT_EQ(writer.get_depth(), 0u);
    }
    EXPECT_EQ(stream.str(), "{\n"
                            "\t\"a\" : \"x\",\n"
                            "\t\"list\" : [\n"
                            "\t\t1,\n"
                            "\t\t{\"k\" : true, \"m\" : [2, 3]},\n"
                            "\t\t[]\n"
                            "\t],\n"
                            "\t\"o\" : {}\n"
                            "}");
}

TEST(JsonWriter, CompactStyleWritesNoLineBreaks)
{
    std::ostringstream stream;
    JSON_WRITER writer(stream);
    writer.begin_object(COMPACT);
    writer.write_key("a");
    // The largest 64-bit unsigned value, 2^64 - 1, which would lose digits if it passed through a
    // double.
    writer.write_unsigned(18446744073709551615u);
    writer.write_key("b");
    writer.begin_array(COMPACT);
    writer.write_bool(false);
    writer.write_string("s");
    writer.end_scope();
    writer.write_key("c");
    writer.begin_object(COMPACT);
    writer.end_scope();
    writer.end_scope();
    EXPECT_EQ(stream.str(), "{\"a\" : 18446744073709551615, \"b\" : [false, \"s\"], \"c\" : {}}");
}

TEST(JsonWriter, StringsEscapeQuoteAndBackslashAndStayReadable)
{
    struct CASE
    {
        const char* text;
        const char* expected;
    };
    const CASE cases[] = {
        {"", "\"\""},
        {"say \"hi\"", "\"say \\\"hi\\\"\""},
        {"C:\\dir\\", "\"C:\\\\dir\\\\\""},
        {"a\tb", "\"a\tb\""},           // tab stays as it is
        {"a\nb\rc", "\"a\\u000ab\\u000dc\""}, // other control characters are escaped
        {"\x01\x1f\x7f", "\"\\u0001\\u001f\x7f\""},
        {"/ <x> ' ", "\"/ <x> ' \""},
        {"\xC3\xA9t\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x94\x8C", "\"\xC3\xA9t\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x94\x8C\""},
        // Bytes that are not valid UTF-8 become U+FFFD, one per byte.
        {"a\xC3", "\"a\xEF\xBF\xBD\""},
        {"\x80z", "\"\xEF\xBF\xBDz\""},
        {"\xC0\xAF", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},  // overlong form
        {"\xED\xA0\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""}, // surrogate
        {"\xF4\x90\x80\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""}, // beyond U+10FFFF
    };

    std::ostringstream document;
    JSON_WRITER writer(document);
    writer.begin_array(COMPACT);
    for (const CASE& test_case : cases)
    {
        EXPECT_EQ(quoted(test_case.text), test_case.expected) << test_case.text;
        // The same text also goes into one shared array, which is parsed as a whole below.
        writer.write_string(test_case.text);
    }
    writer.end_scope();

    // The front end's reader accepts every one of them.
    QJsonParseError error;
    const QJsonDocument parsed = QJsonDocument::fromJson(QByteArray::fromStdString(document.str()), &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
    const QJsonArray values = parsed.array();
    // An equal count shows that no text ended its string early or merged with a neighbour. It also
    // guards the fixed indexes below, which refer to rows of the table: 1 has quotes, 4 line
    // breaks, 7 multi-byte characters.
    ASSERT_EQ(values.size(), static_cast<int>(std::size(cases)));
    EXPECT_EQ(values.at(1).toString(), QString("say \"hi\""));
    EXPECT_EQ(values.at(4).toString(), QString("a\nb\rc"));
    EXPECT_EQ(values.at(7).toString(), QString::fromUtf8("\xC3\xA9t\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x94\x8C"));
}

TEST(JsonWriter, MisuseIsReportedAndThrown)
{
    struct CASE
    {
        std::function<void(JSON_WRITER&)> misuse;
        const char* message;
    };
    const CASE cases[] = {
        {[](JSON_WRITER& w) { w.begin_object(PRETTY); w.write_string("v"); }, "Missing keyword in json object"},
        {[](JSON_WRITER& w) { w.begin_object(COMPACT); w.write_key("a"); w.write_key("b"); },
         "Multiple keywords with no value in json object"},
        {[](JSON_WRITER& w) { w.begin_array(PRETTY); w.write_key("a"); w.write_bool(true); },
         "Unexpected keyword in json array"},
        {[](JSON_WRITER& w) { w.end_scope(); }, "end_scope() was called outside a scope!"},
        {[](JSON_WRITER& w) { w.begin_array(PRETTY); w.end_scope(); w.end_scope(); },
         "end_scope() was called outside a scope!"},
        {[](JSON_WRITER& w) { w.write_key("a"); }, "write_key() was called outside a scope!"},
        {[](JSON_WRITER& w) { w.begin_object(PRETTY); w.write_key("a"); w.end_scope(); },
         "Missing value for keyword in json object"},
    };
    for (const CASE& test_case : cases)
    {
        std::ostringstream stream;
        JSON_WRITER writer(stream);
        // The calls run inside the lambda so that the failure arises within expect_failure. Each
        // case has its own writer, because a failed one can be left with scopes open.
        expect_failure([&] { test_case.misuse(writer); }, test_case.message);
    }
}

TEST(JsonWriter, DestructorLogsOpenScopesWithoutThrowing)
{
    std::ostringstream stream;
    // Capturing starts before the writer exists and ends after its block, since the log entry
    // comes from the destructor.
    testing::internal::CaptureStderr();
    {
        JSON_WRITER writer(stream);
        writer.begin_object(PRETTY);
        writer.write_key("a");
        writer.begin_array(PRETTY);
    }
    const std::string log = testing::internal::GetCapturedStderr();
    // The two entries are the object and the array left open. Only this part of the log is
    // compared, so text around it may vary.
    EXPECT_NE(log.find("Stack has 2 remaining entries"), std::string::npos) << log;
    // The destructor does not close the open scopes. No line break follows the bracket either: it
    // is written only once an element comes, which lets an empty scope close on its line.
    EXPECT_EQ(stream.str(), "{\n\t\"a\" : [");

    // The counterpart: a writer whose scopes are all ended must log nothing.
    testing::internal::CaptureStderr();
    {
        JSON_WRITER writer(stream);
        writer.begin_array(PRETTY);
        writer.end_scope();
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}
