/*
 * Gives FIELD_VALUE_TYPED<int> its reader, printed form, copy and wrapping sum, which the template
 * calls when it parses, matches, checks lists and adds.
 */
#include "field_value_int.h"

#include "helpers.h"

FIELD_VALUE_INT::FIELD_VALUE_INT() : FIELD_VALUE_TYPED<int>(FIELD_DATA_TYPE::INT) {}

FIELD_VALUE_INT::~FIELD_VALUE_INT() = default;

std::string FIELD_VALUE_INT::value_to_string() const
{
    return HELPERS::int_to_string(m_value);
}

std::unique_ptr<FIELD_VALUE> FIELD_VALUE_INT::clone() const
{
    return std::make_unique<FIELD_VALUE_INT>(*this);
}

bool FIELD_VALUE_INT::read_text(const std::string& text, int& value) const
{
    return HELPERS::stoi(text, value);
}

std::string FIELD_VALUE_INT::list_entry_text(const int& entry) const
{
    return std::to_string(entry);
}

// Adding 1 to 2147483647 gives -2147483648, which add() then stores in the result without an
// error.
int FIELD_VALUE_INT::sum(const int& a, const int& b) const
{
    // Unsigned arithmetic wraps where a signed overflow would be undefined.
    return static_cast<int>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
