#pragma once

#include <cstddef>
#include <span>
#include <vector>

namespace tarn
{
/** Smooths readings that arrive one for each channel and call, such as those that a level meter shows.

    A coefficient is the weight of the new reading: 1 follows at once and 0 freezes. While no readings come, the values
    can decay towards a threshold instead. A negative step inverts the smoother, as for a gain reduction meter: values
    then decay upwards, and the rise coefficient is the release.

    Belongs to one thread at a time, and allocates only when the number of channels changes.
*/
class DataSmoother
{
public:
    struct Parameters
    {
        float riseCoefficient = 1.0f, fallCoefficient = 1.0f;
        float threshold = 0.0f, thresholdStep = 0.0f;
    };

    struct ChannelState
    {
        float rise = 1.0f, fall = 1.0f, value = 0.0f;
    };

    explicit DataSmoother (const Parameters& parameters) : defaults (parameters) {}
    DataSmoother (float rise, float fall, float threshold, float step) : defaults { rise, fall, threshold, step } {}
    virtual ~DataSmoother() = default;

    virtual void prepare (std::size_t numChannels, float initialValue);

    /** Takes one value for each channel. If their number is new, all channels start afresh from the first value. */
    virtual void process (std::span<const float> values, bool decayToThreshold);
    virtual void process (float value, bool decayToThreshold) { process ({ &value, 1 }, decayToThreshold); }

    /** Only smooths, and only the prepared channels. */
    void process (std::span<const float> values) noexcept;

    /** Moves the outputs one step, but not the values from which smoothing goes on. */
    void pullTowardThreshold() noexcept;

    virtual void setRiseCoefficient (float coefficient) noexcept;
    virtual void setFallCoefficient (float coefficient) noexcept;

    /** For the prepared channels: the defaults stay. */
    void setReleaseCoefficients (float coefficient) noexcept;

    std::span<const float> getOutputs() const noexcept { return outputs; }

protected:
    bool isInverted() const noexcept { return defaults.thresholdStep < 0.0f; }

    Parameters defaults;

private:
    void setInEveryChannel (float ChannelState::*coefficient, float value) noexcept;

    std::vector<ChannelState> channelStates;
    std::vector<float> outputs;
};
} // namespace tarn
