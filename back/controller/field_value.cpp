/*
 * Holds what typed values of every kind share: refusal of operations that a kind does not
 * override, handling of the shown text, comparisons derived from two primitives, and creation of a
 * value from its type. The shown text comes either from an immutable block that copies share, or
 * from a flag saying that it equals the value's own text. The block is replaced and never edited,
 * so one value's change cannot reach its copies. Since the flag follows the current value, the
 * text has to be pinned before a change that should keep it. The type name table, the type numbers
 * and the creation switch must stay in step.
 */
#include "field_value.h"

#include "field_value_bool.h"
#include "field_value_double.h"
#include "field_value_int.h"
#include "field_value_long64.h"
#include "field_value_percent.h"
#include "field_value_string.h"
#include "field_value_unsigned_int.h"
#include "helpers.h"
#include "zan_exception.h"

#include <algorithm>
#include <array>

namespace
{
// The type names in the order of the FIELD_DATA_TYPE numbers, from 1.
constexpr std::array<const char*, 7> s_type_names = {"int",    "unsigned_int", "long64", "string",
                                                     "double", "bool",         "percent"};
} // namespace

// Has to be virtual, because create hands out typed objects as pointers to the base and they are
// destroyed through those.
FIELD_VALUE::~FIELD_VALUE() = default;

// Returns a reference, so the typed class must have a stored string to refer to; the base has none
// and can only throw.
const std::string& FIELD_VALUE::get_value_string() const
{
    throw ZAN_EXCEPTION("Cannot return string from a type that is not FIELD_VALUE_STRING!", __FILE__, __LINE__);
}

// Percent values are read through this getter too, as get_numeric_value shows. For a number from a
// value of unknown kind, call get_numeric_value, which picks the getter by type.
double FIELD_VALUE::get_value_double() const
{
    throw ZAN_EXCEPTION("Cannot return double from a type that is not FIELD_VALUE_DOUBLE!", __FILE__, __LINE__);
}

int FIELD_VALUE::get_value_int() const
{
    throw ZAN_EXCEPTION("Cannot return int from a type that is not FIELD_VALUE_INT!", __FILE__, __LINE__);
}

unsigned int FIELD_VALUE::get_value_unsigned_int() const
{
    throw ZAN_EXCEPTION("Cannot return unsigned int from a type that is not FIELD_VALUE_UNSIGNED_INT!", __FILE__,
                        __LINE__);
}

int64_t FIELD_VALUE::get_value_long64() const
{
    throw ZAN_EXCEPTION("Cannot return LONG64 from a type that is not FIELD_VALUE_LONG64!", __FILE__, __LINE__);
}

bool FIELD_VALUE::get_value_bool() const
{
    throw ZAN_EXCEPTION("Cannot return Boolean from a type that is not FIELD_VALUE_BOOL!", __FILE__, __LINE__);
}

// The list getters return copies, so a caller may alter the result without touching the lists that
// copies of the value share.
std::vector<std::string> FIELD_VALUE::get_validation_list_string() const
{
    throw ZAN_EXCEPTION("Cannot return string validation list from a type that is not FIELD_VALUE_STRING!", __FILE__,
                        __LINE__);
}

std::vector<double> FIELD_VALUE::get_validation_list_double() const
{
    throw ZAN_EXCEPTION("Cannot return double validation list from a type that is not FIELD_VALUE_DOUBLE!", __FILE__,
                        __LINE__);
}

std::vector<int> FIELD_VALUE::get_validation_list_int() const
{
    throw ZAN_EXCEPTION("Cannot return int validation list from a type that is not FIELD_VALUE_INT!", __FILE__,
                        __LINE__);
}

std::vector<unsigned int> FIELD_VALUE::get_validation_list_unsigned_int() const
{
    throw ZAN_EXCEPTION("Cannot return unsigned int validation list from a type that is not FIELD_VALUE_UNSIGNED_INT!",
                        __FILE__, __LINE__);
}

std::vector<int64_t> FIELD_VALUE::get_validation_list_long64() const
{
    throw ZAN_EXCEPTION("Cannot return long64 validation list from a type that is not FIELD_VALUE_LONG64!", __FILE__,
                        __LINE__);
}

std::vector<bool> FIELD_VALUE::get_validation_list_bool() const
{
    throw ZAN_EXCEPTION("Cannot return bool validation list from a type that is not FIELD_VALUE_BOOL!", __FILE__,
                        __LINE__);
}

// The setters of the base throw before anything is stored, so after a call on the wrong kind the
// value, its user string and its lists are as they were.
void FIELD_VALUE::set_value_bool(bool)
{
    throw ZAN_EXCEPTION("Cannot set Boolean on a type that is not FIELD_VALUE_BOOL!", __FILE__, __LINE__);
}

