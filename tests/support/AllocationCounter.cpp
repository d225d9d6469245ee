/*
 * Counts heap allocations per thread by standing in for the malloc family, or through the
 * sanitizer's hook where a sanitizer owns the allocator. Both add to one thread-local tally that
 * is never reset, and a counter reports how far it has grown since its construction. The live byte
 * figure is separate and comes from the allocator's own statistics.
 */
#include "tests/support/AllocationCounter.h"

#include <cerrno>

#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#include <sanitizer/allocator_interface.h>
#else
#include <malloc.h>
#endif

namespace
{
// With constinit the tally needs no initialisation at run time, so malloc can touch it at any
// moment, even before main().
constinit thread_local std::size_t allocationsOnThisThread = 0;
}

#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)

// The sanitizers own the allocator, and call this hook for each allocation.
extern "C" [[gnu::visibility ("default")]] void __sanitizer_malloc_hook (const volatile void*, std::size_t)
{
    ++allocationsOnThisThread;
}

#else

#pragma GCC visibility push(default)
// C linkage and default visibility let calls from loaded libraries bind to these functions as
// well. They forward to glibc's own entry points, since calling malloc here would recurse. free()
// needs no replacement because the blocks are still glibc's.
extern "C"
{
    void* __libc_malloc (std::size_t);
    void* __libc_calloc (std::size_t, std::size_t);
    void* __libc_realloc (void*, std::size_t);
    void* __libc_memalign (std::size_t, std::size_t);

    void* malloc (std::size_t size) noexcept
    {
        ++allocationsOnThisThread;
        return __libc_malloc (size);
    }

    void* calloc (std::size_t count, std::size_t size) noexcept
    {
        ++allocationsOnThisThread;
        return __libc_calloc (count, size);
    }

    // Every call counts as one allocation, even if the block shrinks or stays in place.
    void* realloc (void* block, std::size_t size) noexcept
    {
        ++allocationsOnThisThread;
        return __libc_realloc (block, size);
    }

    void* memalign (std::size_t alignment, std::size_t size) noexcept
    {
        ++allocationsOnThisThread;
        return __libc_memalign (alignment, size);
    }

    // Goes through memalign(), which does the counting, so adding to the tally here would count
    // twice.
    void* aligned_alloc (std::size_t alignment, std::size_t size) noexcept
    {
        return memalign (alignment, size);
    }

    int posix_memalign (void** result, std::size_t alignment, std::size_t size) noexcept
    {
        *result = memalign (alignment, size);
        return *result != nullptr ? 0 : ENOMEM;
    }
}
#pragma GCC visibility pop

#endif

namespace test
{
AllocationCounter::AllocationCounter() noexcept : atStart (allocationsOnThisThread) {}

std::size_t AllocationCounter::count() const noexcept
{
    // Call this on the thread that made the counter. Another thread has its own tally, and the
    // unsigned difference would mean nothing.
    return allocationsOnThisThread - atStart;
}

std::size_t liveHeapBytes() noexcept
{
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
    // Without what the sanitizer keeps back from reuse, which grows with every free.
    return __sanitizer_get_current_allocated_bytes();
#else
    const auto info = mallinfo2();
    // Large blocks are mapped outside the arenas and appear only in hblkhd, so both figures are
    // needed.
    return info.uordblks + info.hblkhd;
#endif
}
} // namespace test
