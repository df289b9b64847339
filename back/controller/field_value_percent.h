#pragma once

#include "field_value_double.h"

// A share held as its fraction (0.5 is fifty per cent). Reads "50%" as 0.5
// and a text without the sign as the fraction itself; prints the value times
// 100 followed by "%". Matching a text, equality, order and addition are
// those of FIELD_VALUE_DOUBLE on the fraction, but a PERCENT is its own kind.
class FIELD_VALUE_PERCENT : public FIELD_VALUE_DOUBLE
{
public:
    FIELD_VALUE_PERCENT();
    FIELD_VALUE_PERCENT(const FIELD_VALUE_PERCENT& other) = default;
    ~FIELD_VALUE_PERCENT() override;

    bool parse_value(const std::string& text, bool throw_on_error) override;
    std::string value_to_string() const override;
    std::unique_ptr<FIELD_VALUE> clone() const override;

protected:
    const char* get_conversion_name() const override { return "DOUBLE(PERCENT)"; }
};
