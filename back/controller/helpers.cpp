#include "helpers.h"

#include "field_value.h"
#include "xml_library.h"

#include "ksb_gen/gen_numbers.h"
#include "ksb_mem/mem_strings.h"

#include <boost/algorithm/string/classification.hpp>
#include <boost/algorithm/string/join.hpp>
#include <boost/crc.hpp>
#include <xercesc/util/Base64.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <locale.h>
#include <locale>
#include <numeric>
#include <sstream>
#include <stdexcept>
#include <system_error>
#include <type_traits>

namespace
{
// The built-in key of the settings value's scrambler.
constexpr const char* s_builtin_ini_scramble_key = "kR4v!q8Z";

// The common case of extract_whole without a stream: after leading white
// space, a plain decimal number ('-', a digit or a decimal point first) that
// from_chars reads to the end of the text and in range. The classic-locale
// extraction reads such a text to the same, correctly rounded value, so only
// the other texts (a '+', words, hexadecimal, out of range, trailing
// characters) need the stream, which gives them its own outcome.
template <typename T>
bool read_plain_text(std::string_view text, T& value)
{
    const char* first = text.data();
    const char* const last = first + text.size();
    const auto is_space = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    while (first != last && is_space(*first))
        ++first;
    const char* const digits = first != last && *first == '-' ? first + 1 : first;
    if (digits == last || !(std::isdigit(static_cast<unsigned char>(*digits)) || *digits == '.'))
        return false;
    if constexpr (std::is_same_v<T, double> || std::is_same_v<T, int64_t>)
    {
        HELPERS::PLAIN_DECIMAL decimal;
        if (HELPERS::scan_plain_decimal(std::string_view(first, static_cast<std::size_t>(last - first)), decimal) &&
            HELPERS::plain_decimal_value(decimal, value))
            return true;
    }
    T parsed{};
    const std::from_chars_result result = std::from_chars(first, last, parsed);
    if (result.ec != std::errc() || result.ptr != last)
        return false;
    value = parsed;
    return true;
}

// Reads a T from the whole text with a classic-locale stream. The output is
// zero when nothing could be read, else what the extraction stored; true when
// the extraction succeeded and reached the end of the text.
template <typename T>
bool extract_whole(const std::string& text, T& value, std::ios_base::fmtflags extra_flags = {})
{
    if constexpr (std::is_arithmetic_v<T> && !std::is_same_v<T, bool>)
    {
        if (extra_flags == std::ios_base::fmtflags{} && read_plain_text(text, value))
            return true;
    }
    std::istringstream stream(text);
    stream.imbue(std::locale::classic());
    stream.setf(extra_flags);
    // An extraction that finds nothing but white space leaves the output
    // alone, so it starts at zero.
    value = T();
    stream >> value;
    // A word extraction stops after the word without looking further, so the
    // end is tested by looking at what follows.
    return !stream.fail() && stream.peek() == std::char_traits<char>::eof();
}

template <typename T>
std::string print_classic(const T& value)
{
    std::ostringstream stream;
    stream.imbue(std::locale::classic());
    stream << value;
    return stream.str();
}

// Rounds halves away from zero and refuses results that INTEGER cannot hold.
// The limits of a two's-complement type are powers of two, so min and -min are
// exact as doubles; NaN and infinities fail the comparisons.
template <typename INTEGER>
INTEGER round_checked(double value, const char* type_name)
{
    const double rounded = std::round(value);
    const double lowest = static_cast<double>(std::numeric_limits<INTEGER>::min());
    ZAN_ASSERT_MSG(rounded >= lowest && rounded < -lowest,
                   "Cannot round " + HELPERS::double_to_string(value) + " to a " + type_name);
    return static_cast<INTEGER>(rounded);
}

// Base-2 conversion of the whole text with the failure texts of the binary
// parsers.
template <typename RESULT, typename CONVERT>
RESULT parse_binary(const std::string& text, CONVERT convert)
{
    size_t consumed = 0;
    RESULT result = 0;
    try
    {
        result = convert(text, &consumed, 2);
    }
    catch (const std::invalid_argument&)
    {
        consumed = 0;
    }
    catch (const std::out_of_range&)
    {
        throw ZAN_EXCEPTION("Error: binary number out of range: " + text, __FILE__, __LINE__);
    }
    ZAN_ASSERT_MSG(consumed != 0 && consumed == text.size(),
                   "Error: unexpected characters in a binary number: " + text);
    return result;
}

void remove_white_space(std::string& text)
{
    text.erase(std::remove_if(text.begin(), text.end(), boost::algorithm::is_space(std::locale::classic())),
               text.end());
}
} // namespace

