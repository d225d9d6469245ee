/*
 * Works out and applies a one-pole smoothing coefficient that changes in the course of a move. New
 * settings go through update(), which derives the hold in samples and a straight line for the
 * coefficient's logarithm; apply() reads that line at the time since the hold ended.
 */
#include "tarn/dsp/dynamics/TimeConstant.h"

#include <algorithm>
#include <cmath>

namespace tarn::dsp
{
TimeConstant::TimeConstant (float initialSampleRate, float ratio) noexcept
    : sampleRate (initialSampleRate),
      targetRatio (ratio)
{
    update();
}

void TimeConstant::prepare (const ExtendedProcessSpec& spec) noexcept
{
    sampleRate = static_cast<float> (spec.sampleRate);
    update();
}

void TimeConstant::setParameters (const Parameters& parameters) noexcept
{
    time = parameters.time;
    holdTime = parameters.holdTime;
    curve = parameters.curve;
    update();
}

void TimeConstant::update() noexcept
{
    constexpr auto unusedSlope = 1.0e9f;

    timeSamples = sampleRate * time;
    holdSamples = juce::roundToInt (sampleRate * holdTime);
    curveExponent = curveExponentFor (curve);

    // The curve tilts the log coefficient about this mean, so the ratio covered in `time` stays the same.
    const auto meanLogCoefficient = std::log (1.0f - targetRatio) / (timeSamples + 1.0f);

    coefficientOffset = curveExponent * meanLogCoefficient;
    // The line runs from curveExponent to 2 - curveExponent times the mean: at an exponent of 1.7,
    // from 1.7 to 0.3 times.
    coefficientSlope =
        timeSamples > 0.0f ? 2.0f * (1.0f - curveExponent) * meanLogCoefficient / timeSamples : unusedSlope;
}

float TimeConstant::curveExponentFor (float someCurve) const noexcept
{
    return someCurve > 0.0f ? 1.0f + (maxCurve - 1.0f) * someCurve : 1.0f + someCurve;
}

float TimeConstant::apply (float input, float previous, int count) const noexcept
{
    const auto elapsed = static_cast<float> (count - holdSamples);

    if (elapsed < 0.0f)
        return previous;

    // Past the end of the move the last coefficient stays in use. A time of 0 jumps to the input
    // as soon as the hold is over.
    const auto coefficient =
        timeSamples > 0.0f ? std::exp (std::min (timeSamples, elapsed) * coefficientSlope + coefficientOffset) : 0.0f;

    return (1.0f - coefficient) * input + coefficient * previous;
}
} // namespace tarn::dsp
