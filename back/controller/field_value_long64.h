#pragma once

#include "field_value_typed.h"

// A signed 64-bit value. Reads the base-10 conversion of the whole text; a
// text without a number, or out of range, leaves the value as it was. Prints
// in decimal; sums wrap around.
class FIELD_VALUE_LONG64 : public FIELD_VALUE_TYPED<int64_t>
{
public:
    FIELD_VALUE_LONG64();
    FIELD_VALUE_LONG64(const FIELD_VALUE_LONG64& other) = default;
    ~FIELD_VALUE_LONG64() override;

    int64_t get_value_long64() const override { return m_value; }
    std::vector<int64_t> get_validation_list_long64() const override { return get_validation_values(); }
    void set_value_long64(int64_t value) override { store(value); }

    std::string value_to_string() const override;
    std::unique_ptr<FIELD_VALUE> clone() const override;

protected:
    bool read_text(const std::string& text, int64_t& value) const override;
    const char* get_conversion_name() const override { return "LONG64"; }
    std::string list_entry_text(const int64_t& entry) const override;
    int64_t sum(const int64_t& a, const int64_t& b) const override;
};
