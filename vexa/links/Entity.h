#pragma once

#include "vexa/core/EntityDescription.h"
#include "vexa/core/ServiceDiscovery.h"
#include "vexa/links/Endpoint.h"

#include <functional>
#include <memory>
#include <vector>

namespace vexa
{
class EntityBuilder;

/** A live processor or editor: its description, the endpoints behind it, and its discovery. */
class Entity : public EntityDescription
{
public:
    /** Endpoints that the description lists already are another's, and this entity neither uses nor closes them. */
    explicit Entity (const EntityDescription& description);

    /** Breaks the links of all endpoints, then lets go of the discovery. */
    ~Entity() override;

    Entity (const Entity&) = delete;
    Entity& operator= (const Entity&) = delete;

    /** Tries the endpoint types in the given order, and returns the first link that can be made, or null. */
    virtual std::unique_ptr<EndpointLink> linkTo (const EntityDescription& remote,
                                                  const std::vector<std::uint32_t>& endpointTypes);

    /** Makes an endpoint from this entity and the arguments. Only while the entity is being set up. */
    template <typename EndpointClass, typename... Arguments>
    std::shared_ptr<EndpointClass> addEndpoint (Arguments&&... arguments)
    {
        auto endpoint = std::make_shared<EndpointClass> (*this, std::forward<Arguments> (arguments)...);
        ownEndpoints.push_back (endpoint);
        endpoints.push_back (endpoint);
        return endpoint;
    }

    const std::vector<std::shared_ptr<Endpoint>>& getEndpoints() const noexcept { return ownEndpoints; }
    std::shared_ptr<Endpoint> getFirstEndpoint() const { return getEndpointOfType<Endpoint>(); }

    /** Goes on for as long as the function returns true. */
    void forEachEndpoint (const std::function<bool (const std::shared_ptr<Endpoint>&)>& visit) const;

    /** The first endpoint of that class, or null. */
    template <typename EndpointClass>
    std::shared_ptr<EndpointClass> getEndpointOfType() const
    {
        for (const auto& endpoint : ownEndpoints)
            if (auto match = std::dynamic_pointer_cast<EndpointClass> (endpoint))
                return match;

        return nullptr;
    }

    /** Takes on a saved description, but for the process, the executable and the endpoints, which keep their addresses.
     */
    void setDescription (const EntityDescription& saved);

    /** A sibling under a new identity, with clones of the endpoints and without properties, groups or discovery.

        @throws Endpoint::NonClonableEndpointException
    */
    EntityBuilder clone (const std::function<std::string()>& makeUuid,
                         const std::function<std::string()>& makeEndpointId) const;

    /** Null until the owner sets it. */
    std::shared_ptr<ServiceDiscovery> discovery;

private:
    std::vector<std::shared_ptr<Endpoint>> ownEndpoints;
};

/** Holds an entity while it is given its endpoints and discovery, until its final owner takes it over. */
class EntityBuilder
{
public:
    explicit EntityBuilder (const EntityDescription& description) : entity (std::make_unique<Entity> (description)) {}

    Entity& operator*() const noexcept { return *entity; }
    Entity* operator->() const noexcept { return entity.get(); }

    /** The entity keeps its address. */
    std::unique_ptr<Entity> build() && noexcept { return std::move (entity); }

private:
    std::unique_ptr<Entity> entity;
};
} // namespace vexa
