#include "vexa/network/DiscoveryEventQueue.h"

namespace vexa::network
{
void DiscoveryEventQueue::push (DiscoveryEvent event)
{
    auto queued = std::make_unique<DiscoveryEvent> (std::move (event));

    const juce::SpinLock::ScopedLockType lock (pushLock);
    fifo.write (1).forEach ([&] (int index) { slots[(size_t) index] = std::move (queued); });
}

DiscoveryEvent DiscoveryEventQueue::pop()
{
    jassert (numReady() > 0);

    std::unique_ptr<DiscoveryEvent> oldest;
    fifo.read (1).forEach ([&] (int index) { oldest = std::move (slots[(size_t) index]); });
    return std::move (*oldest);
}

void DiscoveryEventQueue::clear()
{
    while (numReady() > 0)
        pop();
}
} // namespace vexa::network
