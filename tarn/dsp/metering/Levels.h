#pragma once

#include <juce_dsp/juce_dsp.h>

#include <cstddef>
#include <span>

/*  Levels of samples and blocks. Sums run in index order, in single precision. A mean of nothing is NaN.
    Nothing here allocates.
*/
namespace tarn::dsp
{
/** A gain of 0 gives about -758.6, not minus infinity. */
float gainToDecibels (float gain) noexcept;
float decibelsToGain (float decibels) noexcept;

/** A power of 0 gives about -379.3, not minus infinity. */
float powerToDecibels (float power) noexcept;

/** The source may be the destination. */
void powerToDecibels (const float* source, float* destination, std::size_t count) noexcept;
void decibelsToPower (const float* source, float* destination, std::size_t count) noexcept;

inline void powerToDecibels (float* values, std::size_t count) noexcept
{
    powerToDecibels (values, values, count);
}
inline void decibelsToPower (float* values, std::size_t count) noexcept
{
    decibelsToPower (values, values, count);
}

float sum (std::span<const float> samples) noexcept;
float meanSquare (std::span<const float> samples) noexcept;
float rms (std::span<const float> samples) noexcept;
float channelRms (const float* samples, std::size_t numSamples) noexcept;

/** 0 if there are no samples. */
float maximum (std::span<const float> samples) noexcept;
float peakMagnitude (std::span<const float> samples) noexcept;

/** The mean of the channels' RMS values. */
float rmsLevel (const juce::dsp::AudioBlock<const float>&) noexcept;
float rmsLevel (const float* const* channels, std::size_t numChannels, std::size_t numSamples) noexcept;

/** Silence and NaN give the floor. */
float rmsLevelInDecibels (const juce::dsp::AudioBlock<const float>&, float floorDecibels) noexcept;

/** These write one level for each channel. */
void peakLevelsInDecibels (const juce::dsp::AudioBlock<const float>&,
                           std::span<float> levels,
                           float floorDecibels) noexcept;
void rmsLevelsInDecibels (const juce::dsp::AudioBlock<const float>&,
                          std::span<float> levels,
                          float floorDecibels) noexcept;

void peakLevelsInDecibels (const float* const* channels,
                           std::size_t numChannels,
                           std::size_t numSamples,
                           float* levels,
                           float floorDecibels) noexcept;
void rmsLevelsInDecibels (const float* const* channels,
                          std::size_t numChannels,
                          std::size_t numSamples,
                          float* levels,
                          float floorDecibels) noexcept;
} // namespace tarn::dsp
