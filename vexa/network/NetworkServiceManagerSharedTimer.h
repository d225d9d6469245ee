#pragma once

#include <juce_core/juce_core.h>

#include <memory>
#include <vector>

namespace vexa::network
{
/** The one thread on which all discovery managers of a process apply what they have heard.
    Hold it through a juce::SharedResourcePointer, so that it ends with the last of them.
*/
class NetworkServiceManagerSharedTimer final : private juce::HighResolutionTimer
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;

        /** Called every tickIntervalMs on the timer's thread, in the order in which the listeners were added. */
        virtual void tick() = 0;
    };

    static constexpr int tickIntervalMs = 10;

    NetworkServiceManagerSharedTimer();
    ~NetworkServiceManagerSharedTimer() override;

    void addListener (Listener& listener);

    /** Waits if this listener is in its tick, and for no other. There are no more ticks once it has returned. */
    void removeListener (Listener& listener);

private:
    struct Registration
    {
        Listener* listener = nullptr;
        juce::CriticalSection tickLock;
    };

    void hiResTimerCallback() override;

    // Never held during a tick: when a project opens, a round of greetings is too long to hold up the next instance.
    juce::CriticalSection listLock;
    std::vector<std::shared_ptr<Registration>> registrations;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NetworkServiceManagerSharedTimer)
};
} // namespace vexa::network
