/*
 * Works in place on float audio with one array per channel: it crossfades, shifts a history along,
 * compares, and makes views of part of a buffer. A returned block only points into the caller's
 * buffer, so it lasts no longer than that buffer's storage.
 */
#include "tarn/dsp/buffers/BlockUtilities.h"

#include "tarn/dsp/buffers/MultiChannelBuffer.h"

#include <algorithm>
#include <cstring>

namespace tarn::dsp
{
using Block = juce::dsp::AudioBlock<float>;
using ConstBlock = juce::dsp::AudioBlock<const float>;

// The mix ends up in first, while second is left scaled by its fade-in. With 4 samples the step is
// 0.25 and second's gains are 0, 0.25, 0.5 and 0.75, so full gain falls on the sample after the
// block.
void crossfadeBlocks (float* const* first,
                      float* const* second,
                      std::size_t numChannels,
                      std::size_t numSamples) noexcept
{
    const auto step = 1.0f / static_cast<float> (numSamples);

    for (std::size_t channel = 0; channel < numChannels; ++channel)
    {
        auto fadeOut = 1.0f, fadeIn = 0.0f;

        for (std::size_t i = 0; i < numSamples; ++i, fadeOut -= step, fadeIn += step)
        {
            second[channel][i] *= fadeIn;
            first[channel][i] = first[channel][i] * fadeOut + second[channel][i];
        }
    }
}

void shiftLeft (const Block& block, std::size_t numSamples) noexcept
{
    if (numSamples == 0 || numSamples >= block.getNumSamples())
        return;

    for (std::size_t channel = 0; channel < block.getNumChannels(); ++channel)
    {
        const auto kept = channelOf (block, channel).subspan (numSamples);
        // A forward copy may overlap here because it writes below where it reads. The end keeps
        // its old samples: 1 2 3 4 shifted by 1 becomes 2 3 4 4.
        std::copy (kept.begin(), kept.end(), block.getChannelPointer (channel));
    }
}

void shiftIn (const Block& history, const ConstBlock& newest) noexcept
{
    jassert (newest.getNumSamples() <= history.getNumSamples());

    if (newest.getNumSamples() == 0)
        return;

    // If newest is as long as the history, this does nothing and the copy replaces everything.
    shiftLeft (history, newest.getNumSamples());
    history.getSubBlock (history.getNumSamples() - newest.getNumSamples()).copyFrom (newest);
}

bool blocksEqual (const ConstBlock& a, const ConstBlock& b) noexcept
{
    if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples())
        return false;

    // Compares bits, not values: 0.0 and -0.0 differ, while identical NaNs match.
    for (std::size_t channel = 0; channel < a.getNumChannels() && a.getNumSamples() > 0; ++channel)
        if (std::memcmp (a.getChannelPointer (channel), b.getChannelPointer (channel),
                         a.getNumSamples() * sizeof (float))
            != 0)
            return false;

    return true;
}

Block headBlock (juce::AudioBuffer<float>& buffer, std::size_t numSamples) noexcept
{
    return tailBlock (buffer, numSamples, numSamples);
}

Block tailBlock (juce::AudioBuffer<float>& buffer, std::size_t numSamples) noexcept
{
    return tailBlock (buffer, numSamples, static_cast<std::size_t> (buffer.getNumSamples()));
}

Block tailBlock (juce::AudioBuffer<float>& buffer, std::size_t numSamples, std::size_t end) noexcept
{
    jassert (numSamples <= end && end <= static_cast<std::size_t> (buffer.getNumSamples()));
    // With an end of 10 and 4 samples, the view starts at 6. headBlock() passes its length as the
    // end, so it starts at 0.
    return { buffer.getArrayOfWritePointers(), static_cast<std::size_t> (buffer.getNumChannels()), end - numSamples,
             numSamples };
}
} // namespace tarn::dsp
