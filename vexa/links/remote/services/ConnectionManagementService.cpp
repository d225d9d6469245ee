#include "vexa/links/remote/services/ConnectionManagementService.h"

#include "vexa/links/remote/ProcessorEndpoint.h"
#include "vexa/links/remote/rpc/AsyncServerSideRPCRequestEvent.h"
#include "vexa/links/remote/rpc/ServiceClient.h"

namespace vexa::network
{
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
ConnectionManagementService::Announcement::Announcement (const Endpoint& view,
                                                         const std::shared_ptr<grpc::Channel>& channel,
                                                         Series& sharedSeries)
    : endpoint (view),
      series (sharedSeries),
      client (std::make_unique<ServiceClient<wire::ConnectionManagement>> (channel, series.order))
{
    client->call (&wire::ConnectionManagement::Stub::Asyncconncet_to, endpoint.copyDescription().toProto());
    ++series.numStanding;
}

ConnectionManagementService::Announcement::~Announcement()
{
    if (--series.numStanding == 0)
        client->call (&wire::ConnectionManagement::Stub::Asyncdisconnect_from, endpoint.copyDescription().toProto());
}
} // namespace vexa::network
