/*
 * Builds the plug-in's editor around a top-level view that is a network entity of its own, and
 * links the two. The view leads: when it moves or changes size the editor takes on its bounds, and
 * state, setup and highlights are passed straight through to it. Whoever owns the callbacks learns
 * of possible state changes from resizing and from a timer, and of closing from the destructor.
 */
#include "vexa/processor/ViewWrapper.h"

#include "vexa/links/memory/MemoryEndpoints.h"
#include "vexa/network/NetworkServiceManager.h"
#include "vexa/processor/HostBoundary.h"
#include "vexa/processor/StrandedWindowEvents.h"
#include "vexa/proto/vexa_StateTree.pb.h"

namespace vexa
{
namespace
{
// Changes that don't resize the view are noticed by this poll alone, so a state cached from it is
// about a quarter of a second old at worst while the message thread keeps up.
constexpr int pollIntervalMs = 250;
}

std::unique_ptr<ViewWrapper> ViewWrapper::createForProcessor (const EntityDescription& processorDescription,
                                                              juce::AudioProcessor& processor,
                                                              const ParameterIdRegistry& registry,
                                                              network::EntityFilter filter,
                                                              const ViewFactory& createView)
{
    // A fresh identity for each editor, so that it isn't taken for the processor whose description
    // it starts from.
    auto description = processorDescription.withIdentity (Identity::createRandom());
    description.kind = EntityKind::pluginView;

    EntityBuilder entity (description);
    auto discovery = std::make_shared<network::NetworkServiceManager> (
        *entity, network::DiscoverySettings(), std::move (filter), std::vector { processorDescription });

    // The entity has to be the only owner, as its discovery must not outlive it.
    auto& entityDiscovery = *discovery;
    // The reference taken above stays valid, as the move hands on ownership and leaves the manager
    // where it is.
    entity->discovery = std::move (discovery);
    entity->addEndpoint<MemoryPluginViewEndpoint>();

    std::unique_ptr<ViewWrapper> editor (new ViewWrapper (processor, registry, createView (std::move (entity))));
    editor->view->connectToProcessor (processorDescription);
    entityDiscovery.startBeaconAndDiscovery();
    return editor;
}

ViewWrapper::ViewWrapper (juce::AudioProcessor& owner,
                          const ParameterIdRegistry& registry,
                          std::unique_ptr<TopLevelViewComponent> viewToShow)
    : AudioProcessorEditor (owner),
      parameterIdRegistry (registry),
      view (std::move (viewToShow))
{
    setSize (view->getWidth(), view->getHeight());
    addAndMakeVisible (*view);
    // Added once the editor has its first size, so componentMovedOrResized() answers to later
    // changes only.
    view->addComponentListener (this);
    startTimer (pollIntervalMs);
}

ViewWrapper::~ViewWrapper()
{
    // First, while the view still exists, because the handler may read its state one last time.
    // The listener goes next, so that nothing reaches this object while the view is torn down.
    invoke (onClose);
    view->removeComponentListener (this);
    view.reset();
    processor.editorBeingDeleted (this);
}

std::unique_ptr<proto::state::Tree> ViewWrapper::getViewState() const
{
    // A new tree at each call, so the caller may keep it without a copy.
    auto state = std::make_unique<proto::state::Tree>();
    StateTreeAccessor root (*state);
    view->writeState (root);
    return state;
}

void ViewWrapper::setViewState (const proto::state::Tree& state)
{
    view->readState (StateTreeAccessor (state));
}

void ViewWrapper::setProcessingSetup (const ProcessingSetup& setup)
{
    view->setProcessingSetupOfTree (setup);
}

void ViewWrapper::setControlHighlight (ParameterControlHighlightInfo info)
{
    // An index that the registry doesn't know is ignored.
    if (parameterIdRegistry.contains (info.parameterIndex))
        view->setParameterHighlight (parameterIdRegistry.getParameterId (info.parameterIndex), info.isHighlighted);
}

int ViewWrapper::getControlParameterIndex (juce::Component& component)
{
    return parameterIdRegistry.getProcessorId (view->getParameterIdOf (&component));
}

void ViewWrapper::componentMovedOrResized (juce::Component& component, bool, bool)
{
    // Before the host hears of the new size, in case that makes it save.
    invoke (onViewStateMayHaveChanged);
    setBounds (component.getBounds());
}

void ViewWrapper::timerCallback()
{
    invoke (onViewStateMayHaveChanged);

    // Last, since an event may close the editor.
    deliverStrandedWindowEvents();
}

void ViewWrapper::invoke (const std::function<void (ViewWrapper&)>& callback) noexcept
{
    // The timer runs before the callbacks are set, so they may be empty. Exceptions end here,
    // since this is also called from the destructor and would otherwise end the process.
    if (callback != nullptr)
        runWithoutThrowing ([&] { callback (*this); });
}
} // namespace vexa
