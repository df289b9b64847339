#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

// Counts the bytes that a benchmark program allocates through operator new:
// those held now (s_allocated) and the most held since the last reset_peak()
// (s_peak). Included by one source file of a program, whose operator new and
// delete it replaces.
namespace
{
std::atomic<std::size_t> s_allocated{0};
std::atomic<std::size_t> s_peak{0};

void count_allocation(std::size_t size)
{
    const std::size_t now = s_allocated.fetch_add(size) + size;
    std::size_t peak = s_peak.load();
    while (now > peak && !s_peak.compare_exchange_weak(peak, now))
    {
    }
}

void reset_peak()
{
    s_peak = s_allocated.load();
}
} // namespace

// Each block carries its size in front, so that delete can count it.
void* operator new(std::size_t size)
{
    void* block = std::malloc(size + alignof(std::max_align_t));
    if (block == nullptr)
        throw std::bad_alloc();
    *static_cast<std::size_t*>(block) = size;
    count_allocation(size);
    return static_cast<char*>(block) + alignof(std::max_align_t);
}

void operator delete(void* pointer) noexcept
{
    if (pointer == nullptr)
        return;
    void* block = static_cast<char*>(pointer) - alignof(std::max_align_t);
    s_allocated -= *static_cast<std::size_t*>(block);
    std::free(block);
}

void operator delete(void* pointer, std::size_t) noexcept
{
    operator delete(pointer);
}

void* operator new[](std::size_t size)
{
    return operator new(size);
}

void operator delete[](void* pointer) noexcept
{
    operator delete(pointer);
}

void operator delete[](void* pointer, std::size_t) noexcept
{
    operator delete(pointer);
}

// Blocks asked for with an alignment are counted alike, their size in front
// one alignment before the pointer handed out.
void* operator new(std::size_t size, std::align_val_t alignment)
{
    const std::size_t align = std::max(static_cast<std::size_t>(alignment), alignof(std::max_align_t));
    void* block = std::aligned_alloc(align, (size + 2 * align - 1) / align * align);
    if (block == nullptr)
        throw std::bad_alloc();
    *static_cast<std::size_t*>(block) = size;
    count_allocation(size);
    return static_cast<char*>(block) + align;
}

void operator delete(void* pointer, std::align_val_t alignment) noexcept
{
    if (pointer == nullptr)
        return;
    const std::size_t align = std::max(static_cast<std::size_t>(alignment), alignof(std::max_align_t));
    void* block = static_cast<char*>(pointer) - align;
    s_allocated -= *static_cast<std::size_t*>(block);
    std::free(block);
}

void operator delete(void* pointer, std::size_t, std::align_val_t alignment) noexcept
{
    operator delete(pointer, alignment);
}

void* operator new[](std::size_t size, std::align_val_t alignment)
{
    return operator new(size, alignment);
}

void operator delete[](void* pointer, std::align_val_t alignment) noexcept
{
    operator delete(pointer, alignment);
}

void operator delete[](void* pointer, std::size_t, std::align_val_t alignment) noexcept
{
    operator delete(pointer, alignment);
}
