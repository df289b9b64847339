/*
 * Holds the string kind's own rules for setting, matching and reading; its reader accepts every
 * text, so finish_parse has no conversion error to raise.
 */
#include "field_value_string.h"

#include <boost/algorithm/string/predicate.hpp>

#include <locale>

FIELD_VALUE_STRING::FIELD_VALUE_STRING() : FIELD_VALUE_TYPED<std::string>(FIELD_DATA_TYPE::STRING) {}

FIELD_VALUE_STRING::FIELD_VALUE_STRING(const std::string& value)
    : FIELD_VALUE_TYPED<std::string>(FIELD_DATA_TYPE::STRING, value)
{
}

FIELD_VALUE_STRING::~FIELD_VALUE_STRING() = default;

void FIELD_VALUE_STRING::set_value_string(const char* value)
{
    // Building the std::string that store() takes from a null pointer would be undefined.
    ZAN_ASSERT(value != nullptr);
    store(value);
}

bool FIELD_VALUE_STRING::matches_string(const std::string& text) const
{
    // The classic locale keeps the result independent of the global one: "abc" matches "ABC",
    // though operator== tells them apart.
    return boost::algorithm::iequals(m_value, text, std::locale::classic());
}

std::unique_ptr<FIELD_VALUE> FIELD_VALUE_STRING::clone() const
{
    return std::make_unique<FIELD_VALUE_STRING>(*this);
}

bool FIELD_VALUE_STRING::read_text(const std::string& text, std::string& value) const
{
    value = text;
    return true;
}
