/*
 * Smooths the absolute value of a signal with a one-pole filter whose coefficient depends on
 * whether the input is above or below the envelope. setTimes turns seconds into the coefficients,
 * and the block forms repeat the single-sample step, then check the envelope once at the end. The
 * envelope carries over between calls.
 */
#include "tarn/dsp/dynamics/EnvelopeFollower.h"

#include <algorithm>
#include <cmath>

namespace tarn::dsp
{
EnvelopeFollower::EnvelopeFollower (float initialSampleRate, float attackSeconds, float releaseSeconds) noexcept
    : sampleRate (initialSampleRate)
{
    setTimes (attackSeconds, releaseSeconds);
}

void EnvelopeFollower::setTimes (float attackSeconds, float releaseSeconds) noexcept
{
    // For 0.01 s at 48000 Hz this is exp(-1/480), about 0.998. The test also avoids a division by
    // 0.
    const auto coefficientFor = [this] (float seconds)
    { return seconds > 0.0f ? std::exp (-1.0f / (seconds * sampleRate)) : 0.0f; };

    attackTime = attackSeconds;
    releaseTime = releaseSeconds;
    attackCoefficient = coefficientFor (attackTime);
    releaseCoefficient = coefficientFor (releaseTime);
}

void EnvelopeFollower::setSampleRate (float newSampleRate) noexcept
{
    sampleRate = newSampleRate;
    // The coefficients depend on the sample rate, which is why the times are kept in seconds.
    setTimes (attackTime, releaseTime);
}

void EnvelopeFollower::resetIfNotFinite() noexcept
{
    if (! std::isfinite (envelope))
        reset();
}

float EnvelopeFollower::process (float sample) noexcept
{
    const auto magnitude = std::abs (sample);
    // With a release coefficient of 0.9, an envelope of 1 falls to 0.9 and then 0.81 in silence.
    const auto coefficient = envelope <= magnitude ? attackCoefficient : releaseCoefficient;

    envelope = (1.0f - coefficient) * magnitude + coefficient * envelope;
    return envelope;
}

void EnvelopeFollower::process (const float* input, float* output, std::size_t count) noexcept
{
    for (std::size_t i = 0; i < count; ++i)
        output[i] = process (input[i]);

    resetIfNotFinite();
}

float EnvelopeFollower::processAndGetMaximum (const float* input, std::size_t count) noexcept
{
    auto highest = 0.0f;

    for (std::size_t i = 0; i < count; ++i)
        highest = std::max (highest, process (input[i]));

    resetIfNotFinite();
    return highest;
}
} // namespace tarn::dsp
