#pragma once

#include "vexa/core/EndpointDescription.h"
#include "vexa/core/links/EndpointLink.h"
#include "vexa/core/parameters/ParameterValueConversionModel.h"

namespace vexa
{
/** For links that carry no streams: nothing can be subscribed to. */
class DummyStreamConsumer final : public stream::Consumer
{
public:
    std::unique_ptr<Subscription> subscribe (const StreamSpecConstants&, PrepareHandler, DataHandler) override
    {
        return nullptr;
    }
};

/** For links that carry no streams: every packet is dropped. */
class DummyStreamProducer final : public stream::Producer
{
public:
    void push (std::string_view, std::span<const std::byte>) override {}
    bool hasSubscriber (std::string_view) override { return false; }
    void setPreparePayloadProvider (std::string_view, PayloadProvider) override {}
    void prepare (std::string_view, std::size_t) override {}
};

/** For links that cannot ask their processor for its name. */
class DummyProcessorNode final : public ProcessingGraph::ProcessorNode
{
public:
    std::string getName() const override { return "desc"; }
    std::string getProductName() const override { return "productname"; }
};

/** Gives a link the answers for when its far side has gone, so that callers never have to check.

    The placeholders are shared by all links. They read as the product's defaults, and do nothing else.
*/
class BrokenLinkHelper
{
public:
    class DummyActionsSender final : public ActionsSender
    {
    public:
        using ActionsSender::ActionsSender;
        void issueAction (std::string_view, ActionArguments) override {}
    };

    class DummyResourcesListener final : public Resources::Listener
    {
    public:
        using Listener::Listener;
        ValueVariant getResourceValue (std::string_view id) override;
        void registerResourceListener (std::string_view, std::string, Callback) override {}
        void unregisterResourceListener (std::string_view, const std::string&) override {}
    };

    class DummyParameterValueConversionModel final : public ParameterValueConversionModel
    {
    public:
        DummyParameterValueConversionModel() : ParameterValueConversionModel (ParameterCurveType::linear) {}

        ParameterValueText toText (const ParameterValue& value) const override;
        ParameterValue fromText (std::string_view, const ParameterValue& fallback) const override { return fallback; }
    };

    class DummyParameters final : public ParameterLink
    {
    public:
        void setValue (std::string_view, ParameterValue) override {}
        ParameterValue getValue (std::string_view id) const override;
        void addListener (Ids, ParameterListener*) override {}
        void removeListener (Ids, ParameterListener*) override {}
        const ParameterValueConversionModel& getValueConversionModel (std::string_view) const override { return model; }
        void notifyGesture (std::string_view, ParameterGestureHint) override {}

    private:
        DummyParameterValueConversionModel model;
    };

    /** @param remote  the far endpoint, while it is still there to be described */
    BrokenLinkHelper (const EndpointLink& owningLink, EndpointDescription remote);

    ActionsSender& reportActionsSender (LinkSide side) const;
    const EndpointDescription& reportEndpointLinkedTo() const;
    Resources::Listener& reportResourcesListener (LinkSide side) const;
    ParameterLink& reportParameters() const;
    stream::Consumer& reportStreamConsumer() const;
    ProcessingGraph::ProcessorNode& reportProcessorNode() const;

    /** Every access above comes through here, which makes it the place for a breakpoint. The text is not logged. */
    std::string reportBrokenAccess (std::string_view callName) const;

private:
    const EndpointLink& link;
    const EndpointDescription remoteDescription;
};
} // namespace vexa
