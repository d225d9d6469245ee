/*
 * Answers the host's calls for buses, parameters, audio and the editor, and does the
 * product-specific part through virtual hooks. The optional processingSetup ties the audio calls
 * together: prepareToPlay fills it or clears it, and processing, releasing and the reported
 * latency depend on it. Parameters are registered once during construction and decoupled before
 * they are destroyed. Work that may throw is wrapped in runWithoutThrowing where the host needs a
 * plain result, such as false, a null editor or an untouched block.
 */
#include "vexa/processor/AudioProcessorWrapperBase.h"

#include "vexa/core/Product.h"
#include "vexa/core/links/ResourceSpecs.h"
#include "vexa/links/memory/MemoryEndpointRegistry.h"
#include "vexa/links/memory/MemoryEndpoints.h"
#include "vexa/processor/BusLayouts.h"
#include "vexa/processor/HostBoundary.h"
#include "vexa/processor/JUCEBridgedParameter.h"

#include <google/protobuf/stubs/common.h>

namespace vexa
{
namespace
{
DynamicAudioBusChannelSet getChannelsOfBus (const juce::AudioProcessor& processor, bool isInput, int busIndex)
{
    return DynamicAudioBusChannelSet::fromJuceChannelSet (processor.getChannelLayoutOfBus (isInput, busIndex));
}

// Copies no samples: the view points into the host's buffer, from the first channel of the bus. If
// a stereo main input comes before the side chain, the side chain starts at channel 2. Inputs and
// outputs are each counted from 0, so an output view can share memory with an input view. The
// buffer must have enough channels, which isPreparedFor checks beforehand.
juce::dsp::AudioBlock<float>
viewBus (const juce::AudioProcessor& processor, juce::AudioBuffer<float>& buffer, bool isInput, int busIndex) noexcept
{
    return { buffer.getArrayOfWritePointers() + processor.getChannelIndexInProcessBlockBuffer (isInput, busIndex, 0),
             static_cast<std::size_t> (processor.getChannelCountOfBus (isInput, busIndex)),
             static_cast<std::size_t> (buffer.getNumSamples()) };
}
} // namespace

// The bus layout is needed before any member exists, which is why makeBusesProperties is static.
AudioProcessorWrapperBase::AudioProcessorWrapperBase() : AudioProcessor (makeBusesProperties())
{
    // Ends the program if the protobuf headers used for compiling don't match the library that is
    // linked.
    GOOGLE_PROTOBUF_VERIFY_VERSION;
}

AudioProcessorWrapperBase::~AudioProcessorWrapperBase()
{
    decoupleParameters(); // still to do if the subclass's constructor threw
}

const juce::String AudioProcessorWrapperBase::getName() const
{
    return product::name;
}

void AudioProcessorWrapperBase::updateTrackProperties (const TrackProperties& properties)
{
    // An empty name keeps the last known one, both in the resources and at the node.
    if (properties.name.isEmpty())
        return;

    const auto name = properties.name.toStdString();
    resources.setValue (auto_generated::resources::trackName, name);
    processorNode.setTrackName (name);
}

//==============================================================================
std::unique_ptr<Entity> AudioProcessorWrapperBase::createEntity (const EntityDescription& processorDescription)
{
    const std::string format = getWrapperTypeDescription (wrapperType);
    auto entity = std::make_unique<Entity> (processorDescription.withWrapperType (format));

    // Safe to use here although the subclass is still initialising its members, since these
    // objects belong to the base class and are complete by then.
    createMemoryProcessorEndpoint (*entity, viewLinkManager, actionsReceiver, resources, parameters,
                                   parameterIdRegistry, processorNode);

    // The manager is given a reference to the entity that will own it. The entity is on the heap,
    // so its address stays the same when the pointer is returned. Nothing is announced yet: the
    // subclass starts discovery at the end of its constructor.
    entity->discovery = std::make_shared<network::NetworkServiceManager> (
        *entity, network::DiscoverySettings(), network::EntityFilter::forProcessor (processorDescription, format));

    return entity;
}

network::NetworkServiceManager& AudioProcessorWrapperBase::getDiscovery()
{
    // Throws std::bad_cast if the entity holds another kind of discovery. createEntity installs
    // the expected one.
    return dynamic_cast<network::NetworkServiceManager&> (*getEntity().discovery);
}

// With endpoint descriptions of its own, since a restore changes the owner of the live ones.
EntityDescription AudioProcessorWrapperBase::takeSnapshotOfDescription()
{
    // The lock must last until the loop is done, because the copied list shares its endpoints with
    // the live description until each has been replaced.
    const std::scoped_lock lock (descriptionMutex);
    auto description = getDiscovery().getOwnDescription();

    for (auto& endpoint : description.endpoints)
        endpoint = std::make_shared<EndpointDescription> (*endpoint);

    return description;
}

void AudioProcessorWrapperBase::publishEndpoint()
{
    MemoryEndpointRegistry::add (getEntity().getEndpointOfType<MemoryProcessorEndpoint>());
}

void AudioProcessorWrapperBase::withdrawEndpoint()
{
    MemoryEndpointRegistry::remove (*getEntity().getEndpointOfType<MemoryProcessorEndpoint>());
}

//==============================================================================
void AudioProcessorWrapperBase::registerParameters()
{
    // Two passes keep the host's numbering free of gaps. Of instances A, B and C, where only B
    // cannot be automated, A and C are added to the host as 0 and 1, and B then goes to the
    // registry alone.
    parameters.forEachInstance (
        [this] (auto& instance)
        {
            if (instance.isAutomatable())
                registerParameter (instance);
        });

    // Second, so that their indices come after the host's.
    parameters.forEachInstance (
        [this] (auto& instance)
        {
            if (! instance.isAutomatable())
                registerNonAutomatableParameter (instance);
        });
}

template <ParameterType T>
void AudioProcessorWrapperBase::registerParameter (ParameterInstance<T>& instance)
{
    // addParameter takes ownership, so there is no delete here, and bypassParameter may keep a
    // plain pointer for as long as the processor lives.
    auto* bridge = new JUCEBridgedParameter<T> (instance);
    addParameter (bridge);
    parameterIdRegistry.add (bridge->getParameterId(), bridge->getProcessorId());

    if (instance.getId() == auto_generated::parameters::generalBypass.id)
        bypassParameter = bridge;
}

template <ParameterType T>
void AudioProcessorWrapperBase::registerNonAutomatableParameter (ParameterInstance<T>& instance)
{
    // The host has no parameter object for this instance, so a change is reported as a change of
    // other state, which lets the host know that there is something new to save.
    instance.onValueChanged = [this] (T) { reportNonAutomatableChange(); };
    parameterIdRegistry.append (instance.getId());
}

void AudioProcessorWrapperBase::reportNonAutomatableChange()
{
    updateHostDisplay (ChangeDetails().withNonParameterStateChanged (true));
}

void AudioProcessorWrapperBase::decoupleParameters()
{
    // The JUCE base class owns the bridges, so they outlive the parameters member whose instances
    // they were built on. The link must be cut before that member goes. In a normal destruction
    // this runs twice, first from the subclass and then from the base destructor.
    for (auto* parameter : getParameters())
        if (auto* coupled = dynamic_cast<CoupledParameter*> (parameter))
            coupled->decouple();
}

//==============================================================================
juce::AudioProcessor::BusesProperties AudioProcessorWrapperBase::makeBusesProperties()
{
    BusesProperties buses;

    // The order of these calls sets the bus indices, so the descriptions must stay in step with
    // mainBusIndex and sideChainBusIndex.
    for (const auto& bus : inputBusDescriptions)
        buses.addBus (true, bus.name, bus.getDefaultLayout(), bus.isActiveByDefault());

    for (const auto& bus : outputBusDescriptions)
        buses.addBus (false, bus.name, bus.getDefaultLayout(), bus.isActiveByDefault());

    return buses;
}

bool AudioProcessorWrapperBase::isBusesLayoutSupported (const BusesLayout& layout) const
{
    // Stays false if the check throws, so a layout that cannot be judged is refused.
    auto isAccepted = false;
    runWithoutThrowing ([&] { isAccepted = isAcceptedLayout (layout); });
    return isAccepted;
}

void AudioProcessorWrapperBase::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    const auto prepare = [&]
    {
        // Stored before the other steps because updateLatency can come back through
        // setLatencyForController, which reads it.
        processingSetup = ProcessingSetup { sampleRate,
                                            static_cast<std::uint64_t> (maximumExpectedSamplesPerBlock),
                                            getChannelsOfBus (*this, true, mainBusIndex),
                                            getChannelsOfBus (*this, true, sideChainBusIndex),
                                            getChannelsOfBus (*this, false, mainBusIndex),
                                            isNonRealtime() };
        prepareModel (*processingSetup);
        updateLatency();
        editorStateKeeper.setProcessingSetup (*processingSetup);
    };