void FIELD_VALUE::set_value_long64(int64_t)
{
    throw ZAN_EXCEPTION("Cannot set LONG64 on a type that is not FIELD_VALUE_LONG64!", __FILE__, __LINE__);
}

void FIELD_VALUE::set_value_unsigned_int(unsigned int)
{
    throw ZAN_EXCEPTION("Cannot set unsigned int on a type that is not FIELD_VALUE_UNSIGNED_INT!", __FILE__, __LINE__);
}

void FIELD_VALUE::set_value_int(int)
{
    throw ZAN_EXCEPTION("Cannot set int on a type that is not FIELD_VALUE_INT!", __FILE__, __LINE__);
}

void FIELD_VALUE::set_value_double(double)
{
    throw ZAN_EXCEPTION("Cannot set double on a type that is not FIELD_VALUE_DOUBLE!", __FILE__, __LINE__);
}

// A typed class that overrides just one of the two string overloads hides the other from calls
// made through the typed class, though not from calls through the base.
void FIELD_VALUE::set_value_string(const char*)
{
    throw ZAN_EXCEPTION("Cannot set string on a type that is not FIELD_VALUE_STRING!", __FILE__, __LINE__);
}

void FIELD_VALUE::set_value_string(const std::string&)
{
    throw ZAN_EXCEPTION("Cannot set string on a type that is not FIELD_VALUE_STRING!", __FILE__, __LINE__);
}

// The element type of the vector picks the overload, so it must match the kind exactly: a vector
// of int given to a long64 value lands in the int overload and throws. The vector is taken by
// value, so a list moved in by the caller is gone even when the call throws.
void FIELD_VALUE::set_validation_list(std::vector<bool>)
{
    throw ZAN_EXCEPTION("Cannot set bool validation list on a type that is not FIELD_VALUE_BOOL!", __FILE__, __LINE__);
}

void FIELD_VALUE::set_validation_list(std::vector<int64_t>)
{
    throw ZAN_EXCEPTION("Cannot set long64 validation list on a type that is not FIELD_VALUE_LONG64!", __FILE__,
                        __LINE__);
}

void FIELD_VALUE::set_validation_list(std::vector<unsigned int>)
{
    throw ZAN_EXCEPTION("Cannot set unsigned int validation list on a type that is not FIELD_VALUE_UNSIGNED_INT!",
                        __FILE__, __LINE__);
}

void FIELD_VALUE::set_validation_list(std::vector<int>)
{
    throw ZAN_EXCEPTION("Cannot set int validation list on a type that is not FIELD_VALUE_INT!", __FILE__, __LINE__);
}

void FIELD_VALUE::set_validation_list(std::vector<double>)
{
    throw ZAN_EXCEPTION("Cannot set double validation list on a type that is not FIELD_VALUE_DOUBLE!", __FILE__,
                        __LINE__);
}

void FIELD_VALUE::set_validation_list(std::vector<std::string>)
{
    throw ZAN_EXCEPTION("Cannot set string validation list on a type that is not FIELD_VALUE_STRING!", __FILE__,
                        __LINE__);
}

// Throws without looking at either vector, so two empty vectors are no harmless call on a value of
// another kind.
void FIELD_VALUE::set_validation_list_with_user_strings(std::vector<bool>, std::vector<std::string>)
{
    throw ZAN_EXCEPTION("Cannot set bool validation list on a type that is not FIELD_VALUE_BOOL!", __FILE__, __LINE__);
}

void FIELD_VALUE::set_validation_list_with_user_strings(std::vector<int64_t>, std::vector<std::string>)
{
    throw ZAN_EXCEPTION("Cannot set long64 validation list on a type that is not FIELD_VALUE_UNSIGNED_LONG64!",
                        __FILE__, __LINE__);
}

void FIELD_VALUE::set_validation_list_with_user_strings(std::vector<unsigned int>, std::vector<std::string>)
{
    throw ZAN_EXCEPTION("Cannot set unsigned int validation list on a type that is not FIELD_VALUE_UNSIGNED_INT!",
                        __FILE__, __LINE__);
}

void FIELD_VALUE::set_validation_list_with_user_strings(std::vector<int>, std::vector<std::string>)
{
    throw ZAN_EXCEPTION("Cannot set int validation list on a type that is not FIELD_VALUE_INT!", __FILE__, __LINE__);
}

void FIELD_VALUE::set_validation_list_with_user_strings(std::vector<double>, std::vector<std::string>)
{
    throw ZAN_EXCEPTION("Cannot set double validation list on a type that is not FIELD_VALUE_DOUBLE!", __FILE__,
                        __LINE__);
}

