#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

// Whether two texts are equal, short ones compared in place: keys and values
// are short and nearly always equal to the text they are compared with.
inline bool same_text(std::string_view a, std::string_view b)
{
    const std::size_t size = a.size();
    if (size != b.size())
        return false;
    const auto word = [](const char* at) {
        uint64_t value = 0;
        std::memcpy(&value, at, sizeof(value));
        return value;
    };
    if (size >= 8 && size <= 64)
    {
        // Eight bytes at a time, the last eight overlapping the ones before.
        for (std::size_t at = 0; at + 8 < size; at += 8)
        {
            if (word(a.data() + at) != word(b.data() + at))
                return false;
        }
        return word(a.data() + size - 8) == word(b.data() + size - 8);
    }
    if (size < 4)
    {
        // The first, middle and last bytes are all the bytes of such a text;
        // compared one by one, a text of one byte costs one comparison.
        return size == 0 || (a[0] == b[0] && a[size / 2] == b[size / 2] && a[size - 1] == b[size - 1]);
    }
    if (size < 8)
    {
        // Two overlapping loads of four bytes.
        uint32_t a_head = 0, a_tail = 0, b_head = 0, b_tail = 0;
        std::memcpy(&a_head, a.data(), 4);
        std::memcpy(&a_tail, a.data() + size - 4, 4);
        std::memcpy(&b_head, b.data(), 4);
        std::memcpy(&b_tail, b.data() + size - 4, 4);
        return ((a_head ^ b_head) | (a_tail ^ b_tail)) == 0;
    }
    return std::memcmp(a.data(), b.data(), size) == 0;
}
