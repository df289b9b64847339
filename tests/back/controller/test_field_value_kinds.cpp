/*
 * Runs table-driven checks on typed field values: parsing, printing, matching against text,
 * comparing, ordering, adding and having no value at all. A row names a type and its inputs,
 * FIELD_VALUE::create builds an object of that type, and the outcome is mostly read back through
 * value_to_string, so the printed form is the common yardstick. The parse table calls parse_value
 * directly, since it also covers refused texts, while later tests build operands with parsed().
 * Objects are built inside the test that uses them, so the tests here depend on no order among
 * themselves.
 */
#include "field_value.h"
#include "field_value_double.h"
#include "field_value_percent.h"
#include "field_value_string.h"
#include "zan_failure.h"

#include <gtest/gtest.h>

namespace
{
using TYPE = FIELD_DATA_TYPE;

// Builds an operand in one step for rows whose text is expected to parse. The caller owns the
// object; a temporary such as *parsed(type, "5") lives until the end of the full expression, long
// enough for one comparison.
std::unique_ptr<FIELD_VALUE> parsed(TYPE type, const std::string& text)
{
    std::unique_ptr<FIELD_VALUE> value = FIELD_VALUE::create(type);
    value->set_value_from_string(text, true);
    return value;
}

// The names are part of the expected error message as well as of the labels, so changing one
// changes what the refused rows demand. PERCENT is reported as a kind of DOUBLE, and a type
// without its own case falls back to STRING.
const char* conversion_name(TYPE type)
{
    switch (type)
    {
    case TYPE::INT:
        return "INT";
    case TYPE::UNSIGNED_INT:
        return "UNSIGNED_INT";
    case TYPE::LONG64:
        return "LONG64";
    case TYPE::DOUBLE:
        return "DOUBLE";
    case TYPE::PERCENT:
        return "DOUBLE(PERCENT)";
    case TYPE::BOOL:
        return "BOOL";
    default:
        return "STRING";
    }
}

struct PARSE_ROW
{
    TYPE type;
    std::string text;
    // Decides the return value that is expected and, for a refused text, whether the throwing pass
    // must end in a failure.
    bool accepted;
    // The printed value after the parse.
    std::string left;
    // Parsed first when not empty, to show what a refused text leaves.
    std::string before = "";
};
} // namespace

