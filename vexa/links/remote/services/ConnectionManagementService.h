#pragma once

#include "vexa/links/remote/rpc/CallOrder.h"
#include "vexa/links/remote/rpc/CompletionQueueWithHandlerThread.h"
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
    /** The view's end: it says hello when it is made and goodbye when it is destroyed, and waits for neither.

        A processor that has no place for the view refuses it, and then the hello is said again after a pause that
        grows to a few seconds, until the view is let in or the announcement is destroyed. So it is when the processor
        does not answer in time or cannot be reached. It may have heard the hello all the same, and then hears it again;
        since it keeps one link for each view, the second hello takes the place of the first.

        A processor keeps one connection for each view, so an old link's goodbye must not end a new link: it never
        arrives after a later hello, and is not said while another link stands.
    */
    class Announcement
    {
    public:
        /** Shared by all that one view announces to one processor. */
        struct Series
        {
            std::shared_ptr<CallSequence> order = std::make_shared<CallSequence>();
            int numStanding = 0;
        };

        Announcement (const Endpoint& view, const std::shared_ptr<grpc::Channel>& channel, Series& sharedSeries);
        ~Announcement();

    private:
        class Hello;

        const Endpoint& endpoint;
        Series& series;
        const SharedClientQueue clientQueue;
        const std::unique_ptr<ServiceClient<wire::ConnectionManagement>> client;
        const std::shared_ptr<Hello> hello;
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
