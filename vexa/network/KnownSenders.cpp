#include "vexa/network/KnownSenders.h"

#include <algorithm>
#include <bit>
#include <functional>

namespace vexa::network
{
namespace
{
std::uint64_t hashOf (std::span<const std::uint8_t> bytes) noexcept
{
    return HashedString::hashOf ({ reinterpret_cast<const char*> (bytes.data()), bytes.size() });
}

//==============================================================================
// The heap that a description holds, as an allocator counts it. Each term errs on the high side, so that no sender
// can make the cache hold more than it reckons.

/** A block of the heap: the request and the allocator's own header, rounded up as allocators round their sizes: in
    steps of 16 bytes, and past 256 bytes in steps of a quarter of the power of two below.
*/
constexpr std::size_t blockOf (std::size_t size) noexcept
{
    constexpr std::size_t header = 2 * sizeof (void*), smallStep = 16, largestSmallBlock = 256;

    if (size == 0)
        return 0;

    const auto request = size + header;
    const auto step = request <= largestSmallBlock ? smallStep : std::bit_floor (request) / 4;
    return (request + step - 1) / step * step;
}

// What a standard library puts beside the value: in a node of a std::map, three links and a colour; in a node of a
// list or a hash table, two links, or one and the hash; in front of an object made by std::make_shared, the table of
// its functions and two counts.
constexpr std::size_t mapNodeLinks = 4 * sizeof (void*);
constexpr std::size_t nodeLinks = 2 * sizeof (void*);
constexpr std::size_t sharedCounts = 3 * sizeof (void*);

std::size_t heapOf (const std::string& text) noexcept
{
    // A short text lives inside the string itself.
    const auto* inside = reinterpret_cast<const char*> (&text);
    const std::less<const char*> isBefore;
    const auto isInside = ! isBefore (text.data(), inside) && isBefore (text.data(), inside + sizeof (text));
    return isInside ? 0 : blockOf (text.capacity() + 1);
}

template <typename Element>
std::size_t heapOfElements (const std::vector<Element>& list) noexcept
{
    return blockOf (list.capacity() * sizeof (Element));
}

std::size_t heapOf (const std::vector<std::string>& texts) noexcept
{
    auto bytes = heapOfElements (texts);

    for (const auto& text : texts)
        bytes += heapOf (text);

    return bytes;
}

std::size_t heapOf (const ValueVariant& value) noexcept
{
    if (value.valueless_by_exception())
        return 0;

    return std::visit (
        [] (const auto& alternative) -> std::size_t
        {
            using Alternative = std::decay_t<decltype (alternative)>;

            if constexpr (std::is_same_v<Alternative,
                                         std::string> || std::is_same_v<Alternative, std::vector<std::string>>)
                return heapOf (alternative);
            else if constexpr (requires { alternative.capacity(); })
                return heapOfElements (alternative);
            else
                return 0;
        },
        value);
}

std::size_t heapOf (const PropertyList& properties) noexcept
{
    auto bytes = heapOfElements (properties);

    for (const auto& property : properties)
        bytes += heapOf (property.name) + heapOf (property.value);

    return bytes;
}

std::size_t heapOf (const Identity& identity) noexcept
{
    return heapOf (identity.uuid);
}

std::size_t heapOf (const Group& group) noexcept
{
    return heapOf (static_cast<const Identity&> (group)) + heapOf (group.properties);
}

std::size_t heapOf (const EntityDescription::Leadership& leadership) noexcept
{
    return heapOf (leadership.group);
}

template <typename Value>
std::size_t heapOf (const std::map<std::uint64_t, Value>& map) noexcept
{
    auto bytes = map.size() * blockOf (mapNodeLinks + sizeof (typename std::map<std::uint64_t, Value>::value_type));

    for (const auto& entry : map)
        bytes += heapOf (entry.second);

    return bytes;
}

// As a description read from a beacon holds its endpoints: each made with std::make_shared, and its own.
std::size_t heapOf (const EndpointDescription& endpoint) noexcept
{
    return blockOf (sharedCounts + sizeof (EndpointDescription)) + heapOf (endpoint.id)
           + heapOf (endpoint.endpointAddress) + heapOf (endpoint.owningEntityIdentity);
}

/** Of a description made with std::make_shared, as discovery makes each. */
std::size_t heapOf (const EntityDescription& description) noexcept
{
    auto bytes = blockOf (sharedCounts + sizeof (EntityDescription)) + heapOf (description.uuid);

    for (const auto* text :
         { &description.wrapperType, &description.bundleId, &description.productVersion, &description.executablePath })
        bytes += heapOf (text->text);

    bytes += heapOfElements (description.endpoints);

    for (const auto& endpoint : description.endpoints)
        bytes += endpoint != nullptr ? heapOf (*endpoint) : 0;

    return bytes + heapOf (description.properties) + heapOf (description.groups) + heapOf (description.leaderships);
}
template <typename Index>
std::size_t heapOfBuckets (const Index& index) noexcept
{
    return blockOf (index.bucket_count() * sizeof (void*));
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

    const auto cost = blockOf (nodeLinks + sizeof (Recency::value_type))
                      + blockOf (nodeLinks + sizeof (decltype (index)::value_type)) + blockOf (bytes.size())
                      + (sender.description != nullptr ? heapOf (*sender.description) : 0);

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
