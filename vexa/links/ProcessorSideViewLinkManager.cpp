/*
 * Holds the links to the views twice: links owns them under linksMutex, and viewList has raw
 * pointers that the proxies go through without that mutex. Stream sizes and providers are also
 * remembered by stream id, so that admit can repeat the setup on a view that joins later. A view
 * is set up before it enters viewList, and leaves viewList before its owner in links is dropped,
 * so the raw pointers stay valid.
 */
#include "vexa/links/ProcessorSideViewLinkManager.h"

#include "vexa/core/EndpointDescription.h"

namespace vexa
{
void detail::ProxyActionsSender::issueAction (std::string_view id, ActionArguments arguments)
{
    // The arguments are not moved, since the next view needs them too.
    views.forEach ([&] (auto* view) { view->getActionsSender().issueAction (id, arguments); });
}

//==============================================================================
void ProcessorSideViewLinkManager::ProxyStreamProducer::push (std::string_view streamId,
                                                              std::span<const std::byte> packet)
{
    views.forEach ([&] (auto* view) { view->getStreamProducer().push (streamId, packet); });
}

bool ProcessorSideViewLinkManager::ProxyStreamProducer::hasSubscriber (std::string_view streamId)
{
    return views.anyOf ([&] (auto* view) { return view->getStreamProducer().hasSubscriber (streamId); });
}

void ProcessorSideViewLinkManager::ProxyStreamProducer::setPreparePayloadProvider (std::string_view streamId,
                                                                                   PayloadProvider provider)
{
    // The lock spans both the loop and the record. A view admitted by another thread therefore
    // gets the provider either from the loop, if it is in the list already, or from the map, if it
    // comes after.
    const std::scoped_lock lock (setupMutex);
    views.forEach ([&] (auto* view) { view->getStreamProducer().setPreparePayloadProvider (streamId, provider); });
    // Moved only now that the views have had their copies. A later call for the same id replaces
    // this provider.
    providers[std::string (streamId)] = std::move (provider);
}

void ProcessorSideViewLinkManager::ProxyStreamProducer::prepare (std::string_view streamId, std::size_t packetSize)
{
    const std::scoped_lock lock (setupMutex);
    views.forEach ([&] (auto* view) { view->getStreamProducer().prepare (streamId, packetSize); });
    packetSizes[std::string (streamId)] = packetSize;
}

void ProcessorSideViewLinkManager::ProxyStreamProducer::admit (EndpointLinkToView& view)
{
    const std::scoped_lock lock (setupMutex);

    for (const auto& [streamId, packetSize] : packetSizes)
        view.getStreamProducer().prepare (streamId, packetSize);

    for (const auto& [streamId, provider] : providers)
        view.getStreamProducer().setPreparePayloadProvider (streamId, provider);

    views.push (&view);
}

//==============================================================================
void ProcessorSideViewLinkManager::addViewLink (std::shared_ptr<EndpointLinkToView> link)
{
    // admit takes setupMutex while this lock is held, so code that holds setupMutex must not go on
    // to take linksMutex.
    const std::scoped_lock lock (linksMutex);

    links.reserve (links.size() + 1); // so that nothing can fail once the audio thread sees the link
    streamProxy.admit (*link);
    links.push_back (std::move (link));
}

void ProcessorSideViewLinkManager::removeViewLink (EndpointLinkToView* link)
{
    // Done before linksMutex is taken, because it may wait for a visitor on another thread, and
    // that visitor may itself need the mutex for getViewLinks or findViewLink. Holding it here
    // would deadlock the two.
    viewList.remove (link);

    const std::scoped_lock lock (linksMutex);
    std::erase_if (links, [link] (const auto& kept) { return kept.get() == link; });
}

std::vector<std::shared_ptr<EndpointLinkToView>> ProcessorSideViewLinkManager::getViewLinks() const
{
    const std::scoped_lock lock (linksMutex);
    // A copy, whose shared pointers keep the links alive for the caller even if they are removed
    // meanwhile.
    return links;
}

std::shared_ptr<EndpointLinkToView> ProcessorSideViewLinkManager::findViewLink (const EndpointDescription& view) const
{
    const std::scoped_lock lock (linksMutex);

    for (const auto& link : links)
        if (link->endpointLinkedTo() == view)
            return link;

    return nullptr;
}

void ProcessorSideViewLinkManager::forEachViewLink (const Visitor& visit)
{
    viewList.forEach ([&visit] (auto* link) { visit (*link); });
}

bool ProcessorSideViewLinkManager::forViewLink (const EndpointDescription& view, const Visitor& visit)
{
    // The predicate is also the action: the matching link is visited while the list is still being
    // read, and its true result becomes the method's.
    return viewList.anyOf (
        [&] (auto* link)
        {
            const bool matches = link->endpointLinkedTo() == view;

            if (matches)
                visit (*link);

            return matches;
        });
}
} // namespace vexa
