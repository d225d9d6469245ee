#include "vexa/network/KnownSenders.h"

#include "vexa/network/DescriptionCost.h"

#include <algorithm>

namespace vexa::network
{
namespace
{
std::uint64_t hashOf (std::span<const std::uint8_t> bytes) noexcept
{
    return HashedString::hashOf ({ reinterpret_cast<const char*> (bytes.data()), bytes.size() });
}

// What a standard library puts beside the value in a node of a list or a hash table: two links, or one and the hash.
constexpr std::size_t nodeLinks = 2 * sizeof (void*);

// In front of an object made by std::make_shared, as discovery makes each description: a table of functions and two
// counts.
constexpr std::size_t sharedCounts = 2 * sizeof (void*);

template <typename Index>
std::size_t heapOfBuckets (const Index& index) noexcept
{
    return heapBlockOf (index.bucket_count() * sizeof (void*));
}
} // namespace

//==============================================================================
KnownSenders::KnownSenders()
{
    // Once and for all, so that keeping a sender never rehashes.
    index.reserve (maxSenders);
    numBytesHeld = heapOfBuckets (index);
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
    if (! sender.isAccepted)
        sender.description = nullptr;

    const auto cost = heapBlockOf (nodeLinks + sizeof (Recency::value_type))
                      + heapBlockOf (nodeLinks + sizeof (decltype (index)::value_type)) + heapBlockOf (bytes.size())
                      + (sender.description != nullptr ? sharedCounts + bytesHeldBy (*sender.description) : 0);

    if (heapOfBuckets (index) + cost > maxBytes)
        return sender;

    const auto hash = hashOf (bytes);

    if (const auto sameHash = index.find (hash); sameHash != index.end())
        forget (sameHash->second);

    while (index.size() >= maxSenders || numBytesHeld + cost > maxBytes)
        forget (std::prev (recency.end()));

    // Made apart and then moved in, so that a failed allocation leaves the cache as it was.
    Recency kept;
    kept.push_back ({ hash, { bytes.begin(), bytes.end() }, sender, cost });
    index.emplace (hash, kept.begin());
    recency.splice (recency.begin(), kept);
    numBytesHeld += cost;
    return sender;
}

void KnownSenders::forget (Recency::iterator kept)
{
    numBytesHeld -= kept->cost;
    index.erase (kept->hash);
    recency.erase (kept);
}
} // namespace vexa::network
