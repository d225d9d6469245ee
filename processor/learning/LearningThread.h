#pragma once

#include "tarn/dsp/threading/RealtimeSafeAsyncJobSpooler.h"

#include <juce_events/juce_events.h>

#include <exception>
#include <functional>
#include <vector>

namespace tarn
{
/** The one thread on which all instances in the process finish their learning. It lives until JUCE shuts down. */
class LearningThread final : public RealtimeSafeAsyncJobSpooler<32>, private juce::DeletedAtShutdown
{
public:
    using ExceptionHandler = std::function<void (const std::exception&)>;

    /** A job makes one of these first thing, to say who is told if it throws. The handler is then called once the job
        has unwound, on the thread that ran it. What a job without a handler throws is dropped.
    */
    class ScopedExceptionHandlerSetter
    {
    public:
        explicit ScopedExceptionHandlerSetter (ExceptionHandler handler);
        ~ScopedExceptionHandlerSetter();

    private:
        std::vector<ExceptionHandler>& handlers;
        const int numExceptionsAtStart = std::uncaught_exceptions();

        JUCE_DECLARE_NON_COPYABLE (ScopedExceptionHandlerSetter)
    };

    ~LearningThread() override;

    /** Any thread may call getInstance(). Only the call that creates it locks or allocates. */
    JUCE_DECLARE_SINGLETON (LearningThread, false)

private:
    LearningThread();

    void handleJobException (const std::exception& exception) override;

    /** A stack for each thread: offline jobs run side by side on their own threads, and one may start another. */
    juce::ThreadLocalValue<std::vector<ExceptionHandler>> exceptionHandlers;
};
} // namespace tarn
