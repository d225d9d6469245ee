/*
 * Implements both ends of a remote link. The view's end names itself, makes separate outgoing
 * calls for actions and parameters under that name, and uses its endpoint's shared services. The
 * processor's end owns its sender until it is broken, then answers through a helper.
 */
#include "vexa/links/remote/RemoteEndpointLinks.h"

#include "vexa/links/remote/rpc/OutgoingCalls.h"

namespace vexa::network
{
// Members are initialised in the order the header declares them: the name before the calls that
// carry it, and those before the announcement and the clients. The counter goes up first, so an
// endpoint's first link gets 1. Links to one address share a series, which the map creates on
// first use.
ViewToProcessorEndpointLinkImpl::ViewToProcessorEndpointLinkImpl (ViewEndpoint& local,
                                                                  EndpointDescription processor,
                                                                  const std::shared_ptr<grpc::Channel>& channel)
    : localEndpoint (local),
      processorDescription (std::move (processor)),
      linkName (ConnectionManagementService::Announcement::makeLinkName (local.linkNamePrefix, ++local.numLinksMade)),
      actionCalls (std::make_shared<OutgoingCalls> (channel, nullptr, linkName)),
      parameterCalls (std::make_shared<OutgoingCalls> (channel, nullptr, linkName)),
      announcement (local,
                    channel,
                    local.announcementsByAddress[processorDescription.endpointAddress],
                    linkName,
                    { actionCalls, parameterCalls }),
      actionsSender (local.actionsService.createSender (actionCalls)),
      parameterClient (local.parameterService.addClient (parameterCalls))
{}

ViewToProcessorEndpointLinkImpl::~ViewToProcessorEndpointLinkImpl()
{
    // Runs before the members are destroyed, so the link still holds its calls here.
    localEndpoint.parameterService.removeClient (parameterClient);
}

//==============================================================================
ProcessorToViewEndpointLink::ProcessorToViewEndpointLink (ProcessorEndpoint& local,
                                                          EndpointDescription view,
                                                          std::unique_ptr<ActionsSender> sender)
    : localEndpoint (&local),
      viewDescription (std::move (view)),
      actionsSender (std::move (sender))
{}

ActionsSender& ProcessorToViewEndpointLink::getActionsSender()
{
    return broken ? brokenLinkHelper.reportActionsSender (LinkSide::processor) : *actionsSender;
}

const EndpointDescription& ProcessorToViewEndpointLink::endpointLinkedTo() const
{
    return broken ? brokenLinkHelper.reportEndpointLinkedTo() : viewDescription;
}

void ProcessorToViewEndpointLink::breakLink()
{
    // Listeners hear of it while the sender still works. Breaking again changes nothing.
    if (broken || ! notifyBreaking (*this))
        return;

    // Set before the sender goes, so that getActionsSender() does not dereference null.
    broken = true;
    actionsSender.reset();
}
} // namespace vexa::network