namespace HELPERS
{
// What the C library's atof reads from the front of the text (0 when there is
// no number), read in the "C" locale whatever locale the process runs in: the
// C library's own conversion, with its hexadecimal forms, infinities and NaN,
// overflow to an infinity and underflow towards zero.
double leading_double(const std::string& text)
{
    static const locale_t s_c_locale = newlocale(LC_ALL_MASK, "C", locale_t{});
    ZAN_ASSERT(s_c_locale != locale_t{});
    // The switch is of this thread only.
    const locale_t previous = uselocale(s_c_locale);
    const double value = std::strtod(text.c_str(), nullptr);
    uselocale(previous);
    return value;
}

int leading_int(const std::string& text)
{
    return gen_atoi(text.c_str());
}

bool string_to_double(const std::string& text, double& value)
{
    return extract_whole(text, value);
}

bool stoi(const std::string& text, int& value)
{
    return extract_whole(text, value);
}

bool stoui(const std::string& text, unsigned int& value)
{
    const bool whole = extract_whole(text, value);
    // The extraction takes "-1" as the unsigned number that -1 wraps to; a
    // minus sign after any leading white space is refused.
    const std::locale& classic = std::locale::classic();
    const auto first = std::find_if(text.begin(), text.end(), [&classic](char c) { return !std::isspace(c, classic); });
    return whole && (first == text.end() || *first != '-');
}

bool read_other_plain_number(std::string_view text, double& value)
{
    return read_plain_text(text, value);
}

bool read_other_plain_number(std::string_view text, int64_t& value)
{
    return read_plain_text(text, value);
}

bool try_parse_int64(const std::string& text, int64_t& value)
{
    // A plain decimal text reads to the same value without the library's
    // conversion and its exceptions.
    if (read_plain_text(text, value))
        return true;
    try
    {
        size_t consumed = 0;
        const long long parsed = std::stoll(text, &consumed, 10);
        value = parsed;
        return consumed == text.size();
    }
    catch (const std::logic_error&)
    {
        // No digits (invalid_argument) or out of range: the output stays.
        return false;
    }
}

bool string_to_bool(const std::string& text, bool& value)
{
    if (text == "0" || text == "1")
    {
        value = text == "1";
        return true;
    }
    return extract_whole(to_lower(text), value, std::ios_base::boolalpha);
}

int64_t binary_string_to_integer(const std::string& text)
{
    return parse_binary<int64_t>(
        text, [](const std::string& digits, size_t* consumed, int base) { return std::stoll(digits, consumed, base); });
}

uint64_t binary_string_to_unsigned(const std::string& text)
{
    return parse_binary<uint64_t>(text, [](const std::string& digits, size_t* consumed, int base) {
        return std::stoull(digits, consumed, base);
    });
}

std::string double_to_string(double value)
{
    // A finite value as the classic-locale stream prints it by default (six
    // significant digits, "%g"), without the stream.
    if (std::isfinite(value))
    {
        char text[32];
        const std::to_chars_result result =
            std::to_chars(std::begin(text), std::end(text), value, std::chars_format::general, 6);
        if (result.ec == std::errc())
            return std::string(text, result.ptr);
    }
    return print_classic(value);
}

bool double_text_span(double value, double& low, double& high)
{
    const double magnitude = std::fabs(value);
    if (!(magnitude > 1e-300 && magnitude < 1e300))
        return false;
    // Six significant digits, as double_to_string keeps them: the digits and
    // the exponent X of the scientific form d.ddddde±X decide the text, and
    // the numbers that round to them lie within half a unit of the last
    // digit (1e-5) of d.ddddd; below 1.00000 the digits are ten times finer.
    char text[32];
    const std::to_chars_result result =
        std::to_chars(std::begin(text), std::end(text), magnitude, std::chars_format::scientific, 5);
    if (result.ec != std::errc())
        return false;
    const char* const mark = std::find(text, result.ptr, 'e');
    double digits = 0.0;
    int exponent = 0;
    const char* const exponent_start = mark != result.ptr && mark[1] == '+' ? mark + 2 : mark + 1;
    if (mark == result.ptr || std::from_chars(text, mark, digits).ec != std::errc() ||
        std::from_chars(exponent_start, result.ptr, exponent).ec != std::errc())
        return false;
    const double unit = 1e-5;
    const double scale = std::pow(10.0, exponent);
    const double below = (digits - (digits == 1.0 ? 0.04 : 0.49) * unit) * scale;
    const double above = (digits + 0.49 * unit) * scale;
    low = value < 0.0 ? -above : below;
    high = value < 0.0 ? -below : above;
    return true;
}

// Integers as the classic-locale stream prints them (no grouping): the
// decimal digits std::to_string gives, without building a stream per value.
std::string int_to_string(int value)
{
    return std::to_string(value);
}

std::string long_to_string(int32_t value)
{
    return std::to_string(value);
}

std::string int64_to_string(int64_t value)
{
    return std::to_string(value);
}

std::string unsigned_to_string(unsigned int value)
{
    return std::to_string(value);
}

std::string bool_to_string(bool value)
{
    return value ? "true" : "false";
}

std::string int_to_radix_string(int value, int radix)
{
    std::string result;
    ZAN_ASSERT(radix > 1);
    // Radix 10 prints a sign and the magnitude; every other radix prints the
    // 32-bit two's-complement pattern.
    const bool negative = radix == 10 && value < 0;
    uint32_t rest = static_cast<uint32_t>(value);
    if (negative)
        rest = 0u - rest;
    const uint32_t base = static_cast<uint32_t>(radix);
    do
    {
        const uint32_t digit = rest % base;
        result.push_back(static_cast<char>(digit < 10 ? '0' + digit : 'a' + (digit - 10)));
        rest /= base;
    } while (rest != 0);
    if (negative)
        result.push_back('-');
    std::reverse(result.begin(), result.end());
    return result;
}

int round_to_int(double value)
{
    return round_checked<int>(value, "32-bit integer");
}

int64_t round_to_int64(double value)
{
    return round_checked<int64_t>(value, "64-bit integer");
}

double snap_to_integer(double input, double tolerance)
{
    // The bounds compare as doubles; the upper one becomes 2^63.
    const double highest = static_cast<double>(std::numeric_limits<int64_t>::max());
    const double lowest = static_cast<double>(std::numeric_limits<int64_t>::min());
    ZAN_ASSERT_MSG(input <= highest && input >= lowest,
                   "input <= std::numeric_limits<int64_t>::max() && input >= std::numeric_limits<int64_t>::min()");
    // Rounding in double gives the same number as rounding through a 64-bit
    // integer, without converting the upper bound 2^63, which no int64 holds.
    // An integer has no negative zero: -0.4 snaps to 0, not -0.
    double rounded = std::round(input);
    if (rounded == 0.0)
        rounded = 0.0;
    return std::abs(input - rounded) <= tolerance ? rounded : input;
}

double divide_by_million(double value)
{
    return value / 1000000.0;
}

double multiply_by_million(double value)
{
    return value * 1000000.0;
}

int64_t divide_by_million_int64(int64_t value)
{
    return value / 1000000;
}

double volts_from_millivolts(int millivolts)
{
    return millivolts / 1000.0;
}

int millivolts_from_volts(double volts)
{
    return round_to_int(volts * 1000.0);
}

int voltage_text_to_int(const std::string& text)
{
    const double voltage_double = leading_double(text);
    ZAN_ASSERT(voltage_double >= 0);
    return round_to_int(voltage_double);
}

int voltage_text_to_millivolts(const std::string& text)
{
    const double voltage_double = leading_double(text);
    ZAN_ASSERT(voltage_double >= 0);
    return round_to_int(voltage_double * 1000.0);
}

int div_round_up(int value, int divisor)
{
    ZAN_ASSERT(divisor != 0);
    const int quotient = value / divisor;
    return divisor * quotient < value ? quotient + 1 : quotient;
}

unsigned int div_round_up_unsigned(unsigned int value, unsigned int divisor)
{
    ZAN_ASSERT(divisor != 0);
    const unsigned int quotient = value / divisor;
    return divisor * quotient < value ? quotient + 1 : quotient;
}

// The classic locale changes the case of the ASCII letters only; done here
// without looking the locale's facet up for every character.
std::string to_lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return text;
}

