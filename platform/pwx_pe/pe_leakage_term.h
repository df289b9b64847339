#pragma once

#include "hrx_utn/utn_micro_tnodes.h"

#include <array>
#include <cmath>
#include <cstddef>

// The leakage of one element on one rail as a function of the junction
// temperature T in degrees Celsius: a·e^(b·T) + c watts. The elements hand
// their leakage out in this form, so that the thermal solver and the element
// compute the same number at any temperature.
struct PE_LEAKAGE_TERM
{
    UTN_MICRO_TNODES_ENUM rail = UTN_MICRO_TNODES_INVALID;
    double a = 0.0; // watts, the temperature-dependent part at T = 0 °C
    double b = 0.0; // per °C, never negative
    double c = 0.0; // watts, the part that does not depend on temperature

    double power_at(double temperature_c) const { return power_with_growth(std::exp(b * temperature_c)); }
    // The power with the growth e^(b·T) given.
    double power_with_growth(double growth) const { return a * growth + c; }
};

// The growths e^(b·T) of leakage terms at one temperature, kept by b: the
// elements of one kind share their laws' b, so that many elements at one
// temperature compute the exponential once per law. A few b are kept; a
// new temperature forgets them.
class PE_LEAKAGE_GROWTHS
{
public:
    double growth(double b, double temperature_c)
    {
        if (!(temperature_c == m_temperature_c))
        {
            m_temperature_c = temperature_c;
            m_count = 0;
        }
        for (size_t at = 0; at < m_count; ++at)
        {
            if (m_b[at] == b)
                return m_growth[at];
        }
        const double growth = std::exp(b * temperature_c);
        if (m_count < s_room)
        {
            m_b[m_count] = b;
            m_growth[m_count] = growth;
            ++m_count;
        }
        return growth;
    }

private:
    static constexpr size_t s_room = 8;
    double m_temperature_c = std::nan("");
    size_t m_count = 0;
    std::array<double, s_room> m_b{};
    std::array<double, s_room> m_growth{};
};
