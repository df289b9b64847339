/*
 * Adds the percent sign to the double kind: a text that ends in "%" is scaled here, while any
 * other text takes the base class's parse.
 */
#include "field_value_percent.h"

#include "helpers.h"

FIELD_VALUE_PERCENT::FIELD_VALUE_PERCENT() : FIELD_VALUE_DOUBLE(FIELD_DATA_TYPE::PERCENT) {}

FIELD_VALUE_PERCENT::~FIELD_VALUE_PERCENT() = default;

bool FIELD_VALUE_PERCENT::parse_value(const std::string& text, bool throw_on_error)
{
    // The empty test must come first, because back() on an empty string is undefined.
    if (text.empty() || text.back() != '%')
        return FIELD_VALUE_DOUBLE::parse_value(text, throw_on_error);
    // The number before the sign, divided by 100 whether or not it was read
    // whole.
    pin_user_string();
    double number = 0.0;
    const bool accepted = HELPERS::string_to_double(text.substr(0, text.size() - 1), number);
    // "50%" gives 50 / 100 = 0.5, and value_to_string multiplies by 100 again.
    m_value = number / 100.0;
    return finish_parse(accepted, text, throw_on_error);
}

std::string FIELD_VALUE_PERCENT::value_to_string() const
{
    return HELPERS::double_to_string(m_value * 100.0) + "%";
}

std::unique_ptr<FIELD_VALUE> FIELD_VALUE_PERCENT::clone() const
{
    return std::make_unique<FIELD_VALUE_PERCENT>(*this);
}
