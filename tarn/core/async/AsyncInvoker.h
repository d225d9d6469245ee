#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <atomic>
#include <functional>
#include <type_traits>

namespace tarn
{
/** Runs a closure on the message thread, unless its target has been deleted by then.

    A target is a juce::Component or a class with JUCE_DECLARE_WEAK_REFERENCEABLE, and is deleted on the message thread.
    If other threads name it as a target, its constructor calls prepareTarget().
*/
class AsyncInvoker
{
public:
    /** JUCE makes an object's weak-reference holder on first use, without a lock. This makes it now, so that no other
        thread can race the message thread for it later.
    */
    template <typename Target>
    static void prepareTarget (Target* target)
    {
        makeWeakReference (target);
    }

    /** On the message thread the closure runs at once, whatever the target. From any other thread it is posted, which
        allocates.
    */
    template <typename Target, typename Closure>
    static void callAsync (Target* target, Closure&& closure)
    {
        if (juce::MessageManager::existsAndIsCurrentThread())
            closure();
        else
            juce::MessageManager::callAsync (whileAlive (target, std::forward<Closure> (closure)));
    }

    /** Any thread. Without a positive delay, this is callAsync(). */
    template <typename Target, typename Closure>
    static void callAfterDelay (Target* target, int delayMs, Closure&& closure)
    {
        if (delayMs > 0)
            startDelayedCall (delayMs, whileAlive (target, std::forward<Closure> (closure)));
        else
            callAsync (target, std::forward<Closure> (closure));
    }

    /** A delivery that can be asked for from any thread, and happens on the message thread. */
    class Invocation : public juce::Timer
    {
    public:
        explicit Invocation (int delayInMs) noexcept : delayMs (delayInMs) {}

        /** Delivers at once on the message thread if there is no delay. Otherwise the delay counts from the first
            trigger since the last delivery.
        */
        void trigger();

    protected:
        /** Call this before looking for values, so that one which arrives too late to be seen schedules a delivery of
            its own.
        */
        void becomeIdle();

    private:
        const int delayMs;
        std::atomic<bool> scheduled { false };
    };

    /** An invocation with a queue of values, for one producer and one consumer at a time. */
    template <typename T>
    class InvocationWithArgQueue : public Invocation
    {
    public:
        static constexpr int capacity = 63;

        using Invocation::Invocation;

        /** Drops the value if the queue is full. */
        void enqueue (const T& value)
        {
            fifo.write (1).forEach ([&] (int index) { slots[static_cast<size_t> (index)] = value; });
        }

    protected:
        /** Moves the oldest value into lastValue. Returns false if there is none. */
        bool dequeue()
        {
            const auto oldest = fifo.read (1);

            if (oldest.blockSize1 == 0)
                return false;

            lastValue = std::move (slots[static_cast<size_t> (oldest.startIndex1)]);
            return true;
        }

        T lastValue {};

    private:
        juce::AbstractFifo fifo { capacity + 1 };
        std::array<T, capacity + 1> slots {};
    };

    /** Hands each queued value to a callback. */
    template <typename Callback, typename T>
    class InvocationWithArgs final : public InvocationWithArgQueue<T>
    {
    public:
        InvocationWithArgs (Callback callbackToUse, int delayInMs)
            : InvocationWithArgQueue<T> (delayInMs),
              callback (std::move (callbackToUse))
        {}

        ~InvocationWithArgs() override
        {
            const juce::ScopedLock scope (lock);
            this->stopTimer();
        }

        void timerCallback() override
        {
            const juce::ScopedLock scope (lock);
            this->becomeIdle();

            // The callback gets a copy, since by posting it may change lastValue.
            while (this->dequeue())
                callback (T (this->lastValue));
        }

    private:
        juce::CriticalSection lock;
        Callback callback;
    };

private:
    template <typename Target>
    static auto makeWeakReference (Target* target)
    {
        using Referent = std::conditional_t<std::is_base_of_v<juce::Component, Target>, juce::Component, Target>;

        const juce::SpinLock::ScopedLockType scope (getWeakReferenceLock());
        return juce::WeakReference<Referent> (target);
    }

    template <typename Target, typename Closure>
    static std::function<void()> whileAlive (Target* target, Closure&& closure)
    {
        return [reference = makeWeakReference (target), call = std::forward<Closure> (closure)]() mutable
        {
            if (reference.get() != nullptr)
                call();
        };
    }

    static juce::SpinLock& getWeakReferenceLock();
    static void startDelayedCall (int delayMs, std::function<void()> call);
};
} // namespace tarn
