/*
 * Sends each channel through a high shelf and then a high-pass, and writes the weighted signal to
 * a separate output block. prepare designs both filters once for the sample rate and gives every
 * channel the same coefficients, while each channel keeps its own state from block to block. Until
 * prepare has set up channels, process writes nothing.
 */
#include "tarn/dsp/loudness/KWeightingFilter.h"

#include "tarn/dsp/buffers/MultiChannelBuffer.h"

#include <algorithm>
#include <cmath>

namespace tarn::dsp
{
namespace
{
constexpr double shelfHz = 1500.0, highPassHz = 38.0, highPassQ = 0.5;

// 1 / sqrt (2) and +4 dB, in single precision.
constexpr float shelfQ = 0.70710677f, shelfGain = 1.5848932f;

/** Silence, rather than a NaN that a meter would remember for as long as the block stays in its window. */
void silenceWhatIsNotFinite (lumio::Span<float> samples) noexcept
{
    std::replace_if (
        samples.begin(), samples.end(), [] (float x) { return ! std::isfinite (x); }, 0.0f);
}
} // namespace

void KWeightingFilter::prepare (const juce::dsp::ProcessSpec& spec)
{
    const auto shelf = BiquadCoefficients::makeHighShelf (spec.sampleRate, shelfHz, shelfQ, shelfGain);
    const auto highPass = BiquadCoefficients::makeHighPass (spec.sampleRate, highPassHz, highPassQ);

    // Channels that remain keep their state, since setCoefficients doesn't touch it; added ones
    // start from zero.
    channels.resize (spec.numChannels);

    for (auto& channel : channels)
    {
        channel.shelf.setCoefficients (shelf);
        channel.highPass.setCoefficients (highPass);
    }
}

void KWeightingFilter::reset() noexcept
{
    for (auto& channel : channels)
    {
        channel.shelf.reset();
        channel.highPass.reset();
    }
}

void KWeightingFilter::process (const juce::dsp::AudioBlock<const float>& input,
                                const juce::dsp::AudioBlock<float>& output) noexcept
{
    jassert (input.getNumSamples() == output.getNumSamples());

    // Output channels beyond the smallest of the three counts are left as they were.
    for (std::size_t i = 0; i < std::min ({ channels.size(), input.getNumChannels(), output.getNumChannels() }); ++i)
    {
        const auto samples = channelOf (input, i);
        const auto weighted = channelOf (output, i);
        auto& channel = channels[i];

        // Taking x as a double selects the double version of processSample, so rounding to float
        // happens only once, after both filters.
        std::transform (
            samples.data(), samples.data() + samples.size(), weighted.data(),
            [&channel] (double x)
            { return static_cast<float> (channel.highPass.processSample (channel.shelf.processSample (x))); });

        // One check after the block is enough, because a NaN or an infinity stays in the state.
        // Both filters are reset even if only one is affected.
        if (! (channel.shelf.hasFiniteState() && channel.highPass.hasFiniteState()))
        {
            channel.shelf.reset();
            channel.highPass.reset();
            silenceWhatIsNotFinite (weighted);
        }
    }
}
} // namespace tarn::dsp
