#pragma once

#include "vexa/core/EntityDescription.h"

#include <juce_core/juce_core.h>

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

/** Carries events from an entity's discovery thread to the shared timer's. */
class DiscoveryEventQueue
{
public:
    static constexpr int capacity = 4095;

    /** Any thread. Drops the event if the queue is full. */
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

    // While discovery restarts, the old thread and the new one both push.
    juce::SpinLock pushLock;
};
} // namespace vexa::network
