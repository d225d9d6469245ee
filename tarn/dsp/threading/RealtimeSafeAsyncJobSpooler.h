#pragma once

#include <concurrentqueue/concurrentqueue.h>
#include <juce_dsp/juce_dsp.h>

#include <atomic>
#include <deque>
#include <exception>

namespace tarn
{
/** Runs small jobs on a thread of its own, one at a time. Handing a job over takes no lock and allocates nothing, so
    the audio thread may do it. For the same reason the thread is not woken: it polls.

    A job captures at most `size` bytes, and the first `size` threads that spool each get a producer of their own.
    Later threads work too, but allocate once. The jobs of one thread run in order.
*/
template <std::size_t size>
class RealtimeSafeAsyncJobSpooler
{
public:
    using Job = juce::dsp::FixedSizeFunction<size, void()>;

    /** Starts the thread. */
    explicit RealtimeSafeAsyncJobSpooler (const juce::String& threadName,
                                          std::size_t minimumCapacity = 64,
                                          juce::Thread::Priority priority = juce::Thread::Priority::high,
                                          int idleWaitMs = 100)
        : queue (minimumCapacity, size, 1),
          waitTimeoutMs (idleWaitMs),
          worker (threadName, *this)
    {
        for (std::size_t i = 0; i < size; ++i)
            tokens.emplace_back (queue);

        worker.startThread (priority);
    }

    /** Jobs that are still queued are destroyed without running. */
    virtual ~RealtimeSafeAsyncJobSpooler() { stop(); }

    /** Any thread. Returns false if the queue is full, in which case the job is dropped.

        A client that renders offline passes nonRealtime, and has its job run at once on the calling thread, outside
        the lock. That is the caller's choice, job by job, because several plug-in instances share one spooler.
    */
    template <typename Callable>
    [[nodiscard]] bool spool (Callable&& callable, bool nonRealtime = false)
    {
        Job job (std::forward<Callable> (callable));

        if (nonRealtime)
        {
            runJob (job);
            return true;
        }

        if (auto* token = claimToken())
            return queue.try_enqueue (*token, std::move (job));

        return queue.try_enqueue (std::move (job));
    }

    /** Held while a job runs on the spooler's thread. */
    const juce::CriticalSection& getLock() const noexcept { return lock; }

protected:
    /** Called with what a job threw, on the thread that ran it. */
    virtual void handleJobException (const std::exception&) {}

    /** Ends the thread. A class that overrides handleJobException calls this first thing in its destructor. */
    void stop() { worker.stopThread (stopTimeoutMs); }

private:
    static constexpr int stopTimeoutMs = 1000;

    struct TokenWithThreadID
    {
        explicit TokenWithThreadID (moodycamel::ConcurrentQueue<Job>& jobQueue) : token (jobQueue) {}

        moodycamel::ProducerToken token;
        std::atomic<juce::Thread::ThreadID> threadId { nullptr };
    };

    // A member rather than a base, so that the thread makes no virtual call on an object still being constructed.
    struct Worker final : juce::Thread
    {
        Worker (const juce::String& name, RealtimeSafeAsyncJobSpooler& owner) : Thread (name), spooler (owner) {}
        void run() override { spooler.run(); }

        RealtimeSafeAsyncJobSpooler& spooler;
    };

    moodycamel::ProducerToken* claimToken() noexcept
    {
        const auto caller = juce::Thread::getCurrentThreadId();

        for (auto& slot : tokens)
        {
            juce::Thread::ThreadID owner = nullptr;

            if (slot.threadId.compare_exchange_strong (owner, caller) || owner == caller)
                return &slot.token;
        }

        return nullptr;
    }

    void run()
    {
        Job job;

        while (! worker.threadShouldExit())
        {
            if (queue.try_dequeue (job))
            {
                const juce::ScopedLock scopedLock (lock);
                runJob (job);
            }
            else
            {
                worker.wait (waitTimeoutMs);
            }
        }
    }

    void runJob (const Job& job)
    {
        try
        {
            job();
        }
        catch (const std::exception& exception)
        {
            handleJobException (exception);
        }
    }

    juce::CriticalSection lock;
    moodycamel::ConcurrentQueue<Job> queue;
    const int waitTimeoutMs;
    std::deque<TokenWithThreadID> tokens;
    Worker worker;
};
} // namespace tarn
