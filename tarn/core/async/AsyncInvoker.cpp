#include "tarn/core/async/AsyncInvoker.h"

namespace tarn
{
namespace
{
/** Like juce::Timer::callAfterDelay(), which leaks a call that is still waiting when the plug-in is unloaded. */
class DelayedCall final : public juce::Timer, private juce::DeletedAtShutdown
{
public:
    explicit DelayedCall (std::function<void()> callToMake) : call (std::move (callToMake)) {}
    ~DelayedCall() override { stopTimer(); }

    void timerCallback() override
    {
        const auto due = std::move (call);
        delete this;
        due();
    }

private:
    std::function<void()> call;
};
} // namespace

void AsyncInvoker::Invocation::trigger()
{
    if (delayMs == 0 && juce::MessageManager::existsAndIsCurrentThread())
        timerCallback();
    else if (! scheduled.exchange (true))
        startTimer (delayMs);
}

void AsyncInvoker::Invocation::becomeIdle()
{
    stopTimer();

    // An exchange, not a store: it also makes visible every value whose trigger found a delivery scheduled.
    scheduled.exchange (false);
}

juce::SpinLock& AsyncInvoker::getWeakReferenceLock()
{
    static juce::SpinLock lock;
    return lock;
}

void AsyncInvoker::startDelayedCall (int delayMs, std::function<void()> call)
{
    (new DelayedCall (std::move (call)))->startTimer (delayMs);
}
} // namespace tarn
