#include "processor/learning/LearningThread.h"

namespace tarn
{
JUCE_IMPLEMENT_SINGLETON (LearningThread)

LearningThread::LearningThread() : RealtimeSafeAsyncJobSpooler ("korvala async learning thread") {}

LearningThread::~LearningThread()
{
    // A job that is still running may ask for the instance.
    stop();
    clearSingletonInstance();
}

void LearningThread::handleJobException (const std::exception& exception)
{
    auto& handlers = exceptionHandlers.get();

    if (handlers.empty())
        return;

    const auto handler = std::move (handlers.back());
    handlers.pop_back();
    handler (exception);
}

LearningThread::ScopedExceptionHandlerSetter::ScopedExceptionHandlerSetter (ExceptionHandler handler)
    : handlers (getInstance()->exceptionHandlers.get())
{
    handlers.push_back (std::move (handler));
}

LearningThread::ScopedExceptionHandlerSetter::~ScopedExceptionHandlerSetter()
{
    // While the job is unwinding, the handler has to stay for handleJobException.
    if (std::uncaught_exceptions() == numExceptionsAtStart)
        handlers.pop_back();
}
} // namespace tarn
