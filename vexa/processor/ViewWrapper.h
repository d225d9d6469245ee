#pragma once

#include "vexa/core/audio/ProcessingSetup.h"
#include "vexa/core/parameters/ParameterIdRegistry.h"
#include "vexa/network/EntityFilter.h"
#include "vexa/view/TopLevelViewComponent.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>

namespace vexa
{
/** The editor that a host opens: a frame around the product's top-level view, always of its size. Message thread. */
class ViewWrapper final : public juce::AudioProcessorEditor, private juce::ComponentListener, private juce::Timer
{
public:
    using ViewFactory = std::function<std::unique_ptr<TopLevelViewComponent> (EntityBuilder&&)>;

    /** Makes a view that is an entity of its own, links it to the processor and starts its discovery. */
    static std::unique_ptr<ViewWrapper> createForProcessor (const EntityDescription& processorDescription,
                                                            juce::AudioProcessor& processor,
                                                            const ParameterIdRegistry& registry,
                                                            network::EntityFilter filter,
                                                            const ViewFactory& createView);

    ~ViewWrapper() override;

    std::unique_ptr<proto::state::Tree> getViewState() const;
    void setViewState (const proto::state::Tree& state);
    void setProcessingSetup (const ProcessingSetup& setup);

    /** The plug-in formats declare an editor opaque, and the view need not be. */
    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::black); }

    /** An index that is no parameter's highlights nothing. */
    void setControlHighlight (ParameterControlHighlightInfo info) override;

    /** -1 for a component that controls no parameter. */
    int getControlParameterIndex (juce::Component& component) override;

    /** Called after each resize, and a few times a second for the changes that a view doesn't announce. */
    std::function<void (ViewWrapper&)> onViewStateMayHaveChanged;

    /** Called by the destructor, while the view still exists. */
    std::function<void (ViewWrapper&)> onClose;

private:
    ViewWrapper (juce::AudioProcessor& processor,
                 const ParameterIdRegistry& registry,
                 std::unique_ptr<TopLevelViewComponent> view);

    void componentMovedOrResized (juce::Component& component, bool wasMoved, bool wasResized) override;
    void timerCallback() override;
    void invoke (const std::function<void (ViewWrapper&)>& callback) noexcept;

    const ParameterIdRegistry& parameterIdRegistry;
    std::unique_ptr<TopLevelViewComponent> view;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ViewWrapper)
};
} // namespace vexa
