#pragma once

#include <functional>
#include <memory>

namespace vexa
{
/** A timer that fires on the message thread and, unlike a juce::Timer, may be destroyed on any thread.

    Hosts delete plug-ins wherever they like. Make this the last member of its owner, or call shutDown() first thing
    in the owner's destructor, and the callback never sees a half-destroyed owner.
*/
class MessageThreadTimer
{
public:
    explicit MessageThreadTimer (std::function<void()> callback);
    ~MessageThreadTimer();

    MessageThreadTimer (const MessageThreadTimer&) = delete;
    MessageThreadTimer& operator= (const MessageThreadTimer&) = delete;

    /** Any thread. These briefly take JUCE's timer lock, but allocate nothing. */
    void start (int intervalMs) noexcept;
    void stop() noexcept;

    /** Any thread, the callback included. Ends the callbacks for good, and waits for one that another thread is in, so
        don't hold a lock that the callback takes.
    */
    void shutDown();

private:
    class Ticker;
    std::shared_ptr<Ticker> ticker;
};
} // namespace vexa
