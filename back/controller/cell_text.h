#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

// The text of one cell of a range in two words: a text of up to 15 bytes in
// place, a longer one in a block of its own. A large range then costs 16
// bytes a cell besides its long texts, half of what a std::string costs.
class CELL_TEXT
{
public:
    CELL_TEXT() noexcept { m_text.in_place.size = 0; }
    CELL_TEXT(const CELL_TEXT& other) : CELL_TEXT() { assign(other.data(), other.size()); }
    CELL_TEXT(CELL_TEXT&& other) noexcept : m_text(other.m_text) { other.m_text.in_place.size = 0; }
    CELL_TEXT& operator=(const CELL_TEXT& other)
    {
        if (this != &other)
            assign(other.data(), other.size());
        return *this;
    }
    CELL_TEXT& operator=(CELL_TEXT&& other) noexcept
    {
        if (this != &other)
        {
            release();
            m_text = other.m_text;
            other.m_text.in_place.size = 0;
        }
        return *this;
    }
    CELL_TEXT& operator=(const std::string& text)
    {
        assign(text.data(), text.size());
        return *this;
    }
    ~CELL_TEXT() { release(); }

    std::string str() const { return std::string(data(), size()); }
    std::string_view view() const { return std::string_view(data(), size()); }
    size_t size() const { return is_on_heap() ? m_text.on_heap.size : m_text.in_place.size; }
    bool operator==(const std::string& text) const
    {
        return size() == text.size() && std::memcmp(data(), text.data(), text.size()) == 0;
    }
    bool operator!=(const std::string& text) const { return !(*this == text); }

private:
    static constexpr size_t s_inline_capacity = 15;
    // The first byte of a cell that holds its text in a block.
    static constexpr unsigned char s_on_heap = 0xFF;

    // Both forms begin with the same byte, which may therefore be read
    // whichever form the cell holds: the size of a text in place, or
    // s_on_heap.
    struct IN_PLACE
    {
        unsigned char size;
        char bytes[s_inline_capacity];
    };
    struct ON_HEAP
    {
        unsigned char mark;
        uint32_t size;
        // Made with new[] by assign, released with delete[] by release.
        char* block;
    };
    union TEXT
    {
        IN_PLACE in_place;
        ON_HEAP on_heap;
    };
    static_assert(sizeof(TEXT) == 16, "a cell's text takes two words");

    bool is_on_heap() const { return m_text.in_place.size == s_on_heap; }
    const char* data() const { return is_on_heap() ? m_text.on_heap.block : m_text.in_place.bytes; }
    void release() noexcept
    {
        if (is_on_heap())
            delete[] m_text.on_heap.block;
        m_text.in_place.size = 0;
    }
    void assign(const char* text, size_t size)
    {
        if (size <= s_inline_capacity)
        {
            // The text may be this cell's own block.
            char kept[s_inline_capacity];
            std::memcpy(kept, text, size);
            release();
            std::memcpy(m_text.in_place.bytes, kept, size);
            m_text.in_place.size = static_cast<unsigned char>(size);
            return;
        }
        char* block = new char[size];
        std::memcpy(block, text, size);
        release();
        m_text.on_heap = ON_HEAP{s_on_heap, static_cast<uint32_t>(size), block};
    }

    TEXT m_text;
};

inline bool operator==(const std::string& text, const CELL_TEXT& cell)
{
    return cell == text;
}
inline bool operator!=(const std::string& text, const CELL_TEXT& cell)
{
    return cell != text;
}
