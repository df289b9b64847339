#pragma once

#include "field_value_typed.h"

// A signed 32-bit value. Reads optional white space, an optional sign and
// decimal digits within range, nothing after them; prints in decimal; sums
// wrap around.
class FIELD_VALUE_INT : public FIELD_VALUE_TYPED<int>
{
public:
    FIELD_VALUE_INT();
    FIELD_VALUE_INT(const FIELD_VALUE_INT& other) = default;
    ~FIELD_VALUE_INT() override;

    int get_value_int() const override { return m_value; }
    std::vector<int> get_validation_list_int() const override { return get_validation_values(); }
    void set_value_int(int value) override { store(value); }

    std::string value_to_string() const override;
    std::unique_ptr<FIELD_VALUE> clone() const override;

protected:
    bool read_text(const std::string& text, int& value) const override;
    const char* get_conversion_name() const override { return "INT"; }
    std::string list_entry_text(const int& entry) const override;
    int sum(const int& a, const int& b) const override;
};
