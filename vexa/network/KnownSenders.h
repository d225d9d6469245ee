#pragma once

#include "vexa/core/EntityDescription.h"

#include <list>
#include <memory>
#include <span>
#include <unordered_map>
#include <vector>

namespace vexa::network
{
/** The senders of the beacons heard lately, each kept by the bytes that describe it, so that a beacon from a sender
    whose description has not changed costs neither a parse nor a description made anew. For one thread.

    Any program on the machine can send to us, so what is kept is bounded in number and in the heap that it holds:
    the bytes, the description made from them and the entry around both, as the allocator counts them. The bytes
    alone would tell little: an endpoint that says nothing takes three of them, and some 180 on the heap. Past a
    bound, the sender heard least lately makes room, and a sender that is not found is read again.
*/
class KnownSenders
{
public:
    static constexpr std::size_t maxSenders = 512;

    /** The most heap that the cache holds, in bytes. A description of ours, with its entry, takes some 1.6 KB of it,
        so that there is room for 512 of them, or for the manager's 256 peers in a few groups each.
    */
    static constexpr std::size_t maxBytes = 1024 * 1024;

    struct Sender
    {
        /** Null where the filter turns the sender away: then only the verdict is kept. */
        std::shared_ptr<const EntityDescription> description;

        /** Whether discovery's filter lets its beacons through. */
        bool isAccepted;
    };

    KnownSenders();

    /** The sender that these bytes describe, or null if it is not kept. Counts as hearing from it, and allocates
        nothing.
    */
    const Sender* find (std::span<const std::uint8_t> bytes);

    /** Keeps a sender by the bytes that describe it, unless it alone would pass the bound, and returns it. Of a
        sender that is not accepted, only the verdict is kept.
    */
    Sender remember (std::span<const std::uint8_t> bytes, Sender sender);

    std::size_t getNumSenders() const noexcept { return index.size(); }

    /** The heap that the cache holds, by an estimate that errs on the high side. */
    std::size_t getNumBytesHeld() const noexcept { return numBytesHeld; }

private:
    struct Kept
    {
        std::uint64_t hash;
        std::vector<std::uint8_t> bytes;
        Sender sender;
        std::size_t cost;
    };

    /** The most lately heard first. */
    using Recency = std::list<Kept>;

    void forget (Recency::iterator);

    Recency recency;
    std::unordered_map<std::uint64_t, Recency::iterator> index;
    std::size_t numBytesHeld = 0;
};
} // namespace vexa::network
