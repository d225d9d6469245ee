#include "vexa/network/KnownSenders.h"

#include <algorithm>

namespace vexa::network
{
namespace
{
std::uint64_t hashOf (std::span<const std::uint8_t> bytes) noexcept
{
    return HashedString::hashOf ({ reinterpret_cast<const char*> (bytes.data()), bytes.size() });
}
} // namespace

const KnownSenders::Sender* KnownSenders::find (std::span<const std::uint8_t> bytes) const
{
    const auto kept = senders.find (hashOf (bytes));
    return kept != senders.end() && std::ranges::equal (kept->second.bytes, bytes) ? &kept->second.sender : nullptr;
}

KnownSenders::Sender KnownSenders::remember (std::span<const std::uint8_t> bytes, Sender sender)
{
    if (bytes.size() > maxBytes)
        return sender;

    const auto hash = hashOf (bytes);

    if (const auto sameHash = senders.find (hash); sameHash != senders.end())
        forget (sameHash);

    while (senders.size() >= maxSenders || numBytesHeld + bytes.size() > maxBytes)
        forget (senders.begin());

    numBytesHeld += bytes.size();
    senders.emplace (hash, Kept { { bytes.begin(), bytes.end() }, sender });
    return sender;
}

void KnownSenders::forget (Map::iterator kept)
{
    numBytesHeld -= kept->second.bytes.size();
    senders.erase (kept);
}
} // namespace vexa::network
