/*
 * Pins down helper functions that read and print numbers, round and convert units, handle strings
 * and containers, and decode stored texts. Tables pair inputs with expected results, and the
 * parser tables also give the value left in the output when a text is refused. Where exact bits
 * count, the reference is the standard library, a classic-locale stream or from_chars, compared by
 * memcmp. Refusals are checked through expect_failure, which takes a call and the failure's text,
 * or by exception type alone. The global locale and an environment variable are process-wide state
 * that some tests change for a limited scope.
 */
#include "helpers.h"

#include "field_value.h"
#include "ini_scrambler.h"
#include "scoped_env.h"
#include "zan_failure.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cstdint>
#include <cstring>
#include <limits>
#include <locale>
#include <sstream>
#include <string>
#include <system_error>
#include <unordered_map>
#include <vector>

namespace
{
// NaN equals nothing, itself included, so it can serve as an input that must be refused but not as
// an expected value in EXPECT_EQ.
constexpr double s_nan = std::numeric_limits<double>::quiet_NaN();
constexpr double s_inf = std::numeric_limits<double>::infinity();

template <typename T>
struct PARSE_CASE
{
    std::string text;
    bool accepted;
    // What the output holds after the call, also when the text is refused: the number read so far,
    // zero, or the initial value if the parser did not write.
    T output;
};

// Runs a strict parser over a table; the output starts at `initial` so that
// an untouched output shows.
template <typename T>
void check_parser(bool (*parser)(const std::string&, T&), const std::vector<PARSE_CASE<T>>& cases, T initial)
{
    for (const PARSE_CASE<T>& c : cases)
    {
        // Set anew for each case; otherwise a result left by the case before could pass for a
        // write by this one.
        T output = initial;
        EXPECT_EQ(parser(c.text, output), c.accepted) << '"' << c.text << '"';
        EXPECT_EQ(output, c.output) << '"' << c.text << '"';
    }
}

// A decimal point of ',' and groups of three digits, as many user locales have.
class COMMA_DECIMAL : public std::numpunct<char>
{
protected:
    // With these three overrides a stream prints 1234.5 as 1.234,5.
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    // The grouping string holds sizes as character values, so this is one character of value 3 and
    // not the digit '3'.
    std::string do_grouping() const override { return "\3"; }
};

// The descrambled text, or "(null)" when there is none.
std::string descramble(const std::vector<unsigned char>& bytes)
{
    // The buffer starts with a text of its own. If the call returned without touching it, the
    // result would be "old", which differs from both an empty text and "(null)".
    HELPERS::TEXT_BUFFER text(new char[4]{'o', 'l', 'd', '\0'});
    HELPERS::descramble_ini_value(text, bytes.data(), bytes.size());
    // The text is read up to its first zero byte, since the buffer carries no length.
    return text ? std::string(text.get()) : "(null)";
}
} // namespace

TEST(Helpers, StringToDoubleReadsTheWholeText)
{
    // A refused text still writes what was read: "1.5x" leaves 1.5, "1,5" leaves 1.0 and a text
    // without a number leaves 0.0. The initial 99.0 survives in none of these cases. White space
    // is skipped in front but refused at the end.
    check_parser<double>(HELPERS::string_to_double,
                         {{"1.5", true, 1.5},
                          {"  1.5", true, 1.5},
                          {"\t-3", true, -3.0},
                          {".5", true, 0.5},
                          {"5.", true, 5.0},
                          {"+2.5E+2", true, 250.0},
                          {"1e-3", true, 0.001},
                          {"1.5 ", false, 1.5},
                          {"1.5x", false, 1.5},
                          {"", false, 0.0},
                          {"   ", false, 0.0},
                          {"1,5", false, 1.0},
                          {"nan", false, 0.0},
                          {"inf", false, 0.0}},
                         99.0);
    double huge = 0;
    // Only the refusal is checked here; what an overflow leaves in the output is compared with the
    // stream in the next test, through 1e309 and -1e309.
    EXPECT_FALSE(HELPERS::string_to_double("1e999", huge));
}

// Plain decimal texts are read without a stream; every text, plain or not,
// must give what the classic-locale extraction gives, bit for bit.
TEST(Helpers, NumberParsersAgreeWithTheClassicStream)
{
    // The reference reader. It accepts a text when the extraction succeeds and nothing follows, so
    // "1.5e-3 " gives 0.0015 but counts as refused because of the space.
    const auto stream_reads = [](const std::string& text, auto& value) {
        std::istringstream stream(text);
        stream.imbue(std::locale::classic());
        // The output is zeroed first because an extraction that finds no characters at all leaves
        // its target alone.
        value = {};
        stream >> value;
        return !stream.fail() && stream.peek() == std::char_traits<char>::eof();
    };
    // The texts sit at the edges of the format: signed zero, the largest and smallest doubles,
    // overflow, underflow and broken exponents. 9007199254740993 is 2^53 + 1, halfway between two
    // doubles, so it depends on correct rounding of ties.
    for (const char* text : {"0.1",
                             "-.5",
                             "-0",
                             "00012",
                             "1e308",
                             "1.7976931348623157e308",
                             "1e309",
                             "-1e309",
                             "2.2250738585072014e-308",
                             "4.9e-324",
                             "1e-400",
                             "9007199254740993",
                             "123456789012345678901234567890",
                             "0.30000000000000004",
                             "1e",
                             "1e+",
                             "-",
                             ".",
                             "-.",
                             "1-2",
                             "--1",
                             "-inf",
                             "nan(1)",
                             "0x1p3",
                             " \v\f12.5",
                             "1.5e-3 "})
    {
        double expected = 99.0;
        double actual = 99.0;
        const bool expected_accepted = stream_reads(text, expected);
        EXPECT_EQ(HELPERS::string_to_double(text, actual), expected_accepted) << text;
        // Comparing bytes tells -0.0 from 0.0, which == would treat as equal.
        EXPECT_EQ(std::memcmp(&actual, &expected, sizeof actual), 0) << text << ": " << actual << " vs " << expected;
    }
    // The list straddles the limits of a 32-bit int. On overflow the stream fails but stores the
    // nearest limit, so "2147483648" must be refused and still leave 2147483647.
    for (const char* text : {"-2147483648", "2147483648", "-2147483649", "-0", "0012", "12.0", "1e3", "-", "- 1"})
    {
        int expected = 99;
        int actual = 99;
        const bool expected_accepted = stream_reads(text, expected);
        EXPECT_EQ(HELPERS::stoi(text, actual), expected_accepted) << text;
        EXPECT_EQ(actual, expected) << text;
    }
}

