#include "tests/support/MessageLoop.h"

#include <juce_events/juce_events.h>

#include <thread>

namespace juce
{
// The public way to run a nested loop needs JUCE_MODAL_LOOPS_PERMITTED, which a plug-in should not be built with.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace test
{
bool waitUntil (const std::function<bool()>& condition, std::chrono::milliseconds deadline)
{
    const auto end = std::chrono::steady_clock::now() + deadline;

    while (! condition())
    {
        if (std::chrono::steady_clock::now() >= end)
            return false;

        if (! juce::dispatchNextMessageOnSystemQueue (true))
            std::this_thread::sleep_for (std::chrono::microseconds (500));
    }

    return true;
}

void deliverPendingMessages()
{
    const auto delivered = std::make_shared<bool> (false);
    juce::MessageManager::callAsync ([delivered] { *delivered = true; });
    std::ignore = waitUntil ([&] { return *delivered; });
}

void runMessageLoopFor (std::chrono::milliseconds duration)
{
    std::ignore = waitUntil ([] { return false; }, duration);
}
} // namespace test