std::string to_upper(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; });
    return text;
}

void split_string(const std::string& text, char delimiter, std::vector<std::string>* pieces)
{
    ZAN_ASSERT(pieces != nullptr);
    std::istringstream stream(text);
    std::string piece;
    while (std::getline(stream, piece, delimiter))
        pieces->push_back(piece);
}

void split_lowercase(const std::string& text, char delimiter, std::vector<std::string>* pieces)
{
    std::string compact = text;
    remove_white_space(compact);
    stl_tolower(compact);
    split_string(compact, delimiter, pieces);
}

std::istream& read_line_trimmed(std::istream& stream, std::string& line)
{
    std::getline(stream, line);
    remove_white_space(line);
    return stream;
}

std::string join_strings(const std::vector<std::string>& pieces, const std::string& separator)
{
    return boost::algorithm::join(pieces, separator);
}

std::string replace_all(const std::string& text, const std::string& from, const std::string& to)
{
    // Each replacement restarts the search, so an empty pattern or one that the
    // replacement holds again would never end.
    ZAN_ASSERT(!from.empty());
    ZAN_ASSERT(to.find(from) == std::string::npos);
    std::string result = text;
    size_t position = result.find(from);
    while (position != std::string::npos)
    {
        result.replace(position, from.size(), to);
        // Everything before the replaced part that could begin a new
        // occurrence lies at most from.size() - 1 bytes in front of it.
        const size_t restart = position >= from.size() - 1 ? position - (from.size() - 1) : 0;
        position = result.find(from, restart);
    }
    return result;
}