// Short decimals are read by a division of exact doubles; every text must give
// what from_chars gives, bit for bit, and whole numbers what stoll gives. Texts
// that are not plain decimals are left to the strict parsers.
TEST(Helpers, PlainNumbersReadAsTheLibraryReadsThem)
{
    // Fifteen nines lie below 2^53, about 9.007e15, and are an exact double; sixteen nines lie
    // above it and round to 1e16. The first two texts therefore fall on either side of what an
    // exact division can handle.
    std::vector<std::string> texts = {"999999999999999",
                                      "9999999999999999",
                                      "0.000000000000001",
                                      ".123456789012345",
                                      "123456789012345.",
                                      "-0.0",
                                      "0.1",
                                      "0.7",
                                      "2.675",
                                      "1.005",
                                      "  3.25",
                                      "\t-8.125"};
    // Digits of every count up to 17, with the point at every place.
    uint64_t seed = 12345;
    // The seed is fixed, so the same texts are made on every run and a failure can be repeated.
    for (int digits = 1; digits <= 17; ++digits)
    {
        for (int round = 0; round < 40; ++round)
        {
            std::string text;
            for (int d = 0; d < digits; ++d)
            {
                seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
                // The digit comes from the high bits, because the low bits of such a generator,
                // which wraps at 2^64, repeat after short periods.
                text += static_cast<char>('0' + (seed >> 33) % 10);
            }
            // The point walks through all the places from before the first digit to after the
            // last: three digits give .123, 1.23, 12.3 and 123. in turn. Seventeen digits have 18
            // places, which 40 rounds cover.
            const std::size_t point = static_cast<std::size_t>(round) % (text.size() + 1);
            texts.push_back((round % 2 == 0 ? "" : "-") + text.substr(0, point) + "." + text.substr(point));
            texts.push_back((round % 3 == 0 ? "-" : "") + text);
        }
    }
    for (const std::string& text : texts)
    {
        const char* first = text.data();
        // from_chars does not skip white space, so the reference has to start behind it. The loop
        // needs no end check, because the zero after the string's last character stops it.
        while (*first == ' ' || *first == '\t')
            ++first;
        double expected = 0.0;
        const auto result = std::from_chars(first, text.data() + text.size(), expected);
        // These two checks are fatal, since a reference that failed or stopped early would make
        // the comparison below meaningless.
        ASSERT_EQ(result.ec, std::errc()) << text;
        ASSERT_EQ(result.ptr, text.data() + text.size()) << text;
        double actual = 99.0;
        EXPECT_TRUE(HELPERS::read_plain_number(text, actual)) << text;
        EXPECT_EQ(std::memcmp(&actual, &expected, sizeof actual), 0) << text << ": " << actual << " vs " << expected;
    }

    // The limits of int64_t are taken and one past the upper limit is refused. Leading zeros and
    // leading white space pass, whereas a plus sign, a trailing space or a decimal point does not,
    // even in "1.0".
    const struct
    {
        const char* text;
        bool plain;
        int64_t value;
    } wholes[] = {
        {"9223372036854775807", true, std::numeric_limits<int64_t>::max()},
        {"-9223372036854775808", true, std::numeric_limits<int64_t>::min()},
        {"9223372036854775808", false, 0},
        {" 7", true, 7},
        {"007", true, 7},
        {"7 ", false, 0},
        {"+7", false, 0},
        {"0x10", false, 0},
        {"1.0", false, 0},
        {"", false, 0},
    };
    for (const auto& whole : wholes)
    {
        int64_t value = 0;
        EXPECT_EQ(HELPERS::read_plain_number(whole.text, value), whole.plain) << whole.text;
        EXPECT_EQ(value, whole.value) << whole.text;
        int64_t strict = 0;
        // The agreement is asked for in one direction only: what the plain reader takes, the
        // strict parser must take with the same value.
        if (whole.plain)
        {
            EXPECT_TRUE(HELPERS::try_parse_int64(whole.text, strict)) << whole.text;
            EXPECT_EQ(strict, whole.value) << whole.text;
        }
    }
    // One variable serves the whole loop, as all these texts must be refused and none may write to
    // it.
    double untouched = 99.0;
    for (const char* text : {"+1.5", "1.5 ", "nan", "", "-", "1..2"})
    {
        EXPECT_FALSE(HELPERS::read_plain_number(text, untouched)) << text;
        EXPECT_EQ(untouched, 99.0) << text;
    }
}

