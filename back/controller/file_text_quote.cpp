/*
 * Turns raw file text into a quoted, printable excerpt. quote_file_text walks the text one
 * character at a time, first trying the file's tokens, then asking utf8_length about bytes from
 * 0x80 up, and escapes what neither accounts for. Each pass uses up the whole token or sequence it
 * recognised, so the limit counts characters and not bytes.
 */
#include "file_text_quote.h"

#include "design_file_terms.h"

#include <array>
#include <cstdint>
#include <utility>

namespace
{
// The length of the UTF-8 sequence that begins at the text's front, 0 when
// it is no whole, shortest-form sequence of a character other than a
// control character (U+0080 to U+009F).
std::size_t utf8_length(std::string_view text)
{
    // The cast matters where char is signed, as bytes from 0x80 up would compare as negative. The
    // text must not be empty, since byte(0) is read unchecked.
    const auto byte = [&text](std::size_t at) { return static_cast<unsigned char>(text[at]); };
    const unsigned char first = byte(0);
    std::size_t length = 0;
    uint32_t code = 0;
    // 0xC0 and 0xC1 could only begin overlong forms, so two-byte sequences start at 0xC2.
    if (first >= 0xC2 && first <= 0xDF)
    {
        length = 2;
        code = first & 0x1Fu;
    }
    else if (first >= 0xE0 && first <= 0xEF)
    {
        length = 3;
        code = first & 0x0Fu;
    }
    else if (first >= 0xF0 && first <= 0xF4)
    {
        length = 4;
        code = first & 0x07u;
    }
    else
        return 0;
    if (text.size() < length)
        return 0;
    for (std::size_t at = 1; at < length; ++at)
    {
        if ((byte(at) & 0xC0u) != 0x80u)
            return 0;
        // Each continuation byte adds six bits: C3 A9 gives (0x03 << 6) | 0x29 = 0xE9.
        code = (code << 6) | (byte(at) & 0x3Fu);
    }
    // The lead byte alone does not rule these out: E0 80 AF decodes to 0x2F, and ED A0 80 to the
    // surrogate 0xD800.
    const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
    const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    if (overlong || surrogate || code > 0x10FFFF || code <= 0x9F)
        return 0;
    return length;
}
} // namespace

std::string quote_file_text(std::string_view text, std::size_t max_characters)
{
    static const std::array<std::pair<const std::string*, char>, 3> s_tokens = {{
        {&DESIGN_FILE_TERMS::s_comma_replacement, ','},
        {&DESIGN_FILE_TERMS::s_newline_replacement, '\n'},
        {&DESIGN_FILE_TERMS::s_double_quote_replacement, '"'},
    }};
    static const char* const s_digits = "0123456789ABCDEF";
    std::string quoted = "\"";
    std::size_t characters = 0;
    for (std::size_t at = 0; at < text.size(); ++characters)
    {
        // Tested only while text remains, so a text of exactly max_characters gets no "...".
        if (characters == max_characters)
            return quoted + "\"...";
        char decoded = text[at];
        std::size_t taken = 1;
        for (const auto& [token, character] : s_tokens)
        {
            if (text.substr(at, token->size()) == *token)
            {
                decoded = character;
                taken = token->size();
                break;
            }
        }
        const auto byte = static_cast<unsigned char>(decoded);
        // A decoded token is a single ASCII character, so only an undecoded byte can begin a
        // sequence.
        const std::size_t multibyte = taken == 1 && byte >= 0x80 ? utf8_length(text.substr(at)) : 0;
        if (decoded == '\n')
            quoted += "\\n";
        else if (decoded == '\t')
            quoted += "\\t";
        else if (byte >= 0x20 && byte < 0x7F)
            quoted += decoded;
        else if (multibyte != 0)
        {
            quoted.append(text.substr(at, multibyte));
            taken = multibyte;
        }
        else
            quoted += std::string("\\x") + s_digits[byte >> 4] + s_digits[byte & 0xFu];
        // An escaped byte moves on by one only, so a valid sequence right after a stray byte is
        // still recognised.
        at += taken;
    }
    return quoted + "\"";
}
