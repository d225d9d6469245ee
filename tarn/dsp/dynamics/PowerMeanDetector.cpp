/*
 * Follows the level of a signal as a power mean: the magnitude goes through a power, a one-pole
 * low-pass and the inverse power. The methods that take samples share that step and the filter's
 * state, so one block carries on the average of the last.
 */
#include "tarn/dsp/dynamics/PowerMeanDetector.h"

#include "tarn/dsp/metering/Levels.h"

#include <algorithm>
#include <cmath>

namespace tarn::dsp
{
PowerMeanDetector::PowerMeanDetector (float initialSampleRate, float seconds, float initialPower) noexcept
    : sampleRate (initialSampleRate),
      power (initialPower)
{
    setTime (seconds, sampleRate);
}

void PowerMeanDetector::setParameters (const Parameters& parameters) noexcept
{
    setTime (parameters.time, sampleRate);
    setPower (parameters.power);
}

void PowerMeanDetector::process (const float* input, float* output, std::size_t count) noexcept
{
    for (std::size_t i = 0; i < count; ++i)
        output[i] = levelAfter (input[i]);

    average.resetIfNotFinite();
}

void PowerMeanDetector::processInPlace (float* samples, std::size_t count) noexcept
{
    process (samples, samples, count);
    // The samples hold the levels by now.
    blockPeak = maximum ({ samples, count });
}

float PowerMeanDetector::processAndGetMaximum (const float* input, std::size_t count) noexcept
{
    auto highest = 0.0f;

    // A NaN level never compares as higher, so it leaves the maximum as it was.
    for (std::size_t i = 0; i < count; ++i)
        highest = std::max (highest, levelAfter (input[i]));

    average.resetIfNotFinite();
    return highest;
}

float PowerMeanDetector::levelAfter (float sample) noexcept
{
    return std::pow (average.lowPass (std::pow (std::abs (sample), power)), 1.0f / power);
}
} // namespace tarn::dsp
