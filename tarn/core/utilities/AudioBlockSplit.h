#pragma once

#include <juce_dsp/juce_dsp.h>

#include <utility>

namespace tarn::dsp
{
/** Cuts a block in two without copying a sample, as a ring buffer must where an access runs past its end. */
struct AudioBlockSplit
{
    template <typename Sample>
    using HeadAndTail = std::pair<juce::dsp::AudioBlock<Sample>, juce::dsp::AudioBlock<Sample>>;

    /** Returns the first numSamples samples and the rest. numSamples must not exceed the block's length.

        A cut at either end, 0 included, gives the whole block as the head, and a tail without channels.
    */
    template <typename Sample>
    static HeadAndTail<Sample> split (const juce::dsp::AudioBlock<Sample>& block, size_t numSamples) noexcept
    {
        if (numSamples == 0 || numSamples == block.getNumSamples())
            return { block, {} };

        return { block.getSubBlock (0, numSamples), block.getSubBlock (numSamples) };
    }

    /** The same as split(), for a buffer's write path. */
    template <typename Sample>
    static HeadAndTail<Sample> splitForWrite (const juce::dsp::AudioBlock<Sample>& block, size_t numSamples) noexcept
    {
        return split (block, numSamples);
    }
};
} // namespace tarn::dsp
