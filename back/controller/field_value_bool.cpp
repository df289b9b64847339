/*
 * Supplies the text forms and the copy that FIELD_VALUE_TYPED<bool> asks of its kind; the
 * template's parse_value and matches_string both reach the reader here through read_text.
 */
#include "field_value_bool.h"

#include "helpers.h"

FIELD_VALUE_BOOL::FIELD_VALUE_BOOL() : FIELD_VALUE_TYPED<bool>(FIELD_DATA_TYPE::BOOL) {}

FIELD_VALUE_BOOL::~FIELD_VALUE_BOOL() = default;

std::string FIELD_VALUE_BOOL::value_to_string() const
{
    return HELPERS::bool_to_string(m_value);
}

std::unique_ptr<FIELD_VALUE> FIELD_VALUE_BOOL::clone() const
{
    return std::make_unique<FIELD_VALUE_BOOL>(*this);
}

bool FIELD_VALUE_BOOL::read_text(const std::string& text, bool& value) const
{
    return HELPERS::string_to_bool(text, value);
}
