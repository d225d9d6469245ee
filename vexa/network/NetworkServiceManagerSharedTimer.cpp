#include "vexa/network/NetworkServiceManagerSharedTimer.h"

#include <algorithm>

namespace vexa::network
{
NetworkServiceManagerSharedTimer::NetworkServiceManagerSharedTimer()
{
    startTimer (tickIntervalMs);
}

NetworkServiceManagerSharedTimer::~NetworkServiceManagerSharedTimer()
{
    stopTimer();
}

void NetworkServiceManagerSharedTimer::addListener (Listener& listener)
{
    auto registration = std::make_shared<Registration>();
    registration->listener = &listener;

    const juce::ScopedLock lock (listLock);
    registrations.push_back (std::move (registration));
}

void NetworkServiceManagerSharedTimer::removeListener (Listener& listener)
{
    std::shared_ptr<Registration> removed;

    {
        const juce::ScopedLock lock (listLock);
        const auto found = std::ranges::find (registrations, &listener, &Registration::listener);

        if (found == registrations.end())
            return;

        removed = std::move (*found);
        registrations.erase (found);
    }

    const juce::ScopedLock lock (removed->tickLock);
    removed->listener = nullptr;
}

void NetworkServiceManagerSharedTimer::hiResTimerCallback()
{
    std::vector<std::shared_ptr<Registration>> due;

    {
        const juce::ScopedLock lock (listLock);
        due = registrations;
    }

    for (const auto& registration : due)
    {
        const juce::ScopedLock lock (registration->tickLock);

        try
        {
            if (registration->listener != nullptr)
                registration->listener->tick();
        }
        catch (const std::exception&)
        {
            // It would end this thread, and with it discovery for every instance.
        }
    }
}
} // namespace vexa::network
