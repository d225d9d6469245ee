/*
 * Supplies a minimal model, controller and view for the plugin wrapper, with helpers to create,
 * open, save and restore the resulting plugin. The three parts mostly record what the wrapper does
 * to them, in counters, flags and a log, and can be told to fail so that tests can watch the
 * wrapper recover. Tests reach the parameters and the save options through the controller's
 * context, whereas restoring takes the host's way through setStateInformation().
 */
#pragma once

#include "vexa/core/Product.h"
#include "vexa/processor/AudioProcessorWrapper.h"
#include "vexa/proto/vexa_PluginState.pb.h"

#include <gmock/gmock.h>

#include <thread>

/** The smallest product that shows what the wrapper does. */
namespace test
{
/** Replaces each main channel by itself minus the side chain's last channel. */
struct Model
{
    vexa::ProcessingSetup makeProcessSpec (const vexa::ProcessingSetup& given) const { return given; }

    void prepare (const vexa::ProcessingSetup& given)
    {
        // Throwing comes before the assignment, so a failed preparation keeps the previous setup.
        if (failsToPrepare)
            throw std::bad_alloc();

        setup = given;
    }

    void process (const vexa::ProcessContext& context)
    {
        ++numBlocks;
        sawDenormalsFlushed = juce::FloatVectorOperations::areDenormalsDisabled();

        // With a main sample of 0.5 and a side chain sample of 0.2 the output is 0.3. A stereo
        // side chain contributes its second channel. Without a side chain nothing is written, so
        // the output keeps what the buffer held before.
        if (const auto& side = context.getSideChainInput(); side.getNumChannels() > 0)
            for (std::size_t channel = 0; channel < context.output.getNumChannels(); ++channel)
                context.output.getSingleChannelBlock (channel).replaceWithDifferenceOf (
                    context.getMainInput().getSingleChannelBlock (channel),
                    side.getSingleChannelBlock (side.getNumChannels() - 1));
    }

    void reset() { ++numResets; }

    vexa::ProcessingSetup setup;
    float latency = 64.0f;
    int numBlocks = 0, numResets = 0;
    bool sawDenormalsFlushed = false, failsToPrepare = false;
};

/** Saves one note, and logs the steps of a restore. */
struct Controller
{
    explicit Controller (vexa::ProcessingControllerContext<Model> given) : context (std::move (given)) {}

    void attachRecursively() { ++numAttachments; }
    void updateLatency() { context.setLatency (context.model->latency); }
    void setRestoringState (bool isRestoring) { log.push_back (isRestoring ? "restoring" : "restored"); }

    void writeStateTree (vexa::StateTreeAccessor& state) const
    {
        throwIfBroken();
        state.setProperties ({ { "note", note } });
    }

    void prepareStateRestore (const vexa::StateTreeAccessor&, vexa::VersionNumber version)
    {
        log.push_back ("saved by version " + std::to_string (version.major));
    }

    void readStateTree (const vexa::StateTreeAccessor& state)
    {
        // A broken controller throws before it touches the note or logs "tree", so a failed
        // restore leaves the old note in place.
        throwIfBroken();
        note = state.getProperties()["note"];
        log.push_back ("tree");
    }

    void throwIfBroken() const
    {
        if (isBroken)
            throw std::runtime_error ("broken");
    }

    vexa::ProcessingControllerContext<Model> context;
    juce::var note = "";
    std::vector<std::string> log;
    int numAttachments = 0;
    bool isBroken = false;
};

/** Has one knob, and saves its width and its page. */
struct View : vexa::TopLevelViewComponent
{
    explicit View (vexa::EntityBuilder&& builder) : TopLevelViewComponent (std::move (builder))
    {
        addAndMakeVisible (knob);
        addAndMakeVisible (monitorButton);
        registerTrackedParameterAttachment (vexa::auto_generated::parameters::speed, knob);
        registerParameterComponent (knob, knob, "speed", true, {});
        registerParameterComponent (monitorButton, monitorButton, "sidechain_monitoring_enabled", true, {});
        // This is the starting width of 400 that the editor tests expect when no state has been
        // saved.
        setSize (400, 300);
    }

