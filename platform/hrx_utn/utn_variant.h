#pragma once

#include <cstdint>
#include <string>

// The value stored at a node of a device-model tree: a float, an int or a
// text, or nothing. The power models read every value as a float: an int
// converts, nothing reads 0 ("no model"), and a text cannot be read as a
// number.
class UTN_VARIANT
{
public:
    enum class KIND
    {
        NONE,
        FLOAT,
        INT,
        TEXT,
    };

    // No value.
    UTN_VARIANT() = default;
    explicit UTN_VARIANT(float value) : m_kind(KIND::FLOAT), m_float(value) {}
    explicit UTN_VARIANT(int32_t value) : m_kind(KIND::INT), m_int(value) {}
    explicit UTN_VARIANT(std::string value) : m_kind(KIND::TEXT), m_text(std::move(value)) {}

    KIND get_kind() const { return m_kind; }
    bool is_none() const { return m_kind == KIND::NONE; }

    // The value as a float: a float as it is, an int converted, 0 for no
    // value. A text throws std::runtime_error.
    float to_float() const;
    // The int of an INT value; any other kind throws std::runtime_error.
    int32_t get_int() const;
    // The text of a TEXT value; any other kind throws std::runtime_error.
    const std::string& get_text() const;

private:
    KIND m_kind = KIND::NONE;
    float m_float = 0.0F;
    int32_t m_int = 0;
    std::string m_text;
};
