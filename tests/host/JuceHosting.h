#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <utility>
#include <vector>

// What a DAW can do with an instance but JUCE's hosting classes keep to themselves.

namespace host::vst3
{
/** The value in the plug-in's edit controller. JUCE's own copy misses changes that are reported with the audio. */
float currentValue (juce::AudioPluginInstance&, const juce::AudioProcessorParameter&);

/** JUCE's own copy is the one from before the last activation, until a message from the plug-in arrives. */
int currentLatency (juce::AudioPluginInstance&);

/** The component's state, without the message-thread lock that JUCE would take. */
juce::MemoryBlock getComponentState (juce::AudioPluginInstance&);
void setComponentState (juce::AudioPluginInstance&, const juce::MemoryBlock&);

/** Processes a stereo block with a stereo sidechain even if the instance is not active, which JUCE would refuse. */
void processRegardless (juce::AudioPluginInstance&, juce::AudioBuffer<float>& fourChannels);

/** Audio thread. A process call with no samples and no buses, by which a host hands over and collects parameter
    changes while audio is stopped. */
void flushParameters (juce::AudioPluginInstance&);

/** Audio thread. A flush with no queue for what the plug-in reports, which a VST3 host may leave out. */
void flushParametersWithoutAReport (juce::AudioPluginInstance&);

/** The parameters that a call reported, by their index in the host, and their values. */
using ReportedChanges = std::vector<std::pair<int, float>>;

/** Audio thread. A flush whose report waits for passOn(), as in a host whose message thread is busy. */
ReportedChanges flushParametersAndHoldTheReport (juce::AudioPluginInstance&);

/** Message thread. Hands the edit controller what a flush reported. */
void passOn (juce::AudioPluginInstance&, const ReportedChanges&);
} // namespace host::vst3

namespace host::vst2
{
void setParameterFromText (juce::AudioPluginInstance&, const juce::AudioProcessorParameter&, const juce::String& text);
}
