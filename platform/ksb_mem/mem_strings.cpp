/*
 * Shifts letters by plain ASCII arithmetic, independent of the locale, so the bytes of UTF-8
 * sequences pass through unchanged.
 */
#include "ksb_mem/mem_strings.h"

#include <algorithm>

void stl_tolower(std::string& text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; });
}

void stl_toupper(std::string& text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; });
}
