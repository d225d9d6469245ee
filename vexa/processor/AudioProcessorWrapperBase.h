#pragma once

#include "vexa/core/VersionNumber.h"
#include "vexa/core/audio/ProcessContext.h"
#include "vexa/core/audio/ProcessingSetup.h"
#include "vexa/core/controllers/StateTreeAccessor.h"
#include "vexa/core/parameters/ParameterIdRegistry.h"
#include "vexa/core/parameters/Parameters.h"
#include "vexa/links/Entity.h"
#include "vexa/links/ProcessorSideViewLinkManager.h"
#include "vexa/links/memory/MemoryActions.h"
#include "vexa/links/memory/MemoryParameterLink.h"
#include "vexa/links/memory/MemoryProcessorNode.h"
#include "vexa/links/memory/MemoryResources.h"
#include "vexa/network/NetworkServiceManager.h"
#include "vexa/processor/EditorStateKeeper.h"
#include "vexa/processor/VST3Extensions.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

namespace vexa
{
/** What a host talks to, in every format: buses, parameters, audio, the saved state and the editor.

    The host may create, prepare, save, restore and delete it on any thread, as long as it doesn't prepare it while it
    processes. No exception leaves a function that the host calls.
*/
class AudioProcessorWrapperBase : public juce::AudioProcessor, public VST3Extensions
{
public:
    ~AudioProcessorWrapperBase() override;

    virtual Entity& getEntity() noexcept = 0;
    network::NetworkServiceManager& getDiscovery();

    /** Serialises a proto::state::PluginState. Leaves the block empty if that fails.

        @param withView     whether to include the editor's view state
        @param withNetwork  whether to include our identity and what discovery knows
    */
    void writePluginState (juce::MemoryBlock& destination, bool withView, bool withNetwork) noexcept;

    /** Bytes that don't parse change nothing. No bytes at all are an empty state, which resets the parameters. */
    void readPluginState (const void* data, int size, bool withView, bool withNetwork) noexcept;

    //==============================================================================
    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;

    /** A block that we aren't prepared for is left untouched. */
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) override { processBlockInternal (buffer); }

    /** The same, since the model follows the bypass parameter. */
    void processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) override
    {
        processBlockInternal (buffer);
    }

    using AudioProcessor::processBlock;
    using AudioProcessor::processBlockBypassed;

    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorParameter* getBypassParameter() const override { return bypassParameter; }

    /** Null if the editor cannot be built. */
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }

    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}

    void getStateInformation (juce::MemoryBlock& destination) override { writePluginState (destination, true, true); }
    void setStateInformation (const void* data, int size) override { readPluginState (data, size, true, true); }

    CurveData getResponseCurve (CurveData::Type) const override { return {}; }
    void updateTrackProperties (const TrackProperties& properties) override;
    bool isBusesLayoutSupported (const BusesLayout& layout) const override;

protected:
    AudioProcessorWrapperBase();

    // The steps of construction and destruction, which AudioProcessorWrapper takes around its own members.
    std::unique_ptr<Entity> createEntity (const EntityDescription& processorDescription);
    void publishEndpoint();
    void registerParameters();
    void withdrawEndpoint();
    void decoupleParameters();

    std::vector<std::byte> serializeStateForController (bool withView, bool withNetwork);
    void restoreStateForController (std::span<std::byte> bytes, bool withView, bool withNetwork);
    void setLatencyForController (float latencyInSamples);

    auto_generated::Parameters parameters;
    ParameterIdRegistry parameterIdRegistry;
    MemoryActionsReceiver actionsReceiver { LinkSide::processor };
    MemoryResources resources;
    MemoryParameterLink parameterLink { parameters };
    ProcessorSideViewLinkManager viewLinkManager;

private:
    virtual void prepareModel (const ProcessingSetup& setup) = 0;
    virtual void processModel (ProcessContext& context) = 0;
    virtual void resetModel() = 0;
    virtual void updateLatency() = 0;
    virtual void setRestoringState (bool isRestoring) = 0;
    virtual void writeControllerState (StateTreeAccessor& state) = 0;
    virtual void readControllerState (const StateTreeAccessor& state, VersionNumber savedProductVersion) = 0;
    virtual std::unique_ptr<TopLevelViewComponent> createView (EntityBuilder&& builder) = 0;

    static BusesProperties makeBusesProperties();
    EntityDescription takeSnapshotOfDescription();

    template <ParameterType T>
    void registerParameter (ParameterInstance<T>& instance);

    template <ParameterType T>
    void registerNonAutomatableParameter (ParameterInstance<T>& instance);

    void reportNonAutomatableChange();

    void processBlockInternal (juce::AudioBuffer<float>& buffer) noexcept;
    bool isPreparedFor (const juce::AudioBuffer<float>& buffer) const noexcept;

    // AudioProcessorWrapperState.cpp
    proto::state::PluginState capturePluginState (bool withView, bool withNetwork);
    void restorePluginState (const proto::state::PluginState& state, bool withView);
    void restoreNetworkState (const proto::state::PluginState& state);
    void adoptDescription (EntityDescription saved);

    ProcessingGraph::MemoryProcessorNode processorNode;
    EditorStateKeeper editorStateKeeper { *this };
    std::optional<ProcessingSetup> processingSetup;
    juce::AudioProcessorParameter* bypassParameter = nullptr;

    // Keeps a restore from replacing the entity's description while a save or a new editor reads it.
    std::mutex descriptionMutex;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AudioProcessorWrapperBase)
};
} // namespace vexa
