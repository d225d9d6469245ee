#pragma once

#include "vexa/core/controllers/ControllerBase.h"
#include "vexa/core/controllers/StateTreeAccessor.h"
#include "vexa/core/parameters/ParameterSpecConstants.h"
#include "vexa/view/LockedViewToProcessorEndpointLink.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <list>
#include <optional>

namespace vexa
{
struct ProcessingSetup;
class TopLevelViewComponent;
class TopLevelViewEntity;

/** Base of every editor object that talks to the processor. Message thread.

    View links form a tree beside the component tree, through which the top-level view hands down its link, the
    processing setup and the saved view state. Each is also the root of a controller tree of its own.

    The destructor removes whatever is registered. A class whose stream callbacks use its members calls detachAll() in
    its own destructor, while they still exist.
*/
class ViewLinkBase : public ControllerBase
{
public:
    /** What the registrations of a view are installed on. */
    class ViewEndpointResourceHolder final : public EndpointResourceHolder
    {
    public:
        ParameterLink& getParameters() override { return link->getParameters(); }
        Resources::Listener& getResourcesListener() override { return link->getResourcesListener(); }
        ActionsReceiver& getActionsReceiver() override { return link->getActionsReceiver(); }

        ViewToProcessorEndpointLink* link = nullptr;
    };

    using SubscriptionSlot = std::unique_ptr<stream::Consumer::Subscription>;

    /** @param name    keys this link's part of the saved view state
        @param parent  null only for the top-level view's own link
    */
    ViewLinkBase (TopLevelViewComponent& topLevel, const juce::String& name, ViewLinkBase* parent);
    ViewLinkBase (const juce::String& name, ViewLinkBase& parent);
    ~ViewLinkBase() override;

    TopLevelViewComponent& getTopLevelView() const noexcept { return topLevelView; }

    /** Empty when there is no usable link. */
    std::optional<LockedViewToProcessorEndpointLink> getLockedLink() const;

    /** Where a parameter stands on its curve, 0..1. Without a link: where its default stands on a straight line. */
    float getNormalisedValue (const ParameterSpecConstants<float>& spec) const;

    //==============================================================================
    /** These bind a widget to a parameter, in both directions, whenever the view is linked. */
    void registerTrackedParameterAttachment (const ParameterSpecConstants<bool>& spec, juce::Button& button);
    void registerTrackedParameterAttachment (const ParameterSpecConstants<int>& spec, juce::Slider& slider);
    void registerTrackedParameterAttachment (const ParameterSpecConstants<float>& spec, juce::Slider& slider);

    /** The slider keeps the scale of the whole parameter, but cannot leave the limit. */
    void registerTrackedParameterAttachment (const ParameterSpecConstants<float>& spec,
                                             juce::Slider& slider,
                                             juce::Range<float> limit);

    /** Returns a slot that lives as long as this object, and holds a subscription whenever the view is linked.
        `before` and `after` surround every change of the slot, so that its reader can be locked out. */
    const SubscriptionSlot& registerTrackedStreamSubscription (const StreamSpecConstants& spec,
                                                               std::function<void()> before,
                                                               std::function<void()> after,
                                                               stream::Consumer::PrepareHandler onPrepare,
                                                               stream::Consumer::DataHandler onData);

    /** Removes and forgets the registrations of this link and its controllers. Child links keep theirs. */
    void detachAll() override;

    //==============================================================================
    /** Called just before this link's registrations are installed, so it may still add some. */
    virtual void linkAttached (ViewToProcessorEndpointLink&) {}

    /** Called after this link's registrations have been removed. */
    virtual void linkDetached() {}

    virtual juce::NamedValueSet getState() const { return {}; }
    virtual void setState (const juce::NamedValueSet&) {}
    virtual void setProcessingSetup (const ProcessingSetup&) {}

    //==============================================================================
    /** These three visit children before their parent. The link must live until detachTree(), so it cannot be a
        locked one. */
    void attachTree (ViewToProcessorEndpointLink& link);
    void detachTree();
    void setProcessingSetupOfTree (const ProcessingSetup& setup);

    /** Writes this link's properties into the node, and each child's into a child tree of its name. */
    void writeState (StateTreeAccessor& node) const;

    /** Child trees that name no child link are skipped, and children without a tree stay as they are. */
    void readState (const StateTreeAccessor& node);

private:
    template <typename Adapter, typename Widget, typename T, typename... Extras>
    void trackAttachment (const ParameterSpecConstants<T>& spec, Widget& widget, Extras... extras);

    void writeChildStates (StateTreeAccessor& node) const;

    TopLevelViewComponent& topLevelView;

    // The same object, but this part of it is still there while the top-level view's own link is destroyed.
    TopLevelViewEntity& topLevelEntity;

    std::vector<ViewLinkBase*> childLinks;
    ViewLinkBase* parentLink;
    std::list<SubscriptionSlot> streamSubscriptions;
    ViewEndpointResourceHolder viewEndpoint;
};
} // namespace vexa
