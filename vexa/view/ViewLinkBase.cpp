/*
 * Joins the editor's objects into a tree and carries the processor link, the processing setup and
 * the saved state through it. A registration is a pair of callbacks, one to install it on an
 * endpoint and one to remove it. attachTree() points viewEndpoint at the link before attaching,
 * and detachTree() detaches while holding the link locked, or forgets the endpoint if there is no
 * usable link.
 */
#include "vexa/view/ViewLinkBase.h"

#include "vexa/view/TopLevelViewComponent.h"
#include "vexa/view/attachments/ButtonAttachmentAdapter.h"
#include "vexa/view/attachments/SliderAttachmentAdapter.h"

namespace vexa
{
ViewLinkBase::ViewLinkBase (TopLevelViewComponent& topLevel, const juce::String& name, ViewLinkBase* parent)
    : ControllerBase (name.toStdString()),
      topLevelView (topLevel),
      topLevelEntity (topLevel),
      parentLink (parent)
{
    if (parentLink != nullptr)
        parentLink->childLinks.push_back (this);
}

ViewLinkBase::ViewLinkBase (const juce::String& name, ViewLinkBase& parent)
    : ViewLinkBase (parent.topLevelView, name, &parent)
{}

ViewLinkBase::~ViewLinkBase()
{
    if (parentLink != nullptr)
        std::erase (parentLink->childLinks, this);

    // Runs while streamSubscriptions and viewEndpoint still exist, since the removal callbacks use
    // them.
    ViewLinkBase::detachAll();

    // No walk will reach a child that outlives us, so this is its last chance to leave the processor.
    for (auto* child : std::exchange (childLinks, {}))
    {
        // Cleared so that the child's own destructor won't reach back into this object.
        child->parentLink = nullptr;

        if (child->isAttachedToEndpoint())
            child->detachTree();
    }
}

std::optional<LockedViewToProcessorEndpointLink> ViewLinkBase::getLockedLink() const
{
    return topLevelEntity.getLockedLink();
}

float ViewLinkBase::getNormalisedValue (const ParameterSpecConstants<float>& spec) const
{
    // Held to the end of the method, so the link can't be released between the reads.
    auto link = getLockedLink();

    // A range from -60 to 12 with a default of 0 gives 60 / 72, about 0.83. An empty range would
    // divide by zero, so it gives 0.
    if (! link.has_value())
        return spec.max > spec.min ? juce::jlimit (0.0f, 1.0f, (spec.defaultValue - spec.min) / (spec.max - spec.min))
                                   : 0.0f;

    const auto& parameters = link->getParameters();
    const auto& model =
        dynamic_cast<const ParameterValueConversionModelForType<float>&> (parameters.getValueConversionModel (spec.id));
    const auto value = std::get<float> (parameters.getValue (spec.id));

    return juce::jlimit (0.0f, 1.0f, makeToNormalisedCurve (model.curveType) (spec.min, spec.max, value));
}

//==============================================================================
template <typename Adapter, typename Widget, typename T, typename... Extras>
void ViewLinkBase::trackAttachment (const ParameterSpecConstants<T>& spec, Widget& widget, Extras... extras)
{
    // The attachment is made inside the install callback, so each installation gets a new one for
    // the endpoint at hand. The widget may be gone by then, hence the safe pointer; removal needs
    // only its address as a key and doesn't follow it here.
    registerTrackedEntry (
        [spec, safeWidget = juce::Component::SafePointer<Widget> (&widget),
         extras...] (EndpointResourceHolder& endpoint)
        {
            if (auto* liveWidget = safeWidget.getComponent())
            {
                auto& parameters = endpoint.getParameters();
                parameters.addAttachment (std::make_unique<Adapter> (
                    *liveWidget, spec, ParameterAttachmentContext { &parameters, spec.id }, extras...));
            }
        },
        [key = static_cast<const juce::Component*> (&widget)] (EndpointResourceHolder& endpoint)
        { endpoint.getParameters().removeAttachment (key); });
}

void ViewLinkBase::registerTrackedParameterAttachment (const ParameterSpecConstants<bool>& spec, juce::Button& button)
{
    trackAttachment<ButtonAttachmentAdapter<bool>> (spec, button, true, false);
}

void ViewLinkBase::registerTrackedParameterAttachment (const ParameterSpecConstants<int>& spec, juce::Slider& slider)
{
    trackAttachment<SliderAttachmentAdapter<int>> (spec, slider);
}

void ViewLinkBase::registerTrackedParameterAttachment (const ParameterSpecConstants<float>& spec, juce::Slider& slider)
{
    trackAttachment<SliderAttachmentAdapter<float>> (spec, slider);
}

void ViewLinkBase::registerTrackedParameterAttachment (const ParameterSpecConstants<float>& spec,
                                                       juce::Slider& slider,
                                                       juce::Range<float> limit)
{
    trackAttachment<LimitedSliderAttachmentAdapter> (spec, slider, limit);
}

const ViewLinkBase::SubscriptionSlot&
ViewLinkBase::registerTrackedStreamSubscription (const StreamSpecConstants& spec,
                                                 std::function<void()> before,
                                                 std::function<void()> after,
                                                 stream::Consumer::PrepareHandler onPrepare,
                                                 stream::Consumer::DataHandler onData)
{
    // A list never moves its elements, so the reference stays good in the callbacks and for the
    // caller as more slots are added.
    auto& slot = streamSubscriptions.emplace_back();

    registerTrackedEntry (
        [&slot, spec, before, after, onPrepare = std::move (onPrepare),
         onData = std::move (onData)] (EndpointResourceHolder& endpoint)
        {
            auto& consumer = dynamic_cast<ViewEndpointResourceHolder&> (endpoint).link->getStreamConsumer();

            before();
            // Calls after() on leaving the block, once the slot is assigned, and also if
            // subscribing throws, so the reader is not left locked out.
            const juce::ScopeGuard letReaderIn { after };
            slot = consumer.subscribe (spec, onPrepare, onData);
        },
        [&slot, before, after] (EndpointResourceHolder&)
        {
            before();
            slot.reset();
            after();
        });

    return slot;
}

void ViewLinkBase::detachAll()
{
    // A link that is not attached may have outlived the top-level view, and must not ask it.
    const auto link = isAttachedToEndpoint() ? getLockedLink() : std::nullopt;

    // With no usable link there is nothing to remove the registrations from, so the endpoint is
    // dropped before the detach below. Otherwise the lock lasts through that detach.
    if (! link.has_value())
        forgetEndpoint();

    detachFromEndpoint();
    releaseChildControllers();
}

//==============================================================================
// The walks go by index, since a hook may add links.

void ViewLinkBase::attachTree (ViewToProcessorEndpointLink& link)
{
    // viewEndpoint keeps this address after the call, and a locked wrapper would leave it dangling
    // once its block ended.
    jassert (dynamic_cast<LockedViewToProcessorEndpointLink*> (&link) == nullptr);

    for (std::size_t i = 0; i < childLinks.size(); ++i)
        childLinks[i]->attachTree (link);

    linkAttached (link);

    // Set before attach(), because the install callbacks reach the link through viewEndpoint.
    viewEndpoint.link = &link;
    attach (viewEndpoint);
}

void ViewLinkBase::detachTree()
{
    for (std::size_t i = 0; i < childLinks.size(); ++i)
        childLinks[i]->detachTree();

    // The locked link lives through the whole if statement, so the link can't be replaced while
    // the registrations are removed.
    if (const auto link = getLockedLink())
        detach (viewEndpoint, false);
    else
        forgetEndpoint();

    linkDetached();
}

void ViewLinkBase::setProcessingSetupOfTree (const ProcessingSetup& setup)
{
    for (std::size_t i = 0; i < childLinks.size(); ++i)
        childLinks[i]->setProcessingSetupOfTree (setup);

    setProcessingSetup (setup);
}

void ViewLinkBase::writeState (StateTreeAccessor& node) const
{
    node.setProperties (getState());
    writeChildStates (node);
}

// With A holding B and B holding C, A's node gets C as well as B, and B's node gets C again. The
// recursion on the same node makes the flat copy, and writeState() the nested one.
void ViewLinkBase::writeChildStates (StateTreeAccessor& node) const
{
    for (const auto* child : childLinks)
    {
        // Saved projects list deeper links flat in each ancestor as well, although only the nested copy is read.
        child->writeChildStates (node);

        auto childNode = node.getOrCreateChild (child->getControllerName());
        child->writeState (childNode);
    }
}

void ViewLinkBase::readState (const StateTreeAccessor& node)
{
    setState (node.getProperties());

    node.forEachChild (
        [this] (const std::string& name, const StateTreeAccessor& childNode)
        {
            // Only direct children are searched, so the flat copy of a deeper link is passed over
            // unless a child has the same name. If two children share a name, the first one gets
            // the state.
            const auto child = std::find_if (childLinks.begin(), childLinks.end(),
                                             [&name] (const auto* link) { return link->getControllerName() == name; });

            if (child != childLinks.end())
                (*child)->readState (childNode);
        });
}
} // namespace vexa
