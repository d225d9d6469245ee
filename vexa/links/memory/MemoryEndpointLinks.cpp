/*
 * Ties a view or a processor to another processor in the same process. Actions for that processor
 * go through the base's actionsSender, while actions and packets for a view pass through a twin
 * that the processor's viewLinkManager shares. The constructors register these parts with the
 * processor, and detach, reached from breakLink or a subclass destructor, takes them out again.
 * Requests that can no longer be met go to brokenLinkHelper.
 */
#include "vexa/links/memory/MemoryEndpointLinks.h"

#include "vexa/links/ProcessorSideViewLinkManager.h"
#include "vexa/links/memory/MemoryResources.h"

#include <utility>

namespace vexa
{
template <std::derived_from<EndpointLinkToMainEntity> Interface>
MemoryLinkToProcessor<Interface>::MemoryLinkToProcessor (Endpoint& local,
                                                         const std::shared_ptr<MemoryProcessorEndpoint>& processor,
                                                         LinkSide side)
    : brokenLinkHelper (*this, processor->copyDescription()),
      localEndpoint (local),
      processorEndpoint (processor),
      actionsSender (side)
{
    actionsSender.addReceiver (&processor->actionsReceiver);
}

template <std::derived_from<EndpointLinkToMainEntity> Interface>
std::shared_ptr<MemoryProcessorEndpoint> MemoryLinkToProcessor<Interface>::getLiveProcessor() const
{
    // The shared pointer keeps the processor alive through the check and for the caller's use. A
    // closed processor counts as gone, even while others still hold it.
    const auto processor = processorEndpoint.lock();
    return processor != nullptr && ! processor->isClosed() ? processor : nullptr;
}

template <std::derived_from<EndpointLinkToMainEntity> Interface>
ActionsSender& MemoryLinkToProcessor<Interface>::getActionsSender()
{
    return isBroken() ? brokenLinkHelper.reportActionsSender (actionsSender.side) : actionsSender;
}

template <std::derived_from<EndpointLinkToMainEntity> Interface>
const EndpointDescription& MemoryLinkToProcessor<Interface>::endpointLinkedTo() const
{
    if (const auto processor = getLiveProcessor())
        return *processor;

    return brokenLinkHelper.reportEndpointLinkedTo();
}

template <std::derived_from<EndpointLinkToMainEntity> Interface>
void MemoryLinkToProcessor<Interface>::breakLink()
{
    // Once detached is set, further calls tell the listeners nothing. A false result from
    // notifyBreaking means that this link is destroyed, so no member may be touched after it.
    if (detached || ! notifyBreaking (*this))
        return;

    detach();
    // Comes last, because a listener may destroy the link here.
    notifyBroken (*this);
}

template <std::derived_from<EndpointLinkToMainEntity> Interface>
void MemoryLinkToProcessor<Interface>::detach()
{
    // Not getLiveProcessor(), since a processor that is closed but still exists has to be rid of
    // this link too.
    const auto processor = processorEndpoint.lock();

    if (processor == nullptr)
        return;

    // Declared after the shared pointer and so released before it, which matters if that pointer
    // is the last to hold the processor.
    const auto lock = processor->lockLinks();

    // Tests and sets in one step under the lock, so that the destructor does not repeat what
    // breakLink has done.
    if (std::exchange (detached, true))
        return;

    processor->removeLink (*this);
    actionsSender.removeReceiver (&processor->actionsReceiver);
    // A virtual call, which reaches the subclass only while that part of the object still exists.
    // From this base's own destructor it would run the empty default, which is why the subclass
    // destructors call detach().
    detachPartsFrom (*processor);
}

// The template's members are defined here and not in the header, so each Interface in use needs
// its own line, or its users will not link.
template class MemoryLinkToProcessor<EndpointLinkToMainEntity>;
template class MemoryLinkToProcessor<ViewToProcessorEndpointLink>;

//==============================================================================
MemoryProcessorToProcessorEndpointLink::MemoryProcessorToProcessorEndpointLink (
    MemoryProcessorEndpoint& local, const std::shared_ptr<MemoryProcessorEndpoint>& other)
    : MemoryLinkToProcessor (local, other, LinkSide::processor)
{
    // Left to the end of the subclass constructors, so that the processor learns of the link only
    // when its members are built.
    other->addLink (*this);
}

Resources::Listener& MemoryProcessorToProcessorEndpointLink::getResourcesListener()
{
    if (const auto other = getLiveProcessor())
        return other->resources;

    return brokenLinkHelper.reportResourcesListener (LinkSide::processor);
}

//==============================================================================
MemoryProcessorToViewEndpointLink::MemoryProcessorToViewEndpointLink (
    const std::shared_ptr<MemoryProcessorEndpoint>& processor,
    EndpointDescription view,
    MemoryActionsReceiver& receiverOfView)
    : processorEndpoint (processor),
      viewDescription (std::move (view)),
      viewReceiver (&receiverOfView)
{
    // The same address stays in viewReceiver, from which forgetView takes it to undo this.
    actionsSender.addReceiver (&receiverOfView);
}

//==============================================================================
MemoryViewToProcessorEndpointLink::MemoryViewToProcessorEndpointLink (
    MemoryPluginViewEndpoint& local, const std::shared_ptr<MemoryProcessorEndpoint>& processor)
    : MemoryLinkToProcessor (local, processor, LinkSide::view),
      twin (std::make_shared<MemoryProcessorToViewEndpointLink> (processor, local.copyDescription(), actionsReceiver)),
      parameterLink (
          std::make_unique<MemoryMessageThreadParameterLink> (processor->parameters, processor->parameterIdRegistry))
{
    // The twin already knows actionsReceiver, so from here on the processor's actions and packets
    // can reach the view.
    processor->viewLinkManager.addViewLink (twin);
    processor->addLink (*this);
}

void MemoryViewToProcessorEndpointLink::detachPartsFrom (MemoryProcessorEndpoint& processor)
{
    // Sets the twin's viewReceiver to null first, so that a controller still holding the twin
    // finds it broken and sends nothing to the view's receiver.
    twin->forgetView();
    processor.viewLinkManager.removeViewLink (twin.get());
    // Built on the processor's own parameters and registry, so it goes while detach still holds
    // the processor.
    parameterLink.reset();
}

Resources::Listener& MemoryViewToProcessorEndpointLink::getResourcesListener()
{
    if (const auto processor = getLiveProcessor())
        return processor->resources.getViewEndpointListener();

    return brokenLinkHelper.reportResourcesListener (LinkSide::view);
}

ParameterLink& MemoryViewToProcessorEndpointLink::getParameters()
{
    return parameterLink != nullptr ? *parameterLink : brokenLinkHelper.reportParameters();
}

stream::Consumer& MemoryViewToProcessorEndpointLink::getStreamConsumer()
{
    // The twin's memoryStream is also the producer on the processor's side, so what is pushed
    // there is consumed here.
    return isBroken() ? brokenLinkHelper.reportStreamConsumer() : twin->getStreamConsumer();
}

ProcessingGraph::ProcessorNode& MemoryViewToProcessorEndpointLink::getProcessorNode()
{
    if (const auto processor = getLiveProcessor())
        return processor->processorNode;

    return brokenLinkHelper.reportProcessorNode();
}
} // namespace vexa