// The short reader takes a text only when it is exactly an optional '-' and
// at most 19 digits with at most one point; every text, taken or handed on to
// the library, reads as from_chars reads it after leading white space, bit
// for bit, and leaves the output alone when it is refused.
TEST(Helpers, ShortDecimalReaderAgreesWithTheLibrary)
{
    // The counts matter only where scanned is true and are not compared otherwise. The text's
    // value is its digits divided by ten to the power of fraction_digits: "1234567.87654321" has
    // 15 digits, 8 of them behind the point.
    const struct
    {
        std::string text;
        bool scanned; // taken by scan_plain_decimal
        std::size_t digit_count;
        std::size_t fraction_digits;
        bool plain_double; // read_plain_number accepts it as a double
        bool plain_whole;  // and as a whole number
    } cases[] = {
        {"", false, 0, 0, false, false},
        {"-", false, 0, 0, false, false},
        {".", false, 0, 0, false, false},
        {"-.", false, 0, 0, false, false},
        {"0", true, 1, 0, true, true},
        {"-0", true, 1, 0, true, true},
        {"7", true, 1, 0, true, true},
        {"12345678", true, 8, 0, true, true},
        {"123456789", true, 9, 0, true, true},
        {"00000000", true, 8, 0, true, true},
        {"000000001", true, 9, 0, true, true},
        {"1234567890123456", true, 16, 0, true, true},
        {"-1234567890123456", true, 16, 0, true, true},
        {"1234567890123456789", true, 19, 0, true, true},
        {"9223372036854775807", true, 19, 0, true, true},
        {"-9223372036854775808", true, 19, 0, true, true},
        {"9223372036854775808", true, 19, 0, true, false},
        {"-9223372036854775809", true, 19, 0, true, false},
        {"9999999999999999999", true, 19, 0, true, false},
        {"12345678901234567890", false, 0, 0, true, false},
        {"00000000000000000000001", false, 0, 0, true, true},
        {"1.5", true, 2, 1, true, false},
        {"-0.5", true, 2, 1, true, false},
        {".25", true, 2, 2, true, false},
        {"25.", true, 2, 0, true, false},
        {"1234567.87654321", true, 15, 8, true, false},
        {"12345678.12345678", true, 16, 8, true, false},
        {"0.000000000000000001", true, 19, 18, true, false},
        {"1..2", false, 0, 0, false, false},
        {"1.2.3", false, 0, 0, false, false},
        {"1e5", false, 0, 0, true, false},
        {"1.5E-3", false, 0, 0, true, false},
        {"+1", false, 0, 0, false, false},
        {"--1", false, 0, 0, false, false},
        {"1-", false, 0, 0, false, false},
        {" 42", false, 0, 0, true, true},
        {"\t-4.5", false, 0, 0, true, false},
        {"42 ", false, 0, 0, false, false},
        {"1234 5678", false, 0, 0, false, false},
        {"1234567/", false, 0, 0, false, false},
        {"1234567:", false, 0, 0, false, false},
        {"12345678a", false, 0, 0, false, false},
        {"0x10", false, 0, 0, false, false},
        {"inf", false, 0, 0, false, false},
        {"1e400", false, 0, 0, false, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        HELPERS::PLAIN_DECIMAL decimal;
        // A mismatch ends the test, because the fields of decimal mean nothing unless the scan
        // took the text. Being scanned is not the same as being accepted: 9223372036854775808 has
        // 19 digits and is scanned, but does not fit a whole number, and a 20-digit text is not
        // scanned yet is read as a double.
        ASSERT_EQ(HELPERS::scan_plain_decimal(c.text, decimal), c.scanned);
        if (c.scanned)
        {
            EXPECT_EQ(decimal.digit_count, c.digit_count);
            EXPECT_EQ(decimal.fraction_digits, c.fraction_digits);
            // Indexing is fine here, as a scanned text has at least one character. "-0" must
            // report a sign too, or the double would lose it.
            EXPECT_EQ(decimal.negative, c.text[0] == '-');
        }

        // What from_chars reads after the white space, to the end or not at
        // all.
        const char* first = c.text.data();
        const char* const last = first + c.text.size();
        while (first != last && (*first == ' ' || *first == '\t'))
            ++first;
        double library_double = 99.0;
        const std::from_chars_result double_result = std::from_chars(first, last, library_double);
        // Both conditions are needed. "1e400" is read to its end but reports a range error, while
        // "42 " reports no error but stops in front of the space.
        const bool library_takes_double = double_result.ec == std::errc() && double_result.ptr == last;
        int64_t library_whole = 99;
        const std::from_chars_result whole_result = std::from_chars(first, last, library_whole);
        const bool library_takes_whole = whole_result.ec == std::errc() && whole_result.ptr == last;

        double real = 99.0;
        EXPECT_EQ(HELPERS::read_plain_number(c.text, real), c.plain_double);
        // The library has to agree when the reader accepts, not the other way round: from_chars
        // also takes "inf", which read_plain_number refuses.
        if (c.plain_double)
        {
            ASSERT_TRUE(library_takes_double);
            EXPECT_EQ(std::memcmp(&real, &library_double, sizeof real), 0) << real << " vs " << library_double;
        }
        else
            EXPECT_EQ(real, 99.0);
        int64_t whole = 99;
        EXPECT_EQ(HELPERS::read_plain_number(c.text, whole), c.plain_whole);
        if (c.plain_whole)
        {
            ASSERT_TRUE(library_takes_whole);
            EXPECT_EQ(whole, library_whole);
        }
        else
            EXPECT_EQ(whole, 99);
    }
}

// Eight characters are digits only when each lies from '0' to '9'; their
// value is the decimal number they spell, first character first.
TEST(Helpers, EightDigitsAtOnce)
{
    const auto chunk_of = [](const char* text) {
        uint64_t chunk = 0;
        // The eight bytes are copied in memory order, without regard to alignment. The texts
        // passed in must have at least eight characters, or the copy would read past them.
        std::memcpy(&chunk, text, sizeof chunk);
        return chunk;
    };
    for (const char* text : {"00000000", "99999999", "12345678", "90000009", "01020304"})
    {
        SCOPED_TRACE(text);
        EXPECT_TRUE(HELPERS::are_eight_digits(chunk_of(text)));
        // stoull reads in base ten whatever the leading zeros, so "01020304" is 1020304 here and
        // not an octal number.
        EXPECT_EQ(HELPERS::eight_digits_value(chunk_of(text)), std::stoull(text));
    }
    // '/' and ':' are the neighbours of '0' and '9' in ASCII. The byte b0 is '0' with its top bit
    // set, a case that a test of the lower bits alone would let through. Its literal is split
    // because a hex escape swallows the hex digits that follow it.
    for (const char* text : {"/0000000", "0000000:", "1234 678", "1234567\x80",
                             "\xb0"
                             "1234567",
                             "1234567A", "12345.78", "-1234567", "1234567\x90"})
    {
        SCOPED_TRACE(text);
        EXPECT_FALSE(HELPERS::are_eight_digits(chunk_of(text)));
    }
}

// Doubles are printed without a stream; the text must be the classic-locale
// stream's own.
TEST(Helpers, DoublePrinterAgreesWithTheClassicStream)
{
    // 999999.5 lies halfway between 999999 and 1e+06 at six digits, so it tests the rounding and
    // the switch to an exponent together. Infinity and NaN have no literal here, since their
    // spelling is left to the library.
    for (const double value :
         {0.0, -0.0, 0.1, 1.0 / 3.0, 2.5, 999999.5, 1234567.0, 1e-5, 0.0001, -123.456789, 1e300, 4.9e-324,
          2.2250738585072014e-308, 1.7976931348623157e308, std::numeric_limits<double>::infinity(),
          -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()})
    {
        std::ostringstream stream;
        stream.imbue(std::locale::classic());
        stream << value;
        EXPECT_EQ(HELPERS::double_to_string(value), stream.str());
    }
}

TEST(Helpers, IntegerParsersReadTheWholeText)
{
    // As with doubles, a refused text leaves its leading number: "12ab" gives 12, "1.5" gives 1,
    // and "0x10" gives 0 because the reading stops at the x.
    check_parser<int>(HELPERS::stoi,
                      {{"-3", true, -3},
                       {" 42", true, 42},
                       {"+5", true, 5},
                       {"007", true, 7},
                       {"2147483647", true, 2147483647},
                       {"12ab", false, 12},
                       {"42 ", false, 42},
                       {"1.5", false, 1},
                       {"0x10", false, 0},
                       {"", false, 0},
                       {"abc", false, 0}},
                      99);
    int overflow = 0;
    EXPECT_FALSE(HELPERS::stoi("2147483648", overflow));

    check_parser<unsigned int>(HELPERS::stoui,
                               {{"7", true, 7u},
                                {" 7", true, 7u},
                                {"+7", true, 7u},
                                {"4294967295", true, 4294967295u},
                                {"7x", false, 7u},
                                {"", false, 0u}},
                               99u);
    // A minus sign is refused whatever white space stands before it.
    for (const char* negative : {"-1", "-0", "  -1", "\t-1", "\n-0"})
    {
        // Standard unsigned parsing takes a minus sign and wraps, which would turn "-1" into
        // 4294967295. Refusing "-0" as well shows that the sign itself is the reason and not the
        // value.
        unsigned int output = 0;
        EXPECT_FALSE(HELPERS::stoui(negative, output)) << negative;
    }
    unsigned int overflow_unsigned = 0;
    EXPECT_FALSE(HELPERS::stoui("4294967296", overflow_unsigned));

    // Unlike stoi, this parser leaves the output at 5 when there is no number or it is out of
    // range. Trailing text still writes the leading number, so "12abc" leaves 12.
    check_parser<int64_t>(HELPERS::try_parse_int64,
                          {{"42", true, 42},
                           {" -7", true, -7},
                           {"9223372036854775807", true, std::numeric_limits<int64_t>::max()},
                           {"-9223372036854775808", true, std::numeric_limits<int64_t>::min()},
                           {"0x10", false, 0},
                           {"12abc", false, 12},
                           {"12 ", false, 12},
                           {"99999999999999999999", false, 5},
                           {"9223372036854775808", false, 5},
                           {"", false, 5},
                           {"abc", false, 5}},
                          5);
}

TEST(Helpers, StringToBoolReadsDigitsAndWords)
{
    // The initial value is true, so the false left by a refused "yes" or an empty text was written
    // by the parser. Words may have any mix of case and white space in front; a digit must be the
    // whole text, which rules out " 1" and "01".
    check_parser<bool>(HELPERS::string_to_bool,
                       {{"1", true, true},
                        {"0", true, false},
                        {"TRUE", true, true},
                        {"False", true, false},
                        {" true", true, true},
                        {"true ", false, true},
                        {"yes", false, false},
                        {" 1", false, false},
                        {"01", false, false},
                        {"", false, false}},
                       true);
}

TEST(Helpers, BinaryParsers)
{
    EXPECT_EQ(HELPERS::binary_string_to_integer("101"), 5);
    EXPECT_EQ(HELPERS::binary_string_to_integer("-101"), -5);
    // The unsigned reader accepts a minus sign and wraps: -1 becomes 2^64 - 1, the same value as
    // 64 ones.
    EXPECT_EQ(HELPERS::binary_string_to_unsigned("-1"), std::numeric_limits<uint64_t>::max());
    EXPECT_EQ(HELPERS::binary_string_to_unsigned(std::string(64, '1')), std::numeric_limits<uint64_t>::max());

    const std::string unexpected = "Error: unexpected characters in a binary number: ";
    const std::string out_of_range = "Error: binary number out of range: ";
    // The failure text ends with the input as given, so the empty text yields the message with
    // nothing after the colon.
    for (const std::string text : {"", "2", "101x", "101 "})
    {
        expect_failure([&] { HELPERS::binary_string_to_integer(text); }, unexpected + text);
        expect_failure([&] { HELPERS::binary_string_to_unsigned(text); }, unexpected + text);
    }
    const std::string sixty_four_ones(64, '1');
    // Sixty-four ones fit the unsigned reader, as shown above, but exceed the signed one; it takes
    // a 65th digit to exceed the unsigned reader.
    expect_failure([&] { HELPERS::binary_string_to_integer(sixty_four_ones); }, out_of_range + sixty_four_ones);
    const std::string sixty_five_ones(65, '1');
    expect_failure([&] { HELPERS::binary_string_to_unsigned(sixty_five_ones); }, out_of_range + sixty_five_ones);
}

TEST(Helpers, Printers)
{
    // Six significant digits are printed, without trailing zeros: 123.4567 gives 123.457. The
    // exponent form starts at a million and below 0.0001, so 0.00001 prints as 1e-05.
    const std::pair<double, const char*> doubles[] = {
        {0.1, "0.1"},       {2.0, "2"},         {123.4567, "123.457"}, {1234567.0, "1.23457e+06"},
        {0.0001, "0.0001"}, {0.00001, "1e-05"}, {-12.5, "-12.5"},      {0.0, "0"}};
    for (const auto& [value, text] : doubles)
        EXPECT_EQ(HELPERS::double_to_string(value), text);
    EXPECT_EQ(HELPERS::int_to_string(-7), "-7");
    // The smallest 32-bit value is used because long is only 32 bits wide on some platforms.
    EXPECT_EQ(HELPERS::long_to_string(std::numeric_limits<int32_t>::min()), "-2147483648");
    EXPECT_EQ(HELPERS::int64_to_string(std::numeric_limits<int64_t>::min()), "-9223372036854775808");
    EXPECT_EQ(HELPERS::unsigned_to_string(4294967295u), "4294967295");
    EXPECT_EQ(HELPERS::bool_to_string(true), "true");
    EXPECT_EQ(HELPERS::bool_to_string(false), "false");
}

// Every number of a value's span prints as the value does, and the span
// stops short of the numbers that print otherwise, also where the digits get
// finer below a power of ten.
TEST(Helpers, ANumbersSpanPrintsAsTheNumber)
{
    // 0.00099999951 lies below a power of ten but rounds up to it and prints as 0.001, so its span
    // reaches across the place where the digits change size. A negative number is included because
    // its text grows as the value falls.
    for (const double value : {0.123456789, 1.0, 0.001, 0.00099999951, 9.999995, 123456.5, -2.5e-7, 4.2e299})
    {
        SCOPED_TRACE(value);
        double low = 0.0;
        double high = 0.0;
        ASSERT_TRUE(HELPERS::double_text_span(value, low, high));
        const std::string text = HELPERS::double_to_string(value);
        EXPECT_EQ(HELPERS::double_to_string(low), text);
        EXPECT_EQ(HELPERS::double_to_string(high), text);
        // The middle is tried as well as the two ends, so a span whose ends happen to print alike
        // around a gap would be noticed.
        EXPECT_EQ(HELPERS::double_to_string((low + high) / 2), text);
        const double width = high - low;
        // Going a twentieth of the width past the upper end must change the text, so the span may
        // stop short of the true edge only by that much. For 0.123456789, printed as 0.123457, the
        // width is at most 1e-6 and the slack at most 5e-8.
        EXPECT_NE(HELPERS::double_to_string(high + width / 20), text);
    }
    // Below a power of ten the next text is a tenth of the step away.
    double low = 0.0;
    double high = 0.0;
    ASSERT_TRUE(HELPERS::double_text_span(0.001, low, high));
    // From 0.001 upwards six digits step by 1e-8, below it by 1e-9. The next lower text is thus
    // 0.000999999, and a span that used the upper step on both sides would wrongly include it.
    EXPECT_EQ(HELPERS::double_to_string(0.001 - 1e-9), "0.000999999");
    EXPECT_LT(0.001 - 1e-9, low);
    // Zero, infinity and NaN get no span, nor do very small and very large numbers: 2e300 is
    // refused here, while 4.2e299 was accepted above.
    for (const double value : {0.0, -0.0, std::numeric_limits<double>::infinity(),
                               std::numeric_limits<double>::quiet_NaN(), 1e-301, 2e300})
        EXPECT_FALSE(HELPERS::double_text_span(value, low, high)) << value;
}

TEST(Helpers, NumbersIgnoreTheGlobalLocale)
{
    // The locale takes ownership of the facet, so it needs no delete. A stream created from now on
    // would take over this locale and print 1234567 as 1.234.567.
    const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new COMMA_DECIMAL));
    double value = 0;
    const bool parsed = HELPERS::string_to_double("1234.5", value);
    const std::string printed_double = HELPERS::double_to_string(1234.5);
    const std::string printed_int = HELPERS::int_to_string(1234567);
    // The results are collected first and the former locale is put back before the checks, so
    // failure messages and later tests are not formatted with commas.
    std::locale::global(previous);
    EXPECT_TRUE(parsed);
    EXPECT_EQ(value, 1234.5);
    EXPECT_EQ(printed_double, "1234.5");
    EXPECT_EQ(printed_int, "1234567");
}

