#pragma once

#include "vexa/core/EntityDescription.h"

#include <optional>

namespace vexa::network
{
/** The most that a description or a group from a beacon may hold on our heap, in bytes, counting for a peer's
    description what the manager keeps of its groups besides.

    Any program on the machine can send beacons, and what they bring costs us no fixed multiple of their size: an empty
    endpoint takes 3 bytes on the wire and some 180 here. A description of ours holds less than 1 KB, and some 8 KB with
    the longest executable path that a system reports; with a dozen endpoints, properties and groups besides, which it
    leads, it would still hold less than 48 KB. A beacon that brings more, as parsed or once read, is ignored as a
    malformed one is, so that a full table of peers holds no more than NetworkServiceManager::maxKnownPeers times this.
*/
inline constexpr std::size_t maxDescriptionBytes = 48 * 1024;

/** The bytes that a block of this size takes up on the heap, as a 64-bit allocator counts it. */
std::size_t heapBlockOf (std::size_t size) noexcept;

/** The bytes that it takes up on the heap, itself included, as a 64-bit allocator counts its blocks. Shared endpoints
    count in full. Never less than what it holds, and little more.
*/
std::size_t bytesHeldBy (const EntityDescription&);
std::size_t bytesHeldBy (const Group&);

/** What a peer counts of a description that it hears from us, in bytes, to hold against maxDescriptionBytes. */
std::size_t bytesCountedByPeers (const EntityDescription&);

/** Reads what a beacon brings, or nothing where it would hold more than maxDescriptionBytes, parsed or read. */
std::optional<EntityDescription> readWithinBound (const proto::ipc::EntityDescriptionV2&);
std::optional<Group> readWithinBound (const proto::ipc::Group&);
} // namespace vexa::network
