/*
 * Checks the lookups that turn texts into purposes, data types and column widths. The texts must
 * match exactly, and an unknown one gives a fixed fallback: INVALID, UNDEFINED or a width of 1.
 * The numbers behind some enumerators are checked too, so reordering them shows up here.
 */
#include "grv_named_range_base.h"

#include <gtest/gtest.h>

namespace
{
typedef GRV_NAMED_RANGE_BASE::GUI_PURPOSE PURPOSE;
typedef GRV_NAMED_RANGE_BASE::DATA_TYPE TYPE;
} // namespace

TEST(GrvNamedRangeBase, PurposeTextsAreReadExactly)
{
    const struct
    {
        const char* text;
        PURPOSE purpose;
    } cases[] = {
        {"input", PURPOSE::INPUT},     {"output", PURPOSE::OUTPUT},   {"input_output", PURPOSE::INPUT_OUTPUT},
        {"error", PURPOSE::ERROR},     {"warning", PURPOSE::WARNING}, {"Input", PURPOSE::INVALID},
        {"output ", PURPOSE::INVALID}, {"", PURPOSE::INVALID},        {"inputoutput", PURPOSE::INVALID},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GRV_NAMED_RANGE_BASE::get_purpose_of_text(c.text), c.purpose) << c.text;
    EXPECT_EQ(static_cast<int>(PURPOSE::INVALID), 6);
}

TEST(GrvNamedRangeBase, DataTypeTextsGiveTheFrontEndsOwnNumbers)
{
    const char* const texts[] = {"int", "unsigned_int", "long64", "string", "double", "bool", "percent"};
    // The place in the array is the expected number: "string" stands at place 3 and must give 3.
    for (int number = 0; number < 7; ++number)
        EXPECT_EQ(static_cast<int>(GRV_NAMED_RANGE_BASE::get_data_type_of_text(texts[number])), number)
            << texts[number];
    // Near misses count as unknown: a capital letter, or a blank in place of the underscore.
    for (const char* other : {"", "Int", "float", "unsigned int", "long"})
        EXPECT_EQ(GRV_NAMED_RANGE_BASE::get_data_type_of_text(other), TYPE::UNDEFINED) << other;
    EXPECT_EQ(static_cast<int>(TYPE::UNDEFINED), 7);
}

TEST(GrvNamedRangeBase, OnlyThreeRangesTakeMoreThanOneColumn)
{
    EXPECT_EQ(GRV_NAMED_RANGE_BASE::get_multi_column_width("DSPUSERINPUT_CONFIG"), 3);
    EXPECT_EQ(GRV_NAMED_RANGE_BASE::get_multi_column_width("IOUSERINPUT_IO_STANDARD"), 2);
    EXPECT_EQ(GRV_NAMED_RANGE_BASE::get_multi_column_width("PowerRailConfig"), 2);
    // Case matters here as well, so this spelling gets the width of an unlisted name.
    EXPECT_EQ(GRV_NAMED_RANGE_BASE::get_multi_column_width("powerrailconfig"), 1);
    EXPECT_EQ(GRV_NAMED_RANGE_BASE::get_multi_column_width("LogicRange"), 1);
}
