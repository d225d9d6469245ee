#pragma once

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <cstddef>

/*  None of these allocates. */
namespace tarn::dsp
{
/** Fades linearly from `first` towards `second`, into `first`. `second` is left holding its faded-in share. */
void crossfadeBlocks (float* const* first,
                      float* const* second,
                      std::size_t numChannels,
                      std::size_t numSamples) noexcept;

/** Drops the first samples. The last ones keep their old values. */
void shiftLeft (const juce::dsp::AudioBlock<float>&, std::size_t numSamples) noexcept;

/** Appends a block, no longer than the history, and drops as many of the oldest samples. */
void shiftIn (const juce::dsp::AudioBlock<float>& history, const juce::dsp::AudioBlock<const float>& newest) noexcept;

/** The same shape and the same bytes. */
bool blocksEqual (const juce::dsp::AudioBlock<const float>&, const juce::dsp::AudioBlock<const float>&) noexcept;

/** Views for writing: the buffer no longer counts as clear. */
juce::dsp::AudioBlock<float> headBlock (juce::AudioBuffer<float>&, std::size_t numSamples) noexcept;
juce::dsp::AudioBlock<float> tailBlock (juce::AudioBuffer<float>&, std::size_t numSamples) noexcept;
juce::dsp::AudioBlock<float> tailBlock (juce::AudioBuffer<float>&, std::size_t numSamples, std::size_t end) noexcept;

/** Calls `visit (piece)` for one stretch of a block after another, none longer than maximumLength. An empty block is
    one piece. A maximum of 0 skips any other block.
*/
template <typename Sample, typename Visitor>
void forEachPieceOf (const juce::dsp::AudioBlock<Sample>& block, std::size_t maximumLength, Visitor&& visit)
{
    if (block.getNumSamples() <= maximumLength)
        visit (block);
    else if (maximumLength > 0)
        for (std::size_t start = 0; start < block.getNumSamples(); start += maximumLength)
            visit (block.getSubBlock (start, std::min (maximumLength, block.getNumSamples() - start)));
}
} // namespace tarn::dsp
