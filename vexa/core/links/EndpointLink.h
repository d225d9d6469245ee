#pragma once

#include "vexa/core/links/Actions.h"
#include "vexa/core/links/ParameterLink.h"
#include "vexa/core/links/ProcessorNode.h"
#include "vexa/core/links/Resources.h"
#include "vexa/core/links/Stream.h"

namespace vexa
{
class Endpoint;
struct EndpointDescription;

/** The road from one entity to another, whatever carries it.

    A broken link never fails a call: its getters answer with placeholders that do nothing.
*/
class EndpointLink
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;

        /** The link is about to break. Its parts still work. */
        virtual void endpointLinkBreaking (EndpointLink&) {}

        /** The link has broken. It may be destroyed from inside this call. */
        virtual void endpointLinkBroken (EndpointLink&) {}
    };

    virtual ~EndpointLink() = default;

    virtual ActionsSender& getActionsSender() = 0;
    virtual const EndpointDescription& endpointLinkedTo() const = 0;

    /** Null when the local end has gone. */
    virtual Endpoint* getLocalEndpoint() const = 0;

    /** True when the far side has gone. */
    virtual bool isBroken() const = 0;

    virtual void addListener (Listener* listener) = 0;
    virtual void removeListener (Listener* listener) = 0;
};

/** A link towards a processor. */
class EndpointLinkToMainEntity : public EndpointLink
{
public:
    virtual Resources::Listener& getResourcesListener() = 0;
};

/** A processor's link towards one of its views. */
class EndpointLinkToView : public EndpointLink
{
public:
    virtual stream::Producer& getStreamProducer() = 0;
};

/** A view's link towards its processor. Message thread. */
class ViewToProcessorEndpointLink : public EndpointLinkToMainEntity
{
public:
    virtual ParameterLink& getParameters() = 0;
    virtual ActionsReceiver& getActionsReceiver() = 0;
    virtual stream::Consumer& getStreamConsumer() = 0;
    virtual ProcessingGraph::ProcessorNode& getProcessorNode() = 0;
};
} // namespace vexa
