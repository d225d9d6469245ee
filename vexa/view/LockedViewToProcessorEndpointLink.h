/*
 * Pairs a view's link with a read lock on it. The constructor takes the lock, each override passes
 * its call straight on to the wrapped link, and destruction gives the lock back. Releasing or
 * replacing the link takes the write lock, so another thread doing that waits until then.
 */
#pragma once

#include "vexa/core/links/EndpointLink.h"

#include <juce_core/juce_core.h>

namespace vexa
{
/** A view's link, which cannot be released or replaced while this object lives. Keep it for one block at most. */
class LockedViewToProcessorEndpointLink final : public ViewToProcessorEndpointLink
{
public:
    LockedViewToProcessorEndpointLink (const juce::ReadWriteLock& linkLock, ViewToProcessorEndpointLink& linkToUse)
        : readLock (linkLock),
          link (linkToUse)
    {}

    ActionsSender& getActionsSender() override { return link.getActionsSender(); }
    const EndpointDescription& endpointLinkedTo() const override { return link.endpointLinkedTo(); }
    Endpoint* getLocalEndpoint() const override { return link.getLocalEndpoint(); }
    bool isBroken() const override { return link.isBroken(); }
    void addListener (Listener* listener) override { link.addListener (listener); }
    void removeListener (Listener* listener) override { link.removeListener (listener); }
    Resources::Listener& getResourcesListener() override { return link.getResourcesListener(); }
    ParameterLink& getParameters() override { return link.getParameters(); }
    ActionsReceiver& getActionsReceiver() override { return link.getActionsReceiver(); }
    stream::Consumer& getStreamConsumer() override { return link.getStreamConsumer(); }
    ProcessingGraph::ProcessorNode& getProcessorNode() override { return link.getProcessorNode(); }

private:
    // The scoped lock can't be copied or moved, so neither can this object, and a holder has to
    // construct it in place.
    const juce::ScopedReadLock readLock;
    ViewToProcessorEndpointLink& link;
};
} // namespace vexa
