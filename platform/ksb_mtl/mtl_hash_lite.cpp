/*
 * Finds primes by trial division, stepping upwards from n: 24 to 28 are rejected, 29 is returned.
 */
#include "ksb_mtl/mtl_hash_lite.h"

#include <stdexcept>
#include <string>

namespace
{
bool is_prime(uint32_t n)
{
    if (n < 2)
        return false;
    if (n % 2 == 0)
        return n == 2;
    // The 64-bit product cannot wrap; in 32 bits, 65537 squared would become 131073.
    for (uint32_t divisor = 3; uint64_t(divisor) * divisor <= n; divisor += 2)
    {
        if (n % divisor == 0)
            return false;
    }
    return true;
}

constexpr uint32_t s_largest_prime = 4294967291U;
} // namespace

uint32_t mtl_next_prime(uint32_t n)
{
    if (n > s_largest_prime)
        throw std::length_error("mtl_next_prime: no 32-bit prime above " + std::to_string(n));
    while (!is_prime(n))
        ++n;
    return n;
}
