#pragma once

#include "field_value_typed.h"

// A bool. Reads exactly "0" or "1", or "true" / "false" in any letter case
// after white space; prints "true" or "false"; false orders before true and
// the sum is the logical or.
class FIELD_VALUE_BOOL : public FIELD_VALUE_TYPED<bool>
{
public:
    FIELD_VALUE_BOOL();
    FIELD_VALUE_BOOL(const FIELD_VALUE_BOOL& other) = default;
    ~FIELD_VALUE_BOOL() override;

    bool get_value_bool() const override { return m_value; }
    std::vector<bool> get_validation_list_bool() const override { return get_validation_values(); }
    void set_value_bool(bool value) override { store(value); }

    std::string value_to_string() const override;
    std::unique_ptr<FIELD_VALUE> clone() const override;

protected:
    bool read_text(const std::string& text, bool& value) const override;
    const char* get_conversion_name() const override { return "BOOL"; }
    std::string list_entry_text(const bool& entry) const override { return entry ? "1" : "0"; }
    bool sum(const bool& a, const bool& b) const override { return a || b; }
};
