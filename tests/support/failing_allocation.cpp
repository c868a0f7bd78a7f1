#include "tests/support/failing_allocation.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// When above 0, the allocation that brings it to 0 fails.
std::atomic<int> s_allocationsBeforeFailure{0};

void* allocate(std::size_t size) noexcept
{
    if (s_allocationsBeforeFailure > 0 && --s_allocationsBeforeFailure == 0)
        return nullptr;
    return std::malloc(size == 0 ? 1 : size);
}

} // namespace

void failAllocation(int nth)
{
    s_allocationsBeforeFailure = nth;
}

bool cancelAllocationFailure()
{
    return s_allocationsBeforeFailure.exchange(0) != 0;
}

void* operator new(std::size_t size)
{
    if (void* memory = allocate(size))
        return memory;
    throw std::bad_alloc();
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return allocate(size);
}

void operator delete(void* memory) noexcept
{
    std::free(memory);
}

void operator delete(void* memory, std::size_t) noexcept
{
    std::free(memory);
}

void operator delete(void* memory, const std::nothrow_t&) noexcept
{
    std::free(memory);
}