TEST(Helpers, IntToRadixString)
{
    // Base 10 writes a minus sign, while the other bases write a negative number as its 32-bit
    // pattern: -1 in base 16 is ffffffff. Digits past 9 are letters counted from 'a', so 35 is z
    // and 36, in base 37, is the character after z, an opening brace.
    const std::tuple<int, int, const char*> cases[] = {{255, 16, "ff"},
                                                       {-5, 10, "-5"},
                                                       {0, 7, "0"},
                                                       {-1, 16, "ffffffff"},
                                                       {35, 36, "z"},
                                                       {36, 37, "{"},
                                                       {5, 2, "101"},
                                                       {-5, 2, "11111111111111111111111111111011"},
                                                       {std::numeric_limits<int>::min(), 10, "-2147483648"}};
    for (const auto& [value, radix, text] : cases)
        EXPECT_EQ(HELPERS::int_to_radix_string(value, radix), text) << value << " radix " << radix;
    // A base of 1 is refused along with zero and negatives, so 2 is the smallest one allowed.
    for (const int radix : {1, 0, -16})
        expect_failure([radix] { HELPERS::int_to_radix_string(10, radix); }, "radix > 1");
}

TEST(Helpers, RoundingHalvesAwayFromZero)
{
    // 0.49999999999999994 is the largest double below 0.5. Adding 0.5 to it rounds to 1.0, so
    // rounding by adding a half and cutting off would give 1 instead of 0. The smallest int is
    // written as a difference because 2147483648 is not an int literal.
    const std::pair<double, int> cases[] = {{2.5, 3},
                                            {2.4, 2},
                                            {-2.4, -2},
                                            {-2.5, -3},
                                            {-2.6, -3},
                                            {-2.0, -2},
                                            {0.5, 1},
                                            {-0.5, -1},
                                            {1.49, 1},
                                            {-1.49, -1},
                                            {0.49999999999999994, 0},
                                            {2147483647.4, 2147483647},
                                            {-2147483648.4, -2147483647 - 1}};
    for (const auto& [value, rounded] : cases)
    {
        // Values slightly outside the int range are still fine if they round into it: 2147483647.4
        // gives 2147483647.
        EXPECT_EQ(HELPERS::round_to_int(value), rounded) << value;
        EXPECT_EQ(HELPERS::round_to_int64(value), rounded) << value;
    }
    EXPECT_EQ(HELPERS::round_to_int64(-9223372036854775808.0), std::numeric_limits<int64_t>::min());
    // This is 2^52 + 1, where doubles are whole numbers one apart. Adding a half would land on a
    // tie and round to the even neighbour, 4503599627370498.
    EXPECT_EQ(HELPERS::round_to_int64(4503599627370497.0), 4503599627370497);
    EXPECT_EQ(HELPERS::millivolts_from_volts(0.8), 800);
    EXPECT_EQ(HELPERS::millivolts_from_volts(-1.2), -1200);
}

