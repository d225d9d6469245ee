// JUCE declares its VST3 instance class in the module's source, so this file is the host's build of that module.
#include <juce_audio_processors/juce_audio_processors.cpp>

#include "tests/host/JuceHosting.h"

namespace host::vst3
{
// Works for VST3 instances only: the reference casts throw std::bad_cast for an instance or a
// parameter of another kind.
float currentValue (juce::AudioPluginInstance& instance, const juce::AudioProcessorParameter& parameter)
{
    auto& plugin = dynamic_cast<juce::VST3PluginInstance&> (instance);
    const auto id = dynamic_cast<const juce::VST3PluginInstance::VST3Parameter&> (parameter).getParamID();

    // Values that were pushed to the dispatcher wait there until it is flushed. Without this the
    // controller could still answer with the value from before the last process call.
    plugin.parameterDispatcher.flush();
    return (float) plugin.editController->getParamNormalized (id);
}

int currentLatency (juce::AudioPluginInstance& instance)
{
    return (int) dynamic_cast<juce::VST3PluginInstance&> (instance).processor->getLatencySamples();
}

juce::MemoryBlock getComponentState (juce::AudioPluginInstance& instance)
{
    Steinberg::MemoryStream stream;
    dynamic_cast<juce::VST3PluginInstance&> (instance).holder->component->getState (&stream);
    return { stream.getData(), (size_t) stream.getSize() };
}

void setComponentState (juce::AudioPluginInstance& instance, const juce::MemoryBlock& state)
{
    // The stream reads straight from memory that it does not own and takes a pointer to non-const,
    // so it gets a local copy that outlives the call.
    auto bytes = state;
    Steinberg::MemoryStream stream (bytes.getData(), (Steinberg::TSize) bytes.getSize());
    dynamic_cast<juce::VST3PluginInstance&> (instance).holder->component->setState (&stream);
}

void processRegardless (juce::AudioPluginInstance& instance, juce::AudioBuffer<float>& fourChannels)
{
    // Needs at least four channels: 0 and 1 are the main pair, 2 and 3 the sidechain.
    std::array<float*, 4> channels {};
    std::copy_n (fourChannels.getArrayOfWritePointers(), channels.size(), channels.begin());

    std::array<Steinberg::Vst::AudioBusBuffers, 2> buses;

    for (size_t bus = 0; bus < buses.size(); ++bus)
    {
        buses[bus].numChannels = 2;
        // Each bus points at its own pair in the array: bus 0 at channels[0], bus 1 at
        // channels[2].
        buses[bus].channelBuffers32 = &channels[2 * bus];
    }

    Steinberg::Vst::ProcessData data;
    data.numSamples = fourChannels.getNumSamples();
    data.numInputs = 2;
    data.numOutputs = 1;
    // Inputs and outputs share the bus array. With one output bus, the result overwrites channels
    // 0 and 1 in place.
    data.inputs = data.outputs = buses.data();
    dynamic_cast<juce::VST3PluginInstance&> (instance).processor->process (data);
}

namespace
{
/** Leaves what the plug-in reported in the instance's output changes, if the call had a queue for them. */
void processParameterChangesOnly (juce::VST3PluginInstance& plugin, bool collectsTheReport = true)
{
    // Both queues belong to the instance and are used again by each call. Left uncleared, they
    // would repeat the changes of the call before.
    plugin.inputParameterChanges->clear();
    plugin.outputParameterChanges->clear();
    // Visits the values that the host has set since they were last collected and marks them as
    // taken, so a change is handed over once.
    plugin.cachedParamValues.ifSet (
        [&] (Steinberg::int32 index, float value)
        { plugin.inputParameterChanges->set (plugin.cachedParamValues.getParamID (index), value); });

    // By default this has no samples and no buses, which makes the call a pure exchange of
    // parameters.
    Steinberg::Vst::ProcessData data;
    data.inputParameterChanges = plugin.inputParameterChanges;
    data.outputParameterChanges = collectsTheReport ? plugin.outputParameterChanges : nullptr;
    plugin.processor->process (data);
}
} // namespace

void flushParameters (juce::AudioPluginInstance& instance)
{
    auto& plugin = dynamic_cast<juce::VST3PluginInstance&> (instance);
    processParameterChangesOnly (plugin);
    // The dispatcher holds the values for the edit controller, which gets them at the next flush,
    // such as the one in currentValue().
    plugin.outputParameterChanges->forEach ([&] (Steinberg::int32 index, float value)
                                            { plugin.parameterDispatcher.push (index, value); });
}

void flushParametersWithoutAReport (juce::AudioPluginInstance& instance)
{
    processParameterChangesOnly (dynamic_cast<juce::VST3PluginInstance&> (instance), false);
}

ReportedChanges flushParametersAndHoldTheReport (juce::AudioPluginInstance& instance)
{
    auto& plugin = dynamic_cast<juce::VST3PluginInstance&> (instance);
    processParameterChangesOnly (plugin);

    // Copied out of the instance, because its own queue is cleared by the next call.
    ReportedChanges reported;
    plugin.outputParameterChanges->forEach ([&] (Steinberg::int32 index, float value)
                                            { reported.emplace_back (index, value); });
    return reported;
}

void passOn (juce::AudioPluginInstance& instance, const ReportedChanges& reported)
{
    auto& plugin = dynamic_cast<juce::VST3PluginInstance&> (instance);

    for (const auto& [index, value] : reported)
        plugin.parameterDispatcher.push (index, value);
}
} // namespace host::vst3

namespace host::vst2
{
void setParameterFromText (juce::AudioPluginInstance& instance,
                           const juce::AudioProcessorParameter& parameter,
                           const juce::String& text)
{
    // The dispatcher takes a pointer to writable characters, so the text is copied into a string
    // that lives until the call returns.
    auto bytes = text.toStdString();
    juce::VSTPluginFormat::dispatcher (&instance, Vst2::effString2Parameter, parameter.getParameterIndex(), 0,
                                       bytes.data(), 0.0f);
}
} // namespace host::vst2
