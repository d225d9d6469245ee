/*
 * Applies smoothed gains and turns recorded blocks into delayed additions to an output. For each
 * block, MixerTapProcessor pushes the source's recording into its delay line, peeks an equally
 * long stretch from further back into a scratch buffer, applies the gain there and adds the
 * result. The gain comes after the delay, so a change of gain is heard at once.
 */
#include "tarn/dsp/mixing/MixerPath.h"

#include <algorithm>
#include <cmath>

namespace tarn::dsp
{
void MixerGain::applyTo (juce::dsp::AudioBlock<float> block) noexcept
{
    if (isMuted())
    {
        block.clear();
    }
    else if (value.isSmoothing())
    {
        for (std::size_t i = 0; i < block.getNumSamples(); ++i)
        {
            // Drawn once per sample and shared by the channels, because every call moves the ramp
            // on.
            const auto gain = value.getNextValue();

            for (std::size_t channel = 0; channel < block.getNumChannels(); ++channel)
            {
                auto& sample = block.getChannelPointer (channel)[i];
                sample = gain == 0.0f ? 0.0f : sample * gain;
            }
        }
    }
    else if (value.getTargetValue() != 1.0f)
    {
        block.multiplyBy (value.getTargetValue());
    }
}

void MixerTapProcessor::prepare (const ExtendedProcessSpec& spec, std::size_t maximumDelayInSamples)
{
    maximumDelay = maximumDelayInSamples;
    // The extra block leaves room for the longest delay behind the newest block.
    delayLine.prepare (spec.numChannels, maximumDelay + spec.maximumBlockSize);
    gain.prepare (spec.sampleRate);
    buffer.prepare (spec);
}

void MixerTapProcessor::reset() noexcept
{
    delayLine.clear();
    buffer.clear();
}

void MixerTapProcessor::setDelay (float samples) noexcept
{
    delay = samples > 0.0f ? static_cast<std::size_t> (std::lround (samples)) : 0;
}

void MixerTapProcessor::process (juce::dsp::AudioBlock<float> output) noexcept
{
    const auto numSamples = output.getNumSamples();
    delayLine.push (source->getOutput().getSubBlock (0, numSamples));

    if (gain.isMuted())
        return;

    const auto delayed = buffer.getBlock().getSubBlock (0, numSamples);
    // With a capacity of 1512, 512 samples and a delay of 100, reading starts at 900.
    delayLine.peek (delayed, delayLine.getCapacity() - numSamples - std::min (delay, maximumDelay));
    gain.applyTo (delayed);
    output.add (delayed);
}
} // namespace tarn::dsp
