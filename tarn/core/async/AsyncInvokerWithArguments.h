#pragma once

#include "tarn/core/async/AsyncInvoker.h"

#include <memory>

namespace tarn
{
/** Owns one invocation, and the lock that keeps its producers apart. */
class SingleAsyncInvoker
{
protected:
    explicit SingleAsyncInvoker (std::unique_ptr<AsyncInvoker::Invocation> invocationToOwn)
        : invocation (std::move (invocationToOwn))
    {}

    ~SingleAsyncInvoker()
    {
        const juce::ScopedLock scope (lock);
        invocation.reset();
    }

    std::unique_ptr<AsyncInvoker::Invocation> invocation;
    juce::CriticalSection lock;
};

/** Takes values from any thread and hands every one of them, in order, to a callback on the message thread.

    Make it a member of the object that the callback works on, and delete that on the message thread.
*/
template <typename T>
class AsyncInvokerWithArguments : public SingleAsyncInvoker
{
public:
    /** Without a delay, a value posted on the message thread is delivered before post() returns. */
    template <typename Callback>
    explicit AsyncInvokerWithArguments (Callback callback, int delayMs = 0)
        : SingleAsyncInvoker (
            std::make_unique<AsyncInvoker::InvocationWithArgs<Callback, T>> (std::move (callback), delayMs))
    {}

    /** Any thread. Drops the value rather than wait: while another thread is posting, or 63 values are undelivered.
        The first value of a batch starts a juce::Timer.
    */
    void post (const T& value)
    {
        const juce::ScopedTryLock scope (lock);

        if (! scope.isLocked())
            return;

        static_cast<AsyncInvoker::InvocationWithArgQueue<T>&> (*invocation).enqueue (value);
        invocation->trigger();
    }
};
} // namespace tarn
