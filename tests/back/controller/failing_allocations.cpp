// The replaced allocation operators of this test program (see
// failing_allocations.h). Every form that allocates or frees without an
// alignment is replaced, so that what one of them allocates is freed by one
// of them: the address checker pairs malloc with free.

#include "failing_allocations.h"

#include <atomic>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
// Xerces-C does not free all that a parse had allocated when an allocation
// inside it fails (its scanner's readers and buffers, lost as the failure
// passes through it): bounded, and only when memory ran out. The tests that
// make its allocations fail would otherwise end the program with that leak.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:xercesc_3_2::MemoryManagerImpl::allocate\n";
}
#endif

namespace
{
std::atomic<bool> s_counting{false};
std::atomic<std::size_t> s_counted{0};
std::atomic<std::size_t> s_first{0};
std::atomic<std::size_t> s_count{0};
std::atomic<bool> s_failed{false};

void* allocate(std::size_t size)
{
    if (s_counting.load(std::memory_order_relaxed))
    {
        const std::size_t number = s_counted.fetch_add(1, std::memory_order_relaxed);
        const std::size_t first = s_first.load(std::memory_order_relaxed);
        if (number >= first && number - first < s_count.load(std::memory_order_relaxed))
        {
            s_failed.store(true, std::memory_order_relaxed);
            throw std::bad_alloc();
        }
    }
    void* const block = std::malloc(size == 0 ? 1 : size);
    if (block == nullptr)
        throw std::bad_alloc();
    return block;
}

void* allocate_or_null(std::size_t size) noexcept
{
    try
    {
        return allocate(size);
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
}
} // namespace

namespace FAILING_ALLOCATIONS
{
void plan(std::size_t first, std::size_t count)
{
    s_first.store(first);
    s_count.store(count);
    s_counted.store(0);
    s_failed.store(false);
}

void clear()
{
    s_count.store(0);
}

std::size_t counted()
{
    return s_counted.load();
}

bool failed()
{
    return s_failed.load();
}

void set_counting(bool on)
{
    s_counting.store(on);
}
} // namespace FAILING_ALLOCATIONS

void* operator new(std::size_t size)
{
    return allocate(size);
}

void* operator new[](std::size_t size)
{
    return allocate(size);
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return allocate_or_null(size);
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return allocate_or_null(size);
}

void operator delete(void* block) noexcept
{
    std::free(block);
}

void operator delete[](void* block) noexcept
{
    std::free(block);
}

void operator delete(void* block, std::size_t) noexcept
{
    std::free(block);
}

void operator delete[](void* block, std::size_t) noexcept
{
    std::free(block);
}

void operator delete(void* block, const std::nothrow_t&) noexcept
{
    std::free(block);
}

void operator delete[](void* block, const std::nothrow_t&) noexcept
{
    std::free(block);
}
