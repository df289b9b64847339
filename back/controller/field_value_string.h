#pragma once

#include "field_value_typed.h"

// A byte string. Every text is accepted and stored exactly as given; equality
// and order are byte-wise, while matching a text ignores ASCII letter case.
class FIELD_VALUE_STRING : public FIELD_VALUE_TYPED<std::string>
{
public:
    FIELD_VALUE_STRING();
    explicit FIELD_VALUE_STRING(const std::string& value);
    FIELD_VALUE_STRING(const FIELD_VALUE_STRING& other) = default;
    ~FIELD_VALUE_STRING() override;

    const std::string& get_value_string() const override { return m_value; }
    std::vector<std::string> get_validation_list_string() const override { return get_validation_values(); }
    void set_value_string(const char* value) override;
    void set_value_string(const std::string& value) override { store(value); }

    bool matches_string(const std::string& text) const override;
    std::string value_to_string() const override { return m_value; }
    std::unique_ptr<FIELD_VALUE> clone() const override;

protected:
    bool read_text(const std::string& text, std::string& value) const override;
    const char* get_conversion_name() const override { return "STRING"; }
    std::string list_entry_text(const std::string& entry) const override { return entry; }
    std::string sum(const std::string& a, const std::string& b) const override { return a + b; }
};
