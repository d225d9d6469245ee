#pragma once

#include "vexa/core/Identity.h"

#include <memory>

namespace vexa
{
/** The values of EndpointDescription::type. A peer may send others. */
namespace EndpointType
{
inline constexpr std::uint32_t inMemory = 0;
inline constexpr std::uint32_t remote = 1;
} // namespace EndpointType

/** Where an entity can be reached. */
struct EndpointDescription
{
    EndpointDescription (std::uint32_t endpointType,
                         std::string_view endpointId,
                         std::string_view address,
                         const Identity& owner)
        : type (endpointType),
          id (endpointId),
          endpointAddress (address),
          owningEntityIdentity (owner)
    {}

    bool operator== (const EndpointDescription&) const = default;

    proto::ipc::EndpointDescription toProto() const;
    static std::shared_ptr<EndpointDescription> fromProto (const proto::ipc::EndpointDescription& message);

    std::uint32_t type;
    std::string id;

    /** For an endpoint in memory, the UUID that its entity had when the endpoint was made. */
    std::string endpointAddress;

    Identity owningEntityIdentity;
};
} // namespace vexa
