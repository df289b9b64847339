#pragma once

#include "hrx_utn/utn_micro_tnodes.h"
#include "zan_exception.h"

#include <cstddef>
#include <cstdint>
#include <istream>
#include <memory>
#include <string>
#include <string_view>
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
// The common case of string_to_double and try_parse_int64 without a copy of
// the text: after leading white space, a plain decimal number ('-', a digit or
// a decimal point first) that fills the rest of the text and is in range. True
// with the value the strict parser gives; false for every other text, which
// then needs the strict parser (and leaves the output alone).
bool read_plain_number(std::string_view text, double& value);
bool read_plain_number(std::string_view text, int64_t& value);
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