TEST(Helpers, RoundingRefusesWhatTheTargetCannotHold)
{
    // The range is judged after rounding: 2147483647.5 becomes 2147483648, one too many, although
    // 2147483647.4 passed above.
    for (const double value : {s_nan, s_inf, -s_inf, 2147483647.5, -2147483648.5, 1e10})
        EXPECT_THROW(HELPERS::round_to_int(value), ZAN_EXCEPTION) << value;
    // 9223372036854775808.0 is 2^63, one past the largest int64_t, and the negative value is the
    // next double below -2^63. Nothing closer can be tested, as doubles are 1024 or 2048 apart
    // there.
    for (const double value : {s_nan, s_inf, 9223372036854775808.0, -9223372036854777856.0})
        EXPECT_THROW(HELPERS::round_to_int64(value), ZAN_EXCEPTION) << value;
    expect_failure([] { HELPERS::round_to_int(3e9); }, "Cannot round 3e+09 to a 32-bit integer");
    // Three million volts would fit an int, but the 3e9 millivolts they make do not.
    EXPECT_THROW(HELPERS::millivolts_from_volts(3e6), ZAN_EXCEPTION);
}

TEST(Helpers, SnapToInteger)
{
    // A number snaps when it is no further from an integer than the tolerance, the limit included:
    // 2.5 with 0.5 goes to 3, while 2.1 is 0.1 away and stays. 2^63 passes, as the largest int64_t
    // becomes 2^63 when compared with a double.
    const std::tuple<double, double, double> cases[] = {{2.0000001, 1e-6, 2.0},
                                                        {-2.0000001, 1e-6, -2.0},
                                                        {2.1, 1e-6, 2.1},
                                                        {2.5, 0.5, 3.0},
                                                        {9223372036854775808.0, 0.0, 9223372036854775808.0}};
    for (const auto& [value, tolerance, snapped] : cases)
        EXPECT_EQ(HELPERS::snap_to_integer(value, tolerance), snapped) << value;
    // A snapped zero is the integer zero, which prints as 0, never -0.
    EXPECT_EQ(HELPERS::double_to_string(HELPERS::snap_to_integer(-0.4, 0.5)), "0");
    const std::string check =
        "input <= std::numeric_limits<int64_t>::max() && input >= std::numeric_limits<int64_t>::min()";
    // NaN fails the range check because comparisons with it are false; 1e19 and -1e19 are finite
    // but exceed 2^63, about 9.22e18, in size.
    for (const double value : {s_nan, s_inf, -s_inf, 1e19, -1e19})
        expect_failure([value] { HELPERS::snap_to_integer(value, 1e-6); }, check);
}

