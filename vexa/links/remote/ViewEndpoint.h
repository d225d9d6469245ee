#pragma once

#include "vexa/links/BrokenLinkHelper.h"
#include "vexa/links/Entity.h"
#include "vexa/links/remote/rpc/GrpcServerHolder.h"
#include "vexa/links/remote/services/ActionsClientAndService.h"
#include "vexa/links/remote/services/ConnectionManagementService.h"
#include "vexa/links/remote/services/ParameterClientAndService.h"
#include "vexa/links/remote/services/RemoteResources.h"

#include <cstdint>
#include <map>
#include <string>

namespace vexa::network
{
/** From where a view links to a processor in another process. Message thread.

    It holds copies of the processor's parameters and resources, which all its links share. Don't destroy it from a
    listener or a handler that it is calling.
*/
class ViewEndpoint final : public Endpoint
{
public:
    /** Starts serving. Throws if makeEndpointAddress() does, or if the address cannot be bound. */
    ViewEndpoint (Entity& owner, std::string_view endpointId);

    /** The link is a ViewToProcessorEndpointLink, and must not outlive this endpoint. Null unless the other endpoint is
        a remote one on this machine; whether it is still there is not checked. */
    std::unique_ptr<EndpointLink> connectTo (const EndpointDescription& remote) override;

    void clone (Entity& target, std::string_view newId) const override;

    /** Nothing to do: the links belong to whoever asked for them. */
    void closeLinks() override {}

private:
    friend class ViewToProcessorEndpointLinkImpl;

    auto_generated::Parameters parameters;
    DummyStreamConsumer streamConsumer;
    ResourceListener resourceListener;
    ActionsClientAndService actionsService { LinkSide::view };
    ParameterClientAndService parameterService { parameters, id };
    std::map<std::string, ConnectionManagementService::Announcement::Series> announcementsByAddress;
    const std::string linkNamePrefix = juce::Uuid().toString().toStdString();
    std::uint64_t numLinksMade = 0;

    // Last, so that no call finds the services missing.
    GrpcServerHolder server { endpointAddress, { &resourceListener, &actionsService, &parameterService } };
};
} // namespace vexa::network
