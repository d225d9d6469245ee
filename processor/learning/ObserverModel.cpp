/*
 * Gathers the mean, minimum and maximum power of each FFT bin from audible blocks. prepare sets
 * the sizes and the scale, observe feeds the analyser, whose spectra go to addFrame, and
 * getObservation hands out a copy of the result.
 */
#include "processor/learning/ObserverModel.h"

#include "processor/ChannelLayout.h"
#include "tarn/dsp/metering/Levels.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace processor
{
namespace
{
constexpr float observationSeconds = 7.0f;

constexpr float frameSeconds = 0.04f;
constexpr float hopFactor = 0.25f;
constexpr int zeroPaddingFactor = 1;
} // namespace

void ObserverModel::prepare (const tarn::dsp::ExtendedProcessSpec& spec)
{
    auto analysisSpec = spec;
    analysisSpec.setSTFTParameters (frameSeconds, hopFactor, zeroPaddingFactor);
    analyser.prepare (analysisSpec);

    const auto& window = analyser.getWindow();
    const auto windowSum = std::accumulate (window.begin(), window.end(), 0.0);
    const auto numSideChannels = static_cast<double> (ChannelLayout::readFrom (spec).numSide);
    // With an unscaled FFT, a bin-centred sine of amplitude A peaks at A * windowSum / 2. Squared
    // and multiplied by 2 / windowSum^2, that gives A^2 / 2, its mean square, which then counts
    // once per side channel.
    binPowerScale = static_cast<float> (numSideChannels * 2.0 / juce::square (windowSum));

    const auto sampleRate = static_cast<float> (spec.sampleRate);
    const auto numSamples = sampleRate * observationSeconds;
    const auto hopSize = static_cast<float> (std::max<std::size_t> (analysisSpec.getHopSize(), 1));
    requiredNumSamples = static_cast<std::uint64_t> (std::ceil (numSamples));

    // A complete observation survives another prepare with the rate and sizes it was heard at.
    // Otherwise, 336000 samples (48 kHz) at a hop of 480 would make 701 expected frames.
    if (! observation.isComplete)
        observation.prepare (sampleRate, analysisSpec.getFFTSize(),
                             static_cast<int> (std::ceil (numSamples / hopSize + 1.0f)));
}

void ObserverModel::reset() noexcept
{
    analyser.reset();
    analyser.clearInput();
    observation.reset();
}

void ObserverModel::observe (juce::dsp::AudioBlock<const float> block,
                             tarn::ObservationCounter main,
                             tarn::ObservationCounter) noexcept
{
    const auto threshold = getSignalThreshold();

    // A rejected block returns before the countdown, so silence uses up none of the required
    // samples. The analyser joins the audio on either side of it.
    if (block.getNumChannels() != 1 || tarn::dsp::rmsLevelInDecibels (block, threshold - 1.0f) < threshold)
        return;

    analyser.process (block, [this] (const tarn::dsp::SpectrumBuffer& spectra) { addFrame (spectra.getChannel (0)); });
    main.countDown (block.getNumSamples());
}

void ObserverModel::addFrame (std::span<const std::complex<float>> spectrum) noexcept
{
    const auto numFrames = static_cast<float> (observation.numFramesExpected);

    for (std::size_t bin = 0; bin < std::min (spectrum.size(), observation.meanPower.size()); ++bin)
    {
        const auto power = (juce::square (spectrum[bin].real()) + juce::square (spectrum[bin].imag())) * binPowerScale;

        // Adding each frame's share at once saves a final division: 700 frames of power 1, with
        // 701 expected, give about 0.9986.
        observation.meanPower[bin] += power / numFrames;
        observation.minPower[bin] = std::min (observation.minPower[bin], power);
        observation.maxPower[bin] = std::max (observation.maxPower[bin], power);
    }
}

Observation ObserverModel::getObservation()
{
    // Set before copying, so that the copy carries the flag too.
    observation.isComplete = true;
    return observation;
}
} // namespace processor
