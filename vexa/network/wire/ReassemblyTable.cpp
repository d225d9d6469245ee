#include "vexa/network/wire/ReassemblyTable.h"

#include <algorithm>
#include <tuple>

namespace vexa::network
{
bool ReassemblyTable::DatagramKey::operator<(const DatagramKey& other) const
{
    return std::tie (port, address, sequence) < std::tie (other.port, other.address, other.sequence);
}

RawBuffer ReassemblyTable::reassembleDatagram (std::span<const std::uint8_t> datagram,
                                               const juce::String& senderAddress,
                                               int senderPort,
                                               Clock::time_point now)
{
    if (datagram.size() < FragmentHeader::size)
        return {};

    const auto header = FragmentHeader::read (datagram.first<FragmentHeader::size>());

    // No sender writes a count of 0, and indices start at 1.
    if (! header.isValid() || header.length != datagram.size() || header.getNumber() == 0)
        return {};

    const auto payload = datagram.subspan (FragmentHeader::size);

    if (header.isFirst() && header.isLast())
        return RawBuffer (payload);

    const DatagramKey key { senderPort, senderAddress, header.sequence };
    RawBuffer beacon;

    if (header.isFirst())
    {
        // The count takes in the first header too, as peers write it.
        constexpr auto mostFragments = (maxBeaconBytes + FragmentHeader::size + FragmentHeader::maxPayloadSize - 1)
                                       / FragmentHeader::maxPayloadSize;

        if (header.getNumber() > mostFragments)
            return {};

        partialMessages.try_emplace (
            key, PartialMessage { .started = now,
                                  .announcedSize =
                                      std::min (header.getNumber() * FragmentHeader::maxPayloadSize, maxBeaconBytes),
                                  .bytes = { payload.begin(), payload.end() } });
    }
    else
    {
        beacon = continueMessage (key, header, payload);
    }

    enforceLimits();
    return beacon;
}

RawBuffer ReassemblyTable::continueMessage (const DatagramKey& key,
                                            const FragmentHeader& header,
                                            std::span<const std::uint8_t> payload)
{
    const auto entry = partialMessages.find (key);

    if (entry == partialMessages.end())
        return {};

    auto& message = entry->second;

    // Nothing is ever sent again, so a beacon with a gap is lost.
    if (header.getNumber() != ++message.numContinuations
        || message.bytes.size() + payload.size() > message.announcedSize)
    {
        partialMessages.erase (entry);
        return {};
    }

    message.bytes.insert (message.bytes.end(), payload.begin(), payload.end());

    if (! header.isLast())
        return {};

    return RawBuffer (std::move (partialMessages.extract (entry).mapped().bytes));
}

void ReassemblyTable::enforceLimits()
{
    const auto startTime = [] (const auto& entry) { return entry.second.started; };

    while (partialMessages.size() > maxPartialMessages || getNumBytesHeld() > maxPartialBytes)
        partialMessages.erase (std::ranges::min_element (partialMessages, {}, startTime));
}

void ReassemblyTable::removeExpired (Clock::time_point now)
{
    std::erase_if (partialMessages, [now] (const auto& entry) { return now - entry.second.started > maxAge; });
}

size_t ReassemblyTable::getNumBytesHeld() const noexcept
{
    size_t total = 0;

    for (const auto& [key, message] : partialMessages)
        total += message.bytes.capacity();

    return total;
}
} // namespace vexa::network
