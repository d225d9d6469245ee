/*
 * Makes repeatable test audio: the two musical signals are computed from formulas, and noise and
 * silence are assembled from separate signals by makeAudio(). Since generate() passes the time in
 * seconds, the music and the voice keep their pitch and rhythm at any sample rate.
 */
#include "tests/host/Audio.h"

namespace host
{
namespace
{
constexpr auto twoPi = juce::MathConstants<double>::twoPi;

Audio generate (int length, double sampleRate, double (*sampleAt) (double time, int channel))
{
    Audio audio (2, length);

    for (int channel = 0; channel < audio.getNumChannels(); ++channel)
        for (int i = 0; i < length; ++i)
            audio.setSample (channel, i, (float) sampleAt (i / sampleRate, channel));

    return audio;
}

double musicBedAt (double time, int channel)
{
    auto sum = 0.0;

    // The right channel is 0.2 percent higher, 55.11 Hz against 55. The highest partial is near
    // 7.9 kHz, so sample rates above 16 kHz do not alias.
    for (const auto hertz : { 55.0, 220.0, 261.63, 329.63 })
        for (int harmonic = 1; harmonic <= 24; ++harmonic)
            sum += std::sin (twoPi * hertz * (1.0 + 0.002 * channel) * harmonic * time) / harmonic;

    return 0.06 * sum;
}

double voiceAt (double time, int)
{
    // The second term sways the pitch by 25 * 0.7 = 17.5 Hz to either side of 180.
    const auto phase = twoPi * 180.0 * time + 25.0 * std::sin (twoPi * 0.7 * time);
    auto sum = 0.0;

    for (int harmonic = 1; harmonic <= 16; ++harmonic)
        sum += std::sin (phase * harmonic) / (1.0 + std::abs (harmonic - 4));

    // Three swells a second, silent from second 3 to 4 of every four.
    return std::fmod (time, 4.0) < 3.0 ? 0.12 * sum * std::abs (std::sin (twoPi * 1.5 * time)) : 0.0;
}
} // namespace

Audio makeAudio (const std::vector<test::Signal>& channels)
{
    // The first signal sets the length for all, and a longer one would be copied past the end of
    // its channel.
    Audio audio ((int) channels.size(), channels.empty() ? 0 : (int) channels.front().size());

    for (int channel = 0; channel < audio.getNumChannels(); ++channel)
        std::ranges::copy (channels[(size_t) channel], audio.getWritePointer (channel));

    return audio;
}

Audio noise (int numChannels, int length, float amplitude, int seed)
{
    std::vector<test::Signal> channels;

    // Each channel has its own seed: a seed of 1 gives 7919 and 112,648 for the first two.
    for (int channel = 0; channel < numChannels; ++channel)
        channels.push_back (test::noise ((size_t) length, amplitude, seed * 7919 + channel * 104'729));

    return makeAudio (channels);
}

Audio silence (int numChannels, int length)
{
    return makeAudio (std::vector ((size_t) numChannels, test::Signal ((size_t) length)));
}

Audio musicBed (int length, double sampleRate)
{
    return generate (length, sampleRate, musicBedAt);
}

Audio voice (int length, double sampleRate)
{
    return generate (length, sampleRate, voiceAt);
}

std::span<const float> channelOf (const Audio& audio, int channel)
{
    // Only a view, valid while the audio exists and keeps its size.
    return { audio.getReadPointer (channel), (size_t) audio.getNumSamples() };
}
} // namespace host
