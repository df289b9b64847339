#pragma once

#include <cstddef>

// Allocations through operator new that fail on purpose, for the tests of
// what memory running out does. The test program that includes a test using
// it defines the replaced operators (failing_allocations.cpp beside the
// tests of the back end): they count every allocation made while counting is
// on and throw std::bad_alloc for the planned ones; otherwise they allocate
// as usual. Qt's containers and strings allocate through malloc and are not
// counted.
namespace FAILING_ALLOCATIONS
{
// Plans the allocations to fail: `count` of them from the one numbered
// `first` (0 is the next allocation counted), and resets the count.
void plan(std::size_t first, std::size_t count = 1);
// No allocation fails; the count stays.
void clear();
// The allocations counted since the last plan.
std::size_t counted();
// Whether a planned allocation failed since the last plan.
bool failed();
// Counting on or off; a planned allocation fails only while counting.
void set_counting(bool on);

// Counting is on while it lives.
class COUNTED
{
public:
    COUNTED() { set_counting(true); }
    ~COUNTED() { set_counting(false); }
    COUNTED(const COUNTED&) = delete;
    COUNTED& operator=(const COUNTED&) = delete;
};
} // namespace FAILING_ALLOCATIONS
