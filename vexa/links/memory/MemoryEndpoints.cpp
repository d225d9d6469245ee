/*
 * Links views and processors to a processor in the same process by its address, and breaks those
 * links when an endpoint closes. connectTo looks the address up in the MemoryEndpointRegistry,
 * then makes the kind of link that suits the caller's side while it holds the found processor's
 * links lock. The same lock guards the list that addLink and removeLink keep and that
 * breakAllLinks empties. An endpoint goes from open through closing to closed, and never returns
 * to open.
 */
#include "vexa/links/memory/MemoryEndpoints.h"

#include "vexa/links/ProcessorSideViewLinkManager.h"
#include "vexa/links/memory/MemoryEndpointLinks.h"
#include "vexa/links/memory/MemoryEndpointRegistry.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <optional>

namespace vexa
{
namespace
{
std::string makeEndpointId()
{
    return Identity::createRandom().uuid;
}

template <typename Link, typename LocalEndpoint>
std::unique_ptr<EndpointLink> linkToProcessor (LocalEndpoint& local, const EndpointDescription& remote)
{
    // Null both for an unknown address and for an endpoint that is no processor. The shared
    // pointer keeps the processor endpoint alive while the link is made.
    const auto processor = std::dynamic_pointer_cast<MemoryProcessorEndpoint> (MemoryEndpointRegistry::find (remote));

    if (processor == nullptr)
        return nullptr;

    // Held from the check to the end of the link's construction. breakAllLinks changes the state
    // under the same lock, so a link can't slip in after the list has been emptied. Being declared
    // after processor, the lock is released before this reference is let go.
    const auto lock = processor->lockLinks();
    return processor->acceptsLinks() ? std::make_unique<Link> (local, processor) : nullptr;
}
} // namespace

void MemoryEndpointBase::addLink (LinkBase& link)
{
    const auto lock = lockLinks();

    // A link that is added twice is listed once, so breakAllLinks doesn't visit it again after
    // breakLink may have destroyed it.
    if (std::find (links.begin(), links.end(), &link) == links.end())
        links.push_back (&link);
}

void MemoryEndpointBase::removeLink (LinkBase& link)
{
    // The mutex is recursive, so a link may call this while breakAllLinks holds the lock on the
    // same thread. A link that is no longer listed changes nothing.
    const auto lock = lockLinks();
    std::erase (links, &link);
}

void MemoryEndpointBase::breakAllLinks()
{
    const auto lock = lockLinks();
    // Set before the first link breaks, so that an attempt to link from within breakLink, which
    // the recursive mutex would let in, is refused.
    state = State::closing;

    // Breaking one link may destroy it, and others with it.
    while (! links.empty())
    {
        // Taken off the list before it is broken, since the pointer may dangle afterwards. With A,
        // B and C listed, C goes first; if that also removes B, the next round finds A.
        auto* link = links.back();
        links.pop_back();
        link->breakLink();
    }

    state = State::closed;
}

//==============================================================================
MemoryProcessorEndpoint::MemoryProcessorEndpoint (Entity& owner,
                                                  ProcessorSideViewLinkManager& viewLinks,
                                                  MemoryActionsReceiver& receiver,
                                                  MemoryResources& resourceStore,
                                                  auto_generated::Parameters& parameterSet,
                                                  ParameterIdRegistry& registry,
                                                  ProcessingGraph::ProcessorNode& node)
    : Endpoint (owner, EndpointType::inMemory, makeEndpointId(), owner.uuid),
      viewLinkManager (viewLinks),
      resources (resourceStore),
      parameters (parameterSet),
      parameterIdRegistry (registry),
      processorNode (node),
      actionsReceiver (receiver)
{}

std::unique_ptr<EndpointLink> MemoryProcessorEndpoint::connectTo (const EndpointDescription& remote)
{
    return linkToProcessor<MemoryProcessorToProcessorEndpointLink> (*this, remote);
}

void MemoryProcessorEndpoint::closeLinks()
{
    // A repeated call ends here, before it could wait for the message manager.
    if (isClosed())
        return;

    // A view whose link breaks detaches its widgets, whichever thread the host deletes the processor on.
    // Once the message loop has been told to quit, the lock can never be had, and JUCE would try for ever.
    std::optional<juce::MessageManagerLock> messageManagerLock;
    // Null in a process without a message manager, and asking this way doesn't create one during
    // teardown.
    const auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();

    if (messageManager != nullptr && ! messageManager->hasStopMessageBeenSent()
        && ! viewLinkManager.getViewLinks().empty())
        messageManagerLock.emplace();

    // The links lock is taken inside the message manager's lock. The other way round, a message
    // thread waiting in linkToProcessor for the links and this thread waiting for the message
    // manager would block each other for ever.
    breakAllLinks();
}

std::shared_ptr<MemoryProcessorEndpoint> createMemoryProcessorEndpoint (Entity& entity,
                                                                        ProcessorSideViewLinkManager& viewLinkManager,
                                                                        MemoryActionsReceiver& actionsReceiver,
                                                                        MemoryResources& resources,
                                                                        auto_generated::Parameters& parameters,
                                                                        ParameterIdRegistry& parameterIdRegistry,
                                                                        ProcessingGraph::ProcessorNode& processorNode)
{
    return entity.addEndpoint<MemoryProcessorEndpoint> (viewLinkManager, actionsReceiver, resources, parameters,
                                                        parameterIdRegistry, processorNode);
}

//==============================================================================
MemoryPluginViewEndpoint::MemoryPluginViewEndpoint (Entity& owner) : MemoryPluginViewEndpoint (owner, makeEndpointId())
{}

// The owner's uuid serves as the address, as for the processor endpoint, so in-memory endpoints of
// one entity are told apart by id alone.
MemoryPluginViewEndpoint::MemoryPluginViewEndpoint (Entity& owner, std::string_view endpointId)
    : Endpoint (owner, EndpointType::inMemory, endpointId, owner.uuid)
{}

std::unique_ptr<EndpointLink> MemoryPluginViewEndpoint::connectTo (const EndpointDescription& remote)
{
    return linkToProcessor<MemoryViewToProcessorEndpointLink> (*this, remote);
}

void MemoryPluginViewEndpoint::clone (Entity& target, std::string_view newId) const
{
    // Only the new id is passed on. The links stay with this endpoint, and the new one starts open
    // with none.
    target.addEndpoint<MemoryPluginViewEndpoint> (newId);
}
} // namespace vexa
