#include "file_text_quote.h"

#include <gtest/gtest.h>

#include <string>

// What a message quotes of a file: its escape tokens decoded, every byte
// that is no printable character escaped (a damaged file's bytes never reach
// a terminal or a message box), characters of several bytes kept, cut after
// the most characters asked for.
TEST(FileTextQuote, TokensDecodedBytesEscapedAndLongTextsCut)
{
    const struct
    {
        std::string text;
        std::string quoted;
    } cases[] = {
        {"BLOCK,a,k,1", "\"BLOCK,a,k,1\""},
        {"", "\"\""},
        {"a<_VESSIK_COMMA_>b<_VESSIK_NEWLINE_>c<_VESSIK_DQUOTE_>d", "\"a,b\\nc\"d\""},
        {"<_VESSIK_COMMA", "\"<_VESSIK_COMMA\""},
        {std::string("\x7f\x45\x4c\x46\x02\x01", 6), "\"\\x7FELF\\x02\\x01\""},
        {std::string("a\0b", 3), "\"a\\x00b\""},
        {"tab\there\r", "\"tab\\there\\x0D\""},
        // UTF-8 characters stay; bytes that make none, or a C1 control
        // character, or a sequence cut short, are escaped.
        {"25 \xc2\xb0" "C, \xe2\x82\xac", "\"25 \xc2\xb0" "C, \xe2\x82\xac\""},
        {"\xc2\x85 \xc0\xaf \xe2\x82", "\"\\xC2\\x85 \\xC0\\xAF \\xE2\\x82\""},
        {"\x9c\x8a", "\"\\x9C\\x8A\""},
        {std::string(200, 'x'), "\"" + std::string(200, 'x') + "\""},
        {std::string(201, 'x'), "\"" + std::string(200, 'x') + "\"..."},
        // A token and a character of several bytes count as one each.
        {std::string(199, 'x') + "<_VESSIK_COMMA_>y", "\"" + std::string(199, 'x') + ",\"..."},
        {std::string(199, 'x') + "\xc3\xa9z", "\"" + std::string(199, 'x') + "\xc3\xa9\"..."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(quote_file_text(c.text), c.quoted) << c.text;
    EXPECT_EQ(quote_file_text("abcdef", 3), "\"abc\"...");
}
