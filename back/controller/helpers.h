#pragma once

#include "hrx_utn/utn_micro_tnodes.h"
#include "zan_exception.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <istream>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

class FIELD_VALUE;

// Small shared functions of the back end: strict text-to-number parsing,
// printing, rounding, unit conversion, splitting and joining, case changes,
// engine enumeration lookup and the decoding of the settings file's scrambled
// value. Numbers are read and printed in the classic locale, whatever locale
// the process runs in.
namespace HELPERS
{
// One row of an imported table: column name to cell text.
typedef std::unordered_map<std::string, std::string> ROW_DATA;

// Holders of the buffers that base64_decode and descramble_ini_value fill.
typedef std::unique_ptr<unsigned char[]> BYTE_BUFFER;
typedef std::unique_ptr<char[]> TEXT_BUFFER;

// Strict parsers: true only when the whole text was read. Leading white space
// is accepted, anything left over (trailing blanks included) is not. The
// stream-based ones write the output in every case.
bool string_to_double(const std::string& text, double& value);
bool stoi(const std::string& text, int& value);
bool stoui(const std::string& text, unsigned int& value);
bool try_parse_int64(const std::string& text, int64_t& value);
bool string_to_bool(const std::string& text, bool& value);
// A short plain decimal as scan_plain_decimal finds it: an optional '-', then
// digits with at most one decimal point among them, and nothing else.
struct PLAIN_DECIMAL
{
    uint64_t digits = 0;             // all its digits as one whole number
    std::size_t digit_count = 0;     // at most s_max_plain_digits
    std::size_t fraction_digits = 0; // digits after the point
    bool point = false;
    bool negative = false;
};
// The most digits a PLAIN_DECIMAL holds: any 19 digits fit in 64 bits.
constexpr std::size_t s_max_plain_digits = 19;

// Whether the ASCII characters of a little-endian 64-bit load are eight
// decimal digits, and their value.
inline bool are_eight_digits(uint64_t chunk)
{
    return ((chunk & 0xF0F0F0F0F0F0F0F0) | (((chunk + 0x0606060606060606) & 0xF0F0F0F0F0F0F0F0) >> 4)) ==
           0x3333333333333333;
}
inline uint64_t eight_digits_value(uint64_t chunk)
{
    // Neighbouring digits are joined into pairs, pairs into fours, fours into
    // the eight, each step one multiplication of all lanes at once.
    constexpr uint64_t s_low_bytes = 0x000000FF000000FF;
    chunk -= 0x3030303030303030;
    chunk = chunk * 10 + (chunk >> 8);
    return ((chunk & s_low_bytes) * (100 + (uint64_t(1000000) << 32)) +
            ((chunk >> 16) & s_low_bytes) * (1 + (uint64_t(10000) << 32))) >>
           32;
}

// Reads the run of decimal digits at the front of [at, last) into whole
// (whole times ten per digit plus the digit, wrapping beyond 64 bits), eight
// at a time where eight characters are left; returns the end of the run.
inline const char* read_digit_run(const char* at, const char* last, uint64_t& whole)
{
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    while (last - at >= 8)
    {
        uint64_t chunk = 0;
        std::memcpy(&chunk, at, sizeof chunk);
        if (!are_eight_digits(chunk))
            break;
        whole = whole * 100000000 + eight_digits_value(chunk);
        at += 8;
    }
#endif
    while (at != last && static_cast<unsigned char>(*at - '0') <= 9)
    {
        whole = whole * 10 + static_cast<uint64_t>(*at - '0');
        ++at;
    }
    return at;
}

// Reads the whole text as a PLAIN_DECIMAL; false for any other text (empty,
// no digit, white space, '+', an exponent, more than s_max_plain_digits
// digits, anything after the number).
inline bool scan_plain_decimal(std::string_view text, PLAIN_DECIMAL& decimal)
{
    const char* at = text.data();
    const char* const last = at + text.size();
    decimal = PLAIN_DECIMAL();
    if (at != last && *at == '-')
    {
        decimal.negative = true;
        ++at;
    }
    const char* const whole_end = read_digit_run(at, last, decimal.digits);
    decimal.digit_count = static_cast<std::size_t>(whole_end - at);
    at = whole_end;
    if (at != last && *at == '.')
    {
        decimal.point = true;
        const char* const fraction_end = read_digit_run(at + 1, last, decimal.digits);
        decimal.fraction_digits = static_cast<std::size_t>(fraction_end - (at + 1));
        decimal.digit_count += decimal.fraction_digits;
        at = fraction_end;
    }
    return at == last && decimal.digit_count > 0 && decimal.digit_count <= s_max_plain_digits;
}

// The value of a plain decimal where it is exact at once: a whole number in
// the 64-bit range, or a decimal of at most 15 digits, whose digits make a
// whole number below 2^53 and whose point a division by a power of ten up to
// 10^15, both held exactly as doubles, so that the one rounding of the
// division gives the correctly rounded value. False (the output left alone)
// for any other.
inline bool plain_decimal_value(const PLAIN_DECIMAL& decimal, int64_t& value)
{
    const uint64_t limit = uint64_t(std::numeric_limits<int64_t>::max()) + (decimal.negative ? 1 : 0);
    if (decimal.point || decimal.digits > limit)
        return false;
    value = decimal.negative ? static_cast<int64_t>(~decimal.digits + 1) : static_cast<int64_t>(decimal.digits);
    return true;
}
inline bool plain_decimal_value(const PLAIN_DECIMAL& decimal, double& value)
{
    static constexpr double s_powers_of_ten[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    constexpr std::size_t s_max_exact_digits = 15;
    if (decimal.digit_count > s_max_exact_digits)
        return false;
    // A whole number needs no division (most values of a file are whole).
    const double magnitude = decimal.fraction_digits == 0
                                 ? static_cast<double>(decimal.digits)
                                 : static_cast<double>(decimal.digits) / s_powers_of_ten[decimal.fraction_digits];
    value = decimal.negative ? -magnitude : magnitude;
    return true;
}

// read_plain_number for the texts that the short reader leaves: leading white
// space, long digit strings, numbers near the range's ends.
bool read_other_plain_number(std::string_view text, double& value);
bool read_other_plain_number(std::string_view text, int64_t& value);

// The common case of string_to_double and try_parse_int64 without a copy of
// the text: after leading white space, a plain decimal number ('-', a digit or
// a decimal point first) that fills the rest of the text and is in range. True
// with the value the strict parser gives; false for every other text, which
// then needs the strict parser (and leaves the output alone). Short plain
// decimals, nearly all values of a file, are read here in place.
template <typename NUMBER>
inline bool read_plain_number(std::string_view text, NUMBER& value)
{
    static_assert(std::is_same_v<NUMBER, double> || std::is_same_v<NUMBER, int64_t>);
    PLAIN_DECIMAL decimal;
    if (scan_plain_decimal(text, decimal) && plain_decimal_value(decimal, value))
        return true;
    return read_other_plain_number(text, value);
}
// The number at the front of the text as the C library's atof reads it
// (leading blanks skipped, the rest ignored), 0 when the text does not begin
// with one; read in the "C" locale.
double leading_double(const std::string& text);
// The decimal integer at the front of the text as the C library's atoi reads
// it (leading blanks and a sign accepted, reading stops at the first other
// character, 0 without digits), held to the range of int.
int leading_int(const std::string& text);

// Base-2 parsers; they throw ZAN_EXCEPTION on bad input.
int64_t binary_string_to_integer(const std::string& text);
uint64_t binary_string_to_unsigned(const std::string& text);

// Printers (default stream formatting).
std::string double_to_string(double value);
// Numbers around the value that double_to_string prints as it prints the
// value: every number in [low, high] does (the interval stops a little short
// of the last ones). False, and nothing set, for zero, for values that are
// not finite and for magnitudes beyond 1e-300 to 1e300.
bool double_text_span(double value, double& low, double& high);
std::string int_to_string(int value);
std::string long_to_string(int32_t value);
std::string int64_to_string(int64_t value);
std::string unsigned_to_string(unsigned int value);
std::string bool_to_string(bool value);
std::string int_to_radix_string(int value, int radix);

// Rounding (halves away from zero) and unit conversions. Values that are not
// finite or lie outside the result type are refused with ZAN_EXCEPTION.
int round_to_int(double value);
int64_t round_to_int64(double value);
double snap_to_integer(double value, double tolerance);
double divide_by_million(double value);
double multiply_by_million(double value);
int64_t divide_by_million_int64(int64_t value);
double volts_from_millivolts(int millivolts);
int millivolts_from_volts(double volts);
int voltage_text_to_int(const std::string& text);
int voltage_text_to_millivolts(const std::string& text);
int div_round_up(int value, int divisor);
unsigned int div_round_up_unsigned(unsigned int value, unsigned int divisor);

// Text helpers.
std::string to_lower(std::string text);
std::string to_upper(std::string text);
void split_string(const std::string& text, char delimiter, std::vector<std::string>* pieces);
void split_lowercase(const std::string& text, char delimiter, std::vector<std::string>* pieces);
std::istream& read_line_trimmed(std::istream& stream, std::string& line);
std::string join_strings(const std::vector<std::string>& pieces, const std::string& separator);
std::string replace_all(const std::string& text, const std::string& from, const std::string& to);

// Other helpers.
// The indices of the values in ascending order of the values; equal values
// keep the order of their indices.
std::vector<size_t> sorted_indices(const std::vector<int64_t>& values);
bool get_row_values(const ROW_DATA* row_data, const std::vector<std::string>& keys, std::vector<std::string>& values);
unsigned int field_value_to_nonnegative_int(const FIELD_VALUE& value);
UTN_MICRO_TNODES_ENUM utn_enum_by_name(const std::string& name);
uint32_t crc32_of_string(const std::string& text);
void base64_decode(const std::string& text, BYTE_BUFFER& decoded, size_t& decoded_length);
void descramble_ini_value(TEXT_BUFFER& text, const unsigned char* scrambled, size_t count);

// The settings value is scrambled with an 8-character key and a random pad of
// s_ini_scramble_pad_length bytes in front of the text. The key is the built-in
// one unless the environment variable named by s_ini_scramble_key_variable
// gives another; a variable that does not hold exactly 8 characters is refused.
// A zero byte inside the descrambled data ends the text there.
constexpr size_t s_ini_scramble_key_length = 8;
constexpr size_t s_ini_scramble_pad_length = 16;
constexpr const char* s_ini_scramble_key_variable = "WTR_INI_SCRAMBLE_KEY";
std::string get_ini_scramble_key();

// The mapped value of a key that must be present (required named parameters);
// a missing key throws "iter != container.end()".
template <typename CONTAINER>
const typename CONTAINER::mapped_type& find_or_throw(const CONTAINER& container,
                                                     const typename CONTAINER::key_type& key)
{
    const auto iter = container.find(key);
    ZAN_ASSERT(iter != container.end());
    return iter->second;
}
} // namespace HELPERS