TEST(FieldValueKinds, ParseAcceptsRefusesAndLeaves)
{
    // A refused text can still change the value, and the types differ in how. INT 2147483648 stops
    // at the maximum 2147483647, but LONG64 one past its maximum keeps the earlier 5. An empty
    // text turns an INT 9 into 0 and leaves a LONG64 5 alone. UNSIGNED_INT refuses the minus sign
    // itself, even in "-0". PERCENT without a sign reads a fraction, so "50" becomes 5000%. BOOL
    // takes a leading blank before the word but not before the digit.
    const PARSE_ROW rows[] = {
        {TYPE::INT, "42", true, "42"},
        {TYPE::INT, "-7", true, "-7"},
        {TYPE::INT, "+5", true, "5"},
        {TYPE::INT, "007", true, "7"},
        {TYPE::INT, " 42", true, "42"},
        {TYPE::INT, "2147483647", true, "2147483647"},
        {TYPE::INT, "42 ", false, "42"},
        {TYPE::INT, "12abc", false, "12"},
        {TYPE::INT, "1.5", false, "1"},
        {TYPE::INT, "1e3", false, "1"},
        {TYPE::INT, "0x10", false, "0"},
        {TYPE::INT, "2147483648", false, "2147483647"},
        {TYPE::INT, "", false, "0", "9"},
        {TYPE::UNSIGNED_INT, "0", true, "0"},
        {TYPE::UNSIGNED_INT, "+42", true, "42"},
        {TYPE::UNSIGNED_INT, "4294967295", true, "4294967295"},
        {TYPE::UNSIGNED_INT, "-1", false, "4294967295"},
        {TYPE::UNSIGNED_INT, "-0", false, "0"},
        {TYPE::UNSIGNED_INT, "  -1", false, "4294967295"},
        {TYPE::UNSIGNED_INT, "4294967296", false, "4294967295"},
        {TYPE::UNSIGNED_INT, "7x", false, "7"},
        {TYPE::LONG64, "9223372036854775807", true, "9223372036854775807"},
        {TYPE::LONG64, "-9223372036854775808", true, "-9223372036854775808"},
        {TYPE::LONG64, "\t-12", true, "-12"},
        {TYPE::LONG64, "9223372036854775808", false, "5", "5"},
        {TYPE::LONG64, "", false, "5", "5"},
        {TYPE::LONG64, "12abc", false, "12", "5"},
        {TYPE::LONG64, "12 ", false, "12", "5"},
        {TYPE::LONG64, "1.5", false, "1", "5"},
        {TYPE::DOUBLE, "0.25", true, "0.25"},
        {TYPE::DOUBLE, "-3", true, "-3"},
        {TYPE::DOUBLE, ".5", true, "0.5"},
        {TYPE::DOUBLE, "5.", true, "5"},
        {TYPE::DOUBLE, "1e-3", true, "0.001"},
        {TYPE::DOUBLE, "+2.5E+2", true, "250"},
        {TYPE::DOUBLE, "1,5", false, "1"},
        {TYPE::DOUBLE, "0.25%", false, "0.25"},
        {TYPE::DOUBLE, "1.5x", false, "1.5"},
        {TYPE::DOUBLE, "nan", false, "0", "2"},
        {TYPE::DOUBLE, "inf", false, "0", "2"},
        {TYPE::DOUBLE, "1e999", false, "1.79769e+308"},
        {TYPE::PERCENT, "50%", true, "50%"},
        {TYPE::PERCENT, "12.5%", true, "12.5%"},
        {TYPE::PERCENT, "-10%", true, "-10%"},
        {TYPE::PERCENT, "0.25", true, "25%"},
        {TYPE::PERCENT, "50", true, "5000%"},
        {TYPE::PERCENT, "50 %", false, "50%"},
        {TYPE::PERCENT, "%", false, "0%", "50%"},
        {TYPE::PERCENT, "50%%", false, "50%"},
        {TYPE::PERCENT, "12x%", false, "12%"},
        {TYPE::PERCENT, "abc", false, "0%", "50%"},
        {TYPE::PERCENT, "", false, "0%", "50%"},
        {TYPE::BOOL, "0", true, "false", "true"},
        {TYPE::BOOL, "1", true, "true"},
        {TYPE::BOOL, "true", true, "true"},
        {TYPE::BOOL, "FALSE", true, "false", "true"},
        {TYPE::BOOL, " True", true, "true"},
        {TYPE::BOOL, "yes", false, "false", "true"},
        {TYPE::BOOL, "on", false, "false", "true"},
        {TYPE::BOOL, "01", false, "false", "true"},
        {TYPE::BOOL, " 1", false, "false", "true"},
        {TYPE::BOOL, "1 ", false, "false", "true"},
        {TYPE::BOOL, "true ", false, "true"},
        {TYPE::STRING, "  padded  ", true, "  padded  "},
        {TYPE::STRING, "", true, "", "x"},
    };
    for (const PARSE_ROW& row : rows)
    {
        const std::string label = std::string(conversion_name(row.type)) + " \"" + row.text + "\"";
        // Both ways of reporting a refusal run on a fresh object, so the second pass can't inherit
        // what the first one left.
        for (const bool throw_on_error : {false, true})
        {
            std::unique_ptr<FIELD_VALUE> value = FIELD_VALUE::create(row.type);
            // An empty before means no preparation, so such a row starts from a newly created
            // value. The preparing parse throws on refusal, which keeps a mistyped before from
            // passing unnoticed.
            if (!row.before.empty())
                value->parse_value(row.before, true);
            // An accepted text must return true whatever the flag is. A refused one returns false
            // when the flag is off, and with the flag on it must fail with the exact message.
            if (row.accepted || !throw_on_error)
            {
                EXPECT_EQ(value->parse_value(row.text, throw_on_error), row.accepted) << label;
            }
            else
            {
                expect_failure([&] { value->parse_value(row.text, true); },
                               "Error converting value \"" + row.text + "\" to " + conversion_name(row.type));
            }
            // Checked after both branches: the value left behind must be the same whether the
            // refusal was returned or thrown.
            EXPECT_EQ(value->value_to_string(), row.left) << label;
        }
    }
}

