#pragma once

#include "tests/support/Signals.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace host
{
using Audio = juce::AudioBuffer<float>;

/** One channel for each signal. All must be of one length. */
Audio makeAudio (const std::vector<test::Signal>& channels);

/** White noise, different in each channel. */
Audio noise (int numChannels, int length, float amplitude, int seed);

Audio silence (int numChannels, int length);

/** In stereo: a held A minor chord of sawtooth waves, slightly detuned between left and right. */
Audio musicBed (int length, double sampleRate);

/** In stereo: sung syllables, in phrases of three seconds with a pause of one. */
Audio voice (int length, double sampleRate);

std::span<const float> channelOf (const Audio&, int channel);
} // namespace host
