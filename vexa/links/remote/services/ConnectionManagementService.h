#pragma once

#include "vexa/links/remote/rpc/CallOrder.h"
#include "vexa/links/remote/rpc/CompletionQueueWithHandlerThread.h"
#include "vexa/links/remote/rpc/EndpointService.h"
#include "vexa/links/remote/rpc/OutgoingCalls.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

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

        Each link has a name, which its hello, its goodbye and all its calls carry (see linkKey), and which tells the
        links of one view endpoint apart and in the order in which they were made. A processor takes the calls of the
        links whose hellos it took, and no others, so what was sent toward a processor that has gone reaches none that
        serves at its address afterwards. The link's calls wait until its hello has been answered for good.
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

        /** @param linkName   see makeLinkName()
            @param linkCalls  the link's lines, which are held back until the processor has answered the hello, and are
                              dropped if it never does
        */
        Announcement (const Endpoint& view,
                      const std::shared_ptr<grpc::Channel>& channel,
                      Series& sharedSeries,
                      const std::string& linkName,
                      const std::vector<std::shared_ptr<OutgoingCalls>>& linkCalls);
        ~Announcement();

        /** The name of a view endpoint's next link: the same prefix for all its links, and a number that grows. */
        static std::string makeLinkName (std::string_view prefix, std::uint64_t number);

        /** Whether that link of a view was made before the other, both names being from makeLinkName(). */
        static bool isOlderLink (std::string_view link, std::string_view other);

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
