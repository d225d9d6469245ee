/*
 * Bounds the events that wait between the pushing threads and the popping one by the heap they
 * hold and by their number, and silently drops what does not fit.
 */
#include "vexa/network/DiscoveryEventQueue.h"

#include "vexa/network/DescriptionCost.h"

namespace vexa::network
{
namespace
{
// The sender counts in full, though discovery's cache may share it.
std::size_t heapHeldBy (const DiscoveryEvent& event)
{
    return heapBlockOf (sizeof (DiscoveryEvent)) + (event.sender != nullptr ? bytesHeldBy (*event.sender) : 0)
           + bytesHeldBy (event.group) + (event.leader.has_value() ? bytesHeldBy (*event.leader) : 0);
}
} // namespace

void DiscoveryEventQueue::push (DiscoveryEvent event)
{
    const auto bytes = heapHeldBy (event);
    // An event of 4096 bytes may fill the queue up to 8 MiB, one of 4112 only up to 4 MiB.
    const auto mostBytesWaiting = bytes <= mostBytesOfACommonEvent ? maxBytes : maxBytes / 2;
    // Allocated before the spin lock is taken and, if dropped, freed after its release, since
    // locals are destroyed in reverse order.
    auto queued = std::make_unique<DiscoveryEvent> (std::move (event));

    const juce::SpinLock::ScopedLockType lock (pushLock);

    // pop() takes no lock, but it only lowers the count, so the bound holds.
    if (numBytesWaiting + bytes > mostBytesWaiting)
        return;

    fifo.write (1).forEach (
        [&] (int index)
        {
            slots[(size_t) index] = std::move (queued);
            bytesInSlots[(size_t) index] = bytes;
            numBytesWaiting += bytes;
        });
}

DiscoveryEvent DiscoveryEventQueue::pop()
{
    jassert (numReady() > 0);

    std::unique_ptr<DiscoveryEvent> oldest;

    fifo.read (1).forEach (
        [&] (int index)
        {
            oldest = std::move (slots[(size_t) index]);
            numBytesWaiting -= bytesInSlots[(size_t) index];
        });

    return std::move (*oldest);
}

void DiscoveryEventQueue::clear()
{
    while (numReady() > 0)
        pop();
}
} // namespace vexa::network
