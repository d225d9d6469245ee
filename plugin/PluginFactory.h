#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** Makes an instance of the plug-in with an identity of its own. Every format's client calls this, and owns the result.
 */
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter();
