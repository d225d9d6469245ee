#include "vexa/core/threading/MessageThreadTimer.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <limits>
#include <mutex>

namespace vexa
{
class MessageThreadTimer::Ticker final : public juce::Timer, public std::enable_shared_from_this<Ticker>
{
public:
    explicit Ticker (std::function<void()> callbackToUse) : callback (std::move (callbackToUse)) { park(); }

    void run (int intervalMs) noexcept
    {
        isParked = false;
        startTimer (intervalMs);
    }

    // Entering JUCE's list of running timers may grow that list, or create its thread. Changing the interval of a timer
    // that is in it does neither, so this one stays in it for life.
    void park() noexcept
    {
        isParked = true;
        startTimer (std::numeric_limits<int>::max());
    }

    void shutDown()
    {
        const std::scoped_lock lock (callbackMutex);
        isShutDown = true;
        stopTimer();
    }

private:
    void timerCallback() override
    {
        const auto keepAlive = shared_from_this(); // the callback may destroy its owner
        const std::scoped_lock lock (callbackMutex);

        if (isShutDown)
            stopTimer();
        else if (! isParked)
            callback();
    }

    const std::function<void()> callback;
    std::recursive_mutex callbackMutex;
    bool isShutDown = false;
    std::atomic<bool> isParked { true };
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
        if (! messageManager->isThisTheMessageThread())
            juce::MessageManager::callAsync ([lastOwner = std::move (ticker)] {});
}

void MessageThreadTimer::start (int intervalMs) noexcept
{
    ticker->run (intervalMs);
}

void MessageThreadTimer::stop() noexcept
{
    ticker->park();
}

void MessageThreadTimer::shutDown()
{
    ticker->shutDown();
}
} // namespace vexa