    // The knob and the button are members of this class and are destroyed before the base class's
    // destructor runs, so whatever is attached to them has to be detached here.
    ~View() override { detachAll(); }

    juce::NamedValueSet getState() const override
    {
        // The checks in this and the next two methods fail a test if the wrapper calls the view
        // from another thread.
        EXPECT_TRUE (juce::MessageManager::existsAndIsCurrentThread());
        return { { "width", getWidth() }, { "page", page } };
    }

    void setState (const juce::NamedValueSet& state) override
    {
        EXPECT_TRUE (juce::MessageManager::existsAndIsCurrentThread());
        // The limits keep a damaged state from making a huge view: 5000 becomes 2000, and a
        // missing width, which reads as 0, becomes 100. The height is not restored.
        setSize (juce::jlimit (100, 2000, static_cast<int> (state["width"])), 300);
        page = state["page"];
    }

    void setProcessingSetup (const vexa::ProcessingSetup& setup) override
    {
        EXPECT_TRUE (juce::MessageManager::existsAndIsCurrentThread());
        sampleRate = setup.sampleRate;
    }

    std::unique_ptr<juce::Component> createParameterOverlay (juce::Component& target, const OverlaySettings&) override
    {
        auto overlay = std::make_unique<juce::Component>();
        // The caller owns the overlay; the map keeps a plain pointer for the tests, valid while
        // the caller keeps the overlay.
        overlays[&target] = overlay.get();
        return overlay;
    }

    juce::Slider knob;
    juce::ToggleButton monitorButton;
    std::map<juce::Component*, juce::Component*> overlays;
    int page = 0;
    double sampleRate = 0.0;
};

using Plugin = vexa::AudioProcessorWrapper<Model, Controller, View>;
using PluginState = vexa::proto::state::PluginState;

/** Creates the processor the way that a format's client does. */
inline std::unique_ptr<Plugin> createPlugin (Plugin::WrapperType format = Plugin::wrapperType_VST3)
{
    // The base class picks up the wrapper type while it is being constructed, so it has to be set
    // before the plugin is made. It is reset afterwards so that the next processor doesn't inherit
    // it.
    juce::AudioProcessor::setTypeOfNextNewPlugin (format);
    auto plugin = std::make_unique<Plugin> (
        vexa::EntityDescription (vexa::Identity::createRandom(), vexa::product::bundleIdentifier,
                                 vexa::product::versionText, vexa::EntityKind::pluginProcessorMainController));
    juce::AudioProcessor::setTypeOfNextNewPlugin (Plugin::wrapperType_Undefined);
    return plugin;
}

/** The parameters as controllers and editors reach them. */
inline vexa::ParameterLink& parametersOf (Plugin& plugin)
{
    return plugin.getController().context.parameterLink;
}

// Keeps an editor open for as long as the object lives. The view is the editor's first child and
// is taken from it, so the editor has to be declared first, and the reference ends with it.
struct OpenEditor
{
    explicit OpenEditor (Plugin& plugin)
        : editor (plugin.createEditorIfNeeded()),
          view (dynamic_cast<View&> (*editor->getChildComponent (0)))
    {}

    const std::unique_ptr<juce::AudioProcessorEditor> editor;
    View& view;
};

inline PluginState save (Plugin& plugin, bool withView = true, bool withNetwork = true)
{
    const auto bytes = plugin.getController().context.getState (withView, withNetwork);

    PluginState state;
    EXPECT_TRUE (state.ParseFromArray (bytes.data(), static_cast<int> (bytes.size())));
    return state;
}

inline void restoreBytes (Plugin& plugin, const std::string& bytes)
{
    plugin.setStateInformation (bytes.data(), static_cast<int> (bytes.size()));
}

inline void restore (Plugin& plugin, const PluginState& state)
{
    restoreBytes (plugin, state.SerializeAsString());
}

/** The message thread is held up meanwhile, so whatever the function posts is still waiting afterwards. */
inline void onHostThread (const std::function<void()>& function)
{
    // An exception that leaves the function ends the whole program, since std::thread doesn't
    // carry it over to the caller.
    std::thread (function).join();
}
} // namespace test
