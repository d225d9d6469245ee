#include "vexa/links/BrokenLinkHelper.h"

#include "vexa/core/parameters/ParameterSpecs.h"
#include "vexa/links/Endpoint.h"

namespace vexa
{
namespace
{
template <typename Placeholder>
Placeholder& getShared()
{
    // One instance per placeholder type, built on first use; the language makes that first use
    // safe from several threads at once.
    static Placeholder placeholder;
    return placeholder;
}

template <typename Placeholder>
Placeholder& getShared (LinkSide side)
{
    // Both sides are built together on the first call, whichever side it asks for.
    static Placeholder forProcessors (LinkSide::processor), forViews (LinkSide::view);
    return side == LinkSide::view ? forViews : forProcessors;
}
} // namespace

ValueVariant BrokenLinkHelper::DummyResourcesListener::getResourceValue (std::string_view id)
{
    return auto_generated::defaultValueVariant (id);
}

ParameterValueText BrokenLinkHelper::DummyParameterValueConversionModel::toText (const ParameterValue& value) const
{
    // std::to_string ignores the parameter's range and unit: a floating-point 0.5 would read
    // "0.500000".
    return ParameterValueText (std::visit ([] (auto number) { return std::to_string (number); }, value));
}

ParameterValue BrokenLinkHelper::DummyParameters::getValue (std::string_view id) const
{
    return auto_generated::defaultParameterValue (id);
}

BrokenLinkHelper::BrokenLinkHelper (const EndpointLink& owningLink, EndpointDescription remote)
    : link (owningLink),
      remoteDescription (std::move (remote))
{}

ActionsSender& BrokenLinkHelper::reportActionsSender (LinkSide side) const
{
    reportBrokenAccess ("ActionsSender");
    return getShared<DummyActionsSender> (side);
}

const EndpointDescription& BrokenLinkHelper::reportEndpointLinkedTo() const
{
    reportBrokenAccess ("EndpointLink::endpointLinkedTo");
    return remoteDescription;
}

Resources::Listener& BrokenLinkHelper::reportResourcesListener (LinkSide side) const
{
    reportBrokenAccess ("Resources::Listener");
    return getShared<DummyResourcesListener> (side);
}

ParameterLink& BrokenLinkHelper::reportParameters() const
{
    reportBrokenAccess ("Parameters");
    return getShared<DummyParameters>();
}

stream::Consumer& BrokenLinkHelper::reportStreamConsumer() const
{
    reportBrokenAccess ("stream::Consumer");
    return getShared<DummyStreamConsumer>();
}

ProcessingGraph::ProcessorNode& BrokenLinkHelper::reportProcessorNode() const
{
    reportBrokenAccess ("ProcessingGraph::ProcessorNode");
    return getShared<DummyProcessorNode>();
}

std::string BrokenLinkHelper::reportBrokenAccess (std::string_view callName) const
{
    // The local endpoint may be null as well, in which case its place in the text stays empty.
    const auto* local = link.getLocalEndpoint();

    return "Access to " + std::string (callName) + " of broken link between " + (local != nullptr ? local->id : "")
           + " and " + remoteDescription.id;
}
} // namespace vexa
