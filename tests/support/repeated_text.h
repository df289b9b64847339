#pragma once

#include <string>

// The text written count times in a row: hostile inputs built from a few
// repeated pieces.
inline std::string repeated_text(const std::string& text, int count)
{
    std::string result;
    result.reserve(text.size() * static_cast<std::size_t>(count > 0 ? count : 0));
    for (int i = 0; i < count; ++i)
        result += text;
    return result;
}
