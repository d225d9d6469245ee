#include "tests/host/Audio.h"

namespace host
{
Audio makeAudio (const std::vector<test::Signal>& channels)
{
    Audio audio ((int) channels.size(), channels.empty() ? 0 : (int) channels.front().size());

    for (int channel = 0; channel < audio.getNumChannels(); ++channel)
        audio.copyFrom (channel, 0, channels[(size_t) channel].data(), audio.getNumSamples());

    return audio;
}

Audio noise (int numChannels, int length, float amplitude, int seed)
{
    std::vector<test::Signal> channels;

    for (int channel = 0; channel < numChannels; ++channel)
        channels.push_back (test::noise ((size_t) length, amplitude, seed * 7919 + channel * 104'729));

    return makeAudio (channels);
}

Audio silence (int numChannels, int length)
{
    return makeAudio (std::vector ((size_t) numChannels, test::Signal ((size_t) length)));
}

std::span<const float> channelOf (const Audio& audio, int channel)
{
    return { audio.getReadPointer (channel), (size_t) audio.getNumSamples() };
}
} // namespace host
