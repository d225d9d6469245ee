/*
 * Builds an endpoint's description from its owner, and locks around the owner's identity so that
 * copyDescription() can't catch setOwningIdentity() halfway.
 */
#include "vexa/links/Endpoint.h"

#include "vexa/links/Entity.h"

#include <typeinfo>

namespace vexa
{
// The message names the derived class, since typeid looks up the dynamic type.
Endpoint::NonClonableEndpointException::NonClonableEndpointException (const Endpoint& endpoint)
    : std::runtime_error (std::string ("Can't clone endpoint of type ") + typeid (endpoint).name())
{}

Endpoint::Endpoint (Entity& owner, std::uint32_t endpointType, std::string_view endpointId, std::string_view address)
    : EndpointDescription (endpointType, endpointId, address, owner),
      owningEntity (owner)
{}

void Endpoint::clone (Entity&, std::string_view) const
{
    throw NonClonableEndpointException (*this);
}

EndpointDescription Endpoint::copyDescription() const
{
    const std::scoped_lock lock (identityMutex);
    // Copies only the EndpointDescription part, and finishes before the lock is released.
    return *this;
}

void Endpoint::setOwningIdentity (const Identity& identity)
{
    const std::scoped_lock lock (identityMutex);
    owningEntityIdentity = identity;
}
} // namespace vexa
