/*
 * Declares the unsigned int kind: typed access goes straight to the template's m_value, and the
 * protected overrides are the steps that the template calls while parsing, listing and adding.
 */
#pragma once

#include "field_value_typed.h"

// An unsigned 32-bit value. Reads as FIELD_VALUE_INT does, but refuses a
// minus sign; prints in decimal; sums wrap around.
class FIELD_VALUE_UNSIGNED_INT : public FIELD_VALUE_TYPED<unsigned int>
{
public:
    FIELD_VALUE_UNSIGNED_INT();
    FIELD_VALUE_UNSIGNED_INT(const FIELD_VALUE_UNSIGNED_INT& other) = default;
    ~FIELD_VALUE_UNSIGNED_INT() override;

    unsigned int get_value_unsigned_int() const override { return m_value; }
    // The result is a copy, empty when no list is set.
    std::vector<unsigned int> get_validation_list_unsigned_int() const override { return get_validation_values(); }
    // Storing also drops the user string and the validation lists, so a list must be set after the
    // value.
    void set_value_unsigned_int(unsigned int value) override { store(value); }

    std::string value_to_string() const override;
    std::unique_ptr<FIELD_VALUE> clone() const override;

protected:
    bool read_text(const std::string& text, unsigned int& value) const override;
    // Ends the conversion error, as in: Error converting value "x" to UNSIGNED_INT.
    const char* get_conversion_name() const override { return "UNSIGNED_INT"; }
    std::string list_entry_text(const unsigned int& entry) const override;
    unsigned int sum(const unsigned int& a, const unsigned int& b) const override;
};
