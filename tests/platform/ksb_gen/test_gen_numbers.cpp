/*
 * Runs gen_atoi over a table of texts and expected values, then once on a null pointer.
 */
#include "ksb_gen/gen_numbers.h"

#include <gtest/gtest.h>

#include <climits>

namespace
{
TEST(GenAtoi, LeadingBlanksAndSignThenDigitsUpToTheFirstOther)
{
    struct CASE
    {
        const char* text;
        int value;
    };
    // Values out of range clamp to INT_MAX or INT_MIN, and a blank after the sign, as in " - 3",
    // stops the parse before any digit, giving 0.
    const CASE cases[] = {
        {"900", 900},
        {"  \t\n42", 42},
        {"+7", 7},
        {"-12", -12},
        {"0012", 12},
        {"850mV", 850},
        {"3.9", 3},
        {"12 34", 12},
        {"", 0},
        {"abc", 0},
        {"-", 0},
        {"+-3", 0},
        {" - 3", 0},
        {"x9", 0},
        {"2147483647", INT_MAX},
        {"-2147483648", INT_MIN},
        {"99999999999999999999", INT_MAX},
        {"-99999999999999999999", INT_MIN},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(gen_atoi(c.text), c.value);
    }
    EXPECT_EQ(gen_atoi(nullptr), 0);
}
} // namespace
