#pragma once

#include <juce_core/juce_core.h>

namespace vexa::network
{
/** Where and how often beacons are sent. Every entity of the product uses the defaults. */
struct DiscoverySettings
{
    /** Multicast stays on the loopback interface. Broadcast goes wherever its address leads. */
    bool useMulticast = true;

    juce::String broadcastAddress = "255.255.255.255";
    juce::String multicastGroup = "226.0.0.1";

    /** How often a datagram is tried while its writes are interrupted. */
    int sendAttempts = 5;

    int port = 5670;
    int pingIntervalMs = 1000;
};
} // namespace vexa::network
