#include "vexa/network/DescriptionCost.h"

#include "vexa/proto/vexa_ipc_ServiceDiscovery.pb.h"

#include <algorithm>
#include <numeric>

namespace vexa::network
{
namespace
{
// As a 64-bit allocator counts a block: the size with a header of one word, in steps of 16 bytes and 32 at least. The
// largest it maps by whole pages.
constexpr std::size_t block (std::size_t size)
{
    constexpr std::size_t pageSize = 4096, smallestMapped = 128 * 1024;
    const auto rounded = std::max<std::size_t> (32, (size + sizeof (void*) + 15) / 16 * 16);
    return rounded < smallestMapped ? rounded : (rounded + pageSize - 1) / pageSize * pageSize;
}

// What the node of a std::map holds before its value: its colour and three links.
constexpr std::size_t mapNodeHeader = 4 * sizeof (void*);

// What std::make_shared puts before its object: a table of functions and two counts.
constexpr std::size_t sharedHeader = 2 * sizeof (void*);

// Numbers, switches and the empty value hold nothing of their own.
template <typename Value>
requires std::is_scalar_v<Value> || std::is_same_v<Value, std::monostate> std::size_t heldBy (const Value&)
{
    return 0;
}

std::size_t heldBy (const std::string&);
std::size_t heldBy (const NamedProperty&);
std::size_t heldBy (const std::shared_ptr<EndpointDescription>&);
std::size_t heldBy (const Group&);
std::size_t heldBy (const EntityDescription::Leadership&);

std::size_t heldBy (const std::string& text)
{
    return text.capacity() > std::string().capacity() ? block (text.capacity() + 1) : 0;
}

std::size_t heldBy (const HashedString& text)
{
    return heldBy (text.text);
}

std::size_t heldBy (const Identity& identity)
{
    return heldBy (identity.uuid);
}

template <typename Element>
std::size_t heldBy (const std::vector<Element>& elements)
{
    auto total = elements.capacity() > 0 ? block (elements.capacity() * sizeof (Element)) : 0;

    if constexpr (! std::is_scalar_v<Element>)
        for (const auto& element : elements)
            total += heldBy (element);

    return total;
}

std::size_t heldBy (const ValueVariant& value)
{
    return std::visit ([] (const auto& alternative) { return heldBy (alternative); }, value);
}

std::size_t heldBy (const NamedProperty& property)
{
    return heldBy (property.name) + heldBy (property.value);
}

std::size_t heldBy (const std::shared_ptr<EndpointDescription>& endpoint)
{
    if (endpoint == nullptr)
        return 0;

    return block (sharedHeader + sizeof (EndpointDescription)) + heldBy (endpoint->id)
           + heldBy (endpoint->endpointAddress) + heldBy (endpoint->owningEntityIdentity);
}

std::size_t heldBy (const Group& group)
{
    return heldBy (static_cast<const Identity&> (group)) + heldBy (group.properties);
}

template <typename Value>
std::size_t heldBy (const std::map<std::uint64_t, Value>& map)
{
    return std::accumulate (map.begin(), map.end(), std::size_t { 0 },
                            [] (auto total, const auto& entry)
                            { return total + block (mapNodeHeader + sizeof (entry)) + heldBy (entry.second); });
}

std::size_t heldBy (const EntityDescription::Leadership& leadership)
{
    return heldBy (leadership.group);
}

/** What the manager keeps besides a peer's description: a copy of each of its groups, a place for it among the
    members of each, and a record of the leader of each, whoever that is, found by group and by leader.
*/
std::size_t heldBesides (const EntityDescription& peer)
{
    constexpr std::size_t memberNode = mapNodeHeader + 2 * sizeof (std::uint64_t);
    constexpr std::size_t leaderNode = mapNodeHeader + sizeof (std::uint64_t) + 2 * sizeof (Timestamp);
    return heldBy (peer.groups) + peer.groups.size() * (block (memberNode) + block (leaderNode) + block (memberNode));
}

std::size_t heldBesides (const Group&)
{
    return 0;
}

template <typename Message, typename Read>
auto readWithinBound (const Message& message, Read read) -> std::optional<decltype (read (message))>
{
    // Parsed, a message can take a third of what it takes once read, so reading it waits for this.
    if ((std::size_t) message.SpaceUsedLong() > maxDescriptionBytes)
        return std::nullopt;

    auto result = read (message);

    if (bytesHeldBy (result) + heldBesides (result) > maxDescriptionBytes)
        return std::nullopt;

    return result;
}
} // namespace

std::size_t heapBlockOf (std::size_t size) noexcept
{
    return size > 0 ? block (size) : 0;
}

std::size_t bytesHeldBy (const EntityDescription& description)
{
    return block (sizeof (EntityDescription)) + heldBy (static_cast<const Identity&> (description))
           + heldBy (description.wrapperType) + heldBy (description.bundleId) + heldBy (description.productVersion)
           + heldBy (description.executablePath) + heldBy (description.endpoints) + heldBy (description.properties)
           + heldBy (description.groups) + heldBy (description.leaderships);
}

std::size_t bytesHeldBy (const Group& group)
{
    return block (sizeof (Group)) + heldBy (group);
}

std::size_t bytesCountedByPeers (const EntityDescription& description)
{
    // As it arrives: written, and parsed into a message of its own.
    proto::ipc::EntityDescriptionV2 message;
    message.ParseFromString (description.toProto().SerializeAsString());
    const auto read = EntityDescription::fromProto (message);
    return std::max ((std::size_t) message.SpaceUsedLong(), bytesHeldBy (read) + heldBesides (read));
}

std::optional<EntityDescription> readWithinBound (const proto::ipc::EntityDescriptionV2& message)
{
    return readWithinBound (message, [] (const auto& m) { return EntityDescription::fromProto (m); });
}

std::optional<Group> readWithinBound (const proto::ipc::Group& message)
{
    return readWithinBound (message, [] (const auto& m) { return Group::fromProto (m); });
}
} // namespace vexa::network