TEST(Helpers, UnitConversions)
{
    EXPECT_EQ(HELPERS::divide_by_million(2500000.0), 2.5);
    EXPECT_EQ(HELPERS::multiply_by_million(2.5), 2500000.0);
    // The integer version cuts off toward zero instead of rounding, so 2999999 gives 2 and its
    // negative gives -2, not -3.
    EXPECT_EQ(HELPERS::divide_by_million_int64(2999999), 2);
    EXPECT_EQ(HELPERS::divide_by_million_int64(-2999999), -2);
    EXPECT_EQ(HELPERS::volts_from_millivolts(850), 0.85);
}

TEST(Helpers, VoltageTextsReadTheLeadingNumber)
{
    // Text after the number is ignored and a text without one counts as zero. Both results are
    // rounded: "0.85" is 1 volt but 850 millivolts, and "1e-3" is 0 volts but 1 millivolt.
    // Hexadecimal is read too, as 0x1p-1 is 0.5.
    const std::tuple<const char*, int, int> cases[] = {
        {"1.8", 2, 1800}, {"0.85", 1, 850},      {" +1.25V", 1, 1250}, {"", 0, 0},         {"abc", 0, 0},
        {"-0", 0, 0},     {"0.9 volts", 1, 900}, {"1e-3", 0, 1},       {"0x1p-1", 1, 500}, {"--1", 0, 0},
        {"+-1", 0, 0},    {"1e-400", 0, 0},      {"-1e-400", 0, 0}};
    for (const auto& [text, volts, millivolts] : cases)
    {
        EXPECT_EQ(HELPERS::voltage_text_to_int(text), volts) << text;
        EXPECT_EQ(HELPERS::voltage_text_to_millivolts(text), millivolts) << text;
    }

    // The sign is checked before rounding, so "-0.001" is refused although it would round to zero.
    // "nan" fails the same check because no comparison with it holds, whereas "-0" passes in the
    // table above.
    for (const char* negative : {"-1", "-0.001", "nan", "-inf"})
    {
        expect_failure([negative] { HELPERS::voltage_text_to_int(negative); }, "voltage_double >= 0");
        expect_failure([negative] { HELPERS::voltage_text_to_millivolts(negative); }, "voltage_double >= 0");
    }
    // These are not negative and so pass the sign check, but no int can hold them.
    for (const char* huge : {"inf", "1e999", "3e9"})
        EXPECT_THROW(HELPERS::voltage_text_to_int(huge), ZAN_EXCEPTION) << huge;
    EXPECT_THROW(HELPERS::voltage_text_to_millivolts("3e6"), ZAN_EXCEPTION);
}

TEST(Helpers, DivRoundUp)
{
    // The quotient is rounded toward positive infinity: 7/2 gives 4, and -7/2, which is -3.5,
    // gives -3.
    const std::tuple<int, int, int> cases[] = {{7, 2, 4}, {6, 2, 3}, {0, 5, 0}, {1, 5, 1}, {-7, 2, -3}};
    for (const auto& [value, divisor, quotient] : cases)
    {
        EXPECT_EQ(HELPERS::div_round_up(value, divisor), quotient) << value << "/" << divisor;
        // A negative value passed to the unsigned version would turn into a huge number, so only
        // the others are compared.
        if (value >= 0)
        {
            EXPECT_EQ(HELPERS::div_round_up_unsigned(value, divisor), static_cast<unsigned int>(quotient));
        }
    }
    // Adding divisor - 1 before dividing would wrap in 32 bits: 4294967295 + 1 is 0, and so would
    // be the quotient. The right answer is 2147483647.5 rounded up.
    EXPECT_EQ(HELPERS::div_round_up_unsigned(4294967295u, 2u), 2147483648u);
    expect_failure([] { HELPERS::div_round_up(1, 0); }, "divisor != 0");
    expect_failure([] { HELPERS::div_round_up_unsigned(1, 0); }, "divisor != 0");
}

TEST(Helpers, CaseChangesTouchOnlyAsciiLetters)
{
    // C4 and E4 are an upper and a lower case letter in Latin-1, so a conversion that followed
    // such a locale would change them.
    const std::string mixed = "Ab-9\xC4\xE4z";
    EXPECT_EQ(HELPERS::to_lower(mixed), "ab-9\xC4\xE4z");
    EXPECT_EQ(HELPERS::to_upper(mixed), "AB-9\xC4\xE4Z");
}