// Both parameters have the same type here, so the compiler cannot notice swapped arguments: values
// come first, user strings second.
void FIELD_VALUE::set_validation_list_with_user_strings(std::vector<std::string>, std::vector<std::string>)
{
    throw ZAN_EXCEPTION("Cannot set string validation list on a type that is not FIELD_VALUE_STRING!", __FILE__,
                        __LINE__);
}

std::string FIELD_VALUE::get_user_string_or_value() const
{
    // Must come first: set_no_value leaves a cleared value underneath, and its text would
    // otherwise be shown as if it were a result.
    if (m_no_value)
        return std::string();
    if (m_user_string_is_value)
        return value_to_string();
    const std::string user_string = get_user_string();
    // An empty user string counts as none. This also covers a block that exists just to carry
    // validation lists.
    return user_string.empty() ? value_to_string() : user_string;
}

// Under the mark the text is made afresh from the current value, so it changes as soon as the
// value does. It does not consult the no-value flag, unlike get_user_string_or_value.
std::string FIELD_VALUE::get_user_string() const
{
    if (m_user_string_is_value)
        return value_to_string();
    return m_decoration != nullptr ? m_decoration->user_string : std::string();
}

// Both arguments describe the whole new state: passing null lists drops the old ones, so callers
// that want to keep them pass get_validation_lists(). For a value printing as "5", the user string
// "5" with no lists sets the mark and needs no block, while "Five" makes a block.
void FIELD_VALUE::decorate(const std::string& user_string, boost::intrusive_ptr<const VALIDATION_LISTS> lists)
{
    // The test for empty text matters for a value whose own text is empty: without it, clearing
    // the user string would set the mark, and later text of the value would pass for a user
    // string.
    const bool is_value = !user_string.empty() && user_string == value_to_string();
    const std::string kept = is_value ? std::string() : user_string;
    m_user_string_is_value = is_value;
    // Reached with the mark set as well, which is why a null block alone does not mean that there
    // is no user string.
    if (kept.empty() && lists == nullptr)
    {
        m_decoration.reset();
        return;
    }
    // Keeps the present block when nothing in it would change, so that it stays shared with the
    // copies. Lists are compared by address, not by content.
    if (m_decoration != nullptr && m_decoration->user_string == kept && m_decoration->validation_lists == lists)
        return;
    // Filled while still private to this call, then stored as const; writing into the old block
    // instead would change each copy that shares it.
    boost::intrusive_ptr<DECORATION> decoration(new DECORATION);
    decoration->user_string = kept;
    decoration->validation_lists = std::move(lists);
    m_decoration = std::move(decoration);
}

// If the other value has no user string, this one loses its own as well.
bool FIELD_VALUE::share_user_string(const FIELD_VALUE& other)
{
    // User string and lists live in one block, so sharing it would bring in the other value's
    // lists or drop the ones held here.
    if (get_validation_lists() != nullptr || other.get_validation_lists() != nullptr)
        return false;
    // A mark names the other value's own text, which may not be this one's.
    if (other.m_user_string_is_value)
    {
        // Goes through decorate, which sets the mark again if both values print alike and
        // otherwise stores the text in a block.
        replace_user_string(other.get_user_string());
        return true;
    }
    m_decoration = other.m_decoration;
    m_user_string_is_value = false;
    return true;
}

void FIELD_VALUE::pin_user_string()
{
    // Text held in a block does not depend on the value, so it is already fixed.
    if (!m_user_string_is_value)
        return;
    // Built by hand because decorate would find the text equal to the value's own and set the mark
    // again. The lists are read from the old block before it is replaced.
    boost::intrusive_ptr<DECORATION> decoration(new DECORATION);
    decoration->user_string = value_to_string();
    decoration->validation_lists = get_validation_lists();
    m_decoration = std::move(decoration);
    m_user_string_is_value = false;
}

double FIELD_VALUE::get_numeric_value() const
{
    switch (get_type())
    {
    case FIELD_DATA_TYPE::INT:
        return get_value_int();
    case FIELD_DATA_TYPE::UNSIGNED_INT:
        return get_value_unsigned_int();
    case FIELD_DATA_TYPE::LONG64:
        // A double holds whole numbers exactly up to 2^53, so larger ones may be rounded:
        // 9007199254740993 becomes 9007199254740992.
        return static_cast<double>(get_value_long64());
    case FIELD_DATA_TYPE::DOUBLE:
    case FIELD_DATA_TYPE::PERCENT:
        return get_value_double();
    case FIELD_DATA_TYPE::STRING:
    {
        // Text counts as a number only if the helper accepts it; otherwise control leaves the
        // switch and reaches the throw, as it does for a Boolean.
        double number = 0.0;
        if (HELPERS::string_to_double(get_value_string(), number))
            return number;
        break;
    }
    case FIELD_DATA_TYPE::BOOL:
        break;
    }
    throw ZAN_EXCEPTION("Cannot get double value from a non-numeric FIELD_VALUE!", __FILE__, __LINE__);
}

