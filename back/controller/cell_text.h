#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

// The text of one cell of a range in two words: a text of up to 15 bytes in
// place, a longer one in a block of its own. A large range then costs 16
// bytes a cell besides its long texts, half of what a std::string costs.
class CELL_TEXT
{
public:
    CELL_TEXT() noexcept { set_inline_size(0); }
    CELL_TEXT(const CELL_TEXT& other) : CELL_TEXT() { assign(other.data(), other.size()); }
    CELL_TEXT(CELL_TEXT&& other) noexcept
    {
        std::memcpy(m_bytes, other.m_bytes, sizeof(m_bytes));
        other.set_inline_size(0);
    }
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
            std::memcpy(m_bytes, other.m_bytes, sizeof(m_bytes));
            other.set_inline_size(0);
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
    size_t size() const
    {
        if (!is_on_heap())
            return m_bytes[s_mark_byte];
        uint32_t size = 0;
        std::memcpy(&size, m_bytes + sizeof(char*), sizeof(size));
        return size;
    }
    bool operator==(const std::string& text) const
    {
        return size() == text.size() && std::memcmp(data(), text.data(), text.size()) == 0;
    }
    bool operator!=(const std::string& text) const { return !(*this == text); }

private:
    static constexpr size_t s_inline_capacity = 15;
    static constexpr size_t s_mark_byte = 15;
    // The last byte: the size of a text in place, or this mark.
    static constexpr unsigned char s_on_heap = 0xFF;

    bool is_on_heap() const { return m_bytes[s_mark_byte] == s_on_heap; }
    void set_inline_size(size_t size) { m_bytes[s_mark_byte] = static_cast<unsigned char>(size); }
    char* heap_block() const
    {
        char* block = nullptr;
        std::memcpy(&block, m_bytes, sizeof(block));
        return block;
    }
    const char* data() const { return is_on_heap() ? heap_block() : reinterpret_cast<const char*>(m_bytes); }
    void release() noexcept
    {
        if (is_on_heap())
            delete[] heap_block();
        set_inline_size(0);
    }
    void assign(const char* text, size_t size)
    {
        if (size <= s_inline_capacity)
        {
            // The text may be this cell's own block.
            unsigned char kept[s_inline_capacity];
            std::memcpy(kept, text, size);
            release();
            std::memcpy(m_bytes, kept, size);
            set_inline_size(size);
            return;
        }
        char* block = new char[size];
        std::memcpy(block, text, size);
        release();
        std::memcpy(m_bytes, &block, sizeof(block));
        const uint32_t stored = static_cast<uint32_t>(size);
        std::memcpy(m_bytes + sizeof(char*), &stored, sizeof(stored));
        m_bytes[s_mark_byte] = s_on_heap;
    }

    unsigned char m_bytes[16];
};

inline bool operator==(const std::string& text, const CELL_TEXT& cell)
{
    return cell == text;
}
inline bool operator!=(const std::string& text, const CELL_TEXT& cell)
{
    return cell != text;
}
