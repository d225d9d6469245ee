#pragma once

#include "vexa/network/wire/FragmentHeader.h"

#include <juce_core/juce_core.h>

#include <chrono>
#include <map>
#include <vector>

namespace vexa::network
{
/** The bytes of one serialised beacon: borrowed from the datagram if it came in one, and owned otherwise. */
class RawBuffer
{
public:
    RawBuffer() = default;
    explicit RawBuffer (std::span<const std::uint8_t> bytesToBorrow) : borrowed (bytesToBorrow) {}
    explicit RawBuffer (std::vector<std::uint8_t>&& bytesToOwn) : owned (std::move (bytesToOwn)) {}

    std::span<const std::uint8_t> getBytes() const noexcept { return owned.empty() ? borrowed : std::span (owned); }
    bool isEmpty() const noexcept { return getBytes().empty(); }

private:
    std::span<const std::uint8_t> borrowed;
    std::vector<std::uint8_t> owned;
};

/** Checks datagrams, and puts the beacons that came in several back together. For one thread.

    Any program on the machine can send to us, so unfinished beacons are limited in number, size and age.
    Where a limit is passed, the oldest go. What the table holds at once is at most maxPartialBytes of payload, and
    some 200 bytes besides for each unfinished beacon.
*/
class ReassemblyTable
{
public:
    using Clock = std::chrono::steady_clock;

    static constexpr size_t maxPartialMessages = 256;
    static constexpr size_t maxPartialBytes = 2 * 1024 * 1024;
    static constexpr auto maxAge = std::chrono::seconds (3);

    /** The largest beacon that is put together, in bytes. A beacon of ours takes some 300, and less than 8 KB with the
        longest executable path that a system reports. One that announces more is dropped with its first datagram,
        and one that brings more with the datagram that passes the bound, before it costs anything to parse.
    */
    static constexpr size_t maxBeaconBytes = 64 * 1024;

    /** Returns the beacon that this datagram completes. Empty if more is to come, or if the datagram is dropped. */
    RawBuffer reassembleDatagram (std::span<const std::uint8_t> datagram,
                                  const juce::String& senderAddress,
                                  int senderPort,
                                  Clock::time_point now = Clock::now());

    void removeExpired (Clock::time_point now);

    size_t getNumPartialMessages() const noexcept { return partialMessages.size(); }

    /** The memory that the payloads take up, used or not. */
    size_t getNumBytesHeld() const noexcept;

private:
    struct DatagramKey
    {
        bool operator<(const DatagramKey& other) const;

        int port;
        juce::String address;
        std::uint16_t sequence;
    };

    struct PartialMessage
    {
        Clock::time_point started;
        size_t announcedSize;
        std::vector<std::uint8_t> bytes;
        size_t numContinuations = 0;
    };

    RawBuffer continueMessage (const DatagramKey&, const FragmentHeader&, std::span<const std::uint8_t> payload);
    void enforceLimits();

    std::map<DatagramKey, PartialMessage> partialMessages;
};
} // namespace vexa::network
