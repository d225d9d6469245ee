/*
 * Splits a stereo signal into sum and difference, scales each with its own smoothed gain and joins
 * them again. Both process overloads check the channel counts and leave the arithmetic to
 * processStereo. The ramps advance there, one step per sample, so they stand still while blocks of
 * other layouts pass.
 */
#include "tarn/dsp/mixing/MidSideGain.h"

#include <algorithm>

namespace tarn::dsp
{
namespace
{
// At 48 kHz this is 2400 samples.
constexpr double rampSeconds = 0.05;
}

MidSideGain::MidSideGain() noexcept
{
    // JUCE's gains start at 0. Until they know the sample rate, they take a new value at once.
    reset();

    midGain.setRampDurationSeconds (rampSeconds);
    sideGain.setRampDurationSeconds (rampSeconds);
}

void MidSideGain::prepare (const ExtendedProcessSpec& spec) noexcept
{
    midGain.prepare (spec);
    sideGain.prepare (spec);
}

void MidSideGain::setGains (float mid, float side) noexcept
{
    setMidGain (mid);
    setSideGain (side);
}

void MidSideGain::process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept
{
    if (context.getOutputBlock().getNumChannels() == 2)
        processStereo (context.getInputBlock(), context.getOutputBlock());
}

void MidSideGain::process (const juce::dsp::ProcessContextNonReplacing<float>& context) noexcept
{
    const auto& input = context.getInputBlock();
    const auto& output = context.getOutputBlock();

    // Output channels after the second are not written on this path.
    if (input.getNumChannels() >= 2 && output.getNumChannels() >= 2)
        processStereo (input, output);
    else
        output.copyFrom (input);
}

void MidSideGain::processStereo (const juce::dsp::AudioBlock<const float>& input,
                                 const juce::dsp::AudioBlock<float>& output) noexcept
{
    const auto numSamples = static_cast<int> (std::min (input.getNumSamples(), output.getNumSamples()));

    for (int i = 0; i < numSamples; ++i)
    {
        // Both samples are read before either is written, because input and output are the same
        // memory when replacing.
        const auto left = input.getSample (0, i), right = input.getSample (1, i);
        const auto mid = midGain.processSample (left + right);
        const auto side = sideGain.processSample (left - right);

        // The half makes up for the unscaled sum and difference. Left 1 and right 0.5 give mid 1.5
        // and side 0.5: with both gains at 1 they return as 1 and 0.5, and with a side gain of 0
        // both outputs are 0.75.
        output.setSample (0, i, (mid + side) * 0.5f);
        output.setSample (1, i, (mid - side) * 0.5f);
    }
}
} // namespace tarn::dsp
