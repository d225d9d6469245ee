/*
 * Pairs the endpoints an entity owns with those in a remote description, and keeps the identity in
 * step across the entity, its endpoints and its discovery. Links, visits and clones run over
 * ownEndpoints, while the inherited endpoints list may also hold entries that came with the
 * description. The constructor leaves ownEndpoints empty, so linkTo returns null until addEndpoint
 * has been called.
 */
#include "vexa/links/Entity.h"

#include <algorithm>

namespace vexa
{
namespace
{
template <typename Element>
Element* findFirstOfType (const std::vector<std::shared_ptr<Element>>& endpoints, std::uint32_t type)
{
    const auto found = std::find_if (endpoints.begin(), endpoints.end(),
                                     [type] (const auto& endpoint) { return endpoint->type == type; });
    return found != endpoints.end() ? found->get() : nullptr;
}
} // namespace

Entity::Entity (const EntityDescription& description) : EntityDescription (description) {}

Entity::~Entity()
{
    for (const auto& endpoint : ownEndpoints)
        endpoint->closeLinks();

    discovery.reset();
}

std::unique_ptr<EndpointLink> Entity::linkTo (const EntityDescription& remote,
                                              const std::vector<std::uint32_t>& endpointTypes)
{
    for (const auto type : endpointTypes)
    {
        const auto* theirs = findFirstOfType (remote.endpoints, type);
        auto* ours = findFirstOfType (ownEndpoints, type);

        // A type that either side lacks is passed over, as is one for which connectTo gives null:
        // with types {2, 1} and no 2 on the remote side, only 1 is tried.
        if (theirs != nullptr && ours != nullptr)
            if (auto link = ours->connectTo (*theirs))
                return link;
    }

    return nullptr;
}

void Entity::forEachEndpoint (const std::function<bool (const std::shared_ptr<Endpoint>&)>& visit) const
{
    for (const auto& endpoint : ownEndpoints)
        if (! visit (endpoint))
            return;
}

void Entity::setDescription (const EntityDescription& saved)
{
    // Copied before the assignment below overwrites it, since replaceIdentity needs both the old
    // identity and the new.
    const Identity previous = *this;

    auto merged = saved;
    merged.processId = processId;
    merged.executablePath = executablePath;
    merged.endpoints = endpoints;
    EntityDescription::operator= (merged);

    for (const auto& endpoint : ownEndpoints)
        endpoint->setOwningIdentity (*this);

    if (discovery != nullptr)
        discovery->replaceIdentity (previous, *this);
}

EntityBuilder Entity::clone (const std::function<std::string()>& makeUuid,
                             const std::function<std::string()>& makeEndpointId) const
{
    EntityBuilder sibling (withIdentity (Identity (HashedString (makeUuid()))));

    // makeEndpointId is called once for each endpoint. If a clone throws, the builder destroys the
    // unfinished sibling.
    for (const auto& endpoint : ownEndpoints)
        endpoint->clone (*sibling, makeEndpointId());

    return sibling;
}
} // namespace vexa
