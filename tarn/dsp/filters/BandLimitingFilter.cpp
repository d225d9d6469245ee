/*
 * Keeps one channel within a band by running a high-pass and then a low-pass over it in place. The
 * two frequencies are stored, and a change to either of them or to the sample rate designs both
 * filters anew from what is stored.
 */
#include "tarn/dsp/filters/BandLimitingFilter.h"

#include <algorithm>

namespace tarn::dsp
{
namespace
{
constexpr float defaultHighPassHz = 40.0f, lowestHighPassHz = 30.0f, lowestCutOffHz = 20.0f;

// As fractions of the sample rate.
constexpr float defaultLowPass = 0.35f, highestLowPass = 0.45f, highestCutOff = 0.49f;
} // namespace

BandLimitingFilter::BandLimitingFilter (float rate)
    : sampleRate (rate),
      highPassFrequency (defaultHighPassHz),
      lowPassFrequency (defaultLowPass * rate)
{
    design();
    // JUCE sizes a filter's state for its order on a reset, so doing this after the first design
    // spares process the allocation.
    reset();
}

void BandLimitingFilter::setHighPassFrequency (float frequency) noexcept
{
    setFrequencies ({ std::max (frequency, lowestHighPassHz), lowPassFrequency });
}

void BandLimitingFilter::setLowPassFrequency (float frequency) noexcept
{
    setFrequencies ({ highPassFrequency, std::min (frequency, highestLowPass * sampleRate) });
}

void BandLimitingFilter::setFrequencies (std::pair<float, float> frequencies) noexcept
{
    highPassFrequency = frequencies.first;
    lowPassFrequency = frequencies.second;
    design();
}

void BandLimitingFilter::setSampleRate (float newSampleRate) noexcept
{
    sampleRate = newSampleRate;
    design();
}

void BandLimitingFilter::design() noexcept
{
    using Design = juce::dsp::IIR::ArrayCoefficients<float>;

    // Limits what the filters get, not what is stored: 43200 Hz set at a rate of 96000 becomes
    // 21609 Hz at 44100, and is back once the rate is. The upper limit wins where the two cross.
    const auto usable = [this] (float hz)
    { return std::min (std::max (lowestCutOffHz, hz), highestCutOff * sampleRate); };

    *highPass.coefficients = Design::makeHighPass (sampleRate, usable (highPassFrequency));
    *lowPass.coefficients = Design::makeLowPass (sampleRate, usable (lowPassFrequency));
}

void BandLimitingFilter::process (float* samples, std::size_t numSamples) noexcept
{
    if (numSamples == 0)
        return;

    juce::dsp::AudioBlock<float> block (&samples, 1, numSamples);
    const juce::dsp::ProcessContextReplacing<float> context (block);

    highPass.process (context);
    lowPass.process (context);
}

void BandLimitingFilter::reset() noexcept
{
    highPass.reset();
    lowPass.reset();
}
} // namespace tarn::dsp
