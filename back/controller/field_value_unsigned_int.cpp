/*
 * Gives FIELD_VALUE_TYPED<unsigned int> its reader, printed form, copy and sum.
 */
#include "field_value_unsigned_int.h"

#include "helpers.h"

FIELD_VALUE_UNSIGNED_INT::FIELD_VALUE_UNSIGNED_INT() : FIELD_VALUE_TYPED<unsigned int>(FIELD_DATA_TYPE::UNSIGNED_INT)
{
}

FIELD_VALUE_UNSIGNED_INT::~FIELD_VALUE_UNSIGNED_INT() = default;

std::string FIELD_VALUE_UNSIGNED_INT::value_to_string() const
{
    return HELPERS::unsigned_to_string(m_value);
}

std::unique_ptr<FIELD_VALUE> FIELD_VALUE_UNSIGNED_INT::clone() const
{
    return std::make_unique<FIELD_VALUE_UNSIGNED_INT>(*this);
}

bool FIELD_VALUE_UNSIGNED_INT::read_text(const std::string& text, unsigned int& value) const
{
    return HELPERS::stoui(text, value);
}

// set_validation_list uses these texts when the caller gives none, and its check then looks for
// the current value's shown text among them.
std::string FIELD_VALUE_UNSIGNED_INT::list_entry_text(const unsigned int& entry) const
{
    return std::to_string(entry);
}

unsigned int FIELD_VALUE_UNSIGNED_INT::sum(const unsigned int& a, const unsigned int& b) const
{
    // Unsigned overflow is defined, so no casts are needed: 4294967295 + 1 gives 0.
    return a + b;
}