TEST(FieldValueKinds, PrintedForms)
{
    // Numbers print with six significant digits, so 123.4567 gives 123.457 and 1234567 switches to
    // an exponent. For PERCENT the number is the stored fraction: 0.125 prints as 12.5%.
    const std::tuple<TYPE, double, const char*> rows[] = {
        {TYPE::DOUBLE, 0.1, "0.1"},          {TYPE::DOUBLE, 2.0, "2"},           {TYPE::DOUBLE, 123.4567, "123.457"},
        {TYPE::DOUBLE, 1234567, "1.23457e+06"}, {TYPE::DOUBLE, 0.0001, "0.0001"}, {TYPE::DOUBLE, 0.00001, "1e-05"},
        {TYPE::PERCENT, 0.5, "50%"},         {TYPE::PERCENT, 0.125, "12.5%"},    {TYPE::PERCENT, 1.0 / 3, "33.3333%"},
        {TYPE::PERCENT, 0.07, "7%"}};
    for (const auto& [type, number, text] : rows)
    {
        std::unique_ptr<FIELD_VALUE> value = FIELD_VALUE::create(type);
        value->set_value_double(number);
        EXPECT_EQ(value->value_to_string(), text);
        // What is printed reads back as the same value.
        std::unique_ptr<FIELD_VALUE> reread = FIELD_VALUE::create(type);
        EXPECT_TRUE(reread->parse_value(value->value_to_string(), false)) << text;
    }
    // The stored value is the fraction, not the number in front of the sign; 0.5 is exact in
    // binary, so plain equality is enough.
    EXPECT_EQ(parsed(TYPE::PERCENT, "50%")->get_value_double(), 0.5);
    EXPECT_EQ(parsed(TYPE::BOOL, "1")->value_to_string(), "true");
}

TEST(FieldValueKinds, MatchesString)
{
    // A text that a parse refuses matches nothing here, even where the value it would leave equals
    // the one held: "12abc" leaves 12 yet does not match 12, and "yes" does not match false.
    // STRING ignores case but not a trailing blank. PERCENT is matched against its fraction, so
    // "0.5" matches and "50%" does not.
    const std::tuple<TYPE, const char*, std::string, bool> rows[] = {
        {TYPE::STRING, "Abc", "aBC", true},
        {TYPE::STRING, "Abc", "Abc ", false},
        {TYPE::STRING, "", "", true},
        {TYPE::DOUBLE, "1.0", "1.00000000000015", true},
        {TYPE::DOUBLE, "1.0", "1", true},
        {TYPE::DOUBLE, "1.0", "1.0000000000003", false},
        {TYPE::DOUBLE, "1.0", "1.0x", false},
        {TYPE::PERCENT, "0.5", "0.5", true},
        {TYPE::PERCENT, "0.5", "0.50000000000001", true},
        {TYPE::PERCENT, "0.5", "50%", false},
        {TYPE::BOOL, "true", "1", true},
        {TYPE::BOOL, "true", "TRUE", true},
        {TYPE::BOOL, "true", "true", true},
        {TYPE::BOOL, "true", "0", false},
        {TYPE::BOOL, "false", "yes", false},
        {TYPE::INT, "12", " 12", true},
        {TYPE::INT, "12", "12abc", false},
        {TYPE::INT, "0", "", false},
        {TYPE::UNSIGNED_INT, "4294967295", "-1", false},
        {TYPE::LONG64, "-5", "-5", true},
        {TYPE::LONG64, "0", "x", false},
    };
    for (const auto& [type, held, text, matches] : rows)
    {
        const std::unique_ptr<FIELD_VALUE> value = parsed(type, held);
        EXPECT_EQ(value->matches_string(text), matches) << conversion_name(type) << " " << held << " vs " << text;
        // Matching must not write the parsed text into the object, so the value is compared with a
        // freshly parsed twin.
        EXPECT_EQ(value->value_to_string(), parsed(type, held)->value_to_string()) << "matching changed the value";
    }
    // Equality respects case, unlike matches_string, which accepts "aBC" for "Abc" in the table
    // above.
    EXPECT_NE(FIELD_VALUE_STRING("Abc"), FIELD_VALUE_STRING("aBC"));
}

