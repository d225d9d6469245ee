/*
 * Computes sums, RMS values and peaks of sample spans and converts them to and from decibels. The
 * span functions do the measuring; the block functions apply them channel by channel, and the raw
 * pointer overloads wrap their arguments and forward. Amplitudes use a factor of 20 and powers a
 * factor of 10, so the two kinds of conversion must not be mixed. Zero is kept away from the
 * logarithm in two ways: by a tiny offset in the converters, and by a branch in
 * rmsLevelInDecibels.
 */
#include "tarn/dsp/metering/Levels.h"

#include "tarn/dsp/buffers/MultiChannelBuffer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace tarn::dsp
{
namespace
{
using ConstBlock = juce::dsp::AudioBlock<const float>;

// Measures the channels that both the block and the span have; further levels keep their old
// contents. A NaN measurement passes through the maximum, because its comparison with the floor is
// false.
void measureChannels (const ConstBlock& block,
                      float (*measure) (std::span<const float>),
                      std::span<float> levels,
                      float floorDecibels) noexcept
{
    for (std::size_t channel = 0; channel < std::min (block.getNumChannels(), levels.size()); ++channel)
        levels[channel] = std::max (gainToDecibels (measure (channelOf (block, channel))), floorDecibels);
}
} // namespace

float gainToDecibels (float gain) noexcept
{
    // The offset is the smallest normal float, about 1.2e-38. It keeps the logarithm finite at 0
    // and vanishes in rounding at ordinary gains: 0.5 still gives about -6.02.
    return 20.0f * std::log10 (gain + std::numeric_limits<float>::min());
}

float decibelsToGain (float decibels) noexcept
{
    // 0.05 is 1 / 20, so -20 dB gives 0.1. The offset of gainToDecibels is not taken off again, so
    // a gain of 0 comes back as a tiny positive number.
    return std::pow (10.0f, 0.05f * decibels);
}

float powerToDecibels (float power) noexcept
{
    return 10.0f * std::log10 (power + std::numeric_limits<float>::min());
}

void powerToDecibels (const float* source, float* destination, std::size_t count) noexcept
{
    // The lambda selects the single-value overload, since the bare name would be ambiguous as an
    // argument. Each element depends on its own source alone, which is what permits working in
    // place.
    std::transform (source, source + count, destination, [] (float power) { return powerToDecibels (power); });
}

void decibelsToPower (const float* source, float* destination, std::size_t count) noexcept
{
    std::transform (source, source + count, destination,
                    [] (float decibels) { return std::pow (10.0f, decibels * 0.1f); });
}

float sum (std::span<const float> samples) noexcept
{
    return std::accumulate (samples.begin(), samples.end(), 0.0f);
}

float meanSquare (std::span<const float> samples) noexcept
{
    // The span is multiplied by itself and summed. An empty one divides 0 by 0, and the NaN
    // carries on into rms.
    return std::inner_product (samples.begin(), samples.end(), samples.begin(), 0.0f)
           / static_cast<float> (samples.size());
}

float rms (std::span<const float> samples) noexcept
{
    return std::sqrt (meanSquare (samples));
}

float channelRms (const float* samples, std::size_t numSamples) noexcept
{
    return rms ({ samples, numSamples });
}

float maximum (std::span<const float> samples) noexcept
{
    return juce::FloatVectorOperations::findMaximum (samples.data(), samples.size());
}

float peakMagnitude (std::span<const float> samples) noexcept
{
    const auto range = juce::FloatVectorOperations::findMinAndMax (samples.data(), samples.size());
    // The largest magnitude lies at one of the two extremes: a range from -0.8 to 0.5 gives 0.8.
    return std::max (std::abs (range.getStart()), std::abs (range.getEnd()));
}

float rmsLevel (const ConstBlock& block) noexcept
{
    auto total = 0.0f;

    for (std::size_t channel = 0; channel < block.getNumChannels(); ++channel)
        total += rms (channelOf (block, channel));

    // This differs from the RMS of all samples together: channels with RMS 1 and 0 give 0.5, not
    // 0.707. A block without channels gives NaN.
    return total / static_cast<float> (block.getNumChannels());
}

float rmsLevel (const float* const* channels, std::size_t numChannels, std::size_t numSamples) noexcept
{
    return rmsLevel (ConstBlock (channels, numChannels, numSamples));
}

float rmsLevelInDecibels (const ConstBlock& block, float floorDecibels) noexcept
{
    const auto level = rmsLevel (block);
    // The comparison is false for NaN as well as for 0, so an empty block also ends at the floor.
    return level > 0.0f ? std::max (20.0f * std::log10 (level), floorDecibels) : floorDecibels;
}

void peakLevelsInDecibels (const ConstBlock& block, std::span<float> levels, float floorDecibels) noexcept
{
    measureChannels (block, peakMagnitude, levels, floorDecibels);
}

void rmsLevelsInDecibels (const ConstBlock& block, std::span<float> levels, float floorDecibels) noexcept
{
    measureChannels (block, rms, levels, floorDecibels);
}

void peakLevelsInDecibels (const float* const* channels,
                           std::size_t numChannels,
                           std::size_t numSamples,
                           float* levels,
                           float floorDecibels) noexcept
{
    // The caller's array must have room for numChannels values, as the span is built from that
    // count.
    peakLevelsInDecibels ({ channels, numChannels, numSamples }, { levels, numChannels }, floorDecibels);
}

void rmsLevelsInDecibels (const float* const* channels,
                          std::size_t numChannels,
                          std::size_t numSamples,
                          float* levels,
                          float floorDecibels) noexcept
{
    rmsLevelsInDecibels ({ channels, numChannels, numSamples }, { levels, numChannels }, floorDecibels);
}
} // namespace tarn::dsp
