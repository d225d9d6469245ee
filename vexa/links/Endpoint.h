#pragma once

#include "vexa/core/EndpointDescription.h"
#include "vexa/core/links/EndpointLink.h"

#include <memory>
#include <mutex>
#include <stdexcept>

namespace vexa
{
class Entity;

/** A place where a live entity can be reached, and from which it reaches others. */
class Endpoint : public EndpointDescription
{
public:
    struct NonClonableEndpointException : std::runtime_error
    {
        explicit NonClonableEndpointException (const Endpoint& endpoint);
    };

    Endpoint (Entity& owner, std::uint32_t endpointType, std::string_view endpointId, std::string_view address);
    virtual ~Endpoint() = default;

    /** Returns null if this endpoint cannot reach that one. */
    virtual std::unique_ptr<EndpointLink> connectTo (const EndpointDescription& remote) = 0;

    /** Adds an endpoint of the same kind to another entity. Throws NonClonableEndpointException unless overridden. */
    virtual void clone (Entity& target, std::string_view newId) const;

    /** Breaks every link that depends on this endpoint. The owning entity calls it as it is destroyed. */
    virtual void closeLinks() = 0;

    /** Another instance may look at this endpoint while a restored state gives it a new owner, so these two lock. */
    EndpointDescription copyDescription() const;
    void setOwningIdentity (const Identity& identity);

    /** Copies of the entity's description keep its endpoints alive, so don't use this after closeLinks(). */
    Entity& owningEntity;

private:
    mutable std::mutex identityMutex;
};
} // namespace vexa
