#pragma once

#include "vexa/core/HashedString.h"
#include "vexa/core/Timestamp.h"

namespace vexa
{
/** Who an entity or a group is. Identities are compared and ordered by uuidHash alone. */
class Identity
{
public:
    /** Nobody. */
    Identity() = default;

    explicit Identity (HashedString hashedUuid, Timestamp creationTime = getCurrentTimestamp());

    Identity (const Identity&) = default;
    Identity (Identity&&) = default;
    Identity& operator= (const Identity&) = default;
    Identity& operator= (Identity&&) = default;
    virtual ~Identity() = default;

    /** The identity for a new entity or group: a random UUID in its dashed form, stamped with the current time. */
    static Identity createRandom();

    /** Stands for the absence of an entity or a group. */
    static Identity nobody() { return {}; }

    bool isNobody() const noexcept { return uuidHash == 0; }

    bool operator== (const Identity& other) const noexcept { return uuidHash == other.uuidHash; }
    std::strong_ordering operator<=> (const Identity& other) const noexcept { return uuidHash <=> other.uuidHash; }

    /** Both directions copy the hash without computing it. */
    proto::ipc::Identity toProto() const;
    static Identity fromProto (const proto::ipc::Identity& message);

    std::string uuid = "nobody";
    std::uint64_t uuidHash = 0;

    /** When the identity was made or, in discovery's table of peers, when the peer was last heard from. */
    Timestamp timestamp;
};
} // namespace vexa
