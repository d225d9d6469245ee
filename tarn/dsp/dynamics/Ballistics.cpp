/*
 * Smooths values in place, each against a remembered state. The process forms lead to
 * applyBallistics, which picks the falling or rising time constant, counts how long that direction
 * has lasted and stores the output as the new state. They differ in which state they use and in
 * whether they check it for a NaN or an infinity afterwards; the single-value forms leave that to
 * the caller.
 */
#include "tarn/dsp/dynamics/Ballistics.h"

#include "tarn/dsp/buffers/MultiChannelBuffer.h"

#include <algorithm>
#include <cmath>

namespace tarn::dsp
{
namespace
{
void resetStateIfNotFinite (BallisticsState& state) noexcept
{
    if (! std::isfinite (state.value))
        state = {};
}
} // namespace

// The second argument is about 0.632, the share of a step that an exponential covers in one time
// constant. The rising member copies the falling one, so it must stay declared after it.
Ballistics::Ballistics (float sampleRate)
    : states (1),
      fallingTimeConstant (sampleRate, 1.0f - 1.0f / std::exp (1.0f)),
      risingTimeConstant (fallingTimeConstant)
{}

void Ballistics::prepare (const ExtendedProcessSpec& spec)
{
    // This overload overwrites the states that exist too, so no old gain or hold count survives.
    resizeStates (spec.numChannels, {});
    fallingTimeConstant.prepare (spec);
    risingTimeConstant.prepare (spec);
}

void Ballistics::setParameters (const Parameters& parameters) noexcept
{
    fallingTimeConstant.setParameters ({ parameters.fallTime, parameters.fallHoldTime, parameters.fallCurve });
    risingTimeConstant.setParameters ({ parameters.riseTime, parameters.riseHoldTime, parameters.riseCurve });
}

void Ballistics::process (float& sample, std::size_t channel) noexcept
{
    // The index is not checked: the channel must be below the number of states.
    applyBallistics (*this, sample, states[channel]);
}

void Ballistics::process (float& sample) noexcept
{
    if (! states.empty())
        applyBallistics (*this, sample, states.front());
}

void Ballistics::process (std::span<float> samples) noexcept
{
    if (! states.empty())
        process (samples, states.front());
}

void Ballistics::process (std::span<float> samples, BallisticsState& state) const noexcept
{
    for (auto& sample : samples)
        applyBallistics (*this, sample, state);

    resetStateIfNotFinite (state);
}

void Ballistics::process (const juce::dsp::AudioBlock<float>& block) noexcept
{
    // Channels beyond the states pass through unchanged.
    for (std::size_t channel = 0; channel < std::min (block.getNumChannels(), states.size()); ++channel)
        process (channelOf (block, channel), states[channel]);
}

void Ballistics::processPerElement (std::span<float> values) noexcept
{
    // Each value has a state of its own, so each is a block of one.
    for (std::size_t i = 0; i < std::min (values.size(), states.size()); ++i)
    {
        process (values[i], i);
        resetStateIfNotFinite (states[i]);
    }
}

void Ballistics::fillStates (BallisticsState state) noexcept
{
    std::fill (states.begin(), states.end(), state);
}

void Ballistics::resetIfNotFinite() noexcept
{
    for (auto& state : states)
        resetStateIfNotFinite (state);
}

void applyBallistics (const Ballistics& ballistics, float& sample, BallisticsState& state) noexcept
{
    // An equal sample keeps the direction, so a steady value goes on counting through the same
    // hold.
    if (sample != state.value)
        state.falling = state.value > sample;

    const auto& timeConstant = state.falling ? ballistics.fallingTimeConstant : ballistics.risingTimeConstant;
    // With a hold of 3 samples the counter runs 1, 2, 3, 4, 4 and so on, which also keeps it from
    // overflowing.
    auto& counter = state.falling ? state.fallCounter : state.riseCounter;
    auto& oppositeCounter = state.falling ? state.riseCounter : state.fallCounter;

    // The counter stops one past the hold, so from there on the coefficient is constant, whatever the curve.
    counter = std::min (counter, timeConstant.holdSamples) + 1;
    // A turn therefore begins the other direction's hold from the start.
    oppositeCounter = 0;

    sample = state.value = timeConstant.apply (sample, state.value, counter);
}
} // namespace tarn::dsp
