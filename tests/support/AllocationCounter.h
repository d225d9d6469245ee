#pragma once

#include <cstddef>

namespace test
{
/** Counts the heap allocations that this thread makes while the counter lives: operator new and the malloc family,
    in the executable and in every library it has loaded. */
class AllocationCounter
{
public:
    AllocationCounter() noexcept;

    std::size_t count() const noexcept;

private:
    std::size_t atStart;
};

/** The bytes that the whole program holds on the heap just now, without the allocator's own overhead. */
std::size_t liveHeapBytes() noexcept;
} // namespace test
