#pragma once

#include "vexa/links/LinkBase.h"
#include "vexa/links/remote/ProcessorEndpoint.h"
#include "vexa/links/remote/ViewEndpoint.h"

#include <atomic>
#include <memory>

namespace vexa::network
{
/** A view's link to a processor in another process. It carries no streams, and since a view never learns that its
    processor has gone, it never breaks. Message thread. */
class ViewToProcessorEndpointLinkImpl final : public ViewToProcessorEndpointLink
{
public:
    ViewToProcessorEndpointLinkImpl (ViewEndpoint& local,
                                     EndpointDescription processor,
                                     const std::shared_ptr<grpc::Channel>& channel);
    ~ViewToProcessorEndpointLinkImpl() override;

    ActionsSender& getActionsSender() override { return *actionsSender; }
    const EndpointDescription& endpointLinkedTo() const override { return processorDescription; }
    Endpoint* getLocalEndpoint() const override { return &localEndpoint; }
    bool isBroken() const override { return false; }
    void addListener (Listener*) override {}
    void removeListener (Listener*) override {}

    Resources::Listener& getResourcesListener() override { return localEndpoint.resourceListener; }
    ParameterLink& getParameters() override { return localEndpoint.parameterService; }
    ActionsReceiver& getActionsReceiver() override { return localEndpoint.actionsService; }
    stream::Consumer& getStreamConsumer() override { return localEndpoint.streamConsumer; }
    ProcessingGraph::ProcessorNode& getProcessorNode() override { return processorNode; }

private:
    DummyProcessorNode processorNode;
    ViewEndpoint& localEndpoint;
    const EndpointDescription processorDescription;
    const std::string linkName;
    const std::shared_ptr<OutgoingCalls> actionCalls;
    const std::shared_ptr<OutgoingCalls> parameterCalls;
    const ConnectionManagementService::Announcement announcement;
    const std::unique_ptr<ActionsSender> actionsSender;
    const ParameterClientAndService::Client* const parameterClient;
};

/** A processor's link to a view in another process. A controller may hold on to it after both have gone. */
class ProcessorToViewEndpointLink final : public EndpointLinkToView, public LinkBase
{
public:
    ProcessorToViewEndpointLink (ProcessorEndpoint& local,
                                 EndpointDescription view,
                                 std::unique_ptr<ActionsSender> sender);

    ActionsSender& getActionsSender() override;
    const EndpointDescription& endpointLinkedTo() const override;
    Endpoint* getLocalEndpoint() const override { return localEndpoint.get(); }
    bool isBroken() const override { return broken; }
    void addListener (Listener* listener) override { addLinkListener (listener); }
    void removeListener (Listener* listener) override { removeLinkListener (listener); }
    stream::Producer& getStreamProducer() override { return streamProducer; }

    /** Listeners hear that the link is breaking, and nothing after that. */
    void breakLink() override;

private:
    std::atomic<bool> broken { false };
    const juce::WeakReference<ProcessorEndpoint> localEndpoint;
    const EndpointDescription viewDescription;
    std::unique_ptr<ActionsSender> actionsSender;
    DummyStreamProducer streamProducer;
    const BrokenLinkHelper brokenLinkHelper { *this, viewDescription };
};
} // namespace vexa::network
