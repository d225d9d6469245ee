/*
 * Carries resource values from a processor to its views. On the processor's side, a change reaches
 * the forwarder's callback, which sends the value through the stub of each view in its list. On
 * the view's side, the armed handler checks the type of what arrives, stores it in the table and
 * then notifies the listeners registered there.
 */
#include "vexa/links/remote/services/RemoteResources.h"

#include "vexa/core/ProtoConversions.h"
#include "vexa/links/remote/rpc/AsyncServerSideRPCRequestEvent.h"
#include "vexa/links/remote/rpc/ServiceClient.h"

namespace vexa::network
{
struct ResourceListener::Service final : wire::ResourceListener::AsyncService
{};

ResourceListener::ResourceListener() : Listener (LinkSide::view), service (std::make_unique<Service>()) {}

// Service is complete only in this file, as the unique_ptr that deletes it requires.
ResourceListener::~ResourceListener() = default;

void ResourceListener::registerResourceListener (std::string_view id, std::string owner, Callback callback)
{
    table.registerResourceListener (id, std::move (owner), std::move (callback));
}

void ResourceListener::unregisterResourceListener (std::string_view id, const std::string& owner)
{
    table.unregisterResourceListener (id, owner);
}

grpc::Service& ResourceListener::getGrpcService()
{
    return *service;
}

void ResourceListener::enqueueFirstJob()
{
    AsyncServerSideRPCRequestEvent<Service, wire::Resource, &Service::Requeston_resource_value_change>::arm (
        *this, *service, [this] (const auto& message) { resourceHandler (message); });
}

void ResourceListener::resourceHandler (const wire::Resource& message)
{
    auto& resource = table.resourceAt (message.id());
    const auto value = fromProtoVariant (message.value());

    // Compares which alternative the variants hold, so text for a resource whose default is a
    // number throws here, before the stored value changes or a listener hears of it.
    if (value.index() != auto_generated::defaultValueVariant (resource.id).index())
        throw std::invalid_argument ("Wrong type for the resource " + message.id());

    resource.set (value);
    table.notifyListeners (resource, value);
}

//==============================================================================
ResourceForwarder::ResourceForwarder (Resources::Listener& source)
    : resources (source),
      listenerKey (juce::Uuid().toString().toStdString())
{
    // A fresh UUID as the key keeps these registrations apart from those of other forwarders on
    // the same source.
    auto_generated::forEachResourceSpec (
        [this] (const auto& spec)
        {
            resources.registerResourceListener (
                spec.id, listenerKey, [this, id = spec.id] (const auto& value) { sendToAllViews (id, value); });
        });
}

ResourceForwarder::~ResourceForwarder()
{
    // The callbacks capture this, so they have to go before the members do.
    auto_generated::forEachResourceSpec ([this] (const auto& spec)
                                         { resources.unregisterResourceListener (spec.id, listenerKey); });
}

template <typename T>
void ResourceForwarder::forwardResourceValue (Stub& stub, const ResourceSpecConstants<T>& spec)
{
    sendResourceValue (stub, spec.id, resources.getValue (spec));
}

const ResourceForwarder::Stub* ResourceForwarder::addResourceStub (const std::shared_ptr<OutgoingCalls>& view)
{
    auto stub = std::make_unique<Stub> (view);

    // Held from reading the values until the stub is listed: a change in between waits in
    // sendToAllViews() and then reaches this view too, after its first values.
    const std::scoped_lock lock (stubsMutex);
    auto_generated::forEachResourceSpec ([&] (const auto& spec) { forwardResourceValue (*stub, spec); });
    return resourceStubs.emplace_back (std::move (stub)).get();
}

void ResourceForwarder::removeResourceStub (const Stub* stub)
{
    const std::scoped_lock lock (stubsMutex);
    // Matches by address, so a pointer that is not in the list, null included, removes nothing.
    std::erase_if (resourceStubs, [stub] (const auto& kept) { return kept.get() == stub; });
}

void ResourceForwarder::sendResourceValue (Stub& stub, std::string_view id, const ValueVariant& value)
{
    stub.call (&wire::ResourceListener::Stub::Asyncon_resource_value_change, toProtoResource (id, value),
               "on_resource_value_change " + std::string (id));
}

void ResourceForwarder::sendToAllViews (std::string_view id, const ValueVariant& value)
{
    const std::scoped_lock lock (stubsMutex);

    for (const auto& stub : resourceStubs)
        sendResourceValue (*stub, id, value);
}
} // namespace vexa::network