TEST(Helpers, SplitAndJoin)
{
    // An empty piece in the middle is kept, but the one behind a final separator is not: "a,,b,"
    // gives three pieces and "," gives one. Spaces around the pieces stay.
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"a,,b,", {"a", "", "b"}}, {"", {}}, {",", {""}}, {"a", {"a"}}, {" a , b ", {" a ", " b "}}};
    for (const auto& [text, pieces] : cases)
    {
        // The vector starts with an entry to show that split_string appends and does not clear.
        std::vector<std::string> out = {"kept"};
        HELPERS::split_string(text, ',', &out);
        std::vector<std::string> expected = {"kept"};
        expected.insert(expected.end(), pieces.begin(), pieces.end());
        EXPECT_EQ(out, expected) << '"' << text << '"';
    }

    std::vector<std::string> lowered;
    HELPERS::split_lowercase(" A , B\t|x Y", ',', &lowered);
    // White space goes everywhere, also within a piece: "B\t|x Y" becomes "b|xy". The bar is an
    // ordinary character here.
    EXPECT_EQ(lowered, (std::vector<std::string>{"a", "b|xy"}));

    EXPECT_EQ(HELPERS::join_strings({"a"}, "|"), "a");
    EXPECT_EQ(HELPERS::join_strings({}, "|"), "");
    // Empty pieces keep their separators. Splitting "a,,b," and joining the pieces with a comma
    // thus gives "a,,b", without the final comma.
    EXPECT_EQ(HELPERS::join_strings({"a", "", "b"}, ", "), "a, , b");
}

TEST(Helpers, ReadLineTrimmedRemovesAllWhiteSpace)
{
    // The text mixes a carriage return, tab, vertical tab and form feed with plain spaces. Despite
    // the function's name, white space inside the line goes as well, and a last line without a
    // line feed still counts as read.
    std::istringstream stream("key = some value\r\n\tnext\x0b line \x0c\nlast");
    std::string line;
    EXPECT_TRUE(HELPERS::read_line_trimmed(stream, line));
    EXPECT_EQ(line, "key=somevalue");
    EXPECT_TRUE(HELPERS::read_line_trimmed(stream, line));
    EXPECT_EQ(line, "nextline");
    EXPECT_TRUE(HELPERS::read_line_trimmed(stream, line));
    EXPECT_EQ(line, "last");
    EXPECT_FALSE(HELPERS::read_line_trimmed(stream, line));
}

TEST(Helpers, ReplaceAll)
{
    // The search looks at replaced text again until nothing matches: "aab" turns into "ab" and
    // then "b", and "abab" passes through "baab" and "baba" to reach "bbaa".
    const std::tuple<const char*, const char*, const char*, const char*> cases[] = {
        {"aab", "ab", "b", "b"}, {"a.b.c", ".", "_", "a_b_c"},    {"none", "x", "y", "none"},  {"", "x", "y", ""},
        {"xxxx", "xx", "", ""},  {"<q><q>", "<q>", "\"", "\"\""}, {"abab", "ab", "ba", "bbaa"}};
    for (const auto& [text, from, to, result] : cases)
        EXPECT_EQ(HELPERS::replace_all(text, from, to), result) << text << " " << from << "->" << to;
    // Patterns that would never end are refused.
    expect_failure([] { HELPERS::replace_all("abc", "", "x"); }, "!from.empty()");
    expect_failure([] { HELPERS::replace_all("abc", "b", "bb"); }, "to.find(from) == std::string::npos");
}

TEST(Helpers, SortedIndicesAscendByValue)
{
    // The result lists positions and not values: -5 stands at index 1 and comes first, 30 at index
    // 0 comes last.
    EXPECT_EQ(HELPERS::sorted_indices({30, -5, 10, 20}), (std::vector<size_t>{1, 2, 3, 0}));
    EXPECT_TRUE(HELPERS::sorted_indices({}).empty());
    // The order of the two equal values is not promised, so only the smallest one's place and the
    // count are checked.
    const std::vector<size_t> ties = HELPERS::sorted_indices({2, 1, 2});
    EXPECT_EQ(ties.front(), 1u);
    EXPECT_EQ(ties.size(), 3u);
}

TEST(Helpers, GetRowValues)
{
    const HELPERS::ROW_DATA row = {{"a", "1"}, {"c", "3"}};
    std::vector<std::string> values = {"stale"};
    // The values follow the order of the requested names, not that of the row, and the stale entry
    // is dropped.
    EXPECT_TRUE(HELPERS::get_row_values(&row, {"c", "a"}, values));
    EXPECT_EQ(values, (std::vector<std::string>{"3", "1"}));
    // The reading stops at the first missing name: "a" has been stored, "b" is absent, and "c" is
    // not looked up any more although the row has it. A caller must not use the values after
    // false.
    EXPECT_FALSE(HELPERS::get_row_values(&row, {"a", "b", "c"}, values));
    EXPECT_EQ(values, std::vector<std::string>{"1"});
    expect_failure([&] { HELPERS::get_row_values(nullptr, {"a"}, values); }, "row_data != nullptr");
}

TEST(Helpers, FindOrThrow)
{
    const std::unordered_map<std::string, int> parameters = {{"width", 4}};
    EXPECT_EQ(HELPERS::find_or_throw(parameters, "width"), 4);
    expect_failure([&] { HELPERS::find_or_throw(parameters, "depth"); }, "iter != container.end()");
}

