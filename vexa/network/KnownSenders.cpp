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

KnownSenders::KnownSenders()
{
    // Once and for all, so that keeping a sender never rehashes.
    index.reserve (maxSenders);
}

const KnownSenders::Sender* KnownSenders::find (std::span<const std::uint8_t> bytes)
{
    const auto entry = index.find (hashOf (bytes));

    if (entry == index.end() || ! std::ranges::equal (entry->second->bytes, bytes))
        return nullptr;

    recency.splice (recency.begin(), recency, entry->second);
    return &entry->second->sender;
}

KnownSenders::Sender KnownSenders::remember (std::span<const std::uint8_t> bytes, Sender sender)
{
    if (bytes.size() > maxBytes)
        return sender;

    const auto hash = hashOf (bytes);

    if (const auto sameHash = index.find (hash); sameHash != index.end())
        forget (sameHash->second);

    while (index.size() >= maxSenders || numBytesHeld + bytes.size() > maxBytes)
        forget (std::prev (recency.end()));

    // Made apart and then moved in, so that a failed allocation leaves the cache as it was.
    Recency kept;
    kept.push_back ({ hash, { bytes.begin(), bytes.end() }, sender });
    index.emplace (hash, kept.begin());
    recency.splice (recency.begin(), kept);
    numBytesHeld += bytes.size();
    return sender;
}

void KnownSenders::forget (Recency::iterator kept)
{
    numBytesHeld -= kept->bytes.size();
    index.erase (kept->hash);
    recency.erase (kept);
}
} // namespace vexa::network