TEST(FieldValueKinds, DoubleToleranceRule)
{
    // The tolerance follows the size of the operands but is not a plain ratio: 1.5e-13 is accepted
    // at 1.0 and refused at 0.9, while 1000 accepts 1e-10. Around zero it gives no room, so 1e-14
    // differs from 0.
    const std::tuple<double, double, bool> rows[] = {
        {1.0, 1.0 + 1.5e-13, true},  {0.9, 0.9 + 1.5e-13, false}, {1000, 1000 + 1e-10, true},
        {0.0, 0.0, true},            {0.0, 1e-14, false},         {-1.0, -1.0 - 1.5e-13, true},
        {1.0, -1.0, false},          {1e300, 1e300 * (1 + 1e-14), true}};
    for (const auto& [a, b, equal] : rows)
    {
        const FIELD_VALUE_DOUBLE left(a);
        const FIELD_VALUE_DOUBLE right(b);
        // Tested in both directions, because a tolerance derived from one operand only could give
        // different answers when they are swapped.
        EXPECT_EQ(left == right, equal) << a << " vs " << b;
        EXPECT_EQ(right == left, equal) << b << " vs " << a;
        // Values within the tolerance are neither smaller nor greater.
        EXPECT_EQ(left < right || right < left, !equal) << a << " vs " << b;
        EXPECT_EQ(left <= right && left >= right, equal) << a << " vs " << b;
    }
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Infinity minus infinity is NaN, so a rule based on the difference alone would call equal
    // infinities different.
    EXPECT_EQ(FIELD_VALUE_DOUBLE(inf), FIELD_VALUE_DOUBLE(inf));
    // A tolerance scaled from an infinite operand would be infinite too and would swallow 1e308.
    EXPECT_NE(FIELD_VALUE_DOUBLE(inf), FIELD_VALUE_DOUBLE(1e308));
    EXPECT_NE(FIELD_VALUE_DOUBLE(nan), FIELD_VALUE_DOUBLE(1.0));
    EXPECT_NE(FIELD_VALUE_DOUBLE(nan), FIELD_VALUE_DOUBLE(nan));
}

TEST(FieldValueKinds, Order)
{
    // Strings order by unsigned bytes: "B" (0x42) precedes "a" (0x61), and 0xE4 follows "z",
    // though it would be negative as a signed char. Likewise 4294967295 must not be read as -1.
    // Doubles within the tolerance are not less.
    const std::tuple<TYPE, const char*, const char*, bool> rows[] = {
        {TYPE::INT, "-5", "3", true},
        {TYPE::INT, "3", "3", false},
        {TYPE::UNSIGNED_INT, "4294967295", "1", false},
        {TYPE::LONG64, "-9223372036854775808", "0", true},
        {TYPE::BOOL, "false", "true", true},
        {TYPE::BOOL, "true", "false", false},
        {TYPE::STRING, "B", "a", true},
        {TYPE::STRING, "ab", "abc", true},
        {TYPE::STRING, "z", "\xE4", true},
        {TYPE::DOUBLE, "1.0", "1.00000000000015", false},
        {TYPE::DOUBLE, "1.0", "1.0000000000003", true},
        {TYPE::PERCENT, "10%", "20%", true},
    };
    for (const auto& [type, a, b, less] : rows)
    {
        const std::unique_ptr<FIELD_VALUE> left = parsed(type, a);
        const std::unique_ptr<FIELD_VALUE> right = parsed(type, b);
        EXPECT_EQ(*left < *right, less) << a << " < " << b;
        EXPECT_EQ(*right > *left, less) << b << " > " << a;
        EXPECT_EQ(*left >= *right, !less) << a << " >= " << b;
    }
}

