/*
 * Implements the checked reads of a tagged value: each accessor looks at the kind before it
 * touches a stored member, and throws when the kind does not fit.
 */
#include "hrx_utn/utn_variant.h"

#include <stdexcept>

namespace
{
const char* kind_name(UTN_VARIANT::KIND kind)
{
    switch (kind)
    {
    case UTN_VARIANT::KIND::NONE:
        return "no value";
    case UTN_VARIANT::KIND::FLOAT:
        return "a float";
    case UTN_VARIANT::KIND::INT:
        return "an int";
    case UTN_VARIANT::KIND::TEXT:
        return "a text";
    }
    return "an unknown kind";
}
} // namespace

float UTN_VARIANT::to_float() const
{
    switch (get_kind())
    {
    case KIND::NONE:
        return 0.0F;
    case KIND::FLOAT:
        return m_float;
    case KIND::INT:
        // Beyond 2^24 not every int has an exact float: 16777217 becomes 16777216.
        return static_cast<float>(m_int);
    case KIND::TEXT:
        break;
    }
    throw std::runtime_error("The tree value \"" + m_text +
                             "\" is a text and cannot be read as a number");
}

int32_t UTN_VARIANT::get_int() const
{
    if (get_kind() != KIND::INT)
        throw std::runtime_error(std::string("The tree value is ") + kind_name(get_kind()) + ", not an int");
    return m_int;
}

const std::string& UTN_VARIANT::get_text() const
{
    if (get_kind() != KIND::TEXT)
        throw std::runtime_error(std::string("The tree value is ") + kind_name(get_kind()) + ", not a text");
    // The reference points into this object, so it must not be used after the object is destroyed.
    return m_text;
}