TEST(Helpers, FieldValueToNonnegativeInt)
{
    // 4294967295 does not fit a signed int, so it shows that the unsigned type is not read through
    // one.
    const std::tuple<FIELD_DATA_TYPE, const char*, unsigned int> accepted[] = {
        {FIELD_DATA_TYPE::INT, "5", 5u},
        {FIELD_DATA_TYPE::INT, "0", 0u},
        {FIELD_DATA_TYPE::UNSIGNED_INT, "4294967295", 4294967295u}};
    for (const auto& [type, text, number] : accepted)
    {
        const std::unique_ptr<FIELD_VALUE> value = FIELD_VALUE::create(type);
        value->set_value_from_string(text, true);
        EXPECT_EQ(HELPERS::field_value_to_nonnegative_int(*value), number) << text;
    }
    const std::unique_ptr<FIELD_VALUE> negative = FIELD_VALUE::create(FIELD_DATA_TYPE::INT);
    negative->set_value_int(-1);
    expect_failure([&] { HELPERS::field_value_to_nonnegative_int(*negative); }, "int_val >= 0");
    // The type is checked on its own: these values are refused without having been given a number.
    for (const FIELD_DATA_TYPE type : {FIELD_DATA_TYPE::LONG64, FIELD_DATA_TYPE::DOUBLE, FIELD_DATA_TYPE::STRING,
                                       FIELD_DATA_TYPE::BOOL, FIELD_DATA_TYPE::PERCENT})
    {
        const std::unique_ptr<FIELD_VALUE> value = FIELD_VALUE::create(type);
        expect_failure([&] { HELPERS::field_value_to_nonnegative_int(*value); },
                       "Value has to be of INT or UNSIGNED INT type");
    }
}

TEST(Helpers, UtnEnumByName)
{
    EXPECT_EQ(HELPERS::utn_enum_by_name("BLOCK"), 3639);
    // The case of the name does not matter.
    EXPECT_EQ(HELPERS::utn_enum_by_name("block"), 3639);
    EXPECT_EQ(HELPERS::utn_enum_by_name("vccl"), 3036);
    // The name INVALID is itself an entry and returns the invalid constant, whereas an unknown
    // name throws. The constant is therefore no sign of a failed lookup.
    EXPECT_EQ(HELPERS::utn_enum_by_name("INVALID"), UTN_MICRO_TNODES_INVALID);
    expect_failure([] { HELPERS::utn_enum_by_name("no_such_node"); }, "UTN enum does not exist for no_such_node");
    expect_failure([] { HELPERS::utn_enum_by_name(""); }, "UTN enum does not exist for ");
}

TEST(Helpers, Crc32)
{
    // 3421780262 is CBF43926 in hex, the well-known check value of the common CRC-32 for these
    // nine digits.
    EXPECT_EQ(HELPERS::crc32_of_string("123456789"), 3421780262u);
    EXPECT_EQ(HELPERS::crc32_of_string(""), 0u);
    // The length is passed because the text has a zero byte inside, and the checksum must cover
    // all three bytes.
    EXPECT_EQ(HELPERS::crc32_of_string(std::string("a\0b", 3)), 0x15E87871u);
}

TEST(Helpers, Base64Decode)
{
    const std::pair<const char*, std::string> cases[] = {
        {"aGVsbG8=", "hello"}, {"AP8=", std::string("\0\xff", 2)}, {"aGVs\nbG8=", "hello"}};
    for (const auto& [text, bytes] : cases)
    {
        HELPERS::BYTE_BUFFER decoded;
        size_t length = 99;
        HELPERS::base64_decode(text, decoded, length);
        ASSERT_TRUE(decoded) << text;
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(decoded.get()), length), bytes) << text;
    }
    for (const char* invalid : {"a===", "aGVsbG8", "!!!!"})
    {
        // The buffer starts out filled, so finding it empty shows that a failed decoding clears
        // what was there. "aGVsbG8" fails merely for its missing padding.
        HELPERS::BYTE_BUFFER decoded(new unsigned char[1]{7});
        size_t length = 99;
        HELPERS::base64_decode(invalid, decoded, length);
        EXPECT_FALSE(decoded) << invalid;
    }
}

TEST(Helpers, DescrambleWithTheBuiltInKey)
{
    // Keeps a variable set in the surrounding environment from replacing the built-in key during
    // this test.
    const SCOPED_ENV no_override(HELPERS::s_ini_scramble_key_variable, std::nullopt);
    const std::string key = HELPERS::get_ini_scramble_key();
    // Fatal, since the texts below are scrambled with this key and need it to have its full
    // length.
    ASSERT_EQ(key.size(), HELPERS::s_ini_scramble_key_length);

    const std::string plain = "<override_xml_data file=\"arch_kz.wtrdb\"/> longer than the pad";
    EXPECT_EQ(descramble(scramble_ini_text(plain, key)), plain);
    EXPECT_EQ(descramble(scramble_ini_text("", key)), "");
    // The scrambled form of an empty text is not empty, and a single byte less makes it too short
    // to be a value. That gives null, which callers can tell from a valid empty text.
    std::vector<unsigned char> short_value = scramble_ini_text("", key);
    short_value.pop_back();
    EXPECT_EQ(descramble(short_value), "(null)");
    EXPECT_EQ(descramble({}), "(null)");
    // A zero byte ends the text.
    EXPECT_EQ(descramble(scramble_ini_text(std::string("ab\0cd", 5), key)), "ab");
}

TEST(Helpers, DescrambleKeyFromTheEnvironment)
{
    const std::string plain = "value=42";
    const SCOPED_ENV override_key(HELPERS::s_ini_scramble_key_variable, std::string("12345678"));
    // The key follows the variable at the time of the call, so it must not be kept from an earlier
    // one.
    EXPECT_EQ(HELPERS::get_ini_scramble_key(), "12345678");
    EXPECT_EQ(descramble(scramble_ini_text(plain, "12345678")), plain);

    // A value scrambled with another key descrambles to a text whose checksum
    // no longer matches the one stored beside it.
    const std::string wrong = descramble(scramble_ini_text(plain, "87654321"));
    EXPECT_NE(wrong, plain);
    EXPECT_NE(HELPERS::crc32_of_string(wrong), HELPERS::crc32_of_string(plain));

    // Too short, empty and one character too long. An empty variable counts as a wrong key and not
    // as an unset one, so it does not bring back the built-in key.
    for (const char* bad_key : {"short", "", "123456789"})
    {
        const SCOPED_ENV bad(HELPERS::s_ini_scramble_key_variable, std::string(bad_key));
        expect_failure([] { HELPERS::get_ini_scramble_key(); },
                       "The environment variable WTR_INI_SCRAMBLE_KEY must hold exactly 8 characters");
        // The value was scrambled with a proper key, yet descrambling throws and does not return
        // null, as the key is checked on this path too.
        EXPECT_THROW(descramble(scramble_ini_text(plain, "12345678")), ZAN_EXCEPTION);
    }
}
