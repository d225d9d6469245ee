/*
 * Multiplies a signal by a gain that ramps to its target over a number of samples. process looks
 * for a new target only when rampRemaining is 0, and then fixes the length of the fade until it
 * ends. currentGain and rampRemaining carry an unfinished fade into the next block.
 */
#include "tarn/dsp/mixing/RampedGain.h"

#include <algorithm>

namespace tarn::dsp
{
void RampedGain::setFadeTime (float milliseconds) noexcept
{
    fadeTimeMs = milliseconds;
    updateRampLength();
}

void RampedGain::setSampleRate (float newSampleRate) noexcept
{
    sampleRate = newSampleRate;
    updateRampLength();
}

void RampedGain::updateRampLength() noexcept
{
    rampLength.store (std::max (1, juce::roundToInt (fadeTimeMs / 1000.0f * sampleRate)));
}

void RampedGain::process (juce::AudioBuffer<float>& buffer) noexcept
{
    // A clear buffer stays clear, but the fade moves on.
    if (buffer.hasBeenCleared())
        process (nullptr, buffer.getNumSamples(), 0);
    else
        process (buffer.getArrayOfWritePointers(), buffer.getNumSamples(), buffer.getNumChannels());
}

void RampedGain::process (float* const* channels, int numSamples, int numChannels) noexcept
{
    if (const auto target = targetGain.load(); rampRemaining == 0 && target != rampEnd)
    {
        rampEnd = target;
        rampRemaining = rampLength.load();
    }

    const auto count = std::min (numSamples, rampRemaining);
    // A fade from 1 to 0 with 960 samples left reaches 0.5 after a block of 480. The last part
    // takes rampEnd itself, which avoids rounding and, with nothing left, a division by 0.
    const auto endGain =
        count == rampRemaining
            ? rampEnd
            : currentGain + (rampEnd - currentGain) * static_cast<float> (count) / static_cast<float> (rampRemaining);

    // One channel at a time, because a buffer that refers to 32 or more allocates.
    for (int channel = 0; channel < numChannels && numSamples > 0; ++channel)
    {
        juce::AudioBuffer<float> samples (channels + channel, 1, numSamples);

        if (count > 0)
            samples.applyGainRamp (0, count, currentGain, endGain);

        samples.applyGain (count, numSamples - count, endGain);
    }

    // Only after the loop, since each channel starts from the same gain.
    rampRemaining -= count;
    currentGain = endGain;
}
} // namespace tarn::dsp
