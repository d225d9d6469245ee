/*
 * Runs a one-pole filter per channel that picks its coefficient by whether the reading lies above
 * or below the stored value. The two-argument process adapts to the number of readings, optionally
 * steps the outputs towards the threshold, and then hands over to the plain overload. Coefficients
 * exist twice: as defaults, and as copies in each channel that can be overridden until the next
 * prepare.
 */
#include "tarn/dsp/metering/DataSmoother.h"

#include <algorithm>
#include <utility>

namespace tarn
{
void DataSmoother::prepare (std::size_t numChannels, float initialValue)
{
    outputs.assign (numChannels, initialValue);
    channelStates.assign (numChannels, { defaults.riseCoefficient, defaults.fallCoefficient, initialValue });
}

void DataSmoother::process (std::span<const float> values, bool decayToThreshold)
{
    // The virtual prepare runs here, so a derived class can resize its own state too. The empty
    // case is split off because front needs an element.
    if (values.size() != outputs.size())
        prepare (values.size(), values.empty() ? 0.0f : values.front());

    if (decayToThreshold)
        pullTowardThreshold();

    // When decaying, the stepped outputs are the readings, so the fall still smooths the step.
    // From 1.0 with a step of 0.1 and a fall coefficient of 0.5, the reading is 0.9 and the output
    // 0.95. Input and output then share memory, which works because each reading is copied before
    // its output is written.
    process (decayToThreshold ? getOutputs() : values);
}

void DataSmoother::process (std::span<const float> values) noexcept
{
    for (std::size_t channel = 0; channel < std::min (values.size(), outputs.size()); ++channel)
    {
        auto& state = channelStates[channel];
        const auto input = values[channel];
        const auto coefficient = input >= state.value ? state.rise : state.fall;

        outputs[channel] = state.value = (1.0f - coefficient) * state.value + coefficient * input;
    }
}

void DataSmoother::pullTowardThreshold() noexcept
{
    for (auto& output : outputs)
    {
        const auto stepped = output - defaults.thresholdStep;

        // Subtracting a negative step moves upwards, and the minimum stops at the threshold: with
        // threshold 0 and step -0.5, an output of -0.3 becomes 0, not 0.2.
        if (isInverted() && output < defaults.threshold)
            output = std::min (defaults.threshold, stepped);
        else if (! isInverted() && output > defaults.threshold)
            output = std::max (defaults.threshold, stepped);
    }
}

void DataSmoother::setRiseCoefficient (float coefficient) noexcept
{
    // Setting the same default again leaves the channels alone, including a release that was
    // overridden there.
    if (std::exchange (defaults.riseCoefficient, coefficient) != coefficient)
        setInEveryChannel (&ChannelState::rise, coefficient);
}

void DataSmoother::setFallCoefficient (float coefficient) noexcept
{
    if (std::exchange (defaults.fallCoefficient, coefficient) != coefficient)
        setInEveryChannel (&ChannelState::fall, coefficient);
}

void DataSmoother::setReleaseCoefficients (float coefficient) noexcept
{
    setInEveryChannel (isInverted() ? &ChannelState::rise : &ChannelState::fall, coefficient);
}

void DataSmoother::setInEveryChannel (float ChannelState::*coefficient, float value) noexcept
{
    for (auto& state : channelStates)
        state.*coefficient = value;
}
} // namespace tarn
