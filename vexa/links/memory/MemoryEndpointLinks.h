#pragma once

#include "vexa/links/BrokenLinkHelper.h"
#include "vexa/links/memory/MemoryActions.h"
#include "vexa/links/memory/MemoryEndpoints.h"
#include "vexa/links/memory/MemoryMessageThreadParameterLink.h"
#include "vexa/links/memory/MemoryStream.h"

namespace vexa
{
/** What the in-memory links of a view and of another processor have in common: they point at a processor that may go
    at any time. */
template <std::derived_from<EndpointLinkToMainEntity> Interface>
class MemoryLinkToProcessor : public Interface, public LinkBase
{
public:
    ActionsSender& getActionsSender() override;
    const EndpointDescription& endpointLinkedTo() const override;
    Endpoint* getLocalEndpoint() const override { return &localEndpoint; }
    bool isBroken() const override { return getLiveProcessor() == nullptr; }
    void addListener (EndpointLink::Listener* listener) override { addLinkListener (listener); }
    void removeListener (EndpointLink::Listener* listener) override { removeLinkListener (listener); }

    void breakLink() override;

protected:
    MemoryLinkToProcessor (Endpoint& local, const std::shared_ptr<MemoryProcessorEndpoint>& processor, LinkSide side);

    /** Null when the link is broken. */
    std::shared_ptr<MemoryProcessorEndpoint> getLiveProcessor() const;

    /** Undoes, once, whatever ties the link to the processor. A subclass calls it first thing in its destructor. */
    void detach();

    /** The subclass's share of detach(). */
    virtual void detachPartsFrom (MemoryProcessorEndpoint&) {}

    const BrokenLinkHelper brokenLinkHelper;

private:
    Endpoint& localEndpoint;
    const std::weak_ptr<MemoryProcessorEndpoint> processorEndpoint;
    MemoryActionsSender actionsSender;
    bool detached = false;
};

/** One processor's link to another in the same process. */
class MemoryProcessorToProcessorEndpointLink final : public MemoryLinkToProcessor<EndpointLinkToMainEntity>
{
public:
    MemoryProcessorToProcessorEndpointLink (MemoryProcessorEndpoint& local,
                                            const std::shared_ptr<MemoryProcessorEndpoint>& other);
    ~MemoryProcessorToProcessorEndpointLink() override { detach(); }

    Resources::Listener& getResourcesListener() override;
};

/** The processor's half of a view's link. A controller may hold on to it after the view has gone, so it has all that it
    needs of the view by value. */
class MemoryProcessorToViewEndpointLink final : public EndpointLinkToView, public LinkBase
{
public:
    MemoryProcessorToViewEndpointLink (const std::shared_ptr<MemoryProcessorEndpoint>& processor,
                                       EndpointDescription view,
                                       MemoryActionsReceiver& receiverOfView);

    ActionsSender& getActionsSender() override { return actionsSender; }
    const EndpointDescription& endpointLinkedTo() const override { return viewDescription; }
    Endpoint* getLocalEndpoint() const override { return processorEndpoint.lock().get(); }
    bool isBroken() const override { return viewReceiver == nullptr; }
    void addListener (Listener* listener) override { addLinkListener (listener); }
    void removeListener (Listener* listener) override { removeLinkListener (listener); }
    stream::Producer& getStreamProducer() override { return memoryStream; }

    /** The view's half does the breaking. */
    void breakLink() override {}

    stream::Consumer& getStreamConsumer() noexcept { return memoryStream; }
    void forgetView() { actionsSender.removeReceiver (viewReceiver.exchange (nullptr)); }

private:
    const std::weak_ptr<MemoryProcessorEndpoint> processorEndpoint;
    const EndpointDescription viewDescription;
    std::atomic<MemoryActionsReceiver*> viewReceiver;
    MemoryActionsSender actionsSender { LinkSide::processor };
    MemoryStream memoryStream;
};

/** The road between an editor and its processor. Message thread. */
class MemoryViewToProcessorEndpointLink final : public MemoryLinkToProcessor<ViewToProcessorEndpointLink>
{
public:
    MemoryViewToProcessorEndpointLink (MemoryPluginViewEndpoint& local,
                                       const std::shared_ptr<MemoryProcessorEndpoint>& processor);
    ~MemoryViewToProcessorEndpointLink() override { detach(); }

    Resources::Listener& getResourcesListener() override;
    ParameterLink& getParameters() override;
    ActionsReceiver& getActionsReceiver() override { return actionsReceiver; }
    stream::Consumer& getStreamConsumer() override;
    ProcessingGraph::ProcessorNode& getProcessorNode() override;

private:
    void detachPartsFrom (MemoryProcessorEndpoint& processor) override;

    MemoryActionsReceiver actionsReceiver { LinkSide::view };
    const std::shared_ptr<MemoryProcessorToViewEndpointLink> twin;
    std::unique_ptr<MemoryMessageThreadParameterLink> parameterLink;
};
} // namespace vexa