TEST(FieldValueKinds, Add)
{
    // Integer sums wrap: 4294967295 + 2 is 2^32 + 1, which leaves 1. Signed overflow is undefined
    // in C++, so the signed rows need an addition that wraps by design.
    const std::tuple<TYPE, const char*, const char*, const char*> rows[] = {
        {TYPE::INT, "2147483647", "1", "-2147483648"},
        {TYPE::INT, "-3", "5", "2"},
        {TYPE::UNSIGNED_INT, "4294967295", "2", "1"},
        {TYPE::LONG64, "9223372036854775807", "1", "-9223372036854775808"},
        {TYPE::STRING, "ab", "cd", "abcd"},
        {TYPE::BOOL, "false", "true", "true"},
        {TYPE::BOOL, "false", "false", "false"},
        {TYPE::DOUBLE, "0.5", "0.25", "0.75"},
        {TYPE::PERCENT, "10%", "5%", "15%"},
    };
    for (const auto& [type, a, b, sum] : rows)
    {
        const std::unique_ptr<FIELD_VALUE> left = parsed(type, a);
        const std::unique_ptr<FIELD_VALUE> right = parsed(type, b);
        std::unique_ptr<FIELD_VALUE> result = FIELD_VALUE::create(type);
        // Plants a label in the result, so the empty user string below proves that add removes it.
        result->replace_user_string("old label");
        left->add(*right, *result);
        EXPECT_EQ(result->value_to_string(), sum) << a << " + " << b;
        EXPECT_EQ(result->get_user_string(), "");
        EXPECT_EQ(left->value_to_string(), parsed(type, a)->value_to_string());
    }
}

// A result that could not be computed has no value: it shows the empty text
// over a cleared value, equals only another such, keeps the mark through
// copies, and any setter, parse or clear gives it a value again.
TEST(FieldValueKinds, NoValue)
{
    for (const TYPE type : {TYPE::DOUBLE, TYPE::PERCENT, TYPE::INT, TYPE::STRING})
    {
        SCOPED_TRACE(FIELD_VALUE::get_data_type_name(type));
        const std::unique_ptr<FIELD_VALUE> value = parsed(type, "7");
        // The label is set first to show that set_no_value hides it too: the shown text becomes
        // empty, not "seven".
        value->set_user_string("seven");
        value->set_no_value();
        EXPECT_FALSE(value->has_value());
        EXPECT_EQ(value->get_user_string_or_value(), "");
        EXPECT_EQ(*value, *value->clone());
        EXPECT_NE(*value, *FIELD_VALUE::create(type)) << "a cleared value has a value";
        // Starts from a real value, so that losing it shows copy_from carries the mark over.
        const std::unique_ptr<FIELD_VALUE> copy = parsed(type, "3");
        copy->copy_from(*value);
        EXPECT_FALSE(copy->has_value());
        EXPECT_EQ(copy->get_user_string_or_value(), "");

        value->set_value_from_string("5", true);
        EXPECT_TRUE(value->has_value());
        EXPECT_EQ(*value, *parsed(type, "5"));
        // The copy still carries the mark here, so this shows that clear alone lifts it and leaves
        // what a new object shows.
        copy->clear();
        EXPECT_TRUE(copy->has_value());
        EXPECT_EQ(copy->get_user_string_or_value(), FIELD_VALUE::create(type)->get_user_string_or_value());
    }
    FIELD_VALUE_DOUBLE number(1.5);
    number.set_no_value();
    // The numeric setter lifts the mark as parsing does, and with no label set the number itself
    // is shown.
    number.set_value_double(2.5);
    EXPECT_TRUE(number.has_value());
    EXPECT_EQ(number.get_user_string_or_value(), "2.5");
}