    // Rules out NaN, infinity, zero and negative values. A block size of -1 would otherwise become
    // a huge unsigned maximum. The test comes first below, so with unusable values the model isn't
    // touched.
    const auto isUsable = std::isfinite (sampleRate) && sampleRate > 0.0 && maximumExpectedSamplesPerBlock > 0;

    if (! (isUsable && runWithoutThrowing (prepare)))
    {
        // The audio now passes through untouched, and so undelayed.
        processingSetup.reset();
        setLatencySamples (0);
    }
}

void AudioProcessorWrapperBase::setLatencyForController (float latencyInSamples)
{
    // Without a side chain the model lets the audio through as it is.
    const auto isPassingThrough = processingSetup.has_value() && processingSetup->sideChainChannels.size() == 0;
    // With a side chain, 128.4 samples are reported as 128; with a setup that has none, 0. Before
    // any setup exists the rounded value is passed on.
    setLatencySamples (isPassingThrough ? 0 : juce::roundToInt (latencyInSamples));
}

void AudioProcessorWrapperBase::releaseResources()
{
    // The setup itself is kept, so a later block of the same shape still counts as prepared.
    if (processingSetup.has_value())
        runWithoutThrowing ([this] { resetModel(); });
}

void AudioProcessorWrapperBase::processBlockInternal (juce::AudioBuffer<float>& buffer) noexcept
{
    // Must come before the views are made, since these compute channel pointers without checking
    // them.
    if (! isPreparedFor (buffer))
        return;

    ProcessContext context { { viewBus (*this, buffer, true, mainBusIndex),
                               viewBus (*this, buffer, true, sideChainBusIndex) },
                             viewBus (*this, buffer, false, mainBusIndex) };

    const juce::ScopedNoDenormals noDenormals;
    // If the model throws partway, the block keeps whatever was written up to then.
    runWithoutThrowing ([&] { processModel (context); });
}

