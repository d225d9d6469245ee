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
    Where a limit is passed, the oldest go.
*/
class ReassemblyTable
{
public:
    using Clock = std::chrono::steady_clock;

    static constexpr size_t maxPartialMessages = 256;
    static constexpr size_t maxPartialBytes = 2 * 1024 * 1024;
    static constexpr auto maxAge = std::chrono::seconds (3);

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
