#include "vexa/links/remote/ProcessorEndpoint.h"

#include "vexa/links/remote/RemoteEndpointLinks.h"
#include "vexa/links/remote/rpc/OutgoingCalls.h"

#include <algorithm>
#include <stdexcept>

namespace vexa::network
{
namespace
{
constexpr std::size_t maxLinksRemembered = 4 * ProcessorEndpoint::maxViews;

// Our views' ids and names take a few dozen bytes each, but a caller may make up names as long as a call can carry.
constexpr std::size_t maxBytesOfLinksRememberedForViewsThatHaveGone = maxLinksRemembered * 256;
} // namespace

ProcessorEndpoint::ProcessorEndpoint (Entity& owner,
                                      std::string_view endpointId,
                                      ProcessorSideViewLinkManager& viewLinks,
                                      Resources::Listener& resources,
                                      auto_generated::Parameters& parameters,
                                      ChannelMonitoringClient::Callback onChannelStateChanged)
    : Endpoint (owner, EndpointType::remote, endpointId, makeEndpointAddress (owner, endpointId)),
      resourceForwarder (std::in_place, resources),
      channelMonitoring (*this, std::move (onChannelStateChanged)),
      parameterService (std::in_place, parameters),
      viewLinkManager (viewLinks)
{
    parameterService->hasTheFinalSay = true;
    parameterService->isLinked = [this] (std::string_view viewId)
    { return viewId.empty() ? anyViewMayGiveNoName() : disconnectFunctions.contains (viewId); };
    parameterService->heardFrom = [this] (std::string_view viewId) { noteNameGivenBy (viewId); };

    for (auto* service : std::initializer_list<EndpointService*> { &actionsService, &*parameterService })
        service->takesCallsOf = [this] (std::string_view link) { return takesCallsOf (link); };

    const std::initializer_list<EndpointService*> services { &connectionService, &actionsService, &*parameterService };
    server.emplace (endpointAddress, services);
}

void ProcessorEndpoint::closeLinks()
{
    server.reset();
    unreachableViews.shutDown();

    while (! disconnectFunctions.empty())
        disconnect (disconnectFunctions.begin()->first);

    parameterService.reset();
    resourceForwarder.reset();
}

void ProcessorEndpoint::onRemoteEndpointConnected (std::shared_ptr<EndpointDescription> view, std::string_view viewLink)
{
    if (disconnectFunctions.size() >= maxViews && ! disconnectFunctions.contains (view->id))
        throw std::length_error ("No more views can be linked");

    const auto channel = createLocalChannel (view->endpointAddress);

    if (channel == nullptr)
        throw std::invalid_argument ("A view has to listen on a unix-domain socket");

    if (const auto taken = linksTaken.find (view->id);
        taken != linksTaken.end()
        && ConnectionManagementService::Announcement::isOlderLink (viewLink, taken->second.newest))
        throw std::invalid_argument ("A newer link of this view has said hello");

    rememberNewestLink (view->id, viewLink);

    disconnect (view->id);

    channelMonitoring.connectToRemoteListener (channel, view);
    unreachableViews.watch (view->id, channel);

    // One line, so that the view hears everything in the order in which it happened.
    const auto calls = std::make_shared<OutgoingCalls> (channel);
    const auto* resourceStub = resourceForwarder->addResourceStub (calls);
    auto sender = actionsService.createSender (calls);
    const auto* parameterClient = parameterService->addClient (calls, view->id);

    const auto link = std::make_shared<ProcessorToViewEndpointLink> (*this, *view, std::move (sender));
    viewLinkManager.addViewLink (link);

    disconnectFunctions[view->id] = [=, this]
    {
        channelMonitoring.disconnectFromRemoteListener (*channel);
        viewLinkManager.removeViewLink (link.get());
        link->breakLink();
        resourceForwarder->removeResourceStub (resourceStub);
        parameterService->removeClient (parameterClient);

        // Were the view to link anew, what still waits would reach it after what the new link brings.
        calls->stop();
    };
}

void ProcessorEndpoint::onRemoteEndpointDisconnected (const std::shared_ptr<EndpointDescription>& view,
                                                      std::string_view link)
{
    if (const auto taken = linksTaken.find (view->id);
        link.empty() || (taken != linksTaken.end() && taken->second.newest == link))
        letGo (view->id);
}

// A link made between two that were taken here said hello elsewhere if anywhere, since nothing else served here
// meanwhile.
bool ProcessorEndpoint::takesCallsOf (std::string_view link) const
{
    using Announcement = ConnectionManagementService::Announcement;

    return std::ranges::any_of (linksTaken,
                                [link] (const auto& entry)
                                {
                                    const auto& [oldest, newest] = entry.second;
                                    return link == newest || link == oldest
                                           || (Announcement::isOlderLink (oldest, link)
                                               && Announcement::isOlderLink (link, newest));
                                });
}

// Those of views that have gone are kept for their last calls, but not for ever, since callers may make up names.
void ProcessorEndpoint::rememberNewestLink (const std::string& viewId, std::string_view link)
{
    if (link.empty())
    {
        linksTaken.erase (viewId);
        return;
    }

    // The links that a view endpoint made before one whose hello was taken here, but not since it started anew.
    if (const auto taken = linksTaken.find (viewId);
        taken != linksTaken.end()
        && (taken->second.newest == link
            || ConnectionManagementService::Announcement::isOlderLink (taken->second.newest, link)))
        taken->second.newest = link;
    else
        linksTaken.insert_or_assign (viewId, LinksTaken { std::string (link), std::string (link) });

    forgetLinksOfViewsThatHaveGoneBeyondBounds (viewId);
}

void ProcessorEndpoint::forgetLinksOfViewsThatHaveGoneBeyondBounds (std::string_view viewToKeep)
{
    const auto hasGone = [this, viewToKeep] (const auto& taken)
    { return taken.first != viewToKeep && ! disconnectFunctions.contains (taken.first); };

    std::size_t bytesOfThoseThatHaveGone = 0;

    for (const auto& taken : linksTaken)
        if (hasGone (taken))
            bytesOfThoseThatHaveGone += taken.first.size() + taken.second.oldest.size() + taken.second.newest.size();

    if (linksTaken.size() > maxLinksRemembered
        || bytesOfThoseThatHaveGone > maxBytesOfLinksRememberedForViewsThatHaveGone)
        std::erase_if (linksTaken, hasGone);
}

// A view that has gone ends none of its gestures itself, and the host would stay inside them.
void ProcessorEndpoint::letGo (const std::string& viewId)
{
    disconnect (viewId);

    // An empty name is no name, and stands for the views that give none.
    if (! viewId.empty())
        parameterService->endGesturesOf (viewId);

    viewsThatGaveTheirNames.erase (viewId);
    endGesturesThatNoViewCouldHold();
    forgetLinksOfViewsThatHaveGoneBeyondBounds ({});
}

void ProcessorEndpoint::disconnect (const std::string& viewId)
{
    unreachableViews.forget (viewId);

    if (const auto entry = disconnectFunctions.extract (viewId))
        entry.mapped()();
}

// Only the names of linked views are kept, so a caller that makes names up holds nothing.
void ProcessorEndpoint::noteNameGivenBy (std::string_view viewId)
{
    if (! disconnectFunctions.contains (viewId) || viewsThatGaveTheirNames.contains (viewId))
        return;

    viewsThatGaveTheirNames.emplace (viewId);
    endGesturesThatNoViewCouldHold();
}

bool ProcessorEndpoint::anyViewMayGiveNoName() const
{
    return std::ranges::any_of (disconnectFunctions,
                                [this] (const auto& view) { return ! viewsThatGaveTheirNames.contains (view.first); });
}

void ProcessorEndpoint::endGesturesThatNoViewCouldHold()
{
    if (! anyViewMayGiveNoName())
        parameterService->endGesturesOf ({});
}
} // namespace vexa::network