bool AudioProcessorWrapperBase::isPreparedFor (const juce::AudioBuffer<float>& buffer) const noexcept
{
    const auto isAsPrepared = [this] (const AudioBusChannelSet& channels, bool isInput, int busIndex)
    { return std::cmp_equal (channels.size(), getChannelCountOfBus (isInput, busIndex)); };

    // After preparing for 512 samples, a block of 300 passes and one of 513 doesn't. The buffer is
    // shared by inputs and outputs, so four inputs and two outputs need four channels, not six.
    // The std::cmp functions compare signed with unsigned numbers by value, so no conversion can
    // distort the result.
    return processingSetup.has_value()
           && std::cmp_less_equal (buffer.getNumSamples(), processingSetup->maximumBlockSize)
           && buffer.getNumChannels() >= std::max (getTotalNumInputChannels(), getTotalNumOutputChannels())
           && isAsPrepared (processingSetup->sideChainChannels, true, sideChainBusIndex)
           && isAsPrepared (processingSetup->outputChannels, false, mainBusIndex);
}

//==============================================================================
juce::AudioProcessorEditor* AudioProcessorWrapperBase::createEditor()
{
    // Declared outside the lambda so that an editor that was built is still freed if editorOpened
    // throws. On success release hands it to the host, which then owns it.
    std::unique_ptr<ViewWrapper> editor;

    const auto open = [&]
    {
        const auto description = takeSnapshotOfDescription();

        editor = ViewWrapper::createForProcessor (
            description, *this, parameterIdRegistry,
            network::EntityFilter::forProcessor (description, getWrapperTypeDescription (wrapperType)),
            std::bind_front (&AudioProcessorWrapperBase::createView, this));

        editorStateKeeper.editorOpened (*editor);
    };

    return runWithoutThrowing (open) ? editor.release() : nullptr;
}
} // namespace vexa
