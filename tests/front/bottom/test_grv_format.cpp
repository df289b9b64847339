#include "grv_format.h"

#include "qt_printers.h"

#include <gtest/gtest.h>

#include <sstream>

TEST(GrvFormatNumber, ShowsEachKindOfValueByItsRule)
{
    const struct
    {
        const char* text;
        const char* shown;
    } cases[] = {
        // Integers as integers.
        {"7", "7"},
        {"007", "7"},
        {"-12", "-12"},
        {"+5", "5"},
        {" 7 ", "7"}, // blanks around a number are read over
        {"0", "0"},
        {"2147483647", "2147483647"},
        // Beyond int: a number with three decimals.
        {"2147483648", "2147483648.000"},
        // Three decimals, rounded.
        {"0.0", "0.000"},
        {"12.5", "12.500"},
        {"12.3456", "12.346"},
        {"0.001", "0.001"},
        {"1e3", "1000.000"},
        {"-0.0001", "-0.000"},
        {"-3.25", "-3.250"},
        // Above zero and below 0.001: exponent form.
        {"0.0001", "1.00E-04"},
        {"0.0005", "5.00E-04"},
        {"0.000999", "9.99E-04"},
        {"1e-9", "1.00E-09"},
        // A trailing percent sign is kept.
        {"12.3456%", "12.346%"},
        {"12%", "12%"},
        {"0.0002%", "2.00E-04%"},
        {"12 %", "12%"},
        {"%", "%"},
        {"abc%", "abc%"},
        // No number: shown as it is.
        {"abc", "abc"},
        {"", ""},
        {"1,5", "1,5"},
        {"0x10", "0x10"},
        {"%5", "%5"},
        {"5%%", "5%%"},
        {"Täxt", "Täxt"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(grv_format_number(QString::fromUtf8(c.text)), QString::fromUtf8(c.shown)) << c.text;
}

TEST(GrvWriteUtf8, WritesTheTextsUtf8Bytes)
{
    std::ostringstream stream;
    grv_write_utf8(grv_write_utf8(stream, QStringLiteral("i ")), QString::fromUtf8("Tälvex µW")) << '\n';
    EXPECT_EQ(stream.str(), "i Tälvex µW\n");
}

TEST(GrvMessageForUser, LeavesOutTheSourcePositionsThatBeginTheLines)
{
    EXPECT_EQ(grv_message_for_user("[model.cpp:120] Error opening d.wtr\n[import_data.cpp:88] Line 3 is cut"),
              "Error opening d.wtr\nLine 3 is cut");
    // Brackets elsewhere, or without a line number, are the message's own.
    EXPECT_EQ(grv_message_for_user("Row [2] of logic_row_group: value 3 [in 1..2]"),
              "Row [2] of logic_row_group: value 3 [in 1..2]");
    EXPECT_EQ(grv_message_for_user("[CW_LA_LAB] has more lines"), "[CW_LA_LAB] has more lines");
    EXPECT_EQ(grv_message_for_user(""), "");
}
