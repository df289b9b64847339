/*
 * Gives FIELD_VALUE_TYPED<int64_t> its 64-bit reader, printed form, copy and wrapping sum.
 */
#include "field_value_long64.h"

#include "helpers.h"

FIELD_VALUE_LONG64::FIELD_VALUE_LONG64() : FIELD_VALUE_TYPED<int64_t>(FIELD_DATA_TYPE::LONG64) {}

FIELD_VALUE_LONG64::~FIELD_VALUE_LONG64() = default;

std::string FIELD_VALUE_LONG64::value_to_string() const
{
    return HELPERS::int64_to_string(m_value);
}

std::unique_ptr<FIELD_VALUE> FIELD_VALUE_LONG64::clone() const
{
    return std::make_unique<FIELD_VALUE_LONG64>(*this);
}

// parse_value passes m_value itself as the output, so whatever the reader leaves there stays even
// when the text is refused; matches_string passes a separate zero and leaves this value alone.
bool FIELD_VALUE_LONG64::read_text(const std::string& text, int64_t& value) const
{
    return HELPERS::try_parse_int64(text, value);
}

std::string FIELD_VALUE_LONG64::list_entry_text(const int64_t& entry) const
{
    return std::to_string(entry);
}

int64_t FIELD_VALUE_LONG64::sum(const int64_t& a, const int64_t& b) const
{
    // Unsigned arithmetic wraps where a signed overflow would be undefined.
    return static_cast<int64_t>(static_cast<uint64_t>(a) + static_cast<uint64_t>(b));
}