std::vector<size_t> sorted_indices(const std::vector<int64_t>& values)
{
    std::vector<size_t> indices(values.size());
    std::iota(indices.begin(), indices.end(), size_t{0});
    std::stable_sort(indices.begin(), indices.end(), [&values](size_t a, size_t b) { return values[a] < values[b]; });
    return indices;
}

bool get_row_values(const ROW_DATA* row_data, const std::vector<std::string>& keys, std::vector<std::string>& values)
{
    ZAN_ASSERT(row_data != nullptr);
    values.clear();
    for (const std::string& key : keys)
    {
        const auto cell = row_data->find(key);
        if (cell == row_data->end())
            return false;
        values.push_back(cell->second);
    }
    return true;
}

unsigned int field_value_to_nonnegative_int(const FIELD_VALUE& value)
{
    switch (value.get_type())
    {
    case FIELD_DATA_TYPE::INT:
    {
        const int int_val = value.get_value_int();
        ZAN_ASSERT(int_val >= 0);
        return static_cast<unsigned int>(int_val);
    }
    case FIELD_DATA_TYPE::UNSIGNED_INT:
        return value.get_value_unsigned_int();
    default:
        throw ZAN_EXCEPTION("Value has to be of INT or UNSIGNED INT type", __FILE__, __LINE__);
    }
}

UTN_MICRO_TNODES_ENUM utn_enum_by_name(const std::string& name)
{
    const UTN_MICRO_TNODES_ENUM value = utn_get_utn_micro_tnodes_enum_by_string(name.c_str());
    // The invalid value is also the value of a name that exists.
    ZAN_ASSERT_MSG(value != UTN_MICRO_TNODES_INVALID || utn_exists_utn_micro_tnodes_enum_by_string(name.c_str()),
                   "UTN enum does not exist for " + name);
    return value;
}

uint32_t crc32_of_string(const std::string& text)
{
    boost::crc_32_type crc;
    crc.process_bytes(text.data(), text.size());
    return crc.checksum();
}

void base64_decode(const std::string& text, BYTE_BUFFER& decoded, size_t& decoded_length)
{
    decoded.reset();
    decoded_length = 0;
    start_xml_library();
    xercesc::MemoryManager* const memory = xercesc::XMLPlatformUtils::fgMemoryManager;
    const auto release = [memory](XMLByte* bytes) { memory->deallocate(bytes); };
    XMLSize_t length = 0;
    const std::unique_ptr<XMLByte, decltype(release)> bytes(
        xercesc::Base64::decode(reinterpret_cast<const XMLByte*>(text.c_str()), &length, memory,
                                xercesc::Base64::Conf_RFC2045),
        release);
    decoded_length = length;
    if (!bytes)
        return;
    decoded = std::make_unique<unsigned char[]>(length);
    std::copy_n(bytes.get(), length, decoded.get());
}

std::string get_ini_scramble_key()
{
    const char* const from_environment = std::getenv(s_ini_scramble_key_variable);
    if (from_environment == nullptr)
        return s_builtin_ini_scramble_key;
    const std::string key(from_environment);
    ZAN_ASSERT_MSG(key.size() == s_ini_scramble_key_length, std::string("The environment variable ") +
                                                                s_ini_scramble_key_variable +
                                                                " must hold exactly 8 characters");
    return key;
}

void descramble_ini_value(TEXT_BUFFER& text, const unsigned char* scrambled, size_t count)
{
    text.reset();
    if (count < s_ini_scramble_pad_length)
        return;
    ZAN_ASSERT(scrambled != nullptr);
    const std::string key = get_ini_scramble_key();
    unsigned char pad[s_ini_scramble_pad_length];
    for (size_t i = 0; i < s_ini_scramble_pad_length; ++i)
    {
        const unsigned char key_byte = static_cast<unsigned char>(key[i % s_ini_scramble_key_length]);
        pad[i] = static_cast<unsigned char>(scrambled[i] ^ key_byte);
    }
    // Zero-filled, so the text is terminated wherever it ends.
    text = std::make_unique<char[]>(count + 1);
    const size_t length = count - s_ini_scramble_pad_length;
    for (size_t i = 0; i < length; ++i)
    {
        const unsigned char scrambled_byte = scrambled[s_ini_scramble_pad_length + i];
        const char plain = static_cast<char>(scrambled_byte ^ pad[i % s_ini_scramble_pad_length]);
        if (plain == '\0')
            break;
        text[i] = plain;
    }
}
} // namespace HELPERS
