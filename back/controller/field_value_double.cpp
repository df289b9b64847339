#include "field_value_double.h"

#include "helpers.h"

#include <cmath>
#include <iomanip>
#include <locale>
#include <sstream>

FIELD_VALUE_DOUBLE::FIELD_VALUE_DOUBLE() : FIELD_VALUE_TYPED<double>(FIELD_DATA_TYPE::DOUBLE) {}

FIELD_VALUE_DOUBLE::FIELD_VALUE_DOUBLE(double value) : FIELD_VALUE_TYPED<double>(FIELD_DATA_TYPE::DOUBLE, value) {}

FIELD_VALUE_DOUBLE::FIELD_VALUE_DOUBLE(FIELD_DATA_TYPE type) : FIELD_VALUE_TYPED<double>(type) {}

FIELD_VALUE_DOUBLE::~FIELD_VALUE_DOUBLE() = default;

std::string FIELD_VALUE_DOUBLE::value_to_string() const
{
    // A zero shows as 0 whatever its sign: a figure stored negated (the VID
    // savings) or a sum that cancels is no negative value.
    return HELPERS::double_to_string(m_value == 0.0 ? 0.0 : m_value);
}

std::unique_ptr<FIELD_VALUE> FIELD_VALUE_DOUBLE::clone() const
{
    return std::make_unique<FIELD_VALUE_DOUBLE>(*this);
}

bool FIELD_VALUE_DOUBLE::read_text(const std::string& text, double& value) const
{
    return HELPERS::string_to_double(text, value);
}

std::string FIELD_VALUE_DOUBLE::list_entry_text(const double& entry) const
{
    // Fixed notation with six decimals, whatever the process locale.
    std::ostringstream stream;
    stream.imbue(std::locale::classic());
    stream << std::fixed << std::setprecision(6) << entry;
    return stream.str();
}

bool FIELD_VALUE_DOUBLE::values_equal(const double& a, const double& b) const
{
    // Identical values (infinities included) are equal; NaN equals nothing.
    if (a == b)
        return true;
    // The tolerance is 1e-13 scaled by the power of two of the larger
    // magnitude, so it lies between 1e-13 and 2e-13 of that magnitude.
    const double larger = std::abs(a) >= std::abs(b) ? a : b;
    int exponent = 0;
    std::frexp(larger, &exponent);
    const double tolerance = std::ldexp(1e-13, exponent);
    return std::abs(a - b) <= tolerance;
}

bool FIELD_VALUE_DOUBLE::value_less(const double& a, const double& b) const
{
    return !values_equal(a, b) && a < b;
}