// True for values of different kinds, since equality is false between them.
bool FIELD_VALUE::operator!=(const FIELD_VALUE& rhs) const
{
    return !(*this == rhs);
}

// This and the next two operators rest on the typed operator< alone, so a kind defines its order
// in one place and the requirement of equal kinds carries over.
bool FIELD_VALUE::operator>=(const FIELD_VALUE& rhs) const
{
    return !(*this < rhs);
}

bool FIELD_VALUE::operator>(const FIELD_VALUE& rhs) const
{
    return rhs < *this;
}

bool FIELD_VALUE::operator<=(const FIELD_VALUE& rhs) const
{
    return !(rhs < *this);
}

// Repeating the same user string is accepted.
void FIELD_VALUE::set_user_string(const std::string& new_user_string)
{
    if (new_user_string.empty())
        return;
    const std::string user_string = get_user_string();
    if (user_string.empty())
    {
        // The own text is dropped without setting the mark, so a later call may still attach a
        // real label: "5" and then "Five" works on a value printing as "5". Had "5" been stored by
        // replace_user_string, the mark would make it the user string and "Five" would be refused.
        if (new_user_string != value_to_string())
            replace_user_string(new_user_string);
        return;
    }
    ZAN_ASSERT_MSG(new_user_string == user_string, "Value already has a user string \"" + user_string +
                                                       "\", which is different than the user string being set \"" +
                                                       new_user_string +
                                                       "\". This is usually due to a typo in the architecture file");
}

bool FIELD_VALUE::set_value_from_string(const std::string& text, bool throw_on_error)
{
    const bool accepted = parse_value(text, throw_on_error);
    // Done only after acceptance, so a refused text, whether reported by false or by an exception,
    // leaves the user string in place. Without this step the old label would be shown for the new
    // value.
    if (accepted)
        clear_user_string();
    return accepted;
}

// The caller owns the result. A new kind needs a case here, one in get_numeric_value and a name in
// the table.
std::unique_ptr<FIELD_VALUE> FIELD_VALUE::create(FIELD_DATA_TYPE type)
{
    switch (type)
    {
    case FIELD_DATA_TYPE::INT:
        return std::make_unique<FIELD_VALUE_INT>();
    case FIELD_DATA_TYPE::UNSIGNED_INT:
        return std::make_unique<FIELD_VALUE_UNSIGNED_INT>();
    case FIELD_DATA_TYPE::LONG64:
        return std::make_unique<FIELD_VALUE_LONG64>();
    case FIELD_DATA_TYPE::STRING:
        return std::make_unique<FIELD_VALUE_STRING>();
    case FIELD_DATA_TYPE::DOUBLE:
        return std::make_unique<FIELD_VALUE_DOUBLE>();
    case FIELD_DATA_TYPE::BOOL:
        return std::make_unique<FIELD_VALUE_BOOL>();
    case FIELD_DATA_TYPE::PERCENT:
        return std::make_unique<FIELD_VALUE_PERCENT>();
    }
    // Reached when the enum holds a number that matches no case, for example after a cast from an
    // integer.
    throw ZAN_EXCEPTION("Unsupported FIELD_VALUE type!", __FILE__, __LINE__);
}

std::unique_ptr<FIELD_VALUE> FIELD_VALUE::create_from_type_name(const std::string& type_name)
{
    return create(get_data_type_from_string(type_name));
}

FIELD_DATA_TYPE FIELD_VALUE::get_data_type_from_string(const std::string& type_name)
{
    const std::string lowered = HELPERS::to_lower(type_name);
    const auto found = std::find(s_type_names.begin(), s_type_names.end(), lowered);
    ZAN_ASSERT_MSG(found != s_type_names.end(), "Unsupported FIELD_VALUE type: " + type_name + "!");
    // Position plus one gives the type number: "LONG64" is lowered to "long64", found at position
    // 2, and becomes type 3.
    return static_cast<FIELD_DATA_TYPE>(found - s_type_names.begin() + 1);
}

// The inverse of get_data_type_from_string: type 3 reads position 2, "long64". The returned text
// is a literal, so the caller never frees it and may keep the pointer.
const char* FIELD_VALUE::get_data_type_name(FIELD_DATA_TYPE type)
{
    const int32_t number = static_cast<int32_t>(type);
    // Has to precede the subtraction: 0 would turn into a huge index once cast to size_t, and 8
    // would read past the seven names.
    ZAN_ASSERT_MSG(number >= 1 && number <= static_cast<int32_t>(s_type_names.size()),
                   "Invalid field data_type value: " + std::to_string(number) + "!");
    return s_type_names[static_cast<size_t>(number - 1)];
}
