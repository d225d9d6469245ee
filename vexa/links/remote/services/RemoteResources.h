#pragma once

#include "vexa/core/links/ResourceListenerBase.h"
#include "vexa/links/remote/rpc/CompletionQueueWithHandlerThread.h"
#include "vexa/links/remote/rpc/EndpointService.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace vexa::network
{
/** A view's copy of its processor's resources, which read as their defaults until values arrive. A value of another
    type than its resource's is refused. */
class ResourceListener final : public Resources::Listener, public EndpointService
{
public:
    ResourceListener();
    ~ResourceListener() override;

    ValueVariant getResourceValue (std::string_view id) override { return table.getResourceValue (id); }
    void registerResourceListener (std::string_view id, std::string owner, Callback callback) override;
    void unregisterResourceListener (std::string_view id, const std::string& owner) override;

    grpc::Service& getGrpcService() override;
    void enqueueFirstJob() override;

private:
    struct Service;

    void resourceHandler (const wire::Resource& message);

    link_helpers::ResourceListenerBase table;
    const std::unique_ptr<Service> service;
};

/** Keeps the ResourceListeners of a processor's views up to date. Any thread but the audio thread. */
class ResourceForwarder
{
public:
    using Stub = ServiceClient<wire::ResourceListener>;

    /** The resources have to outlive the forwarder. */
    explicit ResourceForwarder (Resources::Listener& source);
    ~ResourceForwarder();

    /** Sends the view every resource, and from then on every change. The result is good for removeResourceStub(). */
    const Stub* addResourceStub (const std::shared_ptr<OutgoingCalls>& view);
    void removeResourceStub (const Stub* stub);

private:
    template <typename T>
    void forwardResourceValue (Stub& stub, const ResourceSpecConstants<T>& spec);

    static void sendResourceValue (Stub& stub, std::string_view id, const ValueVariant& value);
    void sendToAllViews (std::string_view id, const ValueVariant& value);

    const SharedClientQueue clientQueue;
    Resources::Listener& resources;
    const std::string listenerKey;

    std::mutex stubsMutex;
    std::vector<std::unique_ptr<Stub>> resourceStubs;
};
} // namespace vexa::network
