/*
 * Sets up a view's endpoint and makes its links, each on a channel of its own.
 */
#include "vexa/links/remote/ViewEndpoint.h"

#include "vexa/links/remote/RemoteEndpointLinks.h"
#include "vexa/links/remote/rpc/Channels.h"

namespace vexa::network
{
ViewEndpoint::ViewEndpoint (Entity& owner, std::string_view endpointId)
    : Endpoint (owner, EndpointType::remote, endpointId, makeEndpointAddress (owner, endpointId))
{}

std::unique_ptr<EndpointLink> ViewEndpoint::connectTo (const EndpointDescription& remote)
{
    // Another type of endpoint, or an address without the "unix:" prefix, ends in null.
    if (remote.type == EndpointType::remote)
        if (const auto channel = createLocalChannel (remote.endpointAddress))
            return std::make_unique<ViewToProcessorEndpointLinkImpl> (*this, remote, channel);

    return nullptr;
}

void ViewEndpoint::clone (Entity& target, std::string_view newId) const
{
    // Only the new id is handed over, so parameter values, resources and links stay behind.
    target.addEndpoint<ViewEndpoint> (newId);
}
} // namespace vexa::network
