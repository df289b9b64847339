#pragma once

#include "field_value_typed.h"

// An IEEE double. Reads decimal floating-point text (no "nan", "inf" or
// decimal comma) and prints the stream's general form with six significant
// digits. Two values are equal when they differ by at most about 1e-13 of
// the larger magnitude, and ordered only when they are not equal.
class FIELD_VALUE_DOUBLE : public FIELD_VALUE_TYPED<double>
{
public:
    FIELD_VALUE_DOUBLE();
    explicit FIELD_VALUE_DOUBLE(double value);
    FIELD_VALUE_DOUBLE(const FIELD_VALUE_DOUBLE& other) = default;
    ~FIELD_VALUE_DOUBLE() override;

    double get_value_double() const override { return m_value; }
    std::vector<double> get_validation_list_double() const override { return get_validation_values(); }
    void set_value_double(double value) override { store(value); }

    std::string value_to_string() const override;
    std::unique_ptr<FIELD_VALUE> clone() const override;

protected:
    // For kinds that hold a double under another type tag.
    explicit FIELD_VALUE_DOUBLE(FIELD_DATA_TYPE type);

    bool read_text(const std::string& text, double& value) const override;
    const char* get_conversion_name() const override { return "DOUBLE"; }
    std::string list_entry_text(const double& entry) const override;
    double sum(const double& a, const double& b) const override { return a + b; }
    bool values_equal(const double& a, const double& b) const override;
    bool value_less(const double& a, const double& b) const override;
};
