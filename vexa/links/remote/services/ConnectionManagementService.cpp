#include "vexa/links/remote/services/ConnectionManagementService.h"

#include "vexa/core/threading/MessageThreadTimer.h"
#include "vexa/links/remote/ProcessorEndpoint.h"
#include "vexa/links/remote/rpc/AsyncServerSideRPCRequestEvent.h"
#include "vexa/links/remote/rpc/ServiceClient.h"

#include <algorithm>
#include <chrono>
#include <mutex>

namespace vexa::network
{
namespace
{
// A view that is refused, or gets no answer, asks again after this pause, which doubles each time up to the longest.
constexpr std::chrono::milliseconds firstPauseAfterRefusal { 250 };
constexpr std::chrono::milliseconds longestPauseAfterRefusal { 2000 };

// A processor that has no place for the view, or that is stopped, busy or not yet serving. Any other answer is final:
// the view is linked, or the processor has refused it for good, or the view itself is going away.
bool mayLinkLater (const grpc::Status& status)
{
    const auto code = status.error_code();
    return code == grpc::StatusCode::RESOURCE_EXHAUSTED || code == grpc::StatusCode::DEADLINE_EXCEEDED
           || code == grpc::StatusCode::UNAVAILABLE;
}
} // namespace

struct ConnectionManagementService::Service final : wire::ConnectionManagement::AsyncService
{};

ConnectionManagementService::ConnectionManagementService (ProcessorEndpoint& served)
    : endpoint (served),
      service (std::make_unique<Service>())
{}

ConnectionManagementService::~ConnectionManagementService() = default;

grpc::Service& ConnectionManagementService::getGrpcService()
{
    return *service;
}

void ConnectionManagementService::enqueueFirstJob()
{
    using Request = proto::ipc::EndpointDescription;

    AsyncServerSideRPCRequestEvent<Service, Request, &Service::Requestconncet_to>::arm (
        *this, *service,
        [this] (const Request& view) { endpoint.onRemoteEndpointConnected (EndpointDescription::fromProto (view)); });

    AsyncServerSideRPCRequestEvent<Service, Request, &Service::Requestdisconnect_from>::arm (
        *this, *service,
        [this] (const Request& view)
        { endpoint.onRemoteEndpointDisconnected (EndpointDescription::fromProto (view)); });
}

//==============================================================================
/** The view's hello, which it says again while the processor has no place for it or does not answer. The hello under
    way shares it, and may end after the announcement.
*/
class ConnectionManagementService::Announcement::Hello final : public std::enable_shared_from_this<Hello>
{
public:
    Hello (CompletionQueueWithHandlerThread& queue,
           const Endpoint& view,
           const std::shared_ptr<grpc::Channel>& channel,
           std::shared_ptr<CallSequence> sharedSequence)
        : clientQueue (queue),
          endpoint (view),
          stub (wire::ConnectionManagement::NewStub (channel)),
          sequence (std::move (sharedSequence))
    {}

    /** Message thread. */
    void say()
    {
        const auto request = endpoint.copyDescription().toProto();

        clientQueue.startCallAndReadStatus (
            sequence->takeNextPlace(),
            [&] (auto& context, auto& queue) { return stub->Asyncconncet_to (&context, request, &queue); },
            [hello = shared_from_this()] (const grpc::Status& status)
            {
                if (mayLinkLater (status))
                    hello->sayAgainLater();
            });
    }

    /** Message thread. Once this returns, the hello is not said again. */
    void stop()
    {
        {
            const std::scoped_lock lock (mutex);
            stopped = true;
        }

        timer.shutDown();
    }

private:
    // On the client queue's thread.
    void sayAgainLater()
    {
        const std::scoped_lock lock (mutex);

        if (stopped)
            return;

        timer.start ((int) pause.count());
        pause = std::min (pause * 2, longestPauseAfterRefusal);
    }

    CompletionQueueWithHandlerThread& clientQueue;
    const Endpoint& endpoint;
    const std::unique_ptr<wire::ConnectionManagement::Stub> stub;
    const std::shared_ptr<CallSequence> sequence;

    std::mutex mutex;
    bool stopped = false;
    std::chrono::milliseconds pause = firstPauseAfterRefusal;
    MessageThreadTimer timer { [this]
                               {
                                   timer.stop();
                                   say();
                               } };
};

ConnectionManagementService::Announcement::Announcement (const Endpoint& view,
                                                         const std::shared_ptr<grpc::Channel>& channel,
                                                         Series& sharedSeries)
    : endpoint (view),
      series (sharedSeries),
      client (std::make_unique<ServiceClient<wire::ConnectionManagement>> (channel, series.order)),
      hello (std::make_shared<Hello> (*clientQueue, view, channel, series.order))
{
    hello->say();
    ++series.numStanding;
}

ConnectionManagementService::Announcement::~Announcement()
{
    hello->stop();

    if (--series.numStanding == 0)
        client->call (&wire::ConnectionManagement::Stub::Asyncdisconnect_from, endpoint.copyDescription().toProto());
}
} // namespace vexa::network
