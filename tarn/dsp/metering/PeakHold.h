#pragma once

#include "tarn/dsp/metering/DataSmoother.h"

namespace tarn
{
/** A smoother in which a new peak in any channel stops the release of all of them for a while. Inverted, it holds
    minima. The hold length counts calls to process, the one with the peak included, and 0 holds for ever.
*/
class PeakHold : public DataSmoother
{
public:
    PeakHold (const Parameters&, std::size_t numCallsToHold);
    PeakHold (float rise, float fall, float threshold, float step, std::size_t numCallsToHold);

    /** Starts a hold. */
    void prepare (std::size_t numChannels, float initialValue) override;

    /** Decaying ends a hold at once. */
    void process (std::span<const float> values, bool decayToThreshold) override;
    using DataSmoother::process;

    /** A new attack counts from the next prepare on, and a new release from the end of the next hold. */
    void setRiseCoefficient (float coefficient) noexcept override { defaults.riseCoefficient = coefficient; }
    void setFallCoefficient (float coefficient) noexcept override { defaults.fallCoefficient = coefficient; }

    /** Cuts a running hold down to the new length. */
    void setHoldLength (std::size_t numCalls) noexcept;

private:
    void startHold() noexcept;
    bool hasNewPeak() const noexcept;

    std::size_t holdLength, holdCounter;
    std::vector<float> previousOutputs;
};
} // namespace tarn
