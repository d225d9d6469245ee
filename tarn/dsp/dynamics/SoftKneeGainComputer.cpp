/*
 * Turns linear levels into linear gains by way of decibels, where the distance from the threshold
 * decides which part of the curve applies.
 */
#include "tarn/dsp/dynamics/SoftKneeGainComputer.h"

#include "tarn/dsp/metering/Levels.h"

#include <algorithm>

namespace tarn::dsp
{
void SoftKneeGainComputer::setParameters (const Parameters& parameters) noexcept
{
    setThreshold (parameters.threshold);
    setRatio (parameters.ratio);
    setKnee (parameters.knee);
}

float SoftKneeGainComputer::gainFor (float level) const noexcept
{
    return decibelsToGain (gainReductionDecibels (gainToDecibels (level)));
}

void SoftKneeGainComputer::process (const float* levels, float* gains, std::size_t count) const noexcept
{
    std::transform (levels, levels + count, gains, [this] (float level) { return gainFor (level); });
}

float SoftKneeGainComputer::gainReductionDecibels (float levelInDecibels) const noexcept
{
    const auto overshoot = levelInDecibels - threshold;
    const auto halfKnee = knee * 0.5f;

    if (overshoot <= -halfKnee)
        return 0.0f;

    // Meets the straight part: with a slope of -0.75 and a knee of 10 dB, an overshoot of 5 gives
    // 100 * -0.375 / 10 = -3.75, as 5 * -0.75 does. A knee of 0 never gets here.
    if (overshoot <= halfKnee)
        return juce::square (halfKnee + overshoot) * (slope * 0.5f) / knee;

    return overshoot * slope;
}
} // namespace tarn::dsp
