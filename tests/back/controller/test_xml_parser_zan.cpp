#include "xml_parser_zan.h"

#include "zan_failure.h"

#include <gtest/gtest.h>

TEST(XmlParserZan, DisplayTextsAreConvertedToUtf8)
{
    const XML_PARSER_ZAN parser; // initialises the XML library
    const XMLCh text[] = {u'T', 0x00E9, 0x20AC, 0xD83D, 0xDE00, 0};
    EXPECT_EQ(XML_PARSER_ZAN::to_utf8(text), "T\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
    EXPECT_EQ(XML_PARSER_ZAN::to_utf8(nullptr), "");
    const XMLCh ascii[] = {u'P', u'L', u'L', u' ', u'~', 0};
    EXPECT_EQ(XML_PARSER_ZAN::to_utf8(ascii), "PLL ~");
    const XMLCh ascii_then_more[] = {u'a', u'b', 0x00E9, 0};
    EXPECT_EQ(XML_PARSER_ZAN::to_utf8(ascii_then_more), "ab\xC3\xA9");

    // A text that ends inside a surrogate pair is not converted whole.
    const XMLCh cut[] = {u'a', 0xD83D, 0};
    expect_failure([&] { XML_PARSER_ZAN::to_utf8(cut); }, "chars_eaten == src_len");
}
