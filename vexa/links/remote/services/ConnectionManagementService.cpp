#include "vexa/links/remote/services/ConnectionManagementService.h"

#include "vexa/core/threading/MessageThreadTimer.h"
#include "vexa/links/remote/ProcessorEndpoint.h"
#include "vexa/links/remote/rpc/AsyncServerSideRPCRequestEvent.h"
#include "vexa/links/remote/rpc/ServiceClient.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <mutex>
#include <optional>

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
        [this] (const Request& view, const CallMetadata& metadata)
        { endpoint.onRemoteEndpointConnected (EndpointDescription::fromProto (view), metadata.link); });

    AsyncServerSideRPCRequestEvent<Service, Request, &Service::Requestdisconnect_from>::arm (
        *this, *service,
        [this] (const Request& view, const CallMetadata& metadata)
        { endpoint.onRemoteEndpointDisconnected (EndpointDescription::fromProto (view), metadata.link); });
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
           std::shared_ptr<CallSequence> sharedSequence,
           std::string nameOfLink,
           std::vector<std::function<void()>> letLinkCallsThrough)
        : clientQueue (queue),
          endpoint (view),
          stub (wire::ConnectionManagement::NewStub (channel)),
          sequence (std::move (sharedSequence)),
          linkName (std::move (nameOfLink)),
          letThrough (std::move (letLinkCallsThrough))
    {}

    /** Message thread. */
    void say()
    {
        const auto request = endpoint.copyDescription().toProto();

        clientQueue.startCallAndReadStatus (
            sequence->takeNextPlace(),
            [&] (auto& context, auto& queue)
            {
                context.AddMetadata (linkKey, linkName);
                return stub->Asyncconncet_to (&context, request, &queue);
            },
            [hello = shared_from_this()] (const grpc::Status& status)
            {
                if (mayLinkLater (status))
                    hello->sayAgainLater();
                else
                    hello->letTheLinkCallsThrough();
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
    // On the client queue's thread, once the answer is final. Even once the announcement has gone, since a processor
    // that took the link hears its goodbye after the hello. One that refused it refuses the calls too, and one of
    // another make may know nothing of hellos and take the calls all the same.
    void letTheLinkCallsThrough()
    {
        std::vector<std::function<void()>> due;

        {
            const std::scoped_lock lock (mutex);
            due = std::exchange (letThrough, {});
        }

        for (const auto& each : due)
            each();
    }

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
    const std::string linkName;

    std::mutex mutex;
    std::vector<std::function<void()>> letThrough;
    bool stopped = false;
    std::chrono::milliseconds pause = firstPauseAfterRefusal;
    MessageThreadTimer timer { [this]
                               {
                                   timer.stop();
                                   say();
                               } };
};

namespace
{
std::vector<std::function<void()>> holdUntilLinked (const std::vector<std::shared_ptr<OutgoingCalls>>& linkCalls)
{
    std::vector<std::function<void()>> letThrough;

    for (const auto& calls : linkCalls)
        letThrough.push_back (calls->holdUntilLetThrough());

    return letThrough;
}

constexpr char linkNumberSeparator = ':';
} // namespace

ConnectionManagementService::Announcement::Announcement (const Endpoint& view,
                                                         const std::shared_ptr<grpc::Channel>& channel,
                                                         Series& sharedSeries,
                                                         const std::string& linkName,
                                                         const std::vector<std::shared_ptr<OutgoingCalls>>& linkCalls)
    : endpoint (view),
      series (sharedSeries),
      client (std::make_unique<ServiceClient<wire::ConnectionManagement>> (
          std::make_shared<OutgoingCalls> (channel, series.order, linkName))),
      hello (std::make_shared<Hello> (*clientQueue, view, channel, series.order, linkName, holdUntilLinked (linkCalls)))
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

std::string ConnectionManagementService::Announcement::makeLinkName (std::string_view prefix, std::uint64_t number)
{
    return std::string (prefix) + linkNumberSeparator + std::to_string (number);
}

// Names from another view endpoint, or that were not made here, have no order.
bool ConnectionManagementService::Announcement::isOlderLink (std::string_view link, std::string_view other)
{
    const auto split = [] (std::string_view name) -> std::pair<std::string_view, std::optional<std::uint64_t>>
    {
        const auto separator = name.rfind (linkNumberSeparator);
        std::uint64_t number = 0;

        if (separator == name.npos
            || std::from_chars (name.data() + separator + 1, name.data() + name.size(), number).ec != std::errc())
            return { name, std::nullopt };

        return { name.substr (0, separator), number };
    };

    const auto [prefix, number] = split (link);
    const auto [otherPrefix, otherNumber] = split (other);
    return number.has_value() && otherNumber.has_value() && prefix == otherPrefix && *number < *otherNumber;
}
} // namespace vexa::network
