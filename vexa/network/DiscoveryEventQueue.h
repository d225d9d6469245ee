#pragma once

#include "vexa/core/EntityDescription.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <optional>

namespace vexa::network
{
enum class DiscoveryEventType
{
    hello,
    welcome,
    ping,
    bye,
    join,
    elect,
    canDo,
    leave,
    leader
};

/** One received beacon. */
struct DiscoveryEvent
{
    DiscoveryEventType type;
    std::shared_ptr<const EntityDescription> sender;

    /** With join, elect, canDo, leave and leader. */
    Group group {};

    /** With leave. */
    bool newLeaderNeeded = false;

    /** With leader. */
    std::optional<EntityDescription> leader {};
    Timestamp electionTime {};
};

/** Carries events from an entity's discovery thread to the shared timer's.

    Any program on the machine can send beacons, and one of some 700 bytes can bring a description that holds
    maxDescriptionBytes, so the queue is bounded in the heap that its events hold as well as in their number.
*/
class DiscoveryEventQueue
{
public:
    static constexpr int capacity = 4095;

    /** The most heap that the waiting events hold together, in bytes, counting each description that they share in
        full: room for a full queue of events like ours.
    */
    static constexpr std::size_t maxBytes = 8 * 1024 * 1024;

    /** The most that an event like ours holds: a ping of ours some 1.3 KB, and a Leader beacon some 2.2 KB. A costlier
        event waits only while the queue holds less than half of maxBytes, so that a flood of them leaves room for our
        peers.
    */
    static constexpr std::size_t mostBytesOfACommonEvent = 4 * 1024;

    /** Any thread. Drops the event if the queue is full, in number or in bytes. */
    void push (DiscoveryEvent event);

    int numReady() const noexcept { return fifo.getNumReady(); }

    /** For one thread, and only while numReady() is not 0. */
    DiscoveryEvent pop();

    /** Only while no one else uses the queue. */
    void clear();

private:
    juce::AbstractFifo fifo { capacity + 1 };

    // An event is half a kilobyte, so slots that held them directly would cost each entity two megabytes.
    std::vector<std::unique_ptr<DiscoveryEvent>> slots { capacity + 1 };
    std::vector<std::size_t> bytesInSlots = std::vector<std::size_t> (capacity + 1);
    std::atomic<std::size_t> numBytesWaiting { 0 };

    // While discovery restarts, the old thread and the new one both push.
    juce::SpinLock pushLock;
};
} // namespace vexa::network
