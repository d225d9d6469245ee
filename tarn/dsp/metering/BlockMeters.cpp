/*
 * Reduces each incoming block to one level per channel, overwriting the levels of the block
 * before. The vectors sized in prepare decide how many channels are measured, so prepare comes
 * first and surplus block channels are ignored. One meter also averages its levels and calls its
 * listeners at the end of process. The other accepts plain or interleaved blocks and leaves it to
 * the caller to announce the result through notify.
 */
#include "tarn/dsp/metering/BlockMeters.h"

#include "tarn/dsp/buffers/MultiChannelBuffer.h"
#include "tarn/dsp/metering/Levels.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace tarn::dsp
{
void BlockMeterA::prepare (const ExtendedProcessSpec& spec)
{
    // Resizing keeps the levels of surviving channels, so the reset is needed to clear them.
    channelLevels.resize (spec.numChannels);
    reset();
}

void BlockMeterA::reset() noexcept
{
    std::fill (channelLevels.begin(), channelLevels.end(), 0.0f);
    meanLevel = 0.0f;
}

void BlockMeterA::process (const juce::dsp::AudioBlock<const float>& block)
{
    for (std::size_t channel = 0; channel < std::min (block.getNumChannels(), channelLevels.size()); ++channel)
        channelLevels[channel] = rms (channelOf (block, channel));

    // The mean covers every prepared channel, and one that the block lacks still counts with its
    // last level. With no channels at all it is 0 / 0, which is NaN.
    const auto total = std::accumulate (channelLevels.begin(), channelLevels.end(), 0.0);
    meanLevel = static_cast<float> (total / static_cast<double> (channelLevels.size()));

    listeners.call ([this] (Listener& listener) { listener.levelsUpdated (*this); });
}

void BlockMeterB::prepare (const ExtendedProcessSpec& spec)
{
    rmsLevels.assign (spec.getNumScalarChannels(), 0.0f);
    peakLevels.assign (spec.getNumScalarChannels(), 0.0f);
}

void BlockMeterB::reset() noexcept
{
    std::fill (rmsLevels.begin(), rmsLevels.end(), 0.0f);
    std::fill (peakLevels.begin(), peakLevels.end(), 0.0f);
}

void BlockMeterB::process (const juce::dsp::AudioBlock<const float>& block) noexcept
{
    for (std::size_t channel = 0; channel < std::min (block.getNumChannels(), rmsLevels.size()); ++channel)
    {
        rmsLevels[channel] = rms (channelOf (block, channel));
        peakLevels[channel] = peakMagnitude (channelOf (block, channel));
    }
}

void BlockMeterB::process (const juce::dsp::AudioBlock<const juce::dsp::SIMDRegister<float>>& block) noexcept
{
    using Lanes = juce::dsp::SIMDRegister<float>;

    const auto inverseLength = 1.0f / static_cast<float> (block.getNumSamples());

    for (std::size_t group = 0, channel = 0; group < block.getNumChannels(); ++group)
    {
        Lanes squares (0.0f), peaks (0.0f);

        for (const auto sample : channelOf (block, group))
        {
            squares += sample * sample;
            peaks = Lanes::max (peaks, Lanes::abs (sample));
        }

        // The channel index runs on from group to group, which drops the unused lanes of the last
        // one: with four lanes and 6 levels, the second group fills levels 4 and 5 and stops.
        for (std::size_t lane = 0; lane < Lanes::size() && channel < rmsLevels.size(); ++lane, ++channel)
        {
            rmsLevels[channel] = std::sqrt (squares.get (lane) * inverseLength);
            peakLevels[channel] = peaks.get (lane);
        }
    }
}

void BlockMeterB::notify()
{
    listeners.call ([this] (Listener& listener) { listener.levelsUpdated (*this); });

    // Calling an empty std::function would throw, so the callback is optional.
    if (onUpdate != nullptr)
        onUpdate();
}
} // namespace tarn::dsp
