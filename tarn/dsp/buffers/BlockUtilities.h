#pragma once

#include <juce_dsp/juce_dsp.h>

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
} // namespace tarn::dsp
