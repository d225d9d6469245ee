/*
 * Blends each wet sample with its dry counterpart under a weight that moves linearly from
 * rampStart to rampTarget. rampPosition counts the samples of a fade across blocks, and the
 * channels of a block all read it before process moves it on. Once no fade is left, process
 * compares the requested mix with the target and may open a new fade, which is heard from the next
 * block.
 */
#include "tarn/dsp/mixing/Mixer.h"

#include <algorithm>

namespace tarn
{
void Mixer::prepare (const juce::dsp::ProcessSpec& spec)
{
    setSampleRate (static_cast<float> (spec.sampleRate));
}

void Mixer::prepare (int numChannels, int maximumBlockSize, float newSampleRate)
{
    prepare ({ newSampleRate, static_cast<juce::uint32> (maximumBlockSize), static_cast<juce::uint32> (numChannels) });
}

void Mixer::setFadeTime (float milliseconds) noexcept
{
    fadeTimeMs = milliseconds;
    updateRampLength();
}

void Mixer::setSampleRate (float newSampleRate) noexcept
{
    sampleRate = newSampleRate;
    updateRampLength();
}

void Mixer::updateRampLength() noexcept
{
    // Asked before rampLength changes, because the answer depends on it. A finished fade is then
    // pinned to the new end: left at 480 while the length grows to 960, it would count as running
    // again.
    const auto wasFading = isFading();

    rampLength = static_cast<std::uint64_t> (std::max (1.0f, fadeTimeMs / 1000.0f * sampleRate));
    rampPosition = wasFading ? std::min (rampPosition, rampLength) : rampLength;
}

void Mixer::process (const juce::dsp::AudioBlock<const float>& dry, const juce::dsp::AudioBlock<float>& wet) noexcept
{
    const auto numChannels = std::min (dry.getNumChannels(), wet.getNumChannels());
    const auto numSamples = std::min (dry.getNumSamples(), wet.getNumSamples());

    for (std::size_t channel = 0; channel < numChannels && numSamples > 0; ++channel)
        mixChannel (dry.getChannelPointer (channel), wet.getChannelPointer (channel), numSamples);

    // A block without channels makes a running fade start over.
    if (isFading())
        rampPosition = numChannels > 0 ? std::min<std::uint64_t> (rampPosition + numSamples, rampLength) : 0;

    if (! isFading())
        takeUpRequestedMix();
}

void Mixer::process (const float* const* dry, float* const* wet, int numSamples, int numChannels) noexcept
{
    const auto channels = static_cast<std::size_t> (numChannels), samples = static_cast<std::size_t> (numSamples);
    process ({ dry, channels, samples }, { wet, channels, samples });
}

void Mixer::mixChannel (const float* dry, float* wet, std::size_t numSamples) const noexcept
{
    const auto step = 1.0f / static_cast<float> (rampLength);

    for (std::size_t i = 0; i < numSamples; ++i)
    {
        const auto position = rampPosition + i;
        // With a length of 4, a fade from 0 to 1 gives 0, 0.25, 0.5, 0.75 and then 1 for the rest
        // of the block.
        const auto mix = position < rampLength
                             ? rampStart + (static_cast<float> (position) * step) * (rampTarget - rampStart)
                             : rampTarget;

        wet[i] = (1.0f - mix) * dry[i] + mix * wet[i];
    }
}

void Mixer::takeUpRequestedMix() noexcept
{
    if (const auto mix = requestedMix.load(); mix != rampTarget)
    {
        // No fade is running here, so the old target is the mix in effect, and starting from it
        // avoids a jump.
        rampStart = rampTarget;
        rampTarget = mix;
        rampPosition = 0;
    }
}
} // namespace tarn
