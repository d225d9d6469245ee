#pragma once

#include "vexa/links/remote/rpc/CallOrder.h"
#include "vexa/links/remote/rpc/EndpointService.h"

#include <memory>

namespace vexa
{
class Endpoint;
}

namespace vexa::network
{
class ProcessorEndpoint;

/** Tells a processor's endpoint of the views that come and go. */
class ConnectionManagementService final : public EndpointService
{
public:
    /** The view's end: it says hello when it is made and goodbye when it is destroyed, and waits for neither. */
    class Announcement
    {
    public:
        /** @param order  shared by all that this view announces to this processor, lest an old goodbye end a new link
         */
        Announcement (const Endpoint& view, const std::shared_ptr<grpc::Channel>& channel, CallSequence& order);
        ~Announcement();

    private:
        const Endpoint& endpoint;
        const std::unique_ptr<ServiceClient<wire::ConnectionManagement>> client;
    };

    explicit ConnectionManagementService (ProcessorEndpoint& served);
    ~ConnectionManagementService() override;

    grpc::Service& getGrpcService() override;
    void enqueueFirstJob() override;

private:
    struct Service;

    ProcessorEndpoint& endpoint;
    const std::unique_ptr<Service> service;
};
} // namespace vexa::network
