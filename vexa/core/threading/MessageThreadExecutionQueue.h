#pragma once

#include "vexa/core/threading/LockFreeRing.h"
#include "vexa/core/threading/MessageThreadTimer.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <atomic>
#include <concepts>
#include <memory>
#include <mutex>
#include <vector>

namespace vexa
{
/** Carries small items from any thread to the message thread, on a timer that runs only while there is work.

    Equal items that wait together are delivered once; distinct ones arrive in the order they were first seen.
    A subclass calls shutDownQueue() in its destructor, before anything that processItem() uses is gone.
*/
template <std::equality_comparable T, std::size_t Capacity = 2048>
class MessageThreadExecutionQueue
{
public:
    MessageThreadExecutionQueue() = default;

    /** Drops what is still waiting. */
    virtual ~MessageThreadExecutionQueue() { shutDownQueue(); }

    /** Any thread. Allocates only if Capacity items are waiting already; waking an idle queue takes JUCE's timer lock.
     */
    void enqueue (T item)
    {
        if (! ring->tryPush (item))
        {
            const std::scoped_lock lock (overflowMutex);
            overflow.push_back (item);
        }

        if (autoStartTimer)
            startDraining();
    }

    /** Any thread. While this is off, items gather in an idle queue; switching it on again delivers them. */
    void setTimerAutoStart (bool shouldStart) noexcept
    {
        autoStartTimer = shouldStart;

        if (shouldStart)
            startDraining();
    }

    bool isTimerRunning() const noexcept { return isDraining; }

    /** Message thread. Delivers what is waiting. */
    void timerCallback()
    {
        const auto isAlive = alive; // an item may bring about the end of the queue

        for (const auto& item : takeDistinctItems())
        {
            try
            {
                processItem (item);
            }
            catch (...)
            {
                jassertfalse; // One faulty listener must not cost the others their items, nor take down the host.
            }

            if (! *isAlive)
                return;
        }

        if (! hasItems())
            stopDraining();
    }

protected:
    /** Called on the message thread. */
    virtual void processItem (T item) = 0;

    /** Any thread. Once this returns, processItem() isn't running on another thread and won't be called again. */
    void shutDownQueue()
    {
        timer.shutDown();
        *alive = false;
    }

private:
    static constexpr int drainIntervalMs = 1;

    void startDraining() noexcept
    {
        if (! isDraining.exchange (true))
            timer.start (drainIntervalMs);
    }

    void stopDraining()
    {
        timer.stop();
        isDraining = false;

        // A producer that came in just now saw a running timer and left it at that.
        if (autoStartTimer && hasItems())
            startDraining();
    }

    bool hasItems()
    {
        const std::scoped_lock lock (overflowMutex);
        return ring->canPop() || ! overflow.empty();
    }

    std::vector<T> takeDistinctItems()
    {
        std::vector<T> items;

        const auto add = [&items] (const T& item)
        {
            if (std::ranges::find (items, item) == items.end())
                items.push_back (item);
        };

        // No more than one ring's worth, so that a busy producer can't keep the message thread here.
        for (std::size_t i = 0; i < Capacity && ring->canPop(); ++i)
            add (*ring->tryPop());

        const std::scoped_lock lock (overflowMutex);
        std::ranges::for_each (overflow, add);
        overflow.clear();
        return items;
    }

    const std::unique_ptr<LockFreeRing<T, Capacity>> ring = std::make_unique<LockFreeRing<T, Capacity>>();
    std::mutex overflowMutex;
    std::vector<T> overflow;

    std::atomic<bool> autoStartTimer { true };
    std::atomic<bool> isDraining { false };
    const std::shared_ptr<std::atomic<bool>> alive = std::make_shared<std::atomic<bool>> (true);
    MessageThreadTimer timer { [this] { timerCallback(); } };

    JUCE_DECLARE_NON_COPYABLE (MessageThreadExecutionQueue)
};
} // namespace vexa
