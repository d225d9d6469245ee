#pragma once

#include "vexa/links/Entity.h"
#include "vexa/links/ProcessorSideViewLinkManager.h"
#include "vexa/links/remote/rpc/Channels.h"
#include "vexa/links/remote/rpc/GrpcServerHolder.h"
#include "vexa/links/remote/services/ActionsClientAndService.h"
#include "vexa/links/remote/services/ConnectionManagementService.h"
#include "vexa/links/remote/services/ParameterClientAndService.h"
#include "vexa/links/remote/services/RemoteResources.h"

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>

namespace vexa::network
{
/** Serves a processor to views in other processes. The processor's parts have to outlive its entity.

    A view's link lasts until the view says goodbye, or connects anew, or cannot be reached for a while
    (UnreachablePeerCheck::patience). Until then, what is sent to a view that is out of reach is dropped. A view that
    says goodbye or is given up on leaves none of its gestures open, while one that connects anew keeps them. A view
    that names itself begins gestures only while it is linked, so a begin that arrives after its goodbye, which travels
    apart from it, is ignored.

    A view that names its links (see ConnectionManagementService::Announcement) is served only through those of them
    whose hellos this endpoint took: the calls of a link that said hello to another processor, such as one that served
    at this address before, are refused. The calls of an older link that it took still count, so that what a view sent
    just before it linked anew is not lost, but only the goodbye of the newest link is heard, and a hello of a link
    older than that is refused.

    The views that give no name with their calls cannot be told apart, so their gestures last while a linked view may
    be one of them: one that has given no name with a parameter call since it linked, connecting anew aside. They end
    as the last such view goes or gives its name, and while there is none a begin without a name is ignored. So the
    last view to go leaves no gesture of the views open.
*/
class ProcessorEndpoint final : public Endpoint
{
public:
    /** The most views linked at a time. Those that announce themselves beyond it are refused until one has gone. */
    static constexpr std::size_t maxViews = 16;

    /** Starts serving. Any thread. Throws if makeEndpointAddress() does, or if the address cannot be bound.

        @param onChannelStateChanged  hears of the connections to the views coming and going
    */
    ProcessorEndpoint (Entity& owner,
                       std::string_view endpointId,
                       ProcessorSideViewLinkManager& viewLinks,
                       Resources::Listener& resources,
                       auto_generated::Parameters& parameters,
                       ChannelMonitoringClient::Callback onChannelStateChanged = nullptr);

    ~ProcessorEndpoint() override { closeLinks(); }

    /** Where the actions of the remote views arrive. */
    ActionsReceiver& getActionsReceiver() noexcept { return actionsService; }

    /** Always null: it is the views that make the links. */
    std::unique_ptr<EndpointLink> connectTo (const EndpointDescription&) override { return nullptr; }

    /** Stops serving for good, and lets go of the processor's parts. Any thread, but not from a listener or a handler
        that this endpoint is calling. */
    void closeLinks() override;

private:
    friend class ConnectionManagementService;

    /** @throws std::invalid_argument if the view's address is not on this machine
        @throws std::length_error      if maxViews other views are linked
    */
    void onRemoteEndpointConnected (std::shared_ptr<EndpointDescription> view, std::string_view viewLink);
    void onRemoteEndpointDisconnected (const std::shared_ptr<EndpointDescription>& view, std::string_view link);
    bool takesCallsOf (std::string_view link) const;
    void rememberNewestLink (const std::string& viewId, std::string_view link);
    void forgetLinksOfViewsThatHaveGoneBeyondBounds (std::string_view viewToKeep);
    void letGo (const std::string& viewId);
    void disconnect (const std::string& viewId);

    void noteNameGivenBy (std::string_view viewId);
    bool anyViewMayGiveNoName() const;
    void endGesturesThatNoViewCouldHold();

    JUCE_DECLARE_WEAK_REFERENCEABLE (ProcessorEndpoint)

    // Copies of the entity's description keep this endpoint alive, so closeLinks() ends whatever is optional here.
    std::optional<ResourceForwarder> resourceForwarder;
    ChannelMonitoringClient channelMonitoring;
    ActionsClientAndService actionsService { LinkSide::processor };
    std::optional<ParameterClientAndService> parameterService;
    std::map<std::string, std::function<void()>, std::less<>> disconnectFunctions;

    /** The links of one view endpoint whose hellos were taken, all those made from the oldest to the newest. */
    struct LinksTaken
    {
        std::string oldest;
        std::string newest;
    };

    /** For each view that names its links, kept after its goodbye for the calls that it made before. */
    std::map<std::string, LinksTaken, std::less<>> linksTaken;

    /** Those of the linked views that have given their names with their calls. */
    std::set<std::string, std::less<>> viewsThatGaveTheirNames;
    UnreachablePeerCheck unreachableViews { [this] (const auto& viewId) { letGo (viewId); } };
    ProcessorSideViewLinkManager& viewLinkManager;
    ConnectionManagementService connectionService { *this };
    std::optional<GrpcServerHolder> server;
};
} // namespace vexa::network
