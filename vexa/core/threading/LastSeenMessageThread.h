#pragma once

#include <juce_events/juce_events.h>

#include <atomic>

namespace vexa
{
/** Tells code that may be on the audio thread whether it can act at once, or has to queue its work.

    JUCE's own answer takes a mutex, so only the thread that was last seen to be the message thread gets to ask. When a
    host moves the message thread, as those on Linux do, one item takes the queue and its delivery tells us the new one.
*/
class LastSeenMessageThread
{
public:
    bool isCurrent() const noexcept
    {
        return juce::Thread::getCurrentThreadId() == thread && juce::MessageManager::existsAndIsCurrentThread();
    }

    /** Message thread. */
    void setToCurrent() noexcept { thread = juce::Thread::getCurrentThreadId(); }

private:
    std::atomic<juce::Thread::ThreadID> thread { juce::Thread::getCurrentThreadId() };
};
} // namespace vexa
