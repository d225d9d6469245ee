#pragma once

#include <atomic>

namespace tarn
{
/** Keeps something in step with atomics that several threads write, without any of them waiting.

    A thread changes its atomic and then calls run(). If another thread is inside the update at that moment, the call
    returns at once and that thread runs the update again. So updates never overlap, and the last one sees every change.
*/
class CoalescedUpdate
{
public:
    /** Every caller must pass the same update, since it may be run on behalf of the others. It must not throw. */
    template <typename Update>
    void run (Update&& update) noexcept
    {
        if (numRequests.fetch_add (1) != 0)
            return;

        for (auto numServed = 1; numServed != 0; numServed = numRequests.fetch_sub (numServed) - numServed)
            update();
    }

private:
    std::atomic<int> numRequests { 0 };
};
} // namespace tarn
