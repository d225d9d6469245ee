/*
 * Adds a hold to the smoother by setting the release coefficient in the channels to 0 and putting
 * the default back when a counter runs out. Each process call counts down first, then smooths,
 * then compares the outputs with those of the call before to find a new peak. One counter serves
 * all channels.
 */
#include "tarn/dsp/metering/PeakHold.h"

#include <algorithm>

namespace tarn
{
PeakHold::PeakHold (const Parameters& parameters, std::size_t numCallsToHold)
    : DataSmoother (parameters),
      holdLength (numCallsToHold),
      holdCounter (numCallsToHold)
{}

PeakHold::PeakHold (float rise, float fall, float threshold, float step, std::size_t numCallsToHold)
    : PeakHold ({ rise, fall, threshold, step }, numCallsToHold)
{}

void PeakHold::prepare (std::size_t numChannels, float initialValue)
{
    DataSmoother::prepare (numChannels, initialValue);
    // Starting from the threshold makes a first output beyond it count as a peak. The base class
    // also gets here when the number of channels changes, which keeps this vector as long as the
    // outputs.
    previousOutputs.assign (numChannels, defaults.threshold);
    startHold();
}

void PeakHold::process (std::span<const float> values, bool decayToThreshold)
{
    // With a length of 3, the peak's call sets the counter to 3, two more calls hold, and the next
    // reaches 0 and releases before it smooths. A counter already at 0 restores nothing, hence the
    // endless hold for length 0.
    if (holdCounter > 0 && (--holdCounter == 0 || decayToThreshold))
        setReleaseCoefficients (isInverted() ? defaults.riseCoefficient : defaults.fallCoefficient);

    DataSmoother::process (values, decayToThreshold);

    if (hasNewPeak())
        startHold();

    std::copy (getOutputs().begin(), getOutputs().end(), previousOutputs.begin());
}

void PeakHold::setHoldLength (std::size_t numCalls) noexcept
{
    holdLength = numCalls;
    holdCounter = std::min (holdCounter, numCalls);
}

void PeakHold::startHold() noexcept
{
    holdCounter = holdLength;
    setReleaseCoefficients (0.0f);
}

bool PeakHold::hasNewPeak() const noexcept
{
    const auto current = getOutputs();

    // The comparison is strict, so a steady level does not renew the hold.
    for (std::size_t channel = 0; channel < current.size(); ++channel)
        if (isInverted() ? current[channel] < previousOutputs[channel] : current[channel] > previousOutputs[channel])
            return true;

    return false;
}
} // namespace tarn
