/*
 * Limits the peaks between samples by measuring an up-sampled copy and turning down overlapping
 * frames of the delayed signal. For each piece of a block the interpolator feeds the detector,
 * which writes one set of channel peaks per frame to the history; the delay then lines the signal
 * up, and the gain stage reads one set back for each of its own frames. Peaks and frames are
 * matched by their order alone, so both sides must cut equally many frames. Other threads reach in
 * through atomics.
 */
#include "tarn/dsp/dynamics/TruePeakLimiter.h"

#include "tarn/dsp/buffers/BlockUtilities.h"
#include "tarn/dsp/maths/ArrayUtilities.h"
#include "tarn/dsp/metering/Levels.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>
#include <utility>

namespace tarn::dsp
{
namespace
{
using Lanes = juce::dsp::SIMDRegister<float>;

constexpr double lowestMeasuringRateHz = 176400.0;

// Broadband material peaks as far between its samples as a point a quarter of the way, however high its rate.
constexpr std::size_t leastFactor = 4;

// Down to 5512.5 Hz, an eighth of 44.1 kHz and the lowest rate that audio comes at.
constexpr std::size_t mostFactor = 32;

// In samples at the input rate.
constexpr std::size_t frameLength = 32, hopSize = 8;

constexpr float peakMargin = 1.01157f;     // +0.1 dB, for what lies between the up-sampled samples
constexpr float overloadGain = 0.8912509f; // -1 dBFS

std::size_t oversamplingFactor (double sampleRate) noexcept
{
    // A rate below any real audio's is read at its samples alone, since a factor to match it would cost without bound.
    if (! (sampleRate >= lowestMeasuringRateHz / mostFactor) || sampleRate >= lowestMeasuringRateHz)
        return 1;

    // 44.1 kHz gives 4, 96 kHz gives 2 and is raised to 4, and 8 kHz gives 22.05, rounded up to
    // 23.
    return std::max (leastFactor, static_cast<std::size_t> (std::ceil (lowestMeasuringRateHz / sampleRate)));
}

// An infinite or undefined sample reads as an infinite peak, which no maximum loses on the way.
float largestMagnitude (lumio::Span<float> samples) noexcept
{
    auto undefined = 0.0f;

    // The difference is 0 for a finite sample and NaN for the others, and a NaN survives the
    // additions.
    for (const auto sample : samples)
        undefined += sample - sample;

    return undefined == 0.0f ? peakMagnitude (samples) : std::numeric_limits<float>::infinity();
}

Lanes largestMagnitude (lumio::Span<Lanes> samples) noexcept
{
    auto largest = Lanes::expand (0.0f), undefined = Lanes::expand (0.0f);

    for (const auto sample : samples)
    {
        largest = Lanes::max (largest, Lanes::max (sample, Lanes::expand (0.0f) - sample));
        // Kept apart from the maximum, since what a vector maximum returns for a NaN depends on
        // the platform.
        undefined += sample - sample;
    }

    for (std::size_t lane = 0; lane < Lanes::size(); ++lane)
        if (undefined.get (lane) != 0.0f)
            largest.set (lane, std::numeric_limits<float>::infinity());

    return largest;
}

float limitingGain (float peak, float threshold) noexcept
{
    return peak > threshold ? threshold / peak : 1.0f;
}

Lanes limitingGain (Lanes peaks, float threshold) noexcept
{
    auto gains = Lanes::expand (1.0f);

    for (std::size_t lane = 0; lane < Lanes::size(); ++lane)
        gains.set (lane, limitingGain (peaks.get (lane), threshold));

    return gains;
}

// An infinite or undefined sample has no level to be turned down to, so the frames that hold it fall silent.
bool isOutOfRange (float peak) noexcept
{
    return ! (peak <= std::numeric_limits<float>::max());
}

bool needsGain (float peak, float threshold) noexcept
{
    // Negated so that a NaN counts as too high.
    return ! (peak <= threshold);
}

bool needsGain (Lanes peaks, float threshold) noexcept
{
    for (std::size_t lane = 0; lane < Lanes::size(); ++lane)
        if (needsGain (peaks.get (lane), threshold))
            return true;

    return false;
}

void applyGain (lumio::Span<float> frame, float peak, float threshold) noexcept
{
    if (isOutOfRange (peak))
        std::ranges::fill (frame, 0.0f);
    else
        juce::FloatVectorOperations::multiply (frame.data(), limitingGain (peak, threshold), frame.size());
}

void applyGain (lumio::Span<Lanes> frame, Lanes peaks, float threshold) noexcept
{
    const auto gains = limitingGain (peaks, threshold);

    for (auto& sample : frame)
        sample *= gains;

    // An infinite peak has a gain of 0, and 0 times an infinite or NaN sample is NaN, so these
    // lanes are overwritten after the multiplication.
    for (std::size_t lane = 0; lane < Lanes::size(); ++lane)
        if (isOutOfRange (peaks.get (lane)))
            for (auto& sample : frame)
                sample.set (lane, 0.0f);
}
} // namespace

template <typename SampleType>
void TruePeakLimiter<SampleType>::PeakHistory::prepare (std::size_t numSlots, std::size_t numChannels)
{
    // The buffer's channels serve as the slots, and its samples as the peaks of the block's
    // channels.
    slots.prepare (numSlots, numChannels);
    reset();
}

template <typename SampleType>
void TruePeakLimiter<SampleType>::PeakHistory::reset() noexcept
{
    slots.clear();
    writeIndex = readIndex = 0;
}

template <typename SampleType>
lumio::Span<SampleType> TruePeakLimiter<SampleType>::PeakHistory::advance (std::size_t& index) noexcept
{
    // Hands out the current slot and then steps on, wrapping round: with 3 slots, 0, 1, 2, 0.
    // Nothing checks whether the writer laps the reader, so there have to be enough slots.
    return slots.getChannel (std::exchange (index, (index + 1) % slots.getNumChannels()));
}

template <typename SampleType>
FrameLayout TruePeakLimiter<SampleType>::TruePeakDetector::prepare (const ExtendedProcessSpec& spec)
{
    // Vector channels may have lanes left over: 6 scalar channels in 2 channels of 4 lanes make 6
    // peaks, not 8.
    const auto numPeaks = std::is_same_v<SampleType, Lanes>
                              ? std::min (spec.getNumScalarChannels(), spec.numChannels * Lanes::size())
                              : spec.numChannels;

    peaks.assign (numPeaks, 0.0f);
    clampedPeaks.assign (numPeaks, 0.0f);
    // Scaled by the factor, so that a frame spans the same 32 input samples as one of the gain
    // stage, and a hop the same 8.
    return { .frameLength = frameLength * factor, .hopLength = hopSize * factor };
}

template <typename SampleType>
void TruePeakLimiter<SampleType>::TruePeakDetector::process (const Context& context) noexcept
{
    const auto& frame = context.getOutputBlock();
    const auto channelPeaks = history.nextToWrite();
    // Slots are reused, and a channel that the frame lacks would otherwise keep an old peak.
    channelPeaks.fill (SampleType (0.0f));

    for (std::size_t channel = 0; channel < std::min (frame.getNumChannels(), channelPeaks.size()); ++channel)
        channelPeaks[channel] = largestMagnitude (channelOf (frame, channel)) * peakMargin;

    report (channelPeaks);
}

template <typename SampleType>
void TruePeakLimiter<SampleType>::TruePeakDetector::report (lumio::Span<const SampleType> channelPeaks) noexcept
{
    if constexpr (std::is_same_v<SampleType, Lanes>)
        copyFromLanes (channelPeaks.data(), peaks);
    else
        std::ranges::copy (channelPeaks, peaks.begin());

    std::ranges::transform (peaks, clampedPeaks.begin(),
                            [limit = ceiling.load (std::memory_order_relaxed)] (float peak)
                            { return std::min (peak, limit); });

    listenerList.call ([this] (Listener& listener) { listener.truePeaksMeasured (peaks, clampedPeaks); });

    // One channel at or below the level is enough to prevent this, and so is a ceiling at or below
    // it, since the peaks are clamped.
    if (std::ranges::all_of (clampedPeaks, [] (float peak) { return peak > overloadGain; }))
        listenerList.call ([this] (Listener& listener) { listener.truePeakOverload (peaks, clampedPeaks); });
}

template <typename SampleType>
FrameLayout TruePeakLimiter<SampleType>::PeakGain::prepare (const ExtendedProcessSpec&) const noexcept
{
    return { .frameLength = frameLength, .hopLength = hopSize };
}

template <typename SampleType>
void TruePeakLimiter<SampleType>::PeakGain::process (const Context& context) noexcept
{
    const auto& frame = context.getOutputBlock();
    // Taken for each frame, even if no channel needs turning down, since skipping one would shift
    // the later peaks against their frames.
    const auto channelPeaks = history.nextToRead();
    const auto currentThreshold = threshold.load (std::memory_order_relaxed);

    for (std::size_t channel = 0; channel < std::min (frame.getNumChannels(), channelPeaks.size()); ++channel)
        if (needsGain (channelPeaks[channel], currentThreshold))
            applyGain (channelOf (frame, channel), channelPeaks[channel], currentThreshold);
}

template <typename SampleType>
void TruePeakLimiter<SampleType>::Detector::prepare (const ExtendedProcessSpec& spec)
{
    const auto layout = frameProcessor.prepare (spec);
    frames.prepare (spec.numChannels, layout.frameLength, layout.hopLength);
}

template <typename SampleType>
void TruePeakLimiter<SampleType>::Detector::process (const Block& upsampled) noexcept
{
    frames.process (upsampled, [this] (Block frame) { frameProcessor.process (frame); });
}

template <typename SampleType>
void TruePeakLimiter<SampleType>::prepare (const ExtendedProcessSpec& spec)
{
    const auto factor = oversamplingFactor (spec.sampleRate);

    interpolator.prepare (factor, spec.numChannels, spec.maximumBlockSize);
    // The measurement comes late by the interpolator's latency, and the delay holds the signal
    // back for as long.
    delay.prepare (spec.numChannels, interpolator.getLatencyInSamples());
    gainStage.prepare (spec);
    // Has to precede the detector's prepare, which sizes its frames by the factor.
    detector.frameProcessor.setFactor (factor);
    detector.prepare (spec);
    // The detector writes the peaks of a whole piece before the gain stage reads the first. A
    // piece of 512 samples completes up to 64 frames, which makes 66 slots with two to spare.
    history.prepare ((spec.maximumBlockSize + hopSize - 1) / hopSize + 2, spec.numChannels);
    maximumBlockSize = spec.maximumBlockSize;
}

template <typename SampleType>
void TruePeakLimiter<SampleType>::setThresholdDecibels (float decibels) noexcept
{
    const auto gain = decibelsToGain (decibels);
    gainStage.frameProcessor.setThreshold (gain);
    detector.frameProcessor.setCeiling (gain);
}

template <typename SampleType>
void TruePeakLimiter<SampleType>::process (const Context& context) noexcept
{
    // Comes before the bypass check, so a bypassed block honours a request too. The exchange
    // clears the flag, so one request resets once.
    if (resetRequested.exchange (false))
    {
        interpolator.reset();
        history.reset();
        listeners.call ([] (Listener& listener) { listener.limiterReset(); });
    }

    if (context.isBypassed)
        return;

    // A longer block is cut up, because the interpolator and the history are sized for
    // maximumBlockSize.
    forEachPieceOf (context.getOutputBlock(), maximumBlockSize,
                    [this] (const Block& piece)
                    {
                        // The interpolator has to read the piece before the delay overwrites it.
                        detector.process (interpolator.process (piece));
                        delay.process (piece);
                        gainStage.process (piece);
                    });
}

template <typename SampleType>
float TruePeakLimiter<SampleType>::getLatencyInSamples() const noexcept
{
    return static_cast<float> (interpolator.getLatencyInSamples() + frameLength);
}

template class TruePeakLimiter<float>;
template class TruePeakLimiter<Lanes>;
} // namespace tarn::dsp
