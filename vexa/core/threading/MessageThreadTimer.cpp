#include "vexa/core/threading/MessageThreadTimer.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <mutex>

namespace vexa
{
class MessageThreadTimer::Ticker final : public juce::Timer, public std::enable_shared_from_this<Ticker>
{
public:
    explicit Ticker (std::function<void()> callbackToUse) : callback (std::move (callbackToUse)) {}

    void shutDown()
    {
        const std::scoped_lock lock (callbackMutex);
        isShutDown = true;
        stopTimer();
    }

    std::atomic<bool> wasEverStarted { false };

private:
    void timerCallback() override
    {
        const auto keepAlive = shared_from_this(); // the callback may destroy its owner
        const std::scoped_lock lock (callbackMutex);

        if (isShutDown)
            stopTimer();
        else
            callback();
    }

    const std::function<void()> callback;
    std::recursive_mutex callbackMutex;
    bool isShutDown = false;
};

MessageThreadTimer::MessageThreadTimer (std::function<void()> callback)
    : ticker (std::make_shared<Ticker> (std::move (callback)))
{}

MessageThreadTimer::~MessageThreadTimer()
{
    shutDown();

    // JUCE lets go of its lock before it calls a timer, so the message thread may be just about to call this one.
    // Only that thread can tell when it is safe to delete.
    if (auto* messageManager = juce::MessageManager::getInstanceWithoutCreating())
        if (ticker->wasEverStarted && ! messageManager->isThisTheMessageThread())
            juce::MessageManager::callAsync ([lastOwner = std::move (ticker)] {});
}

void MessageThreadTimer::start (int intervalMs) noexcept
{
    ticker->wasEverStarted = true;
    ticker->startTimer (intervalMs);
}

void MessageThreadTimer::stop() noexcept
{
    ticker->stopTimer();
}

void MessageThreadTimer::shutDown()
{
    ticker->shutDown();
}
} // namespace vexa
