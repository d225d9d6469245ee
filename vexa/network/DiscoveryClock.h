#pragma once

#include "vexa/core/Timestamp.h"

#include <atomic>

namespace vexa::network
{
/** The wall clock as the managers read it: the machine's, which a time service may set ahead or back at any moment.
    Tests set it off by an amount of their own to play such a change. Any thread.
*/
class DiscoveryClock
{
public:
    static Timestamp now() noexcept { return getCurrentTimestamp() + Ticks (offset.load (std::memory_order_relaxed)); }

    /** Every manager in the process reads the clock this far from the machine's from now on. */
    static void setOffset (Ticks offsetFromMachine) noexcept
    {
        offset.store (offsetFromMachine.count(), std::memory_order_relaxed);
    }

private:
    static inline std::atomic<Ticks::rep> offset { 0 };
};
} // namespace vexa::network
